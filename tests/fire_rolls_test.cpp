// Who fires and how hard the shot hits, over every position of the random walk: a chasing
// enemy's decision to fire, an enemy's shot and a dog's bite at the player, and the player's
// knife and gun at an enemy. Each expectation is worked out here from the rule's own numbers.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "draw.h"
#include "game.h"
#include "play.h"
#include "play_fixture.h"
#include "state.h"
#include "state_ai.h"
#include "testmaps.h"
#include "us.h"

namespace {

using testmaps::Level;

// Object-plane codes: standing enemies add the facing (east, north, west, south).
constexpr word STAND_GUARD = 108, STAND_TROOPER = 126, PATROL_DOG = 138;
constexpr int WEST = 2;

// The value the next draw of the random walk gives from `position`, and the one after it.
int Draw(int position, int k = 1) { return rndtable[(position + k) & 0xFF]; }

class FireRolls : public ::testing::Test {
  protected:
    void SetUp() override {
        playtest::NewGameWorld();
        viewsize = 21;  // full-screen view: the status bar is not drawn
        gamestate.difficulty = 2;
    }
    void TearDown() override {
        demoplayback = false;
        thrustspeed = 0;
        tics = 1;
        godmode = 0;
        maps.reset();
    }
    // An enemy of the code at (20, 30) and the player at (20 + dx, 30 + dy), facing north.
    objstruct *Place(word code, int dx, int dy = 0) {
        maps.reset();
        playtest::PlayLevel(maps, Level::Walled().Object(20, 30, code).Start(20 + dx, 30 + dy, 1));
        return player->next;
    }
    void HealThePlayer() {
        gamestate.health = 100;
        playstate = exit_playing;
    }
    testmaps::SilentAudio audio;
    std::unique_ptr<testmaps::MapFile> maps;
};

TEST_F(FireRolls, AChasingEnemyInSightFiresWhenTheNextValueIsBelowItsChance) {
    // The chance: 300 on the player's tile; 300 on a neighbouring tile when both offsets are
    // below 0x14000; otherwise tics x 16 / distance. During a demo the neighbouring tile gives
    // 300 only while less than 0x4000 of the step is left to go.
    const struct {
        const char *name;
        int dx, dy;
        fixed playerOffset;  // east of the player's tile centre
        bool demo;
        int32_t movedist;
        int dist;       // the distance the chance divides by
        bool certain;   // chance 300
    } cases[] = {
        {"on the player's tile", 0, 0, 0, false, 0, 0, true},
        {"next tile, close", 1, 0, 0, false, 0, 1, true},
        {"next tile diagonally, close", 1, 1, 0, false, 0, 1, true},
        {"next tile, 0x14000 away", 1, 0, 0x4000, false, 0, 1, false},
        {"next tile, just short of 0x14000", 1, 0, 0x3FFF, false, 0, 1, true},
        {"two tiles", 2, 0, 0, false, 0, 2, false},
        {"three tiles", 0, 3, 0, false, 0, 3, false},
        {"five tiles", 5, 2, 0, false, 0, 5, false},
        {"sixteen tiles", 16, 0, 0, false, 0, 16, false},
        {"demo, on the player's tile", 0, 0, 0, true, 0x8000, 0, true},
        {"demo, next tile, step nearly done", 1, 0, 0x4000, true, 0x3FFF, 1, true},
        {"demo, next tile, step not nearly done", 1, 0, 0, true, 0x4000, 1, false},
        {"demo, two tiles, step nearly done", 2, 0, 0, true, 0, 2, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        objstruct *guard = Place(STAND_GUARD + WEST, c.dx == 0 && c.dy == 0 ? 1 : c.dx, c.dy);
        if (c.dx == 0 && c.dy == 0) {  // moved onto the player's tile
            guard->tx = player->tx;
            guard->ty = player->ty;
            guard->x = player->x;
            guard->y = player->y;
        }
        player->x += c.playerOffset;
        guard->state = &s_grdchase1;
        guard->flags |= FL_ATTACKING;
        guard->movedist = c.movedist;
        guard->dir = dir_none;
        guard->aux3 = 1;  // as out of sight before
        const objstruct kept = *guard;
        demoplayback = c.demo;
        for (const int t : {1, 2, 3, 10})
            for (int position = 0; position < 256; position++) {
                *guard = kept;
                tics = t;
                rndindex = position;
                T_Chase(guard);
                const int chance = c.certain ? 300 : t * 16 / c.dist;
                ASSERT_EQ(guard->state == &s_grdshoot1, Draw(position) < chance)
                    << "tics " << t << " position " << position;
                EXPECT_EQ(guard->aux3, 0) << "it sees the player";
                // Holding its fire two tiles off or more, it zig-zags: north-east first, toward
                // the player east of it.
                if (guard->state != &s_grdshoot1 && c.dist >= 2 && c.dy == 0 && !c.demo) {
                    EXPECT_EQ(guard->dir, dir_northeast) << "position " << position;
                }
            }
        demoplayback = false;
    }
}

TEST_F(FireRolls, AnEnemysShotHitsBelowItsHitChanceAndItsDamageFallsWithDistance) {
    // Hit chance 256 (160 when the player runs) less 16 a tile when the player can see the
    // enemy, 8 when not; damage the next value >> 2 under two tiles, >> 3 under four, else >> 4.
    // Troopers count two thirds of the distance.
    const struct {
        word code;
        int dist;
        bool seen, running;
    } cases[] = {
        {STAND_GUARD + WEST, 1, false, false},   {STAND_GUARD + WEST, 2, true, false},
        {STAND_GUARD + WEST, 3, false, true},    {STAND_GUARD + WEST, 4, true, true},
        {STAND_GUARD + WEST, 6, false, false},   {STAND_GUARD + WEST, 12, true, true},
        {STAND_TROOPER + WEST, 2, false, false}, {STAND_TROOPER + WEST, 3, true, false},
        {STAND_TROOPER + WEST, 6, false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "code " << c.code << " dist " << c.dist << " seen " << c.seen
                                        << " running " << c.running);
        objstruct *enemy = Place(c.code, c.dist);
        if (c.seen)
            enemy->flags |= FL_INVIEW;
        else
            enemy->flags &= ~FL_INVIEW;
        const int d = c.code == STAND_TROOPER + WEST ? c.dist * 2 / 3 : c.dist;
        const int hitchance = (c.running ? 160 : 256) - d * (c.seen ? 16 : 8);
        const int shift = d < 2 ? 2 : d < 4 ? 3 : 4;
        for (const int32_t speed : {c.running ? 6000 : 5999, c.running ? 9000 : 0}) {
            thrustspeed = speed;
            int hits = 0;
            for (int position = 0; position < 256; position++) {
                HealThePlayer();
                rndindex = position;
                T_Shoot(enemy);
                const bool hit = Draw(position) < hitchance;
                ASSERT_EQ(gamestate.health, hit ? 100 - (Draw(position, 2) >> shift) : 100)
                    << "thrust " << speed << " position " << position;
                hits += hit;
            }
            EXPECT_EQ(hits > 0, hitchance > 0);
        }
    }
}

TEST_F(FireRolls, ADogBitesWithinTwoTilesOnAValueBelow180) {
    const struct {
        fixed dx, dy;
        bool reaches;
    } cases[] = {
        {0x20000, 0, true},  {0, -0x20000, true},       {0x20000, 0x20000, true},
        {0x20001, 0, false}, {-0x1000, 0x20001, false}, {-0x20000, -0x20000, true},
    };
    objstruct *dog = Place(PATROL_DOG + WEST, 3);
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "dx " << c.dx << " dy " << c.dy);
        dog->x = player->x - c.dx;
        dog->y = player->y - c.dy;
        for (int position = 0; position < 256; position++) {
            HealThePlayer();
            rndindex = position;
            T_Bite(dog);
            const bool bitten = c.reaches && Draw(position) < 180;
            ASSERT_EQ(gamestate.health, bitten ? 100 - (Draw(position, 2) >> 4) : 100) << position;
        }
    }
}

TEST_F(FireRolls, AChasingDogJumpsWhenThisFramesRunBringsItWithinATile) {
    // With move = speed x tics: a jump when both offsets less the move are at most a tile.
    objstruct *dog = Place(PATROL_DOG + WEST, 6);
    dog->state = &s_dogchase1;
    tics = 2;
    const fixed move = dog->speed * tics;
    ASSERT_GT(move, 0);
    const struct {
        fixed dx, dy;
        bool jumps;
    } cases[] = {
        {0x10000 + move, 0, true},        {0x10000 + move + 1, 0, false},
        {0x10000 + move, 0x10000 + move, true}, {0, -(0x10000 + move + 1), false},
        {-(0x10000 + move), 0x8000, true}, {0x8000, 0x10000 + move + 1, false},
    };
    const objstruct kept = *dog;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "dx " << c.dx << " dy " << c.dy);
        *dog = kept;
        dog->dir = dir_east;
        dog->movedist = 0x10000;  // far from a tile centre: this frame's run is one step
        dog->x = player->x - c.dx;
        dog->y = player->y - c.dy;
        T_DogChase(dog);
        EXPECT_EQ(dog->state == &s_dogjump1, c.jumps);
    }
}

// Puts the enemy in the player's aim this frame, `depth` ahead of him.
void InAim(objstruct *enemy, fixed depth) {
    centerx = 160;
    shootdelta = 10;
    enemy->flags |= FL_INVIEW | FL_ATTACKING;
    enemy->screenx = int16_t(centerx);
    enemy->camx = depth;
}

TEST_F(FireRolls, TheKnifeReachesOneAndAHalfTilesAndCutsUpToFifteen) {
    objstruct *guard = Place(STAND_GUARD + WEST, -1);
    for (const fixed depth : {fixed(0x8000), fixed(0x18000), fixed(0x18001), fixed(0x30000)}) {
        SCOPED_TRACE(testing::Message() << std::hex << "depth " << depth);
        InAim(guard, depth);
        for (int position = 0; position < 256; position++) {
            guard->health = 1000;
            rndindex = position;
            KnifeAttack(player);
            ASSERT_EQ(1000 - guard->health, depth <= 0x18000 ? Draw(position) >> 4 : 0) << position;
        }
    }
}

TEST_F(FireRolls, AnAttackTakesTheNearestActorInTheAimingBandTheFirstOnATie) {
    // Three guards in a row east of the player; the band is |screenx - centerx| < shootdelta.
    maps.reset();
    playtest::PlayLevel(maps, Level::Walled()
                                  .Object(12, 30, STAND_GUARD + WEST)
                                  .Object(13, 30, STAND_GUARD + WEST)
                                  .Object(14, 30, STAND_GUARD + WEST)
                                  .Start(11, 30, 1));
    objstruct *first = player->next, *second = first->next, *third = second->next;
    ASSERT_NE(third, nullptr);
    const struct {
        const char *name;
        fixed depth[3];
        int off[3];  // of screenx from centerx
        int hit;     // which guard takes the cut, -1 none
    } cases[] = {
        {"the nearest, listed last", {0x14000, 0x12000, 0x10000}, {0, 0, 0}, 2},
        {"the nearest, listed first", {0x10000, 0x12000, 0x14000}, {0, 0, 0}, 0},
        {"a tie: the first listed", {0x12000, 0x10000, 0x10000}, {0, 0, 0}, 1},
        {"the nearest outside the band", {0x14000, 0x10000, 0x12000}, {0, 10, -10}, 0},
        {"just inside the band", {0x14000, 0x10000, 0x12000}, {10, 9, -10}, 1},
        {"none in the band", {0x10000, 0x10000, 0x10000}, {-10, 10, 11}, -1},
    };
    objstruct *guards[3] = {first, second, third};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (int g = 0; g < 3; g++) {
            InAim(guards[g], c.depth[g]);
            guards[g]->screenx = int16_t(centerx + c.off[g]);
            guards[g]->health = 1000;
        }
        rndindex = 0;
        while (Draw(rndindex) >> 4 == 0) rndindex++;  // a cut of at least one point
        KnifeAttack(player);
        for (int g = 0; g < 3; g++) EXPECT_EQ(guards[g]->health < 1000, g == c.hit) << "guard " << g;
    }
}

TEST_F(FireRolls, AGunShotsDamageFallsWithDistanceAndMissesFarAwayOnALowValue) {
    // Under two tiles: value / 4; two or three: value / 6; from four on a first value / 12
    // below the distance misses, else a second value / 6.
    for (const int dist : {1, 2, 3, 4, 6, 10}) {
        SCOPED_TRACE(testing::Message() << "dist " << dist);
        objstruct *guard = Place(STAND_GUARD + WEST, -dist);
        InAim(guard, guard->x - player->x);
        for (int position = 0; position < 256; position++) {
            guard->health = 1000;
            guard->flags |= FL_ATTACKING;  // no double damage for an unaware enemy
            rndindex = position;
            madenoise = false;
            GunAttack(player);
            EXPECT_TRUE(madenoise) << "a shot is heard";
            const int r = Draw(position);
            const int expected = dist < 2 ? r / 4 : dist < 4 ? r / 6 : r / 12 < dist ? 0 : Draw(position, 2) / 6;
            ASSERT_EQ(1000 - guard->health, expected) << position;
        }
    }
}

}  // namespace
