// Text UI: editing one line of text with the keyboard, or with a controller's directions and
// buttons (up and down step the character under the cursor through the character set).

#include <cstring>

#include "clock.h"
#include "in.h"
#include "menu.h"
#include "us.h"
#include "vh.h"

namespace {

uint32_t NowTics() { return CLK_GetTicks() * 7 / 100; }

unsigned TextWidth(const char *s) {
    unsigned short w, h;
    USL_MeasureString(s, &w, &h);
    return w;
}

void DrawText(int x, int y, const char *s, int colour) {
    px = x;
    py = y;
    fontcolor = colour;
    USL_DrawString(s);
}

// The line being edited: its text, the text as last drawn, the cursor and the limits.
struct Line {
    char s[MAXLINEINPUT + 1];
    char olds[MAXLINEINPUT + 1];
    int cursor;
    int x, y;
    int charlimit, widthlimit;
    int ink;  // the text colour the caller chose
    bool cursorShown;

    int length() const { return int(std::strlen(s)); }
    // The text may take one more character: below every limit that is set.
    bool mayGrow() const {
        const int n = length();
        if (n >= MAXLINEINPUT) return false;
        if (charlimit && n >= charlimit) return false;
        if (widthlimit && TextWidth(s) >= unsigned(widthlimit)) return false;
        return true;
    }
    void insert(int at, char c) {
        const int n = length();
        std::memmove(s + at + 1, s + at, size_t(n - at + 1));
        s[at] = c;
    }
    void remove(int at) {
        const int n = length();
        if (at < 0 || at >= n) return;
        std::memmove(s + at, s + at + 1, size_t(n - at));
    }

    // The cursor is the font's character 0x80 just left of the character under it; taking it
    // away redraws the text it overlapped.
    void drawCursor(bool show) {
        char before[MAXLINEINPUT + 1];
        std::memcpy(before, s, size_t(cursor));
        before[cursor] = 0;
        static const char mark[2] = {char(0x80), 0};
        DrawText(x + int(TextWidth(before)) - 1, y, mark, show ? ink : backcolor);
        if (!show) DrawText(x, y, s, ink);
        fontcolor = ink;
        cursorShown = show;
    }
};

// Steps the character under the cursor through the character set; a character outside the set
// becomes its first (forward) or last (backward) entry after the step.
char StepChar(char c, int step) {
    const char *at = c ? std::strchr(charSet, c) : nullptr;
    if (!at) return step > 0 ? charSet[1] : charSet[CHARSETSIZE - 1];
    const int i = int(at - charSet);
    return charSet[(i + step + CHARSETSIZE) % CHARSETSIZE];
}

constexpr char NEWSLOT = 1;  // an opened character slot, not yet in the set

// One controller direction acted upon; true if it changed something.
bool Direction(Line &l, int dir) {
    switch (dir) {
    case 0:  // up
    case 4: {  // down
        if (l.cursor == l.length()) {
            if (!l.mayGrow()) return false;
            l.insert(l.cursor, NEWSLOT);
        }
        l.s[l.cursor] = StepChar(l.s[l.cursor] == NEWSLOT ? 0 : l.s[l.cursor], dir == 0 ? 1 : -1);
        return true;
    }
    case 2:  // right
        if (l.cursor >= MAXLINEINPUT) return false;
        if (l.cursor == l.length()) {
            if (!l.mayGrow()) return false;
            l.insert(l.cursor, ' ');
        }
        l.cursor++;
        return true;
    case 6:  // left
        if (l.cursor == 0) return false;
        if (l.cursor == l.length() - 1 && l.s[l.cursor] == ' ') l.remove(l.cursor);
        l.cursor--;
        return true;
    default:
        return false;
    }
}

enum class Outcome { editing, accepted, escaped };

// One key from the keyboard.
Outcome Key(Line &l, int scan, char c, bool canescape) {
    switch (scan) {
    case SDLK_HOME: l.cursor = 0; break;
    case SDLK_END: l.cursor = l.length(); break;
    case SDLK_LEFT:
        if (l.cursor > 0) l.cursor--;
        break;
    case SDLK_RIGHT:
        if (l.cursor < l.length()) l.cursor++;
        break;
    case SDLK_BACKSPACE:
        if (l.cursor > 0) l.remove(--l.cursor);
        break;
    case SDLK_DELETE: l.remove(l.cursor); break;
    case SDLK_RETURN: return Outcome::accepted;
    case SDLK_ESCAPE: return canescape ? Outcome::escaped : Outcome::editing;
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_INSERT:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_KP5: break;
    default:
        if (scan && static_cast<unsigned char>(c) >= ' ' && static_cast<unsigned char>(c) < 127 &&
            l.mayGrow()) {
            l.insert(l.cursor, c);
            l.cursor++;
        }
        break;
    }
    return Outcome::editing;
}

}  // namespace

bool US_LineInput(int x, int y, char *buf, const char *def, bool canescape, int charlimit,
                  int widthlimit) {
    static Line l;  // the editor holds one line at a time
    l = Line{};
    if (def) {
        std::strncpy(l.s, def, MAXLINEINPUT);
        l.s[MAXLINEINPUT] = 0;
    }
    l.cursor = l.length();
    l.x = x;
    l.y = y;
    l.charlimit = charlimit < 0 ? 0 : charlimit;
    l.widthlimit = widthlimit < 0 ? 0 : widthlimit;
    l.ink = fontcolor;

    uint32_t now = NowTics();
    uint32_t lasttime = now;          // the last direction acted upon
    uint32_t buttontime = now + 17;   // buttons count from 18 tics after this
    uint32_t dirtime = now;           // when the current direction began
    uint32_t blinktime = now;
    int lastdir = 8;

    DrawText(x, y, l.s, l.ink);
    std::strcpy(l.olds, l.s);
    l.drawCursor(true);
    VH_UpdateScreen();

    Outcome outcome = Outcome::editing;
    while (outcome == Outcome::editing) {
        IN_ProcessEvents();
        const int scan = LastScan;
        const char c = LastASCII;
        LastScan = 0;
        LastASCII = 0;
        now = NowTics();

        CursorInfo ci;
        ReadAnyControl(&ci);

        const int oldcursor = l.cursor;
        char before[MAXLINEINPUT + 1];
        std::strcpy(before, l.s);
        const bool wasShown = l.cursorShown;
        // Changes are made with the cursor taken away, so it never smears the text.
        if (wasShown) l.drawCursor(false);

        bool keysSuppressed = false;
        bool act = false;
        if (ci.dir != lastdir) {
            lastdir = ci.dir;
            dirtime = now;
            act = true;
        } else if (now - dirtime > 17 && now - lasttime > 8) {
            act = true;
        }
        if (act) {
            lasttime = now;
            if (Direction(l, ci.dir)) keysSuppressed = true;
        }

        if (int32_t(now - buttontime) >= 18) {
            if (ci.button0) {
                outcome = Outcome::accepted;
                keysSuppressed = true;
            } else if (ci.button1 && canescape) {
                outcome = Outcome::escaped;
                keysSuppressed = true;
            } else if (ci.button2) {
                if (l.cursor > 0) l.remove(--l.cursor);
                buttontime = now;
            }
        }

        if (!keysSuppressed && outcome == Outcome::editing) outcome = Key(l, scan, c, canescape);

        const bool changed = std::strcmp(l.s, l.olds) != 0;
        if (changed) {
            DrawText(x, y, l.olds, backcolor);
            DrawText(x, y, l.s, l.ink);
            std::strcpy(l.olds, l.s);
        }

        if (l.cursor != oldcursor || std::strcmp(before, l.s) != 0) {
            l.drawCursor(true);  // after any movement the cursor shows at once
            blinktime = now;
        } else if (now - blinktime >= 36) {
            l.drawCursor(!wasShown);
            blinktime = now;
        } else {
            if (wasShown) l.drawCursor(true);
            CLK_Delay(5);
        }
        VH_UpdateScreen();
    }

    if (l.cursorShown) l.drawCursor(false);
    VH_UpdateScreen();
    IN_ClearKeysDown();
    if (outcome != Outcome::accepted) return false;
    const size_t room = l.charlimit ? size_t(l.charlimit) : size_t(MAXLINEINPUT);
    std::strncpy(buf, l.s, room);
    buf[room] = 0;
    return true;
}
