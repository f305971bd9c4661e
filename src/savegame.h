// Saved games: the file body after the 32-byte description, its checksum, the one check that
// every file passes before it changes anything, and whole slot files written safely.
#pragma once

#include <cstddef>
#include <cstdio>

#include "talvorn.h"

// Sizes of the body sections, in bytes.
namespace savefile {
constexpr int description = 32;
constexpr int levelratios = (BUILD_A ? 8 : 20) * 16;
constexpr int tilemap = MAPAREA;
constexpr int actorat = MAPAREA * 2;
constexpr int areaconnect = MAXAREAS * MAXAREAS;
constexpr int areabyplayer = MAXAREAS;
constexpr int actor = fileimage::objstruct;
constexpr int actorcopied = actor - 2 * fileimage::ptr;  // the bytes before the list links
constexpr int statics = STATPOOLSIZE * fileimage::statstruct;
constexpr int doorpositions = DOORPOOLSIZE * 2;
constexpr int doors = DOORPOOLSIZE * fileimage::doorobj;
constexpr int pushwall = 2 + 1 + 2 + 2 + 1 + 2;
// Everything before the player's record, and everything after the end marker.
constexpr int head = fileimage::gametype + levelratios + tilemap + actorat + areaconnect + areabyplayer;
constexpr int tail = 2 + statics + doorpositions + doors + pushwall + 4 + 4;
constexpr int maxactors = OBJPOOLSIZE - 1;  // besides the player
constexpr int minbody = head + 2 * actor + tail;  // the player alone
constexpr int maxbody = head + (OBJPOOLSIZE + 1) * actor + tail;
}  // namespace savefile

// The checksum step: adds byte i XOR byte i + 1 for every consecutive pair of the block.
int DoChecksum(const unsigned char *source, unsigned length, int checksum);

// The disk-activity picture at (x, y), alternating on every call; nothing at (0, 0).
void DiskFlopAnim(int x, int y);

// Writes the body at the file's position; false when a write failed or an actor is in a state
// the file cannot name.
bool SaveTheGame(FILE *file, int x, int y);
// Reads the body from the file's position to its end and checks it whole; a body that fails
// the check is refused (false) before anything of the running game changes. The caller sets
// loadedgame first. A checksum mismatch is reported and the game is played all the same (true).
bool LoadTheGame(FILE *file, int x, int y);

// What a loaded body holds besides the fixed sections: the number of actors after the player.
struct SaveBodyLayout {
    int actors;
};
// The one check of a saved-game body: null when it can be loaded into this build and data set,
// otherwise what is wrong with it.
const char *SaveBodyProblem(const byte *body, size_t length, SaveBodyLayout *layout);

// The reason the last load was refused (null after a load that went through).
extern const char *saveRefusal;

// Whole slot files. Saving goes to a temporary file in the same directory that replaces the
// slot only once every byte is written, so a failed save leaves the earlier one untouched; the
// description is cut to 31 characters and zero-filled. Failures are reported in a message box
// and the game goes on.
bool SaveGameFile(const char *filename, const char *description, int x, int y);
bool LoadGameFile(const char *filename, int x, int y);

// Reports a saved-game problem to the player: a message box, waiting for a key. Tests and the
// fuzz target point the hook elsewhere.
void SaveGameMessage(const char *text);
extern void (*saveMessageHook)(const char *text);

// State codes: the player's record counts from s_player, every other actor's from s_grdstand,
// 20 for each place in the table of states. A state outside the table has no code.
constexpr int32_t NOSTATECODE = INT32_MIN;
int32_t StateCode(const statestruct *state, bool isplayer);
// The state a code names, or null when it names none for this kind of record.
statestruct *StateFromCode(int32_t code, bool isplayer);
// The table itself: every state record of the build in one fixed order.
extern statestruct *const savestates[];
extern const int numsavestates;
