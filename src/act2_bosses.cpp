// What the bosses of both builds share: the chase of the missile bosses, the walk of the
// ghosts, the slurp of a falling boss.

#include "act2.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "state_ai.h"
#include "us.h"

// The missile bosses throw at a clear line when a record is free for the missile, dodge
// toward the player while they see him and back away inside four tiles.
void MissileBossChase(objstruct *ob, statestruct *shoot) {
    const int dist = TileDistance(ob);
    bool dodge = false;
    if (CheckLine(ob)) {
        ob->aux3 = 0;
        if (unsigned(US_RndT()) < unsigned(tics * 8) && objfreelist) {
            NewState(ob, shoot);
            return;
        }
        dodge = true;
    } else {
        ob->aux3 = 1;
    }

    if (ob->dir == dir_none) {
        if (dodge)
            SelectDodgeDir(ob);
        else
            SelectChaseDir(ob);
        if (ob->dir == dir_none) return;
    }

    int32_t move = ob->speed * tics;
    while (move) {
        if (ob->movedist < 0) {
            const int door = -ob->movedist - 1;
            OpenDoor(door);
            if (doorobjlist[door].motion != dm_open) return;
            ob->movedist = TILEUNIT;
            TryWalk(ob);
        }
        if (!ReachTileCentre(ob, move)) return;
        if (dist < 4)
            SelectRunDir(ob);
        else if (dodge)
            SelectDodgeDir(ob);
        else
            SelectChaseDir(ob);
        if (ob->dir == dir_none) return;
    }
}

void DoorlessWalk(objstruct *ob, void (*choose)(objstruct *)) {
    if (ob->dir == dir_none) {
        choose(ob);
        if (ob->dir == dir_none) return;
    }
    WalkLoop(ob, ob->speed * tics, choose, false);
}

void T_Ghosts(objstruct *ob) { DoorlessWalk(ob, SelectChaseDir); }

void A_SlurpSound(objstruct *) { SD_PlaySound(SLURPSND); }
