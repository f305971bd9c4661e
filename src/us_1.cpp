// Text UI: the random number table, the manager's start-up, text windows and printing.

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "clock.h"
#include "us.h"
#include "vh.h"

// Supplies table-driven random numbers and draws text inside a movable window. The random side is
// one shared index stepping round the table, so a given starting index always yields the same
// sequence. The text side shares the window rectangle and the print cursor: drawing a window sets
// both, and printing then advances the cursor. Strings are measured and drawn through two
// replaceable routines, and px and py are set just before each draw call.
const byte rndtable[256] = {
    0,   8,   109, 220, 222, 241, 149, 107, 75,  248, 254, 140, 16,  66,  74,  21,
    211, 47,  80,  242, 154, 27,  205, 128, 161, 89,  77,  36,  95,  110, 85,  48,
    212, 140, 211, 249, 22,  79,  200, 50,  28,  188, 52,  140, 202, 120, 68,  145,
    62,  70,  184, 190, 91,  197, 152, 224, 149, 104, 25,  178, 252, 182, 202, 182,
    141, 197, 4,   81,  181, 242, 145, 42,  39,  227, 156, 198, 225, 193, 219, 93,
    122, 175, 249, 0,   175, 143, 70,  239, 46,  246, 163, 53,  163, 109, 168, 135,
    2,   235, 25,  92,  20,  145, 138, 77,  69,  166, 78,  176, 173, 212, 166, 113,
    94,  161, 41,  50,  239, 49,  111, 164, 70,  60,  2,   37,  171, 75,  136, 156,
    11,  56,  42,  146, 138, 229, 73,  146, 77,  61,  98,  196, 135, 106, 63,  197,
    195, 86,  96,  203, 113, 101, 170, 247, 181, 113, 80,  250, 108, 7,   255, 237,
    129, 226, 79,  107, 112, 166, 103, 241, 24,  223, 239, 120, 198, 58,  60,  82,
    128, 3,   184, 66,  143, 224, 145, 224, 81,  206, 163, 45,  63,  90,  168, 114,
    59,  33,  159, 95,  28,  139, 123, 98,  125, 196, 15,  70,  194, 253, 54,  14,
    109, 226, 71,  17,  161, 93,  186, 87,  244, 138, 20,  52,  123, 251, 26,  36,
    17,  46,  52,  231, 232, 76,  31,  221, 84,  37,  216, 165, 212, 106, 197, 242,
    98,  43,  39,  175, 254, 145, 190, 84,  118, 222, 187, 136, 120, 163, 236, 249,
};

int32_t rndindex;
bool US_Started;

void US_InitRndT(int randomize) {
    // Dividing the ticks by 16 and keeping the low 8 bits gives a valid index: 1000 ticks give 62.
    // Calls within the same 16 ticks start at the same place.
    rndindex = randomize ? int32_t((CLK_GetTicks() >> 4) & 0xFF) : 0;
}

int US_RndT() {
    // The index moves before the read, so after a start at 0 the first result is entry 1, which is
    // 8, and entry 0 comes on the 256th call. The mask wraps 255 to 0.
    rndindex = (rndindex + 1) & 0xFF;
    return rndtable[rndindex];
}

void US_Startup() {
    // A repeated call must not reseed the table; only after US_Shutdown does a new start pick a
    // new index.
    if (US_Started) return;
    US_InitRndT(1);
    US_Started = true;
}

void US_Shutdown() { US_Started = false; }

// ---------------------------------------------------------------------------------------------
// Window and print routines
// ---------------------------------------------------------------------------------------------

int WindowX, WindowY, WindowW = 320, WindowH = 200;
int PrintX, PrintY;

// Set from the start, so printing works without a call to US_SetPrintRoutines.
US_MeasureRoutine USL_MeasureString = VW_MeasurePropString;
US_DrawRoutine USL_DrawString = VWB_DrawPropString;

const char charSet[] = " ABCDEFGHIJKLMNOPQRSTUVWXYZ.,-!?0123456789";
// One space, 26 letters, 5 marks and 10 digits make 42; the extra byte is the closing NUL.
static_assert(sizeof charSet == CHARSETSIZE + 1);

void US_SetPrintRoutines(US_MeasureRoutine measure, US_DrawRoutine print) {
    USL_MeasureString = measure;
    USL_DrawString = print;
}

// Draws text of any length at the print cursor without a newline in it; PrintX moves past it.
// Pieces are measured and drawn a bounded run at a time.
static void USL_PrintPiece(const char *s, size_t length, unsigned short *height) {
    char run[256];
    unsigned short w = 0, h = 0;
    // The body runs once even for an empty piece, so the caller always gets a measured height for
    // its line step.
    do {
        // One byte is kept for the NUL: 600 characters go out as runs of 255, 255 and 90.
        const size_t n = length < sizeof run - 1 ? length : sizeof run - 1;
        std::memcpy(run, s, n);
        run[n] = 0;
        USL_MeasureString(run, &w, &h);
        px = PrintX;
        py = PrintY;
        USL_DrawString(run);
        PrintX += w;
        s += n;
        length -= n;
    } while (length);
    *height = h;
}

// Lines break only at newlines, never at the window's width. After a final newline the loop prints
// one empty piece and leaves the cursor at the start of the next line.
void US_Print(const char *s) {
    for (;;) {
        const char *end = std::strchr(s, '\n');
        const size_t length = end ? size_t(end - s) : std::strlen(s);
        unsigned short height;
        USL_PrintPiece(s, length, &height);
        if (!end) return;
        PrintX = WindowX;
        PrintY += height;
        s = end + 1;
    }
}

void US_Printf(const char *fmt, ...) {
    char buffer[256];
    va_list ap;
    va_start(ap, fmt);
    // Output longer than 255 characters is cut, not overrun.
    vsnprintf(buffer, sizeof buffer, fmt, ap);
    va_end(ap);
    US_Print(buffer);
}

void US_PrintSigned(int n) { US_Printf("%ld", long(n)); }
void US_PrintUnsigned(unsigned n) { US_Printf("%lu", static_cast<unsigned long>(n)); }

void USL_PrintInCenter(const char *s, Rect r) {
    unsigned short w, h;
    USL_MeasureString(s, &w, &h);
    // A text 100 wide in a rectangle from 0 to 320 starts at 110. A text wider than the rectangle
    // gives a negative offset and sticks out on both sides. The print cursor is left alone.
    px = int16_t(r.x1 + ((r.x2 - r.x1) - w) / 2);
    py = int16_t(r.y1 + ((r.y2 - r.y1) - h) / 2);
    USL_DrawString(s);
}

void US_PrintCentered(const char *s) {
    USL_PrintInCenter(s, Rect{WindowX, WindowY, WindowX + WindowW, WindowY + WindowH});
}

void US_ClearWindow() {
    VWB_Bar(WindowX, WindowY, WindowW, WindowH, 15);
    PrintX = WindowX;
    PrintY = WindowY;
}

// The window of 8 by 8 units framed by the frame tiles 0..7 just outside it.
void US_DrawWindow(unsigned x, unsigned y, unsigned w, unsigned h) {
    // The window must be set before US_ClearWindow below, which fills whatever rectangle these
    // variables hold.
    WindowX = int(x * 8);
    WindowY = int(y * 8);
    WindowW = int(w * 8);
    WindowH = int(h * 8);
    PrintX = WindowX;
    PrintY = WindowY;

    // The frame lies one unit outside: x 5 and w 10 give a window from 40 to 120, with sx 32 and
    // ex 120. For x 0 the unsigned x - 1 wraps, and the cast to 16 bits brings the result back to
    // -8.
    const int sx = int16_t((x - 1) * 8), sy = int16_t((y - 1) * 8);
    const int ex = int16_t((x + w) * 8), ey = int16_t((y + h) * 8);
    US_ClearWindow();
    VWB_DrawTile8(sx, sy, 0);
    VWB_DrawTile8(sx, ey, 5);
    // Only the edges between the corners: with the window at 40 and ex 120, i runs from 40 to 112,
    // ten tiles.
    for (int i = WindowX; i <= ex - 8; i += 8) {
        VWB_DrawTile8(i, sy, 1);
        VWB_DrawTile8(i, ey, 6);
    }
    VWB_DrawTile8(ex, sy, 2);
    VWB_DrawTile8(ex, ey, 7);
    for (int j = WindowY; j <= ey - 8; j += 8) {
        VWB_DrawTile8(sx, j, 3);
        VWB_DrawTile8(ex, j, 4);
    }
}

// A 20 by 10 window lands at unit 10, 7, the odd half being dropped. w must not exceed 40 nor h
// 25, since the unsigned subtraction would wrap.
void US_CenterWindow(unsigned w, unsigned h) { US_DrawWindow((40 - w) / 2, (25 - h) / 2, w, h); }

// Holds coordinates only; the pixels under a window, the colours and the font are not saved.
void US_SaveWindow(WindowRec *win) {
    *win = WindowRec{WindowX, WindowY, WindowW, WindowH, PrintX, PrintY};
}

void US_RestoreWindow(WindowRec *win) {
    WindowX = win->x;
    WindowY = win->y;
    WindowW = win->w;
    WindowH = win->h;
    PrintX = win->px;
    PrintY = win->py;
}

// ---------------------------------------------------------------------------------------------
// Centred printing
// ---------------------------------------------------------------------------------------------

void US_CPrintLine(const char *s) {
    unsigned short width, height;
    USL_MeasureString(s, &width, &height);
    // A line exactly as wide as the window still passes and starts at WindowX.
    if (width > WindowW) Quit("US_CPrintLine() - String exceeds width");
    px = WindowX + (WindowW - width) / 2;
    py = PrintY;
    USL_DrawString(s);
    // Only PrintY moves on, so successive calls stack their lines downwards while PrintX keeps its
    // value.
    PrintY += height;
}

// Each line of the text centred in the window; an empty line still takes the font's height.
void US_CPrint(const char *s) {
    char line[256];
    for (;;) {
        const char *end = std::strchr(s, '\n');
        const size_t length = end ? size_t(end - s) : std::strlen(s);
        // A line past 255 characters loses its tail here, whereas US_Print draws long lines in
        // several runs.
        const size_t kept = length < sizeof line - 1 ? length : sizeof line - 1;
        std::memcpy(line, s, kept);
        line[kept] = 0;
        US_CPrintLine(line);
        if (!end) break;
        s = end + 1;
        // A final newline adds no blank line: "A\n" prints one line, while "A\n\nB" prints three
        // with an empty one in the middle.
        if (!*s) break;
    }
}

void US_CPrintf(const char *fmt, ...) {
    char buffer[256];
    va_list ap;
    va_start(ap, fmt);
    // The 255-character limit covers the whole formatted text, all its lines together.
    vsnprintf(buffer, sizeof buffer, fmt, ap);
    va_end(ap);
    US_CPrint(buffer);
}
