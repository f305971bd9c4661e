// Fixture levels for tests: 64 by 64 planes built in memory, loaded straight into the map
// manager's planes or written as map files the map manager reads.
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
    if (maphandle != -1) close(maphandle);
    maphandle = -1;
    for (auto &map : mapheaderseg) {
        free(map);
        map = nullptr;
    }
    for (auto &plane : mapsegs) {
        free(plane);
        plane = nullptr;
    }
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

// Writes the levels into a map file in a fresh temporary directory and installs them in the
// map manager as if its start-up had read the header: each level sits in its slot.
class MapFile {
public:
    explicit MapFile(const std::vector<std::pair<int, Level>> &levels) {
        char dirtemplate[] = "/tmp/talvorn-maps-XXXXXX";
        dir = mkdtemp(dirtemplate);
        path = dir + "/gamemaps.tst";
        std::vector<byte> file = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
        RLEWtag = 0xABCD;
        for (const auto &[slot, level] : levels) {
            maptype *map = static_cast<maptype *>(calloc(1, sizeof(maptype)));
            const std::array<word, MAPAREA> *planes[2] = {&level.walls, &level.objects};
            for (int p = 0; p < 2; p++) {
                const std::vector<byte> data = EncodePlane(*planes[p], RLEWtag);
                map->planestart[p] = int32_t(file.size());
                map->planelength[p] = uint16_t(data.size());
                file.insert(file.end(), data.begin(), data.end());
            }
            map->width = map->height = MAPSIZE;
            std::memcpy(map->name, level.name, sizeof map->name);
            free(mapheaderseg[slot]);
            mapheaderseg[slot] = map;
        }
        FILE *f = fopen(path.c_str(), "wb");
        fwrite(file.data(), 1, file.size(), f);
        fclose(f);
        if (maphandle != -1) close(maphandle);
        maphandle = open(path.c_str(), O_RDONLY);
        for (auto &plane : mapsegs)
            if (!plane) plane = static_cast<uint16_t *>(malloc(MAPAREA * 2));
    }
    ~MapFile() {
        ReleaseMaps();
        unlink(path.c_str());
        rmdir(dir.c_str());
    }
    MapFile(const MapFile &) = delete;
    MapFile &operator=(const MapFile &) = delete;

private:
    std::string dir, path;
};

// An audio header of empty chunks, so that loading the effects at level setup reads nothing.
class SilentAudio {
public:
    SilentAudio() { audiostarts = static_cast<uint32_t *>(calloc(AUDIOCHUNKS + 1, sizeof(uint32_t))); }
    ~SilentAudio() { CAL_ShutdownAudioFile(); }
    SilentAudio(const SilentAudio &) = delete;
    SilentAudio &operator=(const SilentAudio &) = delete;
};

// For death tests: Quit's message goes to standard error and the program ends with status 1.
[[noreturn]] inline void QuitToStderr(const char *message) {
    fputs(message, stderr);
    fflush(stderr);
    _exit(1);
}

}  // namespace testmaps
