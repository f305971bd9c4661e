// Pictures, fonts, latches and buffered drawing.
#pragma once

#include "talvorn.h"

void VH_Startup();
void VH_UpdateScreen();
void LoadLatchMem();
void VWB_Bar(int x, int y, int width, int height, int color);
void VWB_DrawPic(int x, int y, int chunk);
