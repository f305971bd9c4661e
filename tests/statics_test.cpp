// Statics and items: placement from the map, the pool limit, drops into free slots.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

#include "act1.h"
#include "testmaps.h"
#include "testutil.h"

namespace {

// Tests how statics enter the global pool statobjlist, by SpawnStatic for the map's objects and by
// PlaceItemType for drops. laststatobj points one past the last record in use, and a record below
// it with shape -1 is free. The tests show spawns going in at laststatobj, while a drop first
// looks for a free record and then takes a new one. Besides the record itself they check the
// blocking mark in actorat and the treasure count. All this state is global, so the fixture resets
// it before each test and the table tests reset it again for each case.
class StaticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        WorldReset();
        loadedgame = false;
        InitStaticList();
    }
    // The flag is global and would otherwise stay set for later tests, where spawned treasure
    // would not be counted.
    void TearDown() override { loadedgame = false; }
};

// The row of the statics table that the map's object code places.
int RowOfCode(int code) { return code - 23; }

// What one row of the statics table must produce when it is spawned into an empty pool.
struct SpawnCase {
    int row;
    bool blocks;
    uint32_t flags;
    int itemkind;  // -1: not a pickup
    int treasure;  // treasuresmax growth
};

TEST_F(StaticsTest, SpawnStaticByKind) {
    // Rows 15, 40 and 44 take `blocks` from the build macro itself, so one table serves both
    // builds. The full heal in row 33 counts as treasure too.
    const SpawnCase cases[] = {
        {0, false, 0, -1, 0},                       // dressing
        {1, true, 0, -1, 0},                        // block
        {3, true, FL_GLOW, -1, 0},                  // glowing block
        {4, false, FL_GLOW, -1, 0},                 // glowing dressing
        {6, false, FL_PICKUP, st_dogfood, 0},
        {20, false, FL_PICKUP, st_key1, 0},
        {21, false, FL_PICKUP, st_key2, 0},
        {26, false, FL_PICKUP, st_clip, 0},
        {29, false, FL_PICKUP, st_treasure1, 1},
        {32, false, FL_PICKUP, st_treasure4, 1},
        {33, false, FL_PICKUP | FL_GLOW, st_fullheal, 1},
        {34, false, FL_PICKUP, st_gibs, 0},
        {15, BUILD_B, 0, -1, 0},                   // differs between the builds
        {40, BUILD_A, 0, -1, 0},
        {44, BUILD_B, 0, -1, 0},
#if BUILD_B
        {49, false, FL_PICKUP, st_ammobox, 0},
        {51, false, FL_PICKUP, st_ashveil, 0},
#endif
    };
    for (const SpawnCase &c : cases) {
        SCOPED_TRACE(c.row);
        // Puts every case into record 0 and starts its treasure count from zero.
        WorldReset();
        InitStaticList();
        // A marker value, so that the kind checked below must have been written by this spawn and
        // is not left over from the reset.
        statobjlist[0].itemkind = 0xEE;
        SpawnStatic(5, 7, c.row);
        const statstruct &st = statobjlist[0];
        EXPECT_EQ(laststatobj, &statobjlist[1]);
        EXPECT_EQ(st.tx, 5);
        EXPECT_EQ(st.ty, 7);
        // The sprite follows from the row: row 26, the clip, gives shape 28.
        EXPECT_EQ(st.shape, c.row + 2);
        EXPECT_EQ(st.spotmark, &spotvis[5][7]);
        EXPECT_EQ(st.flags, c.flags);
        if (c.itemkind >= 0) {
            EXPECT_EQ(st.itemkind, c.itemkind);
        }
        // A blocking static leaves a small code in the cell in place of an actor pointer, so the
        // cell is compared as a number.
        EXPECT_EQ(CellValue(actorat[5][7]), c.blocks ? uintptr_t(BLOCKCODE) : 0u);
        EXPECT_EQ(gamestate.treasuresmax, c.treasure);
    }
}

TEST_F(StaticsTest, RestoredGameDoesNotCountTreasure) {
    loadedgame = true;
    // Code 52 is row 52 - 23 = 29, which adds one to the treasure count in a new game.
    SpawnStatic(2, 2, RowOfCode(52));  // treasure1
    SpawnStatic(3, 2, RowOfCode(56));  // full heal
    EXPECT_EQ(gamestate.treasuresmax, 0);
    EXPECT_EQ(statobjlist[1].itemkind, st_fullheal);
}

TEST_F(StaticsTest, PlacesInMapOrderFromTheFront) {
    // From i = 1 on, x and y differ, so swapped coordinates would fail.
    for (int i = 0; i < 10; i++) SpawnStatic(i, 2 * i, i);
    ASSERT_EQ(laststatobj, &statobjlist[10]);
    for (int i = 0; i < 10; i++) {
        EXPECT_EQ(statobjlist[i].tx, i);
        EXPECT_EQ(statobjlist[i].ty, 2 * i);
        EXPECT_EQ(statobjlist[i].shape, i + 2);
    }
}

#if BUILD_A
TEST_F(StaticsTest, LastCodeOfBuildAIsAnInvisibleFreeSlot) {
    // Code 72 is row 49. The record has no sprite but still moves laststatobj on, which leaves a
    // free record inside the used range.
    SpawnStatic(4, 4, RowOfCode(72));
    EXPECT_EQ(statobjlist[0].shape, -1);
    EXPECT_EQ(laststatobj, &statobjlist[1]);
    EXPECT_EQ(actorat[4][4], nullptr);
    // A drop reuses it.
    PlaceItemType(st_clip, 9, 9);
    EXPECT_EQ(statobjlist[0].tx, 9);
    EXPECT_EQ(laststatobj, &statobjlist[1]);
}
#endif

TEST_F(StaticsTest, ThreeHundredNinetyNineStaticsLoad) {
    // Spreads the statics over x 1 to 62, row after row, inside the map's edge: the last, i = 398,
    // lands at (27, 7).
    for (int i = 0; i < STATPOOLSIZE - 1; i++) SpawnStatic(i % 62 + 1, i / 62 + 1, 0);
    EXPECT_EQ(laststatobj, &statobjlist[STATPOOLSIZE - 1]);
}

TEST_F(StaticsTest, FourHundredthStaticEndsTheProgram) {
    // These must all go in quietly, so that the quit belongs to the next spawn. One record is
    // still unused then; map statics may not take it, but a drop can.
    for (int i = 0; i < STATPOOLSIZE - 1; i++) SpawnStatic(1, 1, 0);
    EXPECT_QUIT(SpawnStatic(1, 1, 0), "Too many static objects!\n\n");
}

TEST_F(StaticsTest, DropGoesIntoTheFirstFreeSlot) {
    for (int i = 0; i < 5; i++) SpawnStatic(i + 1, 1, RowOfCode(49));  // clips
    // The higher record is freed first, so the drop must choose by position in the pool and not by
    // the order of freeing.
    statobjlist[3].shape = -1;                                       // picked up
    statobjlist[1].shape = -1;
    PlaceItemType(st_machinegun, 20, 21);
    EXPECT_EQ(laststatobj, &statobjlist[5]);
    const statstruct &st = statobjlist[1];
    EXPECT_EQ(st.shape, statinfo[27].picnum);
    EXPECT_EQ(st.tx, 20);
    EXPECT_EQ(st.ty, 21);
    EXPECT_EQ(st.spotmark, &spotvis[20][21]);
    EXPECT_EQ(st.flags, FL_PICKUP);
    EXPECT_EQ(st.itemkind, st_machinegun);
    EXPECT_EQ(statobjlist[3].shape, -1);

    // With no free slot left below laststatobj the pool grows by one.
    PlaceItemType(st_machinegun, 22, 21);
    // The drop before this one filled record 3, the last gap, so this one has to take record 5 and
    // move laststatobj to 6.
    PlaceItemType(st_machinegun, 23, 21);
    EXPECT_EQ(statobjlist[3].tx, 22);
    EXPECT_EQ(laststatobj, &statobjlist[6]);
    EXPECT_EQ(statobjlist[5].tx, 23);
}

TEST_F(StaticsTest, DropsNeitherBlockNorCountTreasure) {
    // When spawned from the map, the treasure and full heal rows do raise the count.
    PlaceItemType(st_treasure3, 8, 8);
    PlaceItemType(st_fullheal, 9, 8);
    EXPECT_EQ(actorat[8][8], nullptr);
    EXPECT_EQ(gamestate.treasuresmax, 0);
    EXPECT_EQ(statobjlist[1].flags, FL_PICKUP | FL_GLOW);  // the row's glow is kept
}

TEST_F(StaticsTest, UsedClipIsFoundByKindNotSprite) {
    // Both kinds share sprite 28, so a search by sprite could not tell their rows apart.
    PlaceItemType(st_usedclip, 3, 3);
    EXPECT_EQ(statobjlist[0].itemkind, st_usedclip);
    EXPECT_EQ(statobjlist[0].shape, 28);  // the clip's sprite
    PlaceItemType(st_clip, 4, 3);
    EXPECT_EQ(statobjlist[1].itemkind, st_clip);
    EXPECT_EQ(statobjlist[1].shape, 28);
}

TEST_F(StaticsTest, DropIntoAFullPoolDoesNothing) {
    for (int i = 0; i < STATPOOLSIZE - 1; i++) SpawnStatic(1, 1, 0);
    PlaceItemType(st_clip, 5, 6);  // takes the last record
    ASSERT_EQ(laststatobj, &statobjlist[STATPOOLSIZE]);
    EXPECT_EQ(statobjlist[STATPOOLSIZE - 1].tx, 5);

    const statstruct before = statobjlist[STATPOOLSIZE - 1];
    PlaceItemType(st_clip, 7, 8);
    EXPECT_EQ(laststatobj, &statobjlist[STATPOOLSIZE]);
    // Searches the whole pool, since a drop wrongly placed could have overwritten any record.
    for (const statstruct &st : statobjlist) EXPECT_FALSE(st.tx == 7 && st.ty == 8);
    EXPECT_EQ(statobjlist[STATPOOLSIZE - 1].tx, before.tx);
}

// A boss's key must be placed though every record is in use: it takes the oldest item that is
// not a key, else the oldest decoration that does not block.
TEST_F(StaticsTest, AKeyDropIntoAFullPoolTakesAnOlderRecord) {
    // `fill` must leave the pool full; `taken` is the index of the record that the key has to
    // replace.
    struct Fill {
        const char *what;
        std::function<void()> fill;
        int taken;
    };
    // `dressing` and `block` are constants that a lambda can use without capturing them; `clip`
    // and `key` come from a function call, so the lambdas using them need [=].
    const int clip = RowOfCode(49), key = RowOfCode(43), dressing = 0, block = 1;
    // In the first case the dropped clip in record 399 goes, although 399 decorations are older,
    // because items come before decorations. In the second, clips lie in records 10, 20 and 399,
    // and the oldest goes. In the third, record 0 is a key and 1 to 199 block, so the first
    // decoration, 200, goes.
    const std::vector<Fill> fills = {
        {"decorations and one dropped clip",
         [] { for (int i = 0; i < STATPOOLSIZE - 1; i++) SpawnStatic(1, 1, dressing); PlaceItemType(st_clip, 2, 2); },
         STATPOOLSIZE - 1},
        {"an older clip among decorations",
         [=] {
             for (int i = 0; i < STATPOOLSIZE - 1; i++) SpawnStatic(i % 60 + 1, i / 60 + 1, i == 10 || i == 20 ? clip : dressing);
             PlaceItemType(st_clip, 2, 2);
         },
         10},
        {"keys and blocks before the decorations",
         [=] {
             SpawnStatic(1, 1, key);
             for (int i = 1; i < 200; i++) SpawnStatic(i % 60 + 1, i / 60 + 1, block);
             for (int i = 200; i < STATPOOLSIZE - 1; i++) SpawnStatic(i % 60 + 1, i / 60 + 1, dressing);
             // The last record has to be filled by a drop, as a spawn here would end the program.
             PlaceItemType(st_key1, 2, 2);
         },
         200},
    };
    for (const Fill &f : fills) {
        SCOPED_TRACE(f.what);
        WorldReset();
        InitStaticList();
        f.fill();
        // With a record to spare the drop would simply use it, and the case would prove nothing.
        ASSERT_EQ(laststatobj, &statobjlist[STATPOOLSIZE]);
        const std::vector<statstruct> before(statobjlist, statobjlist + STATPOOLSIZE);
        objstruct *cells[MAPSIZE][MAPSIZE];
        std::memcpy(cells, actorat, sizeof cells);

        // The fills stay within rows 1 to 7, so this tile was empty before the drop.
        PlaceItemType(st_key1, 30, 31);
        EXPECT_EQ(laststatobj, &statobjlist[STATPOOLSIZE]);
        const statstruct &st = statobjlist[f.taken];
        EXPECT_EQ(st.itemkind, st_key1);
        EXPECT_EQ(st.flags, FL_PICKUP);
        EXPECT_EQ(st.tx, 30);
        EXPECT_EQ(st.ty, 31);
        EXPECT_EQ(st.spotmark, &spotvis[30][31]);
        // Compared member by member, because padding bytes in the struct have no defined value and
        // could differ between equal records.
        for (int i = 0; i < STATPOOLSIZE; i++)
            if (i != f.taken) {
                const statstruct &a = statobjlist[i], &b = before[size_t(i)];
                EXPECT_TRUE(a.shape == b.shape && a.tx == b.tx && a.ty == b.ty && a.flags == b.flags &&
                            a.itemkind == b.itemkind && a.spotmark == b.spotmark) << i;
            }
        EXPECT_EQ(std::memcmp(cells, actorat, sizeof cells), 0) << "no block is lifted";
    }
}

TEST_F(StaticsTest, DropOfAKindWithoutARowEndsTheProgram) {
    // The casts give the list a single type, int, which the loop needs to deduce it.
    for (const int kind : {int(st_key3), int(st_key4), 99}) {
        EXPECT_QUIT(PlaceItemType(kind, 1, 1), "PlaceItemType: couldn't find type!\n")
            << kind;
    }
}

}  // namespace
