// Digitized sound: the list from the page file's sound-info page, the conversion to the
// mixer's rate, the map from effects to recordings, channels, and the digitized choice of
// SD_PlaySound.

#include <atomic>
#include <ostream>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numbers.h"
#include "sd_testutil.h"

namespace {

using namespace sdtest;
using Sound = TestPageFile::Sound;

Bytes Ramp(size_t n, int start = 128) {
    Bytes b(n);
    for (size_t i = 0; i < n; i++) b[i] = uint8_t(start + int(i % 64));
    return b;
}

std::vector<Bytes> Pages(int full, size_t last) {
    std::vector<Bytes> pages(size_t(full), Ramp(4096));
    if (last) pages.push_back(Ramp(last));
    return pages;
}

// The length of a recording: the low 16 bits from the list, the high part from its pages.
struct ListCase {
    const char *name;
    std::vector<Bytes> pages;
    std::vector<Sound> sounds;
    bool padded;
    std::vector<int32_t> lengths;  // one per listed recording
    int walls = 0;                 // wall pages in front of the sounds
};
void PrintTo(const ListCase &c, std::ostream *os) { *os << c.name; }

class DigiListTest : public SoundFixture, public ::testing::WithParamInterface<ListCase> {};

TEST_P(DigiListTest, LengthsComeFromListAndPages) {
    const ListCase &c = GetParam();
    UsePages(c.pages, c.sounds, c.padded, c.walls);
    Start(EmptySet());
    EXPECT_EQ(PMSoundInfoPagePadded, c.padded);
    ASSERT_EQ(int(NumDigi), int(c.lengths.size()));
    for (size_t i = 0; i < c.lengths.size(); i++) {
        EXPECT_EQ(DigiList[i].startpage, c.sounds[i].startpage) << i;
        EXPECT_EQ(DigiList[i].length, c.lengths[i]) << i;
    }
    for (int i = 0; i < SOUNDCOUNT; i++) EXPECT_EQ(DigiMap[i], -1);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, DigiListTest,
    ::testing::Values(
        ListCase{"TwoSounds", {Ramp(4096), Ramp(100), Ramp(50)}, {{0, 4196}, {2, 50}}, false, {4196, 50}},
        ListCase{"HighPartFromPages", Pages(17, 0), {{0, 0x1000}}, false, {0x11000}},
        ListCase{"PagesShortOfTheHighPart", Pages(16, 0xF00), {{0, 0x1000}}, false, {0x1000}},
        // The padding byte before the sound-info page is not sound: 0xFFFF bytes of pages
        // with a stored length of 0 are a recording of length 0, not 0x10000.
        ListCase{"PaddingIsNotSound", Pages(15, 4095), {{0, 0}}, true, {0}},
        ListCase{"StartAtTheInfoPageEndsTheList", {Ramp(10)}, {{0, 10}, {1, 5}, {0, 3}}, false, {10}},
        ListCase{"FirstAtTheInfoPageListsNothing", {Ramp(10)}, {{1, 10}}, false, {}},
        ListCase{"EmptyInfoPage", {Ramp(10)}, {}, false, {}},
        // A start word that names the sound-info page itself (sounds start after one wall
        // page): a recording of no pages, whose length stays its stored one.
        ListCase{"NoPagesBeforeThePaddedInfoPage", {Ramp(11)}, {{0, 11}, {1, 5}}, true, {11, 5}, 1}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(DigiSample, InterpolatesThroughThreeNeighbours) {
    const Bytes s = {128, 138, 148, 255, 0};
    EXPECT_EQ(GetSample(1.0f, s.data(), 5), 10 * 256);  // on a sample: exactly it
    EXPECT_EQ(GetSample(1.5f, s.data(), 5), 15 * 256);  // a straight line stays straight
    EXPECT_EQ(GetSample(0.0f, s.data(), 5), 0);         // before the first sample counts as 0
    EXPECT_EQ(GetSample(4.0f, s.data(), 5), -128 * 256);
    EXPECT_EQ(GetSample(4.5f, s.data(), 5), -28640);  // past the last sample counts as 0
    const Bytes high = {0, 255, 255}, low = {255, 0, 0};
    EXPECT_EQ(GetSample(1.5f, high.data(), 3), 32767);  // an overshoot is clamped
    EXPECT_EQ(GetSample(1.5f, low.data(), 3), -32768);
}

class DigiTest : public SoundFixture {
  protected:
    // Seven recordings of a second each, enough for the map's first entries.
    void StartWithSounds(int count = 7) {
        std::vector<Bytes> pagelist;
        std::vector<Sound> sounds;
        for (int i = 0; i < count; i++) {
            sounds.push_back({int(pagelist.size()), 7042});
            pagelist.push_back(Ramp(4096, 100));
            pagelist.push_back(Ramp(7042 - 4096, 100));
        }
        UsePages(pagelist, sounds);
        Start(EmptySet());
    }
};

TEST_F(DigiTest, ConversionMakesAWaveImageAtTheMixerRate) {
    StartWithSounds(1);
    ASSERT_EQ(NumDigi, 1);
    ASSERT_EQ(DigiList[0].length, 7042);
    SD_PrepareSound(0);
    const byte *wav = SoundBuffers[0];
    ASSERT_NE(wav, nullptr);
    ASSERT_NE(SoundChunks[0], nullptr);
    ByteCursor in(wav, 44);
    Bytes tag(4);
    in.bytes(tag.data(), 4);
    EXPECT_EQ(std::string(tag.begin(), tag.end()), "RIFF");
    EXPECT_EQ(in.u32(), 36u + 2 * 44100);
    in.skip(8);  // "WAVEfmt "
    EXPECT_EQ(in.u32(), 16u);
    EXPECT_EQ(in.u16(), 1);  // PCM
    EXPECT_EQ(in.u16(), 1);  // mono
    EXPECT_EQ(in.u32(), 44100u);
    EXPECT_EQ(in.u32(), 88200u);
    EXPECT_EQ(in.u16(), 2);
    EXPECT_EQ(in.u16(), 16);
    in.skip(4);  // "data"
    EXPECT_EQ(in.u32(), 2u * 44100);  // 7042 bytes become 44100 samples
    const byte *samples = PM_GetPage(PMSoundStart);
    for (int i : {0, 1, 1000, 44099}) {
        ByteCursor s(wav + 44 + 2 * i, 2);
        EXPECT_EQ(s.s16(), GetSample(7042.0f * float(i) / 44100.0f, samples, 7042)) << i;
    }
}

TEST_F(DigiTest, ARecordingPastThePageDataEndsTheProgram) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    UsePages({Ramp(100)}, {{0, 5000}});
    Start(EmptySet());
    EXPECT_QUIT(SD_PrepareSound(0), "SD_PrepareSound\\(0\\): Sound reaches out of page file!");
}

TEST_F(DigiTest, MapSkipsRecordingsThePageFileLacks) {
    StartWithSounds(3);
    InitDigiMap();
    EXPECT_EQ(DigiMap[GUARDALERTSND], 0);
    EXPECT_EQ(DigiMap[DOORCLOSESND], 2);
    EXPECT_EQ(DigiMap[DOGALERTSND], 1);
    EXPECT_EQ(DigiMap[MACHGUNSND], -1);  // recording 4 is missing: the AdLib version plays
    EXPECT_EQ(DigiMap[PISTOLSND], -1);
    EXPECT_NE(SoundChunks[0], nullptr);
    EXPECT_EQ(SoundChunks[3], nullptr);
    EXPECT_EQ(DigiChannel[0], -1);
}

TEST_F(DigiTest, SharedRecordingsAndFixedChannels) {
    StartWithSounds(BUILD_A ? 14 : 24);
    InitDigiMap();
    if (BUILD_A) {
        EXPECT_EQ(DigiMap[GUARDDIE2SND], 13);
        EXPECT_EQ(DigiMap[GUARDDIE3SND], 13);
        EXPECT_EQ(DigiChannel[10], 1);  // the bosses' gun
    } else {
        EXPECT_EQ(DigiMap[GUARDDIE4SND], 23);
        EXPECT_EQ(DigiMap[GUARDDIE3SND], 23);
        EXPECT_EQ(DigiChannel[8], 1);
    }
    for (int d : {4, 5, 6}) EXPECT_EQ(DigiChannel[d], 0);  // the player's firearms
}

TEST_F(DigiTest, MixerPlaysTheDigitizedVersionEvenWithEffectsOff) {
    StartWithSounds();
    InitDigiMap();
    SD_SetDigiDevice(DIGI_MIXER);
    ASSERT_EQ(SoundMode, SFX_OFF);
    const int r = SD_PlaySound(GUARDALERTSND);
    EXPECT_GE(r, 3);  // a channel of group 1, plus one
    EXPECT_LE(r, 8);
    EXPECT_TRUE(Mix_Playing(r - 1));
    EXPECT_TRUE(DigiPlaying);
    EXPECT_EQ(SD_PlaySound(NOUSESND), 0);  // no digitized version and effects off: nothing
    EXPECT_EQ(SD_SoundPlaying(), 0);       // digitized sounds do not hold the effect voice
}

TEST_F(DigiTest, AFixedChannelCutsItsLastSoundOff) {
    StartWithSounds();
    InitDigiMap();
    SD_SetDigiDevice(DIGI_MIXER);
    EXPECT_EQ(SD_PlaySound(PISTOLSND), 1);
    EXPECT_EQ(Mix_GetChunk(0), SoundChunks[5]);
    EXPECT_EQ(SD_PlaySound(MACHGUNSND), 1);
    EXPECT_EQ(Mix_GetChunk(0), SoundChunks[4]);
    SD_StopDigitized();
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_FALSE(DigiPlaying);
}

// What the mixer hands to the device: the power of each side of the first block seen.
struct MixTap {
    std::atomic<bool> seen{false};
    double left = 0, right = 0;
    static void PostMix(void *udata, Uint8 *stream, int len) {
        auto *tap = static_cast<MixTap *>(udata);
        if (tap->seen.load()) return;
        const short *s = reinterpret_cast<const short *>(stream);
        for (int i = 0; i + 1 < len / 2; i += 2) {
            tap->left += double(s[i]) * s[i];
            tap->right += double(s[i + 1]) * s[i + 1];
        }
        tap->seen.store(true);
    }
};

// A placed sound on the busy fixed channel of the player's guns keeps its panning: the first
// block mixed is already louder on the near side.
TEST_F(DigiTest, APlacedSoundOnABusyChannelIsPanned) {
    StartWithSounds();
    InitDigiMap();
    SD_SetDigiDevice(DIGI_MIXER);
    ASSERT_EQ(SD_PlaySound(PISTOLSND), 1);  // channel 0, unplaced
    SD_PositionSound(0, 12);                // left at full, right at step 12
    MixTap tap;
    SDL_LockAudio();  // no block is mixed between the start and the tap
    ASSERT_EQ(SD_PlaySound(MACHGUNSND), 1);
    Mix_SetPostMix(MixTap::PostMix, &tap);
    SDL_UnlockAudio();
    for (long spins = 0; !tap.seen.load() && spins < 400000000L; spins++) std::this_thread::yield();
    Mix_SetPostMix(nullptr, nullptr);
    ASSERT_TRUE(tap.seen.load()) << "the mixer never ran";
    // Panning 255 on the left, (15 - 12) * 16 + 15 = 63 on the right: a power ratio of 16.4.
    ASSERT_GT(tap.right, 0);
    EXPECT_NEAR(tap.left / tap.right, (255.0 * 255.0) / (63.0 * 63.0), 2.0);
}

TEST_F(DigiTest, NothingStartedIsMinusOneAndNeverAChannel) {
    StartWithSounds();
    InitDigiMap();
    EXPECT_EQ(SD_PlayDigitized(0, 0, 0), -1);  // digitized sound off
    SD_SetDigiDevice(DIGI_PC);
    EXPECT_EQ(SD_PlayDigitized(0, 0, 0), -1);  // accepted, never sounded
    EXPECT_EQ(SD_PlaySound(GUARDALERTSND), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);

    SD_SetDigiDevice(DIGI_MIXER);
    Mix_FreeChunk(SoundChunks[0]);
    SoundChunks[0] = nullptr;
    testing::internal::CaptureStderr();
    EXPECT_EQ(SD_PlayDigitized(0, 0, 0), -1);
    fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("SoundChunks[0] is NULL!"), std::string::npos);
    EXPECT_EQ(SD_PlaySound(GUARDALERTSND), 0);
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(DigiTest, FatalDigitizedErrors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    StartWithSounds(2);
    SD_SetDigiDevice(DIGI_MIXER);
    EXPECT_QUIT(SD_PlayDigitized(2, 0, 0), "SD_PlayDigitized: bad sound number 2");
    EXPECT_QUIT(SD_SetPosition(2, 15, 15), "SD_SetPosition: Illegal position");
    EXPECT_QUIT(SD_SetPosition(2, 16, 0), "SD_SetPosition: Illegal position");
    EXPECT_QUIT(SD_SetPosition(2, 0, -1), "SD_SetPosition: Illegal position");
    SD_SetPosition(2, 15, 0);  // one side silent is fine
}

TEST_F(DigiTest, ChannelFinishedFreesItsPosition) {
    StartWithSounds();
    channelSoundPos[3].inuse.store(1);
    SD_ChannelFinished(3);
    EXPECT_EQ(channelSoundPos[3].inuse.load(), 0);
    SD_ChannelFinished(-1);  // out of range: ignored
    SD_ChannelFinished(8);
}

TEST_F(DigiTest, ShutdownFreesEverything) {
    StartWithSounds();
    InitDigiMap();
    SD_SetDigiDevice(DIGI_MIXER);
    SD_PlaySound(GUARDALERTSND);
    SD_Shutdown();
    EXPECT_FALSE(SD_Started);
    EXPECT_EQ(DigiList, nullptr);
    EXPECT_EQ(NumDigi, 0);
    for (int i = 0; i < SOUNDCOUNT; i++) {
        EXPECT_EQ(SoundChunks[i], nullptr);
        EXPECT_EQ(SoundBuffers[i], nullptr);
        EXPECT_EQ(DigiMap[i], -1);
    }
    EXPECT_EQ(DigiMode, DIGI_OFF);
    InitDigiMap();  // not started: does nothing
    EXPECT_EQ(DigiMap[GUARDALERTSND], -1);
}

}  // namespace
