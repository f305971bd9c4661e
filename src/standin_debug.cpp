// Stand-in for the debug keys: their settings at start-up.

#include "play.h"

uint32_t singlestep = 0, extravbls = 1;
