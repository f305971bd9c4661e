// The game clock, control polling and the play loop's order, driven frame by frame.

#include <gtest/gtest.h>

#include <vector>

#include "act1.h"
#include "ca.h"
#include "clock.h"
#include "game.h"
#include "in.h"
#include "play.h"
#include "pretend_devices.h"
#include "state.h"
#include "vl.h"

namespace {

// The time the code under test sees. Waiting advances it instead of sleeping, so tests can measure
// a wait by comparing values before and after.
uint32_t clockMs;

using devicetest::devices;
// Stands in for the real mouse and joystick: the readers report what a test has written into
// devices, and a warp moves the pointer there and is counted.
const IN_DeviceReaders readers{devicetest::Mouse, devicetest::Warp,     12, 0, devicetest::JoyButton,
                               devicetest::JoyAxis, devicetest::JoyHat};

// The key goes into the SDL queue and changes nothing until a poll reads it.
void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

// Static planes for a level without walls. They belong to the test, so mapsegs only borrows them
// and TearDown clears the pointers without freeing anything.
uint16_t plane0[MAPAREA], plane1[MAPAREA];

// Sets up one frame's input at a time: a test advances clockMs, queues key events and fills in
// devices, then calls CalcTics, PollControls or PlayLoop. Results are read from the shared
// globals: tics and lasttimecount for time, buttonstate and buttonheld for buttons, controlx and
// controly for movement.
class Loop : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        ResetParameters();
        fullscreen = false;
        IN_Reset();
        IN_SetDeviceReaders(&readers);
        IN_Startup();
        devices = devicetest::Devices{.mx = 160, .my = 120};  // the pointer at the centre
        clockMs = 100000;
        CLK_SetManual(&clockMs);
        SetDefaultControls();
        WorldReset();
        for (auto &w : plane0) w = AREABASE;
        mapsegs[0] = plane0;
        mapsegs[1] = plane1;
        InitActorList();
        demorecord = demoplayback = false;
        demoptr = lastdemoptr = nullptr;
        startgame = false;
        playloopFrameLimit = 0;
        singlestep = 0;
        extravbls = 1;
        // Has to follow the change of clock. A count left from another test would make the first
        // frame look like a long stall or a clock running backwards.
        lasttimecount = TicCount(clockMs);
        std::memset(buttonstate, 0, sizeof buttonstate);
    }
    void TearDown() override {
        mapsegs[0] = mapsegs[1] = nullptr;
        playloopFrameLimit = 0;
        IN_Reset();
        CLK_SetManual(nullptr);
        SDL_Quit();
    }
    // Puts the clock at the start of a tic and the frame's count there.
    static void AtTicStart() {
        while (TicCount(clockMs) == TicCount(clockMs - 1)) clockMs++;
        lasttimecount = TicCount(clockMs);
    }
};

// ---------------------------------------------------------------------------------------------
// Clock
// ---------------------------------------------------------------------------------------------

TEST_F(Loop, FramesAdvanceByTheTicsElapsed) {
    AtTicStart();
    const int32_t start = lasttimecount;
    // At 70 tics a second, three tics last 42.9 ms, so 43 is just enough.
    clockMs += 43;  // three tics
    CalcTics();
    EXPECT_EQ(tics, 3);
    EXPECT_EQ(lasttimecount, start + 3);
}

TEST_F(Loop, ASecondFrameInTheSameTicSleepsUntilTheNext) {
    AtTicStart();
    const int32_t start = lasttimecount;
    const uint32_t before = clockMs;
    // No time has passed since the last frame, so the call has to wait. It advances the manual
    // clock itself to the next tic and never reports a frame of zero tics.
    CalcTics();
    EXPECT_EQ(tics, 1);
    EXPECT_EQ(lasttimecount, start + 1);
    EXPECT_GT(clockMs, before);
    EXPECT_LE(clockMs, uint32_t(TicStartMs(start + 1)));
    // Allows the wait to end up to one millisecond before the rounded start of the tic.
    EXPECT_GE(clockMs + 1, uint32_t(TicStartMs(start + 1)));
}

TEST_F(Loop, ALongStallCountsTenTicsAndIsNotCaughtUp) {
    AtTicStart();
    // One second is 70 tics. Ten are reported and the other sixty are dropped, because the count
    // is set to the present. The short frame that follows therefore gives one tic and not another
    // ten.
    clockMs += 1000;
    CalcTics();
    EXPECT_EQ(tics, 10);
    EXPECT_EQ(lasttimecount, TicCount(clockMs));
    clockMs += 15;
    CalcTics();
    EXPECT_EQ(tics, 1);
}

TEST_F(Loop, AClockThatRunsBackwardsRestartsTheCount) {
    // The last frame appears to lie 500 tics in the future. Waiting for that moment would freeze
    // the game for about seven seconds, so the count starts again from the present clock.
    lasttimecount = TicCount(clockMs) + 500;
    CalcTics();
    EXPECT_EQ(tics, 1);
    EXPECT_LE(lasttimecount, TicCount(clockMs) + 1);
}

TEST_F(Loop, TheClockKeepsCountingAfterLongUptimes) {
    // 46 days of milliseconds: 32-bit tic arithmetic would long have overflowed.
    clockMs = 4'000'000'000u;
    EXPECT_EQ(TicCount(clockMs), 280'000'000);
    AtTicStart();
    const uint32_t before = clockMs;
    CalcTics();  // same tic: the wait to the next one is a few milliseconds, not days
    EXPECT_EQ(tics, 1);
    // One tic lasts less than 15 ms, so a correct wait stays below 16.
    EXPECT_LT(clockMs - before, 16u);
    clockMs += 30;
    CalcTics();
    EXPECT_EQ(tics, 2);

    // The millisecond counter wraps after 49.7 days: the frame restarts from the new count.
    clockMs = 0xFFFFFFF0u;
    lasttimecount = TicCount(clockMs);
    // The sum wraps to 0x30, which is 48 ms, so the tic count falls from about 300 million to 3.
    // The frame must still come out between one and ten tics.
    clockMs += 0x40;
    CalcTics();
    EXPECT_GE(tics, 1);
    EXPECT_LE(tics, 10);
    EXPECT_LE(lasttimecount, TicCount(clockMs) + 1);
}

// ---------------------------------------------------------------------------------------------
// Buttons
// ---------------------------------------------------------------------------------------------

struct KeyButton {
    int key, button;
};

class DefaultKeys : public Loop, public ::testing::WithParamInterface<KeyButton> {};

TEST_P(DefaultKeys, PressTheirButton) {
    const KeyButton c = GetParam();
    PushKey(c.key, true);
    PollControls();
    // Looks at all buttons, so a key that also pressed a second one would fail.
    for (int b = 0; b < NUMBUTTONS; b++) EXPECT_EQ(buttonstate[b], b == c.button) << b;
    PollControls();
    EXPECT_TRUE(buttonheld[c.button]);
    PushKey(c.key, false);
    PollControls();
    EXPECT_FALSE(buttonstate[c.button]);
    // buttonheld carries the state of the previous poll. In the first poll after the release the
    // button is up but still counts as held.
    EXPECT_TRUE(buttonheld[c.button]);
}

// The left and right Ctrl keys appear as separate cases with the same button: either one of a
// modifier pair has to work with a single binding.
INSTANTIATE_TEST_SUITE_P(Bindings, DefaultKeys,
                         ::testing::Values(KeyButton{SDLK_LCTRL, btn_fire},
                                           KeyButton{SDLK_RCTRL, btn_fire},
                                           KeyButton{SDLK_LALT, btn_strafe},
                                           KeyButton{SDLK_RSHIFT, btn_run},
                                           KeyButton{SDLK_SPACE, btn_use},
                                           KeyButton{SDLK_1, btn_knife},
                                           KeyButton{SDLK_4, btn_chaingun}));

TEST_F(Loop, KeyBindingsOutsideTheKeyTableDoNothing) {
    buttonscan[btn_fire] = -1;
    // SDLK_LAST is one past the last key symbol, the first index outside the table.
    buttonscan[btn_use] = SDLK_LAST;
    buttonscan[btn_menu] = 100000;
    dirscan[di_north] = -7;
    dirscan[di_south] = SDLK_LAST + 5;
    buttonscan[btn_run] = 0;  // key symbol 0 is never pressed
    // Forced down so that the binding to 0 would press run if symbol 0 were looked up like any
    // other key.
    Keyboard[0] = true;
    PollControls();
    for (bool b : buttonstate) EXPECT_FALSE(b);
    EXPECT_EQ(controly, 0);
}

TEST_F(Loop, MouseButtonsFollowTheirBindingsOnlyWhileGrabbed) {
    mouseenabled = true;
    devices.mouse = SDL_BUTTON_LMASK | SDL_BUTTON_MMASK;
    PollControls();
    EXPECT_FALSE(buttonstate[btn_fire]) << "input not grabbed";
    GrabInput = true;
    PollControls();
    EXPECT_TRUE(buttonstate[btn_fire]);
    EXPECT_TRUE(buttonstate[btn_use]);
    EXPECT_FALSE(buttonstate[btn_strafe]);
    devices.mouse = SDL_BUTTON_RMASK;
    // Slot 1 is the right button, whereas SDL numbers the middle button before the right. With the
    // slot unbound, holding the right button presses nothing.
    buttonmouse[1] = -1;
    PollControls();
    for (bool b : buttonstate) EXPECT_FALSE(b);
}

// Queues the click alone. Whether the button is down at a poll comes from devices.mouse, so tests
// set the two separately and can make them tell different stories.
void PushButton(Uint8 type, Uint8 button) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// In a window the click that takes the mouse neither fires nor turns, however long it is held;
// a click after it fires, whether its release was polled or only queued.
TEST_F(Loop, TheClickThatTakesTheMouseNeitherFiresNorTurns) {
    mouseenabled = true;
    for (const bool releaseQueued : {false, true}) {
        SCOPED_TRACE(releaseQueued ? "release and press queued between two frames" : "release polled");
        // Resets input for each round, so the mouse is free again and the first click takes it
        // anew.
        IN_Reset();
        IN_SetDeviceReaders(&readers);
        IN_Startup();
        IN_SetClickGrab(true);
        // Read as movement, this offset would turn and move the player strongly, so zero controls
        // show that the pointer's position was ignored during the click.
        devices.mx = 300;  // the pointer far from the centre
        devices.my = 20;
        devices.mouse = SDL_BUTTON_LMASK;
        PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        // Three frames, because the click has to stay without effect for as long as it is held and
        // not just in the frame that takes the mouse.
        for (int frame = 0; frame < 3; frame++) {
            PollControls();
            ASSERT_TRUE(IN_IsInputGrabbed());
            EXPECT_FALSE(buttonstate[btn_fire]) << "held, frame " << frame;
            EXPECT_EQ(controlx, 0) << frame;
            EXPECT_EQ(controly, 0) << frame;
        }
        if (releaseQueued) {
            // Both events fall between two polls while devices.mouse still shows the button down.
            // Only the queue reveals that it was let go and pressed again.
            PushButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT);
            PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT);
        } else {
            // The other way to end the click: one poll finds the button up, and the press after it
            // counts as new.
            devices.mouse = 0;
            PollControls();
            EXPECT_FALSE(buttonstate[btn_fire]);
            devices.mouse = SDL_BUTTON_LMASK;
        }
        PollControls();
        EXPECT_TRUE(buttonstate[btn_fire]) << "the next click fires";
        PollControls();
        EXPECT_TRUE(buttonstate[btn_fire]) << "and goes on firing while held";
    }
    // The wheel's steps take nothing.
    IN_Reset();
    IN_SetDeviceReaders(&readers);
    IN_Startup();
    IN_SetClickGrab(true);
    devices.mouse = 0;
    // In SDL 1.2 a wheel step arrives as a button press, so it has to be told apart from a real
    // click.
    PushButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_WHEELUP);
    PollControls();
    EXPECT_FALSE(IN_IsInputGrabbed());
}

TEST_F(Loop, JoystickButtonsWithoutABindingDoNothing) {
    joystickenabled = true;
    devices.joyButtons = 1u << 0 | 1u << 3;
    PollControls();
    EXPECT_TRUE(buttonstate[btn_fire]);
    EXPECT_TRUE(buttonstate[btn_run]);
    // Buttons 10 and 11 are bound to -1 by default; a binding past the buttons is ignored too.
    buttonjoy[0] = NUMBUTTONS;
    devices.joyButtons = 1u << 0 | 1u << 10 | 1u << 11;
    PollControls();
    for (bool b : buttonstate) EXPECT_FALSE(b);
    joystickenabled = false;
    devices.joyButtons = 1u << 3;
    PollControls();
    EXPECT_FALSE(buttonstate[btn_run]);
}

// ---------------------------------------------------------------------------------------------
// Movement
// ---------------------------------------------------------------------------------------------

TEST_F(Loop, KeysMoveThirtyFivePerTicAndRunDoubles) {
    AtTicStart();
    PushKey(SDLK_UP, true);
    PushKey(SDLK_LEFT, true);
    // Two tics last 28.6 ms. Each key gives 35 a tic, so both controls reach 70, negative for
    // forward and for left.
    clockMs += 29;  // two tics
    PollControls();
    ASSERT_EQ(tics, 2);
    EXPECT_EQ(controly, -70);
    EXPECT_EQ(controlx, -70);

    PushKey(SDLK_LSHIFT, true);
    PushKey(SDLK_LEFT, false);
    PushKey(SDLK_RIGHT, true);
    clockMs += 14;
    PollControls();
    ASSERT_EQ(tics, 1);
    EXPECT_EQ(controly, -70);
    EXPECT_EQ(controlx, 70);

    PushKey(SDLK_DOWN, true);  // forward and backward cancel
    clockMs += 15;
    PollControls();
    EXPECT_EQ(controly, 0);
}

TEST_F(Loop, MouseMovementIsScaledBySensitivityAndClamped) {
    mouseenabled = true;
    GrabInput = true;
    mouseadjustment = 9;  // divisor 4, the most sensitive
    AtTicStart();
    clockMs += 43;
    devices.mx = 160 + 100;
    devices.my = 120 - 10;
    PollControls();
    ASSERT_EQ(tics, 3);
    // The offset times 10 over the divisor: 100 * 10 / 4 = 250. The limit is 100 a tic, so 300 for
    // these three tics. Forward motion counts double: 10 * 20 / 4 = 50.
    EXPECT_EQ(controlx, 250);  // within the clamp of 300
    EXPECT_EQ(controly, -50);
    EXPECT_EQ(devices.mx, 160) << "the pointer goes back to the centre";
    EXPECT_EQ(devices.my, 120);

    devices.mx = 160 - 100;  // left of centre: negative, not a huge unsigned value
    PushKey(SDLK_LSHIFT, true);  // running does not change mouse turning
    clockMs += 14;
    PollControls();
    ASSERT_EQ(tics, 1);
    EXPECT_EQ(controlx, -100);  // -250 clamped to 100 per tic

    // The lowest setting gives a divisor of 13, against 4 for the highest, so more than three
    // times the movement is needed for the same turn.
    mouseadjustment = 0;
    devices.mx = 160 + 26;
    clockMs += 15;
    PollControls();
    EXPECT_EQ(controlx, 20);  // 260 / 13
}

TEST_F(Loop, JoystickMovesByAxisOrMovementButtons) {
    joystickenabled = true;
    AtTicStart();
    // 256 axis steps make one unit and the dead zone ends at 64, so 65 is the first value that
    // moves. It gives the same 35 a tic as a key, however far the stick goes beyond it.
    devices.axis[0] = 65 * 256;
    devices.axis[1] = -65 * 256;
    clockMs += 15;
    PollControls();
    ASSERT_EQ(tics, 1);
    EXPECT_EQ(controlx, 35);
    EXPECT_EQ(controly, -35);

    devices.axis[0] = devices.axis[1] = 64 * 256;  // not past the dead zone
    clockMs += 15;
    PollControls();
    EXPECT_EQ(controlx, 0);
    EXPECT_EQ(controly, 0);

    // The movement buttons act only while joystick control is on.
    buttonjoy[10] = btn_turnleft;
    buttonjoy[11] = btn_backward;
    devices.joyButtons = 1u << 10 | 1u << 11 | 1u << 3;  // with run
    clockMs += 15;
    PollControls();
    EXPECT_EQ(controlx, -70);
    EXPECT_EQ(controly, 70);
    joystickenabled = false;
    buttonscan[btn_forward] = SDLK_w;
    PushKey(SDLK_w, true);
    clockMs += 15;
    PollControls();
    // The binding still sets the button's state, but with the joystick off no movement comes from
    // it.
    EXPECT_TRUE(buttonstate[btn_forward]);
    EXPECT_EQ(controly, 0);
}

TEST_F(Loop, ControlsAreClampedToAHundredPerTic) {
    joystickenabled = true;
    mouseenabled = true;
    GrabInput = true;
    mouseadjustment = 9;
    AtTicStart();
    // The mouse alone would give 300 * 10 / 4 = 750 sideways, and the right key adds to it. The
    // limit applies to the sum of the devices, not to each of them.
    devices.mx = 160 + 300;
    devices.my = 120 + 300;
    PushKey(SDLK_RIGHT, true);
    clockMs += 15;
    PollControls();
    ASSERT_EQ(tics, 1);
    EXPECT_EQ(controlx, 100);
    EXPECT_EQ(controly, 100);
}

// ---------------------------------------------------------------------------------------------
// Demos
// ---------------------------------------------------------------------------------------------

TEST_F(Loop, PlaybackReadsThreeBytesAFrameOfFourTics) {
    // A frame is a byte of button bits and two signed movement bytes. 0x09 has bits 0 and 3 set,
    // fire and use. Movement is stored per tic and multiplied by the four tics: -3 gives -12 and 5
    // gives 20.
    byte demo[] = {0x09, byte(-3), 5, 0xFF, 0, 0};
    demoplayback = true;
    demoptr = demo;
    lastdemoptr = demo + sizeof demo;
    AtTicStart();
    const int32_t start = lasttimecount;
    PushKey(SDLK_9, true);  // keys are not read during playback
    buttonscan[btn_nextweapon] = SDLK_9;
    PollControls();
    EXPECT_EQ(tics, 4);
    EXPECT_EQ(lasttimecount, start + 4);
    EXPECT_EQ(clockMs, uint32_t(TicStartMs(start + 4))) << "slept to the frame's time";
    EXPECT_TRUE(buttonstate[btn_fire]);
    EXPECT_TRUE(buttonstate[btn_use]);
    EXPECT_FALSE(buttonstate[btn_strafe]);
    EXPECT_FALSE(buttonstate[btn_nextweapon]);
    EXPECT_EQ(controlx, -12);
    EXPECT_EQ(controly, 20);
    EXPECT_EQ(playstate, exit_playing);

    PollControls();
    for (int b = 0; b < 8; b++) EXPECT_TRUE(buttonstate[b]);
    EXPECT_EQ(playstate, exit_completed) << "the demo ran out";
}

TEST_F(Loop, APartialDemoFrameEndsTheDemoUnread) {
    byte demo[] = {0, 1, 1, 0x01, 7, 0xAA};
    demoplayback = true;
    demoptr = demo;
    // Five bytes hold one whole frame and two bytes of another.
    lastdemoptr = demo + 5;  // a length that leaves two bytes of a frame
    PollControls();
    EXPECT_EQ(playstate, exit_playing);
    PollControls();
    EXPECT_EQ(playstate, exit_completed);
    EXPECT_EQ(demoptr, demo + 3);
    EXPECT_FALSE(buttonstate[btn_fire]);
    // The leftover bytes 0x01 and 7 would press fire and turn the player. Neither shows, and
    // demoptr has not moved past the whole frame. The controls are back at zero instead of keeping
    // the first frame's values.
    EXPECT_EQ(controlx, 0);
}

TEST_F(Loop, ALateDemoFrameResynchronises) {
    byte demo[30] = {};
    demoplayback = true;
    demoptr = demo;
    lastdemoptr = demo + sizeof demo;
    AtTicStart();
    const int32_t start = lasttimecount;
    // Still three tics behind after the frame's four. Instead of hurrying through the next frames,
    // playback takes the present as its new starting point.
    clockMs += 100;  // 7 tics late for a 4-tic frame
    PollControls();
    EXPECT_EQ(tics, 4);
    EXPECT_EQ(lasttimecount, TicCount(clockMs));
    EXPECT_GT(lasttimecount, start + 4);
    // A few milliseconds late is waited out on the next frames instead.
    const int32_t now = lasttimecount;
    clockMs += 5;
    PollControls();
    EXPECT_EQ(lasttimecount, now + 4);
}

TEST_F(Loop, RecordingWritesWhatPlaybackWillReproduce) {
    byte buffer[64] = {};
    demorecord = true;
    demoptr = buffer;
    // Recording stops once less room than a margin of 8 bytes would remain unused, so with 20
    // bytes it ends when 12 are written, after the fourth frame.
    lastdemoptr = buffer + 20;
    mouseenabled = true;
    GrabInput = true;
    mouseadjustment = 9;
    devices.mx = 160 + 13;  // 32 after scaling: 8 per tic, 32 for the 4-tic frame
    PushKey(SDLK_SPACE, true);
    PushKey(SDLK_UP, true);
    PollControls();
    EXPECT_EQ(tics, 4);
    EXPECT_EQ(buffer[0], 1 << btn_use);
    // 13 * 10 / 4 = 32 for the frame, divided by four tics gives the 8 that is stored. The frame
    // is then played with 8 * 4 = 32.
    EXPECT_EQ(int8_t(buffer[1]), 8);
    EXPECT_EQ(int8_t(buffer[2]), -35);
    EXPECT_EQ(controlx, 32);
    EXPECT_EQ(controly, -140);
    devices.mx = 160 + 6;  // 15: 3 per tic after truncation, replayed as 12
    PollControls();
    // 6 * 10 / 4 = 15, and 15 / 4 is cut to 3. The game has to use 3 * 4 = 12 as well. Playing on
    // with 15 would make the recording drift away from what was seen.
    EXPECT_EQ(int8_t(buffer[4]), 3);
    EXPECT_EQ(controlx, 12);
    EXPECT_EQ(playstate, exit_playing);
    PollControls();  // 9 bytes: 11 left, not yet within 8 of the end
    EXPECT_EQ(playstate, exit_playing);
    PollControls();  // 12 bytes written: within 8 of the end
    EXPECT_EQ(playstate, exit_completed);
    EXPECT_EQ(demoptr, buffer + 12);
    EXPECT_EQ(controly, -35) << "the last frame's controls stay divided";
}

// ---------------------------------------------------------------------------------------------
// The loop
// ---------------------------------------------------------------------------------------------

struct Seen {
    objstruct *ob;
    bool noise;
    int32_t tics;
    bool use;
};
std::vector<Seen> seen;
statestruct s_watch, s_spawner, s_vanish, s_finish;

// Notes the globals at the moment of the call. The other think functions call it first, so their
// own changes do not appear in their own entry.
void Watch(objstruct *ob) { seen.push_back({ob, madenoise, tics, buttonstate[btn_use]}); }
void Spawner(objstruct *ob) {
    Watch(ob);
    madenoise = true;
    GetNewActor();  // appended during the frame: runs in the same frame
    newobj->active = 1;
    newobj->state = &s_watch;
    newobj->flags = FL_NOMARK;
    // Becomes a plain watcher after the first call, so just one actor is spawned.
    ob->state = &s_watch;
}
void Vanish(objstruct *ob) {
    Watch(ob);
    // A null state is how an actor asks to be removed. The loop takes it out of the list after the
    // call.
    ob->state = nullptr;
}
void Finish(objstruct *ob) {
    Watch(ob);
    palshifted = true;  // a flash still showing
    playstate = exit_completed;
}

class PlayLoopTest : public Loop {
protected:
    void SetUp() override {
        Loop::SetUp();
        seen.clear();
        // These states carry a think function and no successor, so the actor stays in its state
        // and thinks once in each frame.
        s_watch = {0, 0, 0, Watch, nullptr, nullptr};
        s_spawner = {0, 0, 0, Spawner, nullptr, nullptr};
        s_vanish = {0, 0, 0, Vanish, nullptr, nullptr};
        s_finish = {0, 0, 0, Finish, nullptr, nullptr};
        // Replaces the real player's state, so the loop's own order is tested without the player
        // rules acting on the controls.
        player->state = &s_watch;
        player->flags = FL_NOMARK;
        player->active = 1;
    }
    static objstruct *Add(statestruct *state) {
        GetNewActor();
        newobj->state = state;
        newobj->active = 1;
        newobj->flags = FL_NOMARK;
        return newobj;
    }
};

TEST_F(PlayLoopTest, ActorsRunInListOrderAfterThePoll) {
    objstruct *spawner = Add(&s_spawner);
    objstruct *vanishing = Add(&s_vanish);
    objstruct *last = Add(&s_watch);
    playloopFrameLimit = 2;
    // Left over on purpose: the first entry shows whether the loop clears it before the actors
    // run.
    madenoise = true;
    gamestate.playtime = 0;
    PushKey(SDLK_SPACE, true);
    PlayLoop();
    EXPECT_EQ(playstate, exit_playing);
    // Frame 1: player, spawner, the vanishing one (removed), the last, then the new record.
    ASSERT_EQ(seen.size(), 5u + 4u);
    EXPECT_EQ(seen[0].ob, player);
    EXPECT_FALSE(seen[0].noise) << "madenoise is cleared before the actors run";
    EXPECT_TRUE(seen[0].use) << "the controls are polled first";
    EXPECT_EQ(seen[1].ob, spawner);
    EXPECT_EQ(seen[2].ob, vanishing);
    EXPECT_EQ(seen[3].ob, last);
    // The noise made by the spawner earlier in this frame is visible to the actors after it. It
    // lasts for the frame and is cleared again before the next.
    EXPECT_TRUE(seen[3].noise);
    objstruct *spawned = seen[4].ob;
    EXPECT_NE(spawned, nullptr);
    // Frame 2: the removed record is gone.
    EXPECT_EQ(seen[5].ob, player);
    EXPECT_FALSE(seen[5].noise);
    EXPECT_EQ(seen[6].ob, spawner);
    EXPECT_EQ(seen[7].ob, last);
    EXPECT_EQ(seen[8].ob, spawned);
    // The player, the spawner, the last one and the spawned one: one added and one removed.
    EXPECT_EQ(objcount, 4);
    EXPECT_EQ(gamestate.playtime, seen[0].tics + seen[5].tics);
}

TEST_F(PlayLoopTest, EveryPassSleepsTheExtraDelay) {
    playloopFrameLimit = 10;
    PlayLoop();
    // 8 ms of extra delay per pass: one tic or two each frame, never more.
    int32_t total = 0;
    for (const Seen &s : seen) {
        EXPECT_GE(s.tics, 1);
        // A pass sleeps 8 ms and a tic lasts 14.3 ms, so a frame can cross one tic boundary or, at
        // times, a second one.
        EXPECT_LE(s.tics, 2);
        total += s.tics;
    }
    EXPECT_EQ(seen.size(), 10u);
    EXPECT_EQ(gamestate.playtime, total);

    extravbls = 0;  // without it the clock's own wait paces the frames
    seen.clear();
    PlayLoop();
    for (const Seen &s : seen) EXPECT_EQ(s.tics, 1);
}

TEST_F(PlayLoopTest, SlowMotionDiscardsItsSleep) {
    singlestep = 14;
    extravbls = 0;
    playloopFrameLimit = 3;
    const uint32_t before = clockMs;
    PlayLoop();
    // 14 units of 8 ms make 112 ms a pass. Counted as play time that would be seven tics, while
    // the frames below must each report one.
    EXPECT_GE(clockMs - before, 3u * 14 * 8);
    for (const Seen &s : seen) EXPECT_EQ(s.tics, 1) << "the slept time is not counted";
}

TEST_F(PlayLoopTest, AnActorEndingTheLevelEndsTheLoopAfterTheFrame) {
    Add(&s_finish);
    objstruct *after = Add(&s_watch);
    PlayLoop();
    EXPECT_EQ(playstate, exit_completed);
    // The player, the finishing actor and the one after it: the end of the level does not cut the
    // frame short for the rest of the list.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[2].ob, after);
    EXPECT_FALSE(palshifted) << "leaving restores the palette";
}

void Die(objstruct *ob) {
    Watch(ob);
    StartDamageFlash(100);  // the fatal hit's red flash
    playstate = exit_died;
}

TEST_F(PlayLoopTest, DeathKeepsThePaletteTint) {
    statestruct s_die{0, 0, 0, Die, nullptr, nullptr};
    player->state = &s_die;
    PlayLoop();
    EXPECT_EQ(playstate, exit_died);
    // Unlike a completed level, which clears the tint on the way out, dying leaves the red of the
    // last hit on the screen.
    EXPECT_TRUE(palshifted);
}

TEST_F(PlayLoopTest, ANewGameFromTheMenuLeavesTheLoop) {
    // No frame limit is set here, so startgame is the only thing that ends the loop. It does so
    // after one frame and leaves playstate as it was.
    startgame = true;
    PlayLoop();
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_EQ(playstate, exit_playing);
}

TEST_F(PlayLoopTest, AFadedScreenIsFadedIn) {
    screenfaded = true;
    playloopFrameLimit = 1;
    PlayLoop();
    EXPECT_FALSE(screenfaded);
}

TEST_F(PlayLoopTest, StartResetsTheFrameState) {
    playstate = exit_died;
    buttonstate[btn_fire] = true;
    damagecount = bonuscount = 5;
    playloopFrameLimit = 1;
    mouseenabled = true;
    GrabInput = true;
    // Far from the centre. Were the pointer not centred before the first poll, its old position
    // would be read as a turn.
    devices.mx = 3;
    PlayLoop();
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_FALSE(buttonheld[btn_fire]) << "buttons were cleared before the first poll";
    EXPECT_EQ(damagecount, 0);
    EXPECT_EQ(bonuscount, 0);
    EXPECT_EQ(devices.warps, 2) << "centred at the start and after the frame's mouse reading";
}

TEST_F(PlayLoopTest, AKeyDuringPlaybackAbortsTheDemo) {
    byte demo[300] = {};
    demoplayback = true;
    demoptr = demo;
    lastdemoptr = demo + sizeof demo;
    PushKey(SDLK_a, true);  // held from before: does not count
    playloopFrameLimit = 5;
    PlayLoop();
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_EQ(seen.size(), 5u);
    for (const Seen &s : seen) EXPECT_EQ(s.tics, 4);

    playloopFrameLimit = 0;
    seen.clear();
    PlayLoop();  // no key: runs until the demo's data ends
    EXPECT_EQ(playstate, exit_completed);
    // The five frames above used 15 bytes and this run goes on from there: 285 bytes make 95
    // frames.
    EXPECT_EQ(seen.size(), (300u - 15) / 3);

    demoptr = demo;
    seen.clear();
    PushKey(SDLK_b, true);
    playloopFrameLimit = 50;
    // The key arrives after the loop's start: pushed by the player's think on frame 3.
    static int frame;
    frame = 0;
    statestruct s_press{0, 0, 0, [](objstruct *ob) {
                            Watch(ob);
                            if (++frame == 3) PushKey(SDLK_c, true);
                        },
                        nullptr, nullptr};
    player->state = &s_press;
    PlayLoop();
    EXPECT_EQ(playstate, exit_abort);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(LastScan, 0) << "the key was cleared";
}

}  // namespace

namespace {

// What the actors see of the doors and the push wall: this frame's motion, already made; and
// the frame is drawn after them (it starts by clearing the tiles they marked).
struct WorldSeen {
    uint16_t door, pwall;
};
std::vector<WorldSeen> worldSeen;
void WatchWorld(objstruct *) {
    worldSeen.push_back({doorposition[0], pwallpos});
    // Marks a tile as an actor would. Drawing starts by clearing such marks, so a mark still there
    // afterwards would mean that the frame was drawn first.
    spotvis[5][5] = 1;
}

TEST_F(PlayLoopTest, DoorsAndThePushWallMoveBeforeTheActorsAndTheFrameComesAfter) {
    static statestruct s_world;
    s_world = {0, 0, 0, WatchWorld, nullptr, nullptr};
    InitDoorList();
    SpawnDoor(10, 10, true, 0);
    OpenDoor(0);
    ASSERT_EQ(doorobjlist[0].motion, dm_opening);
    // OpenDoor only starts the motion. The position is still 0 here, so anything above 0 seen by
    // the actor was moved by the loop.
    ASSERT_EQ(doorposition[0], 0);
    tilemap[20][20] = 1;
    PushWall(20, 20, 1);  // east
    ASSERT_EQ(pwallstate, 1);
    Add(&s_world);
    worldSeen.clear();
    playloopFrameLimit = 1;
    PlayLoop();
    ASSERT_EQ(worldSeen.size(), 1u);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_GT(worldSeen[0].door, 0) << "the door opened this frame before the actor ran";
    // The value after the loop equals the one the actor saw: the door moved once, before the
    // actors, and not again after them.
    EXPECT_EQ(worldSeen[0].door, doorposition[0]);
    // PushWall starts the state at 1, so a higher value shows that the loop advanced it in this
    // frame.
    EXPECT_GT(pwallstate, 1) << "the push wall moved this frame";
    EXPECT_EQ(worldSeen[0].pwall, pwallpos);
    EXPECT_EQ(spotvis[5][5], 0) << "the frame was drawn after the actors";
    EXPECT_EQ(spotvis[player->tx][player->ty], 1);
}

}  // namespace
