// The debug keys and cheats with a scripted player: the commands' prompts and effects, the
// held combinations, the overhead map's colours and the screenshot names.

#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "agent.h"
#include "debug.h"
#include "draw.h"
#include "game.h"
#include "inter.h"
#include "menu_script.h"
#include "testmaps.h"

namespace {

using menutest::MenuTest;

class Debug : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        WorldReset();
        CombatReset();
        BuildTables();
        NewViewSize(19);
        InitActorList();
        player->x = player->y = (30 << 16) + 0x8000;
        player->tx = player->ty = 30;
        godmode = 0;
        noclip = false;
        singlestep = 0;
        extravbls = 1;
        bordercol = 127;
        playstate = exit_playing;
        gamestate.levelon = 2;
        IN_ClearKeysDown();
    }
    void TearDown() override {
        godmode = 0;
        singlestep = 0;
        extravbls = 1;
        bordercol = 127;
        IN_ClearKeysDown();
        MenuTest::TearDown();
    }
    // Runs a debug command with its letter held; `typed` is what the player types after it
    // (a Return follows), or a key that closes the box.
    bool Command(int letter, const char *typed) { return Chord(letter, typed, *typed ? SDLK_RETURN : SDLK_SPACE); }
    // Answers a command's prompt with `typed` and Return, an empty answer too.
    bool Answer(int letter, const char *typed) { return Chord(letter, typed, SDLK_RETURN); }
    // As the player runs a command: the letter pressed with Tab held is still the pending key
    // and character when the command starts.
    bool Chord(int letter, const char *typed, int last) {
        Restart();
        for (const char *c = typed; *c; c++) s.Keys({*c}, 100);
        s.Keys({last}, 100);
        IN_ClearKeysDown();
        Keyboard[SDLK_TAB] = true;
        Keyboard[letter] = true;
        LastScan = letter;
        LastASCII = char(letter);
        const bool drew = DebugKeys();
        Keyboard[letter] = false;
        return drew;
    }
    // A new script that goes on from the clock reached.
    void Restart() {
        const uint32_t now = s.clock;
        s = menutest::Script{};
        s.clock = now;
    }
    testmaps::SilentAudio audio;
};

// The bands, worked from the cases: 0 to 29 give 127 + 4n (29 gives 243), 30 to 56 give 19 + 4(n -
// 30) (56 gives 123), and from 57 on the colour is 127.
TEST_F(Debug, BorderColoursFollowTheirThreeBands) {
    const struct {
        const char *typed;
        int colour;
    } cases[] = {{"0", 127}, {"29", 243}, {"30", 19}, {"56", 123}, {"57", 127}, {"99", 127}, {"1", 131}};
    for (const auto &c : cases) {
        // A start value that no case expects, so a command that did nothing would show up even
        // where the result is 127.
        bordercol = 1;
        EXPECT_FALSE(Command(SDLK_b, c.typed)) << c.typed;
        EXPECT_EQ(bordercol, c.colour) << c.typed;
    }
    for (int n = 57; n <= 99; n++) EXPECT_EQ(DebugBorderColour(n), 127) << n;
    EXPECT_EQ(DebugBorderColour(100), 127);
}

TEST_F(Debug, NumberPromptsReadTheirAnswerAsADecimalIntegerAndANegativeOneChangesNothing) {
    // The answer read as atoi reads it: a trailing letter ends the number, an empty answer is 0.
    const struct {
        const char *typed;
        int colour;
        bool drew;
    } cases[] = {{"-1", 1, true}, {"1x", 131, false}, {"", 127, false}, {"5", 147, false}};
    for (const auto &c : cases) {
        bordercol = 1;
        EXPECT_EQ(Answer(SDLK_b, c.typed), c.drew) << "'" << c.typed << "'";
        EXPECT_EQ(bordercol, c.colour) << "'" << c.typed << "'";
    }
}

TEST_F(Debug, TheChordsLetterIsNotTakenAsTheFirstCharacterOfTheAnswer) {
    // One-character prompts take the digit typed, not the letter that started the command.
    gamestate.keys = 0;
    EXPECT_TRUE(Answer(SDLK_k, "2"));
    EXPECT_EQ(gamestate.keys, 1 << 1);
    EXPECT_TRUE(Answer(SDLK_v, "3"));
    EXPECT_EQ(extravbls, 3u);
    EXPECT_TRUE(Answer(SDLK_w, "5"));
    EXPECT_EQ(playstate, exit_warped);
    EXPECT_EQ(gamestate.levelon, 4);
    // An empty answer is 0: slow motion ends, and no key is given.
    singlestep = 14;
    EXPECT_TRUE(Answer(SDLK_s, ""));
    EXPECT_EQ(singlestep, 0u);
    EXPECT_TRUE(Answer(SDLK_k, ""));
    EXPECT_EQ(gamestate.keys, 1 << 1);
}

TEST_F(Debug, GodModeCyclesOnNoFlashOff) {
    // SetUp starts from 0, and the fourth step shows the cycle wrapping back to 1.
    const int expected[] = {1, 2, 0, 1};
    for (int next : expected) {
        EXPECT_TRUE(Command(SDLK_g, ""));
        EXPECT_EQ(godmode, next);
    }
}

// Levels are typed from 1 but stored from 0, so "10" ends as levelon 9. The refused entries run
// first, while playstate and levelon still hold their SetUp values.
TEST_F(Debug, WarpTakesOnlyTheEpisodesLevels) {
    const char *refused[] = {"0", BUILD_A ? "11" : "22"};
    for (const char *typed : refused) {
        EXPECT_TRUE(Command(SDLK_w, typed));
        EXPECT_EQ(playstate, exit_playing) << typed;
        EXPECT_EQ(gamestate.levelon, 2) << typed;
    }
    EXPECT_TRUE(Command(SDLK_w, BUILD_A ? "10" : "21"));
    EXPECT_EQ(playstate, exit_warped);
    EXPECT_EQ(gamestate.levelon, BUILD_A ? 9 : 20);
}

// A refused number leaves the earlier setting: 51 keeps the 14 just entered, and 9 keeps the
// extravbls of 1 from SetUp. Zero is a valid entry for both.
TEST_F(Debug, SlowMotionAndExtraDelayKeepTheirRanges) {
    EXPECT_TRUE(Command(SDLK_s, "14"));
    EXPECT_EQ(singlestep, 14u);
    EXPECT_TRUE(Command(SDLK_s, "51"));
    EXPECT_EQ(singlestep, 14u);
    EXPECT_TRUE(Command(SDLK_s, "0"));
    EXPECT_EQ(singlestep, 0u);
    EXPECT_TRUE(Command(SDLK_v, "9"));
    EXPECT_EQ(extravbls, 1u);
    EXPECT_TRUE(Command(SDLK_v, "0"));
    EXPECT_EQ(extravbls, 0u);
}

TEST_F(Debug, FreeItemsWithTheChainGunOwnedFillAmmoOnly) {
    GiveWeapon(weapon_chaingun);
    gamestate.ammo = 60;
    gamestate.health = 40;
    EXPECT_TRUE(Command(SDLK_i, ""));
    EXPECT_EQ(gamestate.bestweapon, weapon_chaingun);
    EXPECT_EQ(gamestate.ammo, 99);
    EXPECT_EQ(gamestate.health, 100);
}

TEST_F(Debug, ExitEndsTheLevelAndNoClipToggles) {
    param_startlevel = -1;
    EXPECT_FALSE(Command(SDLK_e, ""));
    EXPECT_EQ(playstate, exit_completed);
    EXPECT_TRUE(Command(SDLK_n, ""));
    EXPECT_TRUE(noclip);
    EXPECT_TRUE(Command(SDLK_n, ""));
    EXPECT_FALSE(noclip);
    EXPECT_FALSE(Command(SDLK_j, ""));  // no command
}

// What the print routines drew, line by line (pieces at the same row joined).
std::map<int, std::string> printedLines;
// Empty strings are skipped so that they add no row of their own. The map is keyed by py, so
// reading it back gives the rows from top to bottom.
void RecordPrint(const char *text) {
    if (*text) printedLines[py] += text;
}

TEST_F(Debug, TheRatioTableListsTimeAndRatiosOfTheFirstMaps) {
    const int maps = BUILD_A ? 8 : 10;
    for (LevelRatio &r : LevelRatios) r = {};
    // The last field is the time in seconds, shown first in the row: 75 becomes 1:15 and 605
    // becomes 10:05, with the seconds padded to two digits.
    LevelRatios[0] = {100, 50, 25, 75};
    LevelRatios[2] = {7, 0, 100, 605};
    LevelRatios[maps - 1] = {1, 2, 3, 59};
    if (maps < NUMLEVELRATIOS) LevelRatios[maps] = {9, 9, 9, 9};  // past the table's rows
    printedLines.clear();
    US_SetPrintRoutines(VW_MeasurePropString, RecordPrint);
    EXPECT_TRUE(Command(SDLK_l, ""));
    // The print routines are global, so the real drawing routine goes back before anything is
    // compared.
    US_SetPrintRoutines(VW_MeasurePropString, VWB_DrawPropString);
    for (LevelRatio &r : LevelRatios) r = {};

    std::vector<std::string> lines;
    for (const auto &row : printedLines) lines.push_back(row.second);
    std::vector<std::string> expected(static_cast<size_t>(maps));
    for (int i = 0; i < maps; i++) expected[size_t(i)] = std::to_string(i + 1) + " 0:00 0% 0% 0%";
    expected[0] = "1 1:15 100% 50% 25%";
    expected[2] = "3 10:05 7% 0% 100%";
    expected[size_t(maps - 1)] = std::to_string(maps) + " 0:59 1% 2% 3%";
    EXPECT_EQ(lines, expected);
}

TEST_F(Debug, TheExitKeyGoesOnToTheKeysAfterIt) {
    // E ends the level and the tests go on with F and the keys after it; a key before E wins
    // alone.
    const struct {
        std::vector<int> held;
        bool drew;
        bool ended;
        const char *first;  // the first line printed, or "" for none
    } cases[] = {
        {{SDLK_e}, false, true, ""},
        {{SDLK_e, SDLK_f}, true, true, "x:"},
        {{SDLK_e, SDLK_x}, true, true, "Extra stuff!"},
        {{SDLK_d, SDLK_e}, true, false, "Frames-per-second"},
    };
    param_startlevel = -1;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "first held " << char(c.held[0]) << ", " << c.held.size() << " keys");
        playstate = exit_playing;
        fpscounter = false;
        Restart();
        s.Keys({SDLK_SPACE}, 100);
        IN_ClearKeysDown();
        Keyboard[SDLK_TAB] = true;
        for (int k : c.held) Keyboard[k] = true;
        printedLines.clear();
        US_SetPrintRoutines(VW_MeasurePropString, RecordPrint);
        EXPECT_EQ(DebugKeys(), c.drew);
        US_SetPrintRoutines(VW_MeasurePropString, VWB_DrawPropString);
        for (int k : c.held) Keyboard[k] = false;
        EXPECT_EQ(playstate == exit_completed, c.ended);
        const std::string first = printedLines.empty() ? "" : printedLines.begin()->second;
        EXPECT_EQ(first.rfind(c.first, 0), 0u) << first;
    }
    fpscounter = false;
    playstate = exit_playing;
}

TEST_F(Debug, TheOverheadMapReadsTheLevel) {
    static uint16_t objects[MAPSIZE * MAPSIZE];
    std::memset(objects, 0, sizeof objects);
    uint16_t *saved = mapsegs[1];
    mapsegs[1] = objects;
    actorat[1][1] = nullptr;
    spotvis[1][1] = 0;
    actorat[2][1] = nullptr;
    spotvis[2][1] = 1;
    actorat[3][1] = CodeCell(BLOCKCODE);
    actorat[4][1] = CodeCell(5);  // a wall
    actorat[5][1] = CodeCell(128 | 3);  // a door
    actorat[6][1] = CodeCell(7);  // a push wall not yet pushed
    // The map plane is indexed as y * MAPSIZE + x, whereas actorat takes [x][y]; both refer to
    // tile (6, 1) here.
    objects[1 * MAPSIZE + 6] = 98;
    GetNewActor();
    newobj->flags = FL_HITTABLE;
    actorat[7][1] = newobj;
    // newobj moves on to the new actor, so the previous one had to be stored in actorat first.
    GetNewActor();
    newobj->flags = 0;  // a corpse: like an empty tile
    actorat[8][1] = newobj;
    spotvis[8][1] = 1;
    EXPECT_EQ(OverheadColour(1, 1), 0);
    EXPECT_EQ(OverheadColour(2, 1), 111);
    EXPECT_EQ(OverheadColour(3, 1), 158);
    EXPECT_EQ(OverheadColour(4, 1), 154);
    EXPECT_EQ(OverheadColour(5, 1), 146);
    EXPECT_EQ(OverheadColour(6, 1), 171);
    objects[1 * MAPSIZE + 6] = 0;  // pushed: its mark is gone
    EXPECT_EQ(OverheadColour(6, 1), 154);
    EXPECT_EQ(OverheadColour(7, 1), 72);
    EXPECT_EQ(OverheadColour(8, 1), 111);

    // The player's tile is drawn last, in colour 15.
    player->tx = 4;
    player->ty = 1;
    EXPECT_TRUE(Command(SDLK_o, ""));
    // The map starts at pixel (32, 16) with two pixels to a tile, so tile (4, 1) lies at (32 + 8,
    // 16 + 2). It holds 15 instead of the wall's 154, while its neighbour (3, 1) keeps 158.
    EXPECT_EQ(videotest::VideoMode::BufferAt(32 + 8, 16 + 2), 15);
    EXPECT_EQ(videotest::VideoMode::BufferAt(32 + 6, 16 + 2), 158);
    WorldReset();
    mapsegs[1] = saved;
}

TEST_F(Debug, ScreenshotsTakeTheFirstFreeNameAndNeverOverwrite) {
    WriteBytes("TSHOT000.BMP", {1});
    WriteBytes("TSHOT001.BMP", {2});
    EXPECT_TRUE(PictureGrabberWrite());
    // A BMP's file and info headers take 14 + 40 = 54 bytes, so a larger file also holds picture
    // data.
    EXPECT_GT(ReadBytes("TSHOT002.BMP").size(), 54u);
    EXPECT_EQ(ReadBytes("TSHOT000.BMP"), std::vector<unsigned char>{1});

    char name[13];
    // With 000 to 002 already there, this takes every remaining three-digit name, and the next
    // grab has to fail.
    for (int i = 3; i < 1000; i++) {
        std::snprintf(name, sizeof name, "TSHOT%03d.BMP", i);
        WriteBytes(name, {3});
    }
    EXPECT_FALSE(PictureGrabberWrite());
    EXPECT_EQ(ReadBytes("TSHOT999.BMP"), std::vector<unsigned char>{3});
    EXPECT_TRUE(Command(SDLK_p, ""));  // the failure box
}

TEST_F(Debug, TheSuppliesCheatFillsUpAndAddsTenMinutes) {
    gamestate.health = 20;
    gamestate.ammo = 3;
    gamestate.keys = 0;
    gamestate.score = 5000;
    gamestate.playtime = 100;
    s.Keys({SDLK_SPACE}, 100);
    Keyboard[SDLK_u] = Keyboard[SDLK_o] = Keyboard[SDLK_r] = true;
    EXPECT_FALSE(CheckCheatKeys());
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(gamestate.ammo, 99);
    EXPECT_EQ(gamestate.keys, 3);
    EXPECT_EQ(gamestate.score, 0);
    // Ten minutes at 70 tics a second: 10 * 60 * 70 = 42000.
    EXPECT_EQ(gamestate.playtime, 100 + 42000);
    EXPECT_EQ(gamestate.bestweapon, weapon_chaingun);
}

TEST_F(Debug, UnlockingNeedsTheDebugOption) {
    const bool option = param_debugmode;
    DebugOk = 0;
    param_debugmode = false;
    Keyboard[SDLK_INSERT] = Keyboard[SDLK_PAGEDOWN] = Keyboard[SDLK_END] = true;
    EXPECT_FALSE(CheckCheatKeys());
    EXPECT_EQ(DebugOk, 0);
    param_debugmode = true;
    s.Keys({SDLK_SPACE}, 100);
    // The combination is set again so that the second call does not depend on what the first left
    // in Keyboard.
    Keyboard[SDLK_INSERT] = Keyboard[SDLK_PAGEDOWN] = Keyboard[SDLK_END] = true;
    EXPECT_FALSE(CheckCheatKeys());
    EXPECT_EQ(DebugOk, 1);
    DebugOk = 0;
    param_debugmode = option;
}

#if BUILD_B
TEST_F(Debug, TabJF11SwitchesGodModeWithoutTheDebugKeys) {
    DebugOk = 0;
    godmode = 2;  // set through G: the switch still turns it off
    s.Keys({SDLK_SPACE}, 100);
    Keyboard[SDLK_TAB] = Keyboard[SDLK_j] = Keyboard[SDLK_F11] = true;
    EXPECT_TRUE(CheckCheatKeys());
    EXPECT_EQ(godmode, 0);
    // From 0 the switch goes to 1, and from 2 it went to 0, so unlike the G command it never steps
    // from 1 to 2.
    s.Keys({SDLK_SPACE}, 100);
    Keyboard[SDLK_TAB] = Keyboard[SDLK_j] = Keyboard[SDLK_F11] = true;
    EXPECT_TRUE(CheckCheatKeys());
    EXPECT_EQ(godmode, 1);
    Keyboard[SDLK_TAB] = Keyboard[SDLK_j] = true;  // without F11: nothing
    Keyboard[SDLK_F11] = false;
    EXPECT_FALSE(CheckCheatKeys());
    EXPECT_EQ(godmode, 1);
    EXPECT_EQ(DebugOk, 0);
}
#endif

}  // namespace
