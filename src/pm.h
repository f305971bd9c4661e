// Page file: wall, sprite and digitized-sound pages.
#pragma once

#include "talvorn.h"

void PM_Startup();
void PM_Shutdown();

extern int ChunksInFile, PMSpriteStart, PMSoundStart;
byte *PM_GetPage(int page);
