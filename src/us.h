// Text UI: random table, text windows and printing.
#pragma once

#include "talvorn.h"

extern int WindowX, WindowY, WindowW, WindowH;
extern int PrintX, PrintY;
extern int fontcolor, backcolor;

void US_Startup();
void US_Shutdown();
void US_CPrint(const char *s);
