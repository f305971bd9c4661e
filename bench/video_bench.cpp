// The present path: the 8-bit screen buffer converted and copied to the screen surface
// (VH_UpdateScreen) at every depth and several resolutions, against a baseline in the same run:
// a plain memset of the same buffer. Ends with one line per case "present/memset WxHxB R".

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "clock.h"
#include "talvorn.h"
#include "vh.h"
#include "vl.h"

namespace {

struct Mode {
    unsigned w, h;
    int bits;
};

const Mode kModes[] = {{320, 200, 32}, {640, 400, 32}, {1920, 1200, 32}, {3840, 2400, 32},
                       {1920, 1200, 16}, {1920, 1200, 24}, {1920, 1200, 8}};

std::string Name(const Mode &m) {
    return std::to_string(m.w) + "x" + std::to_string(m.h) + "x" + std::to_string(m.bits);
}

void Open(const Mode &m) {
    VL_Shutdown();
    screenWidth = m.w;
    screenHeight = m.h;
    screenBits = m.bits;
    fullscreen = false;
    VL_SetVGAPlaneMode();
    byte *p = static_cast<byte *>(screenBuffer->pixels);
    for (unsigned y = 0; y < m.h; y++)
        for (unsigned x = 0; x < m.w; x++) p[y * screenBuffer->pitch + x] = byte(x * 3 + y);
}

void BM_Present(benchmark::State &state, Mode m) {
    Open(m);
    for (auto _ : state) {
        VH_MarkDrawn(0, 0, int(m.w), int(m.h));  // a whole screen drawn, as a menu or a picture draws it
        VH_UpdateScreen();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * m.w * m.h);
}

void BM_Memset(benchmark::State &state, Mode m) {
    Open(m);
    int colour = 0;
    for (auto _ : state) {
        std::memset(screenBuffer->pixels, ++colour, size_t(screenBuffer->pitch) * m.h);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * m.w * m.h);
}

// Keeps the mean time of every run by name.
class Collect : public benchmark::ConsoleReporter {
  public:
    std::map<std::string, double> times;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) times[r.benchmark_name()] = r.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    SDL_Init(SDL_INIT_VIDEO);
    for (const Mode &m : kModes) {
        benchmark::RegisterBenchmark(("present/" + Name(m)).c_str(), BM_Present, m)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("memset/" + Name(m)).c_str(), BM_Memset, m)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Mode &m : kModes) {
        const auto p = reporter.times.find("present/" + Name(m)), b = reporter.times.find("memset/" + Name(m));
        if (p != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf("present/memset %s %.2f\n", Name(m).c_str(), p->second / b->second);
    }
    VL_Shutdown();
    SDL_Quit();
    return 0;
}
