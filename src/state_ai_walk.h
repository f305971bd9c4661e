// The walk loop, shared by the patrol, chase and boss thinkers.
#pragma once

#include "act1.h"
#include "game.h"
#include "play.h"

// Spends one frame's move along a walker's path, passing as many tile centres as it reaches. At
// each centre choose must set a fresh movedist or dir_none, since the loop does not reset the
// spent one.
template <typename Chooser>
void WalkLoop(objstruct *ob, int32_t move, Chooser choose, bool doors) {
    while (move) {
        if (doors && ob->movedist < 0) {
            const int door = -ob->movedist - 1;
            OpenDoor(door);
            if (doorobjlist[door].motion != dm_open) return;
            ob->movedist = TILEUNIT;
            // In demos TryWalk claimed the door's tile before the wait.
            if (!demorecord && !demoplayback) TryWalk(ob);
        }
        if (move < ob->movedist) {
            MoveObj(ob, move);
            return;
        }
        ob->x = TileCentre(ob->tx);
        ob->y = TileCentre(ob->ty);
        move -= ob->movedist;
        choose(ob);
        if (ob->dir == dir_none) return;
    }
}
