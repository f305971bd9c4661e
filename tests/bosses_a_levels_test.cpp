// The boss level of every generated episode played headless: a scripted player in god mode
// walks the level, shoots what he sees with the real gun, takes the gold key from the boss
// where it drops one, and the level ends as it should: by the death replay, or by the hero's
// victory run from the victory tile.

#include <gtest/gtest.h>

#include "variant.h"

#if BUILD_A

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <tuple>
#include <memory>
#include <vector>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "clock.h"
#include "common.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "levels.h"
#include "numbers.h"
#include "play.h"
#include "play_fixture.h"
#include "pm.h"
#include "state.h"
#include "state_ai.h"
#include "testmaps.h"
#include "testutil.h"
#include "us.h"
#include "vl.h"

namespace {

using testmaps::Level;

bool IsBoss(const objstruct *ob) {
    switch (ob->objclass) {
    case cl_boss:
    case cl_ondrith:
    case cl_morlune:
    case cl_venom:
    case cl_bulk:
    case cl_armor:
    case cl_vargoth: return true;
    default: return false;
    }
}

class BossLevels : public playtest::ScreenFixture {
  protected:
    std::unique_ptr<testmaps::MapFile> maps;

    // Sets up the generated map of the slot as level setup would in a new game.
    void Load(const mkdata::MapPlanes &m, int episode) {
        Level level;
        for (int i = 0; i < MAPAREA; i++) {
            level.walls[size_t(i)] = m.plane[0][size_t(i)];
            level.objects[size_t(i)] = m.plane[1][size_t(i)];
        }
        maps.reset();
        maps = std::make_unique<testmaps::MapFile>(std::vector<std::pair<int, Level>>{{episode * 10 + 8, level}});
        playtest::WritePlainPageFile("vswap.tst");
        PM_Startup();
        playtest::NewGameWorld();
        gamestate.episode = int16_t(episode);
        gamestate.levelon = 8;
        SetupGameLevel();
        US_InitRndT(0);
        GiveWeapon(weapon_chaingun);
        godmode = 1;
        tics = 2;
    }
    void Unload() {
        PM_Shutdown();
        unlink("vswap.tst");
        maps.reset();
    }

    // A path of tile centres to (gx, gy) through floor and the doors the player can open,
    // avoiding blocks; empty when there is none.
    std::vector<std::pair<int, int>> Route(int gx, int gy) const {
        std::vector<int> from(MAPAREA, -1);
        std::deque<int> queue;
        const int start = player->ty * MAPSIZE + player->tx;
        from[size_t(start)] = start;
        queue.push_back(start);
        while (!queue.empty()) {
            const int at = queue.front();
            queue.pop_front();
            if (at == gy * MAPSIZE + gx) break;
            static const int step[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &s : step) {
                const int x = at % MAPSIZE + s[0], y = at / MAPSIZE + s[1];
                if (!TileInGrid(x, y) || from[size_t(y * MAPSIZE + x)] >= 0) continue;
                const byte tile = tilemap[x][y];
                bool pass = tile == 0 && !(CellIsCode(actorat[x][y]));
                if (tile & DOORBIT) {
                    const int lock = doorobjlist[tile & ~DOORBIT].lock;
                    pass = lock == 0 || (lock <= 4 && (gamestate.keys & (1 << (lock - 1))));
                }
                if (!pass) continue;
                from[size_t(y * MAPSIZE + x)] = at;
                queue.push_back(y * MAPSIZE + x);
            }
        }
        std::vector<std::pair<int, int>> path;
        int at = gy * MAPSIZE + gx;
        if (from[size_t(at)] < 0) return path;
        while (at != start) {
            path.insert(path.begin(), {at % MAPSIZE, at / MAPSIZE});
            at = from[size_t(at)];
        }
        return path;
    }

    // The nearest hittable enemy the player has a clear line to, within ten tiles.
    objstruct *Target() const {
        objstruct *best = nullptr;
        int bestdist = 11;
        for (objstruct *ob = player->next; ob; ob = ob->next) {
            if (!(ob->flags & FL_HITTABLE) || !ob->state) continue;
            const int d = std::max(std::abs(int(ob->tx) - int(player->tx)), std::abs(int(ob->ty) - int(player->ty)));
            if (d < bestdist && CheckLine(ob)) {
                best = ob;
                bestdist = d;
            }
        }
        return best;
    }

    // One frame as the play loop runs it, with the script's controls in place of the devices.
    void Frame(bool fire, bool use, int forward) {
        std::memcpy(buttonheld, buttonstate, sizeof buttonheld);
        std::memset(buttonstate, 0, sizeof buttonstate);
        buttonstate[btn_fire] = fire;
        buttonstate[btn_use] = use;
        controlx = 0;
        controly = -forward * tics;
        madenoise = false;
        MoveDoors();
        MovePWalls();
        for (objstruct *ob = player; ob; ob = ob->next) DoActor(ob);
        ThreeDRefresh();
        gamestate.ammo = 99;
        clockMs += uint32_t(tics * 100 / 7);
    }

    // Plays until the level ends: shoot what is in sight, else walk toward the goal the
    // script names (the boss, the dropped key, the victory tile), opening doors on the way.
    // Returns how the level ended; `keyTaken` tells whether the gold key was picked up.
    int PlayOut(int limit, bool &keyTaken, bool &victoryTile) {
        keyTaken = victoryTile = false;
        std::vector<std::pair<int, int>> path;
        int planned = -1000;
        for (int frame = 0; frame < limit && playstate == exit_playing; frame++) {
            if (gamestate.keys & 1) keyTaken = true;
            if (gamestate.victory) {
                Frame(false, false, 0);
                continue;
            }
            if (objstruct *enemy = Target()) {
                player->angle = AngleBetween(player->x, player->y, enemy->x, enemy->y);
                Frame(true, false, 0);
                continue;
            }
            // The goal: a living boss, else the dropped key, else the victory tile.
            int gx = -1, gy = -1;
            for (objstruct *ob = player->next; ob && gx < 0; ob = ob->next)
                if (IsBoss(ob) && (ob->flags & FL_HITTABLE)) gx = ob->tx, gy = ob->ty;
            for (statstruct *st = statobjlist; st != laststatobj && gx < 0; st++)
                if (st->shape != -1 && st->itemkind == st_key1) gx = st->tx, gy = st->ty;
            for (int i = 0; i < MAPAREA && gx < 0; i++)
                if (mapsegs[1][i] == 99) gx = i % MAPSIZE, gy = i / MAPSIZE;
            if (gx < 0) {
                Frame(false, false, 0);  // nothing left to do: the replay ends the level
                continue;
            }
            if (frame - planned > 35 || path.empty()) {
                path = Route(gx, gy);
                planned = frame;
            }
            if (path.empty()) {
                Frame(false, false, 0);
                continue;
            }
            auto [wx, wy] = path.front();
            if (player->tx == wx && player->ty == wy &&
                std::abs(player->x - TileCentre(wx)) < 0x4000 && std::abs(player->y - TileCentre(wy)) < 0x4000) {
                path.erase(path.begin());
                if (path.empty()) {
                    Frame(false, false, 0);
                    continue;
                }
                std::tie(wx, wy) = path.front();
            }
            player->angle = AngleBetween(player->x, player->y, TileCentre(wx), TileCentre(wy));
            const byte tile = tilemap[wx][wy];
            const bool closedDoor = (tile & DOORBIT) && doorobjlist[tile & ~DOORBIT].motion != dm_open;
            const bool facing = std::abs(int(wx) - int(player->tx)) + std::abs(int(wy) - int(player->ty)) == 1;
            if (closedDoor) {
                // Square up to the door and press the use key, then wait for it to open.
                player->angle = int16_t(wx > player->tx ? 0 : wx < player->tx ? 180 : wy < player->ty ? 90 : 270);
                Frame(false, facing && doorobjlist[tile & ~DOORBIT].motion == dm_closed && frame % 2 == 0, 0);
                continue;
            }
            Frame(false, false, 40);
            if (mapsegs[1][player->ty * MAPSIZE + player->tx] == 99) victoryTile = true;
        }
        return playstate;
    }
};

TEST_F(BossLevels, EveryEpisodesBossCanBeBeatenAndEndsTheLevel) {
    mkdata::SetInfo set;
    ASSERT_TRUE(mkdata::FindSet("qv6", set));
    for (int episode = 0; episode < 6; episode++) {
        SCOPED_TRACE(testing::Message() << "episode " << episode + 1);
        const mkdata::MapPlanes m = mkdata::GenerateLevel(set, episode * 10 + 8);
        Load(m, episode);
        int bosses = 0;
        for (objstruct *ob = player->next; ob; ob = ob->next) bosses += IsBoss(ob);
        EXPECT_EQ(bosses, 1);
        const bool keyBoss = episode == 0 || episode == 4;
        bool keyTaken = false, onVictoryTile = false;
        const int end = PlayOut(60000, keyTaken, onVictoryTile);
        EXPECT_EQ(end, exit_victorious);
        EXPECT_NE(gamestate.victory, 0);
        for (objstruct *ob = player->next; ob; ob = ob->next) {
            if (IsBoss(ob)) {
                EXPECT_EQ(ob->flags & FL_HITTABLE, 0u) << "every boss is dead";
            }
        }
        EXPECT_EQ(keyTaken, keyBoss) << "the gold key comes from the boss";
        EXPECT_EQ(onVictoryTile, keyBoss) << "the hero's run starts on the victory tile";
        bool runner = false;
        for (objstruct *ob = player->next; ob; ob = ob->next) runner |= ob->objclass == cl_tavo;
        EXPECT_EQ(runner, keyBoss);
        if (!keyBoss) {
            EXPECT_EQ(player->state, &s_deathcam) << "the level ended in the replay";
        }
        Unload();
    }
}

}  // namespace

#endif  // BUILD_A
