// Checks and decoders of the page file, the graphics files and the audio files.
#pragma once

#include <string>
#include <vector>

#include "common.h"
#include "maprules.h"

namespace mkdata {

struct PageFileView {
    int chunks = 0, spriteStart = 0, soundStart = 0;
    std::vector<Bytes> pages;  // empty for a sparse page
    std::vector<bool> sparse;
};
bool ReadPageFile(const Bytes &file, PageFileView &view, std::string &error);
void CheckPageFile(const Bytes &file, bool buildA, const std::string &name, std::vector<Problem> &problems);

// Expanded chunks of a graphics set (empty for a sparse chunk).
bool ReadGraphics(const Bytes &dict, const Bytes &head, const Bytes &graph, int tileChunk,
                  std::vector<Bytes> &chunks, std::vector<bool> &sparse, std::string &error);
void CheckGraphics(const SetInfo &set, const Bytes &dict, const Bytes &head, const Bytes &graph,
                   std::vector<Problem> &problems);

bool ReadAudio(const Bytes &header, const Bytes &data, std::vector<Bytes> &chunks, std::string &error);
void CheckAudio(bool buildA, const std::string &ext, const Bytes &header, const Bytes &data,
                std::vector<Problem> &problems);

// The expected number of header positions of a set's graphics files.
int GraphicsPositions(const SetInfo &set);

}  // namespace mkdata
