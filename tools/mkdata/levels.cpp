#include "levels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <numeric>

#include "maprules.h"

namespace mkdata {

namespace {

// Facing returns the same numbering. Odd directions are the vertical ones, which the elevator
// panel loop in Carve relies on.
constexpr int dx4[4] = {1, 0, -1, 0};  // east north west south
constexpr int dy4[4] = {0, -1, 0, 1};

// A rectangle of floor without its walls. Leaves that touch are two apart in coordinates, for
// instance x1 = 5 and x0 = 7 with the wall at 6.
struct Leaf {
    int x0, y0, x1, y1;  // floor bounds, inclusive
    int W() const { return x1 - x0 + 1; }
    int H() const { return y1 - y0 + 1; }
    int Size() const { return W() * H(); }
    bool Contains(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Doors and elevator doors separate two areas, while openings and push walls join both sides into
// one area (see AssignAreas).
enum EdgeType { E_DOOR, E_OPEN, E_PUSH, E_ELEVATOR };

// A shared wall between two leaves. It becomes a passage only when inTree is set, and lo..hi are
// the tiles where both sides have floor.
struct Edge {
    int a, b;        // a is west of (or north of) b
    bool column;     // the wall between them is a column (door passage runs east-west)
    int line;        // column x or row y of the wall
    int lo, hi;      // overlap along the wall
    EdgeType type = E_DOOR;
    // Stays -1 until a tile is chosen. CarveElevator sets it early so that the door lines up with
    // its hall; for other doors Carve draws it.
    int pos = -1;    // door / push-wall position along the wall
    // 0 is unlocked, 1 needs the gold key, 2 the silver key, and 5 marks an elevator door.
    int lock = 0;
    // Set by MakeTree and later by AddLoops, so after AddLoops the marked edges may contain
    // cycles.
    bool inTree = false;
};

// Each leaf holds one role. PickSpecials gives new roles only to leaves that are still L_ROOM, so
// no leaf serves two purposes.
enum LeafRole { L_ROOM, L_START, L_EXIT, L_SECRETEXIT, L_SECRET, L_ARENA, L_VICTORY, L_KEYROOM };

// How a room is laid out inside its walls.
enum RoomKind { K_ROOM, K_HALL, K_PILLARS, K_COURT, K_CORRIDOR, K_MAZE };

// Materials that set a landmark room apart from the level's own walls.
constexpr int kLandmarkWalls[] = {WC_MARBLE, WC_PURPLE, WC_BLUESTONE, WC_GREENSTONE, WC_WOOD, WC_METAL};

// No enemy waits this close to the player's start (tiles, either axis).
constexpr int kStartCalm = 8;

// Three wall materials that belong together; variants[m] are the rarer faces that may replace
// main[m].
struct Theme {
    int main[3];
    int variants[3][3];
};

const Theme kThemes[] = {
    {{WC_STONE, WC_BRICK, WC_WOOD},
     {{WC_STONE_BANNER_RED, WC_STONE_LIGHT, WC_STONE_MOSS},
      {WC_BRICK_BANNER, WC_BRICK_LIGHT, WC_BRICK_SIGN},
      {WC_WOOD_BANNER, WC_WOOD_LIGHT, WC_WOOD_PAINTING}}},
    {{WC_BLUESTONE, WC_STONE_DARK, WC_WOOD_DARK},
     {{WC_BLUESTONE_BANNER, WC_BLUESTONE_LIGHT, WC_BLUESTONE_CELL},
      {WC_STONE_EMBLEM, WC_STONE_BANNER_BLUE, WC_STONE_CRACKED},
      {WC_WOOD_SHELF, WC_WOOD_EMBLEM, WC_WOOD_CRACKED}}},
    {{WC_METAL, WC_BRICK_BROWN, WC_METAL_BLUE},
     {{WC_METAL_LIGHT, WC_METAL_VENT, WC_METAL_RIVETS},
      {WC_BRICK_EMBLEM, WC_BRICK_DARK, WC_BRICK_CRACKED},
      {WC_METAL_STRIPES, WC_METAL_PIPES, WC_METAL_PANEL}}},
    {{WC_MARBLE, WC_GREENSTONE, WC_PURPLE},
     {{WC_MARBLE_BANNER, WC_MARBLE_LIGHT, WC_TILE},
      {WC_GREENSTONE_LIGHT, WC_STONE_MOSS, WC_STONE_CRACKED},
      {WC_PURPLE_LIGHT, WC_STONE_BANNER_RED, WC_PURPLE}}},
};

// The floor tiles and switch of one elevator. They are planned while roles are picked but written
// by Carve, which first clears the map.
struct Hall {
    int leaf;
    bool secret;
    std::vector<std::pair<int, int>> tiles;
    int sx, sy;  // the switch
};

class Builder {
  public:
    Builder(const SetInfo &set, int slot, uint64_t seed)
        : a_(set.buildA), slot_(slot), role_(RoleOf(set.buildA, slot)), rng_(seed) {}

    bool Build(MapPlanes &out);

  private:
    bool a_;
    int slot_;
    LevelRole role_;
    Rng rng_;
    MapPlanes m_;
    std::vector<Leaf> leaves_;
    // The level's grain: regions wider than grainSide_ are always split, larger than grainArea_
    // mostly, and smaller ones grainSmall_ percent of the time.
    int grainSide_ = 12, grainArea_ = 40, grainSmall_ = 30;
    std::vector<Edge> edges_;
    std::vector<LeafRole> roles_;
    std::vector<int> leafArea_;
    std::vector<int> leafWall_;          // a room's own wall material, or -1 for the level's
    std::vector<RoomKind> kinds_;
    std::vector<bool> landmark_;
    std::vector<uint16_t> innerWall_;    // wall codes of pillars, maze walls and courtyard blocks
    // Non-zero for tiles that must stay clear, such as both sides of a door. FreeTile refuses
    // them, so later steps cannot block a way through.
    std::vector<uint8_t> resv_;
    std::vector<Hall> elevatorHalls_;
    int startLeaf_ = -1;
    Theme theme_{};
    int ExitLeaf_ = -1, secretExitLeaf_ = -1, arenaLeaf_ = -1, victoryLeaf_ = -1;
    std::vector<int> secretLeaves_;
    // Indices into edges_, or -1 when the level has no such lock.
    int goldEdge_ = -1, silverEdge_ = -1;
    // Negative until PlaceKeysAndSpecials has run; SeesStart answers false until then.
    int startX_ = -1, startY_ = -1;

    // Plane 0 holds walls, doors and floor areas; plane 1 holds objects and markers.
    uint16_t &W0(int x, int y) { return m_.At(0, x, y); }
    uint16_t &W1(int x, int y) { return m_.At(1, x, y); }
    bool IsResv(int x, int y) const { return resv_[y * kMapSide + x] != 0; }
    void Resv(int x, int y) { resv_[y * kMapSide + x] = 1; }

    void Split(Leaf r, int depth);
    void FindEdges();
    void MakeTree();
    std::vector<int> TreeNeighbours(int leaf) const;
    std::vector<int> TreeDistances(int from) const;
    std::vector<int> PathEdges(int from, int to) const;
    int EdgeBetween(int a, int b) const;
    bool PickSpecials();
    bool CarveElevator(int leaf, int edge, bool secret);
    bool PickLocks();
    bool FightsInHall() const { return !a_ && role_.boss != BOSS_NONE && role_.boss != BOSS_SPECTRE; }
    void FurnishArena();
    std::vector<int> ComponentOf(int from, const std::vector<int> &cut) const;
    void AddLoops();
    void ChooseEdgeTypes();
    bool AssignAreas();
    void Carve();
    void PlaceKeysAndSpecials();
    void Populate();
    void Decorate();
    bool FreeTile(int x, int y) const;
    bool RandomTile(int leaf, int margin, int &x, int &y);
    bool PlaceObject(int leaf, int code, int margin);
    bool PlaceEnemy(int leaf, int code, int margin);
    int Facing(const Leaf &l, int x, int y);
    bool SeesStart(int x, int y) const;
    bool NearStart(int x, int y) const;
    void ChooseRoomKinds();
    Leaf Footprint();
    void ShapeRooms(std::vector<int> &floorLeaf);
    bool CarveMaze(int leaf, std::vector<int> &floorLeaf);
    void SetInnerWall(int x, int y, uint16_t code, std::vector<int> &floorLeaf);

    // Leaves that receive a key. The gold one stays -1 when the boss carries that key.
    int goldKeyLeaf_ = -1, silverKeyLeaf_ = -1;
    static constexpr int kHallSide = 8;  // the least width and depth of a fighting boss's hall
};

void Builder::Split(Leaf r, int depth) {
    int w = r.W(), h = r.H();
    bool big = w > grainSide_ || h > grainSide_;
    bool wantSplit = big || (r.Size() > grainArea_ && rng_.Chance(75)) || (r.Size() > 20 && rng_.Chance(grainSmall_));
    if (depth > 12 || (w < 7 && h < 7)) wantSplit = false;
    // Now and then a large square-ish region stays whole: a hall or a courtyard.
    if (w >= 9 && h >= 9 && w <= 17 && h <= 17 && rng_.Chance(18)) wantSplit = false;
    if (!wantSplit) {
        leaves_.push_back(r);
        return;
    }
    bool vertical = w > h ? true : (h > w ? false : rng_.Chance(50));
    if (w * 3 < h * 2) vertical = false;
    if (h * 3 < w * 2) vertical = true;
    int len = vertical ? w : h;
    if (len < 7) {
        vertical = !vertical;
        len = vertical ? w : h;
        if (len < 7) {
            leaves_.push_back(r);
            return;
        }
    }
    int lo = vertical ? r.x0 : r.y0;
    int hi = vertical ? r.x1 : r.y1;
    // A corridor strip: two walls with a narrow floor between them.
    if (len >= 13 && rng_.Chance(28)) {
        int cw = rng_.Range(1, 2);
        int k = rng_.Range(lo + 4, hi - 4 - cw - 1);
        Leaf a = r, c = r, b = r;
        if (vertical) {
            a.x1 = k - 1;
            c.x0 = k + 1;
            c.x1 = k + cw;
            b.x0 = k + cw + 2;
        } else {
            a.y1 = k - 1;
            c.y0 = k + 1;
            c.y1 = k + cw;
            b.y0 = k + cw + 2;
        }
        if ((vertical ? b.W() : b.H()) >= 3) {
            Split(a, depth + 1);
            leaves_.push_back(c);
            Split(b, depth + 1);
            return;
        }
    }
    int k = rng_.Range(lo + 3, hi - 3);
    Leaf a = r, b = r;
    if (vertical) {
        a.x1 = k - 1;
        b.x0 = k + 1;
    } else {
        a.y1 = k - 1;
        b.y0 = k + 1;
    }
    Split(a, depth + 1);
    Split(b, depth + 1);
}

// Lists every pair of leaves with one wall tile between them. Only the order with p west or north
// of q matches, so a pair is recorded once. Leaves that merely meet at a corner have no overlap
// and get no edge.
void Builder::FindEdges() {
    for (int i = 0; i < int(leaves_.size()); i++)
        for (int j = 0; j < int(leaves_.size()); j++) {
            if (i == j) continue;
            const Leaf &p = leaves_[i], &q = leaves_[j];
            if (p.x1 + 2 == q.x0) {
                // Rows 1..6 beside rows 4..9 overlap in 4..6, the only places where a door would
                // have floor on both sides.
                int lo = std::max(p.y0, q.y0), hi = std::min(p.y1, q.y1);
                if (lo <= hi) edges_.push_back({i, j, true, p.x1 + 1, lo, hi});
            }
            if (p.y1 + 2 == q.y0) {
                int lo = std::max(p.x0, q.x0), hi = std::min(p.x1, q.x1);
                if (lo <= hi) edges_.push_back({i, j, false, p.y1 + 1, lo, hi});
            }
        }
}

// Shuffles the edges and keeps each one that joins two groups not yet connected. The kept edges
// have no cycle, so cutting one splits what it joined, which is what makes a lock impossible to
// walk around.
void Builder::MakeTree() {
    std::vector<int> order(edges_.size());
    std::iota(order.begin(), order.end(), 0);
    for (int i = int(order.size()) - 1; i > 0; i--) std::swap(order[i], order[rng_.Below(i + 1)]);
    std::vector<int> parent(leaves_.size());
    std::iota(parent.begin(), parent.end(), 0);
    // Finds the representative of a group and shortens the chain on the way back.
    std::function<int(int)> find = [&](int v) { return parent[v] == v ? v : parent[v] = find(parent[v]); };
    for (int e : order) {
        int ra = find(edges_[e].a), rb = find(edges_[e].b);
        if (ra == rb) continue;
        parent[ra] = rb;
        edges_[e].inTree = true;
    }
}

// Follows the order of edges_, so the first neighbour is the same for the same seed. Once AddLoops
// has run, neighbours across loops are included.
std::vector<int> Builder::TreeNeighbours(int leaf) const {
    std::vector<int> n;
    for (const Edge &e : edges_)
        if (e.inTree) {
            if (e.a == leaf) n.push_back(e.b);
            if (e.b == leaf) n.push_back(e.a);
        }
    return n;
}

// Accepts the leaves in either order and considers only edges in use; -1 means the two are not
// directly connected.
int Builder::EdgeBetween(int a, int b) const {
    for (int i = 0; i < int(edges_.size()); i++)
        if (edges_[i].inTree && ((edges_[i].a == a && edges_[i].b == b) || (edges_[i].a == b && edges_[i].b == a)))
            return i;
    return -1;
}

// Breadth-first search that counts passages, not tiles. Leaves that cannot be reached keep -1.
std::vector<int> Builder::TreeDistances(int from) const {
    std::vector<int> d(leaves_.size(), -1);
    std::vector<int> q{from};
    d[from] = 0;
    // The queue grows inside the loop, hence the index instead of an iterator.
    for (size_t i = 0; i < q.size(); i++)
        for (int n : TreeNeighbours(q[i]))
            if (d[n] < 0) {
                d[n] = d[q[i]] + 1;
                q.push_back(n);
            }
    return d;
}

std::vector<int> Builder::PathEdges(int from, int to) const {
    // -2 marks a leaf not yet seen and -1 the starting leaf, where the walk back ends.
    std::vector<int> prev(leaves_.size(), -2);
    std::vector<int> q{from};
    prev[from] = -1;
    for (size_t i = 0; i < q.size(); i++)
        for (int n : TreeNeighbours(q[i]))
            if (prev[n] == -2) {
                prev[n] = q[i];
                q.push_back(n);
            }
    std::vector<int> path;
    if (prev[to] == -2) return path;
    for (int v = to; prev[v] >= 0; v = prev[v]) path.push_back(EdgeBetween(prev[v], v));
    // Collected from the far end, so it is turned round: element 0 leaves the starting leaf and
    // the last one enters the target. Equal or unconnected leaves give an empty path.
    std::reverse(path.begin(), path.end());
    return path;
}

// Hands out roles in a fixed order: start, exit, secret exit, arena, victory room, secrets.
// Required roles come first because they compete for the same dead ends. False means a required
// one found no place, and Build drops the attempt.
bool Builder::PickSpecials() {
    int n = int(leaves_.size());
    roles_.assign(n, L_ROOM);
    // Start in a room of decent size.
    std::vector<int> cands;
    for (int i = 0; i < n; i++)
        if (leaves_[i].W() >= 3 && leaves_[i].H() >= 3) cands.push_back(i);
    if (cands.empty()) return false;
    startLeaf_ = cands[rng_.Below(int(cands.size()))];
    roles_[startLeaf_] = L_START;
    std::vector<int> dist = TreeDistances(startLeaf_);
    auto degree = [&](int l) { return int(TreeNeighbours(l).size()); };
    // Plain rooms with a single passage, farthest from the start first. Computed anew on each
    // call, so leaves that have since received a role drop out.
    auto deadEnds = [&]() {
        std::vector<int> d;
        for (int i = 0; i < n; i++)
            if (roles_[i] == L_ROOM && degree(i) == 1) d.push_back(i);
        std::sort(d.begin(), d.end(), [&](int p, int q) { return dist[p] != dist[q] ? dist[p] > dist[q] : p < q; });
        return d;
    };

    if (role_.normalExit) {
        bool done = false;
        for (int l : deadEnds()) {
            // Carve leaves the rest of an elevator leaf solid, so a large one would become a big
            // block of wall.
            if (leaves_[l].W() < 2 || leaves_[l].Size() > 60) continue;
            int e = EdgeBetween(l, TreeNeighbours(l)[0]);
            if (!CarveElevator(l, e, false)) continue;
            ExitLeaf_ = l;
            roles_[l] = L_EXIT;
            done = true;
            break;
        }
        if (!done) return false;
    }
    if (role_.secretExit) {
        bool done = false;
        // Prefer a dead end behind another dead-end room (its way in becomes a push wall),
        // and not right beside the start.
        std::vector<int> ends = deadEnds();
        auto chained = [&](int l) {
            int nb = TreeNeighbours(l)[0];
            return degree(nb) == 2 && roles_[nb] == L_ROOM;
        };
        std::stable_sort(ends.begin(), ends.end(), [&](int p, int q) {
            // A chained end at distance 2 scores 102 and beats an unchained one at distance 9,
            // which scores 6. The stable sort keeps the farthest first among equals.
            int sp = (chained(p) ? 100 : 0) + std::min(dist[p], 6), sq = (chained(q) ? 100 : 0) + std::min(dist[q], 6);
            return sp > sq;
        });
        for (int l : ends) {
            if (leaves_[l].W() < 2 || leaves_[l].Size() > 60) continue;
            int nb = TreeNeighbours(l)[0];
            int e = EdgeBetween(l, nb);
            if (!CarveElevator(l, e, true)) continue;
            secretExitLeaf_ = l;
            roles_[l] = L_SECRETEXIT;
            // Hide the way to it behind a push wall when the room before it is a dead end too.
            if (degree(nb) == 2 && roles_[nb] == L_ROOM) {
                std::vector<int> nn = TreeNeighbours(nb);
                // The room in front has exactly two neighbours: the elevator and the one through
                // which the player arrives.
                int other = nn[0] == l ? nn[1] : nn[0];
                int pe = EdgeBetween(nb, other);
                const Leaf &s = leaves_[nb];
                const Edge &ed = edges_[pe];
                int along = ed.column ? s.W() : s.H();
                int across = ed.column ? s.H() : s.W();
                // The block travels two tiles, so the room needs a third tile beyond it and a
                // second one beside it to walk round. The exit is ruled out because its elevator
                // door must not turn into a push wall. If the test fails, the secret exit simply
                // stays unhidden.
                if (along >= 3 && across >= 2 && roles_[other] != L_EXIT) {
                    edges_[pe].type = E_PUSH;
                    roles_[nb] = L_SECRET;
                    secretLeaves_.push_back(nb);
                }
            }
            done = true;
            break;
        }
        if (!done) return false;
    }
    // The boss arena: the largest room far from the start; a fighting boss of build B wants a
    // hall wide enough to dodge its rockets round the pillars.
    if (role_.boss != BOSS_NONE) {
        // A furnished hall needs room for its pillars; otherwise 5 by 5 is enough.
        const int least = FightsInHall() ? kHallSide : 5;
        int best = -1, bestScore = -1;
        for (int i = 0; i < n; i++) {
            if (roles_[i] != L_ROOM || leaves_[i].W() < least || leaves_[i].H() < least) continue;
            // Distance counts as 8 tiles a step: 40 tiles at distance 5 score 80 and beat 60 tiles
            // at distance 2, which score 76.
            int score = leaves_[i].Size() + 8 * dist[i];
            if (score > bestScore) best = i, bestScore = score;
        }
        if (best < 0) return false;
        arenaLeaf_ = best;
        roles_[best] = L_ARENA;
    }
    if (role_.victoryTile || role_.relic) {
        // A dead end behind the gold door: the victory hall, or the relic's shrine.
        int best = -1;
        for (int l : deadEnds()) {
            // The victory tiles form a row near the bottom wall, and the height leaves a walk in
            // front of them.
            if (role_.victoryTile && leaves_[l].H() < 9) continue;
            if (leaves_[l].W() < 2 || leaves_[l].H() < 2) continue;
            best = l;
            break;
        }
        if (best < 0) return false;
        victoryLeaf_ = best;
        roles_[best] = L_VICTORY;
        // The gold lock is fixed here already, so PickLocks finds goldEdge_ set and only has to
        // provide its key.
        goldEdge_ = EdgeBetween(best, TreeNeighbours(best)[0]);
        edges_[goldEdge_].type = E_DOOR;
        edges_[goldEdge_].lock = 1;
    }
    // Secret rooms behind push walls.
    int wantSecrets = rng_.Range(1, 3);
    for (int l : deadEnds()) {
        // An upper limit, not a promise. The extra one makes up for the room that may already hide
        // the secret exit.
        if (int(secretLeaves_.size()) >= wantSecrets + (role_.secretExit ? 1 : 0)) break;
        int e = EdgeBetween(l, TreeNeighbours(l)[0]);
        const Edge &ed = edges_[e];
        const Leaf &s = leaves_[l];
        int along = ed.column ? s.W() : s.H();
        int across = ed.column ? s.H() : s.W();
        if (along < 3 || across < 2 || l == startLeaf_) continue;
        int nb = TreeNeighbours(l)[0];
        // Only the hall of an elevator leaf is floor, so a push wall there could open onto solid
        // wall.
        if (roles_[nb] == L_EXIT || roles_[nb] == L_SECRETEXIT) continue;
        edges_[e].type = E_PUSH;
        roles_[l] = L_SECRET;
        secretLeaves_.push_back(l);
    }
    return true;
}

// Turns a dead-end leaf into an elevator: a short hall behind an elevator door that ends at a
// switch met from the east or west.
bool Builder::CarveElevator(int leaf, int edge, bool secret) {
    const Leaf &L = leaves_[leaf];
    Edge &e = edges_[edge];
    // The a side lies west or north of the wall, so going into it means a falling coordinate.
    int side = e.a == leaf ? -1 : 1;  // which way is into the leaf from the wall
    int pos = (e.lo + e.hi) / 2;
    std::vector<std::pair<int, int>> hall;
    int sx, sy;
    if (e.column) {
        int x = e.line + side;
        // The hall runs straight in from the door, at most 3 tiles, and keeps one tile for the
        // switch. A width of 4 gives three hall tiles and the switch on the last column.
        int m = std::min(L.W() - 1, 3);
        if (m < 1) return false;
        for (int i = 0; i < m; i++) hall.push_back({x + side * i, pos});
        sx = x + side * m;
        sy = pos;
    } else {
        int y = e.line + side;
        // A door in a north or south wall needs a turn, so that the switch is met from the side.
        // The hall turns toward the longer end: with x0 = 10, x1 = 14 and pos = 11 it covers
        // 11..13 and the switch is at 14.
        int east = L.x1 - pos, west = pos - L.x0;
        int dir = east >= west ? 1 : -1;
        int space = std::max(east, west);
        if (space < 1) return false;
        int m = std::min(space - 1, 2);
        hall.push_back({pos, y});
        for (int i = 1; i <= m; i++) hall.push_back({pos + dir * i, y});
        sx = pos + dir * (m + 1);
        sy = y;
    }
    // The edge is changed only after every check has passed, so a false result leaves it intact
    // for another use.
    e.type = E_ELEVATOR;
    e.pos = pos;
    e.lock = 5;
    elevatorHalls_.push_back({leaf, secret, hall, sx, sy});
    return true;
}

// Marks with 1 the leaves reachable from one leaf without using the cut edges. With the locked
// edges as the cut, this is where the player can go without those keys.
std::vector<int> Builder::ComponentOf(int from, const std::vector<int> &cut) const {
    std::vector<int> comp(leaves_.size(), 0);
    std::vector<int> q{from};
    comp[from] = 1;
    for (size_t i = 0; i < q.size(); i++) {
        for (int e = 0; e < int(edges_.size()); e++) {
            const Edge &ed = edges_[e];
            if (!ed.inTree || std::find(cut.begin(), cut.end(), e) != cut.end()) continue;
            int o = ed.a == q[i] ? ed.b : ed.b == q[i] ? ed.a : -1;
            if (o < 0 || comp[o]) continue;
            comp[o] = 1;
            q.push_back(o);
        }
    }
    return comp;
}

// Chooses the locked doors and the rooms for their keys, keeping each key reachable before the
// door it opens. It has to run before AddLoops, because it depends on an edge being the only way
// between its two sides.
bool Builder::PickLocks() {
    std::vector<int> dist = TreeDistances(startLeaf_);
    auto plainDoorOk = [&](int e) {
        const Edge &ed = edges_[e];
        return ed.type == E_DOOR && ed.lock == 0 && roles_[ed.a] != L_SECRET && roles_[ed.b] != L_SECRET;
    };
    const bool goldFromBoss = role_.boss != BOSS_NONE && BossDropsKey(role_.boss);
    if (role_.normalExit && goldFromBoss) {
        // The boss carries the gold key: lock a door on the way out that lies beyond the way to
        // the arena, so the boss is met first and the level is left only after it falls.
        std::vector<int> out = PathEdges(startLeaf_, ExitLeaf_), in = PathEdges(startLeaf_, arenaLeaf_);
        // Walks back from the exit, starting one edge before the elevator door. Reaching an edge
        // that also leads to the arena ends the search, since a lock there would keep the player
        // from the boss who carries the key.
        for (int i = int(out.size()) - 2; i >= 0 && goldEdge_ < 0; i--) {
            if (std::find(in.begin(), in.end(), out[i]) != in.end()) break;
            if (plainDoorOk(out[i])) {
                goldEdge_ = out[i];
                edges_[goldEdge_].lock = 1;
            }
        }
        if (goldEdge_ < 0) return false;
    }
    if (role_.normalExit && goldEdge_ < 0) {
        std::vector<int> path = PathEdges(startLeaf_, ExitLeaf_);
        // Not the elevator door itself: the lock guards the way to it.
        if (path.size() >= 3) {
            for (int tries = 0; tries < 6 && goldEdge_ < 0; tries++) {
                // Picks from the second half of the way: a path of 6 edges gives index 3 or 4, and
                // 5 is the elevator door. After six failed draws the level has no gold lock.
                int i = rng_.Range(int(path.size()) / 2, int(path.size()) - 2);
                if (plainDoorOk(path[i])) {
                    goldEdge_ = path[i];
                    edges_[goldEdge_].lock = 1;
                }
            }
        }
    }
    // The silver key opens a side branch with something worth having.
    if (rng_.Chance(60)) {
        std::vector<int> onPath;
        if (ExitLeaf_ >= 0) onPath = PathEdges(startLeaf_, ExitLeaf_);
        if (victoryLeaf_ >= 0) {
            std::vector<int> p = PathEdges(startLeaf_, victoryLeaf_);
            onPath.insert(onPath.end(), p.begin(), p.end());
        }
        std::vector<int> cands;
        for (int e = 0; e < int(edges_.size()); e++) {
            if (!edges_[e].inTree || !plainDoorOk(e)) continue;
            // A locked door on the main way would no longer be a side branch.
            if (std::find(onPath.begin(), onPath.end(), e) != onPath.end()) continue;
            const Edge &ed = edges_[e];
            // The leaf farther from the start is the one behind the door.
            int far = dist[ed.a] > dist[ed.b] ? ed.a : ed.b;
            if (roles_[far] != L_ROOM) continue;
            cands.push_back(e);
        }
        if (!cands.empty()) {
            silverEdge_ = cands[rng_.Below(int(cands.size()))];
            edges_[silverEdge_].lock = 2;
        }
    }
    std::vector<int> cut;
    if (goldEdge_ >= 0) cut.push_back(goldEdge_);
    if (silverEdge_ >= 0) cut.push_back(silverEdge_);
    // Everything the player can reach before finding a key.
    std::vector<int> main = ComponentOf(startLeaf_, cut);
    // The farthest plain room inside the given set, or -1. avoid keeps the two keys out of the
    // same room.
    auto deepest = [&](const std::vector<int> &inside, int avoid) {
        int best = -1;
        for (int i = 0; i < int(leaves_.size()); i++) {
            // Never in a secret room: the keys open the way out, which needs no secret.
            if (!inside[i] || i == avoid || roles_[i] != L_ROOM) continue;
            if (best < 0 || dist[i] > dist[best]) best = i;
        }
        return best;
    };
    if (silverEdge_ >= 0) {
        silverKeyLeaf_ = deepest(main, -1);
        if (silverKeyLeaf_ < 0) {
            // With no room for its key, the lock is removed and the door stays an ordinary one.
            edges_[silverEdge_].lock = 0;
            silverEdge_ = -1;
        }
    }
    if (goldEdge_ >= 0 && !goldFromBoss) {
        std::vector<int> zone = main;
        if (silverEdge_ >= 0) {
            // Behind the silver door, so one key leads to the other.
            std::vector<int> withSilver = ComponentOf(startLeaf_, {goldEdge_});
            // Keeps leaves that open up only with the silver key. If none of them suits, the gold
            // key goes to the part reachable without keys.
            for (size_t i = 0; i < zone.size(); i++) zone[i] = withSilver[i] && !main[i];
        }
        goldKeyLeaf_ = deepest(zone, silverKeyLeaf_);
        if (goldKeyLeaf_ < 0) goldKeyLeaf_ = deepest(main, silverKeyLeaf_);
        if (goldKeyLeaf_ < 0) {
            edges_[goldEdge_].lock = 0;
            goldEdge_ = -1;
        }
    }
    return true;
}

// Turns some unused walls into passages so the level is not a pure tree. Only ordinary rooms, the
// start and the arena take part; elevators, secrets and the victory room keep their single way in.
void Builder::AddLoops() {
    std::vector<int> cut;
    if (goldEdge_ >= 0) cut.push_back(goldEdge_);
    if (silverEdge_ >= 0) cut.push_back(silverEdge_);
    std::vector<int> main = ComponentOf(startLeaf_, cut);
    auto open = [&](int l) { return roles_[l] == L_ROOM || roles_[l] == L_START || roles_[l] == L_ARENA; };
    for (Edge &e : edges_) {
        if (e.inTree || !open(e.a) || !open(e.b) || main[e.a] != main[e.b]) continue;
        if (!rng_.Chance(22)) continue;
        // Both ends must lie on the same side of every lock, or the loop would bypass it.
        bool sameSide = true;
        // Each lock is tested by itself because main cuts both at once. A leaf behind the gold
        // door and one behind the silver door are both outside main, yet a passage between them
        // would get round a lock.
        for (int c : cut) {
            std::vector<int> comp = ComponentOf(startLeaf_, {c});
            if (comp[e.a] != comp[e.b]) sameSide = false;
        }
        if (!sameSide) continue;
        e.inTree = true;  // joins the level's graph as an ordinary passage
        e.type = rng_.Chance(50) ? E_DOOR : E_OPEN;
    }
}

void Builder::ChooseEdgeTypes() {
    for (int i = 0; i < int(edges_.size()); i++) {
        Edge &e = edges_[i];
        if (!e.inTree || e.type == E_PUSH || e.type == E_ELEVATOR || e.lock) continue;
        const Leaf &p = leaves_[e.a], &q = leaves_[e.b];
        bool corridor = std::min(p.W(), p.H()) <= 2 || std::min(q.W(), q.H()) <= 2;
        e.type = rng_.Chance(corridor ? 70 : 55) ? E_DOOR : E_OPEN;
        if (roles_[e.a] == L_ARENA || roles_[e.b] == L_ARENA) e.type = E_DOOR;
        // The first room and the landmarks are closed by doors, corridors mostly so.
        if (e.a == startLeaf_ || e.b == startLeaf_ || landmark_[size_t(e.a)] || landmark_[size_t(e.b)] ||
            kinds_[size_t(e.a)] == K_MAZE || kinds_[size_t(e.b)] == K_MAZE)
            e.type = E_DOOR;
        if ((kinds_[size_t(e.a)] == K_CORRIDOR || kinds_[size_t(e.b)] == K_CORRIDOR) && rng_.Chance(80)) e.type = E_DOOR;
    }
}

// Gives each room a layout: long thin ones are corridors; of the rest some become pillared
// rooms, courtyards round a planted block, or (a few) small mazes; large plain ones are halls.
// One or two rooms far from the start become the level's landmarks.
void Builder::ChooseRoomKinds() {
    const int n = int(leaves_.size());
    kinds_.assign(n, K_ROOM);
    landmark_.assign(n, false);
    leafWall_.assign(n, -1);
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    for (int i = n - 1; i > 0; i--) std::swap(order[i], order[rng_.Below(i + 1)]);
    int mazes = 0;
    for (int i : order) {
        const Leaf &l = leaves_[i];
        if (std::min(l.W(), l.H()) <= 2) {
            kinds_[i] = K_CORRIDOR;
            continue;
        }
        if (roles_[i] != L_ROOM) {
            if (l.Size() >= 64 && l.W() >= 7 && l.H() >= 7) kinds_[i] = K_HALL;
            continue;
        }
        const bool mazeFits = l.W() >= 5 && l.H() >= 5 && l.W() <= 11 && l.H() <= 11;
        if (mazeFits && mazes < 2 && rng_.Chance(14)) {
            kinds_[i] = K_MAZE;
            mazes++;
        } else if (l.W() >= 9 && l.H() >= 9 && rng_.Chance(45)) {
            kinds_[i] = K_COURT;
        } else if (l.W() >= 7 && l.H() >= 7 && rng_.Chance(50)) {
            kinds_[i] = K_PILLARS;
        } else if (l.Size() >= 64 && l.W() >= 7 && l.H() >= 7) {
            kinds_[i] = K_HALL;
        }
    }
    // Every level gets at least one pillared room and one courtyard where a room is large enough.
    for (const RoomKind want : {K_COURT, K_PILLARS}) {
        const int side = want == K_COURT ? 9 : 7;
        if (std::find(kinds_.begin(), kinds_.end(), want) != kinds_.end()) continue;
        int best = -1;
        for (int i = 0; i < n; i++)
            if (roles_[i] == L_ROOM && (kinds_[i] == K_ROOM || kinds_[i] == K_HALL) && leaves_[i].W() >= side &&
                leaves_[i].H() >= side && (best < 0 || leaves_[i].Size() > leaves_[best].Size()))
                best = i;
        if (best >= 0) kinds_[best] = want;
    }
    std::vector<int> dist = TreeDistances(startLeaf_);
    std::vector<int> cands;
    for (int i = 0; i < n; i++)
        if (roles_[i] == L_ROOM && kinds_[i] != K_MAZE && kinds_[i] != K_CORRIDOR && leaves_[i].Size() >= 30)
            cands.push_back(i);
    std::sort(cands.begin(), cands.end(), [&](int p, int q) {
        const int sp = leaves_[p].Size() + 10 * dist[p], sq = leaves_[q].Size() + 10 * dist[q];
        return sp != sq ? sp > sq : p < q;
    });
    std::vector<int> materials;
    for (int w : kLandmarkWalls)
        if (std::find(std::begin(theme_.main), std::end(theme_.main), w) == std::end(theme_.main)) materials.push_back(w);
    const int want = std::min(int(cands.size()), rng_.Range(1, 2));
    for (int k = 0; k < want; k++) {
        // The first landmark is among the largest and farthest rooms, the second anywhere else.
        const int pick = k == 0 ? cands[size_t(rng_.Below(std::min(3, int(cands.size()))))]
                                : cands[size_t(rng_.Below(int(cands.size())))];
        if (landmark_[pick]) continue;
        landmark_[pick] = true;
        // Each landmark its own material.
        const size_t m = size_t(rng_.Below(int(materials.size())));
        leafWall_[pick] = materials[m];
        materials.erase(materials.begin() + long(m));
    }
}

// Turns a floor tile of a room into a wall of the given material.
void Builder::SetInnerWall(int x, int y, uint16_t code, std::vector<int> &floorLeaf) {
    W0(x, y) = 0;
    floorLeaf[y * kMapSide + x] = -1;
    innerWall_[y * kMapSide + x] = code;
}

// A perfect maze on the room's odd lattice: cell walls go up one by one wherever every floor
// tile of the room stays reachable, so every way in still meets every other.
bool Builder::CarveMaze(int leaf, std::vector<int> &floorLeaf) {
    const Leaf &l = leaves_[leaf];
    const uint16_t code = 0;  // the maze's walls take the room's own material
    auto connected = [&]() {
        std::vector<uint8_t> seen(size_t(l.Size()), 0);
        int total = 0, fx = -1, fy = -1;
        for (int y = l.y0; y <= l.y1; y++)
            for (int x = l.x0; x <= l.x1; x++)
                if (IsFloorCode(W0(x, y))) total++, fx = x, fy = y;
        if (total == 0) return false;
        std::vector<std::pair<int, int>> q{{fx, fy}};
        seen[size_t((fy - l.y0) * l.W() + fx - l.x0)] = 1;
        for (size_t i = 0; i < q.size(); i++)
            for (int d = 0; d < 4; d++) {
                const int nx = q[i].first + dx4[d], ny = q[i].second + dy4[d];
                if (!l.Contains(nx, ny) || !IsFloorCode(W0(nx, ny))) continue;
                uint8_t &s = seen[size_t((ny - l.y0) * l.W() + nx - l.x0)];
                if (!s) s = 1, q.push_back({nx, ny});
            }
        return int(q.size()) == total;
    };
    std::vector<std::pair<int, int>> edges;
    for (int y = l.y0; y <= l.y1; y++)
        for (int x = l.x0; x <= l.x1; x++) {
            const bool ox = (x - l.x0) % 2 == 1, oy = (y - l.y0) % 2 == 1;
            if (IsResv(x, y) || !IsFloorCode(W0(x, y))) continue;
            if (ox && oy) SetInnerWall(x, y, code, floorLeaf);
            else if (ox || oy) edges.push_back({x, y});
        }
    for (int i = int(edges.size()) - 1; i > 0; i--) std::swap(edges[size_t(i)], edges[size_t(rng_.Below(i + 1))]);
    for (auto [x, y] : edges) {
        const uint16_t was = W0(x, y);
        W0(x, y) = 0;
        if (!connected()) W0(x, y) = was;
        else SetInnerWall(x, y, code, floorLeaf);
    }
    return connected();
}

// Raises the inner walls of pillared rooms, courtyards and mazes, and rounds the corners of
// landmark rooms. Only free floor is built on, never a passage kept clear.
void Builder::ShapeRooms(std::vector<int> &floorLeaf) {
    innerWall_.assign(kMapArea, 0);
    auto spread = [](int lo, int hi) {
        // Positions every third tile from lo + 2, centred between the walls.
        std::vector<int> p;
        for (int v = lo + 2; v <= hi - 2; v += 3) p.push_back(v);
        if (!p.empty()) {
            const int shift = ((hi - 2) - p.back()) / 2;
            for (int &v : p) v += shift;
        }
        return p;
    };
    auto freeFloor = [&](int x, int y) { return IsFloorCode(W0(x, y)) && !IsResv(x, y); };
    for (int i = 0; i < int(leaves_.size()); i++) {
        const Leaf &l = leaves_[i];
        switch (kinds_[i]) {
        case K_PILLARS: {
            const uint16_t code = uint16_t(landmark_[i] ? leafWall_[i] : theme_.variants[1][rng_.Below(3)]);
            for (int y : spread(l.y0, l.y1))
                for (int x : spread(l.x0, l.x1))
                    if (freeFloor(x, y)) SetInnerWall(x, y, code, floorLeaf);
            break;
        }
        case K_COURT: {
            // A planted block in the middle, three tiles of open ground all round it.
            const int bw = std::min(l.W() - 6, 5), bh = std::min(l.H() - 6, 5);
            const int bx = l.x0 + (l.W() - bw) / 2, by = l.y0 + (l.H() - bh) / 2;
            for (int y = by; y < by + bh; y++)
                for (int x = bx; x < bx + bw; x++)
                    if (freeFloor(x, y)) SetInnerWall(x, y, uint16_t(landmark_[i] ? leafWall_[i] : WC_STONE_MOSS), floorLeaf);
            break;
        }
        case K_MAZE:
            if (!CarveMaze(i, floorLeaf)) kinds_[i] = K_ROOM;
            break;
        default: break;
        }
        if (landmark_[i] && l.W() >= 7 && l.H() >= 7) {
            // Corners cut on the slant make the room read as a rotunda.
            const uint16_t code = uint16_t(leafWall_[i]);
            const int cx[2] = {l.x0, l.x1}, sx[2] = {1, -1}, cy[2] = {l.y0, l.y1}, sy[2] = {1, -1};
            for (int a = 0; a < 2; a++)
                for (int b = 0; b < 2; b++) {
                    const int x = cx[a], y = cy[b];
                    if (freeFloor(x, y) && freeFloor(x + sx[a], y) && freeFloor(x, y + sy[b]) &&
                        IsFloorCode(W0(x + sx[a], y + sy[b])))
                        SetInnerWall(x, y, code, floorLeaf);
                }
        }
    }
}

bool Builder::AssignAreas() {
    int n = int(leaves_.size());
    for (int round = 0; round < 200; round++) {
        std::vector<int> parent(n);
        std::iota(parent.begin(), parent.end(), 0);
        std::function<int(int)> find = [&](int v) { return parent[v] == v ? v : parent[v] = find(parent[v]); };
        int doors = 0;
        for (const Edge &e : edges_) {
            if (!e.inTree) continue;
            if (e.type == E_OPEN || e.type == E_PUSH) parent[find(e.a)] = find(e.b);
            if (e.type == E_DOOR || e.type == E_ELEVATOR) doors++;
        }
        leafArea_.assign(n, -1);
        std::vector<int> rootArea(n, -1);
        int next = 1;
        for (int i = 0; i < n; i++) {
            if (roles_[i] == L_SECRETEXIT) {
                leafArea_[i] = 0;
                continue;
            }
            int r = find(i);
            if (rootArea[r] < 0) rootArea[r] = next++;
            leafArea_[i] = rootArea[r];
        }
        if (next - 1 <= 36 && doors <= 60) return true;
        // Too many areas or doors: turn a plain door into an opening.
        std::vector<int> plain;
        for (int i = 0; i < int(edges_.size()); i++)
            if (edges_[i].inTree && edges_[i].type == E_DOOR && edges_[i].lock == 0 && edges_[i].a != startLeaf_ &&
                edges_[i].b != startLeaf_ && !landmark_[size_t(edges_[i].a)] && !landmark_[size_t(edges_[i].b)])
                plain.push_back(i);
        if (plain.empty()) return false;
        edges_[plain[rng_.Below(int(plain.size()))]].type = E_OPEN;
    }
    return false;
}

void Builder::Carve() {
    // Everything starts as wall; leaves become floor of their area.
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) W0(x, y) = 0;
    std::vector<int> floorLeaf(kMapArea, -1);
    std::vector<bool> hall(kMapArea, false);
    for (int i = 0; i < int(leaves_.size()); i++) {
        if (roles_[i] == L_EXIT || roles_[i] == L_SECRETEXIT) continue;
        const Leaf &l = leaves_[i];
        for (int y = l.y0; y <= l.y1; y++)
            for (int x = l.x0; x <= l.x1; x++) {
                W0(x, y) = uint16_t(kAreaBase + leafArea_[i]);
                floorLeaf[y * kMapSide + x] = i;
            }
    }
    for (const Hall &h : elevatorHalls_) {
        for (auto [x, y] : h.tiles) {
            W0(x, y) = uint16_t(kAreaBase + leafArea_[h.leaf]);
            floorLeaf[y * kMapSide + x] = h.leaf;
            hall[y * kMapSide + x] = true;
            Resv(x, y);
        }
    }
    std::vector<std::pair<int, int>> doors, pushes;
    for (Edge &e : edges_) {
        if (!e.inTree) continue;
        auto at = [&](int t, int &x, int &y) {
            x = e.column ? e.line : t;
            y = e.column ? t : e.line;
        };
        int x, y;
        switch (e.type) {
        case E_OPEN: {
            int len = e.hi - e.lo + 1;
            int g = std::min(len, rng_.Range(1, 3));
            int s = e.lo + rng_.Below(len - g + 1);
            for (int t = s; t < s + g; t++) {
                at(t, x, y);
                W0(x, y) = uint16_t(kAreaBase + leafArea_[e.a]);
                floorLeaf[y * kMapSide + x] = e.a;
                Resv(x, y);
                int px = e.column ? 1 : 0, py = e.column ? 0 : 1;
                Resv(x - px, y - py);
                Resv(x + px, y + py);
            }
            break;
        }
        case E_DOOR:
        case E_ELEVATOR: {
            if (e.pos < 0) e.pos = rng_.Range(e.lo, e.hi);
            at(e.pos, x, y);
            W0(x, y) = uint16_t(DoorCode(e.column, e.type == E_ELEVATOR ? 5 : e.lock));
            doors.push_back({x, y});
            int px = e.column ? 1 : 0, py = e.column ? 0 : 1;
            Resv(x - px, y - py);
            Resv(x + px, y + py);
            break;
        }
        case E_PUSH: {
            // The block slides two tiles into the secret room; keep those and the way round free.
            bool intoB = roles_[e.b] == L_SECRET;
            int sign = intoB ? 1 : -1;
            const Leaf &s = leaves_[intoB ? e.b : e.a];
            int pos = rng_.Range(e.lo, e.hi);
            e.pos = pos;
            at(pos, x, y);
            pushes.push_back({x, y});
            int px = e.column ? sign : 0, py = e.column ? 0 : sign;
            Resv(x - px, y - py);
            for (int k = 1; k <= 2; k++) Resv(x + k * px, y + k * py);
            (void)s;
            break;
        }
        }
    }
    ShapeRooms(floorLeaf);
    // Walls take the material of the room they face; a few show a banner or a light. A
    // landmark's walls are its own, on every side they face.
    std::vector<int> areaMaterial(64, 0);
    for (int i = 0; i < 64; i++) areaMaterial[i] = rng_.Below(3);
    for (int y = 0; y < kMapSide; y++)
        for (int x = 0; x < kMapSide; x++) {
            if (W0(x, y) != 0) continue;
            if (innerWall_[y * kMapSide + x] != 0) {
                W0(x, y) = innerWall_[y * kMapSide + x];
                continue;
            }
            int landmark = -1;
            for (int d = 0; d < 4; d++) {
                const int nx = x + dx4[d], ny = y + dy4[d];
                if (nx < 0 || ny < 0 || nx >= kMapSide || ny >= kMapSide) continue;
                const int fl = floorLeaf[ny * kMapSide + nx];
                if (fl >= 0 && !hall[ny * kMapSide + nx] && landmark_[size_t(fl)]) landmark = fl;
            }
            if (landmark >= 0) {
                W0(x, y) = uint16_t(leafWall_[size_t(landmark)]);
                continue;
            }
            int leaf = -1;
            bool facesHall = false;
            int faces = 0;
            for (int d = 0; d < 4; d++) {
                int nx = x + dx4[d], ny = y + dy4[d];
                if (nx < 0 || ny < 0 || nx >= kMapSide || ny >= kMapSide) continue;
                int fl = floorLeaf[ny * kMapSide + nx];
                if (fl < 0) continue;
                faces++;
                if (hall[ny * kMapSide + nx]) facesHall = true;
                if (leaf < 0 || fl < leaf) leaf = fl;
            }
            bool facesRoom = false;
            for (int d = 0; d < 4; d++) {
                int nx = x + dx4[d], ny = y + dy4[d];
                if (nx >= 0 && ny >= 0 && nx < kMapSide && ny < kMapSide && floorLeaf[ny * kMapSide + nx] >= 0 &&
                    !hall[ny * kMapSide + nx])
                    facesRoom = true;
            }
            int code;
            if (facesHall && !facesRoom) code = WC_ELEVATOR;
            else if (leaf < 0) code = theme_.main[0];
            else {
                int mat = areaMaterial[leafArea_[leaf] % 64];
                if (roles_[leaf] == L_SECRET) mat = (mat + 1) % 3;
                code = theme_.main[mat];
                if (faces == 1 && rng_.Chance(9)) code = theme_.variants[mat][rng_.Below(3)];
            }
            W0(x, y) = uint16_t(code);
        }
    for (const Hall &h : elevatorHalls_) {
        W0(h.sx, h.sy) = WC_SWITCH;
        // The panel beside the switch marks the elevator from inside.
        for (auto [x, y] : h.tiles)
            for (int d = 1; d < 4; d += 2)
                if (W0(x + dx4[d], y + dy4[d]) == WC_ELEVATOR && rng_.Chance(50))
                    W0(x + dx4[d], y + dy4[d]) = WC_ELEVATOR_PANEL;
    }
    for (auto [x, y] : pushes) W1(x, y) = kPushWallMarker;
    (void)doors;
}

// The common test before something is placed: inside the border, on floor, without an object and
// not reserved. Area 0 is refused, which keeps the secret elevator empty.
bool Builder::FreeTile(int x, int y) const {
    if (x < 1 || y < 1 || x > 62 || y > 62) return false;
    int w = m_.At(0, x, y);
    return IsFloorCode(w) && w != kAreaBase && m_.At(1, x, y) == 0 && !IsResv(x, y);
}

// Tries 40 random tiles, keeping the margin from the walls. On failure x and y still hold the last
// tile tried, so callers have to look at the result.
bool Builder::RandomTile(int leaf, int margin, int &x, int &y) {
    const Leaf &l = leaves_[leaf];
    for (int t = 0; t < 40; t++) {
        int x0 = l.x0 + margin, x1 = l.x1 - margin, y0 = l.y0 + margin, y1 = l.y1 - margin;
        // A margin too large for the room falls back to the middle: 10..11 with margin 1 would
        // give 11..10, and becomes 10..10.
        if (x0 > x1) x0 = x1 = (l.x0 + l.x1) / 2;
        if (y0 > y1) y0 = y1 = (l.y0 + l.y1) / 2;
        x = rng_.Range(x0, x1);
        y = rng_.Range(y0, y1);
        if (FreeTile(x, y)) return true;
    }
    return false;
}

bool Builder::PlaceObject(int leaf, int code, int margin) {
    int x, y;
    if (!RandomTile(leaf, margin, x, y)) return false;
    // No reservation is needed, because an occupied object plane already makes FreeTile refuse the
    // tile.
    W1(x, y) = uint16_t(code);
    return true;
}

// Places an enemy on a free tile of the leaf outside the calm round the start.
bool Builder::PlaceEnemy(int leaf, int code, int margin) {
    for (int t = 0; t < 8; t++) {
        int x, y;
        if (!RandomTile(leaf, margin, x, y)) return false;
        if (NearStart(x, y) || SeesStart(x, y)) continue;
        W1(x, y) = uint16_t(code);
        return true;
    }
    return false;
}

// Facing 0..3 (east north west south) toward the middle of the room.
int Builder::Facing(const Leaf &l, int x, int y) {
    int cx = (l.x0 + l.x1) / 2 - x, cy = (l.y0 + l.y1) / 2 - y;
    if (cx == 0 && cy == 0) return rng_.Below(4);
    // The larger distance decides and a tie goes to east or west. In a room with its middle at (5,
    // 5), tile (2, 4) is 3 and 1 away and faces east.
    if (std::abs(cx) >= std::abs(cy)) return cx > 0 ? 0 : 2;
    return cy > 0 ? 3 : 1;
}

// Object code of a row in the static table: row 20, the gold key, is code 43.
int StaticCode(int row) { return 23 + row; }

void Builder::PlaceKeysAndSpecials() {
    // Player start, facing the way out of the first room.
    const Leaf &s = leaves_[startLeaf_];
    int sx = (s.x0 + s.x1) / 2, sy = (s.y0 + s.y1) / 2;
    if (!FreeTile(sx, sy)) RandomTile(startLeaf_, 0, sx, sy);
    int dir = 0;
    std::vector<int> nb = TreeNeighbours(startLeaf_);
    if (!nb.empty()) {
        const Leaf &o = leaves_[nb[0]];
        int cx = (o.x0 + o.x1) / 2 - sx, cy = (o.y0 + o.y1) / 2 - sy;
        if (std::abs(cx) >= std::abs(cy)) dir = cx > 0 ? 1 : 3;
        else dir = cy > 0 ? 2 : 0;
    }
    W1(sx, sy) = uint16_t(19 + dir);
    startX_ = sx;
    startY_ = sy;
    for (int d = 0; d < 4; d++) Resv(sx + dx4[d], sy + dy4[d]);
    Resv(sx, sy);

    if (goldKeyLeaf_ >= 0) PlaceObject(goldKeyLeaf_, StaticCode(20), 0);
    if (silverKeyLeaf_ >= 0) PlaceObject(silverKeyLeaf_, StaticCode(21), 0);

    if (victoryLeaf_ >= 0) {
        const Leaf &v = leaves_[victoryLeaf_];
        if (role_.victoryTile) {
            int row = v.y1 - 1;
            for (int x = v.x0; x <= v.x1; x++) {
                W1(x, row) = kVictoryTile;
                for (int y = v.y0; y <= v.y1; y++) Resv(x, y);
            }
            for (int y = v.y0; y < row - 1; y += 3) W1((v.x0 + v.x1) / 2, y) = uint16_t(StaticCode(14));
        } else if (role_.relic) {
            int cx = (v.x0 + v.x1) / 2, cy = (v.y0 + v.y1) / 2;
            W1(cx, cy) = uint16_t(StaticCode(51));
            Resv(cx, cy);
            for (int k = 0; k < 3; k++) PlaceObject(victoryLeaf_, StaticCode(29 + rng_.Below(4)), 0);
        }
    }
    if (arenaLeaf_ >= 0 && FightsInHall()) {
        FurnishArena();
    } else if (arenaLeaf_ >= 0) {
        const Leaf &l = leaves_[arenaLeaf_];
        int cx = (l.x0 + l.x1) / 2, cy = (l.y0 + l.y1) / 2;
        W1(cx, cy) = uint16_t(BossCode(role_.boss));
        Resv(cx, cy);
    }
    if (role_.boss == BOSS_SPECTRE) {
        for (int k = 0; k < 3; k++) {
            int leaf = rng_.Below(int(leaves_.size()));
            if (roles_[leaf] == L_ROOM) PlaceEnemy(leaf, BossCode(BOSS_SPECTRE), 1);
        }
    }
    if (a_ && slot_ % 10 == 9 && slot_ / 10 == 0) {
        // The four ghosts haunt the secret level of the first episode.
        int best = -1;
        for (int i = 0; i < int(leaves_.size()); i++)
            if (roles_[i] == L_ROOM && (best < 0 || leaves_[i].Size() > leaves_[best].Size())) best = i;
        if (best >= 0)
            for (int k = 0; k < 4; k++) PlaceEnemy(best, 224 + k, 1);
    }
}

// The hall of a fighting boss: the boss waits at the far end from the ways in, a square of
// pillars gives cover, and health and ammunition lie just inside the entrances.
void Builder::FurnishArena() {
    const Leaf &l = leaves_[arenaLeaf_];
    // The ways in: tiles of the hall beside a door or an opening in its walls.
    std::vector<std::pair<int, int>> ways;
    for (int y = l.y0; y <= l.y1; y++)
        for (int x = l.x0; x <= l.x1; x++)
            for (int d = 0; d < 4; d++) {
                const int nx = x + dx4[d], ny = y + dy4[d];
                if (l.Contains(nx, ny)) continue;
                const int w = m_.At(0, nx, ny);
                // Push walls still carry a wall code, so a hidden way in is not counted. This
                // needs the finished plane 0 from Carve.
                if (IsDoorCode(w) || IsFloorCode(w)) ways.push_back({x, y});
            }
    // Steps along rows and columns to the closest way in, ignoring obstacles. A tile that is
    // itself a way in gives 0.
    auto nearestWay = [&](int x, int y) {
        int best = 1 << 20;
        for (auto [wx, wy] : ways) best = std::min(best, std::abs(wx - x) + std::abs(wy - y));
        return best;
    };
    int bx = -1, by = -1, far = -1;
    // Searches the free tiles off the walls for the one farthest from every way in; the first in
    // reading order wins a tie.
    for (int y = l.y0 + 1; y < l.y1; y++)
        for (int x = l.x0 + 1; x < l.x1; x++)
            if (FreeTile(x, y) && nearestWay(x, y) > far) bx = x, by = y, far = nearestWay(x, y);
    if (bx < 0) bx = (l.x0 + l.x1) / 2, by = (l.y0 + l.y1) / 2;
    W1(bx, by) = uint16_t(BossCode(role_.boss));
    Resv(bx, by);
    // Pillars a third of the way in from each wall, never on a way in or beside the boss.
    const int px[2] = {l.x0 + l.W() / 3, l.x1 - l.W() / 3}, py[2] = {l.y0 + l.H() / 3, l.y1 - l.H() / 3};
    // For x from 1 to 9 the width is 9, so the pillar columns are 4 and 6.
    for (int j = 0; j < 2; j++)
        for (int i = 0; i < 2; i++)
            if (FreeTile(px[i], py[j]) && nearestWay(px[i], py[j]) > 1 &&
                std::max(std::abs(px[i] - bx), std::abs(py[j] - by)) > 1) {
                W1(px[i], py[j]) = uint16_t(StaticCode(7));
                Resv(px[i], py[j]);
            }
    // Supplies by the entrances: first aid, food and two loads of ammunition.
    const int supplies[4] = {25, 24, 26, 49};
    int placed = 0;
    // Searches outward from the entrances, one distance at a time. Using only tiles with an even x
    // + y keeps two supplies from lying side by side.
    for (int reach = 1; reach <= 4 && placed < 4; reach++)
        for (int y = l.y0; y <= l.y1 && placed < 4; y++)
            for (int x = l.x0; x <= l.x1 && placed < 4; x++)
                if (nearestWay(x, y) == reach && FreeTile(x, y) && (x + y) % 2 == 0) {
                    W1(x, y) = uint16_t(StaticCode(supplies[placed++]));
                    Resv(x, y);
                }
}

// Whether a straight line from tile (x, y) to the player's start crosses only open floor: an
// enemy there would see the player on the first frame.
bool Builder::SeesStart(int x, int y) const {
    if (startX_ < 0) return false;
    // Four samples for each tile of the longer distance, so a wall is not stepped over.
    const int steps = 4 * std::max(std::abs(x - startX_), std::abs(y - startY_));
    for (int i = 1; i < steps; i++) {
        // Works in 64ths of a tile from centre to centre. From x = 2 to a start at 5 there are 12
        // steps; step 4 gives 160 + 64 = 224, which is tile 3.
        const int tx = (x * 64 + 32) + ((startX_ - x) * 64 * i) / steps, ty = (y * 64 + 32) + ((startY_ - y) * 64 * i) / steps;
        const int c = m_.At(0, tx / 64, ty / 64);
        // An ambush tile replaces a floor code under an enemy and is still open to view. Doors
        // count as blocking.
        if (!IsFloorCode(c) && c != kAmbush) return false;
    }
    return true;
}

// Whether tile (x, y) lies in the calm around the player's start.
bool Builder::NearStart(int x, int y) const {
    return startX_ >= 0 && std::max(std::abs(x - startX_), std::abs(y - startY_)) <= kStartCalm;
}

void Builder::Populate() {
    double t;
    if (a_) t = double((slot_ / 10) * 8 + std::min(slot_ % 10, 8)) / 56.0;
    else t = double(slot_) / 20.0;
    int rooms = 0;
    for (LeafRole r : roles_)
        if (r == L_ROOM || r == L_ARENA) rooms++;
    // Numbers rise through the episodes and with the difficulty tiers: the first level at the
    // easiest tier holds about a dozen and a half, the last ones about twice that.
    int tier0 = 5 + int(9 * t) + int(rooms * (0.12 + 0.1 * t));
    int tier2 = 2 + int(6 * t) + rooms / 10;
    int tier3 = 1 + int(5 * t) + rooms / 12;
    bool rocket = BossFiresRockets(role_.boss);
    int cap = rocket ? 55 : 85;
    // The first level of an episode lets a new player find their feet: a dozen at the easiest
    // difficulty at most, two dozen at the hardest.
    int tierCap[4] = {cap, cap, cap, cap};
    if (a_ && slot_ % 10 == 0) {
        tierCap[0] = 10;
        tierCap[2] = 8;
        tierCap[3] = 6;
    }
    int tierPlaced[4] = {};
    int ep = a_ ? slot_ / 10 : slot_ / 4;
    int lev = a_ ? slot_ % 10 : slot_;
    std::vector<bool> loopUsed(leaves_.size(), false);
    int placed = 0;
    auto pickKind = [&]() {
        int wGuard = 55 - int(25 * t), wDog = 14, wOfc = (ep >= 1 || lev >= 3) ? 6 + int(14 * t) : 0;
        int wTrp = lev >= 2 || ep >= 1 ? 10 + int(14 * t) : 0;
        int wMut = (a_ ? ep >= 1 : slot_ >= 5) ? int(18 * t) : 0;
        int total = wGuard + wDog + wOfc + wTrp + wMut;
        int r = rng_.Below(total);
        if ((r -= wGuard) < 0) return 0;
        if ((r -= wDog) < 0) return 3;
        if ((r -= wOfc) < 0) return 1;
        if ((r -= wTrp) < 0) return 2;
        return 8;
    };
    auto enemyRoom = [&]() {
        for (int t2 = 0; t2 < 20; t2++) {
            int l = rng_.Below(int(leaves_.size()));
            const bool arena = roles_[l] == L_ARENA && !FightsInHall();  // the hall is the boss's own
            if (roles_[l] == L_ROOM || arena || (roles_[l] == L_SECRET && rng_.Chance(20))) return l;
        }
        return -1;
    };
    auto place = [&](int tier) {
        if (placed >= cap || tierPlaced[tier] >= tierCap[tier]) return;
        int kind = pickKind();
        int leaf = enemyRoom();
        if (leaf < 0) return;
        const Leaf &l = leaves_[leaf];
        bool patrol = kind == 3 || rng_.Chance(40);
        if (patrol) {
            if (l.W() < 5 || l.H() < 4 || loopUsed[leaf]) {
                if (kind == 3) kind = 0;
                patrol = false;
            }
        }
        if (patrol) {
            int cx0 = l.x0 + 1, cy0 = l.y0 + 1, cx1 = l.x1 - 1, cy1 = l.y1 - 1;
            // The loop must be clear: no objects and no reserved passages on it.
            std::vector<std::pair<int, int>> loop;
            for (int x = cx0; x <= cx1; x++) loop.push_back({x, cy0}), loop.push_back({x, cy1});
            for (int y = cy0 + 1; y < cy1; y++) loop.push_back({cx0, y}), loop.push_back({cx1, y});
            bool clear = true;
            for (auto [x, y] : loop)
                if (m_.At(1, x, y) != 0 || !IsFloorCode(m_.At(0, x, y))) clear = false;
            for (auto [x, y] : loop)
                if (SeesStart(x, y) || NearStart(x, y)) clear = false;
            if (!clear) return;
            W1(cx0, cy0) = 90 + 0;
            W1(cx1, cy0) = 90 + 6;
            W1(cx1, cy1) = 90 + 4;
            W1(cx0, cy1) = 90 + 2;
            for (auto [x, y] : loop) Resv(x, y);
            loopUsed[leaf] = true;
            int sx = cx1 - cx0 >= 2 ? cx0 + 1 : cx0;
            W1(sx, cy0) = uint16_t(EnemyCode(kind, true, tier, 0));
            placed++;
            tierPlaced[tier]++;
            if (cx1 - cx0 >= 2 && rng_.Chance(40) && placed < cap && tierPlaced[tier] < tierCap[tier]) {
                W1(cx1 - 1, cy1) = uint16_t(EnemyCode(kind, true, tier, 2));
                placed++;
                tierPlaced[tier]++;
            }
            return;
        }
        int x, y;
        if (!RandomTile(leaf, 0, x, y) || SeesStart(x, y) || NearStart(x, y)) return;
        W1(x, y) = uint16_t(EnemyCode(kind, false, tier, Facing(l, x, y)));
        if (rng_.Chance(25)) W0(x, y) = kAmbush;
        placed++;
        tierPlaced[tier]++;
    };
    if (role_.boss != BOSS_NONE && role_.boss != BOSS_SPECTRE) placed += 1;
    if (a_ && slot_ % 10 == 0) {
        // Few enough that each placement is worth retrying until the count is met.
        const int want[4] = {9, 0, 6, 5};
        for (int tier : {0, 2, 3})
            for (int tries = 0; tries < 6 * want[tier] && tierPlaced[tier] < want[tier]; tries++) place(tier);
    } else {
        for (int i = 0; i < tier0; i++) place(0);
        for (int i = 0; i < tier2; i++) place(2);
        for (int i = 0; i < tier3; i++) place(3);
    }
    // A corpse now and then tells of an earlier fight.
    for (int i = 0; i < 2 && placed < cap; i++) {
        int leaf = enemyRoom();
        if (leaf >= 0 && rng_.Chance(50) && PlaceObject(leaf, 124, 0)) placed++;
    }
}

void Builder::Decorate() {
    auto rowsOf = [&](StaticKind k) {
        std::vector<int> rows;
        for (int r = 0; r < 48; r++)
            if (r != 15 && r != 40 && r != 44 && StaticRowKind(a_, r) == k) rows.push_back(r);
        return rows;
    };
    std::vector<int> blockRows = rowsOf(SK_BLOCK);
    std::vector<int> dressRows;
    for (int r : rowsOf(SK_DRESSING))
        if (r != 4 && r != 14) dressRows.push_back(r);
    int statics = 0;
    auto put = [&](int x, int y, int row) {
        if (statics >= 380 || !FreeTile(x, y)) return false;
        W1(x, y) = uint16_t(StaticCode(row));
        statics++;
        return true;
    };
    bool machinegun = a_ ? (slot_ % 10 <= 1 || rng_.Chance(35)) : (slot_ <= 1 || rng_.Chance(35));
    for (int i = 0; i < int(leaves_.size()); i++) {
        const Leaf &l = leaves_[i];
        LeafRole r = roles_[i];
        if (r == L_EXIT || r == L_SECRETEXIT || r == L_VICTORY) continue;
        int styleBlock = blockRows[rng_.Below(int(blockRows.size()))];
        int styleBlock2 = blockRows[rng_.Below(int(blockRows.size()))];
        // Lights in a grid over the room; a landmark hangs chandeliers closer together.
        int lightRow = landmark_[size_t(i)] || (l.Size() >= 36 && rng_.Chance(40)) ? 4 : 14;
        int step = landmark_[size_t(i)] ? 2 : l.W() >= 8 || l.H() >= 8 ? 4 : 3;
        if (kinds_[size_t(i)] == K_COURT) {
            // Trees and plants round the planted block, open sky-lit ground without lamps.
            for (int y = l.y0 + 1; y <= l.y1 - 1; y += 2)
                for (int x = l.x0 + 1; x <= l.x1 - 1; x += 2) {
                    bool byBlock = false;
                    for (int d = 0; d < 4; d++)
                        if (innerWall_[size_t((y + dy4[d]) * kMapSide + x + dx4[d])] != 0) byBlock = true;
                    if (byBlock && rng_.Chance(60)) put(x, y, rng_.Chance(50) ? 8 : 11);
                }
            lightRow = -1;
        }
        for (int y = l.y0 + 1; y <= l.y1 - 1; y += step)
            for (int x = l.x0 + 1; x <= l.x1 - 1; x += step)
                if (lightRow >= 0 && rng_.Chance(80)) put(x, y, lightRow);
        // Furniture along the walls, never two side by side so no corner is ever sealed.
        if (l.W() >= 5 && l.H() >= 5) {
            int want = rng_.Range(1, 2 + l.Size() / 20);
            for (int k = 0; k < want; k++) {
                int x = rng_.Range(l.x0, l.x1), y = rng_.Range(l.y0, l.y1);
                int side = rng_.Below(4);
                if (side == 0) x = l.x0;
                if (side == 1) x = l.x1;
                if (side == 2) y = l.y0;
                if (side == 3) y = l.y1;
                bool lonely = true;
                for (int yy = y - 1; yy <= y + 1; yy++)
                    for (int xx = x - 1; xx <= x + 1; xx++) {
                        ObjectInfo o = ClassifyObject(a_, m_.At(1, xx, yy));
                        if (o.cls == OC_STATIC && StaticRowKind(a_, o.row) == SK_BLOCK) lonely = false;
                        if (IsDoorCode(m_.At(0, xx, yy)) || IsResv(xx, yy)) lonely = false;
                    }
                if (lonely) put(x, y, k % 2 ? styleBlock2 : styleBlock);
            }
        }
        // Pillars in large halls.
        if (kinds_[size_t(i)] == K_HALL && rng_.Chance(60)) {
            int prow = rng_.Chance(50) ? 7 : styleBlock;
            for (int y = l.y0 + 2; y <= l.y1 - 2; y += 4)
                for (int x = l.x0 + 2; x <= l.x1 - 2; x += 4) put(x, y, prow);
        }
        if (rng_.Chance(50)) {
            int x, y;
            if (RandomTile(i, 0, x, y)) put(x, y, dressRows[rng_.Below(int(dressRows.size()))]);
        }
        // Supplies and treasure.
        int x, y;
        if (rng_.Chance(28) && RandomTile(i, 0, x, y)) put(x, y, rng_.Chance(60) ? 24 : 25);
        if (rng_.Chance(32) && RandomTile(i, 0, x, y)) put(x, y, a_ || rng_.Chance(70) ? 26 : 49);
        if (rng_.Chance(12) && RandomTile(i, 0, x, y)) put(x, y, 6);
        if (rng_.Chance(14) && RandomTile(i, 0, x, y)) put(x, y, 29 + rng_.Below(3));
        if (r == L_SECRET) {
            int n = rng_.Range(3, 6);
            for (int k = 0; k < n; k++)
                if (RandomTile(i, 0, x, y)) put(x, y, 29 + rng_.Below(4));
            if (rng_.Chance(30) && RandomTile(i, 0, x, y)) put(x, y, 33);
            if (rng_.Chance(35) && RandomTile(i, 0, x, y)) put(x, y, 28);
            if (RandomTile(i, 0, x, y)) put(x, y, 25);
        }
        if (machinegun && r == L_ROOM && RandomTile(i, 0, x, y)) {
            put(x, y, 27);
            machinegun = false;
        }
    }
}

// The part of the grid the level is laid out in: from about a third of it to nearly all, in
// varied proportions; the first level of an episode is a small one.
Leaf Builder::Footprint() {
    const bool first = a_ ? slot_ % 10 == 0 : slot_ == 0;
    const int percent = first ? rng_.Range(34, 40) : rng_.Range(36, 94);
    const double area = percent / 100.0 * kMapArea, aspect = rng_.Range(75, 133) / 100.0;
    const int w = std::clamp(int(std::lround(std::sqrt(area * aspect))), 36, 62);
    const int h = std::clamp(int(std::lround(area / w)), 36, 62);
    const int x0 = 1 + rng_.Below(62 - w + 1), y0 = 1 + rng_.Below(62 - h + 1);
    return Leaf{x0, y0, x0 + w - 1, y0 + h - 1};
}

bool Builder::Build(MapPlanes &out) {
    m_ = MapPlanes{};
    resv_.assign(kMapArea, 0);
    int themeIndex = a_ ? (slot_ / 10 + slot_ % 10) % 4 : (slot_ / 3) % 4;
    theme_ = kThemes[themeIndex];
    grainSide_ = rng_.Range(12, 18);
    grainArea_ = rng_.Range(40, 110);
    grainSmall_ = rng_.Range(5, 30);
    Split(Footprint(), 0);
    if (leaves_.size() < 6) return false;
    FindEdges();
    MakeTree();
    if (!PickSpecials()) {
        if (std::getenv("MKDATA_TRACE")) std::fprintf(stderr, "  no specials\n");
        return false;
    }
    if (!PickLocks()) return false;
    AddLoops();
    ChooseRoomKinds();
    ChooseEdgeTypes();
    if (!AssignAreas()) return false;
    Carve();
    PlaceKeysAndSpecials();
    Populate();
    Decorate();
    char name[32];
    if (a_) std::snprintf(name, sizeof name, "E%d Level %d", slot_ / 10 + 1, slot_ % 10 + 1);
    else std::snprintf(name, sizeof name, "Level %d", slot_ + 1);
    m_.name = name;
    std::vector<Problem> problems;
    CheckMap(a_, slot_, role_, m_, problems);
    if (!problems.empty()) {
        if (std::getenv("MKDATA_TRACE")) std::fprintf(stderr, "  %s\n", FormatProblem(problems[0]).c_str());
        return false;
    }
    if (std::getenv("MKDATA_TRACE")) {
        int tally[6] = {}, marks = 0;
        for (size_t i = 0; i < kinds_.size(); i++) tally[kinds_[i]]++, marks += landmark_[i];
        std::fprintf(stderr, "  planned: %d rooms %d halls %d pillared %d courtyards %d corridors %d mazes, %d landmarks\n",
                     tally[0], tally[1], tally[2], tally[3], tally[4], tally[5], marks);
        for (size_t i = 0; i < kinds_.size(); i++)
            if (landmark_[i])
                std::fprintf(stderr, "  landmark (%d,%d)-(%d,%d) walls %d\n", leaves_[i].x0, leaves_[i].y0, leaves_[i].x1,
                             leaves_[i].y1, leafWall_[i]);
    }
    out = m_;
    return true;
}

}  // namespace

namespace {

// Tries seed after seed until a level is valid and passes the caller's extra test, if there is
// one. The seed depends only on name, slot and attempt, so repeated runs give the same level.
MapPlanes GenerateAccepted(const SetInfo &set, int slot,
                           const std::function<bool(const MapPlanes &)> &accept) {
    // Build A sets share their levels: qv1 is the first episode of qv3 and qv6.
    std::string seedName = set.buildA ? std::string("drelkast") : set.name;
    for (uint64_t attempt = 0; attempt < 600; attempt++) {
        // 600 attempts stay below the factor of 1000, so slots do not share numbers: slot 3 ends
        // at 3599 and slot 4 begins at 4000.
        Builder b(set, slot, HashSeed(seedName, uint64_t(slot) * 1000 + attempt));
        MapPlanes m;
        if (b.Build(m) && (!accept || accept(m))) {
            if (std::getenv("MKDATA_TRACE")) std::fprintf(stderr, "%s slot %d: attempt %d\n", set.name.c_str(), slot, int(attempt));
            return m;
        }
    }
    // There is no usable result to return at this point, so the program stops.
    std::fprintf(stderr, "talvorn-mkdata: no valid level for %s slot %d\n", set.name.c_str(), slot);
    std::abort();
}

}  // namespace

// Applies no test across maps, so for slot 20 of build B it may return a different map than
// GenerateMaps.
MapPlanes GenerateLevel(const SetInfo &set, int slot) { return GenerateAccepted(set, slot, nullptr); }

// Goes through the slots in ascending order, because the test for slot 20 needs the twenty maps
// before it.
std::vector<MapPlanes> GenerateMaps(const SetInfo &set) {
    std::vector<MapPlanes> maps;
    for (int s = 0; s < set.mapSlots; s++) {
        if (!set.buildA && s == 20) {
            // The relic of map 17 carries the player to the same place on map 20.
            std::vector<bool> present(21, true);
            // The candidate is appended to a copy of the earlier maps, which puts it at index 20,
            // and the set is then checked together. A mismatch rejects only the candidate; the
            // earlier maps stay as they are.
            maps.push_back(GenerateAccepted(set, s, [&](const MapPlanes &m) {
                std::vector<MapPlanes> both = maps;
                both.push_back(m);
                std::vector<Problem> problems;
                CheckMapSet(false, both, present, 21, problems);
                return problems.empty();
            }));
            continue;
        }
        maps.push_back(GenerateLevel(set, s));
    }
    return maps;
}

}  // namespace mkdata
