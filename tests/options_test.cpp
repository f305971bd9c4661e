// Command-line options: accepted values, messages and the usage path.

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clock.h"
#include "talvorn.h"

namespace {

// Runs CheckParameters on the given arguments (the program name is added).
void Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "talvorn");
    std::vector<char *> argv;
    for (auto &a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    CheckParameters(int(args.size()), argv.data());
}

class Options : public ::testing::Test {
  protected:
    void SetUp() override { ResetParameters(); }
};

TEST_F(Options, NoArgumentsKeepsDefaults) {
    Parse({});
    EXPECT_EQ(param_startlevel, -1);
    EXPECT_EQ(param_difficulty, 1);
    EXPECT_TRUE(fullscreen);
    EXPECT_EQ(screenWidth, 320u);
    EXPECT_EQ(screenHeight, 240u);
    EXPECT_EQ(screenBits, -1);  // the display's depth, taken when the mode is set
    EXPECT_EQ(param_samplerate, 44100);
    EXPECT_EQ(param_audiobuffer, 2048);
    EXPECT_EQ(param_joystickindex, 0);
    EXPECT_EQ(param_joystickhat, -1);
    EXPECT_EQ(param_mission, 1);
}

TEST_F(Options, AcceptedValuesAreStored) {
    Parse({variant::debugOption, "--hard", "--nowait", "--windowed", "--res", "640", "480", "--bits",
           "24", "--joystick", "-1", "--joystickhat", "2", "--mission", "3", "--ignorenumchunks",
           "--startlevel", "12"});
    EXPECT_TRUE(param_debugmode);
    EXPECT_EQ(param_difficulty, 3);
    EXPECT_TRUE(param_nowait);
    EXPECT_FALSE(fullscreen);
    EXPECT_EQ(screenWidth, 640u);
    EXPECT_EQ(screenHeight, 480u);
    EXPECT_EQ(screenBits, 24);
    EXPECT_EQ(param_joystickindex, -1);
    EXPECT_EQ(param_joystickhat, 2);
    EXPECT_EQ(param_mission, 3);
    EXPECT_TRUE(param_ignorenumchunks);
    EXPECT_EQ(param_startlevel, 12);
}

TEST_F(Options, ResolutionsAndDepths) {
    Parse({"--res", "640", "400"});
    EXPECT_EQ(screenHeight, 400u);
    Parse({"--resf", "1000", "700"});
    EXPECT_EQ(screenWidth, 1000u);
    EXPECT_EQ(screenHeight, 700u);
    for (const char *bits : {"8", "16", "24", "32"}) Parse({"--bits", bits});
    EXPECT_EQ(screenBits, 32);
}

TEST_F(Options, AudioBufferFollowsTheSampleRate) {
    Parse({"--samplerate", "22050"});
    EXPECT_EQ(param_audiobuffer, 1024);
    Parse({"--samplerate", "11025", "--audiobuffer", "4096"});
    EXPECT_EQ(param_audiobuffer, 4096);
    // Above 44100 the formula would divide by zero: the buffer keeps its default.
    Parse({"--samplerate", "48000"});
    EXPECT_EQ(param_audiobuffer, 2048);
    Parse({"--samplerate", "192000", "--audiobuffer", "32768"});  // the largest accepted
    EXPECT_EQ(param_samplerate, 192000);
    EXPECT_EQ(param_audiobuffer, 32768);
    Parse({"--res", "7680", "4800"});
    EXPECT_EQ(screenWidth, 7680u);
    Parse({"--resf", "7680", "4800"});
    EXPECT_EQ(screenHeight, 4800u);
}

TEST_F(Options, LastDifficultyWins) {
    const struct {
        const char *option;
        int difficulty;
    } cases[] = {{"--baby", 0}, {"--easy", 1}, {"--normal", 2}, {"--hard", 3}};
    for (const auto &c : cases) {
        Parse({"--hard", c.option});
        EXPECT_EQ(param_difficulty, c.difficulty) << c.option;
    }
}

TEST_F(Options, StartLevelRange) {
    Parse({"--startlevel", "-1"});
    EXPECT_EQ(param_startlevel, -1);
    Parse({"--startlevel", std::to_string(variant::highestStartLevel)});
    EXPECT_EQ(param_startlevel, variant::highestStartLevel);
}

// Escapes a literal text for the death-test pattern.
std::string Literal(const std::string &text) {
    std::string out;
    for (char c : text) {
        if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
        out += c;
    }
    return out;
}

// Every rejected option prints its own messages, an empty line and the usage text, and exits 1.
struct Rejected {
    std::vector<std::string> args;
    std::string messages;  // what is printed before the empty line
};

class RejectedOptions : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedOptions, PrintMessagesThenUsage) {
    ResetParameters();
    const Rejected &r = GetParam();
    const std::string expected = "^" + Literal(r.messages + "\nTalvorn v1.0 (release build 1)\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the messages go to standard output; the death test reads standard error
            Parse(r.args);
        },
        ::testing::ExitedWithCode(1), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, RejectedOptions,
    ::testing::Values(
        Rejected{{"--startlevel"}, "The startlevel option is missing the level argument!\n"},
        Rejected{{"--res", "640"}, "The res option needs the width and/or the height argument!\n"},
        Rejected{{"--res", "640", "450"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        Rejected{{"--res", "0", "0"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        Rejected{{"--res", "960", "480"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        Rejected{{"--resf", "1000"}, "The resf option needs the width and/or the height argument!\n"},
        Rejected{{"--resf", "300", "180"},
                 "Screen width must be at least 320!\nScreen height must be at least 200!\n"},
        Rejected{{"--resf", "320", "199"}, "Screen height must be at least 200!\n"},
        Rejected{{"--bits"}, "The bits option is missing the color depth argument!\n"},
        Rejected{{"--bits", "15"}, "Screen color depth must be 8, 16, 24, or 32!\n"},
        Rejected{{"--joystick"}, "The joystick option is missing the index argument!\n"},
        Rejected{{"--joystickhat"}, "The joystickhat option is missing the index argument!\n"},
        Rejected{{"--samplerate"}, "The samplerate option is missing the rate argument!\n"},
        Rejected{{"--samplerate", "0"}, "The sample rate must be a positive number!\n"},
        Rejected{{"--samplerate", "-5"}, "The sample rate must be a positive number!\n"},
        Rejected{{"--audiobuffer"}, "The audiobuffer option is missing the size argument!\n"},
        Rejected{{"--audiobuffer", "0"}, "The audio buffer size must be a positive number!\n"},
        // Sizes the chip, the mixer and the surfaces cannot serve, however large the number.
        Rejected{{"--samplerate", "192001"}, "The sample rate must be at most 192000!\n"},
        Rejected{{"--samplerate", "99999999999999999999"}, "The sample rate must be at most 192000!\n"},
        Rejected{{"--samplerate", "4294967297"}, "The sample rate must be at most 192000!\n"},
        Rejected{{"--audiobuffer", "32769"}, "The audio buffer size must be at most 32768!\n"},
        Rejected{{"--audiobuffer", "4294967296"}, "The audio buffer size must be at most 32768!\n"},
        Rejected{{"--res", "60000", "60000"}, "Screen size must be at most 7680x4800!\n"},
        Rejected{{"--res", "4294967616", "4294967496"}, "Screen size must be at most 7680x4800!\n"},
        Rejected{{"--res", "7680", "5760"}, "Screen size must be at most 7680x4800!\n"},
        Rejected{{"--resf", "60000", "60000"}, "Screen size must be at most 7680x4800!\n"},
        Rejected{{"--resf", "7681", "300"}, "Screen size must be at most 7680x4800!\n"},
        Rejected{{"--mission"}, "The mission option is missing the mission argument!\n"},
        Rejected{{"--fast"}, ""},
        // Parsing goes on after a bad option: both problems are reported.
        Rejected{{"--bits", "7", "--fast", "--startlevel"},
                 "Screen color depth must be 8, 16, 24, or 32!\n"
                 "The startlevel option is missing the level argument!\n"},
        Rejected{{"--startlevel", "60"},
                 BUILD_A ? "The start level must be -1 or between 0 and 59!\n"
                         : "The start level must be -1 or between 0 and 20!\n"},
        Rejected{{"--startlevel", "-2"},
                 BUILD_A ? "The start level must be -1 or between 0 and 59!\n"
                         : "The start level must be -1 or between 0 and 20!\n"}),
    [](const ::testing::TestParamInfo<Rejected> &info) {
        std::string name;
        for (const auto &a : info.param.args)
            for (char c : a) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name + "_" + std::to_string(info.index);
    });

TEST(Usage, HelpAloneShowsUsageWithoutEmptyLine) {
    ResetParameters();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Parse({"--help"});
        },
        ::testing::ExitedWithCode(1), "^Talvorn v1\\.0 \\(release build 1\\)\n");
}

}  // namespace
