// Shared fixtures of the graphics and video tests: a graphics set made by the writer, and a
// video mode of a chosen size and depth.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "ca.h"
#include "clock.h"
#include "graphics_writer.h"
#include "numbers.h"
#include "testutil.h"
#include "vh.h"
#include "vl.h"

namespace videotest {

using mkdata::GrChunk;

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = uint8_t(seed + i * 7 + (i >> 5));
    return v;
}

inline mkdata::Picture MakePicture(int w, int h, uint8_t seed) {
    return {w, h, Pattern(size_t(w) * size_t(h), seed)};
}

// A chunk list of the build's length: size table, a font, pictures, the tiles, a few externals.
struct GrSet {
    std::vector<GrChunk> chunks = std::vector<GrChunk>(NUMCHUNKS, GrChunk{{}, true});
    std::vector<mkdata::Picture> pictures = std::vector<mkdata::Picture>(NUMPICS);

    GrSet() {
        SetPicture(STARTPICS, MakePicture(16, 8, 1));
        SetPicture(STARTPICS + 1, MakePicture(320, 200, 9));
        SetPicture(STARTLATCHPICS, MakePicture(24, 16, 3));
        mkdata::Font font;
        font.height = 3;
        font.width['A'] = 2;
        font.glyph['A'] = {1, 0, 1, 1, 0, 1};
        font.width[' '] = 1;
        font.glyph[' '] = {0, 0, 0};
        chunks[STARTFONT] = {mkdata::EncodeFont(font)};
        std::vector<std::array<uint8_t, 64>> tiles(NUMTILE8);
        for (int t = 0; t < NUMTILE8; t++) tiles[size_t(t)].fill(uint8_t(t));
        chunks[STARTTILE8] = {mkdata::EncodeTiles(tiles)};
        chunks[STARTEXTERNS] = {Pattern(5000, 4)};
    }
    void SetPicture(int chunk, const mkdata::Picture &p) {
        pictures[size_t(chunk - STARTPICS)] = p;
        chunks[size_t(chunk)] = {mkdata::EncodePicture(p)};
    }
    mkdata::GraphicsFiles Files() {
        chunks[0] = {mkdata::EncodePicTable(pictures)};
        return mkdata::WriteGraphicsFiles(chunks, STARTTILE8);
    }
};


// Writes a graphics set as "vgadict.tst", "vgahead.tst" and "vgagraph.tst".
inline void WriteGraphics(const mkdata::GraphicsFiles &f) {
    WriteBytes("vgadict.tst", f.dict);
    WriteBytes("vgahead.tst", f.head);
    WriteBytes("vgagraph.tst", f.graph);
}

// Opens a windowed video mode of the given size and depth on SDL's dummy driver, with the clock
// driven by the test; everything is put back afterwards.
class VideoMode {
  public:
    VideoMode(unsigned width, unsigned height, int bits) {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        SDL_Init(SDL_INIT_VIDEO);
        screenWidth = width;
        screenHeight = height;
        screenBits = bits;
        fullscreen = false;
        clock = 0;
        CLK_SetManual(&clock);
        VL_SetVGAPlaneMode();
        VH_Startup();
    }
    ~VideoMode() {
        VL_Shutdown();
        SDL_Quit();
        CLK_SetManual(nullptr);
        ResetParameters();
    }
    static byte BufferAt(int x, int y) {
        return static_cast<byte *>(screenBuffer->pixels)[y * screenBuffer->pitch + x];
    }
    static Uint32 ScreenAt(int x, int y) {
        const byte *p = static_cast<byte *>(screen->pixels) + y * screen->pitch + x * screen->format->BytesPerPixel;
        switch (screen->format->BytesPerPixel) {
        case 1: return *p;
        case 2: return *reinterpret_cast<const Uint16 *>(p);
        case 3: return Uint32(p[0]) | (Uint32(p[1]) << 8) | (Uint32(p[2]) << 16);
        default: return *reinterpret_cast<const Uint32 *>(p);
        }
    }
    // What a palette index looks like on the screen after a conversion through `palette`.
    static Uint32 Shown(byte index, const SDL_Color *palette) {
        if (screen->format->BytesPerPixel == 1) return index;
        return SDL_MapRGB(screen->format, palette[index].r, palette[index].g, palette[index].b);
    }
    uint32_t clock = 0;
};

}  // namespace videotest
