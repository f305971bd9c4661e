// Map files: maphead (RLEW marker and 60 positions) and gamemaps (headers and planes).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "common.h"

namespace mkdata {

constexpr int kMapSide = 64;
constexpr int kMapArea = kMapSide * kMapSide;
constexpr int kMapSlots = 60;
constexpr uint16_t kRlewTag = 0xABCD;

// One map: three planes of 64 by 64 words (index y * 64 + x) and a name.
struct MapPlanes {
    std::string name;
    std::array<std::vector<uint16_t>, 3> plane;
    MapPlanes() {
        for (auto &p : plane) p.assign(kMapArea, 0);
    }
    uint16_t &At(int p, int x, int y) { return plane[p][y * kMapSide + x]; }
    uint16_t At(int p, int x, int y) const { return plane[p][y * kMapSide + x]; }
};

struct MapFiles {
    Bytes maphead;
    Bytes gamemaps;
};

// Writes the maps of slots 0 .. maps.size()-1; every other slot is marked empty (position -1).
MapFiles WriteMapFiles(const std::vector<MapPlanes> &maps);

// Reads back every present slot (for check and dump). Slots that are absent stay empty in
// `present`. Returns false with a message on any damage.
bool ReadMapFiles(const Bytes &maphead, const Bytes &gamemaps, std::vector<MapPlanes> &maps,
                  std::vector<bool> &present, std::string &error);

}  // namespace mkdata
