// Articles (build A): the page layout engine and the end text.
//
// An article is plain text with "^" commands. Every scan is bounded by the article's own end:
// an article comes from a graphics chunk of the data set, and nothing past that chunk is read.

#include "text.h"

#if BUILD_A

#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ca.h"
#include "clock.h"
#include "in.h"
#include "menu.h"
#include "numbers.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

const char *text;
const char *textstart, *textend;
int32_t rowon;
int32_t leftmargin[TEXTROWS], rightmargin[TEXTROWS];
bool layoutdone;
int32_t pagenum, numpages;
bool textRelaying;
int32_t picx, picy, picnum, picdelay;
char str[20];
const char *textcut;

static constexpr int TOPMARGIN = 16;
static constexpr int LEFTMARGIN = 16;
static constexpr int RIGHTMARGIN = 16;
static constexpr int FONTHEIGHT = 10;
static constexpr int SPACEWIDTH = 7;
static constexpr int PICMARGIN = 8;
static constexpr int SCREENMID = 160;
static constexpr int PAGEWIDTH = 320, PAGEHEIGHT = 200;
static constexpr int NUMBERCAP = 1000000;  // numbers saturate here: coordinates stay in range

// Pictures the layout loaded itself, dropped again when the article is done.
static bool cachedbylayout[NUMCHUNKS];

// Where the layout starts each page, found when the pages are counted: paging back returns to
// these, so a "^P" the layout passes over (in a comment, a word) never starts a page.
static std::vector<const char *> pagestarts;

// While the pages are counted the layout runs without drawing or pausing; a fault it would end
// the program with stops the count instead, and the reader meets it on that page.
static bool measuring, measurestopped;

void TextSetArticle(const char *article, int32_t length) {
    textstart = text = article;
    textend = article + (length > 0 ? length : 0);
    pagestarts.clear();
}

// The byte at `p` as the layout reads it (signed, so bytes above 127 count as below 33); 0 at
// or past the article's end.
static int TextAt(const char *p) { return p < textend ? int(static_cast<signed char>(*p)) : 0; }
static bool AtEnd() { return text >= textend; }

static bool IsPicture(int n) { return n >= STARTPICS && n < STARTPICS + NUMPICS; }

// Draws a picture at logical (x, y), only the part inside the page.
static void TextDrawPic(int x, int y, int chunk) {
    if (measuring) return;
    int w, h;
    const byte *picture = CA_GetPicture(chunk, &w, &h);
    if (!picture) return;
    int sx = 0, sy = 0, dx = x, dy = y, cw = w, ch = h;
    if (dx < 0) { sx = -dx; cw += dx; dx = 0; }
    if (dy < 0) { sy = -dy; ch += dy; dy = 0; }
    if (dx + cw > PAGEWIDTH) cw = PAGEWIDTH - dx;
    if (dy + ch > PAGEHEIGHT) ch = PAGEHEIGHT - dy;
    if (cw <= 0 || ch <= 0) return;
    const int s = int(scaleFactor);
    VL_MemToScreenScaledCoord(picture, w, h, sx, sy, dx * s, dy * s, cw, ch);
}

// A bar clipped to the page.
static void TextBar(int64_t x, int64_t y, int64_t w, int64_t h, int color) {
    if (measuring) return;
    int64_t x2 = x + w, y2 = y + h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x2 > PAGEWIDTH) x2 = PAGEWIDTH;
    if (y2 > PAGEHEIGHT) y2 = PAGEHEIGHT;
    if (x2 <= x || y2 <= y) return;
    VWB_Bar(int(x), int(y), int(x2 - x), int(y2 - y), color);
}

static void LayoutCache(int chunk) {
    if (!IsPicture(chunk) || grsegs[chunk]) return;
    CA_CacheGrChunk(chunk);
    if (grsegs[chunk]) cachedbylayout[chunk] = true;
}

// ---------------------------------------------------------------------------------------------
// Numbers and lines
// ---------------------------------------------------------------------------------------------

int ParseNumber() {
    while (!AtEnd() && (*text < '0' || *text > '9')) text++;
    int value = 0;
    while (!AtEnd() && *text >= '0' && *text <= '9') {
        value = value * 10 + (*text - '0');
        if (value > NUMBERCAP) value = NUMBERCAP;
        text++;
    }
    return value;
}

void RipToEOL() {
    while (!AtEnd() && *text != '\n') text++;
    if (!AtEnd()) text++;
}

void ParsePicCommand() {
    picy = ParseNumber();
    picx = ParseNumber();
    picnum = ParseNumber();
    RipToEOL();
}

void ParseTimedCommand() {
    picy = ParseNumber();
    picx = ParseNumber();
    picnum = ParseNumber();
    picdelay = ParseNumber();
    RipToEOL();
}

void TimedPicCommand() {
    ParseTimedCommand();
    if (measuring) return;
    if (!textRelaying) {
        VH_UpdateScreen();
        if (picdelay > 0) CLK_Delay(uint32_t(picdelay) * 100 / 7);
    }
    if (IsPicture(picnum)) TextDrawPic(picx & ~7, picy, picnum);
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

void NewLine() {
    if (++rowon == TEXTROWS) {
        // The page is full: what is left of it up to the next page or the end is not shown.
        layoutdone = true;
        textcut = text;
        while (!AtEnd()) {
            if (*text == '^') {
                const int ch = std::toupper(TextAt(text + 1) & 0xFF);
                if (ch == 'E' || ch == 'P') return;
            }
            text++;
        }
        return;
    }
    px = leftmargin[rowon];
    py += FONTHEIGHT;
}

void HandleCtrls() {
    const int ch = TextAt(text);
    text++;
    if (ch == '\n') NewLine();
}

void HandleWord() {
    char word[TEXTWORDLIMIT + 1];
    const char *const start = text;
    int length = 0;
    word[length++] = *text++;
    while (TextAt(text) > 32) {
        if (length == TEXTWORDLIMIT) {
            if (measuring) {
                layoutdone = measurestopped = true;
                return;
            }
            Quit("PageLayout: Word limit exceeded");
        }
        word[length++] = *text++;
    }
    word[length] = 0;

    unsigned short width, height;
    VW_MeasurePropString(word, &width, &height);
    while (px + width > rightmargin[rowon]) {
        NewLine();
        if (layoutdone) {
            textcut = start;  // the word itself is the first thing not shown
            return;
        }
    }
    const int32_t newpos = px + width;
    if (!measuring) VWB_DrawPropString(word);
    px = newpos;
    while (TextAt(text) == ' ') {
        px += SPACEWIDTH;
        text++;
    }
}

// A picture beside the text: the margins of the rows it covers move clear of it, the left ones
// for a picture in the left half of the page, the right ones otherwise.
static void PicCommand() {
    ParsePicCommand();
    if (!IsPicture(picnum)) return;
    TextDrawPic(picx & ~7, picy, picnum);
    const int32_t w = pictable ? pictable[picnum - STARTPICS].width : 0;
    const int32_t h = pictable ? pictable[picnum - STARTPICS].height : 0;
    const int32_t mid = picx + w / 2;
    const bool right = mid > SCREENMID;
    const int32_t margin = right ? picx - PICMARGIN : picx + w + PICMARGIN;
    int32_t top = (picy - TOPMARGIN) / FONTHEIGHT;
    int32_t bottom = (picy + h - TOPMARGIN) / FONTHEIGHT;
    if (top < 0) top = 0;
    if (bottom > TEXTROWS - 1) bottom = TEXTROWS - 1;
    for (int32_t i = top; i <= bottom; i++) (right ? rightmargin : leftmargin)[i] = margin;
    if (px < leftmargin[rowon]) px = leftmargin[rowon];
}

static int HexValue(int ch) {
    ch = std::toupper(ch & 0xFF);
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return 0;  // not a hex digit: contributes nothing
}

void HandleCommand() {
    text++;  // past the "^"
    const int ch = std::toupper(TextAt(text) & 0xFF);
    switch (ch) {
    case 'B': {
        const int64_t y = ParseNumber(), x = ParseNumber(), w = ParseNumber(), h = ParseNumber();
        TextBar(x, y, w, h, TEXTBACKCOLOR);
        RipToEOL();
        break;
    }
    case ';':
        RipToEOL();
        break;
    case 'P':
    case 'E':
        layoutdone = true;
        text--;  // the next page starts on the "^"
        break;
    case 'C': {
        text++;
        const int high = HexValue(TextAt(text));
        if (!AtEnd()) text++;
        const int low = HexValue(TextAt(text));
        if (!AtEnd()) text++;
        fontcolor = high * 16 + low;
        break;
    }
    case '>':
        px = 160;
        text++;
        break;
    case 'L': {
        const int32_t y = ParseNumber();
        rowon = (y - TOPMARGIN) / FONTHEIGHT;
        if (rowon < 0) rowon = 0;
        if (rowon > TEXTROWS - 1) rowon = TEXTROWS - 1;
        py = TOPMARGIN + rowon * FONTHEIGHT;
        px = ParseNumber();
        RipToEOL();
        break;
    }
    case 'T':
        TimedPicCommand();
        break;
    case 'G':
        PicCommand();
        break;
    default:
        break;  // not a command: the letter starts a word
    }
}

void PageLayout(signed char shownumber) {
    const int oldfontcolor = fontcolor;
    fontcolor = 0;
    TextBar(0, 0, PAGEWIDTH, PAGEHEIGHT, TEXTBACKCOLOR);
    TextDrawPic(0, 0, PIC_ARTICLE_TOP);
    TextDrawPic(0, 8, PIC_ARTICLE_LEFT);
    TextDrawPic(312, 8, PIC_ARTICLE_RIGHT);
    TextDrawPic(8, 176, PIC_ARTICLE_BOTTOM);
    for (int i = 0; i < TEXTROWS; i++) {
        leftmargin[i] = LEFTMARGIN;
        rightmargin[i] = PAGEWIDTH - RIGHTMARGIN;
    }
    px = LEFTMARGIN;
    py = TOPMARGIN;
    rowon = 0;
    layoutdone = false;
    textcut = nullptr;

    while (!AtEnd() && TextAt(text) < 33) text++;
    if (TextAt(text) != '^' || std::toupper(TextAt(text + 1) & 0xFF) != 'P')
        Quit("PageLayout: Text not headed with ^P");
    text += 2;
    RipToEOL();

    while (!layoutdone) {
        if (AtEnd()) {
            layoutdone = true;  // an article without ^E ends with its chunk
            break;
        }
        const int ch = TextAt(text);
        if (ch == '^') {
            HandleCommand();
        } else if (ch == '\t') {
            px = (px + 8) & ~7;
            text++;
        } else if (ch < 33) {
            HandleCtrls();
        } else {
            HandleWord();
        }
    }

    pagenum++;
    if (shownumber) {
        std::snprintf(str, sizeof str, "pg %d of %d", int(pagenum), int(numpages));
        px = 213;
        py = 183;
        fontcolor = 0x4F;
        VWB_DrawPropString(str);
    }
    fontcolor = oldfontcolor;
}

void BackPage() {
    pagenum--;
    text = pagenum >= 0 && size_t(pagenum) < pagestarts.size() ? pagestarts[size_t(pagenum)] : textstart;
}

// The pages as the layout starts them, laid out once: a "^P" inside a comment, a word or a
// command's arguments starts no page, and nothing after the "^E" is a page.
static int32_t CountPages() {
    const int oldpx = px, oldpy = py;
    measuring = true;
    measurestopped = false;
    int32_t pages = 0;
    text = textstart;
    pagestarts.clear();
    for (;;) {
        const char *at = text;
        while (at < textend && TextAt(at) < 33) at++;
        if (TextAt(at) != '^' || std::toupper(TextAt(at + 1) & 0xFF) != 'P') break;
        pagestarts.push_back(at);
        PageLayout(false);
        pages++;
        if (measurestopped || AtEnd()) break;
    }
    measuring = false;
    pagenum = 0;
    text = textstart;
    textcut = nullptr;
    px = oldpx;
    py = oldpy;
    return pages;
}

void CacheLayoutGraphics() {
    text = textstart;
    pagenum = numpages = 0;
    const char *limit = textend;
    const bool longer = textend - textstart > TEXTSCANLIMIT;
    if (longer) limit = textstart + TEXTSCANLIMIT;
    while (text < limit) {
        if (*text != '^') {
            text++;
            continue;
        }
        text++;
        const int ch = std::toupper(TextAt(text) & 0xFF);
        if (ch == 'E') break;
        if (ch == 'G') {
            ParsePicCommand();
            LayoutCache(picnum);
        }
        if (ch == 'T') {
            ParseTimedCommand();
            LayoutCache(picnum);
        }
    }
    if (text >= limit && longer) Quit("CacheLayoutGraphics: No ^E to terminate file!");
    for (int frame : {int(PIC_ARTICLE_TOP), int(PIC_ARTICLE_LEFT), int(PIC_ARTICLE_RIGHT), int(PIC_ARTICLE_BOTTOM)})
        LayoutCache(frame);
    numpages = CountPages();
}

void TextUncacheGraphics() {
    for (int n = 0; n < NUMCHUNKS; n++)
        if (cachedbylayout[n]) {
            CA_UnCacheGrChunk(n);
            cachedbylayout[n] = false;
        }
}

#endif
