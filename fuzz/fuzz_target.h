// The libFuzzer side of a target: a private scratch directory to hold the data files of each
// input, and the entry point. An input that leaves something behind after the shutdown aborts,
// so libFuzzer reports it like a crash.
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz_entries.h"

namespace fuzztarget {

inline std::string scratch;
inline int scratchdir = -1, startdir = -1;

inline void RemoveScratch() {
    std::error_code ec;
    if (!scratch.empty()) std::filesystem::remove_all(scratch, ec);
}

// Files of each input go to memory where it can (/dev/shm), else to the temporary directory.
// The input runs inside it; libFuzzer's own paths stay relative to the starting directory.
inline void EnterScratch() {
    struct stat st;
    const char *tmp = getenv("TMPDIR");
    std::string base = stat("/dev/shm", &st) == 0 && S_ISDIR(st.st_mode) ? "/dev/shm"
                       : tmp                                             ? tmp
                                                                         : "/tmp";
    std::string pattern = base + "/talvorn-fuzz-XXXXXX";
    if (!mkdtemp(pattern.data())) {
        perror("mkdtemp");
        abort();
    }
    scratch = pattern;
    scratchdir = open(scratch.c_str(), O_RDONLY | O_DIRECTORY);
    startdir = open(".", O_RDONLY | O_DIRECTORY);
    if (scratchdir < 0 || startdir < 0) abort();
    atexit(RemoveScratch);
}

inline int RunOne(fuzzentry::Outcome (*entry)(const uint8_t *, size_t), const uint8_t *data,
                  size_t size) {
    if (fchdir(scratchdir) != 0) abort();
    const fuzzentry::Outcome outcome = entry(data, size);
    if (fchdir(startdir) != 0) abort();
    if (!outcome.leftover.empty()) {
        fprintf(stderr, "input left behind after shutdown: %s (%s)\n", outcome.leftover.c_str(),
                outcome.quit ? outcome.message.c_str() : "no Quit");
        abort();
    }
    return 0;
}

}  // namespace fuzztarget

#define TALVORN_FUZZ_TARGET(entry)                                                  \
    extern "C" int LLVMFuzzerInitialize(int *, char ***) {                          \
        fuzztarget::EnterScratch();                                                 \
        return 0;                                                                   \
    }                                                                               \
    extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {       \
        return fuzztarget::RunOne(fuzzentry::entry, data, size);                    \
    }
