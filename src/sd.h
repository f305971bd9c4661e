// Sound manager: effects, digitized sound and music.
#pragma once

#include "talvorn.h"

extern bool AdLibPresent, SoundBlasterPresent;

void SD_Startup();
void SD_Shutdown();
void InitDigiMap();
