/*
 * Checks finished level maps against the rules the game's level set-up and play depend on, and
 * sums up a level's layout in words. CheckMap runs the checks for one map: tile codes, outer ring,
 * areas, doors, push walls and patrols come first, then flood fills from the player start decide
 * what can be reached. Those checks share a Ctx, which reads the map and appends to the caller's
 * problem list, so nothing is returned and the map is left unchanged. CheckMapSet compares whole
 * sets, including one rule that ties two maps together. ShapeOf, FormatShape and LevelSummary
 * report no problems; they measure and describe.
 */
#include "maprules.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <deque>
#include <set>

namespace mkdata {

// Parts that do not apply are left out: a negative slot or x drops its piece. With no file, slot 3
// and tile (10,20), a ring problem reads "? map 3 at (10,20): ring: ...". The checks in this code
// do not fill in file.
std::string FormatProblem(const Problem &p) {
    std::string s = p.file.empty() ? std::string("?") : p.file;
    if (p.slot >= 0) s += " map " + std::to_string(p.slot);
    if (p.x >= 0) s += " at (" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
    return s + ": " + p.rule + ": " + p.text;
}

namespace {

// Opposite directions are two apart, so d and (d + 2) % 4 face each other, and y grows southward.
// CheckAreas and ShapeOf rely on this order by index, so it cannot be rearranged alone.
constexpr int dx4[4] = {1, 0, -1, 0};  // east north west south
constexpr int dy4[4] = {0, -1, 0, 1};
// Measured as a square: reach 5 gives 11 by 11, or 121 tiles, of which 36 must be free.
constexpr int kHallReach = 5;  // how far round the boss its room to move is counted
constexpr int kHallRoom = 36;  // free tiles wanted within that reach
constexpr int kHallCover = 2;  // blocking objects wanted in the hall
// The same circle with the diagonals put in, so entry 2 * d equals entry d of dx4 and dy4.
// CheckPatrols uses this to turn an actor's four-way direction into an eight-way one.
constexpr int dx8[8] = {1, 1, 0, -1, -1, -1, 0, 1};
constexpr int dy8[8] = {0, -1, -1, -1, 0, 1, 1, 1};

bool InMap(int x, int y) { return x >= 0 && y >= 0 && x < kMapSide && y < kMapSide; }

// Holds references, so the role, the map and the problem list must outlive it. P0, P1, Obj,
// BlockingStatic and HoldsActor index the plane without a bounds test, so callers test InMap or
// Walkable first; Walkable does its own test.
struct Ctx {
    bool buildA;
    int slot;
    const LevelRole &role;
    const MapPlanes &map;
    std::vector<Problem> &out;
    // One count for all rules run with this Ctx: the first 200 problems in order of checking are
    // kept, and later ones are counted but dropped.
    int reported = 0;

    int P0(int x, int y) const { return map.At(0, x, y); }
    int P1(int x, int y) const { return map.At(1, x, y); }
    ObjectInfo Obj(int x, int y) const { return ClassifyObject(buildA, P1(x, y)); }
    void Add(int x, int y, const char *rule, const std::string &text) {
        // A badly broken map would report thousands of tiles; a few of each kind tell enough.
        if (++reported > 200) return;
        Problem p;
        p.slot = slot;
        p.x = x;
        p.y = y;
        p.rule = rule;
        p.text = text;
        out.push_back(p);
    }
    // Looks at plane 0 alone. Ambush tiles count as floor, doors do not, and furniture is ignored,
    // so a caller that cares about blocking objects must also ask BlockingStatic.
    bool Walkable(int x, int y) const {
        if (!InMap(x, y)) return false;
        int c = P0(x, y);
        return IsFloorCode(c) || c == kAmbush;
    }
    bool BlockingStatic(int x, int y) const {
        ObjectInfo o = Obj(x, y);
        return o.cls == OC_STATIC && StaticRowKind(buildA, o.row) == SK_BLOCK;
    }
    bool HoldsActor(int x, int y) const {
        ObjectInfo o = Obj(x, y);
        return o.cls == OC_STAND || o.cls == OC_PATROL || o.cls == OC_DEADGUARD ||
               o.cls == OC_BOSS || o.cls == OC_GHOST || o.cls == OC_STANDDOG;
    }
};

std::string Str(int v) { return std::to_string(v); }

// Tests both planes tile by tile. The order of the object cases matters: a push-wall marker
// belongs on a wall, so it has to be handled before the last case, which reports any remaining
// object that does not stand on walkable ground.
void CheckCodes(Ctx &c) {
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            int w = c.P0(x, y);
            bool ok = (w >= 1 && w <= kNumWallCodes) || IsDoorCode(w) || w == kAmbush || IsFloorCode(w);
            if (!ok) c.Add(x, y, "code", "plane-0 code " + Str(w) + " is not a wall, door or floor code");
            ObjectInfo o = c.Obj(x, y);
            int code = c.P1(x, y);
            if (o.cls == OC_INVALID) {
                c.Add(x, y, "object", "object code " + Str(code) + " means nothing in this build");
            } else if (o.cls == OC_STANDDOG) {
                c.Add(x, y, "object", "object code " + Str(code) + " asks for a standing dog");
            } else if (o.cls == OC_STATIC && StaticRowKind(c.buildA, o.row) == SK_END) {
                c.Add(x, y, "object", "object code " + Str(code) + " is the end row of the statics table");
            } else if (o.cls == OC_SECRET) {
                // The exit switch passes as a wall code but may not carry the marker, hence the
                // extra test.
                if (!IsWallCode(w) || w == kExitSwitch)
                    c.Add(x, y, "pushwall", "push-wall marker on a tile that is not a wall");
            } else if (o.cls != OC_NONE && !c.Walkable(x, y)) {
                c.Add(x, y, "object", "object code " + Str(code) + " stands on plane-0 code " + Str(w));
            }
        }
}

// Walks the four sides together, so each corner is visited twice, once for either side it belongs
// to. A push wall is refused here because moving it would open the edge of the map.
void CheckRing(Ctx &c) {
    for (int i = 0; i < kMapSide; i++) {
        const int pts[4][2] = {{i, 0}, {i, kMapSide - 1}, {0, i}, {kMapSide - 1, i}};
        for (auto &p : pts) {
            int w = c.P0(p[0], p[1]);
            if (!IsWallCode(w)) c.Add(p[0], p[1], "ring", "the outer ring is not a solid wall here");
            else if (c.P1(p[0], p[1]) == kPushWallMarker)
                c.Add(p[0], p[1], "ring", "a push wall in the outer ring");
        }
    }
}

// Area of every walkable tile as level set-up leaves it (ambush tiles take a neighbour's).
std::vector<int> ResolveAreas(Ctx &c) {
    // Works on a copy so that ambush tiles already resolved can serve later ones. With floor at
    // x=9 and ambush tiles at x=10 and x=11, the first takes the floor's word and the second then
    // takes it from the first.
    std::vector<int> words(c.map.plane[0].begin(), c.map.plane[0].end());
    auto W = [&](int x, int y) { return InMap(x, y) ? int(words[y * kMapSide + x]) : 0; };
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            if (W(x, y) != kAmbush) continue;
            // West, south, north, east: the first neighbour holding an area word wins, so the
            // order decides the result where an ambush tile touches two areas.
            const int order[4][2] = {{x - 1, y}, {x, y + 1}, {x, y - 1}, {x + 1, y}};
            bool found = false;
            for (auto &n : order) {
                if (InMap(n[0], n[1]) && W(n[0], n[1]) >= kAreaBase) {
                    words[y * kMapSide + x] = uint16_t(W(n[0], n[1]));
                    found = true;
                    break;
                }
            }
            if (!found) c.Add(x, y, "ambush", "ambush tile without a floor neighbour");
        }
    // -1 stands for any tile whose word lies outside kAreaBase to kMaxArea, walls and doors among
    // them. Other tiles hold an area number counted from 0.
    std::vector<int> area(kMapArea, -1);
    for (int i = 0; i < kMapArea; i++)
        if (words[i] >= kAreaBase && words[i] <= kMaxArea) area[i] = words[i] - kAreaBase;
    return area;
}

// Takes the resolved areas, so an ambush tile is compared under the area it took over. A door has
// area -1, which is what lets two areas lie on either side of it without a report.
void CheckAreas(Ctx &c, const std::vector<int> &area) {
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            int a = area[y * kMapSide + x];
            if (a < 0) continue;
            // Looking just east and south meets each neighbouring pair once, from its western or
            // northern tile, so a border is not reported from both sides.
            for (int d = 0; d < 4; d += 3) {  // east and south neighbours
                int nx = x + dx4[d], ny = y + dy4[d];
                if (!InMap(nx, ny)) continue;
                int b = area[ny * kMapSide + nx];
                if (b >= 0 && b != a)
                    c.Add(x, y, "area", "areas " + Str(a) + " and " + Str(b) + " meet without a door");
            }
        }
}

void CheckDoors(Ctx &c) {
    int doors = 0;
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            int w = c.P0(x, y);
            if (!IsDoorCode(w)) continue;
            doors++;
            bool v = DoorVertical(w);
            // The passage offsets are the jamb offsets swapped. A vertical door at (10,20) has its
            // jambs at (10,19) and (10,21) and opens onto (9,20) and (11,20); for the other kind
            // the two pairs change places.
            int jx = v ? 0 : 1, jy = v ? 1 : 0;  // jamb offsets
            for (int s = -1; s <= 1; s += 2) {
                int ax = x + s * jx, ay = y + s * jy;
                // A push wall is refused as a jamb, since it could be moved away and leave the
                // door standing beside a gap.
                if (!InMap(ax, ay) || !IsWallCode(c.P0(ax, ay)) || c.P1(ax, ay) == kPushWallMarker)
                    c.Add(x, y, "door", "door jamb is not a fixed wall");
                int px = x + s * jy, py = y + s * jx;
                if (!InMap(px, py) || !IsFloorCode(c.P0(px, py)))
                    c.Add(x, y, "door", "door passage does not open onto floor on both sides");
            }
            int lock = DoorLock(w);
            // Locks 1 and 2 go with the two keys that Reachable collects. Locks 3 and 4 have no
            // such item, so Reachable does not pass them either.
            if (lock == 3 || lock == 4)
                c.Add(x, y, "lock", "door needs key " + Str(lock - 1) + ", which no item gives");
            if (c.P1(x, y) != 0) c.Add(x, y, "object", "object on a door tile");
        }
    if (doors > kMaxDoors) c.Add(-1, -1, "doors", Str(doors) + " doors (at most 64)");
}

// Result of one Reachable call. The seen flags are indexed y * kMapSide + x and come from the last
// round of filling; keys[0] is the key of lock 1 and keys[1] that of lock 2.
struct Reach {
    std::vector<bool> seen;
    bool keys[2] = {false, false};
};

// Flood fill from the start through floor, the doors whose keys were found and, when
// `pushWalls`, the push walls a player who knows the secrets would move. A boss that drops the
// gold key gives it only when `bossKey`.
Reach Reachable(Ctx &c, int sx, int sy, bool pushWalls = true, bool bossKey = true) {
    Reach r;
    // A key found in one round opens doors from the next round on, so three rounds are enough for
    // two keys. If key 2 lies open and key 1 is behind a lock-2 door, round one finds key 2, round
    // two finds key 1, and round three fills the map with both.
    for (int round = 0; round < 3; round++) {
        // The fill starts again from nothing each round, because a door refused earlier may now
        // open. The start must lie inside the map, as it is used as an index unchecked.
        r.seen.assign(kMapArea, false);
        std::deque<std::pair<int, int>> q;
        q.push_back({sx, sy});
        r.seen[sy * kMapSide + sx] = true;
        bool gotKey[2] = {false, false};
        while (!q.empty()) {
            auto [x, y] = q.front();
            q.pop_front();
            ObjectInfo o = c.Obj(x, y);
            if (o.cls == OC_STATIC) {
                StaticKind k = StaticRowKind(c.buildA, o.row);
                if (k == SK_KEY1) gotKey[0] = true;
                if (k == SK_KEY2) gotKey[1] = true;
            }
            // Reaching the boss's tile counts as having beaten it. Passing bossKey as false shows
            // what is open to a player who has not.
            if (o.cls == OC_BOSS && BossDropsKey(o.boss) && bossKey) gotKey[0] = true;
            for (int d = 0; d < 4; d++) {
                int nx = x + dx4[d], ny = y + dy4[d];
                if (!InMap(nx, ny) || r.seen[ny * kMapSide + nx]) continue;
                int w = c.P0(nx, ny);
                // Walkable ground is passable unless furniture blocks it, a door depends on its
                // lock, and a marked wall on pushWalls. The push wall is not really moved: its
                // tile simply counts as passable from any side, and CheckPushWalls judges whether
                // it can be pushed.
                bool pass = false;
                if (c.Walkable(nx, ny)) pass = !c.BlockingStatic(nx, ny);
                else if (IsDoorCode(w)) {
                    int lock = DoorLock(w);
                    pass = lock == 0 || lock == 5 || (lock <= 2 && r.keys[lock - 1]);
                } else if (IsWallCode(w) && c.P1(nx, ny) == kPushWallMarker)
                    pass = pushWalls;
                if (!pass) continue;
                r.seen[ny * kMapSide + nx] = true;
                q.push_back({nx, ny});
            }
        }
        bool changed = false;
        for (int k = 0; k < 2; k++)
            if (gotKey[k] && !r.keys[k]) r.keys[k] = changed = true;
        // Without a new key another round would fill exactly the same tiles.
        if (!changed) break;
    }
    return r;
}

// Whether some exit switch has reached ordinary floor (not area 0) east or west of it.
bool NormalExitReached(const Ctx &c, const Reach &r) {
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            if (c.P0(x, y) != kExitSwitch) continue;
            // Walkable must come first: it rejects a tile beyond the map's edge before seen and P0
            // are indexed with it.
            for (int s = -1; s <= 1; s += 2)
                if (c.Walkable(x + s, y) && r.seen[y * kMapSide + x + s] && c.P0(x + s, y) != kAreaBase) return true;
        }
    return false;
}

// The outer ring is left out, which keeps both neighbours inside the map; CheckRing reports
// markers there, and CheckCodes those that are not on walls.
void CheckPushWalls(Ctx &c) {
    for (int y = 1; y < kMapSide - 1; y++)
        for (int x = 1; x < kMapSide - 1; x++) {
            if (c.P1(x, y) != kPushWallMarker || !IsWallCode(c.P0(x, y))) continue;
            bool usable = false;
            for (int d = 0; d < 4; d++) {
                // The player pushes away from himself, so the two tiles lie on opposite sides. For
                // a wall at (10,5) pushed east he stands on (9,5) and (11,5) must be free. One
                // working direction is enough.
                int fx = x - dx4[d], fy = y - dy4[d];  // where the player stands
                int bx = x + dx4[d], by = y + dy4[d];  // the first tile behind
                if (c.Walkable(fx, fy) && !c.BlockingStatic(fx, fy) && c.Walkable(bx, by) && !c.BlockingStatic(bx, by) &&
                    !c.HoldsActor(bx, by))
                    usable = true;
            }
            if (!usable) c.Add(x, y, "pushwall", "push wall with no free tile behind it");
        }
}

// Follows each patrolling actor along its route, turning at arrows, until the route repeats or
// runs into something.
void CheckPatrols(Ctx &c) {
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            ObjectInfo o = c.Obj(x, y);
            if (o.cls != OC_PATROL) continue;
            bool dog = o.enemy == 3;
            // Dogs do not get through doors, so a door ends a dog's route while other patrols walk
            // on. The lock is not considered.
            auto open = [&](int tx, int ty) {
                if (!InMap(tx, ty)) return false;
                if (IsDoorCode(c.P0(tx, ty))) return !dog;
                return c.Walkable(tx, ty) && !c.BlockingStatic(tx, ty);
            };
            int dir = o.dir * 2;
            int px = x + dx8[dir], py = y + dy8[dir];
            if (!open(px, py)) {
                c.Add(x, y, "patrol", "patrol does not face open floor");
                continue;
            }
            // Where a route goes next depends only on tile and direction, so meeting the same pair
            // again proves an endless loop. There are 4096 * 8 = 32768 such pairs, which is also
            // the limit on steps.
            std::set<int> states;
            for (int step = 0; step < kMapArea * 8; step++) {
                ObjectInfo a = c.Obj(px, py);
                if (a.cls == OC_ARROW) dir = a.dir;
                // Gives each tile and direction its own number: tile (2,1) with direction 4
                // becomes (64 + 2) * 8 + 4 = 532.
                int key = (py * kMapSide + px) * 8 + dir;
                if (!states.insert(key).second) break;  // the route loops: fine
                int nx = px + dx8[dir], ny = py + dy8[dir];
                // The outer ring is refused even if it is open there, so the route has to stay on
                // the inner 62 by 62 tiles.
                if (!open(nx, ny) || nx <= 0 || ny <= 0 || nx >= kMapSide - 1 || ny >= kMapSide - 1) {
                    c.Add(x, y, "patrol", "patrol route runs off open floor at (" + Str(nx) + "," +
                                              Str(ny) + ")");
                    break;
                }
                px = nx;
                py = ny;
            }
        }
}

bool IsHealth(StaticKind k) { return k == SK_FOOD || k == SK_FIRSTAID || k == SK_FULLHEAL; }
// The two guns count as ammunition too, so either one is enough to satisfy the supplies rule.
bool IsAmmunition(StaticKind k) { return k == SK_CLIP || k == SK_AMMOBOX || k == SK_MACHINEGUN || k == SK_CHAINGUN; }

// The fight with one of build B's warlords or the herald must be winnable by anyone: the boss
// is met without finding a secret, in a hall of its area with room to dodge, pillars or
// furniture to hide behind, and health and ammunition to be had without leaving the hall.
void CheckBossHall(Ctx &c, const std::vector<int> &area, const Reach &plain, int bx, int by) {
    if (!plain.seen[by * kMapSide + bx])
        c.Add(bx, by, "reach", "the boss is reached only through a push wall");
    // The hall is the walkable ground joined to the boss without leaving this area. Doors end it
    // because they are not walkable, and so does a border between areas.
    const int own = area[by * kMapSide + bx];
    std::vector<bool> hall(kMapArea, false);
    std::deque<std::pair<int, int>> q{{bx, by}};
    hall[by * kMapSide + bx] = true;
    int room = 0, cover = 0, health = 0, ammunition = 0;
    std::set<int> coverSeen;
    while (!q.empty()) {
        auto [x, y] = q.front();
        q.pop_front();
        // Distance is the larger of the two offsets, so a boss at (30,30) counts x 25 to 35 and y
        // 25 to 35, his own tile included. Health, ammunition and cover are taken from the whole
        // hall, however far away.
        if (std::max(std::abs(x - bx), std::abs(y - by)) <= kHallReach) room++;
        const ObjectInfo o = c.Obj(x, y);
        if (o.cls == OC_STATIC) {
            health += IsHealth(StaticRowKind(c.buildA, o.row));
            ammunition += IsAmmunition(StaticRowKind(c.buildA, o.row));
        }
        for (int d = 0; d < 4; d++) {
            const int nx = x + dx4[d], ny = y + dy4[d], i = ny * kMapSide + nx;
            if (!InMap(nx, ny) || hall[i] || !c.Walkable(nx, ny) || area[i] != own) continue;
            // Blocking furniture is not entered, so it is met from the floor beside it, often from
            // several sides. The set of tile indexes keeps one pillar from counting as two.
            // Pillars made of wall tiles are no cover in this count.
            if (c.BlockingStatic(nx, ny)) {
                if (coverSeen.insert(i).second) cover++;
                continue;
            }
            hall[i] = true;
            q.push_back({nx, ny});
        }
    }
    if (room < kHallRoom)
        c.Add(bx, by, "arena", "only " + Str(room) + " free tiles round the boss (at least " + Str(kHallRoom) +
                                   " wanted)");
    if (cover < kHallCover)
        c.Add(bx, by, "cover", Str(cover) + " blocking objects in the boss's hall (at least " + Str(kHallCover) +
                                   " wanted)");
    if (health == 0) c.Add(bx, by, "supplies", "no food or first aid in the boss's hall");
    if (ammunition == 0) c.Add(bx, by, "supplies", "no ammunition in the boss's hall");
}

}  // namespace

void CheckMap(bool buildA, int slot, const LevelRole &role, const MapPlanes &map,
              std::vector<Problem> &problems) {
    // The areas are worked out once and used again for the boss's hall at the end, so ResolveAreas
    // must come before CheckAreas and CheckBossHall.
    Ctx c{buildA, slot, role, map, problems};
    CheckCodes(c);
    CheckRing(c);
    std::vector<int> area = ResolveAreas(c);
    CheckAreas(c, area);
    CheckDoors(c);
    CheckPushWalls(c);
    CheckPatrols(c);

    // Starts, counts and what the level must hold.
    int starts = 0, sx = -1, sy = -1, statics = 0, actors = 0;
    bool rocketBoss = false, hasBoss = false, hasRelic = false;
    int victoryTiles = 0;
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            ObjectInfo o = c.Obj(x, y);
            switch (o.cls) {
            case OC_START:
                starts++;
                sx = x;
                sy = y;
                if (!IsFloorCode(c.P0(x, y))) c.Add(x, y, "start", "player start not on floor");
                break;
            case OC_STATIC:
                statics++;
                if (StaticRowKind(buildA, o.row) == SK_RELIC) hasRelic = true;
                break;
            case OC_STAND: case OC_PATROL: case OC_DEADGUARD: case OC_GHOST:
                actors++;
                break;
            case OC_BOSS:
                actors++;
                if (BossFiresRockets(o.boss)) rocketBoss = true;
                if (o.boss == role.boss) hasBoss = true;
                break;
            case OC_VICTORY:
                victoryTiles++;
                break;
            default:
                break;
            }
        }
    // The flood fills below need a start inside the map, so with none the remaining checks are
    // skipped. With several, the fills use the last one in row order.
    if (starts != 1) {
        c.Add(-1, -1, "start", Str(starts) + " player starts (exactly one wanted)");
        if (starts == 0) return;
    }
    if (statics > kMaxStatics) c.Add(-1, -1, "statics", Str(statics) + " statics (at most 399)");
    // Actors of all difficulty tiers are added together, so the limit holds for the whole map
    // rather than for one difficulty. A boss that fires rockets brings in its own limit.
    int maxActors = rocketBoss ? kMaxActorsRocketBoss : kMaxActors;
    if (actors > maxActors)
        c.Add(-1, -1, "actors", Str(actors) + " actors over all tiers (at most " + Str(maxActors) + ")");

    Reach r = Reachable(c, sx, sy);
    auto reached = [&](int x, int y) { return InMap(x, y) && r.seen[y * kMapSide + x]; };
    // The way out must not depend on finding a secret: no push wall on it, every key it needs
    // found before the door it opens.
    const Reach plain = Reachable(c, sx, sy, false);

    // Exit switches: used from the east or west; area 0 in front makes a secret exit.
    int normal = 0, secret = 0, switches = 0;
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            int w = c.P0(x, y);
            if (w != kExitSwitch) continue;
            switches++;
            bool usable = false;
            // What is counted is reached sides, not switches. A switch with area 0 to its west and
            // another area to its east adds one to secret and one to normal, so one switch can
            // satisfy both rules.
            for (int s = -1; s <= 1; s += 2) {
                int fx = x + s, fy = y;
                if (!c.Walkable(fx, fy)) continue;
                usable = true;
                if (!reached(fx, fy)) continue;
                if (c.P0(fx, fy) == kAreaBase) secret++;
                else normal++;
            }
            if (!usable) c.Add(x, y, "exit", "exit switch has no floor east or west of it");
        }
    // The second message is for an exit that can be reached with push walls but not without them,
    // which includes a needed key hidden behind one.
    if (role.normalExit && normal == 0)
        c.Add(-1, -1, "exit", "no reachable exit switch");
    else if (role.normalExit && !NormalExitReached(c, plain))
        c.Add(-1, -1, "exit", "the exit switch is reached only through a push wall");
    if (!role.normalExit && switches > 0)
        c.Add(-1, -1, "exit", "this level ends without an exit switch, but has one");
    if (role.secretExit && secret == 0)
        c.Add(-1, -1, "secretexit", "no reachable secret exit (area 0 in front of a switch)");
    // Area 0 in front of a switch is what makes the exit secret, so on other levels the area
    // number is refused everywhere.
    if (!role.secretExit) {
        for (int y = 0; y < kMapSide; y++)
            for (int x = 0; x < kMapSide; x++)
                if (c.P0(x, y) == kAreaBase)
                    c.Add(x, y, "secretexit", "area 0 on a level without a secret exit");
    }

    // Locked doors need their key on the near side.
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            int w = c.P0(x, y);
            if (!IsDoorCode(w)) continue;
            int lock = DoorLock(w);
            // The fill passes a locked door only after finding its key elsewhere, so a missing
            // flag means the key is absent or shut in behind its own lock. Keys behind push walls
            // count as obtainable here.
            if (lock >= 1 && lock <= 2 && !r.keys[lock - 1])
                c.Add(x, y, "lock", "door locked with key " + Str(lock - 1) + ", which cannot be had");
        }

    if (role.boss != BOSS_NONE && !hasBoss) c.Add(-1, -1, "boss", "the level's boss is missing");
    // Exactly the boss the level's place in the episode calls for; a boss that drops the gold
    // key is the only way to it.
    int ownBosses = 0;
    // When the boss drops the gold key, two more rules follow: none may lie on the floor, and the
    // end must stay closed until the boss is beaten.
    const bool keyFromBoss = role.boss != BOSS_NONE && BossDropsKey(role.boss);
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            ObjectInfo o = c.Obj(x, y);
            if (o.cls == OC_BOSS) {
                if (o.boss == role.boss) ownBosses++;
                else c.Add(x, y, "boss", "a boss this level does not call for");
            }
            if (keyFromBoss && o.cls == OC_STATIC && StaticRowKind(buildA, o.row) == SK_KEY1)
                c.Add(x, y, "boss", "gold key on the floor of a level whose boss drops it");
        }
    // A level of the spectre kind may hold several of them; for other bosses a second copy is a
    // fault.
    if (role.boss != BOSS_NONE && role.boss != BOSS_SPECTRE && ownBosses > 1)
        c.Add(-1, -1, "boss", Str(ownBosses) + " bosses of the level's kind (exactly one wanted)");
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            ObjectInfo o = c.Obj(x, y);
            if ((o.cls == OC_BOSS || o.cls == OC_START) && !reached(x, y))
                c.Add(x, y, "reach", "boss cannot be reached");
            if (o.cls == OC_STATIC && StaticRowKind(buildA, o.row) == SK_RELIC && !reached(x, y))
                c.Add(x, y, "reach", "relic cannot be reached");
        }
    // Fills once more with push walls allowed but without the boss's key, the widest reach of a
    // player who leaves the boss alone. If an ordinary exit, a victory tile or a relic lies within
    // it, the fight can be skipped.
    if (keyFromBoss) {
        // The gold key the boss drops is the one way to the level's end.
        const Reach unbeaten = Reachable(c, sx, sy, true, false);
        bool open = role.normalExit && NormalExitReached(c, unbeaten);
        for (int y = 0; y < kMapSide; y++)
            for (int x = 0; x < kMapSide; x++) {
                const ObjectInfo o = c.Obj(x, y);
                const bool end = o.cls == OC_VICTORY ||
                                 (o.cls == OC_STATIC && StaticRowKind(buildA, o.row) == SK_RELIC);
                if (end && unbeaten.seen[y * kMapSide + x]) open = true;
            }
        if (open) c.Add(-1, -1, "bossgate", "the level can be left without the gold key the boss drops");
    }
    // Build A's bosses and the spectre are not held to the hall rules. The fill without push walls
    // is handed on, because the boss has to be met without a secret.
    if (!buildA && role.boss != BOSS_NONE && role.boss != BOSS_SPECTRE)
        for (int y = 0; y < kMapSide; y++)
            for (int x = 0; x < kMapSide; x++) {
                const ObjectInfo o = c.Obj(x, y);
                if (o.cls == OC_BOSS && o.boss == role.boss) CheckBossHall(c, area, plain, x, y);
            }

    if (buildA) {
        if (!role.victoryTile && victoryTiles > 0)
            c.Add(-1, -1, "victory", "victory tile on a level that does not end with it");
        if (role.victoryTile) {
            bool good = false;
            for (int y = 0; y < kMapSide; y++)
                for (int x = 0; x < kMapSide; x++) {
                    if (c.Obj(x, y).cls != OC_VICTORY) continue;
                    // A victory tile at (30,40) needs ground at (30,41) and ground free of
                    // blocking objects from (30,39) up to (30,33). Walkable fails above the map's
                    // edge, which ends the loop before BlockingStatic reads there.
                    bool clear = reached(x, y) && c.Walkable(x, y + 1);
                    for (int k = 1; k <= 7 && clear; k++)
                        clear = c.Walkable(x, y - k) && !c.BlockingStatic(x, y - k);
                    if (clear) good = true;
                    else c.Add(x, y, "victory", "victory tile without floor south and seven free tiles north");
                }
            // One usable tile is enough to pass this, though each bad one has been reported
            // already. A level with no victory tile at all also ends up here.
            if (!good) c.Add(-1, -1, "victory", "no usable victory tile");
        }
    }
    if (role.relic && !hasRelic) c.Add(-1, -1, "relic", "the relic is missing");
    if (!role.relic && hasRelic) c.Add(-1, -1, "relic", "a relic outside its level");
}

// Slots 0 to slots - 1 must be filled and later ones empty. The present list may be shorter than
// slots for this part; entries it lacks count as empty.
void CheckMapSet(bool buildA, const std::vector<MapPlanes> &maps, const std::vector<bool> &present,
                 int slots, std::vector<Problem> &problems) {
    for (int s = 0; s < slots; s++) {
        if (s >= int(present.size()) || !present[s]) {
            Problem p;
            p.slot = s;
            p.rule = "slots";
            p.text = "map slot is empty";
            problems.push_back(p);
        }
    }
    for (int s = slots; s < int(present.size()); s++) {
        if (present[s]) {
            Problem p;
            p.slot = s;
            p.rule = "slots";
            p.text = "map slot beyond the set's levels is filled";
            problems.push_back(p);
        }
    }
    // The rest ties build B's maps 17 and 20 together. With 21 or more slots, present must have at
    // least 21 entries, and maps is indexed by the same slot numbers.
    if (buildA || slots < 21 || !present[17] || !present[20]) return;
    const LevelRole finalRole = RoleOf(false, 20);
    std::vector<Problem> ignored;
    // Lets Reachable and Obj work on map 20. The Ctx keeps references to finalRole and ignored, so
    // both must live as long as it does.
    Ctx last{false, 20, finalRole, maps[20], ignored};
    auto add = [&](int x, int y, const char *rule, const char *text) {
        Problem p;
        p.slot = 20;
        p.x = x;
        p.y = y;
        p.rule = rule;
        p.text = text;
        problems.push_back(p);
    };
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            ObjectInfo o = ClassifyObject(false, maps[17].At(1, x, y));
            if (o.cls != OC_STATIC || StaticRowKind(false, o.row) != SK_RELIC) continue;
            // The same coordinates are used on both maps: a relic at (12,40) on map 17 needs free
            // floor at (12,40) on map 20. Changing either map can therefore break the pair.
            int w = maps[20].At(0, x, y);
            ObjectInfo there = ClassifyObject(false, maps[20].At(1, x, y));
            bool blocked = there.cls == OC_STATIC && StaticRowKind(false, there.row) == SK_BLOCK;
            if (!IsFloorCode(w) || blocked) {
                add(x, y, "relic", "map 20 has no free floor where the relic of map 17 lies");
                continue;
            }
            // The relic sets the player down here: the herald must be met from this spot.
            const Reach landed = Reachable(last, x, y, false);
            for (int hy = 0; hy < kMapSide; hy++)
                for (int hx = 0; hx < kMapSide; hx++)
                    if (last.Obj(hx, hy).boss == BOSS_HERALD && !landed.seen[hy * kMapSide + hx])
                        add(hx, hy, "final", "the herald cannot be reached from where the relic sets the player down");
        }
}

// FormatShape indexes this by shape kind, so the order has to match the ShapeKind values.
const char *const kShapeNames[SHAPE_KINDS] = {"rooms", "halls", "pillared", "courtyards", "corridors", "mazes"};

// Works in passes: the box round all open ground, connected groups of wall, which groups stand
// free inside one room, the kind of each room, landmarks, and last the enemies' distance from the
// start. A room here is walkable ground joined without passing a door, whatever its area numbers.
// A map with no open ground returns the default LevelShape.
LevelShape ShapeOf(bool buildA, const MapPlanes &map) {
    LevelShape out;
    auto walk = [&](int x, int y) {
        if (!InMap(x, y)) return false;
        const int c = map.At(0, x, y);
        return IsFloorCode(c) || c == kAmbush;
    };
    // Together with walk and the door test this splits the map in three, and both lambdas answer
    // false outside it. That is why the fills below can use a neighbour as an index right after
    // asking one of them.
    auto solid = [&](int x, int y) { return InMap(x, y) && !walk(x, y) && !IsDoorCode(map.At(0, x, y)); };
    int bx0 = kMapSide, by0 = kMapSide, bx1 = -1, by1 = -1, sx = -1, sy = -1;
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            if (walk(x, y) || IsDoorCode(map.At(0, x, y)))
                bx0 = std::min(bx0, x), by0 = std::min(by0, y), bx1 = std::max(bx1, x), by1 = std::max(by1, y);
            if (ClassifyObject(buildA, map.At(1, x, y)).cls == OC_START) sx = x, sy = y;
        }
    if (bx1 < 0) return out;
    // Whole percent, rounded down. Open ground from x 2 to 61 and y 2 to 41 gives 60 * 40 * 100 /
    // 4096 = 58.
    out.footprint = (bx1 - bx0 + 1) * (by1 - by0 + 1) * 100 / kMapArea;
    // Walls standing free of the outer mass: pillars (one tile) and blocks (four or more).
    std::vector<int> wallComp(kMapArea, -1), wallSize;
    std::vector<bool> wallFree;
    for (int i = 0; i < kMapArea; i++) {
        if (wallComp[i] >= 0 || !solid(i % kMapSide, i / kMapSide)) continue;
        const int id = int(wallSize.size());
        std::vector<int> q{i};
        wallComp[i] = id;
        bool edge = false;
        // The vector serves as queue and as member list: k runs on while tiles are added, and the
        // final size is the size of the group. Indexing is needed because adding may move the
        // storage.
        for (size_t k = 0; k < q.size(); k++) {
            const int x = q[k] % kMapSide, y = q[k] / kMapSide;
            if (x == 0 || y == 0 || x == kMapSide - 1 || y == kMapSide - 1) edge = true;
            for (int d = 0; d < 4; d++) {
                const int nx = x + dx4[d], ny = y + dy4[d];
                if (solid(nx, ny) && wallComp[ny * kMapSide + nx] < 0) wallComp[ny * kMapSide + nx] = id, q.push_back(ny * kMapSide + nx);
            }
        }
        wallSize.push_back(int(q.size()));
        wallFree.push_back(!edge);
    }
    std::vector<int> room(kMapArea, -1);
    {
        // Rooms first, so that a free wall counts only when one room alone surrounds it.
        int next = 0;
        for (int i = 0; i < kMapArea; i++) {
            if (room[i] >= 0 || !walk(i % kMapSide, i / kMapSide)) continue;
            std::vector<int> q{i};
            room[i] = next;
            for (size_t k = 0; k < q.size(); k++)
                for (int d = 0; d < 4; d++) {
                    const int nx = q[k] % kMapSide + dx4[d], ny = q[k] / kMapSide + dy4[d];
                    if (walk(nx, ny) && room[ny * kMapSide + nx] < 0) room[ny * kMapSide + nx] = next, q.push_back(ny * kMapSide + nx);
                }
            next++;
        }
        // A free wall must have one room on all its sides. The first room met becomes its owner; a
        // different room, or a door (room -1), makes it a dividing wall instead. Solid neighbours
        // always belong to the same group, so they can be passed over.
        std::vector<int> owner(wallSize.size(), -1);
        for (int i = 0; i < kMapArea; i++) {
            const int w = wallComp[i];
            if (w < 0 || !wallFree[size_t(w)]) continue;
            for (int d = 0; d < 4; d++) {
                const int nx = i % kMapSide + dx4[d], ny = i / kMapSide + dy4[d];
                if (!InMap(nx, ny) || wallComp[ny * kMapSide + nx] == w) continue;
                const int r = room[ny * kMapSide + nx];
                if (r < 0 || (owner[size_t(w)] >= 0 && owner[size_t(w)] != r)) wallFree[size_t(w)] = false;
                else owner[size_t(w)] = r;
            }
        }
        // The next pass numbers the rooms again and takes any value of 0 or more as already
        // visited, so the first numbering must be wiped.
        std::fill(room.begin(), room.end(), -1);
    }
    std::vector<std::array<int, 2>> dominant;  // per room: its most common wall code, and how often
    std::vector<int> roomFaces, roomTiles;
    std::vector<int> levelTiles(256, 0);  // wall tiles of each code that face some floor
    for (int i = 0; i < kMapArea; i++) {
        const int x = i % kMapSide, y = i / kMapSide;
        if (!solid(x, y) || map.At(0, x, y) >= 256) continue;
        bool faces = false;
        for (int d = 0; d < 4; d++) faces = faces || walk(x + dx4[d], y + dy4[d]);
        if (faces) levelTiles[size_t(map.At(0, x, y))]++;
    }
    for (int i = 0; i < kMapArea; i++) {
        if (room[i] >= 0 || !walk(i % kMapSide, i / kMapSide)) continue;
        const int id = int(dominant.size());
        std::vector<int> q{i};
        room[i] = id;
        for (size_t k = 0; k < q.size(); k++) {
            const int x = q[k] % kMapSide, y = q[k] / kMapSide;
            for (int d = 0; d < 4; d++) {
                const int nx = x + dx4[d], ny = y + dy4[d];
                if (walk(nx, ny) && room[ny * kMapSide + nx] < 0) room[ny * kMapSide + nx] = id, q.push_back(ny * kMapSide + nx);
            }
        }
        // Counts faces, not tiles: a wall tile seen from two floor tiles of the room adds two.
        std::vector<int> faces(256, 0);
        std::set<int> pillars, blocks;
        int narrow = 0, bends = 0, rx0 = kMapSide, ry0 = kMapSide, rx1 = -1, ry1 = -1;
        for (int t : q) {
            const int x = t % kMapSide, y = t / kMapSide;
            rx0 = std::min(rx0, x), ry0 = std::min(ry0, y), rx1 = std::max(rx1, x), ry1 = std::max(ry1, y);
            bool open[4];
            for (int d = 0; d < 4; d++) {
                const int nx = x + dx4[d], ny = y + dy4[d];
                open[d] = walk(nx, ny) || (InMap(nx, ny) && IsDoorCode(map.At(0, nx, ny)));
                if (!solid(nx, ny)) continue;
                const int w = wallComp[ny * kMapSide + nx];
                // Sets are used because a pillar is met from up to four sides. A free wall of two
                // or three tiles is neither pillar nor block.
                if (wallFree[size_t(w)] && wallSize[size_t(w)] == 1) pillars.insert(w);
                if (wallFree[size_t(w)] && wallSize[size_t(w)] >= 4) blocks.insert(w);
                const int code = map.At(0, nx, ny);
                // A push wall may bear an odd material for a reason of its own, so its faces do
                // not count towards the room's look. The test against 256 keeps the index within
                // the table.
                if (code < 256 && map.At(1, nx, ny) != kPushWallMarker) faces[size_t(code)]++;
            }
            // Narrow means closed on both sides along one axis. A tile open to east and west only
            // is narrow and no bend, one open to east and north only is a bend but not narrow, and
            // a dead end is both.
            if ((!open[0] && !open[2]) || (!open[1] && !open[3])) narrow++;
            const int ways = open[0] + open[1] + open[2] + open[3];
            if (ways == 1 || (ways == 2 && !(open[0] && open[2]) && !(open[1] && open[3]))) bends++;
        }
        // Comparing with > leaves a tie with the lower code. The result stays 0 when no wall face
        // was counted.
        int best = 0;
        for (int c = 1; c < 256; c++)
            if (faces[size_t(c)] > faces[size_t(best)]) best = c;
        int total = 0;
        for (int f : faces) total += f;
        std::set<int> bestTiles;  // the wall tiles of that code round the room
        for (int t : q)
            for (int d = 0; d < 4; d++) {
                const int nx = t % kMapSide + dx4[d], ny = t / kMapSide + dy4[d];
                if (solid(nx, ny) && map.At(0, nx, ny) == best) bestTiles.insert(ny * kMapSide + nx);
            }
        // These three lists are filled before small rooms are skipped, so their index remains the
        // room's number, which the next id also depends on.
        dominant.push_back({best, faces[size_t(best)]});
        roomTiles.push_back(int(bestTiles.size()));
        roomFaces.push_back(total);
        const int n = int(q.size());
        if (n < 6) continue;  // an elevator's hall or a nook
        // The widest open square tells a hall from a room.
        int square = 0;
        // The table has one spare row and column of zeros at the top and left, so the step below
        // needs no special case at the room's edge.
        std::vector<int> run(size_t((rx1 - rx0 + 2) * (ry1 - ry0 + 2)), 0);
        const int rw = rx1 - rx0 + 2;
        for (int y = ry0; y <= ry1; y++)
            for (int x = rx0; x <= rx1; x++) {
                if (room[y * kMapSide + x] != id) continue;
                const int i0 = (y - ry0 + 1) * rw + (x - rx0 + 1);
                // Side of the largest open square whose bottom right corner is this tile.
                // Neighbours of 2, 3 and 2 to the left, above and between give 1 + 2 = 3; tiles
                // outside the room stay 0 and cut the square short.
                run[size_t(i0)] = 1 + std::min({run[size_t(i0 - 1)], run[size_t(i0 - rw)], run[size_t(i0 - rw - 1)]});
                square = std::max(square, run[size_t(i0)]);
            }
        ShapeKind kind = SHAPE_ROOM;
        const int box = (rx1 - rx0 + 1) * (ry1 - ry0 + 1);
        // The first kind that fits wins, so a room with both a block and pillars is a court. A
        // maze needs all its conditions: 100 tiles in a 15 by 15 box need at least 15 bends and 70
        // narrow tiles, and the 125 unused tiles clear the 30 percent of 225.
        if (n <= 130 && rx1 - rx0 >= 4 && ry1 - ry0 >= 4 && bends * 100 >= 15 * n && narrow * 100 >= 70 * n &&
            (box - n) * 100 >= 30 * box)
            kind = SHAPE_MAZE;
        else if (!blocks.empty()) kind = SHAPE_COURT;
        else if (pillars.size() >= 2) kind = SHAPE_PILLARS;
        else if (narrow * 100 >= 75 * n) kind = SHAPE_CORRIDOR;
        else if (square >= 7) kind = SHAPE_HALL;
        out.rooms[kind]++;
    }
    // A landmark is walled almost all round in a material found nowhere else: nearly every wall
    // tile of it in the level stands round this room.
    for (size_t r = 0; r < dominant.size(); r++) {
        const int code = dominant[r][0], count = dominant[r][1];
        // Code 0 is what remains when no wall face was counted, and fewer than 16 faces are too
        // few to judge.
        if (code == 0 || roomFaces[r] < 16) continue;
        // Both shares must reach 80 percent. With 34 of 40 faces in one code and 30 of that code's
        // 33 tiles in the level standing round this room, the shares are 85 and 90 percent, so it
        // counts.
        const bool own = count * 100 >= 80 * roomFaces[r] && roomTiles[r] * 100 >= 80 * levelTiles[size_t(code)];
        if (own) out.landmarks++;
    }
    if (sx >= 0) {
        for (int y = 0; y < kMapSide; y++)
            for (int x = 0; x < kMapSide; x++) {
                const ObjectClass cls = ClassifyObject(buildA, map.At(1, x, y)).cls;
                if (cls != OC_STAND && cls != OC_PATROL && cls != OC_STANDDOG && cls != OC_BOSS && cls != OC_GHOST) continue;
                const int d = std::max(std::abs(x - sx), std::abs(y - sy));
                // A negative calm means no enemy has been met yet, and it stays so on a level
                // without any. The distance is the larger of the two offsets, through walls, not a
                // walking distance.
                if (out.calm < 0 || d < out.calm) out.calm = d;
                // Without the test for 0 or more, an enemy and a start that both lie outside any
                // room would match on -1.
                if (room[y * kMapSide + x] >= 0 && room[y * kMapSide + x] == room[sy * kMapSide + sx]) out.startRoomEnemies++;
            }
    }
    return out;
}

// Kinds with no rooms are left out, and the names stay plural whatever the count. Four of the
// first kind and one of the third read "4 rooms, 1 pillared".
std::string FormatShape(const LevelShape &s) {
    std::string kinds;
    for (int k = 0; k < SHAPE_KINDS; k++)
        if (s.rooms[k]) kinds += (kinds.empty() ? "" : ", ") + Str(s.rooms[k]) + " " + kShapeNames[k];
    return "footprint " + Str(s.footprint) + "% of the grid; " + kinds + "; " + Str(s.landmarks) + " landmark" +
           (s.landmarks == 1 ? "" : "s") + "; nearest enemy " + (s.calm < 0 ? std::string("none") : Str(s.calm) + " tiles") +
           " from the start, " + Str(s.startRoomEnemies) + " in its room";
}

// Uses a Ctx just for its reading helpers and for Reachable; the problem list it needs is thrown
// away.
std::string LevelSummary(bool buildA, int slot, const LevelRole &role, const MapPlanes &map) {
    std::vector<Problem> ignored;
    Ctx c{buildA, slot, role, map, ignored};
    int sx = -1, sy = -1;
    int enemies[4] = {};
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            const ObjectInfo o = c.Obj(x, y);
            if (o.cls == OC_START) sx = x, sy = y;
            // An enemy appears from its own tier upward, so the four totals cannot fall. Three
            // enemies of tier 0 and two of tier 2 give 3/3/5/5.
            if (o.cls == OC_STAND || o.cls == OC_PATROL || o.cls == OC_STANDDOG || o.cls == OC_BOSS)
                for (int d = o.tier; d < 4; d++) enemies[d]++;
        }
    std::string exit;
    // The missing start is ruled out before Reachable is called, which would otherwise index the
    // map with -1.
    if (!role.normalExit) exit = "no exit switch (the level ends another way)";
    else if (sx < 0) exit = "no player start";
    else if (NormalExitReached(c, Reachable(c, sx, sy, false))) exit = "exit reachable without push walls";
    else exit = "exit NOT reachable without push walls";
    return exit + "; enemies by difficulty " + Str(enemies[0]) + "/" + Str(enemies[1]) + "/" + Str(enemies[2]) + "/" +
           Str(enemies[3]) + "; " + FormatShape(ShapeOf(buildA, map));
}

}  // namespace mkdata
