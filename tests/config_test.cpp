// The configuration file: its 724-byte layout, what a damaged or short file loads as, the
// corrections for the machine's devices, and writes that never leave a broken file behind.

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "menu.h"
#include "play.h"
#include "scores.h"
#include "sd.h"
#include "testutil.h"
#include "video_fixture.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Field offsets of the record.
constexpr int kScores = 2, kRecord = 66, kSound = 464, kMusic = 468, kDigi = 472, kMouse = 476,
              kJoy = 477, kReserved = 478, kDirscan = 484, kButtonscan = 500, kButtonmouse = 572,
              kButtonjoy = 588, kViewsize = 716, kMouseadj = 720, kEnd = 724;

// Writes the low byte first whatever the byte order of the host, so Put16(b, 0, 0xFEFA) leaves FA
// FE. Nothing checks the range: at + 1 must lie inside b, so the buffer has to have its full size
// beforehand.
void Put16(Bytes &b, int at, unsigned v) {
    b[size_t(at)] = uint8_t(v);
    b[size_t(at) + 1] = uint8_t(v >> 8);
}
// Built from two Put16 calls, low half first. Callers cast negative values to uint32_t, so -1 is
// stored as FF FF FF FF and INT32_MIN as 00 00 00 80.
void Put32(Bytes &b, int at, uint32_t v) {
    Put16(b, at, v & 0xFFFF);
    Put16(b, at + 2, v >> 16);
}

// Everything the file keeps, as the game holds it after reading.
struct Settings {
    ScoreEntry scores[MaxScores];
    int sound, music, digi;
    bool mouse, joystick;
    int32_t dirscan[4], buttonscan[NUMBUTTONS], buttonmouse[4], buttonjoy[32];
    int viewsize, mouseadjustment;

    // Takes a snapshot of the game's globals, so a later load or reset cannot change a result that
    // is already held. The :: is needed where a member has the same name as the global. Each
    // memcpy is sized by the member, so the global array must be at least that large.
    static Settings Current() {
        Settings s;
        std::memcpy(s.scores, Scores, sizeof s.scores);
        s.sound = SoundMode;
        s.music = MusicMode;
        s.digi = DigiMode;
        s.mouse = mouseenabled;
        s.joystick = joystickenabled;
        std::memcpy(s.dirscan, ::dirscan, sizeof s.dirscan);
        std::memcpy(s.buttonscan, ::buttonscan, sizeof s.buttonscan);
        std::memcpy(s.buttonmouse, ::buttonmouse, sizeof s.buttonmouse);
        std::memcpy(s.buttonjoy, ::buttonjoy, sizeof s.buttonjoy);
        s.viewsize = ::viewsize;
        s.mouseadjustment = ::mouseadjustment;
        return s;
    }
};

// One field of the record with where it lies, for the per-field expectations.
struct Field {
    std::string name;
    int offset, size;
    // Copies just this one field between two snapshots. Tests build an expected result by starting
    // from one complete Settings and taking selected fields from another.
    std::function<void(Settings &to, const Settings &from)> take;
};

// Lists the record field by field in file order. The tag and the reserved bytes have no entry,
// because neither ends up in Settings. The names also serve as keys: the out-of-range test looks
// fields up by these exact strings, so a renamed entry must be renamed there too. The lambdas
// capture i by value because they are called after the loops have ended.
std::vector<Field> Fields() {
    std::vector<Field> fields;
    // A score entry counts as one 66-byte unit, so a file that ends inside it is expected to lose
    // the whole entry. The offsets leave room for seven entries: 2 + 7 * 66 = 464, which is where
    // the sound mode starts.
    for (int i = 0; i < MaxScores; i++)
        fields.push_back({"score " + std::to_string(i), kScores + kRecord * i, kRecord,
                          [i](Settings &t, const Settings &f) { t.scores[i] = f.scores[i]; }});
    fields.push_back({"sound mode", kSound, 4, [](Settings &t, const Settings &f) { t.sound = f.sound; }});
    fields.push_back({"music mode", kMusic, 4, [](Settings &t, const Settings &f) { t.music = f.music; }});
    fields.push_back({"digitized mode", kDigi, 4, [](Settings &t, const Settings &f) { t.digi = f.digi; }});
    fields.push_back({"mouse enabled", kMouse, 1, [](Settings &t, const Settings &f) { t.mouse = f.mouse; }});
    fields.push_back({"joystick enabled", kJoy, 1, [](Settings &t, const Settings &f) { t.joystick = f.joystick; }});
    for (int i = 0; i < 4; i++)
        fields.push_back({"dirscan " + std::to_string(i), kDirscan + 4 * i, 4,
                          [i](Settings &t, const Settings &f) { t.dirscan[i] = f.dirscan[i]; }});
    // The layout has room for 18 buttons: (572 - 500) / 4. A larger NUMBUTTONS would run into the
    // buttonmouse fields.
    for (int i = 0; i < NUMBUTTONS; i++)
        fields.push_back({"buttonscan " + std::to_string(i), kButtonscan + 4 * i, 4,
                          [i](Settings &t, const Settings &f) { t.buttonscan[i] = f.buttonscan[i]; }});
    for (int i = 0; i < 4; i++)
        fields.push_back({"buttonmouse " + std::to_string(i), kButtonmouse + 4 * i, 4,
                          [i](Settings &t, const Settings &f) { t.buttonmouse[i] = f.buttonmouse[i]; }});
    for (int i = 0; i < 32; i++)
        fields.push_back({"buttonjoy " + std::to_string(i), kButtonjoy + 4 * i, 4,
                          [i](Settings &t, const Settings &f) { t.buttonjoy[i] = f.buttonjoy[i]; }});
    fields.push_back({"viewsize", kViewsize, 4, [](Settings &t, const Settings &f) { t.viewsize = f.viewsize; }});
    fields.push_back({"mouseadjustment", kMouseadj, 4,
                      [](Settings &t, const Settings &f) { t.mouseadjustment = f.mouseadjustment; }});
    return fields;
}

// Compares all settings with EXPECT rather than ASSERT, so one call reports every field that
// differs. Names are compared as C strings, so bytes after the terminating zero do not count here;
// only the byte-for-byte file comparison sees those.
void ExpectSame(const Settings &got, const Settings &want, const std::string &context) {
    SCOPED_TRACE(context);
    for (int i = 0; i < MaxScores; i++) {
        EXPECT_STREQ(got.scores[i].name, want.scores[i].name) << "score " << i;
        EXPECT_EQ(got.scores[i].points, want.scores[i].points) << "score " << i;
        EXPECT_EQ(got.scores[i].reached, want.scores[i].reached) << "score " << i;
        EXPECT_EQ(got.scores[i].episode, want.scores[i].episode) << "score " << i;
    }
    EXPECT_EQ(got.sound, want.sound);
    EXPECT_EQ(got.music, want.music);
    EXPECT_EQ(got.digi, want.digi);
    EXPECT_EQ(got.mouse, want.mouse);
    EXPECT_EQ(got.joystick, want.joystick);
    for (int i = 0; i < 4; i++) EXPECT_EQ(got.dirscan[i], want.dirscan[i]) << "dirscan " << i;
    for (int i = 0; i < NUMBUTTONS; i++) EXPECT_EQ(got.buttonscan[i], want.buttonscan[i]) << "buttonscan " << i;
    for (int i = 0; i < 4; i++) EXPECT_EQ(got.buttonmouse[i], want.buttonmouse[i]) << "buttonmouse " << i;
    for (int i = 0; i < 32; i++) EXPECT_EQ(got.buttonjoy[i], want.buttonjoy[i]) << "buttonjoy " << i;
    EXPECT_EQ(got.viewsize, want.viewsize);
    EXPECT_EQ(got.mouseadjustment, want.mouseadjustment);
}

Uint8 NoButton(int) { return 0; }
// SetUp hands out the address of this object, so it has static storage and outlives each test.
const IN_DeviceReaders pretendJoystick = {nullptr, nullptr, 4, 0, NoButton, nullptr, nullptr};

// A scratch directory holding "config.tst", the settings at their compiled-in defaults, and the
// devices of a machine with everything: mouse, joystick, AdLib and Sound Blaster.
class ConfigFile : public ::testing::Test {
  protected:
    // The order matters: the readers are installed after the reset and before IN_Startup, so that
    // startup finds the pretend joystick. The device flags are set here as well, because
    // ReadConfig corrects the stored modes by them.
    void SetUp() override {
        std::strcpy(configname, "config.tst");
        fullscreen = false;
        IN_Reset();
        IN_SetDeviceReaders(&pretendJoystick);
        IN_Startup();  // a mouse and the pretend joystick
        AdLibPresent = SoundBlasterPresent = true;
        ResetSettings();
    }
    // The settings and device flags are globals shared by all tests of the process, so they are
    // put back to a machine without sound devices before the next test runs.
    void TearDown() override {
        IN_Reset();
        AdLibPresent = SoundBlasterPresent = false;
        ResetSettings();
        ResetParameters();
    }
    // Gives the globals a known state before a read. Tests call it again between loads so that
    // values from one file cannot pass for values of the next.
    static void ResetSettings() {
        ResetHighScores();
        SetDefaultControls();
        viewsize = 19;
        // The modes start as off, which differs from what Defaults() expects, so a ReadConfig that
        // failed to set them would be noticed.
        SoundMode = SFX_OFF;
        MusicMode = MUS_OFF;
        DigiMode = DIGI_OFF;
        CFG_ForgetSoundModes();
    }
    // What a machine with every device loads without a file.
    static Settings Defaults() {
        // Holds only while both sound flags are set and the mouse and joystick are there, as SetUp
        // leaves them. Tests that take devices away spell out their own expected values.
        Settings s;
        std::memcpy(s.scores, defaultScores, sizeof s.scores);
        s.sound = SFX_ADLIB;
        s.music = MUS_ADLIB;
        s.digi = DIGI_MIXER;
        s.mouse = s.joystick = true;
        std::memcpy(s.dirscan, defaultdirscan, sizeof s.dirscan);
        std::memcpy(s.buttonscan, defaultbuttonscan, sizeof s.buttonscan);
        std::memcpy(s.buttonmouse, defaultbuttonmouse, sizeof s.buttonmouse);
        std::memcpy(s.buttonjoy, defaultbuttonjoy, sizeof s.buttonjoy);
        s.viewsize = 19;
        s.mouseadjustment = 5;
        return s;
    }
    // A record in which every field differs from its default, and what it loads as.
    static Bytes Stored(Settings *loaded = nullptr) {
        // Starting from zeros leaves the reserved bytes 478 to 483 at 0, which is what WriteConfig
        // is expected to write there. The byte-for-byte comparison relies on it.
        Bytes b(kEnd, 0);
        Settings s = Defaults();
        Put16(b, 0, 0xFEFA);
        for (int i = 0; i < MaxScores; i++) {
            ScoreEntry &e = s.scores[i];
            // The whole name array is copied into the file, so the default name is cleared first;
            // otherwise its tail could remain behind the shorter "Player 0" and end up in the
            // record.
            std::memset(e.name, 0, sizeof e.name);
            std::snprintf(e.name, sizeof e.name, "Player %d", i);
            e.points = 90000 - 1000 * i;
            e.reached = uint16_t(3 + i);
            e.episode = uint16_t(i % 6);
            std::memcpy(&b[size_t(kScores + kRecord * i)], e.name, sizeof e.name);
            // Within an entry the name takes bytes 0 to 57, the points 58 to 61, the level reached
            // 62 and 63, and the episode 64 and 65. For entry 1, which starts at 68, the points
            // are therefore at 126.
            Put32(b, kScores + kRecord * i + 58, uint32_t(e.points));
            Put16(b, kScores + kRecord * i + 62, e.reached);
            Put16(b, kScores + kRecord * i + 64, e.episode);
        }
        // These modes need neither AdLib nor Sound Blaster, so they load unchanged on any machine
        // in these tests and still differ from the defaults.
        s.sound = SFX_PC;
        s.music = MUS_OFF;
        s.digi = DIGI_PC;
        Put32(b, kSound, 1);
        Put32(b, kMusic, 0);
        Put32(b, kDigi, 1);
        s.mouse = s.joystick = false;
        // Each of these lines sets the expected value and stores it in one expression, so the
        // record and the expectation cannot drift apart. The keys run from 97 to 100 here and from
        // 282 to 299 for the buttons, all within the accepted range of 0 to 322.
        for (int i = 0; i < 4; i++) Put32(b, kDirscan + 4 * i, uint32_t(s.dirscan[i] = 97 + i));
        for (int i = 0; i < NUMBUTTONS; i++) Put32(b, kButtonscan + 4 * i, uint32_t(s.buttonscan[i] = 282 + i));
        for (int i = 0; i < 4; i++) Put32(b, kButtonmouse + 4 * i, uint32_t(s.buttonmouse[i] = 17 - i));
        // Runs through the whole valid range: i = 0 gives -1, i = 18 gives 17, and i = 19 starts
        // again at -1.
        for (int i = 0; i < 32; i++) Put32(b, kButtonjoy + 4 * i, uint32_t(s.buttonjoy[i] = i % 19 - 1));
        Put32(b, kViewsize, uint32_t(s.viewsize = 12));
        Put32(b, kMouseadj, uint32_t(s.mouseadjustment = 8));
        if (loaded) *loaded = s;
        return b;
    }
    // Puts the bytes on disk, resets the globals and only then reads, so the result comes from
    // this file and the current device flags. The file stays in place, and a following WriteConfig
    // replaces it.
    static Settings Load(const Bytes &file) {
        WriteBytes("config.tst", file);
        ResetSettings();
        ReadConfig();
        return Settings::Current();
    }
    ScratchDir dir;
};

TEST_F(ConfigFile, EveryFieldSurvivesTheRoundTripAndIsWrittenBackByteForByte) {
    Settings stored;
    const Bytes file = Stored(&stored);
    ExpectSame(Load(file), stored, "read");

    // Without this the input file would still be there, and a WriteConfig that did nothing would
    // pass the comparison below.
    unlink("config.tst");
    WriteConfig();
    EXPECT_EQ(ReadBytes("config.tst"), file);
    ExpectSame(Load(ReadBytes("config.tst")), stored, "read back");
}

TEST_F(ConfigFile, ReservedBytesAreIgnoredAndWrittenAsZeros) {
    Settings stored;
    Bytes file = Stored(&stored);
    // A value other than zero shows both halves of the rule: it must not disturb the fields around
    // it, and it must not be carried over into the written file.
    for (int i = kReserved; i < kDirscan; i++) file[size_t(i)] = 0xA5;
    ExpectSame(Load(file), stored, "read");
    WriteConfig();
    const Bytes written = ReadBytes("config.tst");
    ASSERT_EQ(written.size(), size_t(kEnd));
    for (int i = kReserved; i < kDirscan; i++) EXPECT_EQ(written[size_t(i)], 0) << i;
}

TEST_F(ConfigFile, MissingOrWronglyTaggedFilesGiveTheDefaults) {
    ResetSettings();
    ReadConfig();  // no file at all
    ExpectSame(Settings::Current(), Defaults(), "no file");

    // The rest of this record is valid and differs from the defaults everywhere, so getting the
    // defaults shows that the tag alone rejects the file.
    Bytes swapped = Stored();
    swapped[0] = 0xFE;
    swapped[1] = 0xFA;  // the tag with its bytes the wrong way round
    ExpectSame(Load(swapped), Defaults(), "tag 0xFAFE");
    ExpectSame(Load({}), Defaults(), "0 bytes");
    ExpectSame(Load({0xFA}), Defaults(), "1 byte");
}

TEST_F(ConfigFile, ViewSizeAndSensitivityAreClamped) {
    struct Case {
        int32_t viewsize, mouseadjustment;
        int wantView, wantMouse;
    };
    // Both fields are pulled to the nearest limit, 4 to 21 and 0 to 9, and do not fall back to
    // their default: a view size of 30 loads as 21, not 19. The INT32 extremes show that the
    // values are handled as signed numbers.
    for (const Case &c : {Case{30, 12, 21, 9}, Case{-3, -1, 4, 0}, Case{4, 0, 4, 0}, Case{21, 9, 21, 9},
                          Case{22, 10, 21, 9}, Case{3, 5, 4, 5}, Case{INT32_MIN, INT32_MAX, 4, 9}}) {
        Bytes file = Stored();
        Put32(file, kViewsize, uint32_t(c.viewsize));
        Put32(file, kMouseadj, uint32_t(c.mouseadjustment));
        const Settings got = Load(file);
        EXPECT_EQ(got.viewsize, c.wantView) << c.viewsize;
        EXPECT_EQ(got.mouseadjustment, c.wantMouse) << c.mouseadjustment;
    }
}

// Each bad value makes exactly its own field take the default.
TEST_F(ConfigFile, AFieldOutOfRangeTakesItsDefaultAndTheOthersKeepTheirs) {
    struct Case {
        const char *field;
        int offset;
        int32_t value;
    };
    // Most values lie just outside a limit, such as 323 for a key or 18 for a mouse button. Array
    // offsets are 4 times the index, so kButtonscan + 68 is button 17. Note that -1 is out of
    // range for a key but valid for a mouse or joystick button, where -2 is the first bad value
    // below.
    const Case cases[] = {
        {"sound mode", kSound, 3},           {"sound mode", kSound, -1},
        {"music mode", kMusic, 2},           {"music mode", kMusic, INT32_MIN},
        {"digitized mode", kDigi, 3},        {"digitized mode", kDigi, -2},
        {"dirscan 0", kDirscan, 323},        {"dirscan 3", kDirscan + 12, -1},
        {"buttonscan 0", kButtonscan, 400},  {"buttonscan 17", kButtonscan + 68, -5},
        {"buttonmouse 0", kButtonmouse, 18}, {"buttonmouse 3", kButtonmouse + 12, -2},
        {"buttonjoy 0", kButtonjoy, 18},     {"buttonjoy 31", kButtonjoy + 124, INT32_MIN},
    };
    const std::vector<Field> fields = Fields();
    Settings stored;
    Stored(&stored);
    for (const Case &c : cases) {
        Bytes file = Stored();
        Put32(file, c.offset, uint32_t(c.value));
        // The expectation is the stored record with a single field replaced by its default. Should
        // c.field match no name in Fields(), want stays as stored and the comparison fails for the
        // bad value.
        Settings want = stored;
        for (const Field &f : fields)
            if (f.name == c.field) f.take(want, Defaults());
        ExpectSame(Load(file), want, std::string(c.field) + " = " + std::to_string(c.value));
    }

    // The edges of the valid ranges are stored values like any other.
    Bytes edges = Stored();
    Put32(edges, kDirscan, 0);
    Put32(edges, kDirscan + 4, 322);
    Put32(edges, kButtonmouse, uint32_t(-1));
    Put32(edges, kButtonjoy, 17);
    Put32(edges, kSound, 0);
    Put32(edges, kDigi, 0);
    const Settings got = Load(edges);
    EXPECT_EQ(got.dirscan[0], 0);
    EXPECT_EQ(got.dirscan[1], 322);
    EXPECT_EQ(got.buttonmouse[0], -1);
    EXPECT_EQ(got.buttonjoy[0], 17);
    EXPECT_EQ(got.sound, SFX_OFF);
    EXPECT_EQ(got.digi, DIGI_OFF);
}

TEST_F(ConfigFile, ANameWithoutItsEndIsCutAt57Characters) {
    Bytes file = Stored();
    // Fills all 58 bytes of the name of entry 2 and leaves no terminating zero. The loaded name
    // has to give up its last character for the terminator, and entry 3 is checked to show that
    // the next record was not touched.
    std::memset(&file[kScores + kRecord * 2], 'x', 58);
    const Settings got = Load(file);
    EXPECT_EQ(std::string(got.scores[2].name), std::string(57, 'x'));
    EXPECT_STREQ(got.scores[3].name, "Player 3");
}

TEST_F(ConfigFile, ControlFlagsAreNormalisedAndFollowTheDevices) {
    Bytes file = Stored();
    // Any value other than zero counts as enabled, including 0x80 with only its top bit set. The
    // write stores the flag as 1 rather than the byte that was read.
    file[kMouse] = 7;
    file[kJoy] = 0x80;
    Settings got = Load(file);
    EXPECT_TRUE(got.mouse);
    EXPECT_TRUE(got.joystick);
    WriteConfig();
    EXPECT_EQ(ReadBytes("config.tst")[kMouse], 1);
    EXPECT_EQ(ReadBytes("config.tst")[kJoy], 1);

    // No mouse and no joystick: stored ones load as 0 and are written back as 0.
    IN_Reset();
    file[kMouse] = file[kJoy] = 1;
    got = Load(file);
    EXPECT_FALSE(got.mouse);
    EXPECT_FALSE(got.joystick);
    WriteConfig();
    EXPECT_EQ(ReadBytes("config.tst")[kMouse], 0);
    EXPECT_EQ(ReadBytes("config.tst")[kJoy], 0);
}

TEST_F(ConfigFile, SoundModesFallBackToWhatTheMachineCanPlay) {
    struct Case {
        bool adlib, blaster;
        int32_t sound, music, digi;     // stored
        int wantSound, wantMusic, wantDigi;
    };
    // A missing device changes each mode in its own way: AdLib effects become PC speaker effects,
    // while AdLib music and mixer digitized sound turn off. In the second row the effects are
    // stored as off but load as SFX_PC, because AdLib music was asked for without an AdLib; with
    // music off, as in the third row, they stay off. The value 9 is out of range and gives the
    // default for this machine.
    const Case cases[] = {
        {false, false, SFX_ADLIB, MUS_OFF, DIGI_OFF, SFX_PC, MUS_OFF, DIGI_OFF},
        {false, false, SFX_OFF, MUS_ADLIB, DIGI_MIXER, SFX_PC, MUS_OFF, DIGI_OFF},
        {false, false, SFX_OFF, MUS_OFF, DIGI_PC, SFX_OFF, MUS_OFF, DIGI_PC},
        {true, false, SFX_ADLIB, MUS_ADLIB, DIGI_MIXER, SFX_ADLIB, MUS_ADLIB, DIGI_OFF},
        {true, true, SFX_ADLIB, MUS_ADLIB, DIGI_MIXER, SFX_ADLIB, MUS_ADLIB, DIGI_MIXER},
        {false, false, 9, 9, 9, SFX_PC, MUS_OFF, DIGI_OFF},  // defaults of a bare machine
    };
    for (const Case &c : cases) {
        // The flags have to be set before Load, since the correction is made while the file is
        // read.
        AdLibPresent = c.adlib;
        SoundBlasterPresent = c.blaster;
        Bytes file = Stored();
        Put32(file, kSound, uint32_t(c.sound));
        Put32(file, kMusic, uint32_t(c.music));
        Put32(file, kDigi, uint32_t(c.digi));
        const Settings got = Load(file);
        SCOPED_TRACE(testing::Message() << c.adlib << c.blaster << " " << c.sound << c.music << c.digi);
        EXPECT_EQ(got.sound, c.wantSound);
        EXPECT_EQ(got.music, c.wantMusic);
        EXPECT_EQ(got.digi, c.wantDigi);
    }
}

TEST_F(ConfigFile, WithoutAFileTheModesFollowTheDevices) {
    struct Case {
        bool adlib, blaster;
        int sound, music, digi;
    };
    for (const Case &c : {Case{true, true, SFX_ADLIB, MUS_ADLIB, DIGI_MIXER},
                          Case{true, false, SFX_ADLIB, MUS_ADLIB, DIGI_OFF},
                          Case{false, false, SFX_PC, MUS_OFF, DIGI_OFF}}) {
        AdLibPresent = c.adlib;
        SoundBlasterPresent = c.blaster;
        // This test never calls Load or WriteConfig, so no config.tst exists and ReadConfig takes
        // its path without a file each time.
        ResetSettings();
        ReadConfig();
        EXPECT_EQ(SoundMode, c.sound);
        EXPECT_EQ(MusicMode, c.music);
        EXPECT_EQ(DigiMode, c.digi);
    }
    IN_Reset();  // nothing to steer with either: both flags keep false
    // The reads above ran with both devices present and may have left the flags set, so they are
    // cleared to show that a read without devices does not turn them on.
    mouseenabled = joystickenabled = false;
    ReadConfig();
    EXPECT_FALSE(mouseenabled);
    EXPECT_FALSE(joystickenabled);
}

// A run without the device plays what it can, but the file keeps what the player chose; a
// mode changed in the Sound menu is written as changed.
TEST_F(ConfigFile, TheChosenSoundModesAreWrittenBackUnlessChangedInTheMenu) {
    struct Case {
        const char *what;
        bool adlib, blaster;
        // The lambdas in the table capture nothing, so they convert to a plain function pointer;
        // nullptr stands for a player who changes nothing.
        void (*menu)();  // what the player does in the Sound menu, or nothing
        int runSound, runMusic, runDigi;
        int wroteSound, wroteMusic, wroteDigi;
    };
    // The three modes are followed separately. In the second row the file asks for AdLib, AdLib
    // and mixer, and the bare machine runs PC, off and off. The menu then turns the effects off,
    // so the file gets SFX_OFF for the effects but keeps AdLib music and the mixer.
    const Case cases[] = {
        {"no device, untouched", false, false, nullptr, SFX_PC, MUS_OFF, DIGI_OFF, SFX_ADLIB, MUS_ADLIB, DIGI_MIXER},
        {"no device, effects off in the menu", false, false, [] { SD_SetSoundMode(SFX_OFF); }, SFX_OFF, MUS_OFF,
         DIGI_OFF, SFX_OFF, MUS_ADLIB, DIGI_MIXER},
        {"no device, digitized on in the menu", false, false, [] { SD_SetDigiDevice(DIGI_PC); }, SFX_PC, MUS_OFF,
         DIGI_PC, SFX_ADLIB, MUS_ADLIB, DIGI_PC},
        {"AdLib only, untouched", true, false, nullptr, SFX_ADLIB, MUS_ADLIB, DIGI_OFF, SFX_ADLIB, MUS_ADLIB,
         DIGI_MIXER},
        {"every device, untouched", true, true, nullptr, SFX_ADLIB, MUS_ADLIB, DIGI_MIXER, SFX_ADLIB, MUS_ADLIB,
         DIGI_MIXER},
        {"every device, music off in the menu", true, true, [] { SD_SetMusicMode(MUS_OFF); }, SFX_ADLIB, MUS_OFF,
         DIGI_MIXER, SFX_ADLIB, MUS_OFF, DIGI_MIXER},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        AdLibPresent = c.adlib;
        SoundBlasterPresent = c.blaster;
        Bytes file = Stored();
        // Replaces the modes from Stored(), which work without devices, by ones that a bare
        // machine cannot play.
        Put32(file, kSound, SFX_ADLIB);
        Put32(file, kMusic, MUS_ADLIB);
        Put32(file, kDigi, DIGI_MIXER);
        Load(file);
        if (c.menu) c.menu();
        EXPECT_EQ(SoundMode, c.runSound);
        EXPECT_EQ(MusicMode, c.runMusic);
        EXPECT_EQ(DigiMode, c.runDigi);
        WriteConfig();
        const Bytes written = ReadBytes("config.tst");
        ASSERT_EQ(written.size(), size_t(kEnd));
        // Joins the two low bytes of a field, low byte first; the shift binds tighter than the |.
        // That is enough for the small mode values compared here.
        auto word = [&](int at) { return int(written[size_t(at)] | written[size_t(at) + 1] << 8); };
        EXPECT_EQ(word(kSound), c.wroteSound);
        EXPECT_EQ(word(kMusic), c.wroteMusic);
        EXPECT_EQ(word(kDigi), c.wroteDigi);
    }
}

// A file cut anywhere keeps every field it holds whole; the fields past its end take defaults.
TEST_F(ConfigFile, AShortFileKeepsWhatItHoldsAndAnyTailIsIgnored) {
    Settings stored;
    const Bytes full = Stored(&stored);
    const std::vector<Field> fields = Fields();
    for (int length = 0; length <= kEnd; length++) {
        Settings want = Defaults();
        // With fewer than 2 bytes the tag is incomplete and everything is default. Beyond that, a
        // field counts when its last byte is inside the file: at 467 bytes all seven scores are
        // kept, but the sound mode needs 464 + 4 = 468 and takes its default.
        if (length >= 2)
            for (const Field &f : fields)
                if (f.offset + f.size <= length) f.take(want, stored);
        ExpectSame(Load(Bytes(full.begin(), full.begin() + length)), want,
                   "cut at " + std::to_string(length));
        // A fault would probably repeat at many of the 725 lengths, so the loop stops at the first
        // one that fails.
        if (HasFailure()) break;
    }
    Bytes longer = full;
    longer.insert(longer.end(), {1, 2, 3, 4, 5, 6, 7, 8});
    ExpectSame(Load(longer), stored, "8 bytes more");
    // Cuts the 732 bytes back to a single surplus byte, the smallest tail possible.
    longer.resize(kEnd + 1);
    ExpectSame(Load(longer), stored, "725 bytes");
}

TEST_F(ConfigFile, WritingLeavesExactly724BytesWhateverWasThere) {
    // The old file is longer than a record and has no valid tag, so leftovers would show up in the
    // size or in the first two bytes.
    WriteBytes("config.tst", Bytes(5000, 0x33));
    WriteConfig();
    const Bytes written = ReadBytes("config.tst");
    ASSERT_EQ(written.size(), size_t(kEnd));
    EXPECT_EQ(written[0], 0xFA);
    EXPECT_EQ(written[1], 0xFE);
    struct stat st;
    ASSERT_EQ(stat("config.tst", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Nothing but the file itself is left in the directory.
    int entries = 0;
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) entries += e.is_regular_file();
    EXPECT_EQ(entries, 1);
}

// Runs `body` in a child process and returns its wait status.
int InChild(const std::function<void()> &body) {
    // Empties the output buffers first, so the child does not start with a copy of pending text
    // that it could print a second time.
    fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        body();
        // Leaves without running exit handlers or destructors, so the child does not clean up what
        // belongs to the parent's test. Status 0 means that body returned. A failed EXPECT inside
        // body would be lost with the child, so checks belong after the call, on the status and
        // the files.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Lowered limits and given-up rights cannot be taken back by an ordinary process, so each failing
// write runs in its own child and the parent inspects the file afterwards.
TEST_F(ConfigFile, AFailedWriteKeepsThePreviousFileByteForByte) {
    Bytes previous = Stored();
    previous.insert(previous.end(), {9, 9, 9});  // even a file of another length stays as it was
    WriteBytes("config.tst", previous);
    ResetSettings();

    // The file may grow no further than 100 bytes: the write fails with EFBIG.
    int status = InChild([] {
        // With the signal ignored, a write past the limit returns an error instead of ending the
        // process, so WriteConfig has to handle the failure itself.
        signal(SIGXFSZ, SIG_IGN);
        const rlimit small = {100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        WriteConfig();
    });
    EXPECT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(ReadBytes("config.tst"), previous) << "write past the size limit";

    // The same limit with its signal left at its default: the writer is not ended by it.
    status = InChild([] {
        // Set explicitly because a process can inherit the signal as ignored. The default action
        // would end the child, so a normal exit with 0 shows that WriteConfig copes with the
        // signal.
        signal(SIGXFSZ, SIG_DFL);
        const rlimit small = {100, 100};
        setrlimit(RLIMIT_FSIZE, &small);
        WriteConfig();
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBytes("config.tst"), previous) << "signal of the size limit";
    for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "config.tst") << "left behind";

    // A directory the writer may not write to; root writes anywhere, so the child gives up its
    // rights first.
    ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
    status = InChild([] {
        // The group goes first, since setgid would be refused once the user rights are gone. Exit
        // code 3 keeps a failure to drop them apart from a writer that was ended or returned
        // normally.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
        WriteConfig();
    });
    // Restored before the checks, because entries cannot be removed from a directory without write
    // permission and the scratch directory has to be cleared later.
    chmod(dir.path().c_str(), 0755);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadBytes("config.tst"), previous) << "read-only directory";
}

TEST_F(ConfigFile, AFileThatIsNotARegularFileGivesTheDefaults) {
    ASSERT_EQ(mkdir("config.tst", 0755), 0);
    ResetSettings();
    ReadConfig();
    ExpectSame(Settings::Current(), Defaults(), "a directory");
    rmdir("config.tst");
    ASSERT_EQ(mkfifo("config.tst", 0644), 0);  // would block a plain open for reading
    ReadConfig();
    ExpectSame(Settings::Current(), Defaults(), "a pipe");
    // Writing at exit neither waits for a reader of the pipe nor puts a file in its place.
    WriteConfig();
    // Looks at the kind of file, because a writer that renames a finished file over the name would
    // replace the pipe without any error.
    EXPECT_TRUE(std::filesystem::is_fifo("config.tst"));
}

// A file read makes the scores entry selectable and puts the main menu's cursor on its first
// entry; without one the menu is left as it is.
TEST_F(ConfigFile, AFileReadOpensTheScoresEntryOfTheMainMenu) {
    // Both values differ from what a successful read sets, so the first ReadConfig, with no file
    // there, must leave 0 and 4, and the Load below must change them to 1 and 0.
    MainMenu[mi_viewscores].status = 0;
    MainItems.cursor = 4;
    ReadConfig();
    EXPECT_EQ(MainMenu[mi_viewscores].status, 0);
    EXPECT_EQ(MainItems.cursor, 4);
    Load(Stored());
    EXPECT_EQ(MainMenu[mi_viewscores].status, 1);
    EXPECT_EQ(MainItems.cursor, 0);
    // The menu tables are globals that outlive this test, so they are reset after the changes made
    // above.
    ControlPanelReset();
}

// Quit ends the process, so each case runs in a child of its own. The parent's globals are not
// affected, and the only trace it can check is the file in the shared scratch directory.
TEST_F(ConfigFile, OnlyANormalQuitWritesTheSettings) {
    videotest::GrSet set;
    videotest::WriteGraphics(set.Files());
    std::strcpy(graphext, "tst");
    EXPECT_QUIT(
        {
            CAL_SetupGrFile();
            Quit("Something broke");
        },
        "Something broke");
    // No configuration file was made before this point, so an empty result means that the child
    // wrote none.
    EXPECT_TRUE(ReadBytes("config.tst").empty()) << "an error leaves the configuration alone";

    EXPECT_EXIT(
        {
            CAL_SetupGrFile();
            viewsize = 7;
            Quit(nullptr);
        },
        ::testing::ExitedWithCode(0), "");
    const Bytes written = ReadBytes("config.tst");
    ASSERT_EQ(written.size(), size_t(kEnd));
    // The child changed the view size from 19 to 7, so finding 7 shows that its current settings
    // were written. Only the low byte is compared, which holds the whole value because the field
    // is stored low byte first.
    EXPECT_EQ(written[kViewsize], 7);
}

}  // namespace
