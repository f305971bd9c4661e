// Procedural levels: rooms and corridors split from the map square, joined by doors and
// openings, with keys, secrets behind push walls, an elevator exit and the level's population.
#pragma once

#include <vector>

#include "common.h"
#include "facts.h"
#include "map_writer.h"

namespace mkdata {

// Wall codes the generator uses, by material (textures are drawn to match these numbers).
enum WallCode {
    WC_STONE = 1, WC_STONE_MOSS, WC_STONE_BANNER_RED, WC_STONE_BANNER_BLUE, WC_STONE_LIGHT,
    WC_STONE_EMBLEM, WC_STONE_DARK, WC_STONE_CRACKED,
    WC_BRICK = 9, WC_BRICK_BANNER, WC_BRICK_LIGHT, WC_BRICK_BROWN, WC_BRICK_EMBLEM, WC_BRICK_DARK,
    WC_BRICK_CRACKED, WC_BRICK_SIGN,
    WC_WOOD = 17, WC_WOOD_BANNER, WC_WOOD_LIGHT, WC_WOOD_EMBLEM,
    WC_SWITCH = 21, WC_SWITCH_THROWN = 22,
    WC_WOOD_DARK = 23, WC_WOOD_SHELF, WC_WOOD_PAINTING, WC_WOOD_CRACKED,
    WC_METAL = 27, WC_METAL_RIVETS, WC_METAL_LIGHT, WC_METAL_VENT, WC_METAL_BLUE, WC_METAL_STRIPES,
    WC_METAL_PIPES, WC_METAL_PANEL,
    WC_BLUESTONE = 35, WC_BLUESTONE_BANNER, WC_BLUESTONE_LIGHT, WC_BLUESTONE_CELL, WC_GREENSTONE,
    WC_GREENSTONE_LIGHT,
    WC_ELEVATOR = 41, WC_ELEVATOR_PANEL,
    WC_MARBLE = 43, WC_MARBLE_BANNER, WC_MARBLE_LIGHT, WC_PURPLE, WC_PURPLE_LIGHT, WC_TILE,
};

// Generates the map of one slot. The result passes CheckMap for the slot's role.
MapPlanes GenerateLevel(const SetInfo &set, int slot);

// All maps of a set, slots 0 .. set.mapSlots-1.
std::vector<MapPlanes> GenerateMaps(const SetInfo &set);

}  // namespace mkdata
