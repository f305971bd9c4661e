// Digitized effects (unsigned 8-bit mono at 7042 Hz), synthesised from seeded noise, filters
// and oscillators: shots are a noise crack and a body that darkens as it decays, doors a filtered
// slide ending in a clunk, voices a glottal pulse train through three formant resonators with a
// pitch contour, pickups bell partials. Every effect peaks at the same level near full scale at its
// accent and stays lower around it, so that a song and several effects together seldom clip.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "content.h"

namespace mkdata {

namespace {

constexpr double kRate = 7042.0;
constexpr double kPi = 3.14159265358979323846;
// Peak of every effect, as a fraction of the 8-bit range: the recordings use their bits.
constexpr double kPeak = 0.82;
// Outside its loudest moment (kAccent seconds either side) an effect stays under this share of
// its peak.
constexpr double kBody = 0.8, kAccent = 0.03;

// A second-order filter (low pass, band pass with unit peak gain, high pass).
struct Biquad {
    double b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    enum Kind { Low, Band, High };
    void Set(Kind k, double hz, double q) {
        const double w = 2 * kPi * std::clamp(hz, 20.0, kRate * 0.45) / kRate;
        const double alpha = std::sin(w) / (2 * q), c = std::cos(w), a0 = 1 + alpha;
        switch (k) {
        case Low: b0 = (1 - c) / 2, b1 = 1 - c, b2 = (1 - c) / 2; break;
        case Band: b0 = alpha, b1 = 0, b2 = -alpha; break;
        case High: b0 = (1 + c) / 2, b1 = -(1 + c), b2 = (1 + c) / 2; break;
        }
        b0 /= a0, b1 /= a0, b2 /= a0;
        a1 = -2 * c / a0, a2 = (1 - alpha) / a0;
    }
    double Run(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1, x1 = x, y2 = y1, y1 = y;
        return y;
    }
};

// A vowel as its first three formants, Hz.
struct Vowel {
    double f1, f2, f3;
};
constexpr Vowel kA{730, 1090, 2440}, kO{570, 840, 2410}, kU{300, 870, 2240}, kE{530, 1840, 2480},
    kI{300, 2200, 2950}, kAe{660, 1720, 2410}, kUh{640, 1190, 2390};

// One utterance: a pitch contour through `points` (time fraction, Hz), a vowel glide, a voice.
struct Utterance {
    double at = 0, dur = 0.3;
    std::vector<std::pair<double, double>> pitch;
    Vowel from = kA, to = kA;
    double formantScale = 1.0;  // below 1 a larger throat, above 1 a smaller one
    double breath = 0.1;        // noise mixed into the source
    double rough = 0.0;         // every other glottal period weakened: a growl
    double vibrato = 0.0;       // depth as a fraction of the pitch, at 6 Hz
    double onset = 0.0;         // a consonant's noise burst before the vowel, seconds
    double onsetHz = 2500;      // its colour
    double amp = 1.0;
};

struct Sfx {
    std::vector<double> s;
    Rng rng;
    explicit Sfx(uint64_t seed) : rng(seed) {}

    double Noise() { return rng.Unit() * 2 - 1; }
    void Ensure(size_t n) {
        if (s.size() < n) s.resize(n, 0.0);
    }
    size_t Span(double at, double dur) {
        const size_t start = size_t(at * kRate), n = size_t(dur * kRate);
        Ensure(start + n);
        return n;
    }

    // A gunshot: a crack of white noise, a body of noise whose low pass falls from `bright` to
    // `dull` Hz while it decays, a falling thump, and two faint room echoes.
    void Shot(double at, double dur, double decay, double bright, double dull, double thumpHz, double thump) {
        const size_t n = Span(at + 0.16, dur), start = size_t(at * kRate);
        std::vector<double> dry(n, 0.0);
        Biquad lp, lp2, snap;
        snap.Set(Biquad::Band, 2700, 1.3);
        double phase = 0;
        for (size_t i = 0; i < n; i++) {
            const double t = double(i) / kRate;
            if (i % 16 == 0) {
                const double cut = dull + (bright - dull) * std::exp(-t * decay * 1.5);
                lp.Set(Biquad::Low, cut, 0.8);
                lp2.Set(Biquad::Low, cut, 0.7);
            }
            const double env = std::min(1.0, t / 0.0015) * std::exp(-t * decay);
            // The crack: the muzzle's snap, noise in the 2-3.5 kHz band dying in some 30 ms.
            const double crack = snap.Run(Noise()) * 3.4 * std::exp(-t * 50) * std::min(1.0, t / 0.0008);
            const double body = lp2.Run(lp.Run(Noise())) * 1.6;
            phase += thumpHz * (1.6 - 0.9 * std::min(1.0, t * 12)) / kRate;
            const double th = std::sin(2 * kPi * phase) * std::exp(-t * decay * 1.8) * thump;
            dry[i] = crack + (body + th) * env;
        }
        for (size_t i = 0; i < n; i++) {
            s[start + i] += dry[i];
            const size_t e1 = start + i + size_t(0.055 * kRate), e2 = start + i + size_t(0.13 * kRate);
            if (e1 < s.size()) s[e1] += dry[i] * 0.22;
            if (e2 < s.size()) s[e2] += dry[i] * 0.1;
        }
    }

    // A sliding door or stone: band-passed noise whose centre moves from f0 to f1, a rumble of
    // rollers, faded in and out.
    void Slide(double at, double dur, double f0, double f1, double rumbleHz, double amp) {
        const size_t n = Span(at, dur), start = size_t(at * kRate);
        Biquad bp, rumble;
        rumble.Set(Biquad::Low, 160, 0.9);
        for (size_t i = 0; i < n; i++) {
            const double x = double(i) / double(n);
            if (i % 16 == 0) bp.Set(Biquad::Band, f0 * std::pow(f1 / f0, x), 2.5);
            const double env = std::min(1.0, x * 10) * std::min(1.0, (1 - x) * 6);
            const double ripple = 0.6 + 0.4 * std::sin(2 * kPi * rumbleHz * double(i) / kRate);
            const double grit = 0.7 + 0.3 * std::fabs(Noise());
            s[start + i] += (bp.Run(Noise()) * 1.4 * grit + rumble.Run(Noise()) * 1.2 * ripple) * env * amp;
        }
    }

    // A heavy stop: a low sine falling in pitch and a dull burst.
    void Clunk(double at, double hz, double amp) {
        const size_t n = Span(at, 0.18), start = size_t(at * kRate);
        Biquad lp;
        lp.Set(Biquad::Low, 500, 0.8);
        double phase = 0;
        for (size_t i = 0; i < n; i++) {
            const double t = double(i) / kRate;
            phase += hz * (1.3 - 0.5 * std::min(1.0, t * 20)) / kRate;
            const double env = std::min(1.0, t / 0.002) * std::exp(-t * 28);
            s[start + i] += (std::sin(2 * kPi * phase) * 0.9 + lp.Run(Noise()) * 1.2) * env * amp;
        }
    }

    // A latch or switch: a short bright tick.
    void Click(double at, double hz, double amp) {
        const size_t n = Span(at, 0.03), start = size_t(at * kRate);
        Biquad hp;
        hp.Set(Biquad::Band, hz, 3);
        for (size_t i = 0; i < n; i++) s[start + i] += hp.Run(Noise()) * std::exp(-double(i) / kRate * 180) * 2 * amp;
    }

    // A struck bell: partials at the given ratios, the higher ones dying sooner.
    void Bell(double at, double hz, double dur, double amp) {
        static const double ratio[5] = {1.0, 2.0, 2.76, 4.07, 5.4}, level[5] = {1.0, 0.55, 0.4, 0.22, 0.15};
        const size_t n = Span(at, dur), start = size_t(at * kRate);
        for (int p = 0; p < 5; p++) {
            const double f = hz * ratio[p];
            if (f > kRate * 0.45) continue;
            for (size_t i = 0; i < n; i++) {
                const double t = double(i) / kRate;
                const double env = std::min(1.0, t / 0.002) * std::exp(-t * (3.0 + 2.5 * p) / dur);
                s[start + i] += std::sin(2 * kPi * f * t) * level[p] * env * amp * 0.5;
            }
        }
    }

    // A hum of a motor: a few harmonics of a slowly rising pitch.
    void Hum(double at, double dur, double f0, double f1, double amp) {
        const size_t n = Span(at, dur), start = size_t(at * kRate);
        double phase = 0;
        for (size_t i = 0; i < n; i++) {
            const double x = double(i) / double(n);
            phase += (f0 + (f1 - f0) * x) / kRate;
            const double env = std::min(1.0, x * 8) * std::min(1.0, (1 - x) * 8);
            const double v = std::sin(2 * kPi * phase) + 0.5 * std::sin(4 * kPi * phase) + 0.3 * std::sin(6 * kPi * phase);
            s[start + i] += v * env * amp * 0.5;
        }
    }

    // A voice: glottal pulses along the pitch contour, through three formant band passes.
    void Say(const Utterance &u) {
        const size_t n = Span(u.at, u.dur + u.onset), start = size_t(u.at * kRate);
        const size_t onsetN = size_t(u.onset * kRate);
        Biquad f[3], cons;
        cons.Set(Biquad::Band, u.onsetHz, 1.5);
        const double gain[3] = {1.0, 0.7, 0.35}, bw[3] = {90, 160, 300};
        double phase = 0, prevPulse = 0, drift = 0, wander[3] = {0, 0, 0};
        int period = 0;
        for (size_t i = 0; i < n; i++) {
            if (i < onsetN) {
                const double x = double(i) / double(std::max<size_t>(1, onsetN));
                s[start + i] += cons.Run(Noise()) * std::sin(kPi * x) * 0.4 * u.amp;
                continue;
            }
            const size_t k = i - onsetN;
            const double x = double(k) / double(n - onsetN);
            if (k % 32 == 0) {
                for (int j = 0; j < 3; j++) {
                    const double from = j == 0 ? u.from.f1 : j == 1 ? u.from.f2 : u.from.f3;
                    const double to = j == 0 ? u.to.f1 : j == 1 ? u.to.f2 : u.to.f3;
                    // Each formant wanders a few percent, so that no partial rings at one pitch.
                    wander[j] += (Noise() * 0.12 - wander[j]) * 0.3;
                    const double hz = (from + (to - from) * x) * u.formantScale * (1 + wander[j]);
                    f[j].Set(Biquad::Band, hz, hz / bw[j]);
                }
                drift += (Noise() * 0.5 - drift) * 0.2;  // slow jitter of the pitch
            }
            double hz = u.pitch.front().second;
            for (size_t p = 1; p < u.pitch.size(); p++) {
                if (x <= u.pitch[p].first) {
                    const double a = u.pitch[p - 1].first, b = u.pitch[p].first;
                    const double w = b > a ? (x - a) / (b - a) : 1;
                    hz = u.pitch[p - 1].second + (u.pitch[p].second - u.pitch[p - 1].second) * w;
                    break;
                }
                hz = u.pitch[p].second;
            }
            hz *= 1 + u.vibrato * std::sin(2 * kPi * 6 * double(k) / kRate) + 0.01 * drift;
            phase += hz / kRate;
            if (phase >= 1) phase -= 1, period++;
            // The glottis opens smoothly over 40% of the period and snaps shut in 15%.
            double g = phase < 0.4 ? 0.5 * (1 - std::cos(kPi * phase / 0.4))
                       : phase < 0.55 ? std::cos(kPi * (phase - 0.4) / 0.3) : 0.0;
            if (u.rough > 0 && period % 2) g *= 1 - u.rough;
            const double pulse = (g - prevPulse) * 8;  // the lips radiate the pulse's slope
            prevPulse = g;
            const double src = pulse + Noise() * u.breath * (0.4 + g);
            double v = 0;
            for (int j = 0; j < 3; j++) v += f[j].Run(src) * gain[j];
            const double env = std::min(1.0, x * u.dur / 0.02) * std::min(1.0, (1 - x) * u.dur / 0.07);
            s[start + i] += v * env * u.amp;
        }
    }

    // The stored effect: its loudest moment at the common peak, the rest held under kBody of it
    // by a smooth limiter, so that sounds over each other and a song reach full scale only at
    // their accents.
    DigiSound Out(double level = 1.0) const {
        size_t loudest = 0;
        for (size_t i = 0; i < s.size(); i++)
            if (std::fabs(s[i]) > std::fabs(s[loudest])) loudest = i;
        const double peak = std::max(1e-9, s.empty() ? 0.0 : std::fabs(s[loudest]));
        const long n = long(s.size()), hold = long(kAccent * kRate), reach = 8;
        // The gain each sample wants: the level of its neighbourhood brought down to kBody.
        std::vector<double> gain(s.size(), 1.0);
        for (long i = 0; i < n; i++) {
            if (std::labs(i - long(loudest)) <= hold) continue;
            double env = 0;
            for (long j = std::max(0L, i - reach); j <= std::min(n - 1, i + reach); j++) env = std::max(env, std::fabs(s[size_t(j)]));
            gain[size_t(i)] = std::min(1.0, kBody * peak / std::max(env, 1e-12));
        }
        // The gain falls ahead of a loud stretch within 2 ms and recovers over 40 ms after it.
        const double fall = 1.0 / (0.002 * kRate), rise = 1.0 / (0.04 * kRate);
        for (long i = 1; i < n; i++) gain[size_t(i)] = std::min(gain[size_t(i)], gain[size_t(i - 1)] + rise);
        for (long i = n - 2; i >= 0; i--) gain[size_t(i)] = std::min(gain[size_t(i)], gain[size_t(i + 1)] + fall);
        const double g = kPeak * level / peak;
        // The tail that rounds to silence is dropped.
        size_t end = s.size();
        while (end > 0 && std::fabs(s[end - 1] * gain[end - 1] * g * 127) < 0.5) end--;
        DigiSound d;
        for (size_t i = 0; i < end; i++)
            d.samples.push_back(uint8_t(std::clamp(int(std::lround(128 + s[i] * gain[i] * g * 127)), 1, 255)));
        for (int i = 0; i < 40; i++) d.samples.push_back(128);
        return d;
    }
};

// Who cries out: the pitch and throat of a speaker and the vowels of its shouts.
struct Speaker {
    double f0;        // speaking pitch, Hz
    double formants;  // throat size (1 an adult man)
    double breath, rough;
    Vowel alert1, alert2, die1, die2;
    int syllables;    // of the alert
};

// Effects that are not voices.
enum Thing { PistolShot, MachineGunShot, ChainGunShot, HeavyShot, RifleShot, DistantShot, DoorOpen, DoorClose,
             StoneSlide, Slurp, Bite, Elevator, ArmorStep, Chime, WeaponPick, Bonus };

DigiSound MakeThing(Thing k, uint64_t seed) {
    Sfx x(seed);
    switch (k) {
    case PistolShot: x.Shot(0, 0.32, 14, 3300, 500, 110, 0.8); break;
    case MachineGunShot: x.Shot(0, 0.2, 20, 3000, 600, 130, 0.7); break;
    case ChainGunShot:
        x.Shot(0, 0.12, 30, 3200, 700, 150, 0.6);
        x.Shot(0.075, 0.12, 30, 3000, 650, 140, 0.5);
        break;
    case HeavyShot:
        for (int i = 0; i < 3; i++) x.Shot(i * 0.07, 0.16, 18, 2400, 300, 80, 1.0);
        break;
    case RifleShot: x.Shot(0, 0.26, 16, 3400, 450, 95, 0.8); break;
    case DistantShot: x.Shot(0, 0.3, 12, 1800, 300, 85, 0.6); break;
    case DoorOpen:
        x.Click(0, 2200, 0.8);
        x.Slide(0.03, 0.55, 350, 900, 22, 0.7);
        x.Clunk(0.56, 90, 0.5);
        break;
    case DoorClose:
        x.Slide(0, 0.5, 900, 350, 22, 0.7);
        x.Clunk(0.48, 70, 1.0);
        x.Click(0.5, 1500, 0.5);
        break;
    case StoneSlide: {
        x.Slide(0, 1.3, 180, 260, 9, 1.0);
        Biquad lp;
        lp.Set(Biquad::Low, 400, 0.7);
        // Grinding: bursts of grit at random moments.
        for (int g = 0; g < 14; g++) x.Click(0.05 + x.rng.Unit() * 1.15, 600 + x.rng.Unit() * 900, 0.35);
        x.Clunk(1.25, 55, 0.8);
        break;
    }
    case Slurp:
        for (int g = 0; g < 3; g++) {
            Utterance u;
            u.at = g * 0.17, u.dur = 0.14;
            u.pitch = {{0, 110}, {1, 150}};
            u.from = kU, u.to = kA, u.formantScale = 0.8, u.breath = 0.5, u.amp = 0.9;
            x.Say(u);
        }
        break;
    case Bite: {
        x.Click(0, 1800, 1.0);
        x.Click(0.012, 900, 0.8);
        Utterance u;
        u.at = 0.04, u.dur = 0.3;
        u.pitch = {{0, 95}, {0.5, 110}, {1, 80}};
        u.from = kUh, u.to = kU, u.formantScale = 1.25, u.breath = 0.5, u.rough = 0.6, u.amp = 0.7;
        x.Say(u);
        break;
    }
    case Elevator:
        x.Click(0, 1600, 1.0);
        x.Clunk(0.02, 80, 0.6);
        x.Hum(0.12, 0.7, 90, 120, 0.6);
        x.Bell(0.85, 988, 0.6, 0.9);
        break;
    case ArmorStep:
        x.Clunk(0, 60, 1.0);
        x.Bell(0.005, 310, 0.18, 0.5);
        x.Bell(0.005, 437, 0.15, 0.35);
        break;
    case Chime:
        for (int i = 0; i < 4; i++) x.Bell(i * 0.11, 784 * std::pow(2.0, (i == 3 ? 12 : i * 4) / 12.0), 0.7, 0.8);
        break;
    case WeaponPick:
        x.Click(0, 1200, 1.0);
        x.Clunk(0.01, 140, 0.5);
        x.Click(0.09, 1800, 0.8);
        x.Bell(0.16, 1047, 0.45, 0.6);
        break;
    case Bonus:
        x.Bell(0, 659, 0.5, 0.8);
        x.Bell(0.09, 988, 0.6, 0.8);
        break;
    }
    return x.Out(k == DoorOpen || k == DoorClose || k == StoneSlide ? 0.96 : 1.0);
}

// An alert: one to three short shouts, a consonant at the start, the last one rising and falling.
DigiSound MakeAlert(const Speaker &sp, uint64_t seed) {
    Sfx x(seed);
    double at = 0;
    for (int i = 0; i < sp.syllables; i++) {
        const bool last = i + 1 == sp.syllables;
        Utterance u;
        u.at = at;
        u.dur = last ? 0.3 : 0.13;
        const double f = sp.f0 * (1 + 0.08 * i);
        u.pitch = last ? std::vector<std::pair<double, double>>{{0, f}, {0.35, f * 1.35}, {1, f * 0.9}}
                       : std::vector<std::pair<double, double>>{{0, f * 1.1}, {1, f * 1.25}};
        u.from = last ? sp.alert2 : sp.alert1;
        u.to = last ? kUh : sp.alert2;
        u.formantScale = sp.formants;
        u.breath = sp.breath, u.rough = sp.rough;
        u.onset = i == 0 ? 0.05 : 0.025;
        u.onsetHz = i == 0 ? 2600 : 1500;
        x.Say(u);
        at += u.dur + u.onset + 0.03;
    }
    return x.Out();
}

// A death cry: a long vowel that breaks upward, then sinks with a widening tremble into breath.
DigiSound MakeDeath(const Speaker &sp, uint64_t seed, int variant) {
    Sfx x(seed);
    Rng r(seed * 31 + 7);
    Utterance u;
    u.dur = 0.55 + 0.1 * (variant % 4);
    const double f = sp.f0 * (1.0 + 0.07 * (variant % 5) - 0.1);
    const double peakAt = 0.1 + 0.05 * (variant % 3);
    u.pitch = {{0, f * 1.2}, {peakAt, f * (1.6 + 0.1 * (variant % 2))}, {0.7, f * 0.95}, {1, f * 0.55}};
    u.from = sp.die1, u.to = sp.die2;
    u.formantScale = sp.formants * (1 + 0.03 * (variant % 3));
    u.breath = sp.breath + 0.1, u.rough = sp.rough;
    u.vibrato = 0.03 + 0.01 * (variant % 3);
    x.Say(u);
    // A last gasp.
    Utterance g;
    g.at = u.dur + 0.04, g.dur = 0.18;
    g.pitch = {{0, f * 0.7}, {1, f * 0.5}};
    g.from = sp.die2, g.to = kUh, g.formantScale = sp.formants, g.breath = 0.8, g.amp = 0.35 + 0.1 * r.Unit();
    x.Say(g);
    return x.Out();
}

// A dog's bark: short voiced yelps, high and falling; its death a long whine. `size` above 1 is
// a bigger dog, lower and rougher.
DigiSound MakeBark(uint64_t seed, double size) {
    Sfx x(seed);
    const int yelps = size > 1 ? 3 : 2;
    for (int i = 0; i < yelps; i++) {
        Utterance u;
        u.at = i * 0.2 * size, u.dur = 0.11 * size;
        u.pitch = {{0, (520.0 - i * 30) / size}, {0.3, 600 / size}, {1, 380 / size}};
        u.from = size > 1 ? kO : kA, u.to = kUh, u.formantScale = 1.35 / size, u.breath = 0.35, u.rough = 0.2 * size;
        u.onset = 0.01, u.onsetHz = 1200;
        x.Say(u);
    }
    return x.Out();
}

DigiSound MakeYelp(uint64_t seed, double size) {
    Sfx x(seed);
    Utterance u;
    u.dur = 0.5 * size;
    u.pitch = {{0, 700 / size}, {0.2, 950 / size}, {1, 420 / size}};
    u.from = size > 1 ? kE : kI, u.to = kU, u.formantScale = 1.3 / size, u.breath = 0.25, u.vibrato = 0.05;
    x.Say(u);
    return x.Out();
}

// The speakers: men of the ranks in three voices, the larger and stranger foes lower and rougher.
constexpr Speaker kGuard{128, 1.0, 0.12, 0.0, kAe, kA, kA, kO, 2};
constexpr Speaker kTrooper{105, 0.93, 0.15, 0.1, kUh, kO, kO, kU, 1};
constexpr Speaker kOfficer{158, 1.04, 0.1, 0.0, kE, kA, kE, kA, 3};
constexpr Speaker kMutant{92, 0.85, 0.4, 0.5, kUh, kU, kUh, kU, 1};
constexpr Speaker kBoss{78, 0.82, 0.2, 0.3, kO, kA, kA, kU, 2};
constexpr Speaker kBrute{70, 0.8, 0.3, 0.45, kUh, kA, kO, kU, 1};
constexpr Speaker kPriest{140, 0.95, 0.3, 0.05, kO, kE, kI, kU, 2};
constexpr Speaker kWitch{230, 1.15, 0.25, 0.1, kI, kA, kE, kO, 2};
constexpr Speaker kGiant{62, 0.78, 0.25, 0.6, kA, kO, kA, kO, 1};
constexpr Speaker kBeast{85, 0.9, 0.55, 0.7, kA, kUh, kUh, kU, 1};
constexpr Speaker kShade{190, 1.1, 0.6, 0.2, kU, kO, kO, kU, 2};
constexpr Speaker kChampion{118, 0.97, 0.12, 0.05, kAe, kE, kA, kO, 1};
// Build B's own cast: other men, other throats, other vowels.
constexpr Speaker kSentryB{152, 1.08, 0.2, 0.05, kO, kE, kE, kU, 1};
constexpr Speaker kTrooperB{88, 0.88, 0.22, 0.2, kA, kAe, kAe, kO, 2};
constexpr Speaker kOfficerB{176, 1.1, 0.14, 0.0, kI, kO, kO, kE, 2};
constexpr Speaker kMutantB{72, 0.8, 0.5, 0.6, kO, kA, kA, kUh, 2};
constexpr Speaker kChampionB{100, 0.9, 0.18, 0.1, kO, kI, kE, kU, 2};
constexpr Speaker kBeastB{66, 0.86, 0.6, 0.75, kUh, kA, kO, kA, 2};
constexpr Speaker kBruteB{57, 0.76, 0.35, 0.5, kO, kUh, kU, kA, 2};
constexpr Speaker kGiantB{51, 0.74, 0.3, 0.65, kU, kA, kO, kUh, 2};
constexpr Speaker kShadeB{262, 1.2, 0.7, 0.15, kE, kU, kI, kO, 1};
// The player's own yell of triumph.
constexpr Speaker kHero{150, 1.0, 0.08, 0.0, kE, kAe, kA, kA, 1};

// What sound a digitized slot holds.
struct Slot {
    enum Kind { Thing, Alert, Death, Bark, Yelp } kind;
    int thing;                 // Thing for the Thing kind
    const Speaker *speaker;    // for alerts and deaths
    int variant;               // distinguishes the cries of one speaker
};

DigiSound MakeSlot(const Slot &s, uint64_t seed) {
    switch (s.kind) {
    case Slot::Thing: return MakeThing(Thing(s.thing), seed);
    case Slot::Alert: return MakeAlert(*s.speaker, seed);
    case Slot::Death: return MakeDeath(*s.speaker, seed, s.variant);
    case Slot::Bark: return MakeBark(seed, s.variant ? 1.35 : 1.0);
    case Slot::Yelp: return MakeYelp(seed, s.variant ? 1.35 : 1.0);
    }
    return {};
}

Slot T(Thing t) { return {Slot::Thing, t, nullptr, 0}; }
Slot A(const Speaker &s) { return {Slot::Alert, 0, &s, 0}; }
Slot D(const Speaker &s, int v = 0) { return {Slot::Death, 0, &s, v}; }

}  // namespace

std::vector<DigiSound> MakeDigiSounds(bool buildA) {
    const Slot bark{Slot::Bark, 0, nullptr, 0}, yelp{Slot::Yelp, 0, nullptr, 0};
    std::vector<Slot> slots;
    if (buildA) {
        slots = {A(kGuard), bark, T(DoorClose), T(DoorOpen), T(MachineGunShot), T(PistolShot),
                 T(ChainGunShot), A(kTrooper), A(kBoss), D(kBoss), T(HeavyShot), T(RifleShot),
                 D(kGuard, 0), D(kGuard, 1), T(Bonus), T(StoneSlide), yelp, D(kMutant),
                 A(kGiant), D(kGiant), D(kTrooper), T(DistantShot), T(Slurp), A(kWitch),
                 D(kPriest), A(kPriest), D(kWitch), A(kOfficer), D(kOfficer), T(Bite),
                 T(Elevator), T(ArmorStep), A(kHero), D(kChampion, 2), D(kGuard, 3), D(kGuard, 4),
                 D(kBeast), A(kBeast), A(kBrute), D(kGuard, 9), D(kGuard, 5), D(kGuard, 6),
                 D(kGuard, 7), A(kShade), D(kShade), D(kBrute)};
    } else {
        // Build B's voices are its own cast, and its dog a bigger one.
        const Slot houndBark{Slot::Bark, 0, nullptr, 1}, houndYelp{Slot::Yelp, 0, nullptr, 1};
        slots = {A(kSentryB), houndBark, T(DoorClose), T(DoorOpen), T(MachineGunShot), T(PistolShot),
                 T(ChainGunShot), A(kTrooperB), T(HeavyShot), T(RifleShot), D(kSentryB, 0), D(kSentryB, 1),
                 T(Bonus), T(StoneSlide), houndYelp, D(kMutantB), D(kTrooperB), T(DistantShot),
                 T(Slurp), A(kOfficerB), D(kOfficerB), T(Bite), T(Elevator), D(kSentryB, 3),
                 D(kSentryB, 4), D(kSentryB, 9), D(kSentryB, 5), D(kSentryB, 6), D(kSentryB, 7), A(kChampionB),
                 D(kChampionB), A(kBeastB), D(kBeastB), D(kBruteB), A(kGiantB), D(kGiantB),
                 A(kShadeB), D(kShadeB), T(WeaponPick), T(Chime)};
    }
    std::vector<DigiSound> out;
    for (size_t i = 0; i < slots.size(); i++) out.push_back(MakeSlot(slots[i], (buildA ? 1000 : 2000) + i * 17));
    return out;
}

}  // namespace mkdata
