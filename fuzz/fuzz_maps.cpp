// Map files: the header, the map records and both stages of plane decompression.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzMaps)
