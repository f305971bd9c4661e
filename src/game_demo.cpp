// Demos: playing the built-in recordings, recording new ones into DEMO?. files.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ca.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// Plays a demo from a graphics chunk and records new ones into a heap buffer, both through one
// cursor, demoptr, that runs from just past the header towards lastdemoptr. Playback checks the
// chunk, starts a new game and lets PlayLoop run; recording sets the level up, runs the same loop,
// then closes the header and offers to save. In both, the demo flag must be set before
// SetupGameLevel, which picks the fixed random sequence by it.
bool demorecord, demoplayback;
byte *demobuffer, *demoptr, *lastdemoptr;

// ---------------------------------------------------------------------------------------------
// The format
// ---------------------------------------------------------------------------------------------

bool DemoMapPlayable(int map) {
    // The range tests come first, so mapheaderseg is never indexed outside NUMMAPS.
    return map >= 0 && map < variant::maxEpisodes * variant::levelsPerEpisode && map < NUMMAPS &&
           mapheaderseg[map] != nullptr;
}

// Writes `map` and `length` only on success; after a false return they hold whatever they held
// before.
bool DemoCheck(const byte *demo, int32_t size, int *map, int32_t *length) {
    if (!demo || size < DEMOHEADER) return false;
    // Low byte first: bytes 0x30, 0x01 give 304, which is the header and 100 frames of 3 bytes.
    const int32_t stored = demo[1] | (demo[2] << 8);
    if (stored < DEMOHEADER || stored > size) return false;
    // Read as signed, so a byte of 128 or more turns negative and is refused as a map number.
    const int number = int8_t(demo[0]);
    if (!DemoMapPlayable(number)) return false;
    *map = number;
    *length = stored;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Playback
// ---------------------------------------------------------------------------------------------

void PlayDemo(int demonumber) {
    const int chunk = CHUNK_DEMO0 + demonumber;
    CA_CacheGrChunk(chunk);
    int map;
    int32_t length;
    // A chunk that is absent, too short or names a map this set lacks is passed over.
    if (!DemoCheck(grsegs[chunk], grsegsize[chunk], &map, &length)) {
        CA_UnCacheGrChunk(chunk);
        playstate = exit_completed;
        return;
    }
    byte *demo = grsegs[chunk];

    NewGame(1, 0);
    gamestate.levelon = int16_t(map);  // episode 0 with the whole map number loads that map
    // Replaces the 1 given to NewGame, matching the 3 that StartRecordedLevel records with;
    // another difficulty would spawn other enemies.
    gamestate.difficulty = 3;
    lastdemoptr = demo + length;
    demoptr = demo + DEMOHEADER;

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    backcolor = 15;
    fontcolor = 0;
    DrawPlayScreen();
    startgame = false;
    demoplayback = true;

    SetupGameLevel();
    StartMusic();
    PlayLoop();

    // The cursor points into the chunk itself, so it stays cached until the loop has returned.
    CA_UnCacheGrChunk(chunk);
    demoptr = lastdemoptr = nullptr;
    demoplayback = false;
    StopMusic();
    SD_StopDigitized();
}

// ---------------------------------------------------------------------------------------------
// Recording
// ---------------------------------------------------------------------------------------------

void StartDemoRecord(int levelnumber, int32_t buffersize) {
    demobuffer = static_cast<byte *>(malloc(size_t(buffersize)));
    if (!demobuffer) Quit("Out of memory at %s:%i", "game_demo.cpp", __LINE__);
    demoptr = demobuffer;
    lastdemoptr = demobuffer + buffersize;
    demoptr[0] = byte(levelnumber);
    // The length stays 0 until DemoCloseRecording knows it.
    demoptr[1] = demoptr[2] = demoptr[3] = 0;
    demoptr += DEMOHEADER;
    demorecord = true;
}

int32_t DemoCloseRecording() {
    // Counts the header too, as DemoCheck expects of the stored length.
    const int32_t length = int32_t(demoptr - demobuffer);
    demorecord = false;
    demobuffer[1] = byte(length);
    demobuffer[2] = byte(length >> 8);
    demobuffer[3] = 0;
    return length;
}

bool DemoWriteFile(int number, const byte *demo, int32_t length, char *name, size_t namesize) {
    std::snprintf(name, namesize, "%s", demoname);
    // One character is replaced, so `number` has to be 0 to 9.
    if (char *mark = std::strchr(name, '?')) *mark = char('0' + number);
    return CA_WriteFile(name, const_cast<byte *>(demo), length);
}

// A window of w by 3 cells with its text one line down, as the demo prompts draw it.
static void DemoWindow(unsigned short w, const char *text) {
    CenterWindow(w, 3);
    PrintY += 6;
    fontnumber = 0;
    backcolor = 15;
    fontcolor = 0;
    US_Print(text);
    VH_UpdateScreen();
}

void FinishDemoRecord() {
    // Closed before the prompt, so demorecord is already off while the digit is typed.
    const int32_t length = DemoCloseRecording();

    VL_FadeIn(0, 255, gamepal, 30);
    DemoWindow(24, " Demo number (0-9): ");
    char input[8] = "";
    if (US_LineInput(PrintX, PrintY, input, nullptr, true, 1, 0) && input[0] >= '0' && input[0] <= '9') {
        char name[sizeof demoname + 2];
        if (!DemoWriteFile(input[0] - '0', demobuffer, length, name, sizeof name)) {
            // The recording is lost: say so rather than pretend it was kept.
            char message[64];
            std::snprintf(message, sizeof message, " Can't write %s!", name);
            DemoWindow(26, message);
            IN_Ack();
        }
    }
    // Reached whether the demo was saved, declined or failed to write, so the buffer is released
    // once on each path.
    free(demobuffer);
    demobuffer = demoptr = lastdemoptr = nullptr;
}

void StartRecordedLevel(int level, int32_t buffersize) {
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (BUILD_A) {
        // Level 23 becomes episode 2, level 3, which SetupGameLevel joins again as 3 + 10 * 2.
        NewGame(3, level / 10);
        gamestate.levelon = int16_t(level % 10);
    } else {
        NewGame(3, 0);
        gamestate.levelon = int16_t(level);
    }
    // The header takes the whole number, not the split one, since PlayDemo loads it with episode
    // 0.
    StartDemoRecord(level, buffersize);
    DrawPlayScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    startgame = false;
    demorecord = true;
    SetupGameLevel();
    StartMusic();
    fizzlein = true;
}

void RecordDemo() {
    CenterWindow(26, 3);
    PrintY += 6;
    CA_CacheGrChunk(CHUNK_FONT0);
    fontnumber = 0;
    backcolor = 15;
    fontcolor = 0;
    US_Print(BUILD_A ? "  Demo which level(1-60): " : "  Demo which level(1-21): ");
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);

    char input[8] = "";
    if (!US_LineInput(PrintX, PrintY, input, nullptr, true, 2, 0)) return;
    // Typed numbers count from 1; empty input or letters give 0, hence -1, which is refused below
    // before any buffer exists.
    const int level = std::atoi(input) - 1;
    // A level this data set lacks is refused here rather than ending the program at set-up.
    if (level < 0 || level > variant::highestStartLevel || !DemoMapPlayable(level)) return;

    StartRecordedLevel(level);
    PlayLoop();

    demoplayback = false;
    StopMusic();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    SD_StopDigitized();
    FinishDemoRecord();
}
