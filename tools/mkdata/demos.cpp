// The built-in demos: recorded on the finished set by the demo player of the set's build.

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <map>
#include <string>

#include "dataset.h"
#include "numbers_a.h"
#include "numbers_b.h"

namespace mkdata {

// The recorder programs are built next to the builder.
std::string RecorderPath(bool buildA) {
    char self[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    // This stays in use when the link cannot be read, so the recorder is then looked for in the
    // working directory.
    std::string dir = ".";
    if (n > 0) {
        // readlink does not end its text with a zero; the byte held back from the buffer size
        // above leaves room for this one.
        self[n] = 0;
        dir = self;
        dir.erase(dir.find_last_of('/') == std::string::npos ? 0 : dir.find_last_of('/'));
    }
    return dir + (buildA ? "/talvorn-demorec-a" : "/talvorn-demorec-b");
}

std::map<int, int> WalkingFrames(const SetInfo &set, const std::string &dir) {
    std::map<int, int> frames;
    const std::string recorder = RecorderPath(set.buildA);
    // A recorder that is missing or not executable gives an empty map, the same result as one that
    // finishes no level.
    if (access(recorder.c_str(), X_OK) != 0) return frames;
    const std::string command = "'" + recorder + "' finish --set " + set.name + " --dir '" + dir + "' 2>/dev/null";
    FILE *p = popen(command.c_str(), "r");
    if (!p) return frames;
    char line[256];
    while (std::fgets(line, sizeof line, p)) {
        char name[8];
        int map = 0, n = 0;
        // A line counts when all three fields match; %7s plus its zero fills name exactly, and a
        // second line for the same map replaces the first.
        if (std::sscanf(line, "%7s map %d: finished in %d frames", name, &map, &n) == 3) frames[map] = n;
    }
    pclose(p);
    return frames;
}

bool RecordDemos(const SetInfo &set, const std::string &dir, std::vector<GrChunk> &chunks, std::string &log) {
    const std::string recorder = RecorderPath(set.buildA);
    if (access(recorder.c_str(), X_OK) != 0) {
        log += "no demo recorder at " + recorder + "\n";
        return false;
    }
    // The error stream joins the output here, so the recorder's complaints reach the log;
    // WalkingFrames throws them away.
    const std::string command = "'" + recorder + "' demos --set " + set.name + " --dir '" + dir + "' 2>&1";
    FILE *p = popen(command.c_str(), "r");
    if (!p) {
        log += "cannot run " + recorder + "\n";
        return false;
    }
    char line[256];
    while (std::fgets(line, sizeof line, p)) log += set.name + ": " + line;
    // pclose waits for the recorder to end, so the demo files read below are finished by then.
    if (pclose(p) != 0) {
        log += "recording the demos of " + set.name + " failed\n";
        return false;
    }
    const int first = set.buildA ? int(numbers_a::CHUNK_DEMO0) : int(numbers_b::CHUNK_DEMO0);
    for (int d = 0; d < 4; d++) {
        const std::string path = dir + "/DEMO" + std::to_string(d) + "." + set.name;
        Bytes demo;
        // Four bytes is the length of the header MakeDemo writes, so anything shorter cannot be a
        // demo.
        if (!ReadFileBytes(path, demo) || demo.size() < 4) {
            log += "no recorded demo " + path + "\n";
            return false;
        }
        std::remove(path.c_str());
        // chunks must already reach first + 3; this replaces the data there and does not grow the
        // vector.
        chunks[size_t(first + d)].data = demo;
        chunks[size_t(first + d)].sparse = false;
    }
    return true;
}

}  // namespace mkdata
