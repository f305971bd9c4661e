// Trigonometric tables, projection and view window sizes.

#include "draw_fixture.h"

using drawtest::DrawFixture;

// Entries are whole degrees and values are 16.16 fixed point cut toward zero: the sine of 1 degree
// is about 1143.8 / 65536 and is stored as 1143. Entries 361 and 449 repeat 1 and 89, so the table
// must run on past a full turn.
TEST(DrawTables, SineAndTangentCheckValues) {
    BuildTables();
    const struct {
        int entry;
        int32_t value;
    } sines[] = {{0, 0},       {1, 1143},   {45, 46340}, {47, 47930},  {89, 65526}, {90, 65536},
                 {180, 0},     {270, -65536}, {359, -1143}, {361, 1143}, {449, 65526}};
    for (const auto &c : sines) EXPECT_EQ(sintable[c.entry], c.value) << "sine " << c.entry;
    EXPECT_EQ(costable[0], 65536);
    EXPECT_EQ(costable[90], 0);
    EXPECT_EQ(costable[180], -65536);

    // An entry covers a tenth of a degree and holds the tangent at the middle of that step: entry
    // 0 is tan 0.05 and entry 899 is tan 89.95, which keeps the infinite tangent of 90 degrees out
    // of the table.
    const struct {
        int entry;
        int32_t value;
    } tangents[] = {{0, 57}, {448, 65193}, {449, 65421}, {450, 65650}, {899, 75098708}};
    for (const auto &c : tangents) EXPECT_EQ(finetangent[c.entry], c.value) << "tangent " << c.entry;
    for (int i = 1; i < 900; i++) ASSERT_GT(finetangent[i], finetangent[i - 1]) << i;
}

TEST_F(DrawFixture, ProjectionOfTheDefaultScreen) {
    Screen(320, 240, 19);
    EXPECT_EQ(viewwidth, 304);
    // Half the width times 44800 / 32768, cut to a whole number: 152 gives 207.8, so 207; at size
    // 20, 160 gives 218.75, so 218.
    EXPECT_EQ(scale, 207);
    EXPECT_EQ(heightnumerator, 211968);
    EXPECT_EQ(pixelangle[0], 360);
    EXPECT_EQ(pixelangle[303], -360);
    // The width is even, so the view axis falls between two middle columns, and both get angle 0.
    // Angles are positive to the left of it.
    EXPECT_EQ(pixelangle[151], 0);
    EXPECT_EQ(pixelangle[152], 0);
    Screen(320, 240, 20);
    EXPECT_EQ(scale, 218);
}

struct WindowCase {
    int size;
    int width, height, x, y;
};

TEST_F(DrawFixture, ViewWindowsOfTheDefaultScreen) {
    // Size 10 by hand: width 10 * 320 / 20 = 160, height 10 * 8 * 240 / 200 = 96, x = (320 - 160)
    // / 2 = 80, y = (240 - 40 - 96) / 2 = 52, where 40 is the status bar.
    const WindowCase cases[] = {{4, 64, 38, 128, 81},  {10, 160, 96, 80, 52}, {19, 304, 182, 8, 9},
                                {20, 320, 200, 0, 0},  {21, 320, 240, 0, 0}};
    for (const auto &c : cases) {
        Screen(320, 240, c.size);
        EXPECT_EQ(viewsize, c.size);
        EXPECT_EQ(viewwidth, c.width) << c.size;
        EXPECT_EQ(viewheight, c.height) << c.size;
        EXPECT_EQ(viewscreenx, c.x) << c.size;
        EXPECT_EQ(viewscreeny, c.y) << c.size;
        EXPECT_EQ(screenofs, c.y * 320 + c.x) << c.size;
        EXPECT_EQ(centerx, c.width / 2 - 1);
        EXPECT_EQ(shootdelta, c.width / 10);
    }
}

// Every view size at the resolutions people use: the window lies inside the screen above the
// status bar, centred, and the ray angles are antisymmetric and spread over the same field of view.
TEST_F(DrawFixture, EveryViewSizeAtEveryResolution) {
    const unsigned resolutions[][2] = {{320, 200}, {640, 400},   {640, 480},  {1280, 800},
                                       {1920, 1200}, {2560, 1600}, {3840, 2400}};
    for (const auto &r : resolutions)
        for (int size = 4; size <= 21; size++) {
            Screen(r[0], r[1], size);
            SCOPED_TRACE(testing::Message() << r[0] << "x" << r[1] << " size " << size);
            const int sf = int(scaleFactor);
            const unsigned wanted = size >= 20 ? r[0] : unsigned(size) * r[0] / 20;
            const double tall = size == 21 ? r[1] : size == 20 ? r[1] - 40.0 * sf : size * 8.0 * r[1] / 200;
            ASSERT_EQ(viewwidth, int(wanted & ~15u));
            // Heights are cut to an even number: size 13 on 480 lines gives 249.6, then 249, then
            // 248.
            ASSERT_EQ(viewheight, int(unsigned(tall)) & ~1);
            if (size == 21) {
                ASSERT_EQ(screenofs, 0);
                ASSERT_EQ(viewheight, int(r[1]));
            } else {
                ASSERT_EQ(viewscreenx * 2 + viewwidth, int(r[0]) - (int(r[0]) - viewwidth) % 2);
                ASSERT_GE(viewscreeny, 0);
                ASSERT_LE(viewscreeny + viewheight, int(r[1]) - 40 * sf);
                ASSERT_LE(int(r[1]) - 40 * sf - (viewscreeny + viewheight) - viewscreeny, 1);
                ASSERT_EQ(screenofs, viewscreeny * int(r[0]) + viewscreenx);
            }
            ASSERT_EQ(scale, int(viewwidth / 2 * double(0x5700 + 0x5800) / 32768));
            const int half = viewwidth / 2;
            for (int i = 0; i < half; i++) {
                ASSERT_EQ(pixelangle[half - 1 - i], -pixelangle[half + i]);
                if (i) {
                    // Equal neighbours are allowed because wide views have several columns per
                    // angle step. Column 0 of this walk is skipped, as its neighbour belongs to
                    // the right half.
                    ASSERT_GE(pixelangle[half - 1 - i], pixelangle[half - i]);
                }
            }
            ASSERT_GE(pixelangle[0], 350);
            ASSERT_LE(pixelangle[0], 362);
        }
}

// ShowViewSize draws the border a size would give and leaves the current view alone.
TEST_F(DrawFixture, ShowViewSizeDrawsTheWouldBeWindow) {
    Screen(320, 240, 19);
    SDL_Surface *surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 8, 0, 0, 0, 0);
    ASSERT_NE(surface, nullptr);
    SDL_Surface *oldcur = curSurface;
    const unsigned oldpitch = curPitch;
    // The border is drawn through these two globals, so they are switched together and put back
    // before the surface is freed.
    curSurface = surface;
    curPitch = unsigned(surface->pitch);
    auto pixel = [&](int x, int y) { return static_cast<const byte *>(surface->pixels)[y * surface->pitch + x]; };

    // The fill differs from the expected 0, so a pixel that was not drawn fails the check.
    SDL_FillRect(surface, nullptr, 99);
    ShowViewSize(10);  // 160 by 96 at (80, 52)
    EXPECT_EQ(viewwidth, 304);
    EXPECT_EQ(viewheight, 182);
    EXPECT_EQ(pixel(80, 52), 0);
    // The window's last pixel: 80 + 160 - 1 and 52 + 96 - 1.
    EXPECT_EQ(pixel(239, 147), 0);
    EXPECT_EQ(pixel(40, 100), bordercol) << "outside the would-be window";

    SDL_FillRect(surface, nullptr, 99);
    ShowViewSize(21);
    EXPECT_EQ(pixel(0, 0), 0);
    EXPECT_EQ(pixel(319, 239), 0);
    EXPECT_EQ(viewwidth, 304);
    EXPECT_EQ(viewheight, 182);

    curSurface = oldcur;
    curPitch = oldpitch;
    SDL_FreeSurface(surface);
}
