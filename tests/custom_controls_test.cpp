// Control customisation driven by a scripted player: the key names, rebinding a key and a
// mouse button on the customisation screen and using them in play, the sensitivity slider.

#include <cstring>

#include "menu_script.h"
#include "testmaps.h"

namespace {

using menutest::MenuTest;

TEST(ScanNames, NameEveryKeySymbolOfTheTableAndNothingBeyond) {
    const struct {
        int key;
        const char *name;
    } cases[] = {{8, "BkSp"},   {9, "Tab"},    {13, "Return"}, {19, "Pause"},  {27, "Esc"},    {32, "Space"},
                 {33, "!"},     {37, "?"},     {48, "0"},      {65, "A"},      {103, "g"},     {126, "~"},
                 {127, "?"},    {271, "Enter"}, {272, "?"},    {273, "Up"},    {276, "Left"},  {277, "Ins"},
                 {281, "PgDn"}, {282, "F1"},   {293, "F12"},   {300, "NumLk"}, {304, "Shift"}, {308, "Alt"},
                 {316, "PrtSc"}, {322, "?"},   {0, "?"},       {-1, "?"},      {323, "?"},     {100000, "?"}};
    for (const auto &c : cases) EXPECT_STREQ(IN_GetScanName(c.key), c.name) << c.key;
}

// The customisation screen; the mouse's buttons can be held for a stretch of the clock.
class Customise : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        pressFrom = pressTo = 0;
        mouseMask = 0;
        IN_SetDeviceReaders(&timedMouse);
        CusItems.cursor = -1;
    }
    // A new script that goes on from the clock reached.
    void Restart() {
        const uint32_t now = s.clock;
        s = menutest::Script{};
        s.clock = now;
    }
    static Uint8 TimedMouse(int *x, int *y) {
        const Uint8 buttons = menutest::PolledMouse(x, y);
        const uint32_t now = menutest::script->clock;
        return now >= pressFrom && now < pressTo ? mouseMask : buttons;
    }
    static inline uint32_t pressFrom, pressTo;
    static inline Uint8 mouseMask;
    static inline const IN_DeviceReaders timedMouse{TimedMouse, menutest::Warp, 0, 0, nullptr, nullptr, nullptr};
    testmaps::SilentAudio audio;
};

TEST_F(Customise, FireReboundToANewKeyFiresInPlay) {
    // Down past the disabled joystick row to the keyboard row; right twice to "Fire"; Return
    // starts the binding and F is the new key; Escape leaves the row, then the screen.
    s.Keys({SDLK_DOWN, SDLK_RETURN, SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN, SDLK_f, SDLK_ESCAPE, SDLK_ESCAPE});
    const int32_t strafe = buttonscan[btn_strafe], run = buttonscan[btn_run];
    CustomControls(0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(buttonscan[btn_fire], SDLK_f);
    EXPECT_EQ(buttonscan[btn_strafe], strafe);  // the other columns keep their keys
    EXPECT_EQ(buttonscan[btn_run], run);

    IN_ClearKeysDown();
    std::memset(buttonstate, 0, sizeof buttonstate);
    Keyboard[SDLK_f] = true;
    PollKeyboardButtons();
    EXPECT_TRUE(buttonstate[btn_fire]);
    Keyboard[SDLK_f] = false;
}

TEST_F(Customise, EscapeAtTheKeyPromptKeepsTheOldKey) {
    const int32_t fire = buttonscan[btn_fire];
    s.Keys({SDLK_DOWN, SDLK_RETURN, SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN, SDLK_ESCAPE, SDLK_ESCAPE, SDLK_ESCAPE});
    CustomControls(0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(buttonscan[btn_fire], fire);
}

TEST_F(Customise, TheRightMouseButtonBoundToOpenLeavesStrafeWithoutOne) {
    std::memcpy(buttonmouse, defaultbuttonmouse, sizeof buttonmouse);
    ASSERT_EQ(buttonmouse[1], btn_strafe);  // the right button strafes
    // Return on the mouse row puts the cursor on "Open" (the mouse has no "Run"); the right
    // button is then held for a moment; Escape leaves the row and the screen.
    s.Keys({SDLK_RETURN});
    pressFrom = s.clock + 1200;
    pressTo = pressFrom + 100;
    mouseMask = SDL_BUTTON(SDL_BUTTON_RIGHT);
    s.events.push_back({pressTo + 400, SDLK_ESCAPE, true});
    s.events.push_back({pressTo + 420, SDLK_ESCAPE, false});
    s.Keys({SDLK_ESCAPE});
    CustomControls(0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(buttonmouse[1], btn_use);
    EXPECT_EQ(buttonmouse[0], btn_fire);
    for (int i = 0; i < 4; i++) EXPECT_NE(buttonmouse[i], btn_strafe) << i;
    EXPECT_EQ(buttonmouse[2], bt_nobutton);  // Open had the middle button, now none
}

TEST_F(Customise, TheSliderStopsAtItsEndsAndEscapeRestoresTheOpeningValue) {
    mouseadjustment = 7;
    s.Keys({SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN});
    MouseSensitivity(0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(mouseadjustment, 9);

    Restart();
    s.Keys({SDLK_LEFT, SDLK_LEFT, SDLK_ESCAPE});
    MouseSensitivity(0);
    EXPECT_EQ(mouseadjustment, 9);

    mouseadjustment = 1;
    Restart();
    s.Keys({SDLK_LEFT, SDLK_LEFT, SDLK_SPACE});
    MouseSensitivity(0);
    EXPECT_EQ(mouseadjustment, 0);
}

TEST_F(Customise, AFasterSliderTurnsFasterForTheSameMouseMove) {
    auto turn = [&] {
        controlx = 0;
        s.mx = int(screenWidth / 2) + 40;
        s.my = int(screenHeight / 2);
        PollMouseMove();
        return controlx;
    };
    mouseadjustment = 2;
    const int32_t slow = turn();
    s.Keys({SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_RETURN});
    MouseSensitivity(0);
    EXPECT_EQ(mouseadjustment, 5);
    const int32_t fast = turn();
    EXPECT_EQ(slow, 40 * 10 / (13 - 2));
    EXPECT_EQ(fast, 40 * 10 / (13 - 5));
    EXPECT_GT(fast, slow);
}

}  // namespace
