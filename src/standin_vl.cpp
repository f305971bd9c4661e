// Stand-in for the low-level video manager: an 8-bit window with a grey palette, just enough for
// the sign-on picture and the start-up order. The real manager replaces this file.

#include <cstdlib>
#include <cstring>

#include "vl.h"

// Opens an 8-bit window and draws palette indices into an off-screen buffer of the same size.
// VL_SetVGAPlaneMode comes first: it creates both surfaces, the whole-number scale and the
// per-column arrays behind the globals below. The bar, picture and clear calls then write to
// screenBuffer alone, and do nothing while it is null.
SDL_Surface *screen;
SDL_Surface *screenBuffer;
unsigned bufferPitch;
int16_t *pixelangle;
int32_t *wallheight;
unsigned scaleFactor = 1;
SDL_Color gamepal[256];

void VL_SetVGAPlaneMode() {
    screen = SDL_SetVideoMode(int(screenWidth), int(screenHeight), 8,
                              SDL_SWSURFACE | SDL_HWPALETTE | (fullscreen ? SDL_FULLSCREEN : 0));
    if (!screen) Quit("Unable to set %ix%ix%i video mode: %s", screenWidth, screenHeight, 8,
                      SDL_GetError());
    SDL_WM_SetCaption(variant::caption, nullptr);
    // The smaller ratio wins so that a 320 by 200 picture fits both ways: 960 by 400 gives 3 and
    // 2, hence 2. A smaller window gives 0, which is raised to 1.
    const unsigned sx = screenWidth / 320, sy = screenHeight / 200;
    scaleFactor = sx < sy ? sx : sy;
    if (!scaleFactor) scaleFactor = 1;
    for (int i = 0; i < 256; i++) gamepal[i] = SDL_Color{byte(i), byte(i), byte(i), 0};
    SDL_SetColors(screen, gamepal, 0, 256);
    screenBuffer = SDL_CreateRGBSurface(SDL_SWSURFACE, int(screenWidth), int(screenHeight), 8, 0, 0,
                                        0, 0);
    if (!screenBuffer) Quit("Unable to create screen buffer surface: %s", SDL_GetError());
    SDL_SetColors(screenBuffer, gamepal, 0, 256);
    bufferPitch = screenBuffer->pitch;
    pixelangle = static_cast<int16_t *>(malloc(screenWidth * sizeof *pixelangle));
    wallheight = static_cast<int32_t *>(malloc(screenWidth * sizeof *wallheight));
    if (!pixelangle || !wallheight) Quit("Out of memory at %s:%i", __FILE__, __LINE__);
}

void VL_Shutdown() { screen = nullptr; }

void *VL_LockSurface(SDL_Surface *surface) {
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return nullptr;
    return surface->pixels;
}

void VL_UnlockSurface(SDL_Surface *surface) {
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Scales 6-bit components to 8 bits: 63 becomes 255 and 32 becomes 129. The source must hold three
// bytes for each colour.
void VL_ConvertPalette(unsigned char *srcpal, SDL_Color *destpal, int numColors) {
    for (int i = 0; i < numColors; i++)
        destpal[i] = SDL_Color{byte(srcpal[3 * i] * 255 / 63), byte(srcpal[3 * i + 1] * 255 / 63),
                               byte(srcpal[3 * i + 2] * 255 / 63), 0};
}

void VL_FadeOut(int, int, int, int, int, int) {}
void VL_FadeIn(int, int, SDL_Color *palette, int) {
    if (screen) SDL_SetColors(screen, palette, 0, 256);
}

// Rearranges row-order pixels in place into four planes, plane p taking columns p, p + 4, p + 8
// and so on, the layout VL_MemToScreenScaledCoord reads. The copy in temp is needed because the
// writes run over source. A picture of more than 64000 pixels is left unchanged.
void VL_MungePic(unsigned char *source, unsigned width, unsigned height) {
    static byte temp[320 * 200];
    if (width * height > sizeof temp) return;
    std::memcpy(temp, source, width * height);
    byte *dest = source;
    const unsigned planewidth = width / 4;
    for (unsigned plane = 0; plane < 4; plane++)
        for (unsigned y = 0; y < height; y++)
            for (unsigned x = 0; x < planewidth; x++) *dest++ = temp[y * width + x * 4 + plane];
}

void VL_MemToScreenScaledCoord(unsigned char *source, int width, int height, int destx, int desty) {
    if (!screenBuffer) return;
    SDL_LockSurface(screenBuffer);
    byte *pixels = static_cast<byte *>(screenBuffer->pixels);
    const int planesize = width / 4 * height;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            // The low two bits of x pick the plane, the rest the column inside it: with width 8
            // and height 2, planesize is 4, so x = 5, y = 1 reads 1 * 4 + 1 * 2 + 1 = 7.
            const byte colour = source[(x & 3) * planesize + y * (width >> 2) + (x >> 2)];
            for (unsigned i = 0; i < scaleFactor; i++)
                for (unsigned j = 0; j < scaleFactor; j++) {
                    const int px = destx + x * int(scaleFactor) + int(j);
                    const int py = desty + y * int(scaleFactor) + int(i);
                    if (px < screenBuffer->w && py < screenBuffer->h) pixels[py * screenBuffer->pitch + px] = colour;
                }
        }
    SDL_UnlockSurface(screenBuffer);
}

void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color) {
    if (!screenBuffer) return;
    SDL_Rect rect{Sint16(scx), Sint16(scy), Uint16(scwidth), Uint16(scheight)};
    SDL_FillRect(screenBuffer, &rect, Uint32(color));
}

byte VL_GetPixel(int x, int y) {
    if (!screenBuffer || x >= screenBuffer->w || y >= screenBuffer->h) return 0;
    return static_cast<byte *>(screenBuffer->pixels)[y * screenBuffer->pitch + x];
}

void VL_ClearScreen(int color) {
    if (screenBuffer) SDL_FillRect(screenBuffer, nullptr, Uint32(color));
}
