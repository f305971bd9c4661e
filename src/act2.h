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
#else
void SpawnSpectre(int tx, int ty);
void SpawnHerald(int tx, int ty);
void SpawnDovar(int tx, int ty);
void SpawnBrute(int tx, int ty);
void SpawnKrell(int tx, int ty);
void SpawnReaver(int tx, int ty);
#endif
