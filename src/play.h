// The play loop: the clock, control polling, running the world frame by frame; the actor pool.
#pragma once

#include "talvorn.h"

// ---------------------------------------------------------------------------------------------
// Actor pool
// ---------------------------------------------------------------------------------------------

// Empties the pool and takes the player's record, objlist[0].
void InitActorList();
// Takes a zeroed record from the pool, appends it to the live list and leaves it in newobj.
void GetNewActor();
// Unlinks a record from the live list and returns it to the head of the free list.
void RemoveObj(objstruct *gone);
