// A windowed 32-bit screen of the given size with the 3D view at view size `size`, as the game
// opens it, and its closing: shared by the frame tests and the render benchmark.
#pragma once

#include "agent.h"
#include "draw.h"
#include "game.h"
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

// Puts the renderer and the world back as a test found them, and closes the screen.
inline void CloseViewScreen() {
    DrawUsePageFile();
    DrawPickupHook = GetBonus;
    DrawShutdown();
    VL_Shutdown();
    WorldReset();
    SDL_Quit();
}
