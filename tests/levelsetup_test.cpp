// Level setup: a map's two planes become the grids, doors, statics, ambush tiles, the
// player's start and the level's counters.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "clock.h"
#include "game.h"
#include "testmaps.h"
#include "testutil.h"
#include "us.h"

namespace {

using testmaps::Level;

// Builds small maps in memory, runs level setup on them and compares the resulting globals: the
// tile and actor grids, the door, static and object pools, and the counters. A test describes a
// `Level`, and `Setup` turns it into a map file, chooses episode, level and difficulty, and calls
// `SetupGameLevel`. The fixture starts from a reset world with the restore and demo flags off and
// a clock the test controls. Since the world is global, tests that set up several levels in a loop
// call `WorldReset` before each one. The last test runs the same setup over complete generated
// data sets.
class LevelSetupTest : public ::testing::Test {
protected:
    // The time in milliseconds that the manual clock reports. It stands still unless a test
    // changes it.
    uint32_t clockms = 0;
    testmaps::SilentAudio audio;

    void SetUp() override {
        WorldReset();
        loadedgame = demoplayback = demorecord = false;
        // The clock keeps a pointer to the member, so `TearDown` has to detach it before the
        // fixture is destroyed.
        CLK_SetManual(&clockms);
    }
    void TearDown() override {
        loadedgame = demoplayback = demorecord = false;
        CLK_SetManual(nullptr);
        file.reset();
    }

    std::unique_ptr<testmaps::MapFile> file;  // kept while the test looks at the planes

    // Sets up `level` as level 0 of episode 0 at the given difficulty.
    void Setup(const Level &level, int difficulty = 2) {
        // Releases the old map first. Assigning alone would build the new file while the old one
        // still existed, and then destroy the old one after the new one was in place.
        file.reset();
        file = std::make_unique<testmaps::MapFile>(std::vector<std::pair<int, Level>>{{0, level}});
        gamestate.episode = 0;
        gamestate.levelon = 0;
        gamestate.difficulty = int16_t(difficulty);
        SetupGameLevel();
    }
    // A walled map with floor of area 0 and a start at (30, 30), away from the tiles most tests
    // fill.
    static Level WithStart() { return Level::Walled(0).Start(30, 30); }
    // The planes are stored row by row, index y * MAPSIZE + x, while `tilemap` and `actorat` take
    // x first.
    static word Floor(int x, int y) { return mapsegs[0][y * MAPSIZE + x]; }
};

TEST_F(LevelSetupTest, PlaneZeroBecomesTheGrids) {
    Level l = WithStart();
    // Values around the limits of what counts as a wall. Floor code 36 and the large value 300
    // both have to give an empty tile. Merely cutting 300 to a byte would leave 44, a wall.
    l.Wall(3, 3, 5).Wall(4, 3, 63).Wall(5, 3, 64).Wall(6, 3, 0).Floor(7, 3, 36).Wall(8, 3, 300);
    Setup(l);
    struct Case {
        int x, y;
        byte code;
    };
    for (const Case c : {Case{3, 3, 5}, Case{4, 3, 63}, Case{5, 3, 64}, Case{6, 3, 0},
                         Case{7, 3, 0}, Case{8, 3, 0}, Case{0, 0, 1}, Case{63, 40, 1},
                         Case{30, 30, 0}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(tilemap[c.x][c.y], c.code);
        // The actor grid holds the same code as the tile grid, stored as a small number in a
        // pointer-sized cell.
        EXPECT_EQ(CellValue(actorat[c.x][c.y]), c.code);
    }
    // Nothing but the player was created, and he is the pool's first record.
    EXPECT_EQ(player, &objlist[0]);
    EXPECT_EQ(objcount, 1);
    // The end pointer still at the start of the pool means that no static was placed.
    EXPECT_EQ(laststatobj, statobjlist);
    EXPECT_EQ(doornum, 0);
}

TEST_F(LevelSetupTest, DoorCodesGiveOrientationAndLock) {
    Level l = WithStart();
    for (int code = 90; code <= 101; code++) {
        // The doors stand two tiles apart, from x 2 to x 24, so each keeps floor on its west side.
        l.Wall(2 + 2 * (code - 90), 5, word(code));
        l.Floor(2 + 2 * (code - 90), 4, 1);  // north of each door: area 1; west: area 0
    }
    Setup(l);
    // Asserted because the loop below reads twelve door records.
    ASSERT_EQ(doornum, 12);
    for (int code = 90; code <= 101; code++) {
        SCOPED_TRACE(code);
        // Doors on one row are numbered from west to east, which here is also the order of their
        // codes. Code 95 is door 5 at x 12: horizontal, with lock 2.
        const int n = code - 90;  // in scan order
        const doorobj &d = doorobjlist[n];
        EXPECT_EQ(d.tx, 2 + 2 * n);
        EXPECT_EQ(d.ty, 5);
        EXPECT_EQ(bool(d.vertical), code % 2 == 0);
        // Codes come in pairs, one per orientation, and both of a pair share a lock: 90 and 91
        // have lock 0, 100 and 101 have lock 5.
        EXPECT_EQ(d.lock, n / 2);
        // The tile carries the door's index beside the door bit, so the record can be found from
        // the grid.
        EXPECT_EQ(tilemap[d.tx][d.ty], DOORBIT | n);
        EXPECT_EQ(CellValue(actorat[d.tx][d.ty]), uintptr_t(DOORBIT | n));
        // The floor under a door is overwritten with a neighbour's area: the west one for a
        // vertical door, the north one for a horizontal door. The two areas differ here, so a
        // mix-up would show.
        EXPECT_EQ(Floor(d.tx, d.ty), d.vertical ? AREABASE : AREABASE + 1);
    }
}

// The four codes turn clockwise from 90 degrees: 90, 0, 270, 180.
TEST_F(LevelSetupTest, PlayerStartsAtTheLastStartFacingItsCode) {
    struct Case {
        int dir, angle;
    };
    for (const Case c : {Case{0, 90}, Case{1, 0}, Case{2, 270}, Case{3, 180}}) {
        SCOPED_TRACE(c.dir);
        WorldReset();
        Level l = Level::Walled(0);
        // The earlier start faces another way, so both position and angle tell which of the two
        // was used.
        l.Start(40, 10, (c.dir + 1) % 4).Start(5, 20, c.dir);  // the later one in scan order wins
        Setup(l);
        EXPECT_EQ(player->tx, 5);
        EXPECT_EQ(player->ty, 20);
        EXPECT_EQ(player->x, TileCentre(5));
        EXPECT_EQ(player->y, TileCentre(20));
        EXPECT_EQ(player->angle, c.angle);
        EXPECT_EQ(player->objclass, cl_player);
        // Two starts still leave one player record. The later start moves the player and does not
        // add a second one.
        EXPECT_EQ(objcount, 1);
    }
}

TEST_F(LevelSetupTest, MapWithoutAPlayerStartEndsTheProgram) {
    Level l = Level::Walled(0);
    std::strcpy(l.name, "Cold Cellar");
    // The message has to carry the map's own name as well as the reason, so that a broken map can
    // be found.
    EXPECT_QUIT(Setup(l), "Cold Cellar.*no player start");
}

TEST_F(LevelSetupTest, StaticsArePlacedInScanOrder) {
    // Static codes begin at 23, so the code minus 23 is the row in `statinfo`. The object at (10,
    // 4) comes first although its x is the largest, because the scan finishes row 4 before it
    // begins row 5.
    Level l = WithStart();
    l.Object(10, 4, 23 + 29)   // treasure, row 29
        .Object(3, 5, 23 + 1)  // block
        .Object(4, 5, 23 + 26)  // clip
        .Object(5, 5, 23 + 33);  // full heal
    Setup(l);
    // Four records in use, checked before the loop reads them.
    ASSERT_EQ(laststatobj, &statobjlist[4]);
    const int rows[4] = {29, 1, 26, 33};
    const int xs[4] = {10, 3, 4, 5};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(statobjlist[i].shape, statinfo[rows[i]].picnum);
        EXPECT_EQ(statobjlist[i].tx, xs[i]);
    }
    // A blocking static also marks its tile in the actor grid, which is what stops movement there.
    EXPECT_EQ(CellValue(actorat[3][5]), uintptr_t(BLOCKCODE));
    // The full heal counts towards the treasure total together with the treasure itself.
    EXPECT_EQ(gamestate.treasuresmax, 2);
}

TEST_F(LevelSetupTest, LastStaticCodeOfTheBuild) {
    // Row 49 of the static table in build A and row 51 in build B.
    const int last = BUILD_A ? 72 : 74;
    Level l = WithStart();
    l.Object(3, 3, word(last)).Object(4, 3, word(last + 1));
    Setup(l);
    // One record for two objects: the code just past the last one creates nothing.
    ASSERT_EQ(laststatobj, &statobjlist[1]);
    EXPECT_EQ(statobjlist[0].shape, statinfo[last - 23].picnum);
}

TEST_F(LevelSetupTest, CountersResetUnlessAGameIsRestored) {
    for (const bool restoring : {false, true}) {
        SCOPED_TRACE(restoring ? "restoring" : "new level");
        WorldReset();
        loadedgame = restoring;
        // Everything gets a value that setup would not produce by itself, so a counter that was
        // left alone can be told from one that was reset.
        gamestate.playtime = 700;
        gamestate.secrets = gamestate.kills = gamestate.treasures = 3;
        gamestate.secretsmax = gamestate.killsmax = gamestate.treasuresmax = 4;
        facetimes = 9;
        pwallstate = 20;
        pwallpos = 10;
        // Stale pointers into the object pool, which a new level must not carry over.
        LastAttacker = killerobj = &objlist[5];

        Level l = WithStart();
        // Two secrets, one treasure and one standing guard: the totals expected for a new level
        // are 2, 1 and 1.
        l.Object(5, 5, 98).Object(6, 5, 98).Object(7, 5, 23 + 30).Object(8, 5, 108);
        Setup(l);
        // Placing the objects must not touch the totals here. Otherwise the secrets would read 6
        // or 2, not the saved 4.
        if (restoring) {
            // The saved record is read back whole: nothing is reset or counted.
            EXPECT_EQ(gamestate.playtime, 700);
            EXPECT_EQ(gamestate.secrets, 3);
            EXPECT_EQ(gamestate.secretsmax, 4);
            EXPECT_EQ(gamestate.treasuresmax, 4);
            EXPECT_EQ(gamestate.killsmax, 4);
            EXPECT_EQ(pwallstate, 20);
            EXPECT_EQ(facetimes, 9);
        } else {
            EXPECT_EQ(gamestate.playtime, 0);
            EXPECT_EQ(gamestate.secrets, 0);
            EXPECT_EQ(gamestate.kills, 0);
            EXPECT_EQ(gamestate.treasures, 0);
            EXPECT_EQ(gamestate.secretsmax, 2);
            EXPECT_EQ(gamestate.treasuresmax, 1);
            EXPECT_EQ(gamestate.killsmax, 1);
            EXPECT_EQ(facetimes, 0);
            EXPECT_EQ(pwallstate, 0);
            EXPECT_EQ(pwallpos, 0);
            EXPECT_EQ(LastAttacker, nullptr);
            EXPECT_EQ(killerobj, nullptr);
        }
    }
}

// The enemy rows of the object table: the codes, the spawner, the enemy kind (0 guard, 1
// officer, 2 trooper, 3 dog, 8 mutant) and the lowest difficulty that spawns them.
enum class Spawner { stand, patrol, deadguard };
// One block of codes with the same spawner and kind. In a block of four, the position within the
// block gives the facing.
struct ObjectRow {
    // Both ends are included. The dead guard's block has a single code.
    int first, last;
    Spawner call;
    // `which` plus 3 is the object class that the test expects, so the mutant's 8 becomes class
    // 11.
    int which, mindifficulty;
};
constexpr ObjectRow enemyrows[] = {
    {108, 111, Spawner::stand, 0, 0},  {112, 115, Spawner::patrol, 0, 0},
    {116, 119, Spawner::stand, 1, 0},  {120, 123, Spawner::patrol, 1, 0},
    {124, 124, Spawner::deadguard, 0, 0},
    {126, 129, Spawner::stand, 2, 0},  {130, 133, Spawner::patrol, 2, 0},
    {134, 137, Spawner::stand, 3, 0},  {138, 141, Spawner::patrol, 3, 0},
    {144, 147, Spawner::stand, 0, 2},  {148, 151, Spawner::patrol, 0, 2},
    {152, 155, Spawner::stand, 1, 2},  {156, 159, Spawner::patrol, 1, 2},
    {162, 165, Spawner::stand, 2, 2},  {166, 169, Spawner::patrol, 2, 2},
    {170, 173, Spawner::stand, 3, 2},  {174, 177, Spawner::patrol, 3, 2},
    {180, 183, Spawner::stand, 0, 3},  {184, 187, Spawner::patrol, 0, 3},
    {188, 191, Spawner::stand, 1, 3},  {192, 195, Spawner::patrol, 1, 3},
    {198, 201, Spawner::stand, 2, 3},  {202, 205, Spawner::patrol, 2, 3},
    {206, 209, Spawner::stand, 3, 3},  {210, 213, Spawner::patrol, 3, 3},
    {216, 219, Spawner::stand, 8, 0},  {220, 223, Spawner::patrol, 8, 0},
    {234, 237, Spawner::stand, 8, 2},  {238, 241, Spawner::patrol, 8, 2},
    {252, 255, Spawner::stand, 8, 3},  {256, 259, Spawner::patrol, 8, 3},
};

// Every enemy row at every difficulty: what is created, its class and facing, and the kill
// total. Dogs have no standing form, so their standing codes create nothing; a dead guard is an
// inert corpse that counts for nothing.
TEST_F(LevelSetupTest, EnemyCodesSpawnByTheObjectTable) {
    // Each row runs at all four difficulties, so the level just below a threshold is covered as
    // well as the threshold itself.
    for (const ObjectRow &row : enemyrows) {
        for (int difficulty = 0; difficulty <= 3; difficulty++) {
            SCOPED_TRACE(testing::Message() << "code " << row.first << " difficulty " << difficulty);
            WorldReset();
            Level l = WithStart();
            for (int code = row.first; code <= row.last; code++)
                l.Object(10 + 3 * (code - row.first), 12, word(code));
            Setup(l, difficulty);

            const int codes = row.last - row.first + 1;
            // Standing dogs are left out at any difficulty, whatever their row gives as the lowest
            // one.
            const bool spawns = difficulty >= row.mindifficulty &&
                                !(row.call == Spawner::stand && row.which == 3);
            // The 1 is the player, who is in the object list too.
            ASSERT_EQ(objcount, 1 + (spawns ? codes : 0));
            // Corpses raise the object count but not the kill total. Counting them would put a
            // full kill ratio out of reach.
            EXPECT_EQ(gamestate.killsmax, spawns && row.call != Spawner::deadguard ? codes : 0);
            // Objects are linked in the order they were spawned. The codes were laid out from west
            // to east, so this index is both the position within the block and the facing.
            int dir = 0;
            for (objstruct *ob = player->next; ob; ob = ob->next, dir++) {
                if (row.call == Spawner::deadguard) {
                    EXPECT_EQ(ob->objclass, cl_inert);
                    EXPECT_EQ(ob->state, &s_grddie4);
                    EXPECT_FALSE(ob->flags & FL_HITTABLE);
                    EXPECT_EQ(ob->x, TileCentre(10));
                    EXPECT_EQ(ob->y, TileCentre(12));
                    continue;
                }
                EXPECT_EQ(ob->objclass, objclass_t(row.which + 3));
                // There are eight directions and the codes give every second one: the third code
                // of a block, index 2, faces direction 4.
                EXPECT_EQ(ob->dir, dirtype(2 * dir));
                EXPECT_EQ(ob->x, TileCentre(10 + 3 * dir));
                // Patrols are active from the start, while standing enemies begin inactive.
                EXPECT_EQ(bool(ob->active), row.call == Spawner::patrol);
                EXPECT_TRUE(ob->flags & FL_HITTABLE);
            }
        }
    }
}

TEST_F(LevelSetupTest, BossCodesBelongToTheirBuild) {
    const std::vector<int> a = {160, 178, 179, 196, 197, 214, 215, 224, 225, 226, 227};
    const std::vector<int> b = {106, 107, 125, 142, 143, 161};
    // Run at the lowest difficulty, which shows that a boss is not held back by the difficulty
    // setting.
    for (const int code : BUILD_A ? a : b) {
        SCOPED_TRACE(code);
        WorldReset();
        Setup(WithStart().Object(12, 12, word(code)), 0);
        EXPECT_EQ(gamestate.killsmax, 1);
    }
    for (const int code : BUILD_A ? b : a) {
        SCOPED_TRACE(code);
        WorldReset();
        // The other build's bosses are tried at the highest difficulty, so a missing spawn cannot
        // be put down to the setting.
        Setup(WithStart().Object(12, 12, word(code)), 3);
        EXPECT_EQ(gamestate.killsmax, 0);
        EXPECT_EQ(gamestate.kills, 0);
    }
}

TEST_F(LevelSetupTest, CodesWithoutMeaningDoNothing) {
    Level l = WithStart();
    // Mostly values next to or between the blocks that have a meaning, such as the first code
    // after the last static, and two far beyond the table.
    const std::vector<int> codes = {1,  18,  BUILD_A ? 73 : 75, 89, 90, 93, 97, 99, 100, 105,
                                    228, 233, 242, 251, 260, 1000, 0xFFFF};
    // One object per tile along row 8, starting at x 2.
    for (size_t i = 0; i < codes.size(); i++) l.Object(2 + int(i), 8, word(codes[i]));
    // The highest difficulty, so no code is silent merely because it belongs to a harder setting.
    Setup(l, 3);
    EXPECT_EQ(laststatobj, statobjlist);
    EXPECT_EQ(gamestate.killsmax, 0);
    EXPECT_EQ(gamestate.secretsmax, 0);
    EXPECT_EQ(gamestate.treasuresmax, 0);
    EXPECT_EQ(objcount, 1);
    // Patrol arrows stay in the plane for patrols to read.
    EXPECT_EQ(mapsegs[1][8 * MAPSIZE + 6], 90);
}

TEST_F(LevelSetupTest, AmbushTilesTakeANeighboursFloor) {
    Level l = WithStart();
    // West preferred over south.
    l.Wall(10, 10, AMBUSHCODE).Floor(9, 10, 4).Floor(10, 11, 5).Floor(10, 9, 6).Floor(11, 10, 7);
    // South, then north, then east.
    l.Wall(14, 10, AMBUSHCODE).Wall(13, 10).Floor(14, 11, 5).Floor(14, 9, 6).Floor(15, 10, 7);
    // Each of these groups walls off one more side, so the next choice in the order has to be
    // taken: north here, then east in the group below.
    l.Wall(18, 10, AMBUSHCODE).Wall(17, 10).Wall(18, 11).Floor(18, 9, 6).Floor(19, 10, 7);
    l.Wall(22, 10, AMBUSHCODE).Wall(21, 10).Wall(22, 11).Wall(22, 9).Floor(23, 10, 7);
    // Walled in: keeps the ambush code.
    l.Wall(26, 10, AMBUSHCODE).Wall(25, 10).Wall(26, 11).Wall(26, 9).Wall(27, 10);
    // A run of two: the second sees the first's new code as its west neighbour.
    l.Wall(30, 12, AMBUSHCODE).Wall(31, 12, AMBUSHCODE).Floor(29, 12, 8).Wall(31, 13).Wall(31, 11);
    // Closes the east side of the second tile, leaving its west neighbour as the one source of
    // floor. That works because the scan has replaced the neighbour's code by the time it gets
    // there.
    l.Wall(32, 12);
    // On the west edge: the tile at the end of the row above is not its neighbour.
    l.Wall(0, 30, AMBUSHCODE).Floor(MAPSIZE - 1, 29, 9).Floor(0, 31, 1);
    Setup(l);

    struct Case {
        int x, y;
        word floor;
    };
    for (const Case c : {Case{10, 10, AREABASE + 4}, Case{14, 10, AREABASE + 5},
                         Case{18, 10, AREABASE + 6}, Case{22, 10, AREABASE + 7},
                         Case{26, 10, AMBUSHCODE}, Case{30, 12, AREABASE + 8},
                         Case{31, 12, AREABASE + 8}, Case{0, 30, AREABASE + 1}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(Floor(c.x, c.y), c.floor);
        // The tile is walkable in both grids even where no floor was found and the plane keeps the
        // ambush code.
        EXPECT_EQ(tilemap[c.x][c.y], 0);
        EXPECT_EQ(actorat[c.x][c.y], nullptr);
    }
}

TEST_F(LevelSetupTest, DemosSeedTheRandomWalkWithZero) {
    // 0x1230 shifted right by four bits is 0x123, and its low byte is 0x23.
    clockms = 0x1230;  // a time-derived seed would give index 0x23
    struct Case {
        bool playback, record;
        int index;
    };
    for (const Case c : {Case{true, false, 0}, Case{false, true, 0}, Case{false, false, 0x23}}) {
        WorldReset();
        demoplayback = c.playback;
        demorecord = c.record;
        US_InitRndT(1);
        // Moves the index on by one after seeding, so the expected values can come only from setup
        // seeding again.
        US_RndT();
        Setup(WithStart());
        EXPECT_EQ(rndindex, c.index);
    }
    demoplayback = demorecord = false;
}

TEST_F(LevelSetupTest, MapNumberCountsTenLevelsPerEpisode) {
    // Build A's episodes hold ten levels each; build B plays one episode of 21 maps.
    const int episode = BUILD_A ? 2 : 0;
    const int level = BUILD_A ? 7 : 17;
    // Two neighbouring maps with different starts, so the player's position tells which one was
    // loaded. In build A they fill slots 27 and 28, in build B slots 17 and 18.
    testmaps::MapFile maps({{level + 10 * episode, Level::Walled(0).Start(8, 9)},
                            {level + 1 + 10 * episode, Level::Walled(0).Start(20, 21)}});
    gamestate.episode = int16_t(episode);
    gamestate.levelon = int16_t(level);
    SetupGameLevel();
    // `mapon` is the number within the episode, without the ten slots per earlier episode.
    EXPECT_EQ(mapon, level);
    EXPECT_EQ(player->tx, 8);
    // The next level is set up directly over the first, without a world reset in between.
    gamestate.levelon = int16_t(level + 1);
    SetupGameLevel();
    EXPECT_EQ(mapon, level + 1);
    EXPECT_EQ(player->tx, 20);
}

// Every map of every data set the builder generates for this build sets up without error, at
// the easiest and the hardest difficulty.
TEST_F(LevelSetupTest, EveryGeneratedMapSetsUp) {
    const std::string builder = std::string(TALVORN_BINARY_DIR) + "/talvorn-mkdata";
    if (access(builder.c_str(), X_OK) != 0)
        GTEST_SKIP() << "no data-set builder in " << TALVORN_BINARY_DIR;
    const std::vector<std::string> sets =
        BUILD_A ? std::vector<std::string>{"qv6", "qv3", "qv1"}
                : std::vector<std::string>{"avl", "av2", "av3"};
    // `extension` is a global that selects the data set, so its value is kept for the tests that
    // follow.
    char savedextension[sizeof extension];
    std::memcpy(savedextension, extension, sizeof extension);
    // A fatal error in setup becomes an exception. The loop can then report the map and go on to
    // the next one.
    QuitHook = [](const char *message) { throw std::runtime_error(message); };

    for (const std::string &set : sets) {
        SCOPED_TRACE(set);
        ScratchDir dir;
        const std::string command =
            builder + " generate --set " + set + " --out " + dir.path() + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::strcpy(extension, set.c_str());
        CAL_SetupMapFile();
        int maps = 0;
        for (int slot = 0; slot < NUMMAPS; slot++) {
            // Not every slot of a data set holds a map, and empty ones have no header.
            if (!mapheaderseg[slot]) continue;
            maps++;
            for (const int difficulty : {0, 3}) {
                SCOPED_TRACE(testing::Message() << "map " << slot << " difficulty " << difficulty);
                WorldReset();
                // Splits the slot the way setup puts it together: with ten levels per episode,
                // slot 27 is level 7 of episode 2.
                gamestate.episode = int16_t(slot / variant::levelsPerEpisode);
                gamestate.levelon = int16_t(slot % variant::levelsPerEpisode);
                gamestate.difficulty = int16_t(difficulty);
                try {
                    SetupGameLevel();
                } catch (const std::runtime_error &e) {
                    ADD_FAILURE() << e.what();
                    // The checks below read the player and the pools, which are not complete after
                    // an aborted setup.
                    continue;
                }
                EXPECT_EQ(tilemap[player->tx][player->ty], 0);  // the start is on floor
                EXPECT_TRUE(AreaValid(player->area));
                // The door count may reach the pool size. The end pointer of the statics has to
                // stay below the end of its pool, so at least one record is left over.
                EXPECT_LE(doornum, DOORPOOLSIZE);
                EXPECT_LT(laststatobj, &statobjlist[STATPOOLSIZE]);
            }
        }
        // Guards against a data set without maps, where the loop would pass without checking
        // anything.
        EXPECT_GT(maps, 0);
        // Closed before the next set is opened under another extension.
        CAL_ShutdownMapFile();
    }
    QuitHook = nullptr;
    std::memcpy(extension, savedextension, sizeof extension);
}

}  // namespace
