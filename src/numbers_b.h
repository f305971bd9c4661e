// Build B numbering: graphics chunks, sprites, sounds and music.
#pragma once

namespace numbers_b {
enum musicnames { TITLEMUS = 23 };
}
