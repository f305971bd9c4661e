// Stand-in for the input manager: keys only. Replaced by the real manager.

#include "clock.h"
#include "in.h"

volatile bool Keyboard[SDLK_LAST];
bool MousePresent;

void IN_Startup() {}
void IN_Shutdown() {}

// Returns true if a key or button went down.
static bool Pump() {
    bool pressed = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        switch (event.type) {
        case SDL_QUIT: Quit(nullptr);
        case SDL_KEYDOWN:
            Keyboard[event.key.keysym.sym] = true;
            pressed = true;
            break;
        case SDL_KEYUP: Keyboard[event.key.keysym.sym] = false; break;
        case SDL_MOUSEBUTTONDOWN: pressed = true; break;
        default: break;
        }
    }
    return pressed;
}

void IN_ProcessEvents() { Pump(); }

void IN_Ack() {
    while (!Pump()) CLK_Delay(5);
}

bool IN_UserInput(uint32_t delay) {
    const uint32_t start = CLK_GetTicks();
    while (uint64_t(CLK_GetTicks() - start) * 7 / 100 < delay) {
        if (Pump()) return true;
        CLK_Delay(5);
    }
    return false;
}

bool IN_JoyPresent() { return false; }
