// The player's screenshot key: the PNG it writes, where it goes, and its notice on screen.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "generated_engine.h"
#include "ca.h"
#include "clock.h"
#include "gamedir.h"
#include "numbers.h"
#include "shot.h"
#include "srctree.h"
#include "vh.h"
#include "vl.h"

namespace {

std::vector<uint8_t> GamePalette768() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; i++) {
        p[size_t(3 * i)] = gamepal[i].r;
        p[size_t(3 * i + 1)] = gamepal[i].g;
        p[size_t(3 * i + 2)] = gamepal[i].b;
    }
    return p;
}

void WriteFile(const std::string &path, const std::vector<uint8_t> &bytes) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// Indices of a picture of distinct game colours, read back by an independent PNG reader.
TEST(ShotPng, APictureReadsBackIndexForIndex) {
    ScratchDir dir;
    constexpr int w = 7, h = 3, pitch = 16;
    uint8_t pixels[pitch * h];
    std::memset(pixels, 0xEE, sizeof pixels);  // bytes past each row's end are not part of it
    const uint8_t distinct[] = {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 32, 40, 48, 64, 80, 128};
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) pixels[y * pitch + x] = distinct[y * w + x];
    const std::vector<uint8_t> png = PNG_EncodeIndexed(pixels, w, h, pitch, gamepal);
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    WriteFile("shot.png", png);
    const std::vector<uint8_t> palette = GamePalette768();
    const mkdata::IndexedImage image = mkdata::ReadIndexedPng("shot.png", palette.data());
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    for (int i = 0; i < w * h; i++) EXPECT_EQ(image.index[size_t(i)], distinct[i]) << i;
}

TEST(ShotPng, NamesAreTakenInTurnAndNothingIsOverwritten) {
    ScratchDir dir;
    const std::string set = GameDataSetName();
    EXPECT_EQ(ShotFileName(dir.path()), dir.path() + "/" + set + "-0000.png");
    WriteFile(set + "-0000.png", {1});
    ASSERT_EQ(symlink("/nonexistent", (set + "-0001.png").c_str()), 0);  // a dangling link is taken too
    EXPECT_EQ(ShotFileName(dir.path()), dir.path() + "/" + set + "-0002.png");
}

class Shot : public GeneratedEngine {
  protected:
    static void SetUpTestSuite() { StartEngineOn(BUILD_A ? "qv1" : "avl"); }
};

std::vector<uint8_t> BufferPixels() {
    std::vector<uint8_t> out;
    for (unsigned y = 0; y < screenHeight; y++) {
        const uint8_t *row = static_cast<const uint8_t *>(screenBuffer->pixels) + y * screenBuffer->pitch;
        out.insert(out.end(), row, row + screenWidth);
    }
    return out;
}

// The key writes what the screen shows into the pictures folder (the game folder without one),
// shows a notice over it for two seconds, then puts the picture back.
TEST_F(Shot, TheKeyWritesThePictureShownAndANoticeThatGoesAgain) {
    const char *oldHome = std::getenv("HOME");
    const std::string savedHome = oldHome ? oldHome : "";
    const std::string home = dir->path() + "/home", set = GameDataSetName();
    ASSERT_EQ(mkdir(home.c_str(), 0700), 0);
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_CONFIG_HOME");

    screenWidth = 640;
    screenHeight = 400;
    VL_SetVGAPlaneMode();
    VH_Startup();
    CA_CacheScreen(BUILD_A ? 87 : 92);
    VH_UpdateScreen();
    const std::vector<uint8_t> shown = BufferPixels();
    const std::vector<uint8_t> palette = GamePalette768();

    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLK_PRINT;
    ASSERT_EQ(SDL_PushEvent(&event), 0);
    IN_ProcessEvents();
    EXPECT_EQ(LastScan, 0) << "the key goes no further";
    const std::string inGameFolder = dir->path() + "/" + set + "-0000.png";
    ASSERT_EQ(access(inGameFolder.c_str(), R_OK), 0) << "no pictures folder: the game folder";
    mkdata::IndexedImage image = mkdata::ReadIndexedPng(inGameFolder, palette.data());
    ASSERT_EQ(image.width, 640);
    ASSERT_EQ(image.height, 400);
    // Colours the palette holds twice read back as the first of them: compare colours.
    for (size_t i = 0; i < shown.size(); i++) {
        const SDL_Color a = gamepal[shown[i]], b = gamepal[image.index[i]];
        ASSERT_TRUE(a.r == b.r && a.g == b.g && a.b == b.b) << "pixel " << i;
    }
    EXPECT_NE(BufferPixels(), shown) << "the notice is on screen";

    CLK_Delay(1999);  // the engine's clock is the test's: this advances it
    IN_ProcessEvents();
    EXPECT_NE(BufferPixels(), shown) << "still within its two seconds";
    CLK_Delay(1);
    IN_ProcessEvents();
    EXPECT_EQ(BufferPixels(), shown) << "the notice has gone and the picture is whole";

    ASSERT_EQ(mkdir((home + "/Pictures").c_str(), 0700), 0);
    TakeScreenshot();
    EXPECT_EQ(access((home + "/Pictures/" + set + "-0000.png").c_str(), R_OK), 0) << "into the pictures folder";
    // A screen drawn anew before the notice is due stays as drawn.
    CA_CacheScreen(BUILD_A ? 89 : 92);
    const std::vector<uint8_t> redrawn = BufferPixels();
    CLK_Delay(2000);
    IN_ProcessEvents();
    EXPECT_EQ(BufferPixels(), redrawn);

    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    screenWidth = 320;
    screenHeight = 240;
    VL_SetVGAPlaneMode();
    VH_Startup();
}

}  // namespace
