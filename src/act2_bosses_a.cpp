// Build A's bosses: the two gunners, the three missile throwers that keep their distance, the
// fire-spitting decoy, the armoured final boss and his unarmoured form, the four ghosts; the
// death replay and the hero's victory run.

#include "variant.h"

#if BUILD_A

#include <cstdlib>

#include "act1.h"
#include "act2.h"
#include "act2_boss_states.h"
#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "inter.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "state_ai.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

namespace {

constexpr int32_t SPDBOSS = 512;          // a boss's pace until it notices the player
// This is five times SPDBOSS. A_VargothMorph sets it directly because he starts in the chase
// state, without the speed change made in BossFirstSighting.
constexpr int32_t SPDVARGOTH = 2560;      // the unarmoured final boss
constexpr int32_t NEEDLESPEED = 0x2000, ROCKETSPEED = 0x2000, FIRESPEED = 0x1200;
constexpr int SCREAMDIGI = 140, SCREAMQUIET = 5;  // tics the death scream is given
// The camera search starts at DEATHCAMDIST and adds this for each try: 0x14000, 0x15000, 0x16000
// and so on, at the furthest 0x14000 + 2047 * 0x1000 = 0x813000.
constexpr fixed DEATHCAMSTEP = 0x1000;
constexpr int DEATHCAMMAXSTEPS = 2048;    // more than the grid's diagonal in steps
// Indexed by difficulty. A_VargothMorph reads these itself, since the unarmoured form is not
// created through SpawnBossAt and its lookup in starthitpoints.
constexpr int16_t vargothhitpoints[4] = {500, 700, 800, 900};

// The scream of a replay boss lasts long enough for the digitized voice to finish.
int16_t ScreamTics() { return int16_t(DigiMode != DIGI_OFF ? SCREAMDIGI : SCREAMQUIET); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// State tables
// ---------------------------------------------------------------------------------------------

// The chain-gun bosses: a burst of six shots, three falling frames, the corpse. S is the aim
// frame; the two firing frames, the corpse and the falling frames follow it.
#define GUNNER_STATES(p, W, S)                                                                      \
    CHASE_STATES(p, W, T_Chase)                                                                     \
    GUNNER_BURST(p, S)                                                                              \
    extern statestruct s_##p##die2, s_##p##die3;                                                    \
    statestruct s_##p##die1 = {0, S + 4, 15, nullptr, A_DeathScream, &s_##p##die2};                \
    statestruct s_##p##die2 = {0, S + 5, 15, nullptr, nullptr, &s_##p##die3};                       \
    statestruct s_##p##die3 = {0, S + 6, 15, nullptr, nullptr, &s_##p##die4};                       \
    statestruct s_##p##die4 = {0, S + 3, 0, nullptr, nullptr, &s_##p##die4};

// The macro finds every frame by its offset from W and S, so the sprite numbers must stay
// consecutive, with the corpse at S + 3 ahead of the falling frames S + 4 to S + 6. One attack
// lasts 30 + 6 * 10 + 10 = 100 tics before the chase resumes.
GUNNER_STATES(boss, SPR_BOSS_W1, SPR_BOSS_SHOOT1)
GUNNER_STATES(ondrith, SPR_ONDRITH_W1, SPR_ONDRITH_SHOOT1)

// The armoured final boss: his steps clank on the first and third walking frames.
extern statestruct s_armorchase1s, s_armorchase2, s_armorchase3, s_armorchase3s, s_armorchase4;
// The states point forward to one another and form rings, so those named before their definition
// have to be declared here first.
extern statestruct s_armorshoot2, s_armorshoot3, s_armorshoot4, s_armorshoot5, s_armorshoot6,
    s_armordie2;
statestruct s_armorstand = {0, SPR_ARMOR_W1, 0, T_Stand, nullptr, &s_armorstand};
// The cycle takes 10 + 6 + 8 + 10 + 6 + 8 = 48 tics, against 42 for CHASE_STATES. The two 6-tic
// states have no thinker and so no walking, which gives his step a heavier halt.
statestruct s_armorchase1 = {0, SPR_ARMOR_W1, 10, T_Chase, A_ArmorSound, &s_armorchase1s};
statestruct s_armorchase1s = {0, SPR_ARMOR_W1, 6, nullptr, nullptr, &s_armorchase2};
statestruct s_armorchase2 = {0, SPR_ARMOR_W2, 8, T_Chase, nullptr, &s_armorchase3};
statestruct s_armorchase3 = {0, SPR_ARMOR_W3, 10, T_Chase, A_ArmorSound, &s_armorchase3s};
statestruct s_armorchase3s = {0, SPR_ARMOR_W3, 6, nullptr, nullptr, &s_armorchase4};
statestruct s_armorchase4 = {0, SPR_ARMOR_W4, 8, T_Chase, nullptr, &s_armorchase1};
statestruct s_armorshoot1 = {0, SPR_ARMOR_SHOOT1, 30, nullptr, nullptr, &s_armorshoot2};
statestruct s_armorshoot2 = {0, SPR_ARMOR_SHOOT2, 10, nullptr, T_Shoot, &s_armorshoot3};
statestruct s_armorshoot3 = {0, SPR_ARMOR_SHOOT3, 10, nullptr, T_Shoot, &s_armorshoot4};
statestruct s_armorshoot4 = {0, SPR_ARMOR_SHOOT2, 10, nullptr, T_Shoot, &s_armorshoot5};
statestruct s_armorshoot5 = {0, SPR_ARMOR_SHOOT3, 10, nullptr, T_Shoot, &s_armorshoot6};
// The fifth shot leads straight back to the chase; unlike GUNNER_BURST there is no closing aim
// frame, so the attack takes 30 + 5 * 10 = 80 tics.
statestruct s_armorshoot6 = {0, SPR_ARMOR_SHOOT2, 10, nullptr, T_Shoot, &s_armorchase1};
statestruct s_armordie1 = {0, SPR_ARMOR_DIE1, 10, nullptr, A_DeathScream, &s_armordie2};
statestruct s_armordie2 = {0, SPR_ARMOR_DIE2, 10, nullptr, nullptr, &s_armordie3};
// The morph hangs on the last falling frame. If a record is free, the armour goes on to
// s_armordie4 and lies there as a corpse; otherwise A_VargothMorph switches this same actor to
// s_vargothchase1 and the corpse state is not reached.
statestruct s_armordie3 = {0, SPR_ARMOR_DIE3, 10, nullptr, A_VargothMorph, &s_armordie4};
statestruct s_armordie4 = {0, SPR_ARMOR_DEAD, 0, nullptr, nullptr, &s_armordie4};

// Out of the armour: faster on his feet; his fall is replayed.
extern statestruct s_vargothchase1s, s_vargothchase2, s_vargothchase3, s_vargothchase3s,
    s_vargothchase4;
extern statestruct s_vargothshoot2, s_vargothshoot3, s_vargothshoot4, s_vargothshoot5,
    s_vargothshoot6, s_vargothdie3, s_vargothdie4, s_vargothdie5, s_vargothdie6, s_vargothdie7,
    s_vargothdie8, s_vargothdie9;
// There is no standing state, because the morph puts him directly into this one. The cycle is 6 +
// 4 + 2 + 6 + 4 + 2 = 24 tics, half the armour's, and he thinks in 16 of them.
statestruct s_vargothchase1 = {0, SPR_VARGOTH_W1, 6, T_Chase, nullptr, &s_vargothchase1s};
statestruct s_vargothchase1s = {0, SPR_VARGOTH_W1, 4, nullptr, nullptr, &s_vargothchase2};
statestruct s_vargothchase2 = {0, SPR_VARGOTH_W2, 2, T_Chase, nullptr, &s_vargothchase3};
statestruct s_vargothchase3 = {0, SPR_VARGOTH_W3, 6, T_Chase, nullptr, &s_vargothchase3s};
statestruct s_vargothchase3s = {0, SPR_VARGOTH_W3, 4, nullptr, nullptr, &s_vargothchase4};
statestruct s_vargothchase4 = {0, SPR_VARGOTH_W4, 2, T_Chase, nullptr, &s_vargothchase1};
statestruct s_vargothshoot1 = {0, SPR_VARGOTH_SHOOT1, 30, nullptr, nullptr, &s_vargothshoot2};
statestruct s_vargothshoot2 = {0, SPR_VARGOTH_SHOOT2, 10, nullptr, T_Shoot, &s_vargothshoot3};
statestruct s_vargothshoot3 = {0, SPR_VARGOTH_SHOOT3, 10, nullptr, T_Shoot, &s_vargothshoot4};
statestruct s_vargothshoot4 = {0, SPR_VARGOTH_SHOOT2, 10, nullptr, T_Shoot, &s_vargothshoot5};
statestruct s_vargothshoot5 = {0, SPR_VARGOTH_SHOOT3, 10, nullptr, T_Shoot, &s_vargothshoot6};
statestruct s_vargothshoot6 = {0, SPR_VARGOTH_SHOOT2, 10, nullptr, T_Shoot, &s_vargothchase1};
// Entered from A_StartDeathCam for the replay. It runs on into s_vargothdie1, so the replay uses
// the very states of the first fall, scream included.
statestruct s_vargothdeathcam = {0, SPR_VARGOTH_W1, 10, nullptr, nullptr, &s_vargothdie1};
statestruct s_vargothdie1 = {0, SPR_VARGOTH_W1, 1, nullptr, A_DeathScream, &s_vargothdie2};
// The 10 here is only an initial value: the spawners overwrite it with ScreamTics, so that the
// body stays upright while the scream is heard.
statestruct s_vargothdie2 = {0, SPR_VARGOTH_W1, 10, nullptr, nullptr, &s_vargothdie3};
statestruct s_vargothdie3 = {0, SPR_VARGOTH_DIE1, 10, nullptr, A_SlurpSound, &s_vargothdie4};
statestruct s_vargothdie4 = {0, SPR_VARGOTH_DIE2, 10, nullptr, nullptr, &s_vargothdie5};
statestruct s_vargothdie5 = {0, SPR_VARGOTH_DIE3, 10, nullptr, nullptr, &s_vargothdie6};
statestruct s_vargothdie6 = {0, SPR_VARGOTH_DIE4, 10, nullptr, nullptr, &s_vargothdie7};
statestruct s_vargothdie7 = {0, SPR_VARGOTH_DIE5, 10, nullptr, nullptr, &s_vargothdie8};
statestruct s_vargothdie8 = {0, SPR_VARGOTH_DIE6, 10, nullptr, nullptr, &s_vargothdie9};
statestruct s_vargothdie9 = {0, SPR_VARGOTH_DIE7, 10, nullptr, nullptr, &s_vargothdie10};
// A_StartDeathCam is reached from here twice. The first time it sends the boss back to
// s_vargothdeathcam, the second time, after the replay, it ends the level.
statestruct s_vargothdie10 = {0, SPR_VARGOTH_DEAD, 20, nullptr, A_StartDeathCam, &s_vargothdie10};

// The missile bosses: one throw per attack, then a replayed fall of three frames. S is the
// wind-up frame, the throwing frame follows it, D the first falling frame, X the corpse.
#define MISSILE_DEATH(p, W, D, X, scream)                                                          \
    extern statestruct s_##p##die2, s_##p##die3, s_##p##die4, s_##p##die5;                          \
    statestruct s_##p##deathcam = {0, W, 1, nullptr, nullptr, &s_##p##die1};                       \
    statestruct s_##p##die1 = {0, W, scream, nullptr, A_DeathScream, &s_##p##die2};                 \
    statestruct s_##p##die2 = {0, W, 10, nullptr, nullptr, &s_##p##die3};                           \
    statestruct s_##p##die3 = {0, D, 10, nullptr, nullptr, &s_##p##die4};                           \
    statestruct s_##p##die4 = {0, D + 1, 10, nullptr, nullptr, &s_##p##die5};                       \
    statestruct s_##p##die5 = {0, D + 2, 10, nullptr, nullptr, &s_##p##die6};                       \
    statestruct s_##p##die6 = {0, X, 20, nullptr, A_StartDeathCam, &s_##p##die6};

CHASE_STATES(morlune, SPR_MORLUNE_W1, T_Morlune)
extern statestruct s_morluneshoot2;
// One attack is 30 tics of wind-up and 10 of throwing, then the chase again, with a single needle
// thrown.
statestruct s_morluneshoot1 = {0, SPR_MORLUNE_SHOOT1, 30, nullptr, nullptr, &s_morluneshoot2};
statestruct s_morluneshoot2 = {0, SPR_MORLUNE_SHOOT2, 10, nullptr, T_MorluneThrow, &s_morlunechase1};
// D, D + 1 and D + 2 must be consecutive sprites, while the corpse X is given separately. The
// second death state's duration is replaced in SpawnMorlune, so with a digitized voice the fall
// takes 10 + 140 + 3 * 10 + 20 = 200 tics, and without one 10 + 5 + 30 + 20 = 65.
MISSILE_DEATH(morlune, SPR_MORLUNE_W1, SPR_MORLUNE_DIE1, SPR_MORLUNE_DEAD, 10)

CHASE_STATES(venom, SPR_VENOM_W1, T_Venom)
extern statestruct s_venomshoot2;
statestruct s_venomshoot1 = {0, SPR_VENOM_SHOOT1, 30, nullptr, nullptr, &s_venomshoot2};
statestruct s_venomshoot2 = {0, SPR_VENOM_SHOOT2, 10, nullptr, T_VenomThrow, &s_venomchase1};
MISSILE_DEATH(venom, SPR_VENOM_W1, SPR_VENOM_DIE1, SPR_VENOM_DEAD, 1)

// Bulk fires a rocket and follows it with four chain-gun shots.
CHASE_STATES(bulk, SPR_BULK_W1, T_Bulk)
extern statestruct s_bulkshoot2, s_bulkshoot3, s_bulkshoot4, s_bulkshoot5, s_bulkshoot6;
statestruct s_bulkshoot1 = {0, SPR_BULK_W1 + 4, 30, nullptr, nullptr, &s_bulkshoot2};
// The rocket uses the same throw routine as Venom; the rocket's class, speed and sound therefore
// change for both bosses together.
statestruct s_bulkshoot2 = {0, SPR_BULK_W1 + 5, 10, nullptr, T_VenomThrow, &s_bulkshoot3};
statestruct s_bulkshoot3 = {0, SPR_BULK_W1 + 6, 10, nullptr, T_Shoot, &s_bulkshoot4};
statestruct s_bulkshoot4 = {0, SPR_BULK_W1 + 7, 10, nullptr, T_Shoot, &s_bulkshoot5};
statestruct s_bulkshoot5 = {0, SPR_BULK_W1 + 6, 10, nullptr, T_Shoot, &s_bulkshoot6};
statestruct s_bulkshoot6 = {0, SPR_BULK_W1 + 7, 10, nullptr, T_Shoot, &s_bulkchase1};
// Bulk's frames are addressed from SPR_BULK_W1 alone: 0 to 3 walk, 4 to 7 attack, 8 to 10 fall, 11
// is the corpse. Inserting a sprite into that run would shift the later phases.
MISSILE_DEATH(bulk, SPR_BULK_W1, SPR_BULK_W1 + 8, SPR_BULK_W1 + 11, 1)

// The decoy spits eight fireballs in a row.
CHASE_STATES(decoy, SPR_DECOY_W1, T_Decoy)
extern statestruct s_decoyshoot2, s_decoyshoot3, s_decoyshoot4, s_decoyshoot5, s_decoyshoot6,
    s_decoyshoot7, s_decoyshoot8, s_decoydie2, s_decoydie3, s_decoydie4, s_decoydie5;
// Eight states of 8 tics fire and the ninth only holds the frame, 72 tics in all. T_DecoyFire can
// cut the row short by sending the decoy back to the chase.
statestruct s_decoyshoot1 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot2};
statestruct s_decoyshoot2 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot3};
statestruct s_decoyshoot3 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot4};
statestruct s_decoyshoot4 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot5};
statestruct s_decoyshoot5 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot6};
statestruct s_decoyshoot6 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot7};
statestruct s_decoyshoot7 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot8};
statestruct s_decoyshoot8 = {0, SPR_DECOY_SHOOT, 8, nullptr, T_DecoyFire, &s_decoyshoot9};
statestruct s_decoyshoot9 = {0, SPR_DECOY_SHOOT, 8, nullptr, nullptr, &s_decoychase1};
statestruct s_decoydie1 = {0, SPR_DECOY_DIE1, 10, nullptr, A_DeathScream, &s_decoydie2};
statestruct s_decoydie2 = {0, SPR_DECOY_DIE2, 10, nullptr, nullptr, &s_decoydie3};
statestruct s_decoydie3 = {0, SPR_DECOY_DIE3, 10, nullptr, nullptr, &s_decoydie4};
statestruct s_decoydie4 = {0, SPR_DECOY_DIE4, 10, nullptr, nullptr, &s_decoydie5};
statestruct s_decoydie5 = {0, SPR_DECOY_DIE5, 10, nullptr, nullptr, &s_decoydie6};
// The decoy's corpse has no A_StartDeathCam, so killing him neither starts a replay nor ends the
// level from here.
statestruct s_decoydie6 = {0, SPR_DECOY_DEAD, 0, nullptr, nullptr, &s_decoydie6};

// Projectiles of build A: the needle spins as it flies; the fireball moves only when its
// frame changes.
statestruct s_needle1 = {0, SPR_NEEDLE1, 6, T_Projectile, nullptr, &s_needle2};
statestruct s_needle2 = {0, SPR_NEEDLE2, 6, T_Projectile, nullptr, &s_needle3};
statestruct s_needle3 = {0, SPR_NEEDLE3, 6, T_Projectile, nullptr, &s_needle4};
statestruct s_needle4 = {0, SPR_NEEDLE4, 6, T_Projectile, nullptr, &s_needle1};
// T_Projectile sits in the action slot here, not in the thinker slot as with the needle; that is
// what makes the fireball advance in jerks.
statestruct s_fire1 = {0, SPR_FIRE1, 6, nullptr, T_Projectile, &s_fire2};
statestruct s_fire2 = {0, SPR_FIRE2, 6, nullptr, T_Projectile, &s_fire1};

// The ghosts: two frames each, forever chasing.
#define GHOST_STATES(p, W)                                                                         \
    extern statestruct s_##p##chase2;                                                              \
    statestruct s_##p##chase1 = {0, W, 10, T_Ghosts, nullptr, &s_##p##chase2};                     \
    statestruct s_##p##chase2 = {0, W + 1, 10, T_Ghosts, nullptr, &s_##p##chase1};

// Both frames think, so a ghost moves without the short halts of the bosses' chase cycles. There
// is no standing, pain or death state to fall into.
GHOST_STATES(zurvo, SPR_ZURVO_W1)
GHOST_STATES(sevle, SPR_SEVLE_W1)
GHOST_STATES(yandro, SPR_YANDRO_W1)
GHOST_STATES(quarn, SPR_QUARN_W1)

// The hero's victory run and jump.
extern statestruct s_tavorun1s, s_tavorun2, s_tavorun3, s_tavorun3s, s_tavorun4, s_tavojump2,
    s_tavojump3;
// The run cycle takes 46 tics, of which the two 3-tic states do not move him.
statestruct s_tavorun1 = {0, SPR_TAVO_W1, 12, T_TavoRun, nullptr, &s_tavorun1s};
statestruct s_tavorun1s = {0, SPR_TAVO_W1, 3, nullptr, nullptr, &s_tavorun2};
statestruct s_tavorun2 = {0, SPR_TAVO_W2, 8, T_TavoRun, nullptr, &s_tavorun3};
statestruct s_tavorun3 = {0, SPR_TAVO_W3, 12, T_TavoRun, nullptr, &s_tavorun3s};
statestruct s_tavorun3s = {0, SPR_TAVO_W3, 3, nullptr, nullptr, &s_tavorun4};
statestruct s_tavorun4 = {0, SPR_TAVO_W4, 8, T_TavoRun, nullptr, &s_tavorun1};
// Three frames of 14 tics carry him forward, about 42 * 680 = 28560 units in all; the fourth has
// no thinker, so he hangs there until T_TavoDone ends the level.
statestruct s_tavojump1 = {0, SPR_TAVO_JUMP1, 14, T_TavoJump, nullptr, &s_tavojump2};
statestruct s_tavojump2 = {0, SPR_TAVO_JUMP2, 14, T_TavoJump, T_TavoYell, &s_tavojump3};
statestruct s_tavojump3 = {0, SPR_TAVO_JUMP3, 14, T_TavoJump, nullptr, &s_tavojump4};
statestruct s_tavojump4 = {0, SPR_TAVO_JUMP4, 300, nullptr, T_TavoDone, &s_tavojump4};

// The player during the replay: no sprite, no routine.
statestruct s_deathcam = {0, 0, 0, nullptr, nullptr, nullptr};

// ---------------------------------------------------------------------------------------------
// Spawners
// ---------------------------------------------------------------------------------------------

namespace {

// Common setup of a waiting boss. SpawnNewObj leaves the new actor in the global newobj, so the
// fields must be filled before anything else is spawned. The flags are assigned, not added, which
// drops whatever SpawnNewObj had set.
void SpawnBossAt(int tx, int ty, statestruct *stand, objclass_t cls, enemy_t column) {
    SpawnNewObj(unsigned(tx), unsigned(ty), stand);
    newobj->speed = SPDBOSS;
    newobj->objclass = cls;
    // The mask keeps the row within the table's four: a difficulty of 5 would read row 1.
    newobj->health = starthitpoints[gamestate.difficulty & 3][column];
    newobj->dir = dir_none;
    newobj->flags = FL_HITTABLE | FL_WAITING;
    // A loaded game must not count the boss a second time, so the total grows only on a fresh
    // start of the level.
    if (!loadedgame) gamestate.killsmax++;
}

}  // namespace

// The two gunners need no ScreamTics: their fall has fixed times and no replay that waits for the
// voice.
void SpawnBoss(int tx, int ty) { SpawnBossAt(tx, ty, &s_bossstand, cl_boss, enemy_boss); }
void SpawnOndrith(int tx, int ty) { SpawnBossAt(tx, ty, &s_ondrithstand, cl_ondrith, enemy_ondrith); }

void SpawnMorlune(int tx, int ty) {
    // This writes to the state table itself, which is shared by all actors of this kind, and the
    // value stays until the next spawn. It is taken here because the sound mode is not known when
    // the table is initialised.
    s_morlunedie2.duration = ScreamTics();
    SpawnBossAt(tx, ty, &s_morlunestand, cl_morlune, enemy_morlune);
}

void SpawnVenom(int tx, int ty) {
    s_venomdie2.duration = ScreamTics();
    SpawnBossAt(tx, ty, &s_venomstand, cl_venom, enemy_venom);
}

void SpawnBulk(int tx, int ty) {
    s_bulkdie2.duration = ScreamTics();
    SpawnBossAt(tx, ty, &s_bulkstand, cl_bulk, enemy_bulk);
}

void SpawnDecoyVargoth(int tx, int ty) {
    s_vargothdie2.duration = ScreamTics();
    SpawnBossAt(tx, ty, &s_decoystand, cl_decoy, enemy_decoy);
}

void SpawnVargoth(int tx, int ty) {
    // He enters in his armour, but the duration set is that of the later, unarmoured form.
    // A_VargothMorph does not set it, so it has to be done here.
    s_vargothdie2.duration = ScreamTics();
    SpawnBossAt(tx, ty, &s_armorstand, cl_armor, enemy_armor);
}

// Ghosts start out chasing at their final speed, as BossFirstSighting has no case for them. An
// unknown number returns before anything is created or counted.
void SpawnGhosts(int which, int tx, int ty) {
    statestruct *state;
    switch (which) {
    case enemy_zurvo: state = &s_zurvochase1; break;
    case enemy_yandro: state = &s_yandrochase1; break;
    case enemy_sevle: state = &s_sevlechase1; break;
    case enemy_quarn: state = &s_quarnchase1; break;
    default: return;
    }
    SpawnNewObj(unsigned(tx), unsigned(ty), state);
    newobj->objclass = cl_ghost;
    newobj->speed = 1500;
    newobj->dir = dir_east;
    newobj->flags |= FL_WAITING;  // never hittable
    // A ghost cannot be killed, so it counts as killed from the start.
    if (!loadedgame) {
        // Raising both counters keeps a full score possible: with ten killable enemies and one
        // ghost the level can end at 11 of 11, where raising only the total would stop it at 10 of
        // 11.
        gamestate.killsmax++;
        gamestate.kills++;
    }
}

// ---------------------------------------------------------------------------------------------
// Hooks of the shared thinkers
// ---------------------------------------------------------------------------------------------

statestruct *BossShootState(objclass_t c) {
    // Lists just the bosses that chase with T_Chase. The missile bosses and the decoy name their
    // attack state in their own thinkers, so they get nullptr here like any other class.
    switch (c) {
    case cl_boss: return &s_bossshoot1;
    case cl_armor: return &s_armorshoot1;
    case cl_vargoth: return &s_vargothshoot1;
    case cl_ondrith: return &s_ondrithshoot1;
    default: return nullptr;
    }
}

// Wakes a boss: the switch only picks the sound and the chase state, and both are applied after
// it. For a class that is not listed, the function returns false with the actor untouched, so the
// caller can tell that nothing was done.
bool BossFirstSighting(objstruct *ob) {
    int sound;
    statestruct *chase;
    switch (ob->objclass) {
    case cl_boss:
        sound = BOSSALERTSND;
        chase = &s_bosschase1;
        break;
    case cl_morlune:
        sound = MORLUNEALERTSND;
        chase = &s_morlunechase1;
        break;
    case cl_decoy:
        sound = DECOYALERTSND;
        chase = &s_decoychase1;
        break;
    case cl_armor:
        sound = VARGOTHALERTSND;
        chase = &s_armorchase1;
        break;
    case cl_vargoth:
        sound = VARGOTHALERTSND;
        chase = &s_vargothchase1;
        break;
    case cl_ondrith:
        sound = ONDRITHALERTSND;
        chase = &s_ondrithchase1;
        break;
    case cl_venom:
        sound = VENOMALERTSND;
        chase = &s_venomchase1;
        break;
    case cl_bulk:
        sound = BULKALERTSND;
        chase = &s_bulkchase1;
        break;
    default: return false;
    }
    SD_PlaySound(sound);
    NewState(ob, chase);
    // cl_boss gets a fixed 512 * 3 = 1536, while the others multiply the speed they already have.
    // For those it must happen once per actor: a second call would turn 1536 into 4608.
    if (ob->objclass == cl_boss)
        ob->speed = SPDBOSS * 3;
    else
        ob->speed *= ob->objclass == cl_vargoth ? 5 : 3;
    return true;
}

// Scores the kill, starts the fall and leaves the class's reward. It returns false for a class it
// does not know, without changing anything, so that the caller can handle that one itself.
bool BossKill(objstruct *ob) {
    // The tile is taken first, so the key lands where the boss stood when he was killed.
    const int tx = ob->tx, ty = ob->ty;
    switch (ob->objclass) {
    case cl_boss:
        GivePoints(5000);
        NewState(ob, &s_bossdie1);
        PlaceItemType(st_key1, tx, ty);
        return true;
    case cl_ondrith:
        GivePoints(5000);
        NewState(ob, &s_ondrithdie1);
        PlaceItemType(st_key1, tx, ty);
        return true;
    case cl_decoy:
        GivePoints(2000);
        NewState(ob, &s_decoydie1);
        return true;
    // No key and no replay here, for the fight is not over: the fall started now ends in
    // A_VargothMorph.
    case cl_armor:
        GivePoints(5000);
        NewState(ob, &s_armordie1);
        return true;
    case cl_morlune:
    case cl_vargoth:
    case cl_venom:
    case cl_bulk:
        GivePoints(5000);
        NewState(ob, ob->objclass == cl_morlune   ? &s_morlunedie1
                     : ob->objclass == cl_vargoth ? &s_vargothdie1
                     : ob->objclass == cl_venom   ? &s_venomdie1
                                                  : &s_bulkdie1);
        // The replay shows the fall from where the player stood.
        gamestate.bosskillx = player->x;
        // A_StartDeathCam reads this spot only after the fall has played, when the player may have
        // moved on. It gives the direction of view and is also the fallback position of the
        // camera.
        gamestate.bosskilly = player->y;
        return true;
    default: return false;
    }
}

void BossDeathScream(objstruct *ob) {
    int sound;
    switch (ob->objclass) {
    case cl_boss: sound = BOSSDIESND; break;
    case cl_morlune: sound = MORLUNEDIESND; break;
    case cl_decoy: sound = DECOYDIESND; break;
    // The armoured and the unarmoured form have a death sound each, though they share
    // VARGOTHALERTSND when they notice the player.
    case cl_armor: sound = ARMORDIESND; break;
    case cl_vargoth: sound = VARGOTHDIESND; break;
    case cl_ondrith: sound = ONDRITHDIESND; break;
    case cl_venom: sound = VENOMDIESND; break;
    case cl_bulk: sound = BULKDIESND; break;
    default: return;
    }
    SD_PlaySound(sound);
}

// ---------------------------------------------------------------------------------------------
// Thinkers
// ---------------------------------------------------------------------------------------------

void T_Morlune(objstruct *ob) { MissileBossChase(ob, &s_morluneshoot1); }
void T_Venom(objstruct *ob) { MissileBossChase(ob, &s_venomshoot1); }
void T_Bulk(objstruct *ob) { MissileBossChase(ob, &s_bulkshoot1); }

// Unlike MissileBossChase, the decoy dodges whether or not he sees the player and does not back
// away at close range. aux3 is kept at 0 while the line to the player is clear and at 1 otherwise.
void T_Decoy(objstruct *ob) {
    if (CheckLine(ob)) {
        ob->aux3 = 0;
        // The chance grows with the tics that passed, so it does not depend on the frame rate. At
        // 4 tics a draw below 8 starts the attack, where the missile bosses need one below 32.
        // Without a free record the attack is not begun.
        if (unsigned(US_RndT()) < unsigned(tics * 2) && objfreelist) {
            NewState(ob, &s_decoyshoot1);
            return;
        }
    } else {
        ob->aux3 = 1;
    }
    DoorlessWalk(ob, SelectDodgeDir);
}

// The chase checked for a free record before the wind-up, but others may have taken it since.
// LaunchProjectile then creates nothing, and its result can be ignored because the state table
// returns to the chase anyway.
void T_MorluneThrow(objstruct *ob) {
    LaunchProjectile(ob, cl_needle, &s_needle1, NEEDLESPEED, MORLUNETHROWSND);
}

void T_VenomThrow(objstruct *ob) {
    LaunchProjectile(ob, cl_rocket, &s_rocket, ROCKETSPEED, ROCKETLAUNCHSND);
}

void T_DecoyFire(objstruct *ob) {
    // The pool is checked again for every shot, since the row of fireballs may itself use it up.
    // The return matters: the actor has already changed state and must not fire as well.
    if (!objfreelist) {
        NewState(ob, &s_decoychase1);  // no room for a fireball: back to the chase
        return;
    }
    LaunchProjectile(ob, cl_fire, &s_fire1, FIRESPEED, FLAMESND);
}

void A_ArmorSound(objstruct *ob) {
    // The steps stay silent while AreaConnected rejects the area he is in.
    if (AreaConnected(ob->area)) PlaySoundLocActor(ARMORWALKSND, ob);
}

// The armour falls and its wearer steps out of it, already attacking.
void A_VargothMorph(objstruct *ob) {
    const int16_t health = vargothhitpoints[gamestate.difficulty & 3];
    if (!objfreelist) {
        // No record for him: the armour itself becomes him and leaves no corpse, so the fight
        // (and the level) can still be finished.
        NewState(ob, &s_vargothchase1);
        // The actor keeps its position, direction and remaining step, so only what differs between
        // the two forms is set. He must be hittable again after the fall, and without
        // FL_MARKIFFREE.
        ob->speed = SPDVARGOTH;
        ob->flags = (ob->flags | FL_HITTABLE) & ~FL_MARKIFFREE;
        ob->objclass = cl_vargoth;
        ob->health = health;
        return;
    }
    SpawnNewObj(ob->tx, ob->ty, &s_vargothchase1);
    // Position, direction and movedist belong together: SpawnNewObj placed him by tile, but he
    // must carry on the step the armour was in, possibly between two tile centres. Copying only
    // some of them would make the walk misjudge where the next centre lies.
    objstruct *v = newobj;
    v->speed = SPDVARGOTH;
    v->x = ob->x;
    v->y = ob->y;
    v->movedist = ob->movedist;
    v->dir = ob->dir;
    // Taking over the armour's other flags keeps him in the condition the fight had reached, as he
    // skips the first sighting.
    v->flags = (ob->flags | FL_HITTABLE) & ~FL_MARKIFFREE;
    v->objclass = cl_vargoth;
    v->health = health;
}

// ---------------------------------------------------------------------------------------------
// The death replay
// ---------------------------------------------------------------------------------------------

bool CheckPosition(objstruct *ob) {
    // The cells touched by the player's square, both ends included. A square that straddles one
    // column border within a single row covers two cells, and one over a corner covers four.
    const int xl = (ob->x - PLAYERRADIUS) >> TILESHIFT, xh = (ob->x + PLAYERRADIUS) >> TILESHIFT;
    const int yl = (ob->y - PLAYERRADIUS) >> TILESHIFT, yh = (ob->y + PLAYERRADIUS) >> TILESHIFT;
    for (int y = yl; y <= yh; y++)
        for (int x = xl; x <= xh; x++) {
            // This test has to come before the lookup, as x and y index actorat directly and the
            // camera search can reach past the edge.
            if (!TileInGrid(x, y)) return false;
            // Only codes for fixed things count; a cell that holds an actor does not block the
            // position.
            if (CellIsCode(actorat[x][y])) return false;
        }
    return true;
}

namespace {

void ShowReplayCaption() {
    const int sf = int(scaleFactor);
    // Unless the view fills the screen, the lowest 40 unscaled rows are left alone. With a height
    // of 400 and a scale of 2 that gives 400 - 80 = 320 rows to cover and fade.
    const int height = viewsize == 21 ? int(screenHeight) : int(screenHeight) - 40 * sf;
    VL_BarScaledCoord(0, 0, int(screenWidth), height, bordercol);
    FizzleFade(screenBuffer, screen, 0, 0, screenWidth, unsigned(height), 70, false);

    // The border colour decides between two ways of writing the caption. The pictures cached here
    // are released at the end of the function under the same test, so both places must use the
    // same range.
    if (bordercol == 127) {
        for (int pic = PIC_LEVEL_GUY; pic <= PIC_VICTORY_WINNER; pic++) CA_CacheGrChunk(pic);
        Write(0, 7, "Watch it once more!");
    } else {
        CA_CacheGrChunk(CHUNK_FONT1);
        fontnumber = 1;
        fontcolor = 15;
        backcolor = bordercol;
        PrintX = 68;
        PrintY = 45;
        US_Print("Watch it once more!");
        // The font can go at once, since the text has already been drawn into the buffer.
        CA_UnCacheGrChunk(CHUNK_FONT1);
    }
    VH_UpdateScreen();
    IN_UserInput(300);
    if (bordercol == 127)
        for (int pic = PIC_LEVEL_GUY; pic <= PIC_VICTORY_WINNER; pic++) CA_UnCacheGrChunk(pic);
}

// Backs the camera away from the boss along the line from the player, far enough that the
// player's radius is clear of walls. The search ends at the grid's edge or after a bounded
// number of steps; then the player keeps the spot where he stood.
void PlaceDeathCam(const objstruct *boss) {
    // Expects the caller to have set the player's spot and his angle toward the boss. The spot is
    // saved because the search moves the player himself, which lets CheckPosition test each try.
    const fixed standx = player->x, standy = player->y;
    const int angle = player->angle;
    fixed dist = DEATHCAMDIST;
    for (int step = 0; step < DEATHCAMMAXSTEPS; step++, dist += DEATHCAMSTEP) {
        // The camera goes opposite to the direction of view; the sign for y is reversed because y
        // grows to the south. At angle 0 it stands west of the boss and looks east, at angle 90 it
        // stands south of him and looks north.
        player->x = boss->x - FixedMul(dist, costable[angle]);
        player->y = boss->y + FixedMul(dist, sintable[angle]);
        // Further steps would lead only further outside, so the search stops here instead of using
        // up its count.
        if (!TileInGrid(player->x >> TILESHIFT, player->y >> TILESHIFT)) break;
        if (CheckPosition(player)) return;
    }
    player->x = standx;
    player->y = standy;
}

}  // namespace

void A_StartDeathCam(objstruct *ob) {
    FinishPaletteShifts();
    CLK_Delay(800);

    if (gamestate.victory) {  // the replay is over
        playstate = exit_victorious;
        return;
    }
    gamestate.victory = 1;  // doors freeze, enemies stop chasing, the player takes no harm

    ShowReplayCaption();

    NewState(player, &s_deathcam);
    // The order matters: the angle is worked out from the spot of the kill, and PlaceDeathCam then
    // needs both.
    player->x = gamestate.bosskillx;
    player->y = gamestate.bosskilly;
    player->angle = AngleBetween(player->x, player->y, ob->x, ob->y);  // toward the boss
    PlaceDeathCam(ob);
    // These copies derive from x and y, so they are refreshed only after the camera has its final
    // place; stale ones would still describe the old position. For example, x = 0x1D8000 gives
    // plux = 0x1D80.
    plux = uint16_t(player->x >> 8);
    pluy = uint16_t(player->y >> 8);
    player->tx = uint16_t(player->x >> TILESHIFT);
    player->ty = uint16_t(player->y >> TILESHIFT);
    // The caption's bar covered the full width of the screen, border included, so the border is
    // drawn anew.
    DrawPlayBorder();
    fizzlein = true;

    switch (ob->objclass) {
    case cl_vargoth: NewState(ob, &s_vargothdeathcam); break;
    case cl_morlune: NewState(ob, &s_morlunedeathcam); break;
    case cl_venom: NewState(ob, &s_venomdeathcam); break;
    case cl_bulk: NewState(ob, &s_bulkdeathcam); break;
    default: break;
    }
}

// ---------------------------------------------------------------------------------------------
// The victory run
// ---------------------------------------------------------------------------------------------

void SpawnTavoVictory() {
    // The runner is created on the tile south of the player, which lies outside the grid when the
    // player is in the last row. His exact position is then set to the player's own, so he starts
    // from where the player stands.
    const int tx = player->tx, ty = player->ty + 1;
    if (!objfreelist || !TileInGrid(tx, ty)) {
        // Nobody can run: the sequence ends with the level at once.
        playstate = exit_victorious;
        return;
    }
    SpawnNewObj(unsigned(tx), unsigned(ty), &s_tavorun1);
    newobj->x = player->x;
    newobj->y = player->y;
    newobj->objclass = cl_tavo;
    newobj->dir = dir_north;
    newobj->aux1 = 6;  // tiles to run before the jump
}

// Spends this frame's distance tile by tile. ReachTileCentre has to use up `move`, as nothing else
// ends the loop, and returns false when the next centre is not reached yet. Each centre counts
// aux1 down from 6, so the jump starts at the sixth, and any distance left over is dropped.
void T_TavoRun(objstruct *ob) {
    int32_t move = TAVORUNSPEED * tics;
    while (move) {
        if (!ReachTileCentre(ob, move)) return;
        SelectPathDir(ob);
        if (--ob->aux1 == 0) {
            NewState(ob, &s_tavojump1);
            return;
        }
    }
}

// Moves at about a third of the running speed and without choosing directions at tile centres, so
// he keeps the heading the run gave him.
void T_TavoJump(objstruct *ob) { MoveObj(ob, TAVOJUMPSPEED * tics); }
void T_TavoYell(objstruct *ob) { PlaySoundLocActor(TAVOYELLSND, ob); }
// The same exit as at the end of a death replay.
void T_TavoDone(objstruct *) { playstate = exit_victorious; }

#endif  // BUILD_A
