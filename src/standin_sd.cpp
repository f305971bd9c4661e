// Stand-in for the sound manager: silence. Replaced by the real manager.

#include "sd.h"

bool AdLibPresent, SoundBlasterPresent;

void SD_Startup() {}
void SD_Shutdown() {}
void InitDigiMap() {}
