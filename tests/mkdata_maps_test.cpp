// The data-set builder's maps: the writer round-trips through the engine's loader, generated
// levels pass every level rule, and each rule catches a map that breaks it.
#include <cstring>
#include <algorithm>
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "ca.h"
#include "levels.h"
#include "map_writer.h"
#include "maprules.h"
#include "testutil.h"

namespace {

using namespace mkdata;

std::vector<Problem> Check(bool buildA, int slot, const MapPlanes &m) {
    std::vector<Problem> problems;
    // The role that RoleOf gives the slot decides what the map must contain, so the same map can
    // pass in one slot and fail in another.
    CheckMap(buildA, slot, RoleOf(buildA, slot), m, problems);
    return problems;
}

std::string Describe(const std::vector<Problem> &problems) {
    std::string s;
    for (const Problem &p : problems) s += FormatProblem(p) + "\n";
    return s;
}

// A small level that passes every rule for slot 1 (an ordinary level with an exit switch):
// two rooms joined by a gold-locked door, the key in the first room, an elevator east of the
// second, a patrol loop, an ambush, and a secret room behind a push wall.
MapPlanes ValidFixture() {
    MapPlanes m;
    // The level starts as solid wall and the rooms are carved out of it, so whatever is not filled
    // below stays closed, the outer ring included.
    for (int i = 0; i < kMapArea; i++) m.plane[0][i] = 1;
    // Both corners are included: fill(1, 1, 10, 10, ...) covers 10 by 10 tiles.
    auto fill = [&](int x0, int y0, int x1, int y1, int code) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) m.At(0, x, y) = uint16_t(code);
    };
    // A floor code is 107 plus the area number, so 108 is area 1 and 110 is area 3. Areas may
    // touch only through a door, which is why each room beyond a door has its own code.
    fill(1, 1, 10, 10, 108);    // room A, area 1
    fill(12, 1, 20, 10, 109);   // room B, area 2
    fill(1, 12, 10, 15, 108);   // secret room, area 1
    // Sits between (10, 5) and (12, 5). The untouched walls at (11, 4) and (11, 6) are its jambs;
    // the door cases below remove one of these parts at a time.
    m.At(0, 11, 5) = 92;        // gold-locked door, passage east-west
    m.At(0, 21, 5) = 100;       // elevator door
    fill(22, 5, 23, 5, 110);    // elevator hall, area 3
    m.At(0, 24, 5) = 21;        // exit switch, met from the west
    m.At(1, 5, 5) = 20;         // player start facing east
    // In plane 1, 23 plus n places static object n; the gold key is static 20.
    m.At(1, 2, 2) = 23 + 20;    // gold key
    m.At(1, 8, 8) = 108;        // standing guard
    m.At(0, 3, 8) = 106;        // ambush tile with a guard on it
    m.At(1, 3, 8) = 109;
    // Each arrow turns the guard towards the next one: (13, 2) east to (19, 2), south to (19, 9),
    // west to (13, 9), north to the start. Taking one away breaks the loop.
    m.At(1, 13, 2) = 90;        // patrol loop in room B: east, south, west, north
    m.At(1, 19, 2) = 96;
    m.At(1, 19, 9) = 94;
    m.At(1, 13, 9) = 92;
    m.At(1, 15, 2) = 112;       // patrolling guard heading east
    // The mark goes into plane 1 while plane 0 keeps its wall there. Pushed south from (5, 10) the
    // block needs (5, 12) free, the tile that a case below obstructs.
    m.At(1, 5, 11) = 98;        // push wall into the secret room
    m.At(1, 6, 14) = 23 + 31;   // treasure
    return m;
}

TEST(MapRules, FixtureIsValidInBothBuilds) {
    MapPlanes m = ValidFixture();
    EXPECT_TRUE(Check(true, 1, m).empty()) << Describe(Check(true, 1, m));
    EXPECT_TRUE(Check(false, 1, m).empty()) << Describe(Check(false, 1, m));
}

// buildA and slot choose the rules the map is checked against, so a case can also fail by its slot
// alone, with a breakIt that does nothing.
struct BrokenCase {
    const char *name;
    bool buildA;
    int slot;
    std::function<void(MapPlanes &)> breakIt;
    const char *rule;
};

// The same inclusive rectangle as in ValidFixture, but for either plane and usable from the
// capture-less lambdas of the tables.
void Fill(MapPlanes &m, int plane, int x0, int y0, int x1, int y1, int code) {
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) m.At(plane, x, y) = uint16_t(code);
}

// Each entry edits a fresh ValidFixture. On boss slots the fixture's exit switch at (24, 5) is
// mostly turned back into wall first, since a switch there is a fault of its own.
const BrokenCase kBroken[] = {
    {"no start", true, 1, [](MapPlanes &m) { m.At(1, 5, 5) = 0; }, "start"},
    {"two starts", true, 1, [](MapPlanes &m) { m.At(1, 6, 6) = 19; }, "start"},
    {"start on a wall", true, 1, [](MapPlanes &m) { m.At(0, 5, 5) = 1; }, "start"},
    {"hole in the ring", true, 1, [](MapPlanes &m) { m.At(0, 0, 5) = 108; }, "ring"},
    {"door in the ring", true, 1, [](MapPlanes &m) { m.At(0, 5, 0) = 91; }, "ring"},
    {"forbidden wall code", true, 1, [](MapPlanes &m) { m.At(0, 40, 40) = 70; }, "code"},
    {"floor without area", true, 1, [](MapPlanes &m) { m.At(0, 7, 7) = 0; }, "code"},
    {"standing dog", true, 1, [](MapPlanes &m) { m.At(1, 8, 9) = 134; }, "object"},
    {"object in a wall", true, 1, [](MapPlanes &m) { m.At(1, 30, 30) = 23 + 2; }, "object"},
    {"victory code in build B", false, 1, [](MapPlanes &m) { m.At(1, 7, 7) = 99; }, "object"},
    {"areas meet without a door", true, 1, [](MapPlanes &m) { m.At(0, 7, 7) = 111; }, "area"},
    {"door jamb missing", true, 1, [](MapPlanes &m) { m.At(0, 11, 4) = 108; }, "door"},
    {"door side walled", true, 1, [](MapPlanes &m) { m.At(0, 10, 5) = 1; }, "door"},
    {"more than 64 doors", true, 1,
     [](MapPlanes &m) {
         // Seven rows of 30 doors make 210. Each door has floor to its north and south and wall on
         // both sides, so every one is well formed and only the number is wrong.
         for (int row = 30; row <= 54; row += 4) {
             Fill(m, 0, 2, row, 61, row, 112);
             Fill(m, 0, 2, row + 2, 61, row + 2, 112);
             for (int x = 2; x <= 60; x += 2) m.At(0, x, row + 1) = 91;
         }
     },
     "doors"},
    {"key missing", true, 1, [](MapPlanes &m) { m.At(1, 2, 2) = 0; }, "lock"},
    {"lock no key opens", true, 1, [](MapPlanes &m) { m.At(0, 11, 5) = 96; }, "lock"},
    {"no exit switch", true, 1, [](MapPlanes &m) { m.At(0, 24, 5) = 1; }, "exit"},
    {"exit switch met from the north only", true, 1,
     [](MapPlanes &m) {
         // The switch moves to the north side of hall tile (23, 5), so the player would face it
         // along the north-south line instead of from the west.
         m.At(0, 24, 5) = 1;
         m.At(0, 23, 4) = 21;
     },
     "exit"},
    {"exit behind a wall", true, 1, [](MapPlanes &m) { m.At(0, 21, 5) = 1; }, "exit"},
    {"way to the exit only through a push wall", true, 1,
     [](MapPlanes &m) {
         m.At(0, 11, 5) = 1;  // the gold door becomes a push wall
         m.At(1, 11, 5) = 98;
         m.At(1, 2, 2) = 0;
     },
     "exit"},
    {"key to the exit only behind a push wall", true, 1,
     [](MapPlanes &m) {
         // The key moves into the secret room, whose one entrance is the push wall at (5, 11),
         // while the gold door on the way to the exit stays locked.
         m.At(1, 2, 2) = 0;
         m.At(1, 3, 13) = 23 + 20;
     },
     "exit"},
    {"switch on a boss level", true, 8, [](MapPlanes &m) { m.At(1, 16, 6) = 214; }, "exit"},
    {"area 0 where no secret exit is", true, 1, [](MapPlanes &m) { m.At(0, 22, 5) = 107; m.At(0, 23, 5) = 107; },
     "secretexit"},
    {"secret exit missing", true, 0, [](MapPlanes &) {}, "secretexit"},
    {"push wall blocked behind", true, 1, [](MapPlanes &m) { m.At(1, 5, 12) = 23 + 1; }, "pushwall"},
    {"push wall on floor", true, 1, [](MapPlanes &m) { m.At(1, 7, 3) = 98; }, "pushwall"},
    {"ambush without floor", true, 1, [](MapPlanes &m) { m.At(0, 40, 20) = 106; }, "ambush"},
    {"patrol facing a wall", true, 1, [](MapPlanes &m) { m.At(1, 15, 2) = 113; }, "patrol"},
    {"patrol arrow missing", true, 1, [](MapPlanes &m) { m.At(1, 19, 2) = 0; }, "patrol"},
    {"too many statics", true, 1,
     [](MapPlanes &m) {
         // Gives 62 by 11 floor tiles, room for all objects: the last one, i = 399, lands at x = 1
         // + 27 = 28, y = 30 + 6 = 36. Without the floor they would break the object rule instead.
         Fill(m, 0, 1, 30, 62, 40, 108);
         for (int i = 0; i < 400; i++) m.At(1, 1 + i % 62, 30 + i / 62) = 23;
     },
     "statics"},
    {"too many actors", true, 1,
     [](MapPlanes &m) {
         Fill(m, 0, 1, 30, 62, 40, 108);
         // These come on top of the fixture's three guards, 114 actors in all.
         for (int i = 0; i < 111; i++) m.At(1, 1 + i % 62, 30 + i / 62) = 108;
     },
     "actors"},
    {"boss missing", true, 8, [](MapPlanes &m) { m.At(0, 24, 5) = 1; }, "boss"},
    {"boss out of reach", true, 48,
     [](MapPlanes &m) {
         m.At(0, 24, 5) = 1;
         // A room of 6 by 6 tiles with neither door nor push wall. The boss stands on proper floor
         // but cannot be reached.
         Fill(m, 0, 40, 40, 45, 45, 112);
         m.At(1, 42, 42) = 197;
     },
     "reach"},
    {"boss on an ordinary level", true, 1, [](MapPlanes &m) { m.At(1, 16, 6) = 214; }, "boss"},
    {"two of the level's bosses", true, 18,
     [](MapPlanes &m) {
         m.At(0, 24, 5) = 1;
         m.At(1, 16, 6) = 196;
         m.At(1, 17, 7) = 196;
     },
     "boss"},
    {"a boss of another episode", true, 18,
     [](MapPlanes &m) {
         // 196 is the boss that belongs in this slot, so the level has its own boss and the second
         // one, 214, is what is wrong.
         m.At(0, 24, 5) = 1;
         m.At(1, 16, 6) = 196;
         m.At(1, 17, 7) = 214;
     },
     "boss"},
    {"gold key on the floor though the boss drops it", true, 8,
     [](MapPlanes &m) {
         // The fixture's gold key at (2, 2) is left in place on purpose: together with this boss
         // there are two sources for it.
         m.At(0, 24, 5) = 1;
         m.At(1, 16, 6) = 214;
     },
     "boss"},
    {"victory tile on an ordinary level", true, 1, [](MapPlanes &m) { m.At(1, 7, 7) = 99; }, "victory"},
    {"victory tile without the corridor", true, 8,
     [](MapPlanes &m) {
         m.At(0, 24, 5) = 1;
         m.At(1, 16, 6) = 214;
         m.At(1, 7, 3) = 99;
     },
     "victory"},
    {"relic missing", false, 17, [](MapPlanes &m) { m.At(0, 24, 5) = 1; m.At(1, 16, 6) = 161; }, "relic"},
    {"relic outside its level", false, 1, [](MapPlanes &m) { m.At(1, 7, 7) = 23 + 51; }, "relic"},
};

// Breaks the base map of each case and expects the case's rule among the problems found.
template <size_t N>
void ExpectEachCaught(const BrokenCase (&cases)[N], const std::function<MapPlanes(const BrokenCase &)> &base) {
    // The base map is made anew for every case, so the edits do not add up. Other rules may report
    // problems as well; the case passes once its own rule is among them.
    for (const BrokenCase &c : cases) {
        MapPlanes m = base(c);
        c.breakIt(m);
        std::vector<Problem> problems = Check(c.buildA, c.slot, m);
        bool found = false;
        for (const Problem &p : problems) found = found || p.rule == c.rule;
        EXPECT_TRUE(found) << c.name << ": expected rule " << c.rule << ", got\n" << Describe(problems);
    }
}

TEST(MapRules, EachRuleCatchesAMapThatBreaksIt) {
    ExpectEachCaught(kBroken, [](const BrokenCase &) { return ValidFixture(); });
}

TEST(MapRules, RelicNeedsFloorOnTheFinalMap) {
    // One map for each of the slots 0 to 20 of build B; the relic on map 17 and the final map 20
    // are checked against each other.
    std::vector<MapPlanes> maps(21, ValidFixture());
    std::vector<bool> present(21, true);
    maps[17].At(1, 7, 7) = 23 + 51;
    std::vector<Problem> problems;
    CheckMapSet(false, maps, present, 21, problems);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    // The same coordinates as the relic on map 17. The player arrives there on map 20, so the tile
    // has to be floor.
    maps[20].At(0, 7, 7) = 1;
    CheckMapSet(false, maps, present, 21, problems);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rule, "relic");
    present[4] = false;
    // The list still holds the relic problem from the check before, and CheckMapSet adds to what
    // it is given, so without this the count would be off.
    problems.clear();
    CheckMapSet(false, maps, present, 21, problems);
    EXPECT_EQ(problems.size(), 2u);  // the empty slot and the relic
}

// The fixture made a boss level of build B: the boss waits in room A with two pillars for
// cover, first aid and a clip; a boss that drops the gold key takes the key's place, and on
// map 17 the relic lies behind the gold door instead of the exit.
MapPlanes BossHallFixture(int slot, int bossCode) {
    MapPlanes m = ValidFixture();
    // The boss code goes into plane 1. There 107 means the herald, while in plane 0 the same
    // number is a floor code.
    m.At(1, 8, 3) = uint16_t(bossCode);
    m.At(1, 3, 3) = 23 + 7;   // pillars
    m.At(1, 7, 6) = 23 + 7;
    m.At(1, 2, 9) = 23 + 25;  // first aid
    m.At(1, 4, 9) = 23 + 26;  // clip
    // Every boss but the herald drops the gold key, so the one on the floor must go. The gold door
    // then opens only after the boss has fallen, which the bossgate rule asks for.
    if (bossCode != 107) m.At(1, 2, 2) = 0;
    if (slot >= 17) m.At(0, 24, 5) = 1;  // no exit switch
    // Room B, east of the gold door, so the relic is out of reach until the boss has dropped the
    // key.
    if (slot == 17) m.At(1, 15, 5) = 23 + 51;
    return m;
}

TEST(MapRules, BossLevelsOfBuildBHoldTheirBossInAHallFitToFightIn) {
    // The warlords by the captions of their maps, the herald on the last map.
    const std::pair<int, int> bosses[] = {{4, 125}, {9, 143}, {15, 142}, {17, 161}, {20, 107}};
    for (auto [slot, code] : bosses) {
        MapPlanes m = BossHallFixture(slot, code);
        EXPECT_TRUE(Check(false, slot, m).empty()) << slot << "\n" << Describe(Check(false, slot, m));
    }
}

// The base is the hall of slot 4 with boss 125, or of slot 17 with boss 161. The slot 9 entry
// needs no edit: it checks the slot 4 hall where boss 143 is expected.
const BrokenCase kBrokenHall[] = {
    {"boss missing", false, 4, [](MapPlanes &m) { m.At(1, 8, 3) = 0; }, "boss"},
    {"another level's boss", false, 9, [](MapPlanes &) {}, "boss"},
    {"hall without cover", false, 4, [](MapPlanes &m) { m.At(1, 3, 3) = m.At(1, 7, 6) = 0; }, "cover"},
    {"no health in the hall", false, 4, [](MapPlanes &m) { m.At(1, 2, 9) = 0; }, "supplies"},
    {"no ammunition in the hall", false, 4, [](MapPlanes &m) { m.At(1, 4, 9) = 0; }, "supplies"},
    {"first aid only behind a door", false, 4,
     [](MapPlanes &m) {
         m.At(1, 2, 9) = 0;
         // First aid is still on the level, but in room B behind the locked gold door, so it is no
         // help during the fight in room A.
         m.At(1, 15, 6) = 23 + 25;
     },
     "supplies"},
    {"boss in a cramped hall", false, 4,
     [](MapPlanes &m) {
         m.At(1, 8, 3) = 0;
         // The elevator hall is only two tiles, (22, 5) and (23, 5).
         m.At(1, 22, 5) = 125;
     },
     "arena"},
    {"boss met only through a push wall", false, 4,
     [](MapPlanes &m) {
         m.At(1, 8, 3) = 0;
         // The secret room is large enough to stand in, but its only entrance is the push wall at
         // (5, 11).
         m.At(1, 6, 13) = 125;
     },
     "reach"},
    {"exit open before the boss falls", false, 4, [](MapPlanes &m) { m.At(0, 11, 5) = 90; }, "bossgate"},
    {"relic open before the boss falls", false, 17, [](MapPlanes &m) { m.At(0, 11, 5) = 90; }, "bossgate"},
};

TEST(MapRules, EachBossHallRuleCatchesAMapThatBreaksIt) {
    ExpectEachCaught(kBrokenHall, [](const BrokenCase &c) {
        return c.slot == 17 ? BossHallFixture(17, 161) : BossHallFixture(4, 125);
    });
}

TEST(MapRules, HeraldIsMetFromWhereTheRelicSetsThePlayerDown) {
    std::vector<MapPlanes> maps(21, ValidFixture());
    std::vector<bool> present(21, true);
    maps[17].At(1, 7, 7) = 23 + 51;  // the player lands in room A of map 20
    // Still reachable, because the fixture's gold key lies in room A, where the player arrives.
    maps[20].At(1, 15, 5) = 107;     // the herald in room B, behind the gold door
    std::vector<Problem> problems;
    CheckMapSet(false, maps, present, 21, problems);
    EXPECT_TRUE(problems.empty()) << Describe(problems);
    maps[20].At(1, 15, 5) = 0;
    maps[20].At(1, 6, 13) = 107;  // behind the push wall
    // The list was empty after the first check, so it can be reused and must now hold exactly one
    // problem. A way that leads through a push wall does not count as reaching the herald.
    CheckMapSet(false, maps, present, 21, problems);
    ASSERT_EQ(problems.size(), 1u) << Describe(problems);
    EXPECT_EQ(problems[0].rule, "final");
}

TEST(GeneratedLevels, PassEveryRuleInEverySet) {
    for (const std::string &name : AllSetNames()) {
        SetInfo set;
        ASSERT_TRUE(FindSet(name, set));
        std::vector<MapPlanes> maps = GenerateMaps(set);
        ASSERT_EQ(int(maps.size()), set.mapSlots);
        std::vector<Problem> problems;
        // Rules for single maps come first, then those that span several maps; both add to one
        // list, so a failure shows all problems of the set together.
        for (int s = 0; s < set.mapSlots; s++) CheckMap(set.buildA, s, RoleOf(set.buildA, s), maps[s], problems);
        CheckMapSet(set.buildA, maps, std::vector<bool>(set.mapSlots, true), set.mapSlots, problems);
        EXPECT_TRUE(problems.empty()) << name << "\n" << Describe(problems);
    }
}

TEST(GeneratedLevels, FirstEpisodeIsSharedByTheBuildASets) {
    SetInfo qv1, qv6;
    FindSet("qv1", qv1);
    FindSet("qv6", qv6);
    // Compares all planes of the first ten slots; the map names are not looked at.
    for (int s = 0; s < 10; s++) EXPECT_EQ(GenerateLevel(qv1, s).plane, GenerateLevel(qv6, s).plane) << s;
}

// Every set's generated maps, made once for the tests of their content.
const std::vector<MapPlanes> &SetMaps(const std::string &name) {
    static std::map<std::string, std::vector<MapPlanes>> made;
    if (!made.count(name)) {
        SetInfo set;
        FindSet(name, set);
        made[name] = GenerateMaps(set);
    }
    return made[name];
}

bool IsEnemy(ObjectClass c) {
    return c == OC_STAND || c == OC_PATROL || c == OC_STANDDOG || c == OC_BOSS || c == OC_GHOST;
}

// A new player is not shot on arrival: no enemy in the first room nor within 8 tiles of the start,
// and the first level of each episode of build A holds at most 12 enemies at the easiest
// difficulty and 25 at the hardest.
TEST(GeneratedLevels, StartInCalmAndFirstLevelsAreGentle) {
    for (const std::string &name : AllSetNames()) {
        SetInfo set;
        FindSet(name, set);
        const std::vector<MapPlanes> &maps = SetMaps(name);
        for (int s = 0; s < set.mapSlots; s++) {
            const LevelShape shape = ShapeOf(set.buildA, maps[size_t(s)]);
            EXPECT_EQ(shape.startRoomEnemies, 0) << name << " map " << s;
            EXPECT_TRUE(shape.calm < 0 || shape.calm > 8) << name << " map " << s << ": an enemy " << shape.calm
                                                            << " tiles from the start";
            if (!set.buildA || s % 10 != 0) continue;
            int atDifficulty[4] = {};
            for (int i = 0; i < kMapArea; i++) {
                const ObjectInfo o = ClassifyObject(true, maps[size_t(s)].plane[1][size_t(i)]);
                if (IsEnemy(o.cls))
                    for (int d = o.tier; d < 4; d++) atDifficulty[d]++;
            }
            EXPECT_LE(atDifficulty[0], 12) << name << " map " << s;
            EXPECT_LE(atDifficulty[3], 25) << name << " map " << s;
            EXPECT_GT(atDifficulty[0], 0) << name << " map " << s;  // still something to fight
        }
    }
}

// Levels differ: some small, some spread over most of the grid, each with rooms of several kinds
// (mazes a minority) and one or two landmarks.
TEST(GeneratedLevels, DifferInSizeAndLayout) {
    for (const char *name : {"qv6", "avl", "av2", "av3"}) {
        SetInfo set;
        FindSet(name, set);
        const std::vector<MapPlanes> &maps = SetMaps(name);
        int smallest = 100, largest = 0, marked = 0;
        for (int s = 0; s < set.mapSlots; s++) {
            const LevelShape shape = ShapeOf(set.buildA, maps[size_t(s)]);
            smallest = std::min(smallest, shape.footprint);
            largest = std::max(largest, shape.footprint);
            EXPECT_GE(shape.footprint, 33) << name << " map " << s;
            int kinds = 0, rooms = 0;
            for (int k = 0; k < SHAPE_KINDS; k++) kinds += shape.rooms[k] > 0, rooms += shape.rooms[k];
            EXPECT_GE(kinds, 3) << name << " map " << s << ": " << FormatShape(shape);
            EXPECT_LE(shape.rooms[SHAPE_MAZE] * 5, rooms) << name << " map " << s << ": " << FormatShape(shape);
            // The reading of landmarks from the walls alone misses one now and then.
            marked += shape.landmarks >= 1 && shape.landmarks <= 2;
        }
        EXPECT_GE(marked * 10, set.mapSlots * 9) << name << ": " << marked << " of " << set.mapSlots
                                                 << " levels with one or two landmarks";
        EXPECT_LE(smallest, 40) << name;
        EXPECT_GE(largest, 75) << name;
    }
}

// The reading of a layout on a hand-built map: a hall, a pillared room, a courtyard, a corridor,
// a small maze and a landmark walled in a material of its own, joined by doors.
TEST(LevelShapeReading, TellsEachKindOfRoom) {
    MapPlanes m;
    for (int i = 0; i < kMapArea; i++) m.plane[0][i] = 1;
    auto fill = [&](int x0, int y0, int x1, int y1, int code) {
        for (int y = y0; y <= y1; y++)
            for (int x = x0; x <= x1; x++) m.At(0, x, y) = uint16_t(code);
    };
    fill(2, 2, 10, 10, 108);                                     // hall: 9 by 9, open
    fill(12, 2, 20, 10, 108);                                    // pillared: four pillars
    for (int p : {0, 1}) for (int q : {0, 1}) m.At(0, 14 + 4 * p, 4 + 4 * q) = 1;
    fill(22, 2, 32, 12, 108);                                    // courtyard round a 3 by 3 block
    fill(26, 6, 28, 8, 2);
    fill(2, 12, 20, 12, 108);                                    // corridor
    fill(12, 14, 18, 20, 108);                                   // a maze of 7 by 7 that winds back and forth
    fill(12, 15, 17, 15, 1), fill(13, 17, 18, 17, 1), fill(12, 19, 17, 19, 1);
    fill(19, 13, 27, 20, 43);                                    // landmark room in marble walls
    fill(20, 14, 26, 19, 108);
    m.At(0, 11, 5) = 90, m.At(0, 21, 5) = 90, m.At(0, 5, 11) = 92, m.At(0, 15, 13) = 92, m.At(0, 19, 14) = 90;
    m.At(1, 4, 4) = 20;                                          // start
    m.At(1, 8, 8) = 108;                                         // a guard 4 tiles off, in the hall
    const LevelShape shape = ShapeOf(true, m);
    EXPECT_EQ(shape.rooms[SHAPE_HALL], 1) << FormatShape(shape);
    EXPECT_EQ(shape.rooms[SHAPE_PILLARS], 1) << FormatShape(shape);
    EXPECT_EQ(shape.rooms[SHAPE_COURT], 1) << FormatShape(shape);
    EXPECT_EQ(shape.rooms[SHAPE_CORRIDOR], 1) << FormatShape(shape);
    EXPECT_EQ(shape.rooms[SHAPE_MAZE], 1) << FormatShape(shape);
    EXPECT_EQ(shape.rooms[SHAPE_ROOM], 1) << FormatShape(shape);  // the landmark, a plain room
    EXPECT_EQ(shape.landmarks, 1) << FormatShape(shape);
    EXPECT_EQ(shape.calm, 4);
    EXPECT_EQ(shape.startRoomEnemies, 1);
    EXPECT_EQ(shape.footprint, 31 * 19 * 100 / kMapArea);  // x 2..32, y 2..20
}

class MapWriter : public ::testing::Test {
  protected:
    // The engine's loader looks for maphead and gamemaps with this extension, so the tests have to
    // write the files under the same one.
    void SetUp() override { std::strcpy(extension, "tst"); }
    // Runs before the members are destroyed, so the engine lets go of its map file while the
    // scratch directory still exists.
    void TearDown() override { CAL_ShutdownMapFile(); }
    ScratchDir dir;
};

TEST_F(MapWriter, RoundTripsThroughTheEngineLoader) {
    SetInfo set;
    FindSet("avl", set);
    std::vector<MapPlanes> maps = GenerateMaps(set);
    MapFiles files = WriteMapFiles(maps);
    EXPECT_EQ(files.maphead.size(), 242u);
    WriteBytes("maphead.tst", files.maphead);
    WriteBytes("gamemaps.tst", files.gamemaps);
    CAL_SetupMapFile();
    for (int s = 0; s < NUMMAPS; s++) {
        // The engine has more slots than the set has maps; a slot past the last map must have no
        // header.
        if (s >= int(maps.size())) {
            EXPECT_EQ(mapheaderseg[s], nullptr) << s;
            continue;
        }
        ASSERT_NE(mapheaderseg[s], nullptr) << s;
        EXPECT_EQ(std::string(mapheaderseg[s]->name), maps[s].name);
        // The planes land in the shared mapsegs buffers, which the next map overwrites, so they
        // are compared within this pass. Only planes 0 and 1 are looked at here.
        CA_CacheMap(s);
        for (int p = 0; p < 2; p++)
            EXPECT_TRUE(std::equal(maps[s].plane[p].begin(), maps[s].plane[p].end(), mapsegs[p])) << s << " " << p;
    }
    // The builder's own reader sees the same maps, plane 2 included.
    std::vector<MapPlanes> back;
    std::vector<bool> present;
    std::string error;
    ASSERT_TRUE(ReadMapFiles(files.maphead, files.gamemaps, back, present, error)) << error;
    for (size_t s = 0; s < maps.size(); s++) EXPECT_EQ(back[s].plane, maps[s].plane) << s;
    EXPECT_FALSE(present[21]);
}

TEST(MapWriterReader, DamagedFilesAreReported) {
    MapFiles files = WriteMapFiles({ValidFixture()});
    std::vector<MapPlanes> back;
    std::vector<bool> present;
    std::string error;
    // Only the head is cut short and the map data stays whole, so the error has to name the head
    // file.
    EXPECT_FALSE(ReadMapFiles(Bytes(files.maphead.begin(), files.maphead.begin() + 100), files.gamemaps, back,
                              present, error));
    EXPECT_NE(error.find("maphead"), std::string::npos);
    // Now the head is whole and points past the end of the 40 bytes left. The error must name the
    // map; a leftover "maphead" message would not contain "map 0".
    Bytes cut(files.gamemaps.begin(), files.gamemaps.begin() + 40);
    EXPECT_FALSE(ReadMapFiles(files.maphead, cut, back, present, error));
    EXPECT_NE(error.find("map 0"), std::string::npos);
}

}  // namespace
