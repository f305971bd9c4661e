// Command-line options: accepted values, messages and the usage path.

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clock.h"
#include "talvorn.h"
#include "testutil.h"

namespace {

// Runs CheckParameters on the given arguments (the program name is added).
void Parse(std::vector<std::string> args) {
    // The vector is taken by value, so adding the program name leaves the caller's list alone;
    // RejectedOptions passes in its parameter's own list.
    args.insert(args.begin(), "talvorn");
    std::vector<char *> argv;
    // These pointers lead into the strings held by `args`, so `args` must not change from here on,
    // and they are valid just until Parse returns.
    for (auto &a : args) argv.push_back(a.data());
    // As for main, the array ends with a null pointer that the count leaves out: {"--bits", "8"}
    // gives a count of 3 and four entries.
    argv.push_back(nullptr);
    CheckParameters(int(args.size()), argv.data());
}

// The option values are globals, so they are reset before each test. Parse itself resets nothing:
// a test that calls it several times works on whatever the earlier calls left.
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

// Puts many options on one command line, so each must consume exactly its own values: had --res
// taken one number, 480 would be left over as an unknown option. The -1 after --joystick must be
// read as its value although it starts with a dash.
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
    // 640x400 is twice 320x200, while the 640x480 used above is twice 320x240; --res takes
    // multiples of either base.
    Parse({"--res", "640", "400"});
    EXPECT_EQ(screenHeight, 400u);
    // 1000x700 is a multiple of neither base size, so --res would refuse it; --resf checks the
    // minimum and maximum instead.
    Parse({"--resf", "1000", "700"});
    EXPECT_EQ(screenWidth, 1000u);
    EXPECT_EQ(screenHeight, 700u);
    // A refused depth would end the test program with exit code 1, so getting through the loop
    // shows that all four are accepted; the check below sees the last one.
    for (const char *bits : {"8", "16", "24", "32"}) Parse({"--bits", bits});
    EXPECT_EQ(screenBits, 32);
}

TEST_F(Options, AudioBufferFollowsTheSampleRate) {
    // The default of 2048 belongs to 44100. Half that rate gives half the buffer: 44100 / 22050 is
    // 2, and 2048 / 2 is 1024.
    Parse({"--samplerate", "22050"});
    EXPECT_EQ(param_audiobuffer, 1024);
    // The rate alone would give 512 here (44100 / 11025 is 4), so 4096 shows that an explicit size
    // beats the derived one.
    Parse({"--samplerate", "11025", "--audiobuffer", "4096"});
    EXPECT_EQ(param_audiobuffer, 4096);
    // Above 44100 the formula would divide by zero: the buffer keeps its default.
    Parse({"--samplerate", "48000"});
    // The call before left 4096, so this also shows that a rate given without a size sets the
    // buffer anew.
    EXPECT_EQ(param_audiobuffer, 2048);
    Parse({"--samplerate", "192000", "--audiobuffer", "32768"});  // the largest accepted
    EXPECT_EQ(param_samplerate, 192000);
    EXPECT_EQ(param_audiobuffer, 32768);
    // 7680x4800 is 24 times 320x200, the largest size that passes both the multiple check and the
    // upper limit; --resf shares that limit.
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
        // --hard comes first so that each case has to replace a 3 set on the same command line.
        Parse({"--hard", c.option});
        EXPECT_EQ(param_difficulty, c.difficulty) << c.option;
    }
}

TEST_F(Options, StartLevelRange) {
    Parse({"--startlevel", "-1"});
    EXPECT_EQ(param_startlevel, -1);
    // The upper bound is itself accepted and differs between the builds, so it is taken from
    // `variant`.
    Parse({"--startlevel", std::to_string(variant::highestStartLevel)});
    EXPECT_EQ(param_startlevel, variant::highestStartLevel);
}

// Escapes a literal text for the death-test pattern.
std::string Literal(const std::string &text) {
    std::string out;
    for (char c : text) {
        // For example, "v1.0 (release" becomes "v1\.0 \(release"; unescaped, the dot would match
        // any character and the brackets would form a group. Line breaks pass through unchanged.
        if (std::strchr("\\^$.|?*+()[]{}", c)) out += '\\';
        out += c;
    }
    return out;
}

// Every rejected option prints its own messages, an empty line and the usage text, and exits 1.
struct Rejected {
    // Without the program name, which Parse adds.
    std::vector<std::string> args;
    std::string messages;  // what is printed before the empty line
};

class RejectedOptions : public ::testing::TestWithParam<Rejected> {};

TEST_P(RejectedOptions, PrintMessagesThenUsage) {
    // This suite does not derive from Options, so it has to reset the parameters itself.
    ResetParameters();
    const Rejected &r = GetParam();
    // Each message ends its own line, so the extra line break makes the empty line. The pattern is
    // anchored at the start but not at the end: nothing may come before the messages, and the
    // usage text after its first line is left unchecked.
    const std::string expected = "^" + Literal(r.messages + "\nTalvorn v1.0 (release build 1)\n");
    // The block runs in a child process, so neither the exit nor the redirection touches the test
    // runner. The pattern is matched against standard error alone, hence the dup2. If Parse
    // returned instead of exiting, the test would fail.
    EXPECT_EXIT(
        {
            dup2(2, 1);  // the messages go to standard error, the usage to standard output
            Parse(r.args);
        },
        ::testing::ExitedWithCode(1), expected);
}

// Several cases pin one rule each. 960x480 is 3 times 320 but 2 times 240, so both sides need the
// same factor. 7680x5760 is 24 times 320x240 and fails on the limit alone. 60000 is no multiple of
// 320, yet the limit is what gets reported, so it is checked first. 4294967297 is 2^32 + 1 and
// would pass as 1 if cut to 32 bits; likewise 4294967616 and 4294967496 would become 320 and 200.
INSTANTIATE_TEST_SUITE_P(
    Messages, RejectedOptions,
    ::testing::Values(
        Rejected{{"--startlevel"}, "The startlevel option is missing the level argument!\n"},
        // A lone argument is left over, an option of its own that the game does not know.
        Rejected{{"--res", "640"}, "The res option needs the width and/or the height argument!\nUnknown option: 640\n"},
        Rejected{{"--res", "640", "450"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        Rejected{{"--res", "0", "0"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        Rejected{{"--res", "960", "480"}, "Screen size must be a multiple of 320x200 or 320x240!\n"},
        Rejected{{"--resf", "1000"},
                 "The resf option needs the width and/or the height argument!\nUnknown option: 1000\n"},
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
        // An option the game does not know is named.
        Rejected{{"--fast"}, "Unknown option: --fast\n"},
        Rejected{{"--bogus"}, "Unknown option: --bogus\n"},
        // Parsing goes on after a bad option: every problem is reported.
        Rejected{{"--bits", "7", "--fast", "--startlevel"},
                 "Screen color depth must be 8, 16, 24, or 32!\n"
                 "Unknown option: --fast\n"
                 "The startlevel option is missing the level argument!\n"},
        Rejected{{"--startlevel", "60"},
                 BUILD_A ? "The start level must be -1 or between 0 and 59!\n"
                         : "The start level must be -1 or between 0 and 20!\n"},
        Rejected{{"--startlevel", "-2"},
                 BUILD_A ? "The start level must be -1 or between 0 and 59!\n"
                         : "The start level must be -1 or between 0 and 20!\n"}),
    [](const ::testing::TestParamInfo<Rejected> &info) {
        // Test names may hold only letters, digits and underscores, and must be unique. Other
        // characters become underscores and the index keeps names apart: {"--res", "0", "0"} at
        // index 3 gives "__res00_3".
        std::string name;
        for (const auto &a : info.param.args)
            for (char c : a) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name + "_" + std::to_string(info.index);
    });

// A number option whose text is not a whole number is still read as it reads, and the player is
// told which option and which text.
TEST_F(Options, JunkNumbersAreTakenAsTheyReadWithAWarning) {
    struct Case {
        std::vector<std::string> args;
        // Points at the global the option sets; it is read after Parse, so the table can be built
        // before any case runs.
        int32_t *value;
        int32_t want;
        std::string warning;  // "" for none
    };
    // The leading number counts and the rest is dropped: "1.5" gives 1, and text without leading
    // digits gives 0. A sign is part of a whole number, so "-1" and "+512" bring no warning.
    const std::vector<Case> cases = {
        {{"--startlevel", "5x"}, &param_startlevel, 5, "Warning: --startlevel: \"5x\" is not a whole number; taken as 5\n"},
        {{"--startlevel", "abc"}, &param_startlevel, 0, "Warning: --startlevel: \"abc\" is not a whole number; taken as 0\n"},
        {{"--startlevel", "12"}, &param_startlevel, 12, ""},
        {{"--startlevel", "-1"}, &param_startlevel, -1, ""},
        {{"--joystick", "1.5"}, &param_joystickindex, 1, "Warning: --joystick: \"1.5\" is not a whole number; taken as 1\n"},
        {{"--joystickhat", ""}, &param_joystickhat, 0, "Warning: --joystickhat: \"\" is not a whole number; taken as 0\n"},
        {{"--mission", "2nd"}, &param_mission, 2, "Warning: --mission: \"2nd\" is not a whole number; taken as 2\n"},
        {{"--bits", "32bit"}, &screenBits, 32, "Warning: --bits: \"32bit\" is not a whole number; taken as 32\n"},
        {{"--samplerate", "22050Hz"}, &param_samplerate, 22050,
         "Warning: --samplerate: \"22050Hz\" is not a whole number; taken as 22050\n"},
        {{"--audiobuffer", "+512"}, &param_audiobuffer, 512, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        // SetUp ran once for the whole test, so each case clears what the previous one stored.
        ResetParameters();
        testing::internal::CaptureStderr();
        Parse(c.args);
        // Fetching the text also ends the capture, which must happen before the next one starts.
        // The whole output is compared, so an empty `warning` demands silence.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        EXPECT_EQ(*c.value, c.want);
    }
    ResetParameters();
    testing::internal::CaptureStderr();
    // --res sets two values and does not fit the table. Just the faulty number is named, and the
    // size check then works on the numbers as read, 640x400.
    Parse({"--res", "640px", "400"});
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Warning: --res: \"640px\" is not a whole number; taken as 640\n");
    EXPECT_EQ(screenWidth, 640u);
    EXPECT_EQ(screenHeight, 400u);
}

TEST(Version, NamesTheProgramItsVersionAndTheDataSetFound) {
    ResetParameters();
    // CheckParameters takes pointers to non-const char, so the arguments are writable arrays
    // rather than literals.
    char program[] = "talvorn", option[] = "--version";
    char *argv[] = {program, option, nullptr};
    CheckParameters(2, argv);  // taken, nothing printed yet
    EXPECT_TRUE(param_version);

    ScratchDir dir;
    // The start shared by both patterns below; each adds its own data set line and the closing
    // "$". The brackets written here are escaped by hand, while the version goes through Literal.
    const std::string head = std::string("^talvorn-") + (BUILD_A ? "drelkast " : "ashveil ") +
                             Literal(TALVORN_VERSION) + (BUILD_A ? " \\(Drelkast 3D\\)\n" : " \\(Ashveil\\)\n");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            PrintVersion();
            fflush(stdout);
            exit(0);
        },
        ::testing::ExitedWithCode(0), head + "Data set: none found\n$");
    // Written after the first check, which needs the directory without a data set. The file's
    // extension is what the data set line then prints.
    WriteBytes(BUILD_A ? "vswap.qv3" : "vswap.avl", {0});
    EXPECT_EXIT(
        {
            dup2(2, 1);
            PrintVersion();
            fflush(stdout);
            exit(0);
        },
        ::testing::ExitedWithCode(0),
        head + "Data set: " + (BUILD_A ? "qv3" : "avl") + " in " + Literal(dir.path()) + "\n$");
}

TEST(Display, WithoutDisplayOrDriverTheGameSaysSoAndEnds) {
    // The variables are removed in the child process, so the runner's environment stays as it was.
    // The exit(0) is reached if CheckDisplay returns, which tells acceptance from its own exit
    // with 1.
    EXPECT_EXIT(
        {
            unsetenv("DISPLAY");
            unsetenv("SDL_VIDEODRIVER");
            CheckDisplay();
            exit(0);
        },
        ::testing::ExitedWithCode(1), "^No display: set DISPLAY or SDL_VIDEODRIVER\n$");
    // Either variable is enough by itself: both are cleared, then one is set, and nothing may
    // appear on standard error.
    for (const char *variable : {"DISPLAY", "SDL_VIDEODRIVER"}) {
        EXPECT_EXIT(
            {
                unsetenv("DISPLAY");
                unsetenv("SDL_VIDEODRIVER");
                setenv(variable, variable[0] == 'D' ? ":0" : "dummy", 1);
                CheckDisplay();
                exit(0);
            },
            ::testing::ExitedWithCode(0), "^$")
            << variable;
    }
}

TEST(Usage, HelpAloneShowsUsageWithoutEmptyLine) {
    ResetParameters();
    // With no message to print, the usage must start at the very first character, unlike the
    // rejected options, where an empty line precedes it. The exit code is 1 here too.
    EXPECT_EXIT(
        {
            dup2(2, 1);
            Parse({"--help"});
        },
        ::testing::ExitedWithCode(1), "^Talvorn v1\\.0 \\(release build 1\\)\n");
}

}  // namespace
