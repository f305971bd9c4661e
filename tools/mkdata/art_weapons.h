// The player's first-person weapons.
#pragma once

#include "art.h"

namespace mkdata {

// Weapon 0 knife, 1 pistol, 2 machine gun, 3 chain gun; frame 0 ready, 1..4 the attack. Build B
// carries its own: a hatchet, a revolver, a drum-fed carbine and a four-barrelled gun.
Canvas PlayerWeapon(int weapon, int frame, bool buildA);

}  // namespace mkdata
