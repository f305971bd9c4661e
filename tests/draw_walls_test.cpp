// The wall caster against small fixture maps.

#include "draw_fixture.h"

using drawtest::DrawFixture;
using drawtest::PageMark;

namespace {

// An open room with walls of code 1 around tiles 1..62.
void Room() {
    for (int i = 0; i < MAPSIZE; i++) tilemap[i][0] = tilemap[i][63] = tilemap[0][i] = tilemap[63][i] = 1;
}

class DrawWalls : public DrawFixture {
protected:
    void SetUp() override {
        Screen(640, 400, 20);
        Room();
    }
    int S() const { return drawtest::WALLPAGES; }
};

}  // namespace

TEST_F(DrawWalls, WallStraightAheadHasTheProjectedHeight) {
    const int distances[] = {1, 2, 5, 12};
    for (int d : distances) {
        Room();
        tilemap[32 + d][32] = 2;
        Walls();
        const fixed depth = ((32 + d) << TILESHIFT) - (player->x - FOCALLENGTH);
        const int m = Middle();
        EXPECT_EQ(wallheight[m], HeightAt(depth)) << d;
        EXPECT_EQ(wallheight[m - 1], HeightAt(depth)) << d;
        EXPECT_EQ(PageShown(m), int(vertwall[2])) << d;
        // The post spans H rows above and below the centre line; ceiling and floor outside it.
        const int h = wallheight[m] >> 3;
        if (h < viewheight / 2) {
            EXPECT_EQ(Pixel(m, viewheight / 2 - h - 1), drawtest::CEILING);
            EXPECT_NE(Pixel(m, viewheight / 2 - h), drawtest::CEILING);
            EXPECT_NE(Pixel(m, viewheight / 2 - 1 + h), FLOORCOLOUR);
            EXPECT_EQ(Pixel(m, viewheight / 2 + h), FLOORCOLOUR);
        }
        tilemap[32 + d][32] = 0;
    }
}

// Facing each way at a wall three tiles off, with the viewpoint at the middle of texel column u.
TEST_F(DrawWalls, TextureColumnFollowsTheHitAndMirrorsOnFarFaces) {
    const struct {
        int angle;
        bool vertical;
        bool mirrored;
    } views[] = {{0, true, false}, {180, true, true}, {90, false, false}, {270, false, true}};
    for (const auto &v : views)
        for (int u : {0, 5, 31, 32, 63}) {
            Room();
            const fixed along = fixed(u) * 1024 + 512;
            if (v.vertical) {
                Place(32, 32, 0x8000, along, v.angle);
                tilemap[v.angle == 0 ? 35 : 29][32] = 3;
            } else {
                Place(32, 32, along, 0x8000, v.angle);
                tilemap[32][v.angle == 90 ? 29 : 35] = 3;
            }
            Walls();
            const int m = Middle();
            EXPECT_EQ(TexelColumn(m), v.mirrored ? 63 - u : u) << v.angle << " u " << u;
            EXPECT_EQ(PageShown(m), int(v.vertical ? vertwall[3] : horizwall[3])) << v.angle;
        }
}

TEST_F(DrawWalls, LevelWithoutOuterWallsShowsPageZeroAtTheBorder) {
    std::memset(tilemap, 0, sizeof tilemap);
    for (int angle : {0, 45, 90, 200, 315}) {
        Place(32, 32, 0x8000, 0x8000, angle);
        Walls();
        for (int x = 0; x < viewwidth; x += 37) EXPECT_EQ(PageShown(x), 0) << angle << " column " << x;
    }
}

TEST_F(DrawWalls, ClosedDoorIsHitInTheMiddleOfItsTile) {
    tilemap[36][32] = DOORBIT | 0;
    doorobjlist[0] = doorobj{36, 32, 1, 0, dm_closed, 0};
    doorposition[0] = 0;
    Walls();
    const int m = Middle();
    EXPECT_EQ(wallheight[m], HeightAt((36 << TILESHIFT) + 0x8000 - (player->x - FOCALLENGTH)));
    EXPECT_EQ(PageShown(m), S() - 7);
    EXPECT_TRUE(spotvis[35][32]);
}

TEST_F(DrawWalls, DoorPagesFollowTheLock) {
    const struct {
        int lock;
        int vertical, horizontal;
    } locks[] = {{0, 7, 8}, {1, 1, 2}, {4, 1, 2}, {5, 3, 4}};
    for (const auto &l : locks) {
        Room();
        tilemap[36][32] = DOORBIT | 0;
        tilemap[32][28] = DOORBIT | 1;
        doorobjlist[0] = doorobj{36, 32, 1, uint8_t(l.lock), dm_closed, 0};
        doorobjlist[1] = doorobj{32, 28, 0, uint8_t(l.lock), dm_closed, 0};
        Place(32, 32, 0x8000, 0x8000, 0);
        Walls();
        EXPECT_EQ(PageShown(Middle()), S() - l.vertical) << l.lock;
        Place(32, 32, 0x8000, 0x8000, 90);
        Walls();
        EXPECT_EQ(PageShown(Middle()), S() - l.horizontal) << l.lock;
    }
}

// A door half open: rays through the open half see the wall behind, rays at the leaf see its
// first half of texture columns, sliding with the leaf.
TEST_F(DrawWalls, HalfOpenDoorShowsHalfItsTexture) {
    tilemap[36][32] = DOORBIT | 0;
    tilemap[40][32] = 2;
    doorobjlist[0] = doorobj{36, 32, 1, 0, dm_opening, 0};
    doorposition[0] = 0x8000;
    for (int u = 0; u < 64; u += 3) {
        Place(32, 32, 0x8000, fixed(u) * 1024 + 512, 0);
        Walls();
        const int m = Middle();
        if (u < 32) {
            EXPECT_EQ(PageShown(m), int(vertwall[2])) << u;
        } else {
            EXPECT_EQ(PageShown(m), S() - 7) << u;
            EXPECT_EQ(TexelColumn(m), u - 32) << u;
        }
    }
    doorposition[0] = 0xFFFF;
    Place(32, 32, 0x8000, 0xFFF0, 0);
    Walls();
    EXPECT_EQ(PageShown(Middle()), int(vertwall[2])) << "an open door is passed";
}

// Walls beside a door carry the jamb bit; only the face looking into the door's tile shows the
// jamb page.
TEST_F(DrawWalls, JambFaceShowsTheJambPage) {
    tilemap[36][32] = DOORBIT | 0;
    tilemap[36][31] = 2 | JAMBBIT;
    tilemap[36][33] = 2 | JAMBBIT;
    doorobjlist[0] = doorobj{36, 32, 1, 0, dm_open, 0};
    doorposition[0] = 0xFFFF;

    Place(36, 32, 0x8000, 0x8000, 90);  // standing in the doorway, looking north at a jamb
    Walls();
    EXPECT_EQ(PageShown(Middle()), S() - 6);
    Place(36, 32, 0x8000, 0x8000, 270);
    Walls();
    EXPECT_EQ(PageShown(Middle()), S() - 6);

    Place(36, 27, 0x8000, 0x8000, 270);  // the far side of the same wall shows its own texture
    Walls();
    EXPECT_EQ(PageShown(Middle()), int(horizwall[2]));
    Place(32, 31, 0x8000, 0x8000, 0);  // and so does its west face
    Walls();
    EXPECT_EQ(PageShown(Middle()), int(vertwall[2]));

    // A vertical jamb face: a horizontal door's neighbours to the east and west.
    tilemap[36][31] = tilemap[36][33] = 0;
    tilemap[36][32] = DOORBIT | 0;
    doorobjlist[0].vertical = 0;
    tilemap[37][32] = 3 | JAMBBIT;
    Place(36, 32, 0x8000, 0x8000, 0);
    Walls();
    EXPECT_EQ(PageShown(Middle()), S() - 5);
}

// A push wall half way from tile (36, 32) to (37, 32), seen head on: its face has moved half a
// tile east.
TEST_F(DrawWalls, MovingPushWallIsDrawnAtItsOffset) {
    for (int pos : {0, 16, 32, 63}) {
        Room();
        tilemap[36][32] = tilemap[37][32] = PWALLMARK;
        pwallx = 36;
        pwally = 32;
        pwalldir = 1;  // east
        pwallpos = uint16_t(pos);
        pwalltile = 4;
        pwallstate = 1;
        Place(32, 32, 0x8000, 0x8000, 0);
        Walls();
        const fixed face = (36 << TILESHIFT) + (pos << 10);
        EXPECT_EQ(wallheight[Middle()], HeightAt(face - (player->x - FOCALLENGTH))) << pos;
        EXPECT_EQ(PageShown(Middle()), int(vertwall[4])) << pos;
    }
}

// A push wall sliding south across the ray's path: its west face covers only the lower part of
// the tile, and its texture slides with it.
TEST_F(DrawWalls, PushWallSlidingAcrossShiftsItsTexture) {
    tilemap[36][32] = tilemap[36][33] = PWALLMARK;
    pwallx = 36;
    pwally = 32;
    pwalldir = 2;  // south
    pwallpos = 16;
    pwalltile = 4;
    tilemap[40][32] = 2;
    for (int u = 0; u < 64; u += 5) {
        Place(32, 32, 0x8000, fixed(u) * 1024 + 512, 0);
        Walls();
        if (u >= 16) {
            EXPECT_EQ(PageShown(Middle()), int(vertwall[4])) << u;
            EXPECT_EQ(TexelColumn(Middle()), u - 16) << u;
        } else {
            EXPECT_EQ(PageShown(Middle()), int(vertwall[2])) << u;
        }
    }
}

TEST_F(DrawWalls, ViewpointInsideTheVacatedTileSeesTheBackFace) {
    tilemap[32][32] = tilemap[33][32] = PWALLMARK;
    pwallx = 32;
    pwally = 32;
    pwalldir = 1;
    pwallpos = 48;
    pwalltile = 4;
    Place(32, 32, 0x8000, 0x8000, 0);
    ASSERT_EQ((player->x - FOCALLENGTH) >> TILESHIFT, 32);
    Walls();
    const fixed face = (32 << TILESHIFT) + (48 << 10);
    EXPECT_EQ(wallheight[Middle()], HeightAt(face - (player->x - FOCALLENGTH)));
    EXPECT_EQ(PageShown(Middle()), int(vertwall[4])) << wallheight[Middle()] << " " << viewheight;
}

TEST_F(DrawWalls, RaysMarkTheTilesTheyCross) {
    tilemap[40][32] = 2;
    Walls();
    for (int x = 33; x < 40; x++) EXPECT_TRUE(spotvis[x][32]) << x;
    EXPECT_FALSE(spotvis[40][32]);
    EXPECT_FALSE(spotvis[20][32]) << "behind the viewpoint";
}

// Posts drawn by runs must match the row-by-row walk over the texels, at every height
// including posts far taller than the view.
TEST_F(DrawWalls, PostsMatchTheRowByRowWalk) {
    std::vector<byte> texels(64);
    for (int j = 0; j < 64; j++) texels[size_t(j)] = byte(j + 1);
    for (int view : {200, 400, 1200}) {
        Screen(unsigned(view * 8 / 5), unsigned(view), 21);
        for (int height : {0, 7, 8, 9, 15, 64, 100, 255, 256, 257, 1000, 1603, 3999, viewheight * 8,
                           viewheight * 8 + 8, viewheight * 8 + 9, 20000, 30545}) {
            SCOPED_TRACE(testing::Message() << "view " << view << " height " << height);
            std::vector<byte> expected(size_t(viewheight), 0xEE);
            {
                const int h = height >> 3, d = h < 1 ? 100 : h;
                int e = h, j = 63, y = viewheight / 2 - 1 + h;
                const int top = std::max(viewheight / 2 - h, 0);
                auto advance = [&] {
                    e -= 32;
                    while (e < 1) e += d, j--;
                    y--;
                };
                bool stop = false;
                if (y >= viewheight) {
                    while (y >= viewheight) advance();
                    stop = j < 0;
                }
                while (!stop && y >= top) {
                    expected[size_t(y)] = texels[size_t(j)];
                    advance();
                    if (j < 0) break;
                }
            }
            std::memset(vbuf, 0xEE, size_t(vbufPitch));
            wallheight[0] = height;
            ScalePostAt(0, texels.data());
            for (int y = 0; y < viewheight; y++) ASSERT_EQ(Pixel(0, y), expected[size_t(y)]) << "row " << y;
        }
    }
}
