// Stand-ins for the in-game keys and palette flashes; replaced by the real routines.

#include "play.h"

int32_t damagecount, bonuscount;
bool palshifted;

void CheckKeys() {}
void UpdatePaletteShifts() {}
void FinishPaletteShifts() { palshifted = false; }

void StartBonusFlash() { bonuscount = 18; }
void StartDamageFlash(int damage) { damagecount += damage; }
