// What an actor can see: the player's area, the close range in which facing does not matter,
// and the half of the world each facing looks into (the diagonals only outside demos).

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "act1.h"
#include "agent.h"
#include "game.h"
#include "state_ai.h"
#include "testmaps.h"

namespace {

using testmaps::Level;

class Sight : public ::testing::Test {
  protected:
    void SetUp() override {
        WorldReset();
        loadedgame = demoplayback = demorecord = false;
        maps = std::make_unique<testmaps::MapFile>(
            std::vector<std::pair<int, Level>>{{0, Level::Walled().Object(20, 20, 108).Start(40, 40)}});
        gamestate.episode = gamestate.levelon = 0;
        gamestate.difficulty = 2;
        SetupGameLevel();
        guard = player->next;
    }
    void TearDown() override {
        demoplayback = demorecord = false;
        maps.reset();
    }
    // The player dx16, dy16 sixteenths of a tile from the guard.
    void PlayerAt(int dx16, int dy16) {
        player->x = guard->x + dx16 * (TILEUNIT / 16);
        player->y = guard->y + dy16 * (TILEUNIT / 16);
        player->tx = uint16_t(player->x >> TILESHIFT);
        player->ty = uint16_t(player->y >> TILESHIFT);
        plux = uint16_t(player->x >> 8);  // where the frame's sight lines end
        pluy = uint16_t(player->y >> 8);
    }
    testmaps::SilentAudio audio;
    std::unique_ptr<testmaps::MapFile> maps;
    objstruct *guard = nullptr;
};

// Facings in the order of the direction type: east, northeast, north, northwest, west,
// southwest, south, southeast, none; '+' sees the player, '-' does not.
struct SightCase {
    const char *where;
    int dx16, dy16;
    const char *seen, *seenInDemo;
};

TEST_F(Sight, EachFacingSeesItsHalfOfTheWorld) {
    const SightCase cases[] = {
        {"three tiles east", 48, 0, "+++---+++", "++++-++++"},
        {"three tiles north", 0, -48, "+++++---+", "++++++-++"},
        {"three tiles south-west", -48, 48, "---++++++", "-+-++++++"},
        {"one tile behind, close", -16, 0, "+++++++++", "+++++++++"},
        {"one and a half tiles behind", -24, 0, "--+++++-+", "-++++++++"},
    };
    for (const SightCase &c : cases) {
        for (const bool demo : {false, true}) {
            demoplayback = demo;
            for (int dir = 0; dir <= int(dir_none); dir++) {
                SCOPED_TRACE(testing::Message() << c.where << ", facing " << dir << (demo ? ", demo" : ""));
                guard->dir = dirtype(dir);
                PlayerAt(c.dx16, c.dy16);
                EXPECT_EQ(CheckSight(guard), (demo ? c.seenInDemo : c.seen)[dir] == '+');
            }
        }
    }
    demoplayback = false;
}

TEST_F(Sight, NothingIsSeenFromAnAreaNotJoinedToThePlayers) {
    guard->dir = dir_east;
    PlayerAt(16, 0);
    ASSERT_TRUE(CheckSight(guard));
    areabyplayer[guard->area] = 0;
    EXPECT_FALSE(CheckSight(guard));
}

TEST_F(Sight, AWallInBetweenHidesThePlayer) {
    guard->dir = dir_east;
    PlayerAt(48, 0);
    ASSERT_TRUE(CheckSight(guard));
    tilemap[guard->tx + 2][guard->ty] = 1;
    EXPECT_FALSE(CheckSight(guard));
}

}  // namespace
