// Whole data sets: generate, check and dump.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "common.h"
#include "audio_writer.h"
#include "graphics_writer.h"
#include "map_writer.h"
#include "maprules.h"
#include "pagefile_writer.h"

namespace mkdata {

// Everything a set holds, before it is encoded into files.
struct SetContent {
    std::vector<MapPlanes> maps;
    PageFileContent pages;
    std::vector<GrChunk> chunks;  // empty for the mission packs
    int tileChunk = -1;
    audiowriter::AudioSet audio;
};
struct SetFile {
    std::string name;  // with the set's extension
    Bytes bytes;
};
SetContent MakeSetContent(const SetInfo &set);
std::vector<SetFile> EncodeSet(const SetInfo &set, const SetContent &content);

// Writes every file of the set into dir (created if needed). Messages go to `log`.
bool GenerateSet(const SetInfo &set, const std::string &dir, std::string &log);

// Checks every data set found in dir; appends each problem.
void CheckDir(const std::string &dir, std::vector<Problem> &problems, std::vector<std::string> &found);
// The same, with one line a level for the report (exit reachability, enemies by difficulty).
void CheckDir(const std::string &dir, std::vector<Problem> &problems, std::vector<std::string> &found,
              std::vector<std::string> *report);

// Decodes every data set found in dir into files under out.
bool DumpDir(const std::string &dir, const std::string &out, std::string &log);

// Records the four built-in demos on the set written in dir (the recorder program of the set's
// build plays its levels) and puts them into the set's graphics chunks.
// The player program that records the demos, built beside the builder.
std::string RecorderPath(bool buildA);
// Frames (of 4 tics) the player program takes to finish each level of the set in DIR; levels it
// cannot finish, and every level when the program is missing, are left out.
std::map<int, int> WalkingFrames(const SetInfo &set, const std::string &dir);
bool RecordDemos(const SetInfo &set, const std::string &dir, std::vector<GrChunk> &chunks, std::string &log);

// A sprite record drawn back into a 64 by 64 cell, row by row, with the mask of its opaque texels.
std::vector<uint8_t> DecodeSprite(const Bytes &record, std::vector<bool> &opaque);

bool ReadFileBytes(const std::string &path, Bytes &bytes);
bool WriteFileBytes(const std::string &path, const Bytes &bytes);

}  // namespace mkdata
