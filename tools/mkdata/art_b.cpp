// Build B's screens: every colour comes from its own country (ash grey, basalt, ember, bronze),
// and no line of text lies over a drawn shape.
#include "art_b.h"

#include <algorithm>
#include <cmath>

namespace mkdata {

namespace {

// Large letters in a vertical ramp from flame yellow at the top to ember red at the foot, with a
// dark shadow one scale step down and to the right.
void EmberText(Canvas &c, int x, int y, const std::string &s, int scale) {
    c.Text(x, y, s, scale, Rgb(40, 10, 5), Rgb(40, 10, 5));
    Canvas letters(c.w, c.h);
    letters.Text(x, y, s, scale, 1);
    for (int yy = y; yy < y + 7 * scale && yy < c.h; yy++) {
        const double t = double(yy - y) / (7 * scale - 1);
        const int col = Rgb(255, int(226 - 150 * t), int(120 - 100 * t));
        for (int xx = 0; xx < c.w; xx++)
            if (letters.Get(xx, yy) >= 0) c.Set(xx, yy, col);
    }
}

// A mountain ridge: the height of its outline over column x.
double Ridge(uint64_t seed, int x, double base, double amp) {
    return base - amp * (0.55 * Noise(seed, x, 0, 48, 320) + 0.3 * Noise(seed + 1, x, 0, 16, 320) + 0.15 * Noise(seed + 2, x, 0, 5, 320));
}

// Ash flakes: small grey specks scattered where nothing else is drawn above `below`.
void Ash(Canvas &c, uint64_t seed, int count, int below) {
    Rng r(seed);
    for (int k = 0; k < count; k++) {
        const int x = r.Below(c.w), y = r.Below(below);
        c.Set(x, y, Rgb(150 + r.Below(60), 146 + r.Below(50), 140 + r.Below(40)));
    }
}

// A brazier on a stand with a tall flame, its foot at (x, y).
void Brazier(Canvas &c, int x, int y) {
    const int iron = Rgb(70, 70, 76), ironLight = Rgb(120, 118, 124);
    c.Line(x - 8, y, x - 2, y - 30, 2, iron), c.Line(x + 8, y, x + 2, y - 30, 2, iron);
    c.Ellipse(x, y - 32, 11, 4, ironLight);
    c.Ellipse(x, y - 34, 9, 2.5, Rgb(255, 120, 30));
    c.Ellipse(x, y - 44, 7, 12, Rgb(255, 120, 30));
    c.Ellipse(x, y - 41, 4, 8, Rgb(255, 214, 96));
    c.Ellipse(x, y - 38, 2, 4, Rgb(255, 250, 220));
}

}  // namespace

Canvas TitleScreenB() {
    Canvas c(320, 200, 0);
    // Sky: night grey above, the glow of the burning mountain toward the horizon.
    c.Gradient(0, 0, 320, 120, 22, 20, 26, 120, 44, 24);
    // The far range in dark red-brown, the burning cone in front of it, and the near crag.
    for (int x = 0; x < 320; x++) {
        const int far = int(Ridge(31, x, 128, 40));
        for (int y = far; y < 200; y++) c.Set(x, y, Shade(uint8_t(Rgb(70, 36, 30)), 1.0 - 0.3 * (y - far) / 80.0));
    }
    for (int x = 60; x < 260; x++) {
        const double d = std::fabs(x - 160) / 100.0;
        const int top = int(66 + 90 * d * d + 6 * Noise(32, x, 0, 6));
        for (int y = top; y < 200; y++) c.Set(x, y, Rgb(46 - int(10 * d), 38 - int(8 * d), 40 - int(8 * d)));
    }
    // Fire in the crater and a lava stream down the cone.
    c.Ellipse(160, 68, 18, 4, Rgb(255, 120, 30));
    c.Ellipse(160, 67, 10, 2, Rgb(255, 214, 96));
    for (int y = 70; y < 150; y++) {
        const double wob = 6 * std::sin(y * 0.09) + (y - 70) * 0.25;
        c.Rect(int(160 + wob), y, y < 110 ? 3 : 2, 1, y % 7 < 4 ? Rgb(255, 120, 30) : Rgb(220, 70, 20));
    }
    // Smoke from the crater, blown east under the name.
    for (int k = 0; k < 40; k++) {
        const double t = k / 40.0;
        c.Ellipse(166 + 120 * t + 4 * std::sin(k * 1.3), 64 - 4 * t, 5 + 6 * t, 2 + 2 * t,
                  Shade(uint8_t(Rgb(70, 64, 66)), 1.0 - 0.4 * t));
    }
    // The near crag with the ruined keep, black against the glow.
    const int crag = Rgb(16, 14, 16);
    for (int x = 0; x < 320; x++) {
        const int top = int(Ridge(33, x, 176, 22) - (x < 110 ? 30 * std::max(0.0, 1 - std::fabs(x - 60) / 60.0) : 0));
        for (int y = top; y < 200; y++) c.Set(x, y, crag);
    }
    c.Rect(40, 112, 14, 40, crag), c.Rect(56, 124, 30, 28, crag), c.Rect(86, 104, 12, 48, crag);
    for (int x : {40, 46, 52}) c.Rect(x, 108, 3, 4, crag);
    for (int x : {86, 92}) c.Rect(x, 100, 3, 4, crag);
    c.Rect(66, 118, 4, 6, crag), c.Rect(76, 121, 3, 3, crag);  // the broken wall's teeth
    c.Rect(45, 124, 2, 4, Rgb(255, 190, 80)), c.Rect(90, 118, 2, 3, Rgb(255, 190, 80));  // lit windows
    Ash(c, 34, 260, 200);
    // The name in the clear sky over the scene; the prompt on the dark foot of the crag.
    const std::string name = "ASHVEIL";
    EmberText(c, (320 - TextWidth(name, 6)) / 2, 10, name, 6);
    const std::string prompt = "PRESS A KEY";
    c.Text((320 - TextWidth(prompt, 1)) / 2, 186, prompt, 1, Rgb(200, 190, 180));
    return c;
}

Canvas CreditsScreenB(const std::vector<std::string> &lines) {
    Canvas c(320, 200, 0);
    // A wall of basalt blocks, lit from the braziers at the sides.
    for (int y = 0; y < 200; y++)
        for (int x = 0; x < 320; x++) {
            const int row = y / 20, bx = (x + (row % 2) * 20) % 40, by = y % 20;
            const double glow = 0.55 + 0.5 * std::max(0.0, 1 - std::min(std::fabs(x - 36), std::fabs(x - 284)) / 120.0);
            const double grain = 0.9 + 0.2 * Noise(41, x, y, 4);
            const bool mortar = bx == 0 || by == 0;
            c.Set(x, y, Rgb(int((mortar ? 30 : 62) * glow * grain), int((mortar ? 28 : 58) * glow * grain),
                            int((mortar ? 30 : 60) * glow * grain)));
        }
    // The tablet: a smooth ash-grey stone with a bevelled rim; the text is cut into it.
    const int tx = 76, ty = 24, tw = 168, th = 152;
    c.Gradient(tx, ty, tw, th, 150, 146, 140, 104, 100, 96);
    c.Bevel(tx, ty, tw, th, Rgb(200, 196, 190), Rgb(50, 48, 48));
    c.Bevel(tx + 3, ty + 3, tw - 6, th - 6, Rgb(70, 68, 66), Rgb(180, 176, 170));
    c.Text(160 - TextWidth("CREDITS", 2) / 2, ty + 12, "CREDITS", 2, Rgb(120, 40, 20), Rgb(200, 196, 190));
    int y = ty + 40;
    for (const std::string &l : lines) {
        // The longer lines break at their middle space to fit the tablet.
        std::vector<std::string> parts{l};
        if (TextWidth(l, 1) > tw - 16) {
            size_t mid = l.rfind(' ', l.size() / 2);
            if (mid == std::string::npos) mid = l.find(' ');
            if (mid != std::string::npos) parts = {l.substr(0, mid), l.substr(mid + 1)};
        }
        for (const std::string &p : parts) {
            c.Text(160 - TextWidth(p, 1) / 2, y, p, 1, Rgb(36, 30, 30), Rgb(190, 186, 180));
            y += 10;
        }
        if (l.empty()) y -= 4;
    }
    Brazier(c, 36, 190);
    Brazier(c, 284, 190);
    return c;
}

Canvas BannerB(int w, int h, const std::string &text) {
    Canvas c(w, h, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            c.Set(x, y, Rgb(int(58 * (0.85 + 0.3 * Noise(51, x, y, 3))), int(54 * (0.85 + 0.3 * Noise(51, x, y, 3))), 58));
    c.Frame(0, 0, w, h, Rgb(140, 86, 36));
    c.Bevel(1, 1, w - 2, h - 2, Rgb(214, 150, 76), Rgb(90, 54, 22));
    for (int x : {3, w - 4})
        for (int y : {3, h - 4}) c.Set(x, y, Rgb(230, 180, 100));
    int scale = h >= 20 ? 2 : 1;
    while (scale > 1 && TextWidth(text, scale) > w - 10) scale--;
    EmberText(c, (w - TextWidth(text, scale)) / 2, (h - 7 * scale) / 2, text, scale);
    return c;
}

Canvas SaveMarkB(bool open) {
    Canvas c(32, 32, 0);
    const int leather = Rgb(110, 56, 34), dark = Rgb(60, 30, 18), page = Rgb(226, 214, 180), bronze = Rgb(200, 136, 60);
    if (!open) {
        // A closed book: its cover, the page edges at the right, a bronze clasp.
        c.Rect(6, 4, 20, 25, leather);
        c.Rect(6, 4, 3, 25, dark);
        c.Rect(26, 6, 2, 22, page);
        c.Bevel(6, 4, 20, 25, Rgb(150, 84, 52), dark);
        c.Rect(22, 14, 6, 4, bronze);
        c.Frame(12, 9, 10, 7, bronze);
    } else {
        // The book open, its pages written.
        c.Rect(2, 8, 28, 19, leather);
        c.Rect(4, 7, 11, 18, page), c.Rect(17, 7, 11, 18, page);
        c.Rect(15, 7, 2, 19, dark);
        for (int y = 10; y < 23; y += 3) c.Rect(6, y, 7, 1, Rgb(90, 70, 60)), c.Rect(19, y, 7, 1, Rgb(90, 70, 60));
        c.Rect(14, 25, 4, 5, Rgb(170, 30, 30));  // the ribbon
    }
    return c;
}

Canvas WeaponIconB(int weapon) {
    Canvas c(48, 24, Rgb(0, 0, 0));
    const int iron = Rgb(130, 128, 134), dark = Rgb(80, 78, 84), wood = Rgb(130, 70, 44), bronze = Rgb(196, 130, 60);
    switch (weapon) {
    case 0:  // hatchet
        c.Line(8, 18, 34, 8, 2, wood);
        c.Rect(32, 3, 7, 11, iron);
        c.Line(38, 2, 38, 15, 1, bronze);
        break;
    case 1:  // revolver
        c.Rect(6, 8, 24, 3, iron);
        c.Ellipse(30, 10, 4, 3, dark);
        c.Rect(32, 7, 6, 6, iron);
        c.Line(36, 12, 40, 21, 3, wood);
        break;
    case 2:  // carbine with its drum
        c.Rect(2, 9, 30, 3, iron);
        c.Rect(10, 8, 12, 5, wood);
        c.Ellipse(26, 16, 5, 5, dark);
        c.Line(32, 11, 46, 16, 4, wood);
        break;
    default:  // four barrels with their fins and belt
        for (int k = 0; k < 4; k++) c.Rect(2, 5 + k * 3, 26, 2, k % 2 ? dark : iron);
        for (int x = 8; x < 26; x += 5) c.Rect(x, 4, 2, 13, Rgb(60, 58, 64));
        c.Rect(28, 4, 14, 13, dark);
        for (int k = 0; k < 4; k++) c.Rect(34 + k * 2, 17 + k, 3, 2, bronze);
        break;
    }
    return c;
}

}  // namespace mkdata
