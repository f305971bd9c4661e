// Sprites: projection, visibility, the far-to-near sort, clipping against walls, the weapon and
// the frame counter.

#include "draw_fixture.h"

using drawtest::DrawFixture;

namespace {

constexpr int S = drawtest::WALLPAGES;
byte SpriteColour(int s) { return byte(200 + s); }

statestruct still{0, 1, 0, nullptr, nullptr, nullptr};

class DrawSprites : public DrawFixture {
protected:
    int picked = 0;
    static DrawSprites *current;

    void SetUp() override {
        Screen(640, 400, 20);
        for (int i = 0; i < MAPSIZE; i++)
            tilemap[i][0] = tilemap[i][63] = tilemap[0][i] = tilemap[63][i] = 1;
        current = this;
    }

    statstruct *Static(int tx, int ty, int shape, uint32_t flags = 0) {
        statstruct *s = laststatobj++;
        *s = statstruct{uint8_t(tx), uint8_t(ty), int16_t(shape), &spotvis[tx][ty], flags, st_dressing};
        return s;
    }

    objstruct *Actor(fixed x, fixed y, statestruct *state) {
        objstruct *ob = &objlist[objcount++];
        *ob = objstruct{};
        ob->x = x;
        ob->y = y;
        ob->tx = uint16_t(x >> TILESHIFT);
        ob->ty = uint16_t(y >> TILESHIFT);
        ob->state = state;
        ob->dir = dir_west;
        ob->objclass = cl_guard;
        lastobj->next = ob;
        ob->prev = lastobj;
        lastobj = ob;
        return ob;
    }

    void Frame() {
        Walls();
        DrawScaleds();
    }

    static void CountPickup(statstruct *check) {
        current->picked++;
        check->shape = -1;
    }

    // Height value of a static on tile (tx, ty), as the sprite drawer projects it.
    static int StaticHeight(int tx, int ty) {
        int16_t x = 0, h = 0;
        TransformTile(tx, ty, &x, &h);
        return h;
    }
};
DrawSprites *DrawSprites::current;

}  // namespace

TEST_F(DrawSprites, FarIsDrawnBeforeNear) {
    for (bool nearfirst : {false, true}) {
        laststatobj = statobjlist;
        if (nearfirst) Static(35, 32, 1);
        Static(40, 32, 0);
        if (!nearfirst) Static(35, 32, 1);
        Frame();
        EXPECT_EQ(Pixel(Middle(), viewheight / 2), SpriteColour(1)) << nearfirst;
    }
}

TEST_F(DrawSprites, EqualHeightsAreDrawnInListOrder) {
    Static(36, 32, 0);
    // An actor a quarter tile farther than the static's centre projects to the same height.
    Actor(TileCentre(36) + 0x2000, TileCentre(32), &still);
    still.shape = 2;
    Frame();
    int16_t x, h;
    TransformTile(36, 32, &x, &h);
    ASSERT_EQ(objlist[1].screenheight, uint16_t(h));
    EXPECT_EQ(Pixel(Middle(), viewheight / 2), SpriteColour(2));
    EXPECT_TRUE(objlist[1].flags & FL_INVIEW);
    EXPECT_EQ(objlist[1].active, 1);
}

// A wall tile to the left front hides part of a sprite: the sprite shows exactly in the columns
// where the wall's height value does not exceed the sprite's.
TEST_F(DrawSprites, SpriteBehindAWallIsClippedColumnByColumn) {
    tilemap[35][31] = 2;
    Place(32, 31, 0x8000, 0xCCCC, 0);
    Static(38, 32, 3);
    Frame();
    ASSERT_TRUE(spotvis[38][32]);
    const int height = StaticHeight(38, 32);
    int shown = 0, hidden = 0;
    for (int x = 0; x < viewwidth; x++) {
        const byte p = Pixel(x, viewheight / 2);
        const int16_t centre = [] {
            int16_t cx = 0, h = 0;
            TransformTile(38, 32, &cx, &h);
            return cx;
        }();
        const int scale = height >> 3;
        if (x < centre - scale || x >= centre + scale) continue;
        if (wallheight[x] > height) {
            EXPECT_NE(p, SpriteColour(3)) << x;
            hidden++;
        } else {
            EXPECT_EQ(p, SpriteColour(3)) << x;
            shown++;
        }
    }
    EXPECT_GT(shown, 0);
    EXPECT_GT(hidden, 0);
}

// A sprite of texel columns 8..55 and rows 16..47 at height value 512 (two pixels per texel).
TEST_F(DrawSprites, ScaledShapeCoversItsTexelsExactly) {
    drawtest::Pages()[S + 4] = drawtest::SolidSprite(8, 55, 16, 48, SpriteColour(4));
    std::memset(vbuf, 0, size_t(vbufPitch) * size_t(viewwidth));
    for (int x = 0; x < viewwidth; x++) wallheight[x] = 0;
    const int xcenter = 300;
    ScaleShape(xcenter, 4, 512, 0);
    const int actx = xcenter - 64, upper = viewheight / 2 - 64;
    for (int x = 0; x < viewwidth; x++)
        for (int y = 0; y < viewheight; y++) {
            const bool inside = x >= actx + 16 && x < actx + 112 && y >= upper + 32 && y < upper + 96;
            ASSERT_EQ(Pixel(x, y), inside ? SpriteColour(4) : 0) << x << "," << y;
        }
}

TEST_F(DrawSprites, ShapesAreClippedAtTheViewEdges) {
    std::memset(vbuf, 0, size_t(vbufPitch) * size_t(viewwidth));
    for (int x = 0; x < viewwidth; x++) wallheight[x] = 0;
    const unsigned huge = unsigned(viewheight) * 8 * 2;  // twice the view's height
    for (int xcenter : {-100, 0, viewwidth / 2, viewwidth - 1, viewwidth + 100}) {
        ScaleShape(xcenter, 5, huge, 0);
        const int scale = int(huge >> 3);
        for (int x = 0; x < viewwidth; x++) {
            const bool inside = x >= xcenter - scale && x < xcenter + scale;
            if (inside) {
                ASSERT_EQ(Pixel(x, 0), SpriteColour(5)) << xcenter << " " << x;
                ASSERT_EQ(Pixel(x, viewheight - 1), SpriteColour(5)) << xcenter << " " << x;
            }
        }
        std::memset(vbuf, 0, size_t(vbufPitch) * size_t(viewwidth));
    }
}

TEST_F(DrawSprites, StaticOnAnUnseenTileIsNeitherDrawnNorPickedUp) {
    DrawPickupHook = CountPickup;
    tilemap[34][32] = 2;
    Place(32, 32, 0x8000, 0x8000, 0);
    Static(36, 32, 1);  // behind the wall
    Frame();
    EXPECT_FALSE(spotvis[36][32]);
    EXPECT_EQ(picked, 0);
    EXPECT_NE(Pixel(Middle(), viewheight / 2), SpriteColour(1));
}

// The grab box: less than a tile ahead of the viewpoint and less than half a tile aside.
TEST_F(DrawSprites, PickupsWithinReachAreHandedOn) {
    DrawPickupHook = CountPickup;
    const struct {
        fixed ahead, side;
        bool taken;
    } cases[] = {{0xE666, 0x6666, true}, {0xE666, -0x6666, true}, {0xE666, 0x8000, false},
                 {0xE666, -0x8000, false}, {0x12000, 0, false}, {0x11FFF, 0, true}};
    for (const auto &c : cases) {
        laststatobj = statobjlist;
        picked = 0;
        // Viewpoint facing east: the tile centre (36.5, 32.5) lies `ahead` and `side` off it.
        player->angle = 0;
        player->x = TileCentre(36) - c.ahead + FOCALLENGTH;
        player->y = TileCentre(32) - c.side;
        player->tx = uint16_t(player->x >> TILESHIFT);
        player->ty = uint16_t(player->y >> TILESHIFT);
        statstruct *s = Static(36, 32, 1, FL_PICKUP);
        Walls();
        spotvis[36][32] = 1;
        DrawScaleds();
        EXPECT_EQ(picked, c.taken ? 1 : 0) << std::hex << c.ahead << " " << c.side;
        EXPECT_EQ(s->shape, c.taken ? -1 : 1);
    }
}

TEST_F(DrawSprites, ActorWithoutSpriteIsNeitherDrawnNorMarked) {
    statestruct none{0, 0, 0, nullptr, nullptr, nullptr};
    objstruct *ob = Actor(TileCentre(36), TileCentre(32), &none);
    ob->flags = FL_INVIEW;
    Frame();
    EXPECT_EQ(ob->flags, FL_INVIEW);
    EXPECT_EQ(ob->active, 0);
    objstruct *hidden = Actor(TileCentre(36), TileCentre(32), &none);
    none.shape = 1;
    for (int y = 1; y < 63; y++) tilemap[34][y] = 2;  // now the actors stand behind a wall
    hidden->flags = FL_INVIEW;
    Frame();
    EXPECT_EQ(hidden->flags, 0u) << "not seen: out of view";
}

// An actor straddling tiles is seen through an open neighbour; on the grid's edge the
// neighbours outside it are skipped.
TEST_F(DrawSprites, ActorsAreSeenThroughOpenNeighbours) {
    const struct {
        int tx, ty;
    } spots[] = {{0, 0}, {63, 63}, {0, 40}, {63, 5}, {20, 0}, {20, 63}, {30, 30}};
    for (const auto &p : spots) {
        std::memset(tilemap, 0, sizeof tilemap);
        objcount = 1;
        player->next = nullptr;
        lastobj = player;
        objstruct *ob = Actor(TileCentre(p.tx), TileCentre(p.ty), &still);
        still.shape = 1;
        for (bool neighbour : {false, true}) {
            std::memset(spotvis, 0, sizeof spotvis);
            ob->flags = FL_INVIEW;
            ob->active = 0;
            const int nx = p.tx == 63 ? 62 : p.tx + 1;
            if (neighbour) spotvis[nx][p.ty] = 1;
            CalcViewVariables();
            DrawScaleds();
            EXPECT_EQ(bool(ob->flags & FL_INVIEW), neighbour) << p.tx << "," << p.ty;
            EXPECT_EQ(ob->active, neighbour ? 1 : 0) << p.tx << "," << p.ty;
            if (neighbour) {
                tilemap[nx][p.ty] = 1;  // a neighbour that is a wall does not count
                ob->flags = FL_INVIEW;
                DrawScaleds();
                EXPECT_FALSE(ob->flags & FL_INVIEW) << p.tx << "," << p.ty;
                tilemap[nx][p.ty] = 0;
            }
        }
    }
}

// Far sprites near the edge of a wide view: ny × scale overflows 32 bits from widths of about
// 960; the column must still be the true projection.
TEST_F(DrawSprites, FarSpriteNearTheViewEdgeProjectsCorrectly) {
    for (unsigned width : {960u, 1920u, 3840u}) {
        Screen(width, width * 5 / 8, 20);
        Place(2, 32, 0x8000, 0x8000, 0);
        CalcViewVariables();
        const fixed nx = 69 << TILESHIFT, ny = 50 << TILESHIFT;  // 35.9 degrees off centre
        objstruct ob{};
        ob.x = viewx + nx + 0x4000;
        ob.y = viewy + ny;
        TransformActor(&ob);
        const int64_t expected = centerx + int64_t(ob.camy) * scale / ob.camx;
        ASSERT_GT(std::abs(int64_t(ob.camy) * scale), int64_t(INT32_MAX)) << "the case overflows 32 bits";
        EXPECT_EQ(ob.screenx, expected) << width;
        EXPECT_GE(ob.screenx, viewwidth * 9 / 10) << width;
        EXPECT_LT(ob.screenx, viewwidth) << width;
        int16_t x = 0, h = 0;
        TransformTile(int((viewx + nx) >> TILESHIFT), int((viewy + ny) >> TILESHIFT), &x, &h);
        EXPECT_GE(x, viewwidth * 9 / 10) << width;
        EXPECT_LT(x, viewwidth) << width;
    }
}

TEST_F(DrawSprites, SurplusSpritesAreNotDrawn) {
    for (int far : {248, 249}) {
        laststatobj = statobjlist;
        for (int i = 0; i < far; i++) Static(40, 32, 0);
        Static(35, 32, 1);
        Frame();
        EXPECT_EQ(Pixel(Middle(), viewheight / 2), SpriteColour(far == 248 ? 1 : 0)) << far;
    }
}

TEST_F(DrawSprites, RotationPicksTheViewFacingThePlayer) {
    objstruct *ob = Actor(TileCentre(36), TileCentre(32), &still);
    ob->screenx = centerx;
    const struct {
        dirtype dir;
        int view;
    } dirs[] = {{dir_west, 0}, {dir_northwest, 1}, {dir_north, 2}, {dir_east, 4},
                {dir_south, 6}, {dir_southwest, 7}, {dir_none, 4}};
    still.rotates = 1;
    for (const auto &d : dirs) {
        ob->dir = d.dir;
        EXPECT_EQ(CalcRotate(ob), d.view) << int(d.dir);
    }
    ob->screenx = int16_t(centerx - 8 * 45);  // 45 degrees to the left of centre
    ob->dir = dir_west;
    EXPECT_EQ(CalcRotate(ob), 1);
    ob->objclass = cl_rocket;
    ob->angle = 180;
    ob->screenx = centerx;
    EXPECT_EQ(CalcRotate(ob), 0);
    still.rotates = 2;
    ob->angle = 0;
    EXPECT_EQ(CalcRotate(ob), 0);
    still.rotates = 0;
}

TEST_F(DrawSprites, WeaponAndDemoMarkerAreDrawnOverTheView) {
    tilemap[33][32] = 2;  // a wall right in front
    gamestate.weapon = 1;
    gamestate.gunframe = 1;
    const int weaponsprite = weaponscale[1] + 1;
    drawtest::Pages()[size_t(S + weaponsprite % drawtest::SPRITES)] =
        drawtest::SolidSprite(16, 47, 32, 64, SpriteColour(weaponsprite % drawtest::SPRITES));
    Frame();
    DrawPlayerWeapon();
    // The weapon's 64 texels span the view height; texel rows 32..63 fill the lower half.
    const int m = viewwidth / 2;
    EXPECT_EQ(Pixel(m, viewheight - 1), SpriteColour(weaponsprite % drawtest::SPRITES));
    EXPECT_EQ(Pixel(m, viewheight / 2), SpriteColour(weaponsprite % drawtest::SPRITES));
    EXPECT_NE(Pixel(m, viewheight / 2 - 1), SpriteColour(weaponsprite % drawtest::SPRITES));
    EXPECT_NE(Pixel(m - viewheight / 4 - 1, viewheight - 1), SpriteColour(weaponsprite % drawtest::SPRITES));

    demoplayback = true;
    drawtest::Pages()[S + 0] = drawtest::SolidSprite(0, 63, 62, 64, SpriteColour(0));
    DrawPlayerWeapon();
    demoplayback = false;
    EXPECT_EQ(Pixel(m, viewheight - 1), SpriteColour(0));
}

// ThreeDRefresh at a steady frame per tic: the first update counts 36 frames over 36 tics.
TEST_F(DrawSprites, FrameCounterShowsFramesPerSecond) {
    SDL_Surface *buffer = SDL_CreateRGBSurface(SDL_SWSURFACE, int(screenWidth), int(screenHeight), 8, 0, 0, 0, 0);
    ASSERT_NE(buffer, nullptr);
    SDL_Surface *oldbuffer = screenBuffer, *oldscreen = screen, *oldcur = curSurface;
    screenBuffer = curSurface = buffer;
    bufferPitch = curPitch = unsigned(buffer->pitch);
    screen = nullptr;
    fpscounter = true;
    fps = fps_frames = fps_time = 0;
    tics = 1;
    for (int i = 0; i < 36; i++) ThreeDRefresh();
    EXPECT_EQ(fps, 72);
    for (int i = 0; i < 34; i++) ThreeDRefresh();
    EXPECT_EQ(fps, 72);
    ThreeDRefresh();
    EXPECT_EQ(fps, 70);
    fpscounter = false;

    // The frame lands in the view window of the screen buffer: the view that the drawing steps
    // give in turn, clear, walls, sprites and weapon.
    tilemap[34][32] = 2;
    ThreeDRefresh();
    EXPECT_TRUE(spotvis[32][32]) << "the player's own tile counts as seen";
    Walls();
    DrawScaleds();
    DrawPlayerWeapon();
    const byte *pixels = static_cast<const byte *>(buffer->pixels);
    for (int y = 0; y < viewheight; y += 7)
        for (int x = 0; x < viewwidth; x += 5)
            ASSERT_EQ(pixels[(viewscreeny + y) * buffer->pitch + viewscreenx + x], Pixel(x, y)) << x << "," << y;
    screenBuffer = oldbuffer;
    screen = oldscreen;
    curSurface = oldcur;
    SDL_FreeSurface(buffer);
}

// The copy of the view columns into the screen buffer is an exact transposition, for views
// whose height is not a multiple of the block size.
TEST_F(DrawSprites, ViewColumnsArePresentedRowByRow) {
    for (int size : {4, 13, 19, 20, 21}) {
        Screen(640, 480, size);
        for (int x = 0; x < viewwidth; x++)
            for (int y = 0; y < viewheight; y++) vbuf[x * vbufPitch + y] = byte(x * 7 + y * 13);
        // An odd pitch, and a line-aligned one that the copy writes past the cache.
        for (int pitch : {640 + 32, 640}) {
            std::vector<byte> storage(size_t(pitch) * 480 + 64);
            byte *dest = storage.data() + (64 - reinterpret_cast<uintptr_t>(storage.data()) % 64) % 64;
            std::memset(dest, 0xAB, size_t(pitch) * 480);
            DrawPresentView(dest, pitch);
            for (int y = 0; y < 480; y++)
                for (int x = 0; x < pitch; x++) {
                    const bool inview = x >= viewscreenx && x < viewscreenx + viewwidth && y >= viewscreeny &&
                                        y < viewscreeny + viewheight;
                    const byte want = inview ? byte((x - viewscreenx) * 7 + (y - viewscreeny) * 13) : 0xAB;
                    ASSERT_EQ(dest[size_t(y * pitch + x)], want) << size << " pitch " << pitch << ": " << x << "," << y;
                }
        }
    }
}

namespace {

// A sprite with holes: each column has up to three posts with their own texel bases.
std::vector<byte> HoledSprite(unsigned seed) {
    std::vector<byte> page;
    auto put = [&](unsigned v) {
        page.push_back(byte(v));
        page.push_back(byte(v >> 8));
    };
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    const int left = int(next() % 20), right = 63 - int(next() % 20);
    put(unsigned(left));
    put(unsigned(right));
    const size_t offsets = page.size();
    for (int i = left; i <= right; i++) put(0);
    const size_t texels = page.size();
    for (int r = 0; r < 128; r++) page.push_back(byte(next()));
    for (int i = left; i <= right; i++) {
        const unsigned at = unsigned(page.size());
        page[offsets + 2 * size_t(i - left)] = byte(at);
        page[offsets + 2 * size_t(i - left) + 1] = byte(at >> 8);
        int row = int(next() % 10);
        for (int p = int(next() % 4); p > 0 && row < 64; p--) {
            const int end = std::min(64, row + 1 + int(next() % 30));
            put(unsigned(end * 2));
            put(unsigned(texels + next() % 64));
            put(unsigned(row * 2));
            row = end + int(next() % 8);
        }
        put(0);
    }
    return page;
}

// The sprite drawing as a literal walk: every screen column of every sprite column, texel by
// texel.
void ReferenceShape(std::vector<byte> &view, int pitch, const std::vector<byte> &shape, int xcenter,
                    int height, const int32_t *walls) {
    auto word = [&](size_t at) { return unsigned(shape[at]) | unsigned(shape[at + 1]) << 8; };
    const int scale = height >> 3;
    if (!scale) return;
    const int pixheight = scale * 2, actx = xcenter - scale, upperedge = viewheight / 2 - scale;
    const int left = int(word(0)), right = int(word(2));
    int pixcnt = left * pixheight;
    for (int i = left; i <= right; i++) {
        int lpix = actx + (pixcnt >> 6);
        if (lpix >= viewwidth) break;
        pixcnt += pixheight;
        int rpix = actx + (pixcnt >> 6);
        if (lpix == rpix || rpix <= 0) continue;
        bool last = false;
        if (lpix < 0) lpix = 0;
        if (rpix > viewwidth) rpix = viewwidth, last = true;
        for (int x = lpix; x < rpix; x++) {
            if (walls[x] > height) continue;
            for (size_t cmd = word(4 + 2 * size_t(i - left)); word(cmd); cmd += 6) {
                const int end = int(word(cmd) / 2), base = int16_t(word(cmd + 2));
                int j = int(word(cmd + 4) / 2);
                int ycnt = j * pixheight;
                int bottom = (ycnt >> 6) + upperedge;
                for (; j < end; j++) {
                    int top = bottom;
                    ycnt += pixheight;
                    bottom = (ycnt >> 6) + upperedge;
                    if (top == bottom || bottom <= 0) continue;
                    bool lastrow = false;
                    top = std::max(top, 0);
                    if (bottom > viewheight) bottom = viewheight, lastrow = true;
                    for (int y = top; y < bottom; y++) view[size_t(x * pitch + y)] = shape[size_t(base + j)];
                    if (lastrow) break;
                }
            }
        }
        if (last) break;
    }
}

}  // namespace

TEST_F(DrawSprites, SpritesWithHolesMatchTheTexelWalk) {
    for (unsigned seed = 1; seed <= 40; seed++) {
        drawtest::Pages()[S + 6] = HoledSprite(seed);
        for (int x = 0; x < viewwidth; x++) wallheight[x] = int32_t((x * 37 + int(seed) * 101) % 3000);
        const int height = int((seed * 977) % 4000);
        const int xcenter = int(seed * 53 % unsigned(viewwidth + 200)) - 100;
        const size_t size = size_t(vbufPitch) * size_t(viewwidth);
        for (size_t k = 0; k < size; k++) vbuf[k] = byte(k * 7);
        std::vector<byte> expected(vbuf, vbuf + size);
        ReferenceShape(expected, vbufPitch, drawtest::Pages()[S + 6], xcenter, height, wallheight);
        ScaleShape(xcenter, 6, unsigned(height), 0);
        for (int x = 0; x < viewwidth; x++)
            for (int y = 0; y < viewheight; y++)
                ASSERT_EQ(vbuf[x * vbufPitch + y], expected[size_t(x * vbufPitch + y)])
                    << "seed " << seed << " at " << x << "," << y;
    }
}

// A treasure within reach goes to the player's pickup routine while the frame is drawn.
TEST_F(DrawSprites, TreasureWithinReachIsPickedUp) {
    DrawPickupHook = GetBonus;
    Place(32, 32, 0xC000, 0x8000, 0);  // the tile centre ahead is 0.96 tile from the viewpoint
    statstruct *s = Static(33, 32, 1, FL_PICKUP);
    s->itemkind = st_treasure1;
    Frame();
    EXPECT_EQ(s->shape, -1);
    EXPECT_EQ(gamestate.treasures, 1);
    EXPECT_EQ(gamestate.score, 100);
}
