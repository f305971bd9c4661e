// The near/far and RLEW codecs alone, with the round trip of their encoders.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzMapCodec)
