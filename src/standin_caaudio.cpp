// Stand-in for the audio files; replaced by the real loader.

#include "ca.h"

void CAL_SetupAudioFile() {}
void CAL_ShutdownAudioFile() {}
