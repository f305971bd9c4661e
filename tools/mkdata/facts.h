// What the engine makes of map codes, per build: the facts both the level generator and the
// checker rely on.
#pragma once

#include <cstdint>

namespace mkdata {

// Plane 0.
constexpr int kNumWallCodes = 48;  // wall codes 1..48 have pages; 49..63 are never used
constexpr int kExitSwitch = 21;
constexpr int kExitThrown = 22;
constexpr int kAmbush = 106;
constexpr int kAreaBase = 107;
// Area codes run from 107 to 143, and area 0 is code 107. The ambush code 106 sits just below the
// range, so IsFloorCode does not count it as floor.
constexpr int kMaxArea = 143;  // 37 areas
// Twelve codes: two orientations for each of the six lock numbers 0..5.
constexpr int kDoorFirst = 90, kDoorLast = 101;
constexpr int kMaxDoors = 64;
constexpr int kMaxStatics = 399;

// Plane 1.
constexpr int kPushWallMarker = 98;
constexpr int kVictoryTile = 99;
// These numbers, like 98 and 99, also fall in the door range of plane 0, so a code means something
// only together with its plane.
constexpr int kArrowFirst = 90, kArrowLast = 97;

// Wider than kNumWallCodes on purpose of meaning: codes 49..63 count as walls here although they
// have no pages. Code 0 is not a wall.
inline bool IsWallCode(int c) { return c >= 1 && c <= 63; }
inline bool IsDoorCode(int c) { return c >= kDoorFirst && c <= kDoorLast; }
// Orientation is the lowest bit, even for vertical. The answer has meaning only for a code that
// passes IsDoorCode.
inline bool DoorVertical(int c) { return (c & 1) == 0; }
// Each lock owns an even and odd pair, so the base to subtract depends on orientation. Code 94
// gives (94 - 90) / 2 = 2 and code 95 gives (95 - 91) / 2 = 2.
inline int DoorLock(int c) { return DoorVertical(c) ? (c - 90) / 2 : (c - 91) / 2; }
// Inverse of DoorVertical and DoorLock: a horizontal door with lock 2 is 91 + 4 = 95. The lock
// must be 0..5, since nothing here stops a larger one from running past kDoorLast.
inline int DoorCode(bool vertical, int lock) { return (vertical ? 90 : 91) + 2 * lock; }
inline bool IsFloorCode(int c) { return c >= kAreaBase && c <= kMaxArea; }

enum StaticKind {
    SK_DRESSING, SK_BLOCK, SK_DOGFOOD, SK_KEY1, SK_KEY2, SK_FOOD, SK_FIRSTAID, SK_CLIP,
    SK_MACHINEGUN, SK_CHAINGUN, SK_TREASURE1, SK_TREASURE2, SK_TREASURE3, SK_TREASURE4,
    SK_FULLHEAL, SK_GIBS, SK_AMMOBOX, SK_RELIC, SK_USEDCLIP, SK_END
};

// Rows of the statics table (object code 23 + row).
inline int NumStaticRows(bool buildA) { return buildA ? 50 : 54; }
// Must agree with lastStatic in ClassifyObject: 23 + 49 = 72 in build A and 23 + 51 = 74 in build
// B. Build B's rows 52 and 53 therefore exist in the table but have no object code.
inline int MapStaticRows(bool buildA) { return buildA ? 50 : 52; }  // rows reachable from a map
// Rows not listed fall through to SK_BLOCK, and so does a row outside the table, so the caller
// must keep row within 0..NumStaticRows - 1.
inline StaticKind StaticRowKind(bool buildA, int row) {
    switch (row) {
    case 0: case 4: case 9: case 14: case 19: case 23: case 41: case 42: case 43: case 47:
        return SK_DRESSING;
    case 6: return SK_DOGFOOD;
    case 15: return buildA ? SK_DRESSING : SK_BLOCK;
    case 20: return SK_KEY1;
    case 21: return SK_KEY2;
    case 24: return SK_FOOD;
    case 25: return SK_FIRSTAID;
    case 26: return SK_CLIP;
    case 27: return SK_MACHINEGUN;
    case 28: return SK_CHAINGUN;
    case 29: return SK_TREASURE1;
    case 30: return SK_TREASURE2;
    case 31: return SK_TREASURE3;
    case 32: return SK_TREASURE4;
    case 33: return SK_FULLHEAL;
    case 34: case 38: return SK_GIBS;
    case 40: return buildA ? SK_BLOCK : SK_DRESSING;
    case 44: return buildA ? SK_DRESSING : SK_BLOCK;
    // Both builds close their table with the used clip and then the end row, but at different
    // places: rows 48 and 49 in build A, rows 52 and 53 in build B.
    case 48: return buildA ? SK_USEDCLIP : SK_BLOCK;
    case 49: return buildA ? SK_END : SK_AMMOBOX;
    case 50: return SK_BLOCK;
    case 51: return SK_RELIC;
    case 52: return SK_USEDCLIP;
    case 53: return SK_END;
    default: return SK_BLOCK;
    }
}

// Object-plane codes.
enum ObjectClass {
    OC_NONE, OC_START, OC_STATIC, OC_ARROW, OC_SECRET, OC_VICTORY, OC_STAND, OC_PATROL,
    OC_DEADGUARD, OC_BOSS, OC_GHOST, OC_STANDDOG, OC_INVALID
};
enum BossKind {
    BOSS_NONE,
    // build A
    BOSS_GUNNER, BOSS_MORLUNE, BOSS_DECOY, BOSS_ARMOR, BOSS_ONDRITH, BOSS_VENOM, BOSS_BULK,
    // build B
    BOSS_SPECTRE, BOSS_HERALD, BOSS_DOVAR, BOSS_BRUTE, BOSS_KRELL, BOSS_REAVER
};

// Read cls first, because it decides which other fields were filled in. The rest keep their
// defaults: a boss, for example, has no enemy number, tier or facing.
struct ObjectInfo {
    ObjectClass cls = OC_NONE;
    int enemy = -1;     // 0 guard, 1 officer, 2 trooper, 3 dog, 8 mutant
    int tier = 0;       // minimum difficulty 0, 2 or 3
    int dir = 0;        // facing 0..3 east north west south (enemies), arrow 0..7, start 0..3
    BossKind boss = BOSS_NONE;
    int row = -1;       // statics row
};

// The first matching test wins, going from the shared ranges to the enemy groups and then to the
// single codes that differ by build. Code 183 lies in the group starting at 180, so it is a
// standing guard of tier 3 with facing 3. Code 0 gives OC_NONE, while an unknown code gives
// OC_INVALID.
inline ObjectInfo ClassifyObject(bool buildA, int c) {
    ObjectInfo o;
    if (c == 0) return o;
    if (c >= 19 && c <= 22) { o.cls = OC_START; o.dir = c - 19; return o; }
    int lastStatic = buildA ? 72 : 74;
    if (c >= 23 && c <= lastStatic) { o.cls = OC_STATIC; o.row = c - 23; return o; }
    if (c >= kArrowFirst && c <= kArrowLast) { o.cls = OC_ARROW; o.dir = c - 90; return o; }
    if (c == kPushWallMarker) { o.cls = OC_SECRET; return o; }
    if (c == kVictoryTile) { o.cls = buildA ? OC_VICTORY : OC_INVALID; return o; }
    struct Group { int first; int enemy; bool patrol; int tier; };
    // Each entry covers four codes in a row, one for each facing. The gaps between entries matter:
    // 124, 125, 142, 143, 160 and others hold the single codes tested further down.
    static const Group groups[] = {
        {108, 0, false, 0}, {112, 0, true, 0}, {116, 1, false, 0}, {120, 1, true, 0},
        {126, 2, false, 0}, {130, 2, true, 0}, {134, 3, false, 0}, {138, 3, true, 0},
        {144, 0, false, 2}, {148, 0, true, 2}, {152, 1, false, 2}, {156, 1, true, 2},
        {162, 2, false, 2}, {166, 2, true, 2}, {170, 3, false, 2}, {174, 3, true, 2},
        {180, 0, false, 3}, {184, 0, true, 3}, {188, 1, false, 3}, {192, 1, true, 3},
        {198, 2, false, 3}, {202, 2, true, 3}, {206, 3, false, 3}, {210, 3, true, 3},
        {216, 8, false, 0}, {220, 8, true, 0}, {234, 8, false, 2}, {238, 8, true, 2},
        {252, 8, false, 3}, {256, 8, true, 3},
    };
    for (const Group &g : groups) {
        if (c >= g.first && c < g.first + 4) {
            o.enemy = g.enemy;
            o.tier = g.tier;
            o.dir = c - g.first;
            // Only a standing dog gets a class of its own; a patrolling dog is OC_PATROL like the
            // other patrols and is told apart by enemy == 3.
            o.cls = g.enemy == 3 && !g.patrol ? OC_STANDDOG : (g.patrol ? OC_PATROL : OC_STAND);
            return o;
        }
    }
    if (c == 124) { o.cls = OC_DEADGUARD; return o; }
    // Set ahead of the switches so that each boss case needs to fill in just the kind. A code that
    // matches no case drops out below, where this is overwritten with OC_INVALID.
    o.cls = OC_BOSS;
    if (buildA) {
        switch (c) {
        case 160: o.boss = BOSS_DECOY; return o;
        case 178: o.boss = BOSS_ARMOR; return o;
        case 179: o.boss = BOSS_BULK; return o;
        case 196: o.boss = BOSS_MORLUNE; return o;
        case 197: o.boss = BOSS_ONDRITH; return o;
        case 214: o.boss = BOSS_GUNNER; return o;
        case 215: o.boss = BOSS_VENOM; return o;
        // Four codes share one class with nothing to tell them apart, and boss stays BOSS_NONE.
        case 224: case 225: case 226: case 227: o.cls = OC_GHOST; return o;
        }
    } else {
        switch (c) {
        case 106: o.boss = BOSS_SPECTRE; return o;
        case 107: o.boss = BOSS_HERALD; return o;
        case 125: o.boss = BOSS_DOVAR; return o;
        case 142: o.boss = BOSS_BRUTE; return o;
        case 143: o.boss = BOSS_KRELL; return o;
        case 161: o.boss = BOSS_REAVER; return o;
        }
    }
    o.cls = OC_INVALID;
    return o;
}

// Inverse of the group table in ClassifyObject, so the two must change together. A patrolling
// officer of tier 2 with facing 3 is 152 + 4 + 3 = 159. A tier other than 0 or 2 is taken as 3, an
// enemy outside 0..3 as the mutant, and dir must be 0..3 or the code slips into the next group.
inline int EnemyCode(int enemy, bool patrol, int tier, int dir) {
    int base = 0;
    switch (enemy) {
    case 0: base = tier == 0 ? 108 : tier == 2 ? 144 : 180; break;
    case 1: base = tier == 0 ? 116 : tier == 2 ? 152 : 188; break;
    case 2: base = tier == 0 ? 126 : tier == 2 ? 162 : 198; break;
    case 3: base = tier == 0 ? 134 : tier == 2 ? 170 : 206; break;
    default: base = tier == 0 ? 216 : tier == 2 ? 234 : 252; break;
    }
    return base + (patrol ? 4 : 0) + dir;
}

// Needs no build argument because no two kinds share a code. BOSS_NONE gives 0, which
// ClassifyObject reads as an empty cell.
inline int BossCode(BossKind b) {
    switch (b) {
    case BOSS_GUNNER: return 214;
    case BOSS_MORLUNE: return 196;
    case BOSS_DECOY: return 160;
    case BOSS_ARMOR: return 178;
    case BOSS_ONDRITH: return 197;
    case BOSS_VENOM: return 215;
    case BOSS_BULK: return 179;
    case BOSS_SPECTRE: return 106;
    case BOSS_HERALD: return 107;
    case BOSS_DOVAR: return 125;
    case BOSS_BRUTE: return 142;
    case BOSS_KRELL: return 143;
    case BOSS_REAVER: return 161;
    default: return 0;
    }
}

// Bosses whose death drops the first key.
inline bool BossDropsKey(BossKind b) {
    // RoleOf also uses this list: in build A a boss level gets the victory tile exactly when its
    // boss is in it.
    return b == BOSS_GUNNER || b == BOSS_ONDRITH || b == BOSS_DOVAR || b == BOSS_BRUTE ||
           b == BOSS_KRELL || b == BOSS_REAVER;
}
inline bool BossFiresRockets(BossKind b) {
    return b == BOSS_VENOM || b == BOSS_BULK || b == BOSS_KRELL || b == BOSS_REAVER;
}

// What a level slot is for.
struct LevelRole {
    // The defaults describe an ordinary level, so RoleOf sets only what departs from one.
    bool normalExit = true;    // has an exit switch with ordinary floor in front
    bool secretExit = false;   // has an exit switch with area 0 in front
    BossKind boss = BOSS_NONE; // boss the level must hold
    bool victoryTile = false;  // ends through a gold door and the victory tile
    bool relic = false;        // build B level 17
    bool finalMap = false;     // build B map 20
    bool secretLevel = false;
};

// In build A the slot is episode * 10 + level and must be 0..59, as the episode indexes tables of
// six. Slot 26 is episode 2, level 6, which matches secretOn[2] and gets a secret exit beside its
// normal one. In build B, slots not named below keep the defaults.
inline LevelRole RoleOf(bool buildA, int slot) {
    LevelRole r;
    if (buildA) {
        int ep = slot / 10, lev = slot % 10;
        static const int secretOn[6] = {0, 0, 6, 2, 4, 2};
        static const BossKind bosses[6] = {BOSS_GUNNER, BOSS_MORLUNE, BOSS_ARMOR,
                                           BOSS_VENOM, BOSS_ONDRITH, BOSS_BULK};
        if (lev == secretOn[ep]) r.secretExit = true;
        if (lev == 8) {
            r.normalExit = false;
            r.boss = bosses[ep];
            r.victoryTile = BossDropsKey(r.boss);
        }
        if (lev == 9) {
            r.secretLevel = true;
            // Slot 29 is a secret level that also holds a boss, yet it keeps its normal exit.
            if (ep == 2) r.boss = BOSS_DECOY;
        }
    } else {
        if (slot == 3 || slot == 11) r.secretExit = true;
        // Slots 4, 9 and 15 hold a boss and still end at an exit switch; 17 and 20 turn the normal
        // exit off.
        if (slot == 4) r.boss = BOSS_DOVAR;
        if (slot == 9) r.boss = BOSS_KRELL;   // the grizzled gunner's caption follows map 9
        if (slot == 15) r.boss = BOSS_BRUTE;  // "the brute is beaten!" follows map 15
        if (slot == 17) {
            r.boss = BOSS_REAVER;
            r.relic = true;
            r.normalExit = false;
        }
        if (slot == 18 || slot == 19) {
            r.secretLevel = true;
            r.boss = BOSS_SPECTRE;
        }
        if (slot == 20) {
            r.boss = BOSS_HERALD;
            r.finalMap = true;
            r.normalExit = false;
        }
    }
    return r;
}

}  // namespace mkdata
