// Text UI: random table, text windows, printing and line input.
#pragma once

#include "talvorn.h"

// The one random source of the game logic: a walk over a fixed table of 256 bytes.
extern const byte rndtable[256];
extern int32_t rndindex;  // entry returned last, 0..255
extern bool US_Started;

void US_InitRndT(int randomize);  // 0: start from entry 0 (demos); otherwise from the clock
int US_RndT();                    // the next entry, 0..255

// The text window and the print cursor, in logical 320 by 200 pixels.
extern int WindowX, WindowY, WindowW, WindowH;
extern int PrintX, PrintY;
extern int fontcolor, backcolor;
extern int fontnumber;

// A saved copy of the window and the print cursor.
struct WindowRec {
    int32_t x, y, w, h;
    int32_t px, py;
};

// A rectangle by its upper-left and lower-right points.
struct Rect {
    int32_t x1, y1, x2, y2;
};

// The print routines every text goes through: measure (width and height) and draw at px, py.
typedef void (*US_MeasureRoutine)(const char *s, unsigned short *width, unsigned short *height);
typedef void (*US_DrawRoutine)(const char *s);
extern US_MeasureRoutine USL_MeasureString;
extern US_DrawRoutine USL_DrawString;

// The characters the controller steps through while editing a line, space first.
extern const char charSet[];
constexpr int CHARSETSIZE = 42;

void US_Startup();
void US_Shutdown();
void US_SetPrintRoutines(US_MeasureRoutine measure, US_DrawRoutine print);

void US_Print(const char *s);  // at the print cursor; a newline goes back to WindowX
void US_Printf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void US_PrintSigned(int n);
void US_PrintUnsigned(unsigned n);
void US_CPrintLine(const char *s);  // one line centred in the window at PrintY
void US_CPrint(const char *s);      // every line of the text centred
void US_CPrintf(const char *fmt, ...) __attribute__((format(printf, 1, 2)));
void USL_PrintInCenter(const char *s, Rect r);
void US_PrintCentered(const char *s);  // centred in the current window

void US_ClearWindow();  // fills the window with colour 15, cursor to its corner
void US_DrawWindow(unsigned x, unsigned y, unsigned w, unsigned h);  // in units of 8 pixels
void US_CenterWindow(unsigned w, unsigned h);  // w by h units centred on the 40 by 25 screen
void US_SaveWindow(WindowRec *win);
void US_RestoreWindow(WindowRec *win);

// Edits one line at (x, y), starting from `def` (or empty). True with the text in `buf` when
// the player accepts; false on escape (only when `canescape`), `buf` then left as it was.
// `charlimit` and `widthlimit` (pixels) bound the text, 0 for none. `buf` must hold
// charlimit + 1 bytes, or 128 when charlimit is 0: no more is ever written, NUL included.
bool US_LineInput(int x, int y, char *buf, const char *def, bool canescape, int charlimit,
                  int widthlimit);
constexpr int MAXLINEINPUT = 127;  // the longest line the editor holds
