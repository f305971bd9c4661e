// Songs: a small composer. Each song picks a key and mode, a tempo, a form of sections (intro,
// A, B, bridge, outro), a chord progression and a melody per section, a bass and drum style and
// its instruments; the result is a stream of chip register writes with delays in 1/700 s ticks.
//
// Voices: 1 lead, 2 counter line, 3 bass, 4 and 5 chords; 6 to 8 play the chip's rhythm section
// (bass drum, snare, hi-hat, tom, cymbal). Voice 0 belongs to the sound effects.
#include "songs.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "common.h"

namespace mkdata {

namespace {

using audiowriter::MusicCommand;

// Operator slots of voices 0-8: the modulator's register offset; the carrier's is 3 more.
constexpr int kSlot[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};

// A two-operator instrument: the modulator's and the carrier's bytes of 0x20 (tremolo, vibrato,
// sustain, key scaling, multiplier), 0x40 (key-scale level, output level), 0x60 (attack, decay),
// 0x80 (sustain level, release), 0xE0 (wave), and the voice's 0xC0 (feedback, connection).
struct Patch {
    uint8_t mChar, cChar, mLevel, cLevel, mAD, cAD, mSR, cSR, mWave, cWave, c0;
};

// Melody instruments, sustained or struck.
constexpr Patch kLeads[] = {
    {0x61, 0x61, 0x2C, 0x00, 0x75, 0x76, 0x25, 0x16, 0, 0, 0x04},  // flute: soft onset, vibrato
    {0x21, 0x21, 0x16, 0x00, 0x62, 0x82, 0x15, 0x15, 0, 0, 0x06},  // brass: the modulator blooms late
    {0x22, 0x21, 0x1E, 0x00, 0xF2, 0xE2, 0x14, 0x14, 0, 0, 0x08},  // reed: odd harmonics
    {0x01, 0x01, 0x1C, 0x00, 0xF3, 0xF3, 0x57, 0x46, 0, 0, 0x02},  // electric piano, decaying
    {0x21, 0x21, 0x12, 0x02, 0xF1, 0xF2, 0x04, 0x05, 0, 0, 0x0C},  // bright synth lead
    {0x05, 0x01, 0x22, 0x00, 0xF4, 0xF2, 0x43, 0x34, 0, 0, 0x00},  // bell
    {0x31, 0x22, 0x18, 0x02, 0xD3, 0xD2, 0x15, 0x15, 0, 0, 0x0A},  // nasal double reed
    {0x21, 0x22, 0x06, 0x04, 0xF0, 0xF0, 0x07, 0x07, 0, 0, 0x05},  // organ, two pipes added
    {0x62, 0x61, 0x20, 0x00, 0x84, 0x73, 0x24, 0x15, 1, 0, 0x06},  // whistle with a hollow edge
};
// Bass instruments.
constexpr Patch kBasses[] = {
    {0x20, 0x21, 0x18, 0x00, 0xF4, 0xF3, 0x36, 0x25, 0, 0, 0x0A},  // fingered
    {0x01, 0x01, 0x16, 0x00, 0xF6, 0xF4, 0x4A, 0x38, 0, 0, 0x08},  // plucked, dying away
    {0x21, 0x21, 0x10, 0x02, 0xF5, 0xF2, 0x38, 0x16, 0, 0, 0x0E},  // synth, saw-like
    {0x21, 0x21, 0x24, 0x00, 0x93, 0xA2, 0x14, 0x15, 0, 0, 0x04},  // round, tuba-like
};
// Chord instruments.
constexpr Patch kPads[] = {
    {0x61, 0x61, 0x1C, 0x00, 0x51, 0x52, 0x14, 0x14, 0, 0, 0x06},  // strings: slow bow
    {0x21, 0x24, 0x08, 0x04, 0xF0, 0xF0, 0x08, 0x08, 0, 0, 0x01},  // organ with a high pipe
    {0x62, 0x61, 0x28, 0x00, 0x41, 0x42, 0x13, 0x13, 0, 0, 0x02},  // soft voices
    {0x22, 0x21, 0x24, 0x00, 0x82, 0x72, 0x23, 0x24, 0, 0, 0x02},  // warm square
};
// Counter-line instruments: struck ones carry arpeggios well.
constexpr Patch kCounters[] = {
    {0x01, 0x01, 0x1C, 0x00, 0xF3, 0xF3, 0x57, 0x46, 0, 0, 0x02},  // electric piano
    {0x07, 0x02, 0x24, 0x00, 0xF5, 0xF3, 0x55, 0x45, 0, 0, 0x00},  // glassy mallet
    {0x11, 0x11, 0x20, 0x00, 0xF8, 0xF6, 0x6A, 0x48, 0, 0, 0x06},  // harp-like pluck
    {0x22, 0x21, 0x1E, 0x00, 0xF2, 0xE2, 0x14, 0x14, 0, 0, 0x08},  // reed
    {0x61, 0x61, 0x2C, 0x00, 0x75, 0x76, 0x25, 0x16, 0, 0, 0x04},  // flute
};

// Loudness of each role, as attenuation added to the carrier (0.75 dB steps): the lead and the
// bass carry the song, the counter line and the chords sit under them.
constexpr int kLeadAtt = 1, kCounterAtt = 8, kBassAtt = 1, kPadAtt = 9;
// Attenuation added to every melodic voice in the quiet sections, so that a song breathes:
// the intro and the outro well under the full parts, the bridge a little.
constexpr int kIntroAtt = 8, kBridgeAtt = 4;

// Rhythm section: bass drum (both operators of voice 6), hi-hat and snare (voice 7), tom and
// cymbal (voice 8). The bits of register 0xBD that strike each.
enum Drum : uint8_t { HH = 0x01, CY = 0x02, TM = 0x04, SN = 0x08, BD = 0x10 };

// Drum patterns of one bar in sixteenths: bass drum, snare, hi-hat, tom.
struct Groove {
    const char *kick, *snare, *hat, *tom;
};
constexpr Groove kGrooves[] = {
    {"x.......x.x.....", "....x.......x...", "x.x.x.x.x.x.x.x.", "................"},  // rock
    {"x...x...x...x...", "....x.......x...", "..x...x...x...x.", "................"},  // four on the floor
    {"x.........x.....", "........x.......", "x.x.x.x.x.x.x.x.", "................"},  // half time
    {"x.......x.......", "x..x.xx.x..x.x.x", "................", "................"},  // march
    {"x.....x.x.......", "....x..x....x...", "x..x..x.x..x..x.", "................"},  // shuffle
    {"x.x...x.x.x...x.", "....x.......x...", "xxxxxxxxxxxxxxxx", "................"},  // driving
    {"x..x..x...x..x..", "................", "x...x...x...x...", "..x...x...x.x..x"},  // toms
};
constexpr int kGrooveCount = int(sizeof kGrooves / sizeof kGrooves[0]);

// Scales as semitones of the seven degrees.
constexpr int kMajor[7] = {0, 2, 4, 5, 7, 9, 11}, kMinor[7] = {0, 2, 3, 5, 7, 8, 10},
              kDorian[7] = {0, 2, 3, 5, 7, 9, 10}, kMixolydian[7] = {0, 2, 4, 5, 7, 9, 10};

// Chord progressions as scale degrees of each bar's chord.
constexpr int kMajorProgs[][4] = {{0, 4, 5, 3}, {0, 5, 3, 4}, {0, 3, 4, 3}, {5, 3, 0, 4},
                                  {0, 2, 3, 4}, {3, 4, 2, 5}, {1, 4, 0, 5}, {0, 3, 0, 4}};
constexpr int kMinorProgs[][4] = {{0, 5, 2, 6}, {0, 3, 4, 0}, {0, 6, 5, 6}, {0, 3, 5, 4},
                                  {5, 6, 0, 0}, {0, 2, 6, 3}, {3, 4, 0, 5}, {0, 5, 3, 4}};

// Rhythm cells of one bar: note lengths in sixteenths (a negative length rests).
const std::vector<std::vector<int>> kCells = {
    {4, 4, 4, 4},          {2, 2, 4, 2, 2, 4}, {6, 2, 8},    {2, 2, 2, 2, 4, 4},
    {4, 2, 2, 8},          {6, 2, 6, 2},       {8, 4, 4},    {2, 4, 2, 4, 4},
    {1, 1, 2, 4, 1, 1, 2, 4}, {-2, 2, 2, 2, 4, 4}, {3, 3, 2, 4, 4}, {4, -2, 2, 4, 4},
};
const std::vector<std::vector<int>> kCadences = {{12, 4}, {16}, {8, 8}, {4, 12}};

struct Key {
    int root = 60;         // the tonic, MIDI
    const int *scale = kMajor;
    bool raisedSeventh = false;  // minor keys: the chord on the fifth degree is major

    // MIDI pitch of scale degree `d` (0 = the tonic, 7 an octave up) over chord `chord`.
    int Pitch(int d, int chord) const {
        int octave = d >= 0 ? d / 7 : (d - 6) / 7;
        int step = d - 7 * octave;
        int p = root + scale[step] + 12 * octave;
        if (raisedSeventh && step == 6 && ((chord % 7) + 7) % 7 == 4) p++;
        return p;
    }
};

bool ChordTone(int d, int chord) {
    int r = ((d - chord) % 7 + 7) % 7;
    return r == 0 || r == 2 || r == 4;
}

// The chord tone nearest to degree `d`; ties go up or down by `up`.
int NearestChordTone(int d, int chord, bool up) {
    for (int k = 0; k < 4; k++) {
        int a = up ? d + k : d - k, b = up ? d - k : d + k;
        if (ChordTone(a, chord)) return a;
        if (ChordTone(b, chord)) return b;
    }
    return d;
}

struct MelNote {
    int at, len, degree;  // sixteenths from the section's start; degree from the tonic
};

enum SectionKind { Intro, PartA, PartB, Bridge, Outro };

struct Section {
    SectionKind kind;
    int bars;
    std::vector<int> chords;       // one per bar
    std::vector<MelNote> melody;   // empty: no lead
    int counter;                   // 0 rest, 1 arpeggio, 2 harmony under the lead, 3 held line
    int drums;                     // 0 none, 1 light, 2 full
    const Patch *lead;
};

// Composes the melody of a section: a two-bar motif stated, answered, restated on the chords
// of its second half and closed by a cadence on `closing` (a degree).
std::vector<MelNote> Compose(Rng &rng, const std::vector<int> &chords, int lo, int hi, int closing) {
    const int bars = int(chords.size());
    const int c1 = rng.Below(int(kCells.size())), c2 = rng.Below(int(kCells.size()));
    const int c3 = rng.Below(int(kCells.size())), c4 = rng.Below(int(kCells.size()));
    const auto &cad = kCadences[size_t(rng.Below(int(kCadences.size())))];
    std::vector<const std::vector<int> *> plan;
    for (int b = 0; b < bars; b++) {
        int inPhrase = b % 8;
        if (b == bars - 1) plan.push_back(&cad);
        else if (inPhrase == 3 || inPhrase == 7) plan.push_back(&kCells[size_t(c4)]);
        else if (inPhrase == 2 || inPhrase == 6) plan.push_back(&kCells[size_t(c3)]);
        else plan.push_back(&kCells[size_t(inPhrase % 2 ? c2 : c1)]);
    }
    std::vector<MelNote> out;
    std::vector<MelNote> motif;  // the first two bars, to restate
    int prev = (lo + hi) / 2;
    const int peakBar = std::max(1, bars - 3);
    for (int b = 0; b < bars; b++) {
        const int chord = chords[size_t(b)];
        // Bars 4 and 5 of an eight-bar phrase restate the motif moved onto their chords.
        if ((b % 8 == 4 || b % 8 == 5) && b < bars - 1 && !motif.empty()) {
            const int shift = chords[size_t(b)] - chords[size_t(b % 8 - 4 + (b / 8) * 8)];
            for (const MelNote &m : motif) {
                if (m.at / 16 != b % 8 - 4) continue;
                int d = m.degree + shift;
                while (d > hi) d -= 7;
                while (d < lo) d += 7;
                out.push_back({b * 16 + m.at % 16, m.len, d});
                prev = d;
            }
            continue;
        }
        // The line rises towards the phrase's peak and falls back to its close.
        const int aim = b < peakBar ? lo + (hi - lo) * (b + 1) / (peakBar + 1) + 1 : closing + 2;
        int pos = 0;
        const auto &cell = *plan[size_t(b)];
        for (size_t i = 0; i < cell.size(); i++) {
            const int len = std::abs(cell[i]);
            if (cell[i] < 0) {
                pos += len;
                continue;
            }
            int d;
            const bool last = b == bars - 1 && i + 1 == cell.size();
            if (last) {
                d = closing;
            } else if (pos % 8 == 0 || len >= 4) {
                // Strong beats and long notes land on the chord.
                const int toward = prev + (aim > prev ? rng.Range(0, 2) : -rng.Range(0, 2));
                d = NearestChordTone(toward, chord, aim > prev);
            } else {
                // Passing and neighbour notes move by step.
                const int dir = aim > prev ? 1 : aim < prev ? -1 : (rng.Chance(50) ? 1 : -1);
                d = prev + (rng.Chance(80) ? dir : -dir);
                if (rng.Chance(15)) d = prev + 2 * dir;
            }
            d = std::clamp(d, lo, hi);
            out.push_back({b * 16 + pos, len, d});
            prev = d;
            pos += len;
        }
        if (b % 8 == 1) {
            motif.clear();
            for (const MelNote &m : out)
                if (m.at >= (b - 1) * 16 && m.at < (b + 1) * 16) motif.push_back({m.at - (b / 8) * 128, m.len, m.degree});
        }
    }
    return out;
}

class Writer {
  public:
    void W(uint32_t t, int reg, int val) { ev_.push_back({t, order_++, uint8_t(reg), uint8_t(val)}); }

    void SetPatch(uint32_t t, int ch, const Patch &p, int att) {
        const int op = kSlot[ch];
        W(t, 0x20 + op, p.mChar);
        W(t, 0x23 + op, p.cChar);
        SetLevel(t, ch, p, att);
        W(t, 0x60 + op, p.mAD);
        W(t, 0x63 + op, p.cAD);
        W(t, 0x80 + op, p.mSR);
        W(t, 0x83 + op, p.cSR);
        W(t, 0xE0 + op, p.mWave);
        W(t, 0xE3 + op, p.cWave);
        W(t, 0xC0 + ch, p.c0);
    }

    // The loudness of a voice playing `p`, `att` steps under the instrument's own.
    void SetLevel(uint32_t t, int ch, const Patch &p, int att) {
        const int op = kSlot[ch];
        // In the additive connection the modulator is heard too: it takes the attenuation as well.
        W(t, 0x40 + op, (p.c0 & 1) ? std::min(63, (p.mLevel & 63) + att) | (p.mLevel & 0xC0) : p.mLevel);
        W(t, 0x43 + op, std::min(63, (p.cLevel & 63) + att) | (p.cLevel & 0xC0));
    }

    // A note on a melodic voice; it is keyed off `len` ticks later, before the next one strikes.
    void Note(int ch, uint32_t t, uint32_t len, int midi) {
        const double hz = 440.0 * std::pow(2.0, (midi - 69) / 12.0);
        int block = 0;
        while (block < 7 && hz * std::pow(2.0, 20 - block) / 49716.0 > 1023) block++;
        const int f = std::clamp(int(std::lround(hz * std::pow(2.0, 20 - block) / 49716.0)), 1, 1023);
        W(t, 0xA0 + ch, f & 0xFF);
        W(t, 0xB0 + ch, 0x20 | (block << 2) | (f >> 8));
        W(t + std::max<uint32_t>(1, len), 0xB0 + ch, (block << 2) | (f >> 8));
    }

    std::vector<MusicCommand> Commands(uint32_t end) {
        W(end, 0xB1, 0);  // closes the loop exactly at the end of the last bar
        std::stable_sort(ev_.begin(), ev_.end(), [](const Event &x, const Event &y) {
            return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
        });
        std::vector<MusicCommand> out;
        for (size_t i = 0; i < ev_.size(); i++) {
            const uint32_t next = i + 1 < ev_.size() ? ev_[i + 1].tick : ev_[i].tick;
            out.push_back({ev_[i].reg, ev_[i].value, uint16_t(std::min<uint32_t>(next - ev_[i].tick, 65535))});
        }
        return out;
    }

  private:
    struct Event {
        uint32_t tick;
        int order;
        uint8_t reg, value;
    };
    std::vector<Event> ev_;
    int order_ = 0;
};

// Output levels of the hi-hat and the snare (voice 7's operators), in 0.75 dB steps of attenuation.
constexpr int kHatLevel = 0x0A, kSnareLevel = 0x08;

// The chip's rhythm section: instruments and pitches, set at the start of the song.
void SetDrums(Writer &w) {
    const Patch bd = {0x00, 0x00, 0x0B, 0x0C, 0xF8, 0xF6, 0x66, 0x68, 0, 0, 0x08};
    w.SetPatch(0, 6, bd, 0);
    // Voice 7: hi-hat on the modulator slot, snare on the carrier; voice 8: tom and cymbal.
    const int base[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
    const uint8_t hh[5] = {0x01, kHatLevel, 0xF8, 0xA7, 0}, sd[5] = {0x01, kSnareLevel, 0xF8, 0x67, 0};
    const uint8_t tom[5] = {0x02, 0x0A, 0xF6, 0x56, 0}, cy[5] = {0x01, 0x14, 0xF4, 0x54, 0};
    for (int i = 0; i < 5; i++) {
        w.W(0, base[i] + kSlot[7], hh[i]);
        w.W(0, base[i] + kSlot[7] + 3, sd[i]);
        w.W(0, base[i] + kSlot[8], tom[i]);
        w.W(0, base[i] + kSlot[8] + 3, cy[i]);
    }
    w.W(0, 0xA6, 0x50);
    w.W(0, 0xB6, 0x05);  // bass drum pitch, no key-on: the rhythm bits strike the drums
    w.W(0, 0xA7, 0x20);
    w.W(0, 0xB7, 0x0A);
    w.W(0, 0xA8, 0x50);
    w.W(0, 0xB8, 0x11);
}

struct Style {
    Key key;
    uint32_t beat = 0;  // ticks of a quarter note, a multiple of 4
    const Patch *leadA, *leadB, *bass, *pad, *counter;
    int groove = 0, bassStyle = 0, padStyle = 0;
};

void PlayBass(Writer &w, const Style &st, Rng &rng, uint32_t t0, int chord, int next) {
    const uint32_t s16 = st.beat / 4;
    const int root = st.key.Pitch(chord, chord) - 24, fifth = st.key.Pitch(chord + 4, chord) - 24;
    const int third = st.key.Pitch(chord + 2, chord) - 24;
    const int approach = st.key.Pitch(next - 1, next) - 24;
    auto n = [&](int at16, int len16, int midi) { w.Note(3, t0 + uint32_t(at16) * s16, uint32_t(len16) * s16 - s16 / 3, midi); };
    switch (st.bassStyle) {
    case 0:  // root and fifth on the beats
        n(0, 4, root), n(4, 2, root), n(6, 2, root), n(8, 4, fifth), n(12, 4, rng.Chance(50) ? root : approach);
        break;
    case 1:  // walking quarters into the next chord
        n(0, 4, root), n(4, 4, third), n(8, 4, fifth), n(12, 4, approach);
        break;
    case 2:  // driving eighths with an octave leap
        for (int e = 0; e < 8; e++) n(e * 2, 2, e % 4 == 3 ? root + 12 : root);
        break;
    default:  // syncopated
        n(0, 3, root), n(3, 3, root), n(6, 2, fifth), n(8, 4, root), n(12, 2, root + 12), n(14, 2, fifth);
        break;
    }
}

void PlayChord(Writer &w, const Style &st, uint32_t t0, int chord, int bars16, int &prevTop) {
    const uint32_t s16 = st.beat / 4;
    // Two voices on the chord's third and fifth (or root and third), kept near the last voicing.
    int a = st.key.Pitch(chord + 2, chord), b = st.key.Pitch(chord + 4, chord);
    while (b - prevTop > 6) a -= 12, b -= 12;
    while (prevTop - b > 6) a += 12, b += 12;
    if (a > b) std::swap(a, b);
    while (b > 76) a -= 12, b -= 12;
    while (a < 52) a += 12, b += 12;
    prevTop = b;
    if (st.padStyle == 1) {
        // Off-beat stabs.
        for (int q = 0; q < bars16 / 4; q++) {
            w.Note(4, t0 + uint32_t(q * 4 + 2) * s16, s16 + s16 / 2, a);
            w.Note(5, t0 + uint32_t(q * 4 + 2) * s16, s16 + s16 / 2, b);
        }
    } else {
        w.Note(4, t0, uint32_t(bars16) * s16 - s16 / 2, a);
        w.Note(5, t0, uint32_t(bars16) * s16 - s16 / 2, b);
    }
}

void PlayCounter(Writer &w, const Style &st, Rng &rng, uint32_t t0, int chord, int mode, const Section &sec, int bar) {
    const uint32_t s16 = st.beat / 4;
    if (mode == 1) {
        // Arpeggio over two octaves of the chord, up and down in eighths.
        static const int shape[8] = {0, 2, 4, 7, 9, 7, 4, 2};
        for (int e = 0; e < 8; e++) w.Note(2, t0 + uint32_t(e * 2) * s16, 2 * s16 - s16 / 3, st.key.Pitch(chord + shape[e], chord));
    } else if (mode == 2) {
        // The lead's own line a third below.
        for (const MelNote &m : sec.melody) {
            if (m.at / 16 != bar) continue;
            int d = m.degree - 2;
            if (!ChordTone(d, chord) && (m.at % 8) == 0) d = NearestChordTone(d, chord, false);
            w.Note(2, t0 + uint32_t(m.at % 16) * s16, uint32_t(m.len) * s16 - s16 / 3, st.key.Pitch(d, chord));
        }
    } else if (mode == 3) {
        // A slower line of chord tones, two notes a bar.
        for (int h = 0; h < 2; h++) {
            int d = NearestChordTone(4 + rng.Range(-2, 3), chord, h == 0);
            w.Note(2, t0 + uint32_t(h * 8) * s16, 8 * s16 - s16 / 2, st.key.Pitch(d, chord));
        }
    }
}

// One bar of drums; `fill` ends a section with toms and snare, `crash` opens one.
void PlayDrums(std::vector<std::pair<uint32_t, uint8_t>> &hits, const Style &st, uint32_t t0, int level, bool fill, bool crash) {
    const uint32_t s16 = st.beat / 4;
    const Groove &g = kGrooves[st.groove];
    for (int i = 0; i < 16; i++) {
        uint8_t bits = 0;
        if (level >= 1 && g.hat[i] == 'x') bits |= HH;
        if (level >= 2) {
            if (g.kick[i] == 'x') bits |= BD;
            if (g.snare[i] == 'x') bits |= SN;
            if (g.tom[i] == 'x') bits |= TM;
            // A ride on the quarters, where the groove leaves the toms free.
            if (i % 4 == 0 && !std::strchr(g.tom, 'x')) bits |= CY;
        } else if (level == 1 && i == 0) {
            bits |= BD;
        }
        if (fill && i >= 8) bits = uint8_t((i % 2 == 0 ? (i >= 12 ? TM : SN) : (i >= 14 ? SN : 0)) | (i == 8 ? BD : 0));
        if (crash && i == 0) bits |= CY | BD;
        if (bits) hits.push_back({t0 + uint32_t(i) * s16, bits});
    }
}

}  // namespace

std::vector<MusicCommand> MakeSong(int number, bool buildA) {
    Rng rng(uint64_t(number) * 977 + (buildA ? 1 : 2));
    const int salt = buildA ? 0 : 5;
    Style st;
    // Key, mode and tempo follow the song number so that no two songs share all three.
    const int mode = (number * 5 + salt + rng.Below(2)) % 4;
    st.key.scale = mode == 0 ? kMajor : mode == 1 ? kMinor : mode == 2 ? kDorian : kMixolydian;
    st.key.raisedSeventh = mode == 1 && rng.Chance(60);
    st.key.root = 55 + (number * 7 + salt) % 12;
    const int bpm = 84 + (number * 23 + salt * 11) % 72;
    st.beat = uint32_t(std::max(4L, 4 * std::lround(700.0 * 60.0 / bpm / 4.0)));
    constexpr int nLeads = int(sizeof kLeads / sizeof kLeads[0]);
    const int lead = (number + salt) % nLeads;
    st.leadA = &kLeads[lead];
    st.leadB = &kLeads[(lead + 1 + rng.Below(nLeads - 1)) % nLeads];
    st.bass = &kBasses[(number * 3 + salt) % 4];
    st.pad = &kPads[(number * 5 + salt + 1) % 4];
    st.counter = &kCounters[(number * 2 + salt) % 5];
    st.groove = (number * 3 + salt) % kGrooveCount;
    st.bassStyle = (number + rng.Below(4)) % 4;
    st.padStyle = rng.Chance(30) ? 1 : 0;

    // Progressions and melodies of the parts; the A part's melody comes back varied.
    const bool minorish = mode == 1 || mode == 2;
    const int nProgs = 8;
    auto prog = [&](int which, int bars) {
        const int(*table)[4] = minorish ? kMinorProgs : kMajorProgs;
        std::vector<int> c;
        for (int b = 0; b < bars; b++) c.push_back(table[which][b % 4]);
        return c;
    };
    const int pa = rng.Below(nProgs), pb = (pa + 1 + rng.Below(nProgs - 1)) % nProgs;
    const int pc = (pb + 1 + rng.Below(nProgs - 1)) % nProgs;
    std::vector<int> chordsA = prog(pa, 8), chordsB = prog(pb, 8), chordsC = prog(pc, 8);
    chordsA[7] = 4;  // the A part ends on the dominant and leads back to the tonic
    chordsB[7] = 4;
    std::vector<int> chordsA2 = chordsA;
    chordsA2[6] = 4, chordsA2[7] = 0;  // its second statement closes on the tonic
    const std::vector<MelNote> melA = Compose(rng, chordsA, 5, 14, 8);
    std::vector<MelNote> melA2 = melA;
    {
        // The second ending: the last two bars composed again towards the tonic.
        std::vector<MelNote> tail = Compose(rng, chordsA2, 5, 14, 7);
        melA2.erase(std::remove_if(melA2.begin(), melA2.end(), [](const MelNote &m) { return m.at >= 96; }), melA2.end());
        for (const MelNote &m : tail)
            if (m.at >= 96) melA2.push_back(m);
    }
    const std::vector<MelNote> melB = Compose(rng, chordsB, 7, 16, 11);
    const std::vector<MelNote> melC = Compose(rng, chordsC, 4, 12, 8);

    std::vector<int> introChords = {0, 0, chordsA[2], 4};
    std::vector<int> outroChords = {chordsC[0], chordsC[1], 3, 4};
    const Section intro{Intro, 4, introChords, {}, 1, 1, st.leadA};
    const Section a1{PartA, 8, chordsA, melA, 3, 2, st.leadA};
    const Section a2{PartA, 8, chordsA2, melA2, 2, 2, st.leadA};
    const Section b{PartB, 8, chordsB, melB, 1, 2, st.leadB};
    const Section c{Bridge, 8, chordsC, melC, 3, 1, st.leadB};
    const Section a3{PartA, 8, chordsA2, melA2, 1, 2, st.leadA};
    const Section outro{Outro, 4, outroChords, {}, 1, 1, st.leadA};
    std::vector<const Section *> form;
    switch (number % 3) {
    case 0: form = {&intro, &a1, &a2, &b, &a3, &c, &b, &a2, &outro}; break;
    case 1: form = {&intro, &a1, &b, &a2, &c, &a1, &b, &a3, &outro}; break;
    default: form = {&intro, &a1, &a2, &c, &b, &a3, &b, &a2, &outro}; break;
    }
    // Slow songs are long enough already; fast ones repeat the middle until they last over a
    // minute.
    auto ticksOf = [&](const std::vector<const Section *> &f) {
        uint32_t bars = 0;
        for (const Section *s : f) bars += uint32_t(s->bars);
        return bars * 4 * st.beat;
    };
    while (ticksOf(form) < 64 * 700) form.insert(form.end() - 1, {&b, &a3});

    Writer w;
    w.W(0, 0xBD, 0x20);  // rhythm mode, shallow vibrato and tremolo
    w.SetPatch(0, 1, *st.leadA, kLeadAtt);
    w.SetPatch(0, 2, *st.counter, kCounterAtt);
    w.SetPatch(0, 3, *st.bass, kBassAtt);
    w.SetPatch(0, 4, *st.pad, kPadAtt);
    w.SetPatch(0, 5, *st.pad, kPadAtt);
    SetDrums(w);

    std::vector<std::pair<uint32_t, uint8_t>> hits;
    const uint32_t bar = 4 * st.beat, s16 = st.beat / 4;
    uint32_t t = 0;
    const Patch *currentLead = st.leadA;
    int padTop = st.key.Pitch(4, 0);
    for (size_t si = 0; si < form.size(); si++) {
        const Section &sec = *form[si];
        const int quiet = sec.kind == Intro || sec.kind == Outro ? kIntroAtt : sec.kind == Bridge ? kBridgeAtt : 0;
        if (sec.lead != currentLead) {
            w.SetPatch(t, 1, *sec.lead, kLeadAtt + quiet);
            currentLead = sec.lead;
        } else {
            w.SetLevel(t, 1, *sec.lead, kLeadAtt + quiet);
        }
        w.SetLevel(t, 2, *st.counter, kCounterAtt + quiet);
        w.SetLevel(t, 3, *st.bass, kBassAtt + quiet);
        w.SetLevel(t, 4, *st.pad, kPadAtt + quiet);
        w.SetLevel(t, 5, *st.pad, kPadAtt + quiet);
        w.W(t, 0x40 + kSlot[7], std::min(63, kHatLevel + quiet));
        w.W(t, 0x43 + kSlot[7], std::min(63, kSnareLevel + quiet));
        for (int bi = 0; bi < sec.bars; bi++) {
            const uint32_t t0 = t + uint32_t(bi) * bar;
            const int chord = sec.chords[size_t(bi)];
            const int next = bi + 1 < sec.bars ? sec.chords[size_t(bi + 1)]
                                               : form[(si + 1) % form.size()]->chords[0];
            PlayBass(w, st, rng, t0, chord, next);
            PlayChord(w, st, t0, chord, 16, padTop);
            PlayCounter(w, st, rng, t0, chord, sec.counter, sec, bi);
            const bool lastBar = bi == sec.bars - 1;
            PlayDrums(hits, st, t0, sec.drums, lastBar && sec.kind != Outro, bi == 0 && sec.kind != Intro);
        }
        for (const MelNote &m : sec.melody) {
            const int chord = sec.chords[size_t(m.at / 16)];
            w.Note(1, t + uint32_t(m.at) * s16, uint32_t(m.len) * s16 - s16 / 3, st.key.Pitch(m.degree, chord));
        }
        t += uint32_t(sec.bars) * bar;
    }
    // Drum strikes: the bits go on for half a sixteenth and off again, so every strike starts
    // its drum afresh.
    for (const auto &[at, bits] : hits) {
        w.W(at, 0xBD, 0x20 | bits);
        w.W(at + std::max<uint32_t>(1, s16 / 2), 0xBD, 0x20);
    }
    return w.Commands(t);
}

}  // namespace mkdata
