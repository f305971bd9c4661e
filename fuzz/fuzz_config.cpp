// The configuration file: every field read and checked, the score screen drawn from the table it
// holds, the file written back whole and read again to the same settings.
#include "fuzz_target.h"

namespace {
struct KeepGraphics {
    KeepGraphics() { fuzzentry::keepScoreGraphics = true; }
} keepGraphics;
}  // namespace

TALVORN_FUZZ_TARGET(FuzzConfig)
