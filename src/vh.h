// Pictures, fonts, latches and buffered drawing.
#pragma once

#include <SDL.h>

#include "talvorn.h"

void VH_Startup();
void VH_UpdateScreen();
void LoadLatchMem();
void VWB_Bar(int x, int y, int width, int height, int color);
void VWB_DrawPic(int x, int y, int chunk);
bool FizzleFade(SDL_Surface *source, SDL_Surface *dest, int x1, int y1, unsigned width,
                unsigned height, unsigned frames, bool canabort);
