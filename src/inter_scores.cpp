// High scores: the table, its screen and the name entry of a new score.

#include <cstring>

#include "inter.h"
#include "scores.h"

const ScoreEntry defaultScores[MaxScores] = {
    {"Wren Talloway", 10000, 1, 0}, {"Ossip Drune", 10000, 1, 0},  {"Mara Quillon", 10000, 1, 0},
    {"Bex Fennick", 10000, 1, 0},   {"Holt Ammery", 10000, 1, 0},  {"Iona Scarle", 10000, 1, 0},
    {"Teodor Vask", 10000, 1, 0},
};

ScoreEntry Scores[MaxScores] = {
    defaultScores[0], defaultScores[1], defaultScores[2], defaultScores[3],
    defaultScores[4], defaultScores[5], defaultScores[6],
};

void ResetHighScores() { std::memcpy(Scores, defaultScores, sizeof Scores); }
