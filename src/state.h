// Actors' state machine: running a frame of an actor, entering states, spawning at a tile.
#pragma once

#include "talvorn.h"

// Runs one frame of the actor: its timer with the action of every state that ends, then the
// think routine of its state; returns the record to the pool when its state becomes null.
void DoActor(objstruct *ob);

// Enters a state; no routine of the new state runs yet.
void NewState(objstruct *ob, statestruct *state);

// Takes a record from the pool and stands it at the centre of tile (tx, ty) in `state`, with a
// random start into the state's timer; the caller sets class, speed, health, flags and active.
void SpawnNewObj(unsigned tx, unsigned ty, statestruct *state);
