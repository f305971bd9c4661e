// Stand-in for the sound manager: silence. Replaced by the real manager.

#include "sd.h"

bool AdLibPresent, SoundBlasterPresent;
SDMode SoundMode;

void SD_Startup() {}
void SD_Shutdown() {}
void InitDigiMap() {}
void SD_ChunkReleased(const byte *, int32_t) {}
int SD_PlaySound(int) { return 0; }
word SD_SoundPlaying() { return 0; }
void SD_WaitSoundDone() {}
void PlaySoundLocGlobal(int, fixed, fixed) {}
void PlaySoundLocTile(int, int, int) {}
void UpdateSoundLoc() {}
