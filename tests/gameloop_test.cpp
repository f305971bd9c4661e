// Whole games through the real game loop: levels follow one another at the exit switches,
// a death replays the level, the last life ends the game.

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "act1.h"
#include "agent.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "inter.h"
#include "play.h"
#include "play_fixture.h"
#include "numbers.h"
#include "pm.h"
#include "testmaps.h"
#include "testutil.h"
#include "vl.h"

namespace {

using testmaps::Level;

enum { NORTH, EAST, SOUTH, WEST };  // start directions
constexpr word EXITSWITCH = 21;
constexpr word STAND_TROOPER = 126, TREASURE1 = 52;  // object codes

void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

// The player presses Return at every step of the screens between the levels.
void AcknowledgeIntermission() {
    PushKey(SDLK_RETURN, true);
    PushKey(SDLK_RETURN, false);
}

// The player holds the use key from the first frame of every level.
void HoldUse() { PushKey(SDLK_SPACE, true); }

// A level whose player faces an exit switch; standing on area 0 makes it the secret exit.
// `marker` is a wall code at (5, 5) that tells the levels apart.
Level SwitchLevel(word marker, bool secret) {
    return Level::Walled(secret ? 0 : 1).Start(30, 30, EAST).Wall(31, 30, EXITSWITCH).Wall(5, 5, marker);
}

class Game : public playtest::GameFixture {
  protected:
    std::unique_ptr<testmaps::MapFile> file;

    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        extravbls = 1;
        intermissionHook = AcknowledgeIntermission;
    }
    void TearDown() override {
        file.reset();
        gameloopLevelLimit = 0;
        intermissionHook = nullptr;
        GameFixture::TearDown();
    }
    void Maps(const std::vector<std::pair<int, Level>> &levels) {
        file = std::make_unique<testmaps::MapFile>(levels);
    }
    // Starts a new game at the level and plays until `levels` level starts have passed.
    void Play(int episode, int level, uint32_t levels) {
        NewGame(3, episode);
        gamestate.levelon = int16_t(level);
        gameloopLevelLimit = levels;
        GameLoop();
    }
};

TEST_F(Game, TheExitSwitchLeadsToTheNextLevel) {
    Maps({{0, SwitchLevel(7, false)}, {1, SwitchLevel(8, false)}});
    playloopFrameHook = HoldUse;
    Play(0, 0, 1);
    EXPECT_EQ(gamestate.levelon, 1);
    EXPECT_EQ(mapon, 1);
    EXPECT_EQ(tilemap[5][5], 8);  // level 1 is the one set up
    EXPECT_EQ(tilemap[31][30], EXITSWITCH);
    EXPECT_EQ(gamestate.prevscore, gamestate.score);
}

TEST_F(Game, SecretExitsAndTheWayBack) {
#if BUILD_A
    // Episode index 2: the secret exit leads to level 9, and level 9 back to level 7.
    const int episode = 2, from = 1, secret = 9, back = 7;
#else
    const int episode = 0, from = 3, secret = 18, back = 4;
#endif
    const int base = episode * 10;
    Maps({{base + from, SwitchLevel(7, true)},
          {base + secret, SwitchLevel(8, false)},
          {base + back, SwitchLevel(9, false)}});
    playloopFrameHook = HoldUse;
    Play(episode, from, 1);
    EXPECT_EQ(gamestate.levelon, secret);
    EXPECT_EQ(tilemap[5][5], 8);

    gameloopLevelLimit = 1;
    GameLoop();
    EXPECT_EQ(gamestate.levelon, back);
    EXPECT_EQ(tilemap[5][5], 9);
}

// The player walks east over a treasure toward a trooper: he scores and is shot down.
Level DeadlyLevel() {
    return Level::Walled(1).Start(30, 30, EAST).Object(31, 30, TREASURE1).Object(34, 30, STAND_TROOPER + 2);
}

TEST_F(Game, DeathReplaysTheLevelWithOneLifeLessAndItsStartingScore) {
    Maps({{0, DeadlyLevel()}});
    NewGame(3, 0);
    gamestate.prevscore = gamestate.score = 500;
    gamestate.lives = 1;
    gamestate.bestweapon = gamestate.weapon = gamestate.selweapon = weapon_chaingun;
    gamestate.keys = 3;
    // The player holds the forward key once the level is on screen.
    static int frame, scoreAtDeath;
    frame = scoreAtDeath = 0;
    playloopFrameHook = [] {
        if (++frame == 2) PushKey(SDLK_UP, true);
        if (playstate == exit_died && !scoreAtDeath) scoreAtDeath = gamestate.score;
    };
    gameloopLevelLimit = 1;
    GameLoop();
    EXPECT_EQ(gamestate.lives, 0);
    EXPECT_EQ(scoreAtDeath, 600);     // the treasure was taken...
    EXPECT_EQ(gamestate.score, 500);  // ...and given back with the replay
    EXPECT_EQ(gamestate.health, 100);
    EXPECT_EQ(gamestate.ammo, 8);
    EXPECT_EQ(gamestate.keys, 0);
    EXPECT_EQ(gamestate.bestweapon, weapon_pistol);
    EXPECT_EQ(gamestate.levelon, 0);
    EXPECT_EQ(player->state, &s_player);
    ASSERT_NE(player->next, nullptr);  // the level is set up afresh, trooper and all
    EXPECT_EQ(player->next->health, 100);
}

TEST_F(Game, DyingWithNoLivesLeftEndsTheGame) {
    Maps({{0, DeadlyLevel()}});
    NewGame(3, 0);
    gamestate.lives = 0;
    GameLoop();  // returns only when the game is over
    EXPECT_EQ(gamestate.lives, -1);
    EXPECT_EQ(playstate, exit_died);
}

TEST(GameFlow, NextLevelRules) {
    const struct {
        int levelon, episode;
        bool secret;
        int next;
    } cases[] = {
#if BUILD_A
        {0, 0, false, 1}, {8, 3, false, 9}, {4, 4, true, 9}, {9, 0, false, 1}, {9, 2, false, 7},
        {9, 3, false, 3}, {9, 5, true, 3},
#else
        {0, 0, false, 1}, {3, 0, true, 18}, {11, 0, true, 19}, {5, 0, true, 5}, {18, 0, false, 4},
        {19, 0, false, 12}, {16, 0, false, 17},
#endif
    };
    for (const auto &c : cases)
        EXPECT_EQ(NextLevel(c.levelon, c.episode, c.secret), c.next)
            << c.levelon << " " << c.episode << " " << c.secret;
}

}  // namespace
