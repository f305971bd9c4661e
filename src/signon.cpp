// The compiled-in sign-on picture, 320 by 200 palette indices: a night sky over a ridge with a
// keep, the game's title, and two panels whose plain slots the intro screen fills with its
// gauges and device marks. The strip along the bottom stays plain for the sign-on line.

#include <cstdint>
#include <cstring>

#include "talvorn.h"

namespace {

constexpr int W = 320, H = 200;
byte pixels[W * H];

// Colours of the game palette.
constexpr byte FRAME = 0;         // the frame and the bottom strip (read back from pixel 0, 0)
constexpr byte SLOT = 0;          // the plain slots the intro screen draws into
constexpr byte PANEL = 29;        // panel face
constexpr byte PANEL_EDGE = 24;   // panel rim
constexpr byte PANEL_LIGHT = 20;  // its lit upper and left edges
constexpr byte LABEL = 17;        // small text on the panels
constexpr byte CAPTION = 71;      // panel captions

// A 5 by 7 face for the few words drawn here: each glyph is seven rows of five bits.
struct Glyph {
    char c;
    uint8_t rows[7];
};
constexpr Glyph font[] = {
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x1E}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x0A, 0x04, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}},
};

const uint8_t *GlyphOf(char c) {
    for (const Glyph &g : font)
        if (g.c == c) return g.rows;
    return nullptr;  // a space
}

void Put(int x, int y, byte colour) {
    if (x >= 0 && x < W && y >= 0 && y < H) pixels[y * W + x] = colour;
}

void Fill(int x, int y, int w, int h, byte colour) {
    for (int j = y; j < y + h; j++)
        for (int i = x; i < x + w; i++) Put(i, j, colour);
}

int TextWidth(const char *text, int scale) { return int(std::strlen(text)) * 6 * scale - scale; }

// Text with a colour per glyph row (a ramp from `top`, one step per `rowstep` pixel rows).
void Text(int x, int y, const char *text, int scale, byte top, int rowstep, byte shadow, bool shadowed) {
    for (const char *c = text; *c; c++, x += 6 * scale) {
        const uint8_t *rows = GlyphOf(*c);
        if (!rows) continue;
        for (int r = 0; r < 7; r++)
            for (int b = 0; b < 5; b++) {
                if (!(rows[r] & (0x10 >> b))) continue;
                for (int dy = 0; dy < scale; dy++)
                    for (int dx = 0; dx < scale; dx++) {
                        const int px = x + b * scale + dx, py = y + r * scale + dy;
                        if (shadowed) {
                            Put(px + scale / 2 + 1, py + scale / 2 + 1, shadow);
                        } else {
                            const int step = rowstep ? (r * scale + dy) / rowstep : 0;
                            Put(px, py, byte(top + step));
                        }
                    }
            }
    }
}

void Title(int y, const char *text, int scale) {
    const int x = (W - TextWidth(text, scale)) / 2;
    Text(x, y, text, scale, 0, 0, 0, true);     // shadow first
    Text(x, y, text, scale, 64, scale * 7 / 6 + 1, 0, false);  // gold, darkening downwards
}

void Label(int cx, int y, const char *text, byte colour) { Text(cx - TextWidth(text, 1) / 2, y, text, 1, colour, 0, 0, false); }

// A bevelled panel face.
void Panel(int x, int y, int w, int h) {
    Fill(x, y, w, h, PANEL_EDGE);
    Fill(x + 1, y + 1, w - 2, h - 2, PANEL);
    Fill(x + 1, y + 1, w - 2, 1, PANEL_LIGHT);
    Fill(x + 1, y + 1, 1, h - 2, PANEL_LIGHT);
}

// A recessed plain slot: dark rim around an interior of one colour.
void Slot(int x, int y, int w, int h) {
    Fill(x - 2, y - 2, w + 4, h + 4, 31);
    Fill(x - 1, y - 1, w + 2, h + 2, PANEL_EDGE);
    Fill(x - 1, y + h, w + 2, 1, PANEL_LIGHT);  // lit lower lip
    Fill(x, y, w, h, SLOT);
}

uint32_t Hash(uint32_t v) {
    v ^= v >> 16;
    v *= 0x7FEB352Du;
    v ^= v >> 15;
    v *= 0x846CA68Bu;
    return v ^ (v >> 16);
}

// The ridge line: a few folded triangle waves, highest near the keep.
int Ridge(int x) {
    auto tri = [](int v, int period) {
        const int m = ((v % period) + period) % period;
        return m < period / 2 ? m : period - m;
    };
    return 63 - tri(x + 17, 96) / 5 - tri(x * 3 + 5, 50) / 7 - tri(x * 7, 22) / 12;
}

void Scenery() {
    // Sky: deep blue at the top brightening towards a red glow on the horizon.
    for (int y = 0; y < H; y++) {
        byte colour;
        if (y < 40)
            colour = byte(159 - y / 4);         // blues, darkest first
        else if (y < 64)
            colour = byte(44 - (y - 40) / 3);   // the glow: reds, brighter downwards
        else
            colour = 0;
        for (int x = 0; x < W; x++) pixels[y * W + x] = colour;
    }
    // Stars, sparse and faint, brighter ones rare.
    for (int y = 0; y < 40; y++)
        for (int x = 0; x < W; x++) {
            const uint32_t h = Hash(uint32_t(y * W + x) * 2654435761u);
            if (h % 173 == 0) Put(x, y, (h >> 8) % 5 == 0 ? 15 : byte(21 + (h >> 12) % 4));
        }
    // A waxing moon low in the west.
    for (int y = -8; y <= 8; y++)
        for (int x = -8; x <= 8; x++) {
            const int r = x * x + y * y;
            if (r > 64) continue;
            const bool shadowed = (x + 4) * (x + 4) + (y - 1) * (y - 1) < 50;
            Put(36 + x, 20 + y, shadowed ? byte(156) : byte(r > 40 ? 18 : 16));
        }
    // The ridge and, on its crest, a keep with two towers and lit windows.
    for (int x = 0; x < W; x++)
        for (int y = Ridge(x); y < H; y++) Put(x, y, 0);
    const int kx = 262, base = Ridge(kx + 12) + 2;
    Fill(kx, base - 18, 26, 18, 0);
    Fill(kx - 4, base - 28, 8, 28, 0);
    Fill(kx + 22, base - 24, 8, 24, 0);
    for (int i = 0; i < 3; i++) {
        Fill(kx - 4 + 3 * i, base - 30, 2, 2, 0);
        Fill(kx + 22 + 3 * i, base - 26, 2, 2, 0);
        Fill(kx + 2 + 4 * i, base - 20, 2, 2, 0);
    }
    Put(kx - 1, base - 22, 163);
    Put(kx + 25, base - 18, 163);
    Put(kx + 10, base - 12, 162);
    Put(kx + 15, base - 12, 162);
    // The plain below the ridge: dark earth, lighter towards the viewer, with furrows that
    // crowd together towards the horizon.
    for (int y = 66; y < H; y++) {
        const int depth = y - 62;
        const byte earth = byte(223 - (depth > 100 ? 5 : depth / 20));
        const bool furrow = (depth * depth / 40) % 12 == 0;
        for (int x = 0; x < W; x++) Put(x, y, furrow ? byte(earth - 1) : earth);
    }
}

void Build() {
    Scenery();

    // Title and subtitle.
    if (BUILD_A)
        Title(7, "DRELKAST 3D", 3);
    else
        Title(5, "ASHVEIL", 4);
    const char *subtitle = "A TALVORN ENGINE GAME";
    Text((W - TextWidth(subtitle, 1)) / 2 + 1, 38, subtitle, 1, 0, 0, 0, false);
    Label(W / 2, 37, subtitle, 22);

    // Left panel: the three gauges.
    Panel(30, 68, 122, 116);
    Label(91, 72, "MEMORY", CAPTION);
    const char *gauges[3] = {"MAIN", "EXTRA", "PAGES"};
    for (int g = 0; g < 3; g++) {
        const int x = 49 + 40 * g;
        Slot(x, 91, 6, 77);  // ten bars of 6 by 5, 8 apart, from y 91 to 167
        Label(x + 3, 173, gauges[g], LABEL);
    }

    // Right panel: a mark slot for each device.
    Panel(156, 68, 144, 116);
    const char *devices[4] = {"MOUSE", "JOYSTICK", "FM MUSIC", "DIGITAL SOUND"};
    for (int d = 0; d < 4; d++) {
        const int y = 82 + 23 * d;
        Slot(164, y, 12, 2);
        Text(182, y - 3, devices[d], 1, LABEL, 0, 0, false);
    }
    Label(228, 172, "PRESENT DEVICES", CAPTION);

    // Frame, and the strip along the bottom where the sign-on line is printed.
    Fill(0, 0, W, 2, FRAME);
    Fill(0, 0, 2, H, FRAME);
    Fill(W - 2, 0, 2, H, FRAME);
    Fill(0, 187, W, H - 187, FRAME);
}

struct Builder {
    Builder() { Build(); }
} builder;

}  // namespace

const byte (&signon)[320 * 200] = pixels;
