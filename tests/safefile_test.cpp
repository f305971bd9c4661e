// The outside-file opener refuses what is not a regular file without blocking; the writer
// replaces a file whole or leaves it as it was.

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "safefile.h"
#include "testutil.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Names in the folder other than `keep`: a temporary left behind shows up here.
std::vector<std::string> Strays(const std::string &folder, const std::vector<std::string> &keep) {
    std::vector<std::string> found;
    for (const auto &entry : std::filesystem::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        // The match is on the bare file name, so `keep` holds names and not paths. Directory order
        // is unspecified, which does no harm while callers compare the result with an empty list.
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) found.push_back(name);
    }
    return found;
}

// The tests mostly use relative names, so they rely on the working directory being the folder of
// `dir`: what is written as dir.path() + "/new.bin" is read back as "new.bin".
class SafeFile : public ::testing::Test {
  protected:
    ScratchDir dir;
    // The two contents differ in length and share no byte value, so a file mixing old and new
    // equals neither. Under the 100-byte limit used below `previous` would fit, while the 3000
    // bytes of `next` cannot.
    const Bytes previous{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    const Bytes next = Bytes(3000, 0x5A);
};

TEST_F(SafeFile, ReplacesAFileWholeAndLeavesNoTemporary) {
    WriteBytes("out.bin", previous);
    ASSERT_TRUE(SF_WriteFile("out.bin", next.data(), next.size()));
    EXPECT_EQ(ReadBytes("out.bin"), next);
    ASSERT_TRUE(SF_WriteFile((dir.path() + "/new.bin").c_str(), previous.data(), previous.size()));
    EXPECT_EQ(ReadBytes("new.bin"), previous);
    ASSERT_TRUE(SF_WriteFile("empty.bin", "", 0));
    EXPECT_TRUE(ReadBytes("empty.bin").empty());
    EXPECT_EQ(Strays(".", {"out.bin", "new.bin", "empty.bin"}), std::vector<std::string>{});
}

TEST_F(SafeFile, ReplacesASymlinkInsteadOfWritingThroughIt) {
    ASSERT_EQ(mkdir("elsewhere", 0755), 0);
    WriteBytes("elsewhere/victim", previous);
    ASSERT_EQ(symlink("elsewhere/victim", "out.bin"), 0);
    // Opening the name for writing would follow the link and change elsewhere/victim. The new file
    // has to take the place of the link itself, which is why lstat, not stat, looks at the result.
    ASSERT_TRUE(SF_WriteFile("out.bin", next.data(), next.size()));
    EXPECT_EQ(ReadBytes("elsewhere/victim"), previous);
    struct stat st;
    ASSERT_EQ(lstat("out.bin", &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(ReadBytes("out.bin"), next);
}

// Runs `body` in a child under a file-size limit of 100 bytes and returns its wait status; the
// signal of the limit keeps its default action, so only the writer can keep it from ending the child.
int UnderSizeLimit(const std::function<int()> &body) {
    // Output still buffered at the fork would exist in both processes and could be printed twice.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        // An ignored signal is inherited across fork, and would turn the limit into a plain EFBIG
        // without any help from the writer.
        signal(SIGXFSZ, SIG_DFL);
        const rlimit small = {100, 100};
        if (setrlimit(RLIMIT_FSIZE, &small) != 0) _exit(90);
        // _exit ends the child here, so it neither returns into the test nor runs the parent's
        // exit handlers.
        _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST_F(SafeFile, AFileSizeLimitIsAFailedWriteThatKeepsTheEarlierFile) {
    WriteBytes("out.bin", previous);
    const int status = UnderSizeLimit([this] {
        // Cleared first, so that an EFBIG seen afterwards comes from this write and not from an
        // earlier call.
        errno = 0;
        if (SF_WriteFile("out.bin", next.data(), next.size())) return 1;
        return errno == EFBIG ? 0 : 2;
    });
    // The exit status has a meaning only after a normal exit, so this has to hold before
    // WEXITSTATUS is read.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: reported success, 2: errno not EFBIG";
    EXPECT_EQ(ReadBytes("out.bin"), previous);
    EXPECT_EQ(Strays(".", {"out.bin"}), std::vector<std::string>{});
}

TEST_F(SafeFile, AWriteThatCannotStartFailsWithItsReason) {
    errno = 0;
    EXPECT_FALSE(SF_WriteFile("missing/out.bin", previous.data(), previous.size()));
    EXPECT_EQ(errno, ENOENT);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    EXPECT_FALSE(SF_WriteFile("folder", previous.data(), previous.size()));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_TRUE(std::filesystem::is_directory("folder"));
    // A FIFO in the file's place is neither written into (that would block) nor replaced.
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    EXPECT_FALSE(SF_WriteFile("pipe", previous.data(), previous.size()));
    EXPECT_EQ(errno, EINVAL);
    EXPECT_TRUE(std::filesystem::is_fifo("pipe"));
    EXPECT_EQ(Strays(".", {"folder", "pipe"}), std::vector<std::string>{});
}

TEST_F(SafeFile, ANewFileTakesOnlyAFreeName) {
    ASSERT_TRUE(SF_WriteNewFile("new.bin", next.data(), next.size()));
    EXPECT_EQ(ReadBytes("new.bin"), next);
    WriteBytes("taken.bin", previous);
    ASSERT_EQ(symlink("nowhere", "dangling"), 0);
    ASSERT_EQ(mkfifo("pipe", 0644), 0);
    // One name of each kind that can be taken: a file this writer made, an ordinary file, a link
    // whose target does not exist, and a FIFO. A link counts as taken even though opening through
    // it would find nothing.
    for (const char *name : {"new.bin", "taken.bin", "dangling", "pipe"}) {
        errno = 0;
        EXPECT_FALSE(SF_WriteNewFile(name, previous.data(), 1)) << name;
        EXPECT_EQ(errno, EEXIST) << name;
    }
    EXPECT_EQ(ReadBytes("new.bin"), next);
    EXPECT_EQ(ReadBytes("taken.bin"), previous);
    // Following the dangling link would have created this file.
    EXPECT_FALSE(std::filesystem::exists("nowhere"));
    EXPECT_EQ(Strays(".", {"new.bin", "taken.bin", "dangling", "pipe"}), std::vector<std::string>{});
}

TEST_F(SafeFile, AGroupIsWrittenBeforeAnyFileIsReplaced) {
    WriteBytes("a.bin", previous);
    std::string first, second;
    // The content goes to a temporary whose name comes back in the last argument. The target
    // changes only at SF_Commit, so every file of a group can be written before the first one is
    // replaced.
    ASSERT_TRUE(SF_WriteTemporary("a.bin", next.data(), next.size(), first));
    ASSERT_TRUE(SF_WriteTemporary("b.bin", next.data(), next.size(), second));
    EXPECT_EQ(ReadBytes("a.bin"), previous);
    EXPECT_FALSE(std::filesystem::exists("b.bin"));
    EXPECT_EQ(ReadBytes(first), next);
    ASSERT_TRUE(SF_Commit(first, "a.bin"));
    // Dropping the second temporary must leave neither it nor b.bin, while the committed a.bin
    // stays.
    SF_Discard(second);
    EXPECT_EQ(ReadBytes("a.bin"), next);
    EXPECT_EQ(Strays(".", {"a.bin"}), std::vector<std::string>{});
}

TEST_F(SafeFile, TheReaderTakesOnlyRegularFilesAndNeverBlocks) {
    WriteBytes("plain", previous);
    ASSERT_EQ(mkfifo("fifo", 0644), 0);
    ASSERT_EQ(mkdir("folder", 0755), 0);
    ASSERT_EQ(symlink("plain", "link"), 0);

    for (const char *name : {"plain", "link"}) {
        const int handle = SF_OpenRead(name);
        ASSERT_GE(handle, 0) << name;
        // Opening without waiting on a FIFO needs O_NONBLOCK, but the flag must not stay on the
        // handle that callers read from.
        EXPECT_EQ(fcntl(handle, F_GETFL) & O_NONBLOCK, 0) << name << " reads in blocking mode";
        unsigned char got[32];
        // The buffer is larger than the 11 bytes of the file, so a count of 11 means the whole
        // file and nothing more.
        EXPECT_EQ(read(handle, got, sizeof got), ssize_t(previous.size())) << name;
        close(handle);
    }
    struct Refused {
        const char *name;
        int err;
    };
    // Both openers must fail alike, one with -1 and the other with a null stream, and leave the
    // same errno for the caller to report.
    for (const Refused &c : {Refused{"fifo", EINVAL}, Refused{"folder", EINVAL}, Refused{"none", ENOENT}}) {
        errno = 0;
        EXPECT_EQ(SF_OpenRead(c.name), -1) << c.name;
        EXPECT_EQ(errno, c.err) << c.name;
        errno = 0;
        EXPECT_EQ(SF_FOpenRead(c.name), nullptr) << c.name;
        EXPECT_EQ(errno, c.err) << c.name;
    }
    EXPECT_STREQ(SF_Reason(EINVAL), "not a regular file");
}

}  // namespace
