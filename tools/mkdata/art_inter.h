// Pictures of the screens between and after the levels: the tally portraits and large letters,
// the victory portrait and time-code inset, the rating notice, the level banner, the article
// frame and illustrations (build A), the finale and the end scenes (build B).
#pragma once

#include <string>
#include <vector>

#include "art.h"

namespace mkdata {

// The player's bust, w by h; frame 1 breathes in (chest and head a pixel higher); the winner
// grins and wears a medal.
Canvas TallyPortrait(int w, int h, int frame, bool winner);
// A large letter, digit or sign of the tally screens: 16 by 16, or 8 by 16 for : ! '.
Canvas LargeGlyph(char ch, int w);
Canvas TimeCodeInset();   // 72 by 8
Canvas RatingCard();      // 96 by 80
Canvas GetReadyBanner();  // 224 by 48, a groove along its foot for the progress bar

// Article frame: 0 top (320 by 8), 1 left and 2 right (8 by 168), 3 bottom (304 by 24, with a
// light plate under the page number).
Canvas ArticleFrame(int part);
// Article illustrations, 96 by 80: 0 the keep at night, 1 the lone tower in the north, 2 the road home.
Canvas ArticleArt(int which);

// Build B: the relic bursting, frames 0..3 (72 by 112); the end scenes 0..8 (320 by 200) with
// their title and lines.
Canvas FinaleFrame(int k);
Canvas EndScene(int k, const std::string &title, const std::vector<std::string> &lines);

}  // namespace mkdata
