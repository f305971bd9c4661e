// Cost of the YM3812 emulator: a nine-voice song, every voice busy with changing notes, fed the
// way the sound manager feeds it (register writes on 700 Hz ticks of 63 frames at 44100 Hz).
// Prints the real-time factor (seconds of audio per second of CPU) and ends with the line
// "opl realtime-factor N". With --wav=FILE it writes a listening sample (a chord, then a rhythm
// pattern) instead.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "opl/opl.h"

namespace {

constexpr int kRate = 44100;
constexpr int kTickRate = 700;
constexpr int kFramesPerTick = kRate / kTickRate;  // 63

struct Patch {
    uint8_t mod[5], car[5];  // registers 0x20, 0x40, 0x60, 0x80, 0xE0
    uint8_t c0;
};

constexpr Patch kPatches[5] = {
    {{0x01, 0x1A, 0xF2, 0x55, 0}, {0x01, 0x00, 0xF3, 0x65, 0}, 0x08},  // piano-like, decaying
    {{0x21, 0x10, 0xF0, 0x0F, 0}, {0x21, 0x00, 0xF0, 0x0F, 0}, 0x01},  // organ, additive
    {{0x61, 0x25, 0x71, 0x14, 0}, {0xE1, 0x00, 0x81, 0x13, 0}, 0x06},  // strings, vibrato
    {{0x21, 0x0C, 0xF5, 0x26, 1}, {0x21, 0x00, 0xF4, 0x28, 0}, 0x0C},  // bass, feedback
    {{0x21, 0x16, 0x75, 0x17, 0}, {0x21, 0x00, 0x76, 0x17, 2}, 0x0A},  // brass
};

// One octave of frequency numbers, C to B (block 4 is the octave from middle C).
constexpr uint16_t kScale[12] = {345, 365, 387, 410, 435, 460, 488, 517, 547, 580, 615, 651};

int Slot(int channel, int which) { return (channel / 3) * 8 + channel % 3 + 3 * which; }

void SetPatch(int channel, const Patch &p) {
    const int base[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    for (int i = 0; i < 5; i++) {
        YM3812Write(0, base[i] + Slot(channel, 0), p.mod[i]);
        YM3812Write(0, base[i] + Slot(channel, 1), p.car[i]);
    }
    YM3812Write(0, 0xC0 + channel, p.c0);
}

void Note(int channel, int semitone, int block, bool on) {
    uint16_t f = kScale[semitone % 12];
    block += semitone / 12;
    YM3812Write(0, 0xA0 + channel, f & 0xFF);
    YM3812Write(0, 0xB0 + channel, (on ? 0x20 : 0) | (block & 7) << 2 | f >> 8);
}

void StartChip() {
    YM3812Shutdown();
    YM3812Init(1, 3579545, kRate);
    for (int r = 1; r <= 0xF5; r++) YM3812Write(0, r, 0);
    YM3812Write(0, 0x01, 0x20);
}

// The song: voice v plays patch v % 5 and moves through a melody of its own, changing note every
// 60 + 7v ticks, keyed off for the last tick of each note.
struct Song {
    uint32_t tick = 0;

    void Start() {
        StartChip();
        YM3812Write(0, 0xBD, 0xC0);  // deep tremolo and vibrato
        for (int v = 0; v < 9; v++) SetPatch(v, kPatches[v % 5]);
        tick = 0;
    }
    void Tick() {
        static constexpr int kMelody[8] = {0, 4, 7, 12, 9, 5, 2, 7};
        for (int v = 0; v < 9; v++) {
            uint32_t len = 60 + 7 * uint32_t(v);
            uint32_t step = tick / len, at = tick % len;
            int semitone = kMelody[(step + uint32_t(v)) % 8] + (v % 3) * 4;
            int block = v == 3 || v == 8 ? 2 : 3 + v % 2;
            if (at == 0) Note(v, semitone, block, true);
            if (at == len - 1) Note(v, semitone, block, false);
        }
        tick++;
    }
};

// Renders one second: 700 ticks of writes and 63 frames each.
void RenderSecond(Song *song, short *buf) {
    for (int t = 0; t < kTickRate; t++) {
        if (song) song->Tick();
        YM3812UpdateOne(0, buf, kFramesPerTick);
        benchmark::DoNotOptimize(buf[0]);
    }
}

void BM_NineVoiceSong(benchmark::State &state) {
    Song song;
    song.Start();
    std::vector<short> buf(kFramesPerTick * 2);
    for (auto _ : state) RenderSecond(&song, buf.data());
    state.counters["realtime"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    YM3812Shutdown();
}
BENCHMARK(BM_NineVoiceSong)->Unit(benchmark::kMillisecond);

// Baseline in the same run: the chip with every voice silent (the resampler and mixing only).
void BM_SilentChip(benchmark::State &state) {
    StartChip();
    std::vector<short> buf(kFramesPerTick * 2);
    for (auto _ : state) RenderSecond(nullptr, buf.data());
    state.counters["realtime"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    YM3812Shutdown();
}
BENCHMARK(BM_SilentChip)->Unit(benchmark::kMillisecond);

// Rhythm mode: six melodic voices and all five percussion voices struck on every beat.
void BM_RhythmSong(benchmark::State &state) {
    Song song;
    song.Start();
    std::vector<short> buf(kFramesPerTick * 2);
    for (auto _ : state) {
        for (int t = 0; t < kTickRate; t++) {
            song.Tick();
            if (t % 175 == 0) YM3812Write(0, 0xBD, 0xE0);
            if (t % 175 == 1) YM3812Write(0, 0xBD, 0xFF);
            YM3812UpdateOne(0, buf.data(), kFramesPerTick);
            benchmark::DoNotOptimize(buf[0]);
        }
    }
    state.counters["realtime"] =
        benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    YM3812Shutdown();
}
BENCHMARK(BM_RhythmSong)->Unit(benchmark::kMillisecond);

// Keeps the CPU seconds per iteration of the song benchmark for the closing line.
class Reporter : public benchmark::ConsoleReporter {
public:
    double songCpu = 0;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Iteration && r.iterations > 0 &&
                r.benchmark_name().rfind("BM_NineVoiceSong", 0) == 0)
                songCpu = r.cpu_accumulated_time / double(r.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

void Put16(std::vector<uint8_t> &v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t> &v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

// A listening sample: a held chord on organ and strings, then two bars of a rhythm pattern
// (bass drum, snare, hi-hat, tom, cymbal) over a bass line.
int WriteWav(const char *path) {
    StartChip();
    YM3812Write(0, 0xBD, 0xC0);
    std::vector<short> pcm;
    auto render = [&](int ticks) {
        std::vector<short> buf(kFramesPerTick * 2);
        for (int t = 0; t < ticks; t++) {
            YM3812UpdateOne(0, buf.data(), kFramesPerTick);
            pcm.insert(pcm.end(), buf.begin(), buf.end());
        }
    };
    // Chord: C major seventh, organ in the middle, strings above.
    const int chord[4] = {0, 4, 7, 11};
    for (int v = 0; v < 4; v++) {
        SetPatch(v, kPatches[v < 2 ? 1 : 2]);
        Note(v, chord[v], 4, true);
    }
    render(1400);
    for (int v = 0; v < 4; v++) Note(v, chord[v], 4, false);
    render(350);

    // Rhythm pattern at 120 beats per minute (350 ticks a beat, eighths of 175 ticks).
    YM3812Write(0, 0xBD, 0xE0);
    const Patch bd = {{0x00, 0x0B, 0xF8, 0x66, 0}, {0x00, 0x00, 0xF6, 0x68, 0}, 0x08};
    SetPatch(6, bd);
    const int base[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    const uint8_t hh[5] = {0x01, 0x00, 0xF7, 0x87, 0}, sd[5] = {0x01, 0x00, 0xF8, 0x66, 0};
    const uint8_t tom[5] = {0x02, 0x00, 0xF5, 0x55, 0}, tc[5] = {0x01, 0x00, 0xF5, 0x55, 0};
    for (int i = 0; i < 5; i++) {
        YM3812Write(0, base[i] + Slot(7, 0), hh[i]);
        YM3812Write(0, base[i] + Slot(7, 1), sd[i]);
        YM3812Write(0, base[i] + Slot(8, 0), tom[i]);
        YM3812Write(0, base[i] + Slot(8, 1), tc[i]);
    }
    Note(6, 5, 1, false);  // bass drum pitch
    YM3812Write(0, 0xA7, 0x20);
    YM3812Write(0, 0xB7, 0x0A);  // snare and hi-hat oscillator
    YM3812Write(0, 0xA8, 0x50);
    YM3812Write(0, 0xB8, 0x11);  // tom and cymbal oscillator
    SetPatch(0, kPatches[3]);
    const int bass[8] = {0, 0, 7, 7, 5, 5, 7, 2};
    for (int eighth = 0; eighth < 16; eighth++) {
        int bits = 0x01;                                         // hi-hat on every eighth
        if (eighth % 4 == 0) bits |= 0x10;                       // bass drum on 1 and 3
        if (eighth % 4 == 2) bits |= 0x08;                       // snare on 2 and 4
        if (eighth == 7 || eighth == 15) bits = 0x04 | 0x02;     // tom and cymbal to end a bar
        YM3812Write(0, 0xBD, 0xE0);
        Note(0, bass[eighth % 8], 2, false);
        render(1);
        YM3812Write(0, 0xBD, 0xE0 | bits);
        Note(0, bass[eighth % 8], 2, true);
        render(174);
    }
    YM3812Write(0, 0xBD, 0xE0);
    Note(0, 0, 2, false);
    render(700);
    YM3812Shutdown();

    std::vector<uint8_t> wav;
    uint32_t bytes = uint32_t(pcm.size() * 2);
    for (char c : std::string("RIFF")) wav.push_back(uint8_t(c));
    Put32(wav, 36 + bytes);
    for (char c : std::string("WAVEfmt ")) wav.push_back(uint8_t(c));
    Put32(wav, 16);
    Put16(wav, 1);
    Put16(wav, 2);
    Put32(wav, kRate);
    Put32(wav, kRate * 4);
    Put16(wav, 4);
    Put16(wav, 16);
    for (char c : std::string("data")) wav.push_back(uint8_t(c));
    Put32(wav, bytes);
    for (short s : pcm) Put16(wav, uint16_t(s));
    FILE *f = std::fopen(path, "wb");
    if (!f || std::fwrite(wav.data(), 1, wav.size(), f) != wav.size()) {
        std::fprintf(stderr, "cannot write %s\n", path);
        if (f) std::fclose(f);
        return 1;
    }
    std::fclose(f);
    std::printf("wrote %s: %.1f s\n", path, double(pcm.size() / 2) / kRate);
    return 0;
}

} // namespace

int main(int argc, char **argv) {
    for (int i = 1; i < argc; i++) {
        if (std::strncmp(argv[i], "--wav=", 6) == 0) return WriteWav(argv[i] + 6);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    double factor = reporter.songCpu > 0 ? 1.0 / reporter.songCpu : 0.0;
    std::printf("nine-voice song at %d Hz: %.0f seconds of audio per CPU second\n", kRate, factor);
    std::printf("opl realtime-factor %lld\n", static_cast<long long>(factor));
    return 0;
}
