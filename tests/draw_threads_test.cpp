// A frame drawn by several threads is the frame one thread draws: the same pixels in the screen
// buffer, the same tiles marked seen, the same wall heights and the same actors awake and in
// view, for every number of threads, at screen widths whose rays split into chunks on
// different columns.

#include <gtest/gtest.h>

#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <vector>

#include "agent.h"
#include "synthetic_scenes.h"
#include "vh.h"
#include "view_screen.h"
#include "vl.h"

namespace {

struct Drawn {
    std::vector<byte> pixels, seen;
    std::vector<int32_t> heights;
    std::vector<int32_t> actors;  // per actor: its flags and whether it woke
};

// The first place where two drawings differ, or -1.
template <typename T>
long FirstDifference(const std::vector<T> &a, const std::vector<T> &b) {
    if (a.size() != b.size()) return long(std::min(a.size(), b.size()));
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i]) return long(i);
    return -1;
}

Drawn DrawWith(int threads) {
    DrawSetThreads(threads);
    for (objstruct *ob = player->next; ob; ob = ob->next) ob->flags &= ~FL_INVIEW, ob->active = 0;
    byte *pixels = static_cast<byte *>(screenBuffer->pixels);
    const size_t bytes = size_t(screenBuffer->pitch) * screenHeight;
    std::memset(pixels, 0, bytes);
    ThreeDRefresh();
    Drawn d;
    d.pixels.assign(pixels, pixels + bytes);
    d.seen.assign(&spotvis[0][0], &spotvis[0][0] + MAPAREA);
    d.heights.assign(wallheight, wallheight + viewwidth);
    for (objstruct *ob = player->next; ob; ob = ob->next) {
        d.actors.push_back(int32_t(ob->flags));
        d.actors.push_back(ob->active);
    }
    return d;
}

// Doors standing in the open: a ray may meet one through either face, and the columns that
// show one door merge into one run whose page is that of the face met first, across the
// columns where the rays split between threads.
void OpenDoors() {
    synthetic::Build(synthetic::OPENROOM);
    const int doors[][2] = {{9, 30}, {9, 33}, {10, 36}, {14, 31}, {6, 28}};
    int n = 0;
    for (const auto &d : doors) {
        tilemap[d[0]][d[1]] = byte(DOORBIT | n);
        doorobjlist[n] = doorobj{uint8_t(d[0]), uint8_t(d[1]), uint8_t(n % 2), uint8_t(n == 3 ? 5 : 0), dm_closed, 0};
        doorposition[n] = uint16_t(n == 2 ? 0x6000 : 0);
        n++;
    }
    doornum = n;
}

class DrawThreadsTest : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    void TearDown() override {
        DrawSetThreads(0);
        CloseViewScreen();
    }
};

TEST_F(DrawThreadsTest, EveryNumberOfThreadsDrawsWhatOneDraws) {
    synthetic::UsePages();
    struct Screen {
        unsigned w, h;
        int size;
    };
    const Screen screens[] = {{320, 200, 20}, {1366, 768, 19}, {1920, 1200, 21}};
    const int counts[] = {2, 3, 5, MAXDRAWTHREADS};
    for (const Screen &s : screens)
        for (int scene = 0; scene <= synthetic::SCENES; scene++) {
            // The doors in every direction on the smaller screens, the other views in a few.
            const bool doors = scene == synthetic::SCENES;
            if (doors && s.w > 1400) continue;
            for (int angle = 0; angle < 360; angle += doors ? 6 : 120) {
                OpenViewScreen(s.w, s.h, s.size);
                if (scene == synthetic::SCENES)
                    OpenDoors();
                else
                    synthetic::Build(synthetic::Scene(scene));
                player->angle = int16_t(angle);
                const Drawn one = DrawWith(1);
                for (const int threads : counts) {
                    const Drawn many = DrawWith(threads);
                    const std::string where = std::string(scene == synthetic::SCENES ? "open doors" : synthetic::names[scene]) +
                                              " " + std::to_string(s.w) + "x" + std::to_string(s.h) + " angle " +
                                              std::to_string(angle) + ", " + std::to_string(threads) + " threads";
                    ASSERT_EQ(FirstDifference(many.pixels, one.pixels), -1) << "screen byte, " << where;
                    ASSERT_EQ(FirstDifference(many.seen, one.seen), -1) << "seen tile, " << where;
                    ASSERT_EQ(FirstDifference(many.heights, one.heights), -1) << "wall height, " << where;
                    ASSERT_EQ(FirstDifference(many.actors, one.actors), -1) << "actor, " << where;
                }
            }
        }
}

// Batches of jobs of every size, one after another as fast as they come: each job of a batch
// runs once, with that batch's function and context, and none runs after its batch returned.
struct Tally {
    std::atomic<int> runs[64];
};
void Count(void *context, int job, int) {
    Tally &t = *static_cast<Tally *>(context);
    t.runs[job].fetch_add(1, std::memory_order_relaxed);
}
void CountTwice(void *context, int job, int) {
    Tally &t = *static_cast<Tally *>(context);
    t.runs[job].fetch_add(2, std::memory_order_relaxed);
}

TEST(DrawParallel, EveryJobOfEveryBatchRunsOnceWithItsOwnFunction) {
    static Tally tallies[2];
    const int sizes[] = {2, 9, 3, 64, 5, 17, 2, 40};
    for (const int threads : {2, 5, MAXDRAWTHREADS}) {
        DrawSetThreads(threads);
        for (int b = 0; b < 3000; b++) {
            Tally &t = tallies[b % 2];
            for (auto &r : t.runs) r.store(0);
            const int count = sizes[b % std::size(sizes)];
            const bool twice = b % 3 == 0;
            DrawParallel(count, twice ? CountTwice : Count, &t, b % 4 == 3);
            for (int j = 0; j < 64; j++)
                ASSERT_EQ(t.runs[j].load(), j < count ? (twice ? 2 : 1) : 0)
                    << "job " << j << " of batch " << b << " (" << count << " jobs), " << threads << " threads";
        }
    }
    DrawStopHelpers();
    DrawSetThreads(0);
}

// The default takes one thread per CPU the process may run on: pinned to one or two CPUs it
// takes one or two, and never more than MAXDRAWTHREADS.
TEST(DrawParallel, DefaultThreadsFollowTheAffinityMask) {
    cpu_set_t allowed;
    ASSERT_EQ(sched_getaffinity(0, sizeof allowed, &allowed), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; c++)
        if (CPU_ISSET(c, &allowed)) cpus.push_back(c);
    const char *env = getenv("TALVORN_DRAW_THREADS");
    const std::string saved = env ? env : "";
    unsetenv("TALVORN_DRAW_THREADS");
    EXPECT_EQ(DrawThreadsAvailable(), std::min(int(cpus.size()), MAXDRAWTHREADS));
    for (const size_t pinned : {size_t(1), size_t(2)}) {
        if (cpus.size() < pinned) continue;
        // Pinned in a child, so this process keeps its own mask.
        EXPECT_EXIT(
            {
                cpu_set_t few;
                CPU_ZERO(&few);
                for (size_t i = 0; i < pinned; i++) CPU_SET(cpus[i], &few);
                if (sched_setaffinity(0, sizeof few, &few) != 0) _exit(100);
                _exit(DrawThreadsAvailable());
            },
            ::testing::ExitedWithCode(int(pinned)), "")
            << pinned << " CPUs";
    }
    setenv("TALVORN_DRAW_THREADS", "3", 1);
    EXPECT_EQ(DrawThreadsAvailable(), 3);
    if (env)
        setenv("TALVORN_DRAW_THREADS", saved.c_str(), 1);
    else
        unsetenv("TALVORN_DRAW_THREADS");
}

}  // namespace
