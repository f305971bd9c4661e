// The play loop: the clock, control polling, running the world frame by frame; the actor pool.
#pragma once

#include <SDL.h>

#include "talvorn.h"

// ---------------------------------------------------------------------------------------------
// Actor pool
// ---------------------------------------------------------------------------------------------

// Empties the pool and takes the player's record, objlist[0].
void InitActorList();
// Takes a zeroed record from the pool, appends it to the live list and leaves it in newobj.
void GetNewActor();
// Unlinks a record from the live list and returns it to the head of the free list.
void RemoveObj(objstruct *gone);

// ---------------------------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------------------------

extern int32_t lasttimecount;  // tic count at which the current frame started

// Tics of 1/70 second since start-up for a millisecond count, without overflow.
constexpr int32_t TicCount(uint32_t ms) { return int32_t(uint64_t(ms) * 7 / 100); }
// The millisecond at which tic t starts, rounded down as the frame pacing waits for it.
constexpr int64_t TicStartMs(int64_t t) { return t * 100 / 7; }

// Advances the clock by the tics elapsed since the last frame, 1 to 10; sleeps until the next
// tic when none has passed.
void CalcTics();

// ---------------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------------

enum buttontype : int32_t {
    bt_nobutton = -1,  // a binding that does nothing
    btn_fire,
    btn_strafe,
    btn_run,
    btn_use,
    btn_knife,
    btn_pistol,
    btn_machinegun,
    btn_chaingun,
    btn_nextweapon,
    btn_prevweapon,
    btn_menu,
    btn_pause,
    btn_strafeleft,
    btn_straferight,
    btn_forward,
    btn_backward,
    btn_turnleft,
    btn_turnright,
    NUMBUTTONS
};

// Order of the movement keys in dirscan.
enum { di_north, di_east, di_south, di_west };

extern bool buttonstate[NUMBUTTONS];  // pressed this frame
extern bool buttonheld[NUMBUTTONS];   // pressed the frame before
extern int32_t controlx;  // turning, or sideways while strafing: negative left; includes tics
extern int32_t controly;  // negative forward, positive backward; includes tics

// Bindings (stored by the configuration file): a key symbol per button (0 none), the keys for
// forward, turn right, backward, turn left, the button each mouse and joystick button gives
// (-1 none).
extern int32_t buttonscan[NUMBUTTONS];
extern int32_t dirscan[4];
extern int32_t buttonmouse[4];
extern int32_t buttonjoy[32];
extern bool mouseenabled, joystickenabled;
extern int32_t mouseadjustment;  // mouse sensitivity 0..9

// The compiled-in bindings.
extern const int32_t defaultbuttonscan[NUMBUTTONS], defaultdirscan[4], defaultbuttonmouse[4],
    defaultbuttonjoy[32];

// Puts the bindings and control settings back to their compiled-in defaults.
void SetDefaultControls();

void PollKeyboardButtons();
void PollMouseButtons();
void PollJoystickButtons();
void PollKeyboardMove();
void PollMouseMove();
void PollJoystickMove();
// Fills the frame's controls from the devices or the demo, and advances the clock.
void PollControls();
// Tools only (the demo player): when set, it gives the frame's buttons and controls in place of
// the devices; what it gives is clamped and recorded like any input.
extern void (*controlSourceHook)();

// ---------------------------------------------------------------------------------------------
// The play loop
// ---------------------------------------------------------------------------------------------

// Runs the level until playstate says why it stopped, or a new game was started.
void PlayLoop();

// Test hook: when non-zero, PlayLoop leaves after this many passes (playstate unchanged).
extern uint32_t playloopFrameLimit;
// Tests only: called once at the end of every pass, where a player would press keys.
extern void (*playloopFrameHook)();

// A text window of w by h character cells centred on a 40 by 20 cell screen.
void CenterWindow(unsigned short w, unsigned short h);

// In-game keys and palette flashes, run by the play loop every frame.
extern int32_t damagecount, bonuscount;
extern bool palshifted;
void CheckKeys();
void UpdatePaletteShifts();
void FinishPaletteShifts();

// Debug slowing: every pass sleeps singlestep x 8 ms (time not counted) and extravbls x 8 ms.
extern uint32_t singlestep, extravbls;

void StartBonusFlash();
void StartDamageFlash(int damage);
void ClearPaletteShifts();
// The tinted palettes: red for damage (tint 1..6), white for pickups (tint 1..3).
extern SDL_Color redshifts[6][256];
extern SDL_Color whiteshifts[3][256];
// The music's pause state inside the menus (1 playing).
extern int32_t SoundStatus;
