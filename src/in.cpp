// Input manager: SDL key events into the key table; mouse and joystick are polled.

#include "in.h"

#include <array>
#include <cstring>

#include "clock.h"
#include "game.h"
#include "shot.h"
#include "vl.h"

// Turns SDL events into shared input state and polls the mouse and joystick on request.
// IN_ProcessEvents drains the SDL queue through HandleEvent, whose key handlers fill Keyboard,
// LastScan and LastASCII; the key waits, the menu reading and the acknowledge waits all work from
// that state. Buttons and axes are read on demand through small wrappers that choose between
// installed readers and SDL. IN_Startup has to run before mouse buttons or a joystick are
// reported, and IN_StartAck before IN_CheckAck, which compares against its snapshot of held
// buttons.
bool Keyboard[SDLK_LAST];
int32_t LastScan;
char LastASCII;
bool Paused;
bool MousePresent;
bool GrabInput;
bool IN_Started;
SDL_Joystick *Joystick;
int32_t JoyNumButtons;
int32_t JoyNumHats;
uint8_t btnstate[NUMBUTTONBITS];

const int32_t DirTable[9] = {7, 0, 1, 6, 8, 2, 5, 4, 3};

// Null means SDL's own devices. Only the pointer is kept, so the installed struct must outlive its
// use.
static const IN_DeviceReaders *readers;

// ---------------------------------------------------------------------------------------------
// Character tables
// ---------------------------------------------------------------------------------------------

namespace {
struct CharTable {
    char c[128] = {};
};

// Builds one table at compile time, indexed by key symbol. Entries not set here stay 0, which
// KeyDown takes as "no character". Letters sit at 65 to 90 because KeyDown moves them to upper
// case before the lookup.
constexpr CharTable MakeNames(bool shifted) {
    CharTable t;
    for (int k : {8, 9, 13, 27, 32}) t.c[k] = char(k);
    t.c[39] = shifted ? '"' : '\'';
    t.c[42] = '*';
    t.c[43] = '+';
    const char *punct = shifted ? "<_>?" : ",-./";
    for (int i = 0; i < 4; i++) t.c[44 + i] = punct[i];
    // The shifted row follows the US layout: key '1' is symbol 49, so index 1 gives '!'.
    const char *digits = shifted ? ")!@#$%^&*(" : "0123456789";
    for (int i = 0; i < 10; i++) t.c[48 + i] = digits[i];
    t.c[59] = shifted ? ':' : ';';
    t.c[61] = shifted ? '+' : '=';
    t.c[64] = shifted ? '~' : '`';
    for (int i = 0; i < 26; i++) t.c[65 + i] = char((shifted ? 'A' : 'a') + i);
    const char *brackets = shifted ? "{|}" : "[\\]";
    for (int i = 0; i < 3; i++) t.c[91 + i] = brackets[i];
    return t;
}

constexpr CharTable plainNames = MakeNames(false);
constexpr CharTable shiftedNames = MakeNames(true);
}  // namespace

extern const std::array<char, 128> ASCIINames = std::to_array(plainNames.c);
extern const std::array<char, 128> ShiftNames = std::to_array(shiftedNames.c);

// ---------------------------------------------------------------------------------------------
// Devices
// ---------------------------------------------------------------------------------------------

static bool pretendJoystick;  // the installed readers stand for an open joystick

// The joystick members are taken up by IN_Startup, so a pretend joystick has to be installed
// before it runs. The mouse readers take effect at once.
void IN_SetDeviceReaders(const IN_DeviceReaders *r) { readers = r; }

static Uint8 MouseState(int *x, int *y) {
    if (readers && readers->mouseState) return readers->mouseState(x, y);
    return SDL_GetMouseState(x, y);
}

// A pretend joystick never falls through to SDL: a reader that is not supplied reads as 0. The
// axis and hat wrappers keep the same rule.
static Uint8 JoyButton(int button) {
    if (pretendJoystick) return readers && readers->joyButton ? readers->joyButton(button) : 0;
    return Joystick ? SDL_JoystickGetButton(Joystick, button) : 0;
}

static Sint16 JoyAxis(int axis) {
    if (pretendJoystick) return readers && readers->joyAxis ? readers->joyAxis(axis) : 0;
    return Joystick ? SDL_JoystickGetAxis(Joystick, axis) : 0;
}

static Uint8 JoyHat(int hat) {
    if (pretendJoystick) return readers && readers->joyHat ? readers->joyHat(hat) : 0;
    return Joystick ? SDL_JoystickGetHat(Joystick, hat) : 0;
}

// SDL's joystick values change only when its state is updated, so the polling functions call this
// before they read. A pretend joystick needs no update.
static void JoyUpdate() {
    if (Joystick) SDL_JoystickUpdate();
}

bool IN_JoyPresent() { return Joystick != nullptr || pretendJoystick; }
bool IN_IsInputGrabbed() { return GrabInput; }

static Uint8 eatenButtons;  // SDL masks of the click that took the mouse, until it is released

int IN_MouseButtons() {
    if (!MousePresent) return 0;
    Uint8 b = MouseState(nullptr, nullptr);
    // The click that took the mouse does nothing more, however long it is held.
    eatenButtons &= b;
    // Buttons released since the last poll have just left eatenButtons, so this hides only a click
    // still held. The reordering below then turns SDL's right mask 4 into 2 and its middle mask 2
    // into 4.
    b &= Uint8(~eatenButtons);
    // SDL counts left, middle, right; the game counts left, right, middle.
    return (b & 1) | ((b >> 2) & 1) << 1 | ((b >> 1) & 1) << 2;
}

int IN_JoyButtons() {
    if (!IN_JoyPresent()) return 0;
    JoyUpdate();
    uint32_t bits = 0;
    // The limit of 32 keeps the shift within the width of bits.
    for (int j = 0; j < JoyNumButtons && j < 32; j++)
        if (JoyButton(j)) bits |= 1u << j;
    return int(bits);
}

void IN_GetMouseState(int *x, int *y) { MouseState(x, y); }

void IN_CenterMouse() {
    const Uint16 x = Uint16(screenWidth / 2), y = Uint16(screenHeight / 2);
    if (readers && readers->warpMouse)
        readers->warpMouse(x, y);
    else
        SDL_WarpMouse(x, y);
}

static int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Gives both axes in the range -128 to 127, or 0 when there is no joystick.
void IN_GetJoyDelta(int *dx, int *dy) {
    if (!IN_JoyPresent()) {
        *dx = *dy = 0;
        return;
    }
    JoyUpdate();
    // The shift scales the 16-bit range to 8 bits: 32767 becomes 127 and -32768 becomes -128.
    int x = JoyAxis(0) >> 8, y = JoyAxis(1) >> 8;
    if (param_joystickhat != -1) {
        const Uint8 hat = JoyHat(param_joystickhat);
        if (hat & SDL_HAT_RIGHT)
            x += 127;
        else if (hat & SDL_HAT_LEFT)
            x -= 127;
        if (hat & SDL_HAT_DOWN)
            y += 127;
        else if (hat & SDL_HAT_UP)
            y -= 127;
        // Stick and hat add up, so the sum can leave the range: a stick at 100 with the hat to the
        // right makes 227, cut to 127.
        x = Clamp(x, -128, 127);
        y = Clamp(y, -128, 127);
    }
    *dx = x;
    *dy = y;
}

// Clamps the raw axis instead of scaling it, so small movements keep their full resolution and
// larger ones saturate. An axis of 60 gives 60 here but 0 in IN_GetJoyDelta; 5000 gives 127 here
// but 19 there. The hat is not counted.
void IN_GetJoyFineDelta(int *dx, int *dy) {
    if (!IN_JoyPresent()) {
        *dx = *dy = 0;
        return;
    }
    JoyUpdate();
    *dx = Clamp(JoyAxis(0), -128, 127);
    *dy = Clamp(JoyAxis(1), -128, 127);
}

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

// The right-hand modifier keys count as the left ones, keypad Enter as Return, and with
// Num Lock off the keypad's 2, 4, 6 and 8 as the arrows.
static int RemapKey(int s, SDLMod mod) {
    switch (s) {
    case SDLK_KP_ENTER: return SDLK_RETURN;
    case SDLK_RSHIFT: return SDLK_LSHIFT;
    case SDLK_RALT: return SDLK_LALT;
    case SDLK_RCTRL: return SDLK_LCTRL;
    default: break;
    }
    if (!(mod & KMOD_NUM)) {
        switch (s) {
        case SDLK_KP2: return SDLK_DOWN;
        case SDLK_KP4: return SDLK_LEFT;
        case SDLK_KP6: return SDLK_RIGHT;
        case SDLK_KP8: return SDLK_UP;
        default: break;
        }
    }
    return s;
}

// Guards each write to Keyboard made from an event's key symbol.
static bool InKeyTable(int s) { return s >= 0 && s < SDLK_LAST; }

static bool clickGrabs;      // in play: a click in the window grabs the mouse
static bool grabbedByClick;  // the grab on now came from such a click

// Each grab change made here drops the click mark, so a caller that grabs for a click must set
// grabbedByClick afterwards.
static void SetGrab(bool on) {
    GrabInput = on;
    grabbedByClick = false;
    SDL_WM_GrabInput(on ? SDL_GRAB_ON : SDL_GRAB_OFF);
}

// Only a grab taken by a click is given back when play ends; one switched on with F12 or by full
// screen stays.
void IN_SetClickGrab(bool inPlay) {
    clickGrabs = inPlay;
    if (!inPlay && grabbedByClick) SetGrab(false);
}

// The shortcuts for grab, full screen and screenshot return before LastScan is set, so they
// neither end a key wait nor enter the key table.
static void KeyDown(int s) {
    if (s == SDLK_SCROLLOCK || s == SDLK_F12) {
        SetGrab(!GrabInput);
        return;
    }
    // Alt+Enter: full screen or a window, at any moment; the key goes no further.
    if ((s == SDLK_RETURN || s == SDLK_KP_ENTER) && (Keyboard[SDLK_LALT] || (SDL_GetModState() & KMOD_ALT))) {
        // The grab follows the new mode, on in full screen and off in a window, but only if the
        // toggle reports success.
        if (VL_ToggleFullscreen()) SetGrab(fullscreen);
        return;
    }
    if (s == SDLK_PRINT) {
        TakeScreenshot();
        return;
    }
    // Escape does not return here: it frees the mouse and is still recorded as a key press.
    if (s == SDLK_ESCAPE && grabbedByClick) SetGrab(false);
    LastScan = s;
    const SDLMod mod = SDL_GetModState();
    // The right Alt works too, because its press was recorded under the left one.
    if (Keyboard[SDLK_LALT] && s == SDLK_F4) Quit(nullptr);
    LastScan = RemapKey(LastScan, mod);

    int c = LastScan;
    // The character tables hold letters at their upper-case codes: 'q' (113) becomes 81, where the
    // plain table has 'q' and the shifted one 'Q'.
    if (c >= 'a' && c <= 'z') c -= 'a' - 'A';
    if (c >= 0 && c < 128) {
        const char ch = (mod & (KMOD_SHIFT | KMOD_CAPS)) ? ShiftNames[c] : ASCIINames[c];
        // A key without a character leaves the previous LastASCII in place.
        if (ch) LastASCII = ch;
    }
    if (InKeyTable(LastScan)) Keyboard[LastScan] = true;
    if (LastScan == SDLK_PAUSE) Paused = true;
}

// Uses the same remapping as the press, so releasing the right Ctrl clears the left Ctrl entry it
// had set. LastScan stays, so a key already released still satisfies a later wait.
static void KeyUp(int s) {
    s = RemapKey(s, SDL_GetModState());
    if (InKeyTable(s)) Keyboard[s] = false;
}

static void HandleEvent(const SDL_Event &event) {
    switch (event.type) {
    case SDL_QUIT: Quit(nullptr);
    case SDL_KEYDOWN: KeyDown(int(event.key.keysym.sym)); break;
    case SDL_KEYUP: KeyUp(int(event.key.keysym.sym)); break;
    case SDL_MOUSEBUTTONDOWN:
        // Only the three buttons take the mouse, not the wheel's steps.
        if (clickGrabs && !GrabInput && !fullscreen && event.button.button >= SDL_BUTTON_LEFT &&
            event.button.button <= SDL_BUTTON_RIGHT) {
            SetGrab(true);
            // Must follow SetGrab, which clears this mark.
            grabbedByClick = true;
            eatenButtons |= Uint8(SDL_BUTTON(event.button.button));
            IN_CenterMouse();  // turning starts from where the pointer now stands still
        }
        break;
    case SDL_MOUSEBUTTONUP:
        // Clearing on the event as well as in IN_MouseButtons means that a release and new press
        // between two polls is not hidden as part of the old click.
        if (event.button.button >= SDL_BUTTON_LEFT && event.button.button <= SDL_BUTTON_RIGHT)
            eatenButtons &= Uint8(~SDL_BUTTON(event.button.button));
        break;
    case SDL_VIDEORESIZE:
        if (!fullscreen) RelayScreen(unsigned(event.resize.w), unsigned(event.resize.h));
        break;
    default: break;
    }
}

void IN_ProcessEvents() {
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleEvent(event);
    ShotNoticeTick();
}

// Sleeps until one event arrives, then handles whatever else is queued. If SDL reports an error it
// returns with nothing handled, so callers test their condition in a loop.
void IN_WaitAndProcessEvents() {
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) return;
    HandleEvent(event);
    IN_ProcessEvents();
}

// A key held down at this moment reads as up until another press event arrives for it.
void IN_ClearKeysDown() {
    LastScan = 0;
    LastASCII = 0;
    std::memset(Keyboard, 0, sizeof Keyboard);
}

// A key press left in LastScan from before the call is returned at once; call IN_ClearKeysDown
// first to demand a fresh one. The value is consumed, so the next call waits again.
int IN_WaitForKey() {
    int result;
    while ((result = LastScan) == 0) IN_WaitAndProcessEvents();
    LastScan = 0;
    return result;
}

// Keys that have no character, such as the arrows, do not end this wait.
char IN_WaitForASCII() {
    char result;
    while ((result = LastASCII) == 0) IN_WaitAndProcessEvents();
    LastASCII = 0;
    return result;
}

// ---------------------------------------------------------------------------------------------
// Cursor reading for the menus
// ---------------------------------------------------------------------------------------------

void IN_ReadControl(int, CursorInfo *info) {
    IN_ProcessEvents();
    int dx = 0, dy = 0;
    if (Keyboard[SDLK_HOME]) {
        dx = -1;
        dy = -1;
    } else if (Keyboard[SDLK_PAGEUP]) {
        dx = 1;
        dy = -1;
    } else if (Keyboard[SDLK_END]) {
        dx = -1;
        dy = 1;
    } else if (Keyboard[SDLK_PAGEDOWN]) {
        dx = 1;
        dy = 1;
    }
    // The arrows come after the diagonal keys and override one axis each: Home with Down held
    // gives dx -1 and dy 1.
    if (Keyboard[SDLK_UP])
        dy = -1;
    else if (Keyboard[SDLK_DOWN])
        dy = 1;
    if (Keyboard[SDLK_LEFT])
        dx = -1;
    else if (Keyboard[SDLK_RIGHT])
        dx = 1;

    info->x = int16_t(dx * 127);
    info->y = int16_t(dy * 127);
    info->xaxis = dx;
    info->yaxis = dy;
    // For dx -1 and dy 1 the index is 2 * 3 + 0 = 6, which holds 5, south-west. With no key down
    // the index is 4, which holds 8, no direction.
    info->dir = DirTable[(dy + 1) * 3 + (dx + 1)];
    info->button0 = Keyboard[SDLK_LCTRL];
    info->button1 = Keyboard[SDLK_LALT];
    info->button2 = info->button3 = false;
}

// ---------------------------------------------------------------------------------------------
// Acknowledge waits
// ---------------------------------------------------------------------------------------------

// Mouse buttons in bits 0..2, joystick button j in bit 4 + j.
static uint32_t AckButtons() {
    uint32_t bits = uint32_t(IN_JoyButtons()) << 4;
    if (MousePresent) bits |= uint32_t(IN_MouseButtons());
    return bits;
}

// Pending events are handled before the keys are cleared, so presses already queued cannot
// acknowledge. Buttons held now are marked in btnstate and count only after being released and
// pressed again.
void IN_StartAck() {
    IN_ProcessEvents();
    IN_ClearKeysDown();
    std::memset(btnstate, 0, sizeof btnstate);
    const uint32_t bits = AckButtons();
    // With 18 bits examined, the mouse buttons and joystick buttons 0 to 13 can acknowledge;
    // higher joystick buttons are ignored.
    for (int i = 0; i < NUMBUTTONBITS; i++)
        if (bits & (1u << i)) btnstate[i] = 1;
}

// Expects IN_StartAck to have run. A key acknowledges as soon as it is pressed, and LastScan keeps
// it for the caller; a button press blocks here until its release.
bool IN_CheckAck() {
    IN_ProcessEvents();
    if (LastScan) return true;
    const uint32_t bits = AckButtons();
    for (int i = 0; i < NUMBUTTONBITS; i++) {
        const uint32_t bit = 1u << i;
        if (!(bits & bit)) {
            btnstate[i] = 0;
        } else if (!btnstate[i]) {
            // A new press counts once it is released, so it does not leak into what follows.
            do IN_WaitAndProcessEvents();
            while (AckButtons() & bit);
            return true;
        }
    }
    return false;
}

// Waits for an event before each check, so it sleeps between checks instead of spinning.
void IN_Ack() {
    IN_StartAck();
    do IN_WaitAndProcessEvents();
    while (!IN_CheckAck());
}

// Returns true on a new key or button, false once the delay has passed. Clock ticks are scaled by
// 7/100: for a delay of 70, 999 ticks give 69 and the wait goes on, while 1000 give 70 and end it.
// The 64-bit product cannot overflow.
bool IN_UserInput(uint32_t delay) {
    const uint32_t start = CLK_GetTicks();
    IN_StartAck();
    do {
        IN_ProcessEvents();
        if (IN_CheckAck()) return true;
        CLK_Delay(5);
    } while (uint64_t(CLK_GetTicks() - start) * 7 / 100 < delay);
    return false;
}

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown
// ---------------------------------------------------------------------------------------------

static void CheckHatParam() {
    // -1 switches the hat off and is accepted with any joystick. With no hats, every other value
    // is refused, since even 0 is not below JoyNumHats.
    if (param_joystickhat < -1 || param_joystickhat >= JoyNumHats)
        Quit("The joystickhat param must be between 0 and %i!", JoyNumHats - 1);
}

void IN_Startup() {
    if (IN_Started) return;
    IN_ClearKeysDown();
    // Setting joyButton is what announces a pretend joystick; it takes precedence, and no SDL
    // joystick is opened.
    if (readers && readers->joyButton) {
        pretendJoystick = true;
        JoyNumButtons = readers->joyButtons < 32 ? readers->joyButtons : 32;
        JoyNumHats = readers->joyHats;
        CheckHatParam();
    } else if (param_joystickindex >= 0 && param_joystickindex < SDL_NumJoysticks()) {
        Joystick = SDL_JoystickOpen(param_joystickindex);
        // If the open fails, Joystick stays null and the polling functions report no joystick.
        if (Joystick) {
            const int buttons = SDL_JoystickNumButtons(Joystick);
            JoyNumButtons = buttons < 32 ? buttons : 32;
            JoyNumHats = SDL_JoystickNumHats(Joystick);
            CheckHatParam();
        }
    }
    // The pointer is polled, so motion events are not needed; ignoring them also keeps mouse
    // movement from waking the event waits.
    SDL_EventState(SDL_MOUSEMOTION, SDL_IGNORE);
    if (fullscreen) {
        GrabInput = true;
        SDL_WM_GrabInput(SDL_GRAB_ON);
    }
    IN_Started = true;
    MousePresent = true;
}

void IN_Shutdown() {
    if (!IN_Started) return;
    if (Joystick) SDL_JoystickClose(Joystick);
    Joystick = nullptr;
    pretendJoystick = false;
    IN_Started = false;
}

void IN_Reset() {
    IN_Shutdown();
    // IN_Shutdown returns early when input was not started, so a joystick still open is closed
    // here. After a full shutdown the pointer is already null and nothing is closed twice.
    if (Joystick) SDL_JoystickClose(Joystick);
    Joystick = nullptr;
    pretendJoystick = false;
    IN_ClearKeysDown();
    Paused = MousePresent = GrabInput = clickGrabs = grabbedByClick = false;
    eatenButtons = 0;
    JoyNumButtons = JoyNumHats = 0;
    std::memset(btnstate, 0, sizeof btnstate);
    // The readers are forgotten too, so they must be installed again before the next IN_Startup.
    readers = nullptr;
}
