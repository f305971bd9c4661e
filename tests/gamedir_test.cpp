// The per-user game directory: links to the installed data set, the player's own files kept.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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
    char tmpl[] = "/tmp/gamedirXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl, installed = root + "/share", user = root + "/user";
    ASSERT_EQ(mkdir(installed.c_str(), 0700), 0);
    ASSERT_EQ(mkdir(user.c_str(), 0700), 0);
    for (const char *name : {"vswap.qv6", "maphead.qv6", "gamemaps.qv6"}) Write(installed + "/" + name, name);
    ASSERT_EQ(mkdir((installed + "/subdir").c_str(), 0700), 0);
    Write(user + "/maphead.qv6", "edited by the player");
    // A link the game left for an earlier installation, and one the player made to a map of
    // their own (even a dangling one).
    const std::string earlier = "/old/prefix/share/talvorn/" + std::string(GameDataSetName()) + "/gamemaps.qv6";
    ASSERT_EQ(symlink(earlier.c_str(), (user + "/gamemaps.qv6").c_str()), 0);
    Write(installed + "/vgagraph.qv6", "installed");
    Write(root + "/mine.qv6", "the player's own graphics");
    ASSERT_EQ(symlink((root + "/mine.qv6").c_str(), (user + "/vgagraph.qv6").c_str()), 0);
    Write(installed + "/audiot.qv6", "installed");
    ASSERT_EQ(symlink("/home/player/maps/audiot.qv6", (user + "/audiot.qv6").c_str()), 0);

    EXPECT_TRUE(LinkDataSet(installed, user));
    EXPECT_EQ(LinkTarget(user + "/vswap.qv6"), installed + "/vswap.qv6");
    EXPECT_EQ(Slurp(user + "/maphead.qv6"), "edited by the player");
    EXPECT_EQ(LinkTarget(user + "/maphead.qv6"), "");
    EXPECT_EQ(LinkTarget(user + "/gamemaps.qv6"), installed + "/gamemaps.qv6");
    EXPECT_EQ(LinkTarget(user + "/vgagraph.qv6"), root + "/mine.qv6");
    EXPECT_EQ(Slurp(user + "/vgagraph.qv6"), "the player's own graphics");
    EXPECT_EQ(LinkTarget(user + "/audiot.qv6"), "/home/player/maps/audiot.qv6");
    struct stat st;
    EXPECT_NE(lstat((user + "/subdir").c_str(), &st), 0);
    // A second run changes nothing and reports no failure.
    EXPECT_TRUE(LinkDataSet(installed, user));
    EXPECT_EQ(LinkTarget(user + "/vswap.qv6"), installed + "/vswap.qv6");
    EXPECT_FALSE(LinkDataSet(root + "/missing", user));
    std::system(("rm -rf " + root).c_str());
}

// Sets environment variables for one test and puts back what was there.
class Environment {
  public:
    void Set(const char *name, const char *value) {
        if (!saved_.count(name)) {
            const char *old = std::getenv(name);
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Environment() {
        for (const auto &[name, value] : saved_)
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
    }

  private:
    std::map<std::string, std::optional<std::string>> saved_;
};

TEST(GameDir, PerUserDirectoriesFollowXdgThenHome) {
    const std::string set = GameDataSetName();
    struct Case {
        const char *data, *config;  // XDG_DATA_HOME, XDG_CONFIG_HOME (null: unset)
        std::string wantData, wantConfig;
    };
    const Case cases[] = {
        {"/data/xdg", "/conf/xdg", "/data/xdg/talvorn/" + set, "/conf/xdg/talvorn/" + set},
        {nullptr, nullptr, "/home/player/.local/share/talvorn/" + set, "/home/player/.config/talvorn/" + set},
        // Not absolute: ignored, as the base directory rules say.
        {"relative/path", "", "/home/player/.local/share/talvorn/" + set, "/home/player/.config/talvorn/" + set},
        {nullptr, "/conf/xdg", "/home/player/.local/share/talvorn/" + set, "/conf/xdg/talvorn/" + set},
    };
    Environment env;
    env.Set("HOME", "/home/player");
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.data ? c.data : "unset") + ", " + (c.config ? c.config : "unset"));
        env.Set("XDG_DATA_HOME", c.data);
        env.Set("XDG_CONFIG_HOME", c.config);
        EXPECT_EQ(UserGameDir(), c.wantData);
        EXPECT_EQ(UserConfigDir(), c.wantConfig);
    }
}

TEST(GameDir, PicturesGoWhereTheDesktopSaysOrToPicturesWhenItExists) {
    char tmpl[] = "/tmp/gamedirXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string home = tmpl;
    Environment env;
    env.Set("HOME", home.c_str());
    env.Set("XDG_CONFIG_HOME", nullptr);
    EXPECT_EQ(PicturesDir(), "") << "no pictures folder";
    ASSERT_EQ(mkdir((home + "/Pictures").c_str(), 0700), 0);
    EXPECT_EQ(PicturesDir(), home + "/Pictures");
    ASSERT_EQ(mkdir((home + "/.config").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((home + "/Bilder").c_str(), 0700), 0);
    Write(home + "/.config/user-dirs.dirs", "# written by the desktop\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                            "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n");
    EXPECT_EQ(PicturesDir(), home + "/Bilder");
    std::system(("rm -rf " + home).c_str());
}

// The installed game runs from the per-user game directory and keeps its configuration in the
// configuration directory; a game folder holding a data set keeps everything where it is.
TEST(GameDir, TheInstalledGameKeepsItsConfigurationApart) {
    char tmpl[] = "/tmp/gamedirXXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string root = tmpl;
    const std::string previous = std::filesystem::current_path();
    Environment env;
    env.Set("XDG_DATA_HOME", (root + "/data").c_str());
    env.Set("XDG_CONFIG_HOME", (root + "/config").c_str());
    std::strcpy(configname, "config.tst");

    ASSERT_EQ(mkdir((root + "/folder").c_str(), 0700), 0);
    Write(root + "/folder/" + (BUILD_A ? "vswap.qv6" : "vswap.avl"), "a data set");
    ASSERT_EQ(chdir((root + "/folder").c_str()), 0);
    EnterGameDirectory();
    EXPECT_EQ(std::string(std::filesystem::current_path()), root + "/folder");
    EXPECT_STREQ(ConfigFilePath(), "config.tst");

    // The installed game: data links in the per-user game directory, the configuration in the
    // configuration directory, and one that an earlier version kept with the saves moved there.
    const std::string set = GameDataSetName(), data = root + "/data/talvorn/" + set,
                      config = root + "/config/talvorn/" + set;
    ASSERT_EQ(std::system(("mkdir -p " + data).c_str()), 0);
    Write(data + "/config.tst", "the player's settings");
    ASSERT_EQ(chdir(root.c_str()), 0);
    EnterUserGameDirectory(root + "/folder");
    EXPECT_EQ(std::string(std::filesystem::current_path()), data);
    EXPECT_EQ(LinkTarget(data + (BUILD_A ? "/vswap.qv6" : "/vswap.avl")),
              root + (BUILD_A ? "/folder/vswap.qv6" : "/folder/vswap.avl"));
    EXPECT_EQ(std::string(ConfigFilePath()), config + "/config.tst");
    EXPECT_EQ(Slurp(config + "/config.tst"), "the player's settings");
    struct stat st;
    EXPECT_NE(lstat((data + "/config.tst").c_str(), &st), 0);
    // A configuration already in its place is the one used; the old one stays alone.
    Write(data + "/config.tst", "older settings");
    EXPECT_EQ(std::string(ConfigFilePath()), config + "/config.tst");
    EXPECT_EQ(Slurp(config + "/config.tst"), "the player's settings");
    EXPECT_EQ(Slurp(data + "/config.tst"), "older settings");

    // Back in a folder with a data set, everything is the working directory's again.
    ASSERT_EQ(chdir((root + "/folder").c_str()), 0);
    EnterGameDirectory();
    EXPECT_STREQ(ConfigFilePath(), "config.tst");
    ASSERT_EQ(chdir(previous.c_str()), 0);
    ResetParameters();
    std::system(("rm -rf " + root).c_str());
}

}  // namespace
