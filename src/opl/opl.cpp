// The emulated YM3812 (OPL2): nine two-operator FM channels, or six channels and five percussion
// voices in rhythm mode, computed at the chip's own sample rate (clock / 72) and resampled to the
// output rate through a band-limited (windowed-sinc) interpolation filter.
//
// Levels are carried as attenuations on a logarithmic scale, as the chip does: a waveform lookup
// gives the log-attenuation of the sine at the current phase, the envelope, total level, key scale
// level and tremolo add to it, and one exponent lookup turns the sum back into a linear amplitude.
// Everything per sample is table lookups and integer arithmetic; rendering never allocates.

#include "opl.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr int kMaxChips = 2;
constexpr int kNativeBuf = 2048;  // native samples rendered per resampling chunk, at most
constexpr int kMaxChunkFrames = 1024;
// The resampling filter: at most kMaxTaps native samples a frame, its impulse response tabled
// at kPhases offsets between two native samples (and interpolated between them).
constexpr int kMaxTaps = 256;
constexpr int kPhaseBits = 7;
constexpr int kPhases = 1 << kPhaseBits;
constexpr int kLfoChunk = 64;     // tremolo steps every 64 native samples

// Attenuation unit: 0.1875 dB (0.75 dB total-level steps are 4 units, 3 dB sustain steps 16).
// The envelope keeps 21 fractional bits so that every rate of the chip is an exact increment.
constexpr int kEnvFrac = 21;
constexpr int32_t kEnvMax = (512 << kEnvFrac) - 1;
// The attack curve approaches full level exponentially, aiming 8 units beyond it so that it
// arrives in finite time; with this offset both the 0-100% and the 10-90% attack times come out
// as the chip's.
constexpr int32_t kAttackAim = 8 << kEnvFrac;

// Log-attenuation of a waveform entry that is silent; with the largest attenuation added it stays
// inside the exponent table and renders 0.
constexpr int kSilentLog = 0x1000;
constexpr int kExpSize = 0x2000;
constexpr int kNegative = 0x2000;  // waveform entry flag: the upper half of the exponent table

enum EnvState : uint8_t { EnvOff, EnvAttack, EnvDecay, EnvSustain, EnvRelease };

struct Tables {
    bool ready = false;
    uint16_t wave[4][1024];   // log-attenuation in 1/256 octave, plus kNegative below zero
    int16_t expo[2 * kExpSize]; // log-attenuation -> amplitude (4096 = full), then negated
    int32_t decayInc[64];     // attenuation increase per native sample for an effective rate
    uint32_t attackAlpha[64]; // fraction (of 2^32) of the distance to the attack aim per sample
};
Tables tab;

// Frequency multiplier, doubled (the lowest setting is one half).
constexpr uint8_t kMult2[16] = {1, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 20, 24, 24, 30, 30};
// Key scale level at block 7 by the top four bits of the frequency number, 3 dB per octave
// setting, in attenuation units; each lower block takes 3 dB (16 units) off.
constexpr uint8_t kKslRom[16] = {0, 48, 64, 74, 80, 86, 90, 94, 96, 100, 102, 104, 106, 108, 110, 112};
// Vibrato shape over its eight steps, in halves of the depth.
constexpr int8_t kVibShape[8] = {0, 1, 2, 1, 0, -1, -2, -1};

struct Operator {
    // Register fields.
    uint8_t am, vib, egt, ksr, mult, ksl, tl, ar, dr, sl, rr, ws;
    // Running state.
    uint32_t phase;     // 10 bits of waveform index above 22 fractional bits
    uint32_t inc;       // phase increment per native sample
    int32_t env;        // envelope attenuation, kEnvFrac fractional bits
    int32_t envInc;     // increase per sample in decay, sustain and release
    int32_t envLimit;   // attenuation at which the current phase ends
    uint32_t alpha;     // attack speed
    EnvState state;
    uint8_t keyBits;    // bit 0: channel key-on, bit 1: percussion key-on
    uint8_t rof;        // key scale rate offset of the channel's note
    int32_t amMask;     // -1 when tremolo applies
    int32_t level;      // total level plus key scale level, in attenuation units
    const uint16_t *wave;
};

struct Channel {
    uint16_t fnum;
    uint8_t block, fb, cnt, keyOn;
    int32_t fb0, fb1;   // the modulator's last two outputs, for feedback
};

struct Chip {
    bool used;
    uint8_t regs[256];
    Operator op[18];    // channel c: op[2c] modulator, op[2c + 1] carrier
    Channel ch[9];
    uint8_t wse, nts, rhythm, dam, dvb;
    uint32_t count;     // native samples rendered, clocks tremolo and vibrato
    uint8_t amPos, vibPos;
    int32_t amValue;
    uint32_t noise;     // 23-bit noise generator of the percussion voices
    // Resampler: the next output frame's position in native samples, 32.32, counted from
    // window[0]; the first taps entries of window hold the samples kept from the last run.
    uint64_t step;      // native samples per output frame, 32.32
    uint64_t pos;
    int maxFrames;
    // Output coupling: the card's capacitor takes off the direct current that some voices
    // carry (the hi-hat sits mostly below zero). lastIn is the previous input sample, dc the
    // filter's output with 8 fractional bits.
    int32_t lastIn, dc;
    int32_t native[kNativeBuf];             // the native samples of one run
    float window[kNativeBuf + kMaxTaps];    // kept and new native samples the filter reads
    int32_t tmp[kLfoChunk];
    int32_t modBuf[9][kLfoChunk];  // modulator outputs of a run
};
Chip chips[kMaxChips];
int chipCount;

// The resampling filter, shared by the chips (they render at one rate): a low pass with a
// Kaiser window whose pass band reaches 10 kHz (or 45% of the lower of the two rates) and whose
// stop band starts where a tone of the pass band would fold back onto it.
struct Resampler {
    int taps = 0;                                    // a multiple of 4
    alignas(16) float coef[kPhases][kMaxTaps];       // coef[p][j]: weight of native sample j at offset p
    alignas(16) float slope[kPhases][kMaxTaps];      // coef[p + 1][j] - coef[p][j]
};
Resampler rs;

double BesselI0(double x) {
    double sum = 1, term = 1;
    for (int k = 1; k < 50; k++) {
        term *= (x / (2 * k)) * (x / (2 * k));
        sum += term;
        if (term < sum * 1e-12) break;
    }
    return sum;
}

void BuildResampler(double nativeRate, double outRate) {
    constexpr double kAttenuation = 80.0;  // dB in the stop band
    const double lower = std::min(nativeRate, outRate);
    const double pass = std::min(10000.0, 0.45 * lower);
    const double stop = std::max(lower - pass, pass * 1.05);
    const double cutoff = (pass + stop) / 2 / nativeRate;       // cycles per native sample
    const double width = 2 * M_PI * (stop - pass) / nativeRate;  // radians per native sample
    int taps = int(std::ceil((kAttenuation - 7.95) / (2.285 * width))) + 1;
    taps = std::clamp((taps + 3) & ~3, 4, kMaxTaps);
    const double beta = 0.1102 * (kAttenuation - 8.7);
    const double half = taps / 2.0, norm = BesselI0(beta);
    rs.taps = taps;
    static double row[kPhases + 1][kMaxTaps];
    for (int p = 0; p <= kPhases; p++) {
        // Native sample j of the frame lies at t = j - (taps / 2 - 1) - p / kPhases from it.
        double sum = 0;
        for (int j = 0; j < taps; j++) {
            const double t = double(j) - (half - 1) - double(p) / kPhases;
            const double x = t / half;
            const double window = std::fabs(x) >= 1 ? 0 : BesselI0(beta * std::sqrt(1 - x * x)) / norm;
            const double sinc = t == 0 ? 2 * cutoff : std::sin(2 * M_PI * cutoff * t) / (M_PI * t);
            row[p][j] = sinc * window;
            sum += row[p][j];
        }
        for (int j = 0; j < taps; j++) row[p][j] /= sum;  // unit gain at every offset
    }
    for (int p = 0; p < kPhases; p++)
        for (int j = 0; j < kMaxTaps; j++) {
            rs.coef[p][j] = j < taps ? float(row[p][j]) : 0.0f;
            rs.slope[p][j] = j < taps ? float(row[p + 1][j] - row[p][j]) : 0.0f;
        }
}

void BuildTables() {
    if (tab.ready) return;
    uint16_t logsin[256];
    for (int i = 0; i < 256; i++) {
        double s = std::sin((i + 0.5) * M_PI / 512.0);
        logsin[i] = uint16_t(std::lround(-std::log2(s) * 256.0));
    }
    for (int i = 0; i < 1024; i++) {
        int q = i & 255;
        uint16_t l = logsin[(i & 256) ? 255 - q : q];
        bool neg = (i & 512) != 0;
        tab.wave[0][i] = uint16_t(l | (neg ? kNegative : 0));
        tab.wave[1][i] = neg ? kSilentLog : l;
        tab.wave[2][i] = l;
        tab.wave[3][i] = (i & 256) ? kSilentLog : l;
    }
    for (int t = 0; t < kExpSize; t++) {
        int m = int(std::lround(2048.0 * std::exp2(-(t & 255) / 256.0)));
        tab.expo[t] = int16_t((m << 1) >> (t >> 8));
        tab.expo[kExpSize + t] = int16_t(-tab.expo[t]);
    }
    // Rate r (1..15) with key scale offset k: one attenuation unit every 2^(13 - r) samples at
    // k = 0, faster by (4 + k) / 4; rates from 60 up all run as 60. The attack covers the full
    // range in 34.5 such steps.
    for (int R = 0; R < 64; R++) {
        int r = R >> 2, k = R & 3;
        if (r == 0) {
            tab.decayInc[R] = 0;
            tab.attackAlpha[R] = 0;
        } else if (R >= 60) {
            tab.decayInc[R] = 4 << kEnvFrac;
            tab.attackAlpha[R] = 0xFFFFFFFFu;
        } else {
            tab.decayInc[R] = (4 + k) << (r + 6);
            double samples = 34.5 * 4096.0 * 4.0 / ((4 + k) * std::exp2(r - 1));
            double alpha = std::log((511.0 + 8.0) / 8.0) / samples;
            tab.attackAlpha[R] = uint32_t(std::min(alpha * 4294967296.0, 4294967295.0));
        }
    }
    tab.ready = true;
}

// Operator index for a register offset 0x00-0x15, or -1 for the gaps.
int OperatorAt(int offset) {
    if (offset < 0 || offset > 0x15 || (offset & 7) > 5) return -1;
    int idx = offset & 7;
    int channel = (offset >> 3) * 3 + idx % 3;
    return channel * 2 + idx / 3;
}

int EffectiveRate(int rate, int rof) { return rate ? std::min(63, rate * 4 + rof) : 0; }

void RefreshEnvelope(Operator &o) {
    switch (o.state) {
    case EnvAttack:
        o.alpha = tab.attackAlpha[EffectiveRate(o.ar, o.rof)];
        o.envInc = 0;
        o.envLimit = INT32_MAX;
        break;
    case EnvDecay:
        o.envInc = tab.decayInc[EffectiveRate(o.dr, o.rof)];
        o.envLimit = ((o.sl == 15 ? 31 : o.sl) << 4) << kEnvFrac;
        break;
    case EnvSustain:
        o.envInc = o.egt ? 0 : tab.decayInc[EffectiveRate(o.rr, o.rof)];
        o.envLimit = o.egt ? INT32_MAX : kEnvMax;
        break;
    case EnvRelease:
        o.envInc = tab.decayInc[EffectiveRate(o.rr, o.rof)];
        o.envLimit = kEnvMax;
        break;
    case EnvOff:
        o.envInc = 0;
        o.envLimit = INT32_MAX;
        break;
    }
}

void EnterState(Operator &o, EnvState s) {
    o.state = s;
    RefreshEnvelope(o);
}

// The end of decay, sustain (percussive sounds) or release.
[[gnu::noinline]] void EnvelopeLimit(Operator &o) {
    o.env = o.envLimit;
    if (o.state == EnvDecay) {
        EnterState(o, EnvSustain);
    } else {
        o.env = kEnvMax;
        EnterState(o, EnvOff);
    }
}

inline void EnvelopeStep(Operator &o) {
    if (o.state == EnvAttack) {
        uint64_t dist = uint64_t(uint32_t(o.env + kAttackAim));
        o.env -= int32_t((dist * o.alpha) >> 32);
        if (o.env <= 0) {
            o.env = 0;
            EnterState(o, EnvDecay);
        }
    } else {
        o.env += o.envInc;
        if (o.env >= o.envLimit) EnvelopeLimit(o);
    }
}

// One sample of an operator at waveform index `idx`.
inline int OperatorAtIndex(Operator &o, uint32_t idx, int32_t am) {
    EnvelopeStep(o);
    int32_t att = (o.env >> kEnvFrac) + o.level + (am & o.amMask);
    att = std::min(att, 511);
    return tab.expo[o.wave[idx & 1023] + (att << 3)];
}

// One sample of an operator with phase modulation `pm` (in waveform index units).
inline int OperatorOut(Operator &o, int32_t pm, int32_t am) {
    uint32_t idx = (o.phase >> 22) + uint32_t(pm);
    o.phase += o.inc;
    return OperatorAtIndex(o, idx, am);
}

// Whether an operator's envelope runs straight, without a change of phase, for n samples.
// An attack at rate 0 stands still, which is straight too.
bool Straight(const Operator &o, int n) {
    if (o.state == EnvAttack && o.alpha) return false;
    return int64_t(o.env) + int64_t(o.envInc) * n < o.envLimit;
}

// Runs an operator's envelope over n samples without computing its output.
void AdvanceEnvelope(Operator &o, int n) {
    if (o.state == EnvOff) return;
    if (Straight(o, n)) {
        o.env += o.envInc * n;
        return;
    }
    for (int i = 0; i < n; i++) EnvelopeStep(o);
}

void KeyOn(Operator &o) {
    o.phase = 0;
    EnterState(o, EnvAttack);
}

void KeyOff(Operator &o) {
    if (o.state != EnvOff) EnterState(o, EnvRelease);
}

void SetKey(Operator &o, uint8_t bits) {
    uint8_t old = o.keyBits;
    o.keyBits = bits;
    if (!old && bits) KeyOn(o);
    else if (old && !bits) KeyOff(o);
}

void UpdateIncrement(Chip &c, int channel, Operator &o) {
    const Channel &ch = c.ch[channel];
    int f = ch.fnum;
    if (o.vib) {
        int depth = (ch.fnum >> 7) & 7;
        if (!c.dvb) depth >>= 1;
        int v = depth * kVibShape[c.vibPos];
        f += v >= 0 ? v >> 1 : -((-v) >> 1);
    }
    // A full turn is 2^32; tones above the sample rate wrap around as they do on the chip.
    o.inc = uint32_t(((uint64_t(f) * kMult2[o.mult]) << ch.block) << 11);
}

void UpdateLevel(const Channel &ch, Operator &o) {
    int ksl = 0;
    if (o.ksl) {
        ksl = std::max(0, kKslRom[ch.fnum >> 6] - 16 * (7 - ch.block));
        if (o.ksl == 2) ksl >>= 1;      // 1.5 dB per octave
        else if (o.ksl == 3) ksl <<= 1; // 6 dB per octave
    }
    o.level = o.tl * 4 + ksl;
}

void UpdateOperator(Chip &c, int index) {
    Operator &o = c.op[index];
    const Channel &ch = c.ch[index >> 1];
    int rof = (ch.block << 1) | ((ch.fnum >> (c.nts ? 8 : 9)) & 1);
    o.rof = uint8_t(o.ksr ? rof : rof >> 2);
    o.amMask = o.am ? -1 : 0;
    o.wave = tab.wave[c.wse ? o.ws : 0];
    UpdateIncrement(c, index >> 1, o);
    UpdateLevel(ch, o);
    RefreshEnvelope(o);
}

void UpdateChannel(Chip &c, int channel) {
    UpdateOperator(c, channel * 2);
    UpdateOperator(c, channel * 2 + 1);
}

// Percussion key-ons of 0xBD: bass drum keys both operators of channel 6, the others one each.
void UpdateRhythmKeys(Chip &c) {
    uint8_t bd = c.regs[0xBD];
    auto bit = [&](int b) { return uint8_t(c.rhythm && (bd & b) ? 2 : 0); };
    const uint8_t keys[6] = {bit(0x10), bit(0x10), bit(0x01), bit(0x08), bit(0x04), bit(0x02)};
    for (int i = 0; i < 6; i++) {
        Operator &o = c.op[12 + i];
        SetKey(o, uint8_t((o.keyBits & 1) | keys[i]));
    }
}

void ResetChip(Chip &c) {
    std::memset(&c, 0, sizeof c);
    c.used = true;
    c.noise = 1;
    for (auto &o : c.op) {
        o.env = kEnvMax;
        o.state = EnvOff;
        o.wave = tab.wave[0];
    }
    for (int i = 0; i < 9; i++) UpdateChannel(c, i);
}

// Per-sample path: envelopes may change phase (attack, reaching a limit) within the run.
template <bool Additive, bool Feedback>
[[gnu::noinline]] void RenderChannelStepped(Chip &c, int channel, int32_t *out, int n, int32_t am) {
    Channel &ch = c.ch[channel];
    Operator &m = c.op[channel * 2], &k = c.op[channel * 2 + 1];
    int shift = 9 - ch.fb;
    int32_t fb0 = ch.fb0, fb1 = ch.fb1;
    for (int i = 0; i < n; i++) {
        int32_t pm = Feedback ? (fb0 + fb1) >> shift : 0;
        int32_t mo = OperatorOut(m, pm, am);
        fb1 = fb0;
        fb0 = mo;
        if (Additive) out[i] += mo + OperatorOut(k, 0, am);
        else out[i] += OperatorOut(k, mo, am);
    }
    ch.fb0 = fb0;
    ch.fb1 = fb1;
}

// An operator over a run in which its envelope moves in a straight line, held in registers.
// Along a straight run the attenuation is taken once per group of kGroup samples (at the
// group's middle), which leaves a per-sample cost of two lookups.
constexpr int kGroup = 8;

struct Lane {
    uint32_t phase, inc;
    int32_t env, envInc, level;
    const uint16_t *wave;
    const int16_t *ex;  // exponent table shifted by the group's attenuation

    void Load(const Operator &o, int32_t am) {
        phase = o.phase;
        inc = o.inc;
        env = o.env;
        envInc = o.envInc;
        level = o.level + (am & o.amMask);
        wave = o.wave;
    }
    void Store(Operator &o) const {
        o.phase = phase;
        o.env = env;
    }
    inline void Group(int g) {
        int32_t mid = env + envInc * ((g + 1) >> 1);
        env += envInc * g;
        ex = tab.expo + (std::min((mid >> kEnvFrac) + level, 511) << 3);
    }
    inline int32_t Out(int32_t pm) {
        uint16_t w = wave[((phase >> 22) + uint32_t(pm)) & 1023];
        phase += inc;
        return ex[w];
    }
};

// Runs body(i) for the samples i0 .. i0 + g - 1 of a group, unrolled for whole groups.
template <typename F>
inline void ForGroup(int i0, int g, F &&body) {
    if (g == kGroup) {
#pragma GCC unroll 8
        for (int j = 0; j < kGroup; j++) body(i0 + j);
    } else {
        for (int j = 0; j < g; j++) body(i0 + j);
    }
}

// Modulators with feedback, L channels side by side: each one's output feeds its next sample,
// so they are computed together to let the chains overlap.
template <int L>
void FeedbackModulators(Chip &c, const int *chans, int n, int32_t am) {
    Lane lane[L];
    int32_t fb0[L], fb1[L], *dst[L];
    int shift[L];
    for (int l = 0; l < L; l++) {
        const Channel &ch = c.ch[chans[l]];
        lane[l].Load(c.op[chans[l] * 2], am);
        fb0[l] = ch.fb0;
        fb1[l] = ch.fb1;
        shift[l] = 9 - ch.fb;
        dst[l] = c.modBuf[chans[l]];
    }
    for (int i0 = 0; i0 < n; i0 += kGroup) {
        int g = std::min(kGroup, n - i0);
        for (int l = 0; l < L; l++) lane[l].Group(g);
        ForGroup(i0, g, [&](int i) {
#pragma GCC unroll 4
            for (int l = 0; l < L; l++) {
                int32_t mo = lane[l].Out((fb0[l] + fb1[l]) >> shift[l]);
                fb1[l] = fb0[l];
                fb0[l] = mo;
                dst[l][i] = mo;
            }
        });
    }
    for (int l = 0; l < L; l++) {
        Channel &ch = c.ch[chans[l]];
        lane[l].Store(c.op[chans[l] * 2]);
        ch.fb0 = fb0[l];
        ch.fb1 = fb1[l];
    }
}

void PlainModulator(Chip &c, int channel, int n, int32_t am) {
    Lane ml;
    ml.Load(c.op[channel * 2], am);
    int32_t *__restrict dst = c.modBuf[channel];
    for (int i0 = 0; i0 < n; i0 += kGroup) {
        int g = std::min(kGroup, n - i0);
        ml.Group(g);
        ForGroup(i0, g, [&](int i) { dst[i] = ml.Out(0); });
    }
    ml.Store(c.op[channel * 2]);
}

template <bool Additive>
void Carrier(Chip &c, int channel, int32_t *__restrict out, int n, int32_t am) {
    Lane kl;
    kl.Load(c.op[channel * 2 + 1], am);
    const int32_t *__restrict mod = c.modBuf[channel];
    for (int i0 = 0; i0 < n; i0 += kGroup) {
        int g = std::min(kGroup, n - i0);
        kl.Group(g);
        ForGroup(i0, g, [&](int i) {
            if (Additive) out[i] += mod[i] + kl.Out(0);
            else out[i] += kl.Out(mod[i]);
        });
    }
    kl.Store(c.op[channel * 2 + 1]);
}

// Renders melodic channels [first, last) over n samples into out.
void RenderVoices(Chip &c, int first, int last, int32_t *out, int n, int32_t am) {
    int straight[9], feedback[9];
    int ns = 0, nf = 0;
    for (int channel = first; channel < last; channel++) {
        Channel &ch = c.ch[channel];
        Operator &m = c.op[channel * 2], &k = c.op[channel * 2 + 1];
        if (k.state == EnvOff && (ch.cnt == 0 || m.state == EnvOff)) {
            // Nothing to hear: the oscillators run on, and so does the modulator's envelope,
            // from wherever the next key-on finds it.
            m.phase += m.inc * uint32_t(n);
            k.phase += k.inc * uint32_t(n);
            AdvanceEnvelope(m, n);
            ch.fb0 = ch.fb1 = 0;
            continue;
        }
        if (!Straight(m, n) || !Straight(k, n)) {
            if (ch.cnt) {
                if (ch.fb) RenderChannelStepped<true, true>(c, channel, out, n, am);
                else RenderChannelStepped<true, false>(c, channel, out, n, am);
            } else {
                if (ch.fb) RenderChannelStepped<false, true>(c, channel, out, n, am);
                else RenderChannelStepped<false, false>(c, channel, out, n, am);
            }
            continue;
        }
        straight[ns++] = channel;
        if (ch.fb) feedback[nf++] = channel;
        else PlainModulator(c, channel, n, am);
    }
    for (int i = 0; i < nf;) {
        int left = nf - i;
        if (left >= 4) FeedbackModulators<4>(c, feedback + i, n, am), i += 4;
        else if (left == 3) FeedbackModulators<3>(c, feedback + i, n, am), i += 3;
        else if (left == 2) FeedbackModulators<2>(c, feedback + i, n, am), i += 2;
        else FeedbackModulators<1>(c, feedback + i, n, am), i += 1;
    }
    for (int i = 0; i < ns; i++) {
        if (c.ch[straight[i]].cnt) Carrier<true>(c, straight[i], out, n, am);
        else Carrier<false>(c, straight[i], out, n, am);
    }
}

// The bass drum, channel 6 in rhythm mode: its operators as a melodic voice, except that with
// the additive connection only the carrier is heard. The modulator runs on either way.
void RenderBassDrum(Chip &c, int32_t *out, int n, int32_t am) {
    Channel &ch = c.ch[6];
    Operator &m = c.op[12], &k = c.op[13];
    if (k.state == EnvOff) {
        m.phase += m.inc * uint32_t(n);
        k.phase += k.inc * uint32_t(n);
        AdvanceEnvelope(m, n);
        ch.fb0 = ch.fb1 = 0;
        return;
    }
    const int shift = 9 - ch.fb;
    int32_t fb0 = ch.fb0, fb1 = ch.fb1;
    for (int i = 0; i < n; i++) {
        const int32_t pm = ch.fb ? (fb0 + fb1) >> shift : 0;
        const int32_t mo = OperatorOut(m, pm, am);
        fb1 = fb0;
        fb0 = mo;
        out[i] += OperatorOut(k, ch.cnt ? 0 : mo, am);
    }
    ch.fb0 = fb0;
    ch.fb1 = fb1;
}

// Channels 7 and 8 in rhythm mode: hi-hat and snare drum on channel 7's operators, tom-tom and
// top cymbal on channel 8's. Hi-hat and cymbal sound a ring of square waves taken from the phase
// bits of the hi-hat and cymbal oscillators; hi-hat and snare add noise.
void RenderPercussion(Chip &c, int32_t *out, int n, int32_t am) {
    Operator &hh = c.op[14], &sd = c.op[15], &tom = c.op[16], &tc = c.op[17];
    for (int i = 0; i < n; i++) {
        uint32_t noiseBit = c.noise & 1;
        c.noise = (c.noise >> 1) | ((((c.noise >> 0) ^ (c.noise >> 14)) & 1) << 22);
        uint32_t p7 = hh.phase >> 22, p8 = tc.phase >> 22;
        hh.phase += hh.inc;
        tc.phase += tc.inc;
        sd.phase += sd.inc;
        uint32_t ring = (((p7 >> 2) ^ (p7 >> 7)) | (p7 >> 3) | ((p8 >> 3) ^ (p8 >> 5))) & 1;
        int32_t sum = 0;
        if (hh.state != EnvOff)
            sum += OperatorAtIndex(hh, (ring << 9) | ((ring ^ noiseBit) ? 0xD0 : 0x34), am);
        if (sd.state != EnvOff) {
            uint32_t b8 = (p7 >> 8) & 1;
            sum += OperatorAtIndex(sd, (b8 << 9) | ((b8 ^ noiseBit) << 8), am);
        }
        if (tom.state != EnvOff) sum += OperatorOut(tom, 0, am);
        else tom.phase += tom.inc;
        if (tc.state != EnvOff) sum += OperatorAtIndex(tc, (ring << 9) | 0x100, am);
        out[i] += sum * 2;
    }
}

void AdvanceLfo(Chip &c, int n) {
    uint32_t before = c.count;
    c.count += uint32_t(n);
    if ((before / kLfoChunk) != (c.count / kLfoChunk)) {
        c.amPos = uint8_t(c.amPos + 1 == 210 ? 0 : c.amPos + 1);
    }
    if ((before >> 10) != (c.count >> 10)) {
        c.vibPos = uint8_t((c.vibPos + 1) & 7);
        for (int i = 0; i < 18; i++)
            if (c.op[i].vib) UpdateIncrement(c, i >> 1, c.op[i]);
    }
    int tri = c.amPos < 105 ? c.amPos : 209 - c.amPos; // 0..104
    c.amValue = tri >> (c.dam ? 2 : 4);                // up to 4.875 dB or 1.125 dB
}

// Renders `n` native samples into `out`, clipped to 16 bits.
void RenderNative(Chip &c, int32_t *out, int n) {
    std::memset(out, 0, sizeof(int32_t) * size_t(n));
    int32_t *p = out;
    int left = n;
    while (left > 0) {
        int len = std::min(left, kLfoChunk - int(c.count % kLfoChunk));
        int32_t am = c.amValue;
        int melodic = c.rhythm ? 6 : 9;
        RenderVoices(c, 0, melodic, p, len, am);
        if (c.rhythm) {
            std::memset(c.tmp, 0, sizeof(int32_t) * size_t(len));
            RenderBassDrum(c, c.tmp, len, am);
            for (int i = 0; i < len; i++) p[i] += c.tmp[i] * 2;
            RenderPercussion(c, p, len, am);
        }
        AdvanceLfo(c, len);
        p += len;
        left -= len;
    }
    for (int i = 0; i < n; i++) out[i] = std::clamp(out[i], -32768, 32767);
}

void WriteRegister(Chip &c, int reg, int value) {
    uint8_t v = uint8_t(value);
    c.regs[reg] = v;
    if (reg == 0x01) {
        c.wse = (v >> 5) & 1;
        for (int i = 0; i < 18; i++) c.op[i].wave = tab.wave[c.wse ? c.op[i].ws : 0];
        return;
    }
    if (reg == 0x08) {
        c.nts = (v >> 6) & 1;
        for (int i = 0; i < 9; i++) UpdateChannel(c, i);
        return;
    }
    if (reg == 0xBD) {
        c.dam = (v >> 7) & 1;
        bool dvbChanged = c.dvb != ((v >> 6) & 1);
        c.dvb = (v >> 6) & 1;
        c.rhythm = (v >> 5) & 1;
        if (dvbChanged)
            for (int i = 0; i < 18; i++) UpdateIncrement(c, i >> 1, c.op[i]);
        UpdateRhythmKeys(c);
        return;
    }
    int group = reg & 0xE0;
    if (group == 0x20 || group == 0x40 || group == 0x60 || group == 0x80 || group == 0xE0) {
        int index = OperatorAt(reg & 0x1F);
        if (index < 0) return;
        Operator &o = c.op[index];
        switch (group) {
        case 0x20:
            o.am = (v >> 7) & 1;
            o.vib = (v >> 6) & 1;
            o.egt = (v >> 5) & 1;
            o.ksr = (v >> 4) & 1;
            o.mult = v & 15;
            break;
        case 0x40:
            o.ksl = v >> 6;
            o.tl = v & 63;
            break;
        case 0x60:
            o.ar = v >> 4;
            o.dr = v & 15;
            break;
        case 0x80:
            o.sl = v >> 4;
            o.rr = v & 15;
            break;
        case 0xE0:
            o.ws = v & 3;
            break;
        }
        UpdateOperator(c, index);
        return;
    }
    int channel = reg & 0x0F;
    if (channel > 8) return;
    Channel &ch = c.ch[channel];
    switch (reg & 0xF0) {
    case 0xA0:
        ch.fnum = uint16_t((ch.fnum & 0x300) | v);
        UpdateChannel(c, channel);
        break;
    case 0xB0: {
        ch.fnum = uint16_t((ch.fnum & 0xFF) | ((v & 3) << 8));
        ch.block = (v >> 2) & 7;
        ch.keyOn = (v >> 5) & 1;
        UpdateChannel(c, channel);
        for (int i = 0; i < 2; i++) {
            Operator &o = c.op[channel * 2 + i];
            SetKey(o, uint8_t((o.keyBits & 2) | ch.keyOn));
        }
        break;
    }
    case 0xC0:
        ch.fb = (v >> 1) & 7;
        ch.cnt = v & 1;
        break;
    }
}

bool ValidChip(int chip) { return chip >= 0 && chip < chipCount && chips[chip].used; }

} // namespace

// One output sample: the native samples x[0..taps) weighted by the filter at an offset between
// two tabled ones (coefficients c + w * d), four taps at a time.
inline float FilterDot(const float *x, const float *c, const float *d, float w, int taps) {
#if defined(__SSE2__)
    const __m128 vw = _mm_set1_ps(w);
    __m128 acc = _mm_setzero_ps();
    for (int k = 0; k < taps; k += 4) {
        const __m128 coef = _mm_add_ps(_mm_load_ps(c + k), _mm_mul_ps(vw, _mm_load_ps(d + k)));
        acc = _mm_add_ps(acc, _mm_mul_ps(_mm_loadu_ps(x + k), coef));
    }
    acc = _mm_add_ps(acc, _mm_movehl_ps(acc, acc));
    acc = _mm_add_ss(acc, _mm_shuffle_ps(acc, acc, 1));
    return _mm_cvtss_f32(acc);
#else
    float s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    for (int k = 0; k < taps; k += 4) {
        s0 += x[k] * (c[k] + w * d[k]);
        s1 += x[k + 1] * (c[k + 1] + w * d[k + 1]);
        s2 += x[k + 2] * (c[k + 2] + w * d[k + 2]);
        s3 += x[k + 3] * (c[k + 3] + w * d[k + 3]);
    }
    return (s0 + s1) + (s2 + s3);
#endif
}

int YM3812Init(int count, int clock, int rate) {
    if (count < 1 || count > kMaxChips || clock <= 0 || rate < 1000 || rate > 384000) return 1;
    BuildTables();
    BuildResampler(clock / 72.0, double(rate));
    // Native samples per output frame: clock / 72 / rate, as a 32.32 fraction.
    uint64_t step = (uint64_t(clock) << 32) / (72ull * uint64_t(rate));
    uint64_t frames = (uint64_t(kNativeBuf - 64) << 32) / step;
    for (int i = 0; i < count; i++) {
        ResetChip(chips[i]);
        chips[i].step = step;
        chips[i].pos = uint64_t(rs.taps / 2) << 32;  // the kept samples start as silence
        chips[i].maxFrames = int(std::clamp<uint64_t>(frames, 1, kMaxChunkFrames));
    }
    chipCount = count;
    return 0;
}

int YM3812Write(int chip, int reg, int value) {
    if (!ValidChip(chip) || reg < 0 || reg > 0xFF) return 0;
    WriteRegister(chips[chip], reg, value);
    return 0;
}

void YM3812UpdateOne(int chip, short *buffer, int frames) {
    if (frames <= 0) return;
    if (!ValidChip(chip)) {
        std::memset(buffer, 0, sizeof(short) * 2 * size_t(frames));
        return;
    }
    Chip &c = chips[chip];
    const int taps = rs.taps, half = taps / 2;
    while (frames > 0) {
        const int m = std::min(frames, c.maxFrames);
        // Frame j at native position pos + j * step (integer part i, fraction f) takes the
        // samples i - half + 1 .. i + half; render what the last frame of the run needs.
        const uint64_t last = c.pos + uint64_t(m - 1) * c.step;
        const int need = int(last >> 32) + half + 1;  // samples the run reads, kept ones included
        const int have = taps;
        float *win = c.window;
        const int fresh = std::max(0, need - have);
        if (fresh > 0) {
            RenderNative(c, c.native, fresh);
            for (int k = 0; k < fresh; k++) win[have + k] = float(c.native[k]);
        }
        uint64_t t = c.pos;
        int32_t lastIn = c.lastIn, dc = c.dc;
        for (int j = 0; j < m; j++) {
            const int i = int(t >> 32);
            // The offset between two native samples: its top bits pick a tabled filter, the
            // rest weighs the next one against it.
            const uint32_t frac = uint32_t(t);
            const int p = int(frac >> (32 - kPhaseBits));
            const float w = float(frac & ((1u << (32 - kPhaseBits)) - 1)) * (1.0f / float(1u << (32 - kPhaseBits)));
            const float sum = FilterDot(win + i - half + 1, rs.coef[p], rs.slope[p], w, taps);
            const int32_t v = int32_t(sum + (sum >= 0 ? 0.5f : -0.5f));
            // One-pole high pass at about 3.5 Hz (44100 Hz output); rounding toward zero
            // lets it settle to exact silence.
            int32_t y = dc + ((v - lastIn) << 8);
            y -= y >= 0 ? (y + 2047) >> 11 : -((2047 - y) >> 11);
            lastIn = v;
            dc = y;
            const short out = short(std::clamp(y >> 8, -32768, 32767));
            buffer[2 * j] = out;
            buffer[2 * j + 1] = out;
            t += c.step;
        }
        c.lastIn = lastIn;
        c.dc = dc;
        // Keep the last taps samples for the next run and count positions from them.
        if (fresh > 0) std::memmove(win, win + fresh, sizeof(float) * size_t(have));
        c.pos = t - (uint64_t(fresh) << 32);
        buffer += 2 * m;
        frames -= m;
    }
}

void YM3812Shutdown() {
    for (auto &c : chips) c.used = false;
    chipCount = 0;
}
