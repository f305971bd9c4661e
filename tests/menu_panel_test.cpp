// The control panel driven by a scripted player: a new game chosen in the menus reaches the
// game loop, the main menu's run-time changes, ending the game, the view size, quitting.

#include <cstring>
#include <map>
#include <memory>
#include <set>

#include "agent.h"
#include "draw.h"
#include "game.h"
#include "menu_script.h"
#include "pm.h"
#include "sd.h"
#include "testmaps.h"

namespace {

using menutest::MenuTest;

class Panel : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        menutest::StartPlayWorld();
        ingame = startgame = loadedgame = false;
        gameloopLevelLimit = 0;
        std::memcpy(episodes, EpisodeSelect, sizeof episodes);
    }
    void TearDown() override {
        std::memcpy(EpisodeSelect, episodes, sizeof episodes);
        ingame = startgame = loadedgame = false;
        gameloopLevelLimit = 0;
        playloopFrameLimit = 0;
        PM_Shutdown();
        MenuTest::TearDown();
    }
    testmaps::SilentAudio audio;
    int32_t episodes[6];
};

TEST_F(Panel, ANewGameChosenInTheMenusStartsItsEpisodeAndDifficulty) {
#if BUILD_A
    EpisodeSelect[1] = 1;
    EpisodeMenuActivate(2);
    // New Game; the second episode (past the spacer); one below "Bring the heat!".
    s.Keys({SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN});
    const int episode = 1, difficulty = 3, map = 10;
#else
    s.Keys({SDLK_RETURN, SDLK_UP, SDLK_UP, SDLK_RETURN});
    const int episode = 0, difficulty = 0, map = 0;
#endif
    US_ControlPanel(0);
    EXPECT_TRUE(s.Done());
    EXPECT_TRUE(startgame);
    EXPECT_EQ(gamestate.episode, episode);
    EXPECT_EQ(gamestate.difficulty, difficulty);
    EXPECT_STREQ(MainMenu[mi_viewscores].text, "End Game");  // the game is on
    EXPECT_EQ(MainMenu[mi_viewscores].handler, nullptr);

    // The level of the chosen episode is the one set up: it has a marker wall.
    testmaps::MapFile maps({{map, testmaps::Level::Walled(1).Start(30, 30, 0).Wall(5, 5, 7)}});
    gameloopLevelLimit = 1;
    playloopFrameLimit = 2;
    GameLoop();
    EXPECT_EQ(mapon, 0);
    EXPECT_EQ(tilemap[5][5], 7);
    EXPECT_EQ(gamestate.episode, episode);
    EXPECT_EQ(gamestate.difficulty, difficulty);
}

#if BUILD_A
TEST_F(Panel, AnEpisodeTheDataLacksIsRefusedWithANotice) {
    // Episode 2 is not installed: the notice, a key, then Escape twice leaves the menus as
    // they were, and Back to Demo returns to the title.
    s.Keys({SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_SPACE, SDLK_ESCAPE, SDLK_b, SDLK_RETURN});
    US_ControlPanel(0);
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(startgame);
    EXPECT_STREQ(MainMenu[mi_viewscores].text, "View Scores");
}
#endif

TEST_F(Panel, BackToDemoLeavesWithoutAGame) {
    s.Keys({SDLK_UP, SDLK_UP, SDLK_RETURN});  // from New Game up past Quit to Back to Demo
    US_ControlPanel(0);
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(startgame);
    EXPECT_EQ(MainItems.cursor, mi_backtodemo);
}

TEST_F(Panel, InAGameSaveIsOfferedAndTheReturnItemSaysGame) {
    ingame = true;
    SetupControlPanel();
    DrawMainMenu();
    EXPECT_EQ(MainMenu[mi_savegame].status, 1);
    EXPECT_STREQ(MainMenu[mi_backtodemo].text, "Back to Game");
    EXPECT_EQ(MainMenu[mi_backtodemo].status, 2);
    ingame = false;
    SetupControlPanel();
    DrawMainMenu();
    EXPECT_EQ(MainMenu[mi_savegame].status, 0);
    EXPECT_STREQ(MainMenu[mi_backtodemo].text, "Back to Demo");
    EXPECT_EQ(MainMenu[mi_backtodemo].status, 1);
    CleanupControlPanel();
}

TEST_F(Panel, EndGameAsksAndEndsTheGameOnYes) {
    ingame = true;
    EnableEndGameMenuItem();
    gamestate.lives = 3;
    playstate = exit_playing;
    MainItems.cursor = mi_viewscores;

    s.Keys({SDLK_RETURN, SDLK_n, SDLK_ESCAPE, SDLK_n});  // no, then Escape asks to quit: no
    s.Keys({SDLK_b});                                    // back to the game
    s.Keys({SDLK_RETURN});
    US_ControlPanel(SDLK_ESCAPE);
    EXPECT_TRUE(s.Done());
    EXPECT_STREQ(MainMenu[mi_viewscores].text, "End Game");
    EXPECT_EQ(gamestate.lives, 3);

    s.Keys({SDLK_e, SDLK_RETURN, SDLK_y});
    US_ControlPanel(SDLK_ESCAPE);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(gamestate.lives, 0);
    EXPECT_EQ(playstate, exit_died);
    EXPECT_STREQ(MainMenu[mi_viewscores].text, "View Scores");
    EXPECT_EQ(MainMenu[mi_viewscores].handler, CP_ViewScores);
    EXPECT_EQ(MainMenu[mi_savegame].status, 0);
}

TEST_F(Panel, TheViewSizeGrowsShrinksAndStaysInItsRange) {
    const struct {
        int from;
        std::vector<int> keys;
        int to;
    } cases[] = {
        {19, {SDLK_RIGHT, SDLK_RETURN}, 20},
        {19, {SDLK_LEFT, SDLK_LEFT, SDLK_RETURN}, 17},
        {20, {SDLK_UP, SDLK_UP, SDLK_UP, SDLK_RETURN}, 21},
        {5, {SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, 4},
        {12, {SDLK_RIGHT, SDLK_ESCAPE}, 12},
    };
    SetupControlPanel();
    for (const auto &c : cases) {
        NewViewSize(c.from);
        IN_ClearKeysDown();  // as the menu that opens the screen leaves them
        for (int k : c.keys) s.Keys({k});
        CP_ChangeView(0);
        EXPECT_TRUE(s.Done());
        EXPECT_EQ(viewsize, c.to) << "from " << c.from;
    }
    CleanupControlPanel();
}

TEST_F(Panel, QuitAsksAndEndsTheProgramOnYes) {
    // The message is picked from the next two random values; N keeps the menu.
    rndindex = 0;
    s.Keys({SDLK_ESCAPE, SDLK_n, SDLK_b, SDLK_RETURN});
    US_ControlPanel(0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(rndindex, 2);
    EXPECT_EXIT(
        {
            s.Keys({SDLK_q, SDLK_RETURN, SDLK_y});
            US_ControlPanel(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(Panel, TheJukeboxPlaysTheChosenSongOfAPageChosenByTheClock) {
    // Three starts ten milliseconds apart show the three pages (build B has one); the song of
    // the first and the second item of each page.
#if BUILD_A
    const std::map<int, int> pages = {{3, 11}, {8, 18}, {6, 20}};
#else
    const std::map<int, int> pages = {{0, 2}};
#endif
    const bool adlib = AdLibPresent;
    AdLibPresent = true;
    std::set<int> seen;
    for (uint32_t start : {300000u, 300010u, 300020u}) {
        ControlPanelReset();
        s = menutest::Script{};
        s.clock = start;
        s.Keys({SDLK_RETURN, SDLK_ESCAPE});
        DoJukebox();
        EXPECT_TRUE(s.Done());
        const int first = lastmusic;
        ASSERT_TRUE(pages.count(first)) << first;
        seen.insert(first);

        ControlPanelReset();
        s = menutest::Script{};
        s.clock = start;
        s.Keys({SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE});
        DoJukebox();
        EXPECT_EQ(lastmusic, pages.at(first));
    }
    EXPECT_EQ(seen.size(), pages.size());
    AdLibPresent = adlib;
}

TEST_F(Panel, EveryJukeboxItemPlaysItsSongAndOnlyTheLastChosenIsMarked) {
    // The music number of every item, page by page. The page is (clock ms / 10) mod 3 once the
    // menu fade-out of 8 + 10 × 8 ms has run: a start at 299912 + 10p + 5 shows page p.
#if BUILD_A
    const std::vector<std::vector<int>> pages = {
        {3, 11, 9, 12, 2, 0}, {8, 18, 17, 4, 1, 19}, {6, 20, 22, 21, 19, 26}};
    const int firstRow = 86;
#else
    const std::vector<std::vector<int>> pages = {{0, 2, 4, 7, 17, 18, 21, 22, 23}};
    const int firstRow = 66;
#endif
    const bool adlib = AdLibPresent;
    AdLibPresent = true;
    for (size_t page = 0; page < pages.size(); page++)
        for (size_t item = 0; item < pages[page].size(); item++) {
            SCOPED_TRACE(testing::Message() << "page " << page << " item " << item);
            ControlPanelReset();
            s = menutest::Script{};
            s.clock = 299912 + 10 * uint32_t(page) + 5;
            for (size_t k = 0; k < item; k++) s.Keys({SDLK_DOWN});
            s.Keys({SDLK_RETURN, SDLK_ESCAPE});
            DoJukebox();
            EXPECT_TRUE(s.Done());
            EXPECT_EQ(lastmusic, pages[page][item]);
        }
    // Two songs chosen in turn: the first goes back to the ordinary colour, the second is
    // marked (and under the cursor).
    ControlPanelReset();
    s = menutest::Script{};
    s.clock = 299912 + 5;
    s.Keys({SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE});
    DoJukebox();
    EXPECT_EQ(lastmusic, pages[0][2]);
    const int x0 = 24 + 32;
    EXPECT_TRUE(Holds(x0, firstRow, x0 + 8, firstRow + 8, color_norml[1]));
    EXPECT_FALSE(Holds(x0, firstRow, x0 + 8, firstRow + 8, color_hlite[2]));
    EXPECT_TRUE(Holds(x0, firstRow + 26, x0 + 8, firstRow + 34, color_hlite[2]));
    AdLibPresent = adlib;
}

TEST_F(Panel, TheSoundMenuDisablesTheChoicesOfTheDevicesThatAreMissing) {
    // Items 0 None, 2 AdLib (effects); 5 None, 7 the mixer (digitized); 10 None, 11 AdLib
    // (music). Without the AdLib emulator and the mixer both, 2, 10 and 11 go; without the
    // mixer, 5 and 7 go as well.
    const struct {
        bool adlib, mixer;
        std::set<int> enabled;
    } cases[] = {
        {true, true, {0, 2, 5, 7, 10, 11}},
        {true, false, {0, 2, 10, 11}},
        {false, true, {0, 2, 5, 7, 10, 11}},
        {false, false, {0}},
    };
    const bool adlib = AdLibPresent, mixer = SoundBlasterPresent;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "AdLib " << c.adlib << " mixer " << c.mixer);
        ControlPanelReset();
        AdLibPresent = c.adlib;
        SoundBlasterPresent = c.mixer;
        DrawSoundMenu();
        std::set<int> enabled;
        for (int i = 0; i < SndItems.count; i++)
            if (SndMenu[i].status) enabled.insert(i);
        EXPECT_EQ(enabled, c.enabled);
        // A disabled choice is drawn in the disabled colour; the menu's texts start at column
        // 48 + 52, its rows at 20 + 13 per item.
        const int disabled = BUILD_A ? 43 : 155, y11 = 20 + 13 * 11;
        EXPECT_EQ(Holds(100, y11, 102, y11 + 8, disabled), !c.enabled.count(11));
    }
    AdLibPresent = adlib;
    SoundBlasterPresent = mixer;
    ControlPanelReset();
}

TEST_F(Panel, WithoutASoundDeviceTheJukeboxReturnsAtOnce) {
    const bool adlib = AdLibPresent, mixer = SoundBlasterPresent;
    AdLibPresent = SoundBlasterPresent = false;
    lastmusic = -5;
    DoJukebox();  // no keys scripted: it must not wait
    EXPECT_EQ(lastmusic, -5);
    AdLibPresent = adlib;
    SoundBlasterPresent = mixer;
}

}  // namespace
