/*
 * Fixed facts about each data set, looked up by its extension, so callers need no rules of their
 * own.
 */
#include "common.h"

namespace mkdata {

const std::vector<std::string> &AllSetNames() {
    static const std::vector<std::string> names = {"qv1", "qv3", "qv6", "avl", "av2", "av3"};
    return names;
}

bool FindSet(const std::string &name, SetInfo &info) {
    info = SetInfo{};
    info.name = name;
    if (name == "qv1" || name == "qv3" || name == "qv6") {
        info.buildA = true;
        // The third character is the digit: '6' - '0' gives 6 episodes and so 60 map slots.
        info.episodes = name[2] - '0';
        info.mapSlots = info.episodes * 10;
        return true;
    }
    if (name == "avl" || name == "av2" || name == "av3") {
        info.buildA = false;
        info.episodes = 1;
        info.mapSlots = 21;
        info.ownGraphics = name == "avl";
        return true;
    }
    return false;
}

}  // namespace mkdata
