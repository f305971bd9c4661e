// Build B's boss levels of the generated data set played headless by the demo player in god
// mode: each boss is met and falls, and its level ends as it should: through the gold door the
// boss's key opens and the exit switch, by the relic, or by the herald's fall, which wins the game.

#include <gtest/gtest.h>

#include "variant.h"

#if BUILD_B

#include "act2.h"
#include "generated_engine.h"

namespace {

class BossLevelsB : public GeneratedEngine {
  protected:
    static void SetUpTestSuite() { StartEngineOn("avl"); }
};

// The boss of the map, alive or dead, and how many there are.
objstruct *TheBoss(objclass_t cls, int &count) {
    objstruct *found = nullptr;
    count = 0;
    for (objstruct *ob = player->next; ob; ob = ob->next)
        if (ob->objclass == cls) {
            found = ob;
            count++;
        }
    return found;
}

TEST_F(BossLevelsB, EveryBossFallsAndItsLevelEndsAsItShould) {
    const struct {
        int map;
        objclass_t boss;
        int end;
    } rows[] = {
        {4, cl_dovar, exit_completed},  {9, cl_krell, exit_completed},
        {15, cl_brute, exit_completed}, {17, cl_reaver, exit_completed},
        {20, cl_herald, exit_victorious},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "map " << r.map);
        const demobot::Run run = demobot::RecordLevel(r.map, 1 << 20, 40000, true);
        EXPECT_FALSE(run.bufferFull);
        EXPECT_FALSE(run.bossMissing);
        EXPECT_EQ(run.playstate, r.end);
        int count = 0;
        const objstruct *boss = TheBoss(r.boss, count);
        ASSERT_NE(boss, nullptr);
        EXPECT_EQ(count, 1);
        EXPECT_EQ(boss->flags & FL_HITTABLE, 0u) << "the boss fell";
        EXPECT_LE(boss->health, 0);
        if (r.boss == cl_herald) {
            EXPECT_EQ(boss->state, &s_heralddie9) << "the dead frame ended the game";
        } else {
            EXPECT_NE(gamestate.keys & 1, 0) << "the boss's gold key was taken";
        }
    }
}

}  // namespace

#endif  // BUILD_B
