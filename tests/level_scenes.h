// Views of a generated level that players meet, found on the level itself so that they follow
// the builder's layout: a room with enemies in sight, a long corridor, an open hall. Shared by
// the frame-hash test and the level benchmark.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "agent.h"
#include "ca.h"
#include "draw.h"
#include "game.h"
#include "pm.h"
#include "talvorn.h"

namespace levelscenes {

struct Scene {
    const char *name;
    int tx, ty;  // the player stands at this tile's centre
    int angle;   // degrees
};
enum { ROOM, CORRIDOR, HALL, SCENES };

// The level's walkable floor: empty tiles and doors.
inline bool Walkable(int x, int y) {
    if (!TileInGrid(x, y)) return false;
    const byte t = tilemap[x][y];
    return t == 0 || (t & DOORBIT);
}
inline bool Floor(int x, int y) { return TileInGrid(x, y) && tilemap[x][y] == 0; }

// Whether the straight line between two tile centres crosses only walkable tiles.
inline bool ClearLine(int x0, int y0, int x1, int y1) {
    const int steps = 4 * (std::abs(x1 - x0) + std::abs(y1 - y0)) + 1;
    for (int i = 1; i < steps; i++) {
        const int x = (((x0 << 8) + 128) + ((x1 - x0) << 8) * i / steps) >> 8;
        const int y = (((y0 << 8) + 128) + ((y1 - y0) << 8) * i / steps) >> 8;
        if (!Walkable(x, y)) return false;
    }
    return true;
}

// Tiles reachable from the player's start, in a fixed order (breadth first).
inline int Reachable(uint16_t (&out)[MAPAREA]) {
    static bool seen[MAPSIZE][MAPSIZE];
    std::memset(seen, 0, sizeof seen);
    int count = 0, head = 0;
    out[count++] = uint16_t(player->tx * MAPSIZE + player->ty);
    seen[player->tx][player->ty] = true;
    while (head < count) {
        const int x = out[head] / MAPSIZE, y = out[head] % MAPSIZE;
        head++;
        static const int step[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        for (const auto &s : step) {
            const int nx = x + s[0], ny = y + s[1];
            if (!Walkable(nx, ny) || seen[nx][ny]) continue;
            seen[nx][ny] = true;
            out[count++] = uint16_t(nx * MAPSIZE + ny);
        }
    }
    return count;
}

// Picks the three views on the level as it stands after SetupGameLevel.
inline void FindScenes(Scene (&scenes)[SCENES]) {
    static uint16_t tiles[MAPAREA];
    const int count = Reachable(tiles);
    static const int dirs[4][2] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};  // 0, 90, 180, 270 degrees
    scenes[ROOM] = {"room", player->tx, player->ty, player->angle};
    scenes[CORRIDOR] = scenes[HALL] = scenes[ROOM];
    scenes[CORRIDOR].name = "corridor";
    scenes[HALL].name = "hall";
    int bestEnemies = -1, bestCorridor = -1, bestHall = -1;
    for (int i = 0; i < count; i++) {
        const int x = tiles[i] / MAPSIZE, y = tiles[i] % MAPSIZE;
        if (!Floor(x, y)) continue;
        for (int d = 0; d < 4; d++) {
            const int dx = dirs[d][0], dy = dirs[d][1];
            // Enemies in front, two to eight tiles away, within 30 degrees, in plain sight.
            int enemies = 0;
            for (objstruct *ob = player->next; ob; ob = ob->next) {
                const int ax = ob->tx - x, ay = ob->ty - y;
                const int ahead = ax * dx + ay * dy, side = std::abs(ax * dy - ay * dx);
                if (ahead < 2 || ahead > 8 || 5 * side > 3 * ahead) continue;
                if (ClearLine(x, y, ob->tx, ob->ty)) enemies++;
            }
            if (enemies > bestEnemies) {
                bestEnemies = enemies;
                scenes[ROOM] = {"room", x, y, 90 * d};
            }
            // A corridor: floor straight ahead with walls on both sides all the way.
            int run = 0;
            for (int k = 1; k < MAPSIZE; k++) {
                const int cx = x + k * dx, cy = y + k * dy;
                if (!Floor(cx, cy) || Walkable(cx + dy, cy + dx) || Walkable(cx - dy, cy - dx)) break;
                run++;
            }
            if (run > bestCorridor) {
                bestCorridor = run;
                scenes[CORRIDOR] = {"corridor", x, y, 90 * d};
            }
        }
        // A hall: the most floor within four tiles, looking the way with the longest view.
        int open = 0;
        for (int ox = -4; ox <= 4; ox++)
            for (int oy = -4; oy <= 4; oy++) open += Floor(x + ox, y + oy);
        if (open > bestHall) {
            bestHall = open;
            int longest = -1, angle = 0;
            for (int d = 0; d < 4; d++) {
                int k = 1;
                while (Walkable(x + k * dirs[d][0], y + k * dirs[d][1])) k++;
                if (k > longest) longest = k, angle = 90 * d;
            }
            scenes[HALL] = {"hall", x, y, angle};
        }
    }
}

// The player at a scene, armed with the pistol, nothing picked up while the frames are drawn.
inline void Place(const Scene &s) {
    player->x = TileCentre(s.tx);
    player->y = TileCentre(s.ty);
    player->tx = uint16_t(s.tx);
    player->ty = uint16_t(s.ty);
    player->angle = int16_t(s.angle);
    gamestate.weapon = weapon_pistol;
    gamestate.gunframe = 0;
    DrawPickupHook = nullptr;
}

// Loads level `level` of episode 0 from the data set of `ext` in the working directory: page
// file, maps and audio chunks, then builds the level.
inline void LoadLevel(const char *ext, int level) {
    std::strcpy(extension, ext);
    std::strcpy(audioext, ext);
    PM_Startup();
    CAL_SetupMapFile();
    CAL_SetupAudioFile();
    WorldReset();
    gamestate = gametype{};
    gamestate.difficulty = 2;
    gamestate.episode = 0;
    gamestate.levelon = int16_t(level);
    gamestate.weapon = weapon_pistol;
    SetupGameLevel();
}

inline void UnloadLevel() {
    CAL_ShutdownAudioFile();
    CAL_ShutdownMapFile();
    PM_Shutdown();
    DrawPickupHook = GetBonus;
}

// FNV-1a over a byte range, chained through `h`.
inline uint64_t Hash(const void *data, size_t size, uint64_t h = 1469598103934665603ull) {
    const byte *p = static_cast<const byte *>(data);
    for (size_t i = 0; i < size; i++) h = (h ^ p[i]) * 1099511628211ull;
    return h;
}

}  // namespace levelscenes
