// The per-user game directory: links to the installed data set, the player's own files kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <fstream>
#include <string>

#include "gamedir.h"

namespace {

std::string Slurp(const std::string &path) {
    std::ifstream f(path);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

void Write(const std::string &path, const std::string &text) { std::ofstream(path) << text; }

// Gives "" both when the path is missing and when it is a regular file, since readlink fails on
// either. readlink writes no terminating zero, so the string is built from the returned length.
std::string LinkTarget(const std::string &path) {
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, size_t(n)) : "";
}

TEST(GameDir, LinksTheInstalledFilesAndKeepsThePlayersOwn) {
    // mkdtemp overwrites the X's in place, so this has to be a writable array, not a pointer to a
    // literal.
    char tmpl[] = "/tmp/gamedirXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl, installed = root + "/share", user = root + "/user";
    ASSERT_EQ(mkdir(installed.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
    for (const char *name : {"vswap.qv6", "maphead.qv6", "gamemaps.qv6"}) Write(installed + "/" + name, name);
    ASSERT_EQ(mkdir((installed + "/subdir").c_str(), 0700), 0);
    Write(user + "/maphead.qv6", "edited by the player");
    // A dangling link left in the user directory: unlike the player's regular file, it has to be
    // replaced by one to the installed file.
    ASSERT_EQ(symlink("/nonexistent/gamemaps.qv6", (user + "/gamemaps.qv6").c_str()), 0);

    EXPECT_TRUE(LinkDataSet(installed, user));
    EXPECT_EQ(LinkTarget(user + "/vswap.qv6"), installed + "/vswap.qv6");
    EXPECT_EQ(Slurp(user + "/maphead.qv6"), "edited by the player");
    EXPECT_EQ(LinkTarget(user + "/maphead.qv6"), "");
    EXPECT_EQ(LinkTarget(user + "/gamemaps.qv6"), installed + "/gamemaps.qv6");
    struct stat st;
    // lstat does not follow links, so a link to the subdirectory, even a broken one, would be
    // noticed here.
    EXPECT_NE(lstat((user + "/subdir").c_str(), &st), 0);
    // A second run changes nothing and reports no failure.
    EXPECT_TRUE(LinkDataSet(installed, user));
    EXPECT_EQ(LinkTarget(user + "/vswap.qv6"), installed + "/vswap.qv6");
    EXPECT_FALSE(LinkDataSet(root + "/missing", user));
    std::system(("rm -rf " + root).c_str());
}

TEST(GameDir, UserDirectoryFollowsXdgDataHomeThenHome) {
    const char *oldXdg = std::getenv("XDG_DATA_HOME"), *oldHome = std::getenv("HOME");
    // Copied before the first setenv, which may invalidate what getenv returned; afterwards the
    // old pointers only tell whether the variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";
    const std::string set = GameDataSetName();
    setenv("HOME", "/home/player", 1);
    setenv("XDG_DATA_HOME", "/data/xdg", 1);
    EXPECT_EQ(UserGameDir(), "/data/xdg/talvorn/" + set);
    setenv("XDG_DATA_HOME", "relative/path", 1);  // not absolute: ignored
    EXPECT_EQ(UserGameDir(), "/home/player/.local/share/talvorn/" + set);
    unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(UserGameDir(), "/home/player/.local/share/talvorn/" + set);
    // XDG_DATA_HOME is already unset here, so only a former value needs restoring, while HOME
    // still holds the test's path and must be removed if it was unset before.
    if (oldXdg) setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) setenv("HOME", savedHome.c_str(), 1); else unsetenv("HOME");
}

}  // namespace
