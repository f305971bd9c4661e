// The screen a player sees over several frames of play, at every depth: after each frame, with
// the status bar changing between frames, the Tab status over the view, a palette flash, the
// frame counter and the player turning, every pixel of the screen is the screen buffer's pixel
// through the buffer's palette, and the screen after the whole run is the stored one. The update
// turns into the screen only what was drawn since the last one, so a pixel it forgets shows here.

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agent.h"
#include "draw.h"
#include "game.h"
#include "generated_engine.h"
#include "in.h"
#include "level_scenes.h"
#include "play.h"
#include "us.h"
#include "vh.h"
#include "screen_check.h"
#include "vl.h"

namespace {

const char *const kSet = BUILD_A ? "qv6" : "avl";

class ScreenUpdate : public GeneratedEngine {
  protected:
    static void SetUpTestSuite() { StartEngineOn(kSet); }
    void TearDown() override {
        GeneratedEngine::TearDown();
        fpscounter = false;
        ClearPaletteShifts();
        VL_SetPalette(gamepal);
        DrawSetThreads(0);
    }
};

uint64_t ScreenHash() {
    uint64_t h = levelscenes::Hash(nullptr, 0);
    for (unsigned y = 0; y < screenHeight; y++)
        h = levelscenes::Hash(static_cast<const byte *>(screen->pixels) + size_t(y) * screen->pitch,
                              size_t(screenWidth) * screen->format->BytesPerPixel, h);
    return h;
}

// Level 1 at the given screen and view size, its play screen drawn as the game loop draws it.
void StartLevel(unsigned w, unsigned h, int bits, int size) {
    screenWidth = w;
    screenHeight = h;
    screenBits = bits;
    VL_SetVGAPlaneMode();
    VH_Startup();
    // What earlier play left behind: the random walk, the frame's tics, a flash, the count the
    // frame counter shows.
    US_InitRndT(0);
    tics = 1;
    ClearPaletteShifts();
    fps = fps_frames = fps_time = 0;
    NewGame(2, 0);
    SetupGameLevel();
    NewViewSize(size);
    DrawPlayScreen();
    VH_UpdateScreen();
}

struct Case {
    unsigned w, h;
    int bits, size, threads;
};

const Case kCases[] = {
    {640, 400, 16, 19, 1}, {640, 400, 24, 19, 3}, {640, 400, 32, 19, 1}, {640, 400, 8, 19, 1},
    {1280, 800, 16, 21, 4}, {1280, 800, 24, 20, 1}, {1280, 800, 32, 19, 4}, {1920, 1200, 32, 21, 8},
};

// The screen after the run of every case, taken from an update that converted the whole
// screen in every frame.
struct Stored {
    unsigned w, h;
    int bits, size;
    uint64_t hash;
};
#if BUILD_A
const Stored kStored[] = {
#include "screen_hashes_a.inc"
};
#else
const Stored kStored[] = {
#include "screen_hashes_b.inc"
};
#endif

TEST_F(ScreenUpdate, FramesWithStatusChangesShowTheBuffer) {
    const bool printing = std::getenv("TALVORN_FRAMEHASH_PRINT") != nullptr;
    for (const Case &c : kCases) {
        DrawSetThreads(c.threads);
        StartLevel(c.w, c.h, c.bits, c.size);
        const std::string where = std::to_string(c.w) + "x" + std::to_string(c.h) + "x" + std::to_string(c.bits) +
                                  " size " + std::to_string(c.size);
        ASSERT_EQ(screen->format->BitsPerPixel, c.bits) << where;
        const auto frame = [&](const char *what) {
            ThreeDRefresh();
            return ScreenShowsBuffer() << " " << where << ", " << what;
        };
        EXPECT_TRUE(frame("first frame"));
        player->angle = (player->angle + 7) % ANGLES;
        EXPECT_TRUE(frame("turned"));
        GivePoints(1500);
        EXPECT_TRUE(frame("score drawn"));
        gamestate.health = 57;
        DrawHealth();
        DrawFace();
        player->angle = (player->angle + 350) % ANGLES;
        EXPECT_TRUE(frame("health and face drawn"));
        EXPECT_TRUE(frame("nothing drawn but the view"));
        Keyboard[SDLK_TAB] = true;
        EXPECT_TRUE(frame("Tab held"));
        Keyboard[SDLK_TAB] = false;
        EXPECT_TRUE(frame("Tab let go"));
        StartDamageFlash(30);
        UpdatePaletteShifts();
        EXPECT_TRUE(ScreenShowsBuffer()) << where << ", the flash shown";
        EXPECT_TRUE(frame("in the flash"));
        fpscounter = true;
        EXPECT_TRUE(frame("frame counter"));
        fpscounter = false;
        ClearPaletteShifts();
        VL_SetPalette(gamepal);
        GiveAmmo(3);
        player->angle = (player->angle + 20) % ANGLES;
        EXPECT_TRUE(frame("after the flash, ammunition drawn"));
        EXPECT_TRUE(frame("last"));
        const uint64_t hash = ScreenHash();
        if (printing) {
            std::printf("    {%u, %u, %d, %d, 0x%016" PRIx64 "ull},\n", c.w, c.h, c.bits, c.size, hash);
            continue;
        }
        const Stored *want = nullptr;
        for (const Stored &s : kStored)
            if (s.w == c.w && s.h == c.h && s.bits == c.bits && s.size == c.size) want = &s;
        ASSERT_NE(want, nullptr) << where;
        EXPECT_EQ(hash, want->hash) << where;
    }
}

}  // namespace
