// Audio files: the header of chunk positions, the effect sets of the sound modes, the songs.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzAudio)
