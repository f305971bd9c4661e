// Audio files: header and chunk file written by the builder's writer and read back by the
// resource manager; header checks, clamped chunks, the effect set that follows the sound mode.

#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "audio_writer.h"
#include "ca.h"
#include "sd.h"
#include "testutil.h"

namespace {

using Bytes = std::vector<unsigned char>;
namespace aw = audiowriter;

constexpr aw::AudioLayout kLayout{SOUNDCOUNT, MUSICCOUNT};

aw::AdlibSound Effect(uint16_t priority, std::vector<uint8_t> notes) {
    aw::AdlibSound s;
    s.priority = priority;
    s.instrument.mChar = 0x21;
    s.instrument.cChar = 0x31;
    s.instrument.mSus = 0x77;
    s.instrument.cSus = 0x66;
    s.instrument.cWave = 2;
    s.instrument.unused = {1, 2, 3, 4, 5, 6};
    s.block = 5;
    s.notes = std::move(notes);
    return s;
}

// A full set: every effect in both blocks, a few songs.
aw::AudioSet FullSet() {
    aw::AudioSet set;
    set.layout = kLayout;
    for (int n = 0; n < SOUNDCOUNT; n++) {
        set.pc.push_back({uint16_t(n), {uint8_t(n), 1, 2}});
        set.adlib.push_back(Effect(uint16_t(100 + n), {uint8_t(0x40 + n % 32), 0, 0x51}));
    }
    set.music.resize(3);
    set.music[0] = {{0xA1, 0x44, 3}, {0xB1, 0x31, 5}};
    set.music[2] = {{0x20, 0x01, 0}};
    return set;
}

class AudioFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::strcpy(audioext, "tst");
        SoundMode = SFX_OFF;
    }
    void TearDown() override {
        CAL_ShutdownAudioFile();
        SoundMode = SFX_OFF;
    }

    void Write(const aw::AudioFiles &files) {
        WriteBytes("audiohed.tst", files.header);
        WriteBytes("audiot.tst", files.chunks);
    }
    void WriteAndOpen(const aw::AudioFiles &files) {
        Write(files);
        CAL_SetupAudioFile();
    }
    static Bytes Seg(int chunk, size_t n) {
        return Bytes(audiosegs[chunk], audiosegs[chunk] + n);
    }

    ScratchDir dir;
};

TEST_F(AudioFileTest, ChunksRoundTripThroughWriterAndLoader) {
    const aw::AudioSet set = FullSet();
    WriteAndOpen(aw::WriteAudioSet(set));

    for (int n : {0, 7, SOUNDCOUNT - 1}) {
        const Bytes adlib = aw::EncodeAdlibSound(set.adlib[size_t(n)]);
        CA_CacheAdlibSoundChunk(ADLIBBASE + n);
        ASSERT_NE(audiosegs[ADLIBBASE + n], nullptr);
        EXPECT_EQ(Seg(ADLIBBASE + n, adlib.size()), adlib) << n;
        EXPECT_EQ(adlib[22], 5);  // block
        EXPECT_EQ(adlib[6 + 7], 0x66);  // carrier sustain, instrument byte 7

        const Bytes pc = aw::EncodePcSound(set.pc[size_t(n)]);
        EXPECT_EQ(CA_CacheAudioChunk(n), int32_t(pc.size()));
        EXPECT_EQ(Seg(n, pc.size()), pc);
    }
    const Bytes song = aw::EncodeMusic(set.music[0]);
    EXPECT_EQ(CA_CacheAudioChunk(MUSICBASE), int32_t(song.size()));
    EXPECT_EQ(Seg(MUSICBASE, song.size()), song);
    EXPECT_EQ(song[0] | (song[1] << 8), 8);  // two commands of four bytes
    EXPECT_EQ(CA_CacheAudioChunk(MUSICBASE + 1), 0);  // a song the set leaves out is empty
}

TEST_F(AudioFileTest, LoadedChunkIsNotReadAgain) {
    WriteAndOpen(aw::WriteAudioSet(FullSet()));
    const int32_t length = CA_CacheAudioChunk(MUSICBASE);
    byte *first = audiosegs[MUSICBASE];

    // Overwrite the chunk file's bytes in place; a cached chunk must not see the change.
    FILE *f = fopen("audiot.tst", "r+b");
    ASSERT_NE(f, nullptr);
    const Bytes junk(size_t(audiostarts[AUDIOCHUNKS]), 0xEE);
    fwrite(junk.data(), 1, junk.size(), f);
    fclose(f);

    EXPECT_EQ(CA_CacheAudioChunk(MUSICBASE), length);
    EXPECT_EQ(audiosegs[MUSICBASE], first);
    EXPECT_EQ(first[2], 0xA1);
    CA_CacheAdlibSoundChunk(ADLIBBASE);
    byte *effect = audiosegs[ADLIBBASE];
    CA_CacheAdlibSoundChunk(ADLIBBASE);
    EXPECT_EQ(audiosegs[ADLIBBASE], effect);
}

TEST_F(AudioFileTest, UncachingSetsTheEntryBackToNull) {
    WriteAndOpen(aw::WriteAudioSet(FullSet()));
    CA_CacheAudioChunk(MUSICBASE + 2);
    ASSERT_NE(audiosegs[MUSICBASE + 2], nullptr);
    CA_UnCacheAudioChunk(MUSICBASE + 2);
    EXPECT_EQ(audiosegs[MUSICBASE + 2], nullptr);
    CA_UnCacheAudioChunk(MUSICBASE + 2);  // freeing a free chunk does nothing
    EXPECT_EQ(CA_CacheAudioChunk(MUSICBASE + 2), 6);
}

// Effect chunks of unusual sizes: the block always holds a whole header, and the note count
// never claims more bytes than the chunk has.
struct AdlibCase {
    const char *name;
    Bytes chunk;
    uint32_t notes;  // expected note count in the loaded block
};
void PrintTo(const AdlibCase &c, std::ostream *os) { *os << c.name; }

class AdlibChunkTest : public AudioFileTest, public ::testing::WithParamInterface<AdlibCase> {};

// Chunk images with every AdLib effect a bare header and `chunk` in effect 3's place.
std::vector<Bytes> WithEffect3(const Bytes &chunk) {
    std::vector<Bytes> chunks(AUDIOCHUNKS);
    for (int n = 0; n < SOUNDCOUNT; n++) chunks[size_t(ADLIBBASE + n)] = Bytes(ADLIBHEADERSIZE, 0);
    chunks[ADLIBBASE + 3] = chunk;
    return chunks;
}

TEST_P(AdlibChunkTest, LoadsClampedToTheChunk) {
    const AdlibCase &c = GetParam();
    const std::vector<Bytes> chunks = WithEffect3(c.chunk);
    WriteAndOpen(aw::WriteAudioFiles(chunks));

    CA_CacheAdlibSoundChunk(ADLIBBASE + 3);
    const byte *block = audiosegs[ADLIBBASE + 3];
    ASSERT_NE(block, nullptr);
    ByteCursor in(block, ADLIBHEADERSIZE);
    EXPECT_EQ(in.u32(), c.notes);
    // The header bytes present in the chunk are kept, the missing ones read as zero.
    for (size_t i = 4; i < ADLIBHEADERSIZE; i++)
        EXPECT_EQ(block[i], i < c.chunk.size() ? c.chunk[i] : 0) << i;
    for (uint32_t i = 0; i < c.notes; i++) EXPECT_EQ(block[ADLIBHEADERSIZE + i], c.chunk[23 + i]);
}

Bytes Header(uint32_t notes, size_t size) {
    Bytes b(size);
    for (size_t i = 0; i < size; i++) b[i] = uint8_t(0x10 + i);
    b[0] = uint8_t(notes);
    b[1] = uint8_t(notes >> 8);
    b[2] = uint8_t(notes >> 16);
    b[3] = uint8_t(notes >> 24);
    return b;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, AdlibChunkTest,
    ::testing::Values(AdlibCase{"ExactHeader", Header(0, 23), 0},
                      AdlibCase{"HeaderClaimsNotesItHasNot", Header(5, 23), 0},
                      AdlibCase{"CountBeyondChunk", Header(1000, 30), 7},
                      AdlibCase{"CountWithinChunk", Header(4, 30), 4}),
    [](const auto &info) { return std::string(info.param.name); });

// An AdLib effect too short for its header is damage: start-up ends naming the file and the
// chunk, before the effect could ever be played.
TEST_F(AudioFileTest, EffectShorterThanItsHeaderEndsStartUp) {
    for (const size_t size : {size_t(0), size_t(1), size_t(ADLIBHEADERSIZE - 1)}) {
        SCOPED_TRACE(size);
        Write(aw::WriteAudioFiles(WithEffect3(Bytes(size, 0x11))));
        EXPECT_QUIT(CAL_SetupAudioFile(),
                    "The audio file audiot.tst is damaged at chunk " + std::to_string(ADLIBBASE + 3) + "!");
    }
    Write(aw::WriteAudioFiles(WithEffect3(Header(0, ADLIBHEADERSIZE))));
    CAL_SetupAudioFile();
    EXPECT_EQ(CA_AudioChunkLength(ADLIBBASE + 3), ADLIBHEADERSIZE);
}

// A header that does not describe the chunk file ends the program with its name.
struct HeaderCase {
    const char *name;
    void (*spoil)(Bytes &header, Bytes &chunks);
};
void PrintTo(const HeaderCase &c, std::ostream *os) { *os << c.name; }

class AudioHeaderTest : public AudioFileTest, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(AudioHeaderTest, BadHeaderEndsTheProgram) {
    aw::AudioFiles files = aw::WriteAudioSet(FullSet());
    GetParam().spoil(files.header, files.chunks);
    Write(files);
    EXPECT_QUIT(CAL_SetupAudioFile(), "The audio header audiohed.tst does not fit the audio file!");
}

void Put(Bytes &header, int i, uint32_t v) {
    header[size_t(i) * 4] = uint8_t(v);
    header[size_t(i) * 4 + 1] = uint8_t(v >> 8);
    header[size_t(i) * 4 + 2] = uint8_t(v >> 16);
    header[size_t(i) * 4 + 3] = uint8_t(v >> 24);
}
uint32_t Get(const Bytes &header, int i) {
    ByteCursor in(header.data() + size_t(i) * 4, 4);
    return in.u32();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, AudioHeaderTest,
    ::testing::Values(
        HeaderCase{"OnePositionShort", [](Bytes &h, Bytes &) { h.resize(h.size() - 4); }},
        HeaderCase{"Empty", [](Bytes &h, Bytes &) { h.clear(); }},
        HeaderCase{"Decreasing", [](Bytes &h, Bytes &) { Put(h, 5, Get(h, 4) - 1); }},
        HeaderCase{"PastTheFile",
                   [](Bytes &h, Bytes &c) { Put(h, AUDIOCHUNKS, uint32_t(c.size()) + 1); }},
        HeaderCase{"FileCutShort", [](Bytes &, Bytes &c) { c.resize(c.size() - 1); }}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(AudioFileTest, LongerHeaderAndTrailingBytesAreAccepted) {
    aw::AudioFiles files = aw::WriteAudioSet(FullSet());
    for (int i = 0; i < 4; i++) PutLE32(files.header, Get(files.header, AUDIOCHUNKS));
    files.header.push_back(0x99);  // a stray byte after the last whole position
    WriteAndOpen(files);
    EXPECT_EQ(CA_AudioChunkLength(MUSICBASE + 2), 6);
}

TEST_F(AudioFileTest, MissingFilesEndTheProgram) {
    aw::AudioFiles files = aw::WriteAudioSet(FullSet());
    EXPECT_QUIT(CAL_SetupAudioFile(), "Can't open audiohed.tst!");
    WriteBytes("audiohed.tst", files.header);
    EXPECT_QUIT(CAL_SetupAudioFile(), "Can't open audiot.tst!");
}

// The loaded effect chunks follow the sound mode they were loaded for.
TEST_F(AudioFileTest, LoadAllSoundsFollowsTheSoundMode) {
    WriteAndOpen(aw::WriteAudioSet(FullSet()));
    auto loaded = [](int base) {
        int n = 0;
        for (int i = 0; i < SOUNDCOUNT; i++) n += audiosegs[base + i] != nullptr;
        return n;
    };

    SoundMode = SFX_OFF;  // effects off still loads the AdLib block
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(ADLIBBASE), SOUNDCOUNT);
    EXPECT_EQ(loaded(0), 0);

    SoundMode = SFX_PC;  // nothing is released after "off"
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(ADLIBBASE), SOUNDCOUNT);
    EXPECT_EQ(loaded(0), SOUNDCOUNT);

    SoundMode = SFX_ADLIB;
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(0), 0);
    EXPECT_EQ(loaded(ADLIBBASE), SOUNDCOUNT);

    SoundMode = SFX_PC;
    CA_LoadAllSounds();
    EXPECT_EQ(loaded(ADLIBBASE), 0);
    EXPECT_EQ(loaded(0), SOUNDCOUNT);
    EXPECT_EQ(oldsoundmode, SFX_PC);
}

TEST(AudioWriter, UnprefixedSongStartsWithAZeroWord) {
    const Bytes song = aw::EncodeMusicUnprefixed({{0xB0, 0x2A, 9}}, 4);
    EXPECT_EQ(song, (Bytes{0, 0, 4, 0, 0xB0, 0x2A, 9, 0}));
}

TEST(AudioWriter, RefusesWhatTheFormatCannotHold) {
    EXPECT_THROW(aw::EncodeMusic({}), std::length_error);
    EXPECT_THROW(aw::EncodeMusic(std::vector<aw::MusicCommand>(16384)), std::length_error);
    aw::AudioSet set;
    set.layout = kLayout;
    set.music.resize(size_t(MUSICCOUNT) + 1);
    EXPECT_THROW(aw::WriteAudioSet(set), std::length_error);
}

}  // namespace
