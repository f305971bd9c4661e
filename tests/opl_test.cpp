// The YM3812 emulator, judged by what it renders: pitch, waveforms, levels, envelope times,
// modulation, feedback and the percussion voices.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "opl/opl.h"

namespace {

constexpr int kClock = 3579545;
constexpr double kNativeRate = kClock / 72.0;
// A clock whose native rate is exactly 49716 Hz, to render without resampling.
constexpr int kExactClock = 72 * 49716;

constexpr double kMult[16] = {0.5, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 10, 12, 12, 15, 15};

struct Op {
    int mult = 1, tl = 0, ar = 15, dr = 0, sl = 0, rr = 0, egt = 1, ksr = 0, ksl = 0, ws = 0;
    int am = 0, vib = 0;
};
// An operator that never leaves its silent state (attack rate 0).
const Op kMute = {.tl = 63, .ar = 0};

int SlotOffset(int channel, int which) { return (channel / 3) * 8 + channel % 3 + 3 * which; }

double ToneHz(int fnum, int block, int mult) {
    return fnum * 49716.0 * kMult[mult] / std::pow(2.0, 20 - block);
}

class Opl {
public:
    explicit Opl(int rate = 44100, int clock = kClock) : rate_(rate) {
        YM3812Shutdown();
        EXPECT_EQ(YM3812Init(1, clock, rate), 0);
        for (int r = 1; r <= 0xF5; r++) YM3812Write(0, r, 0);
        YM3812Write(0, 0x01, 0x20);
    }
    ~Opl() { YM3812Shutdown(); }

    void SetOp(int channel, int which, const Op &o) const {
        int s = SlotOffset(channel, which);
        YM3812Write(0, 0x20 + s, o.am << 7 | o.vib << 6 | o.egt << 5 | o.ksr << 4 | o.mult);
        YM3812Write(0, 0x40 + s, o.ksl << 6 | o.tl);
        YM3812Write(0, 0x60 + s, o.ar << 4 | o.dr);
        YM3812Write(0, 0x80 + s, o.sl << 4 | o.rr);
        YM3812Write(0, 0xE0 + s, o.ws);
    }
    // Connection (0 FM, 1 additive) and feedback of a channel.
    void SetChannel(int channel, int cnt, int fb = 0) const {
        YM3812Write(0, 0xC0 + channel, fb << 1 | cnt);
    }
    void Note(int channel, int fnum, int block, bool on) const {
        YM3812Write(0, 0xA0 + channel, fnum & 0xFF);
        YM3812Write(0, 0xB0 + channel, (on ? 0x20 : 0) | block << 2 | fnum >> 8);
    }
    // A single audible carrier on channel 0 (the modulator stays silent).
    void Carrier(const Op &o, int fnum, int block) const {
        SetOp(0, 0, kMute);
        SetOp(0, 1, o);
        SetChannel(0, 0);
        Note(0, fnum, block, true);
    }
    // Renders `seconds` of output and returns the left channel; both channels must agree.
    std::vector<double> Render(double seconds) const {
        int frames = int(seconds * rate_);
        std::vector<short> buf(size_t(frames) * 2);
        // Odd block sizes, as an audio callback split across ticks would ask.
        for (int done = 0; done < frames;) {
            int n = std::min(frames - done, 301);
            YM3812UpdateOne(0, buf.data() + 2 * done, n);
            done += n;
        }
        std::vector<double> left(static_cast<size_t>(frames));
        bool same = true;
        for (int i = 0; i < frames; i++) {
            left[size_t(i)] = buf[size_t(2 * i)];
            same = same && buf[size_t(2 * i)] == buf[size_t(2 * i + 1)];
        }
        EXPECT_TRUE(same) << "left and right differ";
        return left;
    }
    int rate() const { return rate_; }

private:
    int rate_;
};

// Frequency from rising zero crossings, interpolated between samples.
double ZeroCrossingHz(const std::vector<double> &x, int rate) {
    double first = -1, last = -1;
    int periods = -1;
    for (size_t i = 1; i < x.size(); i++) {
        if (x[i - 1] < 0 && x[i] >= 0) {
            double t = double(i - 1) + (-x[i - 1]) / (x[i] - x[i - 1]);
            if (first < 0) first = t;
            last = t;
            periods++;
        }
    }
    return periods > 0 ? periods * rate / (last - first) : 0.0;
}

double Rms(const std::vector<double> &x, size_t from = 0, size_t to = SIZE_MAX) {
    to = std::min(to, x.size());
    double s = 0;
    for (size_t i = from; i < to; i++) s += x[i] * x[i];
    return to > from ? std::sqrt(s / double(to - from)) : 0.0;
}

double Db(double ratio) { return 20.0 * std::log10(ratio); }

// Amplitude at frequency `hz` (Hann-windowed single-bin DFT).
double Magnitude(const std::vector<double> &x, int rate, double hz, size_t from = 0) {
    double re = 0, im = 0, w = 2 * M_PI * hz / rate;
    size_t n = x.size() - from;
    for (size_t i = 0; i < n; i++) {
        double win = 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / double(n));
        re += x[from + i] * win * std::cos(w * double(i));
        im += x[from + i] * win * std::sin(w * double(i));
    }
    return 4.0 * std::sqrt(re * re + im * im) / double(n);
}

// Peak absolute value over consecutive windows of `w` samples.
std::vector<double> Envelope(const std::vector<double> &x, size_t w) {
    std::vector<double> env;
    for (size_t i = 0; i + w <= x.size(); i += w) {
        double peak = 0;
        for (size_t j = i; j < i + w; j++) peak = std::max(peak, std::fabs(x[j]));
        env.push_back(peak);
    }
    return env;
}

// ---------------------------------------------------------------------------------------------
// Pitch: FNUM x 49716 x multiplier / 2^(20 - block).

struct PitchCase {
    int rate, fnum, block, mult;
};

class OplPitch : public testing::TestWithParam<PitchCase> {};

TEST_P(OplPitch, ToneHasTheFrequencyOfItsNumberBlockAndMultiplier) {
    const PitchCase &p = GetParam();
    Opl opl(p.rate);
    opl.Carrier(Op{.mult = p.mult}, p.fnum, p.block);
    double expected = ToneHz(p.fnum, p.block, p.mult);
    // Past the onset: a band-limited output rings briefly before a sudden start.
    std::vector<double> x = opl.Render(1.5);
    x.erase(x.begin(), x.begin() + p.rate / 10);
    double measured = ZeroCrossingHz(x, p.rate);
    EXPECT_NEAR(measured / expected, 1.0, 0.001) << measured << " Hz, expected " << expected;
}

INSTANTIATE_TEST_SUITE_P(Table, OplPitch,
                         testing::Values(PitchCase{44100, 0x244, 4, 1},  // 440 Hz
                                         PitchCase{48000, 0x244, 4, 1},
                                         PitchCase{44100, 0x2AE, 5, 1},
                                         PitchCase{48000, 0x155, 3, 0},  // multiplier 1/2
                                         PitchCase{44100, 0x3FF, 0, 4},  // lowest block
                                         PitchCase{48000, 0x300, 2, 15}, // 15
                                         PitchCase{44100, 0x181, 3, 11}, // 11 acts as 10
                                         PitchCase{48000, 0x181, 3, 10},
                                         PitchCase{44100, 0x0C7, 6, 13}, // 13 acts as 12
                                         PitchCase{48000, 0x1D2, 7, 2},  // highest block
                                         PitchCase{22050, 0x244, 4, 3},
                                         PitchCase{49716, 0x200, 5, 7}),
                         [](const testing::TestParamInfo<PitchCase> &i) {
                             const PitchCase &p = i.param;
                             return "rate" + std::to_string(p.rate) + "_fnum" +
                                    std::to_string(p.fnum) + "_block" +
                                    std::to_string(p.block) + "_mult" + std::to_string(p.mult);
                         });

// ---------------------------------------------------------------------------------------------
// Waveforms, behind the waveform-select enable of register 0x01.

enum Shape { Sine, HalfSine, AbsSine, QuarterPulses };

double Ideal(Shape s, double cycles) {
    double frac = cycles - std::floor(cycles);
    double v = std::sin(2 * M_PI * frac);
    switch (s) {
    case Sine: return v;
    case HalfSine: return std::max(v, 0.0);
    case AbsSine: return std::fabs(v);
    case QuarterPulses: return std::fmod(frac * 2.0, 1.0) < 0.5 ? std::fabs(v) : 0.0;
    }
    return 0;
}

// Best correlation coefficient of x with the ideal shape at frequency hz over all phases.
double ShapeCorrelation(const std::vector<double> &x, int rate, double hz, Shape s) {
    double best = -1;
    for (int k = 0; k < 256; k++) {
        double phase = k / 256.0;
        double sx = 0, sy = 0, sxx = 0, syy = 0, sxy = 0;
        size_t n = x.size();
        for (size_t i = 0; i < n; i++) {
            double y = Ideal(s, phase + double(i) * hz / rate);
            sx += x[i];
            sy += y;
            sxx += x[i] * x[i];
            syy += y * y;
            sxy += x[i] * y;
        }
        double cov = sxy - sx * sy / double(n);
        double vx = sxx - sx * sx / double(n), vy = syy - sy * sy / double(n);
        best = std::max(best, cov / std::sqrt(vx * vy));
    }
    return best;
}

struct WaveCase {
    bool enable;
    int select;
    Shape shape;
};

class OplWaveform : public testing::TestWithParam<WaveCase> {};

TEST_P(OplWaveform, OutputHasTheSelectedShape) {
    const WaveCase &w = GetParam();
    Opl opl(48000);
    YM3812Write(0, 0x01, w.enable ? 0x20 : 0x00);
    opl.Carrier(Op{.ws = w.select}, 0x1F0, 3);  // about 188 Hz
    opl.Render(0.25);                            // the output coupling settles
    std::vector<double> x = opl.Render(0.1);
    double hz = ToneHz(0x1F0, 3, 1);
    double own = ShapeCorrelation(x, opl.rate(), hz, w.shape);
    EXPECT_GT(own, 0.99);
    for (Shape other : {Sine, HalfSine, AbsSine, QuarterPulses}) {
        if (other == w.shape) continue;
        EXPECT_LT(ShapeCorrelation(x, opl.rate(), hz, other), 0.97) << other;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, OplWaveform,
                         testing::Values(WaveCase{true, 0, Sine}, WaveCase{true, 1, HalfSine},
                                         WaveCase{true, 2, AbsSine},
                                         WaveCase{true, 3, QuarterPulses},
                                         WaveCase{false, 1, Sine}, WaveCase{false, 3, Sine}),
                         [](const testing::TestParamInfo<WaveCase> &i) {
                             return std::string(i.param.enable ? "enabled" : "disabled") +
                                    "_select" + std::to_string(i.param.select);
                         });

// ---------------------------------------------------------------------------------------------
// Levels: total level in 0.75 dB steps, key scale level per octave.

TEST(OplLevel, TotalLevelStepsAttenuateByThreeQuartersOfADecibel) {
    auto level = [](int tl) {
        Opl opl(49716, kExactClock);
        opl.Carrier(Op{.tl = tl}, 0x244, 4);
        return Rms(opl.Render(0.2), 100);
    };
    double full = level(0);
    ASSERT_GT(full, 2000);
    for (int tl : {1, 2, 3, 4, 8, 16, 31, 40}) {
        // A step is 32/256 of an octave on the chip's log scale, 0.7526 dB.
        EXPECT_NEAR(Db(full / level(tl)), 0.75 * tl, 0.05 + 0.004 * 0.75 * tl) << "level " << tl;
    }
}

TEST(OplLevel, KeyScaleLevelAttenuatesHigherOctavesByItsSetting) {
    // Register bits 0..3: none, 3, 1.5 and 6 dB per octave.
    const double perOctave[4] = {0, 3, 1.5, 6};
    for (int ksl = 0; ksl < 4; ksl++) {
        auto level = [&](int block) {
            Opl opl(49716, kExactClock);
            opl.Carrier(Op{.mult = 0, .ksl = ksl}, 0x200, block);
            return Rms(opl.Render(0.1), 128, 128 * 38);  // whole periods of both tones
        };
        double low = level(5), high = level(7);
        EXPECT_NEAR(Db(low / high), 2 * perOctave[ksl], 0.1) << "setting " << ksl;
    }
}

// ---------------------------------------------------------------------------------------------
// Envelope times: the 10%-90% times of the chip's rate tables, which list 1482.75 ms for the
// attack and 8212.48 ms for decay and release at rate 1 without key scaling, with a 3.6 MHz
// clock (a 50 kHz sample rate). Each rate step halves the time; the key scale offset k adds
// k/4 to the speed within a step.

enum Phase { Attack, Decay, Release };

struct EnvCase {
    Phase phase;
    int rate, ksr, fnum, block, mult;
    int nts = 0;
};

double TableSeconds(const EnvCase &e) {
    int rof = (e.block << 1) | ((e.fnum >> (e.nts ? 8 : 9)) & 1);
    if (!e.ksr) rof >>= 2;
    int eff = e.rate * 4 + rof;
    int r = eff >> 2, k = eff & 3;
    double ms = e.phase == Attack ? 1482.75 : 8212.48;
    double samples = ms * 50.0 / std::pow(2.0, r - 1) * 4.0 / (4 + k);
    return samples / kNativeRate;
}

std::string EnvCaseName(const testing::TestParamInfo<EnvCase> &i) {
    const char *phase[3] = {"attack", "decay", "release"};
    const EnvCase &e = i.param;
    return std::string(phase[e.phase]) + std::to_string(e.rate) + "_ksr" + std::to_string(e.ksr) +
           "_block" + std::to_string(e.block) + "_fnum" + std::to_string(e.fnum) + "_nts" +
           std::to_string(e.nts);
}

class OplEnvelope : public testing::TestWithParam<EnvCase> {};

TEST_P(OplEnvelope, TenToNinetyPercentTimeFollowsTheRateTable) {
    const EnvCase &e = GetParam();
    ASSERT_GT(ToneHz(e.fnum, e.block, e.mult), 2800) << "the tone must fill each window";
    Opl opl;
    YM3812Write(0, 0x08, e.nts << 6);
    Op o{.mult = e.mult, .ksr = e.ksr};
    if (e.phase == Attack) o.ar = e.rate;
    if (e.phase == Decay) o.dr = e.rate, o.sl = 15;
    if (e.phase == Release) o.rr = e.rate;
    opl.Carrier(o, e.fnum, e.block);
    double expected = TableSeconds(e);
    if (e.phase == Release) {
        opl.Render(0.05);
        opl.Note(0, e.fnum, e.block, false);
    }
    std::vector<double> env = Envelope(opl.Render(expected * 3 + 0.05), 16);
    double top = e.phase == Attack ? env.back() : *std::max_element(env.begin(), env.begin() + 4);
    ASSERT_GT(top, 2000);
    auto firstAbove = [&](double level) {
        for (size_t i = 0; i < env.size(); i++)
            if (env[i] >= level) return double(i);
        return -1.0;
    };
    auto firstBelow = [&](double level) {
        for (size_t i = 0; i < env.size(); i++)
            if (env[i] < level) return double(i);
        return -1.0;
    };
    double windows = e.phase == Attack ? firstAbove(0.9 * top) - firstAbove(0.1 * top)
                                       : firstBelow(0.1 * top) - firstBelow(0.9 * top);
    double measured = windows * 16 / opl.rate();
    EXPECT_NEAR(measured / expected, 1.0, 0.10) << measured << " s, table " << expected << " s";
}

INSTANTIATE_TEST_SUITE_P(
    Table, OplEnvelope,
    testing::Values(EnvCase{Attack, 5, 0, 0x240, 4, 10},  // offset 2
                    EnvCase{Attack, 3, 1, 0x200, 5, 6},   // key scaling: offset 11
                    EnvCase{Attack, 4, 1, 0x3F0, 3, 8},   // offset 7
                    EnvCase{Attack, 7, 0, 0x2C0, 7, 1},   // offset 3
                    EnvCase{Decay, 4, 0, 0x240, 4, 10},
                    EnvCase{Decay, 6, 1, 0x200, 5, 6},
                    EnvCase{Decay, 2, 1, 0x100, 6, 4, 0},  // note select off: offset 12
                    EnvCase{Decay, 2, 1, 0x100, 6, 4, 1},  // note select on: offset 13
                    EnvCase{Release, 5, 0, 0x300, 6, 2},
                    EnvCase{Release, 8, 1, 0x1FF, 3, 15},
                    EnvCase{Release, 3, 1, 0x3FF, 7, 1}),
    EnvCaseName);

TEST(OplEnvelope, SustainedNoteHoldsUntilKeyOffThenReleasesToSilence) {
    Opl opl;
    opl.Carrier(Op{.mult = 4, .dr = 8, .sl = 2, .rr = 9}, 0x240, 4);
    std::vector<double> held = opl.Render(0.5);
    double early = Rms(held, 11025, 16000), late = Rms(held, 16000, 22050);
    EXPECT_NEAR(Db(Rms(opl.Render(0.1)) / 2896.0), -6.0, 0.3) << "holds at the sustain level";
    EXPECT_NEAR(Db(early / late), 0.0, 0.05);
    opl.Note(0, 0x240, 4, false);
    opl.Render(0.5);
    EXPECT_EQ(Rms(opl.Render(0.1)), 0.0) << "silent after the release";
}

TEST(OplEnvelope, PercussiveNoteDecaysWhileHeld) {
    Opl opl;
    opl.Carrier(Op{.mult = 4, .dr = 8, .sl = 2, .rr = 9, .egt = 0}, 0x240, 4);
    double start = Rms(opl.Render(0.05));
    opl.Render(0.6);
    EXPECT_GT(start, 1000);
    EXPECT_EQ(Rms(opl.Render(0.1)), 0.0) << "key still on, sound gone";
}

TEST(OplEnvelope, KeyOnRestartsTheAttackAndZeroRatesStandStill) {
    Opl opl;
    opl.Carrier(Op{.mult = 4, .ar = 0}, 0x240, 4);
    EXPECT_EQ(Rms(opl.Render(0.2)), 0.0) << "attack rate 0 never rises";
    opl.Carrier(Op{.mult = 4, .ar = 15, .rr = 0}, 0x240, 4);
    opl.Note(0, 0x240, 4, false);
    opl.Note(0, 0x240, 4, true);
    double on = Rms(opl.Render(0.1));
    opl.Note(0, 0x240, 4, false);
    EXPECT_GT(on, 2000);
    EXPECT_NEAR(Rms(opl.Render(0.2)), on, on * 0.002) << "release rate 0 never falls";
}

// ---------------------------------------------------------------------------------------------
// Tremolo and vibrato with their depth bits in 0xBD.

TEST(OplModulation, TremoloSwingsByItsDepth) {
    for (int deep : {0, 1}) {
        Opl opl(49716, kExactClock);
        YM3812Write(0, 0xBD, deep << 7);
        opl.Carrier(Op{.mult = 8, .am = 1}, 0x240, 4);
        std::vector<double> env = Envelope(opl.Render(1.0), 64);
        auto [lo, hi] = std::minmax_element(env.begin() + 2, env.end());
        double swing = Db(*hi / *lo);
        EXPECT_NEAR(swing, deep ? 4.8 : 1.0, 0.3);
    }
}

TEST(OplModulation, VibratoBendsThePitchByItsDepth) {
    for (int deep : {0, 1}) {
        Opl opl(49716, kExactClock);
        YM3812Write(0, 0xBD, deep << 6);
        opl.Carrier(Op{.mult = 4, .vib = 1}, 0x200, 5);
        std::vector<double> x = opl.Render(1.0);
        double centre = ToneHz(0x200, 5, 4), most = 0;
        // The pitch holds for 1024 samples at each vibrato step.
        for (size_t at = 0; at + 1024 <= x.size(); at += 256) {
            std::vector<double> part(x.begin() + long(at), x.begin() + long(at + 1024));
            double hz = ZeroCrossingHz(part, opl.rate());
            most = std::max(most, std::fabs(1200.0 * std::log2(hz / centre)));
        }
        EXPECT_NEAR(most, deep ? 14.0 : 7.0, deep ? 2.0 : 1.0);
    }
}

// ---------------------------------------------------------------------------------------------
// Feedback and the two connections.

double HarmonicShare(const std::vector<double> &x, int rate, double hz) {
    double fund = Magnitude(x, rate, hz), rest = 0;
    for (int h = 2; h <= 8; h++) rest += std::pow(Magnitude(x, rate, hz * h), 2);
    return std::sqrt(rest) / fund;
}

TEST(OplSpectrum, FeedbackAddsHarmonicsStepByStep) {
    // Each feedback step doubles the modulation up to a sawtooth-like wave at 5; 6 and 7 stay
    // that rich or go rough.
    double previous = 0;
    for (int fb = 0; fb <= 7; fb++) {
        Opl opl;
        opl.SetOp(0, 0, Op{});
        opl.SetOp(0, 1, kMute);
        opl.SetChannel(0, 1, fb);  // additive: the modulator is heard directly
        opl.Note(0, 0x244, 4, true);
        double share = HarmonicShare(opl.Render(0.5), opl.rate(), ToneHz(0x244, 4, 1));
        if (fb == 0) {
            EXPECT_LT(Db(share), -50) << "no feedback: a pure sine";
        } else if (fb <= 5) {
            EXPECT_GT(share, previous * 1.25) << "feedback " << fb;
        } else {
            EXPECT_GT(share, 0.5) << "feedback " << fb;
        }
        previous = share;
    }
}

TEST(OplSpectrum, AdditiveSumsTheOperatorsWhileFmMakesSidebands) {
    // Carrier at f, modulator at 2f: added they give f and 2f; as FM they give the odd
    // sidebands f + 2kf, and nothing at 2f.
    int fnum = 0x244, block = 3;
    double f = ToneHz(fnum, block, 1);
    for (int cnt : {1, 0}) {
        Opl opl;
        opl.SetOp(0, 0, Op{.mult = 2, .tl = cnt ? 0 : 24});
        opl.SetOp(0, 1, Op{.mult = 1});
        opl.SetChannel(0, cnt);
        opl.Note(0, fnum, block, true);
        std::vector<double> x = opl.Render(0.5);
        double m1 = Magnitude(x, opl.rate(), f), m2 = Magnitude(x, opl.rate(), 2 * f);
        double m3 = Magnitude(x, opl.rate(), 3 * f);
        if (cnt) {
            EXPECT_NEAR(Db(m2 / m1), 0.0, 0.5);
            EXPECT_LT(Db(m3 / m1), -50);
        } else {
            EXPECT_GT(Db(m3 / m1), -15);
            EXPECT_LT(Db(m2 / m1), -50);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Rhythm mode: five percussion voices keyed by the low bits of 0xBD.

struct Drum {
    const char *name;
    int bit;
};
constexpr Drum kDrums[5] = {{"bass drum", 0x10}, {"snare", 0x08}, {"tom", 0x04},
                            {"cymbal", 0x02}, {"hi-hat", 0x01}};

void SetupDrums(const Opl &opl) {
    Op drum{.mult = 1, .dr = 4, .sl = 4, .rr = 4};
    for (int ch = 6; ch < 9; ch++) {
        opl.SetOp(ch, 0, drum);
        opl.SetOp(ch, 1, drum);
        opl.SetChannel(ch, 0);
    }
    opl.SetOp(6, 0, Op{.tl = 63, .ar = 0});  // a plain sine bass drum
    opl.Note(6, 0x150, 2, false);            // about 64 Hz
    opl.Note(7, 0x200, 6, false);
    opl.Note(8, 0x1C0, 4, false);            // tom about 340 Hz
}

std::vector<double> RenderDrum(int bits, bool rhythm = true) {
    Opl opl;
    SetupDrums(opl);
    YM3812Write(0, 0xBD, (rhythm ? 0x20 : 0) | bits);
    return opl.Render(0.25);
}

TEST(OplRhythm, EachPercussionBitSoundsAVoice) {
    for (const Drum &d : kDrums) EXPECT_GT(Rms(RenderDrum(d.bit)), 300) << d.name;
}

TEST(OplRhythm, TonalDrumsSoundAtTheirChannelPitch) {
    std::vector<double> bd = RenderDrum(0x10), tom = RenderDrum(0x04);
    // Past the strike, where the band-limited output rings briefly.
    bd.erase(bd.begin(), bd.begin() + 441);
    tom.erase(tom.begin(), tom.begin() + 441);
    double bdHz = ToneHz(0x150, 2, 1), tomHz = ToneHz(0x1C0, 4, 1);
    EXPECT_NEAR(ZeroCrossingHz(bd, 44100) / bdHz, 1.0, 0.001);
    EXPECT_NEAR(ZeroCrossingHz(tom, 44100) / tomHz, 1.0, 0.001);
}

// Which oscillators each voice takes its sound from: the snare follows channel 7, the tom
// channel 8, hi-hat and cymbal ring from both, the bass drum is channel 6 alone.
struct DrumSource {
    Drum drum;
    bool fromChannel7, fromChannel8;
};

class OplRhythmSource : public testing::TestWithParam<DrumSource> {};

TEST_P(OplRhythmSource, VoiceFollowsOnlyItsOwnOscillators) {
    const DrumSource &d = GetParam();
    auto render = [&](int fnum7, int fnum8) {
        Opl opl;
        SetupDrums(opl);
        opl.Note(7, fnum7, 3, false);
        opl.Note(8, fnum8, 4, false);
        YM3812Write(0, 0xBD, 0x20 | d.drum.bit);
        return opl.Render(0.1);
    };
    std::vector<double> base = render(0x200, 0x1C0);
    EXPECT_EQ(render(0x2A0, 0x1C0) != base, d.fromChannel7) << d.drum.name;
    EXPECT_EQ(render(0x200, 0x260) != base, d.fromChannel8) << d.drum.name;
}

INSTANTIATE_TEST_SUITE_P(Table, OplRhythmSource,
                         testing::Values(DrumSource{kDrums[0], false, false},
                                         DrumSource{kDrums[1], true, false},
                                         DrumSource{kDrums[2], false, true},
                                         DrumSource{kDrums[3], true, true},
                                         DrumSource{kDrums[4], true, true}),
                         [](const testing::TestParamInfo<DrumSource> &i) {
                             std::string name = i.param.drum.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

double Correlation(const std::vector<double> &a, const std::vector<double> &b) {
    double ab = 0, aa = 0, bb = 0;
    for (size_t i = 0; i < std::min(a.size(), b.size()); i++) {
        ab += a[i] * b[i];
        aa += a[i] * a[i];
        bb += b[i] * b[i];
    }
    return ab / std::sqrt(aa * bb);
}

TEST(OplRhythm, SnareAndHiHatCarryNoise) {
    // Self-similarity a little way on: the tonal tom repeats, the noisy snare does not. The
    // hi-hat rings like the cymbal but the noise keeps it from matching it.
    auto selfSimilarity = [](const std::vector<double> &x) {
        double best = 0;
        for (size_t lag = 20; lag < 2000; lag++) {
            std::vector<double> a(x.begin(), x.begin() + 8000);
            std::vector<double> b(x.begin() + long(lag), x.begin() + long(lag) + 8000);
            best = std::max(best, Correlation(a, b));
        }
        return best;
    };
    EXPECT_LT(selfSimilarity(RenderDrum(0x08)), 0.75) << "snare";
    EXPECT_GT(selfSimilarity(RenderDrum(0x04)), 0.9) << "tom";
    double hatCymbal = Correlation(RenderDrum(0x01), RenderDrum(0x02));
    EXPECT_GT(hatCymbal, 0.5);
    EXPECT_LT(hatCymbal, 0.95);
    EXPECT_LT(std::fabs(Correlation(RenderDrum(0x08), RenderDrum(0x01))), 0.5) << "snare, hi-hat";
}

TEST(OplRhythm, OutputCarriesNoDirectCurrent) {
    // The hi-hat's ring sits mostly on one side of zero; the output coupling centres it.
    Opl opl;
    SetupDrums(opl);
    opl.SetOp(7, 0, Op{});  // a held hi-hat
    YM3812Write(0, 0xBD, 0x21);
    std::vector<double> x = opl.Render(1.0);
    double sum = 0;
    for (size_t i = x.size() / 2; i < x.size(); i++) sum += x[i];
    double mean = sum / double(x.size() - x.size() / 2);
    EXPECT_GT(Rms(x, x.size() / 2), 1000);
    EXPECT_LT(std::fabs(mean), 20);
}

TEST(OplRhythm, PercussionBitsNeedRhythmMode) {
    EXPECT_EQ(Rms(RenderDrum(0x1F, false)), 0.0);
    EXPECT_EQ(Rms(RenderDrum(0x00, true)), 0.0);
}

// ---------------------------------------------------------------------------------------------
// The calls themselves.

TEST(OplInterface, InitRejectsImpossibleChipsAndRates) {
    YM3812Shutdown();
    EXPECT_NE(YM3812Init(0, kClock, 44100), 0);
    EXPECT_NE(YM3812Init(3, kClock, 44100), 0);
    EXPECT_NE(YM3812Init(1, 0, 44100), 0);
    EXPECT_NE(YM3812Init(1, kClock, 0), 0);
    EXPECT_EQ(YM3812Init(2, kClock, 44100), 0);
    YM3812Shutdown();
}

TEST(OplInterface, ChipsThatDoNotExistRenderSilenceAndIgnoreWrites) {
    YM3812Shutdown();
    std::vector<short> buf(200, 123);
    YM3812Write(0, 0xB0, 0x31);
    YM3812UpdateOne(0, buf.data(), 100);
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](short s) { return s == 0; }));
    Opl opl;
    YM3812Write(5, 0xB0, 0x31);
    YM3812Write(0, 0x1FF, 0xFF);
    std::fill(buf.begin(), buf.end(), short(123));
    YM3812UpdateOne(1, buf.data(), 100);
    EXPECT_TRUE(std::all_of(buf.begin(), buf.end(), [](short s) { return s == 0; }));
    EXPECT_EQ(Rms(opl.Render(0.05)), 0.0) << "a fresh chip is silent";
}

TEST(OplInterface, ChipsSoundIndependentlyAndStartAgainAfterShutdown) {
    YM3812Shutdown();
    ASSERT_EQ(YM3812Init(2, kClock, 44100), 0);
    for (int r = 1; r <= 0xF5; r++) YM3812Write(0, r, 0), YM3812Write(1, r, 0);
    YM3812Write(1, 0x63, 0xF0);  // channel 0 carrier: instant attack
    YM3812Write(1, 0xA0, 0x44);
    YM3812Write(1, 0xB0, 0x32);
    std::vector<short> a(882), b(882);
    YM3812UpdateOne(0, a.data(), 441);
    YM3812UpdateOne(1, b.data(), 441);
    EXPECT_TRUE(std::all_of(a.begin(), a.end(), [](short s) { return s == 0; }));
    EXPECT_GT(*std::max_element(b.begin(), b.end()), 3000);
    YM3812Shutdown();
    ASSERT_EQ(YM3812Init(1, kClock, 44100), 0);
    YM3812UpdateOne(0, b.data(), 441);
    EXPECT_TRUE(std::all_of(b.begin(), b.end(), [](short s) { return s == 0; }))
        << "a new chip starts silent";
    YM3812Shutdown();
}

TEST(OplInterface, WritesTakeEffectWithinTheFilterDelay) {
    // The sound manager writes registers between blocks of a tick's length (63 frames): the
    // next block carries them after the resampling filter's delay, seven native samples at
    // 44100 Hz.
    Opl opl;
    opl.Render(0.01);
    std::vector<short> buf(64);
    opl.Carrier(Op{.rr = 15}, 0x244, 4);
    YM3812UpdateOne(0, buf.data(), 8);
    EXPECT_GT(std::abs(buf[14]), 100) << "sounding at the eighth frame";
    double on = Rms(opl.Render(0.01));
    opl.Note(0, 0x244, 4, false);
    std::vector<double> off = opl.Render(0.01);
    // What is left is the output coupling's slow settling, no tone.
    EXPECT_LT(Rms(off, 200), on * 0.03) << "released within 200 frames";
}

TEST(OplInterface, NineFullVoicesClipInsteadOfWrapping) {
    Opl opl;
    for (int ch = 0; ch < 9; ch++) {
        opl.SetOp(ch, 0, Op{});
        opl.SetOp(ch, 1, Op{});
        opl.SetChannel(ch, 1);
        opl.Note(ch, 0x244, 4, true);
    }
    std::vector<double> x = opl.Render(0.05);
    auto [lo, hi] = std::minmax_element(x.begin(), x.end());
    EXPECT_EQ(*hi, 32767);
    EXPECT_EQ(*lo, -32768);
    // Where the sum clips the sign of the wave must stay: no wrap-around to the other side.
    double jump = 0;
    for (size_t i = 1; i < x.size(); i++) jump = std::max(jump, std::fabs(x[i] - x[i - 1]));
    EXPECT_LT(jump, 20000);
}

} // namespace

namespace {

// Both envelopes of a channel always run: a modulator still releasing when its carrier has
// gone silent goes on releasing, so a note struck again long after key-off starts as the
// first one did, not from a modulator stuck at its level of the key-off.
TEST(OplEnvelope, ModulatorReleasesWhileTheCarrierIsSilent) {
    Opl opl;
    opl.SetOp(0, 0, Op{.ar = 2, .rr = 6});   // slow attack: the modulation grows while held
    opl.SetOp(0, 1, Op{.ar = 15, .rr = 15}); // the carrier stops at once after key-off
    opl.SetChannel(0, 0);
    const int fnum = 0x244, block = 4;
    const double f = ToneHz(fnum, block, 1);
    auto thirdHarmonicDb = [&](const std::vector<double> &x) {
        return Db(Magnitude(x, opl.rate(), 3 * f) / Magnitude(x, opl.rate(), f));
    };
    opl.Note(0, fnum, block, true);
    const double first = thirdHarmonicDb(opl.Render(0.3));
    opl.Note(0, fnum, block, false);
    opl.Render(2.0);  // a release at rate 6 takes well under two seconds
    opl.Note(0, fnum, block, true);
    const double second = thirdHarmonicDb(opl.Render(0.3));
    EXPECT_LT(first, -20);  // the modulation is still weak after 0.3 s of attack
    EXPECT_NEAR(second, first, 1.5);
}

// With the additive connection the bass drum sounds its carrier alone: the modulator, however
// loud, changes nothing; with FM it modulates the carrier as on a melodic channel.
TEST(OplRhythm, AdditiveBassDrumSoundsOnlyItsCarrier) {
    auto render = [](int cnt, const Op &modulator) {
        Opl opl;
        opl.SetOp(6, 0, modulator);
        opl.SetOp(6, 1, Op{.mult = 1, .dr = 4, .sl = 4, .rr = 4});
        opl.SetChannel(6, cnt);
        opl.Note(6, 0x150, 4, false);
        YM3812Write(0, 0xBD, 0x20 | 0x10);
        return opl.Render(0.2);
    };
    const Op loud{.mult = 3};
    const std::vector<double> additive = render(1, loud);
    EXPECT_GT(Rms(additive), 300);
    EXPECT_EQ(additive, render(1, kMute));
    EXPECT_NE(render(0, loud), render(0, kMute));
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// Output quality: the chip renders at its own rate (clock / 72) and is resampled to the device
// rate. A pure tone of the pass band must come out at its level, without images of the chip's
// sampling folded into the output.

struct QualityTone {
    int fnum, block, mult;
};
constexpr QualityTone kQualityTones[] = {
    {659, 5, 1},  // 1000 Hz, the reference level
    {824, 6, 1},  // 2500 Hz
    {824, 7, 1},  // 5001 Hz
    {659, 7, 2},  // 7998 Hz
    {742, 7, 2},  // 9005 Hz
    {824, 7, 2},  // 10001 Hz
};

// The frequencies where the images k * native ± f of a tone f land at the output rate.
std::vector<double> ImageFrequencies(double f, int rate) {
    std::vector<double> out;
    for (int k = 1; k <= 3; k++)
        for (int sign : {-1, 1}) {
            double g = std::fmod(k * kNativeRate + sign * f, double(rate));
            if (g > rate / 2.0) g = rate - g;
            if (std::fabs(g - f) > 50 && g > 50) out.push_back(g);
        }
    return out;
}

class OplQuality : public testing::TestWithParam<int> {};

TEST_P(OplQuality, TonesComeOutFlatWithoutImages) {
    const int rate = GetParam();
    double reference = 0;
    for (const QualityTone &t : kQualityTones) {
        const double f = ToneHz(t.fnum, t.block, t.mult);
        SCOPED_TRACE(testing::Message() << f << " Hz at " << rate << " Hz");
        Opl opl(rate);
        opl.Carrier(Op{.mult = t.mult}, t.fnum, t.block);  // a sustained sine
        std::vector<double> x = opl.Render(0.6);
        x.erase(x.begin(), x.begin() + rate / 10);  // past the onset
        const double level = Magnitude(x, rate, f);
        if (reference == 0) reference = level;
        EXPECT_NEAR(Db(level / reference), 0.0, 0.5) << "pass band flat";
        for (const double g : ImageFrequencies(f, rate))
            EXPECT_LT(Db(Magnitude(x, rate, g) / level), -70) << "image at " << g << " Hz";
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, OplQuality, testing::Values(22050, 44100, 48000),
                         [](const testing::TestParamInfo<int> &i) {
                             return "rate" + std::to_string(i.param);
                         });

}  // namespace
