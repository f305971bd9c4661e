// Small helpers shared by the test suites.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "clock.h"

// A fresh directory that is the working directory for the lifetime of the object.
class ScratchDir {
  public:
    ScratchDir() {
        char pattern[] = "/tmp/talvorn-test-XXXXXX";
        const char *made = mkdtemp(pattern);
        if (!made) std::abort();
        path_ = made;
        previous_ = std::filesystem::current_path();
        std::filesystem::current_path(path_);
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir &) = delete;
    ScratchDir &operator=(const ScratchDir &) = delete;
    const std::string &path() const { return path_; }

  private:
    std::string path_;
    std::filesystem::path previous_;
};

inline void WriteBytes(const std::string &name, const std::vector<unsigned char> &bytes) {
    FILE *f = fopen(name.c_str(), "wb");
    ASSERT_NE(f, nullptr) << name;
    if (!bytes.empty()) {
        ASSERT_EQ(fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    fclose(f);
}

inline std::vector<unsigned char> ReadBytes(const std::string &name) {
    std::vector<unsigned char> bytes;
    FILE *f = fopen(name.c_str(), "rb");
    if (!f) return bytes;
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back(static_cast<unsigned char>(c));
    fclose(f);
    return bytes;
}

inline void PutLE16(std::vector<unsigned char> &out, unsigned v) {
    out.push_back(static_cast<unsigned char>(v));
    out.push_back(static_cast<unsigned char>(v >> 8));
}
inline void PutLE32(std::vector<unsigned char> &out, unsigned v) {
    PutLE16(out, v & 0xFFFF);
    PutLE16(out, v >> 16);
}

// Expects `statement` to end the program through Quit with status 1 and a message matching
// `pattern` (printed to standard output, which the child sends to standard error for the check).
// The child's clock is manual so the message pause costs no time.
#define EXPECT_QUIT(statement, pattern)                                                          \
    EXPECT_EXIT(                                                                                 \
        {                                                                                        \
            static uint32_t quitClock;                                                           \
            CLK_SetManual(&quitClock);                                                           \
            dup2(2, 1);                                                                          \
            statement;                                                                           \
        },                                                                                       \
        ::testing::ExitedWithCode(1), pattern)
