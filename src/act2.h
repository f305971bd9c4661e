// The enemies: standard enemies and each build's bosses.
#pragma once

#include "talvorn.h"

void SpawnStand(enemy_t which, int tx, int ty, int dir);   // dir 0..3: east, north, west, south
void SpawnPatrol(enemy_t which, int tx, int ty, int dir);
void SpawnDeadGuard(int tx, int ty);

extern const int16_t starthitpoints[4][NUMENEMIES];

void T_Stand(objstruct *ob);
void T_Chase(objstruct *ob);
void T_DogChase(objstruct *ob);
void T_Shoot(objstruct *ob);
void T_Bite(objstruct *ob);
void A_DeathScream(objstruct *ob);

// The first state of each phase of the standard enemies.
extern statestruct s_grdstand, s_grdpath1, s_grdpain, s_grdpain1, s_grdshoot1, s_grdchase1, s_grddie1,
    s_grddie4;
extern statestruct s_ofcstand, s_ofcpath1, s_ofcpain, s_ofcpain1, s_ofcshoot1, s_ofcchase1, s_ofcdie1;
extern statestruct s_trpstand, s_trppath1, s_trppain, s_trppain1, s_trpshoot1, s_trpchase1, s_trpdie1;
extern statestruct s_mutstand, s_mutpath1, s_mutpain, s_mutpain1, s_mutshoot1, s_mutchase1, s_mutdie1;
extern statestruct s_dogpath1, s_dogchase1, s_dogjump1, s_dogdie1, s_dogdead;

// Projectiles of both builds: they fly along `angle`, stop at walls, doors and blocks (never at
// actors) and hurt the player when they come within PROJHIT of him on both axes.
constexpr fixed PROJSIZE = 0x2000;  // half size of a projectile for the wall test
constexpr fixed PROJHIT = 0xC000;
extern statestruct s_rocket, s_smoke1, s_smoke2, s_smoke3, s_smoke4, s_boom1, s_boom2, s_boom3;
bool ProjectileTryMove(objstruct *ob);
void T_Projectile(objstruct *ob);
void A_Smoke(objstruct *ob);  // a puff of smoke behind a flying rocket
// Whole degrees (0 east, 90 north, y grows to the south) from one point toward another.
int16_t AngleBetween(fixed fromx, fixed fromy, fixed tox, fixed toy);
// Fires a projectile of `cls` from the thrower toward the player in `state`; false, creating
// nothing, when the actor pool has no free record.
bool LaunchProjectile(objstruct *thrower, objclass_t cls, statestruct *state, int32_t speed,
                      int sound);

#if BUILD_A
extern statestruct s_deathcam;  // the player watching the final boss fall
void SpawnBoss(int tx, int ty);
void SpawnOndrith(int tx, int ty);
void SpawnMorlune(int tx, int ty);
void SpawnVenom(int tx, int ty);
void SpawnBulk(int tx, int ty);
void SpawnDecoyVargoth(int tx, int ty);
void SpawnVargoth(int tx, int ty);
void SpawnGhosts(int which, int tx, int ty);
void SpawnTavoVictory();  // the runner of the victory sequence

constexpr int32_t TAVORUNSPEED = 2048, TAVOJUMPSPEED = 680;
constexpr fixed DEATHCAMDIST = 0x14000;  // the replay's camera keeps at least this from the boss

bool CheckPosition(objstruct *ob);  // no wall, door or block within the player's radius
void T_Morlune(objstruct *ob);
void T_Venom(objstruct *ob);
void T_Bulk(objstruct *ob);
void T_Decoy(objstruct *ob);
void T_Ghosts(objstruct *ob);
void T_MorluneThrow(objstruct *ob);
void T_VenomThrow(objstruct *ob);
void T_DecoyFire(objstruct *ob);
void A_ArmorSound(objstruct *ob);
void A_SlurpSound(objstruct *ob);
void A_VargothMorph(objstruct *ob);
void A_StartDeathCam(objstruct *ob);
void T_TavoRun(objstruct *ob);
void T_TavoJump(objstruct *ob);
void T_TavoYell(objstruct *ob);
void T_TavoDone(objstruct *ob);

// The first state of each phase of the bosses, the ghosts, the projectiles and the runner.
extern statestruct s_bossstand, s_bosschase1, s_bossshoot1, s_bossdie1, s_bossdie4;
extern statestruct s_ondrithstand, s_ondrithchase1, s_ondrithshoot1, s_ondrithdie1, s_ondrithdie4;
extern statestruct s_armorstand, s_armorchase1, s_armorshoot1, s_armordie1, s_armordie3, s_armordie4;
extern statestruct s_vargothchase1, s_vargothshoot1, s_vargothdeathcam, s_vargothdie1,
    s_vargothdie2, s_vargothdie10;
extern statestruct s_morlunestand, s_morlunechase1, s_morluneshoot1, s_morlunedeathcam,
    s_morlunedie1, s_morlunedie2, s_morlunedie6;
extern statestruct s_venomstand, s_venomchase1, s_venomshoot1, s_venomdeathcam, s_venomdie1,
    s_venomdie2, s_venomdie6;
extern statestruct s_bulkstand, s_bulkchase1, s_bulkshoot1, s_bulkdeathcam, s_bulkdie1, s_bulkdie2,
    s_bulkdie6;
extern statestruct s_decoystand, s_decoychase1, s_decoyshoot1, s_decoyshoot9, s_decoydie1,
    s_decoydie6;
extern statestruct s_needle1, s_needle2, s_needle3, s_needle4, s_fire1, s_fire2;
extern statestruct s_zurvochase1, s_sevlechase1, s_yandrochase1, s_quarnchase1;
extern statestruct s_tavorun1, s_tavojump1, s_tavojump4;
#else
void SpawnSpectre(int tx, int ty);
void SpawnHerald(int tx, int ty);
void SpawnDovar(int tx, int ty);
void SpawnBrute(int tx, int ty);
void SpawnKrell(int tx, int ty);
void SpawnReaver(int tx, int ty);
#endif
