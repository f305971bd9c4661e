// Frames of the 3D view as players get them: ThreeDRefresh on level 1 of the data set `make
// data` writes (a room with enemies in sight, a long corridor, an open hall) at view sizes 19
// and 21, and, as a second group, hand-built views with pages of their own at view size 20.
// Every frame is paired with the machine's fill limit timed in the same loop, frame and fill
// alternating which goes first: the 32-bit screen of the same size written whole past the
// cache by as many threads as draw the frame. A scene's ratio is its median frame over the best
// fill of its run.
//
// Build A's program also runs build B's (render_bench_ashveil, next to it) for B's levels and
// ends with the summary lines:
//   threads N                       the drawing threads of every frame and fill
//   frame/fill WxH R                worst generated-level scene, both builds, both view sizes
//   synthetic frame/fill WxH R      worst hand-built scene
//   scaling exponent E              fit of the generated-level frame cost, 1280x800 to 3840x2400
//   playloop WxH fps F fill fps B   the real play loop, headless, without the frame cap
// The frames are drawn with as many threads as the game takes (TALVORN_DRAW_THREADS sets it).

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "../tests/level_scenes.h"
#include "../tests/synthetic_scenes.h"
#include "../tests/view_screen.h"
#include "clock.h"
#include "play.h"
#include "vh.h"
#include "vl.h"

namespace {

#if BUILD_A
constexpr const char *kDataDir = "data/drelkast", *kSet = "qv6", *kBuild = "A";
#else
constexpr const char *kDataDir = "data/ashveil", *kSet = "avl", *kBuild = "B";
#endif

struct Resolution {
    unsigned width, height;
};
constexpr Resolution kResolutions[] = {{640, 400}, {1280, 800}, {1920, 1200}, {3840, 2400}};
constexpr int kViewSizes[] = {19, 21};

std::string ResName(Resolution r) { return std::to_string(r.width) + "x" + std::to_string(r.height); }

void OpenScreen(Resolution r, int size) { OpenViewScreen(r.width, r.height, size); }

// The baseline of every pair: the 32-bit screen written whole, past the cache, a band of rows
// per job on the drawing threads, the quickest way there is to cover it.
struct {
    byte *pixels;
    int pitch, rows, bandrows;
    uint32_t colour;
} fill;

void FillBand(void *, int job, int) {
    const int from = job * fill.bandrows, to = std::min(fill.rows, from + fill.bandrows);
    const size_t bytes = size_t(screenWidth) * 4;
    for (int y = from; y < to; y++) {
        byte *row = fill.pixels + size_t(y) * size_t(fill.pitch);
#if defined(__SSE2__)
        const __m128i v = _mm_set1_epi32(int(fill.colour));
        size_t i = 0;
        for (; i < bytes && (reinterpret_cast<uintptr_t>(row + i) & 15); i += 4) std::memcpy(row + i, &fill.colour, 4);
        for (; i + 64 <= bytes; i += 64) {
            __m128i *d = reinterpret_cast<__m128i *>(row + i);
            _mm_stream_si128(d, v);
            _mm_stream_si128(d + 1, v);
            _mm_stream_si128(d + 2, v);
            _mm_stream_si128(d + 3, v);
        }
        for (; i + 4 <= bytes; i += 4) std::memcpy(row + i, &fill.colour, 4);
#else
        for (size_t i = 0; i + 4 <= bytes; i += 4) std::memcpy(row + i, &fill.colour, 4);
#endif
    }
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

void Fill() {
    const int threads = DrawThreads();
    fill.pixels = static_cast<byte *>(screen->pixels);
    fill.pitch = screen->pitch;
    fill.rows = int(screenHeight);
    const int bands = threads > 1 ? std::min(fill.rows, 4 * threads) : 1;
    fill.bandrows = (fill.rows + bands - 1) / bands;
    fill.colour = fill.colour * 1664525u + 1013904223u;
    DrawParallel(bands, FillBand, nullptr, true);
    benchmark::DoNotOptimize(screen->pixels);
}

double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

using Clock = std::chrono::steady_clock;
double Ns(Clock::time_point a, Clock::time_point b) { return double(std::chrono::duration_cast<std::chrono::nanoseconds>(b - a).count()); }

// Frame and baseline alternately; counters: the median ratio and the median times.
template <typename Setup>
void Paired(benchmark::State &state, Setup setup) {
    setup();
    std::vector<double> frames, bases;
    frames.reserve(1 << 16);
    bases.reserve(1 << 16);
    bool frameFirst = true;
    for (auto _ : state) {
        double f, b;
        if (frameFirst) {
            const auto t0 = Clock::now();
            ThreeDRefresh();
            const auto t1 = Clock::now();
            Fill();
            const auto t2 = Clock::now();
            f = Ns(t0, t1);
            b = Ns(t1, t2);
        } else {
            const auto t0 = Clock::now();
            Fill();
            const auto t1 = Clock::now();
            ThreeDRefresh();
            const auto t2 = Clock::now();
            b = Ns(t0, t1);
            f = Ns(t1, t2);
        }
        frameFirst = !frameFirst;
        state.SetIterationTime((f + b) * 1e-9);
        frames.push_back(f);
        bases.push_back(b);
    }
    const double best = bases.empty() ? 0 : *std::min_element(bases.begin(), bases.end());
    state.counters["ratio"] = best > 0 ? Median(frames) / best : 0;
    state.counters["frame_us"] = Median(frames) / 1e3;
    state.counters["base_us"] = best / 1e3;
}

// Level 1 of this build's data set, loaded once; the hand-built scenes replace the world, so a
// level scene after them builds the level again.
levelscenes::Scene scenes[levelscenes::SCENES];
bool levelLoaded, worldIsLevel;

bool LoadLevel(const std::string &dataDir) {
    if (chdir(dataDir.c_str()) != 0) return false;
    static uint32_t clockMs = 1000;
    CLK_SetManual(&clockMs);  // the frame's death-cam blink and the like read a fixed time
    levelscenes::LoadLevel(kSet, 0);
    levelscenes::FindScenes(scenes);
    levelLoaded = worldIsLevel = true;
    return true;
}

void LevelSetup(Resolution r, int size, int scene) {
    if (!worldIsLevel) {
        WorldReset();
        SetupGameLevel();
        worldIsLevel = true;
    }
    DrawUsePageFile();
    OpenScreen(r, size);
    levelscenes::Place(scenes[scene]);
}

void SyntheticSetup(Resolution r, int scene) {
    worldIsLevel = false;
    OpenScreen(r, 20);
    synthetic::UsePages();
    synthetic::Build(synthetic::Scene(scene));
}

std::string LevelName(int scene, Resolution r, int size) {
    return std::string("level") + kBuild + "/" + scenes[scene].name + "/size" + std::to_string(size) + "/" + ResName(r);
}

// Keeps the counters of every run by name.
class Collect : public benchmark::ConsoleReporter {
  public:
    struct Figures {
        double ratio, frameUs, baseUs;
    };
    std::map<std::string, Figures> runs;
    void ReportRuns(const std::vector<Run> &report) override {
        for (const Run &run : report) {
            if (run.run_type != Run::RT_Iteration) continue;
            auto get = [&](const char *k) {
                const auto it = run.counters.find(k);
                return it == run.counters.end() ? 0.0 : double(it->second);
            };
            runs[run.run_name.function_name] = {get("ratio"), get("frame_us"), get("base_us")};
        }
        ConsoleReporter::ReportRuns(report);
    }
};

// One generated-level figure: build, scene, view size, resolution.
struct LevelFigure {
    std::string build, scene;
    int size;
    std::string res;
    double ratio, frameUs, baseUs;
};

void PrintLevelFigures(const Collect &c, bool machine) {
    for (int s = 0; s < levelscenes::SCENES; s++)
        for (const int size : kViewSizes)
            for (const Resolution r : kResolutions) {
                const auto it = c.runs.find(LevelName(s, r, size));
                if (it == c.runs.end()) continue;
                if (machine)
                    std::printf("pair %s %s %d %s %.4f %.2f %.2f\n", kBuild, scenes[s].name, size, ResName(r).c_str(),
                                it->second.ratio, it->second.frameUs, it->second.baseUs);
            }
}

std::vector<LevelFigure> OwnLevelFigures(const Collect &c) {
    std::vector<LevelFigure> out;
    for (int s = 0; s < levelscenes::SCENES; s++)
        for (const int size : kViewSizes)
            for (const Resolution r : kResolutions) {
                const auto it = c.runs.find(LevelName(s, r, size));
                if (it != c.runs.end())
                    out.push_back({kBuild, scenes[s].name, size, ResName(r), it->second.ratio, it->second.frameUs,
                                   it->second.baseUs});
            }
    return out;
}

// Build B's program, run with the same arguments; its console output is passed on and its
// figures collected.
std::vector<LevelFigure> CompanionFigures(const std::string &self, int argc, char **argv) {
    std::vector<LevelFigure> out;
    const std::string dir = self.substr(0, self.find_last_of('/') + 1);
    const std::string companion = dir + "render_bench_ashveil";
    if (access(companion.c_str(), X_OK) != 0) return out;
    std::string command = companion + " --companion";
    for (int i = 1; i < argc; i++) command += std::string(" '") + argv[i] + "'";
    std::fflush(stdout);
    FILE *p = popen(command.c_str(), "r");
    if (!p) return out;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        char build[8], scene[32], res[32];
        int size;
        double ratio, frameUs, baseUs;
        const char *pair = std::strstr(line, "pair ");
        if (pair && std::sscanf(pair, "pair %7s %31s %d %31s %lf %lf %lf", build, scene, &size, res, &ratio, &frameUs,
                        &baseUs) == 7)
            out.push_back({build, scene, size, res, ratio, frameUs, baseUs});
        else
            std::fputs(line, stdout);
    }
    pclose(p);
    return out;
}

// The real play loop on level 1 in a child process (the game's entry point ends the process),
// the clock driven by the frames so that no frame waits for its tic, against the baseline in
// the same run. Prints one summary line.
void PlayLoopRate(const std::string &dataDir, Resolution r) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        if (dup2(fds[1], 1) < 0 || chdir(dataDir.c_str()) != 0) _exit(2);
        const int devnull = open("/dev/null", O_WRONLY);
        static int out;
        out = dup(1);
        dup2(devnull, 1);  // the game's own messages
        static uint32_t clockMs = 100000;
        CLK_SetManual(&clockMs);
        static constexpr int kWarm = 20, kFrames = 200;
        static int frame;
        static Clock::time_point start;
        playloopFrameHook = [] {
            frame++;
            if (frame == kWarm) start = Clock::now();
            if (frame < kWarm + kFrames) return;
            const double loop = Ns(start, Clock::now());
            const auto b0 = Clock::now();
            for (int i = 0; i < kFrames; i++) Fill();
            const double base = Ns(b0, Clock::now());
            dprintf(out, "playloop %ux%u fps %.1f fill fps %.1f\n", screenWidth, screenHeight,
                    kFrames * 1e9 / loop, kFrames * 1e9 / base);
            _exit(0);
        };
        const std::string w = std::to_string(r.width), h = std::to_string(r.height);
        const char *args[] = {"talvorn", "--startlevel", "0", "--nowait", "--windowed", "--res",
                              w.c_str(), h.c_str(), "--bits", "32", nullptr};
        GameMain(10, const_cast<char **>(args));
        _exit(3);
    }
    close(fds[1]);
    char line[256];
    FILE *in = fdopen(fds[0], "r");
    while (in && std::fgets(line, sizeof line, in)) std::fputs(line, stdout);
    if (in) fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
}

}  // namespace

int main(int argc, char **argv) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    bool companion = false;
    std::vector<char *> args;
    for (int i = 0; i < argc; i++) {
        if (std::strcmp(argv[i], "--companion") == 0)
            companion = true;
        else
            args.push_back(argv[i]);
    }
    argc = int(args.size());
    argv = args.data();
    std::vector<char *> given(argv, argv + argc);  // the benchmark library takes its flags out

    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string selfPath = n > 0 ? std::string(self, size_t(n)) : std::string(argv[0]);
    const std::string dataDir = selfPath.substr(0, selfPath.find_last_of('/') + 1) + kDataDir;

    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    if (!LoadLevel(dataDir)) std::fprintf(stderr, "no data set in %s (make data): generated levels skipped\n", dataDir.c_str());

    if (levelLoaded)
        for (int s = 0; s < levelscenes::SCENES; s++)
            for (const int size : kViewSizes)
                for (const Resolution r : kResolutions)
                    benchmark::RegisterBenchmark(LevelName(s, r, size).c_str(),
                                                 [=](benchmark::State &st) { Paired(st, [=] { LevelSetup(r, size, s); }); })
                        ->UseManualTime()
                        ->MinTime(0.2)
                        ->Unit(benchmark::kMicrosecond);
    if (!companion)
        for (int s = 0; s < synthetic::SCENES; s++)
            for (const Resolution r : kResolutions)
                benchmark::RegisterBenchmark(
                    (std::string("synthetic/") + synthetic::names[s] + "/" + ResName(r)).c_str(),
                    [=](benchmark::State &st) { Paired(st, [=] { SyntheticSetup(r, s); }); })
                    ->UseManualTime()
                    ->MinTime(0.2)
                    ->Unit(benchmark::kMicrosecond);

    benchmark::Initialize(&argc, argv);
    Collect reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    VL_Shutdown();
    if (levelLoaded) levelscenes::UnloadLevel();
    CLK_SetManual(nullptr);
    SDL_Quit();
    if (companion) {
        PrintLevelFigures(reporter, true);
        return 0;
    }

    std::vector<LevelFigure> levels = OwnLevelFigures(reporter);
    const std::vector<LevelFigure> other = CompanionFigures(selfPath, int(given.size()), given.data());
    levels.insert(levels.end(), other.begin(), other.end());

    std::printf("\n%-6s %-9s %-5s %-10s %10s %10s %7s\n", "build", "scene", "size", "resolution", "frame us",
                "fill us", "ratio");
    for (const LevelFigure &f : levels)
        std::printf("%-6s %-9s %-5d %-10s %10.1f %10.1f %7.2f\n", f.build.c_str(), f.scene.c_str(), f.size,
                    f.res.c_str(), f.frameUs, f.baseUs, f.ratio);
    std::printf("\nthreads %d\n", DrawThreads());
    for (const Resolution r : kResolutions) {
        double worst = 0;
        for (const LevelFigure &f : levels)
            if (f.res == ResName(r)) worst = std::max(worst, f.ratio);
        if (worst > 0) std::printf("frame/fill %s %.2f\n", ResName(r).c_str(), worst);
    }
    for (const Resolution r : kResolutions) {
        double worst = 0;
        for (int s = 0; s < synthetic::SCENES; s++) {
            const auto it = reporter.runs.find(std::string("synthetic/") + synthetic::names[s] + "/" + ResName(r));
            if (it != reporter.runs.end()) worst = std::max(worst, it->second.ratio);
        }
        if (worst > 0) std::printf("synthetic frame/fill %s %.2f\n", ResName(r).c_str(), worst);
    }
    // Least squares of log cost on log pixels; the cost at a resolution is the sum over the
    // generated-level scenes measured at all three.
    std::vector<double> xs, ys;
    for (const Resolution r : kResolutions) {
        if (r.width < 1280) continue;
        double sum = 0;
        int count = 0;
        for (const LevelFigure &f : levels)
            if (f.res == ResName(r)) sum += f.frameUs, count++;
        if (count) xs.push_back(std::log(double(r.width) * r.height)), ys.push_back(std::log(sum));
    }
    if (xs.size() >= 2) {
        double mx = 0, my = 0;
        for (size_t i = 0; i < xs.size(); i++) mx += xs[i], my += ys[i];
        mx /= double(xs.size());
        my /= double(xs.size());
        double sxy = 0, sxx = 0;
        for (size_t i = 0; i < xs.size(); i++) sxy += (xs[i] - mx) * (ys[i] - my), sxx += (xs[i] - mx) * (xs[i] - mx);
        std::printf("scaling exponent %.2f\n", sxy / sxx);
    }
    // A filtered run measures what it names; the play loop goes with the whole run.
    bool filtered = false;
    for (char *a : given) filtered = filtered || std::strncmp(a, "--benchmark_filter", 18) == 0;
    if (levelLoaded && !filtered) PlayLoopRate(dataDir, {3840, 2400});
    return 0;
}
