// Control customisation: the mouse sensitivity slider, the screen that rebinds mouse buttons,
// joystick buttons and keys, and the names the screens show for keys.

#include <array>

#include "game.h"
#include "clock.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "us.h"
#include "vh.h"

// ---------------------------------------------------------------------------------------------
// Key names
// ---------------------------------------------------------------------------------------------

// Directions of CursorInfo.dir.
enum { dir_North = 0, dir_East = 2, dir_South = 4, dir_West = 6, dir_None = 8 };

static constexpr int NUMSCANNAMES = 323;  // key symbols 0..322

// Runs at compile time. Every entry is first set to "?", so an index without a name of its own
// still yields a printable string and not a null pointer.
static constexpr std::array<const char *, NUMSCANNAMES> MakeScanNames() {
    std::array<const char *, NUMSCANNAMES> names{};
    for (auto &name : names) name = "?";
    names[8] = "BkSp";
    names[9] = "Tab";
    names[13] = "Return";
    names[19] = "Pause";
    names[27] = "Esc";
    names[32] = "Space";
    // Covers characters 33 to 126 in code order, so the entry for c sits at c - 33: "0" is 48 and
    // has index 15.
    constexpr const char *printable[] = {
        "!", "\"", "#", "$", "?", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/", "0", "1", "2", "3",
        "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?", "@", "A", "B", "C", "D", "E", "F",
        "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y",
        "Z", "[", "\\", "]", "^", "_", "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l",
        "m", "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~"};
    // Ties the table's length to the loop below it: a string dropped or added stops the build and
    // does not shift the later names or read past the end.
    static_assert(sizeof printable / sizeof printable[0] == 126 - 33 + 1);
    for (int c = 33; c <= 126; c++) names[size_t(c)] = printable[c - 33];
    names[271] = "Enter";
    names[273] = "Up";
    names[274] = "Down";
    names[275] = "Right";
    names[276] = "Left";
    // The three blocks below fill consecutive symbols from a base: 277 to 281 here, 282 to 293 for
    // the function keys, so F10 is 282 + 9 = 291, and 300 to 308 for the locks and modifiers.
    constexpr const char *block[] = {"Ins", "Home", "End", "PgUp", "PgDn"};
    for (int i = 0; i < 5; i++) names[size_t(277 + i)] = block[i];
    constexpr const char *fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; i++) names[size_t(282 + i)] = fkeys[i];
    constexpr const char *mods[] = {"NumLk", "CapsLk", "ScrlLk", "RShft", "Shift", "RCtrl", "Ctrl", "RAlt", "Alt"};
    for (int i = 0; i < 9; i++) names[size_t(300 + i)] = mods[i];
    names[316] = "PrtSc";
    return names;
}

static constexpr std::array<const char *, NUMSCANNAMES> ScanNames = MakeScanNames();

// Symbols outside 0 to 322 get the same "?" as unnamed ones, so callers can print the result
// without checking it.
const char *IN_GetScanName(int key) {
    if (key < 0 || key >= NUMSCANNAMES) return "?";
    return ScanNames[size_t(key)];
}

// ---------------------------------------------------------------------------------------------
// Mouse sensitivity
// ---------------------------------------------------------------------------------------------

static void DrawSensSlider() {
    // Repainting the whole track wipes the old thumb. The thumb is 20 wide and mouseadjustment
    // runs from 0 to 9, so it starts between 60 and 240 and at 9 ends at the track's right edge,
    // 260.
    VWB_Bar(60, 97, 200, 10, TEXTCOLOR);
    DrawOutline(60, 97, 200, 10, 0, HIGHLIGHT);
    DrawOutline(60 + 20 * mouseadjustment, 97, 20, 10, 0, READCOLOR);
    VWB_Bar(61 + 20 * mouseadjustment, 98, 19, 9, READHCOLOR);
}

void DrawMouseSens() {
    ClearMScreen();
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawWindow(10, 80, 300, 30, BKGDCOLOR);
    WindowX = 0;
    WindowW = 320;
    PrintY = 82;
    fontcolor = READCOLOR;
    backcolor = BKGDCOLOR;
    US_CPrint("Adjust Mouse Sensitivity");
    fontcolor = TEXTCOLOR;
    PrintX = 14;
    PrintY = 95;
    US_Print("Slow");
    PrintX = 269;
    US_Print("Fast");
    DrawSensSlider();
    VH_UpdateScreen();
    MenuFadeIn();
}

// Changes mouseadjustment directly while the slider moves and keeps the entry value in `old` for a
// cancel. Accept is tested before cancel, so it wins if both are down in the same pass.
int MouseSensitivity(int) {
    const int32_t old = mouseadjustment;
    DrawMouseSens();
    CursorInfo ci;
    for (;;) {
        CLK_Delay(5);
        ReadAnyControl(&ci);
        bool changed = false;
        if (ci.dir == dir_North || ci.dir == dir_West) {
            if (mouseadjustment > 0) {
                mouseadjustment--;
                changed = true;
            }
        } else if (ci.dir == dir_South || ci.dir == dir_East) {
            if (mouseadjustment < 9) {
                mouseadjustment++;
                changed = true;
            }
        }
        // At either end of the range nothing changes, so there is no repaint, sound or delay.
        // Otherwise the delay sets the repeat rate while a direction is held.
        if (changed) {
            DrawSensSlider();
            VH_UpdateScreen();
            SD_PlaySound(MENUSTEPSND);
            TicDelay(20);
        }
        if (ci.button0 || Keyboard[SDLK_SPACE] || Keyboard[SDLK_RETURN]) {
            SD_PlaySound(MENUSELECTSND);
            break;
        }
        if (ci.button1 || Keyboard[SDLK_ESCAPE]) {
            mouseadjustment = old;
            SD_PlaySound(MENUBACKSND);
            break;
        }
    }
    // The key that closed the slider must be up before returning, or the calling menu could take
    // the same press as its own.
    WaitKeyUp();
    MenuFadeOut();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Customisation screen
// ---------------------------------------------------------------------------------------------

enum { CTL_MOUSE, CTL_JOYSTICK, CTL_KEYBUTTONS, CTL_KEYMOVE };

// Tells EnterCtrlData which columns the cursor may enter. At least one flag must be set, because
// its search for the next column loops until it finds one.
struct CustomCtrls {
    int16_t usable[4];  // a column whose flag is 0 cannot be selected
};

// The action behind each column, in the order of the labels Run, Open, Fire, Strafe. It is
// compared with the values of buttonmouse and buttonjoy but used as an index into buttonscan.
static const byte order[4] = {btn_run, btn_use, btn_fire, btn_strafe};
static const int32_t moveorder[4] = {3, 1, 0, 2};  // dirscan of Left, Right, Frwd, Bkwrd
static const char mbarray[4][3] = {"b0", "b1", "b2", "b3"};

// The cursor starts at -1 so that DrawCustomScreen can choose the first enabled row once the
// device rows have set their status.
CP_iteminfo CusItems{8, 74, 9, -1, 0};
// Rows are 13 apart from y 74. Only 0, 3, 6 and 8 can be chosen, at y 74, 113, 152 and 178; the
// rest are spacing. The handlers are null, so CustomControls acts on the index HandleMenu returns.
static CP_itemtype CusMenu[9] = {{1, "", nullptr}, {0, "", nullptr}, {0, "", nullptr},
                                 {1, "", nullptr}, {0, "", nullptr}, {0, "", nullptr},
                                 {1, "", nullptr}, {0, "", nullptr}, {1, "", nullptr}};
// The row FixupCustom framed last, or -1 before the first call. It keeps its value between visits
// to the screen.
static int lastwhich = -1;

static constexpr int ColumnX(int k) { return 60 + 60 * k; }

static void CustColour(int hi) {
    fontcolor = hi ? HIGHLIGHT : TEXTCOLOR;
    backcolor = BKGDCOLOR;
}

// buttonmouse is indexed by physical button and holds actions, so the column's action has to be
// searched for. If buttonmouse[2] holds btn_use, column 1 shows "b2" at x 120. An action without a
// button leaves its column blank.
static void PrintCustMouse(int k) {
    for (int i = 0; i < 4; i++)
        if (buttonmouse[i] == order[k]) {
            PrintX = ColumnX(k);
            US_Print(mbarray[i]);
            break;
        }
}

// Besides drawing, sets whether row 0 can be selected, so it must run before the menu or the
// cursor choice relies on that status. The disabled colour replaces the highlight.
static void DrawCustMouse(int hi) {
    CustColour(hi);
    if (mouseenabled) {
        CusMenu[0].status = 1;
    } else {
        CusMenu[0].status = 0;
        fontcolor = DEACTIVE;
    }
    PrintY = 74;
    for (int k = 0; k < 4; k++) PrintCustMouse(k);
}

static void PrintCustJoy(int k) {
    for (int i = 0; i < 4; i++)
        if (buttonjoy[i] == order[k]) {
            PrintX = ColumnX(k);
            US_Print(mbarray[i]);
            break;
        }
}

// Works like DrawCustMouse for menu row 3, whose y is 74 + 13 * 3 = 113.
static void DrawCustJoy(int hi) {
    CustColour(hi);
    if (joystickenabled) {
        CusMenu[3].status = 1;
    } else {
        CusMenu[3].status = 0;
        fontcolor = DEACTIVE;
    }
    PrintY = 113;
    for (int k = 0; k < 4; k++) PrintCustJoy(k);
}

// No search is needed here: buttonscan is indexed by action and holds the key, so a column has
// exactly one key symbol to show.
static void PrintCustKeybd(int k) {
    PrintX = ColumnX(k);
    US_Print(IN_GetScanName(buttonscan[order[k]]));
}

static void DrawCustKeybd(int hi) {
    CustColour(hi);
    PrintY = 152;
    for (int k = 0; k < 4; k++) PrintCustKeybd(k);
}

static void PrintCustKeys(int k) {
    PrintX = ColumnX(k);
    US_Print(IN_GetScanName(dirscan[moveorder[k]]));
}

static void DrawCustKeys(int hi) {
    CustColour(hi);
    PrintY = 178;
    for (int k = 0; k < 4; k++) PrintCustKeys(k);
}

// The closing newline moves PrintY to the row below the labels, where the callers place the window
// for the values.
static void DrawRowLabels(const char *const labels[4]) {
    fontcolor = TEXTCOLOR;
    backcolor = BKGDCOLOR;
    for (int k = 0; k < 4; k++) {
        PrintX = ColumnX(k);
        US_Print(labels[k]);
    }
    US_Print("\n");
}

// Headings, labels and windows follow the running PrintY, while the value rows set a fixed one, so
// the two must agree. From 74, three newlines of 13 (values, heading, labels) reach 113, the
// joystick row. Adding or removing a line here moves the windows off their values.
void DrawCustomScreen() {
    redrawScreen = DrawCustomScreen;
    static const char *const buttonLabels[4] = {"Run", "Open", "Fire", "Strafe"};
    static const char *const moveLabels[4] = {"Left", "Right", "Frwd", "Bkwrd"};
    ClearMScreen();
    WindowX = 0;
    WindowW = 320;
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawStripes(10);
    VWB_DrawPic(80, 0, PIC_MENU_CUSTOMIZE_TITLE);

    // Mouse
#if BUILD_A
    fontcolor = READCOLOR;
    backcolor = BKGDCOLOR;
    PrintY = 48;
    US_CPrint("Mouse\n");
#else
    // The heading is a picture in this build, so PrintY is set by hand to the line after it: 48 +
    // 13. The later additions of 13 replace a heading line in the same way.
    PrintY = 61;
    VWB_DrawPic(128, 48, PIC_MENU_CUSTOMIZE_PART1);
#endif
    DrawRowLabels(buttonLabels);
    DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
    DrawCustMouse(0);
    US_Print("\n");

    // Joystick
#if BUILD_A
    fontcolor = READCOLOR;
    backcolor = BKGDCOLOR;
    US_CPrint("Joystick/Gravis GamePad\n");
#else
    PrintY += 13;
    VWB_DrawPic(40, 88, PIC_MENU_CUSTOMIZE_PART2);
    VWB_DrawPic(112, 120, PIC_MENU_CUSTOMIZE_PART3);
#endif
    DrawRowLabels(buttonLabels);
    DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
    DrawCustJoy(0);
    US_Print("\n");

    // Keyboard buttons
#if BUILD_A
    fontcolor = READCOLOR;
    backcolor = BKGDCOLOR;
    US_CPrint("Keyboard\n");
#else
    PrintY += 13;
#endif
    DrawRowLabels(buttonLabels);
    DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
    DrawCustKeybd(0);
    US_Print("\n");

    // Movement keys
    DrawRowLabels(moveLabels);
    DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
    DrawCustKeys(0);

    // Has to follow the row drawing above, which sets the device rows' status. With the mouse off
    // and the joystick on, row 3 is chosen; with both off, row 6. A cursor left from an earlier
    // visit is kept.
    if (CusItems.cursor < 0)
        for (int i = 0; i < CusItems.count; i++)
            if (CusMenu[i].status) {
                CusItems.cursor = int16_t(i);
                break;
            }
    VH_UpdateScreen();
    MenuFadeIn();
}

// Draws the row of a customisation menu item, highlighted or not.
static void DrawItemRow(int which, int hi) {
    switch (which) {
    case 0: DrawCustMouse(hi); break;
    case 3: DrawCustJoy(hi); break;
    case 6: DrawCustKeybd(hi); break;
    case 8: DrawCustKeys(hi); break;
    default: break;
    }
}

// Redraws the left part of the row window's edges, where the menu cursor is drawn. For row 3, y is
// 113 and the window's own outline lies at 112 and 125, with one more line outside each.
static void FrameItem(int w) {
    const int y = 74 + 13 * w;
    VWB_Hlin(7, 32, y - 1, BUILD_A ? 43 : 155);
    VWB_Hlin(7, 32, y + 12, BUILD_A ? 35 : 147);
    VWB_Hlin(7, 32, y - 2, BUILD_A ? 41 : 147);
    VWB_Hlin(7, 32, y + 13, BUILD_A ? 41 : 147);
}

// HandleMenu calls this on blinks as well as moves, so w is often equal to lastwhich; the row then
// must keep its highlight. On a move from 0 to 3, row 3 is lit and row 0 goes back to the normal
// colour.
void FixupCustom(int w) {
    FrameItem(w);
    DrawItemRow(w, 1);
    if (lastwhich >= 0) {
        FrameItem(lastwhich);
        if (lastwhich != w) DrawItemRow(lastwhich, 0);
    }
    lastwhich = w;
}

// Waits for the new button or key of column k, or Escape, while a prompt flashes there.
static void BindColumn(int k, int x, int type) {
    uint32_t mark = uint32_t(TicCount(CLK_GetTicks()));
    int phase = 0;
    fontcolor = 0;
    backcolor = TEXTCOLOR;
    // Keeps the Return that opened the prompt from being taken as the new key.
    if (type == CTL_KEYBUTTONS || type == CTL_KEYMOVE) IN_ClearKeysDown();
    // Zeroed because the first pass tests its buttons before ReadAnyControl has filled it at the
    // end of the loop.
    CursorInfo ci{};
    for (;;) {
        // Every time more than 10 tics have passed, the cell is either wiped or given its "?", in
        // turn. The unsigned difference stays right when the tic count wraps.
        if (uint32_t(TicCount(CLK_GetTicks())) - mark > 10) {
            if (phase == 0) {
                VWB_Bar(x, PrintY + 1, 58, 10, TEXTCOLOR);
            } else {
                PrintX = x;
                US_Print("?");
                SD_PlaySound(WALLBUMPSND);
            }
            phase ^= 1;
            VH_UpdateScreen();
            mark = uint32_t(TicCount(CLK_GetTicks()));
        } else {
            CLK_Delay(5);
        }
        IN_ProcessEvents();

        if (type == CTL_MOUSE) {
            const int buttons = IN_MouseButtons();
            // Only one button held alone counts, numbered from 1 so that 0 means none. Two
            // together, such as a mask of 3, keep the prompt waiting.
            const int button = buttons == 1 ? 1 : buttons == 2 ? 2 : buttons == 4 ? 3 : 0;
            if (button) {
                // Takes the action off its old button before setting the new one; the reverse
                // order would erase the binding when the same button is pressed again. If Fire
                // moves from b0 to b1 and b1 held Strafe, b0 becomes empty and Strafe has no
                // button.
                for (int i = 0; i < 4; i++)
                    if (buttonmouse[i] == order[k]) {
                        buttonmouse[i] = bt_nobutton;
                        break;
                    }
                buttonmouse[button - 1] = order[k];
                SD_PlaySound(CTRLSETSND);
                return;
            }
        } else if (type == CTL_JOYSTICK) {
            // These are the buttons read at the end of the previous pass. If several are down, the
            // lowest number wins.
            const bool down[4] = {ci.button0, ci.button1, ci.button2, ci.button3};
            int button = 0;
            for (int i = 0; i < 4 && !button; i++)
                if (down[i]) button = i + 1;
            if (button) {
                for (int i = 0; i < 4; i++)
                    if (buttonjoy[i] == order[k]) {
                        buttonjoy[i] = bt_nobutton;
                        break;
                    }
                buttonjoy[button - 1] = order[k];
                SD_PlaySound(CTRLSETSND);
                return;
            }
        } else if (LastScan && LastScan != SDLK_ESCAPE) {
            // Only key symbols that the key table holds can be bound.
            if (LastScan >= 1 && LastScan < NUMSCANNAMES) {
                if (type == CTL_KEYBUTTONS)
                    buttonscan[order[k]] = LastScan;
                else
                    dirscan[moveorder[k]] = LastScan;
                ShootSnd();
                // If Return itself was just bound, a LastScan still holding it would make
                // EnterCtrlData open the prompt again.
                IN_ClearKeysDown();
                return;
            }
            // Forgets a symbol the table cannot hold, and the prompt goes on waiting for another
            // key.
            LastScan = 0;
        }

        // Leaves the binding as it was. Button 1 does not cancel for the joystick, since there it
        // is one of the buttons that can be bound.
        if (Keyboard[SDLK_ESCAPE] || (type != CTL_JOYSTICK && ci.button1)) {
            SD_PlaySound(MENUBACKSND);
            return;
        }
        ReadAnyControl(&ci);
    }
}

static void EnterCtrlData(int row, const CustomCtrls *cust, void (*DrawRtn)(int), void (*PrintRtn)(int),
                          int type) {
    // Edits one row until Escape or up or down is pressed. `row` counts text lines from y 48, not
    // menu items: 2, 5, 8 and 10 give 74, 113, 152 and 178. DrawRtn must set PrintY to that same
    // y, because the cell box is placed from it afterwards.
    ShootSnd();
    PrintY = 48 + 13 * row;
    IN_ClearKeysDown();
    int k = 0;
    for (int i = 0; i < 4; i++)
        if (cust->usable[i]) {
            k = i;
            break;
        }

    bool redraw = true;
    CursorInfo ci;
    for (;;) {
        const int x = ColumnX(k);
        if (redraw) {
            // The order matters: the window clears the row, DrawRtn prints all columns, and the
            // box then covers the current one, so PrintRtn has to print that column again in the
            // box's colours.
            DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
            DrawRtn(1);
            DrawWindow(x - 2, PrintY, 60, 11, TEXTCOLOR);
            DrawOutline(x - 2, PrintY, 60, 11, 0, HIGHLIGHT);
            fontcolor = 0;
            backcolor = TEXTCOLOR;
            PrintRtn(k);
            PrintX = x;
            fontcolor = TEXTCOLOR;
            backcolor = BKGDCOLOR;
            VH_UpdateScreen();
            // The press that opened this row or moved the cursor must end first, or it could start
            // a binding straight away.
            WaitKeyUp();
            redraw = false;
        }
        CLK_Delay(5);
        ReadAnyControl(&ci);

        // ReadAnyControl merges the keyboard into the same button flags. Dropping them here means
        // that Return, Ctrl or Alt does not open a prompt that waits for a mouse or joystick
        // button.
        if ((type == CTL_MOUSE || type == CTL_JOYSTICK) &&
            (Keyboard[SDLK_RETURN] || Keyboard[SDLK_LCTRL] || Keyboard[SDLK_LALT])) {
            IN_ClearKeysDown();
            ci.button0 = ci.button1 = false;
        }

        bool start;
        if (type == CTL_MOUSE || type == CTL_JOYSTICK)
            start = ci.button0 || ci.button1 || ci.button2 || ci.button3;
        else
            start = LastScan == SDLK_RETURN;
        // Tested before the exit below, so on the mouse and joystick rows button 1 opens the
        // prompt, while on the keyboard rows it leaves.
        if (start) {
            BindColumn(k, x, type);
            fontcolor = TEXTCOLOR;
            backcolor = BKGDCOLOR;
            redraw = true;
            WaitKeyUp();
            continue;
        }

        if (ci.button1 || Keyboard[SDLK_ESCAPE]) break;

        if (ci.dir == dir_West || ci.dir == dir_East) {
            // A step of 3 is one to the left modulo 4. With column 0 unusable, left from 1 passes
            // over 0 and lands on 3, and right from 3 lands on 1.
            const int step = ci.dir == dir_West ? 3 : 1;
            do {
                k = (k + step) % 4;
            } while (!cust->usable[k]);
            redraw = true;
            SD_PlaySound(MENUSTEPSND);
            // Waits for the direction to be released, so one press moves one column however long
            // it is held.
            while (ci.dir != dir_None) {
                CLK_Delay(5);
                ReadAnyControl(&ci);
            }
            IN_ClearKeysDown();
            continue;
        }
        if (ci.dir == dir_North || ci.dir == dir_South) break;
    }

    SD_PlaySound(MENUBACKSND);
    WaitKeyUp();
    // Wipes the row together with its cell box, which is why CustomControls draws the values again
    // after each of these calls.
    DrawWindow(5, PrintY - 1, 310, 13, BKGDCOLOR);
}

static void DefineMouseBtns() {
    // Column 0, Run, cannot be given a mouse button, so editing starts at Open.
    const CustomCtrls cust{{0, 1, 1, 1}};
    EnterCtrlData(2, &cust, DrawCustMouse, PrintCustMouse, CTL_MOUSE);
}

static void DefineJoyBtns() {
    const CustomCtrls cust{{1, 1, 1, 1}};
    EnterCtrlData(5, &cust, DrawCustJoy, PrintCustJoy, CTL_JOYSTICK);
}

static void DefineKeyBtns() {
    const CustomCtrls cust{{1, 1, 1, 1}};
    EnterCtrlData(8, &cust, DrawCustKeybd, PrintCustKeybd, CTL_KEYBUTTONS);
}

static void DefineKeyMove() {
    const CustomCtrls cust{{1, 1, 1, 1}};
    // The movement row has no heading above it, so it lies two text lines below the key buttons' 8
    // and not three.
    EnterCtrlData(10, &cust, DrawCustKeys, PrintCustKeys, CTL_KEYMOVE);
}

// Stays on the screen until HandleMenu returns a negative index, so several rows can be edited in
// one visit.
int CustomControls(int) {
    DrawCustomScreen();
    for (;;) {
        const int which = HandleMenu(&CusItems, CusMenu, FixupCustom);
        switch (which) {
        case 0:
            DefineMouseBtns();
            DrawCustMouse(1);
            break;
        case 3:
            DefineJoyBtns();
            DrawCustJoy(0);
            break;
        case 6:
            DefineKeyBtns();
            DrawCustKeybd(0);
            break;
        case 8:
            DefineKeyMove();
            DrawCustKeys(0);
            break;
        default: break;
        }
        // A break inside the switch leaves only the switch, so the loop's exit needs its own test.
        if (which < 0) break;
    }
    MenuFadeOut();
    return 0;
}
