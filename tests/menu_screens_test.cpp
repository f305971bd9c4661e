// The sound and control screens driven by a scripted player, with the effects they play and the
// modes they set followed poll by poll; the quit questions, the stripes and the menu fades.

#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "menu_script.h"
#include "sd.h"
#include "sd_testutil.h"

namespace {

using menutest::MenuTest;

constexpr int SELECTEDCOLOUR = 201, UNSELECTEDCOLOUR = 202;

mkdata::Picture Solid(int w, int h, int colour) {
    return {w, h, std::vector<uint8_t>(size_t(w) * size_t(h), uint8_t(colour))};
}

// What happened between two polls, in the order written down: a change of the option boxes
// drawn, an effect started, a song started.
std::vector<std::string> *happened;
int (*boxes)();
int lastBoxes, lastMusic;
uint32_t lastGeneration;

void Follow(uint32_t) {
    const int b = boxes();
    if (b != lastBoxes) happened->push_back("boxes " + std::to_string(b));
    lastBoxes = b;
    if (alGeneration.load() != lastGeneration) happened->push_back("effect " + std::to_string(SoundNumber.load()));
    lastGeneration = alGeneration.load();
    alSound.store(nullptr);  // every effect is over by the next poll
    SoundPriority.store(0);
    if (lastmusic != lastMusic) happened->push_back("song " + std::to_string(lastmusic));
    lastMusic = lastmusic;
}

bool Selected(int x, int y) { return videotest::VideoMode::BufferAt(x + 1, y + 1) == SELECTEDCOLOUR; }

// The sound menu's option boxes, one bit per item.
int SoundBoxes() {
    int bits = 0;
    for (int i = 0; i < 12; i++)
        if (Selected(72, 22 + 13 * i)) bits |= 1 << i;
    return bits;
}

// The control menu's two option boxes: bit 0 the mouse, bit 1 the joystick.
int ControlBoxes() { return (Selected(56, 89) ? 1 : 0) | (Selected(56, 115) ? 2 : 0); }

class PanelScreens : public MenuTest {
  protected:
    void SetUp() override {
        set.SetPicture(PIC_MENU_SELECTED, Solid(16, 12, SELECTEDCOLOUR));
        set.SetPicture(PIC_MENU_UNSELECTED, Solid(16, 12, UNSELECTEDCOLOUR));
        MenuTest::SetUp();
        menutest::StartPlayWorld();
        // The sound manager on the dummy device, every AdLib effect one note of the lowest
        // priority; the music hook is taken off the audio thread, so an effect lasts until the
        // next poll ends it.
        sdtest::aw::AudioSet audioSet = sdtest::EmptySet();
        for (auto &effect : audioSet.adlib) effect = sdtest::TestEffect(0, {0x20});
        sdtest::OpenAudioSet(audioSet);
        sdtest::InstallRecordingChip();
        SD_Startup();
        ASSERT_TRUE(SD_Started);
        ASSERT_TRUE(AdLibPresent);
        ASSERT_TRUE(SoundBlasterPresent);
        Mix_HookMusic(nullptr, nullptr);
        std::memcpy(digiMap, DigiMap, sizeof digiMap);
        for (int32_t &d : DigiMap) d = -1;
        ingame = false;
        happened = &log;
        lastGeneration = alGeneration.load();
        lastMusic = lastmusic;
        lastBoxes = -1;
    }
    void TearDown() override {
        s.onPoll = nullptr;
        SD_SetSoundMode(SFX_OFF);
        SD_SetDigiDevice(DIGI_OFF);
        SD_SetMusicMode(MUS_OFF);
        std::memcpy(DigiMap, digiMap, sizeof digiMap);
        SD_Shutdown();
        CAL_ShutdownAudioFile();
        sdtest::CloseAudioCompletely();
        sdtest::RestoreChip();
        PM_Shutdown();
        MenuTest::TearDown();
    }
    std::vector<std::string> log;
    int32_t digiMap[SOUNDCOUNT];
};

std::string Joined(const std::vector<std::string> &v) {
    std::ostringstream os;
    for (const std::string &e : v) os << "\n  " << e;
    return os.str();
}

TEST_F(PanelScreens, EachSoundChoiceSetsItsModeOnlyWhenItIsNotCurrentAndPlaysWhatTheTableSays) {
    SD_SetSoundMode(SFX_ADLIB);
    SD_SetDigiDevice(DIGI_MIXER);
    SD_SetMusicMode(MUS_ADLIB);
    SetupControlPanel();
    boxes = SoundBoxes;
    s.onPoll = Follow;
    // The enabled items are 0, 2 (effects), 5, 7 (digitized), 10 and 11 (music); the cursor
    // starts on 0 and Down goes to the next of them.
    s.Keys({SDLK_RETURN,                     // 0: effects off
            SDLK_DOWN, SDLK_RETURN,          // 2: AdLib effects
            SDLK_RETURN,                     // 2 again: already current
            SDLK_DOWN, SDLK_RETURN,          // 5: digitized off
            SDLK_DOWN, SDLK_RETURN,          // 7: digitized through the mixer
            SDLK_DOWN, SDLK_RETURN,          // 10: music off
            SDLK_DOWN, SDLK_RETURN,          // 11: AdLib music
            SDLK_RETURN,                     // 11 again
            SDLK_ESCAPE});
    CP_Sound(0);
    Follow(s.clock);  // the effect of leaving
    EXPECT_TRUE(s.Done());
    CleanupControlPanel();

    auto on = [](std::initializer_list<int> items) {
        int bits = 0;
        for (int i : items) bits |= 1 << i;
        return "boxes " + std::to_string(bits);
    };
    const std::string select = "effect " + std::to_string(MENUSELECTSND);
    const std::string move = "effect " + std::to_string(MENUMOVESND);
    const std::vector<std::string> expected = {
        on({2, 7, 11}),
        on({0, 7, 11}),                                   // effects off: no sound to play it with
        on({2, 7, 11}), select,                           // the move went unheard; AdLib shoots
        move, on({2, 5, 11}),                             // digitized off: no shot
        move, on({2, 7, 11}), select,
        move, on({2, 7, 10}), select,
        move, on({2, 7, 11}), select, "song " + std::to_string(MENUMUS),
        "effect " + std::to_string(MENUBACKSND),
    };
    EXPECT_EQ(log, expected) << "heard:" << Joined(log);
    EXPECT_EQ(SoundMode, SFX_ADLIB);
    EXPECT_EQ(DigiMode, DIGI_MIXER);
    EXPECT_EQ(MusicMode, MUS_ADLIB);
}

TEST_F(PanelScreens, TheControlScreenTogglesTheMouseAndTheJoystick) {
    // A joystick at rest; with the mouse off, its reading moves the script on instead.
    static const IN_DeviceReaders withJoystick{menutest::PolledMouse, menutest::Warp, 4, 0,
                                               [](int) -> Uint8 { return 0; },
                                               [](int axis) -> Sint16 {
                                                   if (axis == 0 && !mouseenabled) menutest::PolledMouse(nullptr, nullptr);
                                                   return 0;
                                               },
                                               nullptr};
    IN_Reset();
    IN_SetDeviceReaders(&withJoystick);
    IN_Startup();
    GrabInput = true;
    ASSERT_TRUE(IN_JoyPresent());
    ASSERT_TRUE(MousePresent);
    mouseenabled = true;
    joystickenabled = false;
    SD_SetSoundMode(SFX_ADLIB);
    SetupControlPanel();
    boxes = ControlBoxes;
    s.onPoll = Follow;
    CtlItems.cursor = 0;
    // Down twice to the joystick and on; up twice to the mouse and off, then on again.
    s.Keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_UP, SDLK_UP, SDLK_RETURN, SDLK_RETURN, SDLK_ESCAPE});
    CusItems.cursor = 4;
    CP_Control(0);
    Follow(s.clock);
    EXPECT_TRUE(s.Done());
    CleanupControlPanel();
    EXPECT_TRUE(mouseenabled);
    EXPECT_TRUE(joystickenabled);
    EXPECT_EQ(CusItems.cursor, -1) << "a toggle sends the customisation cursor back to none";
    const std::string select = "effect " + std::to_string(MENUSELECTSND);
    const std::string move = "effect " + std::to_string(MENUMOVESND);
    const std::vector<std::string> expected = {
        "boxes 1", move, move, "boxes 3", select, move, move, "boxes 2", select, "boxes 3", select,
        "effect " + std::to_string(MENUBACKSND),
    };
    EXPECT_EQ(log, expected) << "heard:" << Joined(log);
}

// Colours of the pixels in a row band of the menu space, x from..to.
std::set<int> ColoursIn(int x0, int x1, int y0, int y1) {
    std::set<int> colours;
    for (int y = y0; y < y1; y++)
        for (int x = x0; x < x1; x++) colours.insert(videotest::VideoMode::BufferAt(x, y));
    return colours;
}

TEST_F(PanelScreens, TheControlScreenEnteredWithNoItemChosenHighlightsNoneAndPutsTheGunOnTheFirstItemToChoose) {
    // No mouse and no joystick: "Customize controls" is the only item to choose.
    const bool mouse = MousePresent;
    MousePresent = false;
    mouseenabled = joystickenabled = false;
    SetupControlPanel();
    for (int from : {-1, 1}) {  // none chosen, and a disabled item
        CtlItems.cursor = int16_t(from);
        DrawCtlScreen();
        const int row = CtlItems.y + 13 * 3;
        const std::set<int> colours = ColoursIn(CtlItems.x + CtlItems.textoffset, 300, row, row + 11);
        EXPECT_TRUE(colours.count(23)) << "from " << from << ": the item is drawn in its normal colour";
        EXPECT_FALSE(colours.count(19)) << "from " << from << ": and not in the highlight colour";
        EXPECT_EQ(CtlItems.cursor, 3) << "from " << from;
    }
    CleanupControlPanel();
    MousePresent = mouse;
}

// ---------------------------------------------------------------------------------------------
// The menus' words and colours
// ---------------------------------------------------------------------------------------------

TEST(QuitMessages, TheNineQuestionsOfTheBuild) {
#if BUILD_A
    const char *expected[9] = {
        "Do you really want\nto walk away in such\na hurry?",
        "Leaving so soon...\nreally?",
        "Press N to keep fighting.\nPress Y to give it up.",
        "Think you can simply\nwalk out on us, huh?",
        "Press N to finish the job.\nPress Y to leave it all\nundone for now.",
        "Press N if you have nerve.\nPress Y to slink away now.",
        "Fighters, press N.\nQuitters, press Y.",
        "You stand at a crossroads.\nA plaque reads 'Press Y to go.'\n>",
        "To battle on, press N now.\nTo rest and relax, press Y.",
    };
#else
    const char *expected[9] = {
        "Real fighters stay, but\nfeel free to press Y\nif you must go.",
        "Press Y to leave,\nor press N to enjoy\nmore rough adventure.",
        "Pressing the Y key will\nsend you back to the\ndull everyday grind.",
        "So, leave or stay,\nY or N:\nyou get to pick.",
        "Sure you won't spend\njust a few more\nuseful hours here?",
        "I'd say you ought to\nplay on a while. Please\npress N...okay?",
        "If you are bold, press N.\nIf not, press Y gently.",
        "I'm guessin' that\nyou really wanna press N\nto keep goin'. Go on.",
        "Okay. Great. Go.\nWe don't mind.\nJust get it done.\nPress Y.",
    };
#endif
    for (int i = 0; i < 9; i++) EXPECT_STREQ(endStrings[i], expected[i]) << i;
}

TEST_F(MenuTest, StripesAndTheMenuScreensClear) {
    VL_ClearScreen(7);
    DrawStripes(10);
    // Rows 9 to 34 down the screen: build A a black bar of 24 rows with its line of 44 at row
    // 32; build B a black bar of 22 rows and a black line at row 33, the row between untouched.
    std::vector<int> expected;
    expected.push_back(7);
    for (int y = 10; y <= 33; y++) {
        if (BUILD_A)
            expected.push_back(y == 32 ? 44 : 0);
        else
            expected.push_back(y == 32 ? 7 : 0);
    }
    expected.push_back(7);
    for (int x : {0, 160, 319}) {
        std::vector<int> column;
        for (int y = 9; y <= 34; y++) column.push_back(videotest::VideoMode::BufferAt(x, y));
        EXPECT_EQ(column, expected) << "column " << x;
    }
#if BUILD_A
    ClearMScreen();
    for (int x : {0, 319})
        for (int y : {0, 199}) EXPECT_EQ(videotest::VideoMode::BufferAt(x, y), 41);
#endif
}

TEST_F(MenuTest, TheMenuFadesGoToTheBuildsColourAndBackInTenSteps) {
    static std::vector<SDL_Color> shown;  // entry 77 of every palette shown
    VL_SetPalette(gamepal);
    shown.clear();
    VL_PaletteShownHook = [](const SDL_Color *palette) { shown.push_back(palette[77]); };
    MenuFadeOut();
    // Build A fades to (43, 0, 0) and build B to (0, 0, 51) in 6-bit levels; ten steps, the
    // last of them nine tenths of the way, then the colour itself.
    const int r = (BUILD_A ? 43 : 0) * 255 / 63, g = 0, b = (BUILD_A ? 0 : 51) * 255 / 63;
    ASSERT_EQ(shown.size(), 11u);
    const SDL_Color from = gamepal[77];
    EXPECT_EQ(shown[9].r, from.r + 9 * (r - from.r) / 10);
    EXPECT_EQ(shown[9].g, from.g + 9 * (g - from.g) / 10);
    EXPECT_EQ(shown[9].b, from.b + 9 * (b - from.b) / 10);
    EXPECT_EQ(shown[10].r, r);
    EXPECT_EQ(shown[10].g, g);
    EXPECT_EQ(shown[10].b, b);
    shown.clear();
    MenuFadeIn();
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown[9].r, r + 9 * (from.r - r) / 10);
    EXPECT_EQ(shown[9].b, b + 9 * (from.b - b) / 10);
    EXPECT_EQ(shown[10].r, from.r);
    EXPECT_EQ(shown[10].g, from.g);
    EXPECT_EQ(shown[10].b, from.b);
    VL_PaletteShownHook = nullptr;
}

}  // namespace
