// Stand-in for the page file; replaced by the real manager.

#include "pm.h"

void PM_Startup() {}
void PM_Shutdown() {}

int ChunksInFile, PMSpriteStart, PMSoundStart;
byte *PM_GetPage(int page) { Quit("PM_GetPage: Tried to access illegal page: %i", page); }
