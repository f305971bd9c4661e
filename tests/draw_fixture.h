// Shared fixture of the renderer tests: a screen of a chosen size, in-memory wall and sprite
// pages, and an open 64 by 64 grid.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "agent.h"
#include "ca.h"
#include "draw.h"
#include "game.h"
#include "vl.h"

namespace drawtest {

// Wall pages: texel (u, v) is u in the upper half (rows 0..31) and 100 + page in the lower half,
// so a drawn post tells both the texture column and the page.
constexpr int WALLPAGES = 16;  // wall codes 1..4 use pages 0..7, doors and jambs 8..15
constexpr int SPRITES = 8;
inline const byte &CEILING = vgaCeiling[0];  // the ceiling of level 0

inline int PageMark(int page) { return 100 + page; }

inline std::vector<std::vector<byte>> &Pages() {
    static std::vector<std::vector<byte>> pages;
    return pages;
}

// Sprite numbers past the fixture's own repeat them, so every weapon frame has a page.
inline const byte *FixturePage(int page) {
    EXPECT_GE(page, 0);
    if (page >= int(Pages().size()) && page >= WALLPAGES) page = WALLPAGES + (page - WALLPAGES) % SPRITES;
    return Pages().at(size_t(page)).data();
}
inline int FixtureSpriteStart() { return WALLPAGES; }

// A sprite shape record of one colour covering columns left..right and rows top..bottom - 1.
inline std::vector<byte> SolidSprite(int left, int right, int top, int bottom, byte colour) {
    std::vector<byte> page;
    auto put = [&](unsigned v) {
        page.push_back(byte(v));
        page.push_back(byte(v >> 8));
    };
    put(unsigned(left));
    put(unsigned(right));
    const size_t offsets = page.size();
    for (int i = left; i <= right; i++) put(0);
    const size_t texels = page.size();
    for (int r = 0; r < 64; r++) page.push_back(colour);
    for (int i = left; i <= right; i++) {
        const unsigned at = unsigned(page.size());
        page[offsets + 2 * size_t(i - left)] = byte(at);
        page[offsets + 2 * size_t(i - left) + 1] = byte(at >> 8);
        put(unsigned(bottom * 2));
        put(unsigned(texels));  // texel base: texel of row j is page[texels + j]
        put(unsigned(top * 2));
        put(0);
    }
    return page;
}

// Sets up a screen of width by height and a view of the given size, wall and sprite pages,
// an empty level and the player at the centre of tile (32, 32) facing east.
class DrawFixture : public ::testing::Test {
protected:
    std::vector<int16_t> angles;
    std::vector<int32_t> heights;

    void SetUp() override { Screen(320, 200, 20); }

    void Screen(unsigned width, unsigned height, int size) {
        screenWidth = width;
        screenHeight = height;
        const unsigned sx = width / 320, sy = height / 200;
        scaleFactor = sx < sy ? sx : sy;
        angles.assign(width, 0);
        heights.assign(width, 0);
        pixelangle = angles.data();
        wallheight = heights.data();
        BuildTables();
        SetupWalls();
        NewViewSize(size);

        WorldReset();
        mapon = 0;
        objcount = 1;
        player->state = nullptr;
        player->next = nullptr;
        lastobj = player;
        gamestate.weapon = -1;
        Place(32, 32, 0x8000, 0x8000, 0);

        Pages().clear();
        for (int p = 0; p < WALLPAGES; p++) {
            std::vector<byte> page(4096);
            for (int u = 0; u < 64; u++)
                for (int v = 0; v < 64; v++) page[size_t(u * 64 + v)] = byte(v < 32 ? u : PageMark(p));
            Pages().push_back(page);
        }
        for (int s = 0; s < SPRITES; s++) Pages().push_back(SolidSprite(0, 63, 0, 64, byte(200 + s)));
        DrawGetPage = FixturePage;
        DrawSpriteStart = FixtureSpriteStart;
        DrawPickupHook = nullptr;
    }

    void TearDown() override {
        DrawUsePageFile();
        DrawPickupHook = GetBonus;
        DrawShutdown();
        pixelangle = nullptr;
        wallheight = nullptr;
        WorldReset();
    }

    // The player at a position inside tile (tx, ty), facing `angle` degrees.
    void Place(int tx, int ty, fixed fx, fixed fy, int angle) {
        player->x = (fixed(tx) << TILESHIFT) + fx;
        player->y = (fixed(ty) << TILESHIFT) + fy;
        player->tx = uint16_t(tx);
        player->ty = uint16_t(ty);
        player->angle = int16_t(angle);
    }

    // Draws walls only, as a frame does before the sprites.
    void Walls() {
        std::memset(spotvis, 0, sizeof spotvis);
        CalcViewVariables();
        VGAClearScreen();
        WallRefresh();
    }

    static byte Pixel(int x, int y) { return vbuf[x * vbufPitch + y]; }

    // The two middle columns look straight along the view angle.
    static int Middle() { return viewwidth / 2; }

    // Height value of a surface at depth d straight ahead.
    static int HeightAt(fixed depth) { return heightnumerator / (depth >> 8); }

    // The texel column shown by column x: read from the upper quarter of its post.
    static int TexelColumn(int x) {
        const int h = std::min(wallheight[x] >> 3, viewheight);
        return Pixel(x, viewheight / 2 - h / 2);
    }
    // The page shown by column x: read from the lower quarter of its post.
    static int PageShown(int x) {
        const int h = std::min(wallheight[x] >> 3, viewheight - 2);
        return Pixel(x, viewheight / 2 + h / 2) - 100;
    }
};

}  // namespace drawtest
