// Program icons for the desktop entries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

// size by size palette indices; fills `palette` with its 256 RGB triples.
std::vector<uint8_t> DrawIcon(bool buildA, int size, uint8_t palette[768]);
// Writes the icon of one game as a PNG of size 16..1024; false when it cannot.
bool WriteIcon(bool buildA, int size, const std::string &path);

}  // namespace mkdata
