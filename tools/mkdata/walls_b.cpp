// Build B's wall set: fieldstone, cinder block, corrugated iron, tread plate, slate, plaster,
// basalt with glowing seams and layered sandstone, with placards, caged lamps, soot and stencils.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "levels.h"
#include "wall_surface.h"

namespace mkdata {

namespace {

// Rounded stones of uneven size packed in ash mortar (cells around jittered points on the torus).
void Fieldstone(Surface &s, uint64_t seed, Material stone, Material alt, Material mortar) {
    // Finds, for each texel, the nearest and second nearest of 25 jittered sites. The nearest
    // decides which stone it is, and the gap between the two distances decides whether it is
    // mortar, so joints form by themselves halfway between stones.
    const int m = s.Add(stone), a = s.Add(alt), g = s.Add(mortar);
    Rng rng(seed);
    constexpr int kCells = 5, kSize = 64 / kCells + 1;
    double px[kCells * kCells], py[kCells * kCells], tone[kCells * kCells];
    bool other[kCells * kCells];
    for (int i = 0; i < kCells * kCells; i++) {
        // For a draw from 0 to 1 the site stays between 0.2 and 0.8 of its 12.8-texel cell, 2.56
        // to 10.24 in the first one, so sites in neighbouring cells are at least 5.12 apart.
        px[i] = (i % kCells + 0.2 + rng.Unit() * 0.6) * 64.0 / kCells;
        py[i] = (i / kCells + 0.2 + rng.Unit() * 0.6) * 64.0 / kCells;
        tone[i] = 0.85 + rng.Unit() * 0.3;
        other[i] = rng.Chance(30);
    }
    (void)kSize;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            double d1 = 1e9, d2 = 1e9;
            int best = 0;
            for (int i = 0; i < kCells * kCells; i++)
                for (int wrap = -1; wrap <= 1; wrap++) {
                    // Testing a copy one page width to either side lets a stone carry on across
                    // the left and right edges. The 1.25 makes vertical distances count for more,
                    // so stones come out wider than tall.
                    const double d = std::hypot(x + 0.5 - px[i] - wrap * 64, (y + 0.5 - py[i]) * 1.25);
                    // d2 has to take the old d1 before d1 is overwritten; the comma operator
                    // guarantees that order.
                    if (d < d1) d2 = d1, d1 = d, best = i;
                    else if (d < d2) d2 = d;
                }
            // Half the difference is zero on the border between two stones and grows inward; the
            // noise roughens the outline. Before noise, distances 5 and 6 give 0.5, which is
            // mortar, while 3 and 11 give 4, the full height of the stone.
            const double edge = (d2 - d1) / 2 + (TileNoise(seed + 1, x, y, 2) - 0.5) * 0.8;
            if (edge < 1.0) {
                s.Put(x, y, g, 0.8 + 0.3 * TileNoise(seed + 2, x, y, 4), 0.0);
                continue;
            }
            // The square root further down lifts the rim steeply and flattens the top: the height
            // is 0.75 at edge = 1 and stays at 1.1 from edge = 4 on.
            const double dome = std::min(1.0, edge / 4.0);
            s.Put(x, y, other[best] ? a : m,
                  tone[best] * (0.88 + 0.2 * TileNoise(seed + 3, x, y, 4) + 0.08 * TileNoise(seed + 4, x, y, 2)),
                  0.4 + 0.7 * std::sqrt(dome));
        }
}

// Corrugated sheets: horizontal waves, overlapping seams, rivet rows and rust running down.
void Corrugated(Surface &s, uint64_t seed, Material iron, Material rust) {
    const int m = s.Add(iron), r = s.Add(rust);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            // One wave takes 8 rows, so 8 whole waves fit the page. Crests fall on rows 2, 10, 18
            // and so on, which is where the rivets are placed.
            const double wave = 0.5 + 0.5 * std::sin(y * 3.14159 / 4);
            const bool seam = x % 32 == 0;
            // Halving y stretches the patches into upright streaks. Below row 40 the added term
            // grows to about 0.38, so on the last row a noise of 0.24 is enough to pass the 0.62
            // for rust.
            const double rusty = TileNoise(seed, x, y * 0.5, 8) * 0.7 + TileNoise(seed + 1, x, y, 4) * 0.3 +
                                 (y > 40 ? (y - 40) / 60.0 : 0);
            s.Put(x, y, rusty > 0.62 ? r : m, 0.92 + 0.1 * TileNoise(seed + 2, x, y, 2), seam ? 0.1 : 0.3 + 0.7 * wave);
        }
    for (int sx : {2, 34})
        for (int y = 2; y < 64; y += 8) {
            s.Ellipse(sx + 0.5, y + 0.5, 1.3, 1.3, m, 1.0, 1.2, 0.6);
            for (int k = 2; k < 9; k++) s.Tint(sx, y + k, 0.88);  // a rust tear under each rivet
        }
}

// Steel tread plate: raised diamond bosses in offset rows, welded at the sheet edges.
void Tread(Surface &s, uint64_t seed, Material steel) {
    const int m = s.Add(steel);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            const int row = y / 8, lx = (x + (row % 2) * 4) % 8, ly = y % 8;
            // The first test is a diamond of 13 texels around (4, 4); the second drops the two at
            // (3, 3) and (5, 5), which leaves a boss leaning up to the right.
            const bool boss = (std::abs(lx - 4) + std::abs(ly - 4) <= 2) && ((lx - 4) * (ly - 4) <= 0);
            // The weld is tested before the boss, so a seam cuts through bosses that lie across
            // it, as at column 0 in the odd rows.
            const bool weld = x % 32 == 0 || y % 32 == 0;
            s.Put(x, y, m, 0.9 + 0.14 * TileNoise(seed, x, y, 8) + 0.05 * TileNoise(seed + 1, x, y, 2),
                  weld ? 0.2 : boss ? 1.0 : 0.55);
        }
}

// Plaster over a wall: a smooth skin with trowel marks, flaked off in places to show brick.
void Plaster(Surface &s, uint64_t seed, Material plaster, Material brick) {
    // The brick is laid over the whole page first, because the plaster pass skips flaked texels
    // and leaves what is there.
    Courses(s, seed, s.Add(brick), s.Add({brick.r * 9 / 10, brick.g * 9 / 10, brick.b * 9 / 10}), 3,
            s.Add({90, 85, 75}), 8, 14, 18, 1, 0.2, 1.2);
    const int m = s.Add(plaster);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            // Above 0.6 the skin is gone. Between 0.55 and 0.6 it stays, but at 1.15 instead of
            // 1.3, which gives the holes a thinner rim.
            const double flake = TileNoise(seed + 1, x, y, 16) * 0.75 + TileNoise(seed + 2, x, y, 4) * 0.25;
            if (flake > 0.6) continue;
            const double trowel = 0.06 * std::sin(x * 0.35 + y * 0.15 + 5 * TileNoise(seed + 3, x, y, 8));
            s.Put(x, y, m, 0.95 + trowel + 0.06 * TileNoise(seed + 4, x, y, 2), flake > 0.55 ? 1.15 : 1.3);
        }
}

// Black basalt in big blocks whose seams glow with heat.
void Basalt(Surface &s, uint64_t seed) {
    const int rock = s.Add({70, 66, 70}), alt = s.Add({80, 70, 66}), seam = s.Add({255, 120, 30});
    // The seam colour is passed as the mortar, so the loop after it can find the joints again by
    // material number, mark them as lit by themselves and vary their tone. That loop has to run
    // before anything paints over the joints.
    Courses(s, seed, rock, alt, 4, seam, 21, 20, 32, 2, 0.25, 3.0);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            if (s.mat[x][y] == seam) {
                s.glow[x][y] = true;
                s.tone[x][y] = 0.75 + 0.45 * TileNoise(seed + 9, x, y, 4);
            }
}

// Sandstone laid down in wavy strata, with a few block joints.
void Strata(Surface &s, uint64_t seed, Material sand) {
    const int m = s.Add(sand), band = s.Add({sand.r * 8 / 10, sand.g * 7 / 10, sand.b * 6 / 10});
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            // 0.0982 is about 2 pi / 64, so the doubled sine makes two full waves across the page
            // and meets itself at the edge.
            const double t = y + 3 * std::sin(x * 0.0982 * 2) + 4 * TileNoise(seed, x, y, 16);
            const double layer = std::fmod(t, 9.0);
            // int(t / 9) counts the strata, and each moves its upright joints by 21 columns: at 0
            // and 32 in the first, 11 and 43 in the second, 22 and 54 in the third. A layer value
            // below 0.8 is the flat joint between strata.
            const bool joint = (x + int(t / 9) * 21) % 32 == 0 || layer < 0.8;
            s.Put(x, y, int(t / 9) % 2 ? band : m, 0.85 + 0.04 * layer + 0.08 * TileNoise(seed + 2, x, y, 2),
                  joint ? 0.1 : 0.7 + 0.03 * layer);
        }
}

// Horizontal steel slats of a freight lift, with a yellow and black band at the foot.
void Slats(Surface &s, uint64_t seed) {
    const int m = s.Add({140, 145, 150}), yellow = s.Add({225, 190, 30}), black = s.Add({40, 40, 40});
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            const int ly = y % 6;
            s.Put(x, y, m, 0.95 + 0.08 * TileNoise(seed, x, y, 4), ly == 0 ? 0.1 : 1.0 - 0.1 * ly);
        }
    // The 64 keeps the sum at 1 or more. Integer division rounds toward zero, so negative values
    // would make the band around zero twice as wide.
    for (int y = 52; y < 64; y++)
        for (int x = 0; x < 64; x++) s.Put(x, y, ((x - y + 64) / 6) % 2 ? yellow : black, 1.0, 1.1);
}

// A metal placard hung on two chains, with a painted flame in a triangle.
void Placard(Surface &s, Material paint) {
    const int plate = s.Add({150, 150, 140}), p = s.Add(paint), chain = s.Add({110, 105, 95});
    for (int y = 0; y < 14; y += 2) {
        s.Ellipse(20, y + 1, 1.2, 1.2, chain, 1.0, 1.5, 0.5);
        s.Ellipse(44, y + 1, 1.2, 1.2, chain, 1.0, 1.5, 0.5);
    }
    s.Rect(14, 14, 36, 34, plate, 0.6, 1.2);
    s.Rect(15, 15, 34, 32, plate, 1.0, 1.4);
    // The half-width runs from 0 on row 19 to 14.4 on row 43, which keeps the triangle on the
    // plate's face, columns 15 to 48.
    for (int y = 19; y < 44; y++) {
        const double half = (y - 19) * 0.6;
        for (int x = int(32 - half); x <= int(32 + half); x++) s.Put(x, y, p, 1.0, 1.45);
    }
    // The flame is made by painting plate over the triangle, then a smaller core of paint over
    // that.
    s.Ellipse(32, 36, 4, 5.5, plate, 1.1, 1.5);
    s.Ellipse(32, 34, 2, 3.5, p, 0.8, 1.5);
    for (int y = 48; y < 51; y++) s.Tint(16 + y - 48, y, 0.7);
}

// A bulb behind a wire cage on a bracket.
void CagedLamp(Surface &s, bool cold) {
    const int bulb = s.Add(cold ? Material{180, 230, 230} : Material{255, 200, 110}), wire = s.Add({70, 70, 70});
    s.Glow(32, 24, 18, 0.6);
    s.Rect(26, 38, 12, 4, wire, 1.0, 1.6);
    s.Ellipse(32, 26, 6, 8, bulb, 1.2, 1.6);
    s.Ellipse(31, 24, 3, 4, bulb, 1.55, 1.7);
    // Reads back the material instead of repeating the ellipse, so the glow follows the bulb if it
    // is reshaped within these bounds.
    for (int y = 17; y < 35; y++)
        for (int x = 25; x < 40; x++)
            if (s.mat[x][y] == bulb) s.glow[x][y] = true;
    for (int x = 26; x <= 38; x += 4) s.Line(x, 17, x, 36, 1, wire, 0.9, 1.9);
    for (int y = 20; y <= 32; y += 6) s.Line(25, y, 39, y, 1, wire, 0.9, 1.9);
}

// Decorates the same codes as build A with motifs of its own, so a shelf there is pipes here. The
// soot changes tone alone and the emblem paints at the height already there, so both need the base
// in place.
void Overlay(Surface &s, int code) {
    switch (code) {
    case WC_STONE_BANNER_RED: case WC_BRICK_BANNER: case WC_MARBLE_BANNER: Placard(s, {200, 45, 30}); break;
    case WC_STONE_BANNER_BLUE: case WC_BLUESTONE_BANNER: case WC_WOOD_BANNER: Placard(s, {40, 90, 170}); break;
    case WC_STONE_LIGHT: case WC_BRICK_LIGHT: case WC_WOOD_LIGHT: case WC_MARBLE_LIGHT: case WC_GREENSTONE_LIGHT:
    case WC_PURPLE_LIGHT: CagedLamp(s, false); break;
    case WC_METAL_LIGHT: case WC_BLUESTONE_LIGHT: CagedLamp(s, true); break;
    case WC_STONE_MOSS:  // soot climbing from a fire long out
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                const double n = TileNoise(15, x, y, 16) * 0.6 + TileNoise(16, x, y, 4) * 0.4;
                // Soot thickens toward the foot: it needs n above 0.75 on row 0 but about 0.16 on
                // row 63. In the tint, a reach of 1.0 gives 0.45, and from about 1.05 on the floor
                // of 0.35 holds, so the wall still shows through.
                const double reach = n + y / 64.0 * 0.6;
                if (reach > 0.75) s.Tint(x, y, std::max(0.35, 1.0 - (reach - 0.75) * 2.2));
            }
        break;
    case WC_STONE_EMBLEM: case WC_BRICK_EMBLEM: case WC_WOOD_EMBLEM: {
        // A stencilled ring of ash: a circle with three flames.
        const int paint = s.Add({230, 120, 30});
        for (int y = 14; y < 50; y++)
            for (int x = 14; x < 50; x++) {
                const double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32), a = std::atan2(y + 0.5 - 32, x + 0.5 - 32);
                // 2.094 is a third of a full turn, so fmod cuts three gaps of 0.25 radians in the
                // ring. Adding 7 keeps the angle positive, as atan2 goes down to -pi and fmod
                // keeps the sign.
                const bool ring = d > 14 && d < 17.5 && std::fmod(a + 7, 2.094) > 0.25;
                // The absolute cosine also repeats every third of a turn, which gives three lobes
                // between radius 6 and 11.
                const bool flame = d < 11 && d < 6 + 5 * std::fabs(std::cos(a * 1.5 + 0.8));
                if ((ring || flame) && TileNoise(21, x, y, 2) > 0.12) s.Put(x, y, paint, 0.9, s.h[x][y]);
            }
        break;
    }
    case WC_STONE_CRACKED: case WC_BRICK_CRACKED: case WC_WOOD_CRACKED:
        // Multiples of 3 and the numbers one above them never meet, so no two codes share a crack
        // seed.
        s.Crack(uint64_t(code) * 3, 30, 0, 100, 0.8);
        s.Crack(uint64_t(code) * 3 + 1, 12, 30, 40, 0.6);
        s.Glow(30, 64, 20, -0.35);  // scorched at the foot
        break;
    case WC_BRICK_SIGN: {
        const int enamel = s.Add({30, 120, 60}), white = s.Add({230, 235, 225});
        s.Rect(5, 20, 54, 22, white, 0.8, 1.3);
        s.Rect(6, 21, 52, 20, enamel, 1.0, 1.4);
        s.Lettering(32, 24, "EXIT", white, 1.05, 1.45);
        break;
    }
    case WC_WOOD_SHELF: {  // pipes with a valve wheel and a gauge
        const int pipe = s.Add({120, 110, 100}), red = s.Add({190, 40, 30}), dial = s.Add({230, 225, 200});
        for (int py : {14, 40})
            for (int y = -3; y <= 3; y++)
                for (int x = 0; x < 64; x++) s.Put(x, py + y, pipe, 0.55 + 0.55 * std::cos(y * 0.45) + 0.05 * y, 1.8);
        // The riser starts on the last row of the upper pipe and ends inside the lower one, so no
        // gap shows where they join.
        for (int y = 17; y < 40; y++)
            for (int x = -3; x <= 3; x++) s.Put(20 + x, y, pipe, 0.55 + 0.55 * std::cos(x * 0.45) - 0.05 * x, 1.7);
        s.Ellipse(20, 27, 7, 7, red, 1.0, 2.0, 0.3);
        s.Ellipse(20, 27, 5, 5, pipe, 0.3, 1.2);
        for (int k = 0; k < 4; k++) s.Line(20, 27, 20 + 6 * std::cos(k * 1.571), 27 + 6 * std::sin(k * 1.571), 1, red, 0.9, 2.0);
        s.Ellipse(44, 28, 6, 6, pipe, 0.9, 1.9, 0.4);
        s.Ellipse(44, 28, 4.5, 4.5, dial, 1.0, 2.0);
        s.Line(44, 28, 47, 25, 1, red, 0.8, 2.1);
        break;
    }
    case WC_WOOD_PAINTING: {  // a notice board with pinned sheets
        const int cork = s.Add({150, 110, 70}), paper = s.Add({225, 220, 200}), pin = s.Add({200, 40, 40});
        s.Rect(10, 10, 44, 36, cork, 0.7, 1.2);
        s.Rect(11, 11, 42, 34, cork, 1.0 + 0.0, 1.3);
        const int sheets[4][4] = {{14, 14, 12, 15}, {29, 13, 10, 13}, {41, 16, 9, 12}, {20, 31, 16, 11}};
        for (const auto &p : sheets) {
            s.Rect(p[0], p[1], p[2], p[3], paper, 1.0, 1.4);
            // Lines of writing stop short of the sheet's last row: the first sheet, at row 14 and
            // 15 high, gets them on every other row from 17 to 27, 8 texels long.
            for (int ly = p[1] + 3; ly < p[1] + p[3] - 1; ly += 2) s.Rect(p[0] + 2, ly, p[2] - 4, 1, paper, 0.6, 1.4);
            s.Ellipse(p[0] + p[2] / 2.0, p[1] + 1, 1.2, 1.2, pin, 1.0, 1.6, 0.5);
        }
        break;
    }
    case WC_METAL_VENT: {  // a round fan behind a grille
        const int frame = s.Add({100, 100, 105}), blade = s.Add({150, 150, 150});
        s.Ellipse(32, 31, 17, 17, frame, 1.0, 1.4, 0.2);
        s.Ellipse(32, 31, 14.5, 14.5, frame, 0.2, 0.0);
        // 1.2566 is a fifth of a turn. The blades lie at 0.8, above the floor of the well at 0 but
        // behind the frame's rim.
        for (int k = 0; k < 5; k++) {
            const double a = k * 1.2566;
            s.Line(32, 31, 32 + 12 * std::cos(a), 31 + 12 * std::sin(a), 3.5, blade, 0.9, 0.8);
        }
        s.Ellipse(32, 31, 3, 3, frame, 1.2, 1.3, 0.5);
        break;
    }
    case WC_METAL_STRIPES: {  // red and white chevrons in a vertical band
        const int red = s.Add({190, 40, 30}), white = s.Add({225, 225, 215});
        // Along a stripe y falls as the distance from column 32 grows, so the chevrons point down
        // and repeat every 10 rows.
        for (int y = 0; y < 64; y++)
            for (int x = 24; x < 40; x++) s.Put(x, y, ((y + std::abs(x - 32)) / 5) % 2 ? red : white, 0.95, 1.1);
        break;
    }
    case WC_METAL_PIPES: {  // a bundle of cables in brackets
        const Material colours[5] = {{40, 40, 40}, {170, 40, 30}, {200, 170, 40}, {40, 40, 40}, {50, 90, 160}};
        const int bracket = s.Add({120, 120, 125});
        for (int k = 0; k < 5; k++) {
            const int c = s.Add(colours[k]), cx = 22 + k * 5;
            // The sway is at most 0.8, so it has to be rounded; plain truncation would give 0
            // throughout. k shifts the phase so that neighbours sway out of step, and where two
            // cables meet the later one covers the earlier.
            for (int y = 0; y < 64; y++)
                for (int x = -2; x <= 2; x++)
                    s.Put(cx + x + int(std::lround(std::sin(y * 0.1 + k) * 0.8)), y, c, 0.7 + 0.4 * std::cos(x * 0.6) - 0.06 * x, 1.6);
        }
        for (int y : {10, 42}) s.Rect(18, y, 28, 4, bracket, 1.0, 1.9);
        break;
    }
    case WC_METAL_PANEL: case WC_ELEVATOR_PANEL: {  // a console with a screen and buttons
        const int body = s.Add({70, 72, 65}), glass = s.Add({40, 200, 90}), red = s.Add({220, 50, 40}),
                  amber = s.Add({240, 190, 50});
        s.Rect(14, 12, 36, 40, body, 0.55, 0.5);
        s.Rect(15, 13, 34, 38, body, 1.0, 1.3);
        s.Rect(19, 17, 26, 16, body, 0.3, 0.9);
        for (int y = 19; y < 31; y += 2) {
            // Gives uneven line lengths without a random source: row 19 gets 19 and row 21 gets
            // 18. The formula cannot exceed 20, which ends at column 40, inside the screen's last
            // column, 44.
            const int len = 6 + int(y * 7) % 15;
            for (int x = 21; x < 21 + len; x++) s.Put(x, y, glass, 0.9, 1.0), s.glow[x][y] = true;
        }
        for (int k = 0; k < 4; k++) s.Ellipse(21 + k * 7, 42, 2.4, 2.4, k % 2 ? amber : red, 1.0, 1.6, 0.8);
        break;
    }
    case WC_BLUESTONE_CELL: {  // a barred cell door of square mesh
        const int dark = s.Add({20, 22, 22}), bar = s.Add({110, 105, 95});
        s.Rect(10, 8, 44, 50, dark, 0.5, 0.0);
        for (int x = 12; x < 54; x += 8) s.Rect(x, 8, 2, 50, bar, 1.0, 1.6);
        for (int y = 10; y < 58; y += 12) s.Rect(10, y, 44, 2, bar, 0.9, 1.7);
        break;
    }
    case WC_SWITCH: case WC_SWITCH_THROWN:
        SwitchBox(s, code == WC_SWITCH_THROWN, s.Add({190, 160, 40}), s.Add({60, 60, 60}), s.Add({230, 40, 30}),
                  s.Add({50, 220, 80}), 18, 12);
        break;
    default:
        break;
    }
}

}  // namespace

// Rows must keep the order of WallFamily. The row comments name the family and not the look, so
// brick is laid here as large blocks and marble as basalt. Basalt and the lift slats have 0 for
// both streaks and grime.
const WallBase kBBases[WF_OTHER + 1] = {
    // stone
    {[](Surface &s) { Fieldstone(s, 101, {125, 120, 115}, {150, 125, 90}, {85, 82, 78}); }, 0.2, 0.35},
    // stone dark
    {[](Surface &s) { Fieldstone(s, 102, {80, 78, 80}, {95, 85, 70}, {45, 43, 42}); }, 0.2, 0.3},
    // brick
    {[](Surface &s) {
         Courses(s, 111, s.Add({165, 160, 145}), s.Add({150, 148, 140}), 3, s.Add({105, 100, 92}),
                 16, 32, 32, 2, 0.15, 1.5);
     },
     0.35, 0.4},
    // brick brown
    {[](Surface &s) {
         Courses(s, 112, s.Add({150, 120, 90}), s.Add({140, 108, 80}), 3, s.Add({90, 78, 66}),
                 16, 32, 32, 2, 0.15, 1.5);
     },
     0.35, 0.4},
    // brick dark
    {[](Surface &s) {
         Courses(s, 113, s.Add({95, 92, 88}), s.Add({85, 80, 74}), 3, s.Add({50, 48, 46}),
                 16, 32, 32, 2, 0.15, 1.5);
     },
     0.4, 0.45},
    // wood
    {[](Surface &s) { Corrugated(s, 121, {130, 135, 135}, {150, 85, 45}); }, 0.25, 0.3},
    // wood dark
    {[](Surface &s) { Corrugated(s, 122, {90, 92, 95}, {120, 60, 30}); }, 0.25, 0.35},
    // metal
    {[](Surface &s) { Tread(s, 131, {125, 128, 125}); }, 0.2, 0.3},
    // metal rivets
    {[](Surface &s) { Sheets(s, 132, s.Add({95, 120, 100}), 32, 16, 4, 0.08); }, 0.3, 0.3},
    // metal blue
    {[](Surface &s) { Sheets(s, 133, s.Add({60, 110, 115}), 16, 32, 2, 0.08); }, 0.3, 0.3},
    // bluestone
    {[](Surface &s) {
         Courses(s, 141, s.Add({75, 95, 100}), s.Add({85, 92, 90}), 3, s.Add({35, 42, 45}),
                 8, 8, 14, 1, 0.3, 1.2);
     },
     0.2, 0.3},
    // greenstone
    {[](Surface &s) { Plaster(s, 151, {160, 170, 140}, {140, 80, 55}); }, 0.3, 0.35},
    // elevator
    {[](Surface &s) { Slats(s, 7); }, 0, 0},
    // marble
    {[](Surface &s) { Basalt(s, 161); }, 0, 0},
    // purple
    {[](Surface &s) { Strata(s, 171, {190, 110, 70}); }, 0.2, 0.3},
    // tile
    {[](Surface &s) { Glazed(s, 181, {120, 175, 150}, {70, 80, 75}, 8); }, 0.3, 0.35},
    // other
    {[](Surface &s) { Fieldstone(s, 7, {120, 120, 120}, {130, 120, 105}, {60, 60, 60}); }, 0, 0},
};

// Base first, since the motifs paint over it and some build on its tone and relief. The seed
// formula differs from build A's, so one code passes a different seed in each build.
void BuildBWall(Surface &s, int code) {
    LayBase(s, kBBases, code, uint64_t(code) * 104729 + 3);
    Overlay(s, code);
}

// Kinds match build A's: 0 ordinary, 1 jamb, 2 lift, anything else locked. Weathering comes last
// where it is used; the lift door goes without, as it does in build A.
void BuildBDoor(Surface &s, int kind) {
    switch (kind) {
    case 0: {  // bulkhead: olive steel with cross bands and a grab bar
        Sheets(s, 191, s.Add({95, 105, 80}), 64, 16, 4, 0.08);
        const int bar = s.Add({160, 160, 150});
        s.Rect(46, 22, 4, 20, bar, 1.0, 1.9);
        s.Rect(45, 21, 6, 2, bar, 0.8, 1.8);
        s.Rect(45, 41, 6, 2, bar, 0.8, 1.8);
        s.Weather(191, 0.25, 0.3);
        break;
    }
    case 1: {  // jamb: concrete posts with hazard stripes
        Courses(s, 192, s.Add({150, 148, 140}), s.Add({140, 138, 132}), 2, s.Add({95, 92, 86}), 16, 64, 64, 2, 0.1, 1.5);
        const int yellow = s.Add({225, 190, 30}), black = s.Add({40, 40, 40});
        for (int x0 : {0, 54})
            for (int y = 0; y < 64; y++)
                for (int x = x0; x < x0 + 10; x++) s.Put(x, y, ((x + y) / 5) % 2 ? yellow : black, 0.95, 1.3);
        s.Weather(192, 0.3, 0.35);
        break;
    }
    case 2: {  // freight lift door: slats with up and down arrows in a yellow frame
        Slats(s, 193);
        const int yellow = s.Add({225, 190, 30}), dark = s.Add({35, 35, 30});
        // The seam stops after row 51, because the hazard band that Slats has painted begins on
        // row 52.
        s.Rect(31, 0, 2, 52, dark, 0.8, 0.0);
        for (int k = 0; k < 2; k++) {
            const double cy = k ? 38 : 18, dir = k ? 1 : -1;
            for (int y = -6; y <= 6; y++) {
                // The half-width runs from 7 at the base to 0.4 at the tip, and dir turns the
                // arrow over: with -1 the tip is at y = -6, pointing up around row 18; with 1 it
                // is at y = 6, pointing down around row 38.
                const double half = 7 - (y * dir + 6) * 0.55;
                for (int x = int(32 - half); x <= int(32 + half); x++) s.Put(x, int(cy + y), yellow, 1.0, 1.2);
            }
        }
        break;
    }
    default: {  // locked door: red steel with a padlock plate
        Sheets(s, 194, s.Add({150, 50, 40}), 64, 32, 4, 0.08);
        const int plate = s.Add({180, 180, 170}), hole = s.Add({25, 20, 20});
        s.Ellipse(32, 26, 7, 7, plate, 1.0, 1.6, 0.2);
        s.Ellipse(32, 26, 4.5, 4.5, hole, 1.0, 0.3);
        // The body covers the lower half of the ring drawn before it, so what stays visible of the
        // ring is the shackle.
        s.Rect(23, 26, 18, 18, plate, 1.0, 1.7);
        s.Ellipse(32, 33, 2.5, 2.5, hole, 1.0, 0.3);
        s.Rect(31, 33, 2, 7, hole, 1.0, 0.3);
        s.Weather(194, 0.25, 0.3);
        break;
    }
    }
}

}  // namespace mkdata
