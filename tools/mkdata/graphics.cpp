// Pictures, fonts, tiles, palettes, demos and articles: the chunks of the graphics files.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "art.h"
#include "art_b.h"
#include "art_inter.h"
#include "art_menu.h"
#include "art_scores.h"
#include "articles.h"
#include "content.h"
#include "numbers_a.h"
#include "numbers_b.h"
#include "palette.h"

namespace mkdata {

namespace {

constexpr double kPi = 3.14159265358979;

// Ready-made palette indices from Rgb, not colour triples, so they can be handed straight to the
// Canvas drawing calls.
struct Pal {
    int bg = Rgb(20, 20, 60), panel = Rgb(40, 40, 110), light = Rgb(120, 120, 220), dark = Rgb(10, 10, 30);
    int text = Rgb(230, 230, 240), gold = Rgb(240, 200, 50), red = Rgb(200, 30, 30), shadow = Rgb(0, 0, 0);
};

Picture ToPicture(const Canvas &c) {
    Picture p;
    p.width = c.w;
    p.height = c.h;
    p.pixels.resize(size_t(c.w) * c.h);
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            // A negative canvas value has no place in a byte: -1 would wrap to 255, so it is
            // stored as colour 0.
            int v = c.Get(x, y);
            p.pixels[size_t(y) * c.w + x] = uint8_t(v < 0 ? 0 : v);
        }
    return p;
}

// A title banner: large letters with a shadow on a bar.
Canvas Title(int w, int h, const std::string &text, int barR, int barG, int barB) {
    Canvas c(w, h, 0);
    c.Gradient(0, 0, w, h, barR, barG, barB, barR / 3, barG / 3, barB / 3);
    // The edges are half as bright again and a quarter as bright as the bar: 150 gives 225 and 37.
    // A component above 170 would pass 255 here.
    c.Bevel(0, 0, w, h, Rgb(barR * 3 / 2, barG * 3 / 2, barB * 3 / 2), Rgb(barR / 4, barG / 4, barB / 4));
    // Bars of 20 rows or more start with letters at double size, 14 rows high. The loop below
    // drops back to single size when the text would leave less than 3 pixels free at either side.
    int scale = h >= 20 ? 2 : 1;
    while (scale > 1 && TextWidth(text, scale) > w - 6) scale--;
    int tw = TextWidth(text, scale);
    c.Text((w - tw) / 2, (h - 7 * scale) / 2, text, scale, Rgb(250, 230, 120), Rgb(0, 0, 0));
    return c;
}

Canvas Label(int w, int h, const std::string &text, int col, int bg) {
    Canvas c(w, h, bg);
    int tw = TextWidth(text, 1);
    // A background of 0 passes -1 as the shadow instead of a colour; other backgrounds get a black
    // shadow. The labels in this file all use 0.
    c.Text((w - tw) / 2, (h - 7) / 2, text, 1, col, bg == 0 ? -1 : Rgb(0, 0, 0));
    return c;
}

// A face for the status bar and portraits: health band 0 (fine) .. 6 (nearly dead), glance
// -1 left, 0 ahead, 1 right; mood: 0 normal, 1 grin, 2 dead, 3 glowing, 4 idle, 5 pained, 6 sick.
Canvas Face(int w, int h, int band, int glance, int mood) {
    Canvas c(w, h, Rgb(30, 30, 50));
    // Features are placed on a grid of 24 by 32 and scaled to the canvas, so at 24 by 32 both
    // factors are 1 and the numbers below are plain pixels.
    double sx = w / 24.0, sy = h / 32.0;
    int skin = mood == 2 ? Rgb(150, 150, 140) : mood == 6 ? Rgb(170, 200, 140) : Rgb(225, 175, 135);
    c.Ellipse(12 * sx, 17 * sy, 10 * sx, 13 * sy, skin);
    c.Ellipse(12 * sx, 7 * sy, 10 * sx, 5 * sy, Rgb(140, 90, 40));  // hair
    int ey = int(15 * sy);
    // The cast cuts the fraction off, so the glance is not symmetric: at scale 1 the left eye
    // stands at 5, 7 or 8 for a glance of -1, 0 or 1, and the right one at 14, 16 or 17.
    int ex1 = int((7 + glance * 1.5) * sx), ex2 = int((16 + glance * 1.5) * sx);
    if (mood == 2) {
        c.Line(ex1 - 2, ey - 2, ex1 + 2, ey + 2, 1, Rgb(0, 0, 0));
        c.Line(ex1 - 2, ey + 2, ex1 + 2, ey - 2, 1, Rgb(0, 0, 0));
        c.Line(ex2 - 2, ey - 2, ex2 + 2, ey + 2, 1, Rgb(0, 0, 0));
        c.Line(ex2 - 2, ey + 2, ex2 + 2, ey - 2, 1, Rgb(0, 0, 0));
    } else if (mood == 4) {
        c.Line(ex1 - 2, ey, ex1 + 2, ey, 1, Rgb(40, 20, 10));
        c.Line(ex2 - 2, ey, ex2 + 2, ey, 1, Rgb(40, 20, 10));
    } else {
        int white = mood == 3 ? Rgb(255, 240, 90) : Rgb(250, 250, 250);
        c.Rect(ex1 - 2, ey - 1, 4 * sx, 3 * sy, white);
        c.Rect(ex2 - 2, ey - 1, 4 * sx, 3 * sy, white);
        // The pupil moves one more pixel within the white, on top of the shift already in ex1 and
        // ex2.
        c.Set(ex1 + glance, ey, Rgb(30, 60, 160));
        c.Set(ex2 + glance, ey, Rgb(30, 60, 160));
    }
    c.Line(12 * sx, 17 * sy, 12 * sx, 21 * sy, 1, Shade(uint8_t(skin), 0.75));
    int my = int(25 * sy);
    // The order of these tests decides the mouth: a grin wins at any band, and a band of 5 or 6
    // opens the mouth whatever other mood is set, so a dead face at band 6 has it open. The last
    // case is a line whose right end rises by a pixel in bands 0 and 1, a slight smile.
    if (mood == 1) c.Ellipse(12 * sx, my, 4 * sx, 2 * sy, Rgb(250, 250, 250));
    else if (mood == 5 || band >= 5) c.Ellipse(12 * sx, my, 3 * sx, 2.5 * sy, Rgb(80, 10, 10));
    else if (mood == 4) c.Ellipse(12 * sx, my, 2 * sx, 2 * sy, Rgb(80, 10, 10));
    else c.Line(9 * sx, my, 15 * sx, my - (band < 2 ? 1 : 0), 1, Rgb(140, 40, 40));
    // Wounds grow with the band.
    Rng r(uint64_t(band) * 13 + 5);
    // The seed depends on the band alone, so the three glances of one band carry the same wounds
    // and the spots do not jump when the eyes move. Band 0 has none and band 6 has twelve.
    for (int k = 0; k < band * 2; k++) c.Ellipse(r.Range(3, 20) * sx, r.Range(8, 29) * sy, 1.5, 1.2, Rgb(180, 0, 0));
    return c;
}


Canvas Digit(int d, bool blank) {
    Canvas c(8, 16, Rgb(0, 0, 0));
    // A blank digit ignores d and stays a black cell of the same size as the others.
    if (!blank) {
        const uint8_t *g = Glyph5x7('0' + d);
        for (int r = 0; r < 7; r++)
            for (int col = 0; col < 5; col++)
                if (g[r] & (16 >> col)) c.Rect(1 + col, 1 + r * 2, 1, 2, Rgb(240, 240, 250));
    }
    return c;
}

Canvas WeaponIcon(int w) {
    Canvas c(48, 24, Rgb(0, 0, 0));
    int metal = Rgb(160, 160, 170);
    switch (w) {
    case 0:
        c.Line(6, 16, 36, 8, 3, Rgb(220, 220, 235));
        c.Rect(36, 6, 8, 5, Rgb(120, 80, 40));
        break;
    case 1:
        c.Rect(10, 8, 22, 5, metal);
        c.Rect(26, 13, 6, 9, Rgb(110, 80, 50));
        break;
    case 2:
        c.Rect(4, 9, 34, 5, metal);
        c.Rect(34, 8, 12, 8, Rgb(130, 90, 50));
        c.Rect(20, 14, 4, 7, metal);
        break;
    default:
        for (int k = 0; k < 3; k++) c.Rect(2, 6 + k * 3, 30, 2, Shade(uint8_t(metal), 0.9 + k * 0.1));
        c.Rect(30, 5, 14, 12, Rgb(90, 90, 100));
        c.Rect(36, 17, 4, 6, metal);
        break;
    }
    return c;
}

Canvas KeyIcon(int kind) {
    Canvas c(8, 16, Rgb(0, 0, 0));
    // A negative kind is the empty slot: a black cell the size of a key, which paints over one
    // when drawn in its place.
    if (kind < 0) return c;
    int col = kind == 0 ? Rgb(240, 200, 50) : Rgb(200, 200, 215);
    c.Ellipse(4, 4, 3, 3, col);
    c.Set(4, 4, Rgb(0, 0, 0));
    c.Rect(3, 7, 2, 7, col);
    c.Rect(5, 10, 2, 1, col), c.Rect(5, 13, 2, 1, col);
    return c;
}

Canvas StatusBar() {
    Pal p;
    Canvas c(320, 40, Rgb(0, 40, 90));
    c.Gradient(0, 0, 320, 40, 20, 60, 120, 0, 25, 60);
    c.Bevel(0, 0, 320, 40, Rgb(90, 140, 220), Rgb(0, 10, 30));
    // Fields where the numbers are drawn (8-pixel columns, digits 8 by 16 at line 16).
    struct Field { int x, w; const char *label; };
    // The widths are whole numbers of 8-pixel digits: SCORE has 48 for six of them, LIVES 8 for
    // one. The x values are multiples of 8 for the same reason, so moving a field means moving it
    // by whole columns.
    const Field fields[] = {{16, 16, "FLOOR"}, {48, 48, "SCORE"}, {112, 8, "LIVES"}, {168, 24, "HEALTH"}, {216, 16, "AMMO"}};
    for (const Field &f : fields) {
        // The black box leaves 4 pixels at each side of the digits and the bevel one more: FLOOR
        // at 16 gets a box from 12 to 35 and a bevel from 11 to 36.
        c.Rect(f.x - 4, 14, f.w + 8, 20, Rgb(0, 0, 0));
        c.Bevel(f.x - 5, 13, f.w + 10, 22, Rgb(0, 10, 30), Rgb(90, 140, 220));
        c.Text(f.x + f.w / 2 - TextWidth(f.label, 1) / 2, 4, f.label, 1, p.text);
    }
    // The bevel lies one pixel outside the box, so a picture of exactly w by h fills the box
    // without touching its border.
    auto box = [&](int x, int y, int w, int h) {
        c.Rect(x, y, w, h, Rgb(0, 0, 0));
        c.Bevel(x - 1, y - 1, w + 2, h + 2, Rgb(0, 10, 30), Rgb(90, 140, 220));
    };
    // These sizes follow the pictures that go in: a 24 by 32 face, two 8 by 16 keys one above the
    // other, and a 48 by 24 weapon. A change to Face, KeyIcon or WeaponIcon sizes has to be made
    // here too.
    box(136, 4, 24, 32);   // face
    box(240, 4, 8, 32);    // keys
    box(256, 8, 48, 24);   // weapon
    return c;
}

Canvas FullScreen(uint64_t seed, const std::string &title, const std::vector<std::string> &lines, int r0, int g0,
                  int b0) {
    Canvas c(320, 200, 0);
    c.Gradient(0, 0, 320, 200, r0, g0, b0, r0 / 6, g0 / 6, b0 / 6);
    // Stars, towers and lit windows take their numbers from this one generator in turn, so one
    // draw more or less changes what comes after it, and the same seed repeats the same screen.
    Rng rng(seed);
    // Stars and a ridge of towers along the bottom.
    for (int k = 0; k < 80; k++) c.Set(rng.Below(320), rng.Below(110), Rgb(220, 220, 255));
    int base = 150;
    for (int x = 0; x < 320;) {
        int w = rng.Range(14, 34), h = rng.Range(20, 60);
        c.Rect(x, base - h, w, 200 - base + h, Rgb(15, 15, 25));
        if (rng.Chance(60)) c.Rect(x + w / 2 - 2, base - h - 10, 4, 10, Rgb(15, 15, 25));
        for (int k = 0; k < 3; k++)
            if (rng.Chance(50)) c.Rect(x + rng.Range(2, w - 4), base - h + rng.Range(4, h - 4), 2, 3, Rgb(250, 210, 90));
        // The loop header has no step; this is what moves x on. A tower is at least 14 wide, so
        // the loop ends.
        x += w;
    }
    // The title takes the largest of sizes 5 and 4 that fits in 300 pixels, which keeps 10 free at
    // each side. Size 3 is the last resort and is not measured.
    int scale = TextWidth(title, 5) <= 300 ? 5 : TextWidth(title, 4) <= 300 ? 4 : 3;
    c.Text((320 - TextWidth(title, scale)) / 2, 18, title, scale, Rgb(250, 210, 70), Rgb(80, 0, 0));
    // The text starts 12 lines below the title: at size 5 that is 18 + 35 + 12 = 65. With 11 lines
    // a row, the eighth string lands at 142.
    int y = 18 + 7 * scale + 12;
    for (const std::string &l : lines) {
        c.Text((320 - TextWidth(l, 1)) / 2, y, l, 1, Rgb(230, 230, 240), Rgb(0, 0, 0));
        y += 11;
    }
    return c;
}

Canvas Pattern(int w, int h, int r, int g, int b) {
    Canvas c(w, h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // The checker cells are 16 pixels wide: at (20, 3) the cell numbers add up to 1, which
            // is odd, so that cell is 0.05 brighter. The pattern repeats every 32 pixels, so in a
            // 64 by 64 picture it continues across the edges when tiled. The noise seed is fixed,
            // so equal arguments give equal pictures.
            double k = 0.7 + 0.3 * Noise(77, x, y, 8) + (((x / 16) + (y / 16)) % 2 ? 0.05 : 0);
            c.Set(x, y, Rgb(int(r * k), int(g * k), int(b * k)));
        }
    return c;
}

Canvas Icon(int w, int h, int kind) {
    Canvas c(w, h, 0);
    switch (kind) {
    case 0:  // menu cursor: a pointing gun
        c.Rect(2, 6, 14, 4, Rgb(170, 170, 180));
        c.Rect(12, 10, 5, 6, Rgb(120, 80, 40));
        c.Rect(16, 6, 4, 3, Rgb(240, 200, 50));
        break;
    case 1:
        c.Rect(2, 6, 14, 4, Rgb(170, 170, 180));
        c.Rect(12, 10, 5, 6, Rgb(120, 80, 40));
        c.Ellipse(20, 7.5, 3.5, 3, Rgb(255, 230, 90));
        break;
    case 2:  // selected
        c.Ellipse(8, 8, 6, 6, Rgb(200, 200, 210));
        c.Ellipse(8, 8, 3, 3, Rgb(220, 30, 30));
        break;
    case 3:  // unselected
        c.Ellipse(8, 8, 6, 6, Rgb(200, 200, 210));
        c.Ellipse(8, 8, 4, 4, Rgb(20, 20, 40));
        break;
    case 4: case 5:  // disk
        c.Rect(2, 2, 28, 28, Rgb(40, 40, 120));
        c.Rect(8, 2, 16, 10, Rgb(190, 190, 200));
        // The two disks differ in this opening alone, which sits 6 pixels further left in kind 5.
        c.Rect(kind == 4 ? 18 : 12, 4, 4, 6, Rgb(40, 40, 120));
        c.Rect(6, 16, 20, 14, Rgb(235, 235, 235));
        c.Line(8, 20, 24, 20, 1, Rgb(100, 100, 100));
        break;
    }
    return c;
}

// Build A episode pictures: a small scene of each episode under its own sky, the number in
// the corner. 1 a barred cell window, 2 vault arches and a lamp, 3 crossed rifles on a rack,
// 4 a map burnt at its edges, 5 a road winding to a fort, 6 a gate between two towers.
Canvas Episode(int n) {
    Canvas c(48, 24, 0);
    // Each row holds the sky colour at the top and then at the bottom. The number n counts from 0
    // and picks a row before the switch is reached, so it must lie in 0 to 5 although the switch
    // has a default.
    static const int sky[6][6] = {{60, 50, 70, 15, 12, 20},  {20, 40, 70, 5, 10, 20},   {110, 50, 30, 30, 10, 10},
                                  {120, 80, 40, 40, 20, 10}, {70, 90, 130, 20, 30, 50}, {140, 60, 40, 30, 10, 20}};
    c.Gradient(0, 0, 48, 24, sky[n][0], sky[n][1], sky[n][2], sky[n][3], sky[n][4], sky[n][5]);
    const int stone = Rgb(110, 105, 100), dark = Rgb(35, 30, 30), light = Rgb(190, 185, 170), gold = Rgb(230, 190, 60);
    switch (n) {
    case 0:  // a cell window with bars, moonlight beyond
        c.Rect(0, 0, 48, 24, stone);
        // Courses of bricks 12 by 6: the odd ones start at x = 6, half a brick over, since (y / 6)
        // % 2 * 6 is evaluated from left to right.
        for (int y = 0; y < 24; y += 6)
            for (int x = (y / 6) % 2 * 6; x < 48; x += 12) c.Frame(x, y, 12, 6, Rgb(80, 76, 72));
        c.Rect(14, 4, 20, 16, Rgb(20, 25, 50));
        c.Ellipse(28, 9, 3, 3, Rgb(230, 230, 200));
        for (int x = 16; x < 34; x += 4) c.Rect(x, 4, 1, 16, dark);
        c.Rect(14, 11, 20, 1, dark);
        break;
    case 1:  // vault arches receding, a lamp
        // The arches are painted from the largest inwards, 40, 30 and 20 wide, each over the dark
        // opening of the one before and 15 steps darker, which gives the depth.
        for (int k = 0; k < 3; k++) {
            const int w = 40 - k * 10, x = 24 - w / 2, h = 20 - k * 5;
            c.Rect(x, 24 - h, w, h, Rgb(70 - k * 15, 65 - k * 15, 60 - k * 15));
            // The round top and the straight opening below share their width: for the first arch
            // the ellipse reaches 17 to either side of 24, from 7 to 41, and the rectangle starts
            // at 7 and is 34 wide.
            c.Ellipse(24, 24 - h + w / 4.0, w / 2.0 - 3, w / 4.0, Rgb(15, 15, 20));
            c.Rect(x + 3, 24 - h + w / 4, w - 6, h - w / 4, Rgb(15, 15, 20));
        }
        c.Ellipse(24, 9, 2, 2, gold);
        c.Line(24, 0, 24, 7, 1, dark);
        break;
    case 2:  // two rifles crossed on a rack
        c.Rect(4, 18, 40, 3, Rgb(120, 80, 40));
        c.Line(8, 20, 38, 4, 2.5, Rgb(60, 60, 66));
        c.Line(40, 20, 10, 4, 2.5, Rgb(60, 60, 66));
        c.Line(8, 20, 14, 17, 3.5, Rgb(130, 85, 45));
        c.Line(40, 20, 34, 17, 3.5, Rgb(130, 85, 45));
        break;
    case 3:  // a map on the table, burnt at its edges
        c.Rect(6, 3, 36, 18, Rgb(200, 180, 130));
        c.Frame(6, 3, 36, 18, Rgb(60, 40, 20));
        c.Line(10, 16, 20, 8, 1, Rgb(150, 40, 30));
        c.Line(20, 8, 33, 12, 1, Rgb(150, 40, 30));
        c.Ellipse(33, 12, 2, 2, Rgb(180, 30, 30));
        // The burnt corners come after the frame, so that they cover it; the second ends at 42 and
        // 21, exactly where the map does.
        c.Rect(6, 3, 5, 3, Rgb(40, 30, 25)), c.Rect(37, 17, 5, 4, Rgb(40, 30, 25));
        break;
    case 4:  // a road winding over the hills to a fort
        c.Ellipse(12, 26, 20, 9, Rgb(60, 80, 45));
        c.Ellipse(38, 27, 18, 10, Rgb(50, 70, 40));
        // The road is drawn in two strokes, the farther one thinner, so that it seems to recede.
        c.Line(20, 24, 26, 17, 2.5, Rgb(150, 130, 90));
        c.Line(26, 17, 33, 12, 1.5, Rgb(150, 130, 90));
        c.Rect(32, 5, 10, 7, Rgb(120, 50, 40));
        c.Rect(32, 3, 2, 2, Rgb(120, 50, 40)), c.Rect(36, 3, 2, 2, Rgb(120, 50, 40)), c.Rect(40, 3, 2, 2, Rgb(120, 50, 40));
        break;
    default:  // a gate between two towers, a banner over it
        c.Rect(4, 6, 10, 18, stone), c.Rect(34, 6, 10, 18, stone);
        c.Rect(14, 10, 20, 14, Rgb(90, 85, 80));
        c.Ellipse(24, 16, 6, 5, dark);
        c.Rect(18, 16, 12, 8, dark);
        for (int x = 19; x < 30; x += 3) c.Rect(x, 16, 1, 8, Rgb(80, 70, 50));
        for (int x : {4, 8, 12, 34, 38, 42}) c.Rect(x, 4, 2, 2, stone);
        c.Rect(22, 2, 4, 6, Rgb(160, 30, 30)), c.Rect(23, 0, 1, 3, light);
        break;
    }
    // The border goes on after the scene, because several scenes paint right up to the edge, and
    // the number after both. It is n + 1, as episodes are shown counting from 1.
    c.Bevel(0, 0, 48, 24, Rgb(220, 220, 220), Rgb(0, 0, 0));
    const std::string t = std::to_string(n + 1);
    c.Text(3, 3, t, 1, gold, Rgb(0, 0, 0));
    return c;
}

Canvas Difficulty(int n) {
    Canvas c(32, 32, 0);
    // The band doubles with the level, giving 0, 2, 4 and 6, so the four faces carry 0, 4, 8 and
    // 12 wounds. The first grins and the last is pained.
    Canvas f = Face(24, 32, n * 2, 0, n == 0 ? 1 : n == 3 ? 5 : 0);
    // The face is 24 wide in a picture of 32, so an offset of 4 centres it.
    c.Blit(f, 4, 0);
    return c;
}

std::vector<uint8_t> PaletteChunk(int tintR, int tintG, int tintB, double mix) {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; i++) {
        for (int k = 0; k < 3; k++) {
            int v = kGamePalette6[i * 3 + k];
            int t = k == 0 ? tintR : k == 1 ? tintG : tintB;
            // Components stay in 0 to 63, the range of the game palette. A mix of 0 returns that
            // palette unchanged; with a mix of 0.25, a value of 40 and a tint of 10 give 32.5,
            // which rounds to 33.
            p[i * 3 + k] = uint8_t(std::clamp(int(std::lround(v * (1 - mix) + t * mix)), 0, 63));
        }
    }
    return p;
}

// Nine rows of a letter: the 5 by 7 cell, then two rows below the line that only the letters
// with a tail (g, j, p, q, y) reach.
std::array<uint8_t, 9> FontRows(int ch) {
    std::array<uint8_t, 9> rows{};
    switch (ch) {
    case 'g': return {0, 0, 15, 17, 17, 17, 15, 1, 14};
    case 'j': return {2, 0, 6, 2, 2, 2, 2, 18, 12};
    case 'p': return {0, 0, 30, 17, 17, 17, 30, 16, 16};
    case 'q': return {0, 0, 15, 17, 17, 17, 15, 1, 1};
    case 'y': return {0, 0, 17, 17, 17, 17, 15, 1, 14};
    default: break;
    }
    // Other characters have no tail: their seven rows are copied and rows 7 and 8 stay zero from
    // the initialisation above.
    const uint8_t *g = Glyph5x7(ch);
    for (int r = 0; r < 7; r++) rows[size_t(r)] = g[r];
    return rows;
}

// Build B letters its screens in a squared face, as if cut in stone: a round corner of a letter's
// outline (an empty edge pixel between two strokes that meet there) is filled in.
void SquareCorners(std::array<uint8_t, 9> &rows, int minc, int maxc) {
    int top = 9, bottom = -1;
    for (int r = 0; r < 9; r++)
        if (rows[size_t(r)]) top = std::min(top, r), bottom = std::max(bottom, r);
    // A blank glyph, or one less than three pixels wide or high, has no round corner to fill and
    // is left as it is.
    if (bottom < 0 || maxc - minc < 2 || bottom - top < 2) return;
    // Positions outside the 5 by 9 cell count as empty, so the neighbour tests below need no
    // limits of their own.
    auto on = [&](int r, int col) { return r >= 0 && r < 9 && col >= 0 && col < 5 && (rows[size_t(r)] & (16 >> col)); };
    // The corners are filled in a copy while the tests read the original, so that one filled
    // corner cannot cause another.
    std::array<uint8_t, 9> out = rows;
    for (int r : {top, bottom})
        for (int col : {minc, maxc}) {
            if (on(r, col)) continue;
            const int dc = col == minc ? 1 : -1, dr = r == top ? 1 : -1;
            // With 01110 over 10001, both top corners are empty but have ink beside them and
            // below, so the top row becomes 11111. A corner with ink on one side only, as at the
            // tip of a diagonal, stays open.
            if (on(r, col + dc) && on(r + dr, col)) out[size_t(r)] |= uint8_t(16 >> col);
        }
    rows = out;
}

// Font 0 (9 rows) and font 1 (12 rows, bold); capitals stand on the line seven (ten) rows down and
// the tails hang two rows below it, inside the font's height.
Font MakeFont(int which, bool buildA) {
    Font f;
    f.height = which == 0 ? 9 : 12;
    for (int ch = 0; ch < 256; ch++) {
        // Both fonts have 32 to 126 and 0x80; characters 129 to 138 exist in font 0 alone. The
        // rest are skipped and keep the width and glyph a new Font has.
        bool printable = (ch >= 32 && ch <= 126) || ch == 0x80 || (which == 0 && ch >= 129 && ch <= 138);
        if (!printable) continue;
        std::array<uint8_t, 9> g = FontRows(ch);
        // These start values mark a glyph without ink: maxc is still -1 after the scan for a
        // character such as the space, and the code below tests for that.
        int minc = 5, maxc = -1;
        for (int r = 0; r < 9; r++)
            for (int col = 0; col < 5; col++)
                if (g[size_t(r)] & (16 >> col)) minc = std::min(minc, col), maxc = std::max(maxc, col);
        bool fixed = ch >= 129 && ch <= 138;
        // These ten characters keep the full five columns whatever their ink, so they all come out
        // 6 wide and line up in columns.
        if (fixed) minc = 0, maxc = 4;
        // This must follow the scan, which supplies the edge columns. The corners filled lie
        // within them, so the width worked out below is still right.
        if (!buildA && maxc >= 0) SquareCorners(g, minc, maxc);
        int bold = which == 1 ? 1 : 0;
        // The width is the ink, one empty column to its right and one more for the bold stroke: a
        // letter of three columns takes 4 in font 0 and 5 in font 1. A character without ink gets
        // 4 or 5.
        int w = maxc < 0 ? (which == 0 ? 4 : 5) : (maxc - minc + 1) + 1 + bold;
        if (ch == 0x80) w = 3 + bold;
        f.width[ch] = uint8_t(w);
        std::vector<uint8_t> px(size_t(w) * f.height, 0);
        auto set = [&](int x, int y) {
            if (x >= 0 && x < w && y >= 0 && y < f.height) px[size_t(y) * w + x] = 1;
        };
        if (ch == 0x80) {
            // Character 0x80 is not taken from the glyph table: it is a solid bar that leaves the
            // first and last line and its right column free.
            for (int y = 1; y < f.height - 1; y++)
                for (int x = 0; x < 2 + bold; x++) set(x, y);
        } else if (maxc >= 0) {
            // Font 1 stretches the seven rows of the cell over ten; its tail rows stay one row each.
            for (int y = 0; y < f.height; y++) {
                int r = which == 0 ? y : y < 10 ? y * 7 / 10 : y - 3;
                for (int col = minc; col <= maxc; col++)
                    if (g[size_t(r)] & (16 >> col)) {
                        set(col - minc, y);
                        // Bold is the same pixel repeated one column to the right; the extra
                        // column in w keeps the rightmost one from being cut.
                        if (bold) set(col - minc + 1, y);
                    }
            }
        }
        f.glyph[ch] = px;
    }
    return f;
}

std::vector<std::array<uint8_t, 64>> MakeTiles() {
    std::vector<std::array<uint8_t, 64>> tiles(72);
    int light = Rgb(200, 200, 220), mid = Rgb(110, 110, 150), dark = Rgb(30, 30, 60), fill = Rgb(60, 60, 110);
    // The frame tiles 0 to 7 are numbered as they lie in the window, row by row with the centre
    // left out: top left, top, top right, left, right, bottom left, bottom, bottom right.
    auto draw = [&](int t, auto fn) {
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) tiles[t][y * 8 + x] = uint8_t(fn(x, y));
    };
    // Window frame: corners, edges.
    draw(0, [&](int x, int y) { return x < 2 || y < 2 ? light : x < 3 || y < 3 ? mid : fill; });
    draw(1, [&](int, int y) { return y < 2 ? light : y < 3 ? mid : fill; });
    // The dark right edge is tested before the light top, so the shadow runs the full height of
    // this corner. Tile 5 does the same with its dark bottom edge.
    draw(2, [&](int x, int y) { return x > 5 ? dark : y < 2 ? light : y < 3 ? mid : fill; });
    draw(3, [&](int x, int) { return x < 2 ? light : x < 3 ? mid : fill; });
    draw(4, [&](int x, int) { return x > 5 ? dark : x > 4 ? mid : fill; });
    draw(5, [&](int x, int y) { return y > 5 ? dark : x < 2 ? light : x < 3 ? mid : fill; });
    draw(6, [&](int, int y) { return y > 5 ? dark : y > 4 ? mid : fill; });
    draw(7, [&](int x, int y) { return x > 5 || y > 5 ? dark : x > 4 || y > 4 ? mid : fill; });
    for (int t = 8; t < 72; t++) {
        // Each tile seeds its own generator with its number, so changing one tile leaves the
        // colours of the others alone.
        Rng r{uint64_t(t)};
        int a = Rgb(r.Range(20, 200), r.Range(20, 200), r.Range(20, 200)), b = Shade(uint8_t(a), 0.6);
        // Diagonal stripes two pixels wide; adding t shifts them by one pixel from tile to tile.
        draw(t, [&](int x, int y) { return ((x + y + t) % 4 < 2) ? a : b; });
    }
    return tiles;
}

// Makes a demo of someone walking forward with random turns and shots, the same for the same seed.
// RecordDemos writes to the same four chunks and replaces this data with recorded play.
std::vector<uint8_t> MakeDemo(int map, int seed) {
    std::vector<uint8_t> d;
    Rng r(uint64_t(seed) * 101 + 9);
    int frames = 500;
    // The header is the map, two bytes for the length, filled in at the end, and a zero. Three
    // bytes for each frame follow it.
    d.push_back(uint8_t(map));
    d.push_back(0);
    d.push_back(0);
    d.push_back(0);
    int turn = 0, turnLeft = 0;
    for (int i = 0; i < frames; i++) {
        // A new turn can begin once the last one has run out. It goes left or right at a fixed
        // speed for 6 to 20 frames.
        if (turnLeft <= 0 && r.Chance(6)) {
            turn = r.Chance(50) ? 20 : -20;
            turnLeft = r.Range(6, 20);
        }
        int buttons = 0;
        if (r.Chance(5)) buttons |= 1;        // fire
        // The use button is pressed for a single frame out of 40, at frames 20, 60 and so on up to
        // 460, with releases between the presses.
        if (i % 40 == 20) buttons |= 1 << 3;  // use: opens the doors met on the way
        // The count goes on falling below zero while walking straight, which is why the test above
        // asks for <= 0 and not for 0.
        int cx = turnLeft-- > 0 ? turn : 0;
        int cy = -25;                          // forward
        d.push_back(uint8_t(buttons));
        // Movement is stored as a signed byte in two's complement: a turn of -20 becomes 236 and
        // the forward step of -25 becomes 231.
        d.push_back(uint8_t(int8_t(cx)));
        d.push_back(uint8_t(int8_t(cy)));
    }
    size_t len = d.size();
    // The length includes the header and is stored low byte first: 4 + 500 * 3 = 1504 gives 224
    // and 5. Two bytes limit a demo to 65535.
    d[1] = uint8_t(len & 0xFF);
    d[2] = uint8_t(len >> 8);
    return d;
}

// The bytes of the string without a closing zero; the article's own ^E marks its end.
std::vector<uint8_t> Text(const std::string &s) { return std::vector<uint8_t>(s.begin(), s.end()); }

std::string Article(const std::string &title, const std::vector<std::string> &paras, int pic) {
    std::string a;
    a += "^P\n";
    a += "^C0F" + title + "\n\n";
    a += "^C00\n";
    // The picture is named by its chunk number, not by its place among the pictures; a negative
    // number leaves the line out.
    if (pic >= 0) a += "^G 60,200," + std::to_string(pic) + "\n";
    for (size_t i = 0; i < paras.size(); i++) {
        // Two paragraphs go under each ^P: with four of them, the break comes before the third and
        // nowhere else.
        if (i > 0 && i % 2 == 0) a += "\n^P\n";
        a += paras[i] + "\n\n";
    }
    a += "^E\n";
    return a;
}

}  // namespace

// Draws the pictures into a table of their own first, stops if one is left undrawn, and then
// encodes table, fonts, pictures and tiles into their chunks. The articles, demos and palettes of
// the build come last. The chunk of the tiles is handed back through tileChunk.
std::vector<GrChunk> MakeGraphicsChunks(const SetInfo &set, int &tileChunk) {
    bool A = set.buildA;
    int numChunks = A ? int(numbers_a::NUMCHUNKS) : int(numbers_b::NUMCHUNKS);
    int startPics = 3, numPics = A ? int(numbers_a::NUMPICS) : int(numbers_b::NUMPICS);
    tileChunk = A ? int(numbers_a::STARTTILE8) : int(numbers_b::STARTTILE8);
    // The vector starts at the build's full number of chunks, so chunks can be filled in any
    // order; one that nothing below fills keeps empty data.
    std::vector<GrChunk> chunks(numChunks);
    std::vector<Picture> pics(numPics);
    Pal pal;
    const std::string game = A ? "DRELKAST 3D" : "ASHVEIL";
    // Turns a chunk number into an index: chunk 3 is pics[0]. Nothing checks the range, so chunk
    // must be one of the numPics picture chunks. A second put to the same chunk replaces the
    // first.
    auto put = [&](int chunk, const Canvas &c) { pics[chunk - startPics] = ToPicture(c); };
    // Fills 43 pictures in a row from first: two portraits, the colon, digits at 3 to 12, the
    // percent sign, letters at 14 to 39, two more signs and a last portrait. The order has to
    // match the numbering in the build's header.
    auto level = [&](int first) {
        put(first, TallyPortrait(104, 96, 0, false));  // clear of the ratio rows below
        put(first + 1, TallyPortrait(104, 96, 1, false));
        put(first + 2, LargeGlyph(':', 8));
        for (int d = 0; d < 10; d++) put(first + 3 + d, LargeGlyph(char('0' + d), 16));
        put(first + 13, LargeGlyph('%', 16));
        for (int l = 0; l < 26; l++) put(first + 14 + l, LargeGlyph(char('A' + l), 16));
        put(first + 40, LargeGlyph('!', 8));
        put(first + 41, LargeGlyph('\'', 8));
        put(first + 42, TallyPortrait(104, 88, 0, true));  // clear of the averages
    };
    // Also a fixed run from first: weapons at 0 to 3, keys at 4 to 6, the blank digit at 7, digits
    // at 8 to 17, and then the faces. It is 47 pictures long with extraFaces and 42 without, so
    // the flag must suit the numbering of the build.
    auto latches = [&](int first, bool extraFaces) {
        for (int w = 0; w < 4; w++) put(first + w, A ? WeaponIcon(w) : WeaponIconB(w));
        put(first + 4, KeyIcon(-1));
        put(first + 5, KeyIcon(0));
        put(first + 6, KeyIcon(1));
        put(first + 7, Digit(0, true));
        for (int d = 0; d < 10; d++) put(first + 8 + d, Digit(d, false));
        // Three faces for each band, looking left, ahead and right: band 2 looking ahead is first
        // + 18 + 6 + 1 = first + 25.
        for (int band = 0; band < 7; band++)
            for (int fr = 0; fr < 3; fr++) put(first + 18 + band * 3 + fr, Face(24, 32, band, fr == 0 ? -1 : fr == 2 ? 1 : 0, 0));
        put(first + 39, Face(24, 32, 6, 0, 2));
        put(first + 40, Face(24, 32, 0, 0, 1));
        if (extraFaces) {
            for (int fr = 0; fr < 3; fr++) put(first + 41 + fr, Face(24, 32, 0, fr - 1, 3));
            put(first + 44, Face(24, 32, 0, 0, 4));
            put(first + 45, Face(24, 32, 0, 1, 4));
            put(first + 46, Face(24, 32, 2, 0, 5));
        } else {
            put(first + 41, Face(24, 32, 3, 0, 6));
        }
    };
    if (A) {
        using namespace numbers_a;
        put(PIC_ARTICLE_TOP, ArticleFrame(0));
        put(PIC_ARTICLE_LEFT, ArticleFrame(1));
        put(PIC_ARTICLE_RIGHT, ArticleFrame(2));
        put(PIC_ARTICLE_BOTTOM, ArticleFrame(3));
        put(PIC_VICTORY_INSET, TimeCodeInset());
        put(PIC_RATING, RatingCard());
        put(PIC_ARTICLE_ART1, ArticleArt(0));
        put(PIC_MENU_BOTTOMBAR, MenuBottomBar(kMenuClearA, kMenuBackA));
        put(PIC_MENU_CURSOR1, MenuCursor(0, kMenuBackA));
        put(PIC_MENU_CURSOR2, MenuCursor(1, kMenuBackA));
        put(PIC_MENU_SELECTED, MenuOption(true, kMenuBackA));
        put(PIC_MENU_UNSELECTED, MenuOption(false, kMenuBackA));
        put(PIC_MENU_OPTIONS_TITLE, Title(152, 24, "OPTIONS", 150, 30, 30));
        put(PIC_MENU_SOUNDFX_TITLE, Title(120, 16, "SOUND EFFECTS", 150, 30, 30));
        put(PIC_MENU_DIGI_TITLE, Title(120, 16, "DIGITIZED SOUND", 150, 30, 30));
        put(PIC_MENU_MUSIC_TITLE, Title(120, 16, "MUSIC", 150, 30, 30));
        put(PIC_MENU_CONTROL_TITLE, Title(160, 24, "CONTROLS", 150, 30, 30));
        put(PIC_MENU_CUSTOMIZE_TITLE, Title(160, 24, "CUSTOMIZE", 150, 30, 30));
        put(PIC_MENU_BACKGROUND, Pattern(64, 64, 120, 20, 20));
        put(PIC_MENU_SAVE_TITLE, Title(200, 24, "SAVE GAME", 150, 30, 30));
        put(PIC_MENU_LOAD_TITLE, Title(200, 24, "LOAD GAME", 150, 30, 30));
        put(PIC_MENU_DISK1, Icon(32, 32, 4));
        put(PIC_MENU_DISK2, Icon(32, 32, 5));
        for (int e = 0; e < 6; e++) put(PIC_MENU_EPISODE0 + e, Episode(e));
        for (int d = 0; d < 4; d++) put(PIC_MENU_DIFF0 + d, MenuFramedFace(Difficulty(d), kMenuBackA));
        put(PIC_HIGHSCORES_TITLE, ScoresTitleA());
        put(PIC_HIGHSCORES_NAME, ScoresHeadingA("NAME", 0));
        put(PIC_HIGHSCORES_LEVEL, ScoresHeadingA("LEVEL", 0));
        put(PIC_HIGHSCORES_SCORE, ScoresHeadingA("SCORE", 2));
        put(PIC_MENU_VIEWSIZE_TITLE, Title(160, 24, "VIEW SIZE", 150, 30, 30));
        put(PIC_MENU_JUKEBOX_TITLE, Title(160, 24, "JUKEBOX", 150, 30, 30));
        put(PIC_MENU_GUN, MenuCursor(0, kMenuBackA));
        level(PIC_LEVEL_GUY);
        put(STATUSBARPIC, StatusBar());
        // The empty strings take up seven lines, which moves the prompt down to the eighth.
        put(SCREEN_TITLE, FullScreen(11, game, {"", "", "", "", "", "", "", "PRESS A KEY"}, 120, 30, 30));
        put(PIC_ARTICLE_ART2, ArticleArt(1));
        put(SCREEN_CREDITS, FullScreen(12, "CREDITS", {"A FREE GAME MADE WITH OUR OWN TOOLS", "", "EVERY WALL, SPRITE, SOUND AND SONG",
                                                        "IS GENERATED BY TALVORN-MKDATA", "", "THANK YOU FOR PLAYING"}, 30, 60, 120));
        put(PIC_ARTICLE_ART3, ArticleArt(2));
        latches(PIC_KNIFE, false);
        put(PIC_PAUSED, Title(64, 24, "PAUSED", 30, 30, 150));
        put(PIC_GETREADY, GetReadyBanner());
    } else {
        using namespace numbers_b;
        put(PIC_MENU_BACKGROUND, MenuBackground());
        put(PIC_MENU_BOTTOMBAR, MenuBottomBar(kMenuBackB, kMenuBackB));
        put(PIC_MENU_CURSOR1, MenuCursor(0, kMenuBackB));
        put(PIC_MENU_CURSOR2, MenuCursor(1, kMenuBackB));
        put(PIC_MENU_SELECTED, MenuOption(true, kMenuBackB));
        put(PIC_MENU_UNSELECTED, MenuOption(false, kMenuBackB));
        put(PIC_MENU_CONTROL_TITLE, BannerB(160, 24, "CONTROLS"));
        put(PIC_MENU_CUSTOMIZE_TITLE, BannerB(160, 24, "CUSTOMIZE"));
        put(PIC_MENU_CUSTOMIZE_PART1, Label(64, 16, "MOUSE", pal.gold, 0));
        put(PIC_MENU_CUSTOMIZE_PART2, Label(240, 16, "JOYSTICK OR GAMEPAD", pal.gold, 0));
        put(PIC_MENU_CUSTOMIZE_PART3, Label(96, 16, "KEYBOARD", pal.gold, 0));
        put(PIC_MENU_CONTROL_MOUSE, Label(64, 16, "MOUSE", pal.text, 0));
        put(PIC_MENU_CONTROL_STICK, Label(64, 16, "STICK", pal.text, 0));
        put(PIC_MENU_OPTIONS_TITLE, BannerB(152, 24, "OPTIONS"));
        put(PIC_MENU_SOUNDFX_TITLE, BannerB(120, 16, "SOUND EFFECTS"));
        put(PIC_MENU_DIGI_TITLE, BannerB(120, 16, "DIGITIZED SOUND"));
        put(PIC_MENU_MUSIC_TITLE, BannerB(120, 16, "MUSIC"));
        put(PIC_MENU_NEWGAME_INSET, Label(184, 16, "HOW BOLD ARE YOU?", pal.gold, 0));
        for (int d = 0; d < 4; d++) put(PIC_MENU_DIFF0 + d, MenuFramedFace(Difficulty(d), kMenuBackB));
        put(PIC_MENU_DISK1, SaveMarkB(true));
        put(PIC_MENU_DISK2, SaveMarkB(false));
        put(PIC_MENU_SAVE_TITLE, BannerB(200, 24, "SAVE GAME"));
        put(PIC_MENU_LOAD_TITLE, BannerB(200, 24, "LOAD GAME"));
        put(PIC_HIGHSCORES_TITLE, ScoresTitleB());
        put(PIC_HIGHSCORES_MARK, ScoresMarkB());
        for (int k = 0; k < 4; k++) put(PIC_FINALE_FIRST + k, FinaleFrame(k));
        put(PIC_RATING, RatingCard());
        level(PIC_LEVEL_GUY);
        Canvas title = TitleScreenB();
        Canvas top(320, 80), bottom(320, 120);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) (y < 80 ? top : bottom).Set(x, y < 80 ? y : y - 80, title.Get(x, y));
        put(PIC_TITLE1, top);
        put(PIC_TITLE2, bottom);
        static const char *endings[9][3] = {
            {"THE HERALD FALLS", "THE ASH SETTLES OVER THE VALLEY", "AND THE LAST FIRE GOES OUT"},
            {"THE RELIC IS SAFE", "SEALED IN STONE ONCE MORE", "WHERE NO HAND CAN REACH IT"},
            {"THE ROAD HOME", "THE GATES STAND OPEN", "THE GUARDS HAVE FLED"},
            {"DAWN", "FOR THE FIRST TIME IN YEARS", "THE SKY IS CLEAR"},
            {"THE TOWN", "BELLS RING FROM EVERY TOWER", "THE PEOPLE COME OUT"},
            {"THE FEAST", "THERE IS BREAD AND WINE", "AND STORIES TO TELL"},
            {"REMEMBRANCE", "A STONE IS RAISED", "FOR THOSE WHO DID NOT RETURN"},
            {"REST", "THE HERO SLEEPS", "A LONG AND QUIET SLEEP"},
            {"THE END", "THANK YOU FOR PLAYING", "ASHVEIL"},
        };
        // The first string of a row is the heading and the other two are the text, set below an
        // empty line. The table needs a row for each of the nine screens.
        for (int k = 0; k < 9; k++)
            put(SCREEN_ENDART_FIRST + k, EndScene(k, endings[k][0], {"", endings[k][1], endings[k][2]}));
        put(STATUSBARPIC, StatusBar());
        Canvas hidden = FullScreen(40, "HIDDEN", {"", "YOU FOUND THE SECRET ROOM", "OF THE MAKERS"}, 40, 120, 60);
        Canvas h1(320, 80), h2(320, 120);
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) (y < 80 ? h1 : h2).Set(x, y < 80 ? y : y - 80, hidden.Get(x, y));
        put(PIC_HIDDEN1, h1);
        put(PIC_HIDDEN2, h2);
        put(SCREEN_CREDITS, CreditsScreenB({"A FREE GAME MADE WITH OUR OWN TOOLS", "", "EVERY WALL, SPRITE, SOUND AND SONG",
                                            "IS GENERATED BY TALVORN-MKDATA", "", "THANK YOU FOR PLAYING"}));
        for (int k = 0; k < 7; k++) put(PIC_EXTRA_FIRST + k, Pattern(64, 16, 80, 80, 120));
        latches(PIC_KNIFE, true);
        put(PIC_PAUSED, BannerB(64, 24, "PAUSED"));
        put(PIC_GETREADY, GetReadyBanner());
    }
    // A width of 0 means that no put reached this picture. The builder stops here, before anything
    // is encoded, and names the chunk so that the missing drawing can be found.
    for (int i = 0; i < numPics; i++)
        if (pics[i].width == 0) {
            std::fprintf(stderr, "talvorn-mkdata: picture %d was not drawn\n", i + startPics);
            std::abort();
        }
    // The first three chunks are the picture table and the two fonts; this is why startPics is 3
    // and has to change with them.
    chunks[0].data = EncodePicTable(pics);
    chunks[1].data = EncodeFont(MakeFont(0, A));
    chunks[2].data = EncodeFont(MakeFont(1, A));
    for (int i = 0; i < numPics; i++) chunks[startPics + i].data = EncodePicture(pics[i]);
    chunks[tileChunk].data = EncodeTiles(MakeTiles());
    if (A) {
        using namespace numbers_a;
        chunks[CHUNK_ABOUTART].data = Text(Article("ABOUT THIS GAME", {"This game and everything in it was made by its own tools."}, -1));
        chunks[CHUNK_ORDERART].data = Text(Article("MORE LEVELS", {"Every level of this game is generated. Make your own with the builder."}, -1));
        chunks[CHUNK_HELPART].data = Text(Article("HOW TO PLAY", {
            "Walk with the arrow keys, fire with Ctrl, open doors and push walls with the space bar, run with Shift.",
            "Find the elevator at the end of each floor and throw its switch. Some walls move when pushed: listen for them.",
            "Gold and silver keys open the locked doors. Food and first aid heal you; clips and boxes give ammunition.",
            "Treasure adds to your score. Every hundred percent of kills, secrets or treasure earns a bonus at the end of the floor."},
            PIC_ARTICLE_ART1));
        for (int d = 0; d < 4; d++) chunks[CHUNK_DEMO0 + d].data = MakeDemo(d, d);
        // The number of end articles follows the episodes: six, three, or one for any other count.
        int ends = set.episodes == 6 ? 6 : set.episodes == 3 ? 3 : 1;
        for (int e = 0; e < ends; e++) chunks[CHUNK_ENDART1 + e].data = Text(EndArticle(e));
        // The smaller sets end their header earlier: no chunks past the last article.
        chunks.resize(size_t(CHUNK_ENDART1 + ends));
    } else {
        using namespace numbers_b;
        chunks[CHUNK_SPAREPALETTE0].data = PaletteChunk(0, 0, 0, 0.0);
        chunks[CHUNK_HIDDENPALETTE].data = PaletteChunk(10, 40, 10, 0.25);
        chunks[CHUNK_TITLEPALETTE].data = PaletteChunk(0, 0, 0, 0.0);
        // From the first end screen to the last, the tint gains red from 0 to 32 and loses blue
        // from 40 to 16, mixed in at 0.15.
        for (int k = 0; k < 9; k++) chunks[CHUNK_ENDPALETTE_FIRST + k].data = PaletteChunk(k * 4, 20, 40 - k * 3, 0.15);
        chunks[CHUNK_SPAREPALETTE1].data = PaletteChunk(0, 0, 0, 0.0);
        // The seeds start at 10, so these demos differ from those of build A on the same maps.
        for (int d = 0; d < 4; d++) chunks[CHUNK_DEMO0 + d].data = MakeDemo(d, d + 10);
        chunks[CHUNK_SPAREPALETTE2].data = PaletteChunk(0, 0, 0, 0.0);
    }
    return chunks;
}

}  // namespace mkdata
