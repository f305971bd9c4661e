// The world hash a replay must reproduce, taken every 70 tics of play.

#include <cstring>

#include "agent.h"
#include "ca.h"
#include "demobot.h"
#include "play.h"
#include "us.h"

namespace demobot {

namespace {

struct Fnv {
    uint64_t h = 1469598103934665603ull;
    void Bytes(const void *p, size_t n) {
        const byte *b = static_cast<const byte *>(p);
        for (size_t i = 0; i < n; i++) {
            h ^= b[i];
            h *= 1099511628211ull;
        }
    }
    void Int(int64_t v) { Bytes(&v, sizeof v); }
};

std::vector<uint64_t> *hashTarget;
int32_t lastHashedPeriod;
void (*chainedHook)();  // the frame hook that was set before, still called every frame

void HashFrame() {
    if (chainedHook) chainedHook();
    if (!hashTarget) return;
    const int32_t period = gamestate.playtime / 70;
    if (period == lastHashedPeriod) return;
    lastHashedPeriod = period;
    hashTarget->push_back(WorldHash());
}

}  // namespace

uint64_t WorldHash() {
    Fnv f;
    const gametype &g = gamestate;
    // The map is given by the demo; episode and level bookkeeping differ between recording and
    // playback by design.
    for (int64_t v : {int64_t(g.difficulty), int64_t(g.score), int64_t(g.nextlife), int64_t(g.lives),
                      int64_t(g.health), int64_t(g.ammo), int64_t(g.keys), int64_t(g.bestweapon),
                      int64_t(g.weapon), int64_t(g.selweapon), int64_t(g.atkframe), int64_t(g.atkcount),
                      int64_t(g.gunframe), int64_t(g.secrets), int64_t(g.treasures), int64_t(g.kills),
                      int64_t(g.secretsmax), int64_t(g.treasuresmax), int64_t(g.killsmax),
                      int64_t(g.playtime), int64_t(g.victory)})
        f.Int(v);
    for (const objstruct *ob = player; ob; ob = ob->next) {
        // What the renderer alone writes (screen position, view-space depth, the drawn flag) is
        // left out; the state is named by what it shows and how long it lasts.
        f.Int(ob - objlist);
        for (int64_t v : {int64_t(ob->active), int64_t(ob->tictimer), int64_t(ob->objclass),
                          int64_t(ob->flags & ~FL_INVIEW), int64_t(ob->movedist), int64_t(ob->dir),
                          int64_t(ob->x), int64_t(ob->y), int64_t(ob->tx), int64_t(ob->ty),
                          int64_t(ob->area), int64_t(ob->angle), int64_t(ob->health),
                          int64_t(ob->speed), int64_t(ob->aux1), int64_t(ob->aux2), int64_t(ob->aux3)})
            f.Int(v);
        if (ob->state) {
            f.Int(ob->state->shape);
            f.Int(ob->state->duration);
            f.Int(ob->state->rotates);
        } else {
            f.Int(-1);
        }
    }
    // A static's kind matters only for an item; other statics keep whatever the slot held.
    for (const statstruct *s = statobjlist; s < laststatobj; s++)
        for (int64_t v : {int64_t(s->tx), int64_t(s->ty), int64_t(s->shape), int64_t(s->flags),
                          int64_t(s->flags & FL_PICKUP ? s->itemkind : 0)})
            f.Int(v);
    for (int d = 0; d < doornum; d++) {
        const doorobj &door = doorobjlist[d];
        for (int64_t v : {int64_t(door.motion), int64_t(door.opentime), int64_t(doorposition[d]),
                          int64_t(door.lock)})
            f.Int(v);
    }
    // Where the last push wall went matters only while one moves.
    const bool moving = pwallstate != 0;
    for (int64_t v : {int64_t(pwallstate), int64_t(pwallpos), int64_t(moving ? pwallx : 0),
                      int64_t(moving ? pwally : 0), int64_t(moving ? pwalldir : 0),
                      int64_t(moving ? pwalltile : 0), int64_t(rndindex)})
        f.Int(v);
    f.Bytes(tilemap, sizeof tilemap);
    f.Bytes(areaconnect, sizeof areaconnect);
    return f.h;
}

size_t Agreeing(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b) {
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n]) n++;
    return n;
}

void StartHashing(std::vector<uint64_t> *hashes) {
    hashTarget = hashes;
    lastHashedPeriod = 0;
    chainedHook = playloopFrameHook;
    playloopFrameHook = HashFrame;
}

void StopHashing() {
    hashTarget = nullptr;
    playloopFrameHook = chainedHook;
    chainedHook = nullptr;
}

}  // namespace demobot
