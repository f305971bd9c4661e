// Pictures of the high-score screen. Letters are lit from the top: each row of a glyph takes a
// step of a gold ramp, with a dark outline below and to the right so they stand off any ground.
#include "art_scores.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace mkdata {

namespace {

constexpr double kPi = 3.14159265358979;

// Text in the 5 by 7 letters, shaded by row from `top` to `bottom` (RGB) with a one-pixel
// outline in `edge` on the lower right.
void RampText(Canvas &c, int x, int y, const std::string &s, int scale, const int top[3],
              const int bottom[3], int edge) {
    const int w = TextWidth(s, scale), h = 7 * scale;
    Canvas mask(w, h);
    mask.Text(0, 0, s, scale, 1);
    for (int yy = 0; yy < h; yy++)
        for (int xx = 0; xx < w; xx++)
            if (mask.Get(xx, yy) >= 0) {
                c.Set(x + xx + 1, y + yy + 1, edge);
                if (mask.Get(xx + 1, yy) < 0) c.Set(x + xx + 1, y + yy, edge);
            }
    for (int yy = 0; yy < h; yy++) {
        const double t = h > 1 ? double(yy) / (h - 1) : 0;
        const int colour = Rgb(int(top[0] + (bottom[0] - top[0]) * t), int(top[1] + (bottom[1] - top[1]) * t),
                               int(top[2] + (bottom[2] - top[2]) * t));
        for (int xx = 0; xx < w; xx++)
            if (mask.Get(xx, yy) >= 0) c.Set(x + xx, y + yy, colour);
    }
}

// A five-pointed star of outer radius r centred at (cx, cy).
void Star(Canvas &c, double cx, double cy, double r, int fill, int edge) {
    double vx[10], vy[10];
    for (int i = 0; i < 10; i++) {
        const double a = -kPi / 2 + i * kPi / 5, rr = i % 2 ? r * 0.45 : r;
        vx[i] = cx + rr * std::cos(a);
        vy[i] = cy + rr * std::sin(a);
    }
    auto inside = [&](double px, double py) {
        bool in = false;
        for (int i = 0, j = 9; i < 10; j = i++)
            if ((vy[i] > py) != (vy[j] > py) && px < (vx[j] - vx[i]) * (py - vy[i]) / (vy[j] - vy[i]) + vx[i])
                in = !in;
        return in;
    };
    const int x0 = int(std::floor(cx - r)) - 1, x1 = int(std::ceil(cx + r)) + 1;
    const int y0 = int(std::floor(cy - r)) - 1, y1 = int(std::ceil(cy + r)) + 1;
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            if (inside(x + 0.5, y + 0.5)) {
                // Lit from the top left: the upper left half of the star a step brighter.
                const bool lit = (x + 0.5 - cx) + (y + 0.5 - cy) < 0;
                c.Set(x, y, lit ? Shade(uint8_t(fill), 1.15) : fill);
            } else if (inside(x - 0.5, y + 0.5) || inside(x + 0.5, y - 0.5) || inside(x + 1.5, y + 0.5) ||
                       inside(x + 0.5, y + 1.5)) {
                c.Set(x, y, edge);
            }
        }
}

const int kGoldTop[3] = {255, 250, 170}, kGoldBottom[3] = {230, 150, 20};
const int kPaleTop[3] = {255, 255, 255}, kPaleBottom[3] = {170, 190, 230};

}  // namespace

Canvas ScoresTitleA() {
    Canvas c(224, 48, 0);
    c.Gradient(0, 0, 224, 48, 150, 20, 20, 40, 0, 0);
    // A gold frame with a dark inner line, and a rule under the letters.
    c.Frame(0, 0, 224, 48, Rgb(250, 210, 80));
    c.Frame(1, 1, 222, 46, Rgb(150, 100, 20));
    c.Frame(2, 2, 220, 44, Rgb(30, 0, 0));
    c.Rect(20, 38, 184, 1, Rgb(240, 190, 60));
    c.Rect(20, 39, 184, 1, Rgb(90, 50, 0));
    const std::string title = "HIGH SCORES";
    RampText(c, (224 - TextWidth(title, 3)) / 2, 10, title, 3, kGoldTop, kGoldBottom, Rgb(20, 0, 0));
    Star(c, 8, 20, 4, Rgb(240, 200, 40), Rgb(40, 10, 0));
    Star(c, 215, 20, 4, Rgb(240, 200, 40), Rgb(40, 10, 0));
    return c;
}

Canvas ScoresHeadingA(const char *text, int align) {
    const int ground = 41;  // the red the score screen is cleared with
    Canvas c(48, 8, ground);
    const int w = TextWidth(text, 1);
    const int x = align == 0 ? 0 : align == 1 ? (48 - w) / 2 : 47 - w;
    RampText(c, x, 0, text, 1, kGoldTop, kGoldBottom, Rgb(20, 0, 0));
    return c;
}

Canvas ScoresTitleB() {
    Canvas c(320, 72, 0);
    c.Rect(0, 0, 320, 72, Rgb(0, 0, 90));
    // Banner with a bevel, the title in two sizes of letters lit from above.
    c.Rect(24, 6, 272, 42, Rgb(10, 10, 50));
    c.Bevel(24, 6, 272, 42, Rgb(130, 140, 240), Rgb(0, 0, 20));
    c.Bevel(25, 7, 270, 40, Rgb(80, 90, 200), Rgb(5, 5, 30));
    const std::string title = "HIGH SCORES";
    RampText(c, (320 - TextWidth(title, 3)) / 2, 16, title, 3, kGoldTop, kGoldBottom, Rgb(0, 0, 0));
    Star(c, 44, 27, 9, Rgb(240, 200, 40), Rgb(0, 0, 0));
    Star(c, 275, 27, 9, Rgb(240, 200, 40), Rgb(0, 0, 0));
    // Column headings over the rows, and a rule beneath them.
    RampText(c, 16, 58, "NAME", 1, kPaleTop, kPaleBottom, Rgb(0, 0, 0));
    RampText(c, 196 - TextWidth("LEVEL", 1), 58, "LEVEL", 1, kPaleTop, kPaleBottom, Rgb(0, 0, 0));
    RampText(c, 292 - TextWidth("SCORE", 1), 58, "SCORE", 1, kPaleTop, kPaleBottom, Rgb(0, 0, 0));
    c.Rect(12, 68, 284, 1, Rgb(130, 140, 240));
    c.Rect(12, 69, 284, 1, Rgb(0, 0, 20));
    return c;
}

Canvas ScoresMarkB() {
    Canvas c(16, 14, Rgb(10, 10, 50));
    c.Bevel(0, 0, 16, 14, Rgb(130, 140, 240), Rgb(0, 0, 20));
    Star(c, 8, 7.3, 6, Rgb(240, 200, 40), Rgb(60, 30, 0));
    return c;
}

}  // namespace mkdata
