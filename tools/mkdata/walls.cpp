// Wall textures: stone, brick, wood, metal and more, with banners, lights and other variants.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "content.h"
#include "levels.h"
#include "palette.h"

namespace mkdata {

namespace {

struct Tex {
    double v[64][64];  // brightness factor per texel [x][y]
    int base[64][64];  // palette index per texel before shading
};

using Px = std::vector<uint8_t>;  // 64*64 by [x*64+y]

struct Material {
    int r, g, b;
};

void Put(Canvas &c, int x, int y, int col) { c.Set(x & 63, y & 63, col); }

// The palette colour for a material at brightness k, from a ramp of the material's own colours:
// steps whose nearest palette colour strays from the material's hue take a neighbouring step's
// colour instead, so that bright grain never shows as specks of another colour.
int MaterialShade(const Material &m, double k) {
    static uint8_t pal[768];
    static bool loaded = false;
    if (!loaded) PaletteRgb8(true, pal), loaded = true;
    constexpr int kSteps = 12;
    constexpr double kLow = 0.45, kStep = 0.07;
    auto hueError = [&](int i) {
        const double r = pal[i * 3], g = pal[i * 3 + 1], b = pal[i * 3 + 2], cs = std::max(1.0, r + g + b);
        const double ms = std::max(1.0, double(m.r + m.g + m.b));
        const double hr = r / cs - m.r / ms, hg = g / cs - m.g / ms, hb = b / cs - m.b / ms;
        return std::sqrt(hr * hr + hg * hg + hb * hb);
    };
    int ramp[kSteps];
    bool good[kSteps];
    for (int i = 0; i < kSteps; i++) {
        const double f = kLow + kStep * i;
        ramp[i] = Rgb(int(m.r * f), int(m.g * f), int(m.b * f));
        good[i] = hueError(ramp[i]) < 0.06;
    }
    int i = std::clamp(int(std::lround((k - kLow) / kStep)), 0, kSteps - 1);
    for (int d = 0; d < kSteps && !good[i]; d++) {
        if (i - d >= 0 && good[i - d]) return ramp[i - d];
        if (i + d < kSteps && good[i + d]) return ramp[i + d];
    }
    return ramp[i];
}

// Blocks in courses: mortar lines, a brightness per block and fine grain.
void Masonry(Canvas &c, uint64_t seed, Material m, int courseH, int minW, int maxW, int mortar, double vary) {
    Rng rng(seed);
    for (int row = 0; row < 64 / courseH; row++) {
        int x = rng.Below(maxW);
        while (x < 64 + maxW) {
            int w = rng.Range(minW, maxW);
            double f = 1.0 + (rng.Unit() - 0.5) * vary;
            for (int yy = 0; yy < courseH; yy++)
                for (int xx = 0; xx < w; xx++) {
                    int px = x + xx, py = row * courseH + yy;
                    double n = Noise(seed + 7, px, py, 3, 0) * 0.25 + Noise(seed + 9, px, py, 9, 0) * 0.15;
                    double edge = (xx == 0 || yy == 0) ? 0.55 : (xx == w - 1 || yy == courseH - 1) ? 0.8 : 1.0;
                    double k = f * (0.85 + n) * edge;
                    int col = MaterialShade(m, k);
                    if (xx == 0 || yy == 0) col = mortar;
                    Put(c, px, py, col);
                }
            x += w;
        }
    }
}

void Planks(Canvas &c, uint64_t seed, Material m) {
    Rng rng(seed);
    int x = 0;
    while (x < 64) {
        int w = rng.Range(10, 16);
        if (x + w > 64 || 64 - (x + w) < 8) w = 64 - x;
        double f = 0.85 + rng.Unit() * 0.3;
        double phase = rng.Unit() * 10;
        for (int xx = 0; xx < w; xx++)
            for (int y = 0; y < 64; y++) {
                double grain = 0.12 * std::sin((xx + phase) * 1.3 + Noise(seed + x, xx, y, 6) * 6.0);
                double k = f * (0.9 + grain + Noise(seed + 3, x + xx, y, 2) * 0.1);
                if (xx == 0) k *= 0.45;
                if (xx == w - 1) k *= 0.75;
                Put(c, x + xx, y, Rgb(int(m.r * k), int(m.g * k), int(m.b * k)));
            }
        x += w;
    }
    // A cross rail with pegs.
    for (int y : {10, 52})
        for (int xx = 0; xx < 64; xx++) {
            Put(c, xx, y, Rgb(m.r * 6 / 10, m.g * 6 / 10, m.b * 6 / 10));
            Put(c, xx, y + 1, Rgb(m.r * 11 / 10, m.g * 11 / 10, m.b * 11 / 10));
        }
}

void Plates(Canvas &c, uint64_t seed, Material m, bool rivets) {
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            int lx = x % 32, ly = y % 32;
            double k = 0.8 + 0.25 * (1.0 - ly / 32.0) + Noise(seed, x, y, 4) * 0.1;
            if (lx == 0 || ly == 0) k = 0.45;
            if (lx == 31 || ly == 31) k = 1.2;
            Put(c, x, y, Rgb(int(m.r * k), int(m.g * k), int(m.b * k)));
        }
    if (rivets)
        for (int py = 0; py < 64; py += 32)
            for (int px = 0; px < 64; px += 32)
                for (int ry : {4, 27})
                    for (int rx : {4, 27}) {
                        c.Ellipse(px + rx, py + ry, 1.6, 1.6, Rgb(m.r * 3 / 2, m.g * 3 / 2, m.b * 3 / 2));
                        c.Set(px + rx + 1, py + ry + 1, Rgb(m.r / 3, m.g / 3, m.b / 3));
                    }
}

void Marble(Canvas &c, uint64_t seed, Material m) {
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            double t = x * 0.09 + y * 0.05 + 4.0 * Noise(seed, x, y, 12, 0) + 2.0 * Noise(seed + 1, x, y, 5, 0);
            double vein = std::pow(std::fabs(std::sin(t * 3.14159)), 0.25);
            double k = 0.7 + 0.35 * vein;
            int lx = x % 32, ly = y % 32;
            if (lx == 0 || ly == 0) k *= 0.6;
            Put(c, x, y, Rgb(int(m.r * k), int(m.g * k), int(m.b * k)));
        }
}

void Tiles(Canvas &c, Material m) {
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            int lx = x % 16, ly = y % 16;
            double k = (lx == 0 || ly == 0) ? 0.55 : (lx == 1 || ly == 1) ? 1.1 : 0.95;
            Put(c, x, y, Rgb(int(m.r * k), int(m.g * k), int(m.b * k)));
        }
}

void Base(Canvas &c, int code) {
    uint64_t s = uint64_t(code) * 7919;
    switch (code) {
    case WC_STONE: case WC_STONE_MOSS: case WC_STONE_BANNER_RED: case WC_STONE_BANNER_BLUE:
    case WC_STONE_LIGHT: case WC_STONE_EMBLEM: case WC_STONE_CRACKED:
        Masonry(c, 11, {150, 150, 150}, 16, 14, 26, Rgb(70, 70, 70), 0.35);
        break;
    case WC_STONE_DARK:
        Masonry(c, 12, {95, 95, 100}, 16, 12, 22, Rgb(40, 40, 40), 0.3);
        break;
    case WC_BRICK: case WC_BRICK_BANNER: case WC_BRICK_LIGHT: case WC_BRICK_SIGN: case WC_BRICK_CRACKED:
        Masonry(c, 21, {170, 70, 50}, 8, 16, 16, Rgb(150, 140, 130), 0.25);
        break;
    case WC_BRICK_BROWN: case WC_BRICK_EMBLEM:
        Masonry(c, 22, {140, 95, 60}, 8, 16, 16, Rgb(90, 80, 70), 0.25);
        break;
    case WC_BRICK_DARK:
        Masonry(c, 23, {100, 45, 35}, 8, 16, 16, Rgb(60, 55, 50), 0.25);
        break;
    case WC_WOOD: case WC_WOOD_BANNER: case WC_WOOD_LIGHT: case WC_WOOD_EMBLEM: case WC_WOOD_SHELF:
    case WC_WOOD_PAINTING: case WC_WOOD_CRACKED:
        Planks(c, 31, {150, 100, 55});
        break;
    case WC_WOOD_DARK:
        Planks(c, 32, {95, 60, 35});
        break;
    case WC_METAL: case WC_METAL_LIGHT: case WC_METAL_VENT: case WC_METAL_STRIPES: case WC_METAL_PIPES:
    case WC_METAL_PANEL: case WC_SWITCH: case WC_SWITCH_THROWN:
        Plates(c, 41, {120, 125, 135}, false);
        break;
    case WC_METAL_RIVETS:
        Plates(c, 42, {120, 125, 135}, true);
        break;
    case WC_METAL_BLUE:
        Plates(c, 43, {70, 90, 150}, true);
        break;
    case WC_BLUESTONE: case WC_BLUESTONE_BANNER: case WC_BLUESTONE_LIGHT: case WC_BLUESTONE_CELL:
        Masonry(c, 51, {70, 80, 160}, 16, 16, 24, Rgb(30, 30, 70), 0.3);
        break;
    case WC_GREENSTONE: case WC_GREENSTONE_LIGHT:
        Masonry(c, 52, {80, 130, 80}, 16, 12, 20, Rgb(40, 60, 40), 0.3);
        break;
    case WC_ELEVATOR: case WC_ELEVATOR_PANEL:
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                double k = 0.8 + 0.2 * std::sin(x * 0.8) + Noise(s, x, y, 3) * 0.08;
                if (x % 8 == 0) k = 0.5;
                Put(c, x, y, Rgb(int(150 * k), int(140 * k), int(110 * k)));
            }
        break;
    case WC_MARBLE: case WC_MARBLE_BANNER: case WC_MARBLE_LIGHT:
        Marble(c, 61, {200, 195, 185});
        break;
    case WC_PURPLE: case WC_PURPLE_LIGHT:
        Masonry(c, 71, {120, 60, 130}, 16, 14, 22, Rgb(50, 20, 55), 0.3);
        break;
    case WC_TILE:
        Tiles(c, {210, 210, 200});
        break;
    default:
        Masonry(c, s, {130, 130, 130}, 16, 14, 24, Rgb(60, 60, 60), 0.3);
        break;
    }
}

void Banner(Canvas &c, int r, int g, int b, uint64_t seed) {
    int x0 = 20, w = 24;
    for (int y = 2; y < 58; y++)
        for (int x = x0; x < x0 + w; x++) {
            double fold = 0.85 + 0.15 * std::sin((x - x0) * 0.8);
            int cut = y > 50 ? std::abs(x - (x0 + w / 2)) < (y - 50) * 2 : 0;
            if (cut) continue;
            bool trim = x == x0 || x == x0 + w - 1 || y == 2;
            int col = trim ? Rgb(220, 180, 40) : Rgb(int(r * fold), int(g * fold), int(b * fold));
            c.Set(x, y, col);
        }
    c.Rect(x0 - 2, 1, w + 4, 2, Rgb(90, 60, 30));
    // An emblem: a ring with a star.
    c.Ellipse(32, 24, 8, 8, Rgb(220, 180, 40));
    c.Ellipse(32, 24, 6, 6, Rgb(r / 2, g / 2, b / 2));
    for (int k = 0; k < 5; k++) {
        double a = k * 2 * 3.14159 / 5 - 3.14159 / 2;
        c.Line(32, 24, 32 + std::cos(a) * 5, 24 + std::sin(a) * 5, 1, Rgb(240, 210, 70));
    }
    (void)seed;
}

void Light(Canvas &c, int hue) {
    // A wall lamp with a warm glow around it.
    for (int y = 8; y < 40; y++)
        for (int x = 16; x < 48; x++) {
            double d = std::hypot(x - 32 + 0.5, y - 22 + 0.5);
            if (d < 15) {
                int old = c.Get(x, y);
                if (old >= 0) c.Set(x, y, Shade(uint8_t(old), 1.0 + (15 - d) / 15.0 * 0.6));
            }
        }
    c.Rect(28, 26, 8, 10, Rgb(60, 50, 40));
    c.Ellipse(32, 20, 5, 7, hue ? Rgb(180, 220, 255) : Rgb(255, 230, 120));
    c.Ellipse(32, 20, 2.5, 4, Rgb(255, 255, 230));
    c.Rect(27, 36, 10, 2, Rgb(90, 80, 60));
}

void Overlay(Canvas &c, int code) {
    switch (code) {
    case WC_STONE_BANNER_RED: case WC_BRICK_BANNER: case WC_MARBLE_BANNER: Banner(c, 170, 25, 25, code); break;
    case WC_STONE_BANNER_BLUE: case WC_BLUESTONE_BANNER: case WC_WOOD_BANNER: Banner(c, 35, 50, 170, code); break;
    case WC_STONE_LIGHT: case WC_BRICK_LIGHT: case WC_WOOD_LIGHT: case WC_MARBLE_LIGHT: case WC_GREENSTONE_LIGHT:
    case WC_PURPLE_LIGHT: Light(c, 0); break;
    case WC_METAL_LIGHT: case WC_BLUESTONE_LIGHT: Light(c, 1); break;
    case WC_STONE_MOSS:
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                if (Noise(5, x, y, 6) * (0.6 + y / 90.0) > 0.62) c.Set(x, y, Rgb(50, 110 + (x * y) % 30, 40));
        break;
    case WC_STONE_EMBLEM: case WC_BRICK_EMBLEM: case WC_WOOD_EMBLEM:
        c.Ellipse(32, 30, 14, 14, Rgb(200, 170, 60));
        c.Ellipse(32, 30, 11, 11, Rgb(110, 20, 20));
        c.Line(24, 22, 40, 38, 3, Rgb(220, 200, 90));
        c.Line(40, 22, 24, 38, 3, Rgb(220, 200, 90));
        break;
    case WC_STONE_CRACKED: case WC_BRICK_CRACKED: case WC_WOOD_CRACKED: {
        Rng r{uint64_t(code)};
        double x = 20 + r.Below(20), y = 0;
        while (y < 64) {
            double nx = x + r.Range(-5, 5), ny = y + r.Range(4, 9);
            c.Line(x, y, nx, ny, 1.5, Rgb(25, 25, 25));
            x = nx;
            y = ny;
        }
        break;
    }
    case WC_BRICK_SIGN:
        c.Rect(12, 20, 40, 20, Rgb(60, 40, 20));
        c.Rect(14, 22, 36, 16, Rgb(200, 190, 150));
        c.Text(17, 26, "EXIT", 2, Rgb(140, 20, 20));
        c.Text(17, 26, "", 1, 0);
        break;
    case WC_WOOD_SHELF:
        for (int sy : {6, 26, 46}) {
            c.Rect(2, sy + 16, 60, 3, Rgb(80, 50, 25));
            Rng r{uint64_t(sy)};
            for (int x = 4; x < 60;) {
                int w = r.Range(2, 4), h = r.Range(10, 15);
                int col = Rgb(r.Range(60, 200), r.Range(30, 120), r.Range(30, 120));
                c.Rect(x, sy + 16 - h, w, h, col);
                x += w + (r.Chance(20) ? 2 : 0);
            }
        }
        break;
    case WC_WOOD_PAINTING:
        c.Rect(12, 10, 40, 34, Rgb(200, 160, 50));
        c.Gradient(15, 13, 34, 28, 90, 140, 220, 230, 200, 140);
        c.Ellipse(32, 36, 18, 6, Rgb(60, 110, 50));
        c.Ellipse(40, 20, 3, 3, Rgb(255, 240, 160));
        break;
    case WC_METAL_VENT:
        c.Rect(14, 16, 36, 30, Rgb(40, 40, 45));
        for (int y = 18; y < 45; y += 4) c.Rect(16, y, 32, 2, Rgb(150, 150, 160));
        break;
    case WC_METAL_STRIPES:
        for (int y = 44; y < 60; y++)
            for (int x = 0; x < 64; x++) c.Set(x, y, ((x + y) / 6) % 2 ? Rgb(230, 200, 30) : Rgb(30, 30, 30));
        break;
    case WC_METAL_PIPES:
        for (int px : {12, 30, 48}) {
            for (int x = -4; x <= 4; x++)
                for (int y = 0; y < 64; y++) c.Set(px + x, y, Rgb(int(110 + 60 * std::cos(x * 0.35)), int(90 + 50 * std::cos(x * 0.35)), 60));
            c.Rect(px - 6, 20, 12, 4, Rgb(80, 70, 50));
        }
        break;
    case WC_METAL_PANEL: case WC_ELEVATOR_PANEL:
        c.Rect(16, 14, 32, 36, Rgb(50, 55, 60));
        c.Bevel(16, 14, 32, 36, Rgb(170, 170, 180), Rgb(20, 20, 25));
        for (int k = 0; k < 6; k++)
            c.Ellipse(24 + (k % 2) * 16, 22 + (k / 2) * 10, 3, 3, k % 3 == 0 ? Rgb(220, 40, 40) : k % 3 == 1 ? Rgb(40, 200, 60) : Rgb(240, 220, 60));
        break;
    case WC_BLUESTONE_CELL:
        c.Rect(10, 8, 44, 48, Rgb(15, 15, 25));
        for (int x = 12; x < 54; x += 7) c.Rect(x, 8, 3, 48, Rgb(120, 120, 130));
        c.Rect(10, 8, 44, 3, Rgb(120, 120, 130));
        break;
    case WC_SWITCH: case WC_SWITCH_THROWN: {
        bool up = code == WC_SWITCH;
        c.Rect(18, 12, 28, 40, Rgb(40, 40, 48));
        c.Bevel(18, 12, 28, 40, Rgb(180, 180, 190), Rgb(20, 20, 20));
        c.Rect(29, 20, 6, 24, Rgb(15, 15, 15));
        int ky = up ? 20 : 38;
        c.Line(32, 32, 32, ky, 3, Rgb(190, 190, 200));
        c.Ellipse(32, ky, 4, 4, up ? Rgb(220, 40, 40) : Rgb(40, 210, 70));
        c.Ellipse(24, 16, 1.5, 1.5, up ? Rgb(255, 60, 60) : Rgb(90, 30, 30));
        c.Ellipse(40, 16, 1.5, 1.5, up ? Rgb(40, 80, 40) : Rgb(60, 255, 90));
        break;
    }
    default:
        break;
    }
}

Canvas Door(int kind) {
    Canvas c(64, 64, 0);
    switch (kind) {
    case 0:  // ordinary door: metal slabs with a handle
        Plates(c, 81, {90, 110, 120}, true);
        c.Rect(50, 28, 6, 8, Rgb(200, 180, 80));
        break;
    case 1:  // jamb
        Plates(c, 82, {110, 110, 115}, false);
        c.Rect(0, 0, 12, 64, Rgb(70, 70, 75));
        c.Rect(52, 0, 12, 64, Rgb(70, 70, 75));
        for (int y = 4; y < 64; y += 12) c.Rect(4, y, 4, 6, Rgb(160, 160, 170)), c.Rect(56, y, 4, 6, Rgb(160, 160, 170));
        break;
    case 2:  // elevator door: two leaves with a seam and an arrow
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                double k = 0.8 + 0.2 * std::cos((x % 32) * 0.2) + Noise(83, x, y, 3) * 0.05;
                c.Set(x, y, Rgb(int(170 * k), int(160 * k), int(120 * k)));
            }
        c.Rect(31, 0, 2, 64, Rgb(40, 35, 20));
        c.Line(20, 40, 32, 26, 3, Rgb(240, 220, 90));
        c.Line(44, 40, 32, 26, 3, Rgb(240, 220, 90));
        break;
    default:  // locked door: the ordinary door with a golden lock plate
        Plates(c, 84, {120, 80, 70}, true);
        c.Rect(22, 20, 20, 26, Rgb(200, 170, 50));
        c.Bevel(22, 20, 20, 26, Rgb(255, 230, 120), Rgb(110, 80, 20));
        c.Ellipse(32, 30, 3.5, 3.5, Rgb(30, 20, 10));
        c.Rect(31, 30, 2, 9, Rgb(30, 20, 10));
        break;
    }
    return c;
}

WallTexture ToPage(const Canvas &c, double shade) {
    WallTexture t;
    for (int u = 0; u < 64; u++)
        for (int v = 0; v < 64; v++) {
            int col = c.Get(u, v);
            if (col < 0) col = 0;
            t.texel[u * 64 + v] = shade < 1.0 ? Shade(uint8_t(col), shade) : uint8_t(col);
        }
    return t;
}

}  // namespace

std::vector<WallTexture> MakeWalls() {
    std::vector<WallTexture> pages;
    for (int code = 1; code <= kWallCodesWithPages; code++) {
        Canvas c(64, 64, 0);
        Base(c, code);
        Overlay(c, code);
        pages.push_back(ToPage(c, 1.0));
        pages.push_back(ToPage(c, 0.78));
    }
    for (int kind = 0; kind < 4; kind++) {
        Canvas c = Door(kind);
        pages.push_back(ToPage(c, 1.0));
        pages.push_back(ToPage(c, 0.78));
    }
    return pages;
}

}  // namespace mkdata
