// Build B's own screens and menu pictures: the ash country under an ember sky, basalt plates
// with bronze rims for the menu titles, and the status-bar marks of its own weapons.
#pragma once

#include <string>
#include <vector>

#include "art.h"

namespace mkdata {

// The title screen: the name over a burning mountain and a ruined keep, ash falling. 320 by 200.
Canvas TitleScreenB();
// The credits: lines cut in a stone tablet between two braziers. 320 by 200.
Canvas CreditsScreenB(const std::vector<std::string> &lines);
// A menu title: the letters in ember colours on a basalt plate with a bronze rim and rivets.
Canvas BannerB(int w, int h, const std::string &text);
// The mark of the save and load screens, a journal: open and written in while a game is saved or
// loaded, closed otherwise. 32 by 32.
Canvas SaveMarkB(bool open);
// The status bar's mark of weapon 0..3: hatchet, revolver, drum-fed carbine, four-barrelled gun.
Canvas WeaponIconB(int weapon);

}  // namespace mkdata
