// The play loop and the actor pool.

#include "play.h"

#include <cstring>

#include "act1.h"
#include "agent.h"
#include "clock.h"
#include "game.h"
#include "in.h"
#include "numbers.h"
#include "sd.h"
#include "state.h"
#include "us.h"
#include "vl.h"

// ---------------------------------------------------------------------------------------------
// Actor pool
// ---------------------------------------------------------------------------------------------

void InitActorList() {
    // The free list is chained through prev, not next, in index order. Starting it at objlist[0]
    // makes the GetNewActor call below hand out that record, and because lastobj is null at that
    // moment, the player becomes the head of the live list.
    for (int i = 0; i < OBJPOOLSIZE; i++) {
        objlist[i].prev = i + 1 < OBJPOOLSIZE ? &objlist[i + 1] : nullptr;
        objlist[i].next = nullptr;
    }
    objfreelist = &objlist[0];
    lastobj = nullptr;
    objcount = 0;
    GetNewActor();
    player = newobj;
}

void GetNewActor() {
    if (!objfreelist) Quit("GetNewActor: No free spots in objlist!");
    newobj = objfreelist;
    // The free link sits in the record's own prev field, so it has to be read before the record is
    // zeroed on the next line.
    objfreelist = newobj->prev;
    *newobj = objstruct{};
    if (lastobj) lastobj->next = newobj;
    newobj->prev = lastobj;
    lastobj = newobj;
    objcount++;
}

void RemoveObj(objstruct *gone) {
    if (gone == player) Quit("RemoveObj: Tried to remove the player!");
    // Only state and prev of the removed record change. Its next pointer stays as it was, so
    // DoActors can still step on from an actor that removed itself during its turn.
    gone->state = nullptr;
    // The player always comes first, so a removed record always has a predecessor.
    if (gone == lastobj)
        lastobj = gone->prev;
    else
        gone->next->prev = gone->prev;
    gone->prev->next = gone->next;
    gone->prev = objfreelist;
    objfreelist = gone;
    objcount--;
}

// ---------------------------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------------------------

int32_t lasttimecount;

void CalcTics() {
    // A clock that went backwards (or wrapped) restarts the count from now.
    if (TicCount(CLK_GetTicks()) < lasttimecount) lasttimecount = TicCount(CLK_GetTicks());
    const uint32_t ms = CLK_GetTicks();
    const int32_t now = TicCount(ms);
    tics = now - lasttimecount;
    // No tic has passed, so the frame sleeps to the next boundary and counts one tic by hand.
    // Rereading the clock would not do, because the boundary is rounded down: tic 8 starts at 114
    // ms, where TicCount still gives 7.
    if (!tics) {
        const int64_t wait = TicStartMs(int64_t(lasttimecount) + 1) - ms;
        if (wait > 0) CLK_Delay(uint32_t(wait));
        tics = 1;
        lasttimecount++;
    } else {
        // Time lost in a long stall is dropped, so nothing moves through a wall in one frame.
        lasttimecount = now;
        // The cap comes after lasttimecount has caught up, so the excess is not made up later: a
        // stall of one second is 70 tics, of which the game runs 10.
        if (tics > 10) tics = 10;
    }
}

// ---------------------------------------------------------------------------------------------
// Controls
// ---------------------------------------------------------------------------------------------

bool buttonstate[NUMBUTTONS];
bool buttonheld[NUMBUTTONS];
int32_t controlx, controly;

int32_t buttonscan[NUMBUTTONS];
int32_t dirscan[4];
int32_t buttonmouse[4];
int32_t buttonjoy[32];
bool mouseenabled, joystickenabled;
int32_t mouseadjustment;

// Entries follow the order of buttontype. The eight listed keys cover btn_fire to btn_chaingun;
// the remaining ten buttons are zero-filled, which KeyDown treats as no key.
const int32_t defaultbuttonscan[NUMBUTTONS] = {SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT, SDLK_SPACE,
                                               SDLK_1,     SDLK_2,    SDLK_3,      SDLK_4};
const int32_t defaultdirscan[4] = {SDLK_UP, SDLK_RIGHT, SDLK_DOWN, SDLK_LEFT};
const int32_t defaultbuttonmouse[4] = {btn_fire, btn_strafe, btn_use, bt_nobutton};
const int32_t defaultbuttonjoy[32] = {
    btn_fire,       btn_strafe,     btn_use,        btn_run,        btn_strafeleft, btn_straferight,
    btn_menu,       btn_pause,      btn_prevweapon, btn_nextweapon, bt_nobutton,    bt_nobutton,
    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,
    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,
    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,    bt_nobutton,
    bt_nobutton,    bt_nobutton};

void SetDefaultControls() {
    std::memcpy(buttonscan, defaultbuttonscan, sizeof buttonscan);
    std::memcpy(dirscan, defaultdirscan, sizeof dirscan);
    std::memcpy(buttonmouse, defaultbuttonmouse, sizeof buttonmouse);
    std::memcpy(buttonjoy, defaultbuttonjoy, sizeof buttonjoy);
    mouseenabled = joystickenabled = false;
    mouseadjustment = 5;
}

namespace {
struct ControlDefaults {
    // Runs during static initialisation, so the bindings hold usable values before main starts.
    // The default tables are compile-time constants and are therefore ready by then.
    ControlDefaults() { SetDefaultControls(); }
} controlDefaults;
}  // namespace

// A binding names a button only when it is one of the 18; -1 (and anything else) does nothing.
static void PressButton(int32_t binding) {
    if (binding >= 0 && binding < NUMBUTTONS) buttonstate[binding] = true;
}

// Key bindings name key symbols 1..322; 0 is no key.
static bool KeyDown(int32_t key) { return key > 0 && key < SDLK_LAST && Keyboard[key]; }

// The three button pollers only set entries and never clear them, so keyboard, mouse and joystick
// combine. PollControls clears the array beforehand.
void PollKeyboardButtons() {
    for (int i = 0; i < NUMBUTTONS; i++)
        if (KeyDown(buttonscan[i])) buttonstate[i] = true;
}

void PollMouseButtons() {
    const int buttons = IN_MouseButtons();
    for (int i = 0; i < 3; i++)
        if (buttons & (1 << i)) PressButton(buttonmouse[i]);
}

void PollJoystickButtons() {
    const uint32_t buttons = uint32_t(IN_JoyButtons());
    // The bound of 32 matches the size of buttonjoy and keeps the shift below the width of the
    // 32-bit mask.
    for (int j = 0; j < JoyNumButtons && j < 32; j++)
        if (buttons & (1u << j)) PressButton(buttonjoy[j]);
}

// Movement per tic of the keys and the joystick: twice as much while running.
static int32_t MoveStep() { return tics * (buttonstate[btn_run] ? 70 : 35); }

void PollKeyboardMove() {
    // MoveStep reads btn_run, so the buttons must have been polled before any movement. With 4
    // tics a step is 140 walking and 280 running; opposite keys cancel out.
    const int32_t step = MoveStep();
    if (KeyDown(dirscan[di_north])) controly -= step;
    if (KeyDown(dirscan[di_south])) controly += step;
    if (KeyDown(dirscan[di_west])) controlx -= step;
    if (KeyDown(dirscan[di_east])) controlx += step;
}

void PollMouseMove() {
    int px = 0, py = 0;
    IN_GetMouseState(&px, &py);
    // Centring after the read makes the next reading an offset from the middle again, so each
    // frame measures only its own motion.
    if (IN_IsInputGrabbed()) IN_CenterMouse();
    // Sensitivity 0 to 9 gives a divisor of 13 down to 4, so it cannot reach zero within that
    // range. At 5 the divisor is 8: 40 pixels to the right add 50 to controlx, and 40 pixels down
    // add 100 to controly. There is no factor of tics, since the distance already grows with the
    // length of the frame.
    const int64_t divisor = 13 - mouseadjustment;
    controlx += int32_t((int64_t(px) - int64_t(screenWidth / 2)) * 10 / divisor);
    controly += int32_t((int64_t(py) - int64_t(screenHeight / 2)) * 20 / divisor);
}

void PollJoystickMove() {
    int jx, jy;
    IN_GetJoyDelta(&jx, &jy);
    const int32_t step = MoveStep();
    // Deflections from -64 to 64 are a dead zone. Stick and turn button together give a single
    // step, and right wins when both directions are active.
    if (jx > 64 || buttonstate[btn_turnright])
        controlx += step;
    else if (jx < -64 || buttonstate[btn_turnleft])
        controlx -= step;
    if (jy > 64 || buttonstate[btn_backward])
        controly += step;
    else if (jy < -64 || buttonstate[btn_forward])
        controly -= step;
}

static constexpr int DEMOFRAME = 3;  // bytes per frame: buttons, controlx, controly

// Packs the first eight buttons, btn_fire to btn_chaingun, one bit each: fire and run together
// give 1 + 4 = 5. Later buttons have no place in a demo frame.
static byte DemoButtons() {
    byte bits = 0;
    for (int i = 0; i < 8; i++)
        if (buttonstate[i]) bits |= byte(1 << i);
    return bits;
}

// One frame of a demo; a demo whose length leaves a partial frame ends before it.
static void ReadDemoFrame() {
    if (lastdemoptr - demoptr < DEMOFRAME) {
        playstate = exit_completed;
        return;
    }
    const byte bits = *demoptr++;
    for (int i = 0; i < 8; i++) buttonstate[i] = (bits >> i) & 1;
    // The bytes are signed movement per tic: 0xF6 reads as -10 and becomes -40 once multiplied by
    // 4 tics.
    controlx = int8_t(*demoptr++);
    controly = int8_t(*demoptr++);
    // The last frame sets the exit state but still delivers its controls, because PlayLoop tests
    // playstate only near the end of the pass.
    if (demoptr >= lastdemoptr) playstate = exit_completed;
    controlx *= tics;
    controly *= tics;
}

static void WriteDemoFrame() {
    // PollControls has clamped the values to 100 per tic, so the quotient fits a signed byte. The
    // division drops the remainder: 50 over 4 tics is stored as 12 and played as 48.
    controlx /= tics;
    controly /= tics;
    *demoptr++ = DemoButtons();
    *demoptr++ = byte(controlx);
    *demoptr++ = byte(controly);
    // Tested after the write, so whenever recording goes on more than eight bytes remain, enough
    // for another three-byte frame.
    if (demoptr >= lastdemoptr - 8) {
        playstate = exit_completed;
        return;
    }
    // Recording plays with exactly what playback will reproduce.
    controlx *= tics;
    controly *= tics;
}

void (*controlSourceHook)();

static int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

void PollControls() {
    IN_ProcessEvents();

    if (demoplayback || demorecord) {
        // Demo frames are always 4 tics; a machine running late resynchronises.
        lasttimecount += 4;
        const uint32_t ms = CLK_GetTicks();
        // From tic 70 the next demo frame is due at tic 74, which starts at 1057 ms. At 1040 ms
        // the loop sleeps 17 ms; at 1060 ms it runs on at once and keeps the schedule; at 1100 ms
        // it is more than 8 ms late, so the schedule moves to tic 77.
        const int64_t ahead = TicStartMs(lasttimecount) - int64_t(ms);
        if (ahead > 0)
            CLK_Delay(uint32_t(ahead));
        else if (ahead < -8)
            lasttimecount = TicCount(ms);
        tics = 4;
    } else {
        CalcTics();
    }

    // Must precede the clearing below, as it keeps last frame's buttons for code that tells a
    // fresh press from a held one.
    std::memcpy(buttonheld, buttonstate, sizeof buttonheld);
    std::memset(buttonstate, 0, sizeof buttonstate);
    controlx = controly = 0;

    if (demoplayback) {
        ReadDemoFrame();
        return;
    }

    if (controlSourceHook) {
        controlSourceHook();
    } else {
        // All button polling comes before the movement polling, because the run button from any
        // device doubles the step of the keys and the joystick.
        PollKeyboardButtons();
        const bool mouse = mouseenabled && IN_IsInputGrabbed();
        if (mouse) PollMouseButtons();
        if (joystickenabled) PollJoystickButtons();
        PollKeyboardMove();
        if (mouse) PollMouseMove();
        if (joystickenabled) PollJoystickMove();
    }

    // The limit scales with tics, so it is a speed limit: 400 for a frame of 4 tics. It also keeps
    // what WriteDemoFrame stores within one signed byte.
    const int32_t limit = 100 * tics;
    controlx = Clamp(controlx, -limit, limit);
    controly = Clamp(controly, -limit, limit);

    if (demorecord) WriteDemoFrame();
}

// ---------------------------------------------------------------------------------------------
// The play loop
// ---------------------------------------------------------------------------------------------

uint32_t playloopFrameLimit;
void (*playloopFrameHook)();

void CenterWindow(unsigned short w, unsigned short h) {
    US_DrawWindow(unsigned((40 - w) / 2), unsigned((20 - h) / 2), w, h);
}

// Every actor of the live list from the player on; records added during the frame run too.
static void DoActors() {
    for (objstruct *ob = player; ob; ob = ob->next) DoActor(ob);
}

#if BUILD_B
// After 30 seconds without a face change the face waits idly.
static void IdleFace() {
    funnyticount += tics;
    if (funnyticount > 2100) {
        funnyticount = 0;
        if (viewsize != 21) StatusDrawFace(unsigned(PIC_IDLEFACE0 + (US_RndT() & 1)));
        facecount = 0;
    }
}
#endif

void PlayLoop() {
    playstate = exit_playing;
    // Starts counting from now, so time spent before the loop does not appear as tics in the first
    // frame.
    lasttimecount = TicCount(CLK_GetTicks());
    anglefrac = 0;
    facecount = 0;
    funnyticount = 0;
    damagecount = 0;
    bonuscount = 0;
    palshifted = false;
    std::memset(buttonstate, 0, sizeof buttonstate);
    if (MousePresent && IN_IsInputGrabbed()) IN_CenterMouse();
    if (demoplayback) IN_StartAck();

    uint32_t frames = 0;
    for (;;) {
        redrawScreen = DrawPlayScreen;
        IN_SetClickGrab(!demoplayback);
        // Comes first because it sets tics and the controls that the rest of the pass runs on.
        PollControls();
        madenoise = false;
        MoveDoors();
        MovePWalls();
        DoActors();
        UpdatePaletteShifts();
        ThreeDRefresh();
#if BUILD_B
        IdleFace();
#endif
        gamestate.playtime += tics;
        UpdateSoundLoc();
        // The fade waits until ThreeDRefresh has run, and comes before CheckKeys, which ignores
        // keys while screenfaded is set.
        if (screenfaded) VL_FadeIn(0, 255, gamepal, 30);
        CheckKeys();
        if (playloopFrameHook) playloopFrameHook();

        if (singlestep) {
            CLK_Delay(singlestep * 8);
            lasttimecount = TicCount(CLK_GetTicks());
        }
        // Unlike the singlestep sleep, this one leaves lasttimecount alone, so the time slept
        // counts towards the next frame's tics.
        if (extravbls) CLK_Delay(extravbls * 8);

        // Tested before playstate, so a key press during a demo turns even a finished one into
        // exit_abort.
        if (demoplayback && IN_CheckAck()) {
            IN_ClearKeysDown();
            playstate = exit_abort;
            break;
        }
        if (playstate) {
            IN_SetClickGrab(false);
            // After a death the red tint stays for the death sequence.
            if (playstate == exit_died) return;
            break;
        }
        // A new game chosen in the control panel ends the loop here with playstate still at
        // exit_playing.
        if (startgame) break;
        if (playloopFrameLimit && ++frames >= playloopFrameLimit) break;
    }
    IN_SetClickGrab(false);
    FinishPaletteShifts();
}
