// Doors and areas, driven tic by tic: opening, waiting, closing only when the doorway is clear,
// locks and keys, and the areas that open doors join.

#include <gtest/gtest.h>

#include <functional>

#include "act1.h"
#include "agent.h"
#include "state_ai.h"
#include "testmaps.h"
#include "testutil.h"

namespace {

using testmaps::Level;

// Area 0 west of a wall column at x = 32, area 1 east of it, with a vertical door (door 0) at
// (32, 32); area 2 south of a wall row at y = 48 (west part), with a horizontal door (door 1)
// at (16, 48).
Level TwoDoorLevel() {
    Level l = Level::Walled(0);
    l.Split(32, 1);
    for (int x = 1; x < 32; x++) {
        l.Wall(x, 48);
        for (int y = 49; y < MAPSIZE - 1; y++) l.Floor(x, y, 2);
    }
    l.Door(32, 32, true);
    l.Door(16, 48, false);
    return l;
}

class DoorTest : public ::testing::Test {
protected:
    objstruct actors[4]{};

    void SetUp() override {
        WorldReset();
        gamestate.keys = 0;
    }
    void TearDown() override { testmaps::ReleaseMaps(); }

    // Loads the level and spawns its doors in map order, as level setup does.
    void Build(const Level &level) {
        testmaps::LoadPlanes(level);
        testmaps::FillGrids();
        InitDoorList();
        for (int y = 0; y < MAPSIZE; y++)
            for (int x = 0; x < MAPSIZE; x++) {
                const int code = mapsegs[0][y * MAPSIZE + x];
                if (code >= 90 && code <= 101)
                    SpawnDoor(x, y, code % 2 == 0, code % 2 == 0 ? (code - 90) / 2 : (code - 91) / 2);
            }
    }
    void PlacePlayer(int tx, int ty, fixed dx = 0, fixed dy = 0) {
        player->tx = uint16_t(tx);
        player->ty = uint16_t(ty);
        player->x = TileCentre(tx) + dx;
        player->y = TileCentre(ty) + dy;
        player->area = uint8_t(TileArea(tx, ty));
    }
    objstruct *PutActor(int i, int tx, int ty, fixed dx = 0, fixed dy = 0) {
        objstruct *ob = &actors[i];
        ob->tx = uint16_t(tx);
        ob->ty = uint16_t(ty);
        ob->x = TileCentre(tx) + dx;
        ob->y = TileCentre(ty) + dy;
        actorat[tx][ty] = ob;
        return ob;
    }
    static void Frames(int n, int t = 1) {
        tics = t;
        for (int i = 0; i < n; i++) MoveDoors();
    }
    // Opens door `d` with the use key and runs it until it stands fully open.
    static void OpenFully(int d) {
        OperateDoor(d);
        Frames(64);
        ASSERT_EQ(doorobjlist[d].motion, dm_open);
    }
};

TEST_F(DoorTest, SpawnMarksDoorJambsAndFloor) {
    Level l = Level::Walled(0);
    l.Floor(9, 10, 3).Wall(10, 9, 5).Wall(10, 11, 5).Door(10, 10, true, 2);
    l.Floor(20, 19, 4).Wall(19, 20, 6).Wall(21, 20, 6).Door(20, 20, false, 5);
    Build(l);
    ASSERT_EQ(doornum, 2);
    EXPECT_EQ(lastdoorobj, &doorobjlist[2]);

    struct Case {
        int door, tx, ty;
        bool vertical;
        int lock;
        word floor;
        int jamb1x, jamb1y, jamb2x, jamb2y;
        byte jambcode;
    };
    for (const Case c : {Case{0, 10, 10, true, 2, AREABASE + 3, 10, 9, 10, 11, 5},
                         Case{1, 20, 20, false, 5, AREABASE + 4, 19, 20, 21, 20, 6}}) {
        SCOPED_TRACE(c.door);
        const doorobj &d = doorobjlist[c.door];
        EXPECT_EQ(d.tx, c.tx);
        EXPECT_EQ(d.ty, c.ty);
        EXPECT_EQ(bool(d.vertical), c.vertical);
        EXPECT_EQ(d.lock, c.lock);
        EXPECT_EQ(d.motion, dm_closed);
        EXPECT_EQ(doorposition[c.door], 0);
        EXPECT_EQ(tilemap[c.tx][c.ty], DOORBIT | c.door);
        EXPECT_EQ(CellValue(actorat[c.tx][c.ty]), uintptr_t(DOORBIT | c.door));
        EXPECT_EQ(mapsegs[0][c.ty * MAPSIZE + c.tx], c.floor);  // the entry side's floor
        EXPECT_EQ(tilemap[c.jamb1x][c.jamb1y], c.jambcode | JAMBBIT);
        EXPECT_EQ(tilemap[c.jamb2x][c.jamb2y], c.jambcode | JAMBBIT);
    }
    // The tiles across the passage are not jambs.
    EXPECT_EQ(tilemap[9][10], 0);
    EXPECT_EQ(tilemap[11][10], 0);
}

TEST_F(DoorTest, DoorsSideBySideKeepTheirCodesAndTheirSightLines) {
    // Two vertical doors one above the other: each stands where the other marks a jamb.
    Level l = Level::Walled(0);
    l.Wall(10, 9, 5).Door(10, 10, true).Door(10, 11, true).Wall(10, 12, 5);
    Build(l);
    ASSERT_EQ(doornum, 2);
    for (int d = 0; d < doornum; d++) {
        SCOPED_TRACE(d);
        const doorobj &door = doorobjlist[d];
        EXPECT_EQ(tilemap[door.tx][door.ty], DOORBIT | d);
    }
    EXPECT_EQ(tilemap[10][9], 5 | JAMBBIT);
    EXPECT_EQ(tilemap[10][12], 5 | JAMBBIT);
    // A guard looking through the closed pair is stopped by the doors, not by a stray code.
    PlacePlayer(14, 10);
    plux = uint16_t(player->x >> 8);
    pluy = uint16_t(player->y >> 8);
    EXPECT_FALSE(CheckLine(PutActor(1, 6, 10)));
}

TEST_F(DoorTest, SixtyFifthDoorEndsTheProgram) {
    Build(Level::Walled(0));
    for (int i = 0; i < DOORPOOLSIZE; i++) SpawnDoor(2 + i % 30 * 2, 2 + i / 30 * 2, 1, 0);
    EXPECT_EQ(doornum, DOORPOOLSIZE);
    EXPECT_QUIT(SpawnDoor(50, 50, 1, 0), "64\\+ doors on level!\n");
}

TEST_F(DoorTest, OpensWaitsAndClosesTicByTic) {
    Build(TwoDoorLevel());
    PlacePlayer(30, 32);
    InitAreas();
    EXPECT_EQ(areabyplayer[0], 1);
    EXPECT_EQ(areabyplayer[1], 0);

    OperateDoor(0);
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    EXPECT_EQ(doorposition[0], 0);

    // The areas join on the first frame of motion.
    Frames(1);
    EXPECT_EQ(doorposition[0], 1024);
    EXPECT_EQ(areaconnect[0][1], 1);
    EXPECT_EQ(areaconnect[1][0], 1);
    EXPECT_EQ(areabyplayer[1], 1);

    Frames(62);
    EXPECT_EQ(doorposition[0], 63 * 1024);
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    EXPECT_EQ(CellValue(actorat[32][32]), uintptr_t(DOORBIT | 0));

    Frames(1);  // a full swing takes 64 tics
    EXPECT_EQ(doorposition[0], 0xFFFF);
    EXPECT_EQ(doorobjlist[0].motion, dm_open);
    EXPECT_EQ(actorat[32][32], nullptr);
    EXPECT_EQ(doorobjlist[0].opentime, 0);

    Frames(OPENTICS - 1);
    EXPECT_EQ(doorobjlist[0].motion, dm_open);
    EXPECT_EQ(doorobjlist[0].opentime, OPENTICS - 1);
    Frames(1);
    EXPECT_EQ(doorobjlist[0].motion, dm_closing);
    EXPECT_EQ(CellValue(actorat[32][32]), uintptr_t(DOORBIT | 0));

    // Still joined while it slides shut.
    Frames(63);
    EXPECT_EQ(doorposition[0], 0xFFFF - 63 * 1024);
    EXPECT_EQ(areabyplayer[1], 1);
    Frames(1);
    EXPECT_EQ(doorobjlist[0].motion, dm_closed);
    EXPECT_EQ(doorposition[0], 0);
    EXPECT_EQ(areaconnect[0][1], 0);
    EXPECT_EQ(areaconnect[1][0], 0);
    EXPECT_EQ(areabyplayer[1], 0);
    EXPECT_EQ(areabyplayer[0], 1);
}

TEST_F(DoorTest, LongFramesClampTheSwing) {
    Build(TwoDoorLevel());
    PlacePlayer(30, 32);
    InitAreas();
    OperateDoor(0);
    Frames(6, 10);
    EXPECT_EQ(doorposition[0], 60 * 1024);
    Frames(1, 10);
    EXPECT_EQ(doorposition[0], 0xFFFF);
    EXPECT_EQ(doorobjlist[0].motion, dm_open);
    Frames(29, 10);
    EXPECT_EQ(doorobjlist[0].motion, dm_open);
    Frames(1, 10);
    EXPECT_EQ(doorobjlist[0].motion, dm_closing);
}

struct Obstruction {
    const char *what;
    int door;
    bool isplayer;
    int tx, ty;
    fixed dx, dy;
    bool blocks;
};

TEST_F(DoorTest, ClosesOnlyWhenTheDoorwayIsClear) {
    const fixed in = 0x3000;  // far enough off centre for the square to reach the next tile
    const Obstruction cases[] = {
        {"player in the doorway", 0, true, 32, 32, 0, 0, true},
        {"player west, square over the door column", 0, true, 31, 32, in, 0, true},
        {"player east, square over the door column", 0, true, 33, 32, -in, 0, true},
        {"player west, at the tile centre", 0, true, 31, 32, 0, 0, false},
        {"player beside, in another row", 0, true, 31, 33, in, 0, false},
        {"actor in the doorway", 0, false, 32, 32, 0, 0, true},
        {"actor west reaching in", 0, false, 31, 32, in, 0, true},
        {"actor east reaching in", 0, false, 33, 32, -in, 0, true},
        {"actor west at its centre", 0, false, 31, 32, 0, 0, false},
        {"actor east leaning away", 0, false, 33, 32, in, 0, false},
        {"player north, square over the door row", 1, true, 16, 47, 0, in, true},
        {"player south, square over the door row", 1, true, 16, 49, 0, -in, true},
        {"player north, in another column", 1, true, 17, 47, 0, in, false},
        {"actor north reaching in", 1, false, 16, 47, 0, in, true},
        {"actor south reaching in", 1, false, 16, 49, 0, -in, true},
        {"actor south at its centre", 1, false, 16, 49, 0, 0, false},
    };
    for (const Obstruction &c : cases) {
        SCOPED_TRACE(c.what);
        WorldReset();
        Build(TwoDoorLevel());
        PlacePlayer(10, 10);
        InitAreas();
        OpenFully(c.door);
        if (c.isplayer)
            PlacePlayer(c.tx, c.ty, c.dx, c.dy);
        else
            PutActor(0, c.tx, c.ty, c.dx, c.dy);

        Frames(OPENTICS + 5);
        const doorobj &d = doorobjlist[c.door];
        if (!c.blocks) {
            EXPECT_EQ(d.motion, dm_closing);
            continue;
        }
        // It keeps trying every frame, and shuts once the way is clear.
        EXPECT_EQ(d.motion, dm_open);
        EXPECT_GE(d.opentime, OPENTICS);
        PlacePlayer(10, 10);
        if (!c.isplayer) actorat[c.tx][c.ty] = nullptr;
        Frames(1);
        EXPECT_EQ(d.motion, dm_closing);
    }
}

TEST_F(DoorTest, SteppingIntoAClosingDoorReopensItWhereItIs) {
    for (const bool byplayer : {false, true}) {
        SCOPED_TRACE(byplayer ? "player" : "actor");
        WorldReset();
        Build(TwoDoorLevel());
        PlacePlayer(30, 32);
        InitAreas();
        OpenFully(0);
        Frames(OPENTICS + 10);  // closing for ten tics
        ASSERT_EQ(doorobjlist[0].motion, dm_closing);
        EXPECT_EQ(doorposition[0], 0xFFFF - 10 * 1024);

        if (byplayer)
            PlacePlayer(32, 32);
        else
            PutActor(0, 32, 32);
        Frames(1);
        EXPECT_EQ(doorobjlist[0].motion, dm_opening);
        EXPECT_EQ(doorposition[0], 0xFFFF - 10 * 1024);
        Frames(1);
        EXPECT_EQ(doorposition[0], 0xFFFF - 9 * 1024);
        EXPECT_EQ(areaconnect[0][1], 1);  // not counted twice
        Frames(9);
        EXPECT_EQ(doorobjlist[0].motion, dm_open);
        EXPECT_EQ(actorat[32][32], nullptr);  // the actor marks itself again when it moves
    }
}

TEST_F(DoorTest, LocksNeedTheirKey) {
    struct Case {
        int lock, keys;
        bool opens;
    };
    for (const Case c : {Case{0, 0, true}, Case{1, 0, false}, Case{1, 1, true}, Case{2, 1, false},
                         Case{2, 2, true}, Case{3, 0xB, false}, Case{3, 4, true},
                         Case{4, 7, false}, Case{4, 8, true}, Case{5, 0, true}}) {
        SCOPED_TRACE(testing::Message() << "lock " << c.lock << " keys " << c.keys);
        WorldReset();
        Level l = TwoDoorLevel();
        l.Door(32, 32, true, c.lock);
        Build(l);
        PlacePlayer(30, 32);
        InitAreas();
        gamestate.keys = int16_t(c.keys);
        OperateDoor(0);
        Frames(1);
        EXPECT_EQ(doorobjlist[0].motion, c.opens ? dm_opening : dm_closed);
        EXPECT_EQ(doorposition[0], c.opens ? 1024 : 0);
        EXPECT_EQ(areabyplayer[1], c.opens ? 1 : 0);
    }
}

TEST_F(DoorTest, UseKeyOnAMovingOrOpenDoor) {
    Build(TwoDoorLevel());
    PlacePlayer(30, 32);
    InitAreas();
    OperateDoor(0);
    Frames(5);
    OperateDoor(0);  // an opening door always opens fully
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    Frames(59);
    ASSERT_EQ(doorobjlist[0].motion, dm_open);

    Frames(20);
    OperateDoor(0);  // an open door starts closing at once
    EXPECT_EQ(doorobjlist[0].motion, dm_closing);
    Frames(3);
    OperateDoor(0);  // and a closing one opens again
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    Frames(1);
    EXPECT_EQ(doorposition[0], 0xFFFF - 2 * 1024);
}

TEST_F(DoorTest, EnemyRequestKeepsAnOpenDoorOpen) {
    Build(TwoDoorLevel());
    PlacePlayer(30, 32);
    InitAreas();
    OpenDoor(0);
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    Frames(64 + 200);
    EXPECT_EQ(doorobjlist[0].opentime, 200);
    OpenDoor(0);
    EXPECT_EQ(doorobjlist[0].opentime, 0);
    Frames(OPENTICS - 1);
    EXPECT_EQ(doorobjlist[0].motion, dm_open);
    Frames(1);
    EXPECT_EQ(doorobjlist[0].motion, dm_closing);
}

TEST_F(DoorTest, ADoorOpenedAgainWaitsItsWholeTimeAgain) {
    // Open for 100 tics, shut with the use key, and opened again before it closed: once fully
    // open it stays so for 300 tics, as on its first opening.
    Build(TwoDoorLevel());
    PlacePlayer(30, 32);
    InitAreas();
    OpenFully(0);
    Frames(100);
    OperateDoor(0);
    ASSERT_EQ(doorobjlist[0].motion, dm_closing);
    Frames(3);
    OperateDoor(0);
    ASSERT_EQ(doorobjlist[0].motion, dm_opening);
    Frames(3);
    ASSERT_EQ(doorobjlist[0].motion, dm_open);
    Frames(299);
    EXPECT_EQ(doorobjlist[0].motion, dm_open);
    Frames(1);
    EXPECT_EQ(doorobjlist[0].motion, dm_closing);
}

TEST_F(DoorTest, VictoryFreezesDoors) {
    Build(TwoDoorLevel());
    PlacePlayer(30, 32);
    InitAreas();
    OperateDoor(0);
    Frames(10);
    gamestate.victory = 1;
    Frames(100);
    EXPECT_EQ(doorposition[0], 10 * 1024);
    EXPECT_EQ(doorobjlist[0].motion, dm_opening);
    gamestate.victory = 0;
    Frames(1);
    EXPECT_EQ(doorposition[0], 11 * 1024);
}

TEST_F(DoorTest, AreasJoinThroughChainsOfOpenDoors) {
    // Areas 0 | 1 | 2 in three columns, door 0 at x = 20 joins 0 and 1, door 1 at x = 40
    // joins 1 and 2.
    Level l = Level::Walled(0);
    l.Split(20, 1).Split(40, 2).Door(20, 30, true).Door(40, 30, true);
    Build(l);
    PlacePlayer(10, 30);
    InitAreas();

    OperateDoor(1);
    Frames(1);
    EXPECT_EQ(areaconnect[1][2], 1);
    EXPECT_EQ(areabyplayer[1], 0);  // the far door alone joins nothing to the player
    EXPECT_EQ(areabyplayer[2], 0);

    OperateDoor(0);
    Frames(1);
    EXPECT_EQ(areabyplayer[1], 1);
    EXPECT_EQ(areabyplayer[2], 1);

    // Shutting the near door cuts off both.
    Frames(70);
    OperateDoor(0);
    Frames(64);
    ASSERT_EQ(doorobjlist[0].motion, dm_closed);
    EXPECT_EQ(areabyplayer[1], 0);
    EXPECT_EQ(areabyplayer[2], 0);
    EXPECT_EQ(areaconnect[1][2], 1);
}

TEST_F(DoorTest, DoorsOnTheMapEdgeStayInsideTheGrid) {
    // Each door's outer side, one jamb or the tile it takes its floor from lies outside.
    Level l = Level::Walled(0);
    l.Door(0, 5, true).Door(5, 0, false).Door(MAPSIZE - 1, 10, true).Door(10, MAPSIZE - 1, false);
    l.Door(0, 0, true).Door(MAPSIZE - 1, MAPSIZE - 1, false);
    Build(l);
    ASSERT_EQ(doornum, 6);
    PlacePlayer(30, 30);
    InitAreas();

    // Outside neighbours count as walls: no floor taken from outside.
    EXPECT_EQ(mapsegs[0][5 * MAPSIZE + 0], 90);
    EXPECT_EQ(mapsegs[0][0 * MAPSIZE + 5], 91);
    EXPECT_EQ(mapsegs[0][10 * MAPSIZE + MAPSIZE - 1], AREABASE);  // from the west, inside
    EXPECT_EQ(tilemap[0][4], testmaps::WALL | JAMBBIT);
    EXPECT_EQ(tilemap[4][0], testmaps::WALL | JAMBBIT);
    EXPECT_EQ(tilemap[0][1], testmaps::WALL | JAMBBIT);
    EXPECT_EQ(tilemap[MAPSIZE - 2][MAPSIZE - 1], testmaps::WALL | JAMBBIT);

    // Actors beside the doors on the inner side, reaching away from them.
    PutActor(0, 1, 5, 0x3000);
    PutActor(1, 5, 1, 0, 0x3000);
    for (int d = 0; d < doornum; d++) OperateDoor(d);
    Frames(64 + OPENTICS + 64);
    for (int d = 0; d < doornum; d++) {
        SCOPED_TRACE(d);
        EXPECT_EQ(doorobjlist[d].motion, dm_closed);
    }
    for (const auto &row : areaconnect)
        for (const uint8_t cell : row) EXPECT_EQ(cell, 0);
}

TEST_F(DoorTest, DoorWithoutAreaOnItsSidesJoinsNothing) {
    // Floor code 0, a left-over ambush code and a code past the areas are no areas.
    for (const word side : {word(0), AMBUSHCODE, word(AREABASE + MAXAREAS), word(300)}) {
        SCOPED_TRACE(side);
        WorldReset();
        Level l = TwoDoorLevel();
        l.wall(31, 32) = side;
        l.wall(33, 32) = side;
        Build(l);
        PlacePlayer(30, 32);
        InitAreas();
        OperateDoor(0);
        Frames(64 + OPENTICS + 64);
        EXPECT_EQ(doorobjlist[0].motion, dm_closed);
        for (const auto &row : areaconnect)
            for (const uint8_t cell : row) EXPECT_EQ(cell, 0);
        for (int a = 1; a < MAXAREAS; a++) EXPECT_EQ(areabyplayer[a], 0);
    }
}

TEST_F(DoorTest, PlayerOutsideAnyAreaIsConnectedToNothing) {
    Build(TwoDoorLevel());
    PlacePlayer(30, 32);
    player->area = MAXAREAS;  // kept as stored, but never joined
    InitAreas();
    for (const uint8_t cell : areabyplayer) EXPECT_EQ(cell, 0);
    OperateDoor(0);
    Frames(1);
    EXPECT_EQ(areaconnect[0][1], 1);
    for (const uint8_t cell : areabyplayer) EXPECT_EQ(cell, 0);
    player->area = 200;
    ConnectAreas();
    for (const uint8_t cell : areabyplayer) EXPECT_EQ(cell, 0);
    EXPECT_EQ(player->area, 200);
    EXPECT_FALSE(AreaConnected(200));
    EXPECT_FALSE(AreaConnected(-1));
}

}  // namespace
