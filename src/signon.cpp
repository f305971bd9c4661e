// The compiled-in sign-on picture, 320 by 200 palette indices.

#include "talvorn.h"

static constexpr int W = 320, H = 200;

// Built once at compile time: a dusk gradient with a band across the lower part where the
// intro screen draws its gauges and the sign-on finish prints its line.
static constexpr auto BuildSignon() {
    struct Picture {
        byte pixel[W * H];
    } pic{};
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) pic.pixel[y * W + x] = byte(y < 180 ? 0x20 + y / 12 : 0x29);
    return pic;
}
static constexpr auto signonPicture = BuildSignon();

const byte (&signon)[W * H] = signonPicture.pixel;
