// Text UI: random table, text windows and printing.
#pragma once

#include "talvorn.h"

// The one random source of the game logic: a walk over a fixed table of 256 bytes.
extern const byte rndtable[256];
extern int32_t rndindex;  // entry returned last, 0..255
extern bool US_Started;

void US_InitRndT(int randomize);  // 0: start from entry 0 (demos); otherwise from the clock
int US_RndT();                    // the next entry, 0..255

extern int WindowX, WindowY, WindowW, WindowH;
extern int PrintX, PrintY;
extern int fontcolor, backcolor;
extern int fontnumber;

void US_Startup();
void US_Shutdown();
void US_CPrintLine(const char *s);  // one line centred in the window at PrintY
void US_CPrint(const char *s);      // every line of the text centred
void US_Print(const char *s);
void US_PrintSigned(int n);
void US_DrawWindow(unsigned x, unsigned y, unsigned w, unsigned h);  // in units of 8 pixels
// Edits a line at (x, y) from `def`; true with the text in buf when accepted, false on escape.
bool US_LineInput(int x, int y, char *buf, const char *def, bool canescape, int charlimit,
                  int widthlimit);
