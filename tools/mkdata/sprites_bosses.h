// Build A's boss art that is not a standing figure.
#pragma once

#include "art.h"

namespace mkdata {

Canvas WraithSprite(int kind, int phase);  // kind 0..3: the four ghosts in sprite order
Canvas FireballSprite(int phase);          // phase 0 or 1

}  // namespace mkdata
