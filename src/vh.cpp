// Pictures, proportional fonts, latch surfaces and buffered drawing in logical coordinates,
// the screen update and the fizzle fade.

#include "vh.h"

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "in.h"
#include "numbers.h"
#include "vl.h"

// Turns logical coordinates into scaled pixels on 8-bit surfaces, then carries the finished
// screenBuffer to the real screen. Drawing calls multiply by scaleFactor and hand over to the VL_
// routines, while text is written straight into curSurface. VH_UpdateScreen converts palette
// indices through presentMap and can leave out one rectangle already converted by VH_ConvertRect
// and announced by VH_PresentedAhead. VH_Startup has to run before FizzleFade, which depends on
// its bit counts and mask, and LoadLatchMem has to fill latchpics before latch pictures or tiles
// can appear.
int fontnumber;
int fontcolor = 15, backcolor;
int32_t px, py;
SDL_Surface *latchpics[MAXLATCHPICS];
int32_t rndbits_y;
int32_t rndmask;

static int32_t rndbits_total;
static int32_t fizzleLeftOut;  // the one value of the pixel order that the sequence never visits

// Latch pictures: the run of pictures just before the tile chunk.
static constexpr int LATCHPICS_LUMP_START = STARTLATCHPICS;
static constexpr int LATCHPICS_LUMP_END = STARTTILE8 - 1;
// Slot 0 holds the tiles and the pictures begin at slot 2, so this checks the slot of the last
// picture against the array size.
static_assert(2 + LATCHPICS_LUMP_END - LATCHPICS_LUMP_START < MAXLATCHPICS);

// Feedback masks of the pixel order, by total bits 17..25.
static constexpr int32_t rndmasks[] = {0x12000, 0x20400, 0x40023, 0x90000, 0x140000,
                                       0x300000, 0x420000, 0xE10000, 0x1200000};

// Smallest b with 2^b >= n, so that 0 to n - 1 fit in b bits: 200 gives 8 and 320 gives 9. Both 0
// and 1 give 0.
static int32_t BitsFor(uint32_t n) {
    int32_t b = 0;
    while (b < 32 && (uint64_t(1) << b) < n) b++;
    return b;
}

// Splits a pixel number into column bits above row bits. At 320 by 200 that is 9 + 8 = 17 bits,
// which selects the first mask; at 640 by 400 it is 10 + 9 = 19. The results follow screenWidth
// and screenHeight, so those must be set first.
void VH_Startup() {
    rndbits_y = BitsFor(screenHeight);
    int32_t total = BitsFor(screenWidth) + rndbits_y;
    // The clamps keep the index into rndmasks within the table. Surplus bits only produce
    // positions outside the rectangle, which the fade skips.
    if (total < 17) total = 17;
    if (total > 25) total = 25;
    rndbits_total = total;
    rndmask = rndmasks[total - 17];
    // The value that maps onto itself, r = (r >> 1) ^ mask, lies outside the cycle through 0.
    fizzleLeftOut = 0;
    // XORing all right shifts of the mask solves r ^ (r >> 1) = mask. For 0x12000 the result is
    // 0x1C000: halved it is 0xE000, and XORed with the mask it is 0x1C000 again.
    for (int32_t m = rndmask; m; m >>= 1) fizzleLeftOut ^= m;
}

static void VH_FreeRows();

void VH_Shutdown() {
    for (SDL_Surface *&surface : latchpics) {
        if (surface) SDL_FreeSurface(surface);
        surface = nullptr;
    }
    VH_FreeRows();
}

// The present path: every buffer index turned into the screen's pixel through a table that
// follows the buffer's palette; it is rebuilt only when that palette or the screen changes.
static SDL_Color presentPalette[256];
static Uint32 presentMap[256];
static struct {
    const SDL_Surface *surface;
    const void *pixels;
    int w, h, pitch;
    Uint8 bits;
    Uint32 rmask, gmask, bmask;
    int32_t asked;  // screenBits
} presentScreen;
static unsigned presentGeneration;  // counts the rebuilds of presentMap

struct rect_t {
    int x, y, w, h;
};

// What the screen lacks of the buffer: the rectangles drawn since the last update, or all of
// it after a new screen or buffer, a change of the table, or a write that bypassed the update.
constexpr int MAXDRAWN = 16;
static rect_t drawn[MAXDRAWN];
static int drawnCount;
static bool screenLost = true;
static unsigned shownGeneration;  // the table the screen's pixels were turned through

// A rectangle of the screen buffer that whoever drew it has also written into the screen,
// through presentMap as it stood then: the next update leaves it out.
static struct {
    rect_t r;
    unsigned generation;
} ahead;

vhwork_t vhwork;

// A 16- or 24-bit depth that the display lacks is shown on a screen of the display's own
// format (copying a screen of the asked depth into it at every update would cost more than the
// frame); its pixels get the colours the asked depth has, as SDL's own copy would give them.
// These two rows are that copy: the 256 colours in the asked depth, and the same in the screen's.
static SDL_Surface *askedRow, *screenRow;

static void VH_FreeRows() {
    if (askedRow) SDL_FreeSurface(askedRow);
    if (screenRow) SDL_FreeSurface(screenRow);
    askedRow = screenRow = nullptr;
}

// The screen pixel of each of 256 colours, for `surface` (the screen or a surface of its format).
static void VH_MapColours(const SDL_Surface *surface, const SDL_Color *colours, Uint32 *map) {
    const SDL_PixelFormat *f = surface->format;
    const bool emulated = (screenBits == 16 || screenBits == 24) && f->BitsPerPixel != screenBits && f->BitsPerPixel > 8;
    if (emulated) {
        const bool sameRows = askedRow && screenRow && screenRow->format->BitsPerPixel == f->BitsPerPixel &&
                              screenRow->format->Rmask == f->Rmask && screenRow->format->Gmask == f->Gmask &&
                              screenRow->format->Bmask == f->Bmask && screenRow->format->Amask == f->Amask &&
                              askedRow->format->BitsPerPixel == screenBits;
        if (!sameRows) {
            VH_FreeRows();
            // Masks left to SDL, as for the surface it copies from when it emulates a depth.
            askedRow = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, screenBits, 0, 0, 0, 0);
            screenRow = SDL_CreateRGBSurface(SDL_SWSURFACE, 256, 1, f->BitsPerPixel, f->Rmask, f->Gmask, f->Bmask,
                                             f->Amask);
        }
        if (askedRow && screenRow && SDL_LockSurface(askedRow) == 0) {
            byte *row = static_cast<byte *>(askedRow->pixels);
            const int bpp = askedRow->format->BytesPerPixel;
            for (int i = 0; i < 256; i++) {
                const Uint32 p = SDL_MapRGB(askedRow->format, colours[i].r, colours[i].g, colours[i].b);
                std::memcpy(row + i * bpp, &p, size_t(bpp));  // little-endian: the low bytes
            }
            SDL_UnlockSurface(askedRow);
            if (SDL_BlitSurface(askedRow, nullptr, screenRow, nullptr) == 0 && SDL_LockSurface(screenRow) == 0) {
                const byte *out = static_cast<const byte *>(screenRow->pixels);
                const int outbpp = screenRow->format->BytesPerPixel;
                for (int i = 0; i < 256; i++) {
                    map[i] = 0;
                    std::memcpy(&map[i], out + i * outbpp, size_t(outbpp));
                }
                SDL_UnlockSurface(screenRow);
                return;
            }
        }
    }
    for (int i = 0; i < 256; i++) map[i] = SDL_MapRGB(surface->format, colours[i].r, colours[i].g, colours[i].b);
}

static bool VH_PresentTable() {
    const SDL_Palette *palette = screenBuffer->format->palette;
    if (!palette || palette->ncolors < 256) return false;
    const SDL_PixelFormat *f = screen->format;
    const bool sameScreen = presentScreen.surface == screen && presentScreen.pixels == screen->pixels &&
                            presentScreen.w == screen->w && presentScreen.h == screen->h &&
                            presentScreen.pitch == screen->pitch && presentScreen.bits == f->BitsPerPixel &&
                            presentScreen.rmask == f->Rmask && presentScreen.gmask == f->Gmask &&
                            presentScreen.bmask == f->Bmask && presentScreen.asked == screenBits;
    if (sameScreen && std::memcmp(presentPalette, palette->colors, sizeof presentPalette) == 0) return true;
    std::memcpy(presentPalette, palette->colors, sizeof presentPalette);
    VH_MapColours(screen, presentPalette, presentMap);
    presentScreen = {screen,  screen->pixels, screen->w, screen->h, screen->pitch, f->BitsPerPixel,
                     f->Rmask, f->Gmask,      f->Bmask,  screenBits};
    presentGeneration++;
    return true;
}

bool VH_ConvertsAhead() {
    if (!screen || !screenBuffer || SDL_BYTEORDER != SDL_LIL_ENDIAN) return false;
    const int bpp = screen->format->BytesPerPixel;
    return bpp >= 2 && bpp <= 4 && screen->w >= screenBuffer->w && screen->h >= screenBuffer->h && VH_PresentTable();
}

void VH_PresentedAhead(int x, int y, int w, int h) { ahead = {{x, y, w, h}, presentGeneration}; }

void VH_MarkDrawn(int x, int y, int w, int h) {
    if (screenLost || w <= 0 || h <= 0) return;
    const rect_t r{x, y, w, h};
    for (int i = 0; i < drawnCount; i++) {
        const rect_t &d = drawn[i];
        if (x >= d.x && y >= d.y && x + w <= d.x + d.w && y + h <= d.y + d.h) return;  // drawn again
    }
    if (drawnCount < MAXDRAWN) {
        drawn[drawnCount++] = r;
        return;
    }
    // Too many to keep apart: one rectangle around them all.
    rect_t &all = drawn[0];
    for (int i = 1; i <= drawnCount; i++) {
        const rect_t &d = i < drawnCount ? drawn[i] : r;
        const int right = std::max(all.x + all.w, d.x + d.w), bottom = std::max(all.y + all.h, d.y + d.h);
        all.x = std::min(all.x, d.x);
        all.y = std::min(all.y, d.y);
        all.w = right - all.x;
        all.h = bottom - all.y;
    }
    drawnCount = 1;
}

void VH_ScreenLost() {
    screenLost = true;
    drawnCount = 0;
}

#if defined(__SSE2__)
// True when all 16 indices of `v` are the same: a run of ceiling or floor, one colour to write.
static inline bool VH_OneIndex(__m128i v) {
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(v, _mm_srli_si128(v, 1))) & 0x7FFF) == 0x7FFF;
}

static inline uint64_t VH_Low64(__m128i v) {
#if defined(__x86_64__)
    return uint64_t(_mm_cvtsi128_si64(v));
#else
    uint64_t q;
    _mm_storel_epi64(reinterpret_cast<__m128i *>(&q), v);
    return q;
#endif
}

// The 32-bit pixels of the four indices in the low bytes of `q`, first index lowest.
static inline __m128i VH_Four32(uint32_t q) {
    const __m128i a = _mm_cvtsi32_si128(int(presentMap[q & 255])), b = _mm_cvtsi32_si128(int(presentMap[(q >> 8) & 255]));
    const __m128i c = _mm_cvtsi32_si128(int(presentMap[(q >> 16) & 255])), d = _mm_cvtsi32_si128(int(presentMap[q >> 24]));
    return _mm_unpacklo_epi64(_mm_unpacklo_epi32(a, b), _mm_unpacklo_epi32(c, d));
}

// 32-bit rows, 16 pixels at a time from the first pixel on a 16-byte boundary of each row;
// `stream` writes them past the cache.
template <bool stream>
static void VH_Rows32(const byte *src, int srcpitch, byte *dst, int dstpitch, int w, int h) {
    for (int y = 0; y < h; y++, src += srcpitch, dst += dstpitch) {
        const byte *s = src;
        Uint32 *const row = reinterpret_cast<Uint32 *>(dst);
        int x = 0;
        for (; x < w && (reinterpret_cast<uintptr_t>(row + x) & 15); x++) row[x] = presentMap[s[x]];
        for (__m128i *d = reinterpret_cast<__m128i *>(row + x); x + 16 <= w; x += 16, d += 4) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + x));
            __m128i p[4];
            if (VH_OneIndex(v)) {
                p[0] = p[1] = p[2] = p[3] = _mm_set1_epi32(int(presentMap[s[x]]));
            } else {
                const uint64_t lo = VH_Low64(v), hi = VH_Low64(_mm_unpackhi_epi64(v, v));
                p[0] = VH_Four32(uint32_t(lo));
                p[1] = VH_Four32(uint32_t(lo >> 32));
                p[2] = VH_Four32(uint32_t(hi));
                p[3] = VH_Four32(uint32_t(hi >> 32));
            }
            for (int i = 0; i < 4; i++)
                if (stream)
                    _mm_stream_si128(d + i, p[i]);
                else
                    _mm_store_si128(d + i, p[i]);
        }
        for (; x < w; x++) row[x] = presentMap[s[x]];
    }
    if (stream) _mm_sfence();
}

// The same for 16-bit rows.
static void VH_StreamRows16(const byte *src, int srcpitch, byte *dst, int dstpitch, int w, int h) {
    const auto p = [](byte index) { return short(presentMap[index]); };
    for (int y = 0; y < h; y++, src += srcpitch, dst += dstpitch) {
        const byte *s = src;
        Uint16 *const row = reinterpret_cast<Uint16 *>(dst);
        int x = 0;
        for (; x < w && (reinterpret_cast<uintptr_t>(row + x) & 15); x++) row[x] = Uint16(presentMap[s[x]]);
        for (__m128i *d = reinterpret_cast<__m128i *>(row + x); x + 8 <= w; x += 8, d++)
            _mm_stream_si128(d, _mm_set_epi16(p(s[x + 7]), p(s[x + 6]), p(s[x + 5]), p(s[x + 4]), p(s[x + 3]),
                                              p(s[x + 2]), p(s[x + 1]), p(s[x])));
        for (; x < w; x++) row[x] = Uint16(presentMap[s[x]]);
    }
    _mm_sfence();
}
#endif

// The rows of a screen of four million pixels and more are written past the cache: such a
// screen is far larger than the cache and nothing here reads it back. Smaller screens stay in
// the cache, where ordinary stores are quicker.
static bool VH_LargeScreen() { return size_t(screen->w) * size_t(screen->h) >= 4000000; }

template <typename Pixel>
static void VH_ConvertRows(const byte *src, int srcpitch, byte *dst, int dstpitch, int w, int h) {
    for (int y = 0; y < h; y++, src += srcpitch, dst += dstpitch) {
        const byte *s = src;
        Pixel *d = reinterpret_cast<Pixel *>(dst);
        int x = 0;
        for (; x + 8 <= w; x += 8) {
            d[x] = Pixel(presentMap[s[x]]);
            d[x + 1] = Pixel(presentMap[s[x + 1]]);
            d[x + 2] = Pixel(presentMap[s[x + 2]]);
            d[x + 3] = Pixel(presentMap[s[x + 3]]);
            d[x + 4] = Pixel(presentMap[s[x + 4]]);
            d[x + 5] = Pixel(presentMap[s[x + 5]]);
            d[x + 6] = Pixel(presentMap[s[x + 6]]);
            d[x + 7] = Pixel(presentMap[s[x + 7]]);
        }
        for (; x < w; x++) d[x] = Pixel(presentMap[s[x]]);
    }
}

// Relies on little-endian order, where the low three bytes of a mapped value are the pixel. The
// width must be at least 1, because the last pixel is read unconditionally; VH_UpdateScreen
// ensures this.
static void VH_ConvertRows24(const byte *src, int srcpitch, byte *dst, int dstpitch, int w, int h) {
    for (int y = 0; y < h; y++, src += srcpitch, dst += dstpitch) {
        byte *d = dst;
        int x = 0;
        // Four bytes at a time; the next pixel overwrites the spare one.
        for (; x + 1 < w; x++, d += 3) std::memcpy(d, &presentMap[src[x]], 4);
        const Uint32 last = presentMap[src[x]];
        // Only three bytes here, since a fourth would land beyond the row's last pixel.
        std::memcpy(d, &last, 3);
    }
}

// Turns a rectangle of the buffer, inside the screen, into the screen's pixels (an 8-bit screen
// takes the indices as they are).
static void VH_Convert(int x, int y, int w, int h, bool stream) {
    if (w <= 0 || h <= 0) return;
    const int bpp = screen->format->BytesPerPixel;
    const int srcpitch = screenBuffer->pitch, dstpitch = screen->pitch;
    const byte *src = static_cast<const byte *>(screenBuffer->pixels) + size_t(y) * srcpitch + x;
    byte *dst = static_cast<byte *>(screen->pixels) + size_t(y) * dstpitch + size_t(bpp) * x;
#if defined(__SSE2__)
    stream = stream || VH_LargeScreen();
#else
    stream = false;
#endif
    switch (bpp) {
    case 1:
        for (int i = 0; i < h; i++) std::memcpy(dst + size_t(i) * dstpitch, src + size_t(i) * srcpitch, size_t(w));
        break;
#if defined(__SSE2__)
    case 2:
        if (stream)
            VH_StreamRows16(src, srcpitch, dst, dstpitch, w, h);
        else
            VH_ConvertRows<Uint16>(src, srcpitch, dst, dstpitch, w, h);
        break;
    case 3: VH_ConvertRows24(src, srcpitch, dst, dstpitch, w, h); break;
    default:
        if (stream)
            VH_Rows32<true>(src, srcpitch, dst, dstpitch, w, h);
        else
            VH_Rows32<false>(src, srcpitch, dst, dstpitch, w, h);
        break;
#else
    case 2: VH_ConvertRows<Uint16>(src, srcpitch, dst, dstpitch, w, h); break;
    case 3: VH_ConvertRows24(src, srcpitch, dst, dstpitch, w, h); break;
    default: VH_ConvertRows<Uint32>(src, srcpitch, dst, dstpitch, w, h); break;
#endif
    }
}

void VH_ConvertRect(int x, int y, int w, int h, bool stream) {
    const int right = std::min(screen->w, screenBuffer->w), bottom = std::min(screen->h, screenBuffer->h);
    if (x < 0 || y < 0 || w <= 0 || h <= 0 || x + w > right || y + h > bottom) return;
    VH_Convert(x, y, w, h, stream);
}

// A whole screen of a million pixels and more is turned by all the drawing threads, a band of
// rows each, so that a change of palette (a fade step, a flash) costs a fraction of a frame.
static struct {
    int w, h, bandrows;
} whole;

static void VH_ConvertBand(void *, int job, int) {
    const int from = job * whole.bandrows, to = std::min(whole.h, from + whole.bandrows);
    if (from < to) VH_Convert(0, from, whole.w, to - from, true);
}

static void VH_ConvertWhole(int w, int h) {
    const int threads = DrawThreads();
    if (threads <= 1 || int64_t(w) * h < (1 << 20)) {
        VH_Convert(0, 0, w, h, false);
        return;
    }
    const int bands = std::min(h, 4 * threads);
    whole = {w, h, (h + bands - 1) / bands};
    DrawParallel(bands, VH_ConvertBand, nullptr, true);
}

static bool VH_Inside(const rect_t &r, const rect_t &outer) {
    return r.x >= outer.x && r.y >= outer.y && r.x + r.w <= outer.x + outer.w && r.y + r.h <= outer.y + outer.h;
}

// Converts rectangle r, clipped to the w by h screen, except what lies in `skip`.
static void VH_ConvertOutside(rect_t r, const rect_t &skip, int w, int h) {
    const int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    const int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    if (x0 >= x1 || y0 >= y1) return;
    const int sx0 = std::clamp(skip.x, x0, x1), sx1 = std::clamp(skip.x + skip.w, x0, x1);
    const int sy0 = std::clamp(skip.y, y0, y1), sy1 = std::clamp(skip.y + skip.h, y0, y1);
    const auto convert = [](int x, int y, int cw, int ch) {
        if (cw > 0 && ch > 0) {
            VH_Convert(x, y, cw, ch, false);
            vhwork.converted += uint64_t(cw) * uint64_t(ch);
        }
    };
    if (sx0 >= sx1 || sy0 >= sy1) {
        convert(x0, y0, x1 - x0, y1 - y0);
        return;
    }
    convert(x0, y0, x1 - x0, sy0 - y0);
    convert(x0, sy0, sx0 - x0, sy1 - sy0);
    convert(sx1, sy0, x1 - sx1, sy1 - sy0);
    convert(x0, sy1, x1 - x0, y1 - sy1);
}

void VH_UpdateScreen() {
    const auto done = ahead;
    ahead = {};
    if (!screen || !screenBuffer) return;
    const int bpp = screen->format->BytesPerPixel;
    const int w = screen->w < screenBuffer->w ? screen->w : screenBuffer->w;
    const int h = screen->h < screenBuffer->h ? screen->h : screenBuffer->h;
    const bool sameColours = bpp == 1 && screen->format->palette && screenBuffer->format->palette &&
                             std::memcmp(screen->format->palette->colors, screenBuffer->format->palette->colors,
                                         sizeof(SDL_Color) * 256) == 0;
    vhwork.updates++;
    if (w <= 0 || h <= 0 || (bpp == 1 && !sameColours) || (bpp != 1 && !VH_PresentTable()) ||
        SDL_BYTEORDER != SDL_LIL_ENDIAN) {
        SDL_UpperBlit(screenBuffer, nullptr, screen, nullptr);  // anything unusual: SDL converts
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        VH_ScreenLost();  // in SDL's own colours, which the next update of ours may not share
        vhwork.converted += uint64_t(screen->w) * uint64_t(screen->h);
        vhwork.sent += uint64_t(screen->w) * uint64_t(screen->h);
        return;
    }
    if (!VL_LockSurface(screen)) return;
    // Only the view: it is all the update sends.
    bool viewOnly = false;
    if (screenLost || (bpp != 1 && shownGeneration != presentGeneration)) {
        VH_ConvertWhole(w, h);
        vhwork.converted += uint64_t(w) * uint64_t(h);
    } else {
        const bool skip = bpp != 1 && done.generation == presentGeneration && done.r.w > 0 && done.r.h > 0 &&
                          VH_Inside(done.r, {0, 0, w, h});
        viewOnly = skip;
        for (int i = 0; i < drawnCount; i++) {
            VH_ConvertOutside(drawn[i], skip ? done.r : rect_t{}, w, h);
            viewOnly = viewOnly && VH_Inside(drawn[i], done.r);
        }
    }
    VL_UnlockSurface(screen);
    drawnCount = 0;
    screenLost = false;
    shownGeneration = presentGeneration;
    if (viewOnly) {
        SDL_Rect view{Sint16(done.r.x), Sint16(done.r.y), Uint16(done.r.w), Uint16(done.r.h)};
        SDL_UpdateRects(screen, 1, &view);
        vhwork.sent += uint64_t(done.r.w) * uint64_t(done.r.h);
    } else {
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        vhwork.sent += uint64_t(screen->w) * uint64_t(screen->h);
    }
}

// ---------------------------------------------------------------------------------------------
// Latches
// ---------------------------------------------------------------------------------------------

static SDL_Surface *VH_CreateLatch(int width, int height, const char *failure) {
    // Latches hold 8-bit palette indices, and gamepal gives those indices their colours. The
    // surfaces stored in latchpics are freed by VH_Shutdown.
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, width, height, 8, 0, 0, 0, 0);
    if (!surface) Quit("%s", failure);
    SDL_SetColors(surface, gamepal, 0, 256);
    return surface;
}

void LoadLatchMem() {
    // Frees the latches of an earlier call and leaves empty slots null, which matters for pictures
    // that are skipped below.
    VH_Shutdown();
    SDL_Surface *tiles = VH_CreateLatch(64, 72, "Unable to create surface for tiles!");
    latchpics[0] = tiles;
    CA_CacheGrChunk(STARTTILE8);
    if (grsegs[STARTTILE8]) {
        // Each tile is 64 bytes and the sheet has eight per row. Tile 10 starts at byte 640 and
        // goes to column 2, row 1, at pixel (16, 8). The size test ends the loop early if the
        // chunk is short.
        for (int t = 0; t < NUMTILE8 && CA_GrChunkHolds(STARTTILE8, (t + 1) * 64); t++)
            VL_MemToLatch(grsegs[STARTTILE8] + t * 64, 8, 8, tiles, (t % 8) * 8, (t / 8) * 8);
        CA_UnCacheGrChunk(STARTTILE8);
    }

    for (int n = LATCHPICS_LUMP_START; n <= LATCHPICS_LUMP_END; n++) {
        CA_CacheGrChunk(n);
        int width, height;
        const byte *picture = CA_GetPicture(n, &width, &height);
        if (picture) {  // a picture whose size does not fit its chunk has no latch
            SDL_Surface *surface = VH_CreateLatch(width, height, "Unable to create surface for picture!");
            VL_MemToLatch(picture, width, height, surface, 0, 0);
            latchpics[2 + n - LATCHPICS_LUMP_START] = surface;
        }
        CA_UnCacheGrChunk(n);
    }
}

// A number outside the latch range stops a build with assertions and yields null in others. Null
// also comes back for a picture that was not loaded, so callers must test for it.
static SDL_Surface *VH_Latch(unsigned picnum) {
    if (picnum < unsigned(LATCHPICS_LUMP_START) || picnum > unsigned(LATCHPICS_LUMP_END)) {
        assert(!"LatchDrawPic: not a latch picture");
        return nullptr;
    }
    return latchpics[2 + picnum - LATCHPICS_LUMP_START];
}

// scx counts steps of 8 screen pixels, while scy counts single screen pixels.
void LatchDrawPicScaledCoord(unsigned scx, unsigned scy, unsigned picnum) {
    SDL_Surface *surface = VH_Latch(picnum);
    if (surface) VL_LatchToScreenScaledCoord(surface, 0, 0, surface->w, surface->h, int(scx * 8), int(scy));
}

// x is in units of 8 logical pixels. At scale 2, x = 5 becomes scx = 10 and so screen pixel 80,
// which is logical pixel 40.
void LatchDrawPic(unsigned x, unsigned y, unsigned picnum) {
    LatchDrawPicScaledCoord(x * scaleFactor, y * scaleFactor, picnum);
}

// Unlike LatchDrawPic, x here is in single logical pixels. Unknown tiles, and calls made while no
// tile sheet is loaded, draw nothing.
void VWB_DrawTile8(int x, int y, int tile) {
    if (tile < 0 || tile >= NUMTILE8 || !latchpics[0]) return;
    const int s = int(scaleFactor);
    VL_LatchToScreenScaledCoord(latchpics[0], (tile % 8) * 8, (tile / 8) * 8, 8, 8, x * s, y * s);
}

// ---------------------------------------------------------------------------------------------
// Pictures and lines
// ---------------------------------------------------------------------------------------------

void VWB_DrawPicScaledCoord(int scx, int scy, int chunk) {
    int width, height;
    const byte *picture = CA_GetPicture(chunk, &width, &height);
    if (picture) VL_MemToScreenScaledCoord(picture, width, height, scx, scy);
}

void VWB_DrawPic(int x, int y, int chunk) {
    const int s = int(scaleFactor);
    // Rounds x down to a multiple of 8 before scaling, so x = 13 draws at 8.
    VWB_DrawPicScaledCoord((x & ~7) * s, y * s, chunk);
}

void VWB_Bar(int x, int y, int width, int height, int color) {
    const int s = int(scaleFactor);
    VL_BarScaledCoord(x * s, y * s, width * s, height * s, color);
}

// Both ends are included. At scale 3, x from 10 to 19 becomes a bar at 30 that is 30 pixels wide
// and 3 high.
void VWB_Hlin(int x1, int x2, int y, int color) {
    const int s = int(scaleFactor);
    if (s == 1)
        VL_Hlin(unsigned(x1), unsigned(y), unsigned(x2 - x1 + 1), color);
    else
        VL_BarScaledCoord(x1 * s, y * s, (x2 - x1 + 1) * s, s, color);
}

// Includes both ends, as VWB_Hlin does, and is one logical pixel wide at any scale.
void VWB_Vlin(int y1, int y2, int x, int color) {
    const int s = int(scaleFactor);
    if (s == 1)
        VL_Vlin(x, y1, y2 - y1 + 1, color);
    else
        VL_BarScaledCoord(x * s, y1 * s, s, (y2 - y1 + 1) * s, color);
}

void VWB_Plot(int x, int y, int color) {
    const int s = int(scaleFactor);
    if (s == 1)
        VL_Plot(x, y, color);
    else
        VL_BarScaledCoord(x * s, y * s, s, s, color);
}

// ---------------------------------------------------------------------------------------------
// Proportional text
// ---------------------------------------------------------------------------------------------

static const fontstruct *VH_CurrentFont() {
    if (fontnumber < 0 || fontnumber >= NUMFONT) return nullptr;
    const int chunk = STARTFONT + fontnumber;
    if (!CA_GrChunkHolds(chunk, int32_t(sizeof(fontstruct)))) return nullptr;
    return reinterpret_cast<const fontstruct *>(grsegs[chunk]);
}

void VWB_DrawPropString(const char *string) {
    const fontstruct *font = VH_CurrentFont();
    if (!font || !curSurface) return;
    byte *pixels = VL_LockSurface(curSurface);
    if (!pixels) return;
    const int64_t s = scaleFactor, w = curSurface->w, h = curSurface->h;
    const int pitch = curSurface->pitch;
    const int height = font->height;
    const byte colour = byte(fontcolor);
    const int32_t firstx = px;
    // Text may come from files: every scaled pixel is clipped to the surface.
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(string); *c; c++) {
        const int width = font->width[*c];
        const byte *glyph = reinterpret_cast<const byte *>(font) + font->location[*c];
        for (int column = 0; column < width; column++, px++) {
            int64_t x0 = int64_t(px) * s, x1 = x0 + s;
            if (x0 < 0) x0 = 0;
            if (x1 > w) x1 = w;
            if (x0 >= x1) continue;
            for (int row = 0; row < height; row++) {
                if (!glyph[row * width + column]) continue;
                int64_t y0 = (int64_t(py) + row) * s, y1 = y0 + s;
                if (y0 < 0) y0 = 0;
                if (y1 > h) y1 = h;
                for (int64_t y = y0; y < y1; y++)
                    std::memset(pixels + y * pitch + x0, colour, size_t(x1 - x0));
            }
        }
    }
    VL_UnlockSurface(curSurface);
    if (curSurface == screenBuffer && px > firstx)
        VH_MarkDrawn(int(std::clamp<int64_t>(firstx * s, INT32_MIN, INT32_MAX)),
                     int(std::clamp<int64_t>(int64_t(py) * s, INT32_MIN, INT32_MAX)),
                     int(std::min<int64_t>((int64_t(px) - firstx) * s, w)), int(std::min<int64_t>(height * s, h)));
}

// Adds up glyph widths without treating line breaks specially; the height is that of one line. The
// sum wraps at 65536, and the font must not be null.
void VWL_MeasureString(const char *string, unsigned short *width, unsigned short *height,
                       const fontstruct *font) {
    unsigned short w = 0;
    for (const unsigned char *c = reinterpret_cast<const unsigned char *>(string); *c; c++)
        w = (unsigned short)(w + font->width[*c]);
    *width = w;
    *height = (unsigned short)font->height;
}

void VW_MeasurePropString(const char *string, unsigned short *width, unsigned short *height) {
    const fontstruct *font = VH_CurrentFont();
    // Without a usable font the text measures zero, consistent with VWB_DrawPropString drawing
    // nothing.
    if (!font) {
        *width = *height = 0;
        return;
    }
    VWL_MeasureString(string, width, height, font);
}

// ---------------------------------------------------------------------------------------------
// Fizzle fade
// ---------------------------------------------------------------------------------------------

bool FizzleFade(SDL_Surface *source, SDL_Surface *dest, int x1, int y1, unsigned width,
                unsigned height, unsigned frames, bool canabort) {
    if (!source || !dest || source->format->BytesPerPixel != 1) return false;
    const bool inside = x1 >= 0 && y1 >= 0 && int64_t(x1) + width <= source->w &&
                        int64_t(y1) + height <= source->h && int64_t(x1) + width <= dest->w &&
                        int64_t(y1) + height <= dest->h;
    assert(inside && "FizzleFade: Destination rectangle out of bounds!");
    if (!inside || width == 0 || height == 0) return false;
    if (frames == 0) frames = 1;

    if (dest == screen) VH_ScreenLost();  // written past the update, which then converts it all
    IN_StartAck();
    uint64_t perFrame = uint64_t(width) * height / frames;
    if (perFrame == 0) perFrame = 1;  // a rectangle smaller than its frame count still advances
    uint32_t frameclock = uint32_t(uint64_t(CLK_GetTicks()) * 7 / 100);

    const int bpp = dest->format->BytesPerPixel;
    Uint32 mapped[256];
    if (bpp != 1)
        VH_MapColours(dest, curpal, mapped);
    const uint32_t ymask = (uint32_t(1) << rndbits_y) - 1;
    const int srcpitch = source->pitch, destpitch = dest->pitch;

    auto copy = [&](byte *src, byte *dst, uint32_t value) -> bool {
        const uint32_t x = value >> rndbits_y, y = value & ymask;
        if (x >= width || y >= height) return false;
        const byte index = src[size_t(y1 + y) * srcpitch + x1 + x];
        byte *p = dst + size_t(y1 + y) * destpitch + size_t(x1 + x) * bpp;
        switch (bpp) {
        case 1: *p = index; break;
        case 2: *reinterpret_cast<Uint16 *>(p) = Uint16(mapped[index]); break;
        case 3:
#if SDL_BYTEORDER == SDL_LIL_ENDIAN
            p[0] = byte(mapped[index]);
            p[1] = byte(mapped[index] >> 8);
            p[2] = byte(mapped[index] >> 16);
#else
            p[0] = byte(mapped[index] >> 16);
            p[1] = byte(mapped[index] >> 8);
            p[2] = byte(mapped[index]);
#endif
            break;
        default: *reinterpret_cast<Uint32 *>(p) = mapped[index]; break;
        }
        return true;
    };

    byte *src = VL_LockSurface(source);
    if (!src) return false;
    uint32_t r = 0;
    for (;;) {
        if (canabort && IN_CheckAck()) {
            VL_UnlockSurface(source);
            VH_UpdateScreen();
            return true;
        }
        byte *dst = VL_LockSurface(dest);
        if (!dst) {
            VL_UnlockSurface(source);
            return false;
        }
        for (uint64_t copied = 0; copied < perFrame;) {
            const uint32_t next = (r >> 1) ^ ((r & 1) ? 0 : uint32_t(rndmask));
            if (copy(src, dst, r)) copied++;
            if (next == 0) {
                copy(src, dst, uint32_t(fizzleLeftOut));
                VL_UnlockSurface(dest);
                VL_UnlockSurface(source);
                SDL_UpdateRect(dest, 0, 0, 0, 0);
                return false;
            }
            r = next;
        }
        VL_UnlockSurface(dest);
        SDL_UpdateRect(dest, 0, 0, 0, 0);
        frameclock++;
        const uint32_t now = uint32_t(uint64_t(CLK_GetTicks()) * 7 / 100);
        if (int32_t(frameclock - now) > 0) CLK_Delay((frameclock - now) * 100 / 7);
    }
}
