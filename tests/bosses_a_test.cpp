// Build A's bosses on small fixture levels, frame by frame: spawning, waking, shooting and
// throwing, projectiles with smoke and explosions, dying and drops, the armour's second form,
// the ghosts, the death replay, the victory run and a full actor pool.

#include <gtest/gtest.h>

#include "variant.h"

#if BUILD_A

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <stdexcept>
#include <vector>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "state_ai.h"
#include "boss_fixture.h"
#include "testmaps.h"
#include "us.h"
#include "vl.h"

namespace {

using bossfixture::TilesApart;
using testmaps::Level;

// Object-plane codes.
constexpr word BOSS = 214, MORLUNE = 196, DECOY = 160, ARMOR = 178, ONDRITH = 197, VENOM = 215,
               BULK = 179, GHOST_ZURVO = 224;
constexpr word STAND_GUARD_WEST = 110;
enum { NORTH, EAST, SOUTH, WEST };  // player start facings

// Adds nothing to the fixture. It gives these tests a suite name of their own, and BossDeaths
// further down derives from it.
class Bosses : public bossfixture::BossFixture {};

// The boss table: object code, class, stand sprite, hit points at difficulties 0 to 3.
struct BossRow {
    word code;
    objclass_t cls;
    // The wake test expects the same picture in the first chase state, so this number serves both.
    int standshape;
    // Indexed directly by difficulty, so the order of the four values matters.
    int hp[4];
};
// The spawn test and the wake test both walk this table. A new row must therefore satisfy both:
// speed 512 asleep, 1536 awake, one tic of reaction and chase states of 10 tics.
const BossRow bossrows[] = {
    {BOSS, cl_boss, 296, {850, 950, 1050, 1200}},       {MORLUNE, cl_morlune, 307, {850, 950, 1550, 2400}},
    {DECOY, cl_decoy, 321, {200, 300, 400, 500}},       {ARMOR, cl_armor, 334, {800, 950, 1050, 1200}},
    {ONDRITH, cl_ondrith, 385, {850, 950, 1050, 1200}}, {VENOM, cl_venom, 360, {850, 950, 1050, 1200}},
    {BULK, cl_bulk, 396, {850, 950, 1050, 1200}},
};

// Seven rows at four difficulties make 28 levels, each built afresh by Play, so no boss carries
// hit points or flags over from the one before.
TEST_F(Bosses, SpawnInTheirStandStateWithTheirHitPoints) {
    for (const BossRow &r : bossrows)
        for (int difficulty : {0, 1, 2, 3}) {
            SCOPED_TRACE(testing::Message() << "code " << r.code << " difficulty " << difficulty);
            // The player waits in a closed room of his own.
            Play(Level::Walled().Split(40, 1).Object(10, 10, r.code).Start(50, 10), difficulty);
            // Looked up by class, so an object code that spawned the wrong kind of actor gives
            // null here and stops the test before the pointer is used.
            objstruct *boss = First(r.cls);
            ASSERT_NE(boss, nullptr);
            EXPECT_EQ(boss->health, r.hp[difficulty]);
            // Compared as a whole, not bit by bit: a boss that spawned with an extra flag, such as
            // FL_ATTACKING, would fail too.
            EXPECT_EQ(boss->flags, FL_HITTABLE | FL_WAITING);
            EXPECT_EQ(boss->speed, 512);
            EXPECT_EQ(boss->dir, dir_none);
            EXPECT_EQ(boss->active, 0);
            EXPECT_EQ(boss->state->shape, r.standshape);
            EXPECT_EQ(boss->state->think, T_Stand);
            EXPECT_EQ(gamestate.killsmax, 1);
            // The wall at column 40 separates the boss at 10 from the player at 50, so fifty
            // frames of T_Stand must leave it asleep.
            Frames(50);
            EXPECT_EQ(boss->flags & FL_ATTACKING, 0u) << "woke without seeing the player";
        }
}

TEST_F(Bosses, WakeOnSightAfterOneTicAndChaseAtTheirSpeed) {
    for (const BossRow &r : bossrows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        Play(Level::Walled().Object(10, 10, r.code).Start(16, 10, WEST));
        objstruct *boss = First(r.cls);
        ASSERT_NE(boss, nullptr);
        Frames(1);  // sees the player and starts its reaction
        EXPECT_EQ(boss->flags & FL_ATTACKING, 0u);
        // The two flags bracket the reaction time: waiting is cleared on sight, attacking is set
        // when the reaction has run out, and for one frame neither is set.
        EXPECT_EQ(boss->flags & FL_WAITING, 0u);
        Frames(1);
        EXPECT_NE(boss->flags & FL_ATTACKING, 0u);
        // Waking triples the spawn speed of 512.
        EXPECT_EQ(boss->speed, 1536);
        EXPECT_EQ(boss->state->shape, r.standshape) << "first chase frame";
        EXPECT_NE(boss->state->think, T_Stand);
        EXPECT_EQ(boss->state->duration, 10);
    }
}

// Puts the gunner next to the player, where it fires without delay, then records each state of the
// burst with the number of frames it was held and compares the whole list at once.
TEST_F(Bosses, GunnersFireABurstOfSixWithTheTimingOfTheirStates) {
    const struct {
        word code;
        objclass_t cls;
        int aim;
    } rows[] = {{BOSS, cl_boss, 300}, {ONDRITH, cl_ondrith, 389}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        Play(Level::Walled().Object(10, 10, r.code).Start(11, 10, WEST));
        objstruct *boss = First(r.cls);
        Wake(boss);
        // Adjacent to the player it always fires at once.
        Frames(1);
        // An assertion that stops the test, because the recording below takes the present state as
        // the start of the burst.
        ASSERT_EQ(boss->state->shape, r.aim);
        // One entry per state of the burst, until the chase takes over again.
        std::vector<std::pair<int, int>> held;
        // The null state makes the first pass of the loop open an entry. `first` is kept to
        // recognise a second burst that follows straight on from this one.
        const statestruct *state = nullptr, *first = boss->state;
        // The expected burst has eight entries. The cap of twenty ends the loop if the states keep
        // changing without coming back to the chase.
        while (held.size() < 20) {
            if (boss->state != state) {
                // The firing states have no think function and the chase states do, so a think
                // marks the end of the burst. The other end is the first state coming round again,
                // when the boss next to the player fires once more. The null test keeps the very
                // first entry from being taken for that.
                if (state && (boss->state == first || boss->state->think)) break;
                held.push_back({boss->state->shape, 0});
                state = boss->state;
            }
            held.back().second++;
            Frames(1);
        }
        // Six firing states alternate two pictures between the aim and the recovery: 30 + 7 * 10 =
        // 100 tics in all. The last entry shows the aim picture again but is a different state,
        // since a return to the first one would have ended the recording.
        const std::vector<std::pair<int, int>> want = {
            {r.aim, 30},     {r.aim + 1, 10}, {r.aim + 2, 10}, {r.aim + 1, 10},
            {r.aim + 2, 10}, {r.aim + 1, 10}, {r.aim + 2, 10}, {r.aim, 10}};
        EXPECT_EQ(held, want);
        EXPECT_LT(gamestate.health, 100) << "six shots at point-blank range";
    }
}

TEST_F(Bosses, MissileBossesCloserThanFourTilesBackAway) {
    for (const word code : {MORLUNE, VENOM, BULK}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        // The boss may shoot at close range for up to 2000 frames, and the player has to outlast
        // that.
        godmode = 1;
        // Two tiles apart, so the boss has to gain at least two more to pass.
        Play(Level::Walled().Object(30, 30, code).Start(32, 30, WEST));
        objstruct *boss = player->next;
        Wake(boss);
        // Farthest stops as soon as a distance of four is seen in a state that thinks. A smaller
        // result means that all 2000 frames went by without the boss getting away.
        EXPECT_GE(Farthest(boss, 4, 2000), 4);
    }
}

// Calls the throwing functions directly, without the states that lead to them, so neither chance
// nor timing decides whether a missile appears.
TEST_F(Bosses, ThrowersAimTheirMissileAtThePlayer) {
    const struct {
        word code;
        void (*thrower)(objstruct *);
        objclass_t cls;
        statestruct *state;
        // In fixed-point units of 0x10000 to the tile: 0x2000 is an eighth of a tile.
        int32_t speed;
    } rows[] = {
        {MORLUNE, T_MorluneThrow, cl_needle, &s_needle1, 0x2000},
        {VENOM, T_VenomThrow, cl_rocket, &s_rocket, 0x2000},
        {BULK, T_VenomThrow, cl_rocket, &s_rocket, 0x2000},
        {DECOY, T_DecoyFire, cl_fire, &s_fire1, 0x1200},
    };
    for (const auto &r : rows)
        AtEveryAim(r.code, [&](objstruct *boss, int angle) {
            r.thrower(boss);
            // The new missile is the last actor created. Had none been made, lastobj would still
            // be the thrower, which ExpectLaunched rejects.
            ExpectLaunched(lastobj, boss, r.cls, r.state, r.speed, angle);
        });
}

// Every position of the random walk, so that the next value falls on both sides of each
// threshold.
std::vector<int> AllPositions() {
    // Simply 0 to 255, the range of rndindex. The tests loop over it to meet each value of the
    // random table once per case.
    std::vector<int> at(256);
    for (int i = 0; i < 256; i++) at[size_t(i)] = i;
    return at;
}

// Calls the thinker once for each table position at several tic counts, with the boss put back in
// the same place before each call, and compares its choice with the value it is about to draw.
TEST_F(Bosses, ThrowersFireWhenTheNextRandomValueIsBelowTheirChanceTimesTheTics) {
    const struct {
        word code;
        void (*think)(objstruct *);
        const statestruct *shoot;
        int chance;  // the threshold per tic
    } rows[] = {
        {MORLUNE, T_Morlune, &s_morluneshoot1, 8},
        {VENOM, T_Venom, &s_venomshoot1, 8},
        {BULK, T_Bulk, &s_bulkshoot1, 8},
        {DECOY, T_Decoy, &s_decoyshoot1, 2},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        // Far enough for the boss to walk toward the player, in sight all the time.
        Play(Level::Walled().Object(20, 30, r.code).Start(40, 30, WEST));
        objstruct *boss = player->next;
        // Despite the name this is the state the boss spawned in. It is put back before each call
        // so that a switch to the shooting state can be told from one left over.
        statestruct *chase = boss->state;
        // A copy to take the position from, because a thinker that holds its fire walks the boss
        // away from where it stood.
        const objstruct kept = *boss;
        int fired = 0;
        for (const int t : {1, 2, 3, 10})
            for (const int position : AllPositions()) {
                boss->x = kept.x;
                boss->y = kept.y;
                boss->tx = kept.tx;
                boss->ty = kept.ty;
                boss->dir = dir_none;
                boss->movedist = 0;
                boss->state = chase;
                tics = t;
                rndindex = position;
                // Set to the opposite of what is expected, so the zero checked below must have
                // been written by this call.
                boss->aux3 = 1;
                // The generator steps its index before it reads, so the value drawn is the one
                // after `position`. The mask wraps position 255 round to entry 0.
                const int next = rndtable[(position + 1) & 0xFF];
                r.think(boss);
                const bool shot = boss->state == r.shoot;
                // With a chance of 8 and 3 tics the threshold is 24: the values 0 to 23 fire and
                // 24 holds. The decoy at 10 tics has a threshold of 20.
                EXPECT_EQ(shot, next < t * r.chance) << "tics " << t << " value " << next;
                EXPECT_EQ(boss->aux3, 0) << "it sees the player";
                fired += shot;
            }
        // Shows that the firing side was really reached. Otherwise a thinker and a table that
        // never meet the threshold would pass.
        EXPECT_GT(fired, 0);
        // A wall between them: it never fires, and it may walk right up to the player.
        Play(Level::Walled().Split(30, 1).Object(20, 30, r.code).Start(40, 30, WEST));
        boss = player->next;
        statestruct *standing = boss->state;
        // Here the position is not put back, so the boss keeps moving through all 256 calls and is
        // tried from many places behind the wall.
        for (const int position : AllPositions()) {
            boss->state = standing;
            boss->aux3 = 0;
            // The largest tic count of the first part, giving the highest threshold (80 for the
            // missile bosses), so a thinker that ignored the wall would soon be caught firing.
            tics = 10;
            rndindex = position;
            r.think(boss);
            EXPECT_NE(boss->state, r.shoot);
            EXPECT_EQ(boss->aux3, 1);
        }
        // tics is a global, so it goes back to one before the next row runs.
        tics = 1;
    }
}

// The missile bosses and their thinkers.
const struct MissileBoss {
    word code;
    // Called by hand in place of a whole frame, so that a test sees exactly one decision for one
    // random value.
    void (*think)(objstruct *);
} missileBosses[] = {{MORLUNE, T_Morlune}, {VENOM, T_Venom}, {BULK, T_Bulk}};

TEST_F(Bosses, MissileBossesThatSeeThePlayerAndHoldTheirFireZigZagTowardHim) {
    // East of the boss stands the player: in sight and holding its fire, a missile boss takes
    // the diagonal toward him first (north and east, whichever order the random value gives),
    // both when it has no direction and at the next tile centre; out of sight it heads
    // straight east.
    for (const MissileBoss &mb : missileBosses) {
        SCOPED_TRACE(testing::Message() << "code " << mb.code);
        for (const bool inSight : {true, false}) {
            Level level = Level::Walled().Object(20, 30, mb.code).Start(40, 30, WEST);
            // The wall at column 30, halfway between the two, takes away the line of sight without
            // changing the direction to the player.
            if (!inSight) level.Split(30, 1);
            Play(level);
            objstruct *boss = player->next;
            statestruct *chase = boss->state;
            // The whole record is restored before each call, its list links included, so nothing
            // between the copy and the last restore may add or remove actors.
            const objstruct kept = *boss;
            int chosen = 0;
            for (const bool atCentre : {false, true})
                for (const int position : AllPositions()) {
                    *boss = kept;
                    boss->state = chase;
                    boss->dir = atCentre ? dir_east : dir_none;
                    // One unit short of the tile centre. A single tic at the spawn speed of 512
                    // crosses it, which makes the thinker choose a new direction. Zero together
                    // with dir_none is the case of a boss that has no direction yet.
                    boss->movedist = atCentre ? 1 : 0;
                    tics = 1;
                    rndindex = position;
                    const int next = rndtable[(position + 1) & 0xFF];
                    mb.think(boss);
                    // At one tic the threshold is 8. A boss that fires chooses no direction, so
                    // these positions say nothing about the walk.
                    if (inSight && next < 8) continue;  // it fires
                    EXPECT_EQ(boss->dir, inSight ? dir_northeast : dir_east)
                        << "position " << position << (atCentre ? " at the centre" : " with no direction");
                    chosen++;
                }
            // There are 512 tries, 256 without a direction and 256 at the centre. More than 256
            // choices can only come from both halves, so neither was skipped entirely.
            EXPECT_GT(chosen, 256);
        }
    }
    tics = 1;
}

TEST_F(Bosses, AMissileBossAtATileCentreUnderFourTilesFromThePlayerTurnsAway) {
    // The player east of the boss, `apart` tiles: at a tile centre under four tiles it heads
    // west, away from him, seen or not; from four on it zig-zags toward him when it sees him
    // and heads straight for him when not. With no direction yet it always makes for him.
    const struct {
        // Counted in tiles eastward from the boss at column 20. A distance of 3 puts the player at
        // 23, on the near side of the limit, and 4 puts him at 24, on the far side.
        int apart;
        bool inSight, atCentre;
        dirtype dir;
    } cases[] = {
        {3, true, true, dir_west},  {4, true, true, dir_northeast}, {3, false, true, dir_west},
        {4, false, true, dir_east}, {3, true, false, dir_northeast}, {5, false, false, dir_east},
    };
    for (const MissileBoss &mb : missileBosses)
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << "code " << mb.code << " apart " << c.apart << " in sight "
                                            << c.inSight << " at the centre " << c.atCentre);
            Level level = Level::Walled().Object(20, 30, mb.code).Start(20 + c.apart, 30, WEST);
            // Column 22 lies between the boss at 20 and the player, even in the closest case at
            // column 23.
            if (!c.inSight) level.Split(22, 1);
            Play(level);
            objstruct *boss = player->next;
            const objstruct kept = *boss;
            for (int position = 0; position < 256; position++) {
                // Out of sight the boss cannot fire, so all 256 positions count. In sight those
                // that would fire are passed over.
                if (c.inSight && rndtable[(position + 1) & 0xFF] < 8) continue;  // it fires
                *boss = kept;
                // At the centre the boss arrives heading east, toward the player, so the expected
                // west is a complete reversal and cannot be a direction it merely kept.
                boss->dir = c.atCentre ? dir_east : dir_none;
                boss->movedist = c.atCentre ? 1 : 0;
                tics = 1;
                rndindex = position;
                mb.think(boss);
                // Stops at the first wrong direction instead of reporting the same mistake for up
                // to 256 positions.
                ASSERT_EQ(boss->dir, c.dir) << "position " << position;
            }
        }
    tics = 1;
}

// Drives the thinker by hand in two calls, one with the door closed and one with it open, and
// moves the door alone in between, so each effect belongs to a known call.
TEST_F(Bosses, AMissileBossWaitsAtADoorItOpensThenStepsIntoTheDoorway) {
    // The boss at (24, 30) waits for door 0 east of it, in a wall between it and the player.
    for (const MissileBoss &mb : missileBosses) {
        SCOPED_TRACE(testing::Message() << "code " << mb.code);
        Play(Level::Walled().Split(25, 1).Door(25, 30, true).Object(24, 30, mb.code).Start(35, 30, WEST));
        objstruct *boss = player->next;
        ASSERT_EQ(doornum, 1);
        boss->dir = dir_east;
        // A negative movedist is a wait for a door and not a distance still to walk, which is why
        // the thinker must leave it at -1 while the door is moving.
        boss->movedist = -1;  // waiting for door 0
        const fixed x0 = boss->x;
        tics = 1;
        mb.think(boss);
        EXPECT_EQ(doorobjlist[0].motion, dm_opening);
        EXPECT_EQ(boss->x, x0) << "it waits while the door opens";
        EXPECT_EQ(boss->movedist, -1);
        // The boss does not think during this loop, so its first step is still to come. The limit
        // of 100 keeps a stuck door from hanging the test; the assertion below then reports it.
        for (int i = 0; i < 100 && doorobjlist[0].motion != dm_open; i++) MoveDoors();  // the door alone
        ASSERT_EQ(doorobjlist[0].motion, dm_open);
        rndindex = 0;  // the player is in sight now: a value that holds the fire
        while (rndtable[(rndindex + 1) & 0xFF] < 8) rndindex++;
        mb.think(boss);
        // The tile coordinates run ahead of the position: the boss already owns the doorway tile
        // while its x has moved by a single step.
        EXPECT_EQ(boss->tx, 25) << "it claims the doorway";
        EXPECT_EQ(boss->x, x0 + boss->speed);
        // One tile less the step just taken: at speed 512 that is 65536 - 512 = 65024 units still
        // to walk.
        EXPECT_EQ(boss->movedist, 0x10000 - boss->speed);
    }
}

// Reuses a single projectile for all 256 random values by relaunching it just short of the player,
// so the damage of each value is checked exactly.
TEST_F(Bosses, EachProjectileHitDrawsItsDamageFromTheNextRandomValue) {
    const struct {
        word code;
        void (*thrower)(objstruct *);
        int base;  // damage = next random value / 8 + base
    } rows[] = {{MORLUNE, T_MorluneThrow, 20}, {VENOM, T_VenomThrow, 30}, {DECOY, T_DecoyFire, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        Play(Level::Walled().Object(20, 30, r.code).Start(30, 30, WEST));
        objstruct *thrower = player->next;
        r.thrower(thrower);
        objstruct *p = lastobj;
        thrower->state = &bossfixture::idle;
        // A hit sets the state to null. Keeping the flying state lets the same record be launched
        // again on the next pass.
        statestruct *flying = p->state;
        for (const int position : AllPositions()) {
            // One step of its speed short of the player, flying east into him.
            p->state = flying;
            p->angle = 0;
            // At angle 0 one tic moves it by its speed along x alone, so the call below brings it
            // exactly onto the player.
            p->x = player->x - p->speed;
            p->y = player->y;
            // Restored before each hit so that the loss can be read off directly. The largest hit
            // is 255 / 8 + 30 = 61, which full health outlasts.
            gamestate.health = 100;
            tics = 1;
            rndindex = position;
            const int next = rndtable[(position + 1) & 0xFF];
            T_Projectile(p);
            ASSERT_EQ(p->state, nullptr) << "the projectile hit";
            // The division drops the remainder: a value of 200 costs 25 points plus the base, so
            // 55 for a rocket and 45 for a needle.
            EXPECT_EQ(100 - gamestate.health, next / 8 + r.base) << "value " << next;
        }
        gamestate.health = 100;
    }
}

// Follows each smoke puff from the frame it appears to the frame it is missing, keyed by its actor
// record, and checks the spacing of the births and the length of the lives.
TEST_F(Bosses, ARocketPuffsSmokeEveryThreeTicsThatNeverBlocksAndGoesAway) {
    Play(Level::Walled().Object(5, 30, VENOM).Start(60, 30));
    objstruct *venom = player->next;
    T_VenomThrow(venom);
    objstruct *rocket = lastobj;
    // Holds the puffs alive now, with the frame each was first seen. The entry is dropped when the
    // puff goes, because its record may later serve another puff.
    std::map<objstruct *, int> born;
    std::vector<int> births, lifetimes;
    // Ninety tics at an eighth of a tile carry the rocket a little over eleven tiles, far short of
    // the player 55 tiles away, so it flies throughout.
    for (int frame = 1; frame <= 90; frame++) {
        Frames(1);
        ASSERT_EQ(rocket->state, &s_rocket) << "still flying";
        std::map<objstruct *, bool> live;
        for (objstruct *ob = player->next; ob; ob = ob->next) {
            // A puff is known by its inert class. Actors parked in the fixture's idle state are
            // set aside.
            if (ob->objclass != cl_inert || ob->state == &bossfixture::idle) continue;
            live[ob] = true;
            EXPECT_NE(actorat[ob->tx][ob->ty], ob) << "a puff marks the grid";
            if (!born.count(ob)) {
                born[ob] = frame;
                births.push_back(frame);
            }
        }
        for (auto it = born.begin(); it != born.end();) {
            // Known from an earlier frame but not found in this one, so the puff has ended.
            if (!live.count(it->first)) {
                lifetimes.push_back(frame - it->second);
                // erase returns the following entry, so the loop must not advance again on this
                // path.
                it = born.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Births at frames 1, 4, 7 and so on up to 88 make thirty, so twenty is a loose floor that
    // keeps the loop below from checking too little.
    ASSERT_GE(births.size(), 20u);
    EXPECT_EQ(births[0], 1) << "the first puff comes as the rocket leaves";
    for (size_t i = 1; i < births.size(); i++) EXPECT_EQ(births[i] - births[i - 1], 3) << i;
    // Six tics in the first puff, then three in each of the three others: fifteen tics, the
    // frame it was made in counting the first, so it is gone fourteen frames later.
    ASSERT_GE(lifetimes.size(), 20u);
    // A puff first seen in frame 1 is last seen in frame 14 and found missing in frame 15: 15 - 1
    // = 14.
    for (int life : lifetimes) EXPECT_EQ(life, 14);
}

// Repeats the flight with frames of one and of two tics, since the fireball moves on a change of
// state and not on each frame.
TEST_F(Bosses, AFireballAdvancesOnlyWhenItsFrameChanges) {
    for (int frametics : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "tics " << frametics);
        Play(Level::Walled().Object(10, 30, DECOY).Start(60, 30));
        // Set after the level is built, so the longer frames apply to the flight alone.
        tics = frametics;
        objstruct *decoy = player->next;
        T_DecoyFire(decoy);
        objstruct *fire = lastobj;
        std::vector<int> moved;
        fixed x = fire->x;
        for (int frame = 1; frame * frametics <= 30; frame++) {
            Frames(1);
            if (fire->x != x) {
                // A step covers the tics of the present frame, not the six since the last step:
                // 0x1200 at one tic and 0x2400 at two.
                EXPECT_EQ(fire->x - x, 0x1200 * frametics);
                moved.push_back(frame * frametics);
                x = fire->x;
            }
        }
        // A new projectile starts with one tic left on its timer, so it moves in the very first
        // frame and then every six tics. With frames of two tics the first move ends on tic 2 and
        // the rhythm of six stays.
        if (frametics == 1)
            EXPECT_EQ(moved, (std::vector<int>{1, 7, 13, 19, 25}));
        else
            EXPECT_EQ(moved, (std::vector<int>{2, 8, 14, 20, 26}));
        tics = 1;
    }
}

TEST_F(Bosses, ProjectilesPassActorsAndHitThePlayerWithinTheirReach) {
    const struct {
        word code;
        void (*thrower)(objstruct *);
        // The base damage plus 0 to 31, the range of a random byte divided by 8: a rocket takes 30
        // to 61.
        int least, most;
    } rows[] = {{MORLUNE, T_MorluneThrow, 20, 51}, {VENOM, T_VenomThrow, 30, 61},
                {DECOY, T_DecoyFire, 0, 31}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        // A guard faces away from the player between him and the thrower.
        Play(Level::Walled().Object(10, 30, r.code).Object(14, 30, STAND_GUARD_WEST).Start(20, 30));
        objstruct *guard = First(cl_guard);
        // Relies on the thrower coming before the guard in the actor list.
        objstruct *thrower = player->next;
        r.thrower(thrower);
        objstruct *p = lastobj;
        thrower->state = &bossfixture::idle;  // it stands still from now on: one projectile only
        fixed last = p->x;
        // Ends with the hit, or when the projectile has gone past the player, which the assertion
        // below then reports. `last` keeps the position from before the final frame.
        while (p->state && p->x < player->x) {
            last = p->x;
            Frames(1);
        }
        ASSERT_EQ(p->state, nullptr) << "the projectile is gone";
        EXPECT_LT(std::abs(p->x - player->x), PROJHIT);
        // Together with the check above this pins the moment of the hit: one frame earlier the
        // projectile was still out of reach, so it struck on the first frame it could.
        EXPECT_GE(std::abs(last - player->x), PROJHIT);
        EXPECT_GE(100 - gamestate.health, r.least);
        EXPECT_LE(100 - gamestate.health, r.most);
        EXPECT_EQ(guard->health, 25) << "the guard was passed, not hit";
        // Still in its standing state: the guard faces the other way, and neither the missile nor
        // the player has roused it.
        EXPECT_EQ(guard->state, &s_grdstand);
        gamestate.health = 100;
    }
}

TEST_F(Bosses, ABlockedRocketExplodesAndOtherMissilesVanish) {
    const struct {
        word code;
        void (*thrower)(objstruct *);
        bool boom;
    } rows[] = {{MORLUNE, T_MorluneThrow, false}, {VENOM, T_VenomThrow, true}, {DECOY, T_DecoyFire, false}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        Play(Level::Walled().Object(10, 30, r.code).Wall(16, 30).Start(20, 30));
        objstruct *thrower = player->next;
        r.thrower(thrower);
        objstruct *p = lastobj;
        thrower->state = &bossfixture::idle;  // it stands still from now on: one projectile only
        // Some projectiles move from their state's think and the fireball from its action, so both
        // are looked at. The null test comes first because a missile that vanishes has no state
        // left.
        auto flying = [&] {
            return p->state && (p->state->think == T_Projectile || p->state->action == T_Projectile);
        };
        ASSERT_TRUE(FramesUntil(2000, [&] { return !flying(); }));
        // The leading edge has reached the wall's tile while the centre is still in the one before
        // it, so the stop is measured from the edge.
        EXPECT_EQ((p->x + PROJSIZE) >> TILESHIFT, 16) << "stopped at the wall";
        EXPECT_EQ(p->x >> TILESHIFT, 15);
        if (r.boom) {
            EXPECT_EQ(p->state, &s_boom1);
            // The explosion is still there after 17 more frames and gone after the 18th, which
            // fixes its length to the tic.
            Frames(17);
            EXPECT_NE(p->state, nullptr);
            Frames(1);
        }
        EXPECT_EQ(p->state, nullptr);
        // He stands four tiles beyond the wall, so neither the missile nor the explosion may cost
        // him anything.
        EXPECT_EQ(gamestate.health, 100);
    }
}

struct DeathRow {
    word code;
    objclass_t cls;
    int points;
    // `key` is a gold key dropped where the boss falls, `replay` that the death records the
    // player's position for the death replay.
    bool key, replay;
    std::vector<std::pair<int, int>> pictures;  // the dying chain up to the corpse
    // The picture at which the recording stops. It is not part of `pictures`.
    int corpse;
};

class BossDeaths : public Bosses {};

TEST_F(BossDeaths, EachBossDiesThroughItsChainScoresAndDropsWhatItDrops) {
    // Digitized sound is off, so the replay bosses' scream states last 5 tics.
    const DeathRow rows[] = {
        {BOSS, cl_boss, 5000, true, false, {{304, 15}, {305, 15}, {306, 15}}, 303},
        {ONDRITH, cl_ondrith, 5000, true, false, {{393, 15}, {394, 15}, {395, 15}}, 392},
        {DECOY, cl_decoy, 2000, false, false, {{328, 10}, {329, 10}, {330, 10}, {331, 10}, {332, 10}}, 333},
        {ARMOR, cl_armor, 5000, false, false, {{342, 10}, {343, 10}, {344, 10}}, 341},
        {MORLUNE, cl_morlune, 5000, false, true, {{307, 10}, {307, 5}, {313, 10}, {314, 10}, {315, 10}}, 316},
        {VENOM, cl_venom, 5000, false, true, {{360, 1}, {360, 5}, {366, 10}, {367, 10}, {368, 10}}, 369},
        {BULK, cl_bulk, 5000, false, true, {{396, 1}, {396, 5}, {404, 10}, {405, 10}, {406, 10}}, 407},
    };
    for (const DeathRow &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        // The player has stepped off his tile centre: the replay remembers where he stood.
        Play(Level::Walled().Object(10, 10, r.code).Start(30, 30));
        objstruct *boss = First(r.cls);
        // Less than half a tile, so he stays in the same tile. A replay that stored the tile
        // centre in place of his exact position would fail the check below.
        player->x += 0x1234;
        const int32_t score = gamestate.score;
        // More than the hit points of any boss here (the highest is 2400), so a single call kills
        // at every difficulty.
        DamageActor(boss, 5000);
        EXPECT_EQ(gamestate.score - score, r.points);
        EXPECT_EQ(gamestate.kills, 1);
        EXPECT_EQ(boss->flags & FL_HITTABLE, 0u);
        EXPECT_NE(boss->flags & FL_MARKIFFREE, 0u);
        bool key = false;
        for (statstruct *st = statobjlist; st != laststatobj; st++)
            if (st->shape != -1 && st->itemkind == st_key1 && st->tx == 10 && st->ty == 10) key = true;
        EXPECT_EQ(key, r.key);
        if (r.replay) {
            EXPECT_EQ(gamestate.bosskillx, player->x);
            EXPECT_EQ(gamestate.bosskilly, player->y);
        }
        // Entries are made per state and not per picture, so two states that share one stay apart,
        // as in {307, 10}, {307, 5}.
        EXPECT_EQ(Follow(boss, r.corpse), r.pictures);
        // Follow also gives up after 2000 frames. This confirms that it stopped because the corpse
        // was reached.
        EXPECT_EQ(boss->state->shape, r.corpse);
    }
}

TEST_F(BossDeaths, TheReplayBossesScreamLongerWithDigitizedSound) {
    const struct {
        word code;
        // The armour and the decoy are both paired with the scream of the armour's wearer, so the
        // spawn of either has to set it.
        statestruct *scream;
    } rows[] = {{MORLUNE, &s_morlunedie2}, {VENOM, &s_venomdie2}, {BULK, &s_bulkdie2},
                {ARMOR, &s_vargothdie2}, {DECOY, &s_vargothdie2}};
    for (const SDSMode digi : {DIGI_OFF, DIGI_MIXER})
        for (const auto &r : rows) {
            SCOPED_TRACE(testing::Message() << "code " << r.code << " digi " << digi);
            // Must come before Play: the duration is written into the shared state while the level
            // is set up, and it is checked without running a frame.
            DigiMode = digi;
            Play(Level::Walled().Object(10, 10, r.code).Start(30, 30));
            EXPECT_EQ(r.scream->duration, digi == DIGI_OFF ? 5 : 140);
        }
}

TEST_F(BossDeaths, TheArmourFallsAndItsWearerStepsOutToFight) {
    const int hitpoints[4] = {500, 700, 800, 900};
    for (const int difficulty : {0, 1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "difficulty " << difficulty);
        Play(Level::Walled().Object(10, 10, ARMOR).Start(14, 10, WEST), difficulty);
        objstruct *armor = First(cl_armor);
        Wake(armor);
        DamageActor(armor, 5000);
        // The kill alone brings nobody out. The wearer comes at the end of the dying chain, whose
        // three pictures of 10 tics make up the 30 frames run next.
        ASSERT_EQ(First(cl_vargoth), nullptr);
        Frames(30);
        objstruct *vargoth = First(cl_vargoth);
        ASSERT_NE(vargoth, nullptr);
        EXPECT_EQ(vargoth->health, hitpoints[difficulty]);
        // Faster than the armour, which chases at 1536.
        EXPECT_EQ(vargoth->speed, 2560);
        EXPECT_NE(vargoth->flags & FL_HITTABLE, 0u);
        // Already attacking when he appears, with no waiting and no reaction time.
        EXPECT_NE(vargoth->flags & FL_ATTACKING, 0u);
        EXPECT_EQ(vargoth->flags & FL_MARKIFFREE, 0u);
        EXPECT_EQ(armor->state, &s_armordie4) << "the empty armour lies where it fell";
        // The wearer is not added to the level's total, although his death counts as a kill: the
        // level ends with two kills out of one.
        EXPECT_EQ(gamestate.killsmax, 1);
        // He fights at once: within a few frames he shoots or chases.
        ASSERT_TRUE(FramesUntil(400, [&] { return vargoth->state == &s_vargothshoot1; }));
        DamageActor(vargoth, 5000);
        EXPECT_EQ(vargoth->state, &s_vargothdie1);
        EXPECT_EQ(gamestate.kills, 2);
    }
}

TEST_F(Bosses, GhostsCountAsKilledCannotBeShotAndHurtByTouch) {
    Level level = Level::Walled().Start(30, 30, WEST);
    // The four ghost codes are consecutive, and the rows 24, 26, 28 and 30 keep the ghosts apart.
    for (int k = 0; k < 4; k++) level.Object(20, 24 + 2 * k, word(GHOST_ZURVO + k));
    Play(level);
    EXPECT_EQ(gamestate.killsmax, 4);
    // Counted as kills from the start. As they cannot be shot, the level's kill count could
    // otherwise never reach its total.
    EXPECT_EQ(gamestate.kills, 4);
    const int shapes[4] = {288, 292, 290, 294};  // zurvo, yandro, sevle, quarn by code
    int k = 0;
    for (objstruct *g = player->next; g; g = g->next, k++) {
        // Stops the test before a fifth actor could index past the four shapes.
        ASSERT_LT(k, 4);
        EXPECT_EQ(g->objclass, cl_ghost);
        EXPECT_EQ(g->flags, FL_WAITING);
        EXPECT_EQ(g->speed, 1500);
        EXPECT_EQ(g->dir, dir_east);
        EXPECT_EQ(g->state->shape, shapes[k]);
    }

    // The gun finds nothing to hit, even with a ghost in the sights.
    objstruct *ghost = player->next;
    // Sets by hand what drawing would have worked out: in view, in the middle of the screen, at a
    // depth of 0x40000. What keeps the gun from choosing the ghost is then the missing
    // FL_HITTABLE.
    ghost->flags |= FL_INVIEW;
    ghost->screenx = centerx;
    ghost->camx = 0x40000;
    const statestruct *state = ghost->state;
    for (int shot = 0; shot < 20; shot++) GunAttack(player);
    EXPECT_EQ(ghost->state, state);
    EXPECT_EQ(gamestate.kills, 4);

    // They run at the player; each frame one is held off him it hurts him by twice the tics.
    ASSERT_TRUE(FramesUntil(2000, [] { return gamestate.health < 100; }));
    const int before = gamestate.health;
    int pressing = 0;
    for (int i = 0; i < 5; i++) {
        const int h = gamestate.health;
        Frames(1);
        // Frames are one tic long, so one touching ghost costs 2 points and several cost a
        // multiple of it. A frame without contact costs 0 and passes too.
        EXPECT_EQ((h - gamestate.health) % 2, 0);
        pressing += h != gamestate.health;
    }
    EXPECT_GT(pressing, 0);
    EXPECT_LT(gamestate.health, before);
}

TEST_F(Bosses, TheDeathReplayShowsTheFallAgainFromADistanceAndEndsTheLevel) {
    const struct {
        word code;
        objclass_t cls;
        statestruct *replay;
    } rows[] = {{MORLUNE, cl_morlune, &s_morlunedie1},
                {VENOM, cl_venom, &s_venomdie1},
                {BULK, cl_bulk, &s_bulkdie1},
                {ARMOR, cl_vargoth, &s_vargothdie1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        godmode = 1;
        // The player stands right next to the boss when it falls.
        Play(Level::Walled().Object(30, 30, r.code).Start(29, 30, EAST));
        objstruct *boss = player->next;
        // The wearer exists only after the armour has fallen, so this row takes two kills, and the
        // boss pointer moves to the new actor.
        if (r.cls == cl_vargoth) {
            DamageActor(boss, 5000);
            ASSERT_TRUE(FramesUntil(100, [&] { return First(cl_vargoth) != nullptr; }));
            boss = First(cl_vargoth);
        }
        DamageActor(boss, 5000);
        // Read straight after the kill, before the replay moves the player back to its camera
        // position.
        const fixed killx = player->x, killy = player->y;
        uint32_t before = clockMs;
        ASSERT_TRUE(FramesUntil(2000, [&] {
            // Holds the clock as last seen before the replay began, so the difference below
            // includes the whole wait of the caption.
            if (!gamestate.victory) before = clockMs;
            return gamestate.victory != 0;
        }, true));
        // The caption waits 800 ms, then for a key or 300 tics.
        EXPECT_GE(clockMs - before, 800u + 300 * 100 / 7);
        // The victory flag alone does not end the level. That waits until the fall has been shown
        // again.
        EXPECT_EQ(playstate, exit_playing);
        EXPECT_EQ(player->state, &s_deathcam);
        EXPECT_EQ(player->angle, 0) << "facing the boss, due east";
        const double dist = std::hypot(double(boss->x - player->x), double(boss->y - player->y));
        // The allowance of two units is for rounding in the fixed-point camera position.
        EXPECT_GE(dist, double(DEATHCAMDIST) - 2);
        EXPECT_TRUE(CheckPosition(player));
        // The player stood due west of the boss and the camera backs away along that line, so x
        // changes and y stays.
        EXPECT_NE(player->x, killx);
        EXPECT_EQ(player->y, killy);
        EXPECT_EQ(boss->state, r.replay) << "the fall starts again";
        EXPECT_TRUE(fizzlein);

        ASSERT_TRUE(FramesUntil(400, [] { return playstate == exit_victorious; }, true));
        // The armour and its wearer are two kills, but the total counts one of them.
        EXPECT_EQ(gamestate.kills, gamestate.killsmax + (r.cls == cl_vargoth ? 1 : 0));
        godmode = 0;
    }
}

TEST_F(Bosses, WithNoRoomBehindTheCameraTheReplayWatchesFromWhereThePlayerStood) {
    // The boss falls against the west wall with the player between it and the wall.
    Play(Level::Walled().Wall(1, 30).Object(3, 30, MORLUNE).Start(2, 30, EAST));
    objstruct *boss = player->next;
    DamageActor(boss, 5000);
    ASSERT_TRUE(FramesUntil(2000, [] { return gamestate.victory != 0; }, true));
    // The wall right behind him leaves no place to back into, so the camera ends on the position
    // stored at the kill.
    EXPECT_EQ(player->x, gamestate.bosskillx);
    EXPECT_EQ(player->y, gamestate.bosskilly);
    EXPECT_EQ(player->tx, 2);
    // The fallback changes the view, not the outcome: the level still ends in victory.
    ASSERT_TRUE(FramesUntil(400, [] { return playstate == exit_victorious; }, true));
}

TEST_F(Bosses, TheVictoryRunnerRunsNorthJumpsAndEndsTheLevel) {
    Play(Level::Walled().Start(30, 40, NORTH));
    // Called directly, without walking the player onto a victory tile, so the run starts at a
    // known place and frame.
    VictoryTile();
    ASSERT_NE(gamestate.victory, 0);
    objstruct *tavo = First(cl_tavo);
    ASSERT_NE(tavo, nullptr);
    EXPECT_EQ(tavo->tx, 30);
    // One tile south of the player, so the runner comes from behind him and runs north past him.
    EXPECT_EQ(tavo->ty, 41);
    EXPECT_EQ(tavo->dir, dir_north);
    EXPECT_EQ(tavo->aux1, 6);
    fixed jumpy = 0;
    int jumpframe = -1, frame = 0;
    ASSERT_TRUE(FramesUntil(3000, [&] {
        // Records the first sight of the jump alone. Later frames in the same state must not move
        // the mark.
        if (jumpframe < 0 && tavo->state == &s_tavojump1) {
            jumpframe = frame;
            jumpy = tavo->y;
        }
        frame++;
        return playstate == exit_victorious;
    }, true));
    ASSERT_GE(jumpframe, 0);
    EXPECT_EQ(jumpy, TileCentre(36)) << "six tile centres north of where it started";
    EXPECT_EQ(tavo->state, &s_tavojump4);
    EXPECT_LT(tavo->y, jumpy) << "the jump carries it on north";
    // The last frame holds 300 tics before the level ends.
    EXPECT_GE(frame - jumpframe, 14 * 3 + 300);
    EXPECT_LE(frame - jumpframe, 14 * 3 + 300 + 2);
}

TEST_F(Bosses, AFullActorPoolCreatesNothingAndTheGameGoesOn) {
    // Turns a call to quit into an exception, so that running out of actors shows up as a failed
    // EXPECT_NO_THROW. TearDown removes the hook.
    QuitHook = [](const char *message) { throw std::runtime_error(message); };
    Play(Level::Walled()
             .Object(10, 10, VENOM).Object(10, 14, DECOY).Object(10, 18, ARMOR)
             .Start(40, 10));
    objstruct *venom = First(cl_venom), *decoy = First(cl_decoy), *armor = First(cl_armor);
    // Launched while there is still room, because the smoke test below needs a rocket to trail it.
    T_VenomThrow(venom);
    objstruct *rocket = lastobj;
    FillPool();
    ASSERT_EQ(objfreelist, nullptr);
    // The pool is full from here on, so each call below must leave this count unchanged.
    const int count = objcount;

    EXPECT_NO_THROW(T_VenomThrow(venom));
    EXPECT_NO_THROW(A_Smoke(rocket));
    EXPECT_EQ(objcount, count);
    EXPECT_NO_THROW(T_DecoyFire(decoy));
    EXPECT_EQ(decoy->state, &s_decoychase1) << "no room for a fireball: back to the chase";
    EXPECT_EQ(objcount, count);

    // The armour becomes its wearer itself, so the fight can still be won.
    DamageActor(armor, 5000);
    EXPECT_NO_THROW(A_VargothMorph(armor));
    EXPECT_EQ(armor->objclass, cl_vargoth);
    // The third of the wearer's four values, since Play uses difficulty 2 unless told otherwise.
    EXPECT_EQ(armor->health, 800);
    // The kill cleared this flag, so the change of form has to set it again or the wearer could
    // not be shot.
    EXPECT_NE(armor->flags & FL_HITTABLE, 0u);
    EXPECT_EQ(objcount, count);

    // Nobody can run the victory run: the level ends at once.
    EXPECT_NO_THROW(SpawnTavoVictory());
    EXPECT_EQ(playstate, exit_victorious);
    EXPECT_EQ(objcount, count);
}

TEST_F(Bosses, ARocketBarrageIntoAFullPoolDoesNotStopTheGame) {
    QuitHook = [](const char *message) { throw std::runtime_error(message); };
    godmode = 1;
    Play(Level::Walled().Object(10, 20, VENOM).Object(10, 40, BULK).Start(50, 30, WEST));
    // Six free records remain, few enough for rockets and their smoke to use up, yet enough for
    // the barrage to begin.
    FillPool(6);
    bool full = false;
    int rockets = 0;
    // The whole loop is one macro argument, so a comma in its body must stay inside parentheses or
    // it would split the argument.
    EXPECT_NO_THROW(for (int i = 0; i < 4000; i++) {
        Frames(1);
        // Remembers whether the free list was empty after any frame, since it may fill and empty
        // many times.
        full |= objfreelist == nullptr;
        rockets = std::max(rockets, Count(cl_rocket));
        EXPECT_LE(objcount, OBJPOOLSIZE);
    });
    // Without this the test could pass with a pool that never ran out, having proved nothing.
    EXPECT_TRUE(full) << "the barrage filled the pool";
    EXPECT_GT(rockets, 0);
}

}  // namespace

#endif  // BUILD_A
