// The engine started headless on a data set in the working directory, as the game starts it but
// without the title sequence, sound or a window.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ca.h"
#include "clock.h"
#include "demobot.h"
#include "draw.h"
#include "in.h"
#include "numbers.h"
#include "pm.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

namespace demobot {

namespace {
uint32_t clockMs;
}

void StartEngine(const char *set, int viewsize) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    fullscreen = false;
    std::snprintf(extension, sizeof extension, "%s", set);
    std::snprintf(graphext, sizeof graphext, "%s", BUILD_A ? set : "avl");
    std::snprintf(audioext, sizeof audioext, "%s", BUILD_A ? set : "avl");
    if (BUILD_A) {
        // The smaller sets of build A lack episodes, and their graphics header is shorter.
        numEpisodesMissing = std::strcmp(set, "qv3") == 0 ? 3 : std::strcmp(set, "qv1") == 0 ? 5 : 0;
        for (int e = 1; e < 6 - numEpisodesMissing; e++) EpisodeSelect[e] = 1;
    }
    std::strcat(configname, extension);
    std::strcat(SaveName, extension);
    std::strcat(demoname, extension);
    if (SDL_Init(SDL_INIT_VIDEO) < 0) Quit("Unable to init SDL: %s", SDL_GetError());
    // Every wait of the engine passes at once, in the engine's own time.
    CLK_SetManual(&clockMs);
    VL_SetVGAPlaneMode();
    VH_Startup();
    IN_Startup();
    PM_Startup();
    CA_Startup();
    US_Startup();
    CA_CacheGrChunk(CHUNK_FONT0);
    CA_CacheGrChunk(variant::statusBarPic);
    LoadLatchMem();
    BuildTables();
    SetupWalls();
    NewViewSize(viewsize);
}

void StopEngine() {
    VH_Shutdown();
    ShutdownAll();
    CLK_SetManual(nullptr);
    SDL_Quit();
}

}  // namespace demobot
