// The world's tables, pools and grids.

#include <cstring>

#include "talvorn.h"

// Holds the shared state of a level, such as actors, doors, areas and the tile grids, together
// with constant direction tables indexed by direction number. WorldReset empties all of the
// mutable state. Actors can be spawned only after InitActorList has then built the free list.
const int32_t dirangle[NUMDIRS] = {0, 45, 90, 135, 180, 225, 270, 315, 360};
const dirtype opposite[NUMDIRS] = {dir_west,      dir_southwest, dir_south, dir_southeast, dir_east,
                                   dir_northeast, dir_north,     dir_northwest, dir_none};
// Tile steps per direction, with y growing southwards: north is (0, -1) and southwest (-1, 1). The
// last entry, for no direction, stays put.
const int8_t dirdx[NUMDIRS] = {1, 1, 0, -1, -1, -1, 0, 1, 0};
const int8_t dirdy[NUMDIRS] = {0, -1, -1, -1, 0, 1, 1, 1, 0};
// The four straight steps as north, east, south, west: an order of its own, not to be indexed with
// a dirtype.
const int8_t dirs[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};

// The diagonal made of two straight directions; dir_none for every other pair.
#define N dir_none
const dirtype diagonal[NUMDIRS][NUMDIRS] = {
    /* east */      {N, N, dir_northeast, N, N, N, dir_southeast, N, N},
    /* northeast */ {N, N, N, N, N, N, N, N, N},
    /* north */     {dir_northeast, N, N, N, dir_northwest, N, N, N, N},
    /* northwest */ {N, N, N, N, N, N, N, N, N},
    /* west */      {N, N, dir_northwest, N, N, N, dir_southwest, N, N},
    /* southwest */ {N, N, N, N, N, N, N, N, N},
    /* south */     {dir_southeast, N, N, N, dir_southwest, N, N, N, N},
    /* southeast */ {N, N, N, N, N, N, N, N, N},
    /* none */      {N, N, N, N, N, N, N, N, N},
};
#undef N

objstruct objlist[OBJPOOLSIZE];
objstruct *objfreelist, *lastobj, *newobj, *player, *killerobj;
int objcount;

statstruct statobjlist[STATPOOLSIZE];
statstruct *laststatobj;

doorobj doorobjlist[DOORPOOLSIZE];
doorobj *lastdoorobj;
int16_t doornum;
uint16_t doorposition[DOORPOOLSIZE];

uint8_t areaconnect[MAXAREAS][MAXAREAS];
uint8_t areabyplayer[MAXAREAS];

uint16_t pwallstate, pwallpos, pwallx, pwally;
uint8_t pwalldir, pwalltile;

byte tilemap[MAPSIZE][MAPSIZE];
byte spotvis[MAPSIZE][MAPSIZE];
objstruct *actorat[MAPSIZE][MAPSIZE];

bool madenoise;
gametype gamestate;
int32_t tics;

void WorldReset() {
    std::memset(objlist, 0, sizeof objlist);
    // The free list is left null, not rebuilt, and objcount is 0 although player already points at
    // record 0.
    objfreelist = lastobj = newobj = killerobj = nullptr;
    player = &objlist[0];
    objcount = 0;
    std::memset(statobjlist, 0, sizeof statobjlist);
    // The static and door lists restart at their first slot, which makes them empty.
    laststatobj = statobjlist;
    std::memset(doorobjlist, 0, sizeof doorobjlist);
    lastdoorobj = doorobjlist;
    doornum = 0;
    std::memset(doorposition, 0, sizeof doorposition);
    std::memset(areaconnect, 0, sizeof areaconnect);
    std::memset(areabyplayer, 0, sizeof areabyplayer);
    pwallstate = pwallpos = pwallx = pwally = 0;
    pwalldir = pwalltile = 0;
    std::memset(tilemap, 0, sizeof tilemap);
    std::memset(spotvis, 0, sizeof spotvis);
    std::memset(actorat, 0, sizeof actorat);
    madenoise = false;
    gamestate = gametype{};
    tics = 0;
}
