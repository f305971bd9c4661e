/*
 * Paints 64 by 64 wall pages as material, tone, height and glow per texel, then turns them into
 * palette indices. A wall code picks a family, whose base is laid and weathered by LayBase; the
 * drawing methods go on top, and LightSurface comes last, since it reads the finished height
 * field. Most drawing ends in Surface::Put, which wraps sideways and cuts off at top and bottom,
 * so shapes may cross the left and right edges. Colours pass through a brightness ramp per
 * material, kept in a cache shared by all calls.
 */
#include "wall_surface.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "art.h"
#include "levels.h"
#include "palette.h"

namespace mkdata {

namespace {

// Brightness steps of one material, each the palette colour nearest to the material at that
// brightness; steps whose nearest colour strays from the material's hue take a neighbouring
// step's colour, so that bright grain never shows as specks of another colour.
class Ramp {
  public:
    // Thirty steps from 0.22 reach 0.22 + 29 * 0.045 = 1.525, so highlights can be brighter than
    // the material itself.
    static constexpr int kSteps = 30;
    static constexpr double kLow = 0.22, kStep = 0.045;

    explicit Ramp(const Material &m) {
        uint8_t pal[768];
        PaletteRgb8(true, pal);
        // The hue to keep is that of the palette colour nearest to the material itself.
        const int ref = Rgb(m.r, m.g, m.b);
        const double rs = std::max(1.0, double(pal[ref * 3] + pal[ref * 3 + 1] + pal[ref * 3 + 2]));
        const double rr = pal[ref * 3] / rs, rg = pal[ref * 3 + 1] / rs, rb = pal[ref * 3 + 2] / rs;
        // Compares the shares of red, green and blue in the sum, so brightness drops out: (200,
        // 100, 100) and (100, 50, 50) have the same hue. The lower bound of 1 keeps black from
        // dividing by zero.
        auto hueError = [&](int i) {
            const double r = pal[i * 3], g = pal[i * 3 + 1], b = pal[i * 3 + 2], cs = std::max(1.0, r + g + b);
            const double hr = r / cs - rr, hg = g / cs - rg, hb = b / cs - rb;
            return std::sqrt(hr * hr + hg * hg + hb * hb);
        };
        int raw[kSteps];
        bool good[kSteps];
        for (int i = 0; i < kSteps; i++) {
            const double f = kLow + kStep * i;
            raw[i] = Rgb(int(m.r * f), int(m.g * f), int(m.b * f));
            // Very dark steps pass whatever their hue. For a material of (95, 80, 60), sum 235,
            // step 0 comes to about 52 and passes; step 1 comes to about 62 and must match the
            // hue.
            good[i] = hueError(raw[i]) < 0.06 || (m.r + m.g + m.b) * f < 60;
        }
        for (int i = 0; i < kSteps; i++) {
            step_[i] = raw[i];
            // Searches outward for the nearest good step, the darker one first at equal distance:
            // if 12 is bad while 11 and 13 are good, 11 is taken. It copies from raw, so
            // replacements never chain; with no good step at all the raw colour stays.
            for (int d = 1; d < kSteps && !good[i]; d++) {
                if (i - d >= 0 && good[i - d]) { step_[i] = raw[i - d]; break; }
                if (i + d < kSteps && good[i + d]) { step_[i] = raw[i + d]; break; }
            }
        }
    }
    // Brightness 1.0 falls on step 17; values outside the ramp take its first or last step.
    int At(double k) const { return step_[std::clamp(int(std::lround((k - kLow) / kStep)), 0, kSteps - 1)]; }

  private:
    int step_[kSteps];
};

// LightSurface asks once per texel, so each colour's ramp is built only once. Map entries do not
// move on insertion, which keeps returned references valid. There is no lock, so calls belong on
// one thread.
const Ramp &RampOf(const Material &m) {
    static std::map<int, Ramp> cache;
    const int key = (m.r << 16) | (m.g << 8) | m.b;
    auto it = cache.find(key);
    if (it == cache.end()) it = cache.emplace(key, Ramp(m)).first;
    return it->second;
}

}  // namespace

// Banners, lamps, signs and cracked variants share the family of their plain wall and so get the
// same base. The result is a subscript into the table of LayBase, which therefore needs an entry
// for WF_OTHER as well.
WallFamily FamilyOf(int code) {
    switch (code) {
    case WC_STONE: case WC_STONE_MOSS: case WC_STONE_BANNER_RED: case WC_STONE_BANNER_BLUE:
    case WC_STONE_LIGHT: case WC_STONE_EMBLEM: case WC_STONE_CRACKED: return WF_STONE;
    case WC_STONE_DARK: return WF_STONE_DARK;
    case WC_BRICK: case WC_BRICK_BANNER: case WC_BRICK_LIGHT: case WC_BRICK_SIGN: case WC_BRICK_CRACKED: return WF_BRICK;
    case WC_BRICK_BROWN: case WC_BRICK_EMBLEM: return WF_BRICK_BROWN;
    case WC_BRICK_DARK: return WF_BRICK_DARK;
    case WC_WOOD: case WC_WOOD_BANNER: case WC_WOOD_LIGHT: case WC_WOOD_EMBLEM: case WC_WOOD_SHELF:
    case WC_WOOD_PAINTING: case WC_WOOD_CRACKED: return WF_WOOD;
    case WC_WOOD_DARK: return WF_WOOD_DARK;
    case WC_METAL: case WC_METAL_LIGHT: case WC_METAL_VENT: case WC_METAL_STRIPES: case WC_METAL_PIPES:
    case WC_METAL_PANEL: case WC_SWITCH: case WC_SWITCH_THROWN: return WF_METAL;
    case WC_METAL_RIVETS: return WF_METAL_RIVETS;
    case WC_METAL_BLUE: return WF_METAL_BLUE;
    case WC_BLUESTONE: case WC_BLUESTONE_BANNER: case WC_BLUESTONE_LIGHT: case WC_BLUESTONE_CELL: return WF_BLUESTONE;
    case WC_GREENSTONE: case WC_GREENSTONE_LIGHT: return WF_GREENSTONE;
    case WC_ELEVATOR: case WC_ELEVATOR_PANEL: return WF_ELEVATOR;
    case WC_MARBLE: case WC_MARBLE_BANNER: case WC_MARBLE_LIGHT: return WF_MARBLE;
    case WC_PURPLE: case WC_PURPLE_LIGHT: return WF_PURPLE;
    case WC_TILE: return WF_TILE;
    default: return WF_OTHER;
    }
}

void LayBase(Surface &s, const WallBase *table, int code, uint64_t seed) {
    const WallBase &b = table[FamilyOf(code)];
    b.lay(s);
    // Weathering must follow the base, because it scales tones that lay would overwrite.
    if (b.streaks > 0 || b.grime > 0) s.Weather(seed, b.streaks, b.grime);
}

// Passes the number of cells across the page, 16 for a cell of 4, so cell should divide 64.
double TileNoise(uint64_t seed, double x, double y, int cell) { return Noise(seed, x, y, cell, 64 / cell); }

// Materials are only appended here, so an index handed out earlier stays valid.
int Surface::Add(Material m) {
    mats.push_back(m);
    return int(mats.size()) - 1;
}

// Column -1 lands on 63 and column 64 on 0, while rows outside 0..63 are dropped. Painting also
// clears the glow mark, so marks have to be set after the last paint over a texel.
void Surface::Put(int x, int y, int m, double t, double height) {
    if (y < 0 || y > 63) return;
    x &= 63;
    mat[x][y] = m;
    tone[x][y] = t;
    h[x][y] = height;
    glow[x][y] = false;
}

void Surface::Tint(int x, int y, double f) {
    if (y < 0 || y > 63) return;
    tone[x & 63][y] *= f;
}

void Surface::Rect(int x0, int y0, int w, int hgt, int m, double t, double height) {
    for (int y = y0; y < y0 + hgt; y++)
        for (int x = x0; x < x0 + w; x++) Put(x, y, m, t, height);
}

void Surface::Ellipse(double cx, double cy, double rx, double ry, int m, double t, double height, double dome) {
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); y++)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); x++) {
            // Measures from the texel's centre, hence the 0.5. The dome adds its full height in
            // the middle and nothing at the rim, which gives LightSurface a slope to shade. Both
            // radii must be above zero.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry, d = dx * dx + dy * dy;
            if (d <= 1.0) Put(x, y, m, t, height + dome * std::sqrt(1.0 - d));
        }
}

void Surface::Line(double x0, double y0, double x1, double y1, double thick, int m, double t, double height) {
    // Two steps per texel along the longer axis leave no gaps: a length of 10 gets 21 stamps. The
    // minimum of 1 lets a line of no length draw its single point without dividing by zero.
    const int steps = std::max(1, int(std::max(std::fabs(x1 - x0), std::fabs(y1 - y0)) * 2));
    for (int i = 0; i <= steps; i++) {
        const double u = double(i) / steps, x = x0 + (x1 - x0) * u, y = y0 + (y1 - y0) * u;
        if (thick <= 1.0) Put(int(std::floor(x)), int(std::floor(y)), m, t, height);
        else Ellipse(x, y, thick / 2, thick / 2, m, t, height, thick * 0.15);
    }
}

void Surface::Lettering(int cx, int y, const char *text, int m, double t, double height) {
    // The text is drawn on a scratch canvas first and only its painted texels are copied, so the
    // wall shows between the letters.
    Canvas letters(64, 64);
    letters.Text(cx - TextWidth(text, 2) / 2, y, text, 2, 1);
    for (int yy = 0; yy < 64; yy++)
        for (int x = 0; x < 64; x++)
            if (letters.Get(x, yy) >= 0) Put(x, yy, m, t, height);
}

// Brightens tones only and sets no glow marks, so the texels are still shaded by relief. The gain
// falls with the square: the full strength at the centre, a quarter of it at half the radius.
void Surface::Glow(double cx, double cy, double radius, double strength) {
    for (int y = int(cy - radius); y <= int(cy + radius); y++)
        for (int x = int(cx - radius); x <= int(cx + radius); x++) {
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < radius) Tint(x, y, 1.0 + strength * (1 - d / radius) * (1 - d / radius));
        }
}

void Surface::Crack(uint64_t seed, double x, double y, int length, double depth) {
    Rng r(seed);
    for (int i = 0; i < length; i++) {
        const int ix = int(std::floor(x)) & 63, iy = int(std::floor(y));
        if (iy < 0 || iy > 63) break;
        // Lowering the surface lets LightSurface shade the groove. This changes what is already
        // there, so a crack belongs after the base.
        h[ix][iy] -= depth;
        tone[ix][iy] *= 0.55;
        if (r.Chance(35) && iy + 1 < 64) tone[(ix + 1) & 63][iy] *= 0.85;  // a lit lip on one side
        x += (r.Unit() - 0.5) * 1.6;
        y += 0.6 + r.Unit() * 0.6;
        // A branch gets its own seed and a third of the length, so the recursion dies out: 30, 10,
        // 3, 1, 0.
        if (r.Chance(6)) Crack(r.Next(), x, y, length / 3, depth * 0.7);
    }
}

void Surface::Weather(uint64_t seed, double streaks, double grime) {
    const int dirt = Add({95, 80, 60}), water = Add({125, 100, 60});
    for (int x = 0; x < 64; x++) {
        // Streaks: dark runs down from the top where the noise along the width is high.
        const double run = TileNoise(seed, x, 0, 4) * TileNoise(seed + 1, x, 0, 16);
        const double len = 20 + 40 * TileNoise(seed + 2, x, 0, 8);
        for (int y = 0; y < 64; y++) {
            // Texels marked as glowing stay clean.
            if (glow[x][y]) continue;
            double f = 0.9 + 0.2 * TileNoise(seed + 5, x, y, 32);  // broad patches of light and shade
            // Strongest at the top and gone at row len: with run at 0.6 it is 0.4 at row 0 and 0.2
            // halfway down.
            const double streak = run > 0.35 && y < len ? (run - 0.35) * 1.6 * (1 - y / len) : 0;
            f -= streaks * streak;
            // Zero down to row 44 and 1 at row 63; squaring it below keeps the dirt close to the
            // floor.
            const double foot = std::clamp((y - 44) / 19.0, 0.0, 1.0);
            const double dirty = foot * foot * (0.6 + 0.4 * TileNoise(seed + 3, x, y, 4));
            f -= grime * dirty * 0.6;
            const double blot = TileNoise(seed + 4, x, y, 16);
            if (blot > 0.62) f -= streaks * (blot - 0.62) * 1.2;
            // Height is left alone, so joints and bevels still show through the stain. With grime
            // at 0.5, dirty must exceed 0.24 before the material itself is replaced.
            tone[x][y] *= f;
            // Where the dirt lies thick it hides the material beneath.
            if (grime * dirty > 0.12) mat[x][y] = dirt;
            else if (streaks * streak > 0.1) mat[x][y] = water;  // rust and water stains
        }
    }
}

WallTexture LightSurface(const Surface &s, double face) {
    // Light from above and a little from the left, toward the wall.
    const double lx = -0.3, ly = -0.75, lz = 0.6, ln = std::sqrt(lx * lx + ly * ly + lz * lz);
    WallTexture t;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            const Material &m = s.mats[size_t(s.mat[x][y])];
            double k = s.tone[x][y] * face;
            // Glowing texels keep their tone, untouched by slope, depth or the falloff down the
            // wall.
            if (!s.glow[x][y]) {
                // The slope across wraps around, so the shading has no seam where pages meet; the
                // slope down stops at the first and last row.
                const double dx = s.h[(x + 1) & 63][y] - s.h[(x + 63) & 63][y];
                const double dy = s.h[x][std::min(y + 1, 63)] - s.h[x][std::max(y - 1, 0)];
                const double nx = -dx * 3.0, ny = -dy * 3.0, nn = std::sqrt(nx * nx + ny * ny + 1);
                // Divided by the light on a flat surface, so flat texels get exactly 1. An edge
                // where the height rises by 0.4 going down faces the light and reaches about 1.6,
                // which the clamp cuts to 1.45.
                const double lit = (nx * lx + ny * ly + lz) / (nn * ln) / (lz / ln);
                // Recesses are darker even where they are flat: height 0 gives 0.72, height 1
                // gives 1.0.
                const double sunk = 0.72 + 0.28 * std::clamp(s.h[x][y], 0.0, 1.2);
                const double above = 1.15 - 0.3 * y / 63.0;  // the light falls off down the wall
                k *= std::clamp(lit, 0.35, 1.45) * sunk * above;
            }
            // Texels are stored column by column.
            t.texel[x * 64 + y] = uint8_t(RampOf(m).At(k));
        }
    return t;
}

void Courses(Surface &s, uint64_t seed, int stone, int alt, int altEvery, int mortar, int courseH, int minW,
             int maxW, int joint, double vary, double bevel) {
    Rng rng(seed);
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            s.Put(x, y, mortar, 0.85 + 0.25 * TileNoise(seed + 5, x, y, 2), 0.0);
    // Counts on through all courses, so the alternate blocks do not line up: with altEvery at 5
    // they are blocks 4, 9, 14 and so on, from zero.
    int count = 0;
    for (int row = 0; row * courseH < 64; row++) {
        // Each course fills the width exactly so that the page tiles; it starts at a random offset.
        const int start = rng.Below(64);
        int widths[16], n = 0, used = 0;
        while (used < 64 && n < 16) {
            int w = rng.Range(minW, maxW);
            // A remainder too narrow for a block joins this one, which may then exceed maxW: with
            // 40 used, a width of 14 and minW 12, the 10 left over make it 24. A minW of at least
            // 4 lets 16 blocks fill the page.
            if (64 - used - w < minW) w = 64 - used;
            widths[n++] = w;
            used += w;
        }
        int x = start;
        for (int i = 0; i < n; i++) {
            const int w = widths[i];
            const int m = altEvery > 0 && (count++ % altEvery) == altEvery - 1 ? alt : stone;
            const double f = 1.0 + (rng.Unit() - 0.5) * vary;
            const double tiltX = (rng.Unit() - 0.5) * 0.02, tiltY = (rng.Unit() - 0.5) * 0.02;
            // The joint is left out at the top and left of a block only; the next block supplies
            // the other side, so the gap is not doubled.
            for (int yy = joint; yy < courseH; yy++)
                for (int xx = joint; xx < w; xx++) {
                    const int py = row * courseH + yy;
                    if (py > 63) continue;
                    // Distance to the block's edge, roughened so that corners look chipped.
                    const double e = std::min({double(xx - joint), double(w - 1 - xx), double(yy - joint),
                                               double(courseH - 1 - yy)}) +
                                     (TileNoise(seed + 11, x + xx, py, 2) - 0.5) * 1.2;
                    // Roughened edges leave the mortar laid at the start, at height 0.
                    if (e < 0) continue;
                    // Rises from 0.6 at the edge to 1.0 once bevel texels in, so bevel must be
                    // above zero. The small tilt makes each block catch the light differently.
                    const double height = 0.6 + 0.4 * std::min(1.0, e / bevel) + tiltX * xx + tiltY * yy +
                                          0.12 * TileNoise(seed + 7, x + xx, py, 4);
                    const double grain = 0.86 + 0.22 * TileNoise(seed + 9, x + xx, py, 8) +
                                         0.1 * TileNoise(seed + 13, x + xx, py, 2);
                    s.Put(x + xx, py, m, f * grain, height);
                }
            x += w;
        }
    }
}

void Sheets(Surface &s, uint64_t seed, int metal, int pw, int ph, int rivets, double brushed) {
    Rng rng(seed);
    double sheetTone[16];
    for (double &t : sheetTone) t = 0.92 + rng.Unit() * 0.16;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            // Sheets 16 wide and high number 0 to 15, one tone each; smaller ones share tones.
            const int lx = x % pw, ly = y % ph, sheet = (x / pw + (y / ph) * 4) & 15;
            // Stretching the noise along x and squeezing it along y draws it out into level brush
            // marks.
            const double streak = TileNoise(seed + 3, x * 0.25, y * 4, 4);
            double t = sheetTone[sheet] * (0.94 + brushed * (streak - 0.5) + 0.06 * TileNoise(seed, x, y, 8));
            double height = 1.0 - 0.08 * ly / ph;  // each sheet tips slightly away at its foot
            if (lx == 0 || ly == 0) height = 0.1;
            else if (lx == 1 || ly == 1) height = 0.6;
            s.Put(x, y, metal, t, height);
        }
    if (rivets > 0)
        for (int py = 0; py < 64; py += ph)
            for (int px = 0; px < 64; px += pw)
                for (int k = 0; k < rivets; k++) {
                    // Corners in turn: top left, top right, bottom left, bottom right. A 32-wide
                    // sheet has them at 3.5 and 28.5; a fifth rivet would fall on the first.
                    const double rx = px + 3.5 + (pw - 7) * (k % 2), ry = py + 3.5 + (ph - 7) * ((k / 2) % 2);
                    s.Ellipse(rx, ry, 1.7, 1.7, metal, 1.05, 1.0, 0.9);
                }
}

// The materials are indices from Surface::Add. The box covers rows y0 - 1 to y0 + 40, so y0 from 1
// to 23 keeps it whole, and parts are painted from the back forward.
void SwitchBox(Surface &s, bool thrown, int box, int lever, int red, int green, int x0, int y0) {
    s.Rect(x0 - 1, y0 - 1, 30, 42, box, 0.5, 0.6);
    s.Rect(x0, y0, 28, 40, box, 0.85, 1.3);
    s.Rect(x0 + 2, y0 + 2, 24, 36, box, 0.7, 1.2);
    s.Rect(x0 + 11, y0 + 8, 6, 24, box, 0.25, 0.6);  // the slot
    // The lever pivots at y0 + 20, with the knob 10 rows above it or, once thrown, 8 below.
    const int ky = thrown ? y0 + 28 : y0 + 10;
    s.Line(x0 + 14, y0 + 20, x0 + 14, ky, 3, lever, 1.0, 1.6);
    s.Ellipse(x0 + 14, ky, 4, 4, thrown ? green : red, 0.95, 1.8, 1.2);
    s.Ellipse(x0 + 6, y0 + 5, 1.6, 1.6, red, thrown ? 0.45 : 1.35, 1.4);
    s.Ellipse(x0 + 22, y0 + 5, 1.6, 1.6, green, thrown ? 1.35 : 0.45, 1.4);
    // Marked after the lamps are painted, since Put clears the mark. The row is used directly as a
    // subscript, so y0 + 4 to y0 + 6 must lie on the page.
    for (int lx : {x0 + 6, x0 + 22})
        for (int y = y0 + 4; y <= y0 + 6; y++)
            for (int x = lx - 1; x <= lx + 1; x++) s.glow[x & 63][y] = true;
    for (int i = 0; i < 3; i++) s.Rect(x0 + 5, y0 + 30 + i * 3, 6, 1, box, 0.45, 1.1);  // a vent in the box
}

// Small glazed tiles in grout, each a slightly different glaze.
void Glazed(Surface &s, uint64_t seed, Material glaze, Material grout, int size) {
    const int m = s.Add(glaze), g = s.Add(grout);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            const int lx = x % size, ly = y % size;
            if (lx == 0 || ly == 0) {
                s.Put(x, y, g, 0.9, 0.2);
                continue;
            }
            // Seeding from the tile's column and row gives all its texels the same glaze without
            // storing it. From size 2 up the column part is at most 31 * 31 = 961, below 977, so
            // no two tiles share a seed.
            Rng tile(seed + uint64_t(x / size) * 31 + uint64_t(y / size) * 977);
            const double f = 0.94 + tile.Unit() * 0.12;
            const double shine = (lx + ly < 6) ? 1.18 : 1.0;  // the upper left catches the light
            // The height climbs from 0.8 beside the grout to 1.0 at the third texel, on the left
            // and upper sides only.
            s.Put(x, y, m, f * shine * (0.97 + 0.06 * TileNoise(seed + 2, x, y, 4)),
                  0.8 + 0.2 * std::min(1.0, std::min(lx - 1, ly - 1) / 2.0));
        }
}


}  // namespace mkdata
