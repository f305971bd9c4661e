// A level of arbitrary map contents, set up and played for a few dozen frames of the play loop.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzLevel)
