// Stand-ins for the in-game keys and palette flashes; replaced by the real routines.

#include "play.h"

int32_t damagecount, bonuscount;
bool palshifted;

void CheckKeys() {}
void UpdatePaletteShifts() {}
void FinishPaletteShifts() { palshifted = false; }

void StartBonusFlash() { bonuscount = 18; }
void StartDamageFlash(int damage) { damagecount += damage; }

#include "in.h"
#include "menu.h"

// The Pause key inside a menu is taken and forgotten until the in-game keys toggle the music.
void CheckPause() {
    if (!Paused) return;
    IN_ClearKeysDown();
    Paused = false;
}
