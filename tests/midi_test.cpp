// Songs and MIDI files: every song of the build goes to MIDI and back to the same notes; a MIDI
// file written by a common tool packs to the notes it holds, by the stated voice and drop rules,
// and plays; damaged files and banks are refused with their reason.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "audio_writer.h"
#include "dataset.h"
#include "midi.h"
#include "opl/opl.h"
#include "songs.h"
#include "talvorn.h"

using namespace mkdata;

namespace {

InstrumentBank Bank() {
    InstrumentBank bank;
    std::string error;
    EXPECT_TRUE(ParseInstrumentBank(DefaultInstrumentBankText(), bank, error)) << error;
    return bank;
}

std::vector<uint8_t> Commands(const std::vector<audiowriter::MusicCommand> &song) {
    std::vector<uint8_t> c;
    for (const auto &m : song) c.insert(c.end(), {m.reg, m.value, uint8_t(m.delay), uint8_t(m.delay >> 8)});
    return c;
}

std::string Describe(const SongNote &n) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "start %u length %u voice %d key %d program %d velocity %d", n.start, n.length, n.voice,
                  n.key, n.program, n.velocity);
    return buf;
}

void ExpectSameNotes(const std::vector<SongNote> &want, const std::vector<SongNote> &got) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) EXPECT_EQ(Describe(got[i]), Describe(want[i])) << "note " << i;
}

TEST(MidiSongs, EverySongGoesToMidiAndBackToTheSameNotes) {
    const InstrumentBank bank = Bank();
    const int songs = BUILD_A ? audiowriter::layoutA.musiccount : audiowriter::layoutB.musiccount;
    ASSERT_GT(songs, 0);
    for (int s = 0; s < songs; s++) {
        SCOPED_TRACE("song " + std::to_string(s));
        const std::vector<uint8_t> song = Commands(MakeSong(s, BUILD_A));
        uint32_t end = 0, backEnd = 0;
        const std::vector<SongNote> notes = SongNotes(song, bank, &end);
        ASSERT_GT(notes.size(), 10u);
        std::vector<uint8_t> back;
        std::string warnings, error;
        ASSERT_TRUE(MidiToSong(SongToMidi(song, bank), bank, back, warnings, error)) << error;
        EXPECT_EQ(warnings, "");
        ExpectSameNotes(notes, SongNotes(back, bank, &backEnd));
        EXPECT_EQ(backEnd, end) << "the song loops at the same tick";
    }
}

// A voice keyed off and on again in one tick plays an empty note and a new one, in that order
// whatever their keys; on the way to MIDI the empty note's end must stay before the new note's
// start, on its own voice. Once with the same key, once with a lower one.
TEST(MidiSongs, ANoteEndingAndStartingAgainInOneTickKeepsBothNotes) {
    const InstrumentBank bank = Bank();
    for (uint8_t second : {0x57, 0x20}) {
        const std::vector<uint8_t> song = {0xA1, 0x57, 0, 0, 0xB1, 0x2D, 0, 0, 0xB1, 0x0D, 0, 0, 0xA1, second, 0, 0,
                                           0xB1, 0x2D, 100, 0, 0xB1, 0x0D, 10, 0};
        const std::vector<SongNote> notes = SongNotes(song, bank);
        ASSERT_EQ(notes.size(), 2u);
        EXPECT_EQ(notes[0].length, 0u);
        EXPECT_EQ(notes[1].length, 100u);
        EXPECT_EQ(notes[1].key < notes[0].key, second < 0x57);
        std::vector<uint8_t> back;
        std::string warnings, error;
        ASSERT_TRUE(MidiToSong(SongToMidi(song, bank), bank, back, warnings, error)) << error;
        ExpectSameNotes(notes, SongNotes(back, bank));
    }
}

// A note after more than 2^28 ticks of silence, longer than one MIDI time can say: the MIDI file
// says it in steps and the note comes back at its tick.
TEST(MidiSongs, ANoteAfterALongSilenceComesBackAtItsTick) {
    const InstrumentBank bank = Bank();
    std::vector<uint8_t> song;
    for (int i = 0; i < 4200; i++) song.insert(song.end(), {0xBD, 0x00, 0xFF, 0xFF});
    song.insert(song.end(), {0xA2, 0x57, 0, 0, 0xB2, 0x2D, 50, 0, 0xB2, 0x0D, 1, 0});
    uint32_t end = 0, backEnd = 0;
    const std::vector<SongNote> notes = SongNotes(song, bank, &end);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].start, 4200u * 65535u);
    ASSERT_GT(notes[0].start, 1u << 28);
    std::vector<uint8_t> back;
    std::string warnings, error;
    ASSERT_TRUE(MidiToSong(SongToMidi(song, bank), bank, back, warnings, error)) << error;
    ExpectSameNotes(notes, SongNotes(back, bank, &backEnd));
    EXPECT_EQ(backEnd, end);
}

// Runs python3 with mido on `script`, which writes the MIDI file given as its first argument.
std::vector<uint8_t> MidoFile(const std::string &script, const std::string &name) {
    const std::string dir = std::filesystem::temp_directory_path() / ("talvorn-midi-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    std::ofstream(dir + "/make.py") << script;
    const std::string out = dir + "/" + name;
    const std::string cmd = "/usr/bin/python3 " + dir + "/make.py " + out + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << "python3 with mido (scripts/install-deps installs python3-mido)";
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(ReadFileBytes(out, bytes)) << out;
    std::filesystem::remove_all(dir);
    return bytes;
}

// 480 ticks a beat; 0.6 s a beat until beat 8, then 0.3 s: beat b < 8 starts at song tick 420 b.
// A melody on channel 1 (program 41, strings), drums on channel 10 with a key no drum plays, and
// seven notes at once on channel 3 while the rhythm section leaves six voices.
const char *const kMidoScript = R"py(
import sys, mido
f = mido.MidiFile(type=1, ticks_per_beat=480)
tempo, melody, drums, chord = (mido.MidiTrack() for _ in range(4))
f.tracks += [tempo, melody, drums, chord]
tempo.append(mido.MetaMessage('set_tempo', tempo=600000, time=0))
tempo.append(mido.MetaMessage('set_tempo', tempo=300000, time=8 * 480))
def play(track, channel, notes):
    events = []
    for key, beat, beats in notes:
        events.append((int(beat * 480), 1, mido.Message('note_on', channel=channel, note=key, velocity=100)))
        events.append((int((beat + beats) * 480), 0, mido.Message('note_off', channel=channel, note=key)))
    at = 0
    for tick, _, msg in sorted(events, key=lambda e: (e[0], e[1])):
        track.append(msg.copy(time=tick - at))
        at = tick
melody.append(mido.Message('program_change', channel=0, program=40, time=0))
play(melody, 0, [(60, 1, 1), (64, 2, 1), (67, 3, 2), (72, 9, 1)])
play(drums, 9, [(36, 1, 0.25), (42, 2, 0.25), (81, 3, 0.25)])
play(chord, 2, [(48 + i, 6, 1) for i in range(7)])
melody.append(mido.MetaMessage('end_of_track', time=int(12 * 480) - sum(m.time for m in melody)))
if sys.argv[1].endswith('0.mid'):
    f = mido.MidiFile(type=0, ticks_per_beat=480, tracks=[mido.merge_tracks(f.tracks)])
f.save(sys.argv[1])
)py";

TEST(MidiSongs, AMidiFileOfACommonToolPacksToItsNotesAndPlays) {
    const InstrumentBank bank = Bank();
    // Velocity 100 lowers the carrier by (127 - 100) / 4 = 6 steps, which reads back as 103.
    const std::vector<SongNote> want = {
        {420, 105, -1, 36, 0, 100},   {420, 420, 0, 60, 40, 103},   {840, 105, -1, 42, 0, 100},
        {840, 420, 0, 64, 40, 103},   {1260, 840, 0, 67, 40, 103},
        // Channel 3's own voice first, then the voices free the longest; voice 0, free since
        // tick 2100, comes last, and the seventh note finds none.
        {2520, 420, 0, 53, 0, 103},   {2520, 420, 1, 49, 0, 103},   {2520, 420, 2, 48, 0, 103},
        {2520, 420, 3, 50, 0, 103},   {2520, 420, 4, 51, 0, 103},   {2520, 420, 5, 52, 0, 103},
        {3570, 210, 0, 72, 40, 103},
    };
    for (const char *name : {"type1.mid", "type0.mid"}) {
        SCOPED_TRACE(name);
        const std::vector<uint8_t> midi = MidoFile(kMidoScript, name);
        ASSERT_GT(midi.size(), 14u);
        EXPECT_EQ(midi[9], name[4] == '1' ? 1 : 0) << "the MIDI type";
        std::vector<uint8_t> song;
        std::string warnings, error;
        ASSERT_TRUE(MidiToSong(midi, bank, song, warnings, error)) << error;
        EXPECT_NE(warnings.find("1 note dropped: more than 6 notes at once"), std::string::npos) << warnings;
        EXPECT_NE(warnings.find("1 drum note left out"), std::string::npos) << warnings;
        uint32_t end = 0;
        ExpectSameNotes(want, SongNotes(song, bank, &end));
        EXPECT_EQ(end, 4200u) << "12 beats";

        // Played on the chip as the music clock plays it (63 samples a tick at 44100 Hz): silence
        // before the first note, sound while the melody plays.
        YM3812Shutdown();
        ASSERT_EQ(YM3812Init(1, 3579545, 44100), 0);
        for (int r = 1; r <= 0xF5; r++) YM3812Write(0, r, 0);
        YM3812Write(0, 0x01, 0x20);
        std::vector<double> energy(4200, 0);
        std::vector<double> held;  // the left channel while key 67 sounds alone (ticks 1400 to 2000)
        uint32_t due = 0, tick = 0;
        size_t at = 0;
        short block[63 * 2];  // stereo frames
        for (; tick < 4200; tick++) {
            while (at + 4 <= song.size() && tick >= due) {
                YM3812Write(0, song[at], song[at + 1]);
                due = tick + uint32_t(song[at + 2] | song[at + 3] << 8);
                at += 4;
            }
            YM3812UpdateOne(0, block, 63);
            for (short s : block) energy[tick] += double(s) * s;
            if (tick >= 1400 && tick < 2000)
                for (int i = 0; i < 63; i++) held.push_back(block[2 * i]);
        }
        YM3812Shutdown();
        auto rms = [&](uint32_t from, uint32_t to) {
            double e = 0;
            for (uint32_t t = from; t < to; t++) e += energy[t];
            return std::sqrt(e / (63.0 * (to - from)));
        };
        EXPECT_LT(rms(0, 410), 1.0) << "silent before the first note";
        EXPECT_GT(rms(430, 820), 100.0) << "the first notes sound";
        EXPECT_GT(rms(2530, 2900), 100.0) << "the chord sounds";
        // Key 67 sounds at 392 Hz: the period of its strongest repetition, 44100 / 392 = 112.5 samples.
        int bestLag = 0;
        double best = -1e300;
        for (int lag = 60; lag <= 300; lag++) {
            double c = 0;
            for (size_t i = 0; i + size_t(lag) < held.size(); i++) c += held[i] * held[i + size_t(lag)];
            if (c > best) best = c, bestLag = lag;
        }
        EXPECT_NEAR(44100.0 / bestLag, 392.0, 392.0 * 0.03) << "lag " << bestLag;
    }
}

struct BadMidi {
    const char *what;
    std::vector<uint8_t> bytes;
    const char *reason;
};

std::vector<uint8_t> Smf(uint16_t type, uint16_t division, const std::vector<uint8_t> &track, uint32_t trackLength = 0) {
    std::vector<uint8_t> f = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(type), 0, 1, uint8_t(division >> 8), uint8_t(division),
                              'M', 'T', 'r', 'k'};
    const uint32_t len = trackLength ? trackLength : uint32_t(track.size());
    f.insert(f.end(), {uint8_t(len >> 24), uint8_t(len >> 16), uint8_t(len >> 8), uint8_t(len)});
    f.insert(f.end(), track.begin(), track.end());
    return f;
}

TEST(MidiSongs, DamagedFilesAreRefusedWithTheirReason) {
    const InstrumentBank bank = Bank();
    const std::vector<uint8_t> note = {0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0, 0x00, 0xFF, 0x2F, 0x00};
    std::vector<uint8_t> good = Smf(0, 96, note);
    std::vector<uint8_t> cut(good.begin(), good.end() - 5);
    const std::vector<BadMidi> cases = {
        {"not MIDI", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "no MThd"},
        {"header cut short", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1}, "cut short"},
        {"type 2", Smf(2, 96, note), "type 2"},
        {"no time division", Smf(1, 0, note), "time division"},
        {"a track longer than the file", Smf(0, 96, note, 1000), "past the end of the file"},
        {"a file cut inside its track", cut, "past the end of the file"},
        {"a time of five bytes", Smf(0, 96, {0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}), "past its end"},
        {"running status with no status", Smf(0, 96, {0x00, 60, 100}), "running status"},
        {"a data byte above 127", Smf(0, 96, {0x00, 0x90, 0xC0, 100}), "above 127"},
        {"an event cut at the track's end", Smf(0, 96, {0x00, 0x90, 60}), "past the end of its track"},
        {"a meta event longer than its track", Smf(0, 96, {0x00, 0xFF, 0x01, 0x40, 'a'}), "past the end of its track"},
        {"no notes", Smf(0, 96, {0x00, 0xFF, 0x2F, 0x00}), "plays no notes"},
    };
    for (const BadMidi &c : cases) {
        std::vector<uint8_t> song;
        std::string warnings, error;
        EXPECT_FALSE(MidiToSong(c.bytes, bank, song, warnings, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    std::vector<uint8_t> song;
    std::string warnings, error;
    ASSERT_TRUE(MidiToSong(good, bank, song, warnings, error)) << error;
    // 96 ticks a quarter at the default 500000 us: the note lasts 0x60 = one quarter, 350 ticks.
    const std::vector<SongNote> notes = SongNotes(song, bank);
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(Describe(notes[0]), Describe({0, 350, 0, 60, 0, 103}));
}

TEST(MidiSongs, TheBankNamesEveryProgramAndDrumOrIsRefused) {
    const std::string text = DefaultInstrumentBankText();
    InstrumentBank bank;
    std::string error;
    ASSERT_TRUE(ParseInstrumentBank(text, bank, error)) << error;
    EXPECT_EQ(bank.drumOf[35], kBassDrum);
    EXPECT_EQ(bank.drumOf[46], kHiHat);
    EXPECT_EQ(bank.drumOf[81], -1);
    auto without = [&](const std::string &start) {
        std::string t;
        size_t at = 0;
        while (at < text.size()) {
            const size_t nl = text.find('\n', at);
            const std::string line = text.substr(at, nl == std::string::npos ? std::string::npos : nl - at + 1);
            if (line.rfind(start, 0) != 0) t += line;
            at = nl == std::string::npos ? text.size() : nl + 1;
        }
        return t;
    };
    const std::vector<std::pair<std::string, std::string>> cases = {
        {without("program 33-40"), "program 33 has no instrument"},
        {without("drum tom"), "the tom drum has no key"},
        {without("rhythm pitch"), "rhythm section needs"},
        {text + "program 1-8 01 02\n", "11 hexadecimal bytes"},
        {text + "program 0-8 01 1A F3 57 00 01 00 F3 46 00 02\n", "1 to 128"},
        {text + "drum gong 60\n", "bass, snare, tom, cymbal and hihat"},
        {text + "drum bass 200\n", "outside 0..127"},
        {text + "volume 3\n", "expected \"program\""},
    };
    for (const auto &[bad, reason] : cases) {
        EXPECT_FALSE(ParseInstrumentBank(bad, bank, error)) << reason;
        EXPECT_NE(error.find(reason), std::string::npos) << error;
    }
}

}  // namespace
