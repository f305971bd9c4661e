// The browser build's platform layer: what the browser's SDL 1.2 leaves out or does otherwise
// (waiting for an event, relative mouse motion under pointer lock, screenshots), and the
// counters and world hashes the page's test reads. Game logic is untouched.

#include <SDL.h>
#include <emscripten.h>
#include <sched.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ca.h"
#include "demobot.h"
#include "game.h"
#include "numbers.h"
#include "play.h"

// ---------------------------------------------------------------------------------------------
// Events
// ---------------------------------------------------------------------------------------------

extern "C" {

int SDL_WaitEvent(SDL_Event *event) {
    SDL_Event own;
    while (!SDL_PollEvent(event ? event : &own)) emscripten_sleep(5);
    return 1;
}

// The browser's event queue has no filter; the input manager passes over what it does not use.
Uint8 SDL_EventState(Uint32 type, int state) {
    static Uint8 states[SDL_LASTEVENT > 0x10000 ? 0x10000 : SDL_LASTEVENT];
    const Uint32 index = type < sizeof states ? type : 0;
    const Uint8 previous = states[index] ? SDL_IGNORE : SDL_ENABLE;
    if (state == SDL_IGNORE || state == SDL_ENABLE) states[index] = state == SDL_IGNORE;
    return previous;
}

// ---------------------------------------------------------------------------------------------
// The mouse
// ---------------------------------------------------------------------------------------------

// The page keeps the pointer: its position on the canvas in screen pixels, the motion gathered
// while the pointer is locked, and the buttons in SDL's order.
EM_JS(int, web_mouse, (int *x, int *y, int grabbed), {
    var m = Module.talvornMouse;
    if (!m) return 0;
    var px, py;
    if (grabbed) {
        // A grab counts motion from the last warp, and only while the pointer is locked.
        px = m.warpx + (m.locked ? m.dx : 0);
        py = m.warpy + (m.locked ? m.dy : 0);
    } else {
        px = m.x;
        py = m.y;
    }
    if (x) HEAP32[x >> 2] = px | 0;
    if (y) HEAP32[y >> 2] = py | 0;
    return m.buttons;
});

EM_JS(void, web_warp, (int x, int y), {
    var m = Module.talvornMouse;
    if (!m) return;
    m.warpx = x;
    m.warpy = y;
    m.dx = m.dy = 0;
});

EM_JS(void, web_grab, (int on), {
    var m = Module.talvornMouse;
    if (m) m.grab = !!on;
    if (!on && document.pointerLockElement) document.exitPointerLock();
});

static int grabMode = SDL_GRAB_OFF;

Uint8 SDL_GetMouseState(int *x, int *y) { return Uint8(web_mouse(x, y, grabMode == SDL_GRAB_ON)); }

void SDL_WarpMouse(Uint16 x, Uint16 y) { web_warp(x, y); }

// Locking the pointer takes a click in the page; a grab asks for it, a release lets it go.
SDL_GrabMode SDL_WM_GrabInput(SDL_GrabMode mode) {
    if (mode == SDL_GRAB_QUERY) return SDL_GrabMode(grabMode);
    grabMode = mode;
    web_grab(mode == SDL_GRAB_ON);
    return mode;
}

// The game has one processor of the page's: the drawing threads count one CPU in the mask.
int sched_getaffinity(pid_t, size_t size, cpu_set_t *set) {
    if (!set || !size) {
        errno = EINVAL;
        return -1;
    }
    std::memset(set, 0, size);
    reinterpret_cast<unsigned char *>(set)[0] = 1;
    return 0;
}

int __sched_cpucount(size_t size, const cpu_set_t *set) {
    int n = 0;
    for (size_t i = 0; i < size; i++) n += __builtin_popcount(reinterpret_cast<const unsigned char *>(set)[i]);
    return n;
}

// Screenshots would need the file streams the browser's SDL keeps to itself: none are taken.
SDL_RWops *SDL_RWFromFile(const char *, const char *) {
    SDL_SetError("no files for screenshots in the browser");
    return nullptr;
}

int SDL_SaveBMP_RW(SDL_Surface *, SDL_RWops *dst, int freedst) {
    if (dst && freedst) SDL_FreeRW(dst);
    SDL_SetError("no screenshots in the browser");
    return -1;
}

}  // extern "C"

// ---------------------------------------------------------------------------------------------
// What the page's test reads
// ---------------------------------------------------------------------------------------------

namespace {

uint64_t playFrames;   // passes of the play loop
bool printHashes;      // the page asks for the hashes by TALVORN_DEMO_HASHES
int hashedDemo = -1;   // the built-in demo being hashed
int32_t hashedPeriod;  // the last 70-tic period hashed

// The built-in demo the playback reads from, by where its pointer lies.
int DemoPlaying() {
    for (int d = 0; d < 4; d++) {
        const byte *start = grsegs[CHUNK_DEMO0 + d];
        if (start && demoptr >= start && demoptr <= start + grsegsize[CHUNK_DEMO0 + d]) return d;
    }
    return -1;
}

// Every 70 tics of a built-in demo's play the world hash is printed, as the native demo
// player prints the hashes of the same demo.
void WebFrame() {
    playFrames++;
    if (!printHashes || !demoplayback) {
        hashedDemo = -1;
        return;
    }
    const int demo = DemoPlaying();
    if (demo != hashedDemo) {
        hashedDemo = demo;
        hashedPeriod = 0;
    }
    if (demo < 0) return;
    const int32_t period = gamestate.playtime / 70;
    if (period == hashedPeriod) return;
    hashedPeriod = period;
    std::printf("demo %d hash %016llx\n", demo, static_cast<unsigned long long>(demobot::WorldHash()));
}

// Hooked in before the game starts. The browser's C library starts with a file mask that takes
// every permission away (a saved game would be written unreadable); a process starts with 022.
struct WebStart {
    WebStart() {
        umask(022);
        printHashes = std::getenv("TALVORN_DEMO_HASHES") != nullptr;
        playloopFrameHook = WebFrame;
    }
} webStart;

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE double talvorn_play_frames() { return double(playFrames); }

// The map being played (0 is the first level of the first episode).
extern "C" EMSCRIPTEN_KEEPALIVE int talvorn_level() { return mapon; }

// The configuration (settings and high scores) is written at a normal exit, which a page that
// is closed never reaches: the page writes it whenever it is hidden, once start-up has read it.
static bool configRead;

// ReadConfig by its link name: the link sends the start-up's call here (cmake/web.cmake).
extern "C" void __real__Z10ReadConfigv();
extern "C" void __wrap__Z10ReadConfigv() {
    __real__Z10ReadConfigv();
    configRead = true;
}

extern "C" EMSCRIPTEN_KEEPALIVE void talvorn_write_config() {
    if (configRead) WriteConfig();
}
