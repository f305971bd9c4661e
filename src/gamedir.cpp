// The game directory: the working directory when it holds a data set, else a per-user directory
// that links to the installed data set and keeps the configuration, saved games and demos.

#include "gamedir.h"

#include <dirent.h>
#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifndef TALVORN_DATADIR
// EnterGameDirectory decides where the program reads and writes: it stays put when the working
// directory holds a data set, and otherwise links the installed set into a per-user directory and
// changes to it. HoldsDataSet is the test behind both choices. In one build it depends on
// param_mission, so that value must be settled before the call. Failures to create, link or enter
// the directory are printed, and the program goes on in whatever directory it is in.
#define TALVORN_DATADIR "/usr/share/talvorn"
#endif

namespace {

bool IsRegular(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool IsDirectory(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The page file that makes a directory a data set of this build.
bool HoldsDataSet(const std::string &dir) {
    if (BUILD_A) {
        for (const char *ext : {"qv6", "qv3", "qv1"})
            if (IsRegular(dir + "/vswap." + ext)) return true;
        return false;
    }
    static const char *const missions[] = {"avl", "av2", "av3"};
    // The range check guards the array index: mission 1 reads entry 0.
    if (param_mission < 1 || param_mission > 3) return false;
    return IsRegular(dir + "/vswap." + missions[param_mission - 1]);
}

// Creates every missing directory of `path` (absolute), each readable by its owner only.
bool MakePath(const std::string &path) {
    // Cuts at each slash and at the end: /a/b makes /a, then /a/b. A directory that exists is
    // passed over, and the last test catches a plain file of that name.
    for (size_t i = 1; i <= path.size(); i++) {
        if (i < path.size() && path[i] != '/') continue;
        std::string part = path.substr(0, i);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    }
    return IsDirectory(path);
}

std::string ExecutableDir() {
    char buf[PATH_MAX];
    // readlink writes no terminating zero, so one byte is kept free for it.
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    if (n <= 0) return "";
    buf[n] = 0;
    char *slash = std::strrchr(buf, '/');
    if (!slash) return "";
    *slash = 0;
    return buf;
}

}  // namespace

const char *GameDataSetName() { return BUILD_A ? "drelkast" : "ashveil"; }

std::string InstalledDataDir() {
    const std::string set = GameDataSetName();
    const std::string exeDir = ExecutableDir();
    if (!exeDir.empty()) {
        std::string beside = exeDir + "/../share/talvorn/" + set;
        if (HoldsDataSet(beside)) {
            char real[PATH_MAX];
            // Resolves the .. so that the links, whose targets are compared as text, hold one
            // settled path.
            return realpath(beside.c_str(), real) ? std::string(real) : beside;
        }
    }
    std::string compiled = std::string(TALVORN_DATADIR) + "/" + set;
    if (HoldsDataSet(compiled)) return compiled;
    return "";
}

std::string UserGameDir() {
    std::string base;
    const char *xdg = std::getenv("XDG_DATA_HOME");
    // A relative value is ignored, as is a relative HOME, since the result must not depend on the
    // working directory.
    if (xdg && xdg[0] == '/') {
        base = xdg;
    } else {
        const char *home = std::getenv("HOME");
        if (!home || home[0] != '/') {
            const passwd *pw = getpwuid(getuid());
            home = pw ? pw->pw_dir : nullptr;
        }
        if (!home || home[0] != '/') return "";
        base = std::string(home) + "/.local/share";
    }
    return base + "/talvorn/" + GameDataSetName();
}

bool LinkDataSet(const std::string &from, const std::string &to) {
    DIR *dir = opendir(from.c_str());
    if (!dir) return false;
    bool ok = true;
    while (const dirent *e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        const std::string source = from + "/" + e->d_name, link = to + "/" + e->d_name;
        if (!IsRegular(source)) continue;
        struct stat st;
        // lstat sees the link itself, so one whose target is gone is still found and replaced.
        if (lstat(link.c_str(), &st) == 0) {
            // The player's own files (a configuration, an edited map) are never replaced; a link
            // left by an earlier installation is pointed at this one.
            if (!S_ISLNK(st.st_mode)) continue;
            char target[PATH_MAX];
            ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
            if (n > 0 && std::string(target, size_t(n)) == source) continue;
            if (unlink(link.c_str()) != 0) {
                // A file that fails is only noted; the rest are still linked.
                ok = false;
                continue;
            }
        }
        if (symlink(source.c_str(), link.c_str()) != 0) ok = false;
    }
    closedir(dir);
    return ok;
}

void EnterGameDirectory() {
    if (HoldsDataSet(".")) return;
    const std::string installed = InstalledDataDir();
    if (installed.empty()) return;
    const std::string user = UserGameDir();
    if (user.empty() || !MakePath(user)) {
        std::printf("Can't create the game directory %s: %s\n", user.c_str(), std::strerror(errno));
        return;
    }
    // A partial set is reported, yet the directory is entered all the same.
    if (!LinkDataSet(installed, user))
        std::printf("Some data files of %s could not be linked into %s\n", installed.c_str(), user.c_str());
    if (chdir(user.c_str()) != 0)
        std::printf("Can't enter the game directory %s: %s\n", user.c_str(), std::strerror(errno));
}
