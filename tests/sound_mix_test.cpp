// The generated data set's sound as a player hears it: each song through the emulator at the
// device rate, at its level, with the loudest moments of several effects laid onto its own
// loudest moment, and the first level's song under a minute of gunfire, mixed as the mixer adds
// channels at full volume, seldom reach full scale; songs play on most of the chip's voices, last
// over a minute without repeating a shorter phrase and differ from one another; levels play the
// songs their table names.

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cmath>
#include <cstdio>
#include <map>
#include <numeric>
#include <set>
#include <string>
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

// A recording of this build by its effect number, as the sound manager converts it.
const std::vector<short> &Effect(int sound) {
    static const std::vector<mkdata::DigiSound> digi = mkdata::MakeDigiSounds(BUILD_A);
    static std::map<int, std::vector<short>> converted;
    auto it = converted.find(sound);
    if (it != converted.end()) return it->second;
    for (const DigiMapEntry *e = drelkastdigimap; e->sound != SOUNDCOUNT; e++)
        if (e->sound == sound) return converted[sound] = Converted(digi[size_t(e->digi)]);
    ADD_FAILURE() << "no recording for effect " << sound;
    return converted[sound];
}

// Samples of a stereo mix that the mixer, adding its channels at full volume, saturates.
long Clipped(const std::vector<int> &mix) {
    long n = 0;
    for (int v : mix) n += v > 32767 || v < -32768;
    return n;
}

// Level in dB under full scale of the left side's frames [from, to).
double Level(const std::vector<short> &pcm, long from, long to) {
    double power = 0;
    for (long f = from; f < to; f++) power += double(pcm[size_t(2 * f)]) * pcm[size_t(2 * f)];
    return 10 * std::log10(std::max(power / double(to - from), 1e-9) / (32768.0 * 32768.0));
}

class SongMix : public ::testing::TestWithParam<int> {};

// Each song's first minute: about -20 dBFS, with quiet and loud sections at least 6 dB apart
// (4-second windows); the player's shot, a guard's alert and a death cry with their loudest
// samples laid on the song's loudest one, added as the mixer adds channels at full volume,
// saturate at most a ten-thousandth of the minute's samples.
TEST_P(SongMix, SongLevelAndEffectsOverItsLoudestMoment) {
    const int song = GetParam();
    const Bytes chunk = Chunk(STARTMUSIC + song);
    const long frames = 60L * kDeviceRate;
    const std::vector<short> pcm = RenderSong(chunk.data(), int32_t(chunk.size()), frames, 1.0);
    long loudest = 0;
    for (long f = 0; f < frames; f++)
        if (std::abs(pcm[size_t(2 * f)]) > std::abs(pcm[size_t(2 * loudest)])) loudest = f;
    const double level = Level(pcm, 0, frames);
    EXPECT_NEAR(level, -20.0, 3.0) << "song " << song;
    double quietest = 200, loudestWindow = -200;
    for (long w = 0; w + 4L * kDeviceRate <= frames; w += kDeviceRate) {
        const double l = Level(pcm, w, w + 4L * kDeviceRate);
        quietest = std::min(quietest, l), loudestWindow = std::max(loudestWindow, l);
    }
    EXPECT_GE(loudestWindow - quietest, 6.0) << "song " << song << " keeps one loudness";

    std::vector<int> mix(pcm.begin(), pcm.end());
    for (int sound : {PISTOLSND, GUARDALERTSND, GUARDDIE1SND}) {
        const std::vector<short> &fx = Effect(sound);
        long peakAt = 0;
        for (long n = 0; n < long(fx.size()); n++)
            if (std::abs(fx[size_t(n)]) > std::abs(fx[size_t(peakAt)])) peakAt = n;
        const long start = std::max(0L, loudest - peakAt);
        for (long n = 0; n < long(fx.size()) && start + n < frames; n++)
            for (int side = 0; side < 2; side++) mix[size_t(2 * (start + n) + side)] += fx[size_t(n)];
    }
    const long clipped = Clipped(mix);
    EXPECT_LE(double(clipped), 1e-4 * double(mix.size())) << "song " << song << " clips with effects over it";
    printf("song %d: %.1f dBFS over a minute, 4 s windows %.1f to %.1f dBFS (%.1f dB apart); "
           "three loudest effects on its loudest moment: %ld of %zu samples clip (%.4f%%)\n",
           song, level, quietest, loudestWindow, loudestWindow - quietest, clipped, mix.size(),
           100.0 * double(clipped) / double(mix.size()));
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

// The song a level plays, by its table.
int LevelSongOf(int episode, int level) {
    const gametype saved = gamestate;
    gamestate = gametype{};
    gamestate.episode = episode;
    gamestate.levelon = level;
    StartMusic();  // music is off: only the choice is made
    const int song = lastmusicchunk;
    gamestate = saved;
    return song;
}

// A song plays on the chip's voices: at least 7 of the 9 carry a part of their own over the
// first minute, each heard alone at -40 dBFS or more and no more than 15 dB under the loudest.
TEST(DataSetSongs, PlayOnSevenOfTheChipsNineVoices) {
    for (int song : {LevelSongOf(0, 0), int(TITLEMUS), int(MENUMUS)}) {
        const Bytes chunk = Chunk(STARTMUSIC + song);
        const long frames = 60L * kDeviceRate;
        double level[9];
        for (int voice = 0; voice < 9; voice++)
            level[voice] = Level(RenderSong(chunk.data(), int32_t(chunk.size()), frames, 1.0, voice), 0, frames);
        const double top = *std::max_element(level, level + 9);
        int playing = 0;
        std::string levels;
        for (int voice = 0; voice < 9; voice++) {
            playing += level[voice] >= -40.0 && level[voice] >= top - 15.0;
            levels += " " + std::to_string(int(std::lround(std::max(level[voice], -99.0))));
        }
        EXPECT_GE(playing, 7) << "song " << song << ", voices alone (dBFS):" << levels;
        printf("song %d: %d of 9 voices play; each alone (dBFS):%s\n", song, playing, levels.c_str());
    }
}

// A minute of the first level as a player fights through it, over the level's song: eight
// encounters, each a door opening, two enemies' alerts, their shots and their deaths, and two
// bursts of the pistol, the machine gun or the chain gun at their firing rates (a shot every 24,
// 12 and 6 tics). The player's guns take their fixed channel, a new shot cutting the last;
// other sounds the first free channel of 2 to 7, or the oldest; each side is panned by the
// tables of the sound's place. The mix saturates at most a ten-thousandth of its samples.
TEST(LevelOneInPlay, GunfireOverTheSongClipsAtMostATenThousandthOfTheSamples) {
    const Bytes chunk = Chunk(STARTMUSIC + LevelSongOf(0, 0));
    const long frames = 60L * kDeviceRate;
    const std::vector<short> pcm = RenderSong(chunk.data(), int32_t(chunk.size()), frames, 1.0);

    struct Play {
        double at;          // seconds
        int sound;
        int ahead, side;    // tiles from the player; the player's own guns are at 0, 0
    };
    std::vector<Play> plays;
    const int guns[3] = {PISTOLSND, MACHGUNSND, CHAINGUNSND};
    const double every[3] = {24 / 70.0, 12 / 70.0, 6 / 70.0};
    const int bursts[3] = {4, 8, 16};
    for (int k = 0; k < 8; k++) {
        const double t = 1 + 7.3 * k;
        const int side = k % 2 ? 1 : -1, w = k % 3;
        plays.push_back({t, DOOROPENSND, 1, 0});
        plays.push_back({t + 0.6, GUARDALERTSND, 5, side});
        plays.push_back({t + 0.9, ENEMYFIRESND, 5, side});
        plays.push_back({t + 1.5, OFFICERALERTSND, 6, -2 * side});
        plays.push_back({t + 1.7, ENEMYFIRESND, 6, -2 * side});
        plays.push_back({t + 2.0, k % 2 ? GUARDDIE1SND : GUARDDIE2SND, 5, side});
        plays.push_back({t + 2.4, ENEMYFIRESND, 6, -2 * side});
        plays.push_back({t + 3.2, OFFICERDIESND, 6, -2 * side});
        for (int burst = 0; burst < 2; burst++)
            for (int i = 0; i < bursts[w]; i++) plays.push_back({t + 1.0 + 1.6 * burst + i * every[w], guns[w], 0, 0});
    }
    std::sort(plays.begin(), plays.end(), [](const Play &a, const Play &b) { return a.at < b.at; });

    auto fixedChannel = [](int sound) {
        for (const DigiMapEntry *e = drelkastdigimap; e->sound != SOUNDCOUNT; e++)
            if (e->sound == sound) return e->channel;
        return -1;
    };
    // Which sound each of the 8 channels plays, since when and until when.
    struct Voice {
        int sound = -1;
        long start = 0, end = 0;
        double left = 0, right = 0;
    };
    std::array<Voice, 8> channel{};
    std::vector<int> mix(pcm.begin(), pcm.end());
    auto flush = [&](Voice &v, long until) {
        if (v.sound < 0) return;
        const std::vector<short> &fx = Effect(v.sound);
        for (long f = v.start; f < std::min({v.end, until, frames}); f++) {
            mix[size_t(2 * f)] += int(fx[size_t(f - v.start)] * v.left);
            mix[size_t(2 * f + 1)] += int(fx[size_t(f - v.start)] * v.right);
        }
        v.sound = -1;
    };
    for (const Play &p : plays) {
        const long start = long(p.at * kDeviceRate);
        int c = fixedChannel(p.sound);
        if (c < 0) {
            for (int i = 2; i < 8 && c < 0; i++)
                if (channel[size_t(i)].sound < 0 || channel[size_t(i)].end <= start) c = i;
            if (c < 0) {  // none free: the one playing longest
                c = 2;
                for (int i = 3; i < 8; i++)
                    if (channel[size_t(i)].start < channel[size_t(c)].start) c = i;
            }
        }
        flush(channel[size_t(c)], start);
        const int row = std::min(std::abs(p.ahead), 14), column = std::clamp(p.side, -15, 14) + 15;
        Voice &v = channel[size_t(c)];
        v.sound = p.sound, v.start = start, v.end = start + long(Effect(p.sound).size());
        v.left = ((15 - lefttable[row][column]) * 16 + 15) / 255.0;
        v.right = ((15 - righttable[row][column]) * 16 + 15) / 255.0;
    }
    for (Voice &v : channel) flush(v, frames);

    const long clipped = Clipped(mix);
    int peak = 0;
    for (int v : mix) peak = std::max(peak, std::abs(v));
    EXPECT_LE(double(clipped), 1e-4 * double(mix.size()));
    printf("level 1 in play, song %d with %zu sounds over a minute: %ld of %zu samples clip (%.4f%%); "
           "song %.1f dBFS, mix %.1f dBFS, highest sum %d\n",
           LevelSongOf(0, 0), plays.size(), clipped, mix.size(), 100.0 * double(clipped) / double(mix.size()),
           Level(pcm, 0, frames), 10 * std::log10(std::inner_product(mix.begin(), mix.end(), mix.begin(), 0.0) /
                                                   double(mix.size()) / (32768.0 * 32768.0)),
           peak);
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
