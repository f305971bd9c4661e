// Stand-ins for build B's bosses: each spawner only counts what the level holds, creating no
// actor, and the shared thinkers know no build B boss yet.

#include "variant.h"

#if BUILD_B

#include "act2.h"
#include "state_ai.h"

static void CountKill() {
    if (!loadedgame) gamestate.killsmax++;
}

void SpawnSpectre(int, int) { CountKill(); }
void SpawnHerald(int, int) { CountKill(); }
void SpawnDovar(int, int) { CountKill(); }
void SpawnBrute(int, int) { CountKill(); }
void SpawnKrell(int, int) { CountKill(); }
void SpawnReaver(int, int) { CountKill(); }

statestruct *BossShootState(objclass_t) { return nullptr; }
void BossDeathScream(objstruct *) {}
bool BossFirstSighting(objstruct *) { return false; }
bool BossKill(objstruct *) { return false; }

// The heavy rocket's states, which have no actor to run yet.
statestruct s_hrocket, s_hsmoke1, s_hsmoke2, s_hsmoke3, s_hsmoke4, s_hboom1, s_hboom2, s_hboom3;

#endif  // BUILD_B
