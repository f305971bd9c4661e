// Stand-in for the text UI; replaced by the real module.

#include "us.h"

int WindowX, WindowY, WindowW = 320, WindowH = 200;
int PrintX, PrintY;
int fontcolor = 15, backcolor;

void US_Startup() {}
void US_Shutdown() {}
void US_CPrint(const char *) {}
