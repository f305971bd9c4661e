#include "dataset.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "levels.h"
#include "map_writer.h"
#include "palette.h"
#include "png_out.h"

namespace mkdata {

bool ReadFileBytes(const std::string &path, Bytes &bytes) {
    bytes.clear();
    FILE *f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    return true;
}

bool WriteFileBytes(const std::string &path, const Bytes &bytes) {
    FILE *f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

namespace {

std::string Join(const std::string &dir, const std::string &name) { return dir + "/" + name; }

bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// One file of the set: its base name and its bytes.
struct OutFile {
    std::string base;
    Bytes bytes;
};

void Note(std::string &log, const std::string &line) { log += line + "\n"; }

}  // namespace

bool GenerateSet(const SetInfo &set, const std::string &dir, std::string &log) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::vector<OutFile> files;
    std::vector<MapPlanes> maps = GenerateMaps(set);
    MapFiles mf = WriteMapFiles(maps);
    files.push_back({"maphead", mf.maphead});
    files.push_back({"gamemaps", mf.gamemaps});
    Note(log, set.name + ": " + std::to_string(maps.size()) + " maps");
    Note(log, set.name + ": page file, graphics and audio files are not written yet");
    for (const OutFile &f : files) {
        std::string path = Join(dir, f.base + "." + set.name);
        if (!WriteFileBytes(path, f.bytes)) {
            Note(log, "cannot write " + path);
            return false;
        }
    }
    return true;
}

void CheckDir(const std::string &dir, std::vector<Problem> &problems, std::vector<std::string> &found) {
    for (const std::string &name : AllSetNames()) {
        SetInfo set;
        FindSet(name, set);
        std::string head = Join(dir, "maphead." + name), data = Join(dir, "gamemaps." + name);
        if (!Exists(head) && !Exists(Join(dir, "vswap." + name))) continue;
        found.push_back(name);
        Bytes mh, gm;
        if (!ReadFileBytes(head, mh) || !ReadFileBytes(data, gm)) {
            Problem p;
            p.file = Exists(head) ? "gamemaps." + name : "maphead." + name;
            p.rule = "file";
            p.text = "missing";
            problems.push_back(p);
            continue;
        }
        std::vector<MapPlanes> maps;
        std::vector<bool> present;
        std::string error;
        if (!ReadMapFiles(mh, gm, maps, present, error)) {
            Problem p;
            p.file = "gamemaps." + name;
            p.rule = "format";
            p.text = error;
            problems.push_back(p);
            continue;
        }
        size_t before = problems.size();
        CheckMapSet(set.buildA, maps, present, set.mapSlots, problems);
        for (int s = 0; s < set.mapSlots && s < int(present.size()); s++)
            if (present[s]) CheckMap(set.buildA, s, RoleOf(set.buildA, s), maps[s], problems);
        for (size_t i = before; i < problems.size(); i++) problems[i].file = "gamemaps." + name;
    }
}

namespace {

char MapGlyph(bool buildA, int w, int o) {
    ObjectInfo info = ClassifyObject(buildA, o);
    switch (info.cls) {
    case OC_START: return '@';
    case OC_STAND: return 'e';
    case OC_PATROL: return 'p';
    case OC_BOSS: case OC_GHOST: return 'B';
    case OC_DEADGUARD: return 'x';
    case OC_ARROW: return '>';
    case OC_SECRET: return 'S';
    case OC_VICTORY: return 'V';
    case OC_STATIC: {
        StaticKind k = StaticRowKind(buildA, info.row);
        if (k == SK_BLOCK) return 'o';
        if (k == SK_DRESSING) break;
        if (k == SK_KEY1 || k == SK_KEY2) return 'k';
        if (k >= SK_TREASURE1 && k <= SK_TREASURE4) return '$';
        return '*';
    }
    default: break;
    }
    if (w == kExitSwitch) return '!';
    if (IsDoorCode(w)) {
        int lock = DoorLock(w);
        return lock == 5 ? 'E' : lock ? 'L' : (DoorVertical(w) ? '|' : '-');
    }
    if (w == kAmbush) return 'a';
    if (w == kAreaBase) return ':';
    if (IsFloorCode(w)) return '.';
    return '#';
}

}  // namespace

bool DumpDir(const std::string &dir, const std::string &out, std::string &log) {
    std::error_code ec;
    bool any = false;
    uint8_t pal[768];
    for (const std::string &name : AllSetNames()) {
        SetInfo set;
        FindSet(name, set);
        Bytes mh, gm;
        if (!ReadFileBytes(Join(dir, "maphead." + name), mh) || !ReadFileBytes(Join(dir, "gamemaps." + name), gm))
            continue;
        any = true;
        PaletteRgb8(set.buildA, pal);
        std::string sub = Join(out, name);
        std::filesystem::create_directories(Join(sub, "maps"), ec);
        std::vector<MapPlanes> maps;
        std::vector<bool> present;
        std::string error;
        if (!ReadMapFiles(mh, gm, maps, present, error)) {
            Note(log, name + ": " + error);
            return false;
        }
        for (int s = 0; s < kMapSlots; s++) {
            if (!present[s]) continue;
            char base[64];
            std::snprintf(base, sizeof base, "%s/maps/map%02d", sub.c_str(), s);
            std::string text = "map " + std::to_string(s) + " \"" + maps[s].name + "\"\n";
            text += "legend: # wall . floor : area 0 | - door L locked E elevator ! switch a ambush\n"
                    "        @ start e standing p patrol > arrow B boss x corpse S push wall V victory\n"
                    "        o blocking k key $ treasure * item\n";
            std::vector<uint8_t> img(64 * 8 * 64 * 8);
            for (int y = 0; y < kMapSide; y++) {
                for (int x = 0; x < kMapSide; x++) {
                    int w = maps[s].At(0, x, y), o = maps[s].At(1, x, y);
                    char g = MapGlyph(set.buildA, w, o);
                    text += g;
                    int floorCol = IsFloorCode(w) || w == kAmbush ? 25 : IsDoorCode(w) ? 110 : 8;
                    if (IsWallCode(w)) floorCol = 19 + (w % 6);
                    int mark = -1;
                    switch (g) {
                    case '@': mark = 120; break;
                    case 'e': case 'p': mark = 40; break;
                    case 'B': mark = 186; break;
                    case 'k': mark = 69; break;
                    case '$': mark = 64; break;
                    case '*': mark = 95; break;
                    case 'o': mark = 216; break;
                    case 'S': mark = 183; break;
                    case '!': mark = 158; break;
                    case 'V': mark = 15; break;
                    case 'L': mark = 66; break;
                    default: break;
                    }
                    for (int py = 0; py < 8; py++)
                        for (int px = 0; px < 8; px++) {
                            bool inner = px >= 2 && px <= 5 && py >= 2 && py <= 5;
                            img[(y * 8 + py) * 512 + x * 8 + px] = uint8_t(mark >= 0 && inner ? mark : floorCol);
                        }
                }
                text += "\n";
            }
            WriteFileBytes(std::string(base) + ".txt", Bytes(text.begin(), text.end()));
            if (PngAvailable()) WritePalettedPng(std::string(base) + ".png", 512, 512, img, pal);
        }
        Note(log, name + ": maps dumped to " + Join(sub, "maps"));
    }
    if (!any) Note(log, "no data set found in " + dir);
    return any;
}

}  // namespace mkdata
