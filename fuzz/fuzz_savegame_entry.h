// The saved-game reader's fuzz entry: one input is a whole slot file, loaded into a level of a
// small fixture map set. Included by fuzz_entries.h, whose helpers it uses.
//
// What must hold for every input: the shared check and the loader agree; a refused file leaves
// the world exactly as it was; a loaded world saves into a body that passes the check again and
// runs a few frames of play without fault.
#pragma once

#include <cstdio>

#include "act1.h"
#include "clock.h"
#include "in.h"
#include "agent.h"
#include "inter.h"
#include "play.h"
#include "savegame.h"
#include "state.h"
#include "state_ai.h"

// The level target's fixture pages, which the frames after a load draw with.
#include "fuzz_entries_world.h"

namespace fuzzentry {

namespace savefixture {

inline void Put16(std::vector<uint8_t> &out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
inline void Put32(std::vector<uint8_t> &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// A plane as the map files store it: near/far around RLEW, each with its length word.
inline std::vector<uint8_t> Plane(const std::vector<uint16_t> &plane) {
    std::vector<uint16_t> rlew(size_t(RLEWCompressBound(MAPAREA * 2)) / 2 + 1);
    rlew[0] = MAPAREA * 2;
    const int expanded = CA_RLEWCompress(plane.data(), MAPAREA * 2, rlew.data() + 1, 0xABCD) + 2;
    std::vector<uint8_t> out(2 + size_t(NearFarCompressBound(expanded)));
    out.resize(2 + size_t(CAL_NearFarCompress(rlew.data(), expanded, out.data() + 2)));
    out[0] = uint8_t(expanded);
    out[1] = uint8_t(expanded >> 8);
    return out;
}

// Map slot 0 of the fixture set: two areas joined by a door, two secret walls, guards, an
// officer on patrol, a dog, a mutant and a treasure; the player starts at (30, 30).
inline void WriteMaps() {
    std::vector<uint16_t> walls(MAPAREA, 1), objects(MAPAREA, 0);
    auto at = [](int x, int y) { return size_t(y * MAPSIZE + x); };
    for (int y = 1; y < 63; y++)
        for (int x = 1; x < 63; x++) walls[at(x, y)] = uint16_t(AREABASE + (x > 40 ? 1 : 0));
    for (int y = 1; y < 63; y++) walls[at(40, y)] = 9;
    walls[at(40, 30)] = 90;  // a door
    walls[at(10, 10)] = 7;
    objects[at(10, 10)] = 98;
    walls[at(20, 5)] = 8;
    objects[at(20, 5)] = 98;
    objects[at(30, 30)] = 20;  // start, facing east
    objects[at(35, 30)] = 108;
    objects[at(45, 35)] = 110;
    objects[at(33, 40)] = 120;
    objects[at(36, 36)] = 134;
    objects[at(50, 50)] = 216;
    objects[at(25, 25)] = 52;
    walls[at(20, 20)] = AMBUSHCODE;
    objects[at(20, 20)] = 109;

    std::vector<uint8_t> head, maps = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
    const std::vector<uint8_t> p0 = Plane(walls), p1 = Plane(objects);
    const uint32_t start0 = uint32_t(maps.size());
    maps.insert(maps.end(), p0.begin(), p0.end());
    const uint32_t start1 = uint32_t(maps.size());
    maps.insert(maps.end(), p1.begin(), p1.end());
    const uint32_t record = uint32_t(maps.size());
    Put32(maps, start0);
    Put32(maps, start1);
    Put32(maps, 0);
    Put16(maps, unsigned(p0.size()));
    Put16(maps, unsigned(p1.size()));
    Put16(maps, 0);
    Put16(maps, MAPSIZE);
    Put16(maps, MAPSIZE);
    const char name[16] = "Save fixture";
    maps.insert(maps.end(), name, name + 16);
    Put16(head, 0xABCD);
    for (int slot = 0; slot < NUMMAPS; slot++) Put32(head, slot == 0 ? record : uint32_t(-1));
    WriteDataFile("maphead.", extension, Bytes(head));
    WriteDataFile("gamemaps.", extension, Bytes(maps));
}

// A level set-up needs an audio header; one of empty chunks loads nothing.
inline void SilentAudio() {
    audiostarts = static_cast<uint32_t *>(calloc(AUDIOCHUNKS + 1, sizeof(uint32_t)));
}

inline void IgnoreMessage(const char *) {}

// A copy of everything a load may change, taken before it and compared after a refusal.
struct WorldCopy {
    gametype game;
    LevelRatio ratios[NUMLEVELRATIOS];
    byte tiles[MAPSIZE][MAPSIZE];
    objstruct *cells[MAPSIZE][MAPSIZE];
    uint8_t connect[MAXAREAS][MAXAREAS], byplayer[MAXAREAS];
    objstruct actors[OBJPOOLSIZE];
    statstruct statics[STATPOOLSIZE];
    doorobj doors[DOORPOOLSIZE];
    uint16_t positions[DOORPOOLSIZE];
    statstruct *laststatic;
    int count;
    uint16_t pwall[4];
    uint8_t pwallbytes[2];
    int32_t music;

    void Take() {
        std::memset(this, 0, sizeof *this);  // padding included, for the comparison
        std::memcpy(&game, &gamestate, sizeof game);
        std::memcpy(ratios, LevelRatios, sizeof ratios);
        std::memcpy(tiles, tilemap, sizeof tiles);
        std::memcpy(cells, actorat, sizeof cells);
        std::memcpy(connect, areaconnect, sizeof connect);
        std::memcpy(byplayer, areabyplayer, sizeof byplayer);
        std::memcpy(actors, objlist, sizeof actors);
        std::memcpy(statics, statobjlist, sizeof statics);
        std::memcpy(doors, doorobjlist, sizeof doors);
        std::memcpy(positions, doorposition, sizeof positions);
        laststatic = laststatobj;
        count = objcount;
        pwall[0] = pwallstate;
        pwall[1] = pwallpos;
        pwall[2] = pwallx;
        pwall[3] = pwally;
        pwallbytes[0] = pwalldir;
        pwallbytes[1] = pwalltile;
        music = lastgamemusicoffset;
    }
};

// The frames of play a loaded world must stand: the status bar drawn from the game state, then
// the real play loop (controls, doors, the push wall, every actor, the 3D view) on the smallest
// screen, with the fixture pages of the level target.
inline constexpr uint32_t kPlayFrames = 4;
inline void PlayFrames() {
    EnsureVideo();
    static bool tables = false;
    if (!tables) {
        BuildTables();
        SetupWalls();
        tables = true;
    }
    static uint32_t clockMs;
    clockMs = 100000;
    CLK_SetManual(&clockMs);
    DrawGetPage = LevelPage;
    DrawSpriteStart = LevelSpriteStart;
    IN_Reset();
    IN_Startup();
    SetDefaultControls();
    NewViewSize(12);
    demoplayback = demorecord = false;
    ingame = true;
    DrawPlayScreen();
    playloopFrameLimit = kPlayFrames;
    PlayLoop();
    playloopFrameLimit = 0;
    ingame = false;
    playstate = exit_playing;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
    }
    IN_Reset();
    DrawUsePageFile();
    CLK_SetManual(nullptr);
}

}  // namespace savefixture

inline Outcome FuzzSaveGame(const uint8_t *data, size_t size) {
    ResetDataSet();
    if (access((std::string("gamemaps.") + extension).c_str(), R_OK) != 0) savefixture::WriteMaps();
    return Run([data, size] {
        CAL_SetupMapFile();
        savefixture::SilentAudio();
        WorldReset();
        saveMessageHook = savefixture::IgnoreMessage;
        const size_t skip = size < size_t(savefile::description) ? size : size_t(savefile::description);
        const byte *body = data + skip;
        const size_t length = size - skip;
        const bool checked = SaveBodyProblem(body, length, nullptr) == nullptr;

        static savefixture::WorldCopy before, after;
        before.Take();
        static byte empty;
        FILE *file = fmemopen(length ? const_cast<byte *>(body) : &empty, length ? length : 1, "rb");
        if (!file) abort();
        if (!length) fgetc(file);  // nothing to read
        loadedgame = true;
        const bool loaded = LoadTheGame(file, 0, 0);
        loadedgame = false;
        fclose(file);
        if (loaded != checked) abort();
        if (!loaded) {
            after.Take();
            if (std::memcmp(&before, &after, sizeof before) != 0) abort();  // a refused file changed the world
        } else {
            // What the loaded world saves passes the check again.
            char *image = nullptr;
            size_t imagesize = 0;
            FILE *out = open_memstream(&image, &imagesize);
            if (!out) abort();
            const bool saved = SaveTheGame(out, 0, 0);
            fclose(out);
            const char *problem = saved ? SaveBodyProblem(reinterpret_cast<byte *>(image), imagesize, nullptr) : "";
            free(image);
            if (problem) {
                fprintf(stderr, "a loaded world saves into a refused body: %s\n", problem);
                abort();
            }
            savefixture::PlayFrames();
        }
        saveMessageHook = nullptr;
    });
}

// Seeds of the saved-game target: the fixture level saved at the start, and in the middle of
// play with a door opening, a wall sliding, a guard chasing and another dying.
inline std::vector<std::vector<uint8_t>> SaveGameSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    ResetDataSet();
    savefixture::WriteMaps();
    Run([&seeds] {
        CAL_SetupMapFile();
        savefixture::SilentAudio();
        auto save = [&seeds] {
            char *image = nullptr;
            size_t imagesize = 0;
            FILE *out = open_memstream(&image, &imagesize);
            const char name[32] = "Seed";
            fwrite(name, 1, sizeof name, out);
            SaveTheGame(out, 0, 0);
            fclose(out);
            seeds.emplace_back(image, image + imagesize);
            free(image);
        };
        WorldReset();
        NewGame(2, 0);
        SetupGameLevel();
        save();
        tics = 4;
        PushWall(10, 10, 1);
        for (int i = 0; i < 20; i++) MovePWalls();
        OpenDoor(0);
        MoveDoors();
        objstruct *guard = player->next;
        NewState(guard, guard->state->next);
        guard->flags |= FL_ATTACKING;
        KillActor(guard->next);
        PlaceItemType(st_clip, 31, 31);
        lastgamemusicoffset = 37;
        save();
    });
    return seeds;
}

}  // namespace fuzzentry
