// The in-game keys in the real play loop, driven by a scripted player: Escape and the function
// keys open the control panel and come back to the same level with its song where it stopped,
// the quick keys save and load the running level, pause stops the clock and shows its picture,
// and the red and white palette flashes step down to the game palette.

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "agent.h"
#include "draw.h"
#include "game.h"
#include "menu_script.h"
#include "pm.h"
#include "sd.h"
#include "sd_testutil.h"
#include "testmaps.h"

namespace {

using menutest::MenuTest;

constexpr byte PAUSECOLOUR = 201;

class InGame : public MenuTest {
  public:
    void SetUp() override {
        MenuTest::SetUp();
        // The pause picture, a solid block, among the latches.
        set.SetPicture(PIC_PAUSED, {64, 40, std::vector<uint8_t>(64 * 40, PAUSECOLOUR)});
        CAL_ShutdownGrFile();
        videotest::WriteGraphics(set.Files());
        CAL_SetupGrFile();
        CA_CacheGrChunk(STARTFONT);
        CA_CacheGrChunk(STARTFONT + 1);
        LoadLatchMem();

        menutest::StartPlayWorld();
        InitRedShifts();
        ingame = startgame = loadedgame = demoplayback = demorecord = false;
        singlestep = 0;
        extravbls = 1;
        maps = std::make_unique<testmaps::MapFile>(
            std::vector<std::pair<int, testmaps::Level>>{{0, testmaps::Level::Walled(1).Start(30, 30, 0).Wall(5, 5, 7)}});
        hook = nullptr;
        frames = 0;
        instance = this;
    }
    void TearDown() override {
        ingame = startgame = loadedgame = false;
        gameloopLevelLimit = 0;
        playloopFrameLimit = 0;
        playloopFrameHook = nullptr;
        instance = nullptr;
        maps.reset();
        PM_Shutdown();
        MenuTest::TearDown();
    }

    // Plays the first level for `limit` passes of the play loop; `each` runs after every pass.
    void Play(uint32_t limit, void (*each)(InGame &)) {
        hook = each;
        playloopFrameHook = [] {
            instance->frames++;
            if (instance->hook) instance->hook(*instance);
        };
        NewGame(0, 0);
        gameloopLevelLimit = 1;
        playloopFrameLimit = limit;
        GameLoop();
    }
    // Which tint the screen shows: 'r' + step, 'w' + step, 'g' for the game palette.
    static std::pair<char, int> Tint() {
        SDL_Color now[256];
        VL_GetPalette(now);
        auto same = [&](const SDL_Color *p) {
            for (int c = 0; c < 256; c++)
                if (now[c].r != p[c].r || now[c].g != p[c].g || now[c].b != p[c].b) return false;
            return true;
        };
        for (int i = 0; i < 6; i++)
            if (same(redshifts[i])) return {'r', i + 1};
        for (int i = 0; i < 3; i++)
            if (same(whiteshifts[i])) return {'w', i + 1};
        if (same(gamepal)) return {'g', 0};
        return {'?', 0};
    }

    static inline InGame *instance;
    void (*hook)(InGame &) = nullptr;
    uint32_t frames = 0;
    std::unique_ptr<testmaps::MapFile> maps;
    testmaps::SilentAudio audio;
    // Whatever a test's hook wants to remember.
    bool sawPause = false, sawMenu = false, moved = false;
    int32_t savedX = 0, savedY = 0;
    int32_t musicBefore = -1, musicAfter = -1, musicLast = -1;
    bool levelSongBack = false;
    int32_t playtimeBefore = 0, playtimeAfter = 0;
    uint32_t clockBefore = 0, clockAfter = 0;
    std::vector<std::pair<char, int>> tints;
};

TEST(PaletteShifts, TintsAreMixedFromTheGamePalette) {
    const SDL_Color saved = gamepal[5];
    gamepal[5] = {200, 100, 40, 0};
    InitRedShifts();
    // red' = r + (256 - r) i / 8, g' = g - g i / 8, b' = b - b i / 8
    EXPECT_EQ(redshifts[0][5].r, 207);
    EXPECT_EQ(redshifts[0][5].g, 88);
    EXPECT_EQ(redshifts[0][5].b, 35);
    EXPECT_EQ(redshifts[5][5].r, 242);
    EXPECT_EQ(redshifts[5][5].g, 25);
    EXPECT_EQ(redshifts[5][5].b, 10);
    // white: r + (256 - r) i / 20, g + (248 - g) i / 20, b - b i / 20
    EXPECT_EQ(whiteshifts[0][5].r, 202);
    EXPECT_EQ(whiteshifts[0][5].g, 107);
    EXPECT_EQ(whiteshifts[0][5].b, 38);
    EXPECT_EQ(whiteshifts[2][5].r, 208);
    EXPECT_EQ(whiteshifts[2][5].g, 122);
    EXPECT_EQ(whiteshifts[2][5].b, 34);
    gamepal[5] = saved;
    InitRedShifts();
}

TEST(PaletteShifts, CountsStepDownByTheTicsAndRedWinsOverWhite) {
    ClearPaletteShifts();
    tics = 1;
    StartDamageFlash(35);
    StartBonusFlash();
    EXPECT_EQ(bonuscount, 18);
    UpdatePaletteShifts();  // red 35 / 10 + 1 = 4 at once, no white while red is on
    EXPECT_TRUE(palshifted);
    EXPECT_EQ(damagecount, 34);
    EXPECT_EQ(bonuscount, 17);
    tics = 10;
    UpdatePaletteShifts();
    EXPECT_EQ(damagecount, 24);
    EXPECT_EQ(bonuscount, 7);
    tics = 30;
    UpdatePaletteShifts();
    EXPECT_EQ(damagecount, 0);
    EXPECT_EQ(bonuscount, 0);
    EXPECT_TRUE(palshifted);
    UpdatePaletteShifts();  // nothing left: the game palette comes back
    EXPECT_FALSE(palshifted);
    StartDamageFlash(5);
    UpdatePaletteShifts();
    FinishPaletteShifts();
    EXPECT_FALSE(palshifted);
    ClearPaletteShifts();
    EXPECT_EQ(damagecount, 0);
    tics = 1;
}

TEST_F(InGame, EscapeOpensTheMainMenuAndReturnGoesBackToTheSameLevel) {
    // Escape during play; from New Game up past Quit to "Back to Game", chosen with Return.
    // The "get ready" banner before the level takes the first key it sees: give it one of its
    // own, and press Escape once the level is on the screen.
    s.Keys({SDLK_SPACE});
    s.Keys({SDLK_ESCAPE}, 1200, 100);
    s.Keys({SDLK_UP, SDLK_UP, SDLK_RETURN});
    Play(60, [](InGame &t) {
        if (t.sawMenu && t.tints.empty()) {  // the pass after the menus
            t.tints.push_back({'p', int(gamestate.playtime - t.playtimeAfter)});
        }
        if (!t.sawMenu && menutest::script->next >= 4u) {  // Escape released: the control panel ran
            t.sawMenu = true;
            t.clockAfter = menutest::script->clock;
            t.playtimeAfter = gamestate.playtime;
            EXPECT_STREQ(MainMenu[mi_backtodemo].text, "Back to Game");
            EXPECT_EQ(MainItems.cursor, mi_backtodemo);
        }
        if (!t.sawMenu) t.clockBefore = menutest::script->clock;
    });
    EXPECT_TRUE(s.Done());
    EXPECT_TRUE(sawMenu);
    EXPECT_EQ(frames, 60u);  // the loop went on after the menu
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_FALSE(startgame);
    EXPECT_EQ(tilemap[5][5], 7);  // the same level
    EXPECT_EQ(player->x, (30 << 16) + 0x8000);
    EXPECT_EQ(player->y, (30 << 16) + 0x8000);
    // More than a second in the menus, yet the next pass counts no more than a tic or two.
    EXPECT_GT(clockAfter - clockBefore, 1000u);
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_LE(tints[0].second, 2);
}

TEST_F(InGame, QuickSaveThenQuickLoadTakeThePlayerBackToWhereTheGameWasSaved) {
    // F8 opens the save screen: slot 0, named "a". The player walks north; F9 asks for the
    // slot's game and Y loads it, and play goes on from there.
    std::strcpy(SaveName, "savegam?.tst");
    SetupSaveGames();
    s.Keys({SDLK_SPACE});
    s.Keys({SDLK_F8}, 1200, 100);
    s.Keys({SDLK_RETURN, SDLK_a, SDLK_RETURN});
    s.Keys({SDLK_UP}, 400, 600);
    s.Keys({SDLK_F9}, 600, 100);
    s.Keys({SDLK_y});
    Play(400, [](InGame &t) {
        if (SaveGamesAvail[0] && !t.savedX) {
            t.savedX = player->x;
            t.savedY = player->y;
        }
        if (t.savedX && (player->x != t.savedX || player->y != t.savedY)) t.moved = true;
    });
    EXPECT_TRUE(s.Done());
    EXPECT_STREQ(SaveGameNames[0], "a");
    EXPECT_EQ(pickquick, 1);
    ASSERT_NE(savedX, 0);
    EXPECT_TRUE(moved);
    EXPECT_EQ(player->x, savedX);
    EXPECT_EQ(player->y, savedY);
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_EQ(frames, 400u);
    unlink("savegam0.tst");
}

// The level's song and the menu's, each a long run of commands one every five music ticks;
// the music hook is played by the test, a few ticks a pass of the play loop.
class InGameMusic : public InGame {
  public:
    static constexpr int LEVELSONG = BUILD_A ? 3 : 4;  // the first map's song

    void SetUp() override {
        InGame::SetUp();
        namespace aw = audiowriter;
        aw::AudioSet set = sdtest::EmptySet();
        set.music.resize(MUSICCOUNT);
        for (int i = 0; i < 1000; i++) {
            set.music[LEVELSONG].push_back({0xA1, uint8_t(i), 5});
            set.music[MENUMUS].push_back({0xA2, uint8_t(i), 5});
        }
        CAL_ShutdownAudioFile();
        sdtest::OpenAudioSet(set);
        sdtest::InstallRecordingChip();
        SD_Startup();
        ASSERT_TRUE(SD_Started);
        Mix_HookMusic(nullptr, nullptr);
        SD_SetMusicMode(MUS_ADLIB);
    }
    void TearDown() override {
        SD_Shutdown();
        sdtest::CloseAudioCompletely();
        sdtest::RestoreChip();
        unlink("audiohed.tst");
        unlink("audiot.tst");
        InGame::TearDown();
    }
    // Where the song stands, in words from its start (what stopping it would give).
    static int32_t MusicPosition() {
        const byte *base = sqHack.load();
        return base ? int32_t((sqHackPtr.load() - base) / 2) : -1;
    }
    static void PlayMusicTicks(int ticks) {
        static std::vector<short> out;
        out.assign(size_t(samplesPerMusicTick * ticks) * 2, 0);
        SDL_OPLMusicPlayer(nullptr, reinterpret_cast<byte *>(out.data()), int(out.size() * 2));
    }
};

TEST_F(InGameMusic, BackFromTheMenuTheLevelSongGoesOnWhereItStopped) {
    s.Keys({SDLK_SPACE});
    s.Keys({SDLK_ESCAPE}, 1200, 100);
    s.Keys({SDLK_UP, SDLK_UP, SDLK_RETURN});  // "Back to Game"
    Play(60, [](InGame &t) {
        if (!t.sawMenu && menutest::script->next >= 4u) {  // the control panel ran this pass
            t.sawMenu = true;
            t.musicAfter = MusicPosition();
            t.levelSongBack = SD_MusicPlaying() && lastmusicchunk == LEVELSONG && lastmusic == MENUMUS;
        }
        PlayMusicTicks(5);
        if (!t.sawMenu) t.musicBefore = MusicPosition();
        t.musicLast = MusicPosition();
    });
    EXPECT_TRUE(s.Done());
    ASSERT_TRUE(sawMenu);
    EXPECT_GT(musicBefore, 20);  // the song had gone some way into its run
    EXPECT_EQ(musicAfter, musicBefore);
    EXPECT_TRUE(levelSongBack) << "the level's song is not the one playing after the menu";
    EXPECT_GT(musicLast, musicAfter);  // and it plays on
}

TEST_F(InGame, FunctionKeysOpenTheirScreens) {
    // F4 the sound menu and F6 the controls, each left with Escape; F5 the view size, grown
    // by one and accepted.
    s.Keys({SDLK_SPACE, SDLK_F4, SDLK_ESCAPE, SDLK_F5, SDLK_UP, SDLK_RETURN, SDLK_F6, SDLK_ESCAPE});
    Play(200, nullptr);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_EQ(viewsize, 20);
    EXPECT_EQ(tilemap[5][5], 7);
}

// The text the quit question printed, its lines joined; the blinking "_" left out.
std::string quitText;
void RecordQuitText(const char *text) {
    if (std::strcmp(text, "_") == 0 || !*text) return;
    if (!quitText.empty()) quitText += "\n";
    quitText += text;
}

TEST_F(InGame, F10AsksOneOfTheQuitQuestionsAndNGoesOnWithoutRestartingTheClock) {
    s.Keys({SDLK_SPACE});
    s.Keys({SDLK_F10}, 1200, 100);
    s.Keys({SDLK_n}, 1000);
    quitText.clear();
    US_SetPrintRoutines(VW_MeasurePropString, RecordQuitText);
    Play(60, [](InGame &t) {
        if (t.sawMenu && t.tints.empty() && gamestate.playtime != t.playtimeAfter)
            t.tints.push_back({'p', int(gamestate.playtime - t.playtimeAfter)});
        if (!t.sawMenu && menutest::script->next >= 5u) {  // N was taken: the question is over
            t.sawMenu = true;
            t.playtimeAfter = gamestate.playtime;
        }
    });
    US_SetPrintRoutines(VW_MeasurePropString, VWB_DrawPropString);
    EXPECT_TRUE(s.Done());
    ASSERT_TRUE(sawMenu);
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_EQ(frames, 60u);
    bool asked = false;
    for (const char *q : endStrings) asked |= quitText == q;
    EXPECT_TRUE(asked) << quitText;
    // A second in the question, and the next pass counts the most a pass may: 10 tics.
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_EQ(tints[0].second, 10);
}

TEST_F(InGame, F10AndYQuitTheProgram) {
    EXPECT_EXIT(
        {
            s.Keys({SDLK_SPACE});
            s.Keys({SDLK_F10}, 1200, 100);
            s.Keys({SDLK_y}, 400);
            Play(100, nullptr);
            std::exit(3);  // not reached
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(InGame, PauseShowsItsPictureAndStopsTheClock) {
    s.Keys({SDLK_PAUSE, SDLK_SPACE}, 1000);  // the level's fade-in is over by the first
    Play(40, [](InGame &t) {
        const bool picture = videotest::VideoMode::BufferAt(128, 64) == PAUSECOLOUR &&
                             videotest::VideoMode::BufferAt(191, 103) == PAUSECOLOUR &&
                             videotest::VideoMode::BufferAt(127, 64) != PAUSECOLOUR;
        if (picture && !t.sawPause) {
            t.sawPause = true;
            t.clockAfter = menutest::script->clock;
            t.playtimeAfter = gamestate.playtime;
        }
        if (!t.sawPause) {
            t.clockBefore = menutest::script->clock;
            t.playtimeBefore = gamestate.playtime;
        }
        // After the pause the next pass counts one tic, not the pause.
        if (t.sawPause && t.tints.empty() && gamestate.playtime != t.playtimeAfter) {
            t.tints.push_back({'p', int(gamestate.playtime - t.playtimeAfter)});
        }
    });
    EXPECT_TRUE(s.Done());
    ASSERT_TRUE(sawPause);
    EXPECT_FALSE(Paused);
    EXPECT_GT(clockAfter - clockBefore, 900u);
    EXPECT_LE(playtimeAfter - playtimeBefore, 2);
    ASSERT_EQ(tints.size(), 1u);
    EXPECT_LE(tints[0].second, 2);
    EXPECT_EQ(player->x, (30 << 16) + 0x8000);  // nobody moved meanwhile
}

TEST_F(InGame, DamageGivesRedStepsAndAPickupWhiteOnesEndingAtTheGamePalette) {
    Play(120, [](InGame &t) {
        if (t.frames == 2) StartDamageFlash(35);
        if (t.frames == 70) StartBonusFlash();
        const auto tint = Tint();
        if (t.tints.empty() || t.tints.back() != tint) t.tints.push_back(tint);
    });
    const std::vector<std::pair<char, int>> expected{{'g', 0}, {'r', 4}, {'r', 3}, {'r', 2}, {'r', 1},
                                                     {'g', 0}, {'w', 3}, {'w', 2}, {'w', 1}, {'g', 0}};
    EXPECT_EQ(tints, expected);
    EXPECT_FALSE(palshifted);
}

TEST_F(InGame, APickupDuringARedFlashShowsNoWhite) {
    Play(80, [](InGame &t) {
        if (t.frames == 2) StartDamageFlash(30);
        if (t.frames == 5) StartBonusFlash();
        const auto tint = Tint();
        if (t.tints.empty() || t.tints.back() != tint) t.tints.push_back(tint);
    });
    const std::vector<std::pair<char, int>> expected{{'g', 0}, {'r', 4}, {'r', 3}, {'r', 2}, {'r', 1}, {'g', 0}};
    EXPECT_EQ(tints, expected);
}

TEST_F(InGame, ThePauseKeyInAMenuTogglesTheMusicState) {
    SoundStatus = 1;
    Paused = true;
    CheckPause();
    EXPECT_FALSE(Paused);
    EXPECT_EQ(SoundStatus, 0);
    Paused = true;
    CheckPause();
    EXPECT_EQ(SoundStatus, 1);
    CheckPause();  // not paused: nothing changes
    EXPECT_EQ(SoundStatus, 1);
}

}  // namespace
