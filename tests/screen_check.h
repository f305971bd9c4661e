// What the screen should show of the screen buffer, pixel for pixel, at every depth: shared by
// the frame tests and the screen-update tests.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstddef>
#include <cstdint>

#include "vl.h"

// The screen pixel that colour `index` of the buffer's palette gives.
inline Uint32 ExpectedScreenPixel(byte index) {
    const SDL_Color c = screenBuffer->format->palette->colors[index];
    return SDL_MapRGB(screen->format, c.r, c.g, c.b);
}

inline Uint32 ScreenPixel(unsigned x, unsigned y) {
    const byte *p = static_cast<const byte *>(screen->pixels) + size_t(y) * screen->pitch +
                    size_t(x) * screen->format->BytesPerPixel;
    switch (screen->format->BytesPerPixel) {
    case 1: return *p;
    case 2: return Uint32(p[0] | p[1] << 8);
    case 3: return Uint32(p[0] | p[1] << 8 | p[2] << 16);
    default: return Uint32(p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24);
    }
}

// Every pixel of the screen is the screen buffer's pixel through the buffer's palette (an
// 8-bit screen: the index itself).
inline ::testing::AssertionResult ScreenShowsBuffer() {
    const bool indexed = screen->format->BytesPerPixel == 1;
    for (unsigned y = 0; y < screenHeight; y++)
        for (unsigned x = 0; x < screenWidth; x++) {
            const byte index = static_cast<const byte *>(screenBuffer->pixels)[size_t(y) * screenBuffer->pitch + x];
            const Uint32 want = indexed ? index : ExpectedScreenPixel(index);
            const Uint32 got = ScreenPixel(x, y);
            if (got != want)
                return ::testing::AssertionFailure() << "pixel " << x << "," << y << " is " << std::hex << got
                                                     << ", colour " << std::dec << int(index) << " gives " << std::hex
                                                     << want;
        }
    return ::testing::AssertionSuccess();
}
