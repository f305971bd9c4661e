// Whole frames of the 3D view, pixel for pixel: hashes of the 8-bit screen buffer and of the
// 32-bit screen after ThreeDRefresh, for generated-level views and hand-built views at several
// resolutions and both large view sizes, against hashes stored when the drawing was known good.
// Any change to the clear, the posts, the sprites, the column copy or the present that moves a
// single pixel shows here. TALVORN_FRAMEHASH_PRINT=1 prints the table of the current drawing.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "level_scenes.h"
#include "numbers.h"
#include "synthetic_scenes.h"
#include "testutil.h"
#include "screen_check.h"
#include "view_screen.h"
#include "vh.h"
#include "vl.h"

namespace {

struct Resolution {
    unsigned w, h;
};
constexpr Resolution kResolutions[] = {{320, 200}, {640, 400}, {1920, 1200}, {3840, 2400}};
constexpr int kViewSizes[] = {19, 21};

struct Stored {
    const char *scene;
    unsigned w, h;
    int viewsize;
    uint64_t hash;
};

void OpenScreen(Resolution r, int size) { OpenViewScreen(r.w, r.h, size); }

// One frame as the play loop draws it, from a cleared screen buffer.
uint64_t Frame() {
    for (unsigned y = 0; y < screenHeight; y++)
        std::memset(static_cast<byte *>(screenBuffer->pixels) + y * screenBuffer->pitch, 0, screenWidth);
    ThreeDRefresh();
    uint64_t h = levelscenes::Hash(nullptr, 0);
    for (unsigned y = 0; y < screenHeight; y++)
        h = levelscenes::Hash(static_cast<const byte *>(screenBuffer->pixels) + y * screenBuffer->pitch, screenWidth, h);
    for (unsigned y = 0; y < screenHeight; y++)
        h = levelscenes::Hash(static_cast<const byte *>(screen->pixels) + y * screen->pitch, 4 * screenWidth, h);
    return h;
}

bool Printing() { return std::getenv("TALVORN_FRAMEHASH_PRINT") != nullptr; }

// Compares every frame with its stored hash; with printing on, prints the table instead.
template <typename Draw>
void CheckFrames(const char *table, const Stored *stored, size_t count, const char *const *scenes, int nscenes,
                 Draw draw) {
    int checked = 0;
    for (const Resolution r : kResolutions)
        for (const int size : kViewSizes)
            for (int s = 0; s < nscenes; s++) {
                OpenScreen(r, size);
                const uint64_t h = draw(s);
                if (Printing()) {
                    std::printf("    {\"%s\", %u, %u, %d, 0x%016" PRIx64 "ull},  // %s\n", scenes[s], r.w, r.h, size,
                                h, table);
                    continue;
                }
                const Stored *want = nullptr;
                for (size_t i = 0; i < count; i++)
                    if (std::string(stored[i].scene) == scenes[s] && stored[i].w == r.w && stored[i].h == r.h &&
                        stored[i].viewsize == size)
                        want = &stored[i];
                ASSERT_NE(want, nullptr) << table << " " << scenes[s] << " " << r.w << "x" << r.h << " size " << size;
                EXPECT_EQ(h, want->hash) << table << " " << scenes[s] << " " << r.w << "x" << r.h << " size " << size;
                checked++;
            }
    if (!Printing()) {
        EXPECT_EQ(size_t(checked), count) << table;  // every stored frame was drawn
    }
}

// Hand-built views with pages of their own: independent of the data set.
#if BUILD_A
const Stored kSynthetic[] = {
#include "frame_hashes_synthetic_a.inc"
};
#else
const Stored kSynthetic[] = {
#include "frame_hashes_synthetic_b.inc"
};
#endif

// Level 1 of the generated data set; the hashes hold while the builder generates the same
// level and the same pages for what its views show, which the fingerprint tells.
#if BUILD_A
constexpr const char *kSet = "qv1";
#include "frame_hashes_level_a.inc"
#else
constexpr const char *kSet = "avl";
#include "frame_hashes_level_b.inc"
#endif

class FrameHash : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        CloseViewScreen();
    }
};

TEST_F(FrameHash, HandBuiltViewsDrawAsStored) {
    synthetic::UsePages();
    CheckFrames("synthetic", kSynthetic, std::size(kSynthetic), synthetic::names, synthetic::SCENES, [](int s) {
        synthetic::Build(synthetic::Scene(s));
        return Frame();
    });
}

// A frame is drawn a strip of columns at a time: at screen widths and view sizes whose view
// window starts anywhere within a cache line, it shows what the drawing steps give in turn over
// the whole view (clear, walls, sprites far to near, weapon, the copy into the screen buffer).
TEST_F(FrameHash, StripsDrawWhatTheStepsDraw) {
    synthetic::UsePages();
    const Resolution odd[] = {{1366, 768}, {800, 600}, {1000, 700}};
    for (const Resolution r : odd)
        for (const int size : {4, 11, 17, 20, 21})
            for (int s = 0; s < synthetic::SCENES; s++) {
                OpenScreen(r, size);
                synthetic::Build(synthetic::Scene(s));
                byte *pixels = static_cast<byte *>(screenBuffer->pixels);
                const size_t bytes = size_t(screenBuffer->pitch) * screenHeight;
                std::memset(pixels, 0, bytes);
                ThreeDRefresh();
                const std::vector<byte> frame(pixels, pixels + bytes);

                std::memset(pixels, 0, bytes);
                std::memset(spotvis, 0, sizeof spotvis);
                spotvis[player->tx][player->ty] = 1;
                CalcViewVariables();
                VGAClearScreen();
                WallRefresh();
                DrawScaleds();
                DrawPlayerWeapon();
                DrawPresentView(pixels, screenBuffer->pitch);
                ASSERT_TRUE(std::equal(frame.begin(), frame.end(), pixels))
                    << synthetic::names[s] << " " << r.w << "x" << r.h << " size " << size;
            }
}

// A screen whose pixels were lost: the next update must bring back every one of them.
void ScrambleScreen() {
    for (unsigned y = 0; y < screenHeight; y++)
        std::memset(static_cast<byte *>(screen->pixels) + y * screen->pitch, 0xA5, 4 * screenWidth);
    VH_ScreenLost();
}

// A font whose glyphs are solid blocks taller than the frame counter's box.
std::vector<byte> TallFont() {
    constexpr int WIDTH = 6, HEIGHT = 14;
    std::vector<byte> chunk(sizeof(fontstruct) + WIDTH * HEIGHT, 1);
    fontstruct font{};
    font.height = HEIGHT;
    for (int c = 0; c < 256; c++) {
        font.location[c] = int16_t(sizeof(fontstruct));
        font.width[c] = WIDTH;
    }
    std::memcpy(chunk.data(), &font, sizeof font);
    return chunk;
}

// Every pixel of the screen is the screen buffer's pixel through the buffer's palette, wherever
// the view window lies, with the frame counter over the view, after a change of palette and
// after a rectangle was left out of an update that the palette changed before.
TEST_F(FrameHash, ScreenShowsTheBufferThroughItsPalette) {
    synthetic::UsePages();
    std::vector<byte> font = TallFont();
    grsegs[STARTFONT] = font.data();
    grsegsize[STARTFONT] = int32_t(font.size());
    const Resolution odd[] = {{1366, 768}, {1000, 700}, {321, 200}};
    for (const int threads : {1, 5})
        for (const Resolution r : odd)
            for (const int size : {11, 20, 21}) {
                DrawSetThreads(threads);
                OpenScreen(r, size);
                synthetic::Build(synthetic::SPRITES);
                const std::string where = std::to_string(r.w) + "x" + std::to_string(r.h) + " size " +
                                          std::to_string(size) + " threads " + std::to_string(threads);
                ScrambleScreen();
                ThreeDRefresh();
                EXPECT_TRUE(ScreenShowsBuffer()) << where;

                fpscounter = true;
                ScrambleScreen();
                ThreeDRefresh();
                fpscounter = false;
                EXPECT_TRUE(ScreenShowsBuffer()) << where << " with the frame counter";

                SDL_Color shifted[256];
                for (int i = 0; i < 256; i++) shifted[i] = SDL_Color{byte(255 - i), byte(i), byte(i / 2), 0};
                VL_SetPalette(shifted);
                ScrambleScreen();
                ThreeDRefresh();
                EXPECT_TRUE(ScreenShowsBuffer()) << where << " after a change of palette";

                VH_PresentedAhead(int(viewscreenx), int(viewscreeny), int(viewwidth), int(viewheight));
                SDL_SetColors(screenBuffer, gamepal, 0, 256);
                VH_UpdateScreen();
                EXPECT_TRUE(ScreenShowsBuffer()) << where << " when the palette changed after the view was drawn";
                VL_SetPalette(gamepal);
            }
    DrawSetThreads(0);
    grsegs[STARTFONT] = nullptr;
    grsegsize[STARTFONT] = 0;
}

// The pages the renderer reads while the level's frames are drawn: with the level's map planes
// they make the fingerprint of what the frames show.
const byte *(*pageFilePage)(int page);
bool pageRead[1 << 16];
const byte *RecordedPage(int page) {
    if (page >= 0 && page < int(std::size(pageRead))) pageRead[page] = true;
    return pageFilePage(page);
}

TEST_F(FrameHash, GeneratedLevelViewsDrawAsStored) {
    const std::string builder = std::string(TALVORN_BINARY_DIR) + "/talvorn-mkdata";
    ASSERT_EQ(access(builder.c_str(), X_OK), 0) << "no data-set builder in " << TALVORN_BINARY_DIR;
    ScratchDir dir;
    const std::string command = builder + " generate --set " + kSet + " --out " + dir.path() + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    uint32_t clockMs = 1000;
    CLK_SetManual(&clockMs);
    levelscenes::LoadLevel(kSet, 0);
    levelscenes::Scene scenes[levelscenes::SCENES];
    levelscenes::FindScenes(scenes);
    uint64_t content = levelscenes::Hash(mapsegs[0], MAPAREA * sizeof(word));
    content = levelscenes::Hash(mapsegs[1], MAPAREA * sizeof(word), content);

    struct Drawn {
        int scene;
        Resolution r;
        int size;
        uint64_t hash;
    };
    std::vector<Drawn> drawn;
    std::fill(std::begin(pageRead), std::end(pageRead), false);
    for (const Resolution r : kResolutions)
        for (const int size : kViewSizes)
            for (int s = 0; s < levelscenes::SCENES; s++) {
                OpenScreen(r, size);
                DrawUsePageFile();
                pageFilePage = DrawGetPage;
                DrawGetPage = RecordedPage;
                levelscenes::Place(scenes[s]);
                drawn.push_back({s, r, size, Frame()});
            }
    for (int page = 0; page < ChunksInFile && page < int(std::size(pageRead)); page++)
        if (pageRead[page]) content = levelscenes::Hash(PM_GetPage(page), PM_GetPageSize(page), content);
    levelscenes::UnloadLevel();
    CLK_SetManual(nullptr);

    if (Printing()) {
        std::printf("constexpr uint64_t kLevelContent = 0x%016" PRIx64 "ull;\nconst Stored kLevel[] = {\n", content);
        for (const Drawn &d : drawn)
            std::printf("    {\"%s\", %u, %u, %d, 0x%016" PRIx64 "ull},\n", scenes[d.scene].name, d.r.w, d.r.h, d.size,
                        d.hash);
        std::printf("};\n");
        return;
    }
    if (content != kLevelContent) {
        GTEST_SKIP() << "level 1 or the pages its views show changed (fingerprint 0x" << std::hex << content
                     << "): take the level hashes again with TALVORN_FRAMEHASH_PRINT=1 from a known-good renderer";
    }
    ASSERT_EQ(drawn.size(), std::size(kLevel));
    for (const Drawn &d : drawn) {
        const Stored *want = nullptr;
        for (const Stored &k : kLevel)
            if (std::string(k.scene) == scenes[d.scene].name && k.w == d.r.w && k.h == d.r.h && k.viewsize == d.size)
                want = &k;
        ASSERT_NE(want, nullptr) << scenes[d.scene].name << " " << d.r.w << "x" << d.r.h << " size " << d.size;
        EXPECT_EQ(d.hash, want->hash) << scenes[d.scene].name << " " << d.r.w << "x" << d.r.h << " size " << d.size;
    }
}

}  // namespace
