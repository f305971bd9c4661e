// Writer of the two audio files: the header of chunk positions ("audiohed.") and the chunk file
// ("audiot."), with encoders for the chunk kinds the game reads: AdLib effects and music.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "numbers_a.h"
#include "numbers_b.h"

namespace audiowriter {

// Where the chunks of a build lie: three blocks of effects (PC speaker, AdLib, digitized), one
// chunk per effect number in each, then the songs.
struct AudioLayout {
    int soundcount = 0;
    int musiccount = 0;
    int adlibbase() const { return soundcount; }
    int digibase() const { return 2 * soundcount; }
    int musicbase() const { return 3 * soundcount; }
    int chunks() const { return 3 * soundcount + musiccount; }
};
constexpr AudioLayout layoutA{numbers_a::NUMSOUNDS, numbers_a::NUMMUSIC};
constexpr AudioLayout layoutB{numbers_b::NUMSOUNDS, numbers_b::NUMMUSIC};

// The instrument of an AdLib effect; the first ten bytes reach the chip's registers of voice 0
// (modulator, then carrier, of 0x20, 0x40, 0x60, 0x80, 0xE0); the last six are never read.
struct Instrument {
    uint8_t mChar = 0, cChar = 0;      // 0x20/0x23: tremolo, vibrato, sustain, key scaling, multiplier
    uint8_t mScale = 0, cScale = 0;    // 0x40/0x43: key-scale level and output level
    uint8_t mAttack = 0, cAttack = 0;  // 0x60/0x63: attack and decay rates
    uint8_t mSus = 0, cSus = 0;        // 0x80/0x83: sustain level and release rate
    uint8_t mWave = 0, cWave = 0;      // 0xE0/0xE3: wave select
    std::array<uint8_t, 6> unused{};
};

// An AdLib effect: one note byte per step (140 steps per second), each the low byte of the chip's
// frequency number (0 rests); `block` is the octave, 0..7. The sustain bytes (mSus, cSus) must
// not both be 0: the game refuses such an instrument.
struct AdlibSound {
    uint16_t priority = 0;
    Instrument instrument;
    uint8_t block = 0;
    std::vector<uint8_t> notes;
};

// A PC-speaker effect: read by the game only for its length and priority, never sounded.
struct PcSound {
    uint16_t priority = 0;
    std::vector<uint8_t> data;
};

// One music command: write `value` to chip register `reg`, then wait `delay` ticks of 1/700 s.
// The song loops right after its last command is written: that command's delay never counts.
struct MusicCommand {
    uint8_t reg = 0, value = 0;
    uint16_t delay = 0;
};

constexpr int adlibHeaderSize = 23;  // length, priority, instrument, block

// Chunk images.
std::vector<uint8_t> EncodeAdlibSound(const AdlibSound &sound);
std::vector<uint8_t> EncodePcSound(const PcSound &sound);
// A song as its 16-bit stream length in bytes followed by the commands.
std::vector<uint8_t> EncodeMusic(const std::vector<MusicCommand> &commands);
// A song without the length word: the chunk is the stream. It opens with a command that writes
// 0 to register 0 (so the first word reads 0) and waits `firstdelay`.
std::vector<uint8_t> EncodeMusicUnprefixed(const std::vector<MusicCommand> &commands,
                                           uint16_t firstdelay = 0);

struct AudioFiles {
    std::vector<uint8_t> header;  // chunks + 1 unsigned 32-bit positions
    std::vector<uint8_t> chunks;  // the chunks back to back
};

// Lays the given chunk images end to end; an empty image is an empty chunk.
AudioFiles WriteAudioFiles(const std::vector<std::vector<uint8_t>> &chunks);

// A whole set in a build's layout. Each list is indexed by effect or song number and may be
// shorter than the layout's count; missing entries and empty ones (no data, no commands) become
// empty chunks, except that every AdLib effect given is written whole, header and all, even one
// without notes. The digitized block holds whatever raw bytes are given (the
// game plays its digitized sounds from the page file and never reads these).
struct AudioSet {
    AudioLayout layout;
    std::vector<PcSound> pc;
    std::vector<AdlibSound> adlib;
    std::vector<std::vector<uint8_t>> digi;
    std::vector<std::vector<MusicCommand>> music;
};
AudioFiles WriteAudioSet(const AudioSet &set);

}  // namespace audiowriter
