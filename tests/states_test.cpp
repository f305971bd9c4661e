// The state tables of the standard enemies walked by `next`: every chain's shapes, durations,
// routines and where it leads, as the enemy tables list them (sprite numbers of build A, four
// higher in build B).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "act2.h"
#include "state_ai.h"

namespace {

using Routine = void (*)(objstruct *);

struct Step {
    int rotates, shape, duration;
    Routine think, action;
};

struct Chain {
    const char *name;
    statestruct *first;
    std::vector<Step> steps;
    statestruct *exit;  // where the last step leads; null: back to step `loop` of the chain
    int loop;
};

constexpr int B = BUILD_B ? 4 : 0;

// The walk and chase cycles of an enemy with walk frames w, w + 8, w + 16, w + 24.
std::vector<Step> Walk(int w, Routine think, int d1, int d1s, int d2) {
    return {{1, w, d1, think, nullptr},      {1, w, d1s, nullptr, nullptr},
            {1, w + 8, d2, think, nullptr},  {1, w + 16, d1, think, nullptr},
            {1, w + 16, d1s, nullptr, nullptr}, {1, w + 24, d2, think, nullptr}};
}
std::vector<Step> Path(int w) { return Walk(w, T_Path, 20, 5, 15); }
std::vector<Step> Chase(int w, Routine think = T_Chase) { return Walk(w, think, 10, 3, 8); }

std::vector<Chain> Chains() {
    return {
        {"guard stand", &s_grdstand, {{1, 50, 0, T_Stand, nullptr}}, nullptr, 0},
        {"guard path", &s_grdpath1, Path(58), nullptr, 0},
        {"guard chase", &s_grdchase1, Chase(58), nullptr, 0},
        {"guard pain", &s_grdpain, {{2, 90, 10, nullptr, nullptr}}, &s_grdchase1, 0},
        {"guard pain1", &s_grdpain1, {{2, 94, 10, nullptr, nullptr}}, &s_grdchase1, 0},
        {"guard shoot", &s_grdshoot1,
         {{0, 96, 20, nullptr, nullptr}, {0, 97, 20, nullptr, T_Shoot}, {0, 98, 20, nullptr, nullptr}},
         &s_grdchase1, 0},
        {"guard die", &s_grddie1,
         {{0, 91, 15, nullptr, A_DeathScream}, {0, 92, 15, nullptr, nullptr},
          {0, 93, 15, nullptr, nullptr}, {0, 95, 0, nullptr, nullptr}},
         nullptr, 3},

        {"officer stand", &s_ofcstand, {{1, 238, 0, T_Stand, nullptr}}, nullptr, 0},
        {"officer path", &s_ofcpath1, Path(246), nullptr, 0},
        {"officer chase", &s_ofcchase1, Chase(246), nullptr, 0},
        {"officer pain", &s_ofcpain, {{2, 278, 10, nullptr, nullptr}}, &s_ofcchase1, 0},
        {"officer pain1", &s_ofcpain1, {{2, 282, 10, nullptr, nullptr}}, &s_ofcchase1, 0},
        {"officer shoot", &s_ofcshoot1,
         {{0, 285, 6, nullptr, nullptr}, {0, 286, 20, nullptr, T_Shoot}, {0, 287, 10, nullptr, nullptr}},
         &s_ofcchase1, 0},
        {"officer die", &s_ofcdie1,
         {{0, 279, 11, nullptr, A_DeathScream}, {0, 280, 11, nullptr, nullptr},
          {0, 281, 11, nullptr, nullptr}, {0, 283, 11, nullptr, nullptr}, {0, 284, 0, nullptr, nullptr}},
         nullptr, 4},

        {"trooper stand", &s_trpstand, {{1, 138, 0, T_Stand, nullptr}}, nullptr, 0},
        {"trooper path", &s_trppath1, Path(146), nullptr, 0},
        {"trooper chase", &s_trpchase1, Chase(146), nullptr, 0},
        {"trooper pain", &s_trppain, {{2, 178, 10, nullptr, nullptr}}, &s_trpchase1, 0},
        {"trooper pain1", &s_trppain1, {{2, 182, 10, nullptr, nullptr}}, &s_trpchase1, 0},
        {"trooper shoot", &s_trpshoot1,
         {{0, 184, 20, nullptr, nullptr}, {0, 185, 20, nullptr, T_Shoot}, {0, 186, 10, nullptr, nullptr},
          {0, 185, 10, nullptr, T_Shoot}, {0, 186, 10, nullptr, nullptr}, {0, 185, 10, nullptr, T_Shoot},
          {0, 186, 10, nullptr, nullptr}, {0, 185, 10, nullptr, T_Shoot}, {0, 186, 10, nullptr, nullptr}},
         &s_trpchase1, 0},
        {"trooper die", &s_trpdie1,
         {{0, 179, 15, nullptr, A_DeathScream}, {0, 180, 15, nullptr, nullptr},
          {0, 181, 15, nullptr, nullptr}, {0, 183, 0, nullptr, nullptr}},
         nullptr, 3},

        {"mutant stand", &s_mutstand, {{1, 187, 0, T_Stand, nullptr}}, nullptr, 0},
        {"mutant path", &s_mutpath1, Path(195), nullptr, 0},
        {"mutant chase", &s_mutchase1, Chase(195), nullptr, 0},
        {"mutant pain", &s_mutpain, {{2, 227, 10, nullptr, nullptr}}, &s_mutchase1, 0},
        {"mutant pain1", &s_mutpain1, {{2, 231, 10, nullptr, nullptr}}, &s_mutchase1, 0},
        {"mutant shoot", &s_mutshoot1,
         {{0, 234, 6, nullptr, T_Shoot}, {0, 235, 20, nullptr, nullptr}, {0, 236, 10, nullptr, T_Shoot},
          {0, 237, 20, nullptr, nullptr}},
         &s_mutchase1, 0},
        {"mutant die", &s_mutdie1,
         {{0, 228, 7, nullptr, A_DeathScream}, {0, 229, 7, nullptr, nullptr},
          {0, 230, 7, nullptr, nullptr}, {0, 232, 7, nullptr, nullptr}, {0, 233, 0, nullptr, nullptr}},
         nullptr, 4},

        {"dog path", &s_dogpath1, Path(99), nullptr, 0},
        {"dog chase", &s_dogchase1, Chase(99, T_DogChase), nullptr, 0},
        {"dog jump", &s_dogjump1,
         {{0, 135, 10, nullptr, nullptr}, {0, 136, 10, nullptr, T_Bite}, {0, 137, 10, nullptr, nullptr},
          {0, 135, 10, nullptr, nullptr}, {0, 99, 10, nullptr, nullptr}},
         &s_dogchase1, 0},
        {"dog die", &s_dogdie1,
         {{0, 131, 15, nullptr, A_DeathScream}, {0, 132, 15, nullptr, nullptr},
          {0, 133, 15, nullptr, nullptr}, {0, 134, 15, nullptr, nullptr}},
         nullptr, 3},
    };
}

TEST(StateChains, EveryChainFollowsItsTable) {
    for (const Chain &c : Chains()) {
        SCOPED_TRACE(c.name);
        std::vector<statestruct *> seen;
        statestruct *s = c.first;
        for (size_t i = 0; i < c.steps.size(); i++) {
            SCOPED_TRACE(testing::Message() << "step " << i);
            ASSERT_NE(s, nullptr);
            const Step &e = c.steps[i];
            EXPECT_EQ(s->rotates, e.rotates);
            EXPECT_EQ(s->shape, e.shape + B);
            EXPECT_EQ(s->duration, e.duration);
            EXPECT_EQ(s->think, e.think);
            EXPECT_EQ(s->action, e.action);
            seen.push_back(s);
            s = s->next;
        }
        EXPECT_EQ(s, c.exit ? c.exit : seen[size_t(c.loop)]);
    }
}

// What the tables add up to: the walk and chase cycles in tics, and the dead frames, which
// hold forever without a think.
TEST(StateChains, CycleLengthsAndDeadFrames) {
    auto cycle = [](statestruct *first) {
        int tics = 0;
        statestruct *s = first;
        do {
            tics += s->duration;
            s = s->next;
        } while (s != first && tics < 10000);
        return tics;
    };
    for (statestruct *path : {&s_grdpath1, &s_ofcpath1, &s_trppath1, &s_mutpath1, &s_dogpath1})
        EXPECT_EQ(cycle(path), 80);
    for (statestruct *chase : {&s_grdchase1, &s_ofcchase1, &s_trpchase1, &s_mutchase1, &s_dogchase1})
        EXPECT_EQ(cycle(chase), 42);
    for (statestruct *dead : {&s_grddie4, &s_dogdead}) {
        EXPECT_EQ(dead->next, dead);
        EXPECT_EQ(dead->think, nullptr);
    }
}

}  // namespace
