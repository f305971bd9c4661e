// Build B's boss art.
#pragma once

#include <vector>

#include "art.h"

namespace mkdata {

// Appends build B's sprites from the heavy rocket's first view to the herald's dead frame, in
// sprite-number order.
void AppendBossSpritesB(std::vector<Canvas> &out);

}  // namespace mkdata
