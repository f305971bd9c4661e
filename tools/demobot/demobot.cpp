// The demo player's mind: a search over the tile grid toward the goal, doors opened on the way,
// keys fetched when a locked door stands between it and the goal, items taken when they are
// near, and every enemy in a clear line of fire faced and shot.

#include "demobot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "act1.h"
#include "agent.h"
#include "ca.h"
#include "draw.h"
#include "game.h"
#include "play.h"
#include "state_ai.h"

namespace demobot {

namespace {

constexpr byte SWITCHTILE = 21;        // the exit switch, thrown from the east or the west
constexpr word PUSHABLETILE = 98;      // object plane: a push wall
constexpr word VICTORYTILE = 99;       // object plane: the victory trigger
constexpr int ITEMDETOUR = 7;          // tiles the player walks out of its way for an item
constexpr int SIGHTRANGE = 14;         // tiles within which an enemy is fought
constexpr uint32_t STUCKFRAMES = 40;   // frames without progress before trying something else

struct Step {
    int8_t x, y;
};
constexpr Step steps[4] = {{1, 0}, {0, -1}, {-1, 0}, {0, 1}};

struct Target {
    int x = -1, y = -1;   // tile to reach
    int face = -1;        // angle to face there and press use (-1: just walk onto it)
    bool item = false;    // an item: given up when it cannot be taken
};

struct Mind {
    int16_t dist[MAPSIZE][MAPSIZE];
    int8_t from[MAPSIZE][MAPSIZE];  // step index that led into the tile, -1 at the start
    bool givenUp[MAPSIZE][MAPSIZE]; // targets that proved out of reach
    uint32_t frame;
    uint32_t sinceProgress;
    fixed markx, marky;
    int wiggle;          // frames left of turning away from an obstacle
    int lastTargetX, lastTargetY;
    uint32_t onTarget;   // frames spent on the same target
    const objstruct *foe;        // the enemy being fought
    uint32_t foeFrames;          // frames spent on it without hurting it
    int16_t foeHealth;
    uint32_t ignoreUntil[OBJPOOLSIZE];  // enemies left alone for now: out of view or out of reach
} mind;

int WrapDeg(int a) { return ((a % 360) + 360) % 360; }
// Signed difference to turn from `from` to `to`, -180..179.
int Diff(int to, int from) { return WrapDeg(to - from + 180) - 180; }

int AngleTo(fixed x, fixed y) {
    const double dx = double(x - player->x), dy = double(player->y - y);
    int a = int(std::lround(std::atan2(dy, dx) * 180.0 / 3.14159265358979323846));
    return WrapDeg(a);
}

word Plane(int plane, int x, int y) { return mapsegs[plane][y * MAPSIZE + x]; }

bool openLocks;  // planning as if every key were held

// Only locks 1..4 want a key (the elevator door's lock opens like a plain door).
bool HasKey(int lock) { return openLocks || lock < 1 || lock > 4 || (gamestate.keys & (1 << (lock - 1))); }

int DoorAt(int x, int y) {
    const byte t = tilemap[x][y];
    return (t & DOORBIT) ? (t & ~DOORBIT) : -1;
}

// Walkable for planning: floor without a blocking static, or a door the player can open.
bool Walkable(int x, int y, bool pushwalls) {
    if (!TileInGrid(x, y)) return false;
    const int door = DoorAt(x, y);
    if (door >= 0) return door < doornum && HasKey(doorobjlist[door].lock);
    if (tilemap[x][y]) return pushwalls && Plane(1, x, y) == PUSHABLETILE && !pwallstate;
    return !CellIsCode(actorat[x][y]);
}

// Open right now: a body can stand there.
bool Open(int x, int y) {
    if (!TileInGrid(x, y)) return false;
    if (tilemap[x][y] & DOORBIT) return !CellIsCode(actorat[x][y]);  // a body may lie in it
    return !tilemap[x][y] && !CellIsCode(actorat[x][y]);
}

void Search(bool pushwalls) {
    for (auto &col : mind.dist)
        for (int16_t &d : col) d = -1;
    static int16_t queue[MAPAREA][2];
    int head = 0, tail = 0;
    const int sx = player->tx, sy = player->ty;
    mind.dist[sx][sy] = 0;
    mind.from[sx][sy] = -1;
    queue[tail][0] = int16_t(sx);
    queue[tail++][1] = int16_t(sy);
    while (head < tail) {
        const int x = queue[head][0], y = queue[head++][1];
        for (int s = 0; s < 4; s++) {
            const int nx = x + steps[s].x, ny = y + steps[s].y;
            if (!TileInGrid(nx, ny) || mind.dist[nx][ny] >= 0 || !Walkable(nx, ny, pushwalls)) continue;
            mind.dist[nx][ny] = int16_t(mind.dist[x][y] + 1);
            mind.from[nx][ny] = int8_t(s);
            // A push wall is a place to push from, not a way through.
            if (tilemap[nx][ny] && !(tilemap[nx][ny] & DOORBIT)) continue;
            queue[tail][0] = int16_t(nx);
            queue[tail++][1] = int16_t(ny);
        }
    }
}

int Reach(int x, int y) { return TileInGrid(x, y) ? mind.dist[x][y] : -1; }

}  // namespace

bool IsBoss(const objstruct *ob) {
    switch (ob->objclass) {
    case cl_boss: case cl_morlune: case cl_decoy: case cl_armor: case cl_tavo: case cl_vargoth:
    case cl_ondrith: case cl_venom: case cl_bulk: case cl_spectre: case cl_herald: case cl_dovar:
    case cl_brute: case cl_krell: case cl_reaver:
        return true;
    default:
        return false;
    }
}

namespace {

bool Alive(const objstruct *ob) { return ob->state && (ob->flags & FL_HITTABLE) && ob->health > 0; }

// Only an item's kind means anything: other statics keep what their slot last held.
bool IsRelic(const statstruct &s) {
    return BUILD_B && s.shape != -1 && (s.flags & FL_PICKUP) && s.itemkind == st_ashveil;
}

// The nearest reachable of the level's own goals, by the current search.
bool GoalTarget(Target &t) {
    int best = -1;
    auto consider = [&](int x, int y, int face) {
        const int d = Reach(x, y);
        if (d < 0 || mind.givenUp[x][y] || (best >= 0 && d >= best)) return;
        best = d;
        t = Target{x, y, face, false};
    };
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            if (tilemap[x][y] != SWITCHTILE) continue;
            if (x > 0 && Open(x - 1, y)) consider(x - 1, y, 0);
            if (x < MAPSIZE - 1 && Open(x + 1, y)) consider(x + 1, y, 180);
        }
    if (best >= 0) return true;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            if (Plane(1, x, y) == VICTORYTILE) consider(x, y, -1);
    for (const statstruct *s = statobjlist; s < laststatobj; s++)
        if (IsRelic(*s)) consider(s->tx, s->ty, -1);
    if (best >= 0) return true;
    for (const objstruct *ob = player->next; ob; ob = ob->next)
        if (IsBoss(ob) && Alive(ob)) consider(ob->tx, ob->ty, -1);
    return best >= 0;
}

bool Wanted(const statstruct &s) {
    if (s.shape == -1 || !(s.flags & FL_PICKUP)) return false;
    switch (s.itemkind) {
    case st_key1: case st_key2: case st_key3: case st_key4:
        return !(gamestate.keys & (1 << (s.itemkind - st_key1)));
    case st_treasure1: case st_treasure2: case st_treasure3: case st_treasure4: case st_fullheal:
        return true;
    case st_firstaid: case st_food: case st_dogfood:
        return gamestate.health < 100;
    case st_clip: case st_usedclip: case st_ammobox:
        return gamestate.ammo < 99;
    case st_machinegun:
        return gamestate.bestweapon < weapon_machinegun;
    case st_chaingun:
        return gamestate.bestweapon < weapon_chaingun;
    default:
        return false;
    }
}

bool IsKey(const statstruct &s) { return s.itemkind >= st_key1 && s.itemkind <= st_key4; }

// The nearest wanted item within `range` steps (keys: any range when `keys`).
bool ItemTarget(Target &t, int range, bool keysOnly) {
    int best = -1;
    for (const statstruct *s = statobjlist; s < laststatobj; s++) {
        if (!Wanted(*s) || mind.givenUp[s->tx][s->ty] || (keysOnly && !IsKey(*s))) continue;
        const int d = Reach(s->tx, s->ty);
        if (d < 0 || (range >= 0 && d > range) || (best >= 0 && d >= best)) continue;
        best = d;
        t = Target{s->tx, s->ty, -1, true};
    }
    return best >= 0;
}

// The nearest reachable ammunition, however far.
bool AmmoTarget(Target &t) {
    int best = -1;
    for (const statstruct *s = statobjlist; s < laststatobj; s++) {
        if (!Wanted(*s) || mind.givenUp[s->tx][s->ty]) continue;
        if (s->itemkind != st_clip && s->itemkind != st_usedclip && s->itemkind != st_ammobox) continue;
        const int d = Reach(s->tx, s->ty);
        if (d < 0 || (best >= 0 && d >= best)) continue;
        best = d;
        t = Target{s->tx, s->ty, -1, true};
    }
    return best >= 0;
}

// A push wall on the way to anything reachable only through it.
bool PushTarget(Target &t) {
    Search(true);
    int best = -1;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++) {
            if (!tilemap[x][y] || (tilemap[x][y] & DOORBIT) || mind.dist[x][y] < 0 || mind.givenUp[x][y]) continue;
            const int s = mind.from[x][y];
            const int px = x - steps[s].x, py = y - steps[s].y;
            if (best >= 0 && mind.dist[x][y] >= best) continue;
            best = mind.dist[x][y];
            t = Target{px, py, WrapDeg(s * 90), false};
        }
    return best >= 0;
}

// The tile after the player's own on the path to (x, y), and the second tile of lookahead.
int PathTo(int x, int y, int *path, int maxlen) {
    int len = 0;
    int cx = x, cy = y;
    static int rev[MAPAREA];
    while (mind.dist[cx][cy] > 0) {
        rev[len++] = cy * MAPSIZE + cx;
        const int s = mind.from[cx][cy];
        cx -= steps[s].x;
        cy -= steps[s].y;
    }
    int n = 0;
    for (int i = len - 1; i >= 0 && n < maxlen; i--) path[n++] = rev[i];
    return n;
}

// A straight walk from the player to (x, y) that keeps its body clear of walls and closed doors.
bool ClearWalk(fixed tx, fixed ty) {
    const fixed dx = tx - player->x, dy = ty - player->y;
    const int samples = int((std::abs(dx) + std::abs(dy)) / 0x1000) + 1;
    for (int i = 1; i <= samples; i++) {
        const fixed x = player->x + fixed(int64_t(dx) * i / samples);
        const fixed y = player->y + fixed(int64_t(dy) * i / samples);
        for (const fixed ox : {-PLAYERRADIUS, PLAYERRADIUS})
            for (const fixed oy : {-PLAYERRADIUS, PLAYERRADIUS})
                if (!Open((x + ox) >> TILESHIFT, (y + oy) >> TILESHIFT)) return false;
    }
    return true;
}

// An enemy in a clear line of fire, the nearest.
objstruct *Enemy() {
    // The line test reads the player's position as the player's own move last left it; on the
    // first frame of a level that is still the previous level's.
    if (plux != uint16_t(player->x >> 8) || pluy != uint16_t(player->y >> 8)) return nullptr;
    objstruct *best = nullptr;
    fixed bestDist = 0;
    for (objstruct *ob = player->next; ob; ob = ob->next) {
        if (!Alive(ob) || mind.ignoreUntil[ob - objlist] > mind.frame) continue;
        const fixed d = std::max(std::abs(ob->x - player->x), std::abs(ob->y - player->y));
        if (d > SIGHTRANGE * TILEUNIT || !CheckLine(ob)) continue;
        if (!best || d < bestDist) {
            best = ob;
            bestDist = d;
        }
    }
    return best;
}

void Press(int button) { buttonstate[button] = true; }

// Turns toward `angle`; moves forward at up to `speed` per tic when roughly facing it.
void Steer(int angle, int speed) {
    const int err = Diff(angle, player->angle);
    int turn = -err * 5;
    if (turn > 100) turn = 100;
    if (turn < -100) turn = -100;
    controlx = turn * tics;
    const int aerr = std::abs(err);
    const int v = aerr >= 50 ? 0 : speed * (50 - aerr) / 50;
    controly = -v * tics;
}

// Pressing use (or fire) once: a new press only every other frame.
void Tap(int button) {
    if (!buttonheld[button]) Press(button);
}

// An enemy that stays out of the view it is turned to, or that cannot be hurt from here, is left
// alone for a while.
bool GiveUpOn(objstruct *enemy) {
    if (enemy != mind.foe || enemy->health != mind.foeHealth) {
        mind.foe = enemy;
        mind.foeHealth = enemy->health;
        mind.foeFrames = 0;
    }
    mind.foeFrames++;
    const bool unseen = !(enemy->flags & FL_INVIEW) && mind.foeFrames > 40;
    if (!unseen && mind.foeFrames <= 300) return false;
    mind.ignoreUntil[enemy - objlist] = mind.frame + 300;
    mind.foe = nullptr;
    return true;
}

void Fight(objstruct *enemy) {
    const int angle = AngleTo(enemy->x, enemy->y);
    const fixed dist = std::max(std::abs(enemy->x - player->x), std::abs(enemy->y - player->y));
    const bool knife = gamestate.weapon == weapon_knife;
    // With the knife it has to get close; with a gun it stands and shoots.
    Steer(angle, knife && dist > 0xC000 ? 60 : 0);
    const bool aimed = (enemy->flags & FL_INVIEW) && std::abs(enemy->screenx - centerx) < shootdelta / 2 + 1;
    if (!aimed || (knife && enemy->camx > 0x18000)) return;  // the knife reaches 1.5 tiles
    if (gamestate.weapon >= weapon_machinegun)
        Press(btn_fire);
    else
        Tap(btn_fire);
}

// Walks along the search's path toward the target, opening doors met on the way.
void Walk(const Target &t) {
    int path[6];
    const int n = PathTo(t.x, t.y, path, 6);
    if (n == 0) {
        // On the target tile: centre, face, use.
        const fixed cx = TileCentre(t.x), cy = TileCentre(t.y);
        const fixed off = std::max(std::abs(cx - player->x), std::abs(cy - player->y));
        if (t.face >= 0) {
            if (off > 0x4000)
                Steer(AngleTo(cx, cy), 25);
            else
                Steer(t.face, 0);
            if (std::abs(Diff(t.face, player->angle)) < 30) {
                Tap(btn_use);
                // A push wall in front is pushed once; it is not a target again.
                const int s = t.face / 90;
                const int wx = t.x + steps[s].x, wy = t.y + steps[s].y;
                if (TileInGrid(wx, wy) && Plane(1, wx, wy) == PUSHABLETILE) mind.givenUp[wx][wy] = true;
            }
        } else if (off > 0x2000) {
            Steer(AngleTo(cx, cy), 40);
        }
        return;
    }
    // The first closed door on the path: open it from the tile in front.
    int ahead = n;
    for (int i = 0; i < n; i++) {
        const int x = path[i] % MAPSIZE, y = path[i] / MAPSIZE;
        const int door = DoorAt(x, y);
        if (door >= 0 && CellIsCode(actorat[x][y])) {
            ahead = i;
            if (i == 0) {
                const int angle = AngleTo(TileCentre(x), TileCentre(y));
                Steer(angle, 0);
                const doormotion_t m = doorobjlist[door].motion;
                if (trace && mind.frame % trace == 0)
                    std::printf("door %d at (%d, %d): motion %d lock %d cell %lx position %u\n", door, x, y, m,
                                doorobjlist[door].lock, (unsigned long)CellValue(actorat[x][y]), doorposition[door]);
                if ((m == dm_closed || m == dm_closing) && std::abs(Diff(angle, player->angle)) < 30)
                    Tap(btn_use);
                return;
            }
            break;
        }
    }
    // Aim at the farthest tile of the path that a straight walk reaches.
    int aim = 0;
    for (int i = std::min(ahead, 4) - 1; i >= 0; i--) {
        const int x = path[i] % MAPSIZE, y = path[i] / MAPSIZE;
        if (ClearWalk(TileCentre(x), TileCentre(y))) {
            aim = i;
            break;
        }
    }
    const int x = path[aim] % MAPSIZE, y = path[aim] / MAPSIZE;
    Steer(AngleTo(TileCentre(x), TileCentre(y)), ahead <= 1 ? 40 : 70);
}

bool ChooseTarget(Target &t) {
    Search(false);
    Target goal;
    const bool haveGoal = GoalTarget(goal);
    if (ItemTarget(t, ITEMDETOUR, false)) return true;
    if (gamestate.ammo < 10 && AmmoTarget(t)) return true;  // the knife alone does not get far
    if (haveGoal) {
        t = goal;
        return true;
    }
    if (ItemTarget(t, -1, true)) return true;  // a key for the door in the way
    if (ItemTarget(t, -1, false)) return true;
    if (PushTarget(t)) return true;
    Search(false);
    return false;
}

}  // namespace

uint32_t trace;

void Begin() {
    std::memset(&mind, 0, sizeof mind);
    mind.markx = player->x;
    mind.marky = player->y;
    mind.lastTargetX = -1;
    if (trace)
        for (int x = 0; x < MAPSIZE; x++)
            for (int y = 0; y < MAPSIZE; y++)
                if (tilemap[x][y] == SWITCHTILE)
                    std::printf("switch at (%d, %d), object %u, floors west %u east %u\n", x, y, Plane(1, x, y),
                                x > 0 ? Plane(0, x - 1, y) : 0, x < 63 ? Plane(0, x + 1, y) : 0);
}

bool KeyMissing() {
    Target t;
    Search(false);
    if (GoalTarget(t)) return false;
    openLocks = true;
    Search(false);
    const bool behindLocks = GoalTarget(t);
    openLocks = false;
    if (!behindLocks) return false;
    for (int lock = 1; lock <= 4; lock++) {
        if (HasKey(lock)) continue;
        bool door = false, key = false;
        for (int d = 0; d < doornum; d++) door |= doorobjlist[d].lock == lock;
        for (const statstruct *s = statobjlist; s < laststatobj; s++)
            key |= s->shape != -1 && (s->flags & FL_PICKUP) && s->itemkind == st_key1 + lock - 1;
        if (door && !key) return true;
    }
    return false;
}

Goal LevelGoal() {
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            if (tilemap[x][y] == SWITCHTILE) return goal_switch;
    for (int x = 0; x < MAPSIZE; x++)
        for (int y = 0; y < MAPSIZE; y++)
            if (Plane(1, x, y) == VICTORYTILE) return goal_victory;
    if (BUILD_B)
        for (const statstruct *s = statobjlist; s < laststatobj; s++)
            if (IsRelic(*s)) return goal_relic;
    for (const objstruct *ob = player->next; ob; ob = ob->next)
        if (IsBoss(ob)) return goal_boss;
    return goal_none;
}

void Control() {
    mind.frame++;
    if (gamestate.victory) return;

    // Progress is measured over a window of frames; no progress means something is in the way.
    if (++mind.sinceProgress >= STUCKFRAMES) {
        const fixed moved = std::max(std::abs(player->x - mind.markx), std::abs(player->y - mind.marky));
        if (moved < 0x4000) mind.wiggle = 12;
        mind.sinceProgress = 0;
        mind.markx = player->x;
        mind.marky = player->y;
    }

    objstruct *enemy = Enemy();
    if (enemy && GiveUpOn(enemy)) enemy = nullptr;
    if (enemy) {
        if (trace && mind.frame % trace == 0)
            std::printf("frame %u: at (%d, %d) angle %d weapon %d ammo %d fights class %d at (%d, %d) "
                        "health %d flags %x screenx %d camx %x fire %d/%d state %d\n",
                        mind.frame, player->tx, player->ty, player->angle, gamestate.weapon, gamestate.ammo,
                        enemy->objclass, enemy->tx, enemy->ty, enemy->health, enemy->flags, enemy->screenx, enemy->camx,
                        buttonstate[btn_fire], buttonheld[btn_fire], player->state == &s_attack);
        Fight(enemy);
        return;
    }
    if (mind.wiggle > 0) {
        mind.wiggle--;
        const int away = (mind.frame / 60) % 2 ? 60 : -60;
        Steer(WrapDeg(player->angle + away), mind.wiggle < 6 ? 50 : 0);
        Tap(btn_use);
        return;
    }

    Target t;
    const bool chosen = ChooseTarget(t);
    if (trace && mind.frame % trace == 0)
        std::printf("frame %u: at (%d, %d) angle %d health %d ammo %d keys %d, target (%d, %d) face %d%s\n",
                    mind.frame, player->tx, player->ty, player->angle, gamestate.health, gamestate.ammo,
                    gamestate.keys, t.x, t.y, t.face, chosen ? "" : " (none)");
    if (!chosen) return;
    if (t.x == mind.lastTargetX && t.y == mind.lastTargetY) {
        // An item that stays out of reach for long is left behind.
        if (++mind.onTarget > 400 && t.item) mind.givenUp[t.x][t.y] = true;
    } else {
        mind.lastTargetX = t.x;
        mind.lastTargetY = t.y;
        mind.onTarget = 0;
    }
    Walk(t);
}

}  // namespace demobot
