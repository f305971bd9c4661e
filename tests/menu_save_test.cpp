// The save and load screens and the quick keys driven by a scripted player: a game saved into
// a slot from the main menu and loaded back, the slot names read at start-up, leaving the save
// screen without saving, saves and loads that fail, and F7 to F10 during play.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "act1.h"
#include "agent.h"
#include "draw.h"
#include "game.h"
#include "menu_script.h"
#include "pm.h"
#include "savegame.h"
#include "savegame_testutil.h"
#include "sd.h"
#include "testmaps.h"

namespace {

using menutest::MenuTest;
using Bytes = std::vector<unsigned char>;

std::string SlotName(int slot) { return "savegam" + std::to_string(slot) + ".tst"; }

Bytes ReadFile(const std::string &name) {
    Bytes bytes;
    if (FILE *f = std::fopen(name.c_str(), "rb")) {
        int c;
        while ((c = std::fgetc(f)) != EOF) bytes.push_back(byte(c));
        std::fclose(f);
    }
    return bytes;
}

// A slot file of a 32-byte name field and a body that is no saved game.
Bytes NotAGame(const char *name, size_t body) {
    Bytes bytes(32 + body, 0x5A);
    std::memset(bytes.data(), 0, 32);
    std::memcpy(bytes.data(), name, std::strlen(name));
    return bytes;
}

class Slots : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        menutest::StartPlayWorld();
        startgame = loadedgame = false;
        // A level with standing and patrolling guards, a door and a few statics.
        maps = std::make_unique<testmaps::MapFile>(std::vector<std::pair<int, testmaps::Level>>{
            {0, testmaps::Level::Walled(1)
                    .Start(30, 30, 1)
                    .Object(40, 30, 108)
                    .Object(20, 24, 113)
                    .Object(33, 33, 29)
                    .Object(26, 30, 47)
                    .Door(36, 30, true)}});
        std::strcpy(SaveName, "savegam?.tst");
        SetupSaveGames();
        NewGame(0, 0);
        startgame = false;
        SetupGameLevel();
        ingame = true;
        playstate = exit_playing;
        saveMessageHook = [](const char *text) { instance->messages.push_back(text); };
        instance = this;
    }
    void TearDown() override {
        saveMessageHook = nullptr;
        instance = nullptr;
        ingame = startgame = loadedgame = false;
        for (int slot = 0; slot < NUMSAVEGAMES; slot++) unlink(SlotName(slot).c_str());
        maps.reset();
        PM_Shutdown();
        MenuTest::TearDown();
    }
    // The game moves on: the player a few steps east, points, a door opening, a guard hurt.
    static void MoveOn(int steps) {
        player->x += steps * 0x4000;
        player->tx = uint8_t(player->x >> TILESHIFT);
        gamestate.score += 100 * steps;
        gamestate.health = int16_t(gamestate.health - steps);
        tics = 4;
        OpenDoor(0);
        for (int i = 0; i < steps; i++) MoveDoors();
        for (objstruct *ob = player->next; ob; ob = ob->next) ob->health = int16_t(ob->health - 1);
    }
    // Another game on the same level, the world as a fresh level set-up leaves it.
    static void AnotherGame() {
        NewGame(1, 0);
        startgame = false;
        SetupGameLevel();
    }
    void Keys(std::initializer_list<int> keys, uint32_t gap = 200) { s.Keys(keys, gap); }

    std::unique_ptr<testmaps::MapFile> maps;
    testmaps::SilentAudio audio;
    std::vector<std::string> messages;
    static inline Slots *instance;
};

TEST_F(Slots, AGameSavedFromTheMenuLoadsBackIntoTheSameWorld) {
    MoveOn(3);
    const uint64_t saved = savetest::HashWorld();

    // Main menu down to Save Game; slot 2; a name of 32 letters, of which the line keeps 31.
    const char *typed = "abcdefghijklmnopqrstuvwxyzabcdef";
    Keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN});
    for (const char *c = typed; *c; c++) s.Keys({*c}, 60);
    Keys({SDLK_RETURN, SDLK_b, SDLK_RETURN});
    US_ControlPanel(SDLK_ESCAPE);
    EXPECT_TRUE(s.Done());
    EXPECT_FALSE(loadedgame);
    EXPECT_EQ(savetest::HashWorld(), saved);  // saving changes nothing of the game

    const std::string name(typed, 31);
    EXPECT_EQ(SaveGamesAvail[2], 1);
    EXPECT_EQ(std::string(SaveGameNames[2]), name);
    const Bytes file = ReadFile(SlotName(2));
    ASSERT_GT(file.size(), 32u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 31), name);
    EXPECT_EQ(file[31], 0);
    EXPECT_EQ(LSItems.cursor, 2);

    // Another game, then Load Game: the slot chosen last is still the current one.
    AnotherGame();
    ASSERT_NE(savetest::HashWorld(), saved);
    Keys({SDLK_l, SDLK_RETURN, SDLK_RETURN});
    US_ControlPanel(SDLK_ESCAPE);
    EXPECT_TRUE(s.Done());
    EXPECT_TRUE(loadedgame);  // the game loop starts over from the loaded level
    EXPECT_TRUE(StartGame);
    EXPECT_EQ(savetest::HashWorld(), saved);
    EXPECT_STREQ(MainMenu[mi_viewscores].text, "End Game");
    EXPECT_TRUE(messages.empty());
}

TEST_F(Slots, TheSlotListShowsTheNamesFoundAtStartUp) {
    const std::string unterminated(40, 'X');
    WriteBytes(SlotName(0), NotAGame("AB", 10));
    WriteBytes(SlotName(5), Bytes(unterminated.begin(), unterminated.end()));
    WriteBytes(SlotName(7), {});
    // Neither a FIFO (whose open would wait for a writer) nor a folder is a saved game.
    ASSERT_EQ(mkfifo(SlotName(3).c_str(), 0644), 0);
    ASSERT_EQ(mkdir(SlotName(4).c_str(), 0755), 0);
    SetupSaveGames();
    const int avail[NUMSAVEGAMES] = {1, 0, 0, 0, 0, 1, 0, 1, 0, 0};
    for (int slot = 0; slot < NUMSAVEGAMES; slot++) EXPECT_EQ(SaveGamesAvail[slot], avail[slot]) << slot;
    EXPECT_STREQ(SaveGameNames[0], "AB");
    EXPECT_EQ(std::string(SaveGameNames[5]), std::string(31, 'X'));
    EXPECT_EQ(SaveGameNames[5][31], 0);
    EXPECT_STREQ(SaveGameNames[7], "");

    // Each line starts at x 111, 13 rows apart; in the test font a letter is two columns and a
    // space one, so "      - empty -" begins with its dash at x 117.
    DrawLoadSaveScreen(0);
    auto pixel = [](int x, int slot) { return videotest::VideoMode::BufferAt(x, 58 + 13 * slot); };
    EXPECT_EQ(pixel(111, 0), TEXTCOLOR);  // "AB"
    EXPECT_EQ(pixel(115, 0), BKGDCOLOR);
    EXPECT_EQ(pixel(172, 5), TEXTCOLOR);  // 31 letters: columns 111 to 172
    EXPECT_EQ(pixel(173, 5), BKGDCOLOR);
    EXPECT_EQ(pixel(111, 1), BKGDCOLOR);  // an empty slot
    EXPECT_EQ(pixel(117, 1), TEXTCOLOR);
    EXPECT_EQ(pixel(117, 7), BKGDCOLOR);  // a slot in use with an empty name shows nothing
}

TEST_F(Slots, LeavingTheSaveScreenWithoutSavingChangesNoSlot) {
    const Bytes kept = NotAGame("Keep", 100);
    WriteBytes(SlotName(2), kept);
    SetupSaveGames();
    // Slot 2 is in use: Overwrite? answered no keeps the list. Slot 3 is empty: Escape in the
    // name entry goes back to the list. Escape leaves.
    Keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_n, SDLK_DOWN, SDLK_RETURN, SDLK_q, SDLK_ESCAPE, SDLK_ESCAPE});
    EXPECT_EQ(CP_SaveGame(0), 0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(ReadFile(SlotName(2)), kept);
    EXPECT_STREQ(SaveGameNames[2], "Keep");
    EXPECT_EQ(SaveGamesAvail[3], 0);
    EXPECT_STREQ(SaveGameNames[3], "");
    EXPECT_EQ(access(SlotName(3).c_str(), F_OK), -1);
    EXPECT_EQ(LSItems.cursor, 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(Slots, AFailedSaveTellsThePlayerAndKeepsTheSlot) {
    const Bytes kept = NotAGame("Keep", 100);
    WriteBytes(SlotName(2), kept);
    SetupSaveGames();
    // Overwrite slot 2 with a longer name while no file may grow past 8000 bytes; then Escape.
    Keys({SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_y, SDLK_x, SDLK_RETURN, SDLK_ESCAPE});
    rlimit limit;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{8000, limit.rlim_max};
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const int result = CP_SaveGame(0);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(messages.size(), 1u);
    EXPECT_EQ(ReadFile(SlotName(2)), kept);
    EXPECT_STREQ(SaveGameNames[2], "Keep");
}

TEST_F(Slots, AFileThatCannotBeLoadedIsReportedAndTheGameStaysAsItWas) {
    MoveOn(2);
    WriteBytes(SlotName(1), NotAGame("Short", 8));
    WriteBytes(SlotName(2), NotAGame("Gone", 8));
    WriteBytes(SlotName(3), NotAGame("Wrong", 20000));
    SetupSaveGames();
    unlink(SlotName(2).c_str());  // taken away after start-up
    const uint64_t before = savetest::HashWorld();

    // The empty slot 0 cannot be chosen; slots 1, 2 and 3 each give a message; then Escape.
    Keys({SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_DOWN, SDLK_RETURN, SDLK_ESCAPE});
    EXPECT_EQ(CP_LoadGame(0), 0);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(messages.size(), 3u);
    EXPECT_FALSE(loadedgame);
    EXPECT_FALSE(StartGame);
    EXPECT_EQ(savetest::HashWorld(), before);
    EXPECT_EQ(playstate, exit_playing);
}

TEST_F(Slots, QuickSaveAndQuickLoadActOnTheSlotOfTheFirstScreen) {
    // F8 before any slot was picked opens the save screen: slot 3, named "q".
    EXPECT_EQ(pickquick, 0);
    Keys({SDLK_DOWN, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN, SDLK_q, SDLK_RETURN});
    EXPECT_EQ(CP_CheckQuick(SDLK_F8), 1);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(pickquick, 1);
    EXPECT_STREQ(SaveGameNames[3], "q");
    EXPECT_EQ(playstate, exit_playing);

    // Now F8 saves into slot 3 at once, without a key.
    MoveOn(4);
    const uint64_t second = savetest::HashWorld();
    EXPECT_EQ(CP_CheckQuick(SDLK_F8), 1);
    EXPECT_STREQ(SaveGameNames[3], "q");
    const Bytes quick = ReadFile(SlotName(3));
    ASSERT_GT(quick.size(), 32u);
    EXPECT_EQ(quick[0], 'q');
    EXPECT_EQ(quick[1], 0);

    // F9 asks first: no keeps the game as it is, yes loads slot 3 and play goes on.
    MoveOn(2);
    const uint64_t third = savetest::HashWorld();
    Keys({SDLK_n});
    EXPECT_EQ(CP_CheckQuick(SDLK_F9), 1);
    EXPECT_EQ(savetest::HashWorld(), third);
    Keys({SDLK_y});
    EXPECT_EQ(CP_CheckQuick(SDLK_F9), 1);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(savetest::HashWorld(), second);
    EXPECT_FALSE(loadedgame);
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_TRUE(messages.empty());

    // Any other key is not a quick key.
    EXPECT_EQ(CP_CheckQuick(SDLK_F6), 0);
    EXPECT_EQ(CP_CheckQuick(SDLK_ESCAPE), 0);
}

TEST_F(Slots, EndGameKeyAsksAndAlwaysDisablesSaving) {
    pickquick = 1;
    MainMenu[mi_savegame].status = 1;
    Keys({SDLK_n});
    EXPECT_EQ(CP_CheckQuick(SDLK_F7), 1);
    EXPECT_EQ(MainMenu[mi_savegame].status, 0);
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_EQ(gamestate.lives, 3);
    EXPECT_EQ(pickquick, 1);

    Keys({SDLK_y});
    EXPECT_EQ(CP_CheckQuick(SDLK_F7), 1);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(playstate, exit_died);
    EXPECT_EQ(gamestate.lives, 0);
    EXPECT_EQ(pickquick, 0);
    EXPECT_EQ(killerobj, nullptr);
}

TEST_F(Slots, QuitKeyAsksAndEndsTheProgramOnYes) {
    Keys({SDLK_n});
    EXPECT_EQ(CP_CheckQuick(SDLK_F10), 1);
    EXPECT_TRUE(s.Done());
    EXPECT_EQ(WindowH, 200);
    EXPECT_EXIT(
        {
            Keys({SDLK_y});
            CP_CheckQuick(SDLK_F10);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
