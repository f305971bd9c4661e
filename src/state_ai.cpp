// Enemy movement and path finding; sight, hearing, damage and death.

#include "state_ai.h"

#include <cstdlib>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "ca.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "us.h"

// Walks enemies from tile to tile, decides when they notice the player, and applies damage and
// death. The direction choosers try headings through TryWalk, which claims the next tile in `tx`,
// `ty` and sets `movedist`: a positive value is distance still to walk, a negative one is -(door +
// 1) for a door to wait on. T_Path asks SightPlayer first, and a sighting ends in FirstSighting,
// which sets FL_ATTACKING; DamageActor reaches the same step for an unaware actor. Some door and
// sight rules differ while a demo is recorded or played, so both branches must be kept apart.
static bool DemoMode() { return demorecord || demoplayback; }

// Does no bounds check of its own, so the caller must test TileInGrid first.
static int AreaOfTile(int tx, int ty) { return (mapsegs[0][ty * MAPSIZE + tx] & 0xFF) - AREABASE; }

// ---------------------------------------------------------------------------------------------
// Movement
// ---------------------------------------------------------------------------------------------

// What stands in a tile for a walking actor: a code, a hittable actor, or nothing that blocks.
// Tiles outside the grid count as walls.
enum class Blocker { none, code, door, actor };

// A cell of `actorat` holds null, an actor pointer or a small number, so CellIsActor must be asked
// before the flags are read. Only a hittable actor blocks; a corpse, whose FL_HITTABLE KillActor
// cleared, can be walked over. `code` is written only for the code and door results.
static Blocker TileBlocker(int x, int y, int *code) {
    if (!TileInGrid(x, y)) {
        *code = 1;
        return Blocker::code;
    }
    objstruct *cell = actorat[x][y];
    if (!cell) return Blocker::none;
    if (CellIsActor(cell)) return (cell->flags & FL_HITTABLE) ? Blocker::actor : Blocker::none;
    *code = int(CellValue(cell));
    // Codes 0x80 to 0xFF are doors with the door number in the low bits: 0x85 is door 5.
    return *code >= 0x80 && *code <= 0xFF ? Blocker::door : Blocker::code;
}

// Claims the neighbouring tile in direction `dir`. On false, position and `movedist` are
// unchanged, so a chooser can go straight on to another direction.
bool TryWalk(objstruct *ob) {
    int door = -1;
    if (unsigned(ob->dir) > dir_none) Quit("Walk: Bad dir");
    if (ob->objclass == cl_inert) {
        // A decoration steps through anything but never off the grid, where it would mark no tile.
        if (ob->dir != dir_none) {
            const int x = ob->tx + dirdx[ob->dir], y = ob->ty + dirdy[ob->dir];
            if (!TileInGrid(x, y)) return false;
            ob->tx = uint16_t(x);
            ob->ty = uint16_t(y);
        }
    } else {
        if (ob->dir == dir_none) return false;
        const int x = ob->tx + dirdx[ob->dir], y = ob->ty + dirdy[ob->dir];
        int code = 0;
        // Even directions are the straight ones, and only these can open a door.
        if (ob->dir % 2 == 0) {
            const Blocker b = TileBlocker(x, y, &code);
            const bool doorsAreWalls = ob->objclass == cl_dog || ob->objclass == cl_decoy ||
                                       ob->objclass == cl_ghost || ob->objclass == cl_spectre;
            if (b == Blocker::actor || b == Blocker::code) return false;
            if (b == Blocker::door) {
                if (doorsAreWalls) return false;
                // Outside demos the actor keeps its present tile while the door opens: door 5
                // gives a `movedist` of -6. The extra 1 keeps door 0 distinct from a finished
                // walk. In a demo the actor claims the door's tile first and the door number is
                // cut to six bits.
                if (!DemoMode()) {
                    OpenDoor(code & 0x7F);
                    ob->movedist = -((code & 0x7F) + 1);
                    return true;
                }
                door = code & 0x3F;
            }
        } else {
            // A diagonal step needs the target and both tiles beside the corner to be free, so an
            // actor can't cut past a wall, a door or another hittable actor.
            const int tests[3][2] = {{x, y}, {x, ob->ty}, {ob->tx, y}};
            for (const auto &t : tests)
                if (TileBlocker(t[0], t[1], &code) != Blocker::none) return false;
        }
        ob->tx = uint16_t(x);
        ob->ty = uint16_t(y);
        if (door >= 0) {
            OpenDoor(door);
            ob->movedist = -(door + 1);
            return true;
        }
    }
    if (TileInGrid(ob->tx, ob->ty)) ob->area = uint8_t(AreaOfTile(ob->tx, ob->ty));
    ob->movedist = TILEUNIT;
    return true;
}

// Takes the step first and undoes it if it ends within ACTORREACH of the player on both axes, in a
// connected area, with `aux3` zero. Ghosts and spectres hurt the player by that contact, twice
// `tics` for each call.
void MoveObj(objstruct *ob, int32_t move) {
    if (ob->dir == dir_none) return;
    if (unsigned(ob->dir) > dir_none) Quit("MoveObj: bad dir!");
    const fixed dx = dirdx[ob->dir] * move, dy = dirdy[ob->dir] * move;
    ob->x += dx;
    ob->y += dy;

    // Never end a move on top of the player while he can be reached.
    if (AreaConnected(ob->area) && std::abs(ob->x - player->x) <= ACTORREACH &&
        std::abs(ob->y - player->y) <= ACTORREACH && ob->aux3 == 0) {
        if (ob->objclass == cl_ghost || ob->objclass == cl_spectre) TakeDamage(tics * 2, ob);
        ob->x -= dx;
        ob->y -= dy;
        return;
    }
    // Reached only when the step stands, so an undone step leaves the full remaining distance to
    // walk.
    ob->movedist -= move;
}

// Overwrites `dir` even when the walk fails. Callers therefore save the old direction beforehand
// and set dir_none themselves when nothing worked.
static bool TryDir(objstruct *ob, dirtype d) {
    if (d == dir_none) return false;
    ob->dir = d;
    return TryWalk(ob);
}

// Heads for the player along the axis with the larger gap, then the other axis, then straight on,
// then a few fixed directions, and turns back only as a last resort. With the player 3 tiles east
// and 5 north, north is tried before east.
void SelectChaseDir(objstruct *ob) {
    const int dx = int(player->tx) - int(ob->tx), dy = int(player->ty) - int(ob->ty);
    const dirtype olddir = ob->dir;
    const dirtype turnaround = opposite[olddir];
    dirtype d1 = dx > 0 ? dir_east : dx < 0 ? dir_west : dir_none;
    dirtype d2 = dy > 0 ? dir_south : dy < 0 ? dir_north : dir_none;
    if (std::abs(dy) > std::abs(dx)) std::swap(d1, d2);
    if (d1 == turnaround) d1 = dir_none;
    if (d2 == turnaround) d2 = dir_none;

    if (TryDir(ob, d1) || TryDir(ob, d2) || TryDir(ob, olddir)) return;
    static const dirtype northFirst[3] = {dir_north, dir_northwest, dir_west};
    static const dirtype westFirst[3] = {dir_west, dir_northwest, dir_north};
    for (dirtype d : US_RndT() > 128 ? northFirst : westFirst)
        if (d != turnaround && TryDir(ob, d)) return;
    if (TryDir(ob, turnaround)) return;
    ob->dir = dir_none;
}

// Approaches the player by a zigzag: a diagonal first, then the two directions towards the player,
// then the two away. Turning back comes last, except on the first dodge, where FL_FIRSTDODGE lifts
// that limit once.
void SelectDodgeDir(objstruct *ob) {
    dirtype turnaround;
    if (ob->flags & FL_FIRSTDODGE) {
        turnaround = dir_none;
        ob->flags &= ~FL_FIRSTDODGE;
    } else {
        turnaround = opposite[ob->dir];
    }
    const int dx = int(player->tx) - int(ob->tx), dy = int(player->ty) - int(ob->ty);
    dirtype c[5];
    c[1] = dx > 0 ? dir_east : dir_west;
    c[3] = dx > 0 ? dir_west : dir_east;
    c[2] = dy > 0 ? dir_south : dir_north;
    c[4] = dy > 0 ? dir_north : dir_south;
    // Puts the axis with the smaller gap first. With dx 3 and dy -1 the order becomes north, east,
    // south, west. Both pairs are swapped together so that c[3] stays opposite c[1], and c[4]
    // opposite c[2].
    if (std::abs(dx) > std::abs(dy)) {
        std::swap(c[1], c[2]);
        std::swap(c[3], c[4]);
    }
    if (US_RndT() < 128) {
        std::swap(c[1], c[2]);
        std::swap(c[3], c[4]);
    }
    c[0] = diagonal[c[1]][c[2]];
    for (dirtype d : c)
        if (d != dir_none && d != turnaround && TryDir(ob, d)) return;
    if (TryDir(ob, turnaround)) return;
    ob->dir = dir_none;
}

// The reverse of a chase: the player 2 tiles west and 5 south gives north first, then east.
// Turning around is not held back here.
void SelectRunDir(objstruct *ob) {
    const int dx = int(player->tx) - int(ob->tx), dy = int(player->ty) - int(ob->ty);
    dirtype d1 = dx < 0 ? dir_east : dir_west;
    dirtype d2 = dy < 0 ? dir_south : dir_north;
    if (std::abs(dy) > std::abs(dx)) std::swap(d1, d2);
    if (TryDir(ob, d1) || TryDir(ob, d2)) return;
    static const dirtype northFirst[3] = {dir_north, dir_northwest, dir_west};
    static const dirtype westFirst[3] = {dir_west, dir_northwest, dir_north};
    for (dirtype d : US_RndT() > 128 ? northFirst : westFirst)
        if (TryDir(ob, d)) return;
    ob->dir = dir_none;
}

void SelectPathDir(objstruct *ob) {
    const word code = TileInGrid(ob->tx, ob->ty) ? mapsegs[1][ob->ty * MAPSIZE + ob->tx] : 0;
    // Map codes 90 to 97 turn the actor to directions 0 to 7, so 92 gives direction 2. On other
    // tiles it keeps its heading.
    if (code >= 90 && code <= 97) ob->dir = dirtype(code - 90);
    ob->movedist = TILEUNIT;
    if (!TryWalk(ob)) ob->dir = dir_none;
}

void T_Path(objstruct *ob) {
    // A true result means FirstSighting has just put the actor in its attacking mode, so the
    // patrol must not move it any further this frame.
    if (SightPlayer(ob)) return;
    if (ob->dir == dir_none) {
        SelectPathDir(ob);
        if (ob->dir == dir_none) return;
    }
    auto choose = [](objstruct *o) {
        // The tile numbers are unsigned, so a step below 0 wraps to a large value and this one
        // test catches both edges.
        if (o->tx >= MAPSIZE || o->ty >= MAPSIZE)
            Quit("T_Path hit a wall at %u,%u, dir %u", unsigned(o->tx), unsigned(o->ty), unsigned(o->dir));
        SelectPathDir(o);
    };
    WalkLoop(ob, ob->speed * tics, choose, true);
}

// ---------------------------------------------------------------------------------------------
// Sight and hearing
// ---------------------------------------------------------------------------------------------

// Walks the tile lines crossed between (a1, b1) and (a2, b2) in 8.8 units along one axis;
// `cell` maps (a, b) tiles to the tilemap byte. False if a wall or a door shut enough blocks.
template <typename Cell>
static bool ClearAlong(int a1, int b1, int a2, int b2, int at1, int at2, Cell cell) {
    // `partial` is the distance to the first tile line. From a = 2.5 to 4.5 it is 128, and the
    // loop visits columns 3 and 4, the target's own included. The start and end tiles must differ,
    // or the loop would step past its end.
    int astep, partial;
    if (at2 > at1) {
        partial = 256 - (a1 & 0xFF);
        astep = 1;
    } else {
        partial = a1 & 0xFF;
        astep = -1;
    }
    const int deltafrac = std::abs(a2 - a1);
    if (!deltafrac) return true;
    // The change in b for each whole tile of a, in 8.8. A rise of 2 tiles over 2 tiles gives 256;
    // starting at b = 3.0 with `partial` 128, the first line is crossed at 3.5, in row 3.
    int32_t bstep = int32_t((int64_t(b2 - b1) * 256) / deltafrac);
    if (bstep > 0x7FFF) bstep = 0x7FFF;
    if (bstep < -0x7FFF) bstep = -0x7FFF;
    int32_t bfrac = b1 + ((bstep * partial) >> 8);

    int a = at1 + astep;
    const int aend = at2 + astep;
    do {
        const int b = bfrac >> 8;
        bfrac += bstep;
        int value;
        if (!cell(a, b, &value)) return false;
        // Must come before the `continue`, which jumps to the loop test; otherwise an empty tile
        // would leave `a` in the same column.
        a += astep;
        if (!value) continue;
        if (value < 128) return false;
        // `bfrac` already stands one step ahead, so taking back half a step gives b midway through
        // the door's tile.
        const uint32_t intercept = uint32_t(bfrac - bstep / 2);
        if (intercept > doorposition[value & 0x7F]) return false;
    } while (a != aend);
    return true;
}

// Both passes are needed, because a slanting line enters some tiles across x lines and others
// across y lines. An actor in the player's own tile passes without a test.
bool CheckLine(objstruct *ob) {
    const int x1 = ob->x >> 8, y1 = ob->y >> 8;
    const int x2 = plux, y2 = pluy;
    const int xt1 = ob->x >> 16, yt1 = ob->y >> 16;
    const int xt2 = player->tx, yt2 = player->ty;

    if (xt1 != xt2) {
        auto cell = [](int x, int y, int *value) {
            if (!TileInGrid(x, y)) return false;
            *value = tilemap[x][y];
            return true;
        };
        if (!ClearAlong(x1, y1, x2, y2, xt1, xt2, cell)) return false;
    }
    if (yt1 != yt2) {
        // Here a runs along y, so the arguments arrive swapped while `tilemap` is still indexed by
        // x first.
        auto cell = [](int y, int x, int *value) {
            if (!TileInGrid(x, y)) return false;
            *value = tilemap[x][y];
            return true;
        };
        if (!ClearAlong(y1, x1, y2, x2, yt1, yt2, cell)) return false;
    }
    return true;
}

bool CheckSight(objstruct *ob) {
    if (!AreaConnected(ob->area)) return false;
    const fixed dx = player->x - ob->x, dy = player->y - ob->y;
    // Close by, neither facing nor walls are considered.
    if (dx > -SIGHTNEAR && dx < SIGHTNEAR && dy > -SIGHTNEAR && dy < SIGHTNEAR) return true;

    switch (ob->dir) {
    case dir_east: if (dx < 0) return false; break;
    case dir_west: if (dx > 0) return false; break;
    case dir_north: if (dy > 0) return false; break;
    case dir_south: if (dy < 0) return false; break;
    // y grows southwards. Facing northeast with the player at dx -2, dy 1, 1 > -2 puts him behind
    // the actor. Demos skip this test for the diagonals.
    case dir_northeast: if (!DemoMode() && dy > dx) return false; break;
    case dir_northwest: if (!DemoMode() && dy > -dx) return false; break;
    case dir_southwest: if (!DemoMode() && dx > dy) return false; break;
    case dir_southeast: if (!DemoMode() && -dx > dy) return false; break;
    default: break;
    }
    return CheckLine(ob);
}

// The first notice only starts a reaction delay in `aux2` and returns false; later calls count it
// down without looking again, and the one that ends it returns true.
bool SightPlayer(objstruct *ob) {
    if (ob->flags & FL_ATTACKING) Quit("An actor in ATTACKMODE called SightPlayer!");

    if (ob->aux2) {
        ob->aux2 = int16_t(ob->aux2 - tics);
        if (ob->aux2 > 0) return false;
        ob->aux2 = 0;
        FirstSighting(ob);
        return true;
    }
    if (!AreaConnected(ob->area)) return false;
    // A waiting actor ignores noise and must see the player once; the others react to either.
    if (ob->flags & FL_WAITING) {
        if (!CheckSight(ob)) return false;
        ob->flags &= ~FL_WAITING;
    } else if (!madenoise && !CheckSight(ob)) {
        return false;
    }

    switch (ob->objclass) {
    // The 1 added keeps the delay from being zero, which would mean no countdown. A random 200
    // gives 51, which runs out on the 13th call at 4 tics a call.
    case cl_guard: ob->aux2 = int16_t(1 + US_RndT() / 4); break;
    case cl_officer: ob->aux2 = 2; break;
    case cl_trooper:
    case cl_mutant: ob->aux2 = int16_t(1 + US_RndT() / 6); break;
    case cl_dog: ob->aux2 = int16_t(1 + US_RndT() / 8); break;
    case cl_boss:
    case cl_morlune:
    case cl_decoy:
    case cl_armor:
    case cl_vargoth:
    case cl_ondrith:
    case cl_venom:
    case cl_bulk:
    case cl_spectre:
    case cl_herald:
    case cl_dovar:
    case cl_brute:
    case cl_krell:
    case cl_reaver: ob->aux2 = 1; break;
    default: break;
    }
    return false;
}

// Multiplies the speed, so it must run once per actor; the FL_ATTACKING flag set at the end is
// what DamageActor checks to avoid a second call.
void FirstSighting(objstruct *ob) {
    switch (ob->objclass) {
    case cl_guard:
        PlaySoundLocActor(GUARDALERTSND, ob);
        NewState(ob, &s_grdchase1);
        ob->speed *= 3;
        break;
    case cl_officer:
        PlaySoundLocActor(OFFICERALERTSND, ob);
        NewState(ob, &s_ofcchase1);
        ob->speed *= 5;
        break;
    case cl_trooper:
        PlaySoundLocActor(TROOPERALERTSND, ob);
        NewState(ob, &s_trpchase1);
        ob->speed *= 4;
        break;
    case cl_dog:
        PlaySoundLocActor(DOGALERTSND, ob);
        NewState(ob, &s_dogchase1);
        ob->speed *= 2;
        break;
    case cl_mutant:
        NewState(ob, &s_mutchase1);
        ob->speed *= 3;
        break;
    default: BossFirstSighting(ob); break;
    }
    // A negative value names a door being waited on, and the chase starts without that wait.
    if (ob->movedist < 0) ob->movedist = 0;
    ob->flags |= FL_ATTACKING | FL_FIRSTDODGE;
}

// ---------------------------------------------------------------------------------------------
// Damage and death
// ---------------------------------------------------------------------------------------------

void KillActor(objstruct *ob) {
    // While walking, `tx` and `ty` already name the tile ahead, so they are taken again from the
    // true position before the item is dropped.
    ob->tx = uint16_t(ob->x >> TILESHIFT);
    ob->ty = uint16_t(ob->y >> TILESHIFT);
    const int tx = ob->tx, ty = ob->ty;
    switch (ob->objclass) {
    case cl_guard:
        GivePoints(100);
        NewState(ob, &s_grddie1);
        PlaceItemType(st_usedclip, tx, ty);
        break;
    case cl_officer:
        GivePoints(400);
        NewState(ob, &s_ofcdie1);
        PlaceItemType(st_usedclip, tx, ty);
        break;
    case cl_trooper:
        GivePoints(500);
        NewState(ob, &s_trpdie1);
        PlaceItemType(gamestate.bestweapon < weapon_machinegun ? st_machinegun : st_usedclip, tx, ty);
        break;
    case cl_dog:
        GivePoints(200);
        NewState(ob, &s_dogdie1);
        break;
    case cl_mutant:
        GivePoints(700);
        NewState(ob, &s_mutdie1);
        PlaceItemType(st_usedclip, tx, ty);
        break;
    default: BossKill(ob); break;
    }
    gamestate.kills++;
    ob->flags &= ~FL_HITTABLE;
    if (TileInGrid(tx, ty)) actorat[tx][ty] = nullptr;
    ob->flags |= FL_MARKIFFREE;
}

void DamageActor(objstruct *ob, unsigned damage) {
    madenoise = true;
    // Read before FirstSighting sets the flag. An unaware actor takes double: 10 damage against 25
    // health leaves 5.
    const bool unaware = !(ob->flags & FL_ATTACKING);
    if (unaware) damage <<= 1;
    ob->health = int16_t(ob->health - int(damage));
    if (ob->health <= 0) {
        KillActor(ob);
        return;
    }
    // Must precede the pain state, or the chase state it enters would replace the flinch.
    if (unaware) FirstSighting(ob);

    // The parity of the health left picks between two pain states, so 5 left puts a guard in
    // `s_grdpain`. Classes not listed, dogs among them, carry on without a flinch.
    const bool odd = ob->health & 1;
    switch (ob->objclass) {
    case cl_guard: NewState(ob, odd ? &s_grdpain : &s_grdpain1); break;
    case cl_officer: NewState(ob, odd ? &s_ofcpain : &s_ofcpain1); break;
    case cl_trooper: NewState(ob, odd ? &s_trppain : &s_trppain1); break;
    case cl_mutant: NewState(ob, odd ? &s_mutpain : &s_mutpain1); break;
    default: break;
    }
}
