// Enemy movement, path finding, sight, hearing, damage and death.
#pragma once

#include "act1.h"
#include "game.h"
#include "play.h"
#include "sd.h"
#include "talvorn.h"

constexpr fixed ACTORREACH = 0x10000;  // an actor never ends a move this close to the player
constexpr fixed SIGHTNEAR = 0x18000;   // within this on both axes sight is automatic

bool TryWalk(objstruct *ob);
void MoveObj(objstruct *ob, int32_t move);
void SelectChaseDir(objstruct *ob);
void SelectDodgeDir(objstruct *ob);
void SelectRunDir(objstruct *ob);
void SelectPathDir(objstruct *ob);
void T_Path(objstruct *ob);


bool CheckLine(objstruct *ob);
bool CheckSight(objstruct *ob);
bool SightPlayer(objstruct *ob);
void FirstSighting(objstruct *ob);
void DamageActor(objstruct *ob, unsigned damage);
void KillActor(objstruct *ob);

// Build-specific boss hooks of the shared thinkers; null or nothing for classes they don't know.
statestruct *BossShootState(objclass_t c);
void BossDeathScream(objstruct *ob);
bool BossFirstSighting(objstruct *ob);  // true if the class was a boss and it reacted
bool BossKill(objstruct *ob);           // true if the class was a boss and it was handled

// One step of a walk: the actor moves `move` units toward the centre of the tile it is
// entering. Returns false when the move ends short of it; otherwise the actor stands on the
// centre, `move` keeps what is left, and a new direction is due.
inline bool ReachTileCentre(objstruct *ob, int32_t &move) {
    if (move < ob->movedist) {
        MoveObj(ob, move);
        return false;
    }
    ob->x = TileCentre(ob->tx);
    ob->y = TileCentre(ob->ty);
    move -= ob->movedist;
    return true;
}

// The walk shared by patrol and chase thinkers: advance `move` units, waiting at doors when
// `doors` is set, and choose each new direction at a tile centre with `choose`.
template <typename Chooser>
void WalkLoop(objstruct *ob, int32_t move, Chooser choose, bool doors) {
    while (move) {
        if (doors && ob->movedist < 0) {
            const int door = -ob->movedist - 1;
            OpenDoor(door);
            if (doorobjlist[door].motion != dm_open) return;
            ob->movedist = TILEUNIT;
            if (!demorecord && !demoplayback) TryWalk(ob);
        }
        if (!ReachTileCentre(ob, move)) return;
        choose(ob);
        if (ob->dir == dir_none) return;
    }
}
