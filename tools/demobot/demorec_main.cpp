// talvorn-demorec-a / talvorn-demorec-b: the demo player on a generated data set, headless.
//
//   demos  --set NAME --dir DIR    records the four built-in demos into DIR/DEMO0..3.NAME
//   finish --set NAME --dir DIR    plays every level from its start to its exit (god mode) and
//                                  lists the levels it cannot finish; exit status 1 if any
//   hashes --set NAME --dir DIR    replays the built-in demos and prints their world hashes
// finish takes --map N,M,... to play those levels in that order, and --trace N to print the player's way every N frames.
// Options: --res W H and --viewsize N (default 320 240 and 19, the settings of a new player).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ca.h"
#include "demobot.h"
#include "draw.h"
#include "game.h"
#include "numbers.h"
#include "play.h"

namespace {

// Demo maps are picked from these in order: ordinary levels of the first episode.
#if BUILD_A
constexpr int demoCandidates[] = {0, 1, 2, 3, 4, 5, 6, 7};
#else
constexpr int demoCandidates[] = {0, 1, 2, 3, 5, 6, 7, 8};
#endif
constexpr uint32_t DEMOMINFRAMES = 700;  // 40 seconds of 4-tic frames
constexpr uint32_t FINISHFRAMES = 40000; // a level not finished in 40000 frames (38 minutes) is not
constexpr int FINISHBUFFER = 3 * FINISHFRAMES + 64;

int Usage() {
    std::fprintf(stderr,
                 "usage: talvorn-demorec-%c demos|finish|hashes --set NAME --dir DIR [--res W H] "
                 "[--viewsize N]\n",
                 BUILD_A ? 'a' : 'b');
    return 2;
}

const char *Ending(int32_t state) {
    switch (state) {
    case exit_completed: return "exit switch";
    case exit_secretlevel: return "secret exit";
    case exit_victorious: return "victory";
    case exit_died: return "died";
    default: return "stopped";
    }
}

bool Finished(int32_t state) {
    return state == exit_completed || state == exit_secretlevel || state == exit_victorious;
}

// The four built-in demos: the first candidates the player survives for 40 seconds or finishes;
// where too few do, the longest of the rest.
int RecordDemos() {
    struct Take {
        int map;
        demobot::Run run;
    };
    std::vector<Take> good, rest;
    for (const int map : demoCandidates) {
        if (!DemoMapPlayable(map)) continue;
        demobot::Run run = demobot::RecordLevel(map, DEMOBUFFERSIZE, 0, false);
        const bool ok = run.playstate != exit_died && (run.frames >= DEMOMINFRAMES || Finished(run.playstate));
        std::printf("demo candidate map %d: %u frames, %zu bytes, %s%s\n", map, run.frames, run.demo.size(),
                    run.bufferFull ? "buffer full" : Ending(run.playstate), ok ? "" : " (passed over)");
        (ok ? good : rest).push_back({map, std::move(run)});
        if (good.size() == 4) break;
    }
    while (good.size() < 4 && !rest.empty()) {
        size_t best = 0;
        for (size_t i = 1; i < rest.size(); i++)
            if (rest[i].run.frames > rest[best].run.frames) best = i;
        good.push_back(std::move(rest[best]));
        rest.erase(rest.begin() + long(best));
    }
    if (good.empty()) {
        std::fprintf(stderr, "no map of %s can be recorded\n", extension);
        return 1;
    }
    for (size_t d = 0; d < 4; d++) {
        const demobot::Run &run = good[d % good.size()].run;
        // A demo is kept only if it replays to the very world it was recorded in.
        const demobot::Run replay = demobot::ReplayDemo(run.demo);
        if (replay.hashes != run.hashes) {
            std::fprintf(stderr, "demo %zu (map %d) does not replay: %zu of %zu world hashes agree\n", d,
                         good[d % good.size()].map, demobot::Agreeing(run.hashes, replay.hashes),
                         run.hashes.size());
            return 1;
        }
        char name[32];
        if (!DemoWriteFile(int(d), run.demo.data(), int32_t(run.demo.size()), name, sizeof name)) {
            std::fprintf(stderr, "cannot write %s\n", name);
            return 1;
        }
        std::printf("%s: map %d, %u frames, replays to the same %zu world hashes\n", name, good[d % good.size()].map,
                    run.frames, run.hashes.size());
    }
    return 0;
}

int FinishLevels(std::vector<int> maps) {
    int unfinished = 0, finished = 0, waiting = 0;
    if (maps.empty())
        for (int map = 0; map < NUMMAPS; map++) maps.push_back(map);
    for (const int map : maps) {
        if (!DemoMapPlayable(map)) continue;
        const demobot::Run run = demobot::RecordLevel(map, FINISHBUFFER, FINISHFRAMES, true);
        if (Finished(run.playstate)) {
            finished++;
            std::printf("%s map %2d: finished in %u frames (%s)\n", extension, map, run.frames, Ending(run.playstate));
        } else if (run.bossMissing) {
            waiting++;
            std::printf("%s map %2d: ends with its boss, which is not in the world yet\n", extension, map);
        } else {
            unfinished++;
            std::printf("%s map %2d: CANNOT FINISH: %s after %u frames at tile (%d, %d)\n", extension, map,
                        Ending(run.playstate), run.frames, player->tx, player->ty);
        }
    }
    std::printf("%s: %d levels finished, %d cannot be finished, %d wait for their boss\n", extension, finished,
                unfinished, waiting);
    return unfinished ? 1 : 0;
}

int PrintHashes() {
    for (int d = 0; d < 4; d++) {
        CA_CacheGrChunk(CHUNK_DEMO0 + d);
        std::vector<byte> demo(grsegs[CHUNK_DEMO0 + d], grsegs[CHUNK_DEMO0 + d] + grsegsize[CHUNK_DEMO0 + d]);
        const demobot::Run run = demobot::ReplayDemo(demo);
        std::printf("demo %d: %zu hashes:", d, run.hashes.size());
        for (uint64_t h : run.hashes) std::printf(" %016llx", static_cast<unsigned long long>(h));
        std::printf("\n");
    }
    return 0;
}

}  // namespace

int main(int argc, char *argv[]) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    std::string set, dir;
    int viewsize = 19;
    std::vector<int> maps;
    for (int i = 2; i < argc; i++) {
        const std::string a = argv[i];
        if (a == "--set" && i + 1 < argc) {
            set = argv[++i];
        } else if (a == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (a == "--res" && i + 2 < argc) {
            screenWidth = uint32_t(std::atoi(argv[++i]));
            screenHeight = uint32_t(std::atoi(argv[++i]));
        } else if (a == "--map" && i + 1 < argc) {
            // A comma-separated list, played in its order.
            for (const char *p = argv[++i]; *p;) {
                maps.push_back(std::atoi(p));
                while (*p && *p != ',') p++;
                if (*p) p++;
            }
        } else if (a == "--trace" && i + 1 < argc) {
            demobot::trace = uint32_t(std::atoi(argv[++i]));
        } else if (a == "--viewsize" && i + 1 < argc) {
            viewsize = std::atoi(argv[++i]);
        } else {
            return Usage();
        }
    }
    if (set.size() != 3 || dir.empty()) return Usage();
    if (chdir(dir.c_str()) != 0) {
        std::fprintf(stderr, "cannot enter %s\n", dir.c_str());
        return 1;
    }
    const uint32_t w = screenWidth, h = screenHeight;
    ResetParameters();
    screenWidth = w;
    screenHeight = h;
    demobot::StartEngine(set.c_str(), viewsize);
    int status;
    if (command == "demos")
        status = RecordDemos();
    else if (command == "finish")
        status = FinishLevels(maps);
    else if (command == "hashes")
        status = PrintHashes();
    else
        status = Usage();
    std::fflush(stdout);
    demobot::StopEngine();
    return status;
}
