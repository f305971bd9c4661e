// Pictures of the high-score screen: the title banners, the column headings and the mark of a
// won game.
#pragma once

#include "art.h"

namespace mkdata {

// Build A: a 224 by 48 banner drawn at (48, 0) over the stripes of the red menu screen.
Canvas ScoresTitleA();
// Build A: a 48 by 8 column heading on the screen's own red (palette 41); the text is aligned
// left (0), centred (1) or right (2) in the picture.
Canvas ScoresHeadingA(const char *text, int align);
// Build B: the whole 320 by 72 top of the screen: banner and the three column headings above
// the rows (names from x 16, levels ending near x 194, scores ending at x 292).
Canvas ScoresTitleB();
// Build B: the 16 by 14 badge shown instead of the level of a won game.
Canvas ScoresMarkB();

}  // namespace mkdata
