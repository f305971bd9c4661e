// Direction tables and the reset of the world's pools and grids.

#include <gtest/gtest.h>

#include "talvorn.h"

namespace {

// Directions 0 to 7 go round in steps of 45 degrees. Taking the opposite twice must lead back, and
// opposite steps must cancel out.
TEST(Directions, TablesAgree) {
    for (int d = 0; d < 8; d++) {
        EXPECT_EQ(dirangle[d], 45 * d);
        EXPECT_EQ(opposite[opposite[d]], d);
        EXPECT_EQ(dirdx[opposite[d]], -dirdx[d]);
        EXPECT_EQ(dirdy[opposite[d]], -dirdy[d]);
    }
    // dir_none indexes every table safely.
    EXPECT_EQ(dirangle[dir_none], 360);
    EXPECT_EQ(opposite[dir_none], dir_none);
    for (int d = 0; d < NUMDIRS; d++) EXPECT_EQ(diagonal[dir_none][d], dir_none);
}

TEST(Directions, DiagonalsJoinTwoStraightDirections) {
    int filled = 0;
    for (int a = 0; a < NUMDIRS; a++)
        for (int b = 0; b < NUMDIRS; b++) {
            const dirtype d = diagonal[a][b];
            EXPECT_EQ(d, diagonal[b][a]);
            if (d == dir_none) continue;
            filled++;
            // The diagonal's step is the sum of the two straight steps.
            EXPECT_EQ(dirdx[d], dirdx[a] + dirdx[b]);
            EXPECT_EQ(dirdy[d], dirdy[a] + dirdy[b]);
            // Only a is checked for being a straight, even direction; b is covered when the loops
            // reach the swapped pair.
            EXPECT_EQ(a % 2, 0);
        }
    // Four diagonals, each found once as (a, b) and once as (b, a).
    EXPECT_EQ(filled, 8);
}

// Dirties one value of each kind first, so that the reset has something to undo. The lists are
// empty when their end pointers are back at the start of the arrays.
TEST(World, ResetEmptiesPoolsAndGrids) {
    tilemap[3][4] = 9;
    actorat[1][1] = CodeCell(BLOCKCODE);
    objcount = 5;
    areaconnect[2][3] = 1;
    gamestate.score = 100;
    WorldReset();
    EXPECT_EQ(tilemap[3][4], 0);
    EXPECT_EQ(actorat[1][1], nullptr);
    EXPECT_EQ(objcount, 0);
    EXPECT_EQ(areaconnect[2][3], 0);
    EXPECT_EQ(gamestate.score, 0);
    EXPECT_EQ(player, &objlist[0]);
    EXPECT_EQ(laststatobj, statobjlist);
    EXPECT_EQ(lastdoorobj, doorobjlist);
}

// A cell is null, a code or a pointer to an actor, and null counts as neither. Even 0xFFFF must
// still read as a code.
TEST(World, ActoratCellsTellCodesFromActors) {
    EXPECT_FALSE(CellIsCode(nullptr));
    EXPECT_FALSE(CellIsActor(nullptr));
    EXPECT_TRUE(CellIsCode(CodeCell(0x80 | 63)));
    EXPECT_FALSE(CellIsActor(CodeCell(0xFFFF)));
    EXPECT_TRUE(CellIsActor(&objlist[3]));
    EXPECT_EQ(CellValue(CodeCell(BLOCKCODE)), uintptr_t(64));
}

TEST(World, MovingPushWallIsNotAJambWall) {
    EXPECT_EQ(PWALLMARK, 64);
    EXPECT_EQ(PWALLMARK & ~JAMBBIT, 0);  // masking would give texture 0: the code is tested first
}

}  // namespace
