// Build B's items and decorations: the same roles as build A's rows, drawn after its own country
// of ash, basalt, bronze and dark iron.
#pragma once

#include "art.h"

namespace mkdata {

// Static row 0..47 of build B, unshaded, standing on the floor of a 64 by 64 cell.
Canvas StaticArtB(int row);

}  // namespace mkdata
