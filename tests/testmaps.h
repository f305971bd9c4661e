// Fixture levels for tests: 64 by 64 planes built in memory, loaded straight into the map
// manager's planes or written as map files that the map manager opens and reads.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "ca.h"
#include "talvorn.h"

namespace testmaps {

constexpr word WALL = 1;  // the default wall code

struct Level {
    std::array<word, MAPAREA> walls{};    // plane 0
    std::array<word, MAPAREA> objects{};  // plane 1
    char name[16] = "Fixture";

    word &wall(int x, int y) { return walls[size_t(y * MAPSIZE + x)]; }
    word &object(int x, int y) { return objects[size_t(y * MAPSIZE + x)]; }

    // A level ringed by walls whose inner tiles are all floor of `area`.
    static Level Walled(int area = 0) {
        Level l;
        for (int y = 0; y < MAPSIZE; y++)
            for (int x = 0; x < MAPSIZE; x++) {
                const bool edge = x == 0 || y == 0 || x == MAPSIZE - 1 || y == MAPSIZE - 1;
                l.wall(x, y) = edge ? WALL : word(AREABASE + area);
            }
        return l;
    }
    Level &Floor(int x, int y, int area) { wall(x, y) = word(AREABASE + area); return *this; }
    Level &Wall(int x, int y, word code = WALL) { wall(x, y) = code; return *this; }
    // Door codes: 90 + 2 * lock for a vertical door, 91 + 2 * lock for a horizontal one.
    Level &Door(int x, int y, bool vertical, int lock = 0) {
        wall(x, y) = word((vertical ? 90 : 91) + 2 * lock);
        return *this;
    }
    Level &Object(int x, int y, word code) { object(x, y) = code; return *this; }
    // Player start codes 19..22 face north, east, south, west.
    Level &Start(int x, int y, int dir = 0) { return Object(x, y, word(19 + dir)); }
    // A wall column at x from top to bottom, floor of `eastarea` east of it.
    Level &Split(int x, int eastarea) {
        for (int y = 1; y < MAPSIZE - 1; y++) {
            wall(x, y) = WALL;
            for (int e = x + 1; e < MAPSIZE - 1; e++) Floor(e, y, eastarea);
        }
        return *this;
    }
};

// Gives the map manager two plane buffers (if it has none) holding the level's planes.
inline void LoadPlanes(const Level &level) {
    for (auto &plane : mapsegs)
        if (!plane) plane = static_cast<uint16_t *>(malloc(MAPAREA * 2));
    std::memcpy(mapsegs[0], level.walls.data(), MAPAREA * 2);
    std::memcpy(mapsegs[1], level.objects.data(), MAPAREA * 2);
}

// Copies the wall codes of the loaded plane 0 into tilemap and actorat, as level setup does.
inline void FillGrids() {
    std::memset(tilemap, 0, sizeof tilemap);
    std::memset(actorat, 0, sizeof actorat);
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) {
            const word code = mapsegs[0][y * MAPSIZE + x];
            if (code < AREABASE) {
                tilemap[x][y] = byte(code);
                actorat[x][y] = CodeCell(code);
            }
        }
}

// Returns the map manager's file, headers and planes to their start-up state.
inline void ReleaseMaps() {
    CAL_ShutdownMapFile();
    mapon = -1;
}

// One plane as the map file stores it: the expanded length, then the near/far stream of
// (plane length word, RLEW stream).
inline std::vector<byte> EncodePlane(const std::array<word, MAPAREA> &plane, word rlewtag) {
    std::vector<word> rlew(size_t(RLEWCompressBound(MAPAREA * 2) / 2 + 1));
    rlew[0] = MAPAREA * 2;
    const int rlewbytes = CA_RLEWCompress(plane.data(), MAPAREA * 2, rlew.data() + 1, rlewtag);
    const int expanded = rlewbytes + 2;
    std::vector<byte> out(size_t(NearFarCompressBound(expanded) + 2));
    out[0] = byte(expanded);
    out[1] = byte(expanded >> 8);
    const int nf = CAL_NearFarCompress(rlew.data(), expanded, out.data() + 2);
    out.resize(size_t(nf + 2));
    return out;
}

inline void PutWord(std::vector<byte> &out, uint32_t v) {
    out.push_back(byte(v));
    out.push_back(byte(v >> 8));
}
inline void PutLong(std::vector<byte> &out, uint32_t v) {
    PutWord(out, v & 0xFFFF);
    PutWord(out, v >> 16);
}

// The two map files of the levels, each level in its slot, written into a fresh temporary
// directory (the working directory while the object lives) and opened by the map manager.
class MapFile {
public:
    explicit MapFile(const std::vector<std::pair<int, Level>> &levels) {
        char dirtemplate[] = "/tmp/talvorn-maps-XXXXXX";
        if (!mkdtemp(dirtemplate)) std::abort();
        dir = dirtemplate;
        if (!getcwd(previous, sizeof previous) || chdir(dir.c_str()) != 0) std::abort();
        std::memcpy(savedextension, extension, sizeof savedextension);
        std::strcpy(extension, "tst");

        constexpr word tag = 0xABCD;
        std::vector<byte> head, maps = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
        int32_t positions[NUMMAPS];
        for (int32_t &p : positions) p = -1;
        for (const auto &[slot, level] : levels) {
            const std::vector<byte> p0 = EncodePlane(level.walls, tag);
            const std::vector<byte> p1 = EncodePlane(level.objects, tag);
            const uint32_t start0 = uint32_t(maps.size());
            maps.insert(maps.end(), p0.begin(), p0.end());
            const uint32_t start1 = uint32_t(maps.size());
            maps.insert(maps.end(), p1.begin(), p1.end());
            positions[slot] = int32_t(maps.size());
            PutLong(maps, start0);
            PutLong(maps, start1);
            PutLong(maps, 0);
            PutWord(maps, uint32_t(p0.size()));
            PutWord(maps, uint32_t(p1.size()));
            PutWord(maps, 0);
            PutWord(maps, MAPSIZE);
            PutWord(maps, MAPSIZE);
            maps.insert(maps.end(), level.name, level.name + sizeof level.name);
        }
        PutWord(head, tag);
        for (const int32_t p : positions) PutLong(head, uint32_t(p));
        Write("maphead.tst", head);
        Write("gamemaps.tst", maps);
        CAL_SetupMapFile();
    }
    ~MapFile() {
        ReleaseMaps();
        unlink("maphead.tst");
        unlink("gamemaps.tst");
        if (chdir(previous) != 0) std::abort();
        rmdir(dir.c_str());
        std::memcpy(extension, savedextension, sizeof savedextension);
    }
    MapFile(const MapFile &) = delete;
    MapFile &operator=(const MapFile &) = delete;

private:
    std::string dir;
    char previous[4096];
    char savedextension[sizeof extension];

    static void Write(const char *name, const std::vector<byte> &bytes) {
        FILE *f = fopen(name, "wb");
        if (!f || fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        fclose(f);
    }
};

// An audio header of empty chunks, so that loading the effects at level setup reads nothing.
class SilentAudio {
public:
    SilentAudio() { audiostarts = static_cast<uint32_t *>(calloc(AUDIOCHUNKS + 1, sizeof(uint32_t))); }
    ~SilentAudio() { CAL_ShutdownAudioFile(); }
    SilentAudio(const SilentAudio &) = delete;
    SilentAudio &operator=(const SilentAudio &) = delete;
};

}  // namespace testmaps
