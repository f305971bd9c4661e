// Stand-ins for the player's weapons, face and status bar; replaced by the real routines.

#include "agent.h"

int32_t facecount, funnyticount;
int32_t facetimes;
objstruct *LastAttacker;

// An attack ends at once.
void T_Attack(objstruct *ob) {
    ob->state = &s_player;
    gamestate.atkframe = gamestate.gunframe = 0;
}
void CheckWeaponChange() {}
void UpdateFace() {}
void StatusDrawFace(unsigned) {}
