// Songs and standard MIDI files: the notes a song's chip register writes play, a song written as a
// MIDI file of those notes, and a MIDI file (type 0 or 1) played onto the chip's voices through an
// instrument bank kept as text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mkdata {

using MidiBytes = std::vector<uint8_t>;

// Song timing: 700 ticks a second. A MIDI file written from a song counts 350 ticks a quarter at
// 120 beats a minute, so one of its ticks is one song tick.
constexpr int kSongTickRate = 700;

// One note as a song plays it: start and length in song ticks, the MIDI key, and either a melodic
// voice (0-8) with the General MIDI program its instrument is closest to, or a drum of the
// rhythm section (voice -1, `key` then the drum's General MIDI key).
struct SongNote {
    uint32_t start = 0, length = 0;
    int voice = 0;
    int key = 0;
    int program = 0;   // 0-127
    int velocity = 0;  // 1-127
    bool operator==(const SongNote &) const = default;
};

// An instrument of the chip: modulator and carrier bytes of registers 0x20, 0x40, 0x60, 0x80 and
// 0xE0, then the voice's 0xC0 (feedback, connection).
using ChipInstrument = std::array<uint8_t, 11>;

// The rhythm section's five drums in the order of their bits in register 0xBD, from 0x10 down.
enum RhythmDrum { kBassDrum, kSnare, kTom, kCymbal, kHiHat, kDrumCount };

struct InstrumentBank {
    std::array<ChipInstrument, 128> program{};  // by General MIDI program 0-127
    std::array<bool, 128> programSet{};
    std::array<int, 128> drumOf{};              // General MIDI drum key -> RhythmDrum, or -1
    std::array<int, kDrumCount> drumKey{};      // the key a drum is written back as
    // The rhythm section: bass drum (both operators of voice 6), hi-hat (voice 7's modulator),
    // snare (its carrier), tom (voice 8's modulator), cymbal (its carrier), and voices 6-8's pitch.
    ChipInstrument bassDrum{};
    std::array<std::array<uint8_t, 5>, 4> drumOperator{};  // hi-hat, snare, tom, cymbal
    std::array<uint8_t, 6> drumPitch{};                    // A6 B6 A7 B7 A8 B8
};

// Reads a bank in the text form of instruments.txt. False with `error` naming the line.
bool ParseInstrumentBank(const std::string &text, InstrumentBank &bank, std::string &error);
// The bank the builder carries, the text of tools/mkdata/instruments.txt.
const std::string &DefaultInstrumentBankText();

// The notes of a song's command stream (commands of register, value, 16-bit wait; no length word),
// in order of start, then voice (drums first), then as the song strikes them. `end` is the song's
// length in ticks.
std::vector<SongNote> SongNotes(const std::vector<uint8_t> &commands, const InstrumentBank &bank, uint32_t *end = nullptr);

// A type-1 MIDI file playing the song's notes: a tempo track and a track per voice, drums on
// channel 10, each track ending where the song loops.
MidiBytes SongToMidi(const std::vector<uint8_t> &commands, const InstrumentBank &bank);

// A MIDI file of type 0 or 1 as a song's command stream. Melodic notes take the chip's nine voices,
// or six when channel 10 plays drums on the rhythm section. A note that finds every voice
// sounding is dropped (the notes already sounding keep theirs); each dropped note and each drum
// key without a drum is counted in `warnings`. False with `error` for a file that is not MIDI.
bool MidiToSong(const MidiBytes &midi, const InstrumentBank &bank, std::vector<uint8_t> &commands,
                std::string &warnings, std::string &error);

}  // namespace mkdata
