// An actor's claim on the next tile, by its class and what the tile holds: walls, doors it
// opens or treats as walls, actors that block and corpses that do not, the three tiles a
// diagonal step crosses, and the door entered at once during a demo.

#include <gtest/gtest.h>

#include <memory>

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

// The guard stands at (21, 30) with door 0 (vertical) east of it at (22, 30); the tiles west
// and north-west of it are what each case puts there.
class Walk : public ::testing::Test {
  protected:
    void SetUp() override {
        playtest::NewGameWorld();
        viewsize = 21;
        playtest::PlayLevel(maps, Level::Walled().Door(22, 30, true).Object(21, 30, STAND_GUARD_EAST).Start(40, 40, 0));
        guard = player->next;
        ASSERT_NE(guard, nullptr);
        ASSERT_EQ(doornum, 1);
    }
    void TearDown() override {
        demoplayback = false;
        maps.reset();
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
        // The door east: opened and waited at, or entered at once in a demo; four classes
        // take it for a wall.
        {"a door", cl_guard, dir_east, Put::nothing, Put::nothing, Put::nothing, false, true, 21, 30, -1, true},
        {"a door in a demo", cl_guard, dir_east, Put::nothing, Put::nothing, Put::nothing, true, true, 22, 30, -1, true},
        {"a door, an officer", cl_officer, dir_east, Put::nothing, Put::nothing, Put::nothing, false, true, 21, 30, -1, true},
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
        doorobjlist[0].motion = dm_closed;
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
        EXPECT_EQ(doorobjlist[0].motion, c.dooropens ? dm_opening : dm_closed);
        put(20, 30, Put::nothing, others[0]);
        put(20, 29, Put::nothing, others[1]);
        put(21, 29, Put::nothing, others[2]);
    }
}

}  // namespace
