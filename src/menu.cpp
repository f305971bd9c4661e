// Data-set detection and the intro screen.

#include "menu.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "gamedir.h"
#include "in.h"
#include "sd.h"
#include "vh.h"

// A data file counts as present unless it is plainly absent: one that cannot be reached (a
// symlink loop, no permission) is left to its loader, which says why it cannot be opened.
static bool DataFilePresent(const char *file) {
    struct stat st;
    return stat(file, &st) == 0 || (errno != ENOENT && errno != ENOTDIR);
}

const char *FoundDataSet() {
    static const char *const sets[] = {"qv6", "qv3", "qv1"};
    static const char *const missions[] = {"avl", "av2", "av3"};
    char file[16];
    if (BUILD_A) {
        for (const char *set : sets) {
            std::snprintf(file, sizeof file, "vswap.%s", set);
            if (DataFilePresent(file)) return set;
        }
        return nullptr;
    }
    if (param_mission < 1 || param_mission > 3) return nullptr;
    std::snprintf(file, sizeof file, "vswap.%s", missions[param_mission - 1]);
    return DataFilePresent(file) ? missions[param_mission - 1] : nullptr;
}

// The build's own words for a missing data set, then where the game looked and how to get one.
[[noreturn]] static void NoDataSet(const char *message, const char *set) {
    std::string places;
    for (const std::string &place : DataSetPlaces()) places += "\n  " + place;
    Quit("%s\nLooked in:%s\nMake a data set with: talvorn-mkdata generate --set %s --out DIR\n"
         "and start the game in DIR, or install the talvorn package, which carries one.",
         message, places.c_str(), set);
}

// The installed data set fixes the extension of every data file and of what the game writes.
void CheckForEpisodes() {
    if (BUILD_A) {
        static const struct {
            const char *file, *ext;
            int missing;
        } sets[] = {{"vswap.qv6", "qv6", 0}, {"vswap.qv3", "qv3", 3}, {"vswap.qv1", "qv1", 5}};
        bool found = false;
        for (const auto &set : sets) {
            if (!DataFilePresent(set.file)) continue;
            std::strcpy(extension, set.ext);
            numEpisodesMissing = set.missing;
            for (int e = 1; e < 6 - set.missing; e++) EpisodeSelect[e] = 1;
            EpisodeMenuActivate(6 - set.missing);
            found = true;
            break;
        }
        if (!found) NoDataSet("NO DRELKAST 3D DATA FILES WERE FOUND!", "qv6");
        std::strcpy(graphext, extension);
        std::strcpy(audioext, extension);
        std::strcat(endfilename, extension);
    } else {
        static const char *const missions[] = {"avl", "av2", "av3"};
        if (param_mission < 1 || param_mission > 3) Quit("UNSUPPORTED MISSION!");
        char file[16];
        std::strcpy(file, "vswap.");
        std::strcat(file, missions[param_mission - 1]);
        if (!DataFilePresent(file)) NoDataSet("NO ASHVEIL DATA FILES TO BE FOUND!", missions[param_mission - 1]);
        std::strcpy(extension, missions[param_mission - 1]);
        std::strcpy(graphext, "avl");
        std::strcpy(audioext, "avl");
    }
    std::strcat(configname, extension);
    std::strcat(SaveName, extension);
    std::strcat(demoname, extension);
}

// Gauges and marks of the present devices, drawn over the sign-on picture.
void IntroScreen() {
    for (int gauge = 0; gauge < 3; gauge++) {
        const int x = 49 + 40 * gauge;
        for (int i = 0; i < 10; i++) VWB_Bar(x, 163 - 8 * i, 6, 5, variant::introGaugeColour - i);
    }
    if (MousePresent) VWB_Bar(164, 82, 12, 2, 14);
    if (IN_JoyPresent()) VWB_Bar(164, 105, 12, 2, 14);
    if (AdLibPresent && !SoundBlasterPresent) VWB_Bar(164, 128, 12, 2, 14);
    if (SoundBlasterPresent) VWB_Bar(164, 151, 12, 2, 14);
}
