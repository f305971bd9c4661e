// Low-level video: the screen, its 8-bit drawing buffer, the palette and fades, and the pixel
// primitives with integer up-scaling. Coordinates are physical pixels unless a name says otherwise.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "talvorn.h"

extern SDL_Surface *screen;        // the video surface
extern SDL_Surface *screenBuffer;  // 8-bit surface every screen is drawn into
extern SDL_Surface *curSurface;    // the surface the primitives draw on
extern unsigned screenPitch, bufferPitch, curPitch;
extern unsigned scaleFactor;       // logical 320 by 200 pixel -> physical square side

extern SDL_Color gamepal[256];     // the game palette (compiled in)
extern SDL_Color curpal[256];      // the palette last set
extern bool screenfaded;

extern int16_t *pixelangle;        // one entry per physical column (renderer tables)
extern int32_t *wallheight;

// The scale factor of a physical screen size: the smaller of width / 320 and height / 200.
unsigned VL_ScaleFactorFor(unsigned width, unsigned height);

// The largest picture of whole logical pixels a display of width by height holds: 320s by 200s
// at the scale factor of that size (320 by 200 for a display smaller than that).
void VL_FitScreen(unsigned width, unsigned height, unsigned *fitwidth, unsigned *fitheight);
void VL_SetVGAPlaneMode();
// Switches between full screen and a window at the same size; false if SDL could not (the
// mode stays as it was).
bool VL_ToggleFullscreen();
// Reopens the screen at a new size (kept within 320x200..7680x4800) with a new buffer and new
// column tables; whatever was drawn must be drawn again. False if the size stays as it was.
bool VL_ResizeScreen(unsigned width, unsigned height);
void VL_Shutdown();  // frees the buffer surfaces and the column tables; the screen stays SDL's

// A 64-byte aligned block for a whole-frame buffer, on large pages when it spans megabytes;
// released with free. Null if there is no memory.
void *VL_AllocLarge(size_t size);

byte *VL_LockSurface(SDL_Surface *surface);  // null if the lock failed
void VL_UnlockSurface(SDL_Surface *surface);
void VL_ScreenToScreen(SDL_Surface *source, SDL_Surface *dest);

void VL_ConvertPalette(const unsigned char *srcpal, SDL_Color *destpal, int numColors);
void VL_SetPalette(const SDL_Color *palette);
// Test hook: called with the palette each time VL_SetPalette has shown one.
extern void (*VL_PaletteShownHook)(const SDL_Color *palette);
void VL_GetPalette(SDL_Color *palette);
void VL_SetColor(int color, int red, int green, int blue);
void VL_GetColor(int color, int *red, int *green, int *blue);
void VL_FillPalette(int red, int green, int blue);
void VL_FadeOut(int start, int end, int red, int green, int blue, int steps);
void VL_FadeIn(int start, int end, const SDL_Color *palette, int steps);

void VL_Plot(int x, int y, int color);
byte VL_GetPixel(int x, int y);
void VL_Hlin(unsigned x, unsigned y, unsigned width, int color);
void VL_Vlin(int x, int y, int height, int color);
void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color);
void VL_ClearScreen(int color);  // fills the whole of curSurface

void VL_MemToScreenScaledCoord(const unsigned char *source, int width, int height, int destx,
                               int desty);
void VL_MemToScreenScaledCoord(const unsigned char *source, int origwidth, int origheight,
                               int srcx, int srcy, int destx, int desty, int width, int height);
void VL_LatchToScreenScaledCoord(SDL_Surface *source, int xsrc, int ysrc, int width, int height,
                                 int scxdest, int scydest);
inline void VL_LatchToScreen(SDL_Surface *source, int scxdest, int scydest) {
    VL_LatchToScreenScaledCoord(source, 0, 0, source->w, source->h, scxdest, scydest);
}
void VL_MemToLatch(const unsigned char *source, int width, int height, SDL_Surface *destSurface,
                   int x, int y);
void VL_MungePic(unsigned char *source, unsigned width, unsigned height);
