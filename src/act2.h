// The enemies: standard enemies and each build's bosses.
#pragma once

#include "talvorn.h"

void SpawnStand(enemy_t which, int tx, int ty, int dir);   // dir 0..3: east, north, west, south
void SpawnPatrol(enemy_t which, int tx, int ty, int dir);
void SpawnDeadGuard(int tx, int ty);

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
