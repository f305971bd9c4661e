// Push walls, driven tic by tic: the two-tile slide in every direction, stops after one tile,
// blocked pushes, and the sounds of a push.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "act1.h"
#include "agent.h"
#include "ca.h"
#include "numbers.h"
#include "sd.h"
#include "sd_testutil.h"
#include "testmaps.h"

namespace {

using testmaps::Level;

// Pushes a secret wall and steps it with a chosen number of tics per frame, then reads the outcome
// from the game's globals. PushWall starts a slide by setting pwallstate to 1, and MovePWalls adds
// the tics until the wall comes to rest and the state is 0 again. Where the wall stands is seen in
// pwallx, pwally and pwallpos, and what it occupies in tilemap, actorat and the map planes. These
// globals outlive a test, so the order is WorldReset, Build, PlacePlayer, then PushWall, also for
// each case inside a loop.
constexpr word PWALLCODE = 5;
// Direction 1 raises x. The edge cases further down show the others: 0 lowers y, 2 raises y and 3
// lowers x.
constexpr int EAST = 1;

class PushWallTest : public ::testing::Test {
protected:
    // Stands in a cell as an actor in the way. Only its address matters.
    objstruct other{};

    void SetUp() override { WorldReset(); }
    void TearDown() override { testmaps::ReleaseMaps(); }

    // A secret wall at (10, 10) with floor east of it; the player stands west of it on a
    // floor of area 3.
    static Level SecretLevel() {
        Level l = Level::Walled(0);
        l.Wall(10, 10, PWALLCODE).Object(10, 10, 98).Floor(9, 10, 3);
        return l;
    }
    void Build(const Level &level) {
        testmaps::LoadPlanes(level);
        testmaps::FillGrids();
    }
    static void PlacePlayer(int tx, int ty, fixed dx = 0, fixed dy = 0) {
        player->tx = uint16_t(tx);
        player->ty = uint16_t(ty);
        player->x = TileCentre(tx) + dx;
        player->y = TileCentre(ty) + dy;
        player->area = uint8_t(TileArea(tx, ty));
    }
    // A fresh world with one secret wall at (10, 10), floor all round it.
    void BuildLoneSecretWall() {
        WorldReset();
        Level l = Level::Walled(0);
        l.Wall(10, 10, PWALLCODE).Object(10, 10, 98);
        Build(l);
    }
    static word Floor(int x, int y) { return mapsegs[0][y * MAPSIZE + x]; }
    static void Frames(int n, int t = 1) {
        tics = t;
        for (int i = 0; i < n; i++) MovePWalls();
    }
};

TEST_F(PushWallTest, SlidesTwoTiles) {
    Build(SecretLevel());
    PlacePlayer(9, 10);
    PushWall(10, 10, EAST);

    EXPECT_EQ(pwallstate, 1);
    EXPECT_EQ(pwallpos, 0);
    EXPECT_EQ(pwallx, 10);
    EXPECT_EQ(pwally, 10);
    EXPECT_EQ(pwalldir, EAST);
    EXPECT_EQ(pwalltile, PWALLCODE);
    EXPECT_EQ(gamestate.secrets, 1);
    EXPECT_EQ(tilemap[10][10], PWALLMARK);
    // The tile ahead is claimed at once, in both grids, so that nothing can enter it while the
    // wall slides in.
    EXPECT_EQ(tilemap[11][10], PWALLMARK);
    EXPECT_EQ(CellValue(actorat[11][10]), PWALLCODE);
    EXPECT_EQ(mapsegs[1][10 * MAPSIZE + 10], 0);  // cannot be pushed again
    EXPECT_EQ(Floor(10, 10), AREABASE + 3);       // the floor under the player

    // The sub-tile position follows the tic count and runs 0..63 twice.
    std::vector<int> positions;
    for (int t = 2; t <= 255; t++) {
        Frames(1);
        ASSERT_EQ(pwallstate, t);
        positions.push_back(pwallpos);
        // Two tics move the wall by one of 64 steps. Tic 127 gives 63, and tic 128 gives 64, which
        // wraps to 0 in the next tile.
        ASSERT_EQ(pwallpos, (t / 2) % 64);
        if (t == 127) {
            EXPECT_EQ(pwallx, 10);
            EXPECT_EQ(tilemap[10][10], PWALLMARK);
        }
        if (t == 128) {
            // Crossed into the first tile: the old one is floor again, the next one claimed.
            EXPECT_EQ(pwallx, 11);
            EXPECT_EQ(tilemap[10][10], 0);
            EXPECT_EQ(actorat[10][10], nullptr);
            EXPECT_EQ(Floor(10, 10), AREABASE + 3);
            EXPECT_EQ(tilemap[12][10], PWALLMARK);
            EXPECT_EQ(CellValue(actorat[12][10]), PWALLCODE);
        }
    }
    // 63 is seen at tics 126, 127, 254 and 255. 0 is seen only at 128 and 129, because recording
    // starts at tic 2.
    EXPECT_EQ(std::count(positions.begin(), positions.end(), 63), 4);
    EXPECT_EQ(std::count(positions.begin(), positions.end(), 0), 2);

    Frames(1);  // the second crossing: it stands as a wall two tiles on
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(tilemap[12][10], PWALLCODE);
    EXPECT_EQ(CellValue(actorat[12][10]), PWALLCODE);
    EXPECT_EQ(tilemap[11][10], 0);
    EXPECT_EQ(actorat[11][10], nullptr);
    EXPECT_EQ(Floor(11, 10), AREABASE + 3);
    EXPECT_EQ(gamestate.secrets, 1);

    const byte after[3] = {tilemap[10][10], tilemap[11][10], tilemap[12][10]};
    Frames(50);  // idle again
    EXPECT_EQ(tilemap[10][10], after[0]);
    EXPECT_EQ(tilemap[11][10], after[1]);
    EXPECT_EQ(tilemap[12][10], after[2]);
}

TEST_F(PushWallTest, LongFramesCrossOnTheTicCount) {
    Build(SecretLevel());
    PlacePlayer(9, 10);
    PushWall(10, 10, EAST);
    // 1 + 12 * 10 = 121 is still short of the crossing at 128. The next frame jumps over it to
    // 131, and the surplus is kept: the wall enters the new tile at position 1 and not at 0.
    Frames(12, 10);
    EXPECT_EQ(pwallx, 10);
    Frames(1, 10);  // 131
    EXPECT_EQ(pwallx, 11);
    EXPECT_EQ(pwallpos, (131 / 2) % 64);
    Frames(12, 10);  // 251
    EXPECT_EQ(pwallstate, 251);
    // 261 passes the second crossing at 256, so the wall is set down although no frame hit 256
    // exactly.
    Frames(1, 10);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(tilemap[12][10], PWALLCODE);
}

struct StopCase {
    const char *what;
    // True if the wall has to come to rest at (11, 10) instead of sliding on.
    bool stops;
};

TEST_F(PushWallTest, StopsAfterOneTileWhenTheSecondIsTaken) {
    const StopCase cases[] = {
        {"wall", true},          {"door", true},         {"block static", true},
        {"actor", true},         {"player square", true}, {"player clear", false},
    };
    for (const StopCase &c : cases) {
        SCOPED_TRACE(c.what);
        WorldReset();
        Build(SecretLevel());
        PlacePlayer(9, 10);
        const std::string what = c.what;
        // The obstacles are in the second tile, (12, 10). The push itself still succeeds, because
        // the second tile matters only when the wall has crossed the first.
        if (what == "wall") actorat[12][10] = CodeCell(2), tilemap[12][10] = 2;
        if (what == "door") actorat[12][10] = CodeCell(DOORBIT | 3);
        if (what == "block static") actorat[12][10] = CodeCell(BLOCKCODE);
        if (what == "actor") actorat[12][10] = &other;
        // The player's tile stays (12, 11) as in the clear case, so the difference must come from
        // the exact position and not from comparing tiles.
        if (what == "player square") PlacePlayer(12, 11, 0, -0x3000);  // reaches into row 10
        if (what == "player clear") PlacePlayer(12, 11);

        PushWall(10, 10, EAST);
        // 127 frames bring the state from 1 to 128, the first crossing, where the wall stops or
        // claims the next tile.
        Frames(127);
        EXPECT_EQ(gamestate.secrets, 1);  // one tile or two, a push is one secret
        if (!c.stops) {
            EXPECT_NE(pwallstate, 0);
            continue;
        }
        EXPECT_EQ(pwallstate, 0);
        EXPECT_EQ(pwallx, 11);
        EXPECT_EQ(tilemap[11][10], PWALLCODE);
        EXPECT_EQ(CellValue(actorat[11][10]), PWALLCODE);
        EXPECT_EQ(tilemap[10][10], 0);
        EXPECT_EQ(actorat[10][10], nullptr);
    }
}

TEST_F(PushWallTest, BlockedPushChangesNothing) {
    for (const char *what : {"wall", "door", "block static", "actor"}) {
        SCOPED_TRACE(what);
        WorldReset();
        Build(SecretLevel());
        PlacePlayer(9, 10);
        const std::string w = what;
        // Only actorat is filled here and in the cases below, so the push must be refused on that
        // grid alone.
        if (w == "wall") actorat[11][10] = CodeCell(2);
        if (w == "door") actorat[11][10] = CodeCell(DOORBIT | 0);
        if (w == "block static") actorat[11][10] = CodeCell(BLOCKCODE);
        if (w == "actor") actorat[11][10] = &other;
        const objstruct *ahead = actorat[11][10];

        PushWall(10, 10, EAST);
        EXPECT_EQ(pwallstate, 0);
        EXPECT_EQ(gamestate.secrets, 0);
        EXPECT_EQ(tilemap[10][10], PWALLCODE);
        EXPECT_EQ(actorat[11][10], ahead);
        // The marker has to survive a refused push, or the secret could not be opened once the way
        // is free.
        EXPECT_EQ(mapsegs[1][10 * MAPSIZE + 10], 98);
        EXPECT_EQ(Floor(10, 10), PWALLCODE);
    }
}

TEST_F(PushWallTest, OnlyOneWallMovesAtATime) {
    Level l = SecretLevel();
    l.Wall(10, 20, 7).Object(10, 20, 98);
    Build(l);
    PlacePlayer(9, 10);
    PushWall(10, 10, EAST);
    Frames(5);
    PushWall(10, 20, EAST);
    EXPECT_EQ(pwallx, 10);
    EXPECT_EQ(pwally, 10);
    // 1 from the push plus five frames. The second push must neither restart nor advance the
    // moving wall.
    EXPECT_EQ(pwallstate, 6);
    EXPECT_EQ(gamestate.secrets, 1);
    EXPECT_EQ(tilemap[10][20], 7);
    EXPECT_EQ(actorat[11][20], nullptr);
    // The second wall keeps its marker and can still be pushed later.
    EXPECT_EQ(mapsegs[1][20 * MAPSIZE + 10], 98);
}

TEST_F(PushWallTest, FloorTileIsNotPushed) {
    Build(SecretLevel());
    PlacePlayer(9, 10);
    PushWall(20, 20, EAST);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(gamestate.secrets, 0);
    EXPECT_EQ(actorat[21][20], nullptr);
}

TEST_F(PushWallTest, TargetOutsideTheGridIsBlocked) {
    struct Case {
        int x, y, dir;
    };
    // Each case pushes a wall on one edge straight outwards, so the tile ahead has an index of -1
    // or MAPSIZE.
    for (const Case c : {Case{MAPSIZE - 1, 10, 1}, Case{10, 0, 0}, Case{0, 10, 3},
                         Case{10, MAPSIZE - 1, 2}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " dir " << c.dir);
        WorldReset();
        Level l = Level::Walled(0);
        l.Wall(c.x, c.y, PWALLCODE);
        Build(l);
        PlacePlayer(30, 30);
        PushWall(c.x, c.y, c.dir);
        EXPECT_EQ(pwallstate, 0);
        EXPECT_EQ(gamestate.secrets, 0);
        EXPECT_EQ(tilemap[c.x][c.y], PWALLCODE);
    }
}

TEST_F(PushWallTest, SlideStopsAtTheEdgeOfTheGrid) {
    // The wall slides into the last column, and the tile beyond lies outside.
    Level l = Level::Walled(0);
    // The last column is opened as floor so that the first step is possible. At the crossing the
    // next tile would be column MAPSIZE, which must count as blocked without being looked up.
    l.Wall(MAPSIZE - 2, 10, PWALLCODE).Floor(MAPSIZE - 1, 10, 0);
    Build(l);
    PlacePlayer(MAPSIZE - 3, 10);
    PushWall(MAPSIZE - 2, 10, EAST);
    ASSERT_EQ(pwallstate, 1);
    Frames(127);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(pwallx, MAPSIZE - 1);
    EXPECT_EQ(tilemap[MAPSIZE - 1][10], PWALLCODE);
    EXPECT_EQ(tilemap[MAPSIZE - 2][10], 0);
    EXPECT_EQ(gamestate.secrets, 1);
}

TEST_F(PushWallTest, PushedTileOutsideTheGridIsIgnored) {
    Build(SecretLevel());
    PlacePlayer(9, 10);
    PushWall(-1, 10, EAST);
    // Column MAPSIZE with direction 3 aims back into the grid, as -1 with east does, so checking
    // only the target tile would let both through.
    PushWall(MAPSIZE, 10, 3);
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(gamestate.secrets, 0);
}

TEST_F(PushWallTest, SlidesTwoTilesInEachDirection) {
    // Directions 0 north, 1 east, 2 south, 3 west; the player stands behind the wall.
    const struct {
        int dir, dx, dy;
    } cases[] = {{0, 0, -1}, {1, 1, 0}, {2, 0, 1}, {3, -1, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.dir);
        BuildLoneSecretWall();
        PlacePlayer(10 - c.dx, 10 - c.dy);
        pwallpos = 63;  // left over from an earlier push
        PushWall(10, 10, c.dir);
        ASSERT_EQ(pwallstate, 1);
        EXPECT_EQ(pwallpos, 0);
        EXPECT_EQ(tilemap[10 + c.dx][10 + c.dy], PWALLMARK);
        EXPECT_EQ(CellValue(actorat[10 + c.dx][10 + c.dy]), PWALLCODE);
        Frames(127);  // the first crossing
        EXPECT_EQ(pwallx, 10 + c.dx);
        EXPECT_EQ(pwally, 10 + c.dy);
        EXPECT_EQ(tilemap[10][10], 0);
        EXPECT_EQ(tilemap[10 + 2 * c.dx][10 + 2 * c.dy], PWALLMARK);
        Frames(128);  // the second
        EXPECT_EQ(pwallstate, 0);
        EXPECT_EQ(tilemap[10 + c.dx][10 + c.dy], 0);
        EXPECT_EQ(actorat[10 + c.dx][10 + c.dy], nullptr);
        EXPECT_EQ(tilemap[10 + 2 * c.dx][10 + 2 * c.dy], PWALLCODE);
        EXPECT_EQ(CellValue(actorat[10 + 2 * c.dx][10 + 2 * c.dy]), PWALLCODE);
    }
}

TEST_F(PushWallTest, ThePlayerMayStandInTheTilePartTheMovingWallHasLeft) {
    // The wall moves from (10, 10), p/64 of a tile on; the player's square (0x5800 each way)
    // comes into its tile from behind. Allowed while strictly clear of the part still covered.
    constexpr fixed T = 0x10000, R = 0x5800;
    const fixed row = 10 * T, p = 20 * 1024, q = (63 - 20) * 1024;
    const struct {
        int dir;
        bool alongx;     // the square's edge that counts moves along x
        fixed clearAt;   // the centre coordinate at which the square is just clear
        int towardWall;  // the sign of a step of the centre toward the covered part
    } cases[] = {
        {0, false, row + q + R + 1, -1},  // north: the player south of the wall
        {1, true, row + p - R - 1, 1},    // east: the player west of it
        {2, false, row + p - R - 1, 1},   // south: the player north of it
        {3, true, row + q + R + 1, -1},   // west: the player east of it
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "direction " << c.dir);
        BuildLoneSecretWall();
        const int behind = c.dir == 0 || c.dir == 3 ? 11 : 9;  // south or east of it, else north or west
        if (c.alongx)
            PlacePlayer(behind, 10);
        else
            PlacePlayer(10, behind);
        PushWall(10, 10, c.dir);
        ASSERT_EQ(pwallstate, 1);
        pwallpos = 20;
        for (const int step : {0, 1}) {
            const fixed at = c.clearAt + step * c.towardWall;
            (c.alongx ? player->x : player->y) = at;
            EXPECT_EQ(TryMove(player), step == 0) << "step " << step;
        }
    }
}

TEST_F(PushWallTest, TheTileAMovingWallLeavesIsTheOnlyGapItOpens) {
    // Pushed east from (10, 10), 50/64 of a tile on: the wall covers x from 10 + 50/64 to
    // 11 + 50/64 tiles. Its tile ahead, and any other wall of its row, block the player's
    // square (0x5800 each way) wherever it reaches into them.
    constexpr fixed T = 0x10000, R = 0x5800;
    const struct {
        const char *name;
        fixed x, y;
        bool free;
    } cases[] = {
        {"the part left behind", 10 * T + 50 * 1024 - R - 1, 10 * T + T / 2, true},
        {"into the tile ahead, from the north", 11 * T + R + 0x100, 10 * T - R + 0x100, false},
        {"north of the tile ahead", 11 * T + R + 0x100, 10 * T - R - 1, true},
        {"into another wall of the row", 20 * T - R + 0x100, 10 * T + T / 2, false},
    };
    BuildLoneSecretWall();
    actorat[20][10] = CodeCell(1);
    PlacePlayer(9, 10);
    PushWall(10, 10, EAST);
    ASSERT_EQ(pwallstate, 1);
    pwallpos = 50;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        player->x = c.x;
        player->y = c.y;
        EXPECT_EQ(TryMove(player), c.free);
    }
}

TEST_F(PushWallTest, APlayerReachingIntoTheSecondTileStopsTheWallAfterOne) {
    // Pushed east from (10, 10): the second tile is (12, 10). The player's square reaches
    // 0x5800 each way from his centre.
    constexpr fixed T = 0x10000, R = 0x5800;
    const struct {
        const char *name;
        fixed x, y;
        bool stops;
    } cases[] = {
        {"east of it, a unit inside", 13 * T + R - 1, 10 * T + T / 2, true},
        {"east of it, just clear", 13 * T + R, 10 * T + T / 2, false},
        {"north of it, touching", 12 * T + T / 2, 10 * T - R, true},
        {"north of it, just clear", 12 * T + T / 2, 10 * T - R - 1, false},
        {"south of it, a unit inside", 12 * T + T / 2, 11 * T + R - 1, true},
        {"south of it, just clear", 12 * T + T / 2, 11 * T + R, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        WorldReset();
        Build(SecretLevel());
        PlacePlayer(20, 20);
        PushWall(10, 10, EAST);
        player->x = c.x;
        player->y = c.y;
        Frames(127);  // the first crossing looks at the tile beyond
        EXPECT_EQ(pwallstate, c.stops ? 0 : 128);
        EXPECT_EQ(tilemap[11][10], c.stops ? PWALLCODE : PWALLMARK);
    }
}

class PushWallSounds : public sdtest::SoundFixture {
  protected:
    void SetUp() override {
        sdtest::aw::AudioSet set = sdtest::EmptySet();
        set.adlib.resize(SOUNDCOUNT);
        const std::vector<uint8_t> notes(40, 0x50);
        set.adlib[WALLSLIDESND] = sdtest::TestEffect(10, notes);
        set.adlib[BLOCKEDSND] = sdtest::TestEffect(10, notes);
        Start(set);
        SD_SetSoundMode(SFX_ADLIB);
        CA_LoadAllSounds();
        WorldReset();
        Level l = Level::Walled(0);
        l.Wall(10, 10, PWALLCODE).Object(10, 10, 98).Wall(10, 20, PWALLCODE).Object(10, 20, 98).Wall(11, 20);
        testmaps::LoadPlanes(l);
        testmaps::FillGrids();
        player->tx = 9;
        player->ty = 10;
        player->x = TileCentre(9);
        player->y = TileCentre(10);
        SD_StopSound();
    }
    void TearDown() override {
        testmaps::ReleaseMaps();
        SoundFixture::TearDown();
    }
    // The effect sounding now, or -1.
    static int Sounding() { return alSound.load() ? int(SoundNumber.load()) : -1; }
};

TEST_F(PushWallSounds, APushSlidesAudiblyABlockedOneSoundsBlockedAndOneDuringAnotherIsSilent) {
    PushWall(10, 20, EAST);  // a wall stands behind it
    EXPECT_EQ(pwallstate, 0);
    EXPECT_EQ(Sounding(), BLOCKEDSND);
    SD_StopSound();
    PushWall(10, 10, EAST);
    EXPECT_EQ(pwallstate, 1);
    EXPECT_EQ(Sounding(), WALLSLIDESND);
    SD_StopSound();
    PushWall(10, 20, EAST);  // while the other moves: not even the blocked sound
    EXPECT_EQ(Sounding(), -1);
}

}  // namespace
