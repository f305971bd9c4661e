// The level rules every generated map must pass, and that `check` applies to any map.
#pragma once

#include <string>
#include <vector>

#include "facts.h"
#include "map_writer.h"

namespace mkdata {

struct Problem {
    std::string file;
    int slot = -1;
    int x = -1, y = -1;
    std::string rule;  // short rule name: start, ring, code, area, door, lock, exit, ...
    std::string text;
};

std::string FormatProblem(const Problem &p);

// Checks one map of a build against the level rules and the role of its slot.
void CheckMap(bool buildA, int slot, const LevelRole &role, const MapPlanes &map,
              std::vector<Problem> &problems);

// One line on a level for check's report: whether its normal exit is reached without moving a
// push wall, and its enemies at each difficulty (0 easiest .. 3 hardest).
std::string LevelSummary(bool buildA, int slot, const LevelRole &role, const MapPlanes &map);

// A level's layout read from its map alone: how much of the grid it spans, its rooms (floor
// between walls and doors) by kind, its landmarks, and how calm its start is.
enum ShapeKind { SHAPE_ROOM, SHAPE_HALL, SHAPE_PILLARS, SHAPE_COURT, SHAPE_CORRIDOR, SHAPE_MAZE, SHAPE_KINDS };
extern const char *const kShapeNames[SHAPE_KINDS];
struct LevelShape {
    int footprint = 0;             // percent of the grid inside the bounding box of the floor
    int rooms[SHAPE_KINDS] = {};   // rooms of each kind
    int landmarks = 0;             // rooms walled in a material of their own
    int calm = -1;                 // tiles (either axis) from the start to the nearest enemy; -1: none
    int startRoomEnemies = 0;      // enemies in the room of the start
};
LevelShape ShapeOf(bool buildA, const MapPlanes &map);
std::string FormatShape(const LevelShape &s);

// Rules that join maps of one set (build B: the relic of map 17 leads to map 20).
void CheckMapSet(bool buildA, const std::vector<MapPlanes> &maps, const std::vector<bool> &present,
                 int slots, std::vector<Problem> &problems);

// Limits on actors placed by a map, counting every difficulty tier.
constexpr int kMaxActors = 110;
constexpr int kMaxActorsRocketBoss = 80;

}  // namespace mkdata
