// Steady play allocates nothing on the main thread: the real game plays level 1 of a generated
// data set for 2000 frames with the mixer running (dummy audio driver), firing in bursts,
// turning so that placed sounds pan, and opening and closing doors, and every allocation the
// main thread makes after the first frame is counted. The count is a hook on the allocator:
// the sanitizer's malloc hooks under AddressSanitizer, otherwise replacements of the C
// allocator's entry points (operator new goes through malloc). This program holds nothing else,
// since the hook sees every allocation of the process.

#include <gtest/gtest.h>

#include <execinfo.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "act1.h"
#include "agent.h"
#include "clock.h"
#include "game.h"
#include "in.h"
#include "play.h"
#include "talvorn.h"

namespace {

pthread_t mainThread;
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
thread_local bool inHook;
bool traceAllocations;

void Counted() {
    if (!counting.load(std::memory_order_relaxed) || !pthread_equal(pthread_self(), mainThread) || inHook) return;
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (traceAllocations) {
        inHook = true;
        void *frames[24];
        const int n = backtrace(frames, 24);
        backtrace_symbols_fd(frames, n, 2);
        static const char line[] = "----\n";
        if (write(2, line, sizeof line - 1) < 0) {
        }
        inHook = false;
    }
}

}  // namespace

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void *, size_t),
                                                         void (*free_hook)(const volatile void *));
static void InstallHook() {
    __sanitizer_install_malloc_and_free_hooks([](const volatile void *, size_t) { Counted(); },
                                              [](const volatile void *) {});
}
#else
extern "C" {
void *__libc_malloc(size_t);
void *__libc_calloc(size_t, size_t);
void *__libc_realloc(void *, size_t);
void *__libc_memalign(size_t, size_t);
void __libc_free(void *);

void *malloc(size_t size) {
    Counted();
    return __libc_malloc(size);
}
void *calloc(size_t n, size_t size) {
    Counted();
    return __libc_calloc(n, size);
}
void *realloc(void *p, size_t size) {
    Counted();
    return __libc_realloc(p, size);
}
void *memalign(size_t alignment, size_t size) {
    Counted();
    return __libc_memalign(alignment, size);
}
void *aligned_alloc(size_t alignment, size_t size) {
    Counted();
    return __libc_memalign(alignment, size);
}
int posix_memalign(void **out, size_t alignment, size_t size) {
    Counted();
    *out = __libc_memalign(alignment, size);
    return *out ? 0 : 12;
}
void free(void *p) { __libc_free(p); }
}
static void InstallHook() {}
#endif

namespace {

constexpr int kFrames = 2000;
uint32_t clockMs = 100000;
int frame;

void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

// Runs after every frame of the play loop: the player's part, then the count.
void EveryFrame() {
    frame++;
    if (frame == 1) {
        allocations = 0;
        counting = true;
    }
    // Bursts of fire, turning between them; nothing runs out and nothing hurts.
    gamestate.ammo = 99;
    gamestate.health = 100;
    if (frame % 40 == 1) PushKey(SDLK_LCTRL, true);
    if (frame % 40 == 15) PushKey(SDLK_LCTRL, false);
    if (frame % 200 == 20) PushKey(SDLK_LEFT, true);
    if (frame % 200 == 60) PushKey(SDLK_LEFT, false);
    if (frame % 200 == 120) PushKey(SDLK_RIGHT, true);
    if (frame % 200 == 160) PushKey(SDLK_RIGHT, false);
    // Every door of the level in turn, opened and later closed, each with its placed sound.
    if (doornum > 0 && frame % 25 == 0) {
        const int door = (frame / 25) % doornum;
        if (doorobjlist[door].motion == dm_closed)
            OpenDoor(door);
        else if (doorobjlist[door].motion == dm_open)
            CloseDoor(door);
    }
    if (frame == kFrames + 1) {
        counting = false;
        std::fprintf(stderr, "allocations on the main thread after the first frame: %ld\n", allocations.load());
        std::fflush(stderr);
        _exit(allocations.load() == 0 ? 0 : 1);
    }
}

void PlayGeneratedLevel(const std::string &dir) {
    if (chdir(dir.c_str()) != 0) _exit(2);
    mainThread = pthread_self();
    traceAllocations = std::getenv("TALVORN_ALLOC_TRACE") != nullptr;
    if (traceAllocations) {
        void *warm[1];
        backtrace(warm, 1);  // loads the unwinder before any frame is counted
    }
    InstallHook();
    CLK_SetManual(&clockMs);
    godmode = 1;
    playloopFrameHook = EveryFrame;
    // A depth of its own: the dummy driver's display is 8-bit, whose palette SDL itself emulates,
    // remapping (allocating) at every change of colours.
    const char *args[] = {"talvorn", "--startlevel", "0", "--nowait", "--windowed", "--res", "640", "400",
                          "--bits", "16", nullptr};
    GameMain(10, const_cast<char **>(args));
    _exit(3);
}

TEST(Allocations, SteadyPlayWithSoundsAllocatesNothingOnTheMainThread) {
    const std::string builder = std::string(TALVORN_BINARY_DIR) + "/talvorn-mkdata";
    ASSERT_EQ(access(builder.c_str(), X_OK), 0) << "no data-set builder in " << TALVORN_BINARY_DIR;
    char pattern[] = "/tmp/talvorn-alloc-XXXXXX";
    const char *made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    const std::string dir = made;
    const std::string command = builder + " generate --set " + (BUILD_A ? "qv1" : "avl") + " --out " + dir + " > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    EXPECT_EXIT(PlayGeneratedLevel(dir), ::testing::ExitedWithCode(0), "after the first frame: 0\n");
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
}

}  // namespace
