// Stand-in for the text UI; replaced by the real module.

#include "us.h"

int WindowX, WindowY, WindowW = 320, WindowH = 200;
int PrintX, PrintY;
int fontcolor = 15, backcolor;

void US_Startup() {}
void US_Shutdown() {}
void US_CPrint(const char *) {}

// A plain walk through 0..255 until the random table is built.
static int rndindex;
int US_RndT() { return rndindex = (rndindex + 1) & 0xFF; }
void US_InitRndT(int randomize) { rndindex = randomize ? 0x5A : 0; }
