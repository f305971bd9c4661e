// Low-level video: the palette, the mode at every depth, fades, scale factors and the bounds of
// the primitives.

#include <array>
#include <cstring>
#include <vector>
#include <tuple>

#include "video_fixture.h"

using videotest::VideoMode;

namespace {

// Six-bit levels from 0 to 63 become level * 255 / 63 with the fraction dropped: 2F is 47, and 47
// * 255 / 63 = 190.2 gives 190. The hex triples beside the checks are the levels before widening.
TEST(GamePalette, SixBitLevelsWidenRoundingDown) {
    // The fourth byte must be zero as well, since other tests compare whole palettes with memcmp,
    // which takes in that byte.
    auto is = [](int i, int r, int g, int b) {
        return gamepal[i].r == r && gamepal[i].g == g && gamepal[i].b == b && gamepal[i].unused == 0;
    };
    EXPECT_TRUE(is(0, 0, 0, 0));
    EXPECT_TRUE(is(1, 0, 0, 170));
    EXPECT_TRUE(is(6, 170, 85, 0));    // 2A1500
    EXPECT_TRUE(is(15, 255, 255, 255));
    EXPECT_TRUE(is(101, 4, 190, 0));   // 012F00: level 1 becomes 4
    EXPECT_TRUE(is(255, 153, 0, 137)); // 260022
    // The two builds have different colours at entries 166 and 167, so each build checks its own
    // pair.
    if (BUILD_A) {
        EXPECT_TRUE(is(166, 182, 32, 255));  // 2D083F
        EXPECT_TRUE(is(167, 170, 0, 255));   // 2A003F
    } else {
        EXPECT_TRUE(is(166, 0, 56, 0));      // 000E00
        EXPECT_TRUE(is(167, 0, 40, 0));      // 000A00
    }
}

// Both ends and some values with a remainder: 32 * 255 / 63 = 129.5 gives 129, and 62 gives
// 250.95, cut to 250. Rounding to nearest would fail here.
TEST(GamePalette, ConvertPaletteWidensTriples) {
    const unsigned char levels[6] = {63, 21, 1, 0, 32, 62};
    SDL_Color out[2];
    VL_ConvertPalette(levels, out, 2);
    EXPECT_EQ(out[0].r, 255);
    EXPECT_EQ(out[0].g, 85);
    EXPECT_EQ(out[0].b, 4);
    EXPECT_EQ(out[1].g, 129);
    EXPECT_EQ(out[1].b, 250);
}

// The factor is the smaller of w / 320 and h / 200, both in whole numbers. 640 by 300 gives 2 and
// 1, so 1; 1000 by 201 gives 3 and 1, so 1 again.
TEST(ScaleFactor, SmallerOfTheTwoRatios) {
    const struct {
        unsigned w, h, factor;
    } cases[] = {{320, 200, 1}, {320, 240, 1}, {640, 400, 2}, {640, 300, 1}, {640, 480, 2},
                 {960, 600, 3}, {1920, 1200, 6}, {2560, 1600, 8}, {3840, 2400, 12}, {1000, 201, 1}};
    for (const auto &c : cases) EXPECT_EQ(VL_ScaleFactorFor(c.w, c.h), c.factor) << c.w << "x" << c.h;
}

// Modes of every supported depth and a few sizes.
class Modes : public ::testing::TestWithParam<std::tuple<unsigned, unsigned, int>> {};

TEST_P(Modes, OpenWithTheGamePaletteAndAnEightBitBuffer) {
    const auto [w, h, bits] = GetParam();
    VideoMode mode(w, h, bits);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->format->BitsPerPixel, bits);
    EXPECT_EQ(screen->w, int(w));
    EXPECT_EQ(screenBuffer->format->BitsPerPixel, 8);
    // Drawing starts out aimed at the 8-bit buffer, not at the screen, whatever depth the screen
    // has.
    EXPECT_EQ(curSurface, screenBuffer);
    EXPECT_EQ(curPitch, bufferPitch);
    EXPECT_EQ(scaleFactor, VL_ScaleFactorFor(w, h));
    EXPECT_EQ(0, std::memcmp(curpal, gamepal, sizeof curpal));
    // Only 8-bit colours are the device's. The SDL 1.2 interface over SDL2 (versions 1.2.50 and
    // later) keeps the palette itself and reports no hardware palette.
    if (SDL_Linked_Version()->patch < 50) {
        EXPECT_EQ((screen->flags & SDL_HWPALETTE) != 0, bits == 8);
    }
    // An ASSERT, because the loop below reads through this pointer. At other depths the palette
    // must be null, and the loop's own condition keeps it from running.
    ASSERT_EQ(screen->format->palette != nullptr, bits == 8);
    for (int i = 0; bits == 8 && i < 256; i++) {
        const SDL_Color &c = screen->format->palette->colors[i];
        EXPECT_TRUE(c.r == gamepal[i].r && c.g == gamepal[i].g && c.b == gamepal[i].b) << "colour " << i;
    }
    ASSERT_NE(pixelangle, nullptr);
    // The stored values are not checked. The writes show that both arrays reach the last physical
    // column, w - 1, rather than stopping at a logical width of 320.
    pixelangle[w - 1] = 1;  // one entry per physical column
    wallheight[w - 1] = 1;
    char caption[64] = "";
    char *title = nullptr;
    SDL_WM_GetCaption(&title, nullptr);
    // The copy stops one byte short of the zeroed array, so the text stays terminated however long
    // the title is. With no title the caption stays empty and the comparison below fails.
    if (title) std::strncpy(caption, title, sizeof caption - 1);
    EXPECT_STREQ(caption, BUILD_A ? "Drelkast 3D" : "Ashveil");
}

TEST_P(Modes, FadesEndOnTheirTargetsPacedByTheClock) {
    const auto [w, h, bits] = GetParam();
    VideoMode mode(w, h, bits);
    // Index 15 is white in the game palette, so the faded and the restored screen differ clearly
    // at the pixel read later.
    SDL_FillRect(screenBuffer, nullptr, 15);
    VH_UpdateScreen();

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    for (const SDL_Color &c : curpal) ASSERT_TRUE(c.r == 0 && c.g == 0 && c.b == 0);
    EXPECT_TRUE(screenfaded);
    // Nothing in the test moves the clock, so its value is the time the fade itself took: 8 ms for
    // each of 30 steps and 8 more, 248 in all.
    EXPECT_EQ(mode.clock, 8u + 30 * 8);
    // On an 8-bit screen ScreenAt returns the palette index, which a fade leaves alone, so the
    // comparison with black makes sense only at the other depths.
    if (bits != 8) {
        EXPECT_EQ(VideoMode::ScreenAt(int(w) - 1, int(h) - 1), SDL_MapRGB(screen->format, 0, 0, 0));
    }

    VL_FadeIn(0, 255, gamepal, 30);
    EXPECT_EQ(0, std::memcmp(curpal, gamepal, sizeof curpal));
    EXPECT_FALSE(screenfaded);
    // The bottom right pixel is the last one a conversion reaches. Shown gives the plain index 15
    // at 8 bits and the mapped white otherwise.
    EXPECT_EQ(VideoMode::ScreenAt(int(w) - 1, int(h) - 1), VideoMode::Shown(15, gamepal));

    // The quick fade to a colour fills every entry, whatever part was faded.
    VL_FadeOut(10, 20, 43, 0, 0, 10);
    // Level 43 widens to 43 * 255 / 63 = 174. The loop takes in entries outside 10..20, which must
    // have changed too.
    for (const SDL_Color &c : curpal) ASSERT_TRUE(c.r == 174 && c.g == 0 && c.b == 0);
}

// One width, two heights and four depths make eight modes, all at scale factor 1.
INSTANTIATE_TEST_SUITE_P(Video, Modes,
                         ::testing::Combine(::testing::Values(320u), ::testing::Values(200u, 240u),
                                            ::testing::Values(8, 16, 24, 32)));
// Larger modes are picked singly rather than combined: their scale factors are 2, 3 and 6, and the
// largest size runs at both 24 and 8 bits.
INSTANTIATE_TEST_SUITE_P(VideoLarge, Modes,
                         ::testing::Values(std::make_tuple(640u, 480u, 16), std::make_tuple(960u, 600u, 32),
                                           std::make_tuple(1920u, 1200u, 24), std::make_tuple(1920u, 1200u, 8)));

class Primitives : public ::testing::Test {
  protected:
    // 640 by 400 gives scale factor 2, which the expected coordinates in the tests below rely on.
    // Each test gets a newly opened mode with its clock at 0.
    VideoMode mode{640, 400, 16};
    // Reads the 8-bit buffer, so a test sees what was drawn as palette indices without first
    // updating the screen.
    byte At(int x, int y) const { return VideoMode::BufferAt(x, y); }
};

TEST_F(Primitives, OneStepFadeAndNoStepFadeSetTheEndState) {
    VL_FadeIn(0, 255, gamepal, 1);
    EXPECT_EQ(0, std::memcmp(curpal, gamepal, sizeof curpal));
    // The same rule as for longer fades: 8 ms and one step of 8 ms.
    EXPECT_EQ(mode.clock, 16u);
    VL_FadeOut(0, 255, 63, 63, 63, 0);  // no steps: straight to the end state
    for (const SDL_Color &c : curpal) ASSERT_TRUE(c.r == 255 && c.g == 255 && c.b == 255);
    EXPECT_TRUE(screenfaded);
}

// Every palette a fade shows: step i of n has start + i * (target - start) / n in each
// component (truncating toward zero) over the faded entries, the others untouched; the target
// itself comes only with the end state, after the last step.
std::vector<std::array<SDL_Color, 256>> shownPalettes;

// Records each palette shown through the hook, then works out every step again from the start and
// target colours and compares them entry by entry.
TEST_F(Primitives, FadeStepsFollowTheirFormula) {
    VL_PaletteShownHook = [](const SDL_Color *p) {
        // The palette is copied at once, because the pointer is only good for looking at the
        // colours of this step; the fade goes on to change them.
        std::array<SDL_Color, 256> copy;
        std::memcpy(copy.data(), p, sizeof(SDL_Color) * 256);
        shownPalettes.push_back(copy);
    };
    SDL_Color start[256];
    // Red rises, green falls and blue rises at half the speed, so the differences to the target
    // have both signs and the truncation is tested in both directions.
    for (int j = 0; j < 256; j++) start[j] = SDL_Color{byte(j), byte(255 - j), byte(j / 2 + 3), 0};
    struct Case {
        bool out;
        int first, last, steps;
    };
    // A part of the palette fading out, all of it fading in, and the last six entries with a step
    // count that seldom divides the differences evenly.
    for (const Case c : {Case{true, 10, 20, 4}, Case{false, 0, 255, 3}, Case{true, 250, 255, 7}}) {
        SCOPED_TRACE(testing::Message() << (c.out ? "out" : "in") << " " << c.first << ".." << c.last);
        VL_SetPalette(start);
        // Cleared after the start palette is set, so that anything shown by setting it is not
        // counted as a step of the fade.
        shownPalettes.clear();
        SDL_Color target[256];
        if (c.out) {
            VL_FadeOut(c.first, c.last, 43, 21, 63, c.steps);
            for (SDL_Color &t : target) t = SDL_Color{174, 85, 255, 0};  // levels x 255 / 63
        } else {
            // VL_FadeIn takes finished 8-bit colours, whereas VL_FadeOut takes levels up to 63, so
            // only the other branch has to widen its target.
            VL_FadeIn(c.first, c.last, gamepal, c.steps);
            std::memcpy(target, gamepal, sizeof target);
        }
        // The steps run from 0 to steps - 1, and step 0 is the start palette itself. The one extra
        // palette is the end state.
        ASSERT_EQ(shownPalettes.size(), size_t(c.steps) + 1);
        for (int i = 0; i < c.steps; i++) {
            for (int j = 0; j < 256; j++) {
                const SDL_Color &s = start[j], &t = target[j], &got = shownPalettes[size_t(i)][size_t(j)];
                const bool faded = j >= c.first && j <= c.last;
                ASSERT_EQ(got.r, faded ? s.r + i * (t.r - s.r) / c.steps : s.r) << "step " << i << " entry " << j;
                // In the first case entry 11 has green 244 and target 85. Step 1 of 4 gives 244 +
                // (-159) / 4 = 244 - 39 = 205; rounding down would give 204.
                ASSERT_EQ(got.g, faded ? s.g + i * (t.g - s.g) / c.steps : s.g) << "step " << i << " entry " << j;
                ASSERT_EQ(got.b, faded ? s.b + i * (t.b - s.b) / c.steps : s.b) << "step " << i << " entry " << j;
            }
        }
        // Entries outside the faded range therefore jump: in the first case entry 0 keeps its
        // start colour through step 3 and then takes the target at once.
        for (int j = 0; j < 256; j++) {  // the end state sets all 256 entries to the target
            const SDL_Color &t = target[j];
            const SDL_Color &got = shownPalettes.back()[size_t(j)];
            ASSERT_TRUE(got.r == t.r && got.g == t.g && got.b == t.b) << "entry " << j;
        }
    }
    VL_PaletteShownHook = nullptr;
}

// A fade's work is bounded at every screen size: every step is shown while the steps of a fade
// turn at most 30 screens of 3840 by 2400 into new colours; a larger screen shows fewer steps,
// spread over the fade and ending with its last, still 8 ms apart, and the end state.
int fadeShown;
// The palette shown last, which after a fade is its end state. It lives outside the test because
// the hook captures nothing.
SDL_Color fadeLast[256];

// 7680 by 4800 has four times the pixels of 3840 by 2400, so a budget of 30 of the smaller screens
// pays for 30 / 4 = 7.5 conversions, which is 7 whole steps.
TEST(FadeWork, LargeScreensShowFewerStepsOfTheSameFade) {
    const struct {
        unsigned w, h;
        int shown;  // steps of a 30-step fade on the screen
    } cases[] = {{640, 400, 30}, {3840, 2400, 30}, {7680, 4800, 7}};
    VL_PaletteShownHook = [](const SDL_Color *p) {
        fadeShown++;
        std::memcpy(fadeLast, p, sizeof fadeLast);
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        VideoMode mode(c.w, c.h, 32);
        constexpr uint64_t budget = uint64_t(30) * 3840 * 2400;
        const uint64_t screenPixels = uint64_t(c.w) * c.h;
        for (const bool out : {true, false}) {
            fadeShown = 0;
            // A copy of the counters, so that the difference taken later leaves out the work of
            // opening the mode and of the fade before.
            const vhwork_t before = vhwork;
            const uint32_t started = mode.clock;
            if (out)
                VL_FadeOut(0, 255, 0, 0, 0, 30);
            else
                VL_FadeIn(0, 255, gamepal, 30);
            EXPECT_EQ(fadeShown, c.shown + 1) << "the steps and the end state";
            // The end state is converted on top of the budget, hence one more screen. At 3840 by
            // 2400 the 30 steps and the end state meet this limit exactly.
            EXPECT_LE(vhwork.converted - before.converted, budget + screenPixels);
            EXPECT_EQ(mode.clock - started, 8u + 30 * 8) << "the fade keeps its time";
            for (const SDL_Color &e : fadeLast) {
                // The distance of the element from the start of the array is its palette index.
                const SDL_Color want = out ? SDL_Color{0, 0, 0, 0} : gamepal[&e - fadeLast];
                ASSERT_TRUE(e.r == want.r && e.g == want.g && e.b == want.b);
            }
            EXPECT_EQ(VideoMode::ScreenAt(int(c.w) - 1, int(c.h) - 1),
                      VideoMode::Shown(0, out ? fadeLast : gamepal));
        }
    }
    VL_PaletteShownHook = nullptr;
}

// A 16- or 24-bit depth the display lacks is shown on a screen of the display's format with the
// very pixels SDL's own emulation gives: the buffer in the asked depth, copied into the screen.
TEST(EmulatedDepth, ScreenShowsTheAskedDepthsColours) {
    for (const int asked : {16, 24}) {
        SCOPED_TRACE(testing::Message() << "asked " << asked);
        VideoMode mode(320, 200, 32);
        // Must follow the opening of the mode, whose constructor sets screenBits to 32. The screen
        // keeps its 32-bit format and only the asked depth changes.
        screenBits = asked;  // what a display of 32 bits gives for a depth it lacks
        byte *pixels = static_cast<byte *>(screenBuffer->pixels);
        // A row of 320 pixels runs through all 256 indices, so every colour is put to the test.
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) pixels[y * screenBuffer->pitch + x] = byte(x + y * 7);
        SDL_Color colours[256];
        for (int i = 0; i < 256; i++) colours[i] = SDL_Color{byte(i * 5 + 3), byte(255 - i), byte(i * 3 + 1), 0};
        VL_SetPalette(colours);  // shows the buffer in the new colours

        // Builds the expected picture with SDL alone and compares it with the screen. It reads the
        // buffer when called, so the same check serves after the palette change and after the
        // fizzle.
        const auto sdlWouldShow = [&] {
            SDL_Surface *depth = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, asked, 0, 0, 0, 0);
            SDL_Surface *out = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 200, 32, screen->format->Rmask,
                                                    screen->format->Gmask, screen->format->Bmask, screen->format->Amask);
            // The first copy reduces the colours to the asked depth, and the second brings them,
            // with that loss, into the screen's own pixel format. A single copy to 32 bits would
            // lose nothing.
            SDL_BlitSurface(screenBuffer, nullptr, depth, nullptr);
            SDL_BlitSurface(depth, nullptr, out, nullptr);
            long wrong = 0, first = -1;
            for (int y = 0; y < 200; y++)
                for (int x = 0; x < 320; x++) {
                    const Uint32 want = reinterpret_cast<const Uint32 *>(static_cast<byte *>(out->pixels) + y * out->pitch)[x];
                    // The count is raised only for a pixel that differs, so first keeps the
                    // earliest one. It packs the place as y * 320 + x, which the message takes
                    // apart again.
                    if (VideoMode::ScreenAt(x, y) != want && wrong++ == 0) first = y * 320 + x;
                }
            SDL_FreeSurface(depth);
            SDL_FreeSurface(out);
            return wrong == 0 ? ::testing::AssertionSuccess()
                              : ::testing::AssertionFailure() << wrong << " pixels differ, the first at " << first % 320
                                                              << "," << first / 320;
        };
        EXPECT_TRUE(sdlWouldShow()) << "after the change of palette";
        // Pixel (200, 0) holds index 200, whose colour is 235, 55, 89. Five bits cannot keep a red
        // of 235, so a screen showing the full colour would mean the depth was ignored.
        const Uint32 full = SDL_MapRGB(screen->format, colours[200].r, colours[200].g, colours[200].b);
        const Uint32 shown = VideoMode::ScreenAt(200, 0);
        if (asked == 16) EXPECT_NE(shown, full) << "16 bits lose the low bits of every colour";

        // A different pattern from the one on the screen, so the second check can pass only if the
        // fizzle really brought over the new pixels.
        for (int y = 0; y < 200; y++)
            for (int x = 0; x < 320; x++) pixels[y * screenBuffer->pitch + x] = byte(x * 3 + y);
        FizzleFade(screenBuffer, screen, 0, 0, 320, 200, 20, false);
        EXPECT_TRUE(sdlWouldShow()) << "after a fizzle";
    }
}

TEST_F(Primitives, PaletteEntriesSetAndRead) {
    VL_SetColor(9, 1, 2, 3);
    int r, g, b;
    VL_GetColor(9, &r, &g, &b);
    // Packs the three components into one number, 1 * 10000 + 2 * 100 + 3. They come back as they
    // were set, without the widening that levels get.
    EXPECT_EQ(r * 10000 + g * 100 + b, 10203);
    SDL_Color copy[256];
    VL_GetPalette(copy);
    EXPECT_EQ(copy[9].b, 3);
    VL_FillPalette(7, 8, 9);
    EXPECT_EQ(curpal[200].g, 8);
}

TEST_F(Primitives, LinesBarsAndPixelsStayInTheirRectangles) {
    VL_ClearScreen(0);
    VL_Hlin(630, 5, 10, 3);  // x + width equals the width: accepted
    EXPECT_EQ(At(639, 5), 3);
    EXPECT_EQ(At(629, 5), 0);
    // Rows 390 to 399 end exactly at the height of 400, so the line is accepted.
    VL_Vlin(2, 390, 10, 4);
    EXPECT_EQ(At(2, 399), 4);
    EXPECT_EQ(At(2, 389), 0);
    // Position and size are physical pixels despite the scale factor of 2: the bar covers columns
    // 10 to 12 and rows 20 to 21 and is not doubled.
    VL_BarScaledCoord(10, 20, 3, 2, 5);
    EXPECT_EQ(At(12, 21), 5);
    EXPECT_EQ(At(13, 21), 0);
    EXPECT_EQ(At(12, 22), 0);
    VL_Plot(639, 399, 6);
    EXPECT_EQ(VL_GetPixel(639, 399), 6);
}

// Every primitive refuses a rectangle one pixel too far: an assertion where they are on,
// otherwise the call draws nothing.
struct OutOfBounds {
    // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    // A plain function pointer, so the lambdas in the list can capture nothing and use only
    // globals.
    void (*call)();
    // Matched against standard error as a regular expression, and only in builds with assertions.
    const char *message;
    friend void PrintTo(const OutOfBounds &c, std::ostream *os) { *os << c.name; }
};

// The mode comes from Primitives and the parameter from the interface class. TestWithParam would
// bring in a second ::testing::Test base.
class Bounds : public Primitives, public ::testing::WithParamInterface<OutOfBounds> {};

// Source pixels for the copying calls, larger than any picture size passed with it. The tests fill
// it with 9, which stands out on a cleared buffer.
static byte picture[64 * 64];

TEST_P(Bounds, OnePixelTooFarIsRefused) {
    VL_ClearScreen(0);
    std::memset(picture, 9, sizeof picture);
#ifdef NDEBUG
    // Without assertions the call returns, and the whole buffer must still be 0: a rectangle
    // clipped to the edge would fail as surely as one drawn in full.
    GetParam().call();
    for (int y = 0; y < 400; y++)
        for (int x = 0; x < 640; x++) ASSERT_EQ(At(x, y), 0) << x << "," << y;
#else
    // The call runs in a child process, so the assertion that ends it leaves this test's own mode
    // alone.
    EXPECT_DEATH(GetParam().call(), GetParam().message);
#endif
}

// Most cases overshoot by one: 630 + 11 and 633 + 8 are both 641 on a width of 640. The part copy
// fits the screen but asks for columns 4 to 11 of a picture 8 wide, so there the source is what
// runs over.
INSTANTIATE_TEST_SUITE_P(
    Video, Bounds,
    ::testing::Values(
        OutOfBounds{"Hlin", [] { VL_Hlin(630, 5, 11, 3); }, "VL_Hlin: Destination rectangle out of bounds!"},
        OutOfBounds{"HlinBelow", [] { VL_Hlin(0, 400, 1, 3); }, "VL_Hlin: Destination rectangle out of bounds!"},
        OutOfBounds{"Vlin", [] { VL_Vlin(2, 390, 11, 3); }, "VL_Vlin: Destination rectangle out of bounds!"},
        OutOfBounds{"VlinRight", [] { VL_Vlin(640, 0, 1, 3); }, "VL_Vlin: Destination rectangle out of bounds!"},
        OutOfBounds{"Plot", [] { VL_Plot(640, 0, 3); }, "VL_Plot: Pixel out of bounds!"},
        OutOfBounds{"PlotNegative", [] { VL_Plot(-1, 0, 3); }, "VL_Plot: Pixel out of bounds!"},
        OutOfBounds{"GetPixel", [] { VL_GetPixel(0, 400); }, "VL_GetPixel: Pixel out of bounds!"},
        OutOfBounds{"Bar", [] { VL_BarScaledCoord(600, 0, 41, 1, 3); }, "VL_BarScaledCoord: Destination rectangle out of bounds!"},
        OutOfBounds{"BarNegative", [] { VL_BarScaledCoord(0, -1, 4, 4, 3); }, "VL_BarScaledCoord: Destination rectangle out of bounds!"},
        // 4 by 4 logical pixels at scale 2 need 8 by 8 physical ones.
        OutOfBounds{"MemToScreen", [] { VL_MemToScreenScaledCoord(picture, 4, 4, 633, 0); },
                    "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!"},
        OutOfBounds{"MemToScreenPart", [] { VL_MemToScreenScaledCoord(picture, 8, 8, 4, 0, 0, 0, 8, 8); },
                    "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Primitives, MemToLatchIsCheckedAgainstTheLatchNotTheScreen) {
    SDL_Surface *latch = SDL_CreateRGBSurface(SDL_SWSURFACE, 16, 8, 8, 0, 0, 0, 0);
    SDL_FillRect(latch, nullptr, 0);
    std::memset(picture, 9, sizeof picture);
    VL_MemToLatch(picture, 8, 8, latch, 8, 0);  // fits exactly
    // The copy covers columns 8 to 15 and rows 0 to 7, so this is its last pixel.
    EXPECT_EQ(static_cast<byte *>(latch->pixels)[7 * latch->pitch + 15], 9);
#ifdef NDEBUG
    // Cleared again, so that pixels of the accepted copy are not taken for pixels of the refused
    // one, whose columns would run to 19 in a latch 16 wide.
    SDL_FillRect(latch, nullptr, 0);
    VL_MemToLatch(picture, 8, 8, latch, 12, 0);  // inside the screen, outside the latch
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 16; x++) ASSERT_EQ(static_cast<byte *>(latch->pixels)[y * latch->pitch + x], 0);
#else
    EXPECT_DEATH(VL_MemToLatch(picture, 8, 8, latch, 12, 0), "VL_MemToLatch: Destination rectangle out of bounds!");
#endif
    SDL_FreeSurface(latch);
}

TEST_F(Primitives, PicturesAreEnlargedByTheScaleFactor) {
    // A 4 by 2 picture in the four-plane layout: pixel (x, y) at x % 4 * 2 + y.
    const byte pic[8] = {10, 14, 11, 15, 12, 16, 13, 17};
    VL_ClearScreen(0);
    VL_MemToScreenScaledCoord(pic, 4, 2, 100, 50);
    // Each source pixel becomes a 2 by 2 block. Offset (3, 2) belongs to source pixel (1, 1),
    // stored at 1 * 2 + 1 = 3 with value 15, and the formula gives 10 + 1 + 4 = 15.
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(At(100 + x, 50 + y), 10 + x / 2 + 4 * (y / 2)) << x << "," << y;
    EXPECT_EQ(At(108, 50), 0);
    EXPECT_EQ(At(100, 54), 0);

    // Part of a picture: columns 1..2 of row 1.
    VL_MemToScreenScaledCoord(pic, 4, 2, 1, 1, 0, 0, 2, 1);
    // Source pixels (1, 1) and (2, 1) hold 15 and 16. Doubled, they fill columns 0 to 3 of rows 0
    // and 1, and column 4 stays clear.
    EXPECT_EQ(At(0, 0), 15);
    EXPECT_EQ(At(3, 1), 16);
    EXPECT_EQ(At(4, 0), 0);
}

TEST_F(Primitives, MungePicTurnsRowsIntoPlanes) {
    byte rows[8 * 2], copy[8 * 2];
    for (int i = 0; i < 16; i++) rows[i] = byte(i);
    std::memcpy(copy, rows, sizeof rows);
    VL_MungePic(rows, 8, 2);
    // Each of the four planes holds 4 bytes, two for each row. Pixel (5, 1) has value 13 and moves
    // to 1 * 4 + 1 * 2 + 1 = 7.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(rows[(x % 4) * 4 + y * 2 + x / 4], copy[y * 8 + x]);
    EXPECT_QUIT(VL_MungePic(rows, 6, 2), "VL_MungePic: Not divisable by 4!");
}

TEST_F(Primitives, LatchCopiesMatchOnBothPaths) {
    SDL_Surface *latch = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 4, 8, 0, 0, 0, 0);
    SDL_SetColors(latch, gamepal, 0, 256);
    // The value tells the place: 40 + y * 8 + x. Rows are found by pitch, which may be larger than
    // the width of 8.
    for (int i = 0; i < 32; i++) static_cast<byte *>(latch->pixels)[(i / 8) * latch->pitch + i % 8] = byte(40 + i);
    VL_ClearScreen(0);
    VL_LatchToScreenScaledCoord(latch, 2, 1, 4, 2, 20, 30);  // scale 2: copied by hand
    EXPECT_EQ(At(20, 30), 40 + 8 + 2);
    // Offset (7, 3) from the target corner halves to (3, 1). Added to the source corner (2, 1)
    // this is latch pixel (5, 2), with value 40 + 16 + 5.
    EXPECT_EQ(At(27, 33), 40 + 16 + 5);
    EXPECT_EQ(At(28, 30), 0);
    SDL_FreeSurface(latch);
}

TEST_F(Primitives, FailedLockSkipsTheDrawing) {
    // A surface without pixels stands for one whose lock failed.
    SDL_Surface *none = SDL_CreateRGBSurfaceFrom(nullptr, 640, 400, 8, 640, 0, 0, 0, 0);
    // The surface has the size of the real buffer, so the calls below lie within bounds and get as
    // far as the lock.
    ASSERT_NE(none, nullptr);
    SDL_Surface *saved = curSurface;
    curSurface = none;
    VL_BarScaledCoord(0, 0, 10, 10, 3);
    VL_Hlin(0, 0, 10, 3);
    VL_Vlin(0, 0, 10, 3);
    VL_Plot(1, 1, 3);
    // With nothing to read, the result is 0 rather than a stray value.
    EXPECT_EQ(VL_GetPixel(1, 1), 0);
    VL_MemToScreenScaledCoord(picture, 4, 4, 0, 0);
    curSurface = saved;
    SDL_FreeSurface(none);
}

}  // namespace
