// Intermissions: the level-completed screen, victory and end sequences, high scores.
#pragma once

#include "talvorn.h"

// The ratios and time of each level of the episode played so far, kept for the end of the game.
struct LevelRatio {
    int32_t killratio, secretratio, treasureratio;  // percentages
    int32_t seconds;                                // time taken
};
constexpr int NUMLEVELRATIOS = BUILD_A ? 8 : 20;
extern LevelRatio LevelRatios[NUMLEVELRATIOS];

void LevelCompleted();
// Prints in the large picture font of the level-completed screen at cell (x, y) of 8 pixels.
void Write(int x, int y, const char *text);
void Victory();
void PreloadGraphics();
void CheckHighScore(int32_t score, uint16_t other);
void RatingNotice();
void DrawHighScores();
