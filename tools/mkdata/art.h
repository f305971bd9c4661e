// Drawing helpers shared by the content generators: a canvas of palette indices with
// transparency, shapes, noise, a 5 by 7 letter set, and colour ramps from the game palette.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common.h"

namespace mkdata {

// Palette index nearest to an 8-bit RGB colour, cached.
uint8_t Rgb(int r, int g, int b);
// The colour of a palette index scaled in brightness (0.0 black .. 1.0 as is .. >1 lighter).
uint8_t Shade(uint8_t index, double factor);

struct Canvas {
    int w = 0, h = 0;
    std::vector<uint8_t> px;
    std::vector<uint8_t> on;  // 1 where something is drawn
    Canvas() = default;
    Canvas(int width, int height, int fill = -1)
        : w(width), h(height), px(size_t(width) * height, uint8_t(fill < 0 ? 0 : fill)),
          on(size_t(width) * height, fill < 0 ? 0 : 1) {}
    bool In(int x, int y) const { return x >= 0 && y >= 0 && x < w && y < h; }
    void Set(int x, int y, int c) {
        if (!In(x, y) || c < 0) return;
        px[size_t(y) * w + x] = uint8_t(c);
        on[size_t(y) * w + x] = 1;
    }
    int Get(int x, int y) const { return In(x, y) && on[size_t(y) * w + x] ? px[size_t(y) * w + x] : -1; }
    void Clear(int x, int y) {
        if (In(x, y)) on[size_t(y) * w + x] = 0;
    }
    void Rect(int x0, int y0, int rw, int rh, int c);
    void Frame(int x0, int y0, int rw, int rh, int c);
    void Ellipse(double cx, double cy, double rx, double ry, int c);
    void Line(double x0, double y0, double x1, double y1, double thick, int c);
    void Bevel(int x0, int y0, int rw, int rh, int light, int dark);
    // Text in the 5 by 7 letters, each pixel `scale` square, `shadow` drawn one scale below right.
    void Text(int x, int y, const std::string &s, int scale, int c, int shadow = -1, int spacing = 1);
    // Vertical gradient between two colours picked from the palette by RGB.
    void Gradient(int x0, int y0, int rw, int rh, int r0, int g0, int b0, int r1, int g1, int b1);
    void Blit(const Canvas &src, int x, int y);
};

// Width in pixels of a text in the 5 by 7 letters.
int TextWidth(const std::string &s, int scale, int spacing = 1);
// Rows of a 5 by 7 letter: bit 4 is the leftmost column.
const uint8_t *Glyph5x7(int ch);

// Smooth value noise in 0..1 over a 2-D lattice of the given cell size, tiling with `period`.
double Noise(uint64_t seed, double x, double y, double cell, int period = 0);

}  // namespace mkdata
