// Digitized sounds: the list on the sound-info page of a page file and every recording converted
// to the mixer's rate.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzDigi)
