// The game palette as the builder sees it, and a nearest-colour search over it.
#pragma once

#include <cstdint>

namespace mkdata {

extern const uint8_t kGamePalette6[768];
// 8-bit levels of the build's palette (build B differs in entries 166 and 167).
void PaletteRgb8(bool buildA, uint8_t out[768]);
// The palette entry nearest to an 8-bit RGB colour (entries 166/167 of build A included).
int NearestColour(int r, int g, int b);

}  // namespace mkdata
