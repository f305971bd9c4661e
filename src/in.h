// Input manager: SDL events into the key table, mouse and joystick polling, acknowledge waits.
#pragma once

#include <SDL.h>

#include <array>

#include "talvorn.h"

constexpr int NUMBUTTONBITS = 18;  // button bits examined by the acknowledge waits

extern bool Keyboard[SDLK_LAST];  // 1 while the key symbol is down (symbols 0..322)
extern int32_t LastScan;          // last key pressed, after remapping; 0 when cleared
extern char LastASCII;            // character of the last key pressed that has one
extern bool Paused;               // the Pause key was pressed; cleared by whoever handles it
extern bool MousePresent;
extern bool GrabInput;
extern bool IN_Started;
extern SDL_Joystick *Joystick;
extern int32_t JoyNumButtons;  // at most 32
extern int32_t JoyNumHats;
extern uint8_t btnstate[NUMBUTTONBITS];  // button already down when the acknowledge wait began

// The menus' cursor reading.
struct CursorInfo {
    bool button0, button1, button2, button3;  // left Ctrl, left Alt, never, never
    int16_t x, y;                             // -127, 0 or +127
    int32_t xaxis, yaxis;                     // -1, 0 or +1 (left and up are -1)
    int32_t dir;                              // 0 north, clockwise to 7 north-west; 8 none
};

// Eight-way directions of CursorInfo.dir, indexed (yaxis + 1) * 3 + (xaxis + 1).
extern const int32_t DirTable[9];
// Characters of the key symbols below 128, lower-case letters moved to upper case first; 0 for none.
extern const std::array<char, 128> ASCIINames;
extern const std::array<char, 128> ShiftNames;

void IN_Startup();
// Play says whether it runs: while it does, a click in a window grabs the mouse; when it ends,
// a grab that a click took is given back (Escape and F12 give it back too).
void IN_SetClickGrab(bool inPlay);
void IN_Shutdown();
// Back to the state before start-up: keys clear, no joystick, no grab, not started.
void IN_Reset();

void IN_ClearKeysDown();
void IN_ProcessEvents();
void IN_WaitAndProcessEvents();
int IN_WaitForKey();
char IN_WaitForASCII();

int IN_MouseButtons();  // bit 0 left, bit 1 right, bit 2 middle
int IN_JoyButtons();    // bit j = joystick button j
bool IN_JoyPresent();
bool IN_IsInputGrabbed();
void IN_CenterMouse();
void IN_GetMouseState(int *x, int *y);  // pointer position in physical pixels
void IN_GetJoyDelta(int *dx, int *dy);
void IN_GetJoyFineDelta(int *dx, int *dy);
void IN_ReadControl(int player, CursorInfo *info);

// The name a screen shows for a key symbol; "?" for any symbol without one.
const char *IN_GetScanName(int key);

void IN_StartAck();
bool IN_CheckAck();
void IN_Ack();
bool IN_UserInput(uint32_t delay);

// Where the polled devices are read. A test installs its own readers (a pretend mouse and
// joystick); null restores SDL's devices.
struct IN_DeviceReaders {
    Uint8 (*mouseState)(int *x, int *y);  // like SDL_GetMouseState
    void (*warpMouse)(Uint16 x, Uint16 y);
    int joyButtons, joyHats;              // a pretend joystick is open when joyButton is set
    Uint8 (*joyButton)(int button);
    Sint16 (*joyAxis)(int axis);
    Uint8 (*joyHat)(int hat);
};
void IN_SetDeviceReaders(const IN_DeviceReaders *readers);
