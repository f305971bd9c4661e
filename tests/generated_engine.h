// Suites that play the real engine headless on a data set the builder generates, once per suite,
// into a scratch directory (the working directory while the suite runs). Without the builder the
// suite's tests are skipped.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "demobot.h"
#include "game.h"
#include "in.h"
#include "play.h"
#include "testutil.h"

class GeneratedEngine : public ::testing::Test {
  protected:
    static inline std::unique_ptr<ScratchDir> dir;
    static inline bool ready = false;

    // Call from the suite's SetUpTestSuite with the data set's name.
    static void StartEngineOn(const char *set) {
        const std::string builder = std::string(TALVORN_BINARY_DIR) + "/talvorn-mkdata";
        if (access(builder.c_str(), X_OK) != 0) return;
        dir = std::make_unique<ScratchDir>();
        const std::string command = builder + " generate --set " + set + " --out " + dir->path() + " > /dev/null";
        if (std::system(command.c_str()) != 0) return;
        QuitHook = [](const char *message) { throw std::runtime_error(message); };
        ResetParameters();
        demobot::StartEngine(set, 19);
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
};
