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

// The projectiles' states, which have no actor to run yet.
statestruct s_rocket, s_smoke1, s_smoke2, s_smoke3, s_smoke4, s_boom1, s_boom2, s_boom3;
#if BUILD_A
statestruct s_fire1, s_fire2;
#else
statestruct s_hrocket, s_hsmoke1, s_hsmoke2, s_hsmoke3, s_hsmoke4, s_hboom1, s_hboom2, s_hboom3;
#endif
