// PNG files for dump: 8-bit palettized or RGB images through libpng.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// pixels: width*height palette indices; palette: 256 RGB triples of 8-bit levels.
bool WritePalettedPng(const std::string &path, int width, int height, const std::vector<uint8_t> &pixels,
                      const uint8_t palette[768]);
bool PngAvailable();

// libpng's output gathered in `out`, so that the file is written whole through the safe writer.
void PngWriteInto(struct png_struct_def *png, std::vector<uint8_t> &out);

}  // namespace mkdata
