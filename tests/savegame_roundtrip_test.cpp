// A generated level in full play, saved and loaded: the loaded world is the saved one, and the
// same input plays on from it exactly as it would have without the save and the load.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "levels.h"
#include "map_writer.h"
#include "numbers.h"
#include "pagefile_writer.h"
#include "play.h"
#include "play_fixture.h"
#include "pm.h"
#include "savegame.h"
#include "savegame_testutil.h"
#include "state.h"
#include "state_ai.h"
#include "testmaps.h"
#include "testutil.h"
#include "us.h"
#include "vl.h"

namespace {

using Bytes = std::vector<unsigned char>;

void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

// The first state of each phase of a standing enemy class.
struct Phases {
    objclass_t cls;
    statestruct *chase, *shoot;
};
const Phases phases[] = {
    {cl_guard, &s_grdchase1, &s_grdshoot1},
    {cl_officer, &s_ofcchase1, &s_ofcshoot1},
    {cl_trooper, &s_trpchase1, &s_trpshoot1},
    {cl_mutant, &s_mutchase1, &s_mutshoot1},
};
const Phases *PhasesOf(const objstruct *ob) {
    for (const Phases &p : phases)
        if (p.cls == ob->objclass) return &p;
    return nullptr;
}

class SaveRoundTrip : public playtest::GameFixture {
protected:
    std::string savefile;

    void SetUp() override {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        SetupWalls();
        extravbls = 0;
        savefile = dir.path() + "/savegam4.tst";
        saveMessageHook = [](const char *text) { ADD_FAILURE() << "message: " << text; };
    }
    void TearDown() override {
        saveMessageHook = nullptr;
        testmaps::ReleaseMaps();
        GameFixture::TearDown();
    }

    // The set's first map with two doors and two secret walls that can slide, in slot 0.
    bool WriteGeneratedMap() {
        mkdata::SetInfo set;
        if (!mkdata::FindSet(BUILD_A ? "qv1" : "avl", set)) return false;
        for (int slot = 0; slot < set.mapSlots; slot++) {
            const mkdata::MapPlanes map = mkdata::GenerateLevel(set, slot);
            const mkdata::MapFiles files = mkdata::WriteMapFiles({map});
            WriteBytes("maphead.tst", files.maphead);
            WriteBytes("gamemaps.tst", files.gamemaps);
            testmaps::ReleaseMaps();
            CAL_SetupMapFile();
            StartLevel();
            if (doornum >= 2 && SlidingWalls().size() >= 2) return true;
        }
        return false;
    }
    static void StartLevel() {
        NewGame(3, 0);
        startgame = false;  // the game loop's part
        SetupGameLevel();
    }
    struct Wall {
        int x, y, dir;
    };
    // Secret walls with two free tiles behind them in some direction.
    static std::vector<Wall> SlidingWalls() {
        std::vector<Wall> walls;
        for (int y = 0; y < MAPSIZE; y++)
            for (int x = 0; x < MAPSIZE; x++) {
                if (mapsegs[1][y * MAPSIZE + x] != 98 || !tilemap[x][y]) continue;
                for (int d = 0; d < 4; d++) {
                    const int x1 = x + dirs[d][0], y1 = y + dirs[d][1];
                    const int x2 = x1 + dirs[d][0], y2 = y1 + dirs[d][1];
                    if (TileInGrid(x2, y2) && !actorat[x1][y1] && !actorat[x2][y2] && !tilemap[x1][y1] &&
                        !tilemap[x2][y2]) {
                        walls.push_back({x, y, d});
                        break;
                    }
                }
            }
        return walls;
    }

    // Brings the level into the middle of play: a wall slid away and another sliding, a door
    // opening and another closing, enemies chasing, hurt, shooting and dying, items dropped.
    static void PlayIntoTheMiddle() {
        const std::vector<Wall> walls = SlidingWalls();
        tics = 4;
        PushWall(walls[0].x, walls[0].y, walls[0].dir);
        for (int i = 0; i < 200 && pwallstate; i++) MovePWalls();
        ASSERT_EQ(pwallstate, 0);
        PushWall(walls[1].x, walls[1].y, walls[1].dir);
        for (int i = 0; i < 10; i++) MovePWalls();
        ASSERT_NE(pwallstate, 0);
        ASSERT_EQ(gamestate.secrets, 2);

        OpenDoor(1);
        for (int i = 0; i < 100 && doorobjlist[1].motion != dm_open; i++) MoveDoors();
        CloseDoor(1);
        OpenDoor(0);
        MoveDoors();
        ASSERT_EQ(doorobjlist[0].motion, dm_opening);
        ASSERT_EQ(doorobjlist[1].motion, dm_closing);

        std::vector<objstruct *> enemies;
        for (objstruct *ob = player->next; ob; ob = ob->next)
            if (PhasesOf(ob)) enemies.push_back(ob);
        ASSERT_GE(enemies.size(), 6u);
        NewState(enemies[0], PhasesOf(enemies[0])->chase);
        enemies[0]->flags |= FL_ATTACKING;
        enemies[1]->health = 1000;
        DamageActor(enemies[1], 1);  // pain, and it notices the player
        NewState(enemies[2], PhasesOf(enemies[2])->shoot);
        KillActor(enemies[3]);       // dying, with its drop
        KillActor(enemies[4]);
        PlaceItemType(st_clip, player->tx, player->ty + 1);
        gamestate.score = 1234;
        gamestate.treasures = 1;
    }

    // Plays `frames` passes of the play loop with the same input every time, one hash a pass.
    std::vector<uint64_t> PlayOn(uint32_t frames) {
        static std::vector<uint64_t> *hashes;
        static uint32_t *clock;
        static uint32_t frame;
        std::vector<uint64_t> seen;
        hashes = &seen;
        clock = &clockMs;
        frame = 0;
        clockMs = 900000;
        LastAttacker = killerobj = nullptr;
        std::memset(buttonheld, 0, sizeof buttonheld);
        thrustspeed = 0;
        IN_ClearKeysDown();
        PushKey(SDLK_UP, true);
        PushKey(SDLK_LCTRL, true);
        playloopFrameHook = [] {
            hashes->push_back(savetest::HashWorld());
            *clock += 15;
            switch (++frame) {
            case 80: PushKey(SDLK_LEFT, true); break;
            case 200: PushKey(SDLK_LEFT, false); PushKey(SDLK_SPACE, true); break;
            case 210: PushKey(SDLK_SPACE, false); break;
            case 400: PushKey(SDLK_UP, false); PushKey(SDLK_RIGHT, true); break;
            case 520: PushKey(SDLK_RIGHT, false); PushKey(SDLK_DOWN, true); break;
            default: break;
            }
        };
        godmode = 1;  // every pass is played: the player does not die on the way
        playloopFrameLimit = frames;
        PlayLoop();
        playloopFrameHook = nullptr;
        playloopFrameLimit = 0;
        for (const int sym : {SDLK_UP, SDLK_LCTRL, SDLK_DOWN}) PushKey(sym, false);
        IN_ProcessEvents();
        IN_ClearKeysDown();
        return seen;
    }
};

TEST_F(SaveRoundTrip, TheSameWorldPlaysOnTheSameWay) {
    ASSERT_TRUE(WriteGeneratedMap()) << "no generated map with two doors and two secret walls";
    PlayIntoTheMiddle();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(SaveGameFile(savefile.c_str(), "Round trip", 0, 0));
    const uint64_t saved = savetest::HashWorld();
    const int32_t rnd = rndindex;
    const std::vector<uint64_t> straight = PlayOn(700);
    ASSERT_EQ(straight.size(), 700u);
    ASSERT_NE(straight.back(), saved);
    std::vector<uint64_t> distinct(straight);
    std::sort(distinct.begin(), distinct.end());
    EXPECT_GT(std::unique(distinct.begin(), distinct.end()) - distinct.begin(), 500) << "the world hardly moved";

    // Another game in progress on the same level, then the load.
    StartLevel();
    ASSERT_NE(savetest::HashWorld(), saved);
    loadedgame = true;
    ASSERT_TRUE(LoadGameFile(savefile.c_str(), 0, 0));
    loadedgame = false;
    EXPECT_EQ(savetest::HashWorld(), saved);
    // Nothing moved since: saved again, the file is the same byte for byte.
    const std::string again = dir.path() + "/savegam5.tst";
    ASSERT_TRUE(SaveGameFile(again.c_str(), "Round trip", 0, 0));
    const Bytes first = ReadBytes(savefile), second = ReadBytes(again);
    ASSERT_EQ(first.size(), second.size());
    for (size_t i = 0; i < first.size(); i++) ASSERT_EQ(first[i], second[i]) << "byte " << i;
    EXPECT_EQ(gamestate.secrets, 2);
    EXPECT_EQ(gamestate.score, 1234);

    // The random table is not part of a saved game; it is put where it stood at the save.
    rndindex = rnd;
    const std::vector<uint64_t> loaded = PlayOn(700);
    ASSERT_EQ(loaded.size(), straight.size());
    for (size_t i = 0; i < straight.size(); i++) ASSERT_EQ(loaded[i], straight[i]) << "tic pass " << i;
}

}  // namespace
