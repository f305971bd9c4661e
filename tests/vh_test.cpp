// Pictures, latches, proportional text, the screen update and the fizzle fade.

#include <cstring>
#include <tuple>
#include <vector>

#include "screen_check.h"
#include "video_fixture.h"

using videotest::GrSet;
using videotest::VideoMode;

namespace {

// A 320 by 240 window with a graphics set loaded and the latches made.
class Drawing : public ::testing::Test {
  protected:
    // The order matters. The extension is set before the files are written and opened, and the
    // latches and the font chunk are loaded from the opened set. The pen and the font settings are
    // globals, so they are put at known values for each test.
    void SetUp() override {
        std::strcpy(graphext, "tst");
        videotest::WriteGraphics(set.Files());
        CAL_SetupGrFile();
        LoadLatchMem();
        CA_CacheGrChunk(STARTFONT);
        VL_ClearScreen(0);
        fontnumber = 0;
        fontcolor = 15;
        px = py = 0;
    }
    // Runs before the members are destroyed, so the window and the scratch directory still exist
    // while the latches and the graphics file are released.
    void TearDown() override {
        VH_Shutdown();
        CAL_ShutdownGrFile();
    }
    static byte At(int x, int y) { return VideoMode::BufferAt(x, y); }
    // The right and bottom bounds are exclusive, and blank means colour 0, the value SetUp cleared
    // the buffer to.
    static bool Blank(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (At(x, y)) return false;
        return true;
    }
    // Members are built in this order and destroyed in reverse: the directory must be current
    // before SetUp writes the graphics files into it, and it goes last.
    ScratchDir dir;
    VideoMode mode{320, 240, 16};
    GrSet set;
};

TEST_F(Drawing, PictureXIsRoundedDownToEight) {
    CA_CacheGrChunk(STARTPICS);
    VWB_DrawPic(13, 5, STARTPICS);  // 16 by 8
    // The set's pictures are indexed from 0, so a chunk number becomes an index by subtracting
    // STARTPICS.
    const mkdata::Picture &p = set.pictures[0];
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(At(8 + x, 5 + y), p.pixels[size_t(y) * 16 + size_t(x)]);
    // x 13 rounds down to 8, so the 16 columns land on 8..23 and the strips on both sides must
    // stay empty.
    EXPECT_TRUE(Blank(0, 0, 8, 240));
    EXPECT_TRUE(Blank(24, 0, 320, 240));
}

TEST_F(Drawing, UncachedOrBadPicturesDrawNothing) {
    VWB_DrawPic(0, 0, STARTPICS);  // not cached
    VWB_DrawPic(0, 0, STARTPICS + 2);  // no such picture in the set
    EXPECT_TRUE(Blank(0, 0, 320, 240));
}

TEST_F(Drawing, LatchPictureCornerCountsColumnsOfEight) {
    // Only x counts in eights: column 16 is pixel 128, while y 64 is already in pixels.
    LatchDrawPic(16, 64, STARTLATCHPICS);  // 24 by 16
    const mkdata::Picture &p = set.pictures[size_t(STARTLATCHPICS - STARTPICS)];
    EXPECT_EQ(At(128, 64), p.pixels[0]);
    EXPECT_EQ(At(128 + 23, 64 + 15), p.pixels[size_t(15) * 24 + 23]);
    EXPECT_TRUE(Blank(0, 0, 128, 240));
    EXPECT_TRUE(Blank(128 + 24, 0, 320, 240));
    LatchDrawPic(0, 0, STARTLATCHPICS + 1);  // absent from the set: no latch, nothing drawn
    EXPECT_TRUE(Blank(0, 0, 128, 240));
}

TEST_F(Drawing, TilesComeFromLatchZero) {
    // The fixture's tiles show their own number as colour, so the pixel value tells which tile was
    // drawn. Tile 9 at 40,16 covers x 40..47 and y 16..23.
    VWB_DrawTile8(40, 16, 9);
    EXPECT_EQ(At(40, 16), 9);
    EXPECT_EQ(At(47, 23), 9);
    EXPECT_EQ(At(48, 16), 0);
    VWB_DrawTile8(0, 0, 71);
    EXPECT_EQ(At(7, 7), 71);
}

TEST_F(Drawing, LinesIncludeBothEnds) {
    VWB_Hlin(10, 12, 3, 7);
    // Both end pixels must hold 7 for the sum to be 14.
    EXPECT_EQ(At(10, 3) + At(12, 3), 14);
    EXPECT_EQ(At(13, 3), 0);
    // The vertical line takes its two y values first, then x: rows 20 to 22 in column 5.
    VWB_Vlin(20, 22, 5, 8);
    EXPECT_EQ(At(5, 22), 8);
    EXPECT_EQ(At(5, 23), 0);
    VWB_Plot(300, 199, 9);
    EXPECT_EQ(At(300, 199), 9);
    // Unlike the lines, a bar takes a width and a height: 2 from x 0 fills columns 0 and 1 and
    // leaves column 2 clear.
    VWB_Bar(0, 100, 2, 2, 4);
    EXPECT_EQ(At(1, 101), 4);
    EXPECT_EQ(At(2, 101), 0);
}

TEST_F(Drawing, TextAdvancesAndDrawsOnlySetPixels) {
    px = 10;
    py = 20;
    VWB_DrawPropString("A A");
    EXPECT_EQ(px, 10 + 2 + 1 + 2);
    // 'A' is 2 wide, 3 high: rows 10, 11, 01.
    EXPECT_EQ(At(10, 20), 15);
    EXPECT_EQ(At(11, 20), 0);
    EXPECT_EQ(At(10, 21), 15);
    EXPECT_EQ(At(11, 21), 15);
    EXPECT_EQ(At(10, 22), 0);
    EXPECT_EQ(At(11, 22), 15);
    EXPECT_EQ(At(12, 20), 0);  // the space
    EXPECT_EQ(At(13, 20), 15);
    unsigned short w, h;
    VW_MeasurePropString("A A", &w, &h);
    EXPECT_EQ(w, 5);
    EXPECT_EQ(h, 3);
    // An empty string has no width but still reports the font's height.
    VW_MeasurePropString("", &w, &h);
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 3);
}

TEST_F(Drawing, ZeroWidthCharactersDrawNothing) {
    px = 50;
    // The z after \x02 is not a hex digit, so it ends the escape and counts as a character of its
    // own. All four characters have width 0, which is why the pen stays at 50.
    VWB_DrawPropString("\x01\x02zz");
    EXPECT_EQ(px, 50);
    EXPECT_TRUE(Blank(0, 0, 320, 240));
}

TEST_F(Drawing, TextIsClippedToTheSurface) {
    const char *text = "AAAAAAAAAA";
    // Each start pushes the ten glyphs over a different edge or far outside the surface. The pen
    // must still advance by the full 10 * 2 = 20, so clipping may drop pixels but not movement.
    for (auto [x, y] : {std::pair{315, 5}, std::pair{-3, 5}, std::pair{100, 238}, std::pair{100, -2},
                        std::pair{100000, 100000}, std::pair{-100000, 10}}) {
        px = x;
        py = y;
        VWB_DrawPropString(text);
        EXPECT_EQ(px, x + 20);
    }
    // From 315 the third glyph starts at 319, and only its first column is on the surface.
    EXPECT_EQ(At(319, 5), 15);
    EXPECT_EQ(At(0, 6), 15);   // the second column of a glyph that starts at -1
    EXPECT_EQ(At(100, 238), 15);
    EXPECT_EQ(At(101, 0), 15);  // the last row of a glyph that starts two rows above
}

TEST_F(Drawing, TextAtScaleTwoFillsSquares) {
    // The fixture's 320 by 240 mode is still open, so video is shut down before the larger one
    // starts, and the latches are then made again for it.
    VL_Shutdown();
    VideoMode big(640, 400, 32);
    LoadLatchMem();
    px = 1;
    py = 1;
    VWB_DrawPropString("A");
    // At scale 2 font pixel (1,1) covers 2..3 on both axes. The clear second column of row 0
    // starts at x 4, and the set one of row 2 covers x 4..5, y 6..7.
    EXPECT_EQ(VideoMode::BufferAt(2, 2), 15);
    EXPECT_EQ(VideoMode::BufferAt(3, 3), 15);
    EXPECT_EQ(VideoMode::BufferAt(4, 2), 0);
    EXPECT_EQ(VideoMode::BufferAt(5, 7), 15);
}

// The present path converts the buffer to the screen's depth through the current palette.
class Present : public ::testing::TestWithParam<int> {};

TEST_P(Present, ScreenShowsTheBufferInItsDepth) {
    VideoMode mode(640, 480, GetParam());
    // The xor pattern differs between neighbouring pixels, so a wrong pitch or a shifted row shows
    // up. The cast to byte wraps it to 0..255 and so runs through the whole palette.
    for (int y = 0; y < 480; y++)
        for (int x = 0; x < 640; x++) static_cast<byte *>(screenBuffer->pixels)[y * screenBuffer->pitch + x] = byte(x ^ y);
    VH_UpdateScreen();
    for (int y = 0; y < 480; y += 13)
        for (int x = 0; x < 640; x += 11) ASSERT_EQ(VideoMode::ScreenAt(x, y), VideoMode::Shown(byte(x ^ y), curpal));

    // A new palette shows at the next update; in 8-bit modes the device's colours change instead.
    SDL_Color other[256];
    // Red runs backwards and green forwards, so all 256 entries differ from each other.
    for (int i = 0; i < 256; i++) other[i] = SDL_Color{byte(255 - i), byte(i), byte(i / 2), 0};
    VL_SetPalette(other);
    VH_UpdateScreen();
    for (int x = 0; x < 640; x += 37) ASSERT_EQ(VideoMode::ScreenAt(x, 3), VideoMode::Shown(byte(x ^ 3), other));
}

INSTANTIATE_TEST_SUITE_P(Video, Present, ::testing::Values(8, 16, 24, 32));

// A rectangle of the buffer turned into the screen's pixels: every pixel inside shows its colour
// and nothing outside changes, whatever the rectangle's edges and however its rows mix runs of
// one colour (a run of 16 alike, 15 alike and one other, single pixels) with other colours.
class ConvertRect : public ::testing::TestWithParam<std::tuple<int, bool>> {};

TEST_P(ConvertRect, InsideShowsTheBufferOutsideStays) {
    const auto [bits, stream] = GetParam();
    VideoMode mode(640, 400, bits);
    VH_UpdateScreen();  // the table of the buffer's palette
    struct Rect {
        int x, y, w, h;
    };
    const Rect rects[] = {{0, 0, 640, 400}, {1, 3, 1, 5},     {3, 7, 15, 9},   {5, 2, 17, 40},
                          {13, 0, 33, 19},  {17, 11, 250, 23}, {600, 390, 40, 10}, {4, 30, 16, 20}};
    std::vector<Uint32> before(size_t(640) * 400);
    for (const Rect &r : rects) {
        // Row y holds runs of y % 19 + 1 pixels, each run one colour; rows 0 and 1 single pixels.
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 640; x++)
                static_cast<byte *>(screenBuffer->pixels)[y * screenBuffer->pitch + x] =
                    byte(7 * ((x + 3 * y) / (y % 19 + 1)) + r.x);
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 640; x++) before[size_t(y) * 640 + x] = ScreenPixel(unsigned(x), unsigned(y));
        VH_ConvertRect(r.x, r.y, r.w, r.h, stream);
        for (int y = 0; y < 400; y++)
            for (int x = 0; x < 640; x++) {
                const bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                const Uint32 want = inside ? ExpectedScreenPixel(VideoMode::BufferAt(x, y)) : before[size_t(y) * 640 + x];
                ASSERT_EQ(ScreenPixel(unsigned(x), unsigned(y)), want)
                    << "pixel " << x << "," << y << " of " << r.x << "," << r.y << " " << r.w << "x" << r.h;
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Video, ConvertRect,
                         ::testing::Combine(::testing::Values(16, 24, 32), ::testing::Bool()));

// Bits for y are the fewest that can number the rows: 200 and 240 need 8, 480 needs 9, 600 needs
// 10. The mask's highest bit matches the x and y bits together: 640 by 480 takes 10 + 9 = 19 bits,
// and the top bit of 0x40023 is bit 18.
TEST(Fizzle, ParametersFollowTheScreenSize) {
    const struct {
        unsigned w, h;
        int bitsy, mask;
    } cases[] = {{320, 240, 8, 0x12000}, {320, 200, 8, 0x12000}, {640, 480, 9, 0x40023},
                 {1920, 1200, 11, 0x300000}, {3840, 2400, 12, 0xE10000}, {960, 600, 10, 0x90000}};
    for (const auto &c : cases) {
        screenWidth = c.w;
        screenHeight = c.h;
        VH_Startup();
        EXPECT_EQ(rndbits_y, c.bitsy) << c.w << "x" << c.h;
        EXPECT_EQ(rndmask, c.mask) << c.w << "x" << c.h;
    }
    // The loop wrote the global screen size directly, without a VideoMode.
    ResetParameters();
}

// Screen size, depth, and the rectangle faded.
struct FizzleCase {
    unsigned w, h;
    int bits;
    int x, y;
    unsigned rw, rh, frames;
    // GoogleTest finds this by argument lookup and prints a readable case instead of raw bytes
    // when a test fails.
    friend void PrintTo(const FizzleCase &c, std::ostream *os) {
        *os << c.w << "x" << c.h << "x" << c.bits << " rect " << c.rw << "x" << c.rh << " in " << c.frames;
    }
};

class Fizzles : public ::testing::TestWithParam<FizzleCase> {};

TEST_P(Fizzles, EveryPixelOfTheRectangleArrivesAndNothingElse) {
    const FizzleCase &c = GetParam();
    VideoMode mode(c.w, c.h, c.bits);
    SDL_FillRect(screen, nullptr, 0);
    // The fill is what pixels outside the rectangle must still hold after the fade.
    const Uint32 untouched = SDL_MapRGB(screen->format, 1, 2, 3);
    SDL_FillRect(screen, nullptr, untouched);
    for (unsigned y = 0; y < c.h; y++)
        for (unsigned x = 0; x < c.w; x++)
            static_cast<byte *>(screenBuffer->pixels)[y * screenBuffer->pitch + x] = byte(1 + (x * 7 + y * 3) % 250);
    EXPECT_FALSE(FizzleFade(screenBuffer, screen, c.x, c.y, c.rw, c.rh, c.frames, false));
    for (unsigned y = 0; y < c.h; y++)
        for (unsigned x = 0; x < c.w; x++) {
            // The rectangle is half open: x 8 with width 304 covers 8..311.
            const bool in = int(x) >= c.x && x < c.x + c.rw && int(y) >= c.y && y < c.y + c.rh;
            const Uint32 expected = in ? VideoMode::Shown(byte(1 + (x * 7 + y * 3) % 250), curpal)
                                       : (c.bits == 8 ? (untouched & 0xFF) : untouched);
            ASSERT_EQ(VideoMode::ScreenAt(int(x), int(y)), expected) << x << "," << y;
        }
    // About `frames` tics, paced by the clock.
    const uint32_t tics = mode.clock * 7 / 100;
    // The clock counts milliseconds and a second has 70 tics, so 1000 ms gives 1000 * 7 / 100 =
    // 70. The division rounds down, hence the slack on both bounds.
    EXPECT_LE(tics, c.frames + 1);
    // The lower bound needs at least two pixels a frame. The 3 by 2 rectangle has 6 pixels for 70
    // frames, so it is only held to the upper bound.
    if (uint64_t(c.rw) * c.rh >= 2 * c.frames) {
        EXPECT_GE(tics + 2, c.frames);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Video, Fizzles,
    ::testing::Values(FizzleCase{320, 240, 16, 0, 0, 320, 240, 20},  // 3840 a frame, done in frame 20
                      FizzleCase{320, 240, 8, 8, 8, 304, 182, 70},   // the view window
                      FizzleCase{320, 200, 24, 0, 0, 320, 160, 70},
                      FizzleCase{320, 240, 32, 100, 100, 3, 2, 70},  // fewer pixels than frames
                      FizzleCase{320, 240, 32, 0, 0, 320, 240, 0},   // no frames: all at once
                      // Sizes where the one value the order never reaches is a pixel.
                      FizzleCase{960, 600, 32, 0, 0, 960, 600, 20}, FizzleCase{1600, 1200, 16, 0, 0, 1600, 1200, 20},
                      FizzleCase{1920, 1200, 32, 0, 0, 1920, 1200, 20}));

}  // namespace
