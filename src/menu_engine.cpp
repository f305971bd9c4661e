// The menu engine: painting and running menu tables with the blinking, sliding cursor; the
// controls read as one cursor; waits, windows, the message box and the yes/no question; the
// menu screen's background, fades and music.

#include <cstring>

#include "ca.h"
#include "clock.h"
#include "game.h"
#include "in.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// Runs a menu from a CP_iteminfo, which holds place, item count and cursor, and an array of items
// with status, text and handler. HandleMenu polls ReadAnyControl, moves the cursor picture with
// EraseGun, DrawHalfStep and DrawGun, then runs the chosen item's handler or reports -1. What it
// leaves in lastitem and redrawitem carries over to the next menu, whichever table that uses.
// Message and Confirm lay a box over the current screen. Drawing goes through shared globals such
// as PrintX, WindowH and fontcolor, so what one call leaves there affects the next.
const int color_hlite[4] = {DEACTIVE, HIGHLIGHT, READHCOLOR, 103};
// Both colour tables are indexed by an item's status, so they need one entry for each of the
// values 0 to 3.
const int color_norml[4] = {DEACTIVE, TEXTCOLOR, READCOLOR, 107};

// The item on which the last HandleMenu ended, whatever its table; -1 matches no item.
int lastitem = -1;
// Zero makes the next HandleMenu skip printing its starting item.
int redrawitem = 1;
// Song number counted from MUSICBASE, kept so that FreeMusic can find the chunk again.
int lastmusic;

void MenuEngineReset() {
    lastitem = -1;
    redrawitem = 1;
    lastmusic = 0;
}

// Scales clock ticks by 7/100, so 1000 ticks become 70 tics; the waits and blink periods here
// count in these.
static uint32_t NowTics() { return CLK_GetTicks() * 7 / 100; }

// ---------------------------------------------------------------------------------------------
// Painting menus
// ---------------------------------------------------------------------------------------------

static int StatusIndex(const CP_itemtype *item) {
    // A status outside 0 to 3 is coloured like 1, which keeps the table lookup in bounds.
    return item->status >= 0 && item->status <= 3 ? item->status : 1;
}

void SetTextColor(const CP_itemtype *item, int hlight) {
    fontcolor = (hlight ? color_hlite : color_norml)[StatusIndex(item)];
    backcolor = BKGDCOLOR;
}

static void PrintItem(const CP_iteminfo *info, const CP_itemtype *items, int which) {
    PrintX = info->x + info->textoffset;
    PrintY = info->y + 13 * which;
    US_Print(items[which].text);
}

// Paints the rows 13 pixels apart but does not update the screen, so the caller does that once its
// own pictures are drawn too.
void DrawMenu(CP_iteminfo *info, CP_itemtype *items) {
    WindowX = PrintX = info->x + info->textoffset;
    WindowY = PrintY = info->y;
    WindowW = 320;
    WindowH = 200;
    for (int i = 0; i < info->count; i++) {
        SetTextColor(items + i, info->cursor == i);
        PrintY = info->y + 13 * i;
        if (items[i].status) {
            US_Print(items[i].text);
        } else {
            fontcolor = DEACTIVE;
            US_Print(items[i].text);
            fontcolor = TEXTCOLOR;
        }
        // PrintX is set only before the loop, so this newline is what takes the next row back to
        // the left edge.
        US_Print("\n");
    }
}

// On entry *y is where the cursor picture stands now, possibly a half step between rows. That spot
// is wiped first, and only then does *y become the row of `which`.
void DrawGun(CP_iteminfo *info, CP_itemtype *items, int x, int *y, int which, int basey,
             void (*routine)(int)) {
    // The bar ends short of the text: with info->x 76 and offset 24, x is 72, the bar covers
    // columns 71 to 95 and the text starts at 100.
    VWB_Bar(x - 1, *y, 25, 16, BKGDCOLOR);
    *y = basey + 13 * which;
    VWB_DrawPic(x, *y, PIC_MENU_CURSOR1);
    SetTextColor(items + which, 1);
    PrintItem(info, items, which);
    if (routine) routine(which);
    VH_UpdateScreen();
    SD_PlaySound(MENUMOVESND);
}

void EraseGun(CP_iteminfo *info, CP_itemtype *items, int x, int y, int which) {
    VWB_Bar(x - 1, y, 25, 16, BKGDCOLOR);
    SetTextColor(items + which, 0);
    PrintItem(info, items, which);
    VH_UpdateScreen();
}

// Shows the cursor between two rows for about 8 tics. It wipes nothing itself: the caller has
// erased the old picture, and DrawGun wipes this one through the changed y.
void DrawHalfStep(int x, int y) {
    VWB_DrawPic(x, y, PIC_MENU_CURSOR1);
    VH_UpdateScreen();
    SD_PlaySound(MENUSTEPSND);
    CLK_Delay(8 * 100 / 7);
}

void DrawMenuGun(CP_iteminfo *info) {
    // The column is rounded down to a multiple of 8 and the row raised by 2, exactly as in
    // HandleMenu, so the picture does not jump when the menu starts running. An x of 76 gives 72.
    VWB_DrawPic(info->x & ~7, info->y + 13 * info->cursor - 2, PIC_MENU_CURSOR1);
}

// ---------------------------------------------------------------------------------------------
// Running menus
// ---------------------------------------------------------------------------------------------

static bool Enabled(const CP_iteminfo *info, const CP_itemtype *items, int i) {
    return i >= 0 && i < info->count && items[i].status != 0;
}

// The item a letter jumps to: the first enabled one after `which` starting with it, else the
// first from the top; -1 if none.
static int LetterItem(const CP_iteminfo *info, const CP_itemtype *items, int which, char key) {
    for (int i = which + 1; i < info->count; i++)
        if (items[i].status && items[i].text[0] == key) return i;
    // The second pass stops before `which`, so a letter that only the current item starts with
    // gives -1 and the cursor stays.
    for (int i = 0; i < which; i++)
        if (items[i].status && items[i].text[0] == key) return i;
    return -1;
}

// Returns the chosen index, or -1 when escaped. The index is returned even after a handler has
// run, so the caller can repaint its screen; the handler's own result is dropped. In both cases
// the last position is kept in info->cursor.
int HandleMenu(CP_iteminfo *info, CP_itemtype *items, void (*routine)(int)) {
    // A table with nothing to choose could never be left: it counts as escaped at once.
    int first = -1;
    for (int i = 0; i < info->count; i++)
        if (items[i].status) {
            first = i;
            break;
        }
    if (first < 0) return -1;
    // Covers a starting cursor of -1 as well as an item disabled since the last visit. As one
    // enabled item is now certain, the wrapping searches below must end.
    if (!Enabled(info, items, info->cursor)) info->cursor = int16_t(first);

    int which = info->cursor;
    const int x = info->x & ~7;
    const int basey = info->y - 2;
    int y = basey + 13 * which;

    VWB_DrawPic(x, y, PIC_MENU_CURSOR1);
    SetTextColor(items + which, 1);
    if (redrawitem) PrintItem(info, items, which);
    if (routine) routine(which);
    VH_UpdateScreen();

    int shape = PIC_MENU_CURSOR1;
    uint32_t period = 8;
    uint32_t marked = NowTics();
    // A key still marked from opening this menu would otherwise choose an item at once.
    IN_ClearKeysDown();

    int exit = 0;
    CursorInfo ci;
    do {
        const uint32_t now = NowTics();
        // PIC_MENU_CURSOR1 stays for about 70 tics and PIC_MENU_CURSOR2 for about 8; the first
        // change comes early because period starts at 8.
        if (now - marked > period) {
            if (shape == PIC_MENU_CURSOR1) {
                shape = PIC_MENU_CURSOR2;
                period = 8;
            } else {
                shape = PIC_MENU_CURSOR1;
                period = 70;
            }
            VWB_DrawPic(x, y, shape);
            if (routine) routine(which);
            VH_UpdateScreen();
            marked = now;
        } else {
            CLK_Delay(5);
        }

        CheckPause();

        if (LastASCII) {
            char key = LastASCII;
            // Lower case becomes upper case, as LetterItem compares exactly: 'n' is 110 and
            // becomes 78, 'N'.
            if (key > 96) key = char(key - 32);
            const int found = LetterItem(info, items, which, key);
            if (found >= 0) {
                EraseGun(info, items, x, y, which);
                which = found;
                DrawGun(info, items, x, &y, which, basey, routine);
                IN_ClearKeysDown();
            }
        }

        ReadAnyControl(&ci);
        if (ci.dir == 0) {  // north
            EraseGun(info, items, x, y, which);
            // The half step is shown only when the neighbouring row can be chosen. A wrap or a
            // jump over disabled rows goes straight to the target, and the test on `which` keeps
            // the index from reaching -1.
            if (which > 0 && items[which - 1].status) {
                y -= 6;
                DrawHalfStep(x, y);
            }
            // Steps up past disabled rows, wrapping from the top to the last one; with a single
            // enabled item it comes back to where it began.
            do {
                which = which == 0 ? info->count - 1 : which - 1;
            } while (!items[which].status);
            DrawGun(info, items, x, &y, which, basey, routine);
            // Holding the direction repeats the move after about 20 tics, while letting go ends
            // the wait early.
            TicDelay(20);
        } else if (ci.dir == 4) {  // south
            EraseGun(info, items, x, y, which);
            if (which != info->count - 1 && items[which + 1].status) {
                y += 6;
                DrawHalfStep(x, y);
            }
            do {
                which = which == info->count - 1 ? 0 : which + 1;
            } while (!items[which].status);
            DrawGun(info, items, x, &y, which, basey, routine);
            TicDelay(20);
        }

        if (ci.button0 || Keyboard[SDLK_SPACE] || Keyboard[SDLK_RETURN]) exit = 1;
        // Tested after the choice, so escape wins when both are pressed in one pass. Button 1 does
        // not count while left Alt is down.
        if ((ci.button1 && !Keyboard[SDLK_LALT]) || Keyboard[SDLK_ESCAPE]) exit = 2;
    } while (!exit);

    IN_ClearKeysDown();
    // Ending on another item than last time wipes the cursor picture and has the next menu print
    // its starting item; ending on the same one leaves both as they are.
    if (lastitem != which) {
        VWB_Bar(x - 1, y, 25, 16, BKGDCOLOR);
        PrintItem(info, items, which);
        redrawitem = 1;
    } else {
        redrawitem = 0;
    }
    if (routine) routine(which);
    VH_UpdateScreen();
    // Position and lastitem are stored before the handler runs, because a handler such as CP_Sound
    // runs HandleMenu itself and overwrites lastitem and redrawitem.
    info->cursor = int16_t(which);
    lastitem = which;

    if (exit == 1) {
        // The screen is dark when the handler starts, so the handler has to fade in what it draws.
        // Items without a handler get neither sound nor fade here; that is left to the caller.
        if (items[which].handler) {
            ShootSnd();
            MenuFadeOut();
            items[which].handler(0);
        }
        return which;
    }
    SD_PlaySound(MENUBACKSND);
    return -1;
}

// ---------------------------------------------------------------------------------------------
// Controls as one cursor
// ---------------------------------------------------------------------------------------------

void ReadAnyControl(CursorInfo *ci) {
    // The keyboard reading comes first and is then overridden: by the mouse where it moved or has
    // a button down, else by the joystick.
    IN_ReadControl(0, ci);
    bool mouseused = false;

    if (mouseenabled && IN_IsInputGrabbed()) {
        int mx, my;
        IN_GetMouseState(&mx, &my);
        const int buttons = IN_MouseButtons();  // already left, right, middle
        // Movement is measured from the screen centre and counts beyond 60 pixels. The horizontal
        // test comes second, so it wins on a diagonal.
        const int dy = my - int(screenHeight / 2);
        const int dx = mx - int(screenWidth / 2);
        bool moved = false;
        if (dy < -60) {
            ci->dir = 0;
            moved = true;
        } else if (dy > 60) {
            ci->dir = 4;
            moved = true;
        }
        if (dx < -60) {
            ci->dir = 6;
            moved = true;
        } else if (dx > 60) {
            ci->dir = 2;
            moved = true;
        }
        if (moved) {
            // Without recentring, the same push would be read as a new move on the next call.
            IN_CenterMouse();
            mouseused = true;
        }
        // Buttons are replaced only when at least one is down, so that an idle mouse does not
        // cancel the keyboard's. A value of 2 sets button1 alone.
        if (buttons) {
            ci->button0 = buttons & 1;
            ci->button1 = (buttons >> 1) & 1;
            ci->button2 = (buttons >> 2) & 1;
            ci->button3 = false;
            mouseused = true;
        }
    }

    if (joystickenabled && !mouseused) {
        int jx, jy;
        IN_GetJoyDelta(&jx, &jy);
        if (jy < -60)
            ci->dir = 0;
        else if (jy > 60)
            ci->dir = 4;
        if (jx < -60)
            ci->dir = 6;
        else if (jx > 60)
            ci->dir = 2;
        const int jb = IN_JoyButtons();
        if (jb) {
            ci->button0 = jb & 1;
            ci->button1 = (jb >> 1) & 1;
            ci->button2 = (jb >> 2) & 1;
            ci->button3 = (jb >> 3) & 1;
        }
    }
}

// Waits up to `count` tics but polls at least once, and stops as soon as the direction reads 8,
// which stands for none.
void TicDelay(int count) {
    const uint32_t start = NowTics();
    CursorInfo ci;
    do {
        CLK_Delay(5);
        ReadAnyControl(&ci);
    } while (NowTics() - start < uint32_t(count) && ci.dir != 8);
}

// Returns once the four buttons, space, return and escape are all up, so that a held press is not
// taken again by the next screen.
void WaitKeyUp() {
    CursorInfo ci;
    ReadAnyControl(&ci);
    while (ci.button0 || ci.button1 || ci.button2 || ci.button3 || Keyboard[SDLK_SPACE] ||
           Keyboard[SDLK_RETURN] || Keyboard[SDLK_ESCAPE]) {
        IN_WaitAndProcessEvents();
        ReadAnyControl(&ci);
    }
}

// ---------------------------------------------------------------------------------------------
// Windows, message box and question
// ---------------------------------------------------------------------------------------------

void DrawOutline(int x, int y, int w, int h, int color1, int color2) {
    // color2 goes on the top and left, color1 on the bottom and right. The end coordinates are
    // inclusive, so the outline reaches one pixel past a bar of the same size: for x 68 and w 178
    // the bar ends at 245 and the right line is at 246.
    VWB_Hlin(x, x + w, y, color2);
    VWB_Vlin(y, y + h, x, color2);
    VWB_Hlin(x, x + w, y + h, color1);
    VWB_Vlin(y, y + h, x + w, color1);
}

void DrawWindow(int x, int y, int w, int h, int color) {
    VWB_Bar(x, y, w, h, color);
    DrawOutline(x, y, w, h, BORDCOLOR, BORD2COLOR);
}

// The menu space the message box may cover: the 320 columns and the logical screen height,
// at most 200 rows.
static int MenuSpaceHeight() {
    // A scaleFactor of 0 would divide by zero, so it counts as the full 200 rows. A height of 480
    // at scale 2 gives 240, cut to 200.
    const int h = scaleFactor ? int(screenHeight / scaleFactor) : 200;
    return h < 200 ? h : 200;
}

// A bar cut to the menu space; nothing when nothing of it is inside.
static void ClippedBar(int x, int y, int w, int h, int color) {
    const int right = 320, bottom = MenuSpaceHeight();
    // The far edges are worked out before x and y are moved, so cutting the left side also
    // shortens the bar: x -5 with w 20 becomes x 0 with width 15.
    int x2 = x + w, y2 = y + h;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    if (x2 > right) x2 = right;
    if (y2 > bottom) y2 = bottom;
    if (x2 > x && y2 > y) VWB_Bar(x, y, x2 - x, y2 - y, color);
}

// An outline whose lines inside the menu space are drawn and whose others are left out.
static void ClippedOutline(int x, int y, int w, int h, int color1, int color2) {
    // Limits are the last column and row, not the size as in ClippedBar, because the line calls
    // include both ends.
    const int right = 319, bottom = MenuSpaceHeight() - 1;
    const int x1 = x < 0 ? 0 : x, x2 = x + w > right ? right : x + w;
    const int y1 = y < 0 ? 0 : y, y2 = y + h > bottom ? bottom : y + h;
    if (x1 > x2 || y1 > y2) return;
    if (y >= 0 && y <= bottom) VWB_Hlin(x1, x2, y, color2);
    if (x >= 0 && x <= right) VWB_Vlin(y1, y2, x, color2);
    if (y + h >= 0 && y + h <= bottom) VWB_Hlin(x1, x2, y + h, color1);
    if (x + w >= 0 && x + w <= right) VWB_Vlin(y1, y2, x + w, color1);
}

// The width of `length` characters of text in the current font, measured a run at a time.
static int RunWidth(const char *s, size_t length) {
    char run[256];
    int w = 0;
    while (length) {
        // One byte of the buffer is kept for the terminator, so 600 characters are measured as
        // 255, 255 and 90. The sum is an int, wider than the unsigned short of a single run.
        const size_t n = length < sizeof run - 1 ? length : sizeof run - 1;
        std::memcpy(run, s, n);
        run[n] = 0;
        unsigned short lw, lh;
        VW_MeasurePropString(run, &lw, &lh);
        w += lw;
        s += n;
        length -= n;
    }
    return w;
}

// Centres the box across 320 columns and within WindowH, which the caller must have set. PrintX
// and PrintY are left where the text ends, and Confirm blinks its cursor there.
void Message(const char *text) {
    CA_CacheGrChunk(CHUNK_FONT1);
    fontnumber = 1;
    unsigned short fw, fh;
    VW_MeasurePropString("", &fw, &fh);
    const int fontheight = fh;

    int h = fontheight, w = 0, mw = 0;
    for (const char *s = text;;) {
        const char *end = std::strchr(s, '\n');
        w = RunWidth(s, end ? size_t(end - s) : std::strlen(s));
        if (!end) break;
        if (w > mw) mw = w;
        h += fontheight;
        s = end + 1;
    }
    // The loop ends before comparing the last line, so that is done here, with 10 pixels added for
    // the cursor that may follow it. A last line of 100 under a longest earlier one of 105 gives
    // 110.
    if (w + 10 > mw) mw = w + 10;

    PrintY = WindowH / 2 - h / 2;
    PrintX = WindowX = 160 - mw / 2;

    // A text bigger than the screen gets the part of its box that fits; the text is clipped
    // as it is drawn.
    ClippedBar(PrintX - 5, PrintY - 5, mw + 10, h + 10, TEXTCOLOR);
    ClippedOutline(PrintX - 5, PrintY - 5, mw + 10, h + 10, BORDCOLOR, BORD2COLOR);
    ClippedOutline(PrintX - 5, PrintY - 5, mw + 10, h + 10, 0, HIGHLIGHT);
    fontcolor = 0;
    backcolor = TEXTCOLOR;
    US_Print(text);
    VH_UpdateScreen();
}

// A question stays up while it waits: a resized window draws the screen under it, then it again.
static void (*confirmUnder)();
static const char *confirmText;

static void DrawConfirm() {
    // redrawScreen may have been null when the question was put, as DoJukebox leaves it.
    if (confirmUnder) confirmUnder();
    Message(confirmText);
}

// Returns 1 for Y or button 0, and 0 for N, escape or button 1. The statics hold a single
// question, so a second one must not start while this waits: DrawConfirm would become its own
// under-screen and call itself without end.
int Confirm(const char *text) {
    confirmUnder = redrawScreen;
    confirmText = text;
    redrawScreen = DrawConfirm;
    Message(text);
    IN_ClearKeysDown();
    // The press that led to the question must be let go first, or it would answer it.
    WaitKeyUp();

    const int x = PrintX, y = PrintY;
    int tick = 0;
    uint32_t lastBlinkTime = NowTics();
    CursorInfo ci;
    do {
        ReadAnyControl(&ci);
        if (NowTics() - lastBlinkTime >= 10) {
            if (tick == 0) {
                ClippedBar(x, y, 8, 13, TEXTCOLOR);
            } else {
                // US_Print moves the pen on, so the position is put back before each underscore.
                PrintX = x;
                PrintY = y;
                US_Print("_");
            }
            VH_UpdateScreen();
            tick ^= 1;
            lastBlinkTime = NowTics();
        } else {
            CLK_Delay(5);
        }
    } while (!Keyboard[SDLK_y] && !Keyboard[SDLK_n] && !Keyboard[SDLK_ESCAPE] && !ci.button0 &&
             !ci.button1);

    // Restored before returning, or a later redraw would bring the answered question back.
    redrawScreen = confirmUnder;
    int yes = 0;
    if (Keyboard[SDLK_y] || ci.button0) {
        yes = 1;
        ShootSnd();
    }
    IN_ClearKeysDown();
    WaitKeyUp();
    SD_PlaySound(yes ? MENUSELECTSND : MENUBACKSND);
    return yes;
}

// ---------------------------------------------------------------------------------------------
// Screen, sounds, pictures and music
// ---------------------------------------------------------------------------------------------

void ClearMScreen() {
    if (BUILD_A)
        VWB_Bar(0, 0, 320, 200, CLEARCOLOR);
    else
        VWB_DrawPic(0, 0, PIC_MENU_BACKGROUND);
}

void DrawStripes(int y) {
    if (BUILD_A) {
        VWB_Bar(0, y, 320, 24, 0);
        VWB_Hlin(0, 319, y + 22, 44);
    } else {
        // Rows y to y + 21 are filled and row y + 22 is left alone, so the background shows
        // between the band and the line at y + 23.
        VWB_Bar(0, y, 320, 22, 0);
        VWB_Hlin(0, 319, y + 23, 0);
    }
}

void ShootSnd() { SD_PlaySound(MENUSELECTSND); }

void CacheLump(int first, int last) {
    for (int i = first; i <= last; i++) CA_CacheGrChunk(i);
}

void UnCacheLump(int first, int last) {
    // Both ends of the range are included, and chunks that are not loaded are passed over, so a
    // group may be freed when only part of it is there.
    for (int i = first; i <= last; i++)
        if (grsegs[i]) CA_UnCacheGrChunk(i);
}

void MenuFadeOut() {
    if (BUILD_A)
        VL_FadeOut(0, 255, 43, 0, 0, 10);
    else
        VL_FadeOut(0, 255, 0, 0, 51, 10);
}

void MenuFadeIn() { VL_FadeIn(0, 255, gamepal, 10); }

int StartCPMusic(int song) {
    lastmusic = song;
    // The old song is stopped before its chunk is dropped. Its offset is returned so that
    // US_ControlPanel can keep the place in the game's music.
    const int offset = SD_MusicOff();
    const int chunk = MUSICBASE + song;
    // A song outside the audio chunks leaves silence, though lastmusic still records it.
    if (chunk >= MUSICBASE && chunk < AUDIOCHUNKS) {
        if (audiosegs[chunk]) CA_UnCacheAudioChunk(chunk);
        SD_StartMusic(chunk);
    }
    return offset;
}

void FreeMusic() {
    const int chunk = MUSICBASE + lastmusic;
    if (chunk >= MUSICBASE && chunk < AUDIOCHUNKS && audiosegs[chunk]) CA_UnCacheAudioChunk(chunk);
}
