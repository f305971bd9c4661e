// Sounds and songs: digitized effects (8-bit, 7042 Hz), AdLib effects and AdLib songs.
#include <algorithm>
#include <cmath>
#include <map>

#include "art.h"
#include "content.h"
#include "numbers_a.h"
#include "numbers_b.h"

namespace mkdata {

namespace {

constexpr double kRate = 7042.0;
constexpr double kPi = 3.14159265358979;

// ---------------------------------------------------------------- digitized sounds

struct Synth {
    std::vector<double> s;
    Rng rng;
    explicit Synth(uint64_t seed) : rng(seed) {}
    void Ensure(size_t n) {
        if (s.size() < n) s.resize(n, 0.0);
    }
    // A voiced sound: pitch from f0 to f1, two formants, noise mixed in.
    void Voice(double at, double dur, double f0, double f1, double fa, double fb, double noise, double amp,
               double vibrato = 0) {
        size_t start = size_t(at * kRate), n = size_t(dur * kRate);
        Ensure(start + n);
        double phase = 0, y1a = 0, y2a = 0, y1b = 0, y2b = 0;
        auto coef = [](double f, double bw, double &a1, double &a2) {
            double r = std::exp(-kPi * bw / kRate);
            a1 = 2 * r * std::cos(2 * kPi * f / kRate);
            a2 = -r * r;
        };
        double a1a, a2a, a1b, a2b;
        coef(fa, 120, a1a, a2a);
        coef(fb, 160, a1b, a2b);
        for (size_t i = 0; i < n; i++) {
            double t = double(i) / n;
            double f = f0 + (f1 - f0) * t;
            f *= 1.0 + vibrato * std::sin(i * 2 * kPi * 6 / kRate);
            phase += f / kRate;
            phase -= std::floor(phase);
            double src = (phase < 0.5 ? 2 * phase : 2 - 2 * phase) * 2 - 1 + phase * 0.3;
            src = src * (1 - noise) + (rng.Unit() * 2 - 1) * noise;
            double ya = src + a1a * y1a + a2a * y2a;
            y2a = y1a;
            y1a = ya;
            double yb = src + a1b * y1b + a2b * y2b;
            y2b = y1b;
            y1b = yb;
            double env = std::min(1.0, t * 12) * std::min(1.0, (1 - t) * 6);
            s[start + i] += (ya * 0.06 + yb * 0.04) * env * amp;
        }
    }
    // Noise with an exponential decay and an optional low thump: shots and blasts.
    void Burst(double at, double dur, double decay, double amp, double thumpHz, double tone = 0.0) {
        size_t start = size_t(at * kRate), n = size_t(dur * kRate);
        Ensure(start + n);
        double lp = 0;
        for (size_t i = 0; i < n; i++) {
            double t = double(i) / kRate;
            double env = std::exp(-t * decay);
            double nz = rng.Unit() * 2 - 1;
            lp += (nz - lp) * (0.35 + tone);
            double th = thumpHz > 0 ? std::sin(2 * kPi * thumpHz * t * (1 - t)) * std::exp(-t * decay * 0.6) : 0;
            s[start + i] += (lp * 0.8 + th * 0.7) * env * amp;
        }
    }
    // A pitched tone with a sweep: mechanisms, chimes, hums.
    void Tone(double at, double dur, double f0, double f1, double amp, double decay, bool square = false) {
        size_t start = size_t(at * kRate), n = size_t(dur * kRate);
        Ensure(start + n);
        double phase = 0;
        for (size_t i = 0; i < n; i++) {
            double t = double(i) / n;
            phase += (f0 + (f1 - f0) * t) / kRate;
            double v = square ? (std::fmod(phase, 1.0) < 0.5 ? 1 : -1) : std::sin(2 * kPi * phase);
            double env = std::exp(-t * decay) * std::min(1.0, t * 40);
            s[start + i] += v * env * amp;
        }
    }
    DigiSound Out() const {
        DigiSound d;
        double peak = 0.001;
        for (double v : s) peak = std::max(peak, std::fabs(v));
        double g = std::min(1.0, 0.9 / peak);
        for (double v : s) d.samples.push_back(uint8_t(std::clamp(int(std::lround(128 + v * g * 127)), 1, 255)));
        // A short fade to silence at the end.
        for (int i = 0; i < 40; i++) d.samples.push_back(128);
        return d;
    }
};

enum DigiKind {
    DK_ALERT, DK_DIE, DK_DOOROPEN, DK_DOORCLOSE, DK_PISTOL, DK_MACHGUN, DK_CHAIN, DK_BIGGUN,
    DK_TROOPERGUN, DK_SLIDE, DK_SLURP, DK_BARK, DK_DOGDIE, DK_BITE, DK_ELEVATOR, DK_STOMP, DK_YELL,
    DK_ENEMYFIRE, DK_CHIME, DK_PICK, DK_MISC
};

DigiSound MakeDigi(DigiKind k, int variant) {
    Synth s(uint64_t(k) * 131 + uint64_t(variant) * 7);
    double p = 1.0 + (variant % 7) * 0.08 - 0.24;
    switch (k) {
    case DK_ALERT:
        s.Voice(0, 0.14, 180 * p, 220 * p, 700, 1200, 0.15, 1.0);
        s.Voice(0.15, 0.28, 230 * p, 160 * p, 750, 1100, 0.15, 1.0);
        break;
    case DK_DIE:
        s.Voice(0, 0.6 + (variant % 3) * 0.12, 320 * p, 110 * p, 800 - variant * 20, 1300, 0.3, 1.0, 0.03);
        break;
    case DK_DOOROPEN:
        s.Burst(0, 0.5, 3, 0.4, 0, -0.25);
        s.Tone(0, 0.5, 90, 140, 0.5, 1, true);
        s.Burst(0.48, 0.12, 25, 0.8, 70);
        break;
    case DK_DOORCLOSE:
        s.Burst(0, 0.45, 3, 0.4, 0, -0.25);
        s.Tone(0, 0.45, 140, 90, 0.5, 1, true);
        s.Burst(0.44, 0.16, 22, 1.0, 60);
        break;
    case DK_PISTOL: s.Burst(0, 0.3, 16, 1.0, 120); break;
    case DK_MACHGUN: s.Burst(0, 0.18, 22, 1.0, 140); break;
    case DK_CHAIN:
        s.Burst(0, 0.12, 28, 1.0, 160);
        s.Burst(0.07, 0.12, 28, 0.8, 150);
        break;
    case DK_BIGGUN:
        for (int i = 0; i < 3; i++) s.Burst(i * 0.06, 0.12, 25, 0.9, 110);
        break;
    case DK_TROOPERGUN: s.Burst(0, 0.22, 18, 1.0, 100); break;
    case DK_ENEMYFIRE: s.Burst(0, 0.28, 14, 1.0, 90); break;
    case DK_SLIDE:
        s.Burst(0, 1.1, 0.6, 0.8, 0, -0.3);
        s.Tone(0, 1.1, 55, 48, 0.5, 0.5, true);
        break;
    case DK_SLURP:
        s.Voice(0, 0.5, 120, 260, 400, 900, 0.4, 1.0, 0.1);
        break;
    case DK_BARK:
        s.Voice(0, 0.1, 420, 330, 900, 1800, 0.4, 1.0);
        s.Voice(0.16, 0.12, 450, 320, 900, 1800, 0.4, 1.0);
        break;
    case DK_DOGDIE: s.Voice(0, 0.5, 700, 250, 1000, 2000, 0.2, 1.0, 0.05); break;
    case DK_BITE:
        s.Voice(0, 0.2, 200, 150, 500, 1500, 0.7, 1.0);
        s.Burst(0.18, 0.08, 40, 0.8, 0);
        break;
    case DK_ELEVATOR:
        s.Burst(0, 0.1, 30, 1.0, 80);
        s.Tone(0.1, 0.8, 70, 75, 0.5, 0.8, true);
        s.Tone(0.9, 0.3, 660, 660, 0.4, 3);
        break;
    case DK_STOMP:
        s.Burst(0, 0.25, 18, 1.0, 50, -0.2);
        s.Tone(0, 0.2, 60, 40, 0.6, 6, true);
        break;
    case DK_YELL: s.Voice(0, 0.7, 250, 330, 750, 1250, 0.1, 1.0, 0.02); break;
    case DK_CHIME:
        for (int i = 0; i < 4; i++) s.Tone(i * 0.18, 0.9, 523 * std::pow(1.26, i), 523 * std::pow(1.26, i), 0.35, 4);
        break;
    case DK_PICK:
        s.Tone(0, 0.08, 300, 300, 0.6, 2, true);
        s.Tone(0.07, 0.3, 600, 650, 0.6, 5);
        s.Burst(0, 0.1, 40, 0.4, 0);
        break;
    default:
        s.Tone(0, 0.3, 440, 220, 0.6, 4);
        break;
    }
    return s.Out();
}

}  // namespace

std::vector<DigiSound> MakeDigiSounds(bool buildA) {
    std::vector<DigiKind> kinds;
    if (buildA) {
        kinds = {DK_ALERT, DK_BARK, DK_DOORCLOSE, DK_DOOROPEN, DK_MACHGUN, DK_PISTOL, DK_CHAIN, DK_ALERT,
                 DK_ALERT, DK_DIE, DK_BIGGUN, DK_TROOPERGUN, DK_DIE, DK_DIE, DK_MISC, DK_SLIDE,
                 DK_DOGDIE, DK_DIE, DK_ALERT, DK_DIE, DK_DIE, DK_ENEMYFIRE, DK_SLURP, DK_ALERT,
                 DK_DIE, DK_ALERT, DK_DIE, DK_ALERT, DK_DIE, DK_BITE, DK_ELEVATOR, DK_STOMP,
                 DK_YELL, DK_DIE, DK_DIE, DK_DIE, DK_DIE, DK_ALERT, DK_ALERT, DK_DIE,
                 DK_DIE, DK_DIE, DK_DIE, DK_ALERT, DK_DIE, DK_DIE};
    } else {
        kinds = {DK_ALERT, DK_BARK, DK_DOORCLOSE, DK_DOOROPEN, DK_MACHGUN, DK_PISTOL, DK_CHAIN, DK_ALERT,
                 DK_BIGGUN, DK_TROOPERGUN, DK_DIE, DK_DIE, DK_MISC, DK_SLIDE, DK_DOGDIE, DK_DIE,
                 DK_DIE, DK_ENEMYFIRE, DK_SLURP, DK_ALERT, DK_DIE, DK_BITE, DK_ELEVATOR, DK_DIE,
                 DK_DIE, DK_DIE, DK_DIE, DK_DIE, DK_DIE, DK_ALERT, DK_DIE, DK_ALERT,
                 DK_DIE, DK_DIE, DK_ALERT, DK_DIE, DK_ALERT, DK_DIE, DK_PICK, DK_CHIME};
    }
    std::vector<DigiSound> out;
    for (size_t i = 0; i < kinds.size(); i++) out.push_back(MakeDigi(kinds[i], int(i)));
    return out;
}

// ---------------------------------------------------------------- AdLib effects

namespace {

using audiowriter::AdlibSound;
using audiowriter::Instrument;
using audiowriter::MusicCommand;
using audiowriter::PcSound;

// F-number (low byte) of a frequency in an octave block.
int Fnum(double hz, int block) { return std::clamp(int(std::lround(hz * std::pow(2.0, 20 - block) / 49716.0)), 1, 255); }

Instrument Inst(uint8_t mChar, uint8_t cChar, uint8_t mLevel, uint8_t mAD, uint8_t cAD, uint8_t mSR, uint8_t cSR,
                uint8_t mWave = 0, uint8_t cWave = 0) {
    Instrument i;
    i.mChar = mChar;
    i.cChar = cChar;
    i.mScale = mLevel;
    i.cScale = 0;
    i.mAttack = mAD;
    i.cAttack = cAD;
    i.mSus = mSR;
    i.cSus = cSR;
    i.mWave = mWave;
    i.cWave = cWave;
    return i;
}

enum FxKind { FX_BLIP, FX_UP, FX_DOWN, FX_SHOT, FX_ALERT, FX_DIE, FX_PICK, FX_TREASURE, FX_DOOR, FX_TICK,
              FX_DONE, FX_ZERO, FX_FULL, FX_LIFE, FX_SLIDE, FX_BUMP, FX_NOPE, FX_BIG };

AdlibSound MakeFx(FxKind k, int n) {
    AdlibSound s;
    s.priority = 10;
    s.block = 5;
    auto notes = [&](std::initializer_list<double> hz, int stepsEach, int block) {
        s.block = uint8_t(block);
        for (double h : hz)
            for (int i = 0; i < stepsEach; i++) s.notes.push_back(uint8_t(Fnum(h, block)));
    };
    auto sweep = [&](double h0, double h1, int steps, int block) {
        s.block = uint8_t(block);
        for (int i = 0; i < steps; i++) s.notes.push_back(uint8_t(Fnum(h0 + (h1 - h0) * i / std::max(1, steps - 1), block)));
    };
    s.instrument = Inst(0x01, 0x01, 0x18, 0xF4, 0xF3, 0x55, 0x35);
    switch (k) {
    case FX_BLIP: notes({600.0 + (n % 3) * 60}, 3, 7); s.priority = 5; break;
    case FX_UP: notes({520, 780}, 4, 7); s.priority = 5; break;
    case FX_DOWN: notes({700, 460}, 4, 7); s.priority = 5; break;
    case FX_SHOT:
        s.instrument = Inst(0x0F, 0x01, 0x00, 0xF8, 0xF6, 0x2F, 0x28, 0, 0);
        sweep(1400, 300, 10, 7);
        s.priority = 20;
        break;
    case FX_BIG:
        s.instrument = Inst(0x0F, 0x02, 0x04, 0xF8, 0xF5, 0x2F, 0x2A);
        sweep(500, 80, 24, 6);
        s.priority = 30;
        break;
    case FX_ALERT: notes({330.0 + n % 5 * 20, 440.0 + n % 5 * 20}, 10, 6); s.priority = 15; break;
    case FX_DIE: sweep(500 - n % 6 * 20, 120, 40, 6); s.priority = 15; break;
    case FX_PICK: notes({660, 880, 1320}, 3, 7); s.priority = 25; break;
    case FX_TREASURE: notes({880, 1108, 1318, 1760}, 4 + n % 3, 7); s.priority = 25; break;
    case FX_DOOR:
        s.instrument = Inst(0x01, 0x01, 0x20, 0xF2, 0xF2, 0x55, 0x45);
        sweep(90, 140 + n % 2 * 20, 40, 5);
        s.priority = 12;
        break;
    case FX_TICK: notes({1200}, 2, 7); s.priority = 3; break;
    case FX_DONE: notes({660, 990}, 5, 7); s.priority = 3; break;
    case FX_ZERO: notes({300, 200}, 5, 6); s.priority = 3; break;
    case FX_FULL: notes({660, 830, 990, 1320}, 4, 7); s.priority = 3; break;
    case FX_LIFE: notes({523, 659, 784, 1046, 784, 1046}, 6, 7); s.priority = 40; break;
    case FX_SLIDE:
        s.instrument = Inst(0x01, 0x01, 0x28, 0xF1, 0xF1, 0x55, 0x55);
        sweep(60, 80, 100, 5);
        s.priority = 30;
        break;
    case FX_BUMP: notes({110}, 6, 5); s.priority = 2; break;
    case FX_NOPE: notes({200, 0, 180}, 4, 6); s.priority = 4; break;
    }
    return s;
}

FxKind FxOf(bool a, int n) {
    using namespace std;
    auto is = [&](int na, int nb) { return a ? n == na : n == nb; };
    if (is(numbers_a::WALLBUMPSND, numbers_b::WALLBUMPSND)) return FX_BUMP;
    if (is(numbers_a::MENUMOVESND, numbers_b::MENUMOVESND) || is(numbers_a::MENUSTEPSND, numbers_b::MENUSTEPSND)) return FX_BLIP;
    if (is(numbers_a::MENUSELECTSND, numbers_b::MENUSELECTSND) || is(numbers_a::CTRLSETSND, numbers_b::CTRLSETSND)) return FX_UP;
    if (is(numbers_a::MENUBACKSND, numbers_b::MENUBACKSND)) return FX_DOWN;
    if (is(numbers_a::BLOCKEDSND, numbers_b::BLOCKEDSND) || is(numbers_a::NOUSESND, numbers_b::NOUSESND)) return FX_NOPE;
    if (is(numbers_a::PISTOLSND, numbers_b::PISTOLSND) || is(numbers_a::MACHGUNSND, numbers_b::MACHGUNSND) ||
        is(numbers_a::CHAINGUNSND, numbers_b::CHAINGUNSND) || is(numbers_a::KNIFESND, numbers_b::KNIFESND) ||
        is(numbers_a::ENEMYFIRESND, numbers_b::ENEMYFIRESND) || is(numbers_a::TROOPERGUNSND, numbers_b::TROOPERGUNSND) ||
        is(numbers_a::BOSSGUNSND, numbers_b::BOSSGUNSND))
        return FX_SHOT;
    if (is(numbers_a::ROCKETLAUNCHSND, numbers_b::ROCKETLAUNCHSND) || is(numbers_a::ROCKETHITSND, numbers_b::ROCKETHITSND))
        return FX_BIG;
    if (is(numbers_a::DOOROPENSND, numbers_b::DOOROPENSND) || is(numbers_a::DOORCLOSESND, numbers_b::DOORCLOSESND) ||
        is(numbers_a::ELEVATORSND, numbers_b::ELEVATORSND))
        return FX_DOOR;
    if (is(numbers_a::WALLSLIDESND, numbers_b::WALLSLIDESND)) return FX_SLIDE;
    if (is(numbers_a::TALLYTICKSND, numbers_b::TALLYTICKSND)) return FX_TICK;
    if (is(numbers_a::TALLYDONESND, numbers_b::TALLYDONESND)) return FX_DONE;
    if (is(numbers_a::TALLYZEROSND, numbers_b::TALLYZEROSND)) return FX_ZERO;
    if (is(numbers_a::TALLYFULLSND, numbers_b::TALLYFULLSND)) return FX_FULL;
    if (is(numbers_a::EXTRALIFESND, numbers_b::EXTRALIFESND)) return FX_LIFE;
    if (is(numbers_a::TREASURE1SND, numbers_b::TREASURE1SND) || is(numbers_a::TREASURE2SND, numbers_b::TREASURE2SND) ||
        is(numbers_a::TREASURE3SND, numbers_b::TREASURE3SND) || is(numbers_a::TREASURE4SND, numbers_b::TREASURE4SND))
        return FX_TREASURE;
    if (is(numbers_a::KEYPICKSND, numbers_b::KEYPICKSND) || is(numbers_a::AMMOPICKSND, numbers_b::AMMOPICKSND) ||
        is(numbers_a::FOODSND, numbers_b::FOODSND) || is(numbers_a::MEDKITSND, numbers_b::MEDKITSND) ||
        is(numbers_a::MACHGUNPICKSND, numbers_b::MACHGUNPICKSND) || is(numbers_a::CHAINGUNPICKSND, numbers_b::CHAINGUNPICKSND))
        return FX_PICK;
    if (!a && (n == numbers_b::AMMOBOXSND || n == numbers_b::ASHVEILSND)) return FX_PICK;
    if (is(numbers_a::PLAYERDIESND, numbers_b::PLAYERDIESND)) return FX_DIE;
    // Enemy cries: alerts rise, deaths fall.
    static const int alertsA[] = {numbers_a::GUARDALERTSND, numbers_a::DOGALERTSND, numbers_a::TROOPERALERTSND,
                                  numbers_a::OFFICERALERTSND, numbers_a::BOSSALERTSND, numbers_a::VARGOTHALERTSND,
                                  numbers_a::DECOYALERTSND, numbers_a::MORLUNEALERTSND, numbers_a::VENOMALERTSND,
                                  numbers_a::BULKALERTSND, numbers_a::ONDRITHALERTSND, numbers_a::TAVOYELLSND,
                                  numbers_a::MORLUNETHROWSND, numbers_a::FLAMESND, numbers_a::ARMORWALKSND,
                                  numbers_a::DOGBITESND, numbers_a::SLURPSND};
    static const int alertsB[] = {numbers_b::GUARDALERTSND, numbers_b::DOGALERTSND, numbers_b::TROOPERALERTSND,
                                  numbers_b::OFFICERALERTSND, numbers_b::SPECTREALERTSND, numbers_b::HERALDALERTSND,
                                  numbers_b::DOVARALERTSND, numbers_b::KRELLALERTSND, numbers_b::REAVERALERTSND,
                                  numbers_b::HERALDFIRESND, numbers_b::REAVERFIRESND, numbers_b::HERALDBREATHSND,
                                  numbers_b::DOGBITESND, numbers_b::SLURPSND};
    if (a) {
        for (int x : alertsA)
            if (x == n) return FX_ALERT;
    } else {
        for (int x : alertsB)
            if (x == n) return FX_ALERT;
    }
    return FX_DIE;
}

// ---------------------------------------------------------------- songs

const int kModOp[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

struct Event {
    uint32_t tick;
    int order;
    uint8_t reg, value;
};

struct Song {
    std::vector<Event> ev;
    int order = 0;
    void W(uint32_t t, int reg, int val) { ev.push_back({t, order++, uint8_t(reg), uint8_t(val)}); }
    void SetInst(int ch, const Instrument &in, int feedback) {
        int op = kModOp[ch];
        W(0, 0x20 + op, in.mChar);
        W(0, 0x23 + op, in.cChar);
        W(0, 0x40 + op, in.mScale);
        W(0, 0x43 + op, in.cScale);
        W(0, 0x60 + op, in.mAttack);
        W(0, 0x63 + op, in.cAttack);
        W(0, 0x80 + op, in.mSus);
        W(0, 0x83 + op, in.cSus);
        W(0, 0xE0 + op, in.mWave);
        W(0, 0xE3 + op, in.cWave);
        W(0, 0xC0 + ch, feedback << 1);
    }
    void Note(int ch, uint32_t t, uint32_t len, double hz) {
        int block = 1;
        while (block < 7 && hz * std::pow(2.0, 20 - block) / 49716.0 > 1023) block++;
        while (block > 0 && hz * std::pow(2.0, 20 - block) / 49716.0 < 340) block--;
        int f = std::clamp(int(std::lround(hz * std::pow(2.0, 20 - block) / 49716.0)), 1, 1023);
        W(t, 0xB0 + ch, 0);  // release the previous note so the new one strikes
        W(t, 0xA0 + ch, f & 0xFF);
        W(t, 0xB0 + ch, 0x20 | (block << 2) | (f >> 8));
        W(t + len, 0xB0 + ch, (block << 2) | (f >> 8));
    }
    std::vector<MusicCommand> Commands(uint32_t end) {
        W(end, 0xB1, 0);  // closes the loop exactly at the end of the last bar
        std::stable_sort(ev.begin(), ev.end(), [](const Event &x, const Event &y) {
            return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
        });
        std::vector<MusicCommand> out;
        for (size_t i = 0; i < ev.size(); i++) {
            uint32_t next = i + 1 < ev.size() ? ev[i + 1].tick : ev[i].tick;
            out.push_back({ev[i].reg, ev[i].value, uint16_t(std::min<uint32_t>(next - ev[i].tick, 65535))});
        }
        return out;
    }
};

double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

std::vector<MusicCommand> MakeSong(int number, bool buildA, int bars) {
    Rng rng(uint64_t(number) * 977 + (buildA ? 1 : 2));
    Song s;
    // Voices: 1 melody, 2 bass, 3-5 chords, 6 kick, 7 snare, 8 hat.
    // The lead voice differs from song to song: flute, brass, organ or bell.
    static const Instrument leads[4] = {Inst(0x21, 0x21, 0x1A, 0xF2, 0xF4, 0x34, 0x45),
                                        Inst(0x21, 0x22, 0x16, 0x71, 0x81, 0x25, 0x36),
                                        Inst(0x31, 0x21, 0x1C, 0xF0, 0xF0, 0x05, 0x05, 0, 1),
                                        Inst(0x07, 0x01, 0x1E, 0xF5, 0xF3, 0x43, 0x35, 1, 0)};
    s.SetInst(1, leads[rng.Below(4)], rng.Range(1, 4));
    s.SetInst(2, Inst(0x01, 0x01, 0x12, 0xF5, 0xF5, 0x56, 0x46), 4);
    for (int ch = 3; ch <= 5; ch++) s.SetInst(ch, Inst(0x22, 0x21, 0x24, 0x93, 0x82, 0x45, 0x46), 2);
    s.SetInst(6, Inst(0x00, 0x00, 0x0A, 0xF8, 0xF7, 0x2F, 0x2F), 5);
    s.SetInst(7, Inst(0x0F, 0x0E, 0x00, 0xF8, 0xF8, 0x2F, 0x2F), 7);
    s.SetInst(8, Inst(0x0F, 0x0F, 0x08, 0xFA, 0xFA, 0x2F, 0x2F), 7);
    bool minor = rng.Chance(55);
    int root = 48 + rng.Below(8);
    int bpm = 96 + rng.Below(60);
    uint32_t beat = uint32_t(700 * 60 / bpm);
    uint32_t eighth = beat / 2;
    static const int major[7] = {0, 2, 4, 5, 7, 9, 11}, minorS[7] = {0, 2, 3, 5, 7, 8, 10};
    const int *scale = minor ? minorS : major;
    static const int progs[4][4] = {{0, 5, 3, 4}, {0, 3, 4, 0}, {0, 6, 5, 4}, {0, 4, 5, 3}};
    const int *progA = progs[rng.Below(4)];
    const int *progB = progs[rng.Below(4)];
    auto degree = [&](int d) { return root + scale[((d % 7) + 7) % 7] + 12 * (d >= 0 ? d / 7 : (d - 6) / 7); };
    // A motif of eight eighth notes, varied per bar.
    int motif[8];
    for (int &m : motif) m = rng.Range(0, 6);
    int rhythm[8];
    for (int &r : rhythm) r = rng.Chance(70) ? 1 : 0;
    rhythm[0] = 1;
    for (int bar = 0; bar < bars; bar++) {
        uint32_t t0 = uint32_t(bar) * beat * 4;
        // Two sections of eight bars, each on its own progression.
        const int *prog = (bar / 8) % 2 ? progB : progA;
        int chord = prog[bar % 4];
        if (bar % 8 == 0 && bar > 0)
            for (int &r : rhythm) r = rng.Chance(65) ? 1 : 0;
        rhythm[0] = 1;
        // Bass: root on the beats, fifth on the off-beats of the second half.
        for (int b = 0; b < 4; b++) {
            int n = degree(chord) - 24 + ((b == 2 && rng.Chance(40)) ? 7 : 0);
            s.Note(2, t0 + b * beat, beat - beat / 6, Midi(n));
        }
        // Chords: held through the bar.
        for (int v = 0; v < 3; v++) s.Note(3 + v, t0, beat * 4 - beat / 4, Midi(degree(chord + v * 2) - 12));
        // Melody: the motif shifted onto the chord.
        for (int e = 0; e < 8; e++) {
            if (!rhythm[e] && bar % 4 != 3) continue;
            int d = chord + motif[(e + bar) % 8] - 2;
            if (bar % 4 == 3 && e >= 6) d = chord + (e == 6 ? 2 : 0);
            s.Note(1, t0 + e * eighth, eighth - eighth / 5, Midi(degree(d) + 12));
        }
        // Beat: kick on 1 and 3, snare on 2 and 4, hats on the eighths.
        for (int b = 0; b < 4; b++) {
            if (b % 2 == 0) s.Note(6, t0 + b * beat, beat / 4, 60);
            else s.Note(7, t0 + b * beat, beat / 4, 900);
        }
        for (int e = 0; e < 8; e++) s.Note(8, t0 + e * eighth, eighth / 4, 3000);
        if (rng.Chance(30)) {
            // Vary the motif a little every few bars so the song does not go stale.
            motif[rng.Below(8)] = rng.Range(0, 6);
        }
    }
    return s.Commands(uint32_t(bars) * beat * 4);
}

}  // namespace

audiowriter::AudioSet MakeAudio(bool buildA) {
    audiowriter::AudioSet set;
    set.layout = buildA ? audiowriter::layoutA : audiowriter::layoutB;
    int sounds = set.layout.soundcount;
    for (int n = 0; n < sounds; n++) {
        AdlibSound fx = MakeFx(FxOf(buildA, n), n);
        PcSound pc;
        pc.priority = fx.priority;
        for (uint8_t note : fx.notes) pc.data.push_back(uint8_t(note ? 255 - note / 2 : 0));
        set.pc.push_back(pc);
        set.adlib.push_back(fx);
        set.digi.push_back({});
    }
    for (int m = 0; m < set.layout.musiccount; m++) {
        bool shortOne = (buildA ? m == numbers_a::LEVELDONEMUS : m == numbers_b::LEVELDONEMUS);
        set.music.push_back(MakeSong(m, buildA, shortOne ? 4 : 16));
    }
    return set;
}

}  // namespace mkdata
