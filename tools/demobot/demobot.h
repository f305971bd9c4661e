// The demo player: plays a level of the real engine from its start toward the exit, as a player
// would (doors, keys, items, shooting what it sees), through the same controls a demo records.
#pragma once

#include <cstdint>
#include <vector>

#include "talvorn.h"

namespace demobot {

// What the player aims for on the level.
enum Goal : int {
    goal_none,    // nothing left to reach: the level cannot be finished from here
    goal_switch,  // an exit switch, thrown from the floor east or west of it
    goal_victory, // the victory tile
    goal_relic,   // the relic item
    goal_boss     // a boss to fight
};

struct Run {
    int32_t playstate = exit_playing;  // why the play loop stopped
    uint32_t frames = 0;               // frames played
    bool bufferFull = false;           // the recording ran out of room
    bool bossMissing = false;          // the level ends with (or by the key of) a boss that is not
                                       // in the world
    std::vector<uint64_t> hashes;      // world hash at every 70 tics of play time
    std::vector<byte> demo;            // the recording, header included
};

// Starts the engine headless on data set `set` in the working directory (names derived from the
// parameters as they stand: call ResetParameters first), the screen at
// screenWidth by screenHeight and the given view size, its clock driven by its own waits.
void StartEngine(const char *set, int viewsize);
void StopEngine();

// Hash of the world state that a replay must reproduce: the player, the game state, every
// actor, static, door, push wall, tile and the random walk. Nothing the renderer alone sets.
uint64_t WorldHash();

// How many hashes two sequences share from their start.
size_t Agreeing(const std::vector<uint64_t> &a, const std::vector<uint64_t> &b);

// Collects a world hash every 70 tics into `hashes`, from a frame hook of the play loop (a hook
// set before still runs every frame, first).
void StartHashing(std::vector<uint64_t> *hashes);
void StopHashing();

// Tracing for the level maker: every `trace` frames the player's position and target are printed.
extern uint32_t trace;

// True for the actors that end a level by their death.
bool IsBoss(const objstruct *ob);

// Gives the frame's controls (the play loop's control source while the player plays).
void Control();
// Forgets everything learned about the previous level; call after the level is set up.
void Begin();
// True when the goal lies behind a locked door whose key is nowhere in the level (a boss
// carries it).
bool KeyMissing();
// The goal the player pursues on the level as set up now.
Goal LevelGoal();

// Records `map` (the map number of the demo header) the way RecordDemo does, at difficulty 3,
// into a buffer of `bufferSize` bytes (the built-in demos use the standard 8192), for at most
// `maxFrames` frames (0: until the level or the buffer ends). `god` keeps the player alive.
Run RecordLevel(int map, int bufferSize, uint32_t maxFrames, bool god);

// Plays a demo (header included) through PlayDemo's steps and collects its world hashes.
Run ReplayDemo(const std::vector<byte> &demo);

}  // namespace demobot
