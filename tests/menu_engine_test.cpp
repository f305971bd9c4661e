// The menu engine driven by a scripted player: the cursor, disabled items, choosing and
// backing out, the yes/no question, the message box, and the line editor.

#include <cstring>
#include <string>

#include "menu_script.h"

namespace {

using menutest::MenuTest;

// Each test queues key presses or sets mouse state in the fixture's script `s`, runs one engine
// call on it, then checks the return value, the globals the call leaves behind or the pixels it
// drew. SampleMenu is the menu most of the HandleMenu tests share, while the table-driven suites
// for menus, questions and line input keep their cases in small structs. Input must be scripted
// before the call that reads it. `handled` is shared by the whole file, so a test that checks it
// sets it to zero just before calling HandleMenu.
int handled;
int Handler(int) {
    handled++;
    return 0;
}

// Six items; "Save" and "Last" are disabled.
struct SampleMenu {
    // The text column is 76 + 24 = 100 and the first row is 55; the drawing test depends on both.
    // The 6 must match the length of `items`.
    CP_iteminfo info{76, 55, 6, 0, 24};
    // Three items begin with S and one of them is disabled, so the letter cases can tell a skipped
    // item from a found one. With the last item disabled too, wrapping upwards has to step over
    // it.
    CP_itemtype items[6] = {
        {1, "New", nullptr},   {1, "Sound", Handler}, {0, "Save", nullptr},
        {1, "Scores", nullptr}, {1, "Quit", nullptr},  {0, "Last", nullptr},
    };
};

struct MenuCase {
    const char *name;
    int start;                       // the cursor on entry
    std::vector<int> keys;           // pressed one after another
    int result;                      // HandleMenu's return
    int cursor;                      // the cursor afterwards
};

class Menus : public MenuTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(Menus, CursorAndChoice) {
    const MenuCase &c = GetParam();
    SampleMenu m;
    m.info.cursor = int16_t(c.start);
    // One call per key makes them separate presses; ReturnAndEscapeTogetherBackOut uses Chord to
    // have two keys down at once.
    for (int k : c.keys) s.Keys({k});
    handled = 0;
    EXPECT_EQ(HandleMenu(&m.info, m.items, nullptr), c.result);
    EXPECT_EQ(m.info.cursor, c.cursor);
    // Result 1 is the index of "Sound", so its handler must have run exactly once; with any other
    // result, -1 included, it must not have run.
    EXPECT_EQ(handled, c.result == 1 ? 1 : 0);  // only "Sound" has a handler
}

// Down from 1 meets the disabled 2 and lands on 3. Up from 0 wraps to 5, which is disabled, and
// lands on 4. The letter S searches from the item after the cursor: from 1 it passes "Save" and
// finds "Scores" at 3, and from 3 it wraps round to "Sound" at 1. Escape returns -1 but leaves the
// cursor where the moves put it.
INSTANTIATE_TEST_SUITE_P(
    Engine, Menus,
    ::testing::Values(
        MenuCase{"ReturnChoosesTheCurrentItem", 0, {SDLK_RETURN}, 0, 0},
        MenuCase{"SpaceChoosesToo", 3, {SDLK_SPACE}, 3, 3},
        MenuCase{"DownMovesOne", 0, {SDLK_DOWN, SDLK_RETURN}, 1, 1},
        MenuCase{"DownSkipsADisabledItem", 1, {SDLK_DOWN, SDLK_RETURN}, 3, 3},
        MenuCase{"UpSkipsADisabledItem", 3, {SDLK_UP, SDLK_RETURN}, 1, 1},
        MenuCase{"UpFromTheTopWrapsToTheLastEnabled", 0, {SDLK_UP, SDLK_RETURN}, 4, 4},
        MenuCase{"DownFromTheLastEnabledWrapsToTheTop", 4, {SDLK_DOWN, SDLK_RETURN}, 0, 0},
        MenuCase{"EscapeBacksOut", 3, {SDLK_ESCAPE}, -1, 3},
        MenuCase{"EscapeAfterAMoveKeepsTheMove", 0, {SDLK_DOWN, SDLK_ESCAPE}, -1, 1},
        MenuCase{"ALetterJumpsToTheItem", 0, {SDLK_q, SDLK_RETURN}, 4, 4},
        MenuCase{"ALetterFindsTheFirstAfterTheCursor", 1, {SDLK_s, SDLK_RETURN}, 3, 3},
        MenuCase{"ALetterWrapsToTheTop", 3, {SDLK_s, SDLK_RETURN}, 1, 1},
        MenuCase{"ALetterOfADisabledItemDoesNothing", 0, {SDLK_l, SDLK_RETURN}, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MenuTest, ReturnAndEscapeTogetherBackOut) {
    SampleMenu m;
    s.Chord({SDLK_RETURN, SDLK_ESCAPE});
    handled = 0;
    EXPECT_EQ(HandleMenu(&m.info, m.items, nullptr), -1);
    EXPECT_EQ(handled, 0);
}

TEST_F(MenuTest, AMenuWithNothingToChooseReturnsAtOnce) {
    CP_iteminfo info{10, 10, 3, 0, 24};
    CP_itemtype items[3] = {{0, "A", nullptr}, {0, "B", nullptr}, {0, "C", nullptr}};
    // No key is scripted here, so HandleMenu has to return without waiting for one.
    EXPECT_EQ(HandleMenu(&info, items, nullptr), -1);
    info.cursor = -1;
    items[2].status = 1;  // a cursor of -1 goes to the one item there is
    s.Keys({SDLK_RETURN});
    EXPECT_EQ(HandleMenu(&info, items, nullptr), 2);
}

TEST_F(MenuTest, TheRoutineFollowsTheCursor) {
    SampleMenu m;
    // A static local needs no capture, so the lambda below can still convert to a plain function
    // pointer. It outlives the test, hence the clear.
    static std::vector<int> seen;
    seen.clear();
    s.Keys({SDLK_DOWN, SDLK_RETURN});
    HandleMenu(&m.info, m.items, [](int which) { seen.push_back(which); });
    // This has to be an ASSERT, because front() and back() on an empty vector are undefined. Only
    // the first and last calls are checked; how often the routine runs in between is left open.
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), 0);
    EXPECT_EQ(seen.back(), 1);
}

TEST_F(MenuTest, DrawMenuPaintsTheCursorItemInTheHighlightColour) {
    SampleMenu m;
    m.info.cursor = 1;
    // Clearing first means that any colour found below was put there by DrawMenu.
    VL_ClearScreen(0);
    DrawMenu(&m.info, m.items);
    // This gives 76 + 24 = 100. Rows are 13 apart, so items 0, 1 and 2 start at rows 55, 68 and
    // 81.
    const int x0 = m.info.x + m.info.textoffset;
    EXPECT_TRUE(Holds(x0, 55, x0 + 20, 63, color_norml[1]));       // "New"
    EXPECT_TRUE(Holds(x0, 68, x0 + 20, 76, color_hlite[1]));       // "Sound", under the cursor
    // The ordinary colour must also be absent, or an item drawn in both colours would pass.
    EXPECT_FALSE(Holds(x0, 68, x0 + 20, 76, color_norml[1]));
    EXPECT_TRUE(Holds(x0, 81, x0 + 20, 89, DEACTIVE));             // "Save", disabled
}

struct ConfirmCase {
    int key;
    int answer;
};

class Confirms : public MenuTest, public ::testing::WithParamInterface<ConfirmCase> {};

TEST_P(Confirms, YesNoAndEscape) {
    s.Keys({GetParam().key});
    EXPECT_EQ(Confirm("Really?"), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(Engine, Confirms,
                         ::testing::Values(ConfirmCase{SDLK_y, 1}, ConfirmCase{SDLK_n, 0},
                                           ConfirmCase{SDLK_ESCAPE, 0},
                                           // buttons 0 and 1 of the cursor: Ctrl and Alt
                                           ConfirmCase{SDLK_LCTRL, 1}, ConfirmCase{SDLK_LALT, 0}));

TEST_F(MenuTest, OtherKeysDoNotAnswerTheQuestion) {
    s.Keys({SDLK_a, SDLK_RETURN, SDLK_y});
    EXPECT_EQ(Confirm("Really?"), 1);
    // Each key takes two script steps, down and up, so A and Return use four and the press of Y is
    // the fifth.
    EXPECT_GE(s.next, 5u);  // the answer came with Y, the last key
}

TEST_F(MenuTest, AnEmptyMessageIsASmallBoxInTheMiddle) {
    VL_ClearScreen(0);
    Message("");
    // 20 wide, font height + 10 high, left edge at column 150; the window height is 200.
    const int top = 100 - 8 / 2 - 5;
    // Here top is 100 - 4 - 5 = 91, and row top + 5 = 96 crosses the middle of the box. Columns
    // 149 and 171 lie outside it and must keep the cleared colour.
    EXPECT_EQ(videotest::VideoMode::BufferAt(149, top + 5), 0);
    EXPECT_EQ(videotest::VideoMode::BufferAt(150, top + 5), HIGHLIGHT);  // outline, top left
    EXPECT_EQ(videotest::VideoMode::BufferAt(169, top + 5), TEXTCOLOR);  // box
    EXPECT_EQ(videotest::VideoMode::BufferAt(171, top + 5), 0);
    EXPECT_EQ(videotest::VideoMode::BufferAt(160, top), HIGHLIGHT);
    // The box is 18 rows high, so top + 17 = 108 is its last row and top + 19 is clear of it.
    EXPECT_EQ(videotest::VideoMode::BufferAt(160, top + 17), TEXTCOLOR);
    EXPECT_EQ(videotest::VideoMode::BufferAt(160, top + 19), 0);
    // The text starts 5 columns inside the left edge, 150 + 5, and an empty message does not
    // advance it.
    EXPECT_EQ(PrintX, 155);
}

TEST_F(MenuTest, AMessageBiggerThanTheScreenIsClipped) {
    // At two columns a letter this is 800 columns of text on a screen of 320.
    std::string wide(400, 'W');
    std::string tall;
    // At 8 rows a line this is 320 rows of text on a screen of 200.
    for (int i = 0; i < 40; i++) tall += "line\n";
    VL_ClearScreen(0);
    Message(wide.c_str());  // the box spans the width; its text rows are 96..103
    // Row 93 is in the margin above the text, so box colour at columns 0 and 319 shows the box
    // itself reaching both sides.
    EXPECT_EQ(videotest::VideoMode::BufferAt(0, 93), TEXTCOLOR);
    EXPECT_EQ(videotest::VideoMode::BufferAt(319, 93), TEXTCOLOR);
    VL_ClearScreen(0);
    Message(tall.c_str());  // the box spans the height; its text is columns 155..162
    EXPECT_EQ(videotest::VideoMode::BufferAt(166, 0), TEXTCOLOR);
    EXPECT_EQ(videotest::VideoMode::BufferAt(166, 199), TEXTCOLOR);
    s.Keys({SDLK_n});
    // This text is too wide and too tall at once; the question must still be drawn and answered.
    EXPECT_EQ(Confirm((tall + wide).c_str()), 0);
}

TEST_F(MenuTest, TheMouseReadsAsACursorAndIsCentredAgain) {
    const int cx = int(screenWidth / 2), cy = int(screenHeight / 2);
    // Directions are 0 up, 2 right, 4 down, 6 left and 8 none. An offset must exceed 60 to count,
    // so 61 moves and 60 does not. When both axes exceed it, as in {61, -61}, the horizontal one
    // is taken.
    const struct {
        int dx, dy, dir;
    } cases[] = {{0, -61, 0}, {0, 61, 4}, {-61, 0, 6}, {61, 0, 2}, {61, -61, 2}, {0, -60, 8}, {60, 60, 8}, {-60, 0, 8}};
    CursorInfo ci;
    for (const auto &c : cases) {
        s.mx = cx + c.dx;
        s.my = cy + c.dy;
        ReadAnyControl(&ci);
        EXPECT_EQ(ci.dir, c.dir) << c.dx << " " << c.dy;
        const bool moved = c.dir != 8;
        // A mouse that gave a direction is put back in the centre; one below the threshold stays
        // where it is, so {0, -60} keeps its offset.
        EXPECT_EQ(s.mx == cx && s.my == cy, moved || (c.dx == 0 && c.dy == 0));
    }
    s.mx = cx;
    s.my = cy;
    s.mouseButtons = SDL_BUTTON(SDL_BUTTON_RIGHT);
    ReadAnyControl(&ci);
    EXPECT_FALSE(ci.button0);
    EXPECT_TRUE(ci.button1);
    // The right button is still held, so button1 can only turn false because the mouse is not
    // read.
    mouseenabled = false;  // a disabled mouse is not read
    ReadAnyControl(&ci);
    EXPECT_FALSE(ci.button1);
    s.mouseButtons = 0;
}

TEST_F(MenuTest, TheLeftMouseButtonChoosesAndTheRightBacksOut) {
    SampleMenu m;
    s.mouseButtons = SDL_BUTTON(SDL_BUTTON_LEFT);
    // No key is scripted: the held button alone chooses item 0, the one under the cursor.
    EXPECT_EQ(HandleMenu(&m.info, m.items, nullptr), 0);
    s.mouseButtons = SDL_BUTTON(SDL_BUTTON_RIGHT);
    EXPECT_EQ(HandleMenu(&m.info, m.items, nullptr), -1);
    s.mouseButtons = 0;
}

// ---------------------------------------------------------------------------------------------
// Quit message
// ---------------------------------------------------------------------------------------------

TEST(QuitMessage, IndexFromTheTwoRandomValues) {
    // An even r2 gives the low three bits of r1, so 0xFF with 254 is 7. An odd r2 gives 8 or 0 by
    // bit 3 of r1: 0xFF with 255 is 8, but 0xF7 has that bit clear and gives 0.
    const struct {
        int r1, r2, index;
    } cases[] = {
        {0x00, 0, 0}, {0x05, 0, 5}, {0x07, 2, 7}, {0x0F, 0, 7}, {0xF8, 0, 0}, {0xFF, 254, 7},
        {0x08, 1, 8}, {0x0F, 1, 8}, {0xFF, 255, 8}, {0x07, 1, 0}, {0xF7, 3, 0}, {0x00, 1, 0},
    };
    for (const auto &c : cases) EXPECT_EQ(QuitMessageIndex(c.r1, c.r2), c.index) << c.r1 << " " << c.r2;
    // All 65,536 pairs of byte values are tried, which also shows that the index stays within 0 to
    // 8.
    for (int r1 = 0; r1 < 256; r1++)
        for (int r2 = 0; r2 < 256; r2++) {
            const int i = QuitMessageIndex(r1, r2);
            if (r2 & 1)
                EXPECT_EQ(i, (r1 & 8) ? 8 : 0);
            else
                EXPECT_EQ(i, r1 & 7);
        }
}

// ---------------------------------------------------------------------------------------------
// Text windows and printing
// ---------------------------------------------------------------------------------------------

TEST_F(MenuTest, PrintGoesBackToTheWindowEdgeAtANewline) {
    // WindowX and PrintX differ on purpose: "A" starts at 60, and only a return to the window edge
    // puts "BB" at 40.
    WindowX = 40;
    PrintX = 60;
    PrintY = 20;
    fontcolor = 15;
    VL_ClearScreen(0);
    US_Print("A\nBB");
    EXPECT_TRUE(Holds(60, 20, 62, 28, 15));
    EXPECT_TRUE(Holds(40, 28, 44, 36, 15));
    // Nothing may follow "BB" on its row, as it would if the second line had carried on from
    // column 60.
    EXPECT_FALSE(Holds(44, 28, 60, 36, 15));
    EXPECT_EQ(PrintX, 44);
    EXPECT_EQ(PrintY, 28);
    US_PrintSigned(-12);
    // "-12" is three characters of two columns each, so PrintX goes from 44 to 50; the 7 then
    // takes it to 52.
    EXPECT_EQ(PrintX, 44 + 3 * 2);
    US_PrintUnsigned(7);
    EXPECT_EQ(PrintX, 44 + 4 * 2);
}

TEST_F(MenuTest, TextPrintedOffTheScreenIsClipped) {
    std::string line(300, 'M');
    PrintX = -100;
    PrintY = 196;
    US_Print(line.c_str());  // runs past both edges and the bottom
    // Clipped letters still advance PrintX: 300 letters of two columns add 600.
    EXPECT_EQ(PrintX, -100 + 600);
}

TEST_F(MenuTest, TheCentredWindowAndItsFrame) {
    // Sizes are in 8-pixel tiles on a screen of 40 by 25. The left edge is (40 - 26) / 2 = 7
    // tiles, or 56; the top is (25 - 8) / 2 rounded down to 8 tiles, or 64.
    US_CenterWindow(26, 8);
    EXPECT_EQ(WindowX, 56);
    EXPECT_EQ(WindowY, 64);
    EXPECT_EQ(WindowW, 208);
    EXPECT_EQ(WindowH, 64);
    WindowRec saved;
    US_SaveWindow(&saved);
    // Another window is drawn between saving and restoring, so the checks below depend on the
    // restore bringing back the first one.
    US_DrawWindow(1, 1, 2, 2);
    US_RestoreWindow(&saved);
    EXPECT_EQ(WindowX, 56);
    EXPECT_EQ(WindowW, 208);
}

// ---------------------------------------------------------------------------------------------
// Line input
// ---------------------------------------------------------------------------------------------

struct LineCase {
    const char *name;
    // The text the editor starts with; nullptr starts it empty.
    const char *def;
    std::vector<int> keys;
    bool canescape;
    // Zero means no limit. The character limit counts letters, the width limit counts columns.
    int charlimit, widthlimit;
    bool accepted;
    const char *text;
};

class LineInput : public MenuTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineInput, Editing) {
    const LineCase &c = GetParam();
    for (int k : c.keys) s.Keys({k});
    char buf[129];
    std::memset(buf, '#', sizeof buf);
    // The final NUL keeps the string comparison inside the buffer even if the editor wrote no
    // terminator.
    buf[sizeof buf - 1] = 0;
    // A cancelled edit must leave this text untouched, so the Escape case expects "old" and not
    // the default "Kay".
    std::strcpy(buf, "old");
    EXPECT_EQ(US_LineInput(20, 20, buf, c.def, c.canescape, c.charlimit, c.widthlimit), c.accepted);
    EXPECT_STREQ(buf, c.text);
}

// Right at the end of "AB" appends a space, so a following c gives "AB c"; Left straight after it
// removes that space again. Up and Down step through characters in a ring where the space lies
// between 9 and A: Down from A gives a space, then 9, and Up from 9 gives the space. With a width
// limit of 4, two letters of two columns fit exactly and the third is refused.
INSTANTIATE_TEST_SUITE_P(
    TextUI, LineInput,
    ::testing::Values(
        LineCase{"TypedCharactersAreInserted", nullptr, {SDLK_a, SDLK_b, SDLK_RETURN}, true, 0, 0, true, "ab"},
        LineCase{"StartsFromTheDefault", "Kay", {SDLK_RETURN}, true, 0, 0, true, "Kay"},
        LineCase{"InsertsAtTheCursor", "AC", {SDLK_LEFT, SDLK_b, SDLK_RETURN}, true, 0, 0, true, "AbC"},
        LineCase{"BackspaceDeletesBeforeTheCursor", "ABC", {SDLK_LEFT, SDLK_BACKSPACE, SDLK_RETURN}, true, 0, 0, true, "AC"},
        LineCase{"DeleteTakesTheCharacterUnderTheCursor", "ABC", {SDLK_HOME, SDLK_DELETE, SDLK_RETURN}, true, 0, 0, true, "BC"},
        LineCase{"HomeAndEnd", "BC", {SDLK_HOME, SDLK_a, SDLK_END, SDLK_d, SDLK_RETURN}, true, 0, 0, true, "aBCd"},
        LineCase{"RightAtTheEndOpensASpace", "AB", {SDLK_HOME, SDLK_RIGHT, SDLK_RIGHT, SDLK_RIGHT, SDLK_c, SDLK_RETURN}, true, 0, 0, true, "AB c"},
        LineCase{"LeftTakesBackATrailingSpace", "AB", {SDLK_RIGHT, SDLK_LEFT, SDLK_LEFT, SDLK_c, SDLK_RETURN}, true, 0, 0, true, "AcB"},
        LineCase{"UpStepsANewCharacterForward", nullptr, {SDLK_UP, SDLK_RETURN}, true, 0, 0, true, "A"},
        LineCase{"UpStepsAgain", nullptr, {SDLK_UP, SDLK_UP, SDLK_RETURN}, true, 0, 0, true, "B"},
        LineCase{"DownFromAGivesASpaceThenNine", nullptr, {SDLK_UP, SDLK_DOWN, SDLK_DOWN, SDLK_RETURN}, true, 0, 0, true, "9"},
        LineCase{"NineStepsForwardToTheSpace", "9", {SDLK_LEFT, SDLK_UP, SDLK_RETURN}, true, 0, 0, true, " "},
        LineCase{"UpAtTheLimitDoesNothing", "AB", {SDLK_UP, SDLK_RETURN}, true, 2, 0, true, "AB"},
        LineCase{"RightAtTheLimitDoesNothing", "AB", {SDLK_RIGHT, SDLK_c, SDLK_RETURN}, true, 2, 0, true, "AB"},
        LineCase{"LeftStopsAtTheStart", "AB", {SDLK_LEFT, SDLK_LEFT, SDLK_LEFT, SDLK_x, SDLK_RETURN}, true, 0, 0, true, "xAB"},
        LineCase{"BackspaceAtTheStartDoesNothing", "AB", {SDLK_HOME, SDLK_BACKSPACE, SDLK_RETURN}, true, 0, 0, true, "AB"},
        LineCase{"TheCharacterLimitRefusesMore", nullptr, {SDLK_a, SDLK_b, SDLK_c, SDLK_d, SDLK_RETURN}, true, 3, 0, true, "abc"},
        LineCase{"TheWidthLimitRefusesMore", nullptr, {SDLK_a, SDLK_b, SDLK_c, SDLK_d, SDLK_RETURN}, true, 0, 4, true, "ab"},
        LineCase{"EscapeCancels", "Kay", {SDLK_b, SDLK_ESCAPE}, true, 0, 0, false, "old"},
        LineCase{"EscapeIsIgnoredWhenNotAllowed", "Kay", {SDLK_ESCAPE, SDLK_RETURN}, false, 0, 0, true, "Kay"},
        LineCase{"MovementKeysInsertNothing", "A", {SDLK_INSERT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_KP5, SDLK_TAB, SDLK_RETURN}, true, 0, 0, true, "A"},
        LineCase{"ADefaultLongerThanTheLimitIsCut", "ABCDEFGH", {SDLK_RETURN}, true, 4, 0, true, "ABCD"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(MenuTest, LineInputNeverWritesPastTheBuffer) {
    std::string typed(200, 'x');
    std::string def(300, 'D');
    // A default longer than the editor holds, then more typing: the buffer of charlimit + 1
    // bytes is filled exactly and ends with a NUL.
    char guarded[6 + 8];
    // The first 6 bytes are the caller's buffer, 5 characters and a NUL; the other 8 are guards
    // that must still hold '#' afterwards.
    std::memset(guarded, '#', sizeof guarded);
    for (int i = 0; i < 20; i++) s.Keys({SDLK_x}, 40);
    s.Keys({SDLK_RETURN});
    EXPECT_TRUE(US_LineInput(0, 0, guarded, def.c_str(), true, 5, 0));
    // The default is cut to five letters, which already fills the limit, so none of the 20 typed
    // letters gets in.
    EXPECT_STREQ(guarded, "DDDDD");
    for (size_t i = 6; i < sizeof guarded; i++) EXPECT_EQ(guarded[i], '#');

    // Without a character limit the text stops at 127 characters.
    char big[128 + 8];
    std::memset(big, '#', sizeof big);
    // A fresh script drops whatever the first run left behind before the second set of keys is
    // queued.
    s = menutest::Script{};
    for (int i = 0; i < 140; i++) s.Keys({SDLK_x}, 30);
    s.Keys({SDLK_RETURN});
    EXPECT_TRUE(US_LineInput(0, 0, big, nullptr, true, 0, 0));
    // Of 140 typed letters 127 are kept; with the NUL they fill exactly 128 bytes, and the guards
    // start right after.
    EXPECT_EQ(std::strlen(big), 127u);
    for (size_t i = 128; i < sizeof big; i++) EXPECT_EQ(big[i], '#');
}

}  // namespace
