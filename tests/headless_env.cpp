// Every test program runs headless unless the caller chose drivers: SDL's dummy video and audio
// drivers (the discovered tests' environment property carries only the first of the two).

#include <cstdlib>

namespace {
struct HeadlessDrivers {
    HeadlessDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} headlessDrivers;
}  // namespace
