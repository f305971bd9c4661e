// Build A numbering: graphics chunks, sprites, sounds and music.
#pragma once

namespace numbers_a {
enum musicnames { TITLEMUS = 7 };
}
