// Stand-in for the bosses and ghosts: each spawner only counts what the level holds, creating no
// actor.
// Replaced by the real module.

#include "act2.h"

static void CountKill() {
    if (!loadedgame) gamestate.killsmax++;
}

#if BUILD_A
void SpawnBoss(int, int) { CountKill(); }
void SpawnOndrith(int, int) { CountKill(); }
void SpawnMorlune(int, int) { CountKill(); }
void SpawnVenom(int, int) { CountKill(); }
void SpawnBulk(int, int) { CountKill(); }
void SpawnDecoyVargoth(int, int) { CountKill(); }
void SpawnVargoth(int, int) { CountKill(); }
void SpawnGhosts(int, int, int) {
    // A ghost counts as killed from the start.
    if (!loadedgame) {
        gamestate.killsmax++;
        gamestate.kills++;
    }
}
#else
void SpawnSpectre(int, int) { CountKill(); }
void SpawnHerald(int, int) { CountKill(); }
void SpawnDovar(int, int) { CountKill(); }
void SpawnBrute(int, int) { CountKill(); }
void SpawnKrell(int, int) { CountKill(); }
void SpawnReaver(int, int) { CountKill(); }
#endif

#if BUILD_A
statestruct s_deathcam;
void SpawnTavoVictory() {}
#endif
