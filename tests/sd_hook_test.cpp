// The music hook: runs of whole ticks, the AdLib effect voice with its priority rule, music
// as timed register writes, stopping and continuing songs, and what reaches the chip.

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sd_testutil.h"

namespace {

using namespace sdtest;

constexpr int kEffect = 1;       // notes 0x50, rest, 0x51; priority 10
constexpr int kLowEffect = 2;    // priority 5
constexpr int kEqualEffect = 3;  // priority 10, one long note
constexpr int kBadEffect = 4;    // both sustain bytes 0
constexpr int kEmptyEffect = 5;  // empty chunk
constexpr int kSong = 0;

// Four commands; the loop restarts right after the last one.
const std::vector<aw::MusicCommand> kSongCommands = {
    {0xA1, 0x44, 0}, {0xB1, 0x31, 3}, {0xBD, 0x3F, 0}, {0xB2, 0x32, 2}};

aw::AudioSet HookSet() {
    aw::AudioSet set = EmptySet();
    set.adlib.resize(SOUNDCOUNT);
    set.adlib[kEffect] = TestEffect(10, {0x50, 0, 0x51}, 5);
    set.adlib[kLowEffect] = TestEffect(5, {0x60, 0x61});
    set.adlib[kEqualEffect] = TestEffect(10, std::vector<uint8_t>(40, 0x70));
    set.adlib[kBadEffect] = TestEffect(10, {0x40});
    set.adlib[kBadEffect].instrument.mSus = set.adlib[kBadEffect].instrument.cSus = 0;
    set.pc.resize(SOUNDCOUNT);
    set.pc[kEffect] = {9, {1, 2, 3}};
    set.music.resize(2);
    set.music[kSong] = kSongCommands;
    return set;
}

class HookTest : public SoundFixture {
  protected:
    void SetUp() override { Start(HookSet()); }
    void EffectsOn() {
        SD_SetSoundMode(SFX_ADLIB);
        CA_LoadAllSounds();
        chip.Clear();
    }
    void MusicOn() {
        SD_SetMusicMode(MUS_ADLIB);
        chip.Clear();
    }
};

TEST_F(HookTest, RendersWholeTicksAcrossCalls) {
    ASSERT_EQ(samplesPerMusicTick, 63);
    Hook(512);
    EXPECT_EQ(chip.runs, (std::vector<int>{63, 63, 63, 63, 63, 63, 63, 63, 8}));
    EXPECT_EQ(numreadysamples, 55);
    chip.runs.clear();
    Hook(512);
    // The ninth tick's remaining 55 frames open the next call.
    ASSERT_GE(chip.runs.size(), 2u);
    EXPECT_EQ(chip.runs[0], 55);
    EXPECT_EQ(chip.runs[1], 63);
}

TEST_F(HookTest, EffectStepsEveryFifthTickAndFreesTheVoiceOnItsLastNote) {
    EffectsOn();
    EXPECT_EQ(SD_PlaySound(kEffect), 0);
    // Starting an effect: key off, the instrument on voice 0, FM connection.
    ASSERT_GE(chip.writes.size(), 12u);
    EXPECT_EQ(chip.writes[0].reg, 0xB0);
    EXPECT_EQ(chip.writes[0].value, 0);
    const std::vector<int> order = {0x20, 0x40, 0x60, 0x80, 0xE0, 0x23, 0x43, 0x63, 0x83, 0xE3, 0xC0};
    for (size_t i = 0; i < order.size(); i++) EXPECT_EQ(chip.writes[1 + i].reg, order[i]) << i;
    EXPECT_EQ(chip.writes[4].value, 0x77);  // modulator sustain
    EXPECT_EQ(SD_SoundPlaying(), kEffect);
    chip.Clear();

    const int alblock = 0x20 | (5 << 2);
    Ticks(5);  // the first step falls on the fifth tick, which starts at frame 4 * 63
    ASSERT_EQ(chip.writes.size(), 2u);
    EXPECT_EQ(chip.writes[0].reg, 0xA0);
    EXPECT_EQ(chip.writes[0].value, 0x50);
    EXPECT_EQ(chip.writes[0].frame, 4 * 63);
    EXPECT_EQ(chip.writes[1].reg, 0xB0);
    EXPECT_EQ(chip.writes[1].value, alblock);

    chip.Clear();
    Ticks(5);  // a rest: key off
    ASSERT_EQ(chip.writes.size(), 1u);
    EXPECT_EQ(chip.writes[0].reg, 0xB0);
    EXPECT_EQ(chip.writes[0].value, 0);
    EXPECT_EQ(SD_SoundPlaying(), kEffect);

    chip.Clear();
    Ticks(5);  // the last note is written, keyed off and the voice freed in the same step
    ASSERT_EQ(chip.writes.size(), 3u);
    EXPECT_EQ(chip.writes[0].value, 0x51);
    EXPECT_EQ(chip.writes[1].value, alblock);
    EXPECT_EQ(chip.writes[2].reg, 0xB0);
    EXPECT_EQ(chip.writes[2].value, 0);
    EXPECT_EQ(SD_SoundPlaying(), 0);
    EXPECT_EQ(SoundPriority.load(), 0);
    SD_WaitSoundDone();  // returns at once

    chip.Clear();
    Ticks(20);
    EXPECT_TRUE(chip.writes.empty());
}

TEST_F(HookTest, LowerPriorityIsDroppedEqualPriorityRestarts) {
    EffectsOn();
    SD_PlaySound(kEqualEffect);
    Ticks(10);
    chip.Clear();
    SD_PlaySound(kLowEffect);  // priority 5 under 10: dropped, nothing written
    EXPECT_TRUE(chip.writes.empty());
    EXPECT_EQ(SD_SoundPlaying(), kEqualEffect);

    SD_PlaySound(kEffect);  // equal priority takes the voice
    EXPECT_EQ(SD_SoundPlaying(), kEffect);
    chip.Clear();
    Ticks(5);
    ASSERT_FALSE(chip.To(0xA0).empty());
    EXPECT_EQ(chip.To(0xA0)[0].value, 0x50);  // from its first note

    Ticks(10);  // after it ends, any priority plays again
    SD_PlaySound(kLowEffect);
    EXPECT_EQ(SD_SoundPlaying(), kLowEffect);
}

// The same effect played again while it sounds is an effect of equal priority: it restarts
// from its first note with its whole length.
TEST_F(HookTest, PlayingTheSoundingEffectAgainRestartsIt) {
    EffectsOn();
    SD_PlaySound(kEqualEffect);  // 40 notes, one step every fifth tick
    Ticks(5 * 10);
    ASSERT_EQ(SD_SoundPlaying(), kEqualEffect);
    SD_PlaySound(kEqualEffect);
    Ticks(5 * 39);
    EXPECT_EQ(SD_SoundPlaying(), kEqualEffect);  // 39 of the 40 notes played again
    Ticks(5);
    EXPECT_EQ(SD_SoundPlaying(), 0);
}

// Releasing an effect's block stops only what was read from that block: a song whose stream
// lies just past the block's last byte keeps playing.
TEST_F(HookTest, ReleasingAnEffectLeavesWhatLiesPastItsBlock) {
    EffectsOn();
    const int chunk = ADLIBBASE + kEffect;
    const byte *block = audiosegs[chunk];
    ASSERT_NE(block, nullptr);
    const int32_t length = CA_AudioChunkLength(chunk);
    ASSERT_GE(length, ADLIBHEADERSIZE);
    const byte *past = block + length + 1;  // never read: only compared with the block's bounds
    sqHack.store(past);
    CA_UnCacheAudioChunk(chunk);
    EXPECT_EQ(sqHack.load(), past);
    sqHack.store(nullptr);
}

TEST_F(HookTest, StopSoundSilencesTheVoiceAtOnce) {
    EffectsOn();
    SD_PlaySound(kEqualEffect);
    Ticks(5);
    chip.Clear();
    SD_StopSound();
    ASSERT_FALSE(chip.To(0xB0).empty());
    EXPECT_EQ(SD_SoundPlaying(), 0);
    chip.Clear();
    Ticks(20);
    EXPECT_TRUE(chip.To(0xA0).empty());
}

TEST_F(HookTest, PcSpeakerModeRecordsButNeverSoundsNorWaits) {
    SD_SetSoundMode(SFX_PC);
    CA_LoadAllSounds();
    chip.Clear();
    EXPECT_EQ(SD_PlaySound(kEffect), 0);
    EXPECT_EQ(SoundNumber.load(), kEffect);
    EXPECT_EQ(SoundPriority.load(), 9);
    EXPECT_EQ(SD_SoundPlaying(), 0);  // so waiting for it can never hang
    SD_WaitSoundDone();
    Ticks(20);
    EXPECT_TRUE(chip.writes.empty());
}

TEST_F(HookTest, EffectsOffPlaysNothing) {
    CA_LoadAllSounds();
    chip.Clear();
    EXPECT_EQ(SD_PlaySound(kEffect), 0);
    EXPECT_EQ(SD_PlaySound(-1), 0);
    Ticks(10);
    EXPECT_TRUE(chip.writes.empty());
    EXPECT_EQ(SoundNumber.load(), 0);
}

TEST_F(HookTest, MusicCommandsFallDueByTheirDelaysAndLoop) {
    MusicOn();
    SD_StartMusic(MUSICBASE + kSong);
    EXPECT_EQ(SD_MusicOff(), 0);  // nothing played yet
    SD_MusicOn();
    EXPECT_TRUE(SD_MusicPlaying());
    chip.Clear();

    Ticks(1);
    EXPECT_EQ(SD_MusicOff(), 4);  // two commands in the first tick
    SD_MusicOn();
    chip.Clear();
    Ticks(12);
    // Commands 1-2 in the first tick, 3-4 three ticks later, then the song starts over at once
    // (the last delay never counts): a period of four ticks.
    const auto a1 = chip.To(0xA1);
    ASSERT_EQ(a1.size(), 3u);
    EXPECT_EQ(a1[0].frame, 4 * 63);
    EXPECT_EQ(a1[1].frame - a1[0].frame, 4 * 63);
    EXPECT_EQ(a1[2].frame - a1[1].frame, 4 * 63);
    const auto bd = chip.To(0xBD);
    ASSERT_FALSE(bd.empty());
    EXPECT_EQ(bd[0].frame, 3 * 63);
    EXPECT_EQ(bd[0].value, 0x3F);
}

TEST_F(HookTest, MusicOffSilencesTheMusicVoices) {
    MusicOn();
    SD_StartMusic(MUSICBASE + kSong);
    Ticks(2);
    chip.Clear();
    SD_MusicOff();
    std::vector<int> regs;
    for (const auto &w : chip.writes) {
        EXPECT_EQ(w.value, 0);
        regs.push_back(w.reg);
    }
    std::vector<int> expected = {0xBD};
    for (int r = 0xB1; r <= 0xBA; r++) expected.push_back(r);
    EXPECT_EQ(regs, expected);
    EXPECT_FALSE(SD_MusicPlaying());
    chip.Clear();
    Ticks(10);
    EXPECT_TRUE(chip.writes.empty());
}

TEST_F(HookTest, MusicOffWhileMusicModeIsOffWritesNothingAndStartDoesNothing) {
    SD_StartMusic(MUSICBASE + kSong);
    EXPECT_FALSE(SD_MusicPlaying());
    EXPECT_EQ(audiosegs[MUSICBASE + kSong], nullptr);
    SD_MusicOn();  // no song to resume while music is off
    EXPECT_FALSE(sqActive.load());
    chip.Clear();
    SD_MusicOff();
    Ticks(10);
    EXPECT_TRUE(chip.writes.empty());
}

// Continuing a song replays the commands before the offset with keys off, then plays on.
struct ContinueCase {
    int offset;
    int replayed;    // commands replayed silently
    int firstvalue;  // value of the first command written by the hook
};
void PrintTo(const ContinueCase &c, std::ostream *os) { *os << "offset " << c.offset; }

class ContinueTest : public HookTest, public ::testing::WithParamInterface<ContinueCase> {};

TEST_P(ContinueTest, ReplaysSilentlyThenPlaysFromTheOffset) {
    const ContinueCase c = GetParam();
    MusicOn();
    SD_ContinueMusic(MUSICBASE + kSong, c.offset);
    // First the music voices are keyed off (0xBD, 0xB1..0xBA), then the replay.
    constexpr int silencing = 11;
    ASSERT_EQ(int(chip.writes.size()), silencing + c.replayed);
    chip.writes.erase(chip.writes.begin(), chip.writes.begin() + silencing);
    for (int i = 0; i < c.replayed; i++) {
        const aw::MusicCommand &cmd = kSongCommands[size_t(i)];
        int expected = cmd.value;
        if (cmd.reg >= 0xB1 && cmd.reg <= 0xB8) expected &= ~0x20;
        if (cmd.reg == 0xBD) expected &= 0xE0;
        EXPECT_EQ(chip.writes[size_t(i)].reg, cmd.reg);
        EXPECT_EQ(chip.writes[size_t(i)].value, expected) << i;
    }
    chip.Clear();
    Ticks(1);
    ASSERT_FALSE(chip.writes.empty());
    EXPECT_EQ(chip.writes[0].value, c.firstvalue);
    EXPECT_TRUE(SD_MusicPlaying());
}

INSTANTIATE_TEST_SUITE_P(Offsets, ContinueTest,
                         ::testing::Values(ContinueCase{0, 0, 0x44}, ContinueCase{4, 2, 0x3F},
                                           ContinueCase{5, 2, 0x3F},  // odd: one word lower
                                           ContinueCase{6, 3, 0x32},  // all but the last
                                           ContinueCase{8, 0, 0x44},  // at the end: from 0
                                           ContinueCase{500, 0, 0x44}, ContinueCase{-3, 0, 0x44}),
                         [](const auto &info) {
                             const int o = info.param.offset;
                             return (o < 0 ? std::string("Minus") : std::string("At")) + std::to_string(o < 0 ? -o : o);
                         });

// Songs whose length word or chunk size disagree with whole commands.
struct SongCase {
    const char *name;
    Bytes chunk;
    int commands;  // whole commands the player takes from it (0: no song)
};
void PrintTo(const SongCase &c, std::ostream *os) { *os << c.name; }

class SongChunkTest : public SoundFixture, public ::testing::WithParamInterface<SongCase> {};

TEST_P(SongChunkTest, StreamIsClampedToWholeCommandsInsideTheChunk) {
    Start(EmptySet());
    // Put the song in by hand: the writer only makes well-formed ones.
    CAL_ShutdownAudioFile();
    std::vector<Bytes> chunks(AUDIOCHUNKS);
    for (int n = 0; n < SOUNDCOUNT; n++) chunks[size_t(ADLIBBASE + n)] = Bytes(ADLIBHEADERSIZE, 0);
    chunks[MUSICBASE] = GetParam().chunk;
    const aw::AudioFiles files = aw::WriteAudioFiles(chunks);
    WriteBytes("audiohed.tst", files.header);
    WriteBytes("audiot.tst", files.chunks);
    CAL_SetupAudioFile();

    SD_SetMusicMode(MUS_ADLIB);
    SD_StartMusic(MUSICBASE);
    chip.Clear();
    EXPECT_EQ(sqActive.load(), GetParam().commands > 0);
    EXPECT_EQ(sqHackLen.load(), 4 * GetParam().commands);
    Ticks(50);  // every command has delay 0: the whole stream each tick
    EXPECT_EQ(int(chip.writes.size()), 50 * GetParam().commands);
}

Bytes Song(unsigned lengthword, int commands, int extra) {
    Bytes b;
    PutLE16(b, lengthword);
    for (int i = 0; i < commands; i++) b.insert(b.end(), {0x20, uint8_t(i), 0, 0});
    for (int i = 0; i < extra; i++) b.push_back(0x20);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Chunks, SongChunkTest,
    ::testing::Values(SongCase{"Exact", Song(8, 2, 0), 2},
                      SongCase{"LengthBeyondChunk", Song(4000, 2, 0), 2},
                      SongCase{"LengthNotWholeCommands", Song(10, 3, 0), 2},
                      SongCase{"ChunkEndsInsideACommand", Song(12, 2, 3), 2},
                      // Length word 0: the chunk is the stream, its first command included.
                      SongCase{"WholeChunk", Bytes{0, 0, 0, 0, 0x20, 1, 0, 0, 0x20, 2, 0}, 2},
                      SongCase{"ShorterThanACommand", Bytes{2, 0, 0x20}, 0},
                      SongCase{"Empty", Bytes{}, 0}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(HookTest, FreeingAPlayingSongStopsIt) {
    MusicOn();
    SD_StartMusic(MUSICBASE + kSong);
    Ticks(3);
    CA_UnCacheAudioChunk(MUSICBASE + kSong);
    EXPECT_FALSE(sqActive.load());
    SD_MusicOn();  // the freed song cannot be resumed
    EXPECT_FALSE(sqActive.load());
    chip.Clear();
    Ticks(10);
    EXPECT_TRUE(chip.writes.empty());
    EXPECT_EQ(SD_MusicOff(), 0);
}

TEST_F(HookTest, ReloadingTheEffectsStopsThePlayingOne) {
    EffectsOn();
    SD_PlaySound(kEqualEffect);
    Ticks(5);
    CA_LoadAllSounds();  // frees and reloads the AdLib block the effect was read from
    EXPECT_EQ(SD_SoundPlaying(), 0);
    chip.Clear();
    Ticks(20);
    EXPECT_TRUE(chip.To(0xA0).empty());
}

TEST_F(HookTest, SoundModeChangesResetTheVoice) {
    SD_SetSoundMode(SFX_ADLIB);
    EXPECT_EQ(SoundMode, SFX_ADLIB);
    EXPECT_EQ(SoundTable, &audiosegs[ADLIBBASE]);
    ASSERT_FALSE(chip.To(0xBD).empty());
    EXPECT_EQ(chip.To(0x83).back().value, 0);  // the zero instrument
    SD_SetSoundMode(SFX_PC);
    EXPECT_EQ(SoundTable, &audiosegs[0]);
    EXPECT_TRUE(SD_SetMusicMode(MUS_ADLIB));
    EXPECT_EQ(MusicMode, MUS_ADLIB);
}

TEST_F(HookTest, FatalEffectErrors) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // the audio thread holds locks
    SD_SetSoundMode(SFX_ADLIB);
    EXPECT_QUIT(SD_PlaySound(kEffect), "SD_PlaySound\\(\\) - Uncached sound");
    CA_LoadAllSounds();
    EXPECT_QUIT(SD_PlaySound(kEmptyEffect), "SD_PlaySound\\(\\) - Zero length sound");
    EXPECT_QUIT(SD_PlaySound(kBadEffect), "SDL_ALPlaySound\\(\\) - Bad instrument");
    EXPECT_QUIT(SD_SetSoundMode(SDMode(7)), "SD_SetSoundMode: Invalid sound mode 7");
}

TEST(HookRate, LowRatesStillStepOneTickPerFrame) {
    ScratchDir dir;
    TestPageFile pages{{}, {}};
    param_samplerate = 500;  // under 700 frames per second
    param_audiobuffer = 64;
    InstallRecordingChip();
    SD_Startup();
    ASSERT_TRUE(SD_Started);
    Mix_HookMusic(nullptr, nullptr);
    EXPECT_EQ(samplesPerMusicTick, 1);
    std::vector<short> out(16);
    SDL_OPLMusicPlayer(nullptr, reinterpret_cast<byte *>(out.data()), 32);
    EXPECT_EQ(chip.runs, (std::vector<int>(8, 1)));
    SD_Shutdown();
    CloseAudioCompletely();
    RestoreChip();
    ResetParameters();
}

TEST(HookChip, WithoutTheChipOnlyDigitizedSoundRemains) {
    ScratchDir dir;
    TestPageFile pages{{}, {}};
    InstallRecordingChip();
    chip.initResult = 1;
    testing::internal::CaptureStderr();
    SD_Startup();
    fflush(stdout);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Unable to create virtual OPL!!"), std::string::npos);
    ASSERT_TRUE(SD_Started);
    Mix_HookMusic(nullptr, nullptr);
    EXPECT_FALSE(AdLibPresent);
    EXPECT_TRUE(SoundBlasterPresent);

    SD_SetSoundMode(SFX_ADLIB);
    EXPECT_EQ(SoundMode, SFX_PC);
    EXPECT_FALSE(SD_SetMusicMode(MUS_ADLIB));
    EXPECT_EQ(MusicMode, MUS_OFF);
    SD_SetDigiDevice(DIGI_MIXER);
    EXPECT_EQ(DigiMode, DIGI_MIXER);

    std::vector<short> out(1024, 0x1234);
    SDL_OPLMusicPlayer(nullptr, reinterpret_cast<byte *>(out.data()), 2048);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](short s) { return s == 0; }));
    EXPECT_TRUE(chip.writes.empty());  // the missing chip is never touched
    EXPECT_TRUE(chip.runs.empty());
    SD_Shutdown();
    CloseAudioCompletely();
    RestoreChip();
}

}  // namespace
