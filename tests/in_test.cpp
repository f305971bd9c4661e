// Input manager: key table, remapping, characters, devices and the acknowledge waits.

#include <gtest/gtest.h>

#include <string>

#include "clock.h"
#include "in.h"
#include "pretend_devices.h"
#include "testutil.h"

namespace {

// Checks the input manager without real devices. Key events are pushed into SDL's queue, and the
// manager's event processing turns them into Keyboard, LastScan and LastASCII. Mouse and joystick
// states come from the shared devices record through a table of reader functions, which has to be
// installed before start-up. Time is a counter that the tests own, so the length of a wait can be
// measured exactly. The fixture puts all of this shared state back before each test, and quitting
// is turned into an exception that a test can catch.
struct QuitCalled {
    std::string message;
};

// Throwing takes control out of the manager at the point where it quits, so the test program lives
// on. The text is copied into a string that the catching test can compare.
void ThrowQuit(const char *message) { throw QuitCalled{message}; }

// Only queues the event; Keyboard and LastScan change when the manager next processes events. The
// plain int lets tests push codes past SDLK_LAST.
void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLKey(sym);
    ASSERT_EQ(SDL_PushEvent(&e), 0);
}

// Unlike PushKey, a failed push is ignored here, since no test depends on this event arriving.
void PushNothing() {
    SDL_Event e{};
    e.type = SDL_USEREVENT;
    SDL_PushEvent(&e);
}

using devicetest::devices;

// What the tests script on top of the devices' state.
struct Script {
    // Scripted releases: after this many reads of the mouse the button comes up.
    int mouseReadsLeft = -1;
    // A key that goes down at the next read of the mouse, once a wait has begun.
    int keyOnRead = 0;
} script;

// Milliseconds. The fixture hands its address to the clock, so a wait's length is the difference
// between two readings of it.
uint32_t clockMs;

// Stands in for the mouse reader and is also where scripted things happen in the middle of a wait,
// because the acknowledge waits poll the mouse over and over.
Uint8 ScriptedMouse(int *x, int *y) {
    // The release is applied before the state is returned. Starting from 3 the counter goes 2, 1,
    // 0, so two reads still see the button and the third sees it up. The default -1, like 0,
    // leaves the button alone.
    if (script.mouseReadsLeft > 0 && --script.mouseReadsLeft == 0) devices.mouse = 0;
    if (script.keyOnRead) {
        PushKey(script.keyOnRead, true);
        // Cleared after one push, so a single press is made however often the wait reads the
        // mouse.
        script.keyOnRead = 0;
    }
    PushNothing();  // something for an event wait to take, as a real release would give
    clockMs++;
    return devicetest::Mouse(x, y);
}

const IN_DeviceReaders mouseOnly{ScriptedMouse, devicetest::Warp, 0, 0, nullptr, nullptr, nullptr};
// Forty buttons are more than the 32 the manager accepts, and a single hat makes 0 the only valid
// hat number.
const IN_DeviceReaders withJoystick{ScriptedMouse,       devicetest::Warp,  40, 1, devicetest::JoyButton,
                                    devicetest::JoyAxis, devicetest::JoyHat};

class Input : public ::testing::Test {
protected:
    // Manager, devices and script are globals that outlive a test, so each is reset here. The
    // windowed setting matters because a full-screen start-up grabs the input.
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ResetParameters();
        fullscreen = false;
        IN_Reset();
        devices = devicetest::Devices{};
        script = Script{};
        clockMs = 1000;
        CLK_SetManual(&clockMs);
        QuitHook = ThrowQuit;
        SDL_SetModState(KMOD_NONE);
    }
    void TearDown() override {
        IN_Reset();
        QuitHook = nullptr;
        CLK_SetManual(nullptr);
        SDL_Quit();
    }
    // The readers go in first, because start-up takes the joystick's button and hat counts from
    // them.
    void Start(const IN_DeviceReaders *readers = &mouseOnly) {
        IN_SetDeviceReaders(readers);
        IN_Startup();
    }
    // The modifier is put in SDL's global state, not in the event, and has to be set before the
    // event is processed. It stays set until the next Press or Release, which clears it by
    // default.
    static void Press(int sym, SDLMod mod = KMOD_NONE) {
        SDL_SetModState(mod);
        PushKey(sym, true);
        IN_ProcessEvents();
    }
    static void Release(int sym, SDLMod mod = KMOD_NONE) {
        SDL_SetModState(mod);
        PushKey(sym, false);
        IN_ProcessEvents();
    }
};

// ---------------------------------------------------------------------------------------------
// Key table and remapping
// ---------------------------------------------------------------------------------------------

struct RemapCase {
    int sym;
    SDLMod mod;
    int entry;  // the Keyboard entry and LastScan the key gives
};

class KeyRemap : public Input, public ::testing::WithParamInterface<RemapCase> {};

// The release has to go through the same mapping as the press; otherwise the mapped entry would
// stay down after the key came up.
TEST_P(KeyRemap, DownAndUpUseTheSameEntry) {
    const RemapCase c = GetParam();
    Start();
    Press(c.sym, c.mod);
    EXPECT_EQ(LastScan, c.entry);
    EXPECT_TRUE(Keyboard[c.entry]);
    // A remapped key must leave its own entry alone. For a key that maps to itself the two entries
    // are one, so the check is skipped.
    if (c.entry != c.sym) {
        EXPECT_FALSE(Keyboard[c.sym]);
    }
    Release(c.sym, c.mod);
    EXPECT_FALSE(Keyboard[c.entry]);
}

// Keypad 8 appears twice because Num Lock decides: off it is the up arrow, on it is itself. Keypad
// 5 has no arrow to become, so it keeps its own entry even with Num Lock off.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyRemap,
    ::testing::Values(RemapCase{SDLK_RSHIFT, KMOD_NONE, SDLK_LSHIFT},
                      RemapCase{SDLK_RCTRL, KMOD_NONE, SDLK_LCTRL},
                      RemapCase{SDLK_RALT, KMOD_NONE, SDLK_LALT},
                      RemapCase{SDLK_KP_ENTER, KMOD_NUM, SDLK_RETURN},
                      RemapCase{SDLK_KP8, KMOD_NONE, SDLK_UP},
                      RemapCase{SDLK_KP2, KMOD_NONE, SDLK_DOWN},
                      RemapCase{SDLK_KP4, KMOD_NONE, SDLK_LEFT},
                      RemapCase{SDLK_KP6, KMOD_NONE, SDLK_RIGHT},
                      RemapCase{SDLK_KP8, KMOD_NUM, SDLK_KP8},
                      RemapCase{SDLK_KP5, KMOD_NONE, SDLK_KP5},
                      RemapCase{SDLK_a, KMOD_NONE, SDLK_a}));

TEST_F(Input, KeysAtOrPastTheTableEndSetOnlyLastScan) {
    Start();
    Press(SDLK_LAST);
    EXPECT_EQ(LastScan, int(SDLK_LAST));
    Release(SDLK_LAST);
    Press(SDLK_LAST + 100);
    EXPECT_EQ(LastScan, int(SDLK_LAST) + 100);
    // Goes through the whole table to show that an out-of-range code is not folded back onto some
    // valid entry.
    for (int k = 0; k < SDLK_LAST; k++) ASSERT_FALSE(Keyboard[k]) << k;
}

TEST_F(Input, GrabKeysToggleTheGrabAndReachNothingElse) {
    Start();
    for (int key : {SDLK_F12, SDLK_SCROLLOCK}) {
        const bool before = GrabInput;
        Press(key);
        EXPECT_NE(GrabInput, before);
        EXPECT_EQ(IN_IsInputGrabbed(), GrabInput);
        EXPECT_EQ(LastScan, 0);
        EXPECT_FALSE(Keyboard[key]);
    }
}

TEST_F(Input, PauseKeyRequestsAPause) {
    Start();
    Press(SDLK_p);
    EXPECT_FALSE(Paused);
    Press(SDLK_PAUSE);
    EXPECT_TRUE(Paused);
    EXPECT_TRUE(Keyboard[SDLK_PAUSE]);
}

// Up has no character, so before the clear LastASCII still holds the 'x' while LastScan holds Up.
// Both have to go, along with the table entries.
TEST_F(Input, ClearKeysDownForgetsEverything) {
    Start();
    Press(SDLK_x);
    Press(SDLK_UP);
    IN_ClearKeysDown();
    EXPECT_EQ(LastScan, 0);
    EXPECT_EQ(LastASCII, 0);
    EXPECT_FALSE(Keyboard[SDLK_x]);
    EXPECT_FALSE(Keyboard[SDLK_UP]);
}

// ---------------------------------------------------------------------------------------------
// Characters
// ---------------------------------------------------------------------------------------------

struct CharCase {
    int sym;
    SDLMod mod;
    char expected;
};

class KeyChars : public Input, public ::testing::WithParamInterface<CharCase> {};

TEST_P(KeyChars, GiveTheirCharacter) {
    const CharCase c = GetParam();
    Start();
    Press(c.sym, c.mod);
    EXPECT_EQ(LastASCII, c.expected);
}

// Caps Lock and Shift both give capitals for letters. Shifted digits and punctuation follow a US
// keyboard, so 1 gives '!'.
INSTANTIATE_TEST_SUITE_P(Chars, KeyChars,
                         ::testing::Values(CharCase{SDLK_1, KMOD_LSHIFT, '!'},
                                           CharCase{SDLK_1, KMOD_NONE, '1'},
                                           CharCase{SDLK_a, KMOD_CAPS, 'A'},
                                           CharCase{SDLK_a, KMOD_RSHIFT, 'A'},
                                           CharCase{SDLK_a, KMOD_NONE, 'a'},
                                           CharCase{SDLK_z, KMOD_NONE, 'z'},
                                           CharCase{SDLK_SLASH, KMOD_LSHIFT, '?'},
                                           CharCase{SDLK_QUOTE, KMOD_LSHIFT, '"'},
                                           CharCase{SDLK_BACKSLASH, KMOD_NONE, '\\'},
                                           CharCase{SDLK_BACKSLASH, KMOD_LSHIFT, '|'},
                                           CharCase{SDLK_AT, KMOD_LSHIFT, '~'},
                                           CharCase{SDLK_AT, KMOD_NONE, '`'},
                                           CharCase{SDLK_EQUALS, KMOD_LSHIFT, '+'},
                                           CharCase{SDLK_RETURN, KMOD_NONE, '\r'},
                                           CharCase{SDLK_KP_ENTER, KMOD_NUM, '\r'}));

TEST_F(Input, KeysWithoutACharacterKeepTheLastOne) {
    Start();
    Press(SDLK_q);
    Press(SDLK_F1);
    Press(SDLK_UP);
    EXPECT_EQ(LastASCII, 'q');
    EXPECT_EQ(LastScan, int(SDLK_UP));
}

// One press serves both waits: the first clears LastScan but must leave LastASCII, or the second
// would wait for a key that never comes.
TEST_F(Input, WaitsReturnAndClearTheirKey) {
    Start();
    PushKey(SDLK_k, true);
    EXPECT_EQ(IN_WaitForKey(), int(SDLK_k));
    EXPECT_EQ(LastScan, 0);
    EXPECT_EQ(IN_WaitForASCII(), 'k');
    EXPECT_EQ(LastASCII, 0);
}

// ---------------------------------------------------------------------------------------------
// The normal way out
// ---------------------------------------------------------------------------------------------

TEST_F(Input, AltF4AndTheCloseButtonQuitNormally) {
    Start();
    Press(SDLK_F4);  // F4 alone is a key like any other
    EXPECT_TRUE(Keyboard[SDLK_F4]);
    Release(SDLK_F4);
    Press(SDLK_RALT);  // counts as the left Alt
    try {
        Press(SDLK_F4);
        FAIL() << "Alt+F4 did not quit";
    } catch (const QuitCalled &q) {
        // The empty message marks a normal exit, with no error to report.
        EXPECT_EQ(q.message, "");
    }
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
    try {
        IN_ProcessEvents();
        FAIL() << "the close button did not quit";
    } catch (const QuitCalled &q) {
        EXPECT_EQ(q.message, "");
    }
}

// ---------------------------------------------------------------------------------------------
// Cursor reading
// ---------------------------------------------------------------------------------------------

struct CursorCase {
    std::vector<int> keys;
    // Directions run clockwise from up: 0 up, 2 right, 4 down, 6 left, odd numbers for the
    // diagonals, and 8 for no movement.
    int x, y, dir;
};

class Cursor : public Input, public ::testing::WithParamInterface<CursorCase> {};

TEST_P(Cursor, KeysGiveAxesAndDirection) {
    const CursorCase &c = GetParam();
    Start();
    // The keys are only queued here; IN_ReadControl has to process the events itself before it
    // looks at the table.
    for (int k : c.keys) PushKey(k, true);
    CursorInfo info{};
    IN_ReadControl(0, &info);
    EXPECT_EQ(info.xaxis, c.x);
    EXPECT_EQ(info.yaxis, c.y);
    EXPECT_EQ(info.x, c.x * 127);
    EXPECT_EQ(info.y, c.y * 127);
    EXPECT_EQ(info.dir, c.dir);
}

// Up beats Down and Left beats Right. In the last case Page Down gives (1, 1), then Left turns x
// to -1, which is direction 5.
INSTANTIATE_TEST_SUITE_P(
    Keys, Cursor,
    ::testing::Values(CursorCase{{}, 0, 0, 8}, CursorCase{{SDLK_UP}, 0, -1, 0},
                      CursorCase{{SDLK_RIGHT}, 1, 0, 2}, CursorCase{{SDLK_DOWN}, 0, 1, 4},
                      CursorCase{{SDLK_LEFT}, -1, 0, 6}, CursorCase{{SDLK_HOME}, -1, -1, 7},
                      CursorCase{{SDLK_PAGEUP}, 1, -1, 1}, CursorCase{{SDLK_END}, -1, 1, 5},
                      CursorCase{{SDLK_PAGEDOWN}, 1, 1, 3},
                      // the arrows override one axis of a diagonal key
                      CursorCase{{SDLK_HOME, SDLK_DOWN}, -1, 1, 5},
                      CursorCase{{SDLK_UP, SDLK_DOWN}, 0, -1, 0},
                      CursorCase{{SDLK_LEFT, SDLK_RIGHT, SDLK_PAGEDOWN}, -1, 1, 5}));

TEST_F(Input, CursorButtonsAreTheControlAndAltKeys) {
    Start();
    // The right Control key counts because it is remapped to the left one's entry.
    PushKey(SDLK_RCTRL, true);
    CursorInfo info{};
    IN_ReadControl(0, &info);
    EXPECT_TRUE(info.button0);
    EXPECT_FALSE(info.button1);
    PushKey(SDLK_LALT, true);
    devices.mouse = 7;  // the mouse is not read here
    IN_ReadControl(0, &info);
    EXPECT_TRUE(info.button0);
    EXPECT_TRUE(info.button1);
    EXPECT_FALSE(info.button2);
    EXPECT_FALSE(info.button3);
}

// ---------------------------------------------------------------------------------------------
// Mouse and joystick
// ---------------------------------------------------------------------------------------------

TEST_F(Input, MouseButtonsCountLeftRightMiddle) {
    Start();
    const struct {
        Uint8 sdl;
        int game;
    } cases[] = {{0, 0}, {SDL_BUTTON_LMASK, 1}, {SDL_BUTTON_RMASK, 2}, {SDL_BUTTON_MMASK, 4},
                 {SDL_BUTTON_LMASK | SDL_BUTTON_RMASK, 3}, {0xFF, 7}};
    // SDL's masks are left 1, middle 2, right 4, while the game wants right 2 and middle 4, so
    // those two trade places. With 0xFF the bits above the three buttons are dropped, leaving 7.
    for (auto c : cases) {
        devices.mouse = c.sdl;
        EXPECT_EQ(IN_MouseButtons(), c.game) << int(c.sdl);
    }
    // The device still reports 0xFF from the last case, so the zero comes from this flag alone.
    MousePresent = false;
    EXPECT_EQ(IN_MouseButtons(), 0);
}

TEST_F(Input, CenterMouseWarpsToTheScreenCentre) {
    screenWidth = 640;
    screenHeight = 400;
    Start();
    IN_CenterMouse();
    EXPECT_EQ(devices.warps, 1);
    int x, y;
    IN_GetMouseState(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 200);
}

TEST_F(Input, WithoutAJoystickNothingIsPressedOrMoved) {
    Start();
    EXPECT_FALSE(IN_JoyPresent());
    EXPECT_EQ(IN_JoyButtons(), 0);
    // Starting from 5 shows that the functions write zeros rather than leave the variables
    // untouched.
    int dx = 5, dy = 5;
    IN_GetJoyDelta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    dx = dy = 5;
    IN_GetJoyFineDelta(&dx, &dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
}

TEST_F(Input, JoystickButtonsStopAtThirtyTwo) {
    Start(&withJoystick);
    EXPECT_TRUE(IN_JoyPresent());
    EXPECT_EQ(JoyNumButtons, 32);
    // Buttons 0, 2 and 31. The top bit makes the returned int negative, hence the unsigned
    // comparison.
    devices.joyButtons = 0x80000005u;
    EXPECT_EQ(uint32_t(IN_JoyButtons()), 0x80000005u);
}

TEST_F(Input, JoystickDeltaAddsTheHatAndClamps) {
    param_joystickhat = -1;
    Start(&withJoystick);
    int dx, dy;
    // An axis is divided by 256: 32767 gives 127 and -32768 gives -128. A hat direction then adds
    // or subtracts 127.
    devices.axis[0] = 32767;
    devices.axis[1] = -32768;
    devices.hat = SDL_HAT_LEFTDOWN;
    IN_GetJoyDelta(&dx, &dy);  // no hat in use: the axes alone
    EXPECT_EQ(dx, 127);
    EXPECT_EQ(dy, -128);

    param_joystickhat = 0;
    IN_GetJoyDelta(&dx, &dy);
    EXPECT_EQ(dx, 0);    // 127 - 127
    EXPECT_EQ(dy, -1);   // -128 + 127
    devices.axis[0] = devices.axis[1] = 12800;  // 50
    devices.hat = SDL_HAT_RIGHTUP;
    IN_GetJoyDelta(&dx, &dy);
    EXPECT_EQ(dx, 127);  // 177 clamped
    EXPECT_EQ(dy, -77);

    // The fine delta clamps the raw axis without dividing, so 12800 becomes 127 on both axes.
    IN_GetJoyFineDelta(&dx, &dy);
    EXPECT_EQ(dx, 127);
    EXPECT_EQ(dy, 127);
    // The hat is still right and up. If it counted, y would be 40 - 127 = -87 instead of 40.
    devices.axis[0] = -300;
    devices.axis[1] = 40;
    IN_GetJoyFineDelta(&dx, &dy);
    EXPECT_EQ(dx, -128);
    EXPECT_EQ(dy, 40);
}

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------

TEST_F(Input, StartupRejectsAHatTheJoystickLacks) {
    QuitHook = nullptr;
    // One value just past each end of the allowed range. The second round also shows that a
    // refused start-up does not leave the manager marked as started, since it would then return
    // early without quitting.
    for (int hat : {1, -2}) {
        param_joystickhat = hat;  // one hat: only -1 and 0 are allowed
        EXPECT_QUIT(Start(&withJoystick), "The joystickhat param must be between 0 and 0!\n");
    }
    param_joystickhat = 0;
    Start(&withJoystick);
    EXPECT_TRUE(IN_Started);
}

TEST_F(Input, StartupWithoutJoystickIgnoresTheHatAndRunsOnce) {
    param_joystickhat = 3;
    Start(nullptr);
    EXPECT_TRUE(IN_Started);
    EXPECT_TRUE(MousePresent);
    EXPECT_FALSE(GrabInput);  // windowed
    // SDL_QUERY reads the setting without changing it. Ignored motion events never enter the
    // queue; the position is polled through the reader instead.
    EXPECT_EQ(SDL_EventState(SDL_MOUSEMOTION, SDL_QUERY), SDL_IGNORE);
    Press(SDLK_b);
    IN_Startup();  // a second start-up does nothing, not even clearing the keys
    EXPECT_TRUE(Keyboard[SDLK_b]);
    IN_Shutdown();
    EXPECT_FALSE(IN_Started);
    IN_Shutdown();  // harmless twice, and before start-up
}

TEST_F(Input, FullScreenStartupGrabsTheInput) {
    fullscreen = true;
    Start();
    EXPECT_TRUE(GrabInput);
    EXPECT_TRUE(IN_IsInputGrabbed());
}

// ---------------------------------------------------------------------------------------------
// Acknowledge waits
// ---------------------------------------------------------------------------------------------

TEST_F(Input, UserInputTimesOutAfterItsDelay) {
    Start();
    const uint32_t start = clockMs;
    EXPECT_FALSE(IN_UserInput(700));
    // 700 tics are 10 seconds; each pass waits 5 ms and reads the mouse (1 ms here).
    EXPECT_GE(clockMs - start, 10000u);
    // A pass takes 5 + 1 = 6 ms, so this allows an overrun of less than two passes.
    EXPECT_LT(clockMs - start, 10000u + 12);
}

TEST_F(Input, UserInputEndsOnAKey) {
    Start();
    PushKey(SDLK_SPACE, true);
    const uint32_t start = clockMs;
    // A key pressed before the wait was cleared by its start; one pressed during it counts.
    EXPECT_FALSE(IN_UserInput(10));
    // 10 tics at 70 a second are 142.8 ms, so the wait ran its full time in spite of the queued
    // Space.
    EXPECT_GE(clockMs - start, 142u);
    script.keyOnRead = SDLK_SPACE;
    const uint32_t second = clockMs;
    EXPECT_TRUE(IN_UserInput(700));
    // Far below the 10 seconds of a timeout, so it was the key that ended the wait.
    EXPECT_LT(clockMs - second, 20u);
}

TEST_F(Input, AHeldMouseButtonEndsTheWaitOnlyWhenPressedAgain) {
    Start();
    devices.mouse = SDL_BUTTON_LMASK;  // held since before the wait
    IN_StartAck();
    EXPECT_FALSE(IN_CheckAck());
    EXPECT_FALSE(IN_CheckAck());
    devices.mouse = 0;  // released...
    // This check has to see the button up; only then does a later press count as new.
    EXPECT_FALSE(IN_CheckAck());
    devices.mouse = SDL_BUTTON_RMASK;  // ...and a new press, let go two reads later
    // Needed because IN_CheckAck does not return until the new press is let go. Without a scripted
    // release it would never come back.
    script.mouseReadsLeft = 3;
    EXPECT_TRUE(IN_CheckAck());
    EXPECT_EQ(devices.mouse, 0) << "the wait returned before the button came up";
}

TEST_F(Input, UserInputIgnoresAButtonHeldFromBefore) {
    Start(&withJoystick);
    // The joystick's buttons follow four mouse bits, so button 13 lands on bit 13 + 4 = 17.
    devices.joyButtons = 1u << 13;  // bit 17 of the acknowledge bits: still examined
    const uint32_t start = clockMs;
    EXPECT_FALSE(IN_UserInput(70));
    EXPECT_GE(clockMs - start, 1000u);
    devices.joyButtons = 1u << 14;  // bit 18: never examined
    EXPECT_FALSE(IN_UserInput(7));
}

TEST_F(Input, StartupSeesAJKeyPressedWhileTheManagersStarted) {
    Start();
    EXPECT_FALSE(JukeboxRequested());
    PushKey(SDLK_j, true);  // still in the queue when start-up asks
    // The key is still only queued, so the function has to process events itself before it looks.
    // After the release below, the same call must answer no again.
    EXPECT_TRUE(JukeboxRequested());
    PushKey(SDLK_j, false);
    EXPECT_FALSE(JukeboxRequested());
}

TEST_F(Input, AckWaitsForAKey) {
    Start();
    PushKey(SDLK_ESCAPE, true);  // pressed before the wait: does not count
    // Return goes down at the first mouse read inside the wait. Had the earlier Escape counted,
    // LastScan would show Escape instead. Unlike IN_WaitForKey, IN_Ack leaves the key in LastScan.
    script.keyOnRead = SDLK_RETURN;
    IN_Ack();
    EXPECT_EQ(LastScan, int(SDLK_RETURN));
}

}  // namespace
