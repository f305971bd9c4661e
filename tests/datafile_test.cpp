// Data files that are not what they should be: missing, a directory, a FIFO, a symlink loop;
// files longer than their format; and the data-set detection that finds them.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio_writer.h"
#include "ca.h"
#include "menu.h"
#include "pagefile_writer.h"
#include "pm.h"
#include "sd.h"
#include "testutil.h"

namespace {

// The start-up loaders of the data files, each by the file it opens first.
struct Loader {
    const char *file;
    void (*start)();
};
const Loader kLoaders[] = {
    {"vswap.tst", [] { PM_Startup(); }},
    {"maphead.tst", [] { CAL_SetupMapFile(); }},
    {"vgadict.tst", [] { CAL_SetupGrFile(); }},
    {"audiohed.tst", [] { CAL_SetupAudioFile(); }},
};

class DataFiles : public ::testing::Test {
  protected:
    void SetUp() override {
        std::strcpy(extension, "tst");
        std::strcpy(graphext, "tst");
        std::strcpy(audioext, "tst");
    }
    void TearDown() override {
        PM_Shutdown();
        CAL_ShutdownAudioFile();
    }
    ScratchDir dir;
};

// What stands in a data file's place, and how start-up ends: a FIFO must not hang in open.
TEST_F(DataFiles, OnlyRegularFilesAreRead) {
    struct Kind {
        const char *name;
        void (*make)(const char *file);
        std::string message;  // after the file name
    };
    const Kind kinds[] = {
        {"missing", [](const char *) {}, "! \\(No such file or directory\\)"},
        {"directory", [](const char *f) { ASSERT_EQ(mkdir(f, 0700), 0); }, " is not a regular file!"},
        {"fifo", [](const char *f) { ASSERT_EQ(mkfifo(f, 0600), 0); }, " is not a regular file!"},
        {"symlink loop", [](const char *f) { ASSERT_EQ(symlink(f, f), 0); },
         "! \\(Too many levels of symbolic links\\)"},
    };
    for (const Loader &loader : kLoaders) {
        for (const Kind &kind : kinds) {
            SCOPED_TRACE(std::string(loader.file) + ": " + kind.name);
            kind.make(loader.file);
            const std::string prefix = kind.message[0] == '!' ? "Can't open " : "The data file ";
            EXPECT_QUIT(loader.start(), prefix + loader.file + kind.message);
            std::remove(loader.file);
            rmdir(loader.file);
        }
    }
}

// Makes `name` `extra` bytes longer without writing them (a sparse tail).
void Lengthen(const char *name, off_t extra) {
    struct stat st;
    ASSERT_EQ(stat(name, &st), 0);
    ASSERT_EQ(truncate(name, st.st_size + extra), 0);
}

constexpr off_t kHuge = off_t(3) << 30;  // 3 GiB of nothing

// A file far longer than its format is read as far as the format reaches, never whole.
TEST_F(DataFiles, LongFilesAreReadOnlyAsFarAsTheFormatReaches) {
    audiowriter::AudioSet set;
    set.layout = {SOUNDCOUNT, MUSICCOUNT};
    set.adlib.resize(SOUNDCOUNT);
    const audiowriter::AudioFiles audio = audiowriter::WriteAudioSet(set);
    WriteBytes("audiohed.tst", audio.header);
    WriteBytes("audiot.tst", audio.chunks);
    Lengthen("audiohed.tst", kHuge);
    CAL_SetupAudioFile();
    EXPECT_EQ(CA_AudioChunkLength(ADLIBBASE), ADLIBHEADERSIZE);

    mkdata::PageFileContent content;
    content.walls.resize(1);
    content.sounds = {{std::vector<uint8_t>(300, 7)}};
    WriteBytes("vswap.tst", mkdata::WritePageFile(content));
    Lengthen("vswap.tst", kHuge);
    PM_Startup();
    EXPECT_EQ(PM_GetPageSize(ChunksInFile - 1), 4u);  // the sound-info page: one entry
    EXPECT_LT(PMPageDataSize, 10000u);
}

// Detection takes a data set whose page file is there in any form but absent: a symlink loop
// is then reported by the page file's own open, not as a missing data set.
TEST(DataSetDetection, ASymlinkLoopIsNotAMissingDataSet) {
    ScratchDir dir;
    const char *page = BUILD_A ? "vswap.qv6" : "vswap.avl";
    ASSERT_EQ(symlink(page, page), 0);
    EXPECT_QUIT(
        {
            CheckForEpisodes();
            PM_Startup();
        },
        std::string("Can't open ") + page + "! \\(Too many levels of symbolic links\\)");
}

}  // namespace

namespace {

// The page file present chooses the data set, and with it the extension of every file the
// game reads and writes; detection runs in a child so that the names it extends stay as they are.
TEST(DataSetDetection, ThePageFilePresentChoosesTheSet) {
    struct Case {
        std::vector<const char *> present;
        const char *chosen;  // extension, episodes missing and two file names (a pattern); null: none
        int mission = 1;
    };
    const std::vector<Case> cases =
        BUILD_A ? std::vector<Case>{{{"vswap.qv1"}, "qv1 5 config\\.qv1 savegam\\?\\.qv1"},
                                    {{"vswap.qv3", "vswap.qv1"}, "qv3 3 config\\.qv3 savegam\\?\\.qv3"},
                                    {{"vswap.qv6", "vswap.qv3"}, "qv6 0 config\\.qv6 savegam\\?\\.qv6"},
                                    {{"vswap.avl"}, nullptr}}
                : std::vector<Case>{{{"vswap.avl"}, "avl 0 config\\.avl savegam\\?\\.avl"},
                                    {{"vswap.avl", "vswap.av2"}, "av2 0 config\\.av2 savegam\\?\\.av2", 2},
                                    {{"vswap.av2"}, nullptr, 3},
                                    {{"vswap.qv6"}, nullptr}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.present[0]);
        ScratchDir dir;
        for (const char *f : c.present) WriteBytes(f, {0});
        if (c.chosen) {
            EXPECT_EXIT(
                {
                    dup2(2, 1);
                    ResetParameters();
                    param_mission = c.mission;
                    CheckForEpisodes();
                    printf("%s %d %s %s\n", extension, numEpisodesMissing, configname, SaveName);
                    fflush(stdout);
                    exit(0);
                },
                ::testing::ExitedWithCode(0), std::string(c.chosen));
        } else {
            EXPECT_QUIT(
                {
                    ResetParameters();
                    param_mission = c.mission;
                    CheckForEpisodes();
                },
                // The build's words, where it looked (here first) and how to make a data set.
                std::string(BUILD_A ? "NO DRELKAST 3D DATA FILES WERE FOUND!" : "NO ASHVEIL DATA FILES TO BE FOUND!") +
                    "\nLooked in:\n  " + dir.path() + "\n(.|\n)*Make a data set with: talvorn-mkdata generate --set " +
                    (BUILD_A ? "qv6" : c.mission == 3 ? "av3" : "avl") + " --out DIR\n");
        }
    }
}

}  // namespace
