// Stand-ins for the intermission screens: each lets the game loop go on at once.

#include "inter.h"

void LevelCompleted() {}
void Victory() {}
void Write(int, int, const char *) {}
void PreloadGraphics() {}
