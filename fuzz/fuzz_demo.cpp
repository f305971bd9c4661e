// Demo playback of arbitrary chunks: each input takes the place of built-in demo 0 and plays
// through PlayDemo for at most 40 frames on a generated level of build A. A chunk
// must be checked or played without reading past it, and never end the program.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "dataset.h"
#include "demobot.h"
#include "draw.h"
#include "fuzz_target.h"
#include "game.h"
#include "numbers.h"
#include "play.h"
#include "vl.h"

namespace {

constexpr uint32_t kFrames = 40;

[[noreturn]] void QuitIsAFault(const char *message) {
    std::fprintf(stderr, "a demo ended the program: %s\n", message);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    fuzztarget::EnterScratch();
    if (fchdir(fuzztarget::scratchdir) != 0) abort();
    // The free data set, written once; the engine stays up for every input.
    mkdata::SetInfo set;
    if (!mkdata::FindSet("qv6", set)) abort();
    const mkdata::SetContent content = mkdata::MakeSetContent(set);
    for (const mkdata::SetFile &f : mkdata::EncodeSet(set, content))
        if (!mkdata::WriteFileBytes(f.name, f.bytes)) abort();
    QuitHook = QuitIsAFault;
    ResetParameters();
    // The smallest screen in the game's own depth, so no frame or fade step converts pixels,
    // and one drawing thread, so a fuzzing process keeps to its own core.
    screenWidth = 320;
    screenHeight = 200;
    screenBits = 8;
    DrawSetThreads(1);
    {
        const fuzzentry::KeepSignals signals;  // stopping the run is no finding
        demobot::StartEngine("qv6", 4);        // the smallest view: inputs run more frames a second
    }
    // SDL's dummy driver has no hardware palette: behind the 8-bit screen the game asks for, SDL
    // keeps a shadow screen that it maps colour by colour again at every step of every fade,
    // most of each input's time. A plain 8-bit screen takes the palette as its own colours.
    screen = SDL_SetVideoMode(int(screenWidth), int(screenHeight), 8, SDL_SWSURFACE);
    if (!screen) abort();
    if (fchdir(fuzztarget::startdir) != 0) abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (fchdir(fuzztarget::scratchdir) != 0) abort();
    // The chunk is exactly the input, so any read past it is a read past the allocation.
    const std::vector<byte> demo(data, data + size);
    playloopFrameLimit = kFrames;
    demobot::ReplayDemo(demo);
    playloopFrameLimit = 0;
    if (grsegs[CHUNK_DEMO0] || demoplayback || demorecord) {
        std::fprintf(stderr, "the demo left its chunk or its mode behind\n");
        abort();
    }
    if (fchdir(fuzztarget::startdir) != 0) abort();
    return 0;
}
