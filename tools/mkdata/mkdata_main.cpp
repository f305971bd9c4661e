// talvorn-mkdata: generates, checks and dumps the free data sets of both games.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "dataset.h"
#include "icons.h"
#include "srctree.h"

using namespace mkdata;

namespace {

// Returns 2 so that a caller can tell a malformed command line from work that was tried and
// failed, which ends with 1.
int Usage() {
    std::fprintf(stderr,
                 "usage: talvorn-mkdata generate --set SET --out DIR   (SET: qv1 qv3 qv6 avl av2 av3)\n"
                 "       talvorn-mkdata check DIR\n"
                 "       talvorn-mkdata dump DIR OUT\n"
                 "       talvorn-mkdata unpack DIR SRC   (an editable source tree of every set in DIR)\n"
                 "       talvorn-mkdata pack SRC DIR     (the data sets of a source tree)\n"
                 "       talvorn-mkdata icon --game drelkast|ashveil --size N --out FILE.png\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc < 2) return Usage();
    std::string cmd = argv[1];
    if (cmd == "generate") {
        std::string setName, out;
        for (int i = 2; i < argc; i++) {
            // The test on i + 1 keeps ++i inside argv: a flag given last, without its value, falls
            // through to the usage text. A flag given twice keeps its later value.
            if (!std::strcmp(argv[i], "--set") && i + 1 < argc) setName = argv[++i];
            else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
            else return Usage();
        }
        SetInfo set;
        if (out.empty() || !FindSet(setName, set)) return Usage();
        std::string log;
        bool ok = GenerateSet(set, out, log);
        std::fputs(log.c_str(), stdout);
        return ok ? 0 : 1;
    }
    // With a wrong number of arguments this test fails, none of the later commands match either,
    // and control ends at the usage text.
    if (cmd == "check" && argc == 3) {
        std::vector<Problem> problems;
        std::vector<std::string> found, report;
        CheckDir(argv[2], problems, found, &report);
        for (const std::string &line : report) std::printf("%s\n", line.c_str());
        for (const Problem &p : problems) std::printf("%s\n", FormatProblem(p).c_str());
        // Finding no set is a failure even when no problem was listed, so a mistyped directory
        // does not end with status 0.
        if (found.empty()) {
            std::printf("%s: no data set found\n", argv[2]);
            return 1;
        }
        for (const std::string &s : found)
            std::printf("%s: checked\n", s.c_str());
        std::printf("%zu problem%s\n", problems.size(), problems.size() == 1 ? "" : "s");
        return problems.empty() ? 0 : 1;
    }
    if (cmd == "dump" && argc == 4) {
        std::string log;
        bool ok = DumpDir(argv[2], argv[3], log);
        std::fputs(log.c_str(), stdout);
        return ok ? 0 : 1;
    }
    if ((cmd == "unpack" || cmd == "pack") && argc == 4) {
        std::string log;
        bool ok = cmd == "unpack" ? UnpackDir(argv[2], argv[3], log) : PackDir(argv[2], argv[3], log);
        // Unlike generate and dump, which print their log to stdout either way, a failed unpack or
        // pack sends it to stderr.
        std::fputs(log.c_str(), ok ? stdout : stderr);
        return ok ? 0 : 1;
    }
    if (cmd == "icon") {
        std::string game, out;
        int size = 0;
        for (int i = 2; i < argc; i++) {
            if (!std::strcmp(argv[i], "--game") && i + 1 < argc) game = argv[++i];
            else if (!std::strcmp(argv[i], "--size") && i + 1 < argc) size = std::atoi(argv[++i]);
            else if (!std::strcmp(argv[i], "--out") && i + 1 < argc) out = argv[++i];
            else return Usage();
        }
        // Both a missing --size and one that is not a number leave size at 0, so the lower bound
        // turns them away too. Since atoi stops at the first non-digit, "32px" counts as 32.
        if ((game != "drelkast" && game != "ashveil") || out.empty() || size < 16 || size > 1024) return Usage();
        // The game name was limited to two values above, so false here can only mean ashveil.
        if (!WriteIcon(game == "drelkast", size, out)) {
            std::fprintf(stderr, "%s: cannot write the icon\n", out.c_str());
            return 1;
        }
        return 0;
    }
    return Usage();
}
