// Pictures of the intermissions, the articles and the end sequences. Shapes are lit from the
// top left and outlined a shade darker than their darkest fill.
#include "art_inter.h"

#include <algorithm>
#include <cmath>

namespace mkdata {

namespace {

// A colour kept as plain RGB rather than as a palette index, so that a brightness factor can be
// applied to the full values first and rounding to the palette happens once, in Lit.
struct Col {
    int r, g, b;
};

// Scales each channel, cuts it to a whole number and clamps it, because callers pass factors above
// 1. kSkin at 1.15 gives 258, 197, 149 and is held to 255, 197, 149 before the palette lookup.
uint8_t Lit(Col c, double f) {
    return Rgb(std::clamp(int(c.r * f), 0, 255), std::clamp(int(c.g * f), 0, 255), std::clamp(int(c.b * f), 0, 255));
}

// An ellipse shaded as a dome lit from the top left.
void Dome(Canvas &c, double cx, double cy, double rx, double ry, Col base, double ambient = 0.55) {
    // The loop covers the ellipse's bounding box with a pixel to spare on each side, so fractional
    // centres and radii lose nothing at the rim. Both radii must be above zero, since they are
    // divisors below.
    for (int y = int(cy - ry) - 1; y <= int(cy + ry) + 1; y++)
        for (int x = int(cx - rx) - 1; x <= int(cx + rx) + 1; x++) {
            // The pixel centre in units of the radii: d is 1 on the rim. The test on d below also
            // keeps the square root from getting a negative number.
            const double nx = (x + 0.5 - cx) / rx, ny = (y + 0.5 - cy) / ry, d = nx * nx + ny * ny;
            if (d > 1.0) continue;
            const double nz = std::sqrt(1.0 - d);
            // Lambert shading: the dot product of the surface normal with a light direction of
            // about unit length. Rows count downward, so the negative x and y parts put the light
            // at the top left. With the default ambient the centre gets 0.55 + 0.7 * 0.58, about
            // 0.96, and the brightest spot about 1.25.
            const double light = std::max(0.0, -0.55 * nx - 0.6 * ny + 0.58 * nz);
            c.Set(x, y, Lit(base, ambient + 0.7 * light));
        }
}

// A box shaded across its width (lit on the left).
void Slab(Canvas &c, int x0, int y0, int w, int h, Col base) {
    for (int x = 0; x < w; x++) {
        // Runs from 0 at the left column to 1 at the right, so brightness falls from 1.15 to 0.65.
        // A slab one pixel wide would divide by zero and takes the lit end instead.
        const double t = w > 1 ? double(x) / (w - 1) : 0;
        const uint8_t col = Lit(base, 1.15 - 0.5 * t);
        for (int y = 0; y < h; y++) c.Set(x0 + x, y0 + y, col);
    }
}

// A one-pixel outline around everything drawn on a transparent canvas.
void Outline(Canvas &c, int colour) {
    // Neighbours are read from an untouched copy. Testing the canvas being written would make each
    // new outline pixel count as part of the shape, and the outline would spread on to the right
    // and downward. Only the four direct neighbours count, so corners stay open diagonally, and an
    // opaque canvas gets no outline at all.
    Canvas copy = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (copy.Get(x, y) >= 0) continue;
            const bool edge = copy.Get(x - 1, y) >= 0 || copy.Get(x + 1, y) >= 0 || copy.Get(x, y - 1) >= 0 ||
                              copy.Get(x, y + 1) >= 0;
            if (edge) c.Set(x, y, colour);
        }
}

// An odd pixel left over goes to the right side. The width is measured with the default letter
// spacing, which must stay the same as the default that Text draws with.
void CenteredText(Canvas &c, int y, const std::string &s, int scale, int colour, int shadow = -1) {
    c.Text((c.w - TextWidth(s, scale)) / 2, y, s, scale, colour, shadow);
}

const Col kSkin{225, 172, 130}, kHair{105, 62, 30}, kUniform{78, 96, 58}, kSteel{150, 155, 165};

// The head and shoulders of the hero on a transparent canvas, facing the viewer.
Canvas Bust(int w, int h, int frame, bool winner) {
    // Starts transparent because Outline finds the silhouette by looking for undrawn pixels; the
    // background is added by the caller.
    Canvas f(w, h);
    // Offsets and sizes below are in units of a bust 104 pixels wide, so the width alone sets the
    // scale. The height only moves the figure, through chestTop.
    const double s = w / 104.0;
    // One whole pixel at any scale. It is taken off chestTop, and the head hangs from chestTop
    // through hy, so chest and head rise together.
    const int lift = frame ? 1 : 0;
    const double cx = w / 2.0;
    // Shoulders and chest: a wide rounded block, the collar and the straps.
    const double chestTop = h - 36 * s - lift;
    // The dome's top edge lies at chestTop and its centre about 4 units below the canvas, so only
    // the upper part shows and Set drops the rest. The lift also widens the chest by a pixel on
    // each side.
    Dome(f, cx, chestTop + 40 * s, 46 * s + lift, 40 * s, kUniform, 0.5);
    // Drawn before the face, whose chin reaches 2 units below chestTop and so hides the top of the
    // neck.
    Slab(f, int(cx - 9 * s), int(chestTop - 6 * s), int(18 * s), int(14 * s), kSkin);  // neck
    f.Line(cx - 14 * s, chestTop + 2 * s, cx, chestTop + 12 * s, 3 * s, Lit(kUniform, 0.6));  // collar
    f.Line(cx + 14 * s, chestTop + 2 * s, cx, chestTop + 12 * s, 3 * s, Lit(kUniform, 0.45));
    f.Line(cx - 30 * s, chestTop + 6 * s, cx - 18 * s, double(h), 3 * s, Lit({90, 60, 30}, 0.8));  // strap
    if (winner) {
        f.Ellipse(cx + 22 * s, chestTop + 22 * s, 5 * s, 5 * s, Rgb(250, 210, 60));
        f.Ellipse(cx + 22 * s, chestTop + 22 * s, 2.5 * s, 2.5 * s, Rgb(200, 140, 20));
        // The ribbon spans 10 to 17 units below chestTop and ends where the disc of radius 5
        // around 22 begins.
        f.Rect(int(cx + 19 * s), int(chestTop + 10 * s), int(6 * s), int(7 * s), Rgb(180, 30, 30));
    }
    // Head: face, ears, hair, brows, eyes, nose, mouth.
    const double hy = chestTop - 28 * s;
    // Both ears come before the face, which then covers their inner halves. The right one has less
    // ambient light, as it is turned away from the light.
    Dome(f, cx - 25 * s, hy + 2 * s, 5 * s, 8 * s, kSkin);
    Dome(f, cx + 25 * s, hy + 2 * s, 5 * s, 8 * s, kSkin, 0.45);
    Dome(f, cx, hy, 25 * s, 30 * s, kSkin);
    Dome(f, cx - 2 * s, hy - 21 * s, 26 * s, 13 * s, kHair, 0.6);
    f.Rect(int(cx - 24 * s), int(hy - 21 * s), int(48 * s), int(6 * s), Lit(kHair, 0.8));
    const int brow = Lit(kHair, 0.5);
    // Rounded to a whole row; brows, eyes, nose and mouth are all placed from it, so they keep
    // their distances from each other.
    const int ey = int(hy - 2 * s);
    // Takes the values -1 and 1 only. The irises shift outward with the side, but the winner's
    // raised brow end is the right one on both sides, so the brows are not mirrored.
    for (int side = -1; side <= 1; side += 2) {
        const double ex = cx + side * 10 * s;
        f.Line(ex - 6 * s, ey - 5 * s, ex + 6 * s, ey - 5 * s - (winner ? 1 : 0), 2 * s, brow);
        f.Ellipse(ex, ey, 5 * s, 3 * s, Rgb(245, 245, 245));
        f.Ellipse(ex + side * 0.5 * s, ey, 2.2 * s, 2.6 * s, Rgb(60, 100, 170));
        f.Ellipse(ex + side * 0.5 * s, ey, 1 * s, 1.2 * s, Rgb(10, 10, 20));
    }
    f.Line(cx + 1 * s, ey + 2 * s, cx + 3 * s, ey + 12 * s, 2 * s, Lit(kSkin, 0.7));  // nose
    f.Line(cx + 3 * s, ey + 12 * s, cx - 2 * s, ey + 13 * s, 1.5 * s, Lit(kSkin, 0.6));
    const double my = ey + 19 * s;
    if (winner) {
        f.Ellipse(cx, my, 9 * s, 4 * s, Rgb(110, 20, 20));
        // The teeth fill the upper part of the dark mouth and leave its lower half open.
        f.Rect(int(cx - 8 * s), int(my - 3 * s), int(16 * s), int(3 * s), Rgb(250, 250, 250));
    } else {
        f.Line(cx - 8 * s, my, cx + 8 * s, my - 1 * s, 2 * s, Rgb(150, 60, 50));
    }
    f.Line(cx - 18 * s, hy + 16 * s, cx - 10 * s, hy + 25 * s, 1.5 * s, Lit(kSkin, 0.75));  // jaw shadow
    // Must come last, so that it follows the joined silhouette and not the separate parts.
    Outline(f, Rgb(20, 14, 10));
    return f;
}

}  // namespace

Canvas TallyPortrait(int w, int h, int frame, bool winner) {
    Canvas c(w, h, 0);
    c.Gradient(0, 0, w, h, 40, 70, 120, 10, 18, 40);
    for (int y = 0; y < h; y += 4) c.Rect(0, y, w, 1, Rgb(34, 56, 100));  // a faint grille behind him
    // The bust is built on a canvas of its own because Outline would find no free pixels on this
    // filled one.
    c.Blit(Bust(w, h, frame, winner), 0, 0);
    c.Bevel(0, 0, w, h, Rgb(140, 160, 220), Rgb(0, 0, 0));
    return c;
}

Canvas LargeGlyph(char ch, int w) {
    Canvas f(w, 16);
    const uint8_t *g = Glyph5x7(ch);
    // Letters are drawn at double size, 10 pixels wide. In 16 columns they start at 3; in 8 they
    // start at -1, which puts the middle column at 3 and 4. There the outer columns are cut by
    // half, so only signs that keep to the middle three columns show whole.
    const int x0 = w == 16 ? 3 : -1;
    for (int r = 0; r < 7; r++)
        for (int col = 0; col < 5; col++)
            if (g[r] & (16 >> col)) {
                // Fades from 255, 235, 90 in the top row to 255, 139, 30 in the seventh.
                const int shade = Rgb(255, 235 - r * 16, 90 - r * 10);
                // Starting at row 1, the seven doubled rows end at row 14, which leaves a row
                // above and below for the outline.
                f.Rect(x0 + col * 2, 1 + r * 2, 2, 2, shade);
            }
    Outline(f, Rgb(40, 10, 0));
    Canvas c(w, 16, 127);  // the ground of the tally and victory screens
    c.Blit(f, 0, 0);
    return c;
}

Canvas TimeCodeInset() {
    Canvas c(72, 8, Rgb(90, 10, 10));
    c.Bevel(0, 0, 72, 8, Rgb(180, 60, 60), Rgb(30, 0, 0));
    // Seven rows of letters from row 1 end on the inset's last row, so the text goes on after the
    // bevel.
    c.Text((72 - TextWidth("TIME CODE", 1, 1)) / 2, 1, "TIME CODE", 1, Rgb(250, 220, 90));
    return c;
}

Canvas RatingCard() {
    Canvas c(96, 80, Rgb(245, 245, 240));
    c.Frame(0, 0, 96, 80, Rgb(0, 0, 0));
    c.Frame(2, 2, 92, 76, Rgb(0, 0, 0));
    // Starts one pixel inside the inner frame on the top and both sides, so the frame stays
    // visible around the bar.
    c.Rect(3, 3, 90, 13, Rgb(20, 20, 20));
    CenteredText(c, 6, "CONTENT", 1, Rgb(250, 250, 250));
    CenteredText(c, 21, "TEEN", 3, Rgb(0, 0, 0));
    c.Rect(10, 46, 76, 1, Rgb(0, 0, 0));
    CenteredText(c, 51, "FANTASY", 1, Rgb(0, 0, 0));
    CenteredText(c, 61, "VIOLENCE", 1, Rgb(0, 0, 0));
    return c;
}

Canvas GetReadyBanner() {
    Canvas c(224, 48, 0);
    c.Gradient(0, 0, 224, 48, 170, 40, 30, 60, 10, 10);
    c.Bevel(0, 0, 224, 48, Rgb(240, 120, 100), Rgb(30, 0, 0));
    c.Bevel(1, 1, 222, 46, Rgb(200, 80, 60), Rgb(50, 5, 5));
    CenteredText(c, 8, "GET READY!", 3, Rgb(255, 230, 110), Rgb(40, 0, 0));
    CenteredText(c, 33, "LOADING THE FLOOR", 1, Rgb(250, 200, 170));
    c.Rect(4, 43, 216, 4, Rgb(25, 0, 0));  // the groove of the progress bar
    // Dark above and light below, the reverse of the banner's own bevels, which makes the groove
    // look sunken. It takes rows 43 to 46 and leaves row 47 to the outer rim.
    c.Bevel(4, 43, 216, 4, Rgb(20, 0, 0), Rgb(220, 110, 90));
    return c;
}

Canvas ArticleFrame(int part) {
    // The heights 8, 168 and 24 add up to the 200 rows of the screen. Any part other than 0 and 3
    // gets the size of a side piece.
    const int w = part == 0 ? 320 : part == 3 ? 304 : 8, h = part == 0 ? 8 : part == 3 ? 24 : 168;
    Canvas c(w, h, 0);
    const Col wood{120, 78, 40};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // Stretching the coordinates unevenly turns round noise into wood grain. With cells of
            // 6, a factor of 3 gives streaks 2 pixels thick and 0.35 makes them about 17 long:
            // upright on the side pieces, level on the others.
            const double grain = Noise(7 + uint64_t(part), x * (part == 1 || part == 2 ? 3.0 : 0.35), y * (part == 1 || part == 2 ? 0.35 : 3.0), 6.0);
            c.Set(x, y, Lit(wood, 0.65 + 0.5 * grain));
        }
    if (part == 0) c.Bevel(0, 0, w, h, Lit(wood, 1.4), Lit(wood, 0.4));
    if (part == 1) c.Rect(7, 0, 1, h, Lit(wood, 0.4));
    if (part == 2) c.Rect(0, 0, 1, h, Lit(wood, 1.4));
    if (part == 3) {
        c.Bevel(0, 0, w, h, Lit(wood, 0.5), Lit(wood, 0.4));
        // The plate under the page number (printed at page x 213, y 183).
        c.Rect(198, 4, 96, 16, Rgb(225, 215, 180));
        c.Bevel(198, 4, 96, 16, Rgb(80, 60, 30), Rgb(250, 245, 220));
        // Each rivet sits 3 columns in from its end of the plate, which spans 198 to 293; the half
        // pixel centres it on its column.
        for (int x : {201, 290}) c.Ellipse(x + 0.5, 12, 1.5, 1.5, Rgb(90, 70, 40));
        c.Text(14, 8, "DRELKAST", 1, Lit(wood, 0.35));
    }
    return c;
}

Canvas ArticleArt(int which) {
    Canvas c(96, 80, 0);
    // The seed depends on the picture alone: 5, 36 or 67. Every draw moves the sequence on, so an
    // added or removed draw changes what comes after it, such as the keep's windows after its
    // stars.
    Rng rng(uint64_t(which) * 31 + 5);
    if (which == 0) {
        // The keep at night: sky, moon, hills, walls with battlements, lit windows.
        c.Gradient(0, 0, 96, 80, 10, 14, 50, 40, 30, 80);
        for (int k = 0; k < 30; k++) c.Set(rng.Below(96), rng.Below(40), Rgb(230, 230, 255));
        Dome(c, 74, 16, 9, 9, {250, 240, 190}, 0.8);
        c.Ellipse(71, 14, 2, 2, Rgb(200, 190, 150));
        for (int x = 0; x < 96; x++) {
            // The crest lies between rows 58 and 64, above the foot of the walls at row 67, so the
            // walls drawn later leave no sky beneath them.
            const int top = 58 + int(6 * Noise(3, x, 0, 24.0));
            for (int y = top; y < 80; y++) c.Set(x, y, Rgb(14, 34 + (y - top) / 3, 18));
        }
        const Col stone{120, 118, 128};
        Slab(c, 22, 34, 52, 34, stone);           // curtain wall
        Slab(c, 14, 20, 16, 48, stone);           // towers
        Slab(c, 66, 20, 16, 48, stone);
        Slab(c, 38, 12, 20, 24, stone);           // the keep itself
        for (int x = 14; x < 82; x += 4) {
            // The list holds a single value, the row 4 pixels above whichever part the column
            // belongs to: 16 for the towers, 8 for the keep, 30 for the curtain wall.
            for (int top : {x < 30 || x >= 66 ? 16 : x >= 38 && x < 58 ? 8 : 30}) c.Rect(x, top, 2, 4, Lit(stone, 0.9));
        }
        for (int y = 38; y < 68; y += 5)
            for (int x = 22 + (y / 5 % 2) * 4; x < 74; x += 8) c.Rect(x, y, 1, 1, Lit(stone, 0.55));
        for (int k = 0; k < 7; k++) c.Rect(18 + rng.Below(60), 24 + rng.Below(30), 2, 3, Rgb(255, 210, 90));
        c.Ellipse(48, 62, 6, 8, Rgb(20, 14, 10));  // gate
        // Squares off the lower half of the ellipse, with the same columns 42 to 54, so that only
        // the top stays arched.
        c.Rect(42, 62, 13, 7, Rgb(20, 14, 10));
    } else if (which == 1) {
        // The tower in the north: a slender tower on a crag under stars, one window lit at its
        // top, a path winding up to it from the dark fields.
        c.Gradient(0, 0, 96, 80, 8, 10, 34, 36, 30, 64);
        for (int k = 0; k < 40; k++) c.Set(rng.Below(96), rng.Below(50), Rgb(220, 220, 250));
        for (int x = 0; x < 96; x++) {
            // Smaller rows are higher, so the second term raises a crag of up to 22 rows at column
            // 62 that fades out 26 columns to each side. At column 49 it is half as high, 11 rows.
            const int hill = 52 + int(8 * Noise(5, x, 0, 20.0)) - int(22 * std::max(0.0, 1 - std::fabs(x - 62) / 26.0));
            for (int y = hill; y < 80; y++) c.Set(x, y, Rgb(18, 22 + (y - hill) / 4, 26));
        }
        const Col stone{96, 94, 108};
        Slab(c, 56, 14, 12, 30, stone);  // the shaft
        Slab(c, 54, 10, 16, 6, stone);   // its crown
        for (int x = 54; x < 70; x += 4) c.Rect(x, 7, 2, 3, Lit(stone, 0.9));
        Dome(c, 62, 14, 4, 3, {255, 214, 96}, 0.9);  // the one light
        c.Rect(61, 13, 2, 3, Rgb(255, 250, 220));
        for (int y = 18; y < 44; y += 6) c.Rect(58 + (y / 6 % 2) * 6, y, 1, 1, Lit(stone, 0.5));
        for (int y = 44; y < 80; y++) {
            const double t = (y - 44) / 36.0;
            // The path leaves the tower at column 62 one pixel wide, swings with the sine, and
            // reaches the lower edge near column 31 four pixels wide, which gives it depth.
            c.Rect(int(62 - 30 * t * t + 6 * std::sin(t * 6)), y, 1 + int(4 * t), 1, Rgb(70, 64, 60));
        }
        Dome(c, 20, 70, 1.5, 1.5, {255, 200, 90}, 0.9);  // a lantern on the path: the reader
    } else {
        // The road home at sunset: sky, sun, two ridges of mountains, fields, the road.
        c.Gradient(0, 0, 96, 44, 250, 150, 60, 120, 40, 90);
        Dome(c, 60, 40, 12, 12, {255, 230, 120}, 0.95);
        for (int layer = 0; layer < 2; layer++)
            for (int x = 0; x < 96; x++) {
                // The far ridge is drawn first and the near one over it, 8 rows lower and with
                // finer noise. Both cover the lower part of the sun.
                const int top = 26 + layer * 8 + int(12 * Noise(11 + uint64_t(layer), x, 0, 18.0 - layer * 6));
                for (int y = top; y < 44; y++) c.Set(x, y, layer ? Rgb(70, 40, 70) : Rgb(110, 70, 110));
            }
        for (int y = 44; y < 80; y++) {
            const double t = (y - 44) / 36.0;
            for (int x = 0; x < 96; x++) c.Set(x, y, Rgb(40 + int(40 * t), 90 + int(50 * t), 30));
            if (y % 5 == 0) c.Rect(0, y, 96, 1, Rgb(60, 110, 40));
            // Half the road's width: 1 at the horizon and 30 in the last row, so the road opens
            // from 2 to 60 pixels.
            const int half = 1 + int(30 * t);
            c.Rect(50 - half, y, 2 * half, 1, Rgb(150 + int(40 * t), 120 + int(30 * t), 80));
        }
        c.Rect(46, 58, 3, 7, Rgb(30, 30, 40));  // a walker on the road
        c.Ellipse(47.5, 56.5, 1.8, 1.8, Rgb(30, 30, 40));
    }
    c.Bevel(0, 0, 96, 80, Rgb(250, 250, 250), Rgb(0, 0, 0));
    return c;
}

Canvas FinaleFrame(int k) {
    Canvas c(72, 112, 127);  // the ground of the finale screen
    // The pedestal.
    Slab(c, 16, 92, 40, 8, {110, 100, 90});
    Slab(c, 22, 80, 28, 12, {130, 120, 105});
    const Col glow{120, 230, 210};
    if (k < 3) {
        // The relic: a tall crystal, brighter as it breaks.
        for (int y = 16; y < 80; y++) {
            const double t = (y - 16) / 64.0;
            // Half a sine wave gives the crystal its outline: 3 pixels to each side at the ends,
            // 12 in the middle.
            const int half = int(3 + 9 * std::sin(t * 3.14159));
            // Brightness falls from 1.1 at the left edge to about 0.6 at the right, plus 0.25 for
            // each frame. Frame 2 reaches 1.6, where Lit holds green and blue at 255 and the glow
            // turns paler.
            for (int x = -half; x <= half; x++) c.Set(36 + x, y, Lit(glow, 0.6 + 0.5 * (1.0 - double(x + half) / (2 * half + 1)) + 0.25 * k));
        }
        if (k >= 1)
            for (int i = 0; i < 4; i++) c.Line(36, 30 + i * 12, 36 + (i % 2 ? 8 : -8), 36 + i * 12, 1, Rgb(20, 40, 40));
        if (k == 2)
            for (int i = 0; i < 12; i++) {
                const double a = i * 3.14159 / 6;
                // Twelve rays, 30 degrees apart. They start at radius 14, just outside the
                // crystal's half width of 12, and end at 34, inside the canvas's half width of 36.
                c.Line(36 + 14 * std::cos(a), 48 + 14 * std::sin(a), 36 + 34 * std::cos(a), 48 + 34 * std::sin(a), 1,
                       Rgb(255, 255, 220));
            }
    } else {
        // Shards and smoke.
        Rng rng(77);
        for (int i = 0; i < 14; i++) {
            const int x = rng.Range(8, 64), y = rng.Range(10, 78);
            c.Line(x, y, x + rng.Range(-4, 4), y + rng.Range(2, 6), 1.5, Lit(glow, 0.9));
        }
        // Smoke comes after the shards, so it can hide some of them.
        for (int i = 0; i < 6; i++) c.Ellipse(rng.Range(20, 52), rng.Range(40, 76), rng.Range(5, 9), rng.Range(4, 7), Rgb(60, 70, 70));
    }
    return c;
}

Canvas EndScene(int k, const std::string &title, const std::vector<std::string> &lines) {
    Canvas c(320, 200, 0);
    // One row for each scene: the RGB of the top of the sky, then that of its foot. It is indexed
    // by k with no check, so k must be 0 to 8.
    static const int skies[9][6] = {
        {60, 20, 20, 10, 5, 5},      {20, 30, 70, 5, 5, 20},     {120, 90, 60, 30, 20, 20},
        {250, 170, 90, 90, 60, 120}, {90, 150, 230, 200, 220, 250}, {70, 40, 30, 20, 10, 10},
        {60, 70, 90, 20, 25, 35},    {10, 10, 40, 0, 0, 10},     {30, 30, 60, 0, 0, 0},
    };
    const int *s = skies[k];
    c.Gradient(0, 0, 320, 140, s[0], s[1], s[2], s[3], s[4], s[5]);
    Rng rng(uint64_t(k) * 97 + 3);
    if (k == 1 || k == 7 || k == 8)
        for (int i = 0; i < 90; i++) c.Set(rng.Below(320), rng.Below(120), Rgb(230, 230, 255));
    if (k == 3 || k == 4) Dome(c, 250, 70, 26, 26, {255, 230, 140}, 0.95);
    if (k == 7) Dome(c, 260, 40, 14, 14, {240, 240, 210}, 0.8);
    // Hills and the ground.
    for (int x = 0; x < 320; x++) {
        // The crest stays between rows 110 and 138, so the hills always begin before the sky
        // gradient ends at row 140.
        const int top = 110 + int(28 * Noise(5 + uint64_t(k), x, 0, 60.0));
        for (int y = top; y < 200; y++) c.Set(x, y, Rgb(20 + (y - top) / 4, 40 + k * 4 + (y - top) / 3, 25));
    }
    // What each scene shows in front of the hills.
    auto houses = [&](int count, bool lit) {
        for (int i = 0; i < count; i++) {
            // Houses share 280 columns evenly, 40 apart for seven, and the random shift keeps the
            // row from looking regular. All of them stand on row 150.
            const int x = 20 + i * (280 / count) + rng.Range(-6, 6), w = rng.Range(18, 30), h = rng.Range(16, 30);
            Slab(c, x, 150 - h, w, h, {150, 120, 90});
            // Each step is 2 pixels narrower and every second step goes up a row. A house 20 wide
            // gets 12 steps, from 24 pixels down to 2, over 6 rows.
            for (int r = 0; r < w / 2 + 2; r++) c.Rect(x - 2 + r, 150 - h - r / 2 - 1, w + 4 - 2 * r, 1, Rgb(120, 40, 30));
            if (lit) c.Rect(x + w / 2 - 2, 150 - h / 2, 4, 5, Rgb(255, 220, 100));
        }
    };
    switch (k) {
    case 0:  // the herald falls: ash over a broken tower
        Slab(c, 140, 70, 40, 80, {90, 80, 80});
        c.Rect(150, 60, 12, 10, Rgb(0, 0, 0));
        for (int i = 0; i < 200; i++) c.Set(rng.Below(320), rng.Below(150), Rgb(120, 120, 120));
        break;
    case 1:  // the relic sealed in stone
        Slab(c, 120, 90, 80, 60, {130, 130, 140});
        Dome(c, 160, 120, 10, 16, {120, 230, 210}, 0.8);
        break;
    case 2:  // the road home: open gates
        Slab(c, 100, 80, 30, 70, {110, 110, 120});
        Slab(c, 190, 80, 30, 70, {110, 110, 120});
        for (int y = 150; y < 176; y++) {
            // The road widens from 20 pixels at the gates to 170 in row 175, just above the black
            // strip that starts at row 176.
            const int half = 10 + (y - 150) * 3;
            c.Rect(160 - half, y, 2 * half, 1, Rgb(170, 140, 100));
        }
        break;
    case 3: case 4: case 5: houses(k == 3 ? 5 : 7, k == 5); break;
    case 6:  // remembrance: a standing stone
        Slab(c, 148, 96, 24, 54, {140, 140, 150});
        c.Text(153, 110, "+", 2, Rgb(60, 60, 70));
        break;
    case 7:  // rest: a lone house under the moon
        houses(1, true);
        break;
    default:
        break;
    }
    if (k == 2) c.Rect(0, 176, 320, 24, Rgb(0, 0, 0));  // room for the closing lines
    // Falls back to scale 2 when the title would be wider than 300 pixels; there is no smaller
    // step.
    const int scale = TextWidth(title, 3) <= 300 ? 3 : 2;
    CenteredText(c, 16, title, scale, Rgb(250, 215, 80), Rgb(60, 0, 0));
    // The lines start 10 rows below the title: at row 47 for scale 3, at row 40 for scale 2.
    int y = 16 + 7 * scale + 10;
    for (const std::string &l : lines) {
        if (!l.empty()) CenteredText(c, y, l, 1, Rgb(240, 240, 245), Rgb(0, 0, 0));
        // Empty lines move down too, so they serve as gaps in the text.
        y += 11;
    }
    return c;
}

}  // namespace mkdata
