// Enemies and combat on small fixture levels, frame by frame: noticing the player, chasing,
// shooting, biting, patrolling through doors, damage, death, drops and pickups.

#include <gtest/gtest.h>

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

// Object-plane codes: standing and patrolling enemies add the facing (east, north, west, south).
constexpr word STAND_GUARD = 108, PATROL_GUARD = 112, STAND_OFFICER = 116, STAND_TROOPER = 126,
               PATROL_DOG = 138, STAND_MUTANT = 216;
constexpr int EAST = 0, NORTH = 1, WEST = 2, SOUTH = 3;
constexpr word START_EAST = 20, START_WEST = 22;

// Tests build a level with Play, advance it with Frames or FramesUntil, and read the game's
// globals. A test that goes through several levels resets `maps` before building the next.
class Combat : public ::testing::Test {
  protected:
    void SetUp() override {
        playtest::NewGameWorld();
        viewsize = 21;  // full-screen view: the status bar is not drawn
    }
    void TearDown() override { maps.reset(); }
    testmaps::SilentAudio audio;

    // Builds the level in map slot 0 and sets it up as a new level would be.
    void Play(Level level) { playtest::PlayLevel(maps, level); }

    // Runs the world without the player's own think: doors, the push wall, every other actor.
    void Frames(int n, bool noise = false) { playtest::RunFrames(n, false, noise); }

    // Runs until `done` holds, at most `limit` frames; true if it held.
    template <typename Done>
    bool FramesUntil(int limit, Done done, bool noise = false) {
        // The `false` leaves out the player's own think, as in Frames, so the player stands still
        // while the enemies act.
        return playtest::FramesUntil(limit, done, false, noise);
    }

    // The player heads the actor list and the others follow in the order they were spawned. The
    // result is null when there are fewer actors than asked for, which some tests rely on.
    objstruct *Enemy(int index = 0) {
        objstruct *ob = player->next;
        for (int i = 0; ob && i < index; i++) ob = ob->next;
        return ob;
    }

    std::unique_ptr<testmaps::MapFile> maps;
};

// Covers the first shooting state and the two that follow it. FramesUntil looks once a frame, so
// the guard may already have moved on from the first.
bool InShootChain(const objstruct *ob) {
    return ob->state == &s_grdshoot1 || ob->state == s_grdshoot1.next ||
           ob->state == s_grdshoot1.next->next;
}

TEST_F(Combat, StandingGuardSeesThePlayerChasesAndShoots) {
    Play(Level::Walled().Object(10, 20, STAND_GUARD + EAST).Start(14, 20, 3));
    objstruct *guard = Enemy();
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->objclass, cl_guard);
    EXPECT_EQ(guard->health, 25);
    EXPECT_EQ(gamestate.killsmax, 1);

    // The frame limits here are generous upper bounds, not timings: noticing, shooting and hitting
    // all depend on random numbers.
    ASSERT_TRUE(FramesUntil(200, [&] { return (guard->flags & FL_ATTACKING) != 0; }));
    // Noticing the player switches the guard to its chase speed, three times 512.
    EXPECT_EQ(guard->speed, 512 * 3);
    ASSERT_TRUE(FramesUntil(2000, [&] { return InShootChain(guard); }));
    ASSERT_TRUE(FramesUntil(20000, [&] { return gamestate.health < 100; }));
}

TEST_F(Combat, AmbushGuardsWakeOnlyOnSight) {
    const struct {
        bool ambush;
        bool awake;
    } cases[] = {{false, true}, {true, false}};
    for (const auto &c : cases) {
        // The player stands behind the guard, out of sight; gunfire sounds every frame.
        Level level = Level::Walled().Object(20, 20, STAND_GUARD + EAST).Start(12, 20, 1);
        // The ambush mark is a code in the wall plane on the guard's own tile, so it replaces the
        // floor there.
        if (c.ambush) level.Wall(20, 20, AMBUSHCODE);
        Play(level);
        objstruct *guard = Enemy();
        EXPECT_EQ((guard->flags & FL_WAITING) != 0, c.ambush);
        if (c.ambush) {
            // Set-up has to turn the marked tile back into open floor, or the guard would stand
            // inside a wall.
            EXPECT_EQ(tilemap[20][20], 0);
            EXPECT_EQ(guard->area, 0);  // taken from a floor neighbour
        }
        // Both guards hear 300 frames of noise; only the one without the ambush mark may react to
        // it.
        Frames(300, true);
        EXPECT_EQ((guard->flags & FL_ATTACKING) != 0, c.awake) << "ambush " << c.ambush;
        maps.reset();
    }
}

TEST_F(Combat, AmbushGuardWakesWhenItSeesThePlayer) {
    Play(Level::Walled().Wall(20, 20, AMBUSHCODE).Object(20, 20, STAND_GUARD + EAST).Start(26, 20, 3));
    objstruct *guard = Enemy();
    ASSERT_TRUE(FramesUntil(300, [&] { return (guard->flags & FL_ATTACKING) != 0; }));
    // Waking must clear the waiting flag as well as set the attacking one.
    EXPECT_EQ(guard->flags & FL_WAITING, 0u);
}

TEST_F(Combat, GunfireWakesEnemiesInConnectedAreasOnly) {
    // A wall splits the level: the second guard's area is not joined to the player's.
    Play(Level::Walled()
             .Split(30, 1)
             .Object(20, 20, STAND_GUARD + EAST)
             .Object(40, 20, STAND_GUARD + EAST)
             .Start(10, 20, 1));
    objstruct *near = Enemy(0), *far = Enemy(1);
    // Checks the fixture first: were both guards in one area, the test would prove nothing about
    // sound.
    ASSERT_EQ(far->area, 1);
    Frames(300, true);
    EXPECT_TRUE(near->flags & FL_ATTACKING);
    EXPECT_FALSE(far->flags & FL_ATTACKING);
    EXPECT_EQ(far->state, &s_grdstand);
}

TEST_F(Combat, DogChasesJumpsAndBites) {
    Play(Level::Walled().Object(12, 20, PATROL_DOG + WEST).Start(6, 20, 1));
    objstruct *dog = Enemy();
    EXPECT_EQ(dog->objclass, cl_dog);
    EXPECT_EQ(dog->speed, 1500);
    EXPECT_EQ(dog->active, 1);
    bool jumped = false;
    ASSERT_TRUE(FramesUntil(3000, [&] {
        // The jump is noted frame by frame, because the dog may have left this state by the time
        // the bite takes health.
        jumped |= dog->state == &s_dogjump1;
        return gamestate.health < 100;
    }));
    EXPECT_TRUE(jumped);
    // The dog began six tiles away and the player does not move, so the bite came only after it
    // had run at least four tiles.
    EXPECT_LE(std::abs(dog->x - player->x), 2 * TILEUNIT);
}

TEST_F(Combat, PatrolFollowsItsArrowsAndOpensDoors) {
    // East to the arrow, south through a door; the player is walled off in another area.
    Play(Level::Walled()
             .Object(10, 10, PATROL_GUARD + EAST)
             .Object(15, 10, 96)
             .Wall(14, 14)
             .Wall(16, 14)
             .Door(15, 14, false)
             .Split(40, 1)
             .Start(50, 50, 0));
    objstruct *guard = Enemy();
    EXPECT_EQ(guard->tx, 11);  // the tile in front is claimed at once
    EXPECT_EQ(actorat[11][10], guard);
    // Column 15 together with the new direction shows that the arrow was obeyed, not just passed
    // over.
    ASSERT_TRUE(FramesUntil(3000, [&] { return guard->tx == 15 && guard->dir == dir_south; }));
    bool opened = false;
    ASSERT_TRUE(FramesUntil(5000, [&] {
        // Recorded on each frame because the door may be shut again once the guard is two tiles
        // past it.
        opened |= doorobjlist[0].motion != dm_closed;
        return guard->ty >= 16;
    }));
    EXPECT_TRUE(opened);
    EXPECT_EQ(guard->tx, 15);
    EXPECT_FALSE(guard->flags & FL_ATTACKING);
}

TEST_F(Combat, PatrolFacingAWallChoosesAtOnce) {
    Play(Level::Walled().Object(1, 10, PATROL_GUARD + WEST).Split(40, 1).Start(50, 50, 0));
    objstruct *guard = Enemy();
    EXPECT_EQ(guard->tx, 1);  // the wall in front is not claimed
    EXPECT_EQ(guard->movedist, 0);
    // A cell of actorat holds either an actor pointer or a wall code. Claiming the tile would have
    // overwritten the code and left a hole in the wall for movement checks.
    EXPECT_EQ(actorat[0][10], CodeCell(testmaps::WALL));
    EXPECT_EQ(actorat[1][10], guard);
}

// The tile in front is claimed whenever it is floor, even when an actor spawned earlier in the
// scan holds it: the patrol then walks one full tile from its spawn centre.
TEST_F(Combat, PatrolClaimsAFloorTileAnotherActorHolds) {
    Play(Level::Walled()
             .Object(10, 10, STAND_GUARD + EAST)
             .Object(11, 10, PATROL_GUARD + WEST)
             .Split(40, 1)
             .Start(50, 50, 0));
    objstruct *stander = Enemy(0), *patrol = Enemy(1);
    ASSERT_NE(patrol, nullptr);
    EXPECT_EQ(patrol->objclass, cl_guard);
    EXPECT_EQ(patrol->tx, 10);
    EXPECT_EQ(patrol->ty, 10);
    // The tile fields run ahead of the position: tx already names the goal, 10, while x is still
    // the centre of tile 11 with a full tile to walk.
    EXPECT_EQ(patrol->x, TileCentre(11));
    EXPECT_EQ(patrol->movedist, TILEUNIT);
    EXPECT_EQ(actorat[10][10], patrol);
    EXPECT_EQ(actorat[11][10], nullptr);
    // Both actors now give tile 10, but actorat can hold only one of them, and that is the patrol
    // that claimed it last.
    EXPECT_EQ(stander->tx, 10);
}

TEST_F(Combat, StandingDogCodesCreateNothing) {
    // Code 134 lies in the four just below PATROL_DOG, where a standing dog would be.
    Play(Level::Walled().Object(10, 10, STAND_GUARD).Object(12, 10, 134).Start(20, 20, 0));
    ASSERT_NE(Enemy(0), nullptr);
    EXPECT_EQ(Enemy(1), nullptr);
    EXPECT_EQ(Enemy(0)->objclass, cl_guard);
    EXPECT_EQ(Enemy(0)->dir, dir_east);
    // The ignored code must not count towards the kill total either, or the player could never
    // reach it.
    EXPECT_EQ(gamestate.killsmax, 1);
}

// Aims the player's weapon at the enemy as if the renderer had drawn it in the band.
void Aim(objstruct *enemy) {
    centerx = 160;
    shootdelta = 10;
    // FL_ATTACKING matters for the numbers: an enemy that is not yet aware takes double damage.
    enemy->flags |= FL_INVIEW | FL_ATTACKING;
    enemy->screenx = int16_t(centerx);
    // Takes the difference in x as the distance in view, which holds only because these tests put
    // the target due east of the player.
    enemy->camx = enemy->x - player->x;
}

TEST_F(Combat, GunDamageFallsOffWithDistance) {
    for (int dist : {1, 3, 6}) {
        for (int start : {0, 17, 100, 200, 250}) {
            Play(Level::Walled().Object(10 + dist, 20, STAND_GUARD + WEST).Start(10, 20, 1));
            objstruct *guard = Enemy();
            // Far more than one shot can take (255 / 4 = 63), so the guard survives and the lost
            // health is exactly the damage.
            guard->health = 1000;
            Aim(guard);
            // Draws the two numbers the attack is going to use, then winds the index back below so
            // that GunAttack gets the same ones.
            rndindex = start;
            const int r1 = US_RndT(), r2 = US_RndT();
            rndindex = start;
            // Under two tiles a quarter of the first number is taken, under four a sixth. Beyond
            // that the first number decides on a hit: at six tiles 71 / 12 = 5 misses and 72 / 12
            // = 6 hits, and the second number gives the damage.
            int expected;
            if (dist < 2)
                expected = r1 / 4;
            else if (dist < 4)
                expected = r1 / 6;
            else
                expected = r1 / 12 < dist ? 0 : r2 / 6;
            GunAttack(player);
            EXPECT_EQ(1000 - guard->health, expected) << "dist " << dist << " start " << start;
            EXPECT_TRUE(madenoise);
            maps.reset();
        }
    }
}

TEST_F(Combat, KnifeReachesOneAndAHalfTiles) {
    for (int dist : {1, 2}) {
        Play(Level::Walled().Object(10 + dist, 20, STAND_GUARD + WEST).Start(10, 20, 1));
        objstruct *guard = Enemy();
        guard->health = 1000;
        Aim(guard);
        rndindex = 40;
        const int r = US_RndT();
        rndindex = 40;
        KnifeAttack(player);
        // The damage is the random number shifted down by four, so at most 15. Two tiles are out
        // of reach and leave the health alone.
        EXPECT_EQ(1000 - guard->health, dist == 1 ? r >> 4 : 0) << dist;
        maps.reset();
    }
}

TEST_F(Combat, ShotsAreStoppedByWalls) {
    Play(Level::Walled().Wall(13, 20).Object(16, 20, STAND_GUARD + WEST).Start(10, 20, 1));
    objstruct *guard = Enemy();
    // Marks the guard as in view although the wall at 13 hides it, which leaves the line of fire
    // as the only thing that can stop the shots.
    Aim(guard);
    const int before = guard->health;
    // One shot at six tiles could miss by chance, so twenty are fired.
    for (int i = 0; i < 20; i++) GunAttack(player);
    EXPECT_EQ(guard->health, before);
}

TEST_F(Combat, UnawareEnemiesTakeDoubleDamageThenChaseInPain) {
    Play(Level::Walled().Object(20, 20, STAND_GUARD + EAST).Start(10, 20, 1));
    objstruct *guard = Enemy();
    DamageActor(guard, 8);
    // The guard was unaware, so 8 counts as 16: 25 - 16 = 9. The odd or even health left then
    // picks between the two pain states.
    EXPECT_EQ(guard->health, 9);
    EXPECT_EQ(guard->state, &s_grdpain);  // odd health left
    EXPECT_TRUE(guard->flags & FL_ATTACKING);
    EXPECT_EQ(guard->speed, 512 * 3);
    DamageActor(guard, 1);  // aware now: no doubling
    EXPECT_EQ(guard->health, 8);
    EXPECT_EQ(guard->state, &s_grdpain1);
}

TEST_F(Combat, KillsGivePointsDropsAndDeathStates) {
    // The trooper appears twice because its drop depends on the player: a machine gun if none is
    // owned yet, otherwise a used clip.
    const struct {
        word code;
        int bestweapon;
        int points;
        statestruct *death;
        int drop;  // item kind, -1 none
    } cases[] = {
        {STAND_GUARD, weapon_pistol, 100, &s_grddie1, st_usedclip},
        {STAND_OFFICER, weapon_pistol, 400, &s_ofcdie1, st_usedclip},
        {STAND_TROOPER, weapon_pistol, 500, &s_trpdie1, st_machinegun},
        {STAND_TROOPER, weapon_machinegun, 500, &s_trpdie1, st_usedclip},
        {STAND_MUTANT, weapon_pistol, 700, &s_mutdie1, st_usedclip},
        {PATROL_DOG, weapon_pistol, 200, &s_dogdie1, -1},
    };
    for (const auto &c : cases) {
        Play(Level::Walled().Object(20, 20, c.code).Start(10, 20, 1));
        gamestate.bestweapon = c.bestweapon;
        gamestate.score = 0;
        objstruct *enemy = Enemy();
        // Taken from the position before the kill, since the drop is looked for on the tile where
        // the enemy stood.
        const int tx = enemy->x >> TILESHIFT, ty = enemy->y >> TILESHIFT;
        // More than the health of any enemy in the table, so one call kills.
        DamageActor(enemy, 2000);
        EXPECT_EQ(gamestate.score, c.points) << c.code;
        EXPECT_EQ(enemy->state, c.death) << c.code;
        EXPECT_EQ(gamestate.kills, 1);
        EXPECT_FALSE(enemy->flags & FL_HITTABLE);
        EXPECT_TRUE(enemy->flags & FL_MARKIFFREE);
        // The corpse gives up its cell, so it no longer blocks the tile.
        EXPECT_EQ(actorat[tx][ty], nullptr);
        int dropped = -1;
        // A shape of -1 marks a free slot, which may still carry old tile numbers and has to be
        // skipped.
        for (statstruct *s = statobjlist; s < laststatobj; s++)
            if (s->shape != -1 && s->tx == tx && s->ty == ty) dropped = s->itemkind;
        EXPECT_EQ(dropped, c.drop) << c.code;

        // The corpse runs its death chain to the dead frame, which stays.
        Frames(200);
        // A state with duration 0 never runs out, so the corpse stays in it. The dog's last state
        // is accepted by name instead.
        EXPECT_EQ(enemy->state->duration == 0 || enemy->state == &s_dogdead, true) << c.code;
        maps.reset();
    }
}

TEST_F(Combat, EnemyFireHitsLessOftenFromFarAway) {
    // Count hits over many shots from two distances; the random walk is the game's own.
    int hits[2] = {0, 0};
    const int distances[2] = {2, 12};
    for (int i = 0; i < 2; i++) {
        Play(Level::Walled().Object(10 + distances[i], 20, STAND_GUARD + WEST).Start(10, 20, 1));
        objstruct *guard = Enemy();
        for (int shot = 0; shot < 256; shot++) {
            // Refilled before each shot, so that every loss of health shows as one hit and the
            // player never dies.
            gamestate.health = 100;
            T_Shoot(guard);
            hits[i] += gamestate.health < 100;
        }
        maps.reset();
    }
    // Hit chances are (256 - 8 * dist) / 256 unseen and standing: 240 and 160 of 256.
    EXPECT_NEAR(hits[0], 240, 25);
    // The far count may lie between 135 and 185. The near one must reach at least 215, its upper
    // limit being above the 256 shots fired, so the two ranges cannot overlap.
    EXPECT_NEAR(hits[1], 160, 25);
}

// ---------------------------------------------------------------------------------------------
// The player's side: attacks, damage, score and pickups
// ---------------------------------------------------------------------------------------------

TEST_F(Combat, HeldFireKeepsAutomaticWeaponsGoing) {
    // The pistol fires once however long fire is held. The machine gun fires once in each cycle
    // and the chain gun twice, which gives 4 and 7 shots.
    const struct {
        int weapon;
        int shotsIn48Tics;
    } cases[] = {// the first 6 tics raise the weapon; then a 12-tic cycle while fire is held
                 {weapon_pistol, 1},
                 {weapon_machinegun, 4},
                 {weapon_chaingun, 7}};
    for (const auto &c : cases) {
        Play(Level::Walled().Start(10, 20, 1));
        gamestate.weapon = gamestate.selweapon = gamestate.bestweapon = c.weapon;
        gamestate.ammo = 50;
        buttonstate[btn_fire] = true;
        Cmd_Fire();
        for (int t = 0; t < 48; t++) {
            // No input is read in this loop, so the test itself marks the button as held before
            // each tic.
            buttonheld[btn_fire] = true;
            // The pistol drops out of the attack state before the 48 tics are over, and T_Attack
            // must not be called after that.
            if (player->state == &s_attack) T_Attack(player);
        }
        EXPECT_EQ(50 - gamestate.ammo, c.shotsIn48Tics) << c.weapon;
        buttonstate[btn_fire] = false;
        // With fire released the cycle runs to its end. The limit of 30 keeps a weapon that never
        // stops from hanging the test.
        for (int t = 0; t < 30 && player->state == &s_attack; t++) T_Attack(player);
        EXPECT_EQ(player->state, &s_player);
        EXPECT_EQ(gamestate.gunframe, 0);
        maps.reset();
    }
}

TEST_F(Combat, LastBulletTakesOutTheKnifeAndAmmoBringsThePistolBack) {
    Play(Level::Walled().Start(10, 20, 1));
    gamestate.ammo = 1;
    Cmd_Fire();
    for (int t = 0; t < 30 && player->state == &s_attack; t++) T_Attack(player);
    EXPECT_EQ(gamestate.ammo, 0);
    EXPECT_EQ(gamestate.weapon, weapon_knife);
    // The knife is only a stand-by: the chosen weapon stays recorded, and that is what the new
    // ammunition brings back.
    EXPECT_EQ(gamestate.selweapon, weapon_pistol);
    GiveAmmo(25);
    EXPECT_EQ(gamestate.weapon, weapon_pistol);
    // 25 + 90 would be 115; ammunition stops at 99.
    GiveAmmo(90);
    EXPECT_EQ(gamestate.ammo, 99);
}

TEST_F(Combat, DamageLivesAndScore) {
    gamestate.difficulty = 0;
    // The lowest difficulty takes a quarter of the damage: 12 / 4 = 3, so 97 are left.
    TakeDamage(12, nullptr);
    EXPECT_EQ(gamestate.health, 97);
    gamestate.difficulty = 2;
    godmode = 1;
    TakeDamage(50, nullptr);
    EXPECT_EQ(gamestate.health, 97);
    godmode = 0;
    // No level is loaded. Any slot of the actor array will do, because only its address is
    // compared below.
    objstruct *killer = &objlist[5];
    TakeDamage(200, killer);
    EXPECT_EQ(gamestate.health, 0);
    EXPECT_EQ(playstate, exit_died);
    EXPECT_EQ(killerobj, killer);

    gamestate.score = 39990;
    // 39990 + 100 passes 40000, which gives a fourth life and moves the next threshold up by
    // 40000.
    GivePoints(100);
    EXPECT_EQ(gamestate.lives, 4);
    EXPECT_EQ(gamestate.nextlife, 80000);
    gamestate.lives = 9;
    // Nine lives are the most; a further one is dropped.
    GiveExtraMan();
    EXPECT_EQ(gamestate.lives, 9);
}

TEST_F(Combat, PickupsTakeEffectOrAreRefused) {
    // An item is refused when it would do nothing, such as food at full health, and gibs are taken
    // only at 10 or less. Gains are cut off at the limit: 95 + 10 gives 100 health and 97 + 4
    // gives 99 bullets.
    const struct {
        qv_stat_t kind;
        int health, ammo;
        bool taken;
        int healthAfter, ammoAfter;
    } cases[] = {
        {st_food, 100, 8, false, 100, 8},       {st_food, 95, 8, true, 100, 8},
        {st_dogfood, 50, 8, true, 54, 8},       {st_firstaid, 100, 8, false, 100, 8},
        {st_firstaid, 50, 8, true, 75, 8},      {st_gibs, 11, 8, false, 11, 8},
        {st_gibs, 10, 8, true, 11, 8},          {st_clip, 50, 99, false, 50, 99},
        {st_clip, 50, 90, true, 50, 98},        {st_usedclip, 50, 97, true, 50, 99},
        {st_machinegun, 50, 8, true, 50, 14},   {st_fullheal, 20, 8, true, 100, 33},
        {st_treasure2, 50, 8, true, 50, 8},     {st_key2, 50, 8, true, 50, 8},
    };
    for (const auto &c : cases) {
        // Starts a new game world for each case, or the lives, score, treasures and keys of
        // earlier items would add up.
        SetUp();
        gamestate.health = int16_t(c.health);
        gamestate.ammo = int16_t(c.ammo);
        statstruct item{};
        item.shape = 7;
        item.itemkind = uint8_t(c.kind);
        GetBonus(&item);
        // GetBonus shows that an item was taken by setting its shape to -1; a refused one keeps
        // its shape and stays on the floor.
        EXPECT_EQ(item.shape == -1, c.taken) << c.kind;
        EXPECT_EQ(gamestate.health, c.healthAfter) << c.kind;
        EXPECT_EQ(gamestate.ammo, c.ammoAfter) << c.kind;
        if (c.kind == st_machinegun) {
            EXPECT_EQ(gamestate.bestweapon, weapon_machinegun);
            EXPECT_EQ(gamestate.weapon, weapon_machinegun);
        }
        if (c.kind == st_fullheal) {
            EXPECT_EQ(gamestate.lives, 4);
            EXPECT_EQ(gamestate.treasures, 1);
        }
        if (c.kind == st_treasure2) {
            EXPECT_EQ(gamestate.score, 500);
            EXPECT_EQ(gamestate.treasures, 1);
        }
        if (c.kind == st_key2) {
            // Keys are kept as one bit each, so the second key alone gives 2.
            EXPECT_EQ(gamestate.keys, 2);
        }
    }
}

TEST_F(Combat, WeaponKeysWrapAroundTheOwnedWeapons) {
    // Owning the machine gun as best weapon means the knife and pistol are owned too, so the
    // choice goes round three weapons. Next leads from the top one to the knife, and previous
    // leads back.
    gamestate.bestweapon = weapon_machinegun;
    gamestate.weapon = gamestate.selweapon = weapon_machinegun;
    buttonstate[btn_nextweapon] = true;
    CheckWeaponChange();
    EXPECT_EQ(gamestate.weapon, weapon_knife);
    // Each button is released before the next is pressed, so that every call sees a single
    // request.
    buttonstate[btn_nextweapon] = false;
    buttonstate[btn_prevweapon] = true;
    CheckWeaponChange();
    EXPECT_EQ(gamestate.weapon, weapon_machinegun);
    buttonstate[btn_prevweapon] = false;
    buttonstate[btn_chaingun] = true;  // not owned: nothing
    CheckWeaponChange();
    EXPECT_EQ(gamestate.weapon, weapon_machinegun);
    buttonstate[btn_chaingun] = false;
    buttonstate[btn_pistol] = true;
    CheckWeaponChange();
    EXPECT_EQ(gamestate.weapon, weapon_pistol);
}

}  // namespace
