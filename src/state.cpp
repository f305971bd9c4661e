// Actors' state machine.

#include "state.h"

#include <cassert>

#include "ca.h"
#include "game.h"
#include "play.h"
#include "us.h"

// Steps actors through linked states, each with a duration, a think and an action routine.
// SpawnNewObj or NewState sets a state, which must not be null, and its timer; DoActor then spends
// tics on that timer and follows the next links. A state that turns null sends the record to
// RemoveObj.
void NewState(objstruct *ob, statestruct *state) {
    ob->state = state;
    ob->tictimer = state->duration;
}

void SpawnNewObj(unsigned tx, unsigned ty, statestruct *state) {
    assert(tx < unsigned(MAPSIZE) && ty < unsigned(MAPSIZE));
    GetNewActor();
    objstruct *ob = newobj;
    ob->state = state;
    if (state->duration == 0)
        ob->tictimer = 0;
    else if (demorecord || demoplayback)
        ob->tictimer = int16_t(US_RndT() % state->duration);
    else
        ob->tictimer = int16_t(US_RndT() % state->duration + 1);
    ob->tx = uint16_t(tx);
    ob->ty = uint16_t(ty);
    ob->x = TileCentre(int(tx));
    ob->y = TileCentre(int(ty));
    ob->dir = dir_none;
    actorat[tx][ty] = ob;
    // A floor code below AREABASE wraps: 106 gives -1, stored as 255, which AreaValid rejects.
    ob->area = uint8_t((mapsegs[0][ty * MAPSIZE + tx] & 0xFF) - AREABASE);
}

void DoActor(objstruct *ob) {
    // A dormant actor outside the player's connected areas is frozen where it stands.
    if (!ob->active && !(AreaValid(ob->area) && areabyplayer[ob->area])) return;

    // The cell is given up before the actor can move and claimed again at the end, for the tile it
    // then has.
    if (!(ob->flags & (FL_NOMARK | FL_MARKIFFREE))) actorat[ob->tx][ob->ty] = nullptr;

    if (ob->tictimer) {
        ob->tictimer = int16_t(ob->tictimer - tics);
        // One long frame can pass through several states: with 3 tics left, 10 elapsed and next
        // durations of 5, the timer goes 3, -7, -2, 3.
        while (ob->tictimer <= 0) {
            if (ob->state->action) {
                ob->state->action(ob);
                if (!ob->state) {
                    RemoveObj(ob);
                    return;
                }
            }
            // Read after the action: one that entered a new state moves on to that one's next.
            ob->state = ob->state->next;
            if (!ob->state) {
                RemoveObj(ob);
                return;
            }
            // A zero duration must end the loop, since adding it would never lift the timer above
            // zero.
            if (!ob->state->duration) {
                ob->tictimer = 0;
                break;
            }
            ob->tictimer = int16_t(ob->tictimer + ob->state->duration);
        }
    }

    if (ob->state->think) {
        ob->state->think(ob);
        if (!ob->state) {
            RemoveObj(ob);
            return;
        }
    }

    if (ob->flags & FL_NOMARK) return;
    if ((ob->flags & FL_MARKIFFREE) && actorat[ob->tx][ob->ty]) return;
    actorat[ob->tx][ob->ty] = ob;
}
