// What a player gets in a real X window: build A's level 1 played with the player turning, in
// an Xvfb server of 3840 by 2400 at 24 bits that this program starts on a free display (no
// physical display is needed; without Xvfb it says so and measures nothing). Every case runs the
// whole game in a child process, at the default depth and at 32 bits, with the default drawing
// threads, pinned to 2 CPUs, and at 1920 by 1200 pinned to 1 CPU. Summary lines:
//   real fps WxH BITS T F           frames a second of real play at depth BITS (the one asked, or
//                                   the display's); T drawing threads
//   cpu/frame WxH BITS T U          CPU time of the whole process per frame, in microseconds
//   cpu/frame one thread WxH T R    CPU per frame at the default T threads (all CPUs, 2 CPUs)
//                                   over one thread's
//   fade WxH BITS T MS              one fade out and in again, in milliseconds
// (also at 7680 by 4800, the largest screen, in an Xvfb server of that size). With the five
// arguments W H BITS CPUS THREADS (0 for a default) it plays that one case.

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "draw.h"
#include "in.h"
#include "play.h"
#include "talvorn.h"
#include "vl.h"

namespace {

using Clock = std::chrono::steady_clock;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Starts Xvfb on a display it picks itself; returns the display number, or -1.
int StartXvfb(const char *screenSize, pid_t *server) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        const std::string fd = std::to_string(fds[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screenSize, "-nolisten", "tcp",
               "-noreset", static_cast<char *>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    char line[32] = "";
    FILE *in = fdopen(fds[0], "r");
    const bool got = in && std::fgets(line, sizeof line, in);
    if (in) fclose(in);
    if (!got) {
        waitpid(child, nullptr, 0);
        return -1;
    }
    *server = child;
    return std::atoi(line);
}

void StopXvfb(pid_t server) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
}

struct Case {
    unsigned w, h;
    int bits;  // 0: the display's
    int cpus;  // 0: all of the process's
    int threads;  // 0: the default
    bool fade;
};

struct Result {
    double fps = 0, cpuUs = 0, fadeMs = 0;
    int bits = 0, threads = 0;
};

// Plays level 1 in a child on display `display` and reads back its figures.
Result Play(const std::string &dataDir, int display, const Case &c) {
    Result r;
    int fds[2];
    if (pipe(fds) != 0) return r;
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        static int out;
        out = fds[1];
        const int devnull = open("/dev/null", O_WRONLY);
        dup2(devnull, 1);  // the game's own messages
        if (chdir(dataDir.c_str()) != 0) _exit(2);
        setenv("DISPLAY", (":" + std::to_string(display)).c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        if (c.threads)
            setenv("TALVORN_DRAW_THREADS", std::to_string(c.threads).c_str(), 1);
        else
            unsetenv("TALVORN_DRAW_THREADS");
        if (c.cpus) {
            cpu_set_t allowed, few;
            sched_getaffinity(0, sizeof allowed, &allowed);
            CPU_ZERO(&few);
            for (int cpu = 0, n = 0; cpu < CPU_SETSIZE && n < c.cpus; cpu++)
                if (CPU_ISSET(cpu, &allowed)) CPU_SET(cpu, &few), n++;
            sched_setaffinity(0, sizeof few, &few);
        }
        static bool fade;
        fade = c.fade;
        playloopFrameHook = [] {
            // Warm for a second, then count frames for three.
            static int frames;
            static Clock::time_point start;
            static double cpu;
            static bool counting;
            Keyboard[SDLK_LEFT] = true;  // the player turns on the spot
            const auto now = Clock::now();
            if (!counting) {
                if (start == Clock::time_point{}) start = now;
                if (now - start < std::chrono::seconds(1)) return;
                counting = true;
                start = now;
                cpu = CpuSeconds();
                frames = 0;
                return;
            }
            frames++;
            if (now - start < std::chrono::seconds(3)) return;
            const double seconds = std::chrono::duration<double>(now - start).count();
            const double used = CpuSeconds() - cpu;
            double fadeMs = 0;
            if (fade) {
                const auto f0 = Clock::now();
                VL_FadeOut(0, 255, 0, 0, 0, 30);
                VL_FadeIn(0, 255, gamepal, 30);
                fadeMs = std::chrono::duration<double, std::milli>(Clock::now() - f0).count();
            }
            dprintf(out, "%d %d %.2f %.1f %.1f\n", int(screenBits), DrawThreads(), frames / seconds,
                    used * 1e6 / frames, fadeMs);
            _exit(0);
        };
        const std::string w = std::to_string(c.w), h = std::to_string(c.h), bits = std::to_string(c.bits);
        std::vector<const char *> args = {"talvorn", "--startlevel", "0", "--nowait", "--windowed", "--res",
                                          w.c_str(), h.c_str()};
        if (c.bits) {
            args.push_back("--bits");
            args.push_back(bits.c_str());
        }
        args.push_back(nullptr);
        GameMain(int(args.size()) - 1, const_cast<char **>(args.data()));
        _exit(3);
    }
    close(fds[1]);
    FILE *in = fdopen(fds[0], "r");
    char line[256];
    if (in && std::fgets(line, sizeof line, in))
        std::sscanf(line, "%d %d %lf %lf %lf", &r.bits, &r.threads, &r.fps, &r.cpuUs, &r.fadeMs);
    if (in) fclose(in);
    waitpid(child, nullptr, 0);
    return r;
}

std::string Res(const Case &c) { return std::to_string(c.w) + "x" + std::to_string(c.h); }

}  // namespace

int main(int argc, char **argv) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string selfPath = n > 0 ? std::string(self, size_t(n)) : std::string();
    const std::string dataDir = selfPath.substr(0, selfPath.find_last_of('/') + 1) + "data/drelkast";
    if (access((dataDir + "/vswap.qv6").c_str(), R_OK) != 0) {
        std::printf("real fps: no data set in %s (make data), skipped\n", dataDir.c_str());
        return 0;
    }
    pid_t server = 0;
    const int display = StartXvfb("3840x2400x24", &server);
    if (display < 0) {
        std::printf("real fps: no Xvfb, skipped\n");
        return 0;
    }
    const Case cases[] = {
        {1920, 1200, 0, 0, 0, false}, {1920, 1200, 32, 0, 0, false}, {3840, 2400, 0, 0, 0, true},
        {3840, 2400, 32, 0, 0, false}, {1920, 1200, 0, 2, 0, false}, {1920, 1200, 32, 2, 0, false},
        {3840, 2400, 0, 2, 0, true},  {3840, 2400, 32, 2, 0, false}, {1920, 1200, 0, 1, 0, false},
        {1920, 1200, 16, 1, 0, false}, {1920, 1200, 32, 1, 0, false}, {3840, 2400, 0, 0, 1, false},
    };
    // One case of your own: W H BITS CPUS THREADS (0 for the defaults).
    if (argc == 6) {
        const Case c{unsigned(std::atoi(argv[1])), unsigned(std::atoi(argv[2])), std::atoi(argv[3]), std::atoi(argv[4]),
                     std::atoi(argv[5]), false};
        const Result r = Play(dataDir, display, c);
        std::printf("real fps %s %d %d %.1f\ncpu/frame %s %d %d %.0f\n", Res(c).c_str(), r.bits, r.threads, r.fps,
                    Res(c).c_str(), r.bits, r.threads, r.cpuUs);
        StopXvfb(server);
        return 0;
    }
    std::vector<Result> results;
    for (const Case &c : cases) {
        const Result r = Play(dataDir, display, c);
        results.push_back(r);
        std::printf("real fps %s %d %d %.1f\n", Res(c).c_str(), r.bits, r.threads, r.fps);
        std::printf("cpu/frame %s %d %d %.0f\n", Res(c).c_str(), r.bits, r.threads, r.cpuUs);
        if (c.fade) std::printf("fade %s %d %d %.0f\n", Res(c).c_str(), r.bits, r.threads, r.fadeMs);
        std::fflush(stdout);
    }
    StopXvfb(server);
    // The default threads against one, at the same size and depth.
    for (const size_t c : {size_t(2), size_t(6)})  // on all CPUs, on 2
        if (results[c].cpuUs > 0 && results.back().cpuUs > 0)
            std::printf("cpu/frame one thread %s %d %.2f\n", Res(cases[c]).c_str(), results[c].threads,
                        results[c].cpuUs / results.back().cpuUs);

    // The largest screen's fade, in a server of its size.
    const int large = StartXvfb("7680x4800x24", &server);
    if (large >= 0) {
        for (const int cpus : {0, 2}) {
            const Case c{7680, 4800, 0, cpus, 0, true};
            const Result r = Play(dataDir, large, c);
            std::printf("fade %s %d %d %.0f\n", Res(c).c_str(), r.bits, r.threads, r.fadeMs);
            std::fflush(stdout);
        }
        StopXvfb(server);
    }
    return 0;
}
