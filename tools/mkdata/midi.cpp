// Songs and standard MIDI files. The reader goes through a cursor that knows how much is left, and
// caps the events it keeps, so no file can make it read past its end or grow without bound.
#include "midi.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

namespace mkdata {

namespace {

// Operator slots of voices 0-8: the modulator's register offset; the carrier's is 3 more.
constexpr int kSlot[9] = {0, 1, 2, 8, 9, 10, 16, 17, 18};
// The order matches an instrument's bytes: 0-4 for the modulator and 5-9 for the carrier, so entry
// 1 (0x40) is the level, bytes 1 and 6.
constexpr int kOperatorRegs[5] = {0x20, 0x40, 0x60, 0x80, 0xE0};
// Counted from 0 as in a status byte; it is the channel usually called 10.
constexpr int kDrumChannel = 9;
// Bits of register 0xBD in the bank's drum order: bass, snare, tom, cymbal, hihat.
constexpr uint8_t kDrumBit[kDrumCount] = {0x10, 0x08, 0x04, 0x02, 0x01};
constexpr int kDrumVelocity = 100;
constexpr int kMidiDivision = 350;            // ticks a quarter; at 500000 us a quarter, 700 a second
constexpr size_t kMaxMidiEvents = 1u << 20;   // more than any song holds writes for
// A command takes four bytes, so 16383 commands are 65532 bytes, the most whole commands that fit
// in 16 bits.
constexpr size_t kMaxSongCommands = 16383;    // a song's length word counts bytes

// Takes a frequency number above 0, since the logarithm of 0 has no value; SongNotes checks this
// first. 580 at block 4 is about 440 Hz, key 69.
int KeyOfPitch(int fnum, int block) {
    const double hz = fnum * 49716.0 / std::pow(2.0, 20 - block);
    return std::clamp(int(std::lround(69 + 12 * std::log2(hz / 440.0))), 0, 127);
}

// The chip's frequency number and block nearest a key.
void PitchOfKey(int key, int &fnum, int &block) {
    // The lowest block whose frequency number fits in ten bits gives the finest pitch steps. For
    // key 69 blocks 0 to 3 give 9280, 4640, 2320 and 1160, all too large, and block 4 gives 580.
    const double hz = 440.0 * std::pow(2.0, (key - 69) / 12.0);
    block = 0;
    while (block < 7 && hz * std::pow(2.0, 20 - block) / 49716.0 > 1023) block++;
    // The upper clamp matters only at block 7: key 114 still fits at about 975, while keys 115 to
    // 127 all get 1023.
    fnum = std::clamp(int(std::lround(hz * std::pow(2.0, 20 - block) / 49716.0)), 1, 1023);
}

// How far an instrument on the chip lies from a bank instrument; the carrier's output level is
// loudness, not timbre, and is left out.
int Distance(const ChipInstrument &a, const ChipInstrument &b) {
    int d = 0;
    // Byte 6 is skipped whole, its two top bits included, so instruments that differ only there
    // are at distance 0.
    for (size_t i = 0; i < a.size(); i++)
        if (i != 6) d += std::abs(int(a[i]) - int(b[i]));
    return d;
}

int NearestProgram(const ChipInstrument &inst, const InstrumentBank &bank) {
    // At equal distance the lower program number stays, because only a strictly smaller distance
    // replaces it.
    int best = 0, bestDistance = 1 << 30;
    for (int p = 0; p < 128; p++) {
        const int d = Distance(inst, bank.program[size_t(p)]);
        if (d < bestDistance) best = p, bestDistance = d;
    }
    return best;
}

// Velocity from the carrier's attenuation beyond the bank instrument's, in steps of 4; at most 31
// steps, so that the velocity turns back into the same attenuation.
int VelocityOf(int carrierLevel, const ChipInstrument &inst) {
    // A carrier level of 30 against a bank level of 20 is 10 steps, velocity 87. A carrier louder
    // than the bank's gives 127. Capping at 31 steps leaves velocity 3; one step more would go
    // below 0.
    const int att = std::clamp(carrierLevel - (inst[6] & 63), 0, 31);
    return 127 - 4 * att;
}

// The inverse of VelocityOf: 87 gives 40 / 4 = 10 again. The division rounds down, so 124 to 127
// all mean no attenuation, and velocity 1 gives 31.
int AttenuationOf(int velocity) { return (127 - std::clamp(velocity, 1, 127)) / 4; }

// ---- Bank text ----------------------------------------------------------------------------------

bool HexBytes(std::istringstream &in, uint8_t *out, int n) {
    for (int i = 0; i < n; i++) {
        std::string w;
        // Two characters at most keep the value within a byte, and a sign such as "-1" still fails
        // the range test below. On failure the bytes already read stay in out.
        if (!(in >> w) || w.size() > 2) return false;
        char *end = nullptr;
        const long v = std::strtol(w.c_str(), &end, 16);
        if (*end || v < 0 || v > 255) return false;
        out[i] = uint8_t(v);
    }
    return true;
}

// ---- MIDI reading -------------------------------------------------------------------------------

// Bytes still unread and the position: no read runs past the end.
struct Cursor {
    const uint8_t *p;
    // Moves in step with p, so that p + left stays the end of the range.
    size_t left;
    // Once false it stays false, and reads past the end give 0, so a caller can read several
    // fields and test this once.
    bool ok = true;
    uint32_t Byte() {
        if (!left) return ok = false, 0;
        left--;
        return *p++;
    }
    // Most significant byte first, for n up to 4.
    uint32_t Be(int n) {
        uint32_t v = 0;
        for (int i = 0; i < n; i++) v = v << 8 | Byte();
        return v;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    uint32_t Vlq() {
        // The bytes 0x81 0x48 give 1 << 7 | 0x48 = 200. A fourth byte that still has its top bit
        // set fails the cursor. At the end of the data Byte gives 0, which also ends the loop.
        uint32_t v = 0;
        for (int i = 0; i < 4; i++) {
            const uint32_t b = Byte();
            v = v << 7 | (b & 0x7F);
            if (!(b & 0x80)) return v;
        }
        return ok = false, 0;
    }
    void Skip(size_t n) {
        if (n > left) ok = false, n = left;
        p += n, left -= n;
    }
};

// ReadTrack keeps only note-off, note-on and program change; b is 0 for a program change.
struct MidiEvent {
    uint64_t tick;
    uint8_t status, a, b;  // channel messages only: status with its channel
};

// What ReadMidi gathers from all tracks. The division is ticks a quarter or, with bit 15 set, a
// negative frame rate in the high byte and ticks a frame in the low one.
struct MidiFile {
    int division = 0;
    std::vector<MidiEvent> events;                       // every track's, in order of tick then file
    std::vector<std::pair<uint64_t, uint32_t>> tempos;   // tick, microseconds a quarter
    uint64_t end = 0;                                    // the latest end of a track
};

constexpr uint64_t kMaxTick = 0xFFFFFFFFu;

// Works on its own copy of the cursor, so the caller's position does not move and ReadMidi must
// skip the chunk itself. Events and tempos are appended to what earlier tracks left in f.
bool ReadTrack(Cursor c, MidiFile &f, std::string &error) {
    uint64_t tick = 0;
    uint8_t running = 0;
    while (c.left) {
        tick += c.Vlq();
        // Tested at every event: a single step adds less than 2^28, so the 64-bit sum cannot
        // overflow before the limit stops it.
        if (!c.ok || tick > kMaxTick) return error = "a track's times run past its end or past 2^32 ticks", false;
        uint32_t status = c.Byte();
        if (status < 0x80) {
            if (!running) return error = "a track uses running status before any status byte", false;
            c.p--, c.left++;  // the byte read is the first data byte
            status = running;
        }
        if (status == 0xFF) {
            // Meta and system-exclusive events cancel running status, so the next channel message
            // must bring its own status byte.
            running = 0;
            const uint32_t type = c.Byte(), len = c.Vlq();
            if (!c.ok || len > c.left) return error = "a meta event runs past the end of its track", false;
            if (type == 0x51 && len == 3) f.tempos.push_back({tick, c.Be(3)});
            else c.Skip(len);
            // The tick already includes the delta before the end-of-track event, so silence after
            // the last note counts. Bytes after this event are ignored.
            if (type == 0x2F) break;
        } else if (status == 0xF0 || status == 0xF7) {
            running = 0;
            const uint32_t len = c.Vlq();
            if (!c.ok || len > c.left) return error = "a system-exclusive event runs past the end of its track", false;
            c.Skip(len);
        } else if (status >= 0xF0) {
            return error = "a track holds a system message that belongs to no file", false;
        } else {
            running = uint8_t(status);
            // Program change and channel pressure carry one data byte, the other channel messages
            // two. The declaration reads a before b, as the file stores them.
            const uint32_t kind = status & 0xF0, a = c.Byte(), b = (kind == 0xC0 || kind == 0xD0) ? 0 : c.Byte();
            if (!c.ok) return error = "an event runs past the end of its track", false;
            if (a > 127 || b > 127) return error = "an event's data byte is above 127", false;
            // Aftertouch, controllers and pitch bend are read, to keep the position right, and
            // then dropped.
            if (kind == 0x80 || kind == 0x90 || kind == 0xC0) {
                // f.events is shared by the tracks, so the limit holds for the whole file.
                if (f.events.size() >= kMaxMidiEvents) return error = "the file holds more notes than a song can", false;
                f.events.push_back({tick, uint8_t(status), uint8_t(a), uint8_t(b)});
            }
        }
        if (!c.ok) return error = "a track ends in the middle of an event", false;
    }
    f.end = std::max(f.end, tick);
    return true;
}

// Reads the header, then each track chunk, then merges the tracks by time. On failure f may be
// partly filled, and only error is of use.
bool ReadMidi(const MidiBytes &bytes, MidiFile &f, std::string &error) {
    Cursor c{bytes.data(), bytes.size()};
    if (c.Be(4) != 0x4D546864) return error = "not a MIDI file: no MThd header", false;
    const uint32_t headLen = c.Be(4);
    if (!c.ok || headLen < 6 || headLen > c.left) return error = "the MThd header is cut short", false;
    const uint32_t format = c.Be(2), tracks = c.Be(2);
    f.division = int(c.Be(2));
    // A header longer than six bytes is legal; the extra bytes are passed over.
    c.Skip(headLen - 6);
    if (format > 1) return error = "a MIDI file of type " + std::to_string(format) + ": only types 0 and 1 hold one song", false;
    if (f.division == 0 || (f.division & 0x8000 && (f.division & 0xFF) == 0))
        return error = "the MThd header gives no time division", false;
    if (f.division & 0x8000) {
        // The high byte is a negative frame rate: 0xE728 is -25, so 25 frames a second with 40
        // ticks each, 1000 ticks a second.
        const int fps = -int8_t(f.division >> 8);
        if (fps != 24 && fps != 25 && fps != 29 && fps != 30) return error = "the MThd header gives an unknown frame rate", false;
    }
    uint32_t found = 0;
    // Chunks of other kinds are skipped and not counted. Reading stops once the header's number of
    // tracks is found, and a file with fewer passes if it has at least one.
    while (c.left && found < tracks) {
        const uint32_t id = c.Be(4), len = c.Be(4);
        if (!c.ok || len > c.left) return error = "a chunk runs past the end of the file", false;
        if (id == 0x4D54726B) {
            found++;
            // The track's cursor covers only its own chunk, so a bad length inside it cannot reach
            // into the next one.
            if (!ReadTrack(Cursor{c.p, len}, f, error)) return false;
        }
        c.Skip(len);
    }
    if (!found) return error = "the file holds no track", false;
    // The sort must be stable: a program change and the note it applies to often share a tick, and
    // swapping them would give the note the wrong instrument.
    std::stable_sort(f.events.begin(), f.events.end(), [](const MidiEvent &x, const MidiEvent &y) { return x.tick < y.tick; });
    std::stable_sort(f.tempos.begin(), f.tempos.end());
    return true;
}

// MIDI ticks to song ticks through the tempo map (or the frame rate).
class TimeMap {
  public:
    explicit TimeMap(const MidiFile &f) : f_(f) {}
    // Adds up the stretches between tempo changes from the start of the file on every call and
    // rounds once at the end, so rounding errors do not build up from event to event. At 480 ticks
    // a quarter and the default tempo, tick 960 is one second, or kSongTickRate song ticks.
    bool ToSong(uint64_t tick, uint32_t &out) const {
        long double us = 0;
        if (f_.division & 0x8000) {
            const int fps = -int8_t(f_.division >> 8);
            // A rate of 29 stands for the drop-frame rate of 29.97 frames a second.
            const long double perSecond = (fps == 29 ? 29.97L : fps) * (f_.division & 0xFF);
            us = tick * 1e6L / perSecond;
        } else {
            uint64_t at = 0;
            // The tempo that holds until the first tempo event, 120 quarters a minute.
            uint32_t tempo = 500000;
            for (const auto &[t, v] : f_.tempos) {
                if (t >= tick) break;
                us += (long double)(t - at) * tempo / f_.division;
                at = t, tempo = v;
            }
            us += (long double)(tick - at) * tempo / f_.division;
        }
        const long double song = std::round(us * kSongTickRate / 1e6L);
        // Tested before the cast, because converting a value that does not fit in 32 bits is
        // undefined.
        if (song > 0xFFFFFFF0u) return false;
        out = uint32_t(song);
        return true;
    }

  private:
    // Only a reference: the MidiFile must outlive the map.
    const MidiFile &f_;
};

// ---- MIDI writing -------------------------------------------------------------------------------

void PutVlq(MidiBytes &out, uint32_t v) {
    // Groups of seven bits are collected lowest first and written out in reverse; five hold any
    // 32-bit value. 200 is stored as 0x48, 0x81 and written as 0x81 0x48.
    uint8_t buf[5];
    int n = 0;
    buf[n++] = v & 0x7F;
    while (v >>= 7) buf[n++] = uint8_t(0x80 | (v & 0x7F));
    while (n) out.push_back(buf[--n]);
}

void PutBe(MidiBytes &out, uint32_t v, int n) {
    for (int i = n - 1; i >= 0; i--) out.push_back(uint8_t(v >> (8 * i)));
}

struct TrackEvent {
    uint32_t tick;
    int order;  // at one tick, the order the song plays them in
    uint8_t status, a, b;
};

// A time of at most 2^28 - 1 ticks, the most four bytes carry; longer ones go in steps, each
// ending in an empty text event.
void PutDelta(MidiBytes &body, uint32_t delta) {
    constexpr uint32_t kMaxDelta = 0x0FFFFFFF;
    // Each step takes kMaxDelta off the time; a delta of exactly kMaxDelta needs no extra event.
    for (; delta > kMaxDelta; delta -= kMaxDelta) {
        PutVlq(body, kMaxDelta);
        body.insert(body.end(), {0xFF, 0x01, 0x00});
    }
    PutVlq(body, delta);
}

// Sorts its own copy of the events and builds the body first, since the chunk's length comes
// before it. The head goes in front as it is and must bring its own delta time. No event may lie
// after end, or the last unsigned difference would wrap.
void PutTrack(MidiBytes &out, std::vector<TrackEvent> ev, uint32_t end, const MidiBytes &head = {}) {
    std::stable_sort(ev.begin(), ev.end(), [](const TrackEvent &x, const TrackEvent &y) {
        return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
    });
    MidiBytes body = head;
    uint32_t at = 0;
    for (const TrackEvent &e : ev) {
        PutDelta(body, e.tick - at);
        at = e.tick;
        body.push_back(e.status);
        body.push_back(e.a);
        // A program change has one data byte; writing b as well would shift everything after it.
        if ((e.status & 0xF0) != 0xC0) body.push_back(e.b);
    }
    // Puts the end of the track at the song's end, so trailing silence survives a trip through
    // MIDI and back.
    PutDelta(body, end - at);
    body.insert(body.end(), {0xFF, 0x2F, 0x00});
    PutBe(out, 0x4D54726B, 4);
    PutBe(out, uint32_t(body.size()), 4);
    out.insert(out.end(), body.begin(), body.end());
}

// ---- Song writing -------------------------------------------------------------------------------

struct Write {
    uint32_t tick;
    int order;
    uint8_t reg, value;
};

// Collects register writes with their song ticks; Commands then sorts them and turns them into
// commands of register, value and a two-byte wait.
class SongWriter {
  public:
    // The count so far becomes the order, so writes at one tick reach the chip in the order of the
    // calls.
    void W(uint32_t t, int reg, int value) { w_.push_back({t, int(w_.size()), uint8_t(reg), uint8_t(value)}); }

    // Loads all eleven registers of a voice, with att added to the level of what is heard. A level
    // of 20 with att 10 becomes 30, capped at 63, and the two top bits of that byte stay as they
    // were.
    void Instrument(uint32_t t, int voice, const ChipInstrument &inst, int att) {
        for (int op = 0; op < 2; op++)
            for (int r = 0; r < 5; r++) {
                int v = inst[size_t(op * 5 + r)];
                // Loudness: the carrier's level, and the modulator's too when both are heard.
                if (r == 1 && (op == 1 || (inst[10] & 1))) v = std::min(63, (v & 63) + att) | (v & 0xC0);
                // Voice 4's carrier level, for example, goes to 0x40 + 9 + 3 = 0x4C.
                W(t, kOperatorRegs[r] + kSlot[voice] + 3 * op, v);
            }
        W(t, 0xC0 + voice, inst[10]);
    }

    // Needs end to be no earlier than the last write. Time before the first write has no place in
    // the format, so the first write must be at tick 0, as MidiToSong makes it.
    bool Commands(uint32_t end, std::vector<uint8_t> &out, std::string &error) {
        std::stable_sort(w_.begin(), w_.end(), [](const Write &x, const Write &y) {
            return x.tick != y.tick ? x.tick < y.tick : x.order < y.order;
        });
        // A wait holds at most 65535 ticks: longer silences get a write that changes nothing.
        std::vector<Write> all;
        uint32_t last = 0;
        // The last value given to 0xBD. Fillers repeat it, so they neither strike nor release a
        // drum.
        uint8_t bdNow = 0;
        // A silence of 150000 ticks gets fillers at 65535 and 131070, leaving a wait of 18930.
        auto fill = [&](uint32_t upto) {
            while (upto - last > 65535) last += 65535, all.push_back({last, 0, 0xBD, bdNow});
        };
        for (const Write &x : w_) {
            fill(x.tick);
            all.push_back(x);
            last = x.tick;
            if (x.reg == 0xBD) bdNow = x.value;
        }
        fill(end);
        // Counted after the fillers are in, since they take up room in the song too.
        if (all.size() > kMaxSongCommands)
            return error = "the song needs " + std::to_string(all.size()) + " register writes, more than the 16383 a song holds", false;
        out.clear();
        for (size_t i = 0; i < all.size(); i++) {
            // A command's wait follows its write, so the last one waits until end. The fillers
            // keep each wait within the two bytes written below, low byte first.
            const uint32_t next = i + 1 < all.size() ? all[i + 1].tick : end;
            out.push_back(all[i].reg);
            out.push_back(all[i].value);
            const uint32_t wait = next - all[i].tick;
            out.push_back(uint8_t(wait));
            out.push_back(uint8_t(wait >> 8));
        }
        return true;
    }

  private:
    std::vector<Write> w_;
};

}  // namespace

// ---- Bank ---------------------------------------------------------------------------------------

bool ParseInstrumentBank(const std::string &text, InstrumentBank &bank, std::string &error) {
    // The bank is cleared first and filled line by line, so after a failure it holds only part of
    // the text.
    bank = InstrumentBank{};
    // -1 marks a key that plays no drum and, below, a drum that has no key yet.
    bank.drumOf.fill(-1);
    bank.drumKey.fill(-1);
    static const char *const drumNames[kDrumCount] = {"bass", "snare", "tom", "cymbal", "hihat"};
    // Which rhythm lines were seen: bass at 0, the four single-operator drums at 1 to 4, pitch at
    // 5.
    bool rhythm[6] = {};
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        number++;
        const std::string at = "line " + std::to_string(number) + ": ";
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#') continue;
        if (word == "program") {
            std::string range;
            int first = 0, last = 0;
            ChipInstrument inst{};
            if (!(in >> range) || std::sscanf(range.c_str(), "%d-%d", &first, &last) != 2 || first < 1 || last > 128 || first > last ||
                !HexBytes(in, inst.data(), 11))
                return error = at + "expected \"program FIRST-LAST\" (1 to 128) and 11 hexadecimal bytes", false;
            // The text counts programs from 1 and the bank from 0: "1-8" fills 0 to 7. Where
            // ranges overlap, the later line wins.
            for (int p = first - 1; p < last; p++) bank.program[size_t(p)] = inst, bank.programSet[size_t(p)] = true;
        } else if (word == "drum") {
            std::string name;
            in >> name;
            const int d = int(std::find(drumNames, drumNames + kDrumCount, name) - drumNames);
            if (d == kDrumCount) return error = at + "the drums are bass, snare, tom, cymbal and hihat", false;
            int key;
            while (in >> key) {
                if (key < 0 || key > 127) return error = at + "a drum key lies outside 0..127", false;
                bank.drumOf[size_t(key)] = d;
                // The first key listed for a drum is the one SongNotes reports for it; the others
                // only lead to the drum when MIDI is read.
                if (bank.drumKey[size_t(d)] < 0) bank.drumKey[size_t(d)] = key;
            }
            // The loop above stops at the end of the line or at a word that is no number; only the
            // first is accepted.
            if (!in.eof() || bank.drumKey[size_t(d)] < 0) return error = at + "expected \"drum NAME KEY...\"", false;
        } else if (word == "rhythm") {
            std::string name;
            in >> name;
            bool ok;
            if (name == "bass") ok = HexBytes(in, bank.bassDrum.data(), 11), rhythm[0] = true;
            else if (name == "pitch") ok = HexBytes(in, bank.drumPitch.data(), 6), rhythm[5] = true;
            else {
                // This order is that of the operator slots in MidiToSong and differs from
                // drumNames; changing one without the other would load drums into the wrong slots.
                static const char *const ops[4] = {"hihat", "snare", "tom", "cymbal"};
                const int o = int(std::find(ops, ops + 4, name) - ops);
                if (o == 4) return error = at + "the rhythm lines are bass, hihat, snare, tom, cymbal and pitch", false;
                ok = HexBytes(in, bank.drumOperator[size_t(o)].data(), 5), rhythm[1 + o] = true;
            }
            if (!ok) return error = at + "a rhythm line holds hexadecimal bytes: 11 for bass, 6 for pitch, 5 for the others", false;
        } else {
            return error = at + "expected \"program\", \"drum\" or \"rhythm\"", false;
        }
    }
    // With every program set, every drum keyed and the rhythm section whole, the conversions can
    // use the bank without testing for gaps.
    for (int p = 0; p < 128; p++)
        if (!bank.programSet[size_t(p)]) return error = "program " + std::to_string(p + 1) + " has no instrument", false;
    for (int d = 0; d < kDrumCount; d++)
        if (bank.drumKey[size_t(d)] < 0) return error = std::string("the ") + drumNames[d] + " drum has no key", false;
    for (bool r : rhythm)
        if (!r) return error = "the rhythm section needs its bass, hihat, snare, tom, cymbal and pitch lines", false;
    return true;
}

// ---- Song to notes ------------------------------------------------------------------------------

std::vector<SongNote> SongNotes(const std::vector<uint8_t> &commands, const InstrumentBank &bank, uint32_t *endOut) {
    // A copy of the chip's registers as the commands leave them. Notes are read from it at the
    // moment a voice is keyed on.
    std::array<uint8_t, 256> regs{};
    struct Open {
        bool on = false;
        size_t opened = 0;  // notes struck before it: the song's order within a tick
        SongNote note;
    };
    std::vector<Open> closed;
    std::array<Open, 9> voices{};
    std::array<Open, kDrumCount> drums{};
    // A voice mostly strikes note after note on one instrument: its nearest program is kept.
    std::array<ChipInstrument, 9> lastInst{};
    std::array<int, 9> lastProgram;
    lastProgram.fill(-1);
    size_t struck = 0;
    // Does nothing for a voice that is silent, so it can be called on all of them at the end.
    auto close = [&](Open &o, uint32_t t) {
        if (!o.on) return;
        o.on = false;
        o.note.length = t - o.note.start;
        closed.push_back(o);
    };
    uint32_t t = 0;
    for (size_t i = 0; i + 4 <= commands.size(); i += 4) {
        const uint8_t reg = commands[i], value = commands[i + 1];
        const uint16_t wait = uint16_t(commands[i + 2] | commands[i + 3] << 8);
        // In rhythm mode voices 6 to 8 belong to the drums, and writes to 0xB6-0xB8 only set their
        // pitch.
        const bool rhythmMode = regs[0xBD] & 0x20;
        regs[reg] = value;
        if (reg >= 0xB0 && reg <= 0xB8 && !(rhythmMode && reg >= 0xB6)) {
            const int v = reg - 0xB0;
            // With 0x44 in the low register, a value of 0x32 gives number 0x244 = 580, block 4 and
            // the key-on bit: key 69.
            const int fnum = regs[0xA0 + v] | (value & 3) << 8, block = (value >> 2) & 7;
            const bool on = value & 0x20 && fnum;
            const int key = fnum ? KeyOfPitch(fnum, block) : 0;
            Open &o = voices[size_t(v)];
            // A new key without a key-off ends the old note and starts another below; a rewrite
            // that gives the same key leaves the note sounding.
            if (o.on && (!on || key != o.note.key)) close(o, t);
            if (on && !o.on) {
                ChipInstrument inst;
                for (int op = 0; op < 2; op++)
                    for (int r = 0; r < 5; r++) inst[size_t(op * 5 + r)] = regs[size_t(kOperatorRegs[r] + kSlot[v] + 3 * op)];
                inst[10] = regs[size_t(0xC0 + v)];
                // The search over 128 programs runs again only when one of the eleven bytes has
                // changed, the level included.
                if (lastProgram[size_t(v)] < 0 || inst != lastInst[size_t(v)])
                    lastInst[size_t(v)] = inst, lastProgram[size_t(v)] = NearestProgram(inst, bank);
                const int program = lastProgram[size_t(v)];
                o.on = true, o.opened = struck++;
                o.note = {t, 0, v, key, program, VelocityOf(inst[6] & 63, bank.program[size_t(program)])};
            }
        } else if (reg == 0xBD) {
            // One write can strike and release several drums. A bit that stays set continues the
            // same stroke, and clearing 0x20 ends them all.
            for (int d = 0; d < kDrumCount; d++) {
                const bool on = (value & 0x20) && (value & kDrumBit[d]);
                Open &o = drums[size_t(d)];
                if (o.on && !on) close(o, t);
                // Voice -1 marks a drum. Its velocity is fixed, as the drums' levels are not read.
                if (on && !o.on) o.on = true, o.opened = struck++, o.note = {t, 0, -1, bank.drumKey[size_t(d)], 0, kDrumVelocity};
            }
        }
        t += wait;
    }
    // Notes still held when the commands run out end at the song's end.
    for (Open &o : voices) close(o, t);
    for (Open &o : drums) close(o, t);
    // Notes were stored in the order they ended. The count in opened differs for each note, so no
    // two compare equal and the sort need not be stable.
    std::sort(closed.begin(), closed.end(), [](const Open &a, const Open &b) {
        return a.note.start != b.note.start ? a.note.start < b.note.start
               : a.note.voice != b.note.voice ? a.note.voice < b.note.voice
                                              : a.opened < b.opened;
    });
    std::vector<SongNote> notes;
    for (const Open &o : closed) notes.push_back(o.note);
    if (endOut) *endOut = t;
    return notes;
}

// ---- Song to MIDI -------------------------------------------------------------------------------

MidiBytes SongToMidi(const std::vector<uint8_t> &commands, const InstrumentBank &bank) {
    uint32_t end = 0;
    const std::vector<SongNote> notes = SongNotes(commands, bank, &end);
    std::map<int, std::vector<TrackEvent>> tracks;  // by voice, drums (-1) last
    std::map<int, int> program;
    // When a note ends at the tick where its voice strikes the next, the earlier note's off (order
    // + 2) sorts before the later one's program and on.
    int order = 0;  // at one tick, a voice's events keep the song's order: a note's program, on, off
    for (const SongNote &n : notes) {
        // Voices 0 to 8 take the channels of the same number, which leaves 9 free for the drums.
        const uint8_t ch = uint8_t(n.voice < 0 ? kDrumChannel : n.voice);
        std::vector<TrackEvent> &ev = tracks[n.voice < 0 ? 99 : n.voice];
        if (n.voice >= 0 && (!program.count(n.voice) || program[n.voice] != n.program)) {
            program[n.voice] = n.program;
            ev.push_back({n.start, order, uint8_t(0xC0 | ch), uint8_t(n.program), 0});
        }
        ev.push_back({n.start, order + 1, uint8_t(0x90 | ch), uint8_t(n.key), uint8_t(n.velocity)});
        ev.push_back({n.start + n.length, order + 2, uint8_t(0x80 | ch), uint8_t(n.key), 0});
        order += 3;
    }
    MidiBytes out;
    PutBe(out, 0x4D546864, 4);
    PutBe(out, 6, 4);
    PutBe(out, 1, 2);
    // One more than the voices in use, for the tempo track.
    PutBe(out, uint32_t(tracks.size() + 1), 2);
    PutBe(out, kMidiDivision, 2);
    // The tempo track: 500000 microseconds a quarter.
    PutTrack(out, {}, end, {0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20});
    for (const auto &[voice, ev] : tracks) PutTrack(out, ev, end);
    return out;
}

// ---- MIDI to song -------------------------------------------------------------------------------

bool MidiToSong(const MidiBytes &midi, const InstrumentBank &bank, std::vector<uint8_t> &commands, std::string &warnings,
                std::string &error) {
    MidiFile f;
    if (!ReadMidi(midi, f, error)) return false;
    const TimeMap time(f);
    // The notes are scanned before anything is written, because drums anywhere in the file take
    // voices 6 to 8 from the first tick. A note-on with velocity 0 is a note-off and does not
    // count.
    bool rhythm = false, anyNote = false;
    for (const MidiEvent &e : f.events)
        if ((e.status & 0xF0) == 0x90 && e.b) {
            anyNote = true;
            if ((e.status & 0x0F) == kDrumChannel) rhythm = true;
        }
    if (!anyNote) return error = "the MIDI file plays no notes", false;
    const int voiceCount = rhythm ? 6 : 9;

    SongWriter w;
    // Mirrors register 0xBD from here on: the rhythm bit, plus the bits of the drums now sounding.
    uint8_t bd = rhythm ? 0x20 : 0x00;
    w.W(0, 0xBD, bd);
    if (rhythm) {
        w.Instrument(0, 6, bank.bassDrum, 0);
        // Voice 7: hi-hat on the modulator slot, snare on the carrier; voice 8: tom and cymbal.
        const int slots[4] = {kSlot[7], kSlot[7] + 3, kSlot[8], kSlot[8] + 3};
        for (int o = 0; o < 4; o++)
            for (int r = 0; r < 5; r++) w.W(0, kOperatorRegs[r] + slots[o], bank.drumOperator[size_t(o)][size_t(r)]);
        // The six bytes are low and high pitch registers in turn for voices 6, 7 and 8; byte 3
        // goes to 0xB6 + 1 = 0xB7.
        for (int i = 0; i < 6; i++) w.W(0, (i % 2 ? 0xB6 : 0xA6) + i / 2, bank.drumPitch[size_t(i)]);
    }
    struct Voice {
        bool busy = false;
        int channel = -1, key = 0, program = -1, att = -1;  // the note sounding, the instrument loaded
        uint32_t freeSince = 0;
    };
    std::array<Voice, 9> voices{};
    std::array<int, 16> programOf{};
    size_t dropped = 0, noDrum = 0;
    uint32_t end = 0;
    if (!time.ToSong(f.end, end)) return error = "the MIDI file lasts longer than a song can", false;

    // Clears the key-on bit but writes the same block and frequency bits again, so the pitch holds
    // while the note fades. Channel, program and loudness stay in the voice for the next choice.
    auto release = [&](Voice &v, int index, uint32_t t) {
        int fnum, block;
        PitchOfKey(v.key, fnum, block);
        w.W(t, 0xB0 + index, (block << 2) | (fnum >> 8));
        v.busy = false;
        v.freeSince = t;
    };
    for (const MidiEvent &e : f.events) {
        uint32_t t;
        if (!time.ToSong(e.tick, t)) return error = "the MIDI file lasts longer than a song can", false;
        const int kind = e.status & 0xF0, ch = e.status & 0x0F;
        if (kind == 0xC0) {
            // Applies to later notes only; those already sounding keep the instrument they were
            // struck with.
            programOf[size_t(ch)] = e.a;
            continue;
        }
        const bool on = kind == 0x90 && e.b;
        if (ch == kDrumChannel) {
            const int d = bank.drumOf[e.a];
            if (d < 0) {
                // Counts strikes only, not their note-offs.
                noDrum += on;
                continue;
            }
            const bool was = bd & kDrumBit[d];
            if (on && was) w.W(t, 0xBD, bd &= uint8_t(~kDrumBit[d]));  // struck again: it must go off first
            if (on) bd |= kDrumBit[d];
            else bd &= uint8_t(~kDrumBit[d]);
            // A note-off for a drum that is already silent costs no command.
            if (on || was) w.W(t, 0xBD, bd);
            continue;
        }
        // A note-off, or a note struck again on its key: the voice sounding it lets go.
        for (int i = 0; i < voiceCount; i++)
            if (voices[size_t(i)].busy && voices[size_t(i)].channel == ch && voices[size_t(i)].key == e.a) release(voices[size_t(i)], i, t);
        if (!on) continue;
        // The voice of the channel's own number when it is free; else the free voice that last
        // played this channel and program; else the voice free the longest.
        const int program = programOf[size_t(ch)];
        // With drums present a channel of 6 or above has no voice of its own and goes straight to
        // the search.
        int pick = ch < voiceCount && !voices[size_t(ch)].busy ? ch : -1;
        // The first pass takes only free voices that last held this channel and program; the
        // second takes any free voice. Both prefer the one free longest, and the lower number on a
        // tie.
        for (int pass = 0; pass < 2 && pick < 0; pass++)
            for (int i = 0; i < voiceCount; i++) {
                const Voice &v = voices[size_t(i)];
                if (v.busy || (pass == 0 && (v.channel != ch || v.program != program))) continue;
                if (pick < 0 || v.freeSince < voices[size_t(pick)].freeSince) pick = i;
            }
        if (pick < 0) {
            dropped++;
            continue;
        }
        Voice &v = voices[size_t(pick)];
        const int att = AttenuationOf(e.b);
        // Reloading an instrument costs eleven commands, so it is done only when the program or
        // loudness differs from what the voice holds, and before the key-on below.
        if (v.program != program || v.att != att) w.Instrument(t, pick, bank.program[size_t(program)], att);
        int fnum, block;
        PitchOfKey(e.a, fnum, block);
        w.W(t, 0xA0 + pick, fnum & 0xFF);
        // Comes after the low pitch byte because this write starts the note, which must find its
        // full pitch in place.
        w.W(t, 0xB0 + pick, 0x20 | (block << 2) | (fnum >> 8));
        v = {true, ch, e.a, program, att, v.freeSince};
    }
    // The loop point: every voice and drum falls silent.
    for (int i = 0; i < voiceCount; i++)
        if (voices[size_t(i)].busy) release(voices[size_t(i)], i, end);
    // Clears the five drum bits and keeps the rhythm bit, so the song can start over in the same
    // mode.
    if (bd & 0x1F) w.W(end, 0xBD, bd &= 0x20);
    if (dropped)
        warnings += std::to_string(dropped) + " note" + (dropped == 1 ? "" : "s") + " dropped: more than " +
                    std::to_string(voiceCount) + " notes at once, and a note finding every voice sounding gives way\n";
    if (noDrum) warnings += std::to_string(noDrum) + " drum note" + (noDrum == 1 ? "" : "s") + " left out: no drum of the bank plays their key\n";
    return w.Commands(end, commands, error);
}

}  // namespace mkdata
