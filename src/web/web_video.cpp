// The browser build's surfaces: plain memory, as the engine draws them, since the browser's SDL
// keeps its surfaces in canvases and ignores the pixels of an 8-bit surface made from memory.
// The screen is a surface in the canvas's own byte order (red, green, blue, opaque alpha); an
// update puts it on the page's canvas and hands control to the browser, which shows it.

#include <SDL.h>
#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

// A task boundary without a timer's delay: the page paints and takes input, then we go on.
EM_ASYNC_JS(void, web_yield, (), {
    await new Promise(function(resolve) {
        var channel = new MessageChannel();
        channel.port1.onmessage = function() { resolve(); };
        channel.port2.postMessage(0);
    });
});

namespace {

struct surface_t {
    SDL_Surface surface;
    SDL_PixelFormat format;
    SDL_Palette palette;
    SDL_Color colors[256];
    bool ownsPixels;
};

SDL_Surface *screen;

int Shift(Uint32 mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        s++;
    }
    return s;
}

SDL_Surface *MakeSurface(int w, int h, int depth, void *pixels, int pitch, Uint32 r, Uint32 g, Uint32 b, Uint32 a) {
    if (w < 0 || h < 0 || (depth != 8 && depth != 32)) {
        SDL_SetError("the browser's surfaces have 8 or 32 bits");
        return nullptr;
    }
    surface_t *s = static_cast<surface_t *>(std::calloc(1, sizeof(surface_t)));
    if (!s) return nullptr;
    const int bytes = depth / 8;
    if (!pixels) {
        pitch = (w * bytes + 3) & ~3;
        pixels = std::calloc(size_t(pitch) * size_t(h ? h : 1), 1);
        if (!pixels) {
            std::free(s);
            return nullptr;
        }
        s->ownsPixels = true;
    }
    SDL_PixelFormat &f = s->format;
    f.BitsPerPixel = Uint8(depth);
    f.BytesPerPixel = Uint8(bytes);
    if (depth == 8) {
        s->palette.ncolors = 256;
        s->palette.colors = s->colors;
        f.palette = &s->palette;
    } else {
        f.Rmask = r;
        f.Gmask = g;
        f.Bmask = b;
        f.Amask = a;
        f.Rshift = Uint8(Shift(r));
        f.Gshift = Uint8(Shift(g));
        f.Bshift = Uint8(Shift(b));
        f.Ashift = Uint8(Shift(a));
    }
    SDL_Surface &sf = s->surface;
    sf.format = &f;
    sf.w = w;
    sf.h = h;
    sf.pitch = pitch;
    sf.pixels = pixels;
    sf.clip_rect = SDL_Rect{0, 0, w, h};
    sf.refcount = 1;
    return &sf;
}

surface_t *Own(SDL_Surface *surface) { return reinterpret_cast<surface_t *>(surface); }

// Clips `rect` (all of the surface when null) to the surface; false when nothing is left.
bool Clip(const SDL_Surface *s, const SDL_Rect *rect, SDL_Rect *out) {
    int x = rect ? rect->x : 0, y = rect ? rect->y : 0;
    int w = rect ? rect->w : s->w, h = rect ? rect->h : s->h;
    if (x < 0) w += x, x = 0;
    if (y < 0) h += y, y = 0;
    if (x + w > s->w) w = s->w - x;
    if (y + h > s->h) h = s->h - y;
    *out = SDL_Rect{x, y, w > 0 ? w : 0, h > 0 ? h : 0};
    return w > 0 && h > 0;
}

Uint32 Map(const SDL_PixelFormat *f, const SDL_Color &c) {
    return Uint32(c.r) << f->Rshift | Uint32(c.g) << f->Gshift | Uint32(c.b) << f->Bshift | f->Amask;
}

EM_JS(void, web_canvas_size, (int w, int h), {
    Module.canvas.width = w;
    Module.canvas.height = h;
    Module.talvornImage = null;
});

// Puts rows y..y + rows - 1 of a w by h screen (4 w bytes a row at `pixels`) onto the canvas,
// through an image over the program's memory, so nothing is copied or made anew per frame.
EM_JS(void, web_put, (const void *pixels, int w, int h, int y, int rows), {
    var image = Module.talvornImage;
    if (!image || image.width != w || image.height != h || Module.talvornPixels !== pixels ||
        image.data.buffer !== HEAPU8.buffer) {
        image = Module.talvornImage = new ImageData(new Uint8ClampedArray(HEAPU8.buffer, pixels, 4 * w * h), w, h);
        Module.talvornPixels = pixels;
        Module.talvornContext = Module.canvas.getContext('2d', { alpha: false });
    }
    Module.talvornContext.putImageData(image, 0, 0, 0, y, w, rows);
});

// A palettized screen is shown through its colours, in a picture of the screen's size.
void Present8(SDL_Surface *s, int y, int rows) {
    static Uint32 *picture;
    static int pictureSize;
    if (pictureSize != s->w * s->h) {
        std::free(picture);
        picture = static_cast<Uint32 *>(std::malloc(size_t(s->w) * size_t(s->h) * 4));
        pictureSize = picture ? s->w * s->h : 0;
        if (!picture) return;
    }
    const SDL_Color *c = s->format->palette->colors;
    for (int r = y; r < y + rows; r++) {
        const Uint8 *src = static_cast<const Uint8 *>(s->pixels) + size_t(r) * size_t(s->pitch);
        Uint32 *out = picture + size_t(r) * size_t(s->w);
        for (int x = 0; x < s->w; x++) {
            const SDL_Color &k = c[src[x]];
            out[x] = Uint32(k.r) | Uint32(k.g) << 8 | Uint32(k.b) << 16 | 0xFF000000u;
        }
    }
    web_put(picture, s->w, s->h, y, rows);
}

}  // namespace

extern "C" {

const SDL_VideoInfo *SDL_GetVideoInfo(void) {
    static SDL_PixelFormat format;
    static SDL_VideoInfo info;
    format.BitsPerPixel = 32;
    format.BytesPerPixel = 4;
    format.Rmask = 0x000000FF;
    format.Gmask = 0x0000FF00;
    format.Bmask = 0x00FF0000;
    info.vfmt = &format;
    info.current_w = screen ? screen->w : 0;
    info.current_h = screen ? screen->h : 0;
    return &info;
}

SDL_Surface *SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags) {
    if (screen) SDL_FreeSurface(screen);
    screen = bpp == 8 ? MakeSurface(width, height, 8, nullptr, 0, 0, 0, 0, 0)
                      : MakeSurface(width, height, 32, nullptr, 0, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
    if (screen) web_canvas_size(width, height);
    return screen;
}

SDL_Surface *SDL_CreateRGBSurface(Uint32 flags, int width, int height, int depth, Uint32 r, Uint32 g, Uint32 b,
                                  Uint32 a) {
    return MakeSurface(width, height, depth, nullptr, 0, r, g, b, a);
}

SDL_Surface *SDL_CreateRGBSurfaceFrom(void *pixels, int width, int height, int depth, int pitch, Uint32 r, Uint32 g,
                                      Uint32 b, Uint32 a) {
    if (!pixels) return nullptr;
    return MakeSurface(width, height, depth, pixels, pitch, r, g, b, a);
}

void SDL_FreeSurface(SDL_Surface *surface) {
    if (!surface) return;
    if (surface == screen) screen = nullptr;
    surface_t *s = Own(surface);
    if (s->ownsPixels) std::free(surface->pixels);
    std::free(s);
}

int SDL_LockSurface(SDL_Surface *) { return 0; }
void SDL_UnlockSurface(SDL_Surface *) {}

int SDL_SetColors(SDL_Surface *surface, const SDL_Color *colors, int first, int count) {
    if (!surface || !surface->format->palette || !colors || first < 0) return 0;
    if (first + count > 256) count = 256 - first;
    if (count > 0) std::memcpy(surface->format->palette->colors + first, colors, sizeof(SDL_Color) * size_t(count));
    return 1;
}

int SDL_SetPalette(SDL_Surface *surface, int, const SDL_Color *colors, int first, int count) {
    return SDL_SetColors(surface, colors, first, count);
}

Uint32 SDL_MapRGB(const SDL_PixelFormat *format, Uint8 r, Uint8 g, Uint8 b) {
    if (!format) return 0;
    if (format->palette) {
        // The nearest colour of the palette.
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < format->palette->ncolors; i++) {
            const SDL_Color &c = format->palette->colors[i];
            const int d = (c.r - r) * (c.r - r) + (c.g - g) * (c.g - g) + (c.b - b) * (c.b - b);
            if (d < bestDistance) best = i, bestDistance = d;
        }
        return Uint32(best);
    }
    return Map(format, SDL_Color{r, g, b, 0});
}

int SDL_FillRect(SDL_Surface *dst, const SDL_Rect *rect, Uint32 color) {
    SDL_Rect r;
    if (!dst || !Clip(dst, rect, &r)) return 0;
    for (int y = r.y; y < r.y + r.h; y++) {
        Uint8 *row = static_cast<Uint8 *>(dst->pixels) + size_t(y) * size_t(dst->pitch);
        if (dst->format->BytesPerPixel == 1) {
            std::memset(row + r.x, int(color & 0xFF), size_t(r.w));
        } else {
            Uint32 *p = reinterpret_cast<Uint32 *>(row) + r.x;
            for (int x = 0; x < r.w; x++) p[x] = color;
        }
    }
    return 0;
}

// Copies a rectangle between surfaces of 8 or 32 bits; an 8-bit source goes through its colours
// onto a 32-bit one. The destination rectangle is clipped, and says what was drawn.
int SDL_UpperBlit(SDL_Surface *src, const SDL_Rect *srcrect, SDL_Surface *dst, SDL_Rect *dstrect) {
    if (!src || !dst) {
        SDL_SetError("blit of a missing surface");
        return -1;
    }
    SDL_Rect from;
    if (!Clip(src, srcrect, &from)) {
        if (dstrect) dstrect->w = dstrect->h = 0;
        return 0;
    }
    int dx = dstrect ? dstrect->x : 0, dy = dstrect ? dstrect->y : 0;
    // The part of the source that lands inside the destination.
    if (dx < 0) from.x -= dx, from.w += dx, dx = 0;
    if (dy < 0) from.y -= dy, from.h += dy, dy = 0;
    if (dx + from.w > dst->w) from.w = dst->w - dx;
    if (dy + from.h > dst->h) from.h = dst->h - dy;
    if (dstrect) *dstrect = SDL_Rect{dx, dy, from.w > 0 ? from.w : 0, from.h > 0 ? from.h : 0};
    if (from.w <= 0 || from.h <= 0) return 0;
    const int sb = src->format->BytesPerPixel, db = dst->format->BytesPerPixel;
    Uint32 mapped[256];
    if (sb == 1 && db == 4)
        for (int i = 0; i < 256; i++) mapped[i] = Map(dst->format, src->format->palette->colors[i]);
    for (int y = 0; y < from.h; y++) {
        const Uint8 *s = static_cast<const Uint8 *>(src->pixels) + size_t(from.y + y) * size_t(src->pitch) + size_t(from.x) * size_t(sb);
        Uint8 *d = static_cast<Uint8 *>(dst->pixels) + size_t(dy + y) * size_t(dst->pitch) + size_t(dx) * size_t(db);
        if (sb == db) {
            std::memmove(d, s, size_t(from.w) * size_t(sb));
        } else if (sb == 1) {
            Uint32 *out = reinterpret_cast<Uint32 *>(d);
            for (int x = 0; x < from.w; x++) out[x] = mapped[s[x]];
        } else {
            SDL_SetError("no blit from 32 to 8 bits in the browser");
            return -1;
        }
    }
    return 0;
}

// Puts the screen's rows from..from + rows - 1 on the canvas.
static void ShowRows(SDL_Surface *s, int from, int rows) {
    if (from < 0) rows += from, from = 0;
    if (from + rows > s->h) rows = s->h - from;
    if (rows <= 0) return;
    if (s->format->BytesPerPixel == 4)
        web_put(s->pixels, s->w, s->h, from, rows);
    else
        Present8(s, from, rows);
}

// Shows the screen's rows the rectangle covers; an empty rectangle is the whole screen.
void SDL_UpdateRect(SDL_Surface *s, Sint32 x, Sint32 y, Uint32 w, Uint32 h) {
    if (s && s == screen) {
        if (!x && !y && !w && !h)
            ShowRows(s, 0, s->h);
        else
            ShowRows(s, y, int(h));
    }
    web_yield();
}

void SDL_UpdateRects(SDL_Surface *s, int count, SDL_Rect *rects) {
    if (s && s == screen && rects)
        for (int i = 0; i < count; i++) ShowRows(s, rects[i].y, rects[i].h);
    web_yield();
}

int SDL_Flip(SDL_Surface *s) {
    SDL_UpdateRect(s, 0, 0, 0, 0);
    return 0;
}

}  // extern "C"
