// Millisecond clock, real or driven by a test.

#include "clock.h"

#include <SDL.h>

static uint32_t *manualClock;

uint32_t CLK_GetTicks() { return manualClock ? *manualClock : SDL_GetTicks(); }

void CLK_Delay(uint32_t ms) {
    if (manualClock)
        *manualClock += ms;
    else
        SDL_Delay(ms);
}

void CLK_SetManual(uint32_t *counter) { manualClock = counter; }
