// Saved-game files: the layout byte for byte, the state codes, the checksum, loading with its
// push-wall settling and kept counters, damaged and refused files, and saves that cannot be
// written keeping the earlier file.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "clock.h"
#include "game.h"
#include "inter.h"
#include "play.h"
#include "savegame.h"
#include "savegame_testutil.h"
#include "state.h"
#include "state_ai.h"
#include "testmaps.h"
#include "testutil.h"

// Declared by hand for the state-code tests; the type has to stay the same as in the definitions.
extern statestruct s_grdpath1s, s_rocket;

namespace {

using namespace savetest;
using testmaps::Level;
using Bytes = std::vector<unsigned char>;

// The first two are placed as map objects by Fixture. The last marks a wall as a secret one, and
// is the value the tests look for in mapsegs[1] to see whether a push wall has been settled.
constexpr word STAND_GUARD_EAST = 108, TREASURE = 52, PUSHWALLMARK = 98;
// Compared as a whole, line breaks included, so a change of wording in the loader has to be made
// here too.
constexpr const char *DAMAGED =
    "Your saved game file\nlooks \"damaged\" somehow.\nStill, you may carry on and\nplay regardless.";

// At file scope because the hook is set to a lambda without captures, which could not reach a
// member of the fixture.
std::vector<std::string> messages;

// The game's state is global, so SetUp puts it back before each test. A test then builds a level
// with Start, changes the globals directly, and goes through Save and Load, which handle the slot
// files in the scratch directory. Comparing HashWorld before and after shows whether a world was
// restored or left alone.
class SaveGame : public ::testing::Test {
protected:
    ScratchDir dir;
    // The game clock reads this member through its address and nothing here advances it, so time
    // stands still. TearDown must detach the clock before the fixture is destroyed, or it would
    // keep a dangling pointer.
    uint32_t clockms = 0;
    testmaps::SilentAudio audio;
    std::unique_ptr<testmaps::MapFile> maps;

    void SetUp() override {
        WorldReset();
        CombatReset();
        std::memset(LevelRatios, 0, sizeof LevelRatios);
        loadedgame = demoplayback = demorecord = false;
        lastgamemusicoffset = 0;
        CLK_SetManual(&clockms);
        messages.clear();
        saveMessageHook = [](const char *text) { messages.push_back(text); };
    }
    void TearDown() override {
        saveMessageHook = nullptr;
        loadedgame = false;
        CLK_SetManual(nullptr);
        maps.reset();
    }

    // Guards at (35, 30) in area 0 and (45, 35) beyond the door at (40, 30), a treasure at
    // (25, 25), a secret wall at (10, 10); the player starts at (30, 30) facing east.
    static Level Fixture() {
        Level l = Level::Walled(0).Split(40, 1).Door(40, 30, true);
        // Order matters to the tests: the list runs player, guard at (35, 30), guard at (45, 35),
        // so Nth(1) and Nth(2) are these two guards and the saved records follow in that order.
        l.Start(30, 30, 1).Object(35, 30, STAND_GUARD_EAST).Object(45, 35, STAND_GUARD_EAST);
        // The mark and wall 7 share one tile, which makes it a push wall and gives the level its
        // single secret.
        l.Object(25, 25, TREASURE).Wall(10, 10, 7).Object(10, 10, PUSHWALLMARK);
        return l;
    }
    void Start(const Level &level, int levelon = 0) {
        // Assigning alone would build the new map file first and destroy the old one afterwards.
        // Resetting here makes sure the old one is gone before the next is set up.
        maps.reset();
        maps = std::make_unique<testmaps::MapFile>(std::vector<std::pair<int, Level>>{{levelon, level}});
        NewGame(2, 0);
        // The level number is set after NewGame, which starts the game state afresh, and before
        // SetupGameLevel builds the level. It has to equal the slot the map was written to.
        gamestate.levelon = int16_t(levelon);
        SetupGameLevel();
    }
    // Slot files live in the scratch directory; the map files in one of their own.
    std::string Path(const char *name) const { return dir.path() + "/" + name; }
    Bytes Save(const char *name = "savegam0.tst", const char *description = "Slot name") {
        // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
        // function that returns one. After a failed save the test goes on and reports what it
        // reads.
        EXPECT_TRUE(SaveGameFile(Path(name).c_str(), description, 0, 0));
        return ReadBytes(Path(name));
    }
    void Write(const Bytes &b, const char *name = "savegam0.tst") { WriteBytes(Path(name), b); }
    bool Load(const char *name = "savegam0.tst") {
        // The flag is on only around the call and is cleared on failure too, so a later Start in
        // the same test sets up a fresh level and not a loaded one.
        loadedgame = true;
        const bool ok = LoadGameFile(Path(name).c_str(), 0, 0);
        loadedgame = false;
        return ok;
    }
    // Place 0 is the player and 1 the first actor after it. A place past the end gives null, which
    // callers do not check, so they must ask only for actors their level has.
    static objstruct *Nth(int place) {
        objstruct *ob = player;
        while (place-- && ob) ob = ob->next;
        return ob;
    }
};

// ---------------------------------------------------------------------------------------------
// State codes and the checksum step
// ---------------------------------------------------------------------------------------------

TEST_F(SaveGame, StateCodesCountTwentyForEachPlaceFromTheirReference) {
    // A code is 20 times the distance in the state table from a reference state: s_player for the
    // player, s_grdstand for the others. s_grdpath1s stands two places after s_grdstand, hence 40.
    // s_rocket stands before it, by 6 places in one build and 12 in the other, hence -120 or -240.
    EXPECT_EQ(StateCode(&s_player, true), 0);
    EXPECT_EQ(StateCode(&s_attack, true), 20);
    EXPECT_EQ(StateCode(&s_grdstand, false), 0);
    EXPECT_EQ(StateCode(&s_grdpath1, false), 20);
    EXPECT_EQ(StateCode(&s_grdpath1s, false), 40);
    EXPECT_EQ(StateCode(&s_rocket, false), BUILD_A ? -120 : -240);
    // A record's own reference only: the player is never in an enemy's state, nor the reverse.
    EXPECT_EQ(StateCode(&s_grdstand, true), NOSTATECODE);
    EXPECT_EQ(StateCode(&s_player, false), NOSTATECODE);
    // A state outside the table has no place to count from, so it must yield NOSTATECODE and not a
    // number computed from its address.
    statestruct elsewhere{};
    EXPECT_EQ(StateCode(&elsewhere, false), NOSTATECODE);

    EXPECT_EQ(StateFromCode(20, true), &s_attack);
    EXPECT_EQ(StateFromCode(40, false), &s_grdpath1s);
    EXPECT_EQ(StateFromCode(BUILD_A ? -120 : -240, false), &s_rocket);
    // 7 and -7 are no multiples of 20, the large values lie far outside the table at both ends,
    // and INT32_MIN and INT32_MAX probe overflow. 20 * numsavestates is a table's length past the
    // reference, so it lies beyond the end wherever the reference stands.
    for (const int32_t bad : {7, -7, 20 * 100000, -20 * 100000, INT32_MIN, INT32_MAX, 20 * numsavestates})
        EXPECT_EQ(StateFromCode(bad, false), nullptr) << bad;
    // One place before the player's own reference is refused, although negative codes are valid
    // for other actors.
    EXPECT_EQ(StateFromCode(-20, true), nullptr);
}

TEST_F(SaveGame, EveryStateOfTheTableLeadsToAStateOfTheTable) {
    for (int i = 0; i < numsavestates; i++) {
        // An actor saved in any state moves on to `next` and may be saved again there, so the
        // table has to be closed under that step. A null `next` ends a chain and needs no entry.
        const statestruct *next = savestates[i]->next;
        if (!next) continue;
        bool found = false;
        for (int j = 0; j < numsavestates; j++) found = found || savestates[j] == next;
        EXPECT_TRUE(found) << "state " << i;
        // A state listed twice would have two codes, and saving a loaded game might then not give
        // the same bytes.
        for (int j = 0; j < i; j++) EXPECT_NE(savestates[j], savestates[i]) << "twice: " << i;
    }
}

TEST_F(SaveGame, ChecksumAddsTheXorOfEachBytePair) {
    const unsigned char bytes[] = {1, 2, 3, 0xFF};
    // Three bytes make two neighbouring pairs: 1^2 is 3 and 2^3 is 1, so 10 becomes 14. The fourth
    // byte adds 3^0xFF, which is 252, giving 256 from zero. Fewer than two bytes make no pair and
    // leave the start value as it was.
    EXPECT_EQ(DoChecksum(bytes, 3, 10), 10 + (1 ^ 2) + (2 ^ 3));
    EXPECT_EQ(DoChecksum(bytes, 4, 0), (1 ^ 2) + (2 ^ 3) + (3 ^ 0xFF));
    EXPECT_EQ(DoChecksum(bytes, 1, 5), 5);
    EXPECT_EQ(DoChecksum(bytes, 0, 5), 5);
}

// ---------------------------------------------------------------------------------------------
// The layout
// ---------------------------------------------------------------------------------------------

TEST_F(SaveGame, TheFileHoldsEverySectionWhereTheLayoutPutsIt) {
    Start(Fixture());
    gametype &g = gamestate;
    // The values are mostly different from each other and from those of a new game, so a field
    // written at the wrong offset shows up as a wrong number.
    g.prevscore = 1111;
    g.score = 2222;
    g.lives = 4;
    g.health = 77;
    g.ammo = 33;
    g.keys = 3;
    g.bestweapon = weapon_chaingun;
    g.weapon = weapon_machinegun;
    g.selweapon = weapon_machinegun;
    g.episode = 0;
    g.kills = 2;
    g.playtime = 0x12345;
    g.bosskilly = -5;
    g.victory = 1;
    LevelRatios[1] = {50, 60, 70, 125};
    lastgamemusicoffset = 1234;
    // Only the stored push-wall fields are set. pwallstate is left alone, so no wall is in motion.
    pwallx = 10;
    pwally = 11;
    pwalldir = 2;
    pwalltile = 7;
    areaconnect[0][1] = areaconnect[1][0] = 1;

    const Bytes b = Save("savegam3.tst", "A name");
    // Four records of equal size: the end marker takes as much room as an actor.
    ASSERT_EQ(b.size(), size_t(PLAYER + ACTOR * 4 + TAIL));  // player, two guards, end marker
    EXPECT_EQ(std::string(reinterpret_cast<const char *>(b.data())), "A name");
    // The name fills bytes 0 to 5. The rest of the 32-byte field must be zero and not leftover
    // memory.
    for (int i = 6; i < 32; i++) EXPECT_EQ(b[size_t(i)], 0) << i;

    EXPECT_EQ(LE16(b, 32), 2u);                       // difficulty
    EXPECT_EQ(LE32(b, 36), 1111u);                    // prevscore
    EXPECT_EQ(LE32(b, 40), 2222u);                    // score
    // Not set above: this is the value a new game starts with.
    EXPECT_EQ(LE32(b, 44), 40000u);                   // nextlife
    EXPECT_EQ(LE16(b, 48), 4u);                       // lives
    EXPECT_EQ(LE16(b, 50), 77u);                      // health
    EXPECT_EQ(LE16(b, 52), 33u);                      // ammo
    EXPECT_EQ(LE16(b, 54), 3u);                       // keys
    EXPECT_EQ(LE32(b, 56), uint32_t(weapon_chaingun));   // bestweapon
    EXPECT_EQ(LE32(b, 60), uint32_t(weapon_machinegun)); // weapon
    EXPECT_EQ(LE16(b, 82), 2u);                       // kills
    EXPECT_EQ(LE16(b, 88), 2u);                       // killsmax: the two guards
    EXPECT_EQ(LE16(b, 86), 1u);                       // treasuresmax
    EXPECT_EQ(LE16(b, 84), 1u);                       // secretsmax
    EXPECT_EQ(LE32(b, 90), 0x12345u);                 // playtime
    EXPECT_EQ(LE32(b, 98), uint32_t(-5));             // bosskilly
    EXPECT_EQ(b[102], 1);                             // victory
    // Each level's ratios take 16 bytes, so entry 1 begins at 16, and its last value, the 125
    // seconds, at 16 + 12 = 28.
    EXPECT_EQ(LE32(b, RATIOS + 16), 50u);
    EXPECT_EQ(LE32(b, RATIOS + 28), 125u);

    EXPECT_EQ(b[size_t(TILEMAP + 10 * 64 + 10)], 7);    // [x][y]: x * 64 + y
    // A door tile is 0x80 with the door's number in the low bits, so door 0 is 0x80 exactly.
    EXPECT_EQ(b[size_t(TILEMAP + 40 * 64 + 30)], 0x80); // door 0
    EXPECT_EQ(b[size_t(TILEMAP + 40 * 64 + 29)], 1 | JAMBBIT);  // beside the door
    // A collision cell holds a code in place of a pointer: small values for walls, 0x80 plus the
    // number for a door, and 0x8000 plus the place in the live list for an actor. The first guard
    // is at place 1, hence 0x8001 below.
    EXPECT_EQ(LE16(b, ACTORAT + 2 * (40 * 64 + 30)), 0x80u);
    EXPECT_EQ(LE16(b, ACTORAT + 2 * (0 * 64 + 5)), 1u);
    EXPECT_EQ(LE16(b, ACTORAT + 2 * (35 * 64 + 30)), 0x8001u);  // the first guard
    EXPECT_EQ(LE16(b, ACTORAT + 2 * (45 * 64 + 35)), 0x8002u);
    EXPECT_EQ(LE16(b, ACTORAT + 2 * (30 * 64 + 30)), 0u);       // the player is never marked
    EXPECT_EQ(b[size_t(AREACONNECT + 1)], 1);
    // A row has 37 areas, so the pair [1][0] lies at 1 * 37 + 0. Together with offset 1 for [0][1]
    // it fixes both the row length and the order.
    EXPECT_EQ(b[size_t(AREACONNECT + 37)], 1);
    EXPECT_EQ(b[size_t(AREABYPLAYER)], 1);
    EXPECT_EQ(b[size_t(AREABYPLAYER + 1)], 0);

    EXPECT_EQ(LE32(b, PLAYER), 1u);                               // active
    EXPECT_EQ(LE32(b, PLAYER + 6), uint32_t(cl_player));          // objclass
    EXPECT_EQ(LE32(b, PLAYER + 10), 0u);                          // s_player
    EXPECT_EQ(LE32(b, PLAYER + 14), FL_NOMARK);                   // flags
    EXPECT_EQ(LE32(b, PLAYER + 26), uint32_t(TileCentre(30)));    // x
    EXPECT_EQ(LE16(b, PLAYER + 34), 30u);                         // tx
    EXPECT_EQ(LE16(b, PLAYER + 51), 0u);                          // angle: facing east
    // The list links are written as zeros. Addresses mean nothing in another run and would make
    // two saves of the same world differ.
    for (int i = 65; i < 73; i++) EXPECT_EQ(b[size_t(PLAYER + i)], 0) << i;  // links
    const int guard = PLAYER + ACTOR;
    EXPECT_EQ(LE32(b, guard + 6), uint32_t(cl_guard));
    EXPECT_EQ(LE32(b, guard + 10), 0u);  // s_grdstand
    EXPECT_EQ(LE16(b, guard + 34), 35u);
    EXPECT_EQ(LE16(b, guard + 53), 25u);  // health
    // The reader finds the end of the actors by this value in the first field, where the live
    // player's record has 1.
    EXPECT_EQ(LE32(b, guard + 2 * ACTOR), uint32_t(-1));  // the end marker

    // The number of actors varies, so everything behind them has no fixed offset. Tail works the
    // positions out from the size of the file.
    const Tail t(b.size());
    EXPECT_EQ(LE16(b, t.statcount), 1u);
    EXPECT_EQ(b[size_t(t.statics)], 25);
    EXPECT_EQ(b[size_t(t.statics + 1)], 25);
    // An index takes the place of the pointer into spotvis: column 25, row 25 gives 25 * 64 + 25 =
    // 1625.
    EXPECT_EQ(LE32(b, t.statics + 4), uint32_t(25 * 64 + 25));  // the spotvis cell
    EXPECT_EQ(LE32(b, t.statics + 8), FL_PICKUP);
    EXPECT_EQ(b[size_t(t.doors)], 40);
    EXPECT_EQ(b[size_t(t.doors + 1)], 30);
    EXPECT_EQ(b[size_t(t.doors + 2)], 1);  // vertical
    EXPECT_EQ(LE32(b, t.doors + 4), uint32_t(dm_closed));
    EXPECT_EQ(b[size_t(t.pwalltile)], 7);
    EXPECT_EQ(LE16(b, t.pwallx), 10u);
    EXPECT_EQ(LE16(b, t.pwally), 11u);
    EXPECT_EQ(b[size_t(t.pwalldir)], 2);
    // The stored sum is compared with one the test helper works out from the file's own bytes.
    EXPECT_EQ(int32_t(LE32(b, t.checksum)), FileChecksum(b));
    EXPECT_EQ(LE32(b, t.music), 1234u);
}

TEST_F(SaveGame, TheDescriptionIsCutToThirtyOneCharactersAndZeroFilled) {
    Start(Fixture());
    const std::string longname(40, 'x');
    const Bytes b = Save("savegam1.tst", longname.c_str());
    for (int i = 0; i < 31; i++) EXPECT_EQ(b[size_t(i)], 'x');
    // 31 characters plus this zero fill the field, so a longer name can neither lose its
    // terminator nor run into the difficulty at byte 32.
    EXPECT_EQ(b[31], 0);
    EXPECT_EQ(b[32], 2);  // the game state follows at once
}

TEST_F(SaveGame, APlayerAloneIsFollowedByTheEndMarker) {
    Start(Level::Walled(0).Start(20, 20));
    const Bytes b = Save();
    ASSERT_EQ(b.size(), size_t(PLAYER + 2 * ACTOR + TAIL));
    EXPECT_EQ(LE32(b, PLAYER + ACTOR), uint32_t(-1));

    // Loading over a level with three objects shows that the actors of the running game are
    // dropped: the list must end at the player and lastobj must point there.
    Start(Fixture());
    ASSERT_EQ(objcount, 3);
    ASSERT_TRUE(Load());
    EXPECT_EQ(objcount, 1);
    EXPECT_EQ(player->next, nullptr);
    EXPECT_EQ(lastobj, player);
    EXPECT_EQ(player->tx, 20);
    EXPECT_TRUE(messages.empty());
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

TEST_F(SaveGame, ALoadedGameIsTheSavedWorld) {
    Start(Fixture());
    // Play a little: the door opens, the first guard chases and takes a wound, an item is
    // dropped, the player has moved.
    OpenDoor(0);
    tics = 10;
    MoveDoors();
    objstruct *guard = Nth(1);
    NewState(guard, &s_grdchase1);
    guard->flags |= FL_ATTACKING;
    guard->health = 9;
    PlaceItemType(st_clip, 33, 31);
    Thrust(0, 0x4000);
    player->angle = 45;
    gamestate.score = 700;
    gamestate.kills = 1;
    gamestate.treasures = 1;
    gamestate.secrets = 0;
    LevelRatios[0] = {100, 0, 50, 61};
    // Taken before the save, so a save that altered the world it was writing would be noticed as
    // well.
    const uint64_t saved = HashWorld();
    Save();

    Start(Fixture());  // the level afresh, played differently
    // A fresh level could resemble the saved one in part. These changes, and the check that the
    // hashes differ, make sure that equality afterwards is the work of the load.
    Nth(2)->health = 1;
    PushWall(10, 10, 3);
    ASSERT_NE(HashWorld(), saved);
    ASSERT_TRUE(Load());
    EXPECT_EQ(HashWorld(), saved);
    EXPECT_TRUE(messages.empty());
}

TEST_F(SaveGame, CountersAreTheSavedGamesNotAFreshSetupsOwn) {
    Start(Fixture());
    // None of the three totals is the level's own, which counts 2 guards, 1 secret and 1 treasure.
    // A load that kept the numbers of its fresh setup would show 2, 1 and 1.
    gamestate.kills = 5;
    gamestate.killsmax = 9;
    gamestate.secrets = 0;
    gamestate.secretsmax = 4;
    gamestate.treasures = 3;
    gamestate.treasuresmax = 8;
    gamestate.playtime = 900;
    Save();
    Start(Fixture());
    ASSERT_TRUE(Load());
    EXPECT_EQ(gamestate.kills, 5);
    EXPECT_EQ(gamestate.killsmax, 9);
    EXPECT_EQ(gamestate.secretsmax, 4);
    EXPECT_EQ(gamestate.treasures, 3);
    EXPECT_EQ(gamestate.treasuresmax, 8);
    EXPECT_EQ(gamestate.playtime, 900);
}

TEST_F(SaveGame, APushWallThatSlidAwayIsSettledAndItsMarkCleared) {
    // The level's edge at (63, 19) is floor of area 5: a west neighbour taken without the grid
    // check would read it for the tile at (0, 20).
    Level l = Fixture().Floor(9, 10, 3).Object(0, 20, PUSHWALLMARK).Floor(63, 19, 5);
    Start(l);
    // The player is put directly west of the wall to push it east. Position, tile and area
    // describe the same place and have to be changed together.
    player->x = TileCentre(9);
    player->y = TileCentre(10);
    player->tx = 9;
    player->ty = 10;
    player->area = 3;
    PushWall(10, 10, 1);  // east
    tics = 4;
    // The bound only keeps a wall that never stops from hanging the test. A finished push has
    // moved the wall two tiles, from column 10 to column 12.
    for (int i = 0; i < 100 && pwallstate; i++) MovePWalls();
    ASSERT_EQ(pwallstate, 0);
    ASSERT_EQ(tilemap[10][10], 0);
    ASSERT_EQ(tilemap[12][10], 7);
    tilemap[0][20] = 0;  // the edge wall had left its tile as well
    Save();

    Start(l);
    ASSERT_TRUE(Load());
    // The map planes are indexed y * 64 + x, the other way round from tilemap's [x][y]. For (10,
    // 10) it makes no difference, but for (0, 20) the cell is 20 * 64 + 0.
    EXPECT_EQ(mapsegs[1][10 * 64 + 10], 0);             // no longer a secret
    EXPECT_EQ(mapsegs[0][10 * 64 + 10], AREABASE + 3);  // the west neighbour's area
    EXPECT_EQ(mapsegs[1][20 * 64 + 0], 0);
    // One cell before 20 * 64 is 1279, which is (63, 19) in the row above. Without a column check
    // the result would be AREABASE + 5.
    EXPECT_EQ(mapsegs[0][20 * 64 + 0], AREABASE + 0);   // the east neighbour's: west is outside
}

TEST_F(SaveGame, WithoutSecretsNoPushWallIsSettled) {
    Start(Fixture());
    // The tile is empty as if the wall had slid away, yet no secret is counted. The load must then
    // leave both the mark and wall 7 in the map planes.
    tilemap[10][10] = 0;
    gamestate.secrets = 0;
    Save();
    Start(Fixture());
    ASSERT_TRUE(Load());
    EXPECT_EQ(mapsegs[1][10 * 64 + 10], PUSHWALLMARK);
    EXPECT_EQ(mapsegs[0][10 * 64 + 10], 7);
}

TEST_F(SaveGame, OnlyChecksummedBytesMakeTheFileDamaged) {
    Start(Fixture());
    gamestate.score = 5000;
    // Every value differs from what a damaged file is reduced to, so both outcomes can be told
    // apart field by field.
    gamestate.prevscore = 4000;
    gamestate.lives = 5;
    gamestate.weapon = gamestate.bestweapon = gamestate.selweapon = weapon_chaingun;
    gamestate.ammo = 90;
    const Bytes good = Save();
    const Tail t(good.size());
    struct Case {
        const char *what;
        int offset;
        bool damaged;
    };
    // The flag says whether the changed byte is covered by the checksum. The last six are outside
    // it: changing them is neither noticed nor punished.
    const Case cases[] = {
        {"tile map", TILEMAP + 20 * 64 + 20, true},
        {"collision grid", ACTORAT + 2 * (20 * 64 + 20), true},
        {"level ratios", RATIOS + 5, true},
        {"door position", t.doorpositions + 3, true},
        {"push-wall position", t.pwallpos, true},
        {"area connections", AREACONNECT + 40, false},
        {"player areas", AREABYPLAYER + 3, false},
        {"actor record", PLAYER + ACTOR + 39, false},  // a guard's screen column
        {"push-wall tile", t.pwalltile, false},
        {"music offset", t.music, false},
        {"description", 20, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Bytes b = good;
        // Flipping the lowest bit keeps the value within what the loader accepts. A value out of
        // range would have the file refused, which is a different outcome from damaged.
        b[size_t(c.offset)] ^= 0x01;
        Write(b);
        messages.clear();
        Start(Fixture());
        ASSERT_TRUE(Load());
        if (c.damaged) {
            // Damaged is not refused: the load succeeds after exactly one message, but score,
            // lives, weapons and ammunition are cut back.
            ASSERT_EQ(messages, std::vector<std::string>{DAMAGED});
            EXPECT_EQ(gamestate.score, 0);
            EXPECT_EQ(gamestate.prevscore, 0);
            EXPECT_EQ(gamestate.lives, 1);
            EXPECT_EQ(gamestate.weapon, weapon_pistol);
            EXPECT_EQ(gamestate.bestweapon, weapon_pistol);
            EXPECT_EQ(gamestate.selweapon, weapon_pistol);
            EXPECT_EQ(gamestate.ammo, 8);
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(gamestate.score, 5000);
            EXPECT_EQ(gamestate.weapon, weapon_chaingun);
        }
    }
    // The damaged level is played all the same, with the changed tile.
    Bytes b = good;
    b[size_t(TILEMAP + 20 * 64 + 20)] = 9;
    Write(b);
    ASSERT_TRUE(Load());
    EXPECT_EQ(tilemap[20][20], 9);
}

TEST_F(SaveGame, AStoredMusicOffsetBelowZeroBecomesZero) {
    Start(Fixture());
    lastgamemusicoffset = -44;
    Save();
    // Something other than the expected zero, so that a load which leaves the variable alone does
    // not pass.
    lastgamemusicoffset = 99;
    ASSERT_TRUE(Load());
    EXPECT_EQ(lastgamemusicoffset, 0);
}

// ---------------------------------------------------------------------------------------------
// Refused files
// ---------------------------------------------------------------------------------------------

// The fixture's file with `count` copies of the first guard's record in place of its actors.
Bytes WithGuards(const Bytes &good, int count) {
    // Keeps everything up to the end of the player's record. The end marker and the tail are taken
    // from the back of the file, TAIL + ACTOR bytes, so the guards are put in between and all
    // later sections stay in order.
    Bytes b(good.begin(), good.begin() + PLAYER + ACTOR);
    const Bytes guard(good.begin() + PLAYER + ACTOR, good.begin() + PLAYER + 2 * ACTOR);
    for (int i = 0; i < count; i++) b.insert(b.end(), guard.begin(), guard.end());
    b.insert(b.end(), good.end() - TAIL - ACTOR, good.end());
    // Only the first guard's tile is marked, so every cell names an actor the file restores.
    SetLE16(b, ACTORAT + 2 * (45 * 64 + 35), 0);
    return b;
}

TEST_F(SaveGame, DamagedFilesAreRefusedWithTheRunningGameUntouched) {
    Start(Fixture());
    const Bytes good = Save();
    const Tail t(good.size());
    const int guard = PLAYER + ACTOR;
    using Damage = std::function<void(Bytes &)>;
    // These helpers return closures that run later from the table, so they capture offset and
    // value by copy; the parameters are gone by then.
    auto cut = [](size_t length) { return Damage([length](Bytes &b) { b.resize(length); }); };
    auto put16 = [](int at, uint32_t v) { return Damage([=](Bytes &b) { SetLE16(b, at, v); }); };
    auto put32 = [](int at, uint32_t v) { return Damage([=](Bytes &b) { SetLE32(b, at, v); }); };
    auto put8 = [](int at, uint8_t v) { return Damage([=](Bytes &b) { b[size_t(at)] = v; }); };
    struct Case {
        const char *what;
        Damage damage;
    };
    // Many values are the first one past a limit. Places run from 0 to 2 here, so 0x8003 names
    // nobody; 0xC0 is door 64; 4096 is 64 * 64, one past the last cell. Cuts fall inside a
    // section, so a reader that checks only between sections would be caught. Other entries are
    // valid alone but contradict another field, such as an open door whose tile is still blocked.
    const std::vector<Case> cases = {
        {"empty file", cut(0)},
        {"31 bytes", cut(31)},
        {"description only", cut(32)},
        {"inside the game state", cut(GAMESTATE + 40)},
        {"inside the level ratios", cut(RATIOS + 20)},
        {"inside the tile map", cut(TILEMAP + 1000)},
        {"inside the collision grid", cut(ACTORAT + 333)},
        {"inside the area connections", cut(AREACONNECT + 100)},
        {"inside the player areas", cut(AREABYPLAYER + 10)},
        {"inside the player", cut(PLAYER + 30)},
        {"inside an actor", cut(guard + 72)},
        {"inside the end marker", cut(guard + 2 * ACTOR + 4)},
        {"inside the static count", cut(size_t(t.statcount + 1))},
        {"inside the statics", cut(size_t(t.statics + 2000))},
        {"inside the door positions", cut(size_t(t.doorpositions + 5))},
        {"inside the doors", cut(size_t(t.doors + 500))},
        {"inside the push wall", cut(size_t(t.pwallx))},
        {"just before the checksum", cut(size_t(t.checksum))},
        {"without the music offset's last byte", cut(good.size() - 1)},
        {"150 actors", [&](Bytes &b) { b = WithGuards(good, 150); }},
        {"state code between two states", put32(guard + 10, 7)},
        {"state code past the table", put32(guard + 10, 20 * 5000)},
        {"player in an enemy's state", put32(PLAYER + 10, 20 * 10)},
        {"collision cell naming a missing actor", put16(ACTORAT + 2 * (20 * 64 + 20), 0x8003)},
        {"collision cell naming no pool record", put16(ACTORAT + 2 * (20 * 64 + 20), 0xFFFF)},
        {"collision code past the doors", put16(ACTORAT + 2 * (20 * 64 + 20), 0xC0)},
        {"tile naming door 64", put8(TILEMAP + 20 * 64 + 20, 0xC0)},
        {"actor tile outside the level", put16(guard + 34, 64)},
        {"actor waiting for door 64", put32(guard + 18, uint32_t(-65))},
        {"actor walking more than a tile", put32(guard + 18, 0x10001)},
        {"actor faster than a tile a tic", put32(guard + 55, 0x10001)},
        {"actor position outside the level", put32(guard + 26, uint32_t(-1))},
        {"player with a timer", put16(PLAYER + 4, 5)},
        {"static count 401", put16(t.statcount, 401)},
        {"static count 65535", put16(t.statcount, 65535)},
        {"spotvis index 4096", put32(t.statics + 13 * 7 + 4, 4096)},
        {"spotvis index -1", put32(t.statics + 4, uint32_t(-1))},
        {"door tile outside the level", put8(t.doors + 10 * 5, 64)},
        {"door motion 4", put32(t.doors + 4, 4)},
        {"open door still blocking its tile", put32(t.doors + 4, uint32_t(dm_open))},
        {"push-wall tile outside the level", put16(t.pwally, 64)},
        {"push-wall direction 4", put8(t.pwalldir, 4)},
        {"push wall sliding out of the level", [&](Bytes &b) {
             // A push in progress at column 63 heading east would next reach column 64. Each field
             // alone is acceptable; it is the combination that leads off the grid.
             SetLE16(b, t.pwallstate, 5);
             SetLE16(b, t.pwallx, 63);
             b[size_t(t.pwalldir)] = 1;
         }},
        {"level that does not exist", put16(GAMESTATE + 2, 5)},
        {"level past the episode", put16(GAMESTATE + 2, uint32_t(variant::levelsPerEpisode))},
        {"episode past the data set", put16(GAMESTATE + 44, 6)},
        {"difficulty 4", put16(GAMESTATE, 4)},
        {"weapon 4", put32(GAMESTATE + 28, 4)},
        // Fields that index a table or a grid later, outside the checksum or not.
        {"player angle 360", put16(PLAYER + 51, 360)},
        {"player angle 29640", put16(PLAYER + 51, 29640)},
        {"player angle -1", put16(PLAYER + 51, 0xFFFF)},
        {"actor angle -1", put16(guard + 51, 0xFFFF)},
        {"actor angle 360", put16(guard + 51, 360)},
        {"push-wall tile a door", put8(t.pwalltile, 0x80)},
        // What the status bar and the tally can show.
        {"health -1", put16(GAMESTATE + 18, 0xFFFF)},
        {"health 101", put16(GAMESTATE + 18, 101)},
        {"ammo -1", put16(GAMESTATE + 20, 0xFFFF)},
        {"ammo 100", put16(GAMESTATE + 20, 100)},
        {"lives -1", put16(GAMESTATE + 16, 0xFFFF)},
        {"lives 10", put16(GAMESTATE + 16, 10)},
        {"score -1", put32(GAMESTATE + 8, uint32_t(-1))},
        {"score 1000000", put32(GAMESTATE + 8, 1000000)},
        {"previous score 1000000", put32(GAMESTATE + 4, 1000000)},
        {"next extra life -1", put32(GAMESTATE + 12, uint32_t(-1))},
        {"next extra life 1040000", put32(GAMESTATE + 12, 1040000)},
        {"keys 16", put16(GAMESTATE + 22, 16)},
        {"keys -1", put16(GAMESTATE + 22, 0xFFFF)},
        {"weapon in hand better than the best owned", put32(GAMESTATE + 28, uint32_t(weapon_chaingun))},
        {"chosen weapon better than the best owned", put32(GAMESTATE + 32, uint32_t(weapon_machinegun))},
        {"play time -1", put32(GAMESTATE + 58, uint32_t(-1))},
        {"boss fell outside the level", put32(GAMESTATE + 62, 64u << 16)},
        {"victory 2", put8(GAMESTATE + 70, 2)},
        {"level ratio -1", put32(RATIOS, uint32_t(-1))},
        {"level ratio past 16-bit counts", put32(RATIOS + 16 + 4, 32767 * 100 + 1)},
        {"level time 100 minutes", put32(RATIOS + 12, 6000)},
        {"level time -1", put32(RATIOS + 16 * (NUMLEVELRATIOS - 1) + 12, uint32_t(-1))},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case damages its own copy, so no fault carries over to the next one.
        Bytes b = good;
        c.damage(b);
        Write(b);
        Start(Fixture());
        // Position and score now differ from the file and from a fresh level, so a load that fails
        // half-way shows in the hash.
        player->x += 0x1234;  // the game in progress
        gamestate.score = 321;
        const uint64_t before = HashWorld();
        // A load can rewrite map cells when it settles push walls, so the plane is compared
        // directly as well.
        const std::vector<word> plane0(mapsegs[0], mapsegs[0] + MAPAREA);
        messages.clear();
        loadedgame = true;
        EXPECT_FALSE(LoadGameFile(Path("savegam0.tst").c_str(), 0, 0));
        loadedgame = false;
        // A refusal has to record its reason, besides showing the player exactly one message.
        EXPECT_NE(saveRefusal, nullptr);
        EXPECT_EQ(messages.size(), 1u);
        if (!messages.empty()) EXPECT_EQ(messages[0], "That saved game cannot\nbe loaded.");
        EXPECT_EQ(HashWorld(), before);
        EXPECT_EQ(std::vector<word>(mapsegs[0], mapsegs[0] + MAPAREA), plane0);
    }
}

// The edges of every range the load checks are games the player can have.
TEST_F(SaveGame, TheEdgesOfTheCheckedRangesLoad) {
    Start(Fixture());
    const Bytes good = Save();
    const int guard = PLAYER + ACTOR;
    // `at` and `bytes` say where and how wide the value is stored, and `loaded` reads the matching
    // global after the load. This also checks that the offset belongs to the field named.
    struct Edge {
        const char *what;
        int at, bytes;
        uint32_t value;
        std::function<int64_t()> loaded;
    };
    // Most are neighbours of a refused value above: 359 against 360, 1039999 against 1040000. (64
    // << 16) - 1 is the last position within tile 63, and 5999 seconds are 99 * 60 + 59.
    const std::vector<Edge> edges = {
        {"player angle 359", PLAYER + 51, 2, 359, [] { return player->angle; }},
        {"player angle 0", PLAYER + 51, 2, 0, [] { return player->angle; }},
        {"actor angle 359", guard + 51, 2, 359, [] { return player->next->angle; }},
        {"health 0", GAMESTATE + 18, 2, 0, [] { return gamestate.health; }},
        {"health 100", GAMESTATE + 18, 2, 100, [] { return gamestate.health; }},
        {"keys 15", GAMESTATE + 22, 2, 15, [] { return gamestate.keys; }},
        {"play time of a day", GAMESTATE + 58, 4, 70 * 86400, [] { return gamestate.playtime; }},
        {"boss fell at the last tile", GAMESTATE + 62, 4, (64u << 16) - 1, [] { return gamestate.bosskillx; }},
        {"victory 1", GAMESTATE + 70, 1, 1, [] { return gamestate.victory; }},
        {"next extra life 1039999", GAMESTATE + 12, 4, 1039999, [] { return gamestate.nextlife; }},
        {"level time 99:59", RATIOS + 12, 4, 5999, [] { return LevelRatios[0].seconds; }},
        {"level ratio 3276700", RATIOS + 4, 4, 3276700, [] { return LevelRatios[0].secretratio; }},
        {"ammo 99", GAMESTATE + 20, 2, 99, [] { return gamestate.ammo; }},
        {"lives 9", GAMESTATE + 16, 2, 9, [] { return gamestate.lives; }},
        {"score 999999", GAMESTATE + 8, 4, 999999, [] { return gamestate.score; }},
        {"previous score 999999", GAMESTATE + 4, 4, 999999, [] { return gamestate.prevscore; }},
    };
    const Tail t(good.size());
    for (const Edge &e : edges) {
        SCOPED_TRACE(e.what);
        Bytes b = good;
        if (e.bytes == 1) b[size_t(e.at)] = uint8_t(e.value);
        else if (e.bytes == 2) SetLE16(b, e.at, e.value);
        else SetLE32(b, e.at, e.value);
        // The level ratios are covered by the checksum. With the old sum their two cases would
        // bring up the damaged message and fail below.
        SetLE32(b, t.checksum, uint32_t(FileChecksum(b)));  // taken as stored, not as damaged
        Write(b);
        Start(Fixture());
        messages.clear();
        ASSERT_TRUE(Load()) << saveRefusal;
        EXPECT_TRUE(messages.empty());
        // The value goes through int32_t so that it is compared with the same sign as the loaded
        // field.
        EXPECT_EQ(e.loaded(), int64_t(int32_t(e.value)));
    }
}

// A guard killed while walking into a tile leaves that tile naming it though its corpse lies
// behind; another corpse lies in that tile. Loaded, the cell still names the walker.
TEST_F(SaveGame, SavingTheLoadedWorldAgainGivesTheSameFile) {
    Start(Fixture());
    objstruct *walker = Nth(1), *fallen = Nth(2);
    // The mark is cleared while tx and ty still name the old tile, since they are the index to it.
    actorat[fallen->tx][fallen->ty] = nullptr;
    fallen->tx = 36, fallen->ty = 30;
    fallen->x = TileCentre(36), fallen->y = TileCentre(30);
    KillActor(fallen);
    actorat[35][30] = nullptr;
    // Only the tile moves ahead to 36; x stays in tile 35, as for an actor that has just begun a
    // step. KillActor works the tile out from the position again, so the corpse is at 35 while
    // cell (36, 30) keeps the walker.
    walker->tx = 36;
    walker->dir = dir_east;
    actorat[36][30] = walker;
    KillActor(walker);
    ASSERT_EQ(walker->tx, 35);
    ASSERT_EQ(actorat[36][30], walker);

    const Bytes first = Save();
    Start(Fixture());
    ASSERT_TRUE(Load());
    // A loader that rebuilt the cells from the actors' tiles would find the other corpse here. The
    // saved cell decides.
    EXPECT_EQ(actorat[36][30], Nth(1));
    const Bytes second = Save("savegam1.tst");
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); i++) ASSERT_EQ(first[i], second[i]) << "byte " << i;
}

TEST_F(SaveGame, AHundredAndFortyNineActorsBesidesThePlayerLoad) {
    Start(Fixture());
    // With the player this fills the pool to its last record, the edge next to the refused file of
    // 150. WithGuards clears a collision cell without renewing the checksum, so the file counts as
    // damaged, which does not stop it from loading.
    const Bytes b = WithGuards(Save(), savefile::maxactors);
    Write(b);
    ASSERT_TRUE(Load());
    EXPECT_EQ(objcount, OBJPOOLSIZE);
    // Loading hands out pool records in list order, so the first guard gets record 1. Its copies
    // stand on the same tile but must not take over the cell.
    EXPECT_EQ(actorat[35][30], &objlist[1]);
}

TEST_F(SaveGame, AMissingFileIsReportedAndTheGameGoesOn) {
    Start(Fixture());
    const uint64_t before = HashWorld();
    // A FIFO would hold the load in its open; a folder has no body to read.
    ASSERT_EQ(mkfifo("savegam8.tst", 0644), 0);
    ASSERT_EQ(mkdir("savegam7.tst", 0755), 0);
    for (const char *name : {"savegam9.tst", "savegam8.tst", "savegam7.tst"}) {
        SCOPED_TRACE(name);
        messages.clear();
        EXPECT_FALSE(Load(name));
        // A different text from the one for refused content, so the player can tell a file that
        // would not open from one that was read and rejected.
        EXPECT_EQ(messages, std::vector<std::string>{"That saved game cannot\nbe opened."});
        EXPECT_EQ(HashWorld(), before);
    }
}

// Collision cells name actors by their place in the live list, which is their pool record once
// the file is loaded, even when the pool was used out of order before the save.
TEST_F(SaveGame, ActorMarksPointAtTheActorsStandingThere) {
    Start(Fixture());
    // Free the first guard's record and take it again for a new actor at the end of the list.
    objstruct *first = Nth(1);
    // The cell has to be emptied before the record is freed, or it would go on pointing at a
    // record that soon holds another actor.
    actorat[35][30] = nullptr;
    RemoveObj(first);
    SpawnNewObj(20, 20, &s_grdstand);
    // The test depends on this reuse. The new actor has the pool's second record but the last
    // place in the list, so a save that numbered actors by record would name the wrong one.
    ASSERT_EQ(newobj, first);
    ASSERT_EQ(actorat[20][20], first);
    const uint64_t saved = HashWorld();
    Save();
    Start(Fixture());
    ASSERT_TRUE(Load());
    EXPECT_EQ(HashWorld(), saved);
    // Follows each cell to its actor and checks the actor's own column, so two swapped marks would
    // be caught.
    EXPECT_EQ(actorat[20][20]->tx, 20);
    EXPECT_EQ(actorat[45][35]->tx, 45);
}

// ---------------------------------------------------------------------------------------------
// Saves that cannot be written
// ---------------------------------------------------------------------------------------------

// Runs `body` in a child process (as an ordinary user when the tests run as the superuser, so a
// read-only directory holds); the child's exit status is the body's result.
int InChild(const std::function<int()> &body) {
    const pid_t pid = fork();
    if (pid == 0) {
        // The group goes first, because a process that has given up the superuser may no longer
        // change it. Status 99 keeps a failed switch apart from the results of the body.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(99);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // Adding 100 to a signal number keeps a killed child from looking like one of the small codes
    // the bodies return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST_F(SaveGame, AFailedSaveKeepsTheEarlierSaveByteForByte) {
    Start(Fixture());
    const Bytes earlier = Save("savegam2.tst", "Earlier");
    const std::string file = Path("savegam2.tst");
    chmod(file.c_str(), 0644);
    player->x += 0x8000;  // the game has moved on
    gamestate.score = 999;

    // A directory that cannot be written to.
    chmod(dir.path().c_str(), 0555);
    EXPECT_EQ(InChild([&] {
                  const bool ok = SaveGameFile(file.c_str(), "Later", 0, 0);
                  // 0 means the save failed with exactly one message, 1 that it claimed success, 2
                  // a wrong number of messages. The count is the child's own copy; the parent's
                  // list does not change.
                  return ok ? 1 : messages.size() == 1 ? 0 : 2;
              }),
              0);
    // The directory is opened to everyone because the next child may run as another user. It has
    // to fail on the size limit and not once more on the directory.
    chmod(dir.path().c_str(), 0777);
    EXPECT_EQ(ReadBytes(file), earlier);

    // A file-size limit reached half-way through the body.
    EXPECT_EQ(InChild([&] {
                  const rlimit limit{8000, 8000};
                  // Set inside the child, so the limit ends with it and does not hinder the
                  // parent's last save.
                  if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 3;
                  const bool ok = SaveGameFile(file.c_str(), "Later", 0, 0);
                  return ok ? 1 : messages.size() == 1 ? 0 : 2;
              }),
              0);
    EXPECT_EQ(ReadBytes(file), earlier);
    // Every name is collected, so a half-written temporary of either failed attempt would show up
    // next to the earlier save.
    std::vector<std::string> left;
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{"savegam2.tst"}) << "temporary files left behind";

    // And the game goes on: the next save replaces the earlier one.
    EXPECT_TRUE(SaveGameFile(file.c_str(), "Later", 0, 0));
    EXPECT_NE(ReadBytes(file), earlier);
}

}  // namespace
