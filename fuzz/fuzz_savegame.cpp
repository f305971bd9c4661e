// Saved games: the one check of a slot file and the loader that shares it, then a few frames of
// play in every world it lets in.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzSaveGame)
