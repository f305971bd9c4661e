// Stand-ins for the boss classes of both builds: the shared thinkers know no boss yet.

#include "state_ai.h"

statestruct *BossShootState(objclass_t) { return nullptr; }
void BossDeathScream(objstruct *) {}
bool BossFirstSighting(objstruct *) { return false; }
bool BossKill(objstruct *) { return false; }
