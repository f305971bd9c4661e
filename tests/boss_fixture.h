// The fixture of the boss tests of both builds: a small fixture level set up as a new level,
// frames of the world run one tic at a time, the actor pool filled at will, and the effects the
// game plays heard one by one.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "numbers.h"
#include "play.h"
#include "play_fixture.h"
#include "sd.h"
#include "state.h"
#include "state_ai.h"
#include "testmaps.h"
#include "us.h"
#include "vl.h"

namespace bossfixture {

using testmaps::Level;

// A state that neither shows, thinks nor ends: actors parked in it stand still for good.
inline statestruct idle = {0, 0, 0, nullptr, nullptr, nullptr};

// The larger of the actor's tile distances to the player.
inline int TilesApart(const objstruct *ob) {
    return std::max(std::abs(int(ob->tx) - int(player->tx)), std::abs(int(ob->ty) - int(player->ty)));
}

class BossFixture : public playtest::ScreenFixture {
  protected:
    std::unique_ptr<testmaps::MapFile> maps;

    void SetUp() override {
        ScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        playtest::NewGameWorld();
        DigiMode = DIGI_OFF;
    }
    void TearDown() override {
        SoundMode = SFX_OFF;
        SoundTable = &audiosegs[ADLIBBASE];
        SoundNumber.store(0);
        SoundPriority.store(0);
        listening = false;
        maps.reset();
        QuitHook = nullptr;
        DigiMode = DIGI_OFF;
        ScreenFixture::TearDown();
    }

    // Builds the level in map slot 0 and sets it up as a new level would be.
    void Play(Level level, int difficulty = 2) {
        gamestate.difficulty = int16_t(difficulty);
        gamestate.victory = 0;
        gamestate.health = 100;
        playstate = exit_playing;
        SoundMode = SFX_OFF;  // level setup caches no sounds
        playtest::PlayLevel(maps, level);
        if (listening) SoundMode = SFX_PC;
    }

    // One frame of the world: doors, the push wall, then the actors (the player's own think
    // only when asked).
    void Frames(int n, bool withPlayer = false) { playtest::RunFrames(n, withPlayer); }
    template <typename Done>
    bool FramesUntil(int limit, Done done, bool withPlayer = false) {
        return playtest::FramesUntil(limit, done, withPlayer);
    }

    // From now on each effect played is kept as the last one heard: every effect is given a
    // one-byte speaker chunk of the lowest priority, so none is refused.
    bool listening = false;
    void Listen() {
        for (int i = 0; i < SOUNDCOUNT; i++) {
            audiostarts[i + 1] = audiostarts[i] + 8;
            if (!audiosegs[i]) {
                audiosegs[i] = static_cast<byte *>(calloc(8, 1));
                audiosegs[i][0] = 1;  // one byte long, priority 0
            }
        }
        SoundMode = SFX_PC;
        SoundTable = &audiosegs[STARTPCSOUNDS];
        listening = true;
        Heard();
    }
    // The effect played last since the previous call, or -1.
    int Heard() {
        const int sound = SoundNumber.exchange(-1);
        SoundPriority.store(0);
        return sound;
    }

    // Follows the actor's pictures from now until `done(state last followed)` holds, returning
    // each state's picture with the frames (of one tic) it was held; `after` runs after each frame.
    template <typename Done, typename After>
    std::vector<std::pair<int, int>> Follow(objstruct *ob, Done done, After after) {
        std::vector<std::pair<int, int>> seen;
        const statestruct *state = nullptr;
        for (int i = 0; i < 2000 && ob->state && !done(state); i++) {
            if (ob->state != state) seen.push_back({ob->state->shape, 0});
            state = ob->state;
            seen.back().second++;
            Frames(1);
            after();
        }
        return seen;
    }
    // The pictures up to the first frame that shows `last`.
    std::vector<std::pair<int, int>> Follow(objstruct *ob, int last) {
        return Follow(ob, [ob, last](const statestruct *) { return ob->state->shape == last; }, [] {});
    }

    // Runs frames while the boss chases until it has stood `reach` tiles or more from the player
    // in a state that thinks; returns the farthest it stood.
    int Farthest(objstruct *boss, int reach, int limit = 3000) {
        int farthest = 0;
        for (int i = 0; i < limit && farthest < reach; i++) {
            Frames(1);
            if (boss->state->think) farthest = std::max(farthest, TilesApart(boss));
        }
        return farthest;
    }

    // A projectile just launched by the thrower toward `angle`.
    void ExpectLaunched(const objstruct *p, const objstruct *thrower, objclass_t cls, const statestruct *state,
                        int32_t speed, int angle) {
        ASSERT_NE(p, nullptr);
        ASSERT_NE(p, thrower);
        EXPECT_EQ(p->objclass, cls);
        EXPECT_EQ(p->state, state);
        EXPECT_EQ(p->tictimer, 1);
        EXPECT_EQ(p->speed, speed);
        EXPECT_EQ(p->angle, angle);
        EXPECT_EQ(p->flags, FL_NOMARK);
        EXPECT_EQ(p->active, 1);
        EXPECT_EQ(p->dir, dir_none);
        EXPECT_EQ(p->x, thrower->x);
        EXPECT_EQ(p->y, thrower->y);
        EXPECT_EQ(p->tx, thrower->tx);
        EXPECT_EQ(p->ty, thrower->ty);
    }

    // Sets up the thrower of the object code at (30, 30) with the player at each side of it in
    // turn and once off the axes, and runs `check(thrower, angle from it to the player)`.
    template <typename Check>
    void AtEveryAim(word code, Check check) {
        const struct {
            int px, py, angle;
        } aims[] = {{40, 30, 0}, {30, 20, 90}, {20, 30, 180}, {30, 40, 270}, {40, 20, 45}};
        for (const auto &a : aims) {
            SCOPED_TRACE(testing::Message() << "code " << code << " angle " << a.angle);
            Play(Level::Walled().Object(30, 30, code).Start(a.px, a.py));
            check(player->next, a.angle);
        }
    }

    objstruct *First(objclass_t cls) {
        for (objstruct *ob = player->next; ob; ob = ob->next)
            if (ob->objclass == cls && ob->state) return ob;
        return nullptr;
    }
    int Count(objclass_t cls) {
        int n = 0;
        for (objstruct *ob = player->next; ob; ob = ob->next) n += ob->objclass == cls;
        return n;
    }
    // Wakes the actor by letting it see the player, who stands in its room.
    void Wake(objstruct *ob) {
        ASSERT_TRUE(FramesUntil(20, [&] { return (ob->flags & FL_ATTACKING) != 0; }));
    }
    // Fills the actor pool with harmless records that neither think nor mark the grid.
    void FillPool(int leaveFree = 0) {
        int free = 0;
        for (objstruct *o = objfreelist; o; o = o->prev) free++;
        for (int i = 0; i < free - leaveFree; i++) {
            GetNewActor();
            newobj->state = &idle;
            newobj->flags = FL_NOMARK;
            newobj->objclass = cl_inert;
        }
    }
};


}  // namespace bossfixture
