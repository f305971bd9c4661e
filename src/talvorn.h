// The shared world: records, grids, pools, enumerations and the declarations every module uses.
#pragma once

#include <cstddef>
#include <cstdint>

#include "variant.h"

typedef uint8_t byte;
typedef uint16_t word;
typedef int32_t fixed;

// ---------------------------------------------------------------------------------------------
// Units
// ---------------------------------------------------------------------------------------------

constexpr int MAPSHIFT = 6;
constexpr int MAPSIZE = 1 << MAPSHIFT;  // a level is 64 by 64 tiles
constexpr int MAPAREA = MAPSIZE * MAPSIZE;

constexpr int TILESHIFT = 16;
constexpr fixed TILEUNIT = 1 << TILESHIFT;  // one tile in 16.16 units
constexpr fixed TILEHALF = TILEUNIT / 2;
constexpr fixed PLAYERRADIUS = 0x5800;

constexpr int ANGLES = 360;
constexpr int FINEANGLES = 3600;

// The rounded 16.16 product.
inline fixed FixedMul(fixed a, fixed b) {
    return fixed(uint32_t((int64_t(a) * int64_t(b) + 0x8000) >> 16));
}

// The centre of tile t in world units.
constexpr fixed TileCentre(int t) { return (fixed(t) << TILESHIFT) + TILEHALF; }

// True for tile coordinates inside the grid; tiles outside count as walls wherever they are asked.
constexpr bool TileInGrid(int x, int y) { return x >= 0 && x < MAPSIZE && y >= 0 && y < MAPSIZE; }

// ---------------------------------------------------------------------------------------------
// Directions
// ---------------------------------------------------------------------------------------------

enum dirtype : int32_t {
    dir_east,
    dir_northeast,
    dir_north,
    dir_northwest,
    dir_west,
    dir_southwest,
    dir_south,
    dir_southeast,
    dir_none
};
typedef dirtype dir_t;
constexpr int NUMDIRS = 9;

extern const int32_t dirangle[NUMDIRS];
extern const dirtype opposite[NUMDIRS];
extern const dirtype diagonal[NUMDIRS][NUMDIRS];
extern const int8_t dirdx[NUMDIRS];  // tile step of each direction
extern const int8_t dirdy[NUMDIRS];

// Four-way push directions: 0 north, 1 east, 2 south, 3 west.
extern const int8_t dirs[4][2];

// ---------------------------------------------------------------------------------------------
// Classes, enemy kinds and flags
// ---------------------------------------------------------------------------------------------

enum classtype : int32_t {
    cl_none,
    cl_player,
    cl_inert,
    cl_guard,
    cl_officer,
    cl_trooper,
    cl_dog,
    cl_boss,
    cl_morlune,
    cl_decoy,
    cl_armor,
    cl_mutant,
    cl_needle,
    cl_fire,
    cl_tavo,
    cl_ghost,
    cl_vargoth,
    cl_ondrith,
    cl_venom,
    cl_bulk,
    cl_rocket,
    cl_spectre,  // build B from here on
    cl_herald,
    cl_dovar,
    cl_brute,
    cl_krell,
    cl_reaver,
    cl_hrocket,
    cl_spark
};
typedef classtype objclass_t;

enum enemy_t : int32_t {
    enemy_guard,
    enemy_officer,
    enemy_trooper,
    enemy_dog,
    enemy_boss,
    enemy_morlune,
    enemy_decoy,
    enemy_armor,
    enemy_mutant,
    enemy_zurvo,
    enemy_yandro,
    enemy_sevle,
    enemy_quarn,
    enemy_ondrith,
    enemy_venom,
    enemy_bulk,
    enemy_spectre,
    enemy_herald,
    enemy_dovar,
    enemy_brute,
    enemy_krell,
    enemy_reaver,
    NUMENEMIES
};

constexpr uint32_t FL_HITTABLE = 0x01;
constexpr uint32_t FL_PICKUP = 0x02;  // statics: taken by walking on; spectres: kill points still due
constexpr uint32_t FL_NOMARK = 0x04;
constexpr uint32_t FL_INVIEW = 0x08;
constexpr uint32_t FL_ATTACKING = 0x10;
constexpr uint32_t FL_FIRSTDODGE = 0x20;
constexpr uint32_t FL_WAITING = 0x40;
constexpr uint32_t FL_MARKIFFREE = 0x80;
constexpr uint32_t FL_GLOW = 0x100;

// ---------------------------------------------------------------------------------------------
// Tile codes
// ---------------------------------------------------------------------------------------------

constexpr byte JAMBBIT = 0x40;    // wall beside a door: the face toward the door shows the frame
constexpr byte PWALLMARK = 64;    // exactly 64: a tile occupied by a moving push wall
constexpr byte DOORBIT = 0x80;    // plus the door number
constexpr int BLOCKCODE = 64;     // actorat code of a blocking static or a push wall's target
constexpr word AMBUSHCODE = 106;  // plane 0: ambush floor at load
constexpr word AREABASE = 107;    // plane 0: floor of area n is 107 + n
constexpr int MAXAREAS = 37;

// An area number of 37 or more (a tile without an area code) is never connected to anything.
constexpr bool AreaValid(int area) { return area >= 0 && area < MAXAREAS; }

// ---------------------------------------------------------------------------------------------
// Records
// ---------------------------------------------------------------------------------------------

struct objstruct;

struct statestruct {
    byte rotates;  // 0: shape as is; 1: eight views; 2: front view only
    int16_t shape;
    int16_t duration;  // tics; 0 = no timer
    void (*think)(objstruct *);
    void (*action)(objstruct *);
    statestruct *next;
};

struct objstruct {
    int32_t active;   // 0 dormant (runs only while its area is connected), 1 awake
    int16_t tictimer; // tics left in the current state
    objclass_t objclass;
    statestruct *state;  // null marks the actor for removal
    uint32_t flags;
    int32_t movedist;  // 16.16 still to walk; -(d + 1) waits for door d
    dirtype dir;
    fixed x, y;
    uint16_t tx, ty;
    uint8_t area;
    int16_t screenx;
    uint16_t screenheight;
    fixed camx, camy;  // view-space depth and lateral offset
    int16_t angle;
    int16_t health;
    int32_t speed;
    int16_t aux1, aux2, aux3;
    objstruct *next, *prev;
};

struct statstruct {
    uint8_t tx, ty;
    int16_t shape;  // -1: free slot
    byte *spotmark; // the spotvis cell of its tile
    uint32_t flags; // FL_PICKUP, FL_GLOW
    uint8_t itemkind;
};

enum doormotion_t : int32_t { dm_open, dm_closed, dm_opening, dm_closing };

struct doorobj {
    uint8_t tx, ty;
    uint8_t vertical;  // nonzero: the panel runs north-south and is passed east-west
    uint8_t lock;      // 0 none; 1..4 needs key lock - 1
    doormotion_t motion;
    int16_t opentime;
};

struct gametype {
    int16_t difficulty;
    int16_t levelon;
    int32_t prevscore;
    int32_t score;
    int32_t nextlife;
    int16_t lives;
    int16_t health;
    int16_t ammo;
    int16_t keys;
    int32_t bestweapon;
    int32_t weapon;
    int32_t selweapon;
    int16_t facepic;
    int16_t atkframe, atkcount, gunframe;
    int16_t episode;
    int16_t secrets, treasures, kills;
    int16_t secretsmax, treasuresmax, killsmax;
    int32_t playtime;
    int32_t bosskillx, bosskilly;
    uint8_t victory;
};

// Byte images of the records as they reach files: packed, little-endian, pointers as 32 bits.
namespace fileimage {
constexpr int ptr = 4;
constexpr int objstruct = 4 + 2 + 4 + ptr + 4 + 4 + 4 + 4 + 4 + 2 + 2 + 1 + 2 + 2 + 4 + 4 + 2 + 2 + 4 +
                          2 * 3 + ptr + ptr;
constexpr int statestruct = 1 + 2 + 2 + ptr + ptr + ptr;
constexpr int statstruct = 1 + 1 + 2 + ptr + 4 + 1;
constexpr int doorobj = 1 + 1 + 1 + 1 + 4 + 2;
constexpr int gametype = 2 + 2 + 4 + 4 + 4 + 2 + 2 + 2 + 2 + 4 + 4 + 4 + 2 + 2 * 3 + 2 + 2 * 3 + 2 * 3 +
                         4 + 4 + 4 + 1;
constexpr int mapheader = 3 * 4 + 3 * 2 + 2 + 2 + 16;
}  // namespace fileimage
static_assert(fileimage::objstruct == 73);
static_assert(fileimage::statestruct == 17);
static_assert(fileimage::statstruct == 13);
static_assert(fileimage::doorobj == 10);
static_assert(fileimage::gametype == 71);
static_assert(fileimage::mapheader == 38);

// Static kinds: what picking each up does.
enum qv_stat_t : int32_t {
    st_dressing,
    st_block,
    st_gibs,
    st_dogfood,
    st_firstaid,
    st_key1,
    st_key2,
    st_key3,
    st_key4,
    st_treasure1,
    st_treasure2,
    st_treasure3,
    st_treasure4,
    st_clip,
    st_usedclip,
    st_machinegun,
    st_chaingun,
    st_food,
    st_fullheal,
    st_ammobox,  // build B
    st_ashveil   // build B
};

// ---------------------------------------------------------------------------------------------
// Pools and grids
// ---------------------------------------------------------------------------------------------

constexpr int OBJPOOLSIZE = 150;
constexpr int STATPOOLSIZE = 400;
constexpr int DOORPOOLSIZE = 64;

extern objstruct objlist[OBJPOOLSIZE];
extern objstruct *objfreelist, *lastobj, *newobj, *player, *killerobj;
extern int objcount;

extern statstruct statobjlist[STATPOOLSIZE];
extern statstruct *laststatobj;

extern doorobj doorobjlist[DOORPOOLSIZE];
extern doorobj *lastdoorobj;
extern int16_t doornum;
extern uint16_t doorposition[DOORPOOLSIZE];

extern uint8_t areaconnect[MAXAREAS][MAXAREAS];
extern uint8_t areabyplayer[MAXAREAS];

extern uint16_t pwallstate, pwallpos, pwallx, pwally;
extern uint8_t pwalldir, pwalltile;

extern byte tilemap[MAPSIZE][MAPSIZE];  // [x][y]
extern byte spotvis[MAPSIZE][MAPSIZE];  // [x][y]
extern objstruct *actorat[MAPSIZE][MAPSIZE];  // [x][y]: null, a code, or an actor

extern bool madenoise;
extern gametype gamestate;
extern int32_t tics;

// actorat cells hold either a small code (wall, block, door) or the address of an actor.
inline objstruct *CodeCell(uintptr_t code) { return reinterpret_cast<objstruct *>(code); }
inline uintptr_t CellValue(const objstruct *cell) { return reinterpret_cast<uintptr_t>(cell); }
inline bool CellIsActor(const objstruct *cell) { return CellValue(cell) > 0xFFFF; }
inline bool CellIsCode(const objstruct *cell) {
    return CellValue(cell) != 0 && CellValue(cell) <= 0xFFFF;
}

// Returns every world record, grid and pool to its start-up state.
void WorldReset();

// ---------------------------------------------------------------------------------------------
// Program shell
// ---------------------------------------------------------------------------------------------

extern bool param_debugmode;
extern bool param_nowait;
extern int32_t param_difficulty;
extern int32_t param_startlevel;
extern bool fullscreen;
extern uint32_t screenWidth, screenHeight;
extern int32_t screenBits;
extern int32_t param_joystickindex;
extern int32_t param_joystickhat;
extern int32_t param_samplerate;
extern int32_t param_audiobuffer;
extern int32_t param_mission;
extern bool param_ignorenumchunks;
extern bool param_version;  // --version: say what this program is and which data set it finds

extern char extension[5];
extern char graphext[5];
extern char audioext[5];
extern char configname[13];
extern char SaveName[13];
extern char demoname[13];
extern char endfilename[13];
extern int32_t numEpisodesMissing;
extern int32_t EpisodeSelect[6];

extern uint16_t horizwall[64];
extern uint16_t vertwall[64];

extern bool startgame, loadedgame;

// playstate values: why the play loop stopped.
enum exittype : int32_t {
    exit_playing = 0,
    exit_completed = 1,
    exit_died = 2,
    exit_warped = 3,
    exit_victorious = 6,
    exit_abort = 7,
    exit_secretlevel = 9
};
extern int32_t playstate;

void CheckParameters(int argc, char *argv[]);
void CheckForEpisodes();
// The extension of the data set the working directory holds ("qv6", "avl", ...), or null.
const char *FoundDataSet();
void PrintVersion();  // the program, its version and the data set found, on standard output
// Without a display and without a video driver chosen SDL would draw into the terminal: the
// game says so and exits with status 1 instead.
void CheckDisplay();
void SignonScreen();
void FinishSignon();
void SetupWalls();
[[noreturn]] void Quit(const char *error, ...) __attribute__((format(printf, 1, 2)));
void ShutdownAll();
void DemoLoop();
bool JukeboxRequested();  // the J key is held as start-up reaches the intro screen
int GameMain(int argc, char *argv[]);  // the program: start-up, then the title loop or a level

// Returns the option globals and data-set names to their compiled-in defaults.
void ResetParameters();

// Test and fuzzing hook: when set, Quit passes the final message here instead of exiting;
// the hook must not return (it unwinds or jumps out).
extern void (*QuitHook)(const char *message);

// Compiled-in sign-on picture: 320 by 200 palette indices, row by row.
extern const byte (&signon)[320 * 200];
