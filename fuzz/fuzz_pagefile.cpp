// The page file: header, positions and lengths, padding, wall pages and sprite shape records,
// read by the renderer's own scalers.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzPageFile)
