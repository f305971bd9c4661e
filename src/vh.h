// Pictures, proportional fonts, latch surfaces, buffered drawing in logical 320 by 200
// coordinates, the screen update and the fizzle fade.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "talvorn.h"

// A proportional font record (font chunks): glyph c is `height` rows of width[c] bytes at
// byte offset location[c] of the record; non-zero bytes are set pixels.
struct fontstruct {
    int16_t height;
    int16_t location[256];
    byte width[256];
};
static_assert(sizeof(fontstruct) == 770, "the font record is 770 bytes");

extern int fontnumber;             // current font, 0 or 1
extern int fontcolor, backcolor;   // glyph colour; background colour of the text windows
extern int32_t px, py;             // logical position of the next glyph's top-left corner

constexpr int MAXLATCHPICS = 100;
extern SDL_Surface *latchpics[MAXLATCHPICS];  // 0: the 8 by 8 tiles; 2 on: the latch pictures

extern int32_t rndbits_y;          // fizzle: bits of a row number
extern int32_t rndmask;            // fizzle: feedback mask of the pixel order

void VH_Startup();
void VH_Shutdown();                // frees the latch surfaces
// Shows the screen buffer: turns into the screen's pixels what was drawn since the last update
// (all of it after a change of palette or screen) and sends the view alone when nothing else
// changed, the whole screen otherwise.
void VH_UpdateScreen();
// Every routine that writes the screen buffer outside the primitives says what it drew here.
void VH_MarkDrawn(int x, int y, int w, int h);
// The screen no longer shows the buffer (a new buffer, a write straight into the screen): the
// next update converts it all.
void VH_ScreenLost();
// Whether parts of the screen buffer can be turned into the screen ahead of the update: a 16-,
// 24- or 32-bit screen at least as large as the buffer. It readies the table of the buffer's
// palette. With any other screen the update converts it all.
bool VH_ConvertsAhead();
// Turns the rectangle x, y, w by h of the screen buffer into the screen (locked by the caller)
// through that table; `stream` writes past the cache. Threads may convert rectangles that do
// not overlap at once. A rectangle outside the screen converts nothing.
void VH_ConvertRect(int x, int y, int w, int h, bool stream);
// The rectangle x, y, w by h of the screen buffer is in the screen already, turned through that
// table: the next VH_UpdateScreen converts the rest only. A change of palette or screen in
// between makes it convert everything again.
void VH_PresentedAhead(int x, int y, int w, int h);
// The work of the updates since start-up, in pixels: turned into the screen's pixels by the
// update itself, and sent to the display.
struct vhwork_t {
    uint64_t updates, converted, sent;
};
extern vhwork_t vhwork;
void LoadLatchMem();

void VWB_DrawPic(int x, int y, int chunk);
void VWB_DrawPicScaledCoord(int scx, int scy, int chunk);
void LatchDrawPic(unsigned x, unsigned y, unsigned picnum);
void LatchDrawPicScaledCoord(unsigned scx, unsigned scy, unsigned picnum);
void VWB_DrawTile8(int x, int y, int tile);
void VWB_Bar(int x, int y, int width, int height, int color);
void VWB_Hlin(int x1, int x2, int y, int color);
void VWB_Vlin(int y1, int y2, int x, int color);
void VWB_Plot(int x, int y, int color);
void VWB_DrawPropString(const char *string);
void VW_MeasurePropString(const char *string, unsigned short *width, unsigned short *height);
void VWL_MeasureString(const char *string, unsigned short *width, unsigned short *height,
                       const fontstruct *font);

// Dissolves the rectangle (x1, y1, width, height) from `source` into `dest` over about `frames`
// tics; true if a key aborted it (only when `canabort`).
bool FizzleFade(SDL_Surface *source, SDL_Surface *dest, int x1, int y1, unsigned width,
                unsigned height, unsigned frames, bool canabort);
