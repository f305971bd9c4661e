// The actor pool and the state machine that drives every actor.

#include <gtest/gtest.h>

#include <vector>

#include "ca.h"
#include "game.h"
#include "play.h"
#include "state.h"
#include "state_ai.h"
#include "testutil.h"
#include "us.h"

namespace {

uint16_t plane0[MAPAREA];

// What the routines of the test states saw, in order.
struct Call {
    char kind;  // 't' think, 'a' action
    objstruct *ob;
    int state;  // index into the test states
};
std::vector<Call> calls;

// Test states: a chain 0 -> 1 -> 2 -> 0 of 3, 5 and 2 tics, a timeless state 3, a final state 4
// whose next is null, states whose routines remove the actor, an action that enters state 1
// (7) and a state leading into the timeless one (8).
statestruct states[9];

int Index(const statestruct *s) { return int(s - states); }
void Think(objstruct *ob) { calls.push_back({'t', ob, Index(ob->state)}); }
void Act(objstruct *ob) { calls.push_back({'a', ob, Index(ob->state)}); }
void ActRemove(objstruct *ob) {
    Act(ob);
    ob->state = nullptr;
}
void ThinkRemove(objstruct *ob) {
    Think(ob);
    ob->state = nullptr;
}
void ActEnterState1(objstruct *ob) {
    Act(ob);
    NewState(ob, &states[1]);  // the timer then moves on to states[1].next
}

class Actors : public ::testing::Test {
protected:
    void SetUp() override {
        WorldReset();
        for (auto &w : plane0) w = AREABASE;
        mapsegs[0] = plane0;
        demorecord = demoplayback = false;
        calls.clear();
        states[0] = {0, 10, 3, Think, Act, &states[1]};
        states[1] = {0, 11, 5, Think, Act, &states[2]};
        states[2] = {0, 12, 2, nullptr, Act, &states[0]};
        states[3] = {0, 13, 0, Think, Act, &states[0]};
        states[4] = {0, 14, 4, nullptr, Act, nullptr};
        states[5] = {0, 15, 4, Think, ActRemove, &states[0]};
        states[6] = {0, 16, 0, ThinkRemove, nullptr, nullptr};
        states[7] = {0, 17, 1, nullptr, ActEnterState1, &states[3]};
        states[8] = {0, 18, 2, nullptr, Act, &states[3]};
        InitActorList();
        tics = 1;
    }
    void TearDown() override { mapsegs[0] = nullptr; }

    // A live actor in `state` with the timer given, awake, standing at (tx, ty).
    static objstruct *Actor(statestruct *state, int timer, int tx = 5, int ty = 5) {
        SpawnNewObj(unsigned(tx), unsigned(ty), state);
        newobj->tictimer = int16_t(timer);
        newobj->active = 1;
        return newobj;
    }
    static std::vector<objstruct *> LiveList() {
        std::vector<objstruct *> list;
        for (objstruct *ob = player; ob; ob = ob->next) list.push_back(ob);
        return list;
    }
};

// ---------------------------------------------------------------------------------------------
// Pool
// ---------------------------------------------------------------------------------------------

TEST_F(Actors, InitMakesThePlayerTheOnlyLiveRecord) {
    EXPECT_EQ(player, &objlist[0]);
    EXPECT_EQ(lastobj, player);
    EXPECT_EQ(objcount, 1);
    EXPECT_EQ(player->next, nullptr);
    EXPECT_EQ(player->prev, nullptr);
    // The free list runs through the rest of the pool in array order.
    int n = 0;
    for (objstruct *ob = objfreelist; ob; ob = ob->prev) {
        ASSERT_EQ(ob, &objlist[1 + n]);
        n++;
    }
    EXPECT_EQ(n, OBJPOOLSIZE - 1);
}

TEST_F(Actors, NewRecordsAreZeroedAndAppended) {
    objlist[1].health = 77;
    objlist[1].flags = 0xFF;
    GetNewActor();
    objstruct *a = newobj;
    GetNewActor();
    objstruct *b = newobj;
    EXPECT_EQ(a, &objlist[1]);
    EXPECT_EQ(a->health, 0);
    EXPECT_EQ(a->flags, 0u);
    EXPECT_EQ(a->dir, dir_east);
    EXPECT_EQ(LiveList(), (std::vector<objstruct *>{player, a, b}));
    EXPECT_EQ(b->prev, a);
    EXPECT_EQ(lastobj, b);
    EXPECT_EQ(objcount, 3);
}

TEST_F(Actors, TheWholePoolCanBeTakenButNoMore) {
    for (int i = 1; i < OBJPOOLSIZE; i++) GetNewActor();
    EXPECT_EQ(objcount, OBJPOOLSIZE);
    EXPECT_EQ(objfreelist, nullptr);
    mapsegs[0] = nullptr;  // the shutdown on the way out frees the planes
    EXPECT_QUIT(GetNewActor(), "GetNewActor: No free spots in objlist!");
}

TEST_F(Actors, RemovedRecordsAreReusedLastFreedFirst) {
    std::vector<objstruct *> got;
    for (int i = 0; i < 4; i++) {
        GetNewActor();
        got.push_back(newobj);
    }
    RemoveObj(got[1]);  // from the middle
    RemoveObj(got[3]);  // the tail
    EXPECT_EQ(LiveList(), (std::vector<objstruct *>{player, got[0], got[2]}));
    EXPECT_EQ(lastobj, got[2]);
    EXPECT_EQ(got[2]->prev, got[0]);
    EXPECT_EQ(objcount, 3);
    GetNewActor();
    EXPECT_EQ(newobj, got[3]);
    GetNewActor();
    EXPECT_EQ(newobj, got[1]);
    GetNewActor();
    EXPECT_EQ(newobj, &objlist[5]);
    EXPECT_EQ(objcount, 6);
}

TEST_F(Actors, ThePlayerCannotBeRemoved) {
    mapsegs[0] = nullptr;
    EXPECT_QUIT(RemoveObj(player), "RemoveObj: Tried to remove the player!");
}

// ---------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------

TEST_F(Actors, SpawnStandsAtTheTileCentreAndMarksIt) {
    plane0[9 * MAPSIZE + 20] = AREABASE + 12;
    SpawnNewObj(20, 9, &states[3]);
    objstruct *ob = newobj;
    EXPECT_EQ(ob->x, 20 * TILEUNIT + 0x8000);
    EXPECT_EQ(ob->y, 9 * TILEUNIT + 0x8000);
    EXPECT_EQ(ob->tx, 20);
    EXPECT_EQ(ob->ty, 9);
    EXPECT_EQ(ob->dir, dir_none);
    EXPECT_EQ(ob->area, 12);
    EXPECT_EQ(ob->state, &states[3]);
    EXPECT_EQ(ob->tictimer, 0);  // a timeless state gets no random start
    EXPECT_EQ(actorat[20][9], ob);
    EXPECT_EQ(ob->active, 0);
    EXPECT_EQ(ob->objclass, cl_none);
}

TEST_F(Actors, SpawnStartsTheTimerAtARandomPoint) {
    statestruct twenty{0, 1, 20, nullptr, nullptr, nullptr};
    for (bool demo : {false, true}) {
        demoplayback = demo;
        bool seenLow = false, seenHigh = false;
        US_InitRndT(0);
        for (int i = 0; i < 256; i++) {
            if (objfreelist == nullptr) InitActorList();
            SpawnNewObj(3, 3, &twenty);
            const int t = newobj->tictimer;
            // 1..20 in play; 0..19 in demos, so a demo replays the same offsets.
            ASSERT_GE(t, demo ? 0 : 1);
            ASSERT_LE(t, demo ? 19 : 20);
            seenLow |= t == (demo ? 0 : 1);
            seenHigh |= t == (demo ? 19 : 20);
        }
        EXPECT_TRUE(seenLow && seenHigh) << demo;
    }
    demoplayback = false;
    demorecord = true;
    US_InitRndT(0);
    SpawnNewObj(3, 3, &twenty);
    const int recorded = newobj->tictimer;
    demorecord = false;
    US_InitRndT(0);
    SpawnNewObj(3, 3, &twenty);
    EXPECT_EQ(newobj->tictimer, recorded + 1);  // the same draw, one later outside demos
    EXPECT_EQ(recorded, rndtable[1] % 20);
}

// ---------------------------------------------------------------------------------------------
// Timers, actions and thinks
// ---------------------------------------------------------------------------------------------

TEST_F(Actors, ThinkRunsEveryFrameWithoutATimer) {
    objstruct *ob = Actor(&states[3], 0);
    for (int i = 0; i < 3; i++) DoActor(ob);
    ASSERT_EQ(calls.size(), 3u);
    for (const Call &c : calls) EXPECT_EQ(c.kind, 't');
    EXPECT_EQ(ob->state, &states[3]);
    EXPECT_EQ(ob->tictimer, 0);
}

TEST_F(Actors, EndingStatesRunTheirActionsAndCarryLeftoverTime) {
    objstruct *ob = Actor(&states[0], 3);
    tics = 2;
    DoActor(ob);  // 1 tic left in state 0
    EXPECT_EQ(ob->state, &states[0]);
    EXPECT_EQ(ob->tictimer, 1);
    calls.clear();
    tics = 9;  // ends 0 (-8), passes 1 (5 tics: -3), passes 2 (2 tics: -1), lands in 0 with 2
    DoActor(ob);
    EXPECT_EQ(ob->state, &states[0]);
    EXPECT_EQ(ob->tictimer, 2);
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, 'a');
    EXPECT_EQ(calls[0].state, 0);
    EXPECT_EQ(calls[1].state, 1);
    EXPECT_EQ(calls[2].state, 2);
    EXPECT_EQ(calls[3].kind, 't');  // the think of the state reached, in the same frame
    EXPECT_EQ(calls[3].state, 0);
}

TEST_F(Actors, NegativeLeftoverCarriesIntoTheNextState) {
    // With the timer at -3 after the subtraction and a 5-tic next state, 2 tics are left.
    objstruct *ob = Actor(&states[0], 2);
    tics = 5;
    DoActor(ob);
    EXPECT_EQ(ob->state, &states[1]);
    EXPECT_EQ(ob->tictimer, 2);
}

TEST_F(Actors, ATimelessNextStateStopsTheTimer) {
    objstruct *ob = Actor(&states[8], 1);
    tics = 5;
    DoActor(ob);
    EXPECT_EQ(ob->state, &states[3]);
    EXPECT_EQ(ob->tictimer, 0);
    calls.clear();
    tics = 50;
    DoActor(ob);  // no timer runs any more, only the think
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 't');
    EXPECT_EQ(ob->state, &states[3]);
}

TEST_F(Actors, AnActionThatEntersAStateMovesOnToThatStatesNext) {
    objstruct *ob = Actor(&states[7], 1);
    tics = 4;
    DoActor(ob);
    // The action's NewState gave state 1 and its 5 tics; the timer then went on to state 1's
    // next, adding its 2 tics.
    EXPECT_EQ(ob->state, &states[2]);
    EXPECT_EQ(ob->tictimer, 7);
}

TEST_F(Actors, AChainEndingInNullRemovesTheActor) {
    objstruct *ob = Actor(&states[4], 1, 8, 9);
    objstruct *after = Actor(&states[3], 0);
    DoActor(ob);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 'a');
    EXPECT_EQ(ob->state, nullptr);
    EXPECT_EQ(objfreelist, ob);
    EXPECT_EQ(objcount, 2);
    EXPECT_EQ(player->next, after);
    EXPECT_EQ(actorat[8][9], nullptr);
    EXPECT_EQ(ob->next, after) << "a removed record still leads on to its successor";
}

TEST_F(Actors, ActionsAndThinksRemoveByNullingTheState) {
    objstruct *byAction = Actor(&states[5], 1, 6, 6);
    objstruct *byThink = Actor(&states[6], 0, 7, 7);
    DoActor(byAction);
    DoActor(byThink);
    EXPECT_EQ(objcount, 1);
    EXPECT_EQ(objfreelist, byThink);
    EXPECT_EQ(byThink->prev, byAction);
    EXPECT_EQ(actorat[6][6], nullptr);
    EXPECT_EQ(actorat[7][7], nullptr);
    // Neither reached a think of the next state.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].kind, 'a');
    EXPECT_EQ(calls[1].kind, 't');
}

// ---------------------------------------------------------------------------------------------
// Dormant actors and marks
// ---------------------------------------------------------------------------------------------

TEST_F(Actors, ADormantActorOutsideThePlayersAreasIsFrozen) {
    plane0[5 * MAPSIZE + 5] = AREABASE + 3;
    objstruct *ob = Actor(&states[0], 2);
    ob->active = 0;
    tics = 10;
    DoActor(ob);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(ob->tictimer, 2);
    EXPECT_EQ(actorat[5][5], ob) << "its mark stays";

    areabyplayer[3] = 1;  // a door opened onto its area: it resumes where it stopped
    tics = 1;
    DoActor(ob);
    EXPECT_EQ(ob->tictimer, 1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].kind, 't');
}

TEST_F(Actors, ATileWithoutAreaIsNeverConnected) {
    plane0[5 * MAPSIZE + 5] = 0;  // no area code: the area number comes out as 149
    for (auto &a : areabyplayer) a = 1;
    objstruct *ob = Actor(&states[0], 2);
    EXPECT_GE(ob->area, MAXAREAS);
    ob->active = 0;
    DoActor(ob);
    EXPECT_TRUE(calls.empty());
    ob->active = 1;
    DoActor(ob);
    EXPECT_EQ(calls.size(), 1u);
}

void WalkEast(objstruct *ob) {
    ob->tx++;
    ob->x += TILEUNIT;
}

TEST_F(Actors, ActorsMarkTheTileTheyEndTheFrameOn) {
    statestruct walk{0, 1, 0, WalkEast, nullptr, nullptr};
    objstruct *ob = Actor(&walk, 0, 10, 10);
    DoActor(ob);
    EXPECT_EQ(actorat[10][10], nullptr);
    EXPECT_EQ(actorat[11][10], ob);

    objstruct *ghost = Actor(&walk, 0, 20, 20);
    ghost->flags = FL_NOMARK;
    actorat[20][20] = nullptr;
    actorat[21][20] = CodeCell(BLOCKCODE);
    DoActor(ghost);
    EXPECT_EQ(actorat[20][20], nullptr);
    EXPECT_EQ(actorat[21][20], CodeCell(BLOCKCODE)) << "an unmarked actor leaves the grid alone";
}

TEST_F(Actors, ACorpseMarksItsTileOnlyWhileItIsFree) {
    objstruct *corpse = Actor(&states[3], 0, 12, 12);
    corpse->flags = FL_MARKIFFREE;
    objstruct *guard = Actor(&states[3], 0, 12, 12);  // a live actor walks onto the corpse
    EXPECT_EQ(actorat[12][12], guard);
    DoActor(corpse);
    EXPECT_EQ(actorat[12][12], guard);
    actorat[12][12] = nullptr;  // the guard walks on
    DoActor(corpse);
    EXPECT_EQ(actorat[12][12], corpse);
}

// A decoration steps one tile without looking, through walls, but never off the grid.
TEST_F(Actors, AnInertActorStepsBlindlyButStaysOnTheGrid) {
    struct Case {
        const char *what;
        int tx, ty;
        dirtype dir;
        bool walks;
        int endx, endy;
    };
    const Case cases[] = {
        {"into a wall", 30, 30, dir_east, true, 31, 30},
        {"standing still", 30, 30, dir_none, true, 30, 30},
        {"diagonally past a wall", 30, 30, dir_northwest, true, 29, 29},
        {"off the east edge", 63, 30, dir_east, false, 63, 30},
        {"off the north-west corner", 0, 0, dir_northwest, false, 0, 0},
        {"off the south edge", 10, 63, dir_southeast, false, 10, 63},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        InitActorList();
        actorat[31][30] = CodeCell(1);
        objstruct *ob = Actor(&states[3], 0, c.tx, c.ty);
        ob->objclass = cl_inert;
        ob->dir = c.dir;
        EXPECT_EQ(TryWalk(ob), c.walks);
        EXPECT_EQ(ob->tx, c.endx);
        EXPECT_EQ(ob->ty, c.endy);
        if (c.walks) EXPECT_EQ(ob->movedist, TILEUNIT);
    }
}

TEST_F(Actors, AnInertActorWithABadDirectionStopsTheProgram) {
    objstruct *ob = Actor(&states[3], 0, 30, 30);
    ob->objclass = cl_inert;
    ob->dir = dirtype(9);
    EXPECT_QUIT(mapsegs[0] = nullptr; TryWalk(ob), "Walk: Bad dir");  // the plane is not the cache's
}

TEST_F(Actors, NewStateSetsTheTimerAndRunsNothing) {
    objstruct *ob = Actor(&states[3], 0);
    NewState(ob, &states[1]);
    EXPECT_EQ(ob->state, &states[1]);
    EXPECT_EQ(ob->tictimer, 5);
    EXPECT_TRUE(calls.empty());
}

}  // namespace
