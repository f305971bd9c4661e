// Fixtures of the sound tests: a recording chip, an in-memory page file of digitized sounds,
// audio files written with the builder's writer, and the manager started on the dummy device
// with its music hook taken off the audio thread so that a test drives it frame by frame.
#pragma once

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_writer.h"
#include "ca.h"
#include "opl/opl.h"
#include "pagefile_writer.h"
#include "pm.h"
#include "sd.h"
#include "testutil.h"

namespace sdtest {

using Bytes = std::vector<unsigned char>;
namespace aw = audiowriter;

// What reached the chip: register writes, each with the number of frames rendered before it,
// and the runs the hook rendered.
struct ChipLog {
    struct Write {
        int reg, value;
        long frame;
    };
    std::vector<Write> writes;
    std::vector<int> runs;
    long frames = 0;
    int initResult = 0;
    bool passThrough = false;  // hand the calls on to the emulator as well

    std::vector<Write> To(int reg) const {
        std::vector<Write> out;
        for (const Write &w : writes)
            if (w.reg == reg) out.push_back(w);
        return out;
    }
    void Clear() {
        writes.clear();
        runs.clear();
    }
};
inline ChipLog chip;

inline void InstallRecordingChip() {
    chip = ChipLog{};
    SD_Chip.init = [](int chips, int clock, int rate) {
        if (chip.passThrough && chip.initResult == 0) return YM3812Init(chips, clock, rate);
        return chip.initResult;
    };
    SD_Chip.write = [](int c, int reg, int value) {
        chip.writes.push_back({reg, value, chip.frames});
        return chip.passThrough ? YM3812Write(c, reg, value) : 0;
    };
    SD_Chip.update = [](int c, short *buffer, int frames) {
        chip.runs.push_back(frames);
        chip.frames += frames;
        if (chip.passThrough)
            YM3812UpdateOne(c, buffer, frames);
        else
            std::memset(buffer, 0, size_t(frames) * 4);
    };
    SD_Chip.shutdown = [] {
        if (chip.passThrough) YM3812Shutdown();
    };
}
inline void RestoreChip() { SD_Chip = {YM3812Init, YM3812Write, YM3812UpdateOne, YM3812Shutdown}; }

// A page file of digitized sounds written to "vswap.tst" and loaded: `walls` wall pages, the
// sound pages, then the sound-info page. With `padded` the pages are not aligned, so an odd number of
// sound bytes puts a padding byte in front of the sound-info page.
class TestPageFile {
  public:
    struct Sound {
        int startpage;
        unsigned lengthword;
    };
    TestPageFile(const std::vector<Bytes> &pages, const std::vector<Sound> &sounds,
                 bool padded = false, int walls = 0) {
        mkdata::RawPageFile file;
        file.alignEven = !padded;
        file.spriteStart = file.soundStart = uint16_t(walls);  // wall pages before the sounds
        for (int i = 0; i < walls; i++) file.pages.push_back({Bytes(4096, 1)});
        for (const Bytes &p : pages) file.pages.push_back({p});
        Bytes info;
        for (const Sound &s : sounds) {
            PutLE16(info, unsigned(s.startpage));
            PutLE16(info, s.lengthword);
        }
        mkdata::RawPage infopage{info};
        infopage.sparse = info.empty();  // an absent page has size 0
        file.pages.push_back(infopage);
        std::strcpy(extension, "tst");
        WriteBytes("vswap.tst", mkdata::WritePageFile(file));
        PM_Startup();
    }
    ~TestPageFile() { PM_Shutdown(); }
    TestPageFile(const TestPageFile &) = delete;
    TestPageFile &operator=(const TestPageFile &) = delete;
};

// An instrument the game accepts (its sustain bytes are not both zero).
inline aw::Instrument TestInstrument() {
    aw::Instrument i;
    i.mChar = 0x21;
    i.cChar = 0x21;
    i.mScale = 0x10;
    i.cScale = 0x00;
    i.mAttack = 0xF0;
    i.cAttack = 0xF0;
    i.mSus = 0x77;
    i.cSus = 0x77;
    return i;
}

inline aw::AdlibSound TestEffect(uint16_t priority, std::vector<uint8_t> notes, uint8_t block = 4) {
    aw::AdlibSound s;
    s.priority = priority;
    s.instrument = TestInstrument();
    s.block = block;
    s.notes = std::move(notes);
    return s;
}

// Closes the device as often as it was opened.
inline void CloseAudioCompletely() {
    int freq;
    Uint16 format;
    int channels;
    while (Mix_QuerySpec(&freq, &format, &channels)) Mix_CloseAudio();
}

// Writes the audio set as "audiohed.tst" and "audiot.tst" and opens it.
inline void OpenAudioSet(const aw::AudioSet &set) {
    std::strcpy(audioext, "tst");
    const aw::AudioFiles files = aw::WriteAudioSet(set);
    WriteBytes("audiohed.tst", files.header);
    WriteBytes("audiot.tst", files.chunks);
    CAL_SetupAudioFile();
}

// The manager started on the dummy device over the given audio set and page file, with the
// music hook driven by the test.
class SoundFixture : public ::testing::Test {
  protected:
    // The page file to start with; without one the manager starts over an empty list.
    void UsePages(const std::vector<Bytes> &pagelist, const std::vector<TestPageFile::Sound> &sounds,
                  bool padded = false, int walls = 0) {
        pages = std::make_unique<TestPageFile>(pagelist, sounds, padded, walls);
    }
    void Start(const aw::AudioSet &set, int rate = 44100) {
        if (!pages) UsePages({}, {});
        OpenAudioSet(set);
        param_samplerate = rate;
        InstallRecordingChip();
        SD_Startup();
        ASSERT_TRUE(SD_Started);
        Mix_HookMusic(nullptr, nullptr);
        chip.Clear();
        chip.frames = 0;
    }
    void TearDown() override {
        SD_Shutdown();
        pages.reset();
        CAL_ShutdownAudioFile();
        CloseAudioCompletely();
        RestoreChip();
        ResetParameters();
    }
    // Runs the hook for `frames` output frames; returns the output.
    std::vector<short> Hook(int frames) {
        std::vector<short> out(size_t(frames) * 2, 0x5555);
        SDL_OPLMusicPlayer(nullptr, reinterpret_cast<byte *>(out.data()), frames * 4);
        return out;
    }
    // Runs whole ticks at the current rate.
    void Ticks(int n) {
        for (int i = 0; i < n; i++) Hook(samplesPerMusicTick);
    }

    ScratchDir dir;
    std::unique_ptr<TestPageFile> pages;
};

// Every AdLib effect a bare header without notes, which the game takes as a whole file.
inline aw::AudioSet EmptySet() {
    aw::AudioSet set;
    set.layout = {SOUNDCOUNT, MUSICCOUNT};
    set.adlib.resize(SOUNDCOUNT);
    return set;
}

// The device rate of the tests that listen to songs, and the frames of one music tick there.
constexpr int kDeviceRate = 44100;
constexpr int kTickFrames = kDeviceRate / 700;

// The song rendered straight through the emulator, each command written on the tick its
// delays give, stretched by `tempo` (1 plays it as written). With `voice` 0-8 only that voice
// sounds: the others are never keyed on (voices 6-8 also stand for their rhythm-section drums).
inline std::vector<short> RenderSong(const byte *chunk, int32_t length, long frames, double tempo, int voice = -1) {
    ByteCursor in(chunk, size_t(length));
    const word first = in.u16();
    const byte *stream = first ? chunk + 2 : chunk;
    int32_t bytes = first ? std::min<int32_t>(first, length - 2) : length;
    bytes &= ~3;
    YM3812Init(1, 3579545, kDeviceRate);
    for (int reg = 1; reg <= 0xF5; reg++) YM3812Write(0, reg, 0);
    YM3812Write(0, 0x01, 0x20);
    std::vector<short> out(size_t(frames) * 2);
    int32_t pos = 0;
    long due = 0, now = 0;
    for (long f = 0; f + kTickFrames <= frames; f += kTickFrames) {
        while (now >= due) {
            const int reg = stream[pos];
            int value = stream[pos + 1];
            if (voice >= 0 && reg >= 0xB0 && reg <= 0xB8 && reg - 0xB0 != voice) value &= ~0x20;
            if (voice >= 0 && reg == 0xBD) {
                // Bass drum on voice 6, hi-hat and snare on 7, tom and cymbal on 8.
                const int drums = voice == 6 ? 0x10 : voice == 7 ? 0x09 : voice == 8 ? 0x06 : 0;
                value &= 0xE0 | drums;
            }
            YM3812Write(0, reg, value);
            due = now + std::lround((stream[pos + 2] | (stream[pos + 3] << 8)) / tempo);
            pos += 4;
            if (pos >= bytes) break;
        }
        now++;
        if (pos >= bytes) pos = 0, due = 0, now = 0;  // the song starts over
        YM3812UpdateOne(0, out.data() + 2 * f, kTickFrames);
    }
    YM3812Shutdown();
    return out;
}

}  // namespace sdtest
