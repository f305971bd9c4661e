// Build B's bosses on small fixture levels, frame by frame: spawning with hit points by
// difficulty, waking, chasing, the shooting chains with their rockets, heavy rockets and sparks,
// the herald's breathing, dying, drops and the end of the game, the spectre that rises again,
// and a full actor pool.

#include <gtest/gtest.h>

#include "variant.h"

#if BUILD_B

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "boss_fixture.h"

namespace {

using bossfixture::TilesApart;
using testmaps::Level;
using Pictures = std::vector<std::pair<int, int>>;

// Object-plane codes.
constexpr word SPECTRE = 106, HERALD = 107, DOVAR = 125, BRUTE = 142, KRELL = 143, REAVER = 161;
enum { NORTH, EAST, SOUTH, WEST };  // player start facings

// Adds to the shared fixture the clean-up of the sound card setting and two searches, one for a
// dropped key and one for the missile launched last.
class BossesB : public bossfixture::BossFixture {
  protected:
    void TearDown() override {
        // The scream test switches this global on, and it would otherwise carry over into the
        // tests that follow.
        SoundBlasterPresent = false;
        BossFixture::TearDown();
    }
    // A slot with shape -1 no longer holds an object, though its kind and tile may still read like
    // a key's, so it is skipped.
    bool KeyAt(int tx, int ty) {
        for (statstruct *st = statobjlist; st != laststatobj; st++)
            if (st->shape != -1 && st->itemkind == st_key1 && st->tx == tx && st->ty == ty) return true;
        return false;
    }
    // The newest live projectile of the class.
    objstruct *Newest(objclass_t cls) {
        objstruct *found = nullptr;
        // New actors are added at the end of the list, so the walk goes on to the end and the last
        // match is the newest. An actor without a state has been removed and does not count.
        for (objstruct *ob = player->next; ob; ob = ob->next)
            if (ob->objclass == cls && ob->state) found = ob;
        return found;
    }
};

// The spawn table: object code, class, first state, hit points by difficulty.
struct SpawnRow {
    word code;
    objclass_t cls;
    statestruct *first;
    // Indexed by difficulty 0 to 3.
    int hp[4];
};
// BRUTE gains 100 a step up to difficulty 2 and then 150, from 1050 to 1400; the herald ends with
// a step of 350. The figures follow no single formula, so each is written out.
const SpawnRow spawnrows[] = {
    {SPECTRE, cl_spectre, &s_spectrewait1, {5, 10, 15, 25}},
    {HERALD, cl_herald, &s_heraldstand, {1450, 1550, 1650, 2000}},
    {DOVAR, cl_dovar, &s_dovarstand, {850, 950, 1050, 1200}},
    {BRUTE, cl_brute, &s_brutestand, {1050, 1150, 1250, 1400}},
    {KRELL, cl_krell, &s_krellstand, {950, 1050, 1150, 1300}},
    {REAVER, cl_reaver, &s_reaverstand, {1250, 1350, 1450, 1600}},
};

TEST_F(BossesB, SpawnDormantInTheirFirstStateWithTheirHitPoints) {
    for (const SpawnRow &r : spawnrows)
        for (int difficulty = 0; difficulty < 4; difficulty++) {
            SCOPED_TRACE(testing::Message() << "code " << r.code << " difficulty " << difficulty);
            // The player waits in a closed room of his own.
            Play(Level::Walled().Split(40, 1).Object(10, 10, r.code).Start(50, 10), difficulty);
            objstruct *boss = First(r.cls);
            ASSERT_NE(boss, nullptr);
            EXPECT_EQ(boss->state, r.first);
            EXPECT_EQ(boss->health, r.hp[difficulty]);
            // The spectre alone carries FL_PICKUP as well, which it loses when it first falls. The
            // whole flag word is compared, so an extra flag would fail.
            EXPECT_EQ(boss->flags, r.cls == cl_spectre ? FL_HITTABLE | FL_PICKUP | FL_WAITING
                                                       : FL_HITTABLE | FL_WAITING);
            // These bosses have no speed until they wake; the chase speed is given to them then.
            EXPECT_EQ(boss->speed, 0);
            EXPECT_EQ(boss->dir, dir_none);
            EXPECT_EQ(boss->active, 0);
            // A sleeping boss already occupies its tile in the grid.
            EXPECT_EQ(actorat[10][10], boss);
            EXPECT_EQ(gamestate.killsmax, 1);
            Frames(50);
            EXPECT_EQ(boss->flags & FL_ATTACKING, 0u) << "woke without seeing the player";
        }
    // A saved game being restored brings its own totals.
    loadedgame = true;
    // The loop above ended with a total of 1. It is cleared by hand, so a 1 after Play could come
    // only from the spawn counting the herald.
    gamestate.killsmax = 0;
    Play(Level::Walled().Object(10, 10, HERALD).Start(50, 10));
    EXPECT_EQ(gamestate.killsmax, 0);
}

TEST_F(BossesB, WakeOnSightAfterOneTicWithTheirCryAndPace) {
    const struct {
        word code;
        objclass_t cls;
        // The number of the sound expected on waking, or -1 for silence, which is also what Heard
        // gives when nothing was played.
        int cry;
        statestruct *chase;
        int32_t speed;
    } rows[] = {
        {SPECTRE, cl_spectre, SPECTREALERTSND, &s_spectrechase1, 800},
        {HERALD, cl_herald, HERALDALERTSND, &s_heraldchase1, 1536},
        {DOVAR, cl_dovar, DOVARALERTSND, &s_dovarchase1, 1536},
        {BRUTE, cl_brute, -1, &s_brutechase1, 3000},
        {KRELL, cl_krell, KRELLALERTSND, &s_krellchase1, 2048},
        {REAVER, cl_reaver, REAVERALERTSND, &s_reaverchase1, 2048},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        Play(Level::Walled().Object(10, 10, r.code).Start(16, 10, WEST));
        Listen();
        objstruct *boss = First(r.cls);
        Frames(1);  // sees the player and starts its reaction
        EXPECT_EQ(boss->flags & (FL_ATTACKING | FL_WAITING), 0u);
        // The reaction time left, in tics. The next frame uses it up, and the cry, the chase state
        // and the speed come together then, not at first sight.
        EXPECT_EQ(boss->aux2, 1);
        EXPECT_EQ(Heard(), -1);
        Frames(1);
        // FL_FIRSTDODGE is set along with the attack flag, so both are asked for in one mask.
        EXPECT_EQ(boss->flags & (FL_ATTACKING | FL_FIRSTDODGE), FL_ATTACKING | FL_FIRSTDODGE);
        EXPECT_EQ(boss->state, r.chase);
        EXPECT_EQ(boss->speed, r.speed);
        EXPECT_EQ(Heard(), r.cry);
    }
}

TEST_F(BossesB, GunnersCloseInWhileRocketThrowersKeepTheirDistance) {
    godmode = 1;
    // Dovar and the brute come at the player from twelve tiles.
    for (const word code : {DOVAR, BRUTE}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        Play(Level::Walled().Object(20, 30, code).Start(32, 30, WEST));
        objstruct *boss = player->next;
        Wake(boss);
        int nearest = TilesApart(boss);
        // The walk stops as soon as the boss is one tile away, and 3000 frames limit it if he does
        // not come.
        for (int i = 0; i < 3000 && nearest > 1; i++) {
            Frames(1);
            nearest = std::min(nearest, TilesApart(boss));
        }
        EXPECT_LE(nearest, 1);
    }
    // The others back away from two tiles to four or more between their shots.
    for (const word code : {KRELL, REAVER, HERALD}) {
        SCOPED_TRACE(testing::Message() << "code " << code);
        Play(Level::Walled().Object(30, 30, code).Start(32, 30, WEST));
        objstruct *boss = player->next;
        Wake(boss);
        // They begin two tiles apart, so a distance of four can only come from the boss moving
        // off, as the player stands still.
        EXPECT_GE(Farthest(boss, 4), 4);
    }
}

TEST_F(BossesB, TheSpectreFloatsAtThePlayerAndHurtsByTouch) {
    Play(Level::Walled().Object(20, 30, SPECTRE).Start(30, 30, WEST));
    objstruct *spectre = First(cl_spectre);
    Wake(spectre);
    // Its only harm is its touch, so the first loss of health marks the moment it has reached the
    // player.
    ASSERT_TRUE(FramesUntil(3000, [] { return gamestate.health < 100; }));
    EXPECT_LE(TilesApart(spectre), 1);
    const int h = gamestate.health;
    Frames(1);
    EXPECT_EQ(h - gamestate.health, 2) << "twice the frame's tics";
}

// Here the whole chain is run by the state driver, and pictures, tics, sounds and missiles are
// gathered frame by frame. The tests after it call the shot functions directly to check single
// launches.
TEST_F(BossesB, ShootingChainsHoldTheirFramesAndFireWhatTheyFire) {
    // The gun shots heard: the reaver's gun also fires with each heavy rocket, unheard under the
    // launch. The heavy rockets fly four degrees either side of the aim, due east.
    const struct {
        word code;
        objclass_t cls;
        statestruct *shoot;
        // Picture and tics of each state, from the aim to the last before the chase. The reaver's
        // add up to 30 + 4 x 10 = 70 tics, the brute's to 30 + 6 x 12 = 102.
        Pictures held;
        int gunshots, launchsound;
        objclass_t missile;
        // The directions of the missiles in the order of launch. The reaver's pair is 0 - 4,
        // written 356, and then 0 + 4.
        std::vector<int> angles;
    } rows[] = {
        {DOVAR, cl_dovar, &s_dovarshoot1,
         {{330, 30}, {331, 10}, {332, 10}, {331, 10}, {332, 10}, {331, 10}, {332, 10}, {330, 10}},
         6, -1, cl_none, {}},
        {BRUTE, cl_brute, &s_bruteshoot1,
         {{353, 30}, {354, 12}, {355, 12}, {356, 12}, {355, 12}, {354, 12}, {353, 12}}, 5, -1, cl_none, {}},
        {KRELL, cl_krell, &s_krellshoot1, {{341, 30}, {342, 10}, {343, 10}, {344, 10}, {343, 10}, {344, 10}},
         4, ROCKETLAUNCHSND, cl_rocket, {0}},
        {REAVER, cl_reaver, &s_reavershoot1, {{366, 30}, {367, 10}, {369, 10}, {368, 10}, {369, 10}},
         2, REAVERFIRESND, cl_hrocket, {356, 4}},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        godmode = 1;
        // The player stands due east down a corridor, beyond the range at which the throwers
        // back away; in the corridor the boss stays level with him.
        Level level = Level::Walled().Object(10, 30, r.code).Start(16, 30, WEST);
        // Walls along rows 29 and 31 from column 1 to 25 leave row 30 as a corridor one tile wide.
        // Off that row the boss would aim at another angle than 0 and the expected angles would
        // not hold.
        for (int x = 1; x <= 25; x++) level.Wall(x, 29).Wall(x, 31);
        Play(level);
        Listen();
        objstruct *boss = First(r.cls);
        Wake(boss);
        ASSERT_TRUE(FramesUntil(3000, [&] { return boss->state == r.shoot; }));
        // Throws away the sounds made while waking and chasing, so that counting starts with the
        // burst.
        Heard();
        // Each frame's effect is the last one played; a launch comes after the shot with it.
        int gunshots = 0;
        std::vector<int> angles;
        // Up to the chase, or a burst that follows at once.
        auto done = [&](const statestruct *last) {
            // last is null at the first call, which keeps the opening state from ending the walk.
            // Coming back to the first shooting state from a different one is a new burst and ends
            // it, just as a state with a think does.
            return last && (boss->state->think || (boss->state == r.shoot && last != r.shoot));
        };
        const Pictures held = Follow(boss, done, [&] {
            // Asking for the sound also clears it, so it is fetched once a frame and kept for both
            // tests below.
            const int sound = Heard();
            gunshots += sound == ENEMYFIRESND;
            // Bosses without a missile have -1 as their launch sound, and a silent frame gives -1
            // too. Without the first test each silent frame would be taken for a launch.
            if (sound >= 0 && sound == r.launchsound) {
                objstruct *m = Newest(r.missile);
                // With no missile to be found, -1 is recorded. No real angle equals it, so the
                // comparison below fails instead of the test crashing.
                angles.push_back(m ? m->angle : -1);
            }
        });
        EXPECT_EQ(held, r.held);
        EXPECT_EQ(gunshots, r.gunshots);
        EXPECT_EQ(angles, r.angles);
        godmode = 0;
    }
}

TEST_F(BossesB, LaunchesAimAtThePlayerAndTheReaverSpreadsItsPair) {
    const struct {
        word code;
        // T_Launch looks at the boss's state to choose what it does: the reaver's second state
        // sends the rocket 4 degrees to one side, its fourth to the other.
        statestruct *state;  // the state the launch is made in
        objclass_t cls;
        statestruct *first;
        int sound, offset;
    } rows[] = {
        {KRELL, &s_krellshoot2, cl_rocket, &s_rocket, ROCKETLAUNCHSND, 0},
        {REAVER, &s_reavershoot2, cl_hrocket, &s_hrocket, REAVERFIRESND, -4},
        {REAVER, &s_reavershoot4, cl_hrocket, &s_hrocket, REAVERFIRESND, 4},
        {HERALD, &s_heraldshoot2, cl_spark, &s_spark1, HERALDFIRESND, 0},
    };
    for (const auto &r : rows)
        AtEveryAim(r.code, [&](objstruct *boss, int angle) {
            Listen();
            boss->state = r.state;
            T_Launch(boss);
            // The reaver's gun fires in the same call, but the launch sound comes after it and is
            // the one that is left to be heard.
            EXPECT_EQ(Heard(), r.sound);
            // Adding 360 before the remainder keeps the angle from going negative: for an aim of 0
            // and an offset of -4 it gives 356 % 360 = 356.
            ExpectLaunched(Newest(r.cls), boss, r.cls, r.first, 0x2000, (angle + r.offset + 360) % 360);
        });
}

TEST_F(BossesB, TheReaversLaunchFiresTheChainGunAsWell) {
    // The launch makes the same shot as the gun alone: the same random draws, the same harm.
    for (const int px : {31, 33, 36}) {
        SCOPED_TRACE(testing::Message() << "player at " << px);
        Play(Level::Walled().Object(30, 30, REAVER).Start(px, 30));
        objstruct *reaver = player->next;
        reaver->state = &s_reavershoot2;
        // The position in the random table is kept and put back before the second call. Both calls
        // then draw the same numbers, and a difference in harm can only come from the code.
        const int32_t start = rndindex;
        T_Shoot(reaver);
        const int gun = 100 - gamestate.health;
        const int32_t drawn = rndindex;
        gamestate.health = 100;
        rndindex = start;
        T_Launch(reaver);
        EXPECT_EQ(100 - gamestate.health, gun);
        // The launch may draw no numbers beyond those of the gun, or the two positions would
        // differ.
        EXPECT_EQ(rndindex, drawn);
    }
}

TEST_F(BossesB, TheBruteHurtsTenMoreWithinOneTile) {
    const struct {
        // The larger of the two distances counts: the diagonal neighbour at 31,31 is within one
        // tile, while 31,32 is two rows off and gets nothing extra.
        int px, py, extra;
    } rows[] = {{31, 30, 10}, {31, 31, 10}, {29, 29, 10}, {32, 30, 0}, {31, 32, 0}, {36, 30, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "player at " << r.px << "," << r.py);
        Play(Level::Walled().Object(30, 30, BRUTE).Start(r.px, r.py));
        objstruct *brute = player->next;
        // The position is put back between the two calls of a round but not after it, so the next
        // round starts from later numbers and the eight rounds differ.
        for (int draw = 0; draw < 8; draw++) {
            const int32_t start = rndindex;
            gamestate.health = 100;
            T_Shoot(brute);
            const int gun = 100 - gamestate.health;
            gamestate.health = 100;
            rndindex = start;
            T_BruteShoot(brute);
            // The ten are added to whatever the gun does with the same draws, so they are expected
            // even in a round where the gun alone would do no harm.
            EXPECT_EQ(100 - gamestate.health, gun + r.extra);
        }
    }
}

// Where the state driver goes on after the herald's relaunch: the state after the one entered.
TEST_F(BossesB, AfterTheThirdSparkTheHeraldBreathesElseHeMayBreakOff) {
    // The index whose next draw is odd or even.
    auto before = [](bool odd) {
        // The generator moves its index on before it reads the table, so the entry that counts is
        // the one after i, with 255 wrapping round to 0. -1 would mean that no such entry exists,
        // which the ASSERT_GE below catches.
        for (int i = 0; i < 256; i++)
            if ((rndtable[(i + 1) & 0xFF] & 1) == odd) return i;
        return -1;
    };
    const struct {
        int launched;
        bool odd;
        statestruct *then;
        // The tics left in the new state after the frame in which it was entered.
        int holds;
    } rows[] = {
        {2, false, &s_heraldtired2, 80}, {2, true, &s_heraldtired2, 80},
        {0, true, &s_heraldchase1s, 13}, {1, true, &s_heraldchase1s, 13},
        {0, false, &s_heraldshoot2, 20}, {1, false, &s_heraldshoot2, 20},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "sparks before " << r.launched << " odd " << r.odd);
        Play(Level::Walled().Object(30, 30, HERALD).Start(40, 30));
        objstruct *herald = player->next;
        herald->state = &s_heraldshoot3;
        // With one tic left, the single frame below ends this state and makes the driver go
        // through the relaunch.
        herald->tictimer = 1;
        // aux1 counts the sparks of the burst. From 2 it becomes 3 and the herald is out of
        // breath; from 0 or 1 an odd draw sends him back to the chase and an even one to another
        // shot.
        herald->aux1 = int16_t(r.launched);
        // An active actor is run in each frame, wherever the player is, so the test does not
        // depend on sight.
        herald->active = 1;
        rndindex = before(r.odd);
        ASSERT_GE(rndindex, 0);
        Frames(1);
        EXPECT_EQ(herald->state, r.then);
        EXPECT_EQ(herald->tictimer, r.holds);
        EXPECT_EQ(herald->aux1, r.launched + 1);
        // The third relaunch draws no random number.
        EXPECT_EQ(rndindex, before(r.odd) + (r.launched == 2 ? 0 : 1));
    }
}

TEST_F(BossesB, TheHeraldFiresUpToThreeSparksThenBreathesFor280Tics) {
    godmode = 1;
    Play(Level::Walled().Object(20, 30, HERALD).Start(30, 30, WEST));
    Listen();
    objstruct *herald = First(cl_herald);
    Wake(herald);
    struct Burst {
        int sparks = 0;
        bool tired = false;
        int tiredtics = 0, breaths = 0;
        bool still = true;
    };
    // One record for each burst. Frames between bursts are skipped, so a sound or picture of the
    // chase does not get into the figures.
    std::vector<Burst> bursts;
    bool inburst = false;
    fixed x = 0, y = 0;
    // The two pictures he shows while out of breath. Several states share them, so the picture is
    // tested and not the state.
    auto tired = [&] { return herald->state->shape == 391 || herald->state->shape == 392; };
    // The frame limit ends the loop if the bursts stop coming, and the count of 40 is then checked
    // below.
    for (int i = 0; i < 30000 && bursts.size() < 40; i++) {
        Frames(1);
        const int sound = Heard();
        // The first shooting state lasts many frames. inburst makes sure that just the first of
        // them opens a record.
        if (herald->state == &s_heraldshoot1 && !inburst) {
            bursts.push_back({});
            inburst = true;
        }
        if (!inburst) continue;
        Burst &b = bursts.back();
        b.sparks += sound == HERALDFIRESND;
        b.breaths += sound == HERALDBREATHSND;
        if (tired()) {
            if (!b.tired) {
                // The place where he first ran out of breath. From then on a single frame spent
                // anywhere else makes still false for good.
                x = herald->x;
                y = herald->y;
            }
            b.tired = true;
            b.tiredtics++;
            b.still = b.still && herald->x == x && herald->y == y;
        }
        // This comes after the counting, so the frame that ends a burst still belongs to it. The
        // states of shooting and breathing have no think; those that have one belong to the chase.
        if (herald->state->think) inburst = false;  // chasing again
    }
    ASSERT_GE(bursts.size(), 40u);
    bursts.pop_back();  // the last may be unfinished
    // Indexed by the number of sparks from 1 to 3, with entry 0 unused. The two ASSERTs in the
    // loop also keep the index within the array.
    int counts[4] = {};
    for (const Burst &b : bursts) {
        ASSERT_GE(b.sparks, 1);
        ASSERT_LE(b.sparks, 3);
        counts[b.sparks]++;
        // Breathing must follow three sparks and must not follow one or two, so the equality
        // checks both directions.
        EXPECT_EQ(b.tired, b.sparks == 3);
        if (b.tired) {
            EXPECT_EQ(b.tiredtics, 280);
            EXPECT_EQ(b.breaths, 3);
            EXPECT_TRUE(b.still) << "he does not move while out of breath";
        }
    }
    // He breaks off after one or two sparks, or fires all three.
    EXPECT_GT(counts[1], 0);
    EXPECT_GT(counts[2], 0);
    EXPECT_GT(counts[3], 0);
}

struct DeathRow {
    word code;
    objclass_t cls;
    bool key;
    // The sound played on entering the second state of the chain.
    int scream;
    Pictures pictures;  // the dying chain up to the corpse
    int corpse;
};

// Like the chains in the table, the walk starts at the state the fatal hit puts the boss in. That
// first frame is run apart from the rest, so the scream can be picked up at the moment it sounds.
TEST_F(BossesB, EachBossDiesThroughItsChainScreamsScoresAndDropsWhatItDrops) {
    // No digitized sound: the scream states keep their table lengths.
    const DeathRow rows[] = {
        {DOVAR, cl_dovar, true, DOVARDIESND, {{326, 1}, {326, 1}, {334, 15}, {335, 15}, {336, 15}}, 333},
        {BRUTE, cl_brute, true, BRUTEDIESND,
         {{349, 1}, {349, 1}, {357, 15}, {358, 15}, {359, 15}, {360, 15}}, 361},
        {KRELL, cl_krell, true, KRELLDIESND, {{337, 1}, {337, 10}, {345, 10}, {346, 10}, {347, 10}}, 348},
        {REAVER, cl_reaver, true, REAVERDIESND,
         {{362, 1}, {362, 10}, {370, 10}, {371, 10}, {372, 10}, {373, 10}, {374, 10}, {375, 10}}, 376},
        {HERALD, cl_herald, false, HERALDDIESND,
         {{385, 1}, {385, 1}, {393, 10}, {394, 10}, {395, 10}, {396, 10}, {397, 10}, {398, 10}, {399, 10}},
         400},
    };
    for (const DeathRow &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        Play(Level::Walled().Object(10, 10, r.code).Start(30, 30));
        Listen();
        objstruct *boss = First(r.cls);
        // It falls where it stands, a little east of its tile.
        boss->x += 0x9000;
        const int32_t score = gamestate.score;
        // The highest hit points in the spawn table are 2000, so one hit is enough.
        DamageActor(boss, 5000);
        EXPECT_EQ(gamestate.score - score, 5000);
        EXPECT_EQ(gamestate.kills, 1);
        // Moving the boss by 0x9000 took it over the border from tile 10 to 11. The kill has to
        // work out the tile from the position, as the key is expected there and not where the boss
        // was spawned.
        EXPECT_EQ(boss->tx, 11);
        EXPECT_EQ(boss->flags & FL_HITTABLE, 0u);
        EXPECT_NE(boss->flags & FL_MARKIFFREE, 0u);
        EXPECT_EQ(KeyAt(11, 10), r.key);
        // The first state is entered by the hit itself and is over after the next frame. It is
        // noted by hand, because Follow starts after that frame.
        Pictures seen = {{boss->state->shape, 1}};  // the scream state lasts one tic
        Frames(1);
        EXPECT_EQ(Heard(), r.scream);
        for (const auto &p : Follow(boss, r.corpse)) seen.push_back(p);
        EXPECT_EQ(seen, r.pictures);
        EXPECT_EQ(boss->state->shape, r.corpse);
        // Even the herald's last picture does not end the game at once: it has to be held for a
        // time first.
        EXPECT_EQ(playstate, exit_playing);
    }
}

TEST_F(BossesB, TheScreamHoldsLongerWithACardAndDigitizedSound) {
    const struct {
        word code;
        statestruct *scream;
        // The length of the scream state in tics with digitized sound and without it.
        int16_t digi, quiet;
    } rows[] = {{HERALD, &s_heralddie11, 105, 1}, {DOVAR, &s_dovardie01, 105, 1},
                {REAVER, &s_reaverdie2, 105, 10}, {KRELL, &s_krelldie2, 70, 10},
                {BRUTE, &s_brutedie01, 70, 1}};
    const struct {
        bool card;
        SDSMode digi;
        // Long screams need both the card and the digitized mode; one without the other leaves the
        // short lengths.
        bool longer;
    } setups[] = {{true, DIGI_MIXER, true}, {false, DIGI_MIXER, false}, {true, DIGI_OFF, false},
                  {false, DIGI_OFF, false}};
    // Each setup after the long one gives the table lengths back.
    for (const auto &s : setups)
        for (const auto &r : rows) {
            SCOPED_TRACE(testing::Message() << "code " << r.code << " card " << s.card << " digi " << s.digi);
            // Card and mode are set before Play, because the lengths are chosen while the level is
            // set up and are checked here without a death.
            SoundBlasterPresent = s.card;
            DigiMode = s.digi;
            Play(Level::Walled().Object(10, 10, r.code).Start(30, 30));
            EXPECT_EQ(r.scream->duration, s.longer ? r.digi : r.quiet);
        }
}

TEST_F(BossesB, TheHeraldsDeadFrameEndsTheGameWithTheVictoryExit) {
    Play(Level::Walled().Object(10, 10, HERALD).Start(30, 30));
    objstruct *herald = First(cl_herald);
    DamageActor(herald, 5000);
    // 1 + 1 + 7 x 10 tics of falling, then 130 on the dead frame.
    Frames(201);
    EXPECT_EQ(playstate, exit_playing);
    EXPECT_EQ(herald->state, &s_heralddie9);
    // The fall takes 72 tics and the dead frame 130, 202 together. After 201 frames the game is
    // still on, and the next one ends it.
    Frames(1);
    EXPECT_EQ(playstate, exit_victorious);
}

// One spectre is followed through its whole round: the first fall with points, 300 tics on the
// floor, rising, chasing again and a second fall without points.
TEST_F(BossesB, TheSpectreFadesLiesAndRisesWhereItFellToDieAtTheNextHit) {
    Play(Level::Walled().Object(20, 30, SPECTRE).Start(30, 30, WEST));
    Listen();
    objstruct *spectre = First(cl_spectre);
    Wake(spectre);
    // It is shot down where it stands.
    spectre->state = &bossfixture::idle;
    // With no tics to count down the idle state does not run out, so the spectre stays put until
    // it is hit.
    spectre->tictimer = 0;
    const int tx = spectre->x >> TILESHIFT, ty = spectre->y >> TILESHIFT;
    player->x = TileCentre(tx + 6);  // out of its way, but in sight
    player->y = TileCentre(ty);
    // The player is moved by hand, so his tile and the coarser plux and pluy, which are his
    // position divided by 256, have to be brought along. Sight checks would otherwise still use
    // his old place.
    player->tx = uint16_t(tx + 6);
    player->ty = uint16_t(ty);
    plux = uint16_t(player->x >> 8);
    pluy = uint16_t(player->y >> 8);
    int32_t score = gamestate.score;
    DamageActor(spectre, 100);
    EXPECT_EQ(gamestate.score - score, 200);
    EXPECT_EQ(Heard(), SPECTREFADESND);
    EXPECT_EQ(spectre->flags & FL_PICKUP, 0u);
    EXPECT_FALSE(KeyAt(tx, ty));
    // Three states of 10 tics before the picture it lies in.
    EXPECT_EQ(Follow(spectre, 384), (Pictures{{381, 10}, {382, 10}, {383, 10}}));
    // 300 tics dead, then it rises on the first of its tries every 10 tics.
    for (int frame = 1; frame < 310; frame++) {
        Frames(1);
        ASSERT_EQ(spectre->state->shape, 384) << frame;
    }
    Frames(1);
    EXPECT_EQ(spectre->state, &s_spectrewait2) << "the state after the one entered";
    // It can be hit again but is not yet attacking, and FL_MARKIFFREE, set when it died, has been
    // taken back so that it blocks its tile as a living actor does.
    EXPECT_EQ(spectre->flags & (FL_HITTABLE | FL_ATTACKING | FL_MARKIFFREE), FL_HITTABLE);
    EXPECT_EQ(spectre->aux2, 1) << "it saw the player at once";
    EXPECT_EQ(spectre->dir, dir_none);
    // Rising gives back no hit points. That is why a single point of damage is enough to fell it
    // below.
    EXPECT_LE(spectre->health, 0);
    EXPECT_EQ(actorat[tx][ty], spectre);
    // It sees the player and comes on again; the first hit fells it, for no points.
    ASSERT_TRUE(FramesUntil(20, [&] { return spectre->state == &s_spectrechase1; }));
    score = gamestate.score;
    DamageActor(spectre, 1);
    EXPECT_EQ(spectre->state, &s_spectredie1);
    EXPECT_EQ(gamestate.score, score);
    EXPECT_EQ(Heard(), SPECTREFADESND);
    EXPECT_EQ(gamestate.kills, 2) << "every fall is counted";
}

TEST_F(BossesB, ADeadSpectreRisesOnlyWhenNothingStandsOnIt) {
    // What stands on the spectre's tile or near it when it tries to rise. PLAYERNEAR is a player
    // one tile off diagonally, BLOCK a solid cell in the grid.
    enum What { NOTHING, PLAYER, PLAYERNEAR, GUARD, CORPSE, BLOCK, WALLBESIDE };
    const struct {
        What what;
        fixed offx;  // where it fell from its tile centre
        bool rises;
    } rows[] = {
        {NOTHING, 0, true},       {PLAYER, 0, false},     {PLAYERNEAR, 0, false},
        {GUARD, 0, false},        {CORPSE, 0, true},      {BLOCK, 0, false},
        {WALLBESIDE, 0, true},    {WALLBESIDE, 0x5000, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "case " << r.what << " off " << r.offx);
        // A wall keeps the player out of its sight.
        Level level = Level::Walled().Object(30, 30, SPECTRE).Start(30, 45, NORTH);
        for (int x = 25; x <= 35; x++) level.Wall(x, 40);
        if (r.what == WALLBESIDE) level.Wall(31, 30);
        // A standing guard or a dead one, walled in on a tile of its own out of the way.
        if (r.what == GUARD || r.what == CORPSE) {
            for (int x = 49; x <= 51; x++) level.Wall(x, 49).Wall(x, 51);
            // 110 places a standing guard and 124 a dead one. The cell at 50,50 has walls on its
            // four sides, so the guard cannot come out and disturb the test.
            level.Wall(49, 50).Wall(51, 50).Floor(50, 50, 1).Object(50, 50, r.what == GUARD ? 110 : 124);
        }
        Play(level);
        objstruct *spectre = First(cl_spectre);
        spectre->x += r.offx;
        // First looks for a living guard or for an inert actor. The pointer is used just in the
        // GUARD and CORPSE cases.
        objstruct *guard = First(r.what == GUARD ? cl_guard : cl_inert);
        DamageActor(spectre, 100);
        // Waits until it has lain long enough and has begun its tries. Whatever is to block it is
        // put in place after that, so that it cannot interfere with the fall.
        ASSERT_TRUE(FramesUntil(400, [&] { return spectre->state == &s_spectrewake; }));
        if (r.what == PLAYER || r.what == PLAYERNEAR) {
            player->x = spectre->x + (r.what == PLAYERNEAR ? TILEUNIT : 0);
            player->y = spectre->y - (r.what == PLAYERNEAR ? TILEUNIT : 0);
        }
        // The grid alone is changed while the guard stays in his cell, so this shows that the
        // cell's content decides and not the guard's own position.
        if (r.what == GUARD || r.what == CORPSE) actorat[30][30] = guard;
        if (r.what == BLOCK) actorat[30][30] = CodeCell(1);
        // At one try every 10 tics this makes about 20 tries.
        Frames(200);
        EXPECT_EQ(spectre->state == &s_spectrewake, !r.rises);
        if (r.rises) {
            // The wall hides the player, so the risen spectre goes back to waiting, unlike the one
            // in the test before, which saw him at once.
            EXPECT_EQ(spectre->flags & (FL_HITTABLE | FL_WAITING | FL_ATTACKING | FL_MARKIFFREE),
                      FL_HITTABLE | FL_WAITING);
            EXPECT_EQ(actorat[spectre->tx][spectre->ty], spectre);
            continue;
        }
        // Once the tile is clear it rises within ten tics.
        player->x = TileCentre(30);
        player->y = TileCentre(45);
        if (r.what == WALLBESIDE) {
            // Moving it back to its tile centre takes its body out of the wall's tile, and the
            // wall itself can stay.
            spectre->x -= r.offx;
        } else if (r.what != PLAYER && r.what != PLAYERNEAR) {
            actorat[30][30] = nullptr;
        }
        ASSERT_TRUE(FramesUntil(10, [&] { return spectre->state != &s_spectrewake; }));
        EXPECT_NE(spectre->flags & FL_HITTABLE, 0u);
    }
}

TEST_F(BossesB, HeavyRocketsExplodeOnWallsWithTheirOwnSmokeAndSparksVanish) {
    const struct {
        word code;
        statestruct *state;
        objclass_t cls;
        // The first states of explosion and smoke. The heavy rocket has its own pair, and the
        // spark has neither.
        statestruct *boom, *smoke;
    } rows[] = {
        {KRELL, &s_krellshoot2, cl_rocket, &s_boom1, &s_smoke1},
        {REAVER, &s_reavershoot2, cl_hrocket, &s_hboom1, &s_hsmoke1},
        {HERALD, &s_heraldshoot2, cl_spark, nullptr, nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "code " << r.code);
        // The player stands beyond the wall, so nothing but the wall stops the missile.
        Play(Level::Walled().Object(10, 30, r.code).Wall(16, 29).Wall(16, 30).Wall(16, 31).Start(20, 30));
        Listen();
        objstruct *thrower = player->next;
        thrower->state = r.state;
        T_Launch(thrower);
        thrower->state = &bossfixture::idle;  // one missile only
        objstruct *p = Newest(r.cls);
        ASSERT_NE(p, nullptr);
        int puffs = 0;
        auto flying = [&] { return p->state && p->state->think == T_Projectile; };
        for (int i = 0; i < 2000 && flying(); i++) {
            Frames(1);
            // A puff's counter passes 5 once on its way down, so a puff is counted in one frame
            // and not again in the following ones.
            for (objstruct *ob = player->next; ob; ob = ob->next)
                if (ob->objclass == cl_inert && ob->state == r.smoke && ob->tictimer == 5) puffs++;
        }
        ASSERT_FALSE(flying());
        // The front of the missile, PROJSIZE ahead of its centre, has entered the wall's column
        // 16.
        EXPECT_EQ((p->x + PROJSIZE) >> TILESHIFT, 16) << "stopped at the wall";
        EXPECT_EQ(gamestate.health, 100);
        // A missile without an explosion is removed in the frame it is stopped, so the checks
        // after this do not apply to it.
        if (!r.boom) {
            EXPECT_EQ(p->state, nullptr);
            continue;
        }
        EXPECT_GT(puffs, 0);
        EXPECT_EQ(p->state, r.boom);
        EXPECT_EQ(Heard(), ROCKETHITSND);
        // From its first state the explosion lasts 18 tics, so it is still there after 17.
        Frames(17);
        EXPECT_NE(p->state, nullptr);
        Frames(1);
        EXPECT_EQ(p->state, nullptr);
    }
}

TEST_F(BossesB, HeavyRocketsAndSparksHitThePlayerFor30To61) {
    for (const word code : {REAVER, HERALD}) {
        for (int shot = 0; shot < 6; shot++) {
            SCOPED_TRACE(testing::Message() << "code " << code << " shot " << shot);
            Play(Level::Walled().Object(10, 30, code).Start(20, 30));
            // Shots 0 to 5 skip 0, 7, 14 and so on up to 35 random numbers, so the damage is drawn
            // from different places in the table.
            for (int i = 0; i < shot * 7; i++) US_RndT();  // other damage draws
            objstruct *thrower = player->next;
            thrower->state = code == REAVER ? &s_reavershoot4 : &s_heraldshoot2;
            T_Launch(thrower);
            thrower->state = &bossfixture::idle;
            gamestate.health = 100;  // the reaver's gun may have hit
            ASSERT_TRUE(FramesUntil(400, [] { return gamestate.health < 100; }));
            // The base is 30 and the draw adds 0 to 31.
            EXPECT_GE(100 - gamestate.health, 30);
            EXPECT_LE(100 - gamestate.health, 61);
        }
    }
}

TEST_F(BossesB, AFullActorPoolCreatesNothingAndTheGameGoesOn) {
    // An attempt to quit the program arrives as an exception, which the EXPECT_NO_THROW checks
    // report as a failure.
    QuitHook = [](const char *message) { throw std::runtime_error(message); };
    Play(Level::Walled().Object(10, 10, KRELL).Object(10, 14, REAVER).Object(10, 18, HERALD).Start(12, 14));
    Listen();
    objstruct *krell = First(cl_krell), *reaver = First(cl_reaver), *herald = First(cl_herald);
    reaver->state = &s_reavershoot2;
    T_Launch(reaver);
    // Launched while there is still room, because the smoke call further down needs a flying
    // rocket.
    objstruct *rocket = Newest(cl_hrocket);
    FillPool();
    ASSERT_EQ(objfreelist, nullptr);
    const int count = objcount;
    for (objstruct *thrower : {krell, reaver, herald}) {
        SCOPED_TRACE(thrower->objclass);
        Heard();
        EXPECT_NO_THROW(T_Launch(thrower));
        EXPECT_EQ(objcount, count);
        // A launch that finds no slot must not play its sound either. The reaver's gun needs no
        // actor, so its shot is still heard.
        EXPECT_EQ(Heard(), thrower == reaver ? ENEMYFIRESND : -1) << "only the reaver's gun";
    }
    EXPECT_NO_THROW(A_Smoke(rocket));
    EXPECT_EQ(objcount, count);
    rocket->state = &bossfixture::idle;  // it stays, so the pool stays full
    // Awake and with a clear line, the throwers never start a launch with no room for it.
    for (objstruct *thrower : {krell, reaver, herald}) {
        // The throwers are woken by hand with flags, chase state, speed and activity, so that they
        // chase from the first frame without a reaction time.
        thrower->flags = FL_HITTABLE | FL_ATTACKING;
        thrower->state = thrower == krell ? &s_krellchase1 : thrower == reaver ? &s_reaverchase1 : &s_heraldchase1;
        thrower->speed = 2048;
        thrower->active = 1;
    }
    // In 1000 frames they get many chances to shoot. They must give them up, because with the pool
    // full the missile could not be made.
    EXPECT_NO_THROW(Frames(1000));
    // The chase includes short states with no think of their own, and the state after such a one
    // has T_Krell. Looking one state ahead lets a thrower caught in between pass too.
    for (objstruct *thrower : {krell, reaver, herald})
        EXPECT_TRUE(thrower->state->think == T_Krell || thrower->state->next->think == T_Krell)
            << "still chasing";
}

TEST_F(BossesB, ABarrageIntoAFullPoolDoesNotStopTheGame) {
    QuitHook = [](const char *message) { throw std::runtime_error(message); };
    godmode = 1;
    Play(Level::Walled().Object(10, 20, KRELL).Object(10, 30, REAVER).Object(10, 40, HERALD).Start(50, 30, WEST));
    // Room for some missiles must be left at the start, or missiles would stay at 0 and the last
    // check would fail.
    FillPool(8);
    bool full = false;
    int missiles = 0;
    // The loop as a whole is the macro's argument, so commas in it have to stay inside
    // parentheses.
    EXPECT_NO_THROW(for (int i = 0; i < 6000; i++) {
        Frames(1);
        // Missiles and smoke give their slots back, so one frame with an empty free list is enough
        // and is remembered.
        full |= objfreelist == nullptr;
        missiles = std::max(missiles, Count(cl_rocket) + Count(cl_hrocket) + Count(cl_spark));
        ASSERT_LE(objcount, OBJPOOLSIZE);
    });
    EXPECT_TRUE(full) << "the barrage filled the pool";
    EXPECT_GT(missiles, 0);
}

}  // namespace

#endif  // BUILD_B
