// The one place the program asks for the time: tests point it at their own counter.
#pragma once

#include <cstdint>

uint32_t CLK_GetTicks();       // milliseconds since start-up (SDL_GetTicks unless redirected)
void CLK_Delay(uint32_t ms);   // waits; a redirected clock advances instead of sleeping

// Redirects the clock to a counter the caller owns; null restores SDL's clock.
void CLK_SetManual(uint32_t *counter);
