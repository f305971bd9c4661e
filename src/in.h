// Input manager: SDL events into the key table, mouse and joystick.
#pragma once

#include <SDL.h>

#include "talvorn.h"

extern volatile bool Keyboard[SDLK_LAST];
extern bool MousePresent;

void IN_Startup();
void IN_Shutdown();
void IN_ProcessEvents();
void IN_Ack();
bool IN_UserInput(uint32_t delay);
bool IN_JoyPresent();
