// Helpers of the saved-game tests: a hash over every world record and grid, and the section
// offsets of a slot file as its layout places them.
#pragma once

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "inter.h"
#include "talvorn.h"

namespace savetest {

// File offsets of the sections before the actors.
constexpr int GAMESTATE = 32;
constexpr int RATIOS = 103;
constexpr int TILEMAP = BUILD_A ? 231 : 423;
constexpr int ACTORAT = BUILD_A ? 4327 : 4519;
constexpr int AREACONNECT = BUILD_A ? 12519 : 12711;
constexpr int AREABYPLAYER = BUILD_A ? 13888 : 14080;
constexpr int PLAYER = BUILD_A ? 13925 : 14117;
constexpr int ACTOR = 73;
// Bytes from the static count to the end of the file.
constexpr int TAIL = 2 + 5200 + 128 + 640 + 2 + 1 + 2 + 2 + 1 + 2 + 4 + 4;

// Offsets of the sections after the end marker, for a file of `size` bytes.
struct Tail {
    int statcount, statics, doorpositions, doors, pwallstate, pwalltile, pwallx, pwally, pwalldir,
        pwallpos, checksum, music;
    explicit Tail(size_t size) {
        statcount = int(size) - TAIL;
        statics = statcount + 2;
        doorpositions = statics + 5200;
        doors = doorpositions + 128;
        pwallstate = doors + 640;
        pwalltile = pwallstate + 2;
        pwallx = pwalltile + 1;
        pwally = pwallx + 2;
        pwalldir = pwally + 2;
        pwallpos = pwalldir + 1;
        checksum = pwallpos + 2;
        music = checksum + 4;
    }
};

inline uint32_t LE16(const std::vector<unsigned char> &b, int at) { return uint32_t(b[size_t(at)] | (b[size_t(at) + 1] << 8)); }
inline uint32_t LE32(const std::vector<unsigned char> &b, int at) { return LE16(b, at) | (LE16(b, at + 2) << 16); }
inline void SetLE16(std::vector<unsigned char> &b, int at, uint32_t v) {
    b[size_t(at)] = uint8_t(v);
    b[size_t(at) + 1] = uint8_t(v >> 8);
}
inline void SetLE32(std::vector<unsigned char> &b, int at, uint32_t v) {
    SetLE16(b, at, v & 0xFFFF);
    SetLE16(b, at + 2, v >> 16);
}

// FNV-1a over the world: the game state, the level ratios, the grids, the actors in list order
// (their marks in the collision grid by list place), the statics in use, every door and
// push-wall field.
class WorldHash {
public:
    uint64_t value = 1469598103934665603ull;

    void Bytes(const void *data, size_t n) {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < n; i++) {
            value ^= p[i];
            value *= 1099511628211ull;
        }
    }
    std::vector<int64_t> *trace = nullptr;  // every value, for finding where two worlds differ
    template <class T>
    void Value(T v) {
        const int64_t wide = int64_t(v);
        if (trace) trace->push_back(wide);
        Bytes(&wide, sizeof wide);
    }
};

inline int ListPlace(const objstruct *ob) {
    int place = 0;
    for (const objstruct *o = player; o; o = o->next, place++)
        if (o == ob) return place;
    return -1;
}

inline uint64_t HashWorld(std::vector<int64_t> *trace = nullptr) {
    WorldHash h;
    h.trace = trace;
    const gametype &g = gamestate;
    for (int64_t v : {int64_t(g.difficulty), int64_t(g.levelon), int64_t(g.prevscore), int64_t(g.score),
                      int64_t(g.nextlife), int64_t(g.lives), int64_t(g.health), int64_t(g.ammo),
                      int64_t(g.keys), int64_t(g.bestweapon), int64_t(g.weapon), int64_t(g.selweapon),
                      int64_t(g.facepic), int64_t(g.atkframe), int64_t(g.atkcount), int64_t(g.gunframe),
                      int64_t(g.episode), int64_t(g.secrets), int64_t(g.treasures), int64_t(g.kills),
                      int64_t(g.secretsmax), int64_t(g.treasuresmax), int64_t(g.killsmax),
                      int64_t(g.playtime), int64_t(g.bosskillx), int64_t(g.bosskilly), int64_t(g.victory)})
        h.Value(v);
    for (const LevelRatio &r : LevelRatios) {
        h.Value(r.killratio);
        h.Value(r.secretratio);
        h.Value(r.treasureratio);
        h.Value(r.seconds);
    }
    h.Bytes(tilemap, sizeof tilemap);
    h.Bytes(areaconnect, sizeof areaconnect);
    h.Bytes(areabyplayer, sizeof areabyplayer);
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            const objstruct *cell = actorat[x][y];
            h.Value(CellIsActor(cell) ? 0x10000 + ListPlace(cell) : int64_t(CellValue(cell)));
        }
    h.Value(objcount);
    for (const objstruct *ob = player; ob; ob = ob->next) {
        for (int64_t v : {int64_t(ob->active), int64_t(ob->tictimer), int64_t(ob->objclass),
                          int64_t(reinterpret_cast<uintptr_t>(ob->state)), int64_t(ob->flags),
                          int64_t(ob->movedist), int64_t(ob->dir), int64_t(ob->x), int64_t(ob->y),
                          int64_t(ob->tx), int64_t(ob->ty), int64_t(ob->area), int64_t(ob->screenx),
                          int64_t(ob->screenheight), int64_t(ob->camx), int64_t(ob->camy),
                          int64_t(ob->angle), int64_t(ob->health), int64_t(ob->speed), int64_t(ob->aux1),
                          int64_t(ob->aux2), int64_t(ob->aux3)})
            h.Value(v);
    }
    h.Value(laststatobj - statobjlist);
    for (const statstruct &s : std::span(statobjlist, laststatobj)) {  // the records in use
        for (int64_t v : {int64_t(s.tx), int64_t(s.ty), int64_t(s.shape),
                          int64_t(s.spotmark ? s.spotmark - &spotvis[0][0] : -1), int64_t(s.flags),
                          int64_t(s.itemkind)})
            h.Value(v);
    }
    h.Value(doornum);
    for (int d = 0; d < DOORPOOLSIZE; d++) {
        const doorobj &o = doorobjlist[d];
        for (int64_t v : {int64_t(o.tx), int64_t(o.ty), int64_t(o.vertical), int64_t(o.lock),
                          int64_t(o.motion), int64_t(o.opentime), int64_t(doorposition[d])})
            h.Value(v);
    }
    for (int64_t v : {int64_t(pwallstate), int64_t(pwallpos), int64_t(pwallx), int64_t(pwally),
                      int64_t(pwalldir), int64_t(pwalltile)})
        h.Value(v);
    return h.value;
}

// The checksum of a slot file worked out from its bytes: every checksummed block adds the XOR
// of each consecutive byte pair; the collision cells, the static records and the push-wall
// words are blocks of their own.
inline int32_t FileChecksum(const std::vector<unsigned char> &b) {
    uint32_t sum = 0;
    auto block = [&](int at, int length) {
        for (int i = 0; i + 1 < length; i++) sum += unsigned(b[size_t(at + i)] ^ b[size_t(at + i + 1)]);
    };
    block(GAMESTATE, 71);
    block(RATIOS, TILEMAP - RATIOS);
    block(TILEMAP, 4096);
    for (int c = 0; c < 4096; c++) block(ACTORAT + 2 * c, 2);
    const Tail t(b.size());
    block(t.statcount, 2);
    for (int s = 0; s < 400; s++) block(t.statics + 13 * s, 13);
    block(t.doorpositions, 128);
    block(t.doors, 640);
    block(t.pwallstate, 2);
    block(t.pwallx, 2);
    block(t.pwally, 2);
    block(t.pwallpos, 2);
    return int32_t(sum);
}

}  // namespace savetest
