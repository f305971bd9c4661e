// Hand-built views with pages of their own (no data set): a hall with pillars and a door, a
// corridor, a crowd of sprites, a wall filling the view, and doors ajar beside a moving push
// wall. Shared by the frame-hash test and the render benchmark.
#pragma once

#include <vector>

#include "ca.h"
#include "draw.h"
#include "game.h"

namespace synthetic {

constexpr int SPRITEPAGES = 16;
constexpr int WALLCODES = 8;
constexpr int SPRITESTART = 2 * WALLCODES + 8;  // wall pages, then the eight door pages

inline std::vector<std::vector<byte>> &Pages() {
    static std::vector<std::vector<byte>> pages;
    return pages;
}

inline const byte *Page(int page) {
    if (page >= SPRITESTART) page = SPRITESTART + (page - SPRITESTART) % SPRITEPAGES;
    return Pages()[size_t(page)].data();
}
inline int SpriteStart() { return SPRITESTART; }

// A sprite with two posts per column and transparent gaps, like a figure with limbs.
inline std::vector<byte> Figure(int seed) {
    std::vector<byte> page;
    auto put = [&](unsigned v) {
        page.push_back(byte(v));
        page.push_back(byte(v >> 8));
    };
    const int left = 8, right = 55;
    put(left);
    put(right);
    const size_t offsets = page.size();
    for (int i = left; i <= right; i++) put(0);
    const size_t texels = page.size();
    for (int r = 0; r < 64; r++) page.push_back(byte(160 + (r * 3 + seed) % 64));
    for (int i = left; i <= right; i++) {
        const unsigned at = unsigned(page.size());
        page[offsets + 2 * size_t(i - left)] = byte(at);
        page[offsets + 2 * size_t(i - left) + 1] = byte(at >> 8);
        const int headtop = 4 + (i % 5), legtop = 30 + (i % 7);
        put(unsigned(26 * 2));
        put(unsigned(texels));
        put(unsigned(headtop * 2));
        put(unsigned(63 * 2));
        put(unsigned(texels));
        put(unsigned(legtop * 2));
        put(0);
    }
    return page;
}

// Points the renderer at the scenes' own pages.
inline void UsePages() {
    Pages().clear();
    for (int p = 0; p < SPRITESTART; p++) {
        std::vector<byte> page(4096);
        for (int u = 0; u < 64; u++)
            for (int v = 0; v < 64; v++) page[size_t(u * 64 + v)] = byte((u * 3 + v * 5 + p * 17) & 0xFF);
        Pages().push_back(page);
    }
    for (int s = 0; s < SPRITEPAGES; s++) Pages().push_back(Figure(s));
    DrawGetPage = Page;
    DrawSpriteStart = SpriteStart;
    DrawPickupHook = nullptr;
}

inline statestruct standing{1, 0, 0, nullptr, nullptr, nullptr};

enum Scene { OPENROOM, CORRIDOR, SPRITES, CLOSEWALL, DOORS, SCENES };
inline const char *const names[SCENES] = {"room", "corridor", "sprites", "wall", "doors"};

inline void Build(Scene scene) {
    WorldReset();
    mapon = 0;
    gamestate.episode = 0;
    objcount = 1;
    player->next = nullptr;
    lastobj = player;
    for (int i = 0; i < MAPSIZE; i++)
        tilemap[i][0] = tilemap[i][63] = tilemap[0][i] = tilemap[63][i] = byte(1 + i % WALLCODES);
    auto place = [](fixed x, fixed y, int angle) {
        player->x = x;
        player->y = y;
        player->tx = uint16_t(x >> TILESHIFT);
        player->ty = uint16_t(y >> TILESHIFT);
        player->angle = int16_t(angle);
    };
    switch (scene) {
    case OPENROOM:
        for (int x = 12; x < 60; x += 8)
            for (int y = 12; y < 56; y += 10) tilemap[x][y] = byte(2 + (x + y) % (WALLCODES - 1));
        tilemap[63][32] = DOORBIT | 0;
        doorobjlist[0] = doorobj{63, 32, 1, 0, dm_closed, 0};
        place(TileCentre(3), TileCentre(33), 8);
        break;
    case CORRIDOR:
        for (int x = 1; x < 63; x++)
            for (int y = 1; y < 63; y++)
                if (y < 31 || y > 33) tilemap[x][y] = byte(1 + (x / 3) % WALLCODES);
        place(TileCentre(2), TileCentre(32), 3);
        break;
    case SPRITES:
        for (int x = 8; x < 40; x += 2)
            for (int y = 20; y < 46; y += 3) {
                statstruct *s = laststatobj++;
                *s = statstruct{uint8_t(x), uint8_t(y), int16_t((x + y) % SPRITEPAGES), &spotvis[x][y], 0, 0};
            }
        for (int i = 0; i < 60; i++) {
            objstruct *ob = &objlist[objcount++];
            *ob = objstruct{};
            ob->x = TileCentre(6 + (i % 10) * 3);
            ob->y = TileCentre(22 + (i / 10) * 4);
            ob->tx = uint16_t(ob->x >> TILESHIFT);
            ob->ty = uint16_t(ob->y >> TILESHIFT);
            ob->state = &standing;
            ob->dir = dirtype(i % 8);
            ob->objclass = cl_guard;
            lastobj->next = ob;
            ob->prev = lastobj;
            lastobj = ob;
        }
        place(TileCentre(3), TileCentre(33), 0);
        break;
    case CLOSEWALL:
        place(TileCentre(1) - 0x2000, TileCentre(32), 180);
        break;
    case DOORS:
        // A wall across the view with three doors in it, closed, ajar and locked, their jambs,
        // and a push wall halfway into the tile in front of the middle door.
        for (int y = 20; y < 44; y++) tilemap[20][y] = byte(JAMBBIT | (1 + y % WALLCODES));
        for (int d = 0; d < 3; d++) {
            const int y = 26 + 6 * d;
            tilemap[20][y] = byte(DOORBIT | d);
            doorobjlist[d] = doorobj{20, uint8_t(y), 1, uint8_t(d == 2 ? 1 : 0), dm_closed, 0};
            doorposition[d] = uint16_t(d == 1 ? 0x9000 : 0);
        }
        doorobjlist[3] = doorobj{20, 44, 1, 5, dm_closed, 0};
        tilemap[20][44] = DOORBIT | 3;
        doornum = 4;
        tilemap[14][30] = tilemap[14][29] = PWALLMARK;
        pwallx = 14;
        pwally = 30;
        pwalldir = 0;
        pwallpos = 29;
        pwalltile = 3;
        pwallstate = 1;
        place(TileCentre(8), TileCentre(32) + 0x3000, 20);
        break;
    default: break;
    }
    gamestate.weapon = 1;
    gamestate.gunframe = 0;
}

}  // namespace synthetic
