// Recording a level with the demo player, and replaying a demo, through the engine's own steps.

#include <cstdlib>
#include <cstring>

#include "agent.h"
#include "ca.h"
#include "demobot.h"
#include "draw.h"
#include "game.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "vl.h"

namespace demobot {

namespace {

bool BossPresent() {
    for (const objstruct *ob = player->next; ob; ob = ob->next)
        if (IsBoss(ob)) return true;
    return false;
}

}  // namespace

Run RecordLevel(int map, int bufferSize, uint32_t maxFrames, bool god) {
    Run run;
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (BUILD_A) {
        NewGame(3, map / 10);
        gamestate.levelon = int16_t(map % 10);
    } else {
        NewGame(3, 0);
        gamestate.levelon = int16_t(map);
    }
    if (bufferSize == DEMOBUFFERSIZE) {
        StartDemoRecord(map);
    } else {
        // A longer recording for whole-level runs: the same header and end rule.
        demobuffer = static_cast<byte *>(malloc(size_t(bufferSize)));
        if (!demobuffer) Quit("Out of memory at %s:%i", "record.cpp", __LINE__);
        demoptr = demobuffer;
        lastdemoptr = demobuffer + bufferSize;
        demoptr[0] = byte(map);
        demoptr[1] = demoptr[2] = demoptr[3] = 0;
        demoptr += DEMOHEADER;
        demorecord = true;
    }
    DrawPlayScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    startgame = false;
    demorecord = true;
    SetupGameLevel();
    StartMusic();
    fizzlein = true;

    Begin();
    const Goal goal = LevelGoal();
    const int32_t savedGod = godmode;
    if (god) godmode = 1;
    controlSourceHook = Control;
    StartHashing(&run.hashes);
    playloopFrameLimit = maxFrames;
    const int32_t startTime = gamestate.playtime;
    PlayLoop();
    playloopFrameLimit = 0;
    StopHashing();
    controlSourceHook = nullptr;
    godmode = savedGod;
    run.playstate = playstate;
    run.frames = uint32_t((gamestate.playtime - startTime) / 4);
    run.bufferFull = demoptr >= lastdemoptr - 8;
    run.bossMissing = !BossPresent() && (goal != goal_switch || KeyMissing());

    StopMusic();
    SD_StopDigitized();
    const int32_t length = DemoCloseRecording();
    run.demo.assign(demobuffer, demobuffer + length);
    free(demobuffer);
    demobuffer = demoptr = lastdemoptr = nullptr;
    return run;
}

Run ReplayDemo(const std::vector<byte> &demo) {
    Run run;
    // The demo takes the place of built-in demo 0, which PlayDemo then loads as it is.
    const int chunk = CHUNK_DEMO0;
    CA_UnCacheGrChunk(chunk);
    grsegs[chunk] = static_cast<byte *>(malloc(demo.size() ? demo.size() : 1));
    if (!grsegs[chunk]) Quit("Out of memory at %s:%i", "record.cpp", __LINE__);
    if (!demo.empty()) std::memcpy(grsegs[chunk], demo.data(), demo.size());
    grsegsize[chunk] = int32_t(demo.size());
    StartHashing(&run.hashes);
    PlayDemo(0);
    StopHashing();
    run.playstate = playstate;
    run.frames = uint32_t(gamestate.playtime / 4);
    return run;
}

}  // namespace demobot
