// Intermissions: the level-completed screen, victory and end sequences, high scores.
#pragma once

#include "talvorn.h"

void LevelCompleted();
void Victory();
void PreloadGraphics();
void CheckHighScore(int32_t score, uint16_t other);
void RatingNotice();
void DrawHighScores();
