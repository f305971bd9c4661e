// The generated data set's sound as a player hears it: each song through the emulator at the
// device rate with the loudest moments of several effects laid onto its own loudest moment, mixed
// as the mixer adds channels at full volume, stays below full scale; songs last over a minute
// without repeating a shorter phrase and differ from one another; levels play the songs their
// table names.

#include <algorithm>
#include <cstdlib>
#include <map>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "content.h"
#include "game.h"
#include "numbers.h"
#include "sd_testutil.h"

namespace {

using namespace sdtest;

// The builder's audio files of this build, made once.
const aw::AudioFiles &Files() {
    static const aw::AudioFiles files = aw::WriteAudioSet(mkdata::MakeAudio(BUILD_A));
    return files;
}

Bytes Chunk(int n) {
    ByteCursor h(Files().header.data() + 4 * n, 8);
    const uint32_t from = h.u32(), to = h.u32();
    return Bytes(Files().chunks.begin() + from, Files().chunks.begin() + to);
}

// A song's commands: register, value, tick at which it is written.
struct Command {
    int reg, value;
    uint32_t tick;
};
std::vector<Command> Commands(const Bytes &chunk, uint32_t &loopTicks) {
    ByteCursor in(chunk.data(), chunk.size());
    const word first = in.u16();
    size_t pos = first ? 2 : 0;
    const size_t end = first ? 2 + size_t(first) : chunk.size();
    std::vector<Command> out;
    uint32_t tick = 0;
    for (; pos + 4 <= end; pos += 4) {
        out.push_back({chunk[pos], chunk[pos + 1], tick});
        if (pos + 4 < end) tick += uint32_t(chunk[pos + 2] | (chunk[pos + 3] << 8));
    }
    loopTicks = tick;
    return out;
}

// The notes the lead voice (voice 1) strikes: frequency and block bits with the tick.
std::vector<std::pair<int, uint32_t>> LeadNotes(const std::vector<Command> &cmds) {
    std::vector<std::pair<int, uint32_t>> notes;
    int low = 0;
    for (const Command &c : cmds) {
        if (c.reg == 0xA1) low = c.value;
        if (c.reg == 0xB1 && (c.value & 0x20)) notes.push_back({(c.value & 0x1F) << 8 | low, c.tick});
    }
    return notes;
}

// A digitized effect of this build as the sound manager converts it for the device.
std::vector<short> Converted(const mkdata::DigiSound &d) {
    const int size = int(d.samples.size());
    const int frames = int(float(size) * float(kDeviceRate) / 7042.0f);
    std::vector<short> out(static_cast<size_t>(frames));
    for (int i = 0; i < frames; i++)
        out[size_t(i)] = GetSample(float(size) * float(i) / float(frames), d.samples.data(), size);
    return out;
}

class SongMix : public ::testing::TestWithParam<int> {};

TEST_P(SongMix, SongWithEffectsOverItStaysBelowFullScale) {
    const int song = GetParam();
    const Bytes chunk = Chunk(STARTMUSIC + song);
    // The first 40 seconds: the intro, the first parts and their repeats.
    const long frames = 40L * kDeviceRate;
    const std::vector<short> pcm = RenderSong(chunk.data(), int32_t(chunk.size()), frames, 1.0);
    long loudest = 0;
    double power = 0;
    for (long f = 0; f < frames; f++) {
        power += double(pcm[size_t(2 * f)]) * pcm[size_t(2 * f)];
        if (std::abs(pcm[size_t(2 * f)]) > std::abs(pcm[size_t(2 * loudest)])) loudest = f;
    }
    EXPECT_GT(power / double(frames), 1e5) << "song " << song << " is hardly audible";

    // The player's shot, a guard's alert and a death cry (three channels), each with its own loudest sample on
    // the song's, added as the mixer adds channels (full volume, saturating).
    static const std::vector<mkdata::DigiSound> digi = mkdata::MakeDigiSounds(BUILD_A);
    static std::vector<std::vector<short>> effects;
    if (effects.empty())
        for (int sound : {PISTOLSND, GUARDALERTSND, GUARDDIE1SND}) {
            int which = -1;
            for (const DigiMapEntry *e = drelkastdigimap; e->sound != SOUNDCOUNT; e++)
                if (e->sound == sound) which = e->digi;
            ASSERT_GE(which, 0);
            effects.push_back(Converted(digi[size_t(which)]));
        }
    std::vector<int> mix(pcm.begin(), pcm.end());
    for (const std::vector<short> &fx : effects) {
        long peakAt = 0;
        for (long n = 0; n < long(fx.size()); n++)
            if (std::abs(fx[size_t(n)]) > std::abs(fx[size_t(peakAt)])) peakAt = n;
        const long start = std::max(0L, loudest - peakAt);
        for (long n = 0; n < long(fx.size()) && start + n < frames; n++)
            for (int side = 0; side < 2; side++) mix[size_t(2 * (start + n) + side)] += fx[size_t(n)];
    }
    int peak = 0;
    for (int v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_LT(peak, 32767) << "song " << song << " clips with effects over it";
}

INSTANTIATE_TEST_SUITE_P(EverySong, SongMix, ::testing::Range(0, int(LASTMUSIC)));

TEST(DataSetSongs, LastOverAMinuteAndDifferFromEachOther) {
    std::vector<std::vector<std::pair<int, uint32_t>>> leads;
    std::vector<std::set<std::pair<int, int>>> patches;
    for (int song = 0; song < int(LASTMUSIC); song++) {
        uint32_t loop = 0;
        const std::vector<Command> cmds = Commands(Chunk(STARTMUSIC + song), loop);
        EXPECT_GE(loop, 60u * 700u) << "song " << song << " starts over within a minute";
        // The melody is not one phrase played again and again: no shift shorter than the song
        // maps its lead line (each note's pitch and the time to the next) onto itself.
        const auto lead = LeadNotes(cmds);
        ASSERT_GT(lead.size(), 50u) << "song " << song;
        std::vector<std::pair<int, uint32_t>> line;
        for (size_t i = 0; i < lead.size(); i++)
            line.push_back({lead[i].first, (i + 1 < lead.size() ? lead[i + 1].second : loop) - lead[i].second});
        for (size_t p = 1; p <= line.size() / 2; p++) {
            size_t i = 0;
            while (i + p < line.size() && line[i] == line[i + p]) i++;
            EXPECT_LT(i + p, line.size()) << "song " << song << " repeats a phrase of " << p << " notes";
        }
        std::set<std::pair<int, int>> patch;
        for (const Command &c : cmds)
            if (c.tick == 0 && c.reg >= 0x20 && c.reg < 0xA0) patch.insert({c.reg, c.value});
        leads.push_back(lead);
        patches.push_back(patch);
    }
    for (size_t a = 0; a < leads.size(); a++)
        for (size_t b = a + 1; b < leads.size(); b++) {
            EXPECT_NE(patches[a], patches[b]) << "songs " << a << " and " << b << " share their instruments";
            std::vector<int> pa, pb;
            for (size_t i = 0; i < 32 && i < leads[a].size() && i < leads[b].size(); i++)
                pa.push_back(leads[a][i].first), pb.push_back(leads[b][i].first);
            EXPECT_NE(pa, pb) << "songs " << a << " and " << b << " open with the same melody";
        }
}

// Levels that the song table gives the same number share a song; others differ.
TEST(DataSetSongs, LevelsPlayTheSongOfTheirTable) {
    struct Case {
        int episode, level, song;
    };
#if BUILD_A
    const Case cases[] = {{0, 0, 3}, {0, 4, 3}, {3, 0, 3}, {0, 1, 11}, {0, 9, 0}, {2, 9, 26}, {5, 9, 15}};
#else
    const Case cases[] = {{0, 0, 4}, {0, 4, 15}, {0, 9, 15}, {0, 1, 0}, {0, 20, 17}};
#endif
    const gametype saved = gamestate;
    for (const Case &c : cases) {
        gamestate = gametype{};
        gamestate.episode = c.episode;
        gamestate.levelon = c.level;
        StartMusic();  // music is off: only the choice is made
        EXPECT_EQ(lastmusicchunk, c.song) << "episode " << c.episode << " level " << c.level;
    }
    gamestate = saved;
}

}  // namespace
