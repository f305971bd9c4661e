// Demos on a generated data set: the checks a demo chunk passes before it plays, the recording
// buffer and its end rule, the held-key rule, and replays that reproduce the recorded world.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "agent.h"
#include "ca.h"
#include "demobot.h"
#include "game.h"
#include "in.h"
#include "numbers.h"
#include "play.h"
#include "testutil.h"

namespace {

const char *const kSet = BUILD_A ? "qv6" : "avl";

void ThrowQuit(const char *message) { throw std::runtime_error(message); }

class Demo : public ::testing::Test {
  protected:
    static std::unique_ptr<ScratchDir> dir;
    static bool ready;

    static void SetUpTestSuite() {
        const std::string builder = std::string(TALVORN_BINARY_DIR) + "/talvorn-mkdata";
        if (access(builder.c_str(), X_OK) != 0) return;
        dir = std::make_unique<ScratchDir>();
        const std::string command = builder + " generate --set " + kSet + " --out " + dir->path() + " > /dev/null";
        if (std::system(command.c_str()) != 0) return;
        QuitHook = ThrowQuit;
        ResetParameters();
        demobot::StartEngine(kSet, 19);
        ready = true;
    }
    static void TearDownTestSuite() {
        if (ready) demobot::StopEngine();
        ready = false;
        QuitHook = nullptr;
        ResetParameters();
        dir.reset();
    }
    void SetUp() override {
        if (!ready) GTEST_SKIP() << "no data-set builder in " << TALVORN_BINARY_DIR;
        demoplayback = demorecord = startgame = loadedgame = false;
        playstate = exit_playing;
        std::memset(Keyboard, 0, sizeof Keyboard);
        IN_ClearKeysDown();
    }
    void TearDown() override {
        playloopFrameHook = nullptr;
        controlSourceHook = nullptr;
        playloopFrameLimit = 0;
        std::memset(Keyboard, 0, sizeof Keyboard);
    }

    // A demo of `frames` frames on `map`, every frame the same controls.
    static std::vector<byte> Frames(int map, int frames, byte buttons = 0, int8_t cx = 0, int8_t cy = 0) {
        std::vector<byte> d = {byte(map), 0, 0, 0};
        for (int i = 0; i < frames; i++) {
            d.push_back(buttons);
            d.push_back(byte(cx));
            d.push_back(byte(cy));
        }
        d[1] = byte(d.size());
        d[2] = byte(d.size() >> 8);
        return d;
    }
};
std::unique_ptr<ScratchDir> Demo::dir;
bool Demo::ready;

// ---------------------------------------------------------------------------------------------
// The chunk checks
// ---------------------------------------------------------------------------------------------

TEST_F(Demo, AChunkThatDoesNotFitIsPassedOver) {
    const int beyond = BUILD_A ? 60 : 21;  // the first map number past the build's maps
    struct Case {
        const char *what;
        std::vector<byte> chunk;
    };
    const std::vector<byte> good = Frames(1, 10);
    std::vector<byte> longer = good;
    longer[1] = byte(good.size() + 1);  // claims one byte more than the chunk holds
    std::vector<byte> shortHeader = good;
    shortHeader[1] = 3;
    shortHeader[2] = 0;
    std::vector<byte> negative = good;
    negative[0] = 0xFF;  // map -1
    std::vector<byte> pastMaps = good;
    pastMaps[0] = byte(beyond);
    const Case cases[] = {
        {"empty chunk", {}},
        {"shorter than the header", {1, 3, 0}},
        {"stored length below the header", shortHeader},
        {"stored length past the chunk", longer},
        {"negative map number", negative},
        {"map number past the build's maps", pastMaps},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        gamestate = gametype{};
        gamestate.levelon = 5;  // untouched when the demo is passed over
        const demobot::Run run = demobot::ReplayDemo(c.chunk);
        EXPECT_EQ(run.playstate, exit_completed);
        EXPECT_EQ(gamestate.levelon, 5);
        EXPECT_EQ(gamestate.playtime, 0);
        EXPECT_FALSE(startgame);
        EXPECT_FALSE(demoplayback);
        EXPECT_EQ(grsegs[CHUNK_DEMO0], nullptr) << "the chunk is freed";
    }
    int map;
    int32_t length;
    EXPECT_FALSE(DemoCheck(nullptr, 100, &map, &length)) << "an absent chunk";
}

TEST_F(Demo, APlayableChunkPlaysItsWholeFramesAtDifficulty3) {
    struct Case {
        const char *what;
        int extra;       // bytes past the last whole frame, inside the stored length
        int32_t tics;    // play time the demo lasts
    };
    // The two bytes of a partial frame are never read: the frame that meets them runs without
    // controls and ends the demo.
    for (const Case c : {Case{"whole frames", 0, 10 * 4}, Case{"a partial last frame", 2, 11 * 4}}) {
        SCOPED_TRACE(c.what);
        std::vector<byte> d = Frames(2, 10);
        for (int i = 0; i < c.extra; i++) d.push_back(0);
        d[1] = byte(d.size());
        const demobot::Run run = demobot::ReplayDemo(d);
        EXPECT_EQ(run.playstate, exit_completed) << "the data ran out";
        EXPECT_EQ(gamestate.playtime, c.tics);
        EXPECT_EQ(gamestate.difficulty, 3);
        EXPECT_EQ(gamestate.episode, 0);
        EXPECT_EQ(gamestate.levelon, 2);
        EXPECT_FALSE(demoplayback);
        EXPECT_EQ(grsegs[CHUNK_DEMO0], nullptr);
    }
}

#if BUILD_A
// Episode 3, level 2 is map 22: its demo replays on map 22 from episode 0.
TEST_F(Demo, Map22IsEpisode3Level2) {
    NewGame(3, 2);
    gamestate.levelon = 2;
    SetupGameLevel();
    const fixed x = player->x, y = player->y;
    const int angle = player->angle;
    const demobot::Run run = demobot::ReplayDemo(Frames(22, 1));
    EXPECT_EQ(run.playstate, exit_completed);
    EXPECT_EQ(mapon, 22);
    EXPECT_EQ(player->x, x);
    EXPECT_EQ(player->y, y);
    EXPECT_EQ(player->angle, angle);

    StartDemoRecord(2 * 10 + 2);
    EXPECT_EQ(demobuffer[0], 22);
    DemoCloseRecording();
    free(demobuffer);
    demobuffer = demoptr = lastdemoptr = nullptr;
}
#endif

// ---------------------------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------------------------

TEST_F(Demo, ARecordingEndsAtItsFrame2727At8185Bytes) {
    StartDemoRecord(7);
    ASSERT_NE(demobuffer, nullptr);
    EXPECT_EQ(lastdemoptr - demobuffer, 8192);
    EXPECT_TRUE(demorecord);
    int frames = 0;
    while (playstate == exit_playing && frames < 3000) {
        PollControls();
        frames++;
    }
    EXPECT_EQ(frames, 2727);
    EXPECT_EQ(playstate, exit_completed);
    EXPECT_EQ(DemoCloseRecording(), 8185);
    EXPECT_FALSE(demorecord);
    EXPECT_EQ(demobuffer[0], 7);
    EXPECT_EQ(demobuffer[1] | (demobuffer[2] << 8), 8185);
    EXPECT_EQ(demobuffer[3], 0);
    free(demobuffer);
    demobuffer = demoptr = lastdemoptr = nullptr;
}

TEST_F(Demo, Buttons8To17AreNeverRecorded) {
    for (int b = 0; b < NUMBUTTONS; b++) buttonscan[b] = SDLK_a + b;
    struct Case {
        int first, last;  // buttons held
        byte recorded;
    };
    for (const Case c : {Case{0, 17, 0xFF}, Case{8, 17, 0x00}, Case{3, 9, 0xF8}}) {
        SCOPED_TRACE(c.first);
        std::memset(Keyboard, 0, sizeof Keyboard);
        for (int b = c.first; b <= c.last; b++) Keyboard[SDLK_a + b] = true;
        byte buffer[16] = {};
        demorecord = true;
        demoptr = buffer;
        lastdemoptr = buffer + sizeof buffer;
        PollControls();
        demorecord = false;
        EXPECT_EQ(buffer[0], c.recorded);
    }
    SetDefaultControls();
}

TEST_F(Demo, ARecordedDemoIsWrittenWhole) {
    const std::vector<byte> demo = Frames(3, 5, 0x09, -20, 35);
    char name[32];
    ASSERT_TRUE(DemoWriteFile(4, demo.data(), int32_t(demo.size()), name, sizeof name));
    EXPECT_STREQ(name, (std::string("DEMO4.") + kSet).c_str());
    EXPECT_EQ(ReadBytes(name), demo);
    // A shorter demo over a longer file leaves nothing of the old one behind.
    const std::vector<byte> shorter = Frames(3, 1);
    ASSERT_TRUE(DemoWriteFile(4, shorter.data(), int32_t(shorter.size()), name, sizeof name));
    EXPECT_EQ(ReadBytes(name), shorter);
    std::remove(name);
    // A name taken by a directory cannot be written, and says so.
    const std::string taken = std::string("DEMO5.") + kSet;
    ASSERT_EQ(mkdir(taken.c_str(), 0700), 0);
    EXPECT_FALSE(DemoWriteFile(5, demo.data(), int32_t(demo.size()), name, sizeof name));
    rmdir(taken.c_str());
}

void PushKey(int sym, bool down);

// Escape at either prompt records and keeps nothing.
TEST_F(Demo, AnEscapedPromptRecordsNothing) {
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    RecordDemo();
    EXPECT_FALSE(demorecord);
    EXPECT_EQ(demobuffer, nullptr);
    EXPECT_FALSE(startgame);

    StartDemoRecord(1);
    demoptr += 3 * 5;
    PushKey(SDLK_ESCAPE, true);
    PushKey(SDLK_ESCAPE, false);
    FinishDemoRecord();
    EXPECT_FALSE(demorecord);
    EXPECT_EQ(demobuffer, nullptr) << "the buffer is freed";
    for (int n = 0; n < 10; n++) {
        const std::string name = "DEMO" + std::to_string(n) + "." + kSet;
        EXPECT_NE(access(name.c_str(), F_OK), 0) << name;
    }
}

// ---------------------------------------------------------------------------------------------
// Playback and keys
// ---------------------------------------------------------------------------------------------

void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

int framesSeen;
void PressBAtFrame50() {
    if (++framesSeen == 50) PushKey(SDLK_b, true);
}

TEST_F(Demo, AKeyHeldSinceBeforeTheDemoDoesNotEndIt) {
    godmode = 1;  // a player standing still would not live through the demo
    PushKey(SDLK_a, true);  // held from before the demo starts
    IN_ProcessEvents();
    ASSERT_TRUE(Keyboard[SDLK_a]);
    framesSeen = 0;
    playloopFrameHook = [] { framesSeen++; };
    demobot::Run run = demobot::ReplayDemo(Frames(1, 100));
    EXPECT_EQ(run.playstate, exit_completed);
    EXPECT_EQ(framesSeen, 100);

    // A key pressed while the demo plays returns to the menu at once.
    framesSeen = 0;
    playloopFrameHook = PressBAtFrame50;
    run = demobot::ReplayDemo(Frames(1, 100));
    EXPECT_EQ(run.playstate, exit_abort);
    EXPECT_EQ(gamestate.playtime, 50 * 4) << "the key ends the frame it was pressed in";
    PushKey(SDLK_a, false);
    PushKey(SDLK_b, false);
    IN_ProcessEvents();
    godmode = 0;
}

// ---------------------------------------------------------------------------------------------
// Determinism
// ---------------------------------------------------------------------------------------------

TEST_F(Demo, ARecordingReplaysToTheSameWorldAndOneAlteredFrameDiverges) {
    const demobot::Run recorded = demobot::RecordLevel(0, DEMOBUFFERSIZE, 420, false);
    ASSERT_EQ(recorded.frames, 420u);
    ASSERT_EQ(recorded.demo.size(), size_t(DEMOHEADER + 3 * 420));
    ASSERT_EQ(recorded.hashes.size(), 24u);  // one every 70 tics of 1680

    const demobot::Run replay = demobot::ReplayDemo(recorded.demo);
    EXPECT_EQ(replay.playstate, exit_completed);
    EXPECT_EQ(replay.hashes, recorded.hashes);

    // Frame 100 turns the other way: the worlds agree until then and part after it.
    std::vector<byte> altered = recorded.demo;
    byte &turn = altered[DEMOHEADER + 3 * 100 + 1];
    turn = byte(int8_t(turn) > 0 ? -100 : 100);
    const demobot::Run diverged = demobot::ReplayDemo(altered);
    const size_t agree = demobot::Agreeing(recorded.hashes, diverged.hashes);
    EXPECT_GE(agree, size_t(100 * 4 / 70));
    EXPECT_LT(agree, recorded.hashes.size());
}

// The built-in demos were recorded by the optimised recorder program; this build (with the
// sanitizers in the test run) replays them to the same world hashes as that program does.
TEST_F(Demo, BuiltInDemosReplayAlikeInTheRecorderAndInThisBuild) {
    const std::string recorder =
        std::string(TALVORN_BINARY_DIR) + (BUILD_A ? "/talvorn-demorec-a" : "/talvorn-demorec-b");
    const std::string command = recorder + " hashes --set " + kSet + " --dir " + dir->path();
    FILE *p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    ASSERT_EQ(pclose(p), 0) << out;

    std::istringstream lines(out);
    for (int d = 0; d < 4; d++) {
        SCOPED_TRACE(d);
        std::string line;
        ASSERT_TRUE(std::getline(lines, line));
        std::istringstream words(line.substr(line.find("hashes:") + 7));
        std::vector<uint64_t> expected;
        std::string word;
        while (words >> word) expected.push_back(std::stoull(word, nullptr, 16));

        CA_CacheGrChunk(CHUNK_DEMO0 + d);
        ASSERT_NE(grsegs[CHUNK_DEMO0 + d], nullptr);
        const std::vector<byte> demo(grsegs[CHUNK_DEMO0 + d], grsegs[CHUNK_DEMO0 + d] + grsegsize[CHUNK_DEMO0 + d]);
        const demobot::Run run = demobot::ReplayDemo(demo);
        EXPECT_EQ(run.hashes, expected);
        // Each shows at least 40 seconds of play, or the level played to its exit switch.
        bool thrown = false;
        for (auto &column : tilemap)
            for (byte t : column) thrown |= t == 22;
        EXPECT_TRUE(run.hashes.size() >= 40 || thrown) << line;
        EXPECT_NE(run.playstate, exit_died);
    }
}

}  // namespace
