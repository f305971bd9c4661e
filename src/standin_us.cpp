// Stand-in for the text windows; replaced by the real module.

#include "us.h"

int WindowX, WindowY, WindowW = 320, WindowH = 200;
int PrintX, PrintY;

void US_Print(const char *) {}
void US_PrintSigned(int) {}
void US_DrawWindow(unsigned x, unsigned y, unsigned w, unsigned h) {
    WindowX = int(x * 8);
    WindowY = int(y * 8);
    WindowW = int(w * 8);
    WindowH = int(h * 8);
}
