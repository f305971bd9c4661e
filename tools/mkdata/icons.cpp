// Program icons: a corridor of brick running to a lit door, in each game's own colours.
#include "icons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "png_out.h"

namespace mkdata {

namespace {

struct Rgb {
    double r, g, b;
};

Rgb Mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
Rgb Scale(Rgb a, double k) { return {a.r * k, a.g * k, a.b * k}; }

struct Theme {
    Rgb frame, brick, mortar, floor, ceiling, door, glow;
};

// One pixel of the icon, at (u, v) in -1..1 with y down.
Rgb Shade(const Theme &t, double u, double v) {
    const double au = std::fabs(u), av = std::fabs(v);
    const double edge = std::max(au, av);
    const double depth = 0.18 / std::max(edge, 1e-6);  // 0.18 at the frame, growing inward
    if (depth > 0.72) {
        // The far wall: a door whose light spills out.
        const double du = u / (0.18 / 0.72), dv = v / (0.18 / 0.72);
        if (std::fabs(du) < 0.55 && dv > -0.8) {
            double k = 1.0 - 0.35 * std::fabs(du) / 0.55;
            if (std::fabs(du) < 0.04) k *= 0.5;  // the seam of the two leaves
            return Scale(t.door, k);
        }
        return Mix(Scale(t.brick, 0.35), t.glow, 0.25);
    }
    const double fog = std::clamp(1.2 - depth * 1.1, 0.25, 1.0);
    const double glow = std::clamp((depth - 0.4) * 1.5, 0.0, 0.5);
    Rgb c;
    if (au >= av) {
        // Side walls: courses of brick laid along the depth.
        const double along = depth * 9.0, up = (v / au) * 3.0 + 3.0;
        const int course = int(std::floor(up));
        const double bx = along + (course & 1) * 0.5;
        const bool mortar = (up - course) < 0.14 || (bx - std::floor(bx)) < 0.08;
        const double grain = 0.9 + 0.1 * std::sin(course * 12.9898 + std::floor(bx) * 78.233);
        c = mortar ? t.mortar : Scale(t.brick, grain * (u < 0 ? 1.0 : 0.8));
    } else {
        const bool floor = v > 0;
        const double tile = depth * 9.0;
        const bool line = (tile - std::floor(tile)) < 0.1;
        c = floor ? Scale(t.floor, line ? 0.75 : 1.0) : t.ceiling;
    }
    return Mix(Scale(c, fog), t.glow, glow);
}

Theme ThemeOf(bool buildA) {
    if (buildA)
        return {{0.35, 0.05, 0.05}, {0.45, 0.5, 0.62}, {0.2, 0.22, 0.28}, {0.42, 0.4, 0.36},
                {0.16, 0.16, 0.2},  {0.95, 0.75, 0.2}, {1.0, 0.85, 0.45}};
    return {{0.25, 0.12, 0.05}, {0.6, 0.42, 0.3}, {0.25, 0.18, 0.14}, {0.35, 0.3, 0.28},
            {0.12, 0.1, 0.1},   {1.0, 0.5, 0.15}, {1.0, 0.6, 0.3}};
}

}  // namespace

std::vector<uint8_t> DrawIcon(bool buildA, int size, uint8_t palette[768]) {
    // A 6 by 7 by 6 colour cube covers the icon's ramps well enough at these sizes.
    for (int i = 0; i < 256; i++) {
        int r = 0, g = 0, b = 0;
        if (i < 252) r = (i / 42) * 51, g = ((i / 6) % 7) * 255 / 6, b = (i % 6) * 51;
        palette[i * 3] = uint8_t(r), palette[i * 3 + 1] = uint8_t(g), palette[i * 3 + 2] = uint8_t(b);
    }
    const Theme theme = ThemeOf(buildA);
    std::vector<uint8_t> pixels(size_t(size) * size_t(size));
    for (int y = 0; y < size; y++)
        for (int x = 0; x < size; x++) {
            // Four samples a pixel smooth the brick edges.
            Rgb sum{0, 0, 0};
            for (int s = 0; s < 4; s++) {
                const double u = (x + 0.25 + 0.5 * (s & 1)) / size * 2 - 1;
                const double v = (y + 0.25 + 0.5 * (s >> 1)) / size * 2 - 1;
                Rgb c = std::max(std::fabs(u), std::fabs(v)) > 0.88 ? theme.frame : Shade(theme, u / 0.88, v / 0.88);
                sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4};
            }
            auto level = [](double c, int steps) {
                return std::clamp(int(std::lround(std::clamp(c, 0.0, 1.0) * (steps - 1))), 0, steps - 1);
            };
            pixels[size_t(y) * size + x] = uint8_t(level(sum.r, 6) * 42 + level(sum.g, 7) * 6 + level(sum.b, 6));
        }
    return pixels;
}

bool WriteIcon(bool buildA, int size, const std::string &path) {
    if (size < 16 || size > 1024) return false;
    uint8_t palette[768];
    const std::vector<uint8_t> pixels = DrawIcon(buildA, size, palette);
    return WritePalettedPng(path, size, size, pixels, palette);
}

}  // namespace mkdata
