// Entries of the fuzz targets that build the world from outside data: the digitized sounds
// listed by the page file's sound-info page, and a level of arbitrary map contents played for
// a few dozen frames of the real play loop. Included by fuzz_entries.h, whose helpers they use.
#pragma once

#include "act1.h"
#include "agent.h"
#include "clock.h"
#include "in.h"
#include "play.h"


namespace fuzzentry {

// Digitized sound: the page file, then the list read from its sound-info page and every
// recording the digitized map names converted to the mixer's rate, as start-up does (the map
// converts only recordings the list has), at any rate the options accept. Input: a rate byte
// (bits 0-2), then vswap.
inline Outcome FuzzDigi(const uint8_t *data, size_t size) {
    ResetDataSet();
    static constexpr int rates[8] = {1, 7042, 11025, 22050, 44100, 48000, 96000, 192000};
    const int rate = rates[size ? data[0] & 7 : 0];
    WriteDataFile("vswap.", extension, size ? Bytes(data + 1, size - 1) : Bytes());
    const int savedrate = param_samplerate;
    param_samplerate = rate;
    Outcome outcome = Run([] {
        PM_Startup();
        SDL_SetupDigi();
        for (const DigiMapEntry *e = drelkastdigimap; e->sound != SOUNDCOUNT; e++) {
            const int i = e->digi;
            if (i >= NumDigi) continue;
            SD_PrepareSound(i);
            if (SoundBuffers[i]) {
                const byte *wav = SoundBuffers[i];
                const uint32_t bytes = 8 + uint32_t(wav[4] | (wav[5] << 8) | (wav[6] << 16) | (uint32_t(wav[7]) << 24));
                touched = Touch(wav, bytes);
            }
        }
    });
    param_samplerate = savedrate;
    return outcome;
}

// The pages the level's renderer reads: one textured wall page for every wall and door page,
// one small sprite for every shape.
inline constexpr int kLevelSpriteStart = 128;
inline const byte *LevelPage(int page) {
    static byte wall[4096];
    static byte sprite[4 + 2 + 64 + 8];
    static bool ready = false;
    if (!ready) {
        for (int i = 0; i < 4096; i++) wall[i] = byte(i * 7 + i / 64);
        // Column 32 only: offset of its posts, the texels, one post of rows 16..47, the end.
        const int texels = 6, post = texels + 64;
        sprite[0] = 32, sprite[2] = 32;
        sprite[4] = byte(post);
        for (int r = 0; r < 64; r++) sprite[texels + r] = byte(r + 1);
        sprite[post] = 96, sprite[post + 2] = byte(texels), sprite[post + 4] = 32;
        ready = true;
    }
    if (page < 0) abort();
    return page < kLevelSpriteStart ? wall : sprite;
}
inline int LevelSpriteStart() { return kLevelSpriteStart; }

// The map file of one level, slot 0, written with the engine's own encoders.
inline void WriteLevelFiles(const uint16_t *planes[2]) {
    constexpr uint16_t tag = 0xABCD;
    auto put16 = [](std::vector<uint8_t> &out, uint32_t v) {
        out.push_back(uint8_t(v));
        out.push_back(uint8_t(v >> 8));
    };
    std::vector<uint8_t> maps = {'T', 'E', 'D', '5', 'v', '1', '.', '0'}, head;
    uint32_t starts[2], lengths[2];
    for (int p = 0; p < 2; p++) {
        // Kept between inputs: clearing buffers of this size costs more than the encoding.
        static uint16_t rlew[RLEWCompressBound(MAPAREA * 2) / 2 + 1];
        static uint8_t nf[NearFarCompressBound(RLEWCompressBound(MAPAREA * 2) + 2) + 2];
        rlew[0] = MAPAREA * 2;
        const int expanded = CA_RLEWCompress(planes[p], MAPAREA * 2, rlew + 1, tag) + 2;
        nf[0] = uint8_t(expanded);
        nf[1] = uint8_t(expanded >> 8);
        const int nflength = CAL_NearFarCompress(rlew, expanded, nf + 2) + 2;
        starts[p] = uint32_t(maps.size());
        lengths[p] = uint32_t(nflength);
        maps.insert(maps.end(), nf, nf + nflength);
    }
    const uint32_t record = uint32_t(maps.size());
    for (uint32_t v : {starts[0], starts[1], 0u}) put16(maps, v & 0xFFFF), put16(maps, v >> 16);
    for (uint32_t v : {lengths[0], lengths[1], 0u, uint32_t(MAPSIZE), uint32_t(MAPSIZE)}) put16(maps, v);
    const char name[16] = "Fuzzed";
    maps.insert(maps.end(), name, name + sizeof name);
    put16(head, tag);
    for (int slot = 0; slot < NUMMAPS; slot++) {
        const uint32_t p = slot == 0 ? record : 0xFFFFFFFFu;
        put16(head, p & 0xFFFF);
        put16(head, p >> 16);
    }
    WriteDataFile("maphead.", extension, Bytes(head));
    WriteDataFile("gamemaps.", extension, Bytes(maps));
}

// The keys a player uses in play; bit 7 of a script byte releases instead of pressing.
inline constexpr int kPlayKeys[16] = {SDLK_UP,    SDLK_DOWN,  SDLK_LEFT,  SDLK_RIGHT,
                                      SDLK_LCTRL, SDLK_SPACE, SDLK_LALT,  SDLK_LSHIFT,
                                      SDLK_1,     SDLK_2,     SDLK_3,     SDLK_4,
                                      SDLK_UP,    SDLK_LCTRL, SDLK_SPACE, SDLK_RIGHT};
inline constexpr uint32_t kLevelFrames = 40;
// Tics each frame of the level advances, by bits 2-3 of the option byte: the play loop's own
// range from one tic to its cap of ten, so a few frames still cover seconds of play.
inline constexpr uint32_t kLevelFrameTics[4] = {1, 2, 4, 10};

// A level of arbitrary map contents: set up by level setup and played by the real play loop,
// renderer included, with pushed key events. Input: an option byte (bits 0-1 difficulty, bits
// 2-3 the tics of a frame), a count of script bytes and the script (one key event a frame),
// then edits of the planes of a walled level of one area with the player in its middle, five
// bytes each: x, y, plane (bit 0), code low and high byte.
inline Outcome FuzzLevel(const uint8_t *data, size_t size) {
    ResetDataSet();
    static uint16_t plane0[MAPAREA], plane1[MAPAREA];
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) {
            const bool edge = x == 0 || y == 0 || x == MAPSIZE - 1 || y == MAPSIZE - 1;
            plane0[y * MAPSIZE + x] = edge ? 1 : AREABASE;
            plane1[y * MAPSIZE + x] = 0;
        }
    plane1[32 * MAPSIZE + 32] = 20;
    const int options = size ? data[0] : 0;
    const size_t scriptlength = size > 1 ? std::min<size_t>(data[1], size - 2) : 0;
    const uint8_t *script = data + 2;
    for (size_t at = 2 + scriptlength; at + 5 <= size; at += 5) {
        const int x = data[at] & 63, y = data[at + 1] & 63;
        uint16_t *plane = data[at + 2] & 1 ? plane1 : plane0;
        plane[y * MAPSIZE + x] = uint16_t(data[at + 3] | (data[at + 4] << 8));
    }
    const uint16_t *planes[2] = {plane0, plane1};
    WriteLevelFiles(planes);
    EnsureVideo();
    static uint32_t clockMs;
    clockMs = 100000;
    CLK_SetManual(&clockMs);
    DrawGetPage = LevelPage;
    DrawSpriteStart = LevelSpriteStart;
    // One drawing thread: a fuzzing process keeps to its own core, and the coverage of a frame
    // does not depend on how the helpers shared it out.
    const int threads = DrawThreads();
    DrawSetThreads(1);
    // The script's next key event goes in after each pass, for the next poll to read; the
    // clock moves on by the frame's tics.
    static const uint8_t *events;
    static size_t eventcount, eventnext;
    static uint32_t framems;
    events = script;
    eventcount = scriptlength;
    eventnext = 0;
    framems = (kLevelFrameTics[(options >> 2) & 3] * 100 + 6) / 7;
    playloopFrameHook = [] {
        clockMs += framems;
        if (eventnext >= eventcount) return;
        const uint8_t b = events[eventnext++];
        SDL_Event e{};
        e.type = b & 0x80 ? SDL_KEYUP : SDL_KEYDOWN;
        e.key.keysym.sym = SDLKey(kPlayKeys[b & 15]);
        SDL_PushEvent(&e);
    };
    Outcome outcome = Run([&] {
        CAL_SetupMapFile();
        audiostarts = static_cast<uint32_t *>(calloc(AUDIOCHUNKS + 1, sizeof(uint32_t)));
        IN_Reset();
        IN_Startup();
        SetDefaultControls();
        BuildTables();
        SetupWalls();
        NewViewSize(4);  // the smallest view: the status bar is drawn (from latches that are not there)
        WorldReset();
        gamestate = gametype{};
        gamestate.difficulty = int16_t(options & 3);
        gamestate.health = 100;
        gamestate.lives = 3;
        gamestate.ammo = 8;
        gamestate.weapon = gamestate.selweapon = gamestate.bestweapon = weapon_pistol;
        demoplayback = demorecord = false;
        SetupGameLevel();
        ingame = true;
        playloopFrameLimit = kLevelFrames;
        PlayLoop();
    });
    playloopFrameHook = nullptr;
    playloopFrameLimit = 0;
    DrawSetThreads(threads);
    ingame = false;
    playstate = exit_playing;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    IN_Reset();
    WorldReset();
    DrawUsePageFile();
    CLK_SetManual(nullptr);
    return outcome;
}

}  // namespace fuzzentry
