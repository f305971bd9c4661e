// The world's fixed things: statics and items, doors and areas, push walls.
#pragma once

#include "talvorn.h"

// ---------------------------------------------------------------------------------------------
// Statics and items
// ---------------------------------------------------------------------------------------------

// One row of the statics table: what a static type looks like and what it is.
struct statinfo_t {
    int16_t picnum;         // sprite number; -1 ends the table
    qv_stat_t type;         // kind
    uint32_t specialFlags;  // ORed into the static's flags (FL_GLOW)
};

constexpr int NUMSTATINFO = BUILD_A ? 50 : 54;  // rows, the end row included
extern const statinfo_t statinfo[NUMSTATINFO];

void InitStaticList();
void SpawnStatic(int tx, int ty, int type);         // a static of the map, at level setup
void PlaceItemType(int itemkind, int tx, int ty);  // an item dropped during play

// ---------------------------------------------------------------------------------------------
// Doors and areas
// ---------------------------------------------------------------------------------------------

constexpr int OPENTICS = 300;  // tics a door stands open before it tries to shut

void InitDoorList();
void SpawnDoor(int tx, int ty, signed char vertical, int lock);
void InitAreas();
void ConnectAreas();
void RecursiveConnect(int area);
void OperateDoor(int door);
void OpenDoor(int door);
void CloseDoor(int door);
void MoveDoors();
void DoorOpen(int door);
void DoorOpening(int door);
void DoorClosing(int door);

// True when `area` is joined to the player's; an area of 37 or more never is.
inline bool AreaConnected(int area) { return AreaValid(area) && areabyplayer[area]; }

// The area of a floor tile from its plane-0 word; 37 or more (or negative) when it has none.
int TileArea(int tx, int ty);

// ---------------------------------------------------------------------------------------------
// Push walls
// ---------------------------------------------------------------------------------------------

constexpr int PWALLTICS = 128;  // tics a push wall takes to cross one tile

void PushWall(int checkx, int checky, int dir);
void MovePWalls();
