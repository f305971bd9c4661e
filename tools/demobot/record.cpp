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
    // The player heads the actor list, so the search starts at the actor after it.
    for (const objstruct *ob = player->next; ob; ob = ob->next)
        if (IsBoss(ob)) return true;
    return false;
}

}  // namespace

Run RecordLevel(int map, int bufferSize, uint32_t maxFrames, bool god) {
    Run run;
    StartRecordedLevel(map, bufferSize);

    Begin();
    const Goal goal = LevelGoal();
    const int32_t savedGod = godmode;
    // With `god` false, godmode keeps the value it had; it is not switched off.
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
    // A frame is 4 tics, so 2800 tics of play count as 700 frames.
    run.frames = uint32_t((gamestate.playtime - startTime) / 4);
    // A write position within 8 bytes of lastdemoptr already counts as full. This must be read
    // before the pointers are cleared below.
    run.bufferFull = demoptr >= lastdemoptr - 8;
    run.bossMissing = !BossPresent() && (goal != goal_switch || KeyMissing());

    StopMusic();
    SD_StopDigitized();
    // The recording must be closed first, as that gives its length, and copied into run.demo
    // before the buffer is freed.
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
    // malloc(0) may return null, which the next check would take for lack of memory, so an empty
    // demo still asks for one byte.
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
