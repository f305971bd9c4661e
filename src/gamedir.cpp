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
#include <vector>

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

// The player's home directory, "" when none is known.
static std::string HomeDir() {
    const char *home = std::getenv("HOME");
    if (!home || home[0] != '/') {
        const passwd *pw = getpwuid(getuid());
        home = pw ? pw->pw_dir : nullptr;
    }
    return home && home[0] == '/' ? home : "";
}

// An XDG base directory: the variable when it holds an absolute path, else the home's default.
static std::string XdgBase(const char *variable, const char *fallback) {
    const char *xdg = std::getenv(variable);
    if (xdg && xdg[0] == '/') return xdg;
    const std::string home = HomeDir();
    return home.empty() ? "" : home + "/" + fallback;
}

std::string UserGameDir() {
    const std::string base = XdgBase("XDG_DATA_HOME", ".local/share");
    return base.empty() ? "" : base + "/talvorn/" + GameDataSetName();
}

std::string UserConfigDir() {
    const std::string base = XdgBase("XDG_CONFIG_HOME", ".config");
    return base.empty() ? "" : base + "/talvorn/" + GameDataSetName();
}

std::string PicturesDir() {
    const std::string home = HomeDir(), config = XdgBase("XDG_CONFIG_HOME", ".config");
    std::string dir;
    // The desktop's own choice, as its user-dirs file states it: XDG_PICTURES_DIR="$HOME/...".
    if (FILE *f = config.empty() ? nullptr : std::fopen((config + "/user-dirs.dirs").c_str(), "r")) {
        char line[PATH_MAX + 64];
        while (std::fgets(line, sizeof line, f)) {
            std::string text = line;
            const std::string key = "XDG_PICTURES_DIR=\"";
            if (text.compare(0, key.size(), key) != 0) continue;
            const size_t end = text.find('"', key.size());
            if (end == std::string::npos) continue;
            std::string value = text.substr(key.size(), end - key.size());
            if (value.compare(0, 5, "$HOME") == 0)
                value = home.empty() ? "" : home + value.substr(5);
            if (!value.empty() && value[0] == '/') dir = value;
        }
        std::fclose(f);
    }
    if (dir.empty() && !home.empty()) dir = home + "/Pictures";
    return !dir.empty() && IsDirectory(dir) ? dir : "";
}

// A link the game made: it names the file of the same name in an installed data set of this
// game (share/talvorn/<set>/), this installation's or an earlier one's.
static bool GameMadeLink(const std::string &target, const std::string &name) {
    const std::string tail = "/talvorn/" + std::string(GameDataSetName()) + "/" + name;
    return !target.empty() && target[0] == '/' && target.size() > tail.size() &&
           target.compare(target.size() - tail.size(), tail.size(), tail) == 0;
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
        if (lstat(link.c_str(), &st) == 0) {
            // The player's own files and links (a configuration, an edited map, a link to a map
            // of their own) are never replaced; a link the game left for an earlier
            // installation is pointed at this one.
            if (!S_ISLNK(st.st_mode)) continue;
            char buf[PATH_MAX];
            const ssize_t n = readlink(link.c_str(), buf, sizeof buf - 1);
            const std::string target = n > 0 ? std::string(buf, size_t(n)) : "";
            if (target == source || !GameMadeLink(target, e->d_name)) continue;
            if (unlink(link.c_str()) != 0) {
                ok = false;
                continue;
            }
        }
        if (symlink(source.c_str(), link.c_str()) != 0) ok = false;
    }
    closedir(dir);
    return ok;
}

static std::string configDir;  // where the configuration goes; "" for the game directory itself

std::vector<std::string> DataSetPlaces() {
    std::vector<std::string> places;
    char cwd[PATH_MAX];
    places.push_back(getcwd(cwd, sizeof cwd) ? cwd : ".");
    const std::string exeDir = ExecutableDir();
    if (!exeDir.empty()) places.push_back(exeDir + "/../share/talvorn/" + GameDataSetName());
    places.push_back(std::string(TALVORN_DATADIR) + "/" + GameDataSetName());
    return places;
}

const char *ConfigFilePath() {
    static std::string path;
    if (configDir.empty()) return configname;
    path = configDir + "/" + configname;
    // A configuration that an earlier version kept beside the saved games moves over once.
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 && errno == ENOENT && lstat(configname, &st) == 0 && S_ISREG(st.st_mode))
        rename(configname, path.c_str());
    return path.c_str();
}

void EnterGameDirectory() {
    configDir.clear();
    if (HoldsDataSet(".")) return;
    const std::string installed = InstalledDataDir();
    if (!installed.empty()) EnterUserGameDirectory(installed);
}

void EnterUserGameDirectory(const std::string &installed) {
    configDir.clear();
    const std::string user = UserGameDir();
    if (user.empty() || !MakePath(user)) {
        std::fprintf(stderr, "Can't create the game directory %s: %s\n", user.c_str(), std::strerror(errno));
        return;
    }
    if (!LinkDataSet(installed, user))
        std::fprintf(stderr, "Some data files of %s could not be linked into %s\n", installed.c_str(), user.c_str());
    if (chdir(user.c_str()) != 0) {
        std::fprintf(stderr, "Can't enter the game directory %s: %s\n", user.c_str(), std::strerror(errno));
        return;
    }
    const std::string config = UserConfigDir();
    if (config.empty() || !MakePath(config))
        std::fprintf(stderr, "Can't create the configuration directory %s: %s\n", config.c_str(),
                     std::strerror(errno));
    else
        configDir = config;
}
