// Chunk, sprite, sound and music numbers of the build being compiled.
#pragma once

#include "variant.h"
#include "numbers_a.h"
#include "numbers_b.h"

#if BUILD_A
using namespace numbers_a;
#else
using namespace numbers_b;
#endif
