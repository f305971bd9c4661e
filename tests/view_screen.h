// A windowed 32-bit screen of the given size with the 3D view at view size `size`, as the game
// opens it: shared by the frame tests and the render benchmark.
#pragma once

#include "draw.h"
#include "talvorn.h"
#include "vl.h"

inline void OpenViewScreen(unsigned width, unsigned height, int size) {
    screenWidth = width;
    screenHeight = height;
    screenBits = 32;
    fullscreen = false;
    VL_SetVGAPlaneMode();
    BuildTables();
    SetupWalls();
    NewViewSize(size);
}
