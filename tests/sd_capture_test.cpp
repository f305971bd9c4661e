// What a player hears, captured with SDL's disk audio driver: a song on the emulated chip at
// the tempo its delays give, an AdLib effect over it, and a digitized sound placed to the
// player's left that is louder in the left channel. The figures are printed; set
// TALVORN_CAPTURE_OUT to a file name to keep the raw capture (44100 Hz, 16-bit, stereo).

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "disk_capture.h"
#include "numbers.h"
#include "sd_testutil.h"

namespace {

using namespace sdtest;

constexpr int kRate = 44100;
constexpr int kNoteTicks = 140;  // one note every 0.2 s: 100 ticks on, 40 off
constexpr double kPi = 3.14159265358979323846;

// Voice 1 as a plain sustained sine (the modulator silenced), then eight notes of 440 Hz
// (frequency number 580, block 4). The closing write keeps the last delay inside the loop.
std::vector<aw::MusicCommand> Song() {
    std::vector<aw::MusicCommand> song = {
        {0x21, 0x21, 0}, {0x24, 0x21, 0}, {0x41, 0x3F, 0}, {0x44, 0x00, 0}, {0x61, 0xF0, 0},
        {0x64, 0xF0, 0}, {0x81, 0x0F, 0}, {0x84, 0x0C, 0}, {0xE1, 0x00, 0}, {0xE4, 0x00, 0},
        {0xC1, 0x00, 0}};
    for (int i = 0; i < 8; i++) {
        song.push_back({0xA1, 0x44, 0});
        song.push_back({0xB1, 0x20 | (4 << 2) | 2, 100});
        song.push_back({0xB1, (4 << 2) | 2, kNoteTicks - 100});
    }
    song.push_back({0x08, 0x00, 0});
    return song;
}

// Frequency number 200 in block 6: 606.9 Hz, for half a second.
aw::AdlibSound Effect() {
    aw::AdlibSound e;
    e.priority = 50;
    e.instrument.mChar = e.instrument.cChar = 0x21;  // sustained
    e.instrument.mScale = 0x3F;
    e.instrument.mAttack = e.instrument.cAttack = 0xF0;
    e.instrument.mSus = e.instrument.cSus = 0x0F;
    e.block = 6;
    e.notes.assign(70, 200);
    return e;
}
constexpr double kEffectHz = 200.0 * 49716.0 / 16384.0;

// A second of a 1000 Hz tone, 8-bit at 7042 Hz.
Bytes Tone() {
    Bytes b(7042);
    for (size_t i = 0; i < b.size(); i++)
        b[i] = uint8_t(128 + std::lround(100 * std::sin(2 * kPi * 1000.0 * double(i) / 7042.0)));
    return b;
}

TEST(SoundCapture, SongEffectAndPlacedSoundOnTheDiskDriver) {
    ScratchDir dir;
    DiskCapture capture(dir.path() + "/capture.raw");

    const Bytes tone = Tone();
    const std::vector<Bytes> pagelist = {Bytes(tone.begin(), tone.begin() + 4096),
                                         Bytes(tone.begin() + 4096, tone.end())};
    TestPageFile pages(pagelist, {{0, 7042}});
    aw::AudioSet set = EmptySet();
    set.adlib.resize(SOUNDCOUNT);
    set.adlib[NOUSESND] = Effect();
    set.music = {Song()};
    OpenAudioSet(set);

    param_samplerate = kRate;
    SD_Startup();
    ASSERT_TRUE(SD_Started);
    InitDigiMap();
    ASSERT_EQ(DigiMap[GUARDALERTSND], 0);
    SD_SetSoundMode(SFX_ADLIB);
    CA_LoadAllSounds();
    SD_SetMusicMode(MUS_ADLIB);
    SD_SetDigiDevice(DIGI_MIXER);

    // Each step waits for the device to have played a while after the previous one returned.
    // The driver runs far faster than real time, so a step lands at an unknown point between
    // the frame counts read just before and just after it.
    SD_StartMusic(MUSICBASE);
    const long songStarted = capture.Frames();
    capture.WaitFor(songStarted + 6 * kRate / 5);  // the song alone
    const long effectCall = capture.Frames();
    SD_PlaySound(NOUSESND);
    capture.WaitFor(capture.Frames() + kRate);
    const long placedCall = PlayThreeTilesLeft(capture, GUARDALERTSND);
    capture.WaitFor(capture.Frames() + 3 * kRate / 2);
    SD_Shutdown();
    CloseAudioCompletely();
    CAL_ShutdownAudioFile();

    const std::vector<short> pcm = capture.Samples();
    const long frames = long(pcm.size() / 2);
    ASSERT_GT(frames, placedCall + kRate);

    // Tempo: note onsets, each the first loud frame after 20 ms of quiet.
    std::vector<long> onsets;
    long quiet = 0;
    bool armed = false;
    for (long f = 0; f < frames; f++) {
        const int v = std::abs(int(pcm[size_t(2 * f)]));
        quiet = v < 300 ? quiet + 1 : 0;
        if (quiet > kRate / 50) armed = true;
        if (armed && v > 2000) {
            onsets.push_back(f);
            armed = false;
        }
    }
    ASSERT_GE(onsets.size(), 5u);
    const long first = onsets[0];
    std::vector<long> intervals;
    for (size_t i = 1; i < onsets.size() && onsets[i] < effectCall; i++)
        intervals.push_back(onsets[i] - onsets[i - 1]);
    ASSERT_GE(intervals.size(), 4u);
    double mean = 0;
    for (long d : intervals) mean += double(d);
    mean /= double(intervals.size());
    const double expected = kNoteTicks * (kRate / 700);  // 8820 frames
    EXPECT_NEAR(mean, expected, expected * 0.005);

    // The song's pitch alone, then the effect over it; a sound counts as heard in a 50 ms window
    // whose power at its frequency comes within 10 dB of the song's.
    const long songAlone0 = first + kRate / 20, songAlone1 = first + 4 * kRate / 5;
    const double song440 = Goertzel(pcm, 0, songAlone0, songAlone1, 440.0);
    const double songOther = Goertzel(pcm, 0, songAlone0, songAlone1, 500.0);
    long effectStart = -1;
    for (long f = songAlone1; f + 2205 < frames && effectStart < 0; f += 441)
        if (Goertzel(pcm, 0, f, f + 2205, kEffectHz) > song440 / 10)
            effectStart = f;
    ASSERT_GE(effectStart, 0) << "the effect is not heard";
    const double effectPower = Goertzel(pcm, 0, effectStart, effectStart + kRate / 4, kEffectHz);
    const double songUnderEffect = Goertzel(pcm, 0, effectStart, effectStart + kRate / 4, 440.0);
    EXPECT_GT(song440, 100 * songOther);
    EXPECT_GT(songUnderEffect, song440 / 10);  // the song goes on under the effect

    // The placed sound: a 1000 Hz tone, left louder than right.
    long digiStart = -1;
    for (long f = effectStart; f + 2205 < frames && digiStart < 0; f += 441)
        if (Goertzel(pcm, 0, f, f + 2205, 1000.0) > song440 / 10)
            digiStart = f;
    ASSERT_GE(digiStart, 0) << "the digitized sound is not heard";
    const long digiEnd = digiStart + kRate / 2;
    ASSERT_LT(digiEnd, frames);
    const double left = Goertzel(pcm, 0, digiStart, digiEnd, 1000.0);
    const double right = Goertzel(pcm, 1, digiStart, digiEnd, 1000.0);
    const double ratio = std::sqrt(left / right);  // amplitude
    // Three tiles to the left: step 0 on the left (255), step 7 on the right (143).
    EXPECT_NEAR(ratio, 255.0 / 143.0, 0.1);

    printf("song: %zu note intervals, mean %.1f frames (%.4f s), delays give %.0f (%.4f s)\n",
           intervals.size(), mean, mean / kRate, expected, expected / kRate);
    printf("song: power at 440 Hz %.3g, at 500 Hz %.3g (%.1f dB apart)\n", song440, songOther,
           10 * std::log10(song440 / songOther));
    printf("effect: started %.3f s after the first note, heard within %.3f s, %.1f Hz "
           "power %.3g, song under it %.3g\n",
           double(effectCall - first) / kRate, double(effectStart + 2205 - effectCall) / kRate, kEffectHz,
           effectPower, songUnderEffect);
    printf("placed sound: heard within %.3f s, 1000 Hz amplitude left/right %.3f (%.2f dB; "
           "panning 255/143 = %.3f)\n",
           double(digiStart + 2205 - placedCall) / kRate, ratio, 20 * std::log10(ratio), 255.0 / 143.0);

}

}  // namespace
