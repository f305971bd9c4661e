// Saved games: the body of a slot file, written field by field into the packed little-endian
// images of the records, and read back only after the whole body has passed one check.

#include "savegame.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "act1.h"
#include "agent.h"
#include "ca.h"
#include "game.h"
#include "in.h"
#include "inter.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "safefile.h"
#include "vh.h"

// Turns the running game into the byte image of a slot file and back. Saving walks the globals
// section by section through little-endian writers into a memory stream, summing most blocks into
// a checksum, and the finished image replaces the slot file in one step. Loading reads the body
// into a static buffer, has ParseBody check it without changing the world, and then lets ApplyBody
// overwrite the globals in the order they were written. Writer, checker and loader each spell out
// the same layout, so a change to one section has to be made in the three of them together.
const char *saveRefusal;
// When set, the hook takes over both the showing of the text and the wait for a key, so
// SaveGameMessage returns as soon as the hook does.
void (*saveMessageHook)(const char *text);

void SaveGameMessage(const char *text) {
    if (saveMessageHook) {
        saveMessageHook(text);
        return;
    }
    Message(text);
    // Keys already down are forgotten first, or the press that chose the menu entry could dismiss
    // the message before it is read.
    IN_ClearKeysDown();
    IN_Ack();
}

// Shown for a body that passes the structural check but has a wrong checksum; the load still goes
// through, with penalties set in ApplyBody.
static const char *const DAMAGEDTEXT =
    "Your saved game file\nlooks \"damaged\" somehow.\nStill, you may carry on and\nplay regardless.";
static const char *const REFUSEDTEXT = "That saved game cannot\nbe loaded.";
static const char *const UNOPENEDTEXT = "That saved game cannot\nbe opened.";
static const char *const UNSAVEDTEXT = "The game could not be saved.\nThe earlier save is unchanged.";

// Adds the XOR of each pair of neighbouring bytes to the running sum: bytes 1, 3, 2 add (1^3) +
// (3^2) = 2 + 1 = 3. A block of one byte or none adds nothing, and no pair spans two calls, so
// where a block is split changes the result. Loader and writer must therefore cut the data into
// the same blocks. The sum is unsigned so that it wraps instead of overflowing.
int DoChecksum(const unsigned char *source, unsigned length, int checksum) {
    uint32_t sum = uint32_t(checksum);
    for (unsigned i = 0; i + 1 < length; i++) sum += unsigned(source[i] ^ source[i + 1]);
    return int(sum);
}

void DiskFlopAnim(int x, int y) {
    static int which = 0;
    // Position 0, 0 means no animation, which lets callers without a screen position save and load
    // without drawing.
    if (!x && !y) return;
    VWB_DrawPic(x, y, PIC_MENU_DISK1 + which);
    VH_UpdateScreen();
    // Flips between 0 and 1, so successive calls alternate two neighbouring pictures; being
    // static, the phase carries over from one save or load to the next.
    which ^= 1;
}

// ---------------------------------------------------------------------------------------------
// Little-endian fields
// ---------------------------------------------------------------------------------------------

static void Put16(byte *&p, uint32_t v) {
    p[0] = byte(v);
    p[1] = byte(v >> 8);
    p += 2;
}
static void Put32(byte *&p, uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}
static uint16_t Get16(const byte *&p) {
    const uint16_t v = uint16_t(p[0] | (p[1] << 8));
    p += 2;
    return v;
}
static uint32_t Get32(const byte *&p) {
    // The low half is read in a statement of its own because both reads move `p`, and C++ does not
    // fix the order in which the two operands of | are evaluated.
    const uint32_t lo = Get16(p);
    return lo | (uint32_t(Get16(p)) << 16);
}
// The signed readers undo the unsigned casts of the writers: -1 is stored as 0xFFFF and comes back
// as -1.
static int16_t GetS16(const byte *&p) { return int16_t(Get16(p)); }
static int32_t GetS32(const byte *&p) { return int32_t(Get32(p)); }

// ---------------------------------------------------------------------------------------------
// Record images
// ---------------------------------------------------------------------------------------------

static void GameStateImage(const gametype &g, byte *p) {
    Put16(p, uint16_t(g.difficulty));
    Put16(p, uint16_t(g.levelon));
    Put32(p, uint32_t(g.prevscore));
    Put32(p, uint32_t(g.score));
    Put32(p, uint32_t(g.nextlife));
    Put16(p, uint16_t(g.lives));
    Put16(p, uint16_t(g.health));
    Put16(p, uint16_t(g.ammo));
    Put16(p, uint16_t(g.keys));
    Put32(p, uint32_t(g.bestweapon));
    Put32(p, uint32_t(g.weapon));
    Put32(p, uint32_t(g.selweapon));
    Put16(p, uint16_t(g.facepic));
    Put16(p, uint16_t(g.atkframe));
    Put16(p, uint16_t(g.atkcount));
    Put16(p, uint16_t(g.gunframe));
    Put16(p, uint16_t(g.episode));
    Put16(p, uint16_t(g.secrets));
    Put16(p, uint16_t(g.treasures));
    Put16(p, uint16_t(g.kills));
    Put16(p, uint16_t(g.secretsmax));
    Put16(p, uint16_t(g.treasuresmax));
    Put16(p, uint16_t(g.killsmax));
    Put32(p, uint32_t(g.playtime));
    Put32(p, uint32_t(g.bosskillx));
    Put32(p, uint32_t(g.bosskilly));
    *p = g.victory;
}

static gametype ReadGameState(const byte *p) {
    gametype g;
    g.difficulty = GetS16(p);
    g.levelon = GetS16(p);
    g.prevscore = GetS32(p);
    g.score = GetS32(p);
    g.nextlife = GetS32(p);
    g.lives = GetS16(p);
    g.health = GetS16(p);
    g.ammo = GetS16(p);
    g.keys = GetS16(p);
    g.bestweapon = GetS32(p);
    g.weapon = GetS32(p);
    g.selweapon = GetS32(p);
    g.facepic = GetS16(p);
    g.atkframe = GetS16(p);
    g.atkcount = GetS16(p);
    g.gunframe = GetS16(p);
    g.episode = GetS16(p);
    g.secrets = GetS16(p);
    g.treasures = GetS16(p);
    g.kills = GetS16(p);
    g.secretsmax = GetS16(p);
    g.treasuresmax = GetS16(p);
    g.killsmax = GetS16(p);
    g.playtime = GetS32(p);
    g.bosskillx = GetS32(p);
    g.bosskilly = GetS32(p);
    g.victory = *p;
    return g;
}

// Sixteen bytes per level, three ratios and then the seconds; CheckLevelRatios relies on that
// order to apply a different limit to the fourth value.
static void LevelRatiosImage(byte *p) {
    for (const LevelRatio &r : LevelRatios) {
        Put32(p, uint32_t(r.killratio));
        Put32(p, uint32_t(r.secretratio));
        Put32(p, uint32_t(r.treasureratio));
        Put32(p, uint32_t(r.seconds));
    }
}

static void ReadLevelRatios(const byte *p) {
    for (LevelRatio &r : LevelRatios) {
        r.killratio = GetS32(p);
        r.secretratio = GetS32(p);
        r.treasureratio = GetS32(p);
        r.seconds = GetS32(p);
    }
}

// The 73-byte actor image with `statecode` for the state; the list links are written as zeros.
static void ActorImage(const objstruct &ob, int32_t statecode, byte *p) {
    Put32(p, uint32_t(ob.active));
    Put16(p, uint16_t(ob.tictimer));
    Put32(p, uint32_t(ob.objclass));
    Put32(p, uint32_t(statecode));
    Put32(p, ob.flags);
    Put32(p, uint32_t(ob.movedist));
    Put32(p, uint32_t(ob.dir));
    Put32(p, uint32_t(ob.x));
    Put32(p, uint32_t(ob.y));
    Put16(p, ob.tx);
    Put16(p, ob.ty);
    *p++ = ob.area;
    Put16(p, uint16_t(ob.screenx));
    Put16(p, ob.screenheight);
    Put32(p, uint32_t(ob.camx));
    Put32(p, uint32_t(ob.camy));
    Put16(p, uint16_t(ob.angle));
    Put16(p, uint16_t(ob.health));
    Put32(p, uint32_t(ob.speed));
    Put16(p, uint16_t(ob.aux1));
    Put16(p, uint16_t(ob.aux2));
    Put16(p, uint16_t(ob.aux3));
    Put32(p, 0);
    Put32(p, 0);
}

// Every field of an actor image but the state and the links; `statecode` gets the stored code.
static void ReadActor(const byte *p, objstruct &ob, int32_t &statecode) {
    ob.active = GetS32(p);
    ob.tictimer = GetS16(p);
    ob.objclass = objclass_t(GetS32(p));
    statecode = GetS32(p);
    ob.flags = Get32(p);
    ob.movedist = GetS32(p);
    ob.dir = dirtype(GetS32(p));
    ob.x = GetS32(p);
    ob.y = GetS32(p);
    ob.tx = Get16(p);
    ob.ty = Get16(p);
    ob.area = *p++;
    ob.screenx = GetS16(p);
    ob.screenheight = Get16(p);
    ob.camx = GetS32(p);
    ob.camy = GetS32(p);
    ob.angle = GetS16(p);
    ob.health = GetS16(p);
    ob.speed = GetS32(p);
    ob.aux1 = GetS16(p);
    ob.aux2 = GetS16(p);
    ob.aux3 = GetS16(p);
}

// The pointer into spotvis is stored as a distance from its first element, which ReadStatic adds
// back. A null pointer has no such distance, so the slot gets the index of its own tile: tx 3, ty
// 5 gives 3 * MAPSIZE + 5, which passes the range check on loading.
static int32_t SpotIndex(const statstruct &s) {
    if (!s.spotmark) return s.tx * MAPSIZE + s.ty;  // a slot never used
    return int32_t(s.spotmark - &spotvis[0][0]);
}

static void StaticImage(const statstruct &s, byte *p) {
    *p++ = s.tx;
    *p++ = s.ty;
    Put16(p, uint16_t(s.shape));
    Put32(p, uint32_t(SpotIndex(s)));
    Put32(p, s.flags);
    *p = s.itemkind;
}

static void ReadStatic(const byte *p, statstruct &s) {
    s.tx = *p++;
    s.ty = *p++;
    s.shape = GetS16(p);
    // Forms a pointer from a number out of the file, so the index must have been checked against
    // MAPAREA beforehand, as ParseBody does.
    s.spotmark = &spotvis[0][0] + GetS32(p);
    s.flags = Get32(p);
    s.itemkind = *p;
}

static void DoorImage(const doorobj &d, byte *p) {
    *p++ = d.tx;
    *p++ = d.ty;
    *p++ = d.vertical;
    *p++ = d.lock;
    Put32(p, uint32_t(d.motion));
    Put16(p, uint16_t(d.opentime));
}

static void ReadDoor(const byte *p, doorobj &d) {
    d.tx = *p++;
    d.ty = *p++;
    d.vertical = *p++;
    d.lock = *p++;
    d.motion = doormotion_t(GetS32(p));
    d.opentime = GetS16(p);
}

// ---------------------------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------------------------

namespace {

// Writes blocks in order, adding the checksummed ones to the sum; remembers any failed write.
struct SaveWriter {
    FILE *file;
    int32_t checksum = 0;
    bool ok = true;

    void Block(const byte *data, size_t length, bool summed) {
        // After a failure nothing more is written, while the checksum below goes on being updated.
        if (ok && std::fwrite(data, 1, length, file) != length) ok = false;
        if (summed) checksum = DoChecksum(data, unsigned(length), checksum);
    }
};

}  // namespace

bool SaveTheGame(FILE *file, int x, int y) {
    SaveWriter out{file};
    // One scratch buffer serves several sections in turn, so each image must be written out before
    // the next is built. Being static, it also rules out two saves running at once.
    static byte buffer[savefile::actorat];

    DiskFlopAnim(x, y);
    GameStateImage(gamestate, buffer);
    out.Block(buffer, fileimage::gametype, true);

    DiskFlopAnim(x, y);
    LevelRatiosImage(buffer);
    out.Block(buffer, savefile::levelratios, true);

    DiskFlopAnim(x, y);
    out.Block(&tilemap[0][0], savefile::tilemap, true);

    // An actor's cell names its place in the live list, which is its place in the pool once the
    // file is loaded; a cell naming a record that is not in play holds nothing.
    static int listplace[OBJPOOLSIZE];
    // -1 marks a pool record that the walk from the player does not reach.
    for (int &p : listplace) p = -1;
    int place = 0;
    // The player gets place 0 and the others follow in list order, the same order in which their
    // records are written below.
    for (const objstruct *ob = player; ob; ob = ob->next) listplace[ob - objlist] = place++;

    DiskFlopAnim(x, y);
    byte *cell = buffer;
    for (int tx = 0; tx < MAPSIZE; tx++)
        for (int ty = 0; ty < MAPSIZE; ty++) {
            const objstruct *value = actorat[tx][ty];
            uint32_t code = 0;
            // An actor cell becomes 0x8000 plus the list place, so the third actor in the list is
            // stored as 0x8002. A record missing from the list keeps code 0, because its place
            // would name some other actor after loading. Cells without an actor store their tile
            // code.
            if (CellIsActor(value)) {
                const ptrdiff_t index = value - objlist;
                if (index >= 0 && index < OBJPOOLSIZE && listplace[index] >= 0)
                    code = 0x8000u | uint32_t(listplace[index]);
            } else {
                code = uint32_t(CellValue(value));
            }
            Put16(cell, code);
            // Put16 has already moved `cell`, hence the step back by two. The grid is summed one
            // cell at a time, with no pairs between neighbouring cells, and ApplyBody repeats it
            // that way; the block is then written unsummed so it does not count twice.
            out.checksum = DoChecksum(cell - 2, 2, out.checksum);
        }
    out.Block(buffer, savefile::actorat, false);

    out.Block(&areaconnect[0][0], savefile::areaconnect, false);
    out.Block(areabyplayer, savefile::areabyplayer, false);

    byte image[savefile::actor];
    for (const objstruct *ob = player; ob; ob = ob->next) {
        DiskFlopAnim(x, y);
        const int32_t code = StateCode(ob->state, ob == player);
        // A state without a code could not be restored, so the whole save is failed; SaveGameFile
        // then leaves the slot file as it was.
        if (code == NOSTATECODE) out.ok = false;
        ActorImage(*ob, code, image);
        out.Block(image, sizeof image, false);
    }
    DiskFlopAnim(x, y);
    byte *p = image;
    // The end marker is a full-sized record whose first field, `active`, is -1. The reader looks
    // at those four bytes and ignores the other 69, which still hold the last actor's data.
    Put32(p, uint32_t(-1));
    out.Block(image, sizeof image, false);

    DiskFlopAnim(x, y);
    p = buffer;
    // Stored as a count of slots in use, though the whole pool follows, which keeps this part of
    // the file at a fixed size.
    Put16(p, uint32_t(laststatobj - statobjlist));
    out.Block(buffer, 2, true);

    DiskFlopAnim(x, y);
    for (const statstruct &s : statobjlist) {
        StaticImage(s, image);
        out.Block(image, fileimage::statstruct, true);
    }

    DiskFlopAnim(x, y);
    p = buffer;
    for (const uint16_t position : doorposition) Put16(p, position);
    // The positions go out as one block, and so do the doors below, while each static is a block
    // of its own. The loader's DoChecksum calls copy this grouping.
    out.Block(buffer, savefile::doorpositions, true);

    DiskFlopAnim(x, y);
    for (int d = 0; d < DOORPOOLSIZE; d++) DoorImage(doorobjlist[d], buffer + d * fileimage::doorobj);
    out.Block(buffer, savefile::doors, true);

    DiskFlopAnim(x, y);
    p = buffer;
    Put16(p, pwallstate);
    out.Block(buffer, 2, true);
    out.Block(&pwalltile, 1, false);
    p = buffer;
    Put16(p, pwallx);
    Put16(p, pwally);
    // x and y are written as two blocks so that no checksum pair joins the last byte of one to the
    // first byte of the other. The tile and direction are single bytes, which could add nothing to
    // the sum anyway.
    out.Block(buffer, 2, true);
    out.Block(buffer + 2, 2, true);
    out.Block(&pwalldir, 1, false);
    p = buffer;
    Put16(p, pwallpos);
    out.Block(buffer, 2, true);

    p = buffer;
    // The sum is complete by now; neither it nor the music offset after it is covered by the
    // checksum.
    Put32(p, uint32_t(out.checksum));
    Put32(p, uint32_t(lastgamemusicoffset));
    out.Block(buffer, 8, false);
    return out.ok;
}

// ---------------------------------------------------------------------------------------------
// The check every body passes before it is loaded
// ---------------------------------------------------------------------------------------------

namespace {

// A view of the bytes still unread; no read can run past the end.
struct Cursor {
    const byte *at;
    size_t left;

    const byte *Take(size_t n) {
        // Comparing with the bytes left, instead of moving the pointer first, keeps an oversized
        // request from forming a pointer past the buffer. A refused request leaves the cursor
        // where it was.
        if (n > left) return nullptr;
        const byte *p = at;
        at += n;
        left -= n;
        return p;
    }
};

// Where the sections of a checked body lie.
struct BodyParts {
    const byte *gamestate, *levelratios, *tilemap, *actorat, *areaconnect, *areabyplayer;
    const byte *actors;  // the player's record, then `count` others
    int count;
    const byte *tail;  // from the static count on
};

}  // namespace

// Any tile code the game writes: open floor, a wall with or without the jamb bit, the push-wall
// mark, a door number below the door pool's size.
static bool TileCodeValid(unsigned code) { return code < DOORBIT + DOORPOOLSIZE; }

// The largest values the save keeps: six digits of score, an extra life every 40000 points, a
// ratio of counts that fit in 16 bits, 99 minutes and 59 seconds of level time.
static constexpr int32_t MAXSCORE = 999999, EXTRAPOINTS = 40000, MAXRATIO = 32767 * 100;
static constexpr int32_t MAXLEVELSECONDS = 99 * 60 + 59;

// The sign is tested before the shift. The accepted range ends just below MAPSIZE << TILESHIFT, so
// the resulting tile can index the map grids.
static bool TileOfPosition(fixed position) { return position >= 0 && (position >> TILESHIFT) < MAPSIZE; }

// Returns the text of the first problem found, or null when the values are acceptable. It works on
// a decoded copy, so a refused file leaves the running game's state untouched.
static const char *CheckGameState(const gametype &g) {
    if (g.difficulty < 0 || g.difficulty > 3) return "difficulty out of range";
    const int episodes = BUILD_A ? 6 - numEpisodesMissing : variant::maxEpisodes;
    if (g.episode < 0 || g.episode >= episodes) return "episode not in this data set";
    if (g.levelon < 0 || g.levelon >= variant::levelsPerEpisode) return "level out of range";
    // Each episode takes ten map numbers: episode 2, level 3 is map 23. Both parts have been
    // range-checked above, so the number cannot be negative, and the bound is tested before it
    // indexes mapheaderseg.
    const int mapnum = g.levelon + 10 * g.episode;
    if (mapnum >= NUMMAPS || !mapheaderseg[mapnum]) return "level not in this data set";
    for (const int32_t w : {g.weapon, g.bestweapon, g.selweapon})
        if (w < weapon_knife || w > weapon_chaingun) return "weapon out of range";
    if (g.atkframe < 0 || g.atkframe >= 14) return "attack frame out of range";
    if (g.gunframe < 0 || g.gunframe > 4) return "weapon frame out of range";
    if (g.facepic < 0 || g.facepic > 2) return "face out of range";
    // What the status bar draws: its digits and faces have no picture for anything else.
    if (g.health < 0 || g.health > 100) return "health out of range";
    if (g.ammo < 0 || g.ammo > 99) return "ammo out of range";
    if (g.lives < 0 || g.lives > 9) return "lives out of range";
    if (g.score < 0 || g.score > MAXSCORE || g.prevscore < 0 || g.prevscore > MAXSCORE)
        return "score out of range";
    // The limit is 999999 + 40000 = 1039999, as the next threshold may lie one step beyond the
    // highest score.
    if (g.nextlife < 0 || g.nextlife > MAXSCORE + EXTRAPOINTS) return "next extra life out of range";
    if (g.keys < 0 || g.keys > 15) return "keys out of range";
    // Weapon numbers are ordered, so owning `bestweapon` stands for owning those below it; a
    // higher number in either field is refused.
    if (g.weapon > g.bestweapon || g.selweapon > g.bestweapon) return "weapon not owned";
    // The tally turns the play time into digits; the death replay puts the player where the boss fell.
    if (g.playtime < 0) return "play time out of range";
    if (!TileOfPosition(g.bosskillx) || !TileOfPosition(g.bosskilly)) return "boss position outside the level";
    if (g.victory > 1) return "victory flag out of range";
    return nullptr;
}

// The victory screen sums the ratios and turns the times into digits.
static const char *CheckLevelRatios(const byte *p) {
    for (int i = 0; i < NUMLEVELRATIOS; i++) {
        for (int k = 0; k < 3; k++) {
            const int32_t ratio = GetS32(p);
            if (ratio < 0 || ratio > MAXRATIO) return "level ratio out of range";
        }
        const int32_t seconds = GetS32(p);
        if (seconds < 0 || seconds > MAXLEVELSECONDS) return "level time out of range";
    }
    return nullptr;
}

// Decodes with the same ReadActor that loading uses, into a scratch object, so both see identical
// values. Returns null when the record can be used.
static const char *CheckActor(const byte *image, bool isplayer) {
    objstruct ob{};
    int32_t code;
    ReadActor(image, ob, code);
    if (!StateFromCode(code, isplayer)) return "state code names no state";
    if (ob.tx >= MAPSIZE || ob.ty >= MAPSIZE) return "actor tile out of range";
    if (!TileOfPosition(ob.x) || !TileOfPosition(ob.y)) return "actor position outside the level";
    // The unsigned cast folds both ends of the range into one test: a stored -1 turns into
    // 4294967295 and is refused along with values that are too large.
    if (uint32_t(ob.dir) > dir_none) return "actor direction out of range";
    if (uint32_t(ob.objclass) > cl_spark) return "actor class out of range";
    // Angles index the sine tables. (An area is any byte: one standing on a door has none.)
    if (ob.angle < 0 || ob.angle >= ANGLES) return "actor angle out of range";
    // A negative walk distance names a door, and the values -1 down to -DOORPOOLSIZE give one for
    // each slot in the door pool.
    if (ob.movedist < -DOORPOOLSIZE) return "actor waits for a door that does not exist";
    // No actor walks more than a tile at a time, nor faster than a tile a tic.
    if (ob.movedist > TILEUNIT) return "actor walk out of range";
    if (ob.speed < 0 || ob.speed > TILEUNIT) return "actor speed out of range";
    // The player's states have no timer: one would run out into no state at all.
    if (isplayer && ob.tictimer) return "player timer set";
    return nullptr;
}

// Walks the body in the order SaveTheGame wrote it: sections of fixed size, a run of actors of
// unknown length, then a tail of fixed size. It fills `parts` as it goes and returns the first
// problem, so `parts` may be used only after a null result.
static const char *ParseBody(const byte *body, size_t length, BodyParts &parts) {
    Cursor c{body, length};
    if (!(parts.gamestate = c.Take(fileimage::gametype))) return "no game state";
    if (!(parts.levelratios = c.Take(savefile::levelratios))) return "no level ratios";
    if (!(parts.tilemap = c.Take(savefile::tilemap))) return "no tile map";
    if (!(parts.actorat = c.Take(savefile::actorat))) return "no collision grid";
    if (!(parts.areaconnect = c.Take(savefile::areaconnect))) return "no area connections";
    if (!(parts.areabyplayer = c.Take(savefile::areabyplayer))) return "no player areas";

    if (const char *problem = CheckGameState(ReadGameState(parts.gamestate))) return problem;
    if (const char *problem = CheckLevelRatios(parts.levelratios)) return problem;
    for (int i = 0; i < savefile::tilemap; i++)
        if (!TileCodeValid(parts.tilemap[i])) return "tile code out of range";

    const byte *player = c.Take(savefile::actor);
    if (!player) return "no player";
    if (const char *problem = CheckActor(player, true)) return problem;
    parts.actors = player;
    parts.count = 0;
    for (;;) {
        const byte *image = c.Take(savefile::actor);
        if (!image) return "no end marker";
        const byte *p = image;
        // The marker is tested before CheckActor, because the rest of that record need not make a
        // usable actor.
        if (GetS32(p) == -1) break;
        // Counts the actors besides the player, and refuses the record that would take the count
        // past maxactors.
        if (++parts.count > savefile::maxactors) return "too many actors";
        if (const char *problem = CheckActor(image, false)) return problem;
    }

    // A collision cell names an actor the file restores, or holds a tile code.
    const byte *cell = parts.actorat;
    // This has to wait until the actors are counted. Place 0 is the player and `count` is the last
    // of the others, so with two others 0x8002 is accepted and 0x8003 refused.
    for (int i = 0; i < MAPAREA; i++) {
        const uint16_t value = Get16(cell);
        if (value & 0x8000) {
            if ((value & 0x7FFF) > parts.count) return "collision cell names a missing actor";
        } else if (!TileCodeValid(value)) {
            return "collision code out of range";
        }
    }

    parts.tail = c.at;
    // This one test covers the whole tail, which is why the Take calls below are used without a
    // null check; savefile::tail must grow with any field added there. Bytes beyond the tail are
    // not looked at.
    if (c.left < size_t(savefile::tail)) return "file ends before its last section";
    const byte *p = c.Take(2);
    // A count equal to STATPOOLSIZE is allowed: laststatobj then points one past the last slot, as
    // it does for a full pool.
    if (Get16(p) > STATPOOLSIZE) return "too many statics";
    for (int i = 0; i < STATPOOLSIZE; i++) {
        const byte *s = c.Take(fileimage::statstruct);
        const byte tx = s[0], ty = s[1];
        const byte *q = s + 2;
        const int16_t shape = GetS16(q);
        const int32_t spot = GetS32(q);
        // ReadStatic will add this index to the start of spotvis, so it has to fall inside the
        // grid even for a slot that is not in use.
        if (spot < 0 || spot >= MAPAREA) return "static outside the visibility grid";
        if (tx >= MAPSIZE || ty >= MAPSIZE) return "static tile out of range";
        if (shape < -1 || shape >= NUMSPRITES) return "static sprite out of range";
    }
    // Stepped over without a check of the values; the call is still needed to bring the cursor to
    // the doors.
    c.Take(savefile::doorpositions);
    for (int i = 0; i < DOORPOOLSIZE; i++) {
        doorobj d;
        ReadDoor(c.Take(fileimage::doorobj), d);
        if (d.tx >= MAPSIZE || d.ty >= MAPSIZE) return "door tile out of range";
        if (d.lock > 5) return "door lock out of range";
        if (uint32_t(d.motion) > dm_closing) return "door motion out of range";
    }
    // A door shut across its tile is not open: walkers would wait for it for ever.
    cell = parts.actorat;
    // A second pass over the grid, since it needs doors that have passed their own checks. Codes
    // were limited to below DOORBIT + DOORPOOLSIZE earlier, so the door number fits the pool:
    // DOORBIT + 3 looks up the fourth door record.
    for (int i = 0; i < MAPAREA; i++) {
        const uint16_t value = Get16(cell);
        if (value & 0x8000 || !(value & DOORBIT)) continue;
        doorobj d;
        ReadDoor(parts.tail + 2 + savefile::statics + savefile::doorpositions +
                     (value & ~DOORBIT) * fileimage::doorobj,
                 d);
        if (d.motion == dm_open) return "an open door blocks its tile";
    }
    p = c.Take(savefile::pushwall);
    const uint16_t state = Get16(p);
    const byte tile = *p++;
    const uint16_t x = Get16(p), y = Get16(p);
    const byte dir = *p++;
    const uint16_t pos = Get16(p);
    // The sliding wall is drawn with the wall pages of its code: a wall, never a door.
    if (tile >= DOORBIT) return "push-wall tile code out of range";
    if (x >= MAPSIZE || y >= MAPSIZE) return "push wall outside the level";
    if (dir > 3) return "push-wall direction out of range";
    if (state >= 2 * PWALLTICS || pos >= 64) return "push-wall progress out of range";
    // A wall at rest may stand at the edge, but one in motion needs a tile ahead of it. The
    // direction was checked first because it indexes `dirs`.
    if (state && !TileInGrid(x + dirs[dir][0], y + dirs[dir][1])) return "push wall moves out of the level";
    return nullptr;
}

// Runs the check without loading anything. `layout` may be null, and it is filled in only when the
// body has no problem.
const char *SaveBodyProblem(const byte *body, size_t length, SaveBodyLayout *layout) {
    BodyParts parts;
    const char *problem = ParseBody(body, length, parts);
    if (!problem && layout) layout->actors = parts.count;
    return problem;
}

// ---------------------------------------------------------------------------------------------
// Loading
// ---------------------------------------------------------------------------------------------

// Push walls that had slid away before the save: the tile they left takes a neighbour's area
// (west, south, north, east first) and cannot be pushed again.
static void SettlePushWalls() {
    // Each pair is an x and y step. The first neighbour with an area code wins, so the order
    // decides the result where two areas meet.
    static constexpr int order[4][2] = {{-1, 0}, {0, 1}, {0, -1}, {1, 0}};
    word *floor = mapsegs[0], *objects = mapsegs[1];
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) {
            word &here = floor[y * MAPSIZE + x];
            // Skips tiles without the push-wall object 98, tiles where something still stands in
            // the tile map, and floors that already have an area code. The map planes are indexed
            // by row, y * MAPSIZE + x, while tilemap takes x first.
            if (objects[y * MAPSIZE + x] != 98 || tilemap[x][y] || (here >= AREABASE && here <= 166))
                continue;
            for (const auto &o : order) {
                const int nx = x + o[0], ny = y + o[1];
                if (!TileInGrid(nx, ny)) continue;
                if (floor[ny * MAPSIZE + nx] >= AREABASE) {
                    // The floor plane is changed during the scan, so a tile settled earlier can
                    // pass its area on to a later one.
                    here = floor[ny * MAPSIZE + nx];
                    break;
                }
            }
            objects[y * MAPSIZE + x] = 0;
        }
}

// Puts a checked body into the world.
static void ApplyBody(const BodyParts &parts, int x, int y) {
    int32_t checksum = 0;

    DiskFlopAnim(x, y);
    gamestate = ReadGameState(parts.gamestate);
    checksum = DoChecksum(parts.gamestate, fileimage::gametype, checksum);
    DiskFlopAnim(x, y);
    ReadLevelRatios(parts.levelratios);
    checksum = DoChecksum(parts.levelratios, savefile::levelratios, checksum);

    // Takes no argument, so the episode and level must already be in `gamestate`. It also has to
    // come before the copies below, which replace the fresh level's contents with the saved ones.
    SetupGameLevel();

    DiskFlopAnim(x, y);
    std::memcpy(tilemap, parts.tilemap, savefile::tilemap);
    checksum = DoChecksum(parts.tilemap, savefile::tilemap, checksum);

    DiskFlopAnim(x, y);
    const byte *cell = parts.actorat;
    for (int tx = 0; tx < MAPSIZE; tx++)
        for (int ty = 0; ty < MAPSIZE; ty++) {
            checksum = DoChecksum(cell, 2, checksum);
            const uint16_t value = Get16(cell);
            // Actor cells stay null in this first pass because the actors do not exist yet; a
            // second pass fills them in once the pool is rebuilt.
            actorat[tx][ty] = value & 0x8000 ? nullptr : CodeCell(value);
        }

    std::memcpy(areaconnect, parts.areaconnect, savefile::areaconnect);
    std::memcpy(areabyplayer, parts.areabyplayer, savefile::areabyplayer);

    // The list starts afresh so that the records taken below line up with the stored places:
    // record i of the file has to end up in objlist[i] for the collision cells to find it.
    InitActorList();
    DiskFlopAnim(x, y);
    int32_t code;
    ReadActor(parts.actors, *player, code);
    player->state = StateFromCode(code, true);
    // Starts at 1 because record 0 is the player, read above. GetNewActor leaves the record to
    // fill in `newobj`, and the state is set right after the read since ReadActor does not touch
    // it.
    for (int i = 1; i <= parts.count; i++) {
        DiskFlopAnim(x, y);
        GetNewActor();
        ReadActor(parts.actors + i * savefile::actor, *newobj, code);
        newobj->state = StateFromCode(code, false);
    }
    DiskFlopAnim(x, y);

    cell = parts.actorat;
    for (int tx = 0; tx < MAPSIZE; tx++)
        for (int ty = 0; ty < MAPSIZE; ty++) {
            const uint16_t value = Get16(cell);
            // The file names actors by list place, which is their pool record once loaded; a cell
            // may name one that stands elsewhere (killed while walking into it), and keeps it.
            if (value & 0x8000) actorat[tx][ty] = &objlist[value & 0x7FFF];
        }

    const byte *p = parts.tail;
    DiskFlopAnim(x, y);
    checksum = DoChecksum(p, 2, checksum);
    laststatobj = statobjlist + Get16(p);
    DiskFlopAnim(x, y);
    for (statstruct &s : statobjlist) {
        checksum = DoChecksum(p, fileimage::statstruct, checksum);
        ReadStatic(p, s);
        // ReadStatic works on a copy of the pointer, so the step to the next record is made here;
        // the doors below do the same.
        p += fileimage::statstruct;
    }

    DiskFlopAnim(x, y);
    // Summed before the loop, because Get16 moves `p` through the positions.
    checksum = DoChecksum(p, savefile::doorpositions, checksum);
    for (uint16_t &position : doorposition) position = Get16(p);
    DiskFlopAnim(x, y);
    checksum = DoChecksum(p, savefile::doors, checksum);
    for (doorobj &d : doorobjlist) {
        ReadDoor(p, d);
        p += fileimage::doorobj;
    }

    DiskFlopAnim(x, y);
    checksum = DoChecksum(p, 2, checksum);
    // From here the sum and the reads take turns: each two-byte field is summed just before Get16
    // steps over it, and the single tile and direction bytes are skipped in the sum, as when
    // saving.
    pwallstate = Get16(p);
    pwalltile = *p++;
    checksum = DoChecksum(p, 2, checksum);
    pwallx = Get16(p);
    checksum = DoChecksum(p, 2, checksum);
    pwally = Get16(p);
    pwalldir = *p++;
    checksum = DoChecksum(p, 2, checksum);
    pwallpos = Get16(p);

    // Needs both the map planes from SetupGameLevel and the restored tile map, and is left out
    // when the save counts no secrets found.
    if (gamestate.secrets) SettlePushWalls();
    Thrust(0, 0);

    const int32_t stored = GetS32(p);
    const int32_t offset = GetS32(p);
    // A negative offset is replaced by 0, so a stored 0xFFFFFFFF, read as -1, restarts the music
    // from the beginning.
    lastgamemusicoffset = offset < 0 ? 0 : offset;

    // The world is already in place, so a mismatch does not undo the load. The player goes on with
    // no score, one life, the pistol and 8 rounds, while health, keys and the level stay as
    // stored.
    if (stored != checksum) {
        SaveGameMessage(DAMAGEDTEXT);
        gamestate.score = 0;
        gamestate.prevscore = 0;
        gamestate.lives = 1;
        gamestate.weapon = gamestate.bestweapon = gamestate.selweapon = weapon_pistol;
        gamestate.ammo = 8;
    }
}

bool LoadTheGame(FILE *file, int x, int y) {
    static byte body[savefile::maxbody];
    // A short read is normal, as the body's length depends on the number of actors; ParseBody
    // decides whether enough arrived. The stream's error flag is tested first so that a failed
    // read is not reported as a malformed body.
    const size_t length = std::fread(body, 1, sizeof body, file);
    BodyParts parts;
    // Null after a load that succeeds, otherwise the reason for the refusal; in that case the
    // world has not been changed.
    saveRefusal = std::ferror(file) ? "read error" : ParseBody(body, length, parts);
    if (saveRefusal) return false;
    ApplyBody(parts, x, y);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Slot files
// ---------------------------------------------------------------------------------------------

// The whole slot file in memory, to be written in one piece; false when a write fails.
static bool EncodeSlot(FILE *file, const char *description, int x, int y) {
    char name[savefile::description] = {};
    // Copies at most one byte less than the field holds, so the zero-filled array keeps its final
    // zero and a longer description is cut.
    std::strncpy(name, description, sizeof name - 1);
    bool ok = std::fwrite(name, 1, sizeof name, file) == sizeof name;
    // The call stands on the left of && so that the body is still encoded after a failed
    // description write; the failure is kept in `ok`.
    ok = SaveTheGame(file, x, y) && ok;
    return std::fflush(file) == 0 && ok;
}

bool SaveGameFile(const char *filename, const char *description, int x, int y) {
    char *image = nullptr;
    size_t size = 0;
    FILE *file = open_memstream(&image, &size);
    bool ok = file && EncodeSlot(file, description, x, y);
    // Closing the memory stream is what brings `image` and `size` up to date, so it must come
    // before the write to disk. It stands on the left of && so that the stream is closed on
    // failure too.
    if (file) ok = std::fclose(file) == 0 && ok;
    ok = ok && SF_WriteFile(filename, image, size, 0666);
    if (!ok) std::printf("%s: %s\n", filename, SF_Reason(errno));
    // The buffer made by open_memstream belongs to the caller after the close; free also accepts
    // the null left when the stream could not be opened.
    std::free(image);
    if (!ok) SaveGameMessage(UNSAVEDTEXT);
    return ok;
}

bool LoadGameFile(const char *filename, int x, int y) {
    FILE *file = SF_FOpenRead(filename);
    if (!file) {
        std::printf("%s: %s\n", filename, SF_Reason(errno));
        saveRefusal = "cannot open";
        SaveGameMessage(UNOPENEDTEXT);
        return false;
    }
    bool ok = std::fseek(file, savefile::description, SEEK_SET) == 0;
    // A file shorter than its description has no body at all.
    struct stat st;
    // Seeking past the end of a file succeeds, so the size has to be asked for separately. A file
    // of exactly the description's length gets through here and is refused by ParseBody with "no
    // game state".
    if (ok && (fstat(fileno(file), &st) != 0 || st.st_size < savefile::description)) ok = false;
    if (ok) {
        // LoadTheGame sets saveRefusal itself. A body with a wrong checksum counts as loaded, so
        // the refusal message below does not follow the one about damage.
        ok = LoadTheGame(file, x, y);
    } else {
        saveRefusal = "no body";
    }
    std::fclose(file);
    if (!ok) SaveGameMessage(REFUSEDTEXT);
    return ok;
}
