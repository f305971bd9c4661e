// Low-level video: the screen, its buffer, the palette and fades, pixel primitives.
#pragma once

#include <SDL.h>

#include "talvorn.h"

extern SDL_Surface *screen;
extern SDL_Surface *screenBuffer;  // the 8-bit surface all drawing goes into
extern unsigned bufferPitch;
extern int16_t *pixelangle;  // per physical column, for the renderer
extern int32_t *wallheight;
extern unsigned scaleFactor;
extern SDL_Color gamepal[256];

void VL_SetVGAPlaneMode();
void VL_Shutdown();
void *VL_LockSurface(SDL_Surface *surface);
void VL_UnlockSurface(SDL_Surface *surface);
void VL_ConvertPalette(unsigned char *srcpal, SDL_Color *destpal, int numColors);
void VL_FadeOut(int start, int end, int red, int green, int blue, int steps);
void VL_FadeIn(int start, int end, SDL_Color *palette, int steps);
void VL_MungePic(unsigned char *source, unsigned width, unsigned height);
void VL_MemToScreenScaledCoord(unsigned char *source, int width, int height, int destx, int desty);
void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color);
byte VL_GetPixel(int x, int y);
void VL_ClearScreen(int color);
