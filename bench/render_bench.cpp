// Full frames of the 3D view at several resolutions, against a baseline in the same run: the
// same 8-bit frame buffer filled with memset and presented to the 32-bit screen the way the game
// presents every frame. Prints per resolution the frame and baseline times and their ratio, and
// at the end one line per resolution "frame/baseline WxH R" (the worst scene) for scripts.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "ca.h"
#include "draw.h"
#include "game.h"
#include "vh.h"
#include "vl.h"

namespace {

constexpr int SPRITEPAGES = 16;
constexpr int WALLCODES = 8;
constexpr int SPRITESTART = 2 * WALLCODES + 8;  // wall pages, then the eight door pages

std::vector<std::vector<byte>> pages;

const byte *BenchPage(int page) {
    if (page >= SPRITESTART) page = SPRITESTART + (page - SPRITESTART) % SPRITEPAGES;
    return pages[size_t(page)].data();
}
int BenchSpriteStart() { return SPRITESTART; }

// A sprite with two posts per column and transparent gaps, like a figure with limbs.
std::vector<byte> Figure(int seed) {
    std::vector<byte> page;
    auto put = [&](unsigned v) {
        page.push_back(byte(v));
        page.push_back(byte(v >> 8));
    };
    const int left = 8, right = 55;
    put(left);
    put(right);
    const size_t offsets = page.size();
    for (int i = left; i <= right; i++) put(0);
    const size_t texels = page.size();
    for (int r = 0; r < 64; r++) page.push_back(byte(160 + (r * 3 + seed) % 64));
    for (int i = left; i <= right; i++) {
        const unsigned at = unsigned(page.size());
        page[offsets + 2 * size_t(i - left)] = byte(at);
        page[offsets + 2 * size_t(i - left) + 1] = byte(at >> 8);
        const int headtop = 4 + (i % 5), legtop = 30 + (i % 7);
        put(unsigned(26 * 2));
        put(unsigned(texels));
        put(unsigned(headtop * 2));
        put(unsigned(63 * 2));
        put(unsigned(texels));
        put(unsigned(legtop * 2));
        put(0);
    }
    return page;
}

void MakePages() {
    pages.clear();
    for (int p = 0; p < SPRITESTART; p++) {
        std::vector<byte> page(4096);
        for (int u = 0; u < 64; u++)
            for (int v = 0; v < 64; v++) page[size_t(u * 64 + v)] = byte((u * 3 + v * 5 + p * 17) & 0xFF);
        pages.push_back(page);
    }
    for (int s = 0; s < SPRITEPAGES; s++) pages.push_back(Figure(s));
}

statestruct standing{1, 0, 0, nullptr, nullptr, nullptr};

enum Scene { OPENROOM, CORRIDOR, SPRITES, CLOSEWALL, SCENES };
const char *const scenenames[SCENES] = {"room", "corridor", "sprites", "wall"};

void Level(Scene scene) {
    WorldReset();
    mapon = 0;
    objcount = 1;
    player->next = nullptr;
    lastobj = player;
    for (int i = 0; i < MAPSIZE; i++)
        tilemap[i][0] = tilemap[i][63] = tilemap[0][i] = tilemap[63][i] = byte(1 + i % WALLCODES);
    auto place = [](fixed x, fixed y, int angle) {
        player->x = x;
        player->y = y;
        player->tx = uint16_t(x >> TILESHIFT);
        player->ty = uint16_t(y >> TILESHIFT);
        player->angle = int16_t(angle);
    };
    switch (scene) {
    case OPENROOM:
        // Pillars and a door across a large hall.
        for (int x = 12; x < 60; x += 8)
            for (int y = 12; y < 56; y += 10) tilemap[x][y] = byte(2 + (x + y) % (WALLCODES - 1));
        tilemap[63][32] = DOORBIT | 0;
        doorobjlist[0] = doorobj{63, 32, 1, 0, dm_closed, 0};
        place(TileCentre(3), TileCentre(33), 8);
        break;
    case CORRIDOR:
        for (int x = 1; x < 63; x++)
            for (int y = 1; y < 63; y++)
                if (y < 31 || y > 33) tilemap[x][y] = byte(1 + (x / 3) % WALLCODES);
        place(TileCentre(2), TileCentre(32), 3);
        break;
    case SPRITES:
        for (int x = 8; x < 40; x += 2)
            for (int y = 20; y < 46; y += 3) {
                statstruct *s = laststatobj++;
                *s = statstruct{uint8_t(x), uint8_t(y), int16_t((x + y) % SPRITEPAGES), &spotvis[x][y], 0, 0};
            }
        for (int i = 0; i < 60; i++) {
            objstruct *ob = &objlist[objcount++];
            *ob = objstruct{};
            ob->x = TileCentre(6 + (i % 10) * 3);
            ob->y = TileCentre(22 + (i / 10) * 4);
            ob->tx = uint16_t(ob->x >> TILESHIFT);
            ob->ty = uint16_t(ob->y >> TILESHIFT);
            ob->state = &standing;
            ob->dir = dirtype(i % 8);
            ob->objclass = cl_guard;
            lastobj->next = ob;
            ob->prev = lastobj;
            lastobj = ob;
        }
        place(TileCentre(3), TileCentre(33), 0);
        break;
    case CLOSEWALL:
        place(TileCentre(1) - 0x2000, TileCentre(32), 180);
        break;
    default: break;
    }
    gamestate.weapon = 1;
}

struct Resolution {
    unsigned width, height;
};
const Resolution resolutions[] = {{320, 200},   {640, 400},   {1280, 800},
                                  {1920, 1200}, {2560, 1600}, {3840, 2400}};

void OpenScreen(Resolution r) {
    VL_Shutdown();
    screenWidth = r.width;
    screenHeight = r.height;
    screenBits = 32;
    fullscreen = false;
    VL_SetVGAPlaneMode();
    BuildTables();
    SetupWalls();
    NewViewSize(20);
    MakePages();
    DrawGetPage = BenchPage;
    DrawSpriteStart = BenchSpriteStart;
}

std::string ResName(Resolution r) { return std::to_string(r.width) + "x" + std::to_string(r.height); }

void BM_Frame(benchmark::State &state, Resolution r, Scene scene) {
    OpenScreen(r);
    Level(scene);
    tics = 1;
    for (auto _ : state) {
        ThreeDRefresh();
        benchmark::DoNotOptimize(screen->pixels);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_Baseline(benchmark::State &state, Resolution r) {
    OpenScreen(r);
    int colour = 0;
    for (auto _ : state) {
        byte *pixels = VL_LockSurface(screenBuffer);
        std::memset(pixels, colour++ & 0xFF, size_t(bufferPitch) * screenHeight);
        VL_UnlockSurface(screenBuffer);
        VH_UpdateScreen();
        benchmark::DoNotOptimize(screen->pixels);
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Collects the measured times so that the ratios can be printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    std::map<std::string, double> times;  // name -> nanoseconds per frame
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime() *
                                              (run.time_unit == benchmark::kMillisecond   ? 1e6
                                               : run.time_unit == benchmark::kMicrosecond ? 1e3
                                                                                          : 1.0);
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    for (const Resolution &r : resolutions) {
        const std::string res = ResName(r);
        for (int s = 0; s < SCENES; s++)
            benchmark::RegisterBenchmark(("frame/" + std::string(scenenames[s]) + "/" + res).c_str(),
                                         BM_Frame, r, Scene(s))
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("baseline/" + res).c_str(), BM_Baseline, r)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%-10s %-9s %12s %12s %7s %8s\n", "resolution", "scene", "frame us", "baseline us",
                "ratio", "fps");
    std::vector<std::pair<std::string, double>> summary;
    for (const Resolution &r : resolutions) {
        const std::string res = ResName(r);
        const auto base = reporter.times.find("baseline/" + res);
        if (base == reporter.times.end()) continue;
        double worst = 0;
        for (int s = 0; s < SCENES; s++) {
            const auto frame = reporter.times.find("frame/" + std::string(scenenames[s]) + "/" + res);
            if (frame == reporter.times.end()) continue;
            const double ratio = frame->second / base->second;
            if (ratio > worst) worst = ratio;
            std::printf("%-10s %-9s %12.1f %12.1f %7.2f %8.0f\n", res.c_str(), scenenames[s], frame->second / 1e3,
                        base->second / 1e3, ratio, 1e9 / frame->second);
        }
        summary.emplace_back(res, worst);
    }
    std::printf("\n");
    for (const auto &[res, ratio] : summary) std::printf("frame/baseline %s %.2f\n", res.c_str(), ratio);
    VL_Shutdown();
    SDL_Quit();
    return 0;
}
