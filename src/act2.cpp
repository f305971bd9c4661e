// The standard enemies: guards, officers, troopers, mutants and dogs.

#include "act2.h"

#include <cstdlib>

#include "act1.h"
#include "agent.h"
#include "ca.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "state_ai.h"
#include "us.h"

// Sprite numbers of these states are build A's; build B's are four higher.
static constexpr int16_t SPR(int n) { return int16_t(n + (BUILD_B ? 4 : 0)); }

// Speeds are distance per tic: T_Chase and T_DogChase multiply ob->speed by tics to get one
// frame's walk. At 4 tics a dog spawned at 1500 covers 6000 units, a guard at 512 covers 2048.
constexpr int SPDPATROL = 512;
constexpr int SPDDOG = 1500;

// Rows are indexed by difficulty & 3 and columns directly by the enemy_t value, so the column
// order must match that enum in all four rows. A mutant, the ninth column, starts with 45, 55, 55
// or 65.
const int16_t starthitpoints[4][NUMENEMIES] = {
    // guard officer trooper dog boss morlune decoy armor mutant ghosts(4) ondrith venom bulk
    // spectre herald dovar brute krell reaver
    {25, 50, 100, 1, 850, 850, 200, 800, 45, 25, 25, 25, 25, 850, 850, 850, 5, 1450, 850, 1050, 950, 1250},
    {25, 50, 100, 1, 950, 950, 300, 950, 55, 25, 25, 25, 25, 950, 950, 950, 10, 1550, 950, 1150, 1050, 1350},
    {25, 50, 100, 1, 1050, 1550, 400, 1050, 55, 25, 25, 25, 25, 1050, 1050, 1050, 15, 1650, 1050, 1250, 1150, 1450},
    {25, 50, 100, 1, 1200, 2400, 500, 1200, 65, 25, 25, 25, 25, 1200, 1200, 1200, 25, 2000, 1200, 1400, 1300, 1600},
};

// ---------------------------------------------------------------------------------------------
// State tables
// ---------------------------------------------------------------------------------------------

// Stand, patrol, pain and chase states follow one pattern for every standing enemy: stand S,
// walk frames W, W + 8, W + 16, W + 24 (the short "s" states hold a frame without thinking).
#define WALKER_STATES(p, S, W, P, P1)                                                              \
    extern statestruct s_##p##path1s, s_##p##path2, s_##p##path3, s_##p##path3s, s_##p##path4;     \
    extern statestruct s_##p##chase1s, s_##p##chase2, s_##p##chase3, s_##p##chase3s, s_##p##chase4; \
    statestruct s_##p##stand = {1, SPR(S), 0, T_Stand, nullptr, &s_##p##stand};                   \
    statestruct s_##p##path1 = {1, SPR(W), 20, T_Path, nullptr, &s_##p##path1s};                   \
    statestruct s_##p##path1s = {1, SPR(W), 5, nullptr, nullptr, &s_##p##path2};                   \
    statestruct s_##p##path2 = {1, SPR(W + 8), 15, T_Path, nullptr, &s_##p##path3};                \
    statestruct s_##p##path3 = {1, SPR(W + 16), 20, T_Path, nullptr, &s_##p##path3s};              \
    statestruct s_##p##path3s = {1, SPR(W + 16), 5, nullptr, nullptr, &s_##p##path4};              \
    statestruct s_##p##path4 = {1, SPR(W + 24), 15, T_Path, nullptr, &s_##p##path1};               \
    statestruct s_##p##pain = {2, SPR(P), 10, nullptr, nullptr, &s_##p##chase1};                   \
    statestruct s_##p##pain1 = {2, SPR(P1), 10, nullptr, nullptr, &s_##p##chase1};                 \
    statestruct s_##p##chase1 = {1, SPR(W), 10, T_Chase, nullptr, &s_##p##chase1s};                \
    statestruct s_##p##chase1s = {1, SPR(W), 3, nullptr, nullptr, &s_##p##chase2};                 \
    statestruct s_##p##chase2 = {1, SPR(W + 8), 8, T_Chase, nullptr, &s_##p##chase3};              \
    statestruct s_##p##chase3 = {1, SPR(W + 16), 10, T_Chase, nullptr, &s_##p##chase3s};           \
    statestruct s_##p##chase3s = {1, SPR(W + 16), 3, nullptr, nullptr, &s_##p##chase4};            \
    statestruct s_##p##chase4 = {1, SPR(W + 24), 8, T_Chase, nullptr, &s_##p##chase1};

// Guard.
WALKER_STATES(grd, 50, 58, 90, 94)
extern statestruct s_grdshoot2, s_grdshoot3, s_grddie2, s_grddie3;
// One shot per attack: T_Shoot sits on the middle state only, and the last state leads back into
// the chase cycle. The three states take 60 tics together.
statestruct s_grdshoot1 = {0, SPR(96), 20, nullptr, nullptr, &s_grdshoot2};
statestruct s_grdshoot2 = {0, SPR(97), 20, nullptr, T_Shoot, &s_grdshoot3};
statestruct s_grdshoot3 = {0, SPR(98), 20, nullptr, nullptr, &s_grdchase1};
// The scream is the action of the first death state alone, so a death sounds once however many
// frames follow.
statestruct s_grddie1 = {0, SPR(91), 15, nullptr, A_DeathScream, &s_grddie2};
statestruct s_grddie2 = {0, SPR(92), 15, nullptr, nullptr, &s_grddie3};
statestruct s_grddie3 = {0, SPR(93), 15, nullptr, nullptr, &s_grddie4};
// The corpse: its next state is itself and it has neither thinker nor action, so the actor stays
// here. Sprite 94 is skipped before it because WALKER_STATES uses that one as the second pain
// frame.
statestruct s_grddie4 = {0, SPR(95), 0, nullptr, nullptr, &s_grddie4};

// Officer.
WALKER_STATES(ofc, 238, 246, 278, 282)
extern statestruct s_ofcshoot2, s_ofcshoot3, s_ofcdie2, s_ofcdie3, s_ofcdie4, s_ofcdie5;
// Quicker than the guard: 6 + 20 + 10 = 36 tics from raising the gun to chasing again, with only 6
// in the state before the firing one.
statestruct s_ofcshoot1 = {0, SPR(285), 6, nullptr, nullptr, &s_ofcshoot2};
statestruct s_ofcshoot2 = {0, SPR(286), 20, nullptr, T_Shoot, &s_ofcshoot3};
statestruct s_ofcshoot3 = {0, SPR(287), 10, nullptr, nullptr, &s_ofcchase1};
statestruct s_ofcdie1 = {0, SPR(279), 11, nullptr, A_DeathScream, &s_ofcdie2};
statestruct s_ofcdie2 = {0, SPR(280), 11, nullptr, nullptr, &s_ofcdie3};
statestruct s_ofcdie3 = {0, SPR(281), 11, nullptr, nullptr, &s_ofcdie4};
// 282 is missing from the run of death sprites because it is the second pain frame given to
// WALKER_STATES above.
statestruct s_ofcdie4 = {0, SPR(283), 11, nullptr, nullptr, &s_ofcdie5};
statestruct s_ofcdie5 = {0, SPR(284), 0, nullptr, nullptr, &s_ofcdie5};

// Trooper: four shots per burst.
WALKER_STATES(trp, 138, 146, 178, 182)
extern statestruct s_trpshoot2, s_trpshoot3, s_trpshoot4, s_trpshoot5, s_trpshoot6, s_trpshoot7,
    s_trpshoot8, s_trpshoot9, s_trpdie2, s_trpdie3, s_trpdie4;
// The even states 2, 4, 6 and 8 carry T_Shoot and the odd ones only hold a frame. The burst is not
// cut short by a miss; it lasts 20 + 20 + 7 * 10 = 110 tics before the chase resumes.
statestruct s_trpshoot1 = {0, SPR(184), 20, nullptr, nullptr, &s_trpshoot2};
statestruct s_trpshoot2 = {0, SPR(185), 20, nullptr, T_Shoot, &s_trpshoot3};
statestruct s_trpshoot3 = {0, SPR(186), 10, nullptr, nullptr, &s_trpshoot4};
statestruct s_trpshoot4 = {0, SPR(185), 10, nullptr, T_Shoot, &s_trpshoot5};
statestruct s_trpshoot5 = {0, SPR(186), 10, nullptr, nullptr, &s_trpshoot6};
statestruct s_trpshoot6 = {0, SPR(185), 10, nullptr, T_Shoot, &s_trpshoot7};
statestruct s_trpshoot7 = {0, SPR(186), 10, nullptr, nullptr, &s_trpshoot8};
statestruct s_trpshoot8 = {0, SPR(185), 10, nullptr, T_Shoot, &s_trpshoot9};
statestruct s_trpshoot9 = {0, SPR(186), 10, nullptr, nullptr, &s_trpchase1};
statestruct s_trpdie1 = {0, SPR(179), 15, nullptr, A_DeathScream, &s_trpdie2};
statestruct s_trpdie2 = {0, SPR(180), 15, nullptr, nullptr, &s_trpdie3};
statestruct s_trpdie3 = {0, SPR(181), 15, nullptr, nullptr, &s_trpdie4};
statestruct s_trpdie4 = {0, SPR(183), 0, nullptr, nullptr, &s_trpdie4};

// Mutant: shoots on the way into its first and third frames.
WALKER_STATES(mut, 187, 195, 227, 231)
extern statestruct s_mutshoot2, s_mutshoot3, s_mutshoot4, s_mutdie2, s_mutdie3, s_mutdie4, s_mutdie5;
// T_Shoot is already on the first state, which lasts just 6 tics, so there is no separate aiming
// state as the guard has. The second shot comes from the third state.
statestruct s_mutshoot1 = {0, SPR(234), 6, nullptr, T_Shoot, &s_mutshoot2};
statestruct s_mutshoot2 = {0, SPR(235), 20, nullptr, nullptr, &s_mutshoot3};
statestruct s_mutshoot3 = {0, SPR(236), 10, nullptr, T_Shoot, &s_mutshoot4};
statestruct s_mutshoot4 = {0, SPR(237), 20, nullptr, nullptr, &s_mutchase1};
statestruct s_mutdie1 = {0, SPR(228), 7, nullptr, A_DeathScream, &s_mutdie2};
statestruct s_mutdie2 = {0, SPR(229), 7, nullptr, nullptr, &s_mutdie3};
statestruct s_mutdie3 = {0, SPR(230), 7, nullptr, nullptr, &s_mutdie4};
statestruct s_mutdie4 = {0, SPR(232), 7, nullptr, nullptr, &s_mutdie5};
statestruct s_mutdie5 = {0, SPR(233), 0, nullptr, nullptr, &s_mutdie5};

// Dog: no standing state; it runs, jumps and bites.
extern statestruct s_dogpath1s, s_dogpath2, s_dogpath3, s_dogpath3s, s_dogpath4;
extern statestruct s_dogchase1s, s_dogchase2, s_dogchase3, s_dogchase3s, s_dogchase4;
extern statestruct s_dogjump2, s_dogjump3, s_dogjump4, s_dogjump5, s_dogdie2, s_dogdie3;
// Written out because WALKER_STATES would also define stand and pain states and would put T_Chase
// in the chase cycle, where the dog needs T_DogChase. The frames keep the same spacing of eight
// sprites and the same timing.
statestruct s_dogpath1 = {1, SPR(99), 20, T_Path, nullptr, &s_dogpath1s};
statestruct s_dogpath1s = {1, SPR(99), 5, nullptr, nullptr, &s_dogpath2};
statestruct s_dogpath2 = {1, SPR(107), 15, T_Path, nullptr, &s_dogpath3};
statestruct s_dogpath3 = {1, SPR(115), 20, T_Path, nullptr, &s_dogpath3s};
statestruct s_dogpath3s = {1, SPR(115), 5, nullptr, nullptr, &s_dogpath4};
statestruct s_dogpath4 = {1, SPR(123), 15, T_Path, nullptr, &s_dogpath1};
// T_DogChase enters here once the player is in range. The bite is tried once, on the second state,
// and the rest of the 50 tics plays out before the dog can chase again.
statestruct s_dogjump1 = {0, SPR(135), 10, nullptr, nullptr, &s_dogjump2};
statestruct s_dogjump2 = {0, SPR(136), 10, nullptr, T_Bite, &s_dogjump3};
statestruct s_dogjump3 = {0, SPR(137), 10, nullptr, nullptr, &s_dogjump4};
statestruct s_dogjump4 = {0, SPR(135), 10, nullptr, nullptr, &s_dogjump5};
statestruct s_dogjump5 = {0, SPR(99), 10, nullptr, nullptr, &s_dogchase1};
statestruct s_dogchase1 = {1, SPR(99), 10, T_DogChase, nullptr, &s_dogchase1s};
statestruct s_dogchase1s = {1, SPR(99), 3, nullptr, nullptr, &s_dogchase2};
statestruct s_dogchase2 = {1, SPR(107), 8, T_DogChase, nullptr, &s_dogchase3};
statestruct s_dogchase3 = {1, SPR(115), 10, T_DogChase, nullptr, &s_dogchase3s};
statestruct s_dogchase3s = {1, SPR(115), 3, nullptr, nullptr, &s_dogchase4};
statestruct s_dogchase4 = {1, SPR(123), 8, T_DogChase, nullptr, &s_dogchase1};
statestruct s_dogdie1 = {0, SPR(131), 15, nullptr, A_DeathScream, &s_dogdie2};
statestruct s_dogdie2 = {0, SPR(132), 15, nullptr, nullptr, &s_dogdie3};
statestruct s_dogdie3 = {0, SPR(133), 15, nullptr, nullptr, &s_dogdead};
// Loops on itself like the other corpses, but with a time of 15 instead of 0; with no thinker or
// action the repeats change nothing.
statestruct s_dogdead = {0, SPR(134), 15, nullptr, nullptr, &s_dogdead};

// ---------------------------------------------------------------------------------------------
// Spawners
// ---------------------------------------------------------------------------------------------

static word &MapFloor(int x, int y) { return mapsegs[0][y * MAPSIZE + x]; }

// Creates an enemy that stands until T_Stand notices the player. The state is chosen before
// anything is created, because all later writes go through the global newobj, which must already
// be this actor.
void SpawnStand(enemy_t which, int tilex, int tiley, int dir) {
    statestruct *state;
    switch (which) {
    case enemy_guard: state = &s_grdstand; break;
    case enemy_officer: state = &s_ofcstand; break;
    case enemy_trooper: state = &s_trpstand; break;
    case enemy_mutant: state = &s_mutstand; break;
    default: return;  // no standing state (dogs): nothing is created and no other actor changes
    }
    SpawnNewObj(unsigned(tilex), unsigned(tiley), state);
    newobj->speed = SPDPATROL;
    // Spawning while a saved game is loaded leaves the kill total alone, as SpawnStatic does with
    // the treasure total.
    if (!loadedgame) gamestate.killsmax++;

    // An ambush tile takes the floor code of a neighbour, west, south, north, east first.
    if (MapFloor(tilex, tiley) == AMBUSHCODE) {
        // A nonzero tilemap entry counts as a wall or door, for instance when SpawnPatrol looks at
        // the tile ahead, so the entry must be cleared for this tile to be floor.
        tilemap[tilex][tiley] = 0;
        static const int8_t order[4][2] = {{-1, 0}, {0, 1}, {0, -1}, {1, 0}};
        // The first neighbour with a real floor code wins. A word of AREABASE + 5 is copied to the
        // tile and gives the actor area 5; without it T_Shoot and the door code would see no valid
        // area here. If no neighbour qualifies, tile and area stay as they were.
        for (const auto &n : order) {
            const int x = tilex + n[0], y = tiley + n[1];
            if (!TileInGrid(x, y) || MapFloor(x, y) < AREABASE) continue;
            MapFloor(tilex, tiley) = MapFloor(x, y);
            newobj->area = uint8_t(MapFloor(x, y) - AREABASE);
            break;
        }
        newobj->flags |= FL_WAITING;
    }

    // enemy_t and objclass_t must list the enemies in the same order, three apart; inserting into
    // one without the other gives actors the wrong class.
    newobj->objclass = objclass_t(which + 3);
    newobj->health = starthitpoints[gamestate.difficulty & 3][which];
    // The map's four directions, 0 to 3, become the even dirtype values 0, 2, 4 and 6.
    newobj->dir = dirtype(dir * 2);
    newobj->flags |= FL_HITTABLE;
}

// Creates an enemy that is already walking. Unlike SpawnStand it accepts dogs, and its actor is
// marked active from the start.
void SpawnPatrol(enemy_t which, int tilex, int tiley, int dir) {
    statestruct *state;
    int speed = SPDPATROL;
    switch (which) {
    case enemy_guard: state = &s_grdpath1; break;
    case enemy_officer: state = &s_ofcpath1; break;
    case enemy_trooper: state = &s_trppath1; break;
    case enemy_mutant: state = &s_mutpath1; break;
    case enemy_dog:
        state = &s_dogpath1;
        speed = SPDDOG;
        break;
    default: return;
    }
    SpawnNewObj(unsigned(tilex), unsigned(tiley), state);
    objstruct *ob = newobj;
    ob->speed = speed;
    if (!loadedgame) gamestate.killsmax++;

    ob->objclass = objclass_t(which + 3);
    ob->dir = dirtype(dir * 2);
    ob->health = starthitpoints[gamestate.difficulty & 3][which];
    // A whole tile is still to be walked: below, tx and ty move ahead to the claimed tile while x
    // and y stay at the spawn tile.
    ob->movedist = TILEUNIT;
    ob->flags |= FL_HITTABLE;
    ob->active = 1;

    // The patrol claims the tile in front at once whenever it is floor, even one another actor
    // holds; facing a wall or a door it keeps its spawn tile with nothing left to walk, so it
    // chooses a direction on its first frame.
    static const int8_t step[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};
    const int nx = tilex + step[dir & 3][0], ny = tiley + step[dir & 3][1];
    if (TileInGrid(nx, ny) && !tilemap[nx][ny]) {
        // The old cell is released before the new one is taken, so the actor is not left
        // registered in two tiles, which would block movement and doors at the one it left.
        actorat[ob->tx][ob->ty] = nullptr;
        ob->tx = uint16_t(nx);
        ob->ty = uint16_t(ny);
        actorat[nx][ny] = ob;
    } else {
        ob->movedist = 0;
    }
}

// Starts directly in the guard's last death state, so no scream plays, and the body is neither
// counted as a kill nor made hittable.
void SpawnDeadGuard(int tilex, int tiley) {
    SpawnNewObj(unsigned(tilex), unsigned(tiley), &s_grddie4);
    // The flag is withheld both when recording and when playing a demo, so the two runs set up the
    // body alike.
    if (!demorecord && !demoplayback) newobj->flags |= FL_MARKIFFREE;
    newobj->objclass = cl_inert;
}

// ---------------------------------------------------------------------------------------------
// Thinkers and actions
// ---------------------------------------------------------------------------------------------

void T_Stand(objstruct *ob) { SightPlayer(ob); }

// The larger of the two axis distances, in tiles: 3 across and 1 down gives 3, and a diagonal
// neighbour counts as 1. It is 0 on the player's own tile, which callers must allow for before
// dividing.
int TileDistance(const objstruct *ob) {
    const int dx = std::abs(int(ob->tx) - int(player->tx));
    const int dy = std::abs(int(ob->ty) - int(player->ty));
    return dx > dy ? dx : dy;
}

// Classes not listed are passed to BossShootState; T_Chase stays in its present state if the
// result is null.
static statestruct *FirstShootState(objclass_t c) {
    switch (c) {
    case cl_guard: return &s_grdshoot1;
    case cl_officer: return &s_ofcshoot1;
    case cl_trooper: return &s_trpshoot1;
    case cl_mutant: return &s_mutshoot1;
    default: return BossShootState(c);
    }
}

// Each call first rolls for a shot if CheckLine passes, and walks only if the roll fails. With a
// clear line it walks by SelectDodgeDir, otherwise by SelectChaseDir.
void T_Chase(objstruct *ob) {
    if (gamestate.victory) return;
    bool dodge = false;
    if (CheckLine(ob)) {
        ob->aux3 = 0;
        const int dist = TileDistance(ob);
        const bool demo = demorecord || demoplayback;
        int chance;
        // The test for zero distance must come first, as the other branch divides by it. A chance
        // of 300 lies above every US_RndT value (0 to 255), so the shot is certain. Otherwise 4
        // tics at 8 tiles give 64 / 8 = 8, about 1 in 32; scaling by tics keeps the rate steady
        // across frame rates.
        if (!dist || (demo && dist == 1 && ob->movedist < 0x4000))
            chance = 300;
        else
            chance = int(unsigned(tics << 4) / unsigned(dist));
        // Outside demos a neighbouring enemy fires for certain judged by its real position, not by
        // movedist. Demos keep to the rule above, and changing either would alter how they play
        // out.
        if (!demo && dist == 1 && std::abs(ob->x - player->x) < 0x14000 &&
            std::abs(ob->y - player->y) < 0x14000)
            chance = 300;
        if (US_RndT() < chance) {
            // A won roll ends the call even when there is no shooting state, so the actor does not
            // walk in that frame.
            if (statestruct *shoot = FirstShootState(ob->objclass)) NewState(ob, shoot);
            return;
        }
        dodge = true;
    } else {
        ob->aux3 = 1;
    }

    // Captures dodge by value, so it must be created after the sight check has settled it.
    auto choose = [dodge](objstruct *o) {
        if (dodge)
            SelectDodgeDir(o);
        else
            SelectChaseDir(o);
    };
    // No direction was open last time. Try once more, and if the actor is still boxed in, wait for
    // the next frame.
    if (ob->dir == dir_none) {
        choose(ob);
        if (ob->dir == dir_none) return;
    }
    WalkLoop(ob, ob->speed * tics, choose, true);
}

// The dog makes no shot roll and no sight check; it closes in with SelectDodgeDir and jumps when
// near enough.
void T_DogChase(objstruct *ob) {
    if (ob->dir == dir_none) {
        SelectDodgeDir(ob);
        if (ob->dir == dir_none) return;
    }
    int32_t move = ob->speed * tics;
    while (move) {
        // Subtracting move asks whether the player would be in range after this frame's walk. With
        // move at 6000, a gap of TILEUNIT + 5000 on one axis passes. Both axes must pass, and the
        // test is repeated after each tile reached.
        if (std::abs(player->x - ob->x) - move <= TILEUNIT &&
            std::abs(player->y - ob->y) - move <= TILEUNIT) {
            NewState(ob, &s_dogjump1);
            return;
        }
        if (!ReachTileCentre(ob, move)) return;
        SelectDodgeDir(ob);
        if (ob->dir == dir_none) return;
    }
}

void T_Shoot(objstruct *ob) {
    // No area in common with the player means neither damage nor sound. The validity check also
    // protects the array index. Past this point the shot is heard even if CheckLine fails or the
    // roll misses.
    if (!AreaValid(ob->area) || !areabyplayer[ob->area]) return;
    if (CheckLine(ob)) {
        int dist = TileDistance(ob);
        // These shooters count as closer, which improves both the hit chance and the damage band:
        // 5 tiles become 3, so damage is shifted by 3 instead of 4.
        if (ob->objclass == cl_trooper || (BUILD_A && ob->objclass == cl_boss)) dist = dist * 2 / 3;
        const bool seen = ob->flags & FL_INVIEW;
        int hitchance;
        // Running lowers the base chance, and an enemy in view loses 16 per tile instead of 8. At
        // 5 tiles in view that is 80 against a runner and 176 otherwise; a runner at 10 tiles or
        // more in view gets 0 or less and is not hit.
        if (thrustspeed >= RUNSPEED)
            hitchance = 160 - dist * (seen ? 16 : 8);
        else
            hitchance = 256 - dist * (seen ? 16 : 8);
        if (US_RndT() < hitchance) {
            int damage;
            // The bands give 0 to 63, 0 to 31 and 0 to 15 points, so a shot that hits can still do
            // no damage.
            if (dist < 2)
                damage = US_RndT() >> 2;
            else if (dist < 4)
                damage = US_RndT() >> 3;
            else
                damage = US_RndT() >> 4;
            TakeDamage(damage, ob);
        }
    }
    int sound = ENEMYFIRESND;
    if (ob->objclass == cl_trooper) sound = TROOPERGUNSND;
#if BUILD_A
    switch (ob->objclass) {
    case cl_boss:
    case cl_armor:
    case cl_vargoth: sound = BOSSGUNSND; break;
    case cl_morlune: sound = MORLUNETHROWSND; break;
    case cl_decoy: sound = FLAMESND; break;
    case cl_venom:
    case cl_bulk: sound = ROCKETLAUNCHSND; break;
    default: break;
    }
#endif
    PlaySoundLocActor(sound, ob);
}

// The bark comes first and is heard whether or not the bite lands. The reach is two tiles on each
// axis, twice what T_DogChase needs to jump, so a small step back does not escape it. The roll
// then succeeds 180 times in 256.
void T_Bite(objstruct *ob) {
    PlaySoundLocActor(DOGBITESND, ob);
    if (std::abs(player->x - ob->x) <= 2 * TILEUNIT && std::abs(player->y - ob->y) <= 2 * TILEUNIT &&
        US_RndT() < 180)
        TakeDamage(US_RndT() >> 4, ob);
}

void A_DeathScream(objstruct *ob) {
    const bool standard = ob->objclass == cl_guard || ob->objclass == cl_officer ||
                          ob->objclass == cl_trooper || ob->objclass == cl_dog ||
                          ob->objclass == cl_mutant;
    const bool rareMap = BUILD_A ? mapon == 9 : (mapon == 18 || mapon == 19);
    // The random number is drawn for every death on these maps, even for classes outside the
    // standard five, because it stands before that test. Reordering the conditions would shift all
    // later rolls.
    if (rareMap && US_RndT() == 0 && standard) {
        PlaySoundLocActor(RAREDIESND, ob);
        return;
    }
    switch (ob->objclass) {
    case cl_guard: {
        static const int screams[8] = {GUARDDIE1SND, GUARDDIE2SND, GUARDDIE3SND, GUARDDIE4SND,
                                       GUARDDIE5SND, GUARDDIE6SND, GUARDDIE7SND, GUARDDIE8SND};
        // 256 values divide evenly by 8, so each scream is equally likely.
        PlaySoundLocActor(screams[US_RndT() % 8], ob);
        break;
    }
    case cl_officer: PlaySoundLocActor(OFFICERDIESND, ob); break;
    case cl_trooper: PlaySoundLocActor(TROOPERDIESND, ob); break;
    case cl_dog: PlaySoundLocActor(DOGDIESND, ob); break;
    case cl_mutant: PlaySoundLocActor(MUTANTDIESND, ob); break;
    default: BossDeathScream(ob); break;
    }
}
