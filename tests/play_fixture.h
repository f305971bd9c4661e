// Set-ups shared by the tests that play levels: the 320 by 200 screen on the dummy driver with
// input and a clock the test drives, a scratch directory with a plain page file for the game
// loop, a new game's player, a fixture level set up in map slot 0, and frames of the world.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "act1.h"
#include "agent.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "numbers.h"
#include "pagefile_writer.h"
#include "play.h"
#include "pm.h"
#include "state.h"
#include "testmaps.h"
#include "testutil.h"
#include "us.h"
#include "vl.h"

namespace playtest {

// A page file of plain striped walls and empty sprites: enough to draw every frame, for the
// renderer to mark what the player sees and to hand him what he walks over.
inline void WritePlainPageFile(const char *name) {
    mkdata::PageFileContent content;
    content.walls.resize(128);
    for (size_t w = 0; w < content.walls.size(); w++)
        for (int i = 0; i < 64 * 64; i++) content.walls[w].texel[size_t(i)] = uint8_t(16 + (w + i / 64) % 32);
    content.sprites.resize(NUMSPRITES);
    content.sounds.push_back({std::vector<uint8_t>(100, 128)});
    WriteBytes(name, mkdata::WritePageFile(content));
}

// A fresh world and the player of a new game at the second difficulty, holding the pistol with
// eight bullets, in a level being played.
inline void NewGameWorld() {
    WorldReset();
    CombatReset();
    gamestate.difficulty = 2;
    gamestate.health = 100;
    gamestate.lives = 3;
    gamestate.ammo = 8;
    gamestate.nextlife = 40000;
    gamestate.weapon = gamestate.selweapon = gamestate.bestweapon = weapon_pistol;
    ingame = true;
    tics = 1;
    thrustspeed = 0;  // the player stands until a test moves it
    demoplayback = demorecord = false;
    loadedgame = false;
    playstate = exit_playing;
}

// Writes the level into map slot 0 of a fresh map file and sets it up as a new level would be,
// with the random numbers from their start and the sight test's player position.
inline void PlayLevel(std::unique_ptr<testmaps::MapFile> &maps, const testmaps::Level &level) {
    maps.reset();
    maps = std::make_unique<testmaps::MapFile>(std::vector<std::pair<int, testmaps::Level>>{{0, level}});
    gamestate.levelon = gamestate.episode = 0;
    SetupGameLevel();
    US_InitRndT(0);
    plux = uint16_t(player->x >> 8);
    pluy = uint16_t(player->y >> 8);
}

// Frames of the world: doors, the push wall, then the actors (the player's own think only when
// asked); `noise` stands for gunfire heard in every frame.
inline void RunFrames(int n, bool withPlayer = false, bool noise = false) {
    for (int i = 0; i < n; i++) {
        madenoise = noise;
        MoveDoors();
        MovePWalls();
        // The successor is read after each actor has run, so that what it spawned runs too;
        // a removed record keeps its link.
        for (objstruct *ob = withPlayer ? player : player->next; ob; ob = ob->next) DoActor(ob);
    }
}

// Runs frames until `done` holds, at most `limit` of them; true if it held.
template <typename Done>
bool FramesUntil(int limit, Done done, bool withPlayer = false, bool noise = false) {
    for (int i = 0; i < limit; i++) {
        if (done()) return true;
        RunFrames(1, withPlayer, noise);
    }
    return done();
}

// The 320 by 200 screen in a window of the dummy driver, the input manager started, the clock
// driven by the test, the renderer's tables and a view of size 19.
class ScreenFixture : public ::testing::Test {
  protected:
    uint32_t clockMs = 50000;
    testmaps::SilentAudio audio;

    void SetUp() override {
        ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
        fullscreen = false;
        screenWidth = 320;
        screenHeight = 200;
        VL_SetVGAPlaneMode();
        IN_Reset();
        IN_Startup();
        CLK_SetManual(&clockMs);
        BuildTables();
        NewViewSize(19);
    }
    void TearDown() override {
        godmode = 0;
        IN_Reset();
        CLK_SetManual(nullptr);
        VL_Shutdown();
        SDL_Quit();
    }
};

// The screen with the start-up parameters, and a scratch directory as the working directory
// holding a plain page file, the default controls and a fresh world, for the game loop.
class GameFixture : public ScreenFixture {
  protected:
    ScratchDir dir;

    void SetUp() override {
        ResetParameters();
        ScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        std::strcpy(extension, "tst");
        WritePlainPageFile("vswap.tst");
        PM_Startup();
        SetDefaultControls();
        WorldReset();
        CombatReset();
        loadedgame = demoplayback = demorecord = startgame = false;
        playloopFrameLimit = 0;
        singlestep = 0;
    }
    void TearDown() override {
        playloopFrameHook = nullptr;
        playloopFrameLimit = 0;
        PM_Shutdown();
        ScreenFixture::TearDown();
    }
};

}  // namespace playtest
