// Intermissions: the level-completed screen, victory and end sequences, high scores.
#pragma once

#include "talvorn.h"

void LevelCompleted();
// Prints in the large picture font of the level-completed screen at cell (x, y) of 8 pixels.
void Write(int x, int y, const char *text);
void Victory();
void PreloadGraphics();
void CheckHighScore(int32_t score, uint16_t other);
void RatingNotice();
void DrawHighScores();
