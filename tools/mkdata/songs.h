// The songs of the data set: each one a composition of its own (key, mode, tempo, instruments,
// form of sections), written as chip register commands on the 700 Hz music clock.
#pragma once

#include <vector>

#include "audio_writer.h"

namespace mkdata {

// Song `number` of a build. Every song lasts at least a minute before it starts over and leaves
// the effect voice (voice 0) alone.
std::vector<audiowriter::MusicCommand> MakeSong(int number, bool buildA);

}  // namespace mkdata
