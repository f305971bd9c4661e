// Stand-in for pictures and buffered drawing; the real manager replaces this file.

#include "vh.h"
#include "vl.h"

void VH_Startup() {}
void VH_UpdateScreen() {
    if (screen) SDL_Flip(screen);
}
void LoadLatchMem() {}
void VWB_Bar(int x, int y, int width, int height, int color) {
    VL_BarScaledCoord(x * int(scaleFactor), y * int(scaleFactor), width * int(scaleFactor),
                      height * int(scaleFactor), color);
}
void VWB_DrawPic(int, int, int) {}
