// The player: spawn, movement and use, weapons, status bar and pickups.
#pragma once

#include "talvorn.h"

extern int32_t facetimes;         // status-bar face timer
extern objstruct *LastAttacker;   // who hurt the player last

void SpawnPlayer(int tilex, int tiley, int dir);  // dir 0..3: north, east, south, west
