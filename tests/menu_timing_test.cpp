// The menus' and the line editor's timings on the scripted clock, tic by tic: the cursor's
// blink, one move per 20 tics of a held direction, the editor's first button, its direction
// repeat, its repeating delete button and its cursor shown after a move; and the menu's letter
// jump, its item repainting and the pause key taken while it waits.

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "menu_script.h"

namespace {

using menutest::MenuTest;

// Tics of the menus' clock: milliseconds × 7 / 100.
int Tic(uint32_t ms) { return int(uint64_t(ms) * 7 / 100); }
// The first millisecond of a tic.
uint32_t MsOfTic(int tic) { return uint32_t((uint64_t(tic) * 100 + 6) / 7); }

// What the screen showed at each poll, with the tic the poll was made in.
struct Watch {
    std::vector<std::pair<int, int>> seen;  // (tic, value)
    int (*read)() = nullptr;
};
Watch *watch;

void WatchPoll(uint32_t clock) { watch->seen.push_back({Tic(clock), watch->read()}); }

// The tics, relative to `from`, at which the watched value changed; a change seen at a poll
// was made in the iteration of the poll before it.
std::vector<int> Changes(const Watch &w, int from) {
    std::vector<int> at;
    for (size_t i = 1; i < w.seen.size(); i++)
        if (w.seen[i].second != w.seen[i - 1].second) at.push_back(w.seen[i - 1].first - from);
    return at;
}

// A pixel as the player sees it: on the screen, after the last update.
Uint32 Seen(int x, int y) { return videotest::VideoMode::ScreenAt(x, y); }

// The rightmost column of colour 15 in the text row of the line editor (at y 20), or -1.
constexpr int INK = 15, LINEX = 20, LINEY = 20;
int RightmostInk() {
    for (int x = 319; x >= 0; x--)
        for (int y = LINEY; y < LINEY + 8; y++)
            if (Seen(x, y) == INK) return x;
    return -1;
}

class Timing : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        VL_ClearScreen(0);
        fontcolor = INK;
        backcolor = 0;
        watch = &w;
    }
    void TearDown() override {
        s.onPoll = nullptr;
        watch = nullptr;
        MenuTest::TearDown();
    }
    // Starts watching the screen through `read` at every poll.
    void Watching(int (*read)()) {
        w = Watch{};
        w.read = read;
        s.onPoll = WatchPoll;
    }
    // A key pressed at the start of tic `down` and released at the start of tic `up`, tics
    // counted from now; the script hands it over at the first poll after that.
    void KeyAt(int sym, int down, int up) {
        const int now = Tic(s.clock);
        s.events.push_back({MsOfTic(now + down) + 2, sym, true});
        s.events.push_back({MsOfTic(now + up) + 2, sym, false});
    }
    Watch w;
};

// ---------------------------------------------------------------------------------------------
// Line editor
// ---------------------------------------------------------------------------------------------

TEST_F(Timing, TheEditorTakesAButtonOnlyFrom35TicsAfterItOpens) {
    // Button 0 (Ctrl) is held as the editor opens: it accepts at tic 35, not before.
    const int start = Tic(s.clock);
    KeyAt(SDLK_LCTRL, 0, 200);
    Watching([] { return 0; });
    char buf[MAXLINEINPUT + 1];
    EXPECT_TRUE(US_LineInput(LINEX, LINEY, buf, "KAY", true, 0, 0));
    EXPECT_STREQ(buf, "KAY");
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.back().first - start, 35);

    // Button 1 (Alt) escapes under the same rule.
    s = menutest::Script{};
    s.onPoll = WatchPoll;
    w.seen.clear();
    const int start2 = Tic(s.clock);
    KeyAt(SDLK_LALT, 0, 200);
    EXPECT_FALSE(US_LineInput(LINEX, LINEY, buf, "KAY", true, 0, 0));
    EXPECT_EQ(w.seen.back().first - start2, 35);
}

TEST_F(Timing, AHeldDirectionActsAtOnceThenAfter18TicsThenEvery9) {
    // Right at the end of the text opens a space and moves the cursor one column on; held for
    // 60 tics it acts at 0, 18, 27, 36, 45 and 54.
    KeyAt(SDLK_RIGHT, 10, 70);
    KeyAt(SDLK_RETURN, 90, 92);
    Watching(RightmostInk);
    char buf[MAXLINEINPUT + 1];
    EXPECT_TRUE(US_LineInput(LINEX, LINEY, buf, "AB", true, 0, 0));
    EXPECT_STREQ(buf, "AB      ");  // six spaces opened
    std::vector<int> moves = Changes(w, 0);
    ASSERT_EQ(moves.size(), 6u);
    const int first = moves[0];
    for (int &m : moves) m -= first;
    EXPECT_EQ(moves, (std::vector<int>{0, 18, 27, 36, 45, 54}));
}

TEST_F(Timing, ButtonTwoDeletesAtTic35ThenEvery18WhileHeld) {
    const struct {
        const char *def;
        std::vector<int> changes;  // of the text's right edge, tics after the editor opened
        const char *result;
    } cases[] = {
        {"ABCDEFGH", {35, 53, 71, 89}, "ABCD"},
        // Then nothing is left before the cursor; only the cursor blinks, 36 tics later.
        {"AB", {35, 53, 89}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.def);
        s = menutest::Script{};
        VL_ClearScreen(0);
        const int start = Tic(s.clock);
        s.mouseButtons = SDL_BUTTON(SDL_BUTTON_MIDDLE);  // button 2 of the menus' cursor
        KeyAt(SDLK_RETURN, 100, 102);
        Watching(RightmostInk);
        char buf[MAXLINEINPUT + 1];
        EXPECT_TRUE(US_LineInput(LINEX, LINEY, buf, c.def, true, 0, 0));
        s.mouseButtons = 0;
        EXPECT_STREQ(buf, c.result);
        EXPECT_EQ(Changes(w, start), c.changes);
    }
}

// Whether the cursor stands at column 22: after the text "A " (two columns and a blank one).
int CursorAfterASpace() {
    for (int y = LINEY; y < LINEY + 8; y++)
        if (Seen(LINEX + 2, y) == INK) return 1;
    return 0;
}

TEST_F(Timing, TheEditorShowsItsTextAtOnceAndBlinksItsCursorEvery36Tics) {
    const int start = Tic(s.clock);
    KeyAt(SDLK_RETURN, 120, 122);
    Watching(CursorAfterASpace);
    static int textAtFirstPoll;
    textAtFirstPoll = -1;
    s.onPoll = [](uint32_t clock) {
        if (textAtFirstPoll < 0) textAtFirstPoll = Seen(LINEX, LINEY) == INK;
        WatchPoll(clock);
    };
    char buf[MAXLINEINPUT + 1];
    EXPECT_TRUE(US_LineInput(LINEX, LINEY, buf, "A ", true, 0, 0));
    EXPECT_EQ(textAtFirstPoll, 1) << "the text is drawn as the editor opens";
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.front().second, 1) << "and the cursor with it";
    EXPECT_EQ(Changes(w, start), (std::vector<int>{36, 72, 108}));
}

// ---------------------------------------------------------------------------------------------
// Menu engine
// ---------------------------------------------------------------------------------------------

// Which cursor picture is at the cursor's place: 1, 2, or 0 for neither. The fixture's cursor
// pictures are the patterns of seeds 5 and 6, whose pixels differ everywhere.
CP_iteminfo *shown;
int CursorShown() {
    const int x0 = shown->x & ~7, y0 = shown->y + 13 * shown->cursor - 2;
    const std::vector<uint8_t> one = videotest::MakePicture(24, 16, 5).pixels;
    const std::vector<uint8_t> two = videotest::MakePicture(24, 16, 6).pixels;
    bool isOne = true, isTwo = true;
    for (int y = 0; y < 16; y++)
        for (int x = 0; x < 24; x++) {
            const Uint32 at = Seen(x0 + x, y0 + y);
            isOne &= at == one[size_t(y * 24 + x)];
            isTwo &= at == two[size_t(y * 24 + x)];
        }
    return isOne ? 1 : isTwo ? 2 : 0;
}

TEST_F(Timing, TheCursorShowsPictureTwoFor8TicsAndPictureOneFor70AfterAFirstShortOne) {
    CP_iteminfo info{76, 55, 3, 0, 24};
    CP_itemtype items[3] = {{1, "One", nullptr}, {1, "Two", nullptr}, {1, "Three", nullptr}};
    shown = &info;
    CA_CacheGrChunk(PIC_MENU_CURSOR1);
    CA_CacheGrChunk(PIC_MENU_CURSOR2);
    const int start = Tic(s.clock);
    KeyAt(SDLK_RETURN, 175, 177);
    Watching(CursorShown);
    EXPECT_EQ(HandleMenu(&info, items, nullptr), 0);
    // A picture is kept while no more than its period has passed: the switches come one tic
    // after 8, 8, 70, 8 and 70 tics.
    ASSERT_FALSE(w.seen.empty());
    EXPECT_EQ(w.seen.front().second, 1);
    std::vector<std::pair<int, int>> switches;  // (tic, picture shown from then on)
    for (size_t i = 1; i < w.seen.size(); i++)
        if (w.seen[i].second != w.seen[i - 1].second) switches.push_back({w.seen[i - 1].first - start, w.seen[i].second});
    EXPECT_EQ(switches, (std::vector<std::pair<int, int>>{{9, 2}, {18, 1}, {89, 2}, {98, 1}, {169, 2}}));
}

// Items with a spacer between each two, so that a move takes no half step.
struct SpacedMenu {
    CP_iteminfo info{76, 55, 8, 0, 24};
    CP_itemtype items[8] = {{1, "A", nullptr}, {0, "", nullptr}, {1, "B", nullptr}, {0, "", nullptr},
                            {1, "C", nullptr}, {0, "", nullptr}, {1, "D", nullptr}, {0, "", nullptr}};
};

// The item whose place shows a cursor picture on the screen; -1 for none, -2 for more than one.
int CursorItem() {
    int found = -1;
    const int16_t cursor = shown->cursor;
    for (int i = 0; i < shown->count; i++) {
        shown->cursor = int16_t(i);
        if (CursorShown()) found = found == -1 ? i : -2;
    }
    shown->cursor = cursor;
    return found;
}

// A menu of three items with none between them: each move takes a half step first.
struct DenseMenu {
    CP_iteminfo info{76, 55, 3, 2, 24};
    CP_itemtype items[3] = {{1, "A", nullptr}, {1, "B", nullptr}, {1, "C", nullptr}};
};

TEST_F(Timing, AHeldDirectionMovesOneItemPer20TicsAndALetGoEndsTheWait) {
    const struct {
        const char *name;
        bool dense;
        int key;
        std::vector<std::pair<int, int>> presses;  // down and up tics of the key
        std::vector<std::pair<int, int>> moves;    // (tic after the first move, item)
    } cases[] = {
        {"down held for 70 tics", false, SDLK_DOWN, {{10, 80}}, {{0, 2}, {20, 4}, {40, 6}, {60, 0}}},
        {"up held for 70 tics", false, SDLK_UP, {{10, 80}}, {{0, 6}, {20, 4}, {40, 2}, {60, 0}}},
        // Let go and pressed again within the 20 tics: the second move comes with the press.
        {"down tapped twice", false, SDLK_DOWN, {{10, 12}, {18, 20}}, {{0, 2}, {8, 4}}},
        {"a letter", false, SDLK_c, {{10, 12}}, {{0, 4}}},
        // From the last item: a half step of 8 tics before each move toward an enabled
        // neighbour, none when the cursor wraps around.
        {"up held with half steps", true, SDLK_UP, {{10, 75}}, {{0, 1}, {28, 0}, {48, 2}}},
        {"down held with half steps", true, SDLK_DOWN, {{10, 75}}, {{0, 0}, {28, 1}, {56, 2}}},
    };
    CA_CacheGrChunk(PIC_MENU_CURSOR1);
    CA_CacheGrChunk(PIC_MENU_CURSOR2);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        s = menutest::Script{};
        VL_ClearScreen(0);
        SpacedMenu spaced;
        DenseMenu dense;
        CP_iteminfo *info = c.dense ? &dense.info : &spaced.info;
        CP_itemtype *items = c.dense ? dense.items : spaced.items;
        shown = info;
        for (const auto &[down, up] : c.presses) KeyAt(c.key, down, up);
        KeyAt(SDLK_RETURN, 120, 122);
        Watching(CursorItem);
        static std::vector<std::pair<int, int>> moves;  // (tic, item) whenever the item changed
        moves.clear();
        HandleMenu(info, items, [](int which) {
            if (moves.empty() || moves.back().second != which)
                moves.push_back({Tic(menutest::script->clock), which});
        });
        ASSERT_GE(moves.size(), 2u);
        const int entry = moves.front().second;
        moves.erase(moves.begin());
        const int first = moves[0].first;
        for (auto &mv : moves) mv.first -= first;
        EXPECT_EQ(moves, c.moves);
        if (c.dense) continue;  // there the pictures of neighbouring items overlap
        // The screen shows one cursor picture, at each item in turn.
        std::vector<int> places;
        for (const auto &seen : w.seen)
            if (places.empty() || places.back() != seen.second) places.push_back(seen.second);
        std::vector<int> expected = {entry};
        for (const auto &mv : c.moves) expected.push_back(mv.second);
        EXPECT_EQ(places, expected);
    }
}

TEST_F(Timing, ALetterJumpsToTheFirstMatchAfterTheCursorThenFromTheTop) {
    // "S" items stand before and after the cursor's places.
    const struct {
        int start;
        int key;
        int result;
    } cases[] = {
        {2, SDLK_s, 3},  // both sides: the one after wins
        {0, SDLK_s, 1},
        {3, SDLK_s, 4},  // from an "S" item, the next one
        {4, SDLK_s, 1},  // none after: from the top
        {2, SDLK_b, 5},  // the current item itself is not a match
        {5, SDLK_b, 2},
        {1, SDLK_a, 0},
        {1, SDLK_z, 1},  // no match: the cursor stays
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.start << " key " << char(c.key));
        s = menutest::Script{};
        CP_iteminfo info{76, 55, 6, int16_t(c.start), 24};
        CP_itemtype items[6] = {{1, "Alpha", nullptr}, {1, "Sound", nullptr}, {1, "Bravo", nullptr},
                                {1, "Scores", nullptr}, {1, "Stop", nullptr}, {1, "Beta", nullptr}};
        s.Keys({c.key, SDLK_RETURN});
        EXPECT_EQ(HandleMenu(&info, items, nullptr), c.result);
    }
    // A letter typed before the menu opened jumps nowhere.
    s = menutest::Script{};
    CP_iteminfo info{76, 55, 2, 0, 24};
    CP_itemtype items[2] = {{1, "Alpha", nullptr}, {1, "Sound", nullptr}};
    LastASCII = 's';
    s.Keys({SDLK_RETURN});
    EXPECT_EQ(HandleMenu(&info, items, nullptr), 0);
}

// Whether the routine's first call of a menu found the current item's text in the highlight
// colour: the routine runs just after the menu is entered.
CP_iteminfo *entered;
bool firstCall, highlightedOnEntry;
void CheckEntry(int which) {
    if (!firstCall) return;
    firstCall = false;
    const int x0 = entered->x + entered->textoffset, y0 = entered->y + 13 * which;
    highlightedOnEntry = false;
    for (int y = y0; y < y0 + 8; y++)
        for (int x = x0; x < x0 + 2; x++)
            highlightedOnEntry |= videotest::VideoMode::BufferAt(x, y) == color_hlite[1];
}

TEST_F(Timing, AMenuEnteredOnTheItemLeftLastDoesNotRepaintIt) {
    SpacedMenu m;
    entered = &m.info;
    // On entry the current item is repainted when the menu left before ended on another item
    // than the one chosen the time before it (or at the very first menu).
    const struct {
        int cursor;
        bool repainted;
    } entries[] = {
        {2, true},   // the first menu of all
        {2, true},   // the first one ended on 2, the last chosen before it being none
        {2, false},  // two menus in a row ended on 2
        {4, false},
        {4, true},   // the one before ended on 4 after 2
        {4, false},
    };
    for (const auto &e : entries) {
        SCOPED_TRACE(testing::Message() << "entered on " << e.cursor);
        s = menutest::Script{};
        m.info.cursor = int16_t(e.cursor);
        VL_ClearScreen(0);
        firstCall = true;
        s.Keys({SDLK_RETURN});
        EXPECT_EQ(HandleMenu(&m.info, m.items, CheckEntry), e.cursor);
        EXPECT_EQ(highlightedOnEntry, e.repainted);
    }
}


// ---------------------------------------------------------------------------------------------
// What a menu does between its readings of the controls
// ---------------------------------------------------------------------------------------------

// The column just left of the editor's text, where the cursor stands at the start of the text.
int CursorAtTheStart() {
    for (int y = LINEY; y < LINEY + 8; y++)
        if (Seen(LINEX - 1, y) == INK) return 1;
    return 0;
}

TEST_F(Timing, TheEditorShowsItsCursorAtOnceAfterAMoveOrAChangeOfTheText) {
    // The cursor shows from the opening for 36 tics, then hides for 36. A key pressed while it
    // is hidden shows it at once when the key moves it or changes the text, whichever.
    const struct {
        const char *name;
        std::vector<std::pair<int, int>> keys;  // (key, tic pressed)
        std::vector<int> changes;               // of the cursor at the start, in tics
        const char *result;
    } cases[] = {
        // Home at tic 50: the cursor moves to the start and shows there at once, then blinks.
        {"moved, the text kept", {{SDLK_HOME, 50}}, {50, 86}, "AB"},
        // Home at 10 shows it at the start; hidden at 46; Delete at 60 takes the A from under
        // the cursor, which stays where it is and shows at once.
        {"the text changed, not moved", {{SDLK_HOME, 10}, {SDLK_DELETE, 60}}, {10, 46, 60, 96}, "B"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        s = menutest::Script{};
        VL_ClearScreen(0);
        const int start = Tic(s.clock);
        for (const auto &[key, at] : c.keys) KeyAt(key, at, at + 2);
        KeyAt(SDLK_RETURN, 120, 122);
        Watching(CursorAtTheStart);
        char buf[MAXLINEINPUT + 1];
        EXPECT_TRUE(US_LineInput(LINEX, LINEY, buf, "AB", true, 0, 0));
        EXPECT_STREQ(buf, c.result);
        EXPECT_EQ(Changes(w, start), c.changes);
    }
}

TEST_F(Timing, APauseKeyInAMenuTogglesTheMusicAndIsTakenOnce) {
    // Each press of Pause while a menu waits flips the music's switch and is used up.
    const struct {
        int presses;
        int32_t status;  // the music's switch afterwards, from on
    } cases[] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.presses << " presses");
        s = menutest::Script{};
        SoundStatus = 1;
        Paused = false;
        CP_iteminfo info{76, 55, 2, 0, 24};
        CP_itemtype items[2] = {{1, "Alpha", nullptr}, {1, "Beta", nullptr}};
        for (int k = 0; k < c.presses; k++) s.Keys({SDLK_PAUSE});
        s.Keys({SDLK_RETURN});
        EXPECT_EQ(HandleMenu(&info, items, nullptr), 0);
        EXPECT_TRUE(s.Done());
        EXPECT_EQ(SoundStatus, c.status);
        EXPECT_FALSE(Paused);
    }
    SoundStatus = 1;
}

TEST_F(Timing, ALetterJumpRepaintsTheItemLeftInItsOrdinaryColour) {
    // From "Alpha" the S jumps to "Sound": the cursor's old item goes back to the ordinary
    // colour of a normal item, the new one is in the highlight colour.
    CA_CacheGrChunk(PIC_MENU_CURSOR1);
    CA_CacheGrChunk(PIC_MENU_CURSOR2);
    CP_iteminfo info{76, 55, 3, 0, 24};
    CP_itemtype items[3] = {{1, "Alpha", nullptr}, {1, "Bravo", nullptr}, {1, "Sound", nullptr}};
    DrawMenu(&info, items);
    const int x0 = info.x + info.textoffset;
    ASSERT_TRUE(Holds(x0, info.y, x0 + 2, info.y + 8, color_hlite[1]));
    s.Keys({SDLK_s, SDLK_RETURN});
    EXPECT_EQ(HandleMenu(&info, items, nullptr), 2);
    EXPECT_TRUE(Holds(x0, info.y, x0 + 2, info.y + 8, color_norml[1]));
    EXPECT_FALSE(Holds(x0, info.y, x0 + 2, info.y + 8, color_hlite[1]));
    EXPECT_TRUE(Holds(x0, info.y + 26, x0 + 2, info.y + 34, color_hlite[1]));
    EXPECT_TRUE(Holds(x0, info.y + 13, x0 + 2, info.y + 21, color_norml[1]));
}

}  // namespace
