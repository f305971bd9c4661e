// Saved fuzz inputs: every file under fuzz/regressions/<reader>/ goes through the entry its fuzz
// target runs and must end the way its <file>.expect says (empty: the reader takes it without
// a message; otherwise a part of the Quit message, "{ext}" standing for the data-set extension),
// leaving nothing behind after the shutdown.

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../fuzz/fuzz_entries.h"
#include "testutil.h"

namespace fuzzentry {
void PrintTo(const Reader &reader, std::ostream *os) { *os << reader.name; }
}  // namespace fuzzentry

namespace {

namespace fs = std::filesystem;

std::string Trimmed(std::vector<unsigned char> bytes) {
    while (!bytes.empty() && (bytes.back() == '\n' || bytes.back() == '\r')) bytes.pop_back();
    return std::string(bytes.begin(), bytes.end());
}

// The regressions of a reader in this build: a reader whose format differs between the builds
// keeps those of build B under <reader>_b.
fs::path RegressionDir(const fuzzentry::Reader &reader) {
    std::string name = reader.name;
    if (BUILD_B && reader.bothBuilds) name += "_b";
    return fs::path(TALVORN_SOURCE_DIR) / "fuzz" / "regressions" / name;
}

class FuzzRegressions : public ::testing::TestWithParam<fuzzentry::Reader> {};

TEST_P(FuzzRegressions, EachInputEndsAsRecorded) {
    const fuzzentry::Reader &reader = GetParam();
    const fs::path dir = RegressionDir(reader);
    ASSERT_TRUE(fs::is_directory(dir)) << dir;
    std::vector<fs::path> inputs;
    for (const auto &entry : fs::directory_iterator(dir))
        if (entry.is_regular_file() && entry.path().extension() != ".expect")
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    ASSERT_FALSE(inputs.empty()) << dir;

    for (const fs::path &input : inputs) {
        SCOPED_TRACE(input.string());
        const fs::path expectFile = input.string() + ".expect";
        ASSERT_TRUE(fs::exists(expectFile)) << "every regression states how it ends";
        std::string expected = Trimmed(ReadBytes(expectFile.string()));
        for (size_t at; (at = expected.find("{ext}")) != std::string::npos;)
            expected.replace(at, 5, BUILD_A ? "qv6" : "avl");
        const std::vector<unsigned char> bytes = ReadBytes(input.string());

        ScratchDir scratch;
        const fuzzentry::Outcome outcome = reader.run(bytes.data(), bytes.size());
        EXPECT_EQ(outcome.leftover, "");
        if (expected.empty()) {
            EXPECT_FALSE(outcome.quit) << outcome.message;
        } else {
            EXPECT_TRUE(outcome.quit);
            EXPECT_NE(outcome.message.find(expected), std::string::npos) << outcome.message;
        }
    }
    // The screen the drawing readers opened goes, so later tests start without one.
    VL_Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ResetParameters();
}

INSTANTIATE_TEST_SUITE_P(Readers, FuzzRegressions, ::testing::ValuesIn(fuzzentry::readers),
                         [](const auto &info) { return std::string(info.param.name); });

// SDL answers an interrupt or a termination with a quit the game obeys: the screen the readers
// open must leave both signals as they were, or stopping a fuzzing run reports a false finding.
TEST(FuzzVideo, OpeningTheScreenLeavesInterruptAndTerminationAlone) {
    VL_Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    struct sigaction plain {}, before[2] {};
    plain.sa_handler = SIG_DFL;
    sigaction(SIGINT, &plain, &before[0]);
    sigaction(SIGTERM, &plain, &before[1]);
    fuzzentry::EnsureVideo();
    ASSERT_NE(screenBuffer, nullptr);
    for (int sig : {SIGINT, SIGTERM}) {
        struct sigaction now {};
        sigaction(sig, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << sig;
    }
    VL_Shutdown();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    ResetParameters();
    sigaction(SIGINT, &before[0], nullptr);
    sigaction(SIGTERM, &before[1], nullptr);
}

// The input layout itself: lengths in front of all files but the last, cut short at the end.
TEST(FuzzInputLayout, SplitsFilesByTheirLengthWords) {
    const unsigned char data[] = {3, 0, 'a', 'b', 'c', 1, 0, 'd', 'e', 'f'};
    auto files = fuzzentry::SplitFiles(data, sizeof data, 3);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(std::string(files[0].begin(), files[0].end()), "abc");
    EXPECT_EQ(std::string(files[1].begin(), files[1].end()), "d");
    EXPECT_EQ(std::string(files[2].begin(), files[2].end()), "ef");

    const unsigned char shortInput[] = {9, 0, 'x', 'y', 5};
    files = fuzzentry::SplitFiles(shortInput, sizeof shortInput, 3);
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].size(), 3u);  // claimed 9, only 3 bytes left
    EXPECT_EQ(files[1].size(), 0u);
    EXPECT_EQ(files[2].size(), 0u);
}

}  // namespace
