// How actors walk: the claim on the next tile by class and by what the tile holds (walls, doors
// opened or taken for walls, blocking actors and corpses, diagonals, doors in demos), the step
// held back a tile from the player, the player kept a tile from living actors, and the choice
// of direction of chasers, dodgers and runners over every position of the random walk.

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "game.h"
#include "play.h"
#include "play_fixture.h"
#include "state.h"
#include "state_ai.h"
#include "testmaps.h"

namespace {

using testmaps::Level;

constexpr word STAND_GUARD_EAST = 108;

// The guard stands at (21, 30) with door 1 (vertical) east of it at (22, 30), door 0 being far
// off at (10, 10); the tiles west and north-west of it are what each case puts there.
class Walk : public ::testing::Test {
  protected:
    void SetUp() override {
        playtest::NewGameWorld();
        viewsize = 21;
        playtest::PlayLevel(
            maps, Level::Walled().Door(10, 10, true).Door(22, 30, true).Object(21, 30, STAND_GUARD_EAST).Start(40, 40, 0));
        guard = player->next;
        ASSERT_NE(guard, nullptr);
        ASSERT_EQ(doornum, 2);
        ASSERT_EQ(doorobjlist[1].tx, 22);
    }
    void TearDown() override {
        demoplayback = false;
        maps.reset();
    }
    // The guard on (30, 30) going `dir`, the player `dx`, `dy` tiles off.
    void At30(int dx, int dy, dirtype dir) {
        guard->objclass = cl_guard;
        guard->tx = 30;
        guard->ty = 30;
        guard->dir = dir;
        player->tx = uint16_t(30 + dx);
        player->ty = uint16_t(30 + dy);
    }
    // Walls on the tiles at these offsets from (30, 30), or floor again.
    static void Walls(const std::vector<std::pair<int, int>> &at, bool on) {
        for (const auto &[x, y] : at) actorat[30 + x][30 + y] = on ? CodeCell(1) : nullptr;
    }
    testmaps::SilentAudio audio;
    std::unique_ptr<testmaps::MapFile> maps;
    objstruct *guard = nullptr;
    objstruct others[3]{};
};

enum class Put { nothing, wall, blocker, corpse };

TEST_F(Walk, ATileIsClaimedByWhatItHoldsAndTheWalkersClass) {
    const struct {
        const char *name;
        objclass_t cls;
        dirtype dir;
        Put west, northwest, north;  // what stands in those tiles
        bool demo;
        bool goes;
        int tx, ty;        // where the actor counts itself afterwards
        int32_t movedist;  // after a successful claim
        bool dooropens;
    } cases[] = {
        {"a free tile", cl_guard, dir_west, Put::nothing, Put::nothing, Put::nothing, false, true, 20, 30, 0x10000, false},
        {"a wall", cl_guard, dir_west, Put::wall, Put::nothing, Put::nothing, false, false, 21, 30, 0, false},
        {"a living actor", cl_guard, dir_west, Put::blocker, Put::nothing, Put::nothing, false, false, 21, 30, 0, false},
        {"a corpse", cl_guard, dir_west, Put::corpse, Put::nothing, Put::nothing, false, true, 20, 30, 0x10000, false},
        {"a dog at a wall", cl_dog, dir_west, Put::wall, Put::nothing, Put::nothing, false, false, 21, 30, 0, false},
        {"a diagonal, all free", cl_guard, dir_northwest, Put::nothing, Put::nothing, Put::nothing, false, true, 20, 29, 0x10000, false},
        {"a diagonal, a corpse on it", cl_guard, dir_northwest, Put::nothing, Put::corpse, Put::nothing, false, true, 20, 29, 0x10000, false},
        {"a diagonal, its own tile taken", cl_guard, dir_northwest, Put::nothing, Put::blocker, Put::nothing, false, false, 21, 30, 0, false},
        {"a diagonal, the row's tile a wall", cl_guard, dir_northwest, Put::wall, Put::nothing, Put::nothing, false, false, 21, 30, 0, false},
        {"a diagonal, the column's tile taken", cl_guard, dir_northwest, Put::nothing, Put::nothing, Put::blocker, false, false, 21, 30, 0, false},
        // Door 1 east: opened and waited at (a distance of -(1 + 1)), or entered at once in a
        // demo; four classes take it for a wall.
        {"a door", cl_guard, dir_east, Put::nothing, Put::nothing, Put::nothing, false, true, 21, 30, -2, true},
        {"a door in a demo", cl_guard, dir_east, Put::nothing, Put::nothing, Put::nothing, true, true, 22, 30, -2, true},
        {"a door, an officer", cl_officer, dir_east, Put::nothing, Put::nothing, Put::nothing, false, true, 21, 30, -2, true},
        {"a door, a dog", cl_dog, dir_east, Put::nothing, Put::nothing, Put::nothing, false, false, 21, 30, 0, false},
        {"a door, a decoy", cl_decoy, dir_east, Put::nothing, Put::nothing, Put::nothing, false, false, 21, 30, 0, false},
        {"a door, a ghost", cl_ghost, dir_east, Put::nothing, Put::nothing, Put::nothing, false, false, 21, 30, 0, false},
        {"a door, a spectre", cl_spectre, dir_east, Put::nothing, Put::nothing, Put::nothing, true, false, 21, 30, 0, false},
    };
    const objstruct kept = *guard;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        *guard = kept;
        guard->objclass = c.cls;
        guard->dir = c.dir;
        guard->movedist = 0;
        doorobjlist[0].motion = doorobjlist[1].motion = dm_closed;
        const auto put = [&](int x, int y, Put what, objstruct &record) {
            record = objstruct{};
            record.flags = what == Put::blocker ? FL_HITTABLE : 0;  // a corpse is not hittable
            actorat[x][y] = what == Put::nothing ? nullptr : what == Put::wall ? CodeCell(1) : &record;
        };
        put(20, 30, c.west, others[0]);
        put(20, 29, c.northwest, others[1]);
        put(21, 29, c.north, others[2]);
        demoplayback = c.demo;
        EXPECT_EQ(TryWalk(guard), c.goes);
        demoplayback = false;
        EXPECT_EQ(guard->tx, c.tx);
        EXPECT_EQ(guard->ty, c.ty);
        if (c.goes) {
            EXPECT_EQ(guard->movedist, c.movedist);
        }
        EXPECT_EQ(doorobjlist[1].motion, c.dooropens ? dm_opening : dm_closed);
        EXPECT_EQ(doorobjlist[0].motion, dm_closed);
        put(20, 30, Put::nothing, others[0]);
        put(20, 29, Put::nothing, others[1]);
        put(21, 29, Put::nothing, others[2]);
    }
}

TEST_F(Walk, AnActorNeverEndsAStepWithinATileOfThePlayerWhileHeCanBeReached) {
    // A step of 0x1000 east toward the player, ending `gap` west of him and `dy` off his row.
    // Ghosts and spectres that are held back hurt him by tics x 2.
    const struct {
        const char *name;
        objclass_t cls;
        fixed gap, dy;
        int aux3;
        bool connected;
        bool held;
        int hurt;
    } cases[] = {
        {"ends a tile short", cl_guard, 0x10000, 0, 0, true, true, 0},
        {"ends a unit farther", cl_guard, 0x10001, 0, 0, true, false, 0},
        {"a tile short, a tile and a unit off the row", cl_guard, 0x10000, 0x10001, 0, true, false, 0},
        {"a tile short, a tile off the row", cl_guard, 0x10000, -0x10000, 0, true, true, 0},
        {"may walk up to him", cl_guard, 0x8000, 0, 1, true, false, 0},
        {"his areas not joined", cl_guard, 0x8000, 0, 0, false, false, 0},
        {"a ghost", cl_ghost, 0x10000, 0, 0, true, true, 6},
        {"a spectre", cl_spectre, 0x4000, 0x2000, 0, true, true, 6},
        {"a ghost a unit farther", cl_ghost, 0x10001, 0, 0, true, false, 0},
    };
    const objstruct kept = *guard;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        *guard = kept;
        guard->objclass = c.cls;
        guard->dir = dir_east;
        guard->area = player->area;
        guard->movedist = 0x8000;
        guard->aux3 = int16_t(c.aux3);
        guard->x = player->x - c.gap - 0x1000;
        guard->y = player->y + c.dy;
        const fixed x0 = guard->x;
        areabyplayer[guard->area] = c.connected;
        gamestate.health = 100;
        tics = 3;
        MoveObj(guard, 0x1000);
        areabyplayer[guard->area] = true;
        EXPECT_EQ(guard->x, c.held ? x0 : x0 + 0x1000);
        EXPECT_EQ(guard->movedist, c.held ? 0x8000 : 0x7000);
        EXPECT_EQ(gamestate.health, 100 - c.hurt);
    }
    // A diagonal step held back goes back on both axes.
    *guard = kept;
    guard->dir = dir_northeast;
    guard->area = player->area;
    guard->movedist = 0x8000;
    guard->aux3 = 0;
    guard->x = player->x - 0x11000;
    guard->y = player->y + 0x11000;
    MoveObj(guard, 0x1000);
    EXPECT_EQ(guard->x, player->x - 0x11000);
    EXPECT_EQ(guard->y, player->y + 0x11000);
    EXPECT_EQ(guard->movedist, 0x8000);
    tics = 1;
}

TEST_F(Walk, ThePlayerKeepsATileFromEveryLivingActorAroundHim) {
    // The player at the centre of (40, 40); an actor at the centre of each tile around him
    // stands exactly a tile off on each axis it is off, which blocks; a unit more does not.
    // Corpses never block.
    const int around[8][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}, {-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
    const fixed cx = TileCentre(40), cy = TileCentre(40);
    for (const auto &a : around)
        for (const fixed farther : {0, 1})
            for (const bool living : {true, false}) {
                SCOPED_TRACE(testing::Message() << "actor at " << a[0] << "," << a[1] << (farther ? " and a unit" : "")
                                                << (living ? "" : ", a corpse"));
                objstruct &other = others[0];
                other = objstruct{};
                other.flags = living ? FL_HITTABLE : 0;
                other.x = cx + a[0] * (0x10000 + farther);
                other.y = cy + a[1] * (0x10000 + farther);
                actorat[40 + a[0]][40 + a[1]] = &other;
                player->x = cx;
                player->y = cy;
                EXPECT_EQ(TryMove(player), !(living && !farther));
                actorat[40 + a[0]][40 + a[1]] = nullptr;
            }
}

TEST_F(Walk, AChaserHeadsAlongTheLongerOffsetThenTheShorterThenOnNeverBackUnlessItMust) {
    // The actor at (30, 30), the player `dx`, `dy` tiles off; `olddir` its direction before. A
    // wall may stand east of it. Where the first three choices fail, the next value of the
    // random walk picks north, north-west, west (above 128) or west, north-west, north.
    const struct {
        const char *name;
        int dx, dy;
        dirtype olddir;
        bool wallEast;
        dirtype above128, otherwise;  // the result by the next random value
    } cases[] = {
        {"east and a little south", 3, 1, dir_east, false, dir_east, dir_east},
        {"south and a little east", 1, 3, dir_south, false, dir_south, dir_south},
        {"west, a little south", -3, 1, dir_west, false, dir_west, dir_west},
        {"as far east as south", 3, 3, dir_east, false, dir_east, dir_east},
        {"straight north", 0, -2, dir_north, false, dir_north, dir_north},
        {"straight north while going south: on south", 0, -2, dir_south, false, dir_south, dir_south},
        {"east while going west: on west", 3, 0, dir_west, false, dir_west, dir_west},
        {"west and north while going east: north", -3, -1, dir_east, false, dir_north, dir_north},
        {"east walled: the shorter offset", 3, 1, dir_east, true, dir_south, dir_south},
        {"east walled, nothing shorter: the sweep", 3, 0, dir_east, true, dir_north, dir_northwest},
        {"east walled while going north: on north", 3, 0, dir_north, true, dir_north, dir_north},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Walls({{1, 0}}, c.wallEast);
        for (int position = 0; position < 256; position++) {
            At30(c.dx, c.dy, c.olddir);
            rndindex = position;
            SelectChaseDir(guard);
            ASSERT_EQ(guard->dir, rndtable[(position + 1) & 0xFF] > 128 ? c.above128 : c.otherwise) << position;
        }
        Walls({{1, 0}}, false);
    }
    // Walled in: no direction at all.
    const std::vector<std::pair<int, int>> around = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    Walls(around, true);
    At30(3, 1, dir_east);
    SelectChaseDir(guard);
    EXPECT_EQ(guard->dir, dir_none);
    Walls(around, false);
}

TEST_F(Walk, ADodgerTakesTheDiagonalTowardThePlayerThenTheSidesInTheOrderTheRandomValueSets) {
    // The actor at (30, 30), the player `dx`, `dy` tiles off; walls on the tiles listed (as
    // offsets from the actor). Its first dodge may turn right round; later ones only when
    // nothing else is free.
    const struct {
        const char *name;
        int dx, dy;
        dirtype olddir;
        bool first;
        std::vector<std::pair<int, int>> walls;
        dirtype below128, otherwise;  // the result by the next random value
    } cases[] = {
        {"open: the diagonal", 3, 1, dir_east, false, {}, dir_southeast, dir_southeast},
        {"diagonal walled, east the longer", 3, 1, dir_east, false, {{1, 1}}, dir_east, dir_south},
        {"diagonal walled, south the longer", 1, 3, dir_east, false, {{1, 1}}, dir_south, dir_east},
        {"diagonal walled, as far west as north", -2, -2, dir_north, false, {{-1, -1}}, dir_north, dir_west},
        {"north and east walled, not back west", 3, 0, dir_east, false, {{1, 0}, {0, -1}}, dir_south, dir_south},
        {"north and east walled, a first dodge turns back", 3, 0, dir_east, true, {{1, 0}, {0, -1}}, dir_west, dir_south},
        {"only back is free", 3, 0, dir_east, false, {{1, 0}, {0, -1}, {0, 1}}, dir_west, dir_west},
        {"nothing is free", 3, 0, dir_east, false, {{1, 0}, {0, -1}, {0, 1}, {-1, 0}}, dir_none, dir_none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Walls(c.walls, true);
        for (int position = 0; position < 256; position++) {
            At30(c.dx, c.dy, c.olddir);
            guard->flags = c.first ? (guard->flags | FL_FIRSTDODGE) : (guard->flags & ~FL_FIRSTDODGE);
            rndindex = position;
            SelectDodgeDir(guard);
            ASSERT_EQ(guard->dir, rndtable[(position + 1) & 0xFF] < 128 ? c.below128 : c.otherwise) << position;
            ASSERT_EQ(guard->flags & FL_FIRSTDODGE, 0u) << "a first dodge is had once";
        }
        Walls(c.walls, false);
    }
}

TEST_F(Walk, ARunnerFleesAlongTheLongerOffsetThenTheShorterThenSweepsNorthAndWest) {
    // Away from the player: west of an actor he stands east of, north of one he stands south of
    // (along the longer offset first); where both fail, north, north-west, west (above 128) or
    // west, north-west, north.
    const struct {
        const char *name;
        int dx, dy;
        std::vector<std::pair<int, int>> walls;
        dirtype above128, otherwise;
    } cases[] = {
        {"he is east", 3, 1, {}, dir_west, dir_west},
        {"he is south", 1, 3, {}, dir_north, dir_north},
        {"he is west and north", -3, -1, {}, dir_east, dir_east},
        {"he is east, west walled", 3, 1, {{-1, 0}}, dir_north, dir_north},
        {"both ways walled: the sweep", -3, -1, {{1, 0}, {0, 1}}, dir_north, dir_west},
        {"north walled too", -3, -1, {{1, 0}, {0, 1}, {0, -1}}, dir_west, dir_west},
        {"walled in", -3, -1, {{1, 0}, {0, 1}, {0, -1}, {-1, 0}}, dir_none, dir_none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Walls(c.walls, true);
        for (int position = 0; position < 256; position++) {
            At30(c.dx, c.dy, dir_east);
            rndindex = position;
            SelectRunDir(guard);
            ASSERT_EQ(guard->dir, rndtable[(position + 1) & 0xFF] > 128 ? c.above128 : c.otherwise) << position;
        }
        Walls(c.walls, false);
    }
}

TEST_F(Walk, APatrolTurnsOnlyOnArrowsAndStandsWhenBlocked) {
    // Codes 90 to 97 under the actor turn it east, north-east, north, ... south-east; any other
    // code keeps its direction. A blocked step leaves it without one.
    const struct {
        word code;
        dirtype before, after;
        bool blocked;
    } cases[] = {
        {90, dir_north, dir_east, false},     {91, dir_east, dir_northeast, false}, {92, dir_east, dir_north, false},
        {93, dir_east, dir_northwest, false}, {94, dir_east, dir_west, false},      {95, dir_east, dir_southwest, false},
        {96, dir_east, dir_south, false},     {97, dir_east, dir_southeast, false}, {89, dir_south, dir_south, false},
        {98, dir_west, dir_west, false},      {0, dir_north, dir_north, false},     {92, dir_east, dir_none, true},
    };
    word &under = mapsegs[1][30 * MAPSIZE + 30];
    const word kept = under;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code);
        At30(0, 5, c.before);
        guard->movedist = 0;
        under = c.code;
        Walls({{0, -1}}, c.blocked);
        SelectPathDir(guard);
        EXPECT_EQ(guard->dir, c.after);
        if (!c.blocked) {
            EXPECT_EQ(guard->movedist, 0x10000);
        }
        Walls({{0, -1}}, false);
    }
    under = kept;
}

}  // namespace
