// Game flow: building a level's world from its map.

#include "game.h"

#include <cstring>

#include "act1.h"
#include "act2.h"
#include "agent.h"
#include "ca.h"
#include "play.h"
#include "us.h"

// A difficulty tier of an enemy group: four codes, one per facing.
struct EnemyGroup {
    int first;      // first code of the group
    bool patrol;    // SpawnPatrol, else SpawnStand
    enemy_t which;
    int mindifficulty;
};

static constexpr EnemyGroup enemygroups[] = {
    {108, false, enemy_guard, 0},   {112, true, enemy_guard, 0},
    {116, false, enemy_officer, 0}, {120, true, enemy_officer, 0},
    {126, false, enemy_trooper, 0}, {130, true, enemy_trooper, 0},
    {134, false, enemy_dog, 0},     {138, true, enemy_dog, 0},
    {144, false, enemy_guard, 2},   {148, true, enemy_guard, 2},
    {152, false, enemy_officer, 2}, {156, true, enemy_officer, 2},
    {162, false, enemy_trooper, 2}, {166, true, enemy_trooper, 2},
    {170, false, enemy_dog, 2},     {174, true, enemy_dog, 2},
    {180, false, enemy_guard, 3},   {184, true, enemy_guard, 3},
    {188, false, enemy_officer, 3}, {192, true, enemy_officer, 3},
    {198, false, enemy_trooper, 3}, {202, true, enemy_trooper, 3},
    {206, false, enemy_dog, 3},     {210, true, enemy_dog, 3},
    {216, false, enemy_mutant, 0},  {220, true, enemy_mutant, 0},
    {234, false, enemy_mutant, 2},  {238, true, enemy_mutant, 2},
    {252, false, enemy_mutant, 3},  {256, true, enemy_mutant, 3},
};

// The highest object code of the statics.
static constexpr int LASTSTATICCODE = BUILD_A ? 72 : 74;

// Acts on one object-plane code; true when it was a player start.
static bool SpawnObject(int code, int x, int y) {
    if (code >= 19 && code <= 22) {
        SpawnPlayer(x, y, code - 19);
        return true;
    }
    if (code >= 23 && code <= LASTSTATICCODE) {
        SpawnStatic(x, y, code - 23);
        return false;
    }
    if (code == 98) {  // a secret: the push wall itself is the plane-0 wall
        if (!loadedgame) gamestate.secretsmax++;
        return false;
    }
    for (const EnemyGroup &g : enemygroups) {
        if (code < g.first || code > g.first + 3) continue;
        if (gamestate.difficulty < g.mindifficulty) return false;
        if (g.patrol)
            SpawnPatrol(g.which, x, y, code - g.first);
        else
            SpawnStand(g.which, x, y, code - g.first);
        return false;
    }
    switch (code) {
    case 124: SpawnDeadGuard(x, y); break;
#if BUILD_A
    case 160: SpawnDecoyVargoth(x, y); break;
    case 178: SpawnVargoth(x, y); break;
    case 179: SpawnBulk(x, y); break;
    case 196: SpawnMorlune(x, y); break;
    case 197: SpawnOndrith(x, y); break;
    case 214: SpawnBoss(x, y); break;
    case 215: SpawnVenom(x, y); break;
    case 224: case 225: case 226: case 227:
        SpawnGhosts(enemy_zurvo + (code - 224), x, y);
        break;
#else
    case 106: SpawnSpectre(x, y); break;
    case 107: SpawnHerald(x, y); break;
    case 125: SpawnDovar(x, y); break;
    case 142: SpawnBrute(x, y); break;
    case 143: SpawnKrell(x, y); break;
    case 161: SpawnReaver(x, y); break;
#endif
    default: break;  // patrol arrows, the victory trigger and unknown codes
    }
    return false;
}

// An ambush tile takes the floor code of a neighbour: west, south, north, east in this order.
static void GiveAmbushTileFloor(int x, int y) {
    static constexpr int order[4][2] = {{-1, 0}, {0, 1}, {0, -1}, {1, 0}};
    word *plane = mapsegs[0];
    for (const auto &o : order) {
        const int nx = x + o[0], ny = y + o[1];
        if (!TileInGrid(nx, ny)) continue;
        const word code = plane[ny * MAPSIZE + nx];
        if (code >= AREABASE) {
            plane[y * MAPSIZE + x] = code;
            return;
        }
    }
}

void SetupGameLevel() {
    if (!loadedgame) {
        gamestate.playtime = 0;
        gamestate.secretsmax = gamestate.killsmax = gamestate.treasuresmax = 0;
        gamestate.secrets = gamestate.kills = gamestate.treasures = 0;
        facetimes = 0;
        pwallpos = 0;
        pwallstate = 0;
        LastAttacker = nullptr;
        killerobj = nullptr;
    }

    // Demos meet the same random sequence every time they run.
    US_InitRndT(demoplayback || demorecord ? 0 : 1);

    const int mapnum = gamestate.levelon + 10 * gamestate.episode;
    CA_CacheMap(mapnum);
    mapon -= 10 * gamestate.episode;

    std::memset(tilemap, 0, sizeof tilemap);
    std::memset(actorat, 0, sizeof actorat);

    const word *walls = mapsegs[0];
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) {
            const word code = walls[y * MAPSIZE + x];
            if (code < AREABASE) {
                tilemap[x][y] = byte(code);
                actorat[x][y] = CodeCell(code);
            }
        }

    InitActorList();
    InitDoorList();
    InitStaticList();

    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) {
            const int code = walls[y * MAPSIZE + x];
            if (code >= 90 && code <= 101) {
                if (code % 2 == 0)
                    SpawnDoor(x, y, 1, (code - 90) / 2);
                else
                    SpawnDoor(x, y, 0, (code - 91) / 2);
            }
        }

    bool playerplaced = false;
    const word *objects = mapsegs[1];
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
            if (objects[y * MAPSIZE + x] && SpawnObject(objects[y * MAPSIZE + x], x, y)) playerplaced = true;
    // Without a start the player would have no tile, no area and no state.
    if (!playerplaced) Quit("Map %i (%.16s) has no player start!", mapnum, mapheaderseg[mapnum]->name);

    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) {
            if (walls[y * MAPSIZE + x] != AMBUSHCODE) continue;
            tilemap[x][y] = 0;
            if (CellValue(actorat[x][y]) == AMBUSHCODE) actorat[x][y] = nullptr;
            GiveAmbushTileFloor(x, y);
        }

    CA_LoadAllSounds();
}
