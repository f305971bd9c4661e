// Wall textures: build A's stone, brick, wood, metal and more, with banners, lights and other
// variants, lit as reliefs; build B draws its own set (walls_b.cpp) for the same wall codes.
#include <algorithm>
#include <cmath>

#include "art.h"
#include "content.h"
#include "levels.h"
#include "wall_surface.h"

namespace mkdata {

namespace {

// Vertical boards with grain, gaps between them, two cross rails and nail heads.
void Boards(Surface &s, uint64_t seed, Material wood) {
    Rng rng(seed);
    const int m = s.Add(wood), dark = s.Add({wood.r * 6 / 10, wood.g * 6 / 10, wood.b * 6 / 10});
    int x = 0;
    // Boards are laid left to right until column 64 is reached exactly, so none is cut off by the
    // page edge.
    while (x < 64) {
        int w = rng.Range(10, 16);
        // A leftover strip under 8 texels is joined to this board instead of becoming a sliver.
        // With x = 48 and w = 10, 6 texels would remain, so w becomes 16. The same test trims a
        // board that would overrun the page.
        if (64 - (x + w) < 8) w = 64 - x;
        const double f = 0.88 + rng.Unit() * 0.24, phase = rng.Unit() * 10;
        const double knotY = 8 + rng.Below(48), knotX = x + 3 + rng.Below(std::max(1, w - 6));
        for (int xx = 0; xx < w; xx++)
            for (int y = 0; y < 64; y++) {
                // Scaling y by 0.6 makes the knot taller than wide. Below a distance of 1.6 it is
                // painted dark, and out to 6 the ring term bends the grain around it.
                const double kd = std::hypot(x + xx - knotX, (y - knotY) * 0.6);
                const double ring = kd < 6 ? std::sin(kd * 2.2) * 0.5 : 0;
                // The noise seed includes the board's left edge and the grain uses the column
                // within the board, so neighbouring boards don't share one continuous grain.
                const double grain = 0.1 * std::sin((xx + phase) * 1.4 + TileNoise(seed + x, xx, y, 8) * 7.0 + ring);
                const double t = f * (0.92 + grain + 0.08 * TileNoise(seed + 3, x + xx, y, 2));
                // The first column is the gap, sunk to 0.05. The rest rises from 0.85 at the right
                // edge to 1.0 two texels in, which rounds the board's edges once it is lit.
                const double height = xx == 0 ? 0.05 : 0.85 + 0.15 * std::min(1.0, std::min(xx, w - 1 - xx) / 2.0);
                s.Put(x + xx, y, kd < 1.6 ? dark : m, kd < 1.6 ? 0.9 : t, height);
            }
        x += w;
    }
    for (int y0 : {9, 51}) {
        // The rails go on after the boards and stand at 1.35 against their 1.0 at most. The dark
        // row beneath drops to 0.5 to give each rail a sharp lower edge.
        s.Rect(0, y0, 64, 4, m, 0.8, 1.35);
        s.Rect(0, y0 + 4, 64, 1, dark, 0.7, 0.5);
        for (int nx = 5; nx < 64; nx += 13) s.Ellipse(nx, y0 + 2, 1.2, 1.2, s.Add({110, 110, 115}), 1.0, 1.4, 0.6);
    }
}

// Polished slabs with wandering veins.
void Slabs(Surface &s, uint64_t seed, Material stone, Material vein) {
    const int m = s.Add(stone), v = s.Add(vein);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // A vein appears where t comes close to a whole number. Without noise that would be a
            // straight line about every 10 texels (1 / 0.0982); the two noise terms push t about
            // and make the lines wander.
            const double t = x * 0.0982 + 4.0 * TileNoise(seed, x, y, 16) + 2.0 * TileNoise(seed + 1, x, y, 8);
            const double d = std::fabs(std::sin(t * 3.14159));
            const int lx = x % 32, ly = y % 32;
            // Seams fall on columns and rows 0 and 32, giving four slabs of 32 by 32. They lower
            // the height but leave the colour alone, so a vein runs on across a joint.
            const bool seam = lx == 0 || ly == 0;
            s.Put(x, y, d < 0.12 ? v : m, (d < 0.12 ? 0.9 : 0.88 + 0.2 * d) * (0.95 + 0.1 * TileNoise(seed + 3, x, y, 4)),
                  seam ? 0.2 : 1.0);
        }
}

// A lift car: steel ribs, a brass hand rail and a kick plate at the foot.
void Ribs(Surface &s, uint64_t seed, Material metal, Material rail) {
    const int m = s.Add(metal), r = s.Add(rail);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // The cosine peaks at x % 8 == 0, but that column is cut down to a 0.1 groove. The
            // height then goes from about 1.01 beside the groove to 0.5 midway, so each rib is a
            // pair of ridges around a slit.
            const double rib = 0.5 + 0.5 * std::cos((x % 8) * 3.14159 / 4);
            s.Put(x, y, m, 0.95 + 0.08 * TileNoise(seed, x, y, 4), x % 8 == 0 ? 0.1 : 0.5 + 0.6 * rib);
        }
    for (int y0 : {0, 62}) s.Rect(0, y0, 64, 2, m, 0.7, 1.2);
    // Four one-row strips fake a round bar: the tone falls from 1.15 at the top to 0.7 at the
    // bottom while the height barely changes.
    for (int y = 0; y < 4; y++) s.Rect(0, 30 + y, 64, 1, r, 1.15 - 0.15 * y, 1.6 + 0.1 * std::sin(y * 1.0));
    for (int y = 34; y < 37; y++) s.Rect(0, y, 64, 1, m, 0.55, 0.8);  // the rail's shadow
    s.Rect(0, 50, 64, 12, m, 0.85, 1.3);
    for (int x = 2; x < 64; x += 8) s.Ellipse(x + 0.5, 52.5, 1.1, 1.1, m, 1.1, 1.4, 0.6);
}

// Hangs a banner over a wall that is already laid. Texels it skips keep the wall's material and
// height, so the base must be drawn first.
void Banner(Surface &s, Material cloth) {
    const int c = s.Add(cloth), trim = s.Add({220, 180, 40}), rod = s.Add({100, 70, 35});
    const int x0 = 20, w = 24;
    for (int y = 3; y < 58; y++)
        for (int x = x0; x < x0 + w; x++) {
            // The notch widens by two texels on each side per row: at y = 51 it spans columns 31
            // to 33, and by y = 57 it has taken the full width, so no cloth is left there.
            if (y > 50 && std::abs(x - (x0 + w / 2)) < (y - 50) * 2) continue;  // the swallowtail
            // One sine drives both tone and height, so the bright parts of the cloth are also the
            // raised ones. Its period is just under 8 texels, about three folds across the banner.
            const double fold = std::sin((x - x0) * 0.8);
            const bool edge = x == x0 || x == x0 + w - 1 || y == 3 || y == 4;
            s.Put(x, y, edge ? trim : c, 0.95 + 0.1 * fold, 1.3 + 0.25 * fold);
        }
    for (int y = 5; y < 60; y++) s.Tint(x0 + w, y, 0.6);  // its shadow on the wall
    // Drawn after the cloth, so the rod covers the trim on row 3 and leaves the trim on row 4
    // showing below it.
    s.Rect(x0 - 3, 1, w + 6, 3, rod, 1.0, 1.7);
    s.Ellipse(32, 24, 8, 8, trim, 1.0, 1.45, 0.4);
    // A darker disc of cloth over the gold one leaves a ring two texels wide.
    s.Ellipse(32, 24, 6, 6, c, 0.6, 1.4);
    // Five spokes 72 degrees apart. The quarter turn subtracted from the angle points the first
    // one straight up, ending at (32, 19), because y grows downward.
    for (int k = 0; k < 5; k++) {
        const double a = k * 2 * 3.14159 / 5 - 3.14159 / 2;
        s.Line(32, 24, 32 + std::cos(a) * 5, 24 + std::sin(a) * 5, 1, trim, 1.15, 1.5);
    }
}

void Lamp(Surface &s, bool cold) {
    const int metal = s.Add({90, 80, 60}), glass = s.Add(cold ? Material{170, 210, 250} : Material{250, 220, 120});
    // Comes before the fitting, so the metal and glass are painted over the lit patch of wall.
    s.Glow(32, 20, 17, 0.55);
    s.Rect(28, 27, 8, 9, metal, 0.8, 1.5);
    s.Rect(26, 36, 12, 2, metal, 1.0, 1.6);
    s.Ellipse(32, 20, 5, 7, glass, 1.1, 1.6);
    s.Ellipse(32, 19, 2.5, 4, glass, 1.5, 1.7);
    // Marks the same ellipse as the glass (centre 32, 20, radii 5 and 7), tested at texel centres.
    // If the glass is moved or resized, this has to follow. The array is indexed [x][y].
    for (int y = 13; y < 28; y++)
        for (int x = 27; x < 38; x++)
            if (std::hypot((x + 0.5 - 32) / 5, (y + 0.5 - 20) / 7) <= 1) s.glow[x][y] = true;
}

// Adds what sets a wall code apart within its family, on top of the finished base. Codes without a
// case keep the plain base.
void Overlay(Surface &s, int code) {
    switch (code) {
    case WC_STONE_BANNER_RED: case WC_BRICK_BANNER: case WC_MARBLE_BANNER: Banner(s, {170, 25, 25}); break;
    case WC_STONE_BANNER_BLUE: case WC_BLUESTONE_BANNER: case WC_WOOD_BANNER: Banner(s, {40, 55, 170}); break;
    case WC_STONE_LIGHT: case WC_BRICK_LIGHT: case WC_WOOD_LIGHT: case WC_MARBLE_LIGHT: case WC_GREENSTONE_LIGHT:
    case WC_PURPLE_LIGHT: Lamp(s, false); break;
    case WC_METAL_LIGHT: case WC_BLUESTONE_LIGHT: Lamp(s, true); break;
    case WC_STONE_MOSS: {
        const int moss = s.Add({60, 120, 45});
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++) {
                const double n = TileNoise(5, x, y, 8) * 0.7 + TileNoise(6, x, y, 2) * 0.3;
                // The factor grows with y, so moss thickens toward the floor: at y = 0 the noise
                // must exceed about 1.09, at y = 63 only about 0.45. Adding 0.3 to the existing
                // height keeps the joints of the stone visible through it.
                if (n * (0.55 + y / 80.0) > 0.6) s.Put(x, y, moss, 0.8 + 0.5 * TileNoise(7, x, y, 4), s.h[x][y] + 0.3);
            }
        break;
    }
    case WC_STONE_EMBLEM: case WC_BRICK_EMBLEM: case WC_WOOD_EMBLEM: {
        const int gold = s.Add({200, 165, 60}), red = s.Add({120, 25, 25});
        s.Ellipse(32, 30, 14, 14, gold, 1.0, 1.3, 0.5);
        s.Ellipse(32, 30, 11, 11, red, 0.95, 1.35, 0.3);
        s.Line(24, 22, 40, 38, 3, gold, 1.1, 1.7);
        s.Line(40, 22, 24, 38, 3, gold, 1.1, 1.7);
        break;
    }
    case WC_STONE_CRACKED: case WC_BRICK_CRACKED: case WC_WOOD_CRACKED:
        // Seeds come from the code, so the cracked stone, brick and wood don't share a path, and
        // the + 5 keeps the two cracks on one page apart.
        s.Crack(uint64_t(code), 24, 0, 90, 0.7);
        s.Crack(uint64_t(code) + 5, 44, 20, 40, 0.5);
        break;
    case WC_BRICK_SIGN: {
        const int frame = s.Add({90, 60, 30}), board = s.Add({205, 195, 160}), ink = s.Add({150, 25, 25});
        s.Rect(5, 19, 54, 24, frame, 0.9, 1.3);
        s.Rect(7, 21, 50, 20, board, 1.0, 1.4);
        // The letters sit at 1.35, just under the board's 1.4, so they read as slightly cut in.
        s.Lettering(32, 24, "EXIT", ink, 1.0, 1.35);
        break;
    }
    case WC_WOOD_SHELF: {
        const int plank = s.Add({95, 60, 30});
        for (int sy : {6, 26, 46}) {
            s.Rect(0, sy, 64, 16, plank, 0.35, 0.2);  // the dark inside of the case
            // Seeding by shelf position gives each shelf its own row of books, the same on every
            // run.
            Rng r{uint64_t(sy)};
            for (int x = 2; x < 62;) {
                const int w = r.Range(2, 4), h = r.Range(10, 15);
                const int book = s.Add({r.Range(70, 190), r.Range(30, 110), r.Range(30, 110)});
                // Books stand on the plank, so the top is counted up from sy + 16. Heights stay at
                // 15 or less in a 16-row case, which leaves dark above them. The first column is
                // brighter, as an edge facing the light.
                for (int xx = 0; xx < w; xx++) s.Rect(x + xx, sy + 16 - h, 1, h, book, xx == 0 ? 1.15 : 0.9, 1.0);
                x += w + (r.Chance(20) ? 2 : 0);
            }
            s.Rect(0, sy + 16, 64, 3, plank, 1.0, 1.4);
        }
        break;
    }
    case WC_WOOD_PAINTING: {
        const int gold = s.Add({200, 160, 50}), sky = s.Add({110, 150, 210}), hill = s.Add({70, 120, 55}),
                  sun = s.Add({255, 235, 160});
        s.Rect(11, 9, 42, 36, gold, 1.0, 1.5);
        s.Rect(13, 11, 38, 32, gold, 0.7, 1.3);
        for (int y = 14; y < 41; y++)
            for (int x = 15; x < 49; x++) {
                // Sky, two hills and a sun, lit from the upper left.
                const double hill1 = 33 + 5 * std::cos((x - 22) * 0.15), hill2 = 36 + 4 * std::cos((x - 40) * 0.12);
                // Smaller y is higher up, so min picks whichever hill stands taller in this
                // column. At x = 22 the outlines lie at 38 and about 33.8, so land starts at row
                // 34.
                const bool land = y > std::min(hill1, hill2);
                s.Put(x, y, land ? hill : sky, land ? 1.1 - (y - 30) * 0.02 : 1.15 - (y - 14) * 0.012, 1.2);
            }
        s.Ellipse(40, 20, 3, 3, sun, 1.0, 1.2);
        for (int y = 45; y < 48; y++) s.Tint(14 + y - 45, y, 0.7);
        break;
    }
    case WC_METAL_VENT: {
        const int grille = s.Add({130, 130, 140});
        s.Rect(13, 15, 38, 32, grille, 0.25, 0.1);
        // Slats repeat every four rows: two bright at full height, one darker at half height, and
        // one left as the deep backing.
        for (int y = 17; y < 45; y += 4) {
            s.Rect(15, y, 34, 2, grille, 1.0, 1.0);
            s.Rect(15, y + 2, 34, 1, grille, 0.55, 0.5);
        }
        break;
    }
    case WC_METAL_STRIPES: {
        const int yellow = s.Add({230, 195, 35}), black = s.Add({45, 45, 45});
        // Colour depends on x + y, giving 45-degree stripes 8 texels wide. The pattern repeats
        // every 16 columns, which divides 64, so it continues unbroken across the page edge.
        for (int y = 44; y < 60; y++)
            for (int x = 0; x < 64; x++) s.Put(x, y, ((x + y) / 8) % 2 ? yellow : black, 0.95 + 0.1 * TileNoise(9, x, y, 4), 1.1);
        break;
    }
    case WC_METAL_PIPES: {
        const int copper = s.Add({170, 110, 60}), clamp = s.Add({90, 85, 80});
        for (int px : {12, 30, 48}) {
            for (int x = -4; x <= 4; x++)
                for (int y = 0; y < 64; y++) s.Put(px + x, y, copper, 0.6 + 0.55 * std::cos(x * 0.33) - 0.05 * x, 1.8);
            for (int y : {4, 36}) s.Rect(px - 6, y, 12, 4, clamp, 1.0, 2.0);
            // Runs after the clamps, whose last column is px + 5, so the shadow darkens their
            // right end as well.
            for (int y = 0; y < 64; y++) s.Tint(px + 5, y, 0.6);
        }
        break;
    }
    case WC_METAL_PANEL: case WC_ELEVATOR_PANEL: {
        const int panel = s.Add({60, 65, 72}), red = s.Add({220, 40, 40}), green = s.Add({40, 200, 60}),
                  amber = s.Add({240, 210, 60});
        s.Rect(15, 13, 34, 38, panel, 0.55, 0.5);
        s.Rect(16, 14, 32, 36, panel, 1.0, 1.3);
        for (int k = 0; k < 6; k++) {
            // Two columns by three rows. With colours cycling by three over two columns, lamps
            // next to each other differ: red and green, amber and red, green and amber.
            const int cx = 24 + (k % 2) * 16, cy = 22 + (k / 2) * 10;
            s.Ellipse(cx, cy, 3.2, 3.2, panel, 0.4, 1.0);
            s.Ellipse(cx, cy, 2.4, 2.4, k % 3 == 0 ? red : k % 3 == 1 ? green : amber, 1.0, 1.5, 0.8);
        }
        break;
    }
    case WC_BLUESTONE_CELL: {
        const int dark = s.Add({25, 25, 40}), bar = s.Add({120, 120, 132});
        s.Rect(10, 8, 44, 48, dark, 0.5, 0.0);
        for (int x = 12; x < 54; x += 7)
            for (int xx = 0; xx < 3; xx++) s.Rect(x + xx, 8, 1, 48, bar, 0.7 + 0.25 * (2 - xx), 1.6);
        s.Rect(10, 8, 44, 3, bar, 1.0, 1.7);
        s.Rect(10, 40, 44, 2, bar, 0.9, 1.7);
        break;
    }
    case WC_SWITCH: case WC_SWITCH_THROWN:
        // Both codes use the same box, colours and position and differ only in the lever flag, so
        // the two pages line up when one replaces the other. The language does not fix the order
        // in which the Add calls run, so material numbers may vary between compilers.
        SwitchBox(s, code == WC_SWITCH_THROWN, s.Add({55, 55, 65}), s.Add({190, 190, 200}), s.Add({220, 40, 40}),
                  s.Add({40, 210, 70}), 18, 12);
        break;
    default:
        break;
    }
}

// Rows follow the order of WallFamily, and WF_OTHER must stay last because it sets the size. A new
// family needs a row at the matching place; a row left out at the end would hold a null lay
// pointer. Pattern seeds are constants, so codes of one family share the same layout of blocks or
// boards.
const WallBase kABases[WF_OTHER + 1] = {
    // stone
    {[](Surface &s) {
         Courses(s, 11, s.Add({150, 150, 150}), s.Add({150, 140, 125}), 3, s.Add({95, 88, 80}),
                 16, 14, 26, 2, 0.3, 2.5);
     },
     0.25, 0.3},
    // stone dark
    {[](Surface &s) {
         Courses(s, 12, s.Add({100, 100, 105}), s.Add({105, 98, 90}), 4, s.Add({50, 48, 45}),
                 16, 12, 22, 2, 0.3, 2.5);
     },
     0.2, 0.3},
    // brick
    {[](Surface &s) {
         // Equal minimum and maximum widths of 16 make regular bricks, four across the page, and
         // courses of 8 give eight rows. The stone rows use a range of widths and courses of 16
         // instead.
         Courses(s, 21, s.Add({170, 75, 50}), s.Add({150, 80, 55}), 3, s.Add({160, 150, 135}),
                 8, 16, 16, 1, 0.25, 1.5);
     },
     0.3, 0.35},
    // brick brown
    {[](Surface &s) {
         Courses(s, 22, s.Add({145, 98, 62}), s.Add({125, 85, 55}), 3, s.Add({100, 90, 78}),
                 8, 16, 16, 1, 0.25, 1.5);
     },
     0.3, 0.35},
    // brick dark
    {[](Surface &s) {
         Courses(s, 23, s.Add({105, 48, 36}), s.Add({90, 45, 38}), 3, s.Add({70, 64, 58}),
                 8, 16, 16, 1, 0.25, 1.5);
     },
     0.25, 0.3},
    // wood
    {[](Surface &s) { Boards(s, 31, {150, 100, 55}); }, 0.15, 0.3},
    // wood dark
    {[](Surface &s) { Boards(s, 32, {100, 64, 36}); }, 0.15, 0.3},
    // metal
    {[](Surface &s) { Sheets(s, 41, s.Add({120, 125, 135}), 32, 32, 0, 0.12); }, 0.2, 0.25},
    // metal rivets
    {[](Surface &s) { Sheets(s, 42, s.Add({120, 125, 135}), 32, 32, 4, 0.12); }, 0.25, 0.25},
    // metal blue
    {[](Surface &s) { Sheets(s, 43, s.Add({25, 25, 165}), 32, 16, 4, 0.1); }, 0.2, 0.25},
    // bluestone
    {[](Surface &s) {
         // Three seeds aside, the stone-like families differ mainly in colours, block widths and
         // how often the second colour appears, here every fourth block.
         Courses(s, 51, s.Add({20, 20, 160}), s.Add({30, 30, 170}), 4, s.Add({40, 40, 70}),
                 16, 16, 24, 2, 0.3, 2.5);
     },
     0.2, 0.3},
    // greenstone
    {[](Surface &s) {
         Courses(s, 52, s.Add({40, 140, 40}), s.Add({30, 120, 50}), 3, s.Add({45, 62, 45}),
                 16, 12, 20, 2, 0.3, 2.5);
     },
     0.25, 0.3},
    // elevator
    {[](Surface &s) { Ribs(s, 7, {140, 145, 150}, {200, 170, 60}); }, 0, 0.15},
    // marble
    {[](Surface &s) { Slabs(s, 61, {200, 195, 185}, {120, 110, 100}); }, 0.1, 0.15},
    // purple
    {[](Surface &s) {
         Courses(s, 71, s.Add({150, 40, 160}), s.Add({130, 50, 140}), 3, s.Add({55, 25, 60}),
                 16, 14, 22, 2, 0.3, 2.5);
     },
     0.2, 0.3},
    // tile
    {[](Surface &s) { Glazed(s, 81, {210, 210, 200}, {120, 115, 100}, 16); }, 0.15, 0.25},
    // other
    {[](Surface &s) {
         // The fallback family has both dirt amounts at zero.
         Courses(s, 7, s.Add({130, 130, 130}), s.Add({130, 122, 112}), 3, s.Add({60, 60, 60}),
                 16, 14, 24, 2, 0.3, 2.5);
     },
     0, 0},
};

// The base must come first, since overlays cover it and some read its height. The seed varies with
// the code, so it can tell apart codes that share a family.
void BuildAWall(Surface &s, int code) {
    LayBase(s, kABases, code, uint64_t(code) * 7919);
    Overlay(s, code);
}

// Draws door kinds 0 to 3, with 3 handled by the default case. Where Weather is called it comes
// last, so the dirt also falls on the handle or lock plate.
void BuildADoor(Surface &s, int kind) {
    switch (kind) {
    case 0: {  // ordinary door: riveted steel slabs with a handle
        Sheets(s, 81, s.Add({90, 110, 120}), 32, 32, 4, 0.1);
        const int brass = s.Add({200, 180, 80});
        s.Rect(49, 27, 7, 10, brass, 0.6, 1.2);
        s.Rect(50, 28, 5, 8, brass, 1.0, 1.8);
        s.Weather(81, 0.15, 0.2);
        break;
    }
    case 1: {  // jamb: the frame's steel posts
        Sheets(s, 82, s.Add({110, 110, 115}), 64, 32, 0, 0.1);
        const int post = s.Add({75, 75, 82});
        // Posts fill columns 0 to 11 and 52 to 63. The last column of each is sunk and dark to
        // mark its edge.
        for (int x0 : {0, 52}) {
            s.Rect(x0, 0, 12, 64, post, 1.0, 1.4);
            s.Rect(x0 + 11, 0, 1, 64, post, 0.5, 0.4);
            for (int y = 4; y < 64; y += 12) s.Rect(x0 + 4, y, 4, 6, post, 1.5, 1.7);
        }
        break;
    }
    case 2: {  // lift door: two steel leaves with a seam, a brass frame and an arrow
        const int steel = s.Add({150, 152, 158}), arrow = s.Add({240, 220, 90}), dark = s.Add({40, 35, 20}),
                  brass = s.Add({200, 170, 60});
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                s.Put(x, y, steel, 0.95 + 0.06 * TileNoise(83, x, y, 4), 0.7 + 0.3 * std::cos((x % 32) * 0.2));
        // Before the brass goes on, the cosine has run nearly one full period per 32-texel leaf,
        // from height 1.0 at the sides to 0.4 in the middle.
        s.Rect(0, 0, 64, 3, brass, 1.0, 1.5);
        s.Rect(0, 61, 64, 3, brass, 0.8, 1.5);
        // Drawn after the brass strips, so the seam cuts through them too. The arrow's strokes
        // come later and meet over it at (32, 26), pointing up.
        s.Rect(31, 0, 2, 64, dark, 0.8, 0.0);
        s.Line(20, 40, 32, 26, 3, arrow, 1.0, 1.2);
        s.Line(44, 40, 32, 26, 3, arrow, 1.0, 1.2);
        break;
    }
    default: {  // locked door: the door with a golden lock plate
        Sheets(s, 84, s.Add({120, 80, 70}), 32, 32, 4, 0.1);
        const int gold = s.Add({200, 170, 50}), hole = s.Add({30, 20, 10});
        s.Rect(22, 20, 20, 26, gold, 1.0, 1.5);
        s.Rect(24, 22, 16, 22, gold, 0.9, 1.4);
        // A disc and a slot at height 0.2, well below the plate's 1.4, together form a sunken
        // keyhole.
        s.Ellipse(32, 30, 3.5, 3.5, hole, 1.0, 0.2);
        s.Rect(31, 30, 2, 9, hole, 1.0, 0.2);
        s.Weather(84, 0.15, 0.2);
        break;
    }
    }
}

}  // namespace

// Pack 1 stands for the base game, which skips PackWeather.
std::vector<WallTexture> MakeWalls(bool buildA) { return MakeWalls(buildA, 1); }

namespace {

// A mission pack's own stone: the base game's walls weathered and tinted after the pack's
// country, the second pack's cold and grey-blue, the third's scorched and red-brown. The
// switches and the elevator keep their look, so that the way out reads the same.
void PackWeather(Surface &s, int pack, int code) {
    static const double kTint[2][3] = {{0.82, 0.92, 1.12}, {1.08, 0.93, 0.8}};
    // Row 0 belongs to pack 2 and row 1 to pack 3. Another pack number would index outside the
    // table, so a new pack needs its row first.
    const double *t = kTint[pack - 2];
    for (Material &m : s.mats) {
        // Taken before the channels are overwritten. Each colour moves 30% toward its grey and is
        // then tinted: {200, 100, 60} has grey 120 and becomes {144, 97, 87} for pack 2. Changing
        // the materials recolours the whole page without touching tones or heights.
        const double grey = (m.r + m.g + m.b) / 3.0;
        m.r = std::clamp(int((m.r * 0.7 + grey * 0.3) * t[0]), 0, 255);
        m.g = std::clamp(int((m.g * 0.7 + grey * 0.3) * t[1]), 0, 255);
        m.b = std::clamp(int((m.b * 0.7 + grey * 0.3) * t[2]), 0, 255);
    }
    s.Weather(uint64_t(pack) * 7919 + uint64_t(code) * 31, pack == 2 ? 0.35 : 0.2, pack == 2 ? 0.2 : 0.45);
    // Start and length are worked out from the code, so they repeat on each run: columns 10 to 53,
    // lengths 28 to 47. Code 5 starts at column 51 with length 33.
    if (pack == 3) s.Crack(uint64_t(code) * 131 + 7, 10 + (code * 17) % 44, 0, 28 + code % 20, 0.8);
}

// These are plain numbers, so they must be changed by hand if the wall codes are renumbered.
bool KeepsItsLook(int code) { return code == 21 || code == 22 || code == 41 || code == 42; }

}  // namespace

// Returns two pages per wall code, then two per door kind. Code c sits at 2(c - 1) and the one
// after, so code 5 has pages 8 and 9; doors start at 2 * kWallCodesWithPages. missionPack has no
// effect on build A or on doors.
std::vector<WallTexture> MakeWalls(bool buildA, int missionPack) {
    std::vector<WallTexture> pages;
    auto add = [&pages](const Surface &s) {
        // The same relief is lit twice, the full page first and the darker one right after; the
        // page numbering depends on this order.
        pages.push_back(LightSurface(s, 1.0));
        pages.push_back(LightSurface(s, 0.78));
    };
    for (int code = 1; code <= kWallCodesWithPages; code++) {
        Surface s;
        buildA ? BuildAWall(s, code) : BuildBWall(s, code);
        // Must run between building and lighting, because it edits the materials and relief that
        // LightSurface reads.
        if (!buildA && missionPack > 1 && !KeepsItsLook(code)) PackWeather(s, missionPack, code);
        add(s);
    }
    for (int kind = 0; kind < 4; kind++) {
        Surface s;
        buildA ? BuildADoor(s, kind) : BuildBDoor(s, kind);
        add(s);
    }
    return pages;
}

}  // namespace mkdata
