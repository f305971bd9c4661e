// Text UI: random table, text windows and printing.
#pragma once

#include "talvorn.h"

extern int WindowX, WindowY, WindowW, WindowH;
extern int PrintX, PrintY;
extern int fontcolor, backcolor;

void US_Startup();
void US_Shutdown();
void US_CPrint(const char *s);

// The game's one random source: the next entry of a fixed 256-byte table.
int US_RndT();
// Starts the walk at entry 0, or at a time-derived entry when `randomize` is set.
void US_InitRndT(int randomize);
