/*
 * Paints pictures whose pixels are palette indices, and supplies the colours, noise and lettering
 * for them. Colours given as red, green and blue become indices in Rgb, which Shade and Gradient
 * also go through, so the three share one set of permitted entries. Every drawing method ends in
 * Set: Text fetches a glyph's rows and paints them with Rect, Line stamps points or small
 * ellipses, and Blit copies from another canvas. Noise blends hashed grid values and depends on
 * its arguments alone. The only state kept between calls is the colour cache inside Rgb.
 */
#include "art.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "palette.h"

namespace mkdata {

// Finds the nearest palette entry by a full search, once for each of the 32768 cells made by the
// top five bits of each channel. All colours in a cell share one answer, so steps smaller than 8
// in a channel may change nothing.
uint8_t Rgb(int r, int g, int b) {
    // -1 marks a cell not searched yet; the element type must be signed and wide enough for 0 to
    // 254.
    static std::vector<int16_t> cube(32 * 32 * 32, -1);
    // Clamping lets callers pass overshooting values, as Gradient and Shade do, and keeps the key
    // below 32768.
    r = std::clamp(r, 0, 255);
    g = std::clamp(g, 0, 255);
    b = std::clamp(b, 0, 255);
    int key = (r >> 3) * 1024 + (g >> 3) * 32 + (b >> 3);
    if (cube[key] < 0) {
        // Entries 166 and 167 differ between the builds; never pick them.
        int best = 0, bestD = 1 << 30;
        // The search aims at the middle of the cell, not at the colour asked for, so the cached
        // entry does not depend on which colour came first. A red of 200 falls in 200 to 207 and
        // is matched as 204.
        int rr = (r & ~7) + 4, gg = (g & ~7) + 4, bb = (b & ~7) + 4;
        // The bound leaves out entry 255 as well, so no colour computed here ever yields it.
        for (int i = 0; i < 255; i++) {
            if (i == 166 || i == 167) continue;
            int dr = kGamePalette6[i * 3] * 255 / 63 - rr, dg = kGamePalette6[i * 3 + 1] * 255 / 63 - gg,
                db = kGamePalette6[i * 3 + 2] * 255 / 63 - bb;
            // Green differences weigh most and blue least. The largest possible sum is 9 * 255 *
            // 255 = 585225, well below the starting bestD.
            int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            // The strict comparison gives a tie to the lowest index.
            if (d < bestD) bestD = d, best = i;
        }
        cube[key] = int16_t(best);
    }
    return uint8_t(cube[key]);
}

// Widens the entry's 6-bit channels to 8 bits, scales them and searches again. Because Rgb matches
// cell middles and skips some entries, a factor of 1.0 may still return a different index.
uint8_t Shade(uint8_t index, double f) {
    int r = kGamePalette6[index * 3] * 255 / 63, g = kGamePalette6[index * 3 + 1] * 255 / 63,
        b = kGamePalette6[index * 3 + 2] * 255 / 63;
    return Rgb(int(r * f), int(g * f), int(b * f));
}

void Canvas::Rect(int x0, int y0, int rw, int rh, int c) {
    for (int y = y0; y < y0 + rh; y++)
        for (int x = x0; x < x0 + rw; x++) Set(x, y, c);
}

// The far edges lie at x0 + rw - 1 and y0 + rh - 1, inside the given size. Both sizes must be at
// least 1: with rw 0 the second loop would still set columns x0 and x0 - 1.
void Canvas::Frame(int x0, int y0, int rw, int rh, int c) {
    for (int x = x0; x < x0 + rw; x++) Set(x, y0, c), Set(x, y0 + rh - 1, c);
    for (int y = y0; y < y0 + rh; y++) Set(x0, y, c), Set(x0 + rw - 1, y, c);
}

void Canvas::Bevel(int x0, int y0, int rw, int rh, int light, int dark) {
    for (int x = x0; x < x0 + rw; x++) Set(x, y0, light), Set(x, y0 + rh - 1, dark);
    // The columns come after the rows and so decide the shared corners: bottom left ends up light
    // and top right dark. Swapping the loops would swap those two corners.
    for (int y = y0; y < y0 + rh; y++) Set(x0, y, light), Set(x0 + rw - 1, y, dark);
}

// Sets the pixels whose centre, half a pixel in from the corner, lies within the ellipse. With
// centre (2, 2) and both radii 1, pixels 1 and 2 on each axis sit 0.5 away and pass, giving a 2 by
// 2 block, while pixel 3 is 1.5 away.
void Canvas::Ellipse(double cx, double cy, double rx, double ry, int c) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); y++)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); x++) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) Set(x, y, c);
        }
}

void Canvas::Line(double x0, double y0, double x1, double y1, double thick, int c) {
    double len = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    // Two samples per pixel of the longer axis keep neighbouring samples less than a pixel apart,
    // so a thin line has no gaps: a length of 10 takes 20 steps. The minimum of 1 avoids dividing
    // by zero when both ends coincide.
    int steps = std::max(1, int(len * 2));
    for (int i = 0; i <= steps; i++) {
        double t = double(i) / steps;
        double x = x0 + (x1 - x0) * t, y = y0 + (y1 - y0) * t;
        if (thick <= 1.0) Set(int(std::floor(x)), int(std::floor(y)), c);
        else Ellipse(x, y, thick / 2, thick / 2, c);
    }
}

void Canvas::Text(int x, int y, const std::string &s, int scale, int c, int shadow, int spacing) {
    int pen = x;
    // Reading bytes as unsigned keeps codes above 127 positive, which the digit codes from 129 in
    // Glyph5x7 need.
    for (unsigned char ch : s) {
        const uint8_t *g = Glyph5x7(ch);
        // Pass 0 lays down the shadow and pass 1 the letter over it; a negative shadow colour
        // starts at pass 1. The shadow shifts by half the scale but at least one pixel: 1 at scale
        // 1, 2 at scale 4.
        for (int pass = shadow >= 0 ? 0 : 1; pass < 2; pass++) {
            int off = pass == 0 ? std::max(1, scale / 2) : 0;
            for (int r = 0; r < 7; r++)
                for (int col = 0; col < 5; col++)
                    if (g[r] & (16 >> col)) Rect(pen + col * scale + off, y + r * scale + off, scale, scale, pass ? c : shadow);
        }
        pen += (5 + spacing) * scale;
    }
}

// Leaves out the gap after the last letter, which Text still adds to its pen, and does not count
// the shadow's overhang. Two letters at scale 2 and spacing 1 give 2 * 6 * 2 - 2 = 22.
int TextWidth(const std::string &s, int scale, int spacing) {
    return s.empty() ? 0 : int(s.size()) * (5 + spacing) * scale - spacing * scale;
}

// A vertical gradient, ordered-dithered: the palette holds few steps between two colours, so
// each row mixes the neighbouring steps in a 4 by 4 pattern instead of showing hard bands.
void Canvas::Gradient(int x0, int y0, int rw, int rh, int r0, int g0, int b0, int r1, int g1, int b1) {
    static const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // (At the ends the pattern reaches a little past the two colours, so that the first and the
    // last step mix as well.)
    auto at = [&](double t) {
        return Rgb(int(r0 + (r1 - r0) * t), int(g0 + (g1 - g0) * t), int(b0 + (b1 - b0) * t));
    };
    // The tallest run of one palette step in the plain gradient sets how far the pattern reaches.
    int longest = 1, run = 1;
    for (int y = 1; y < rh; y++) {
        // Counts neighbouring rows that land on the same palette index, since bands come from the
        // palette and not from the colour arithmetic.
        run = at(double(y) / std::max(1, rh - 1)) == at(double(y - 1) / std::max(1, rh - 1)) ? run + 1 : 1;
        longest = std::max(longest, run);
    }
    // Measured in the gradient's own 0 to 1 range. With 64 rows and a longest run of 21, reach is
    // 1.5 * 21 / 63 = 0.5, and the pattern moves t by up to about 0.23, or nearly 15 rows, either
    // way. A single row gets no dithering and takes the first colour.
    const double reach = rh > 1 ? 1.5 * longest / (rh - 1) : 0;
    for (int y = 0; y < rh; y++) {
        const double t = rh > 1 ? double(y) / (rh - 1) : 0;
        for (int x = 0; x < rw; x++) {
            // The pattern follows canvas coordinates, not the rectangle's corner, so gradients
            // drawn side by side keep one unbroken pattern. The added 0.5 centres the 16
            // thresholds around zero.
            const double d = ((kBayer[(y0 + y) & 3][(x0 + x) & 3] + 0.5) / 16.0 - 0.5) * reach;
            Set(x0 + x, y0 + y, at(t + d));
        }
    }
}

void Canvas::Blit(const Canvas &src, int x, int y) {
    for (int yy = 0; yy < src.h; yy++)
        for (int xx = 0; xx < src.w; xx++) {
            int c = src.Get(xx, yy);
            // A negative source pixel is transparent and leaves the target as it was; index 0 is
            // an ordinary colour and is copied.
            if (c >= 0) Set(x + xx, y + yy, c);
        }
}

// Hashes a grid point to a repeatable value from 0 to 1, both included, taken from the low 24
// bits. Any change to the constants or shifts changes every picture built on Noise.
static double Lattice(uint64_t seed, int x, int y) {
    uint64_t h = seed ^ (uint64_t(uint32_t(x)) * 0x9E3779B97F4A7C15ull) ^ (uint64_t(uint32_t(y)) * 0xC2B2AE3D27D4EB4Full);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return double(h & 0xFFFFFF) / double(0xFFFFFF);
}

// Blends the values at the four corners of the cell around the point, so the result also stays
// within 0 to 1. The period counts cells, not pixels: cell 16 with period 4 repeats every 64
// units. The cell size must not be zero.
double Noise(uint64_t seed, double x, double y, double cell, int period) {
    double fx = x / cell, fy = y / cell;
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Smooths the blend so that its slope is zero at cell borders, where a straight blend would
    // show creases; 0.25 becomes about 0.156.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    auto L = [&](int a, int b) {
        if (period > 0) {
            // The remainder of a negative number is negative in C++, hence the second step: with
            // period 4, -1 becomes 3 and 4 becomes 0, so both edges of a tile read the same grid
            // values.
            a = ((a % period) + period) % period;
            b = ((b % period) + period) % period;
        }
        return Lattice(seed, a, b);
    };
    double v0 = L(ix, iy) * (1 - tx) + L(ix + 1, iy) * tx;
    double v1 = L(ix, iy + 1) * (1 - tx) + L(ix + 1, iy + 1) * tx;
    return v0 * (1 - ty) + v1 * ty;
}

// 5 by 7 letters for codes 32..126, seven rows each, bit 4 leftmost.
static const uint8_t kFont[95][7] = {
    {0, 0, 0, 0, 0, 0, 0},                          // space
    {4, 4, 4, 4, 4, 0, 4},                          // !
    {10, 10, 0, 0, 0, 0, 0},                        // "
    {10, 31, 10, 10, 10, 31, 10},                   // #
    {4, 15, 20, 14, 5, 30, 4},                      // $
    {25, 25, 2, 4, 8, 19, 19},                      // %
    {12, 18, 20, 8, 21, 18, 13},                    // &
    {4, 4, 0, 0, 0, 0, 0},                          // '
    {2, 4, 8, 8, 8, 4, 2},                          // (
    {8, 4, 2, 2, 2, 4, 8},                          // )
    {0, 4, 21, 14, 21, 4, 0},                       // *
    {0, 4, 4, 31, 4, 4, 0},                         // +
    {0, 0, 0, 0, 12, 4, 8},                         // ,
    {0, 0, 0, 31, 0, 0, 0},                         // -
    {0, 0, 0, 0, 0, 12, 12},                        // .
    {1, 1, 2, 4, 8, 16, 16},                        // /
    {14, 17, 19, 21, 25, 17, 14},                   // 0
    {4, 12, 4, 4, 4, 4, 14},                        // 1
    {14, 17, 1, 2, 4, 8, 31},                       // 2
    {31, 2, 4, 2, 1, 17, 14},                       // 3
    {2, 6, 10, 18, 31, 2, 2},                       // 4
    {31, 16, 30, 1, 1, 17, 14},                     // 5
    {6, 8, 16, 30, 17, 17, 14},                     // 6
    {31, 1, 2, 4, 8, 8, 8},                         // 7
    {14, 17, 17, 14, 17, 17, 14},                   // 8
    {14, 17, 17, 15, 1, 2, 12},                     // 9
    {0, 12, 12, 0, 12, 12, 0},                      // :
    {0, 12, 12, 0, 12, 4, 8},                       // ;
    {2, 4, 8, 16, 8, 4, 2},                         // <
    {0, 0, 31, 0, 31, 0, 0},                        // =
    {8, 4, 2, 1, 2, 4, 8},                          // >
    {14, 17, 1, 2, 4, 0, 4},                        // ?
    {14, 17, 1, 13, 21, 21, 14},                    // @
    {14, 17, 17, 31, 17, 17, 17},                   // A
    {30, 17, 17, 30, 17, 17, 30},                   // B
    {14, 17, 16, 16, 16, 17, 14},                   // C
    {28, 18, 17, 17, 17, 18, 28},                   // D
    {31, 16, 16, 30, 16, 16, 31},                   // E
    {31, 16, 16, 30, 16, 16, 16},                   // F
    {14, 17, 16, 23, 17, 17, 15},                   // G
    {17, 17, 17, 31, 17, 17, 17},                   // H
    {14, 4, 4, 4, 4, 4, 14},                        // I
    {7, 2, 2, 2, 2, 18, 12},                        // J
    {17, 18, 20, 24, 20, 18, 17},                   // K
    {16, 16, 16, 16, 16, 16, 31},                   // L
    {17, 27, 21, 21, 17, 17, 17},                   // M
    {17, 17, 25, 21, 19, 17, 17},                   // N
    {14, 17, 17, 17, 17, 17, 14},                   // O
    {30, 17, 17, 30, 16, 16, 16},                   // P
    {14, 17, 17, 17, 21, 18, 13},                   // Q
    {30, 17, 17, 30, 20, 18, 17},                   // R
    {15, 16, 16, 14, 1, 1, 30},                     // S
    {31, 4, 4, 4, 4, 4, 4},                         // T
    {17, 17, 17, 17, 17, 17, 14},                   // U
    {17, 17, 17, 17, 17, 10, 4},                    // V
    {17, 17, 17, 21, 21, 21, 10},                   // W
    {17, 17, 10, 4, 10, 17, 17},                    // X
    {17, 17, 10, 4, 4, 4, 4},                       // Y
    {31, 1, 2, 4, 8, 16, 31},                       // Z
    {14, 8, 8, 8, 8, 8, 14},                        // [
    {16, 16, 8, 4, 2, 1, 1},                        // backslash
    {14, 2, 2, 2, 2, 2, 14},                        // ]
    {4, 10, 17, 0, 0, 0, 0},                        // ^
    {0, 0, 0, 0, 0, 0, 31},                         // _
    {8, 4, 0, 0, 0, 0, 0},                          // `
    {0, 0, 14, 1, 15, 17, 15},                      // a
    {16, 16, 22, 25, 17, 17, 30},                   // b
    {0, 0, 14, 16, 16, 17, 14},                     // c
    {1, 1, 13, 19, 17, 17, 15},                     // d
    {0, 0, 14, 17, 31, 16, 14},                     // e
    {6, 9, 8, 28, 8, 8, 8},                         // f
    {0, 15, 17, 17, 15, 1, 14},                     // g
    {16, 16, 22, 25, 17, 17, 17},                   // h
    {4, 0, 12, 4, 4, 4, 14},                        // i
    {2, 0, 6, 2, 2, 18, 12},                        // j
    {16, 16, 18, 20, 24, 20, 18},                   // k
    {12, 4, 4, 4, 4, 4, 14},                        // l
    {0, 0, 26, 21, 21, 17, 17},                     // m
    {0, 0, 22, 25, 17, 17, 17},                     // n
    {0, 0, 14, 17, 17, 17, 14},                     // o
    {0, 0, 30, 17, 30, 16, 16},                     // p
    {0, 0, 13, 19, 15, 1, 1},                       // q
    {0, 0, 22, 25, 16, 16, 16},                     // r
    {0, 0, 14, 16, 14, 1, 30},                      // s
    {8, 8, 28, 8, 8, 9, 6},                         // t
    {0, 0, 17, 17, 17, 19, 13},                     // u
    {0, 0, 17, 17, 17, 10, 4},                      // v
    {0, 0, 17, 17, 21, 21, 10},                     // w
    {0, 0, 17, 10, 4, 10, 17},                      // x
    {0, 0, 17, 17, 15, 1, 14},                      // y
    {0, 0, 31, 2, 4, 8, 31},                        // z
    {2, 4, 4, 8, 4, 4, 2},                          // {
    {4, 4, 4, 4, 4, 4, 4},                          // |
    {8, 4, 4, 2, 4, 4, 8},                          // }
    {0, 0, 8, 21, 2, 0, 0},                         // ~
};

// Returns seven rows in static storage and never null, so Text draws without a check. Codes 129 to
// 138 are a second set of digits: 129 gives row 16 of the font, the 0. Any other code, a line
// break included, shows as a solid block.
const uint8_t *Glyph5x7(int ch) {
    static const uint8_t block[7] = {31, 31, 31, 31, 31, 31, 31};
    if (ch >= 32 && ch <= 126) return kFont[ch - 32];
    if (ch >= 129 && ch <= 138) return kFont['0' - 32 + ch - 129];
    return block;
}

}  // namespace mkdata
