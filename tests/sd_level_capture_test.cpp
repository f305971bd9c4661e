// The generated data set heard through the disk audio driver: the first level's song at the
// tempo its delays give, a treasure effect over it, and a guard's alert placed to the player's
// left, louder in the left channel. Figures are printed; TALVORN_CAPTURE_OUT keeps the capture.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "content.h"
#include "disk_capture.h"
#include "game.h"
#include "numbers.h"
#include "sd_testutil.h"

namespace {

using namespace sdtest;

constexpr int kRate = 44100;
constexpr int kTick = kRate / 700;  // frames per music tick

long FirstSound(const std::vector<short> &pcm, long from) {
    for (long f = from; 2 * f < long(pcm.size()); f++)
        if (pcm[size_t(2 * f)] != 0) return f;
    return -1;
}

TEST(LevelCapture, FirstLevelSongEffectAndPlacedAlert) {
    ScratchDir dir;
    DiskCapture capture(dir.path() + "/level.raw");

    // The builder's effects, songs and digitized sounds of this build.
    std::strcpy(extension, "tst");
    mkdata::PageFileContent content;
    content.sounds = mkdata::MakeDigiSounds(BUILD_A);
    WriteBytes("vswap.tst", mkdata::WritePageFile(content));
    PM_Startup();
    OpenAudioSet(mkdata::MakeAudio(BUILD_A));

    param_samplerate = kRate;
    SD_Startup();
    ASSERT_TRUE(SD_Started);
    InitDigiMap();
    ASSERT_NE(DigiMap[GUARDALERTSND], -1);
    ASSERT_EQ(DigiMap[TREASURE1SND], -1);
    SD_SetMusicMode(MUS_ADLIB);
    SD_SetSoundMode(SFX_ADLIB);
    SD_SetDigiDevice(DIGI_MIXER);
    CA_LoadAllSounds();

    gamestate = gametype{};  // episode 0, level 0
    const long songCall = capture.Frames();
    StartMusic();
    const long songStarted = capture.Frames();
    capture.WaitFor(songStarted + 4 * kRate);
    const long effectCall = capture.Frames();
    SD_PlaySound(TREASURE1SND);
    capture.WaitFor(capture.Frames() + kRate);
    const long placedCall = PlayThreeTilesLeft(capture, GUARDALERTSND);
    capture.WaitFor(capture.Frames() + 2 * kRate);

    const int songChunk = STARTMUSIC + lastmusicchunk;
    const Bytes song(audiosegs[songChunk], audiosegs[songChunk] + CA_AudioChunkLength(songChunk));
    const byte *effect = audiosegs[ADLIBBASE + TREASURE1SND];
    ByteCursor fx(effect, ADLIBHEADERSIZE);
    const uint32_t fxnotes = fx.u32();
    fx.skip(2 + 16);
    const int fxblock = fx.u8() & 7;
    std::set<int> fxbytes(effect + ADLIBHEADERSIZE, effect + ADLIBHEADERSIZE + fxnotes);
    fxbytes.erase(0);
    const int digi = DigiMap[GUARDALERTSND];
    const long digiFrames = long(float(DigiList[digi].length) * kRate / 7042.0f);
    std::vector<short> alert(static_cast<size_t>(digiFrames));  // the converted recording
    for (long n = 0; n < digiFrames; n++) {
        ByteCursor w(SoundBuffers[digi] + 44 + 2 * n, 2);
        alert[size_t(n)] = w.s16();
    }

    SD_Shutdown();
    CloseAudioCompletely();
    CAL_ShutdownAudioFile();
    PM_Shutdown();

    const std::vector<short> pcm = capture.Samples();
    const long frames = long(pcm.size() / 2);
    ASSERT_GT(frames, placedCall + digiFrames);

    // The song: the capture from its first sound on against the song rendered at its delays,
    // and at 5 % slower and faster; the correlation peaks for the written tempo.
    const long songLength = frames - songCall;
    const long compared = effectCall - songStarted - kRate / 10;
    ASSERT_GT(compared, 3 * kRate);
    const long start = FirstSound(pcm, songCall);
    ASSERT_GE(start, 0);
    auto correlation = [&](double tempo) {
        const std::vector<short> ref = RenderSong(song.data(), int32_t(song.size()), songLength, tempo);
        const long refStart = FirstSound(ref, 0);
        double best = -1;
        for (long shift = -2 * kTick; shift <= 2 * kTick; shift++) {
            double xy = 0, xx = 0, yy = 0;
            for (long n = 0; n < compared; n++) {
                const long f = start + n, g = refStart + n + shift;
                if (g < 0 || g >= songLength) continue;
                const double x = pcm[size_t(2 * f)], y = ref[size_t(2 * g)];
                xy += x * y;
                xx += x * x;
                yy += y * y;
            }
            if (xx > 0 && yy > 0) best = std::max(best, xy / std::sqrt(xx * yy));
        }
        return best;
    };
    const double atTempo = correlation(1.0), slower = correlation(0.95), faster = correlation(1.05);
    EXPECT_GT(atTempo, 0.9);
    EXPECT_GT(atTempo, slower + 0.3);
    EXPECT_GT(atTempo, faster + 0.3);
    double songPower = 0;
    for (long n = 0; n < compared; n++) songPower += double(pcm[size_t(2 * (start + n))]) * pcm[size_t(2 * (start + n))];
    songPower /= double(compared);
    EXPECT_GT(songPower, 1e5);  // audible, not a quiet hum

    // Music and effects are the same in both channels until the placed sound.
    double before = 0;
    for (long f = songStarted; f < placedCall; f++)
        before += std::abs(double(pcm[size_t(2 * f)]) - double(pcm[size_t(2 * f + 1)]));
    EXPECT_EQ(before, 0.0);

    // The effect over the song: its notes' frequencies, during it against just before it.
    const long fxFrames = long(fxnotes) * kRate / 140 + 4096;
    // The effect's window may begin up to half a second after the call: a busy machine can
    // run the mixer late. The window before the call holds the song alone.
    auto effectPower = [&](long from) {
        double sum = 0;
        for (int b : fxbytes)
            sum += Goertzel(pcm, 0, from, from + fxFrames, b * 49716.0 / double(1 << (20 - fxblock)));
        return sum;
    };
    const double ahead = effectPower(effectCall - fxFrames);
    double during = 0;
    for (long late = 0; late <= kRate / 2 && effectCall + late + fxFrames < frames; late += 512)
        during = std::max(during, effectPower(effectCall + late));
    EXPECT_GT(during, 4 * ahead);

    // The placed alert: its recording as the mixer got it, found in the side signal (the song
    // is the same on both sides), then its gain on each side.
    ASSERT_FALSE(alert.empty());
    long at = -1;
    double bestSide = 0;
    const long span = long(alert.size());
    // Anywhere in the second after the call: a busy machine can start the mixer late, and the
    // side signal is silent until the alert plays.
    for (long f = placedCall; f < placedCall + kRate && f + span < frames; f++) {
        double side = 0;
        for (long n = 0; n < span; n += 7)
            side += (double(pcm[size_t(2 * (f + n))]) - pcm[size_t(2 * (f + n) + 1)]) * alert[size_t(n)];
        if (side > bestSide) bestSide = side, at = f;
    }
    ASSERT_GE(at, 0) << "the placed alert is not heard";
    double xl = 0, xr = 0, xx = 0;
    for (long n = 0; n < span; n++) {
        xl += double(pcm[size_t(2 * (at + n))]) * alert[size_t(n)];
        xr += double(pcm[size_t(2 * (at + n) + 1)]) * alert[size_t(n)];
        xx += double(alert[size_t(n)]) * alert[size_t(n)];
    }
    // Three tiles to the left: step 0 on the left (255), step 7 on the right (143). The side
    // signal holds the alert alone, so the difference of the gains is exact; each gain on its
    // own also picks up whatever of the song resembles the alert.
    const double gainLeft = xl / xx, gainRight = xr / xx, ratio = gainLeft / gainRight;
    const double sideGain = (xl - xr) / xx;
    EXPECT_NEAR(sideGain, 1.0 - 143.0 / 255.0, 0.02);
    EXPECT_GT(ratio, 1.2);

    printf("level song %d: %.2f s from its first sound, correlation with the song rendered at "
           "its delays %.3f, at 95%% tempo %.3f, at 105%% %.3f; mean power %.3g\n",
           int(lastmusicchunk), double(compared) / kRate, atTempo, slower, faster, songPower);
    printf("effect %d: %u notes, power at its notes %.3g during, %.3g just before (%.1f dB)\n",
           int(TREASURE1SND), fxnotes, during, ahead, 10 * std::log10(during / ahead));
    printf("placed alert: gain left minus right %.3f (panning gives %.3f); with the song: left %.3f, "
           "right %.3f, left/right %.3f (%.2f dB; panning 255/143 = %.3f)\n",
           sideGain, 1.0 - 143.0 / 255.0, gainLeft, gainRight, ratio, 20 * std::log10(ratio),
           255.0 / 143.0);
}

}  // namespace
