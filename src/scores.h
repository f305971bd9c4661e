// The high-score table: seven best scores with a name, the level reached and the episode.
#pragma once

#include <cstdint>

#include "talvorn.h"

constexpr int MaxScores = 7;
constexpr int MaxHighName = 57;  // characters of a name; the record holds one more for the NUL

struct ScoreEntry {
    char name[MaxHighName + 1];  // zero-terminated
    int32_t points;
    uint16_t reached;  // level reached; build B marks a won game with 21
    uint16_t episode;  // from 0
};

namespace fileimage {
constexpr int scoreentry = (MaxHighName + 1) + 4 + 2 + 2;
}
static_assert(fileimage::scoreentry == 66);

extern ScoreEntry Scores[MaxScores];  // best first
extern const ScoreEntry defaultScores[MaxScores];

// Back to the table a first run shows.
void ResetHighScores();

// Cuts every name of the table to what its column shows: up to the first character the table's
// font lacks, and no wider than the column. Measured with the graphics file's font; without an
// open graphics file the names stay as they are.
void FitHighScoreNames();
