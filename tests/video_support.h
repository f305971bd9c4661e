// Shared helpers of the page-file, graphics and video tests: a scratch working directory and
// death tests of Quit.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "talvorn.h"

// A fresh directory that is the working directory while the object lives.
class ScratchDir {
  public:
    ScratchDir() {
        char pattern[] = "/tmp/talvorn-video-XXXXXX";
        dir_ = mkdtemp(pattern);
        old_ = std::filesystem::current_path();
        std::filesystem::current_path(dir_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::current_path(old_, ec);
        std::filesystem::remove_all(dir_, ec);
    }
    void Write(const std::string &name, const std::vector<uint8_t> &bytes) const {
        FILE *f = fopen((dir_ + "/" + name).c_str(), "wb");
        ASSERT_NE(f, nullptr);
        if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
        fclose(f);
    }
    const std::string &path() const { return dir_; }

  private:
    std::string dir_;
    std::filesystem::path old_;
};

// In a death test, Quit's message goes to standard error, where EXPECT_EXIT can match it.
inline void QuitToStderr(const char *message) {
    fprintf(stderr, "%s\n", message);
    fflush(stderr);
    _exit(1);
}
#define EXPECT_QUITS(statement, regex)   \
    EXPECT_EXIT(                         \
        {                                \
            QuitHook = QuitToStderr;     \
            statement;                   \
        },                               \
        ::testing::ExitedWithCode(1), regex)
