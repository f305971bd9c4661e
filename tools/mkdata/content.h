// Content generators: what the data set shows and plays.
#pragma once

#include <vector>

#include "audio_writer.h"
#include "common.h"
#include "graphics_writer.h"
#include "pagefile_writer.h"

namespace mkdata {

constexpr int kWallCodesWithPages = 48;
constexpr int kWallPages = 2 * kWallCodesWithPages + 8;

// Wall pages of a build: two per wall code (the vertical face a shade darker), then the door pages.
std::vector<WallTexture> MakeWalls(bool buildA);
// Build B's mission packs 2 and 3 weather the base game's walls after their own country.
std::vector<WallTexture> MakeWalls(bool buildA, int missionPack);
// Sprites 0 .. count-1 of a build.
std::vector<SpriteImage> MakeSprites(bool buildA);
// Digitized sounds 0 .. count-1 of a build (unsigned 8-bit mono, 7042 Hz).
std::vector<DigiSound> MakeDigiSounds(bool buildA);
// The graphics chunks of a set (chunk 0 .. positions-2) and the tile chunk number.
std::vector<GrChunk> MakeGraphicsChunks(const SetInfo &set, int &tileChunk);
// Effects and songs of a build.
audiowriter::AudioSet MakeAudio(bool buildA);

}  // namespace mkdata
