// Debug keys and cheats, reached from the in-game keys.
#pragma once

#include "talvorn.h"

extern int32_t DebugOk;  // the debug keys are unlocked (never cleared while the program runs)

// The held key combinations (cheats, unlocking, the joke, build B's god-mode switch); true
// when the in-game keys end for this frame.
bool CheckCheatKeys();
// One debug command for the letter held with Tab; true when it drew over the view.
bool DebugKeys();

// The border colour for the number typed at the B prompt (0..99).
int DebugBorderColour(int n);
// The colour of tile (x, y) on the overhead map's reading of the level.
int OverheadColour(int x, int y);
// Writes the frame as the first free TSHOT###.BMP: false when all are taken or it failed.
bool PictureGrabberWrite();
