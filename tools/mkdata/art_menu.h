// Pictures of the control panel that sit on the menu's own colours: the cursor frames, the
// option marks, the bottom bar and the framed difficulty faces.
#pragma once

#include "art.h"

namespace mkdata {

// The menus' background colours (palette indices) of each build.
constexpr int kMenuBackA = 45, kMenuClearA = 41;
constexpr int kMenuBackB = 157;

// The cursor, a pistol pointing at the item: frame 0 at rest, frame 1 firing. 24 by 16.
Canvas MenuCursor(int frame, int back);
// The round option mark, set or clear. 16 by 16.
Canvas MenuOption(bool selected, int back);
// The bar under every screen: what Return and Escape do. 96 by 16.
Canvas MenuBottomBar(int back, int panel);
// Build B's full-screen menu background: deep blue, a faint lattice of diamonds. 320 by 200.
Canvas MenuBackground();
// A difficulty face (32 by 32, face in columns 4..27) framed on the menu background.
Canvas MenuFramedFace(const Canvas &face, int back);

}  // namespace mkdata
