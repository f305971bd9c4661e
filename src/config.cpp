// The configuration file. Every field read is checked: a field out of range, or past the end of
// a short file, takes its default while the others keep what was stored.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "config.h"
#include "cursor.h"
#include "draw.h"
#include "game.h"
#include "gamedir.h"
#include "in.h"
#include "menu.h"
#include "play.h"
#include "safefile.h"
#include "scores.h"
#include "sd.h"

namespace {

// Moves the saved settings between one fixed-layout record on disk and the program's globals.
// ReadConfig loads the bytes, checks the tag and lets ReadRecord take the fields in order through
// a ByteCursor; the sound modes gather in a Modes value so that they can be matched to the devices
// before the SD_Set calls apply them. WriteConfig goes the other way: Encode lays the globals out
// in the same order and widths, and CFG_WriteFile swaps the result into place. A field added,
// moved or resized in ReadRecord needs the same change in Encode.
struct Modes {
    SDMode sound;
    SMMode music;
    SDSMode digi;
};

// What a machine gets without a configuration: the best modes its devices allow.
Modes DefaultModes() {
    // Tested first because this is the one case that also gets digitized sound.
    if (SoundBlasterPresent) return {SFX_ADLIB, MUS_ADLIB, DIGI_MIXER};
    if (AdLibPresent) return {SFX_ADLIB, MUS_ADLIB, DIGI_OFF};
    return {SFX_PC, MUS_OFF, DIGI_OFF};
}

// The modes as the player chose them (before any correction for a missing device) and as this
// run applied them: a mode still as applied is written back as chosen, so a run on a machine
// without the device does not lose the choice for the runs that have it.
Modes chosenModes, appliedModes;

constexpr int defaultViewSize = 19;
constexpr int defaultMouseAdjustment = 5;

// Key symbols run 0..322, 0 being no key; a button binding names one of the buttons or none.
bool ValidKey(int32_t key) { return key >= 0 && key < SDLK_LAST; }
bool ValidButton(int32_t button) { return button >= bt_nobutton && button < NUMBUTTONS; }

// Both arrays share N, so a defaults table of another length fails to compile. A bad value
// replaces just its own entry; the four bytes are consumed either way, so later bindings stay
// aligned.
template <size_t N>
void ReadBindings(ByteCursor &cur, int32_t (&into)[N], const int32_t (&defaults)[N],
                  bool (*valid)(int32_t)) {
    for (size_t i = 0; i < N; i++) {
        const int32_t value = cur.s32();
        into[i] = cur.ok && valid(value) ? value : defaults[i];
    }
}

void ReadScores(ByteCursor &cur) {
    for (int i = 0; i < MaxScores; i++) {
        ScoreEntry entry;
        cur.bytes(entry.name, sizeof entry.name);
        entry.points = cur.s32();
        entry.reached = cur.u16();
        entry.episode = cur.u16();
        if (!cur.ok) {
            Scores[i] = defaultScores[i];
            continue;
        }
        entry.name[MaxHighName] = 0;
        Scores[i] = entry;
    }
    FitHighScoreNames();  // a name from the file shows inside its column
}

// A mode word, or the default when it is missing or names no mode.
template <class Mode>
Mode ReadMode(ByteCursor &cur, int32_t highest, Mode fallback) {
    const int32_t value = cur.s32();
    // `highest` is itself a valid mode, and negative words are refused before the cast.
    return cur.ok && value >= 0 && value <= highest ? Mode(value) : fallback;
}

// The fields of a tagged record, into the globals; the modes into `modes`.
void ReadRecord(ByteCursor &cur, Modes &modes) {
    const Modes defaults = DefaultModes();
    ReadScores(cur);
    modes.sound = ReadMode(cur, SFX_ADLIB, defaults.sound);
    modes.music = ReadMode(cur, MUS_ADLIB, defaults.music);
    modes.digi = ReadMode(cur, DIGI_MIXER, defaults.digi);

    const uint8_t mouse = cur.u8();
    // Any nonzero byte means on; a missing byte falls back to whether the device is there.
    mouseenabled = cur.ok ? mouse != 0 : MousePresent;
    const uint8_t joystick = cur.u8();
    joystickenabled = cur.ok ? joystick != 0 : IN_JoyPresent();
    cur.skip(6);  // reserved

    ReadBindings(cur, dirscan, defaultdirscan, ValidKey);
    ReadBindings(cur, buttonscan, defaultbuttonscan, ValidKey);
    ReadBindings(cur, buttonmouse, defaultbuttonmouse, ValidButton);
    ReadBindings(cur, buttonjoy, defaultbuttonjoy, ValidButton);

    const int32_t size = cur.s32();
    // An out-of-range size is pulled to the nearest limit, not to the default: a stored 30 gives
    // 21 and a stored 0 gives 4, while a missing field gives 19.
    viewsize = cur.ok ? std::clamp(size, int32_t(4), int32_t(21)) : defaultViewSize;
    const int32_t adjustment = cur.s32();
    mouseadjustment = cur.ok ? std::clamp(adjustment, int32_t(0), int32_t(9)) : defaultMouseAdjustment;
}

// Up to CONFIGSIZE bytes of a regular file; -1 when it cannot be read.
ssize_t ReadConfigBytes(uint8_t (&buffer)[CONFIGSIZE]) {
    const int handle = SF_OpenRead(ConfigFilePath());
    if (handle < 0) {
        if (errno != ENOENT) std::fprintf(stderr, "%s: %s\n", ConfigFilePath(), SF_Reason(errno));
        return -1;
    }
    ssize_t total = 0;
    while (total < CONFIGSIZE) {
        const ssize_t got = read(handle, buffer + total, size_t(CONFIGSIZE - total));
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) total = -1;
        if (got <= 0) break;
        total += got;
    }
    close(handle);
    return total;
}

// Stores the low byte first and moves the caller's pointer on: CONFIGTAG, 0xFEFA, in 2 bytes
// becomes FA FE, which ByteCursor::u16 turns back into 0xFEFA.
void Put(uint8_t *&at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; i++) *at++ = uint8_t(value >> (8 * i));
}

void Encode(uint8_t (&image)[CONFIGSIZE]) {
    std::memset(image, 0, sizeof image);
    uint8_t *at = image;
    Put(at, CONFIGTAG, 2);
    for (const ScoreEntry &entry : Scores) {
        // The name and zeros after it, whatever the rest of the field held.
        char name[MaxHighName + 1];
        std::memcpy(name, entry.name, sizeof name);
        name[MaxHighName] = 0;
        const size_t length = std::strlen(name);
        std::memset(name + length, 0, sizeof name - length);
        std::memcpy(at, name, sizeof name);
        at += sizeof name;
        Put(at, uint32_t(entry.points), 4);
        Put(at, entry.reached, 2);
        Put(at, entry.episode, 2);
    }
    // A mode the player changed in the Sound menu is written as it is now.
    Put(at, uint32_t(SoundMode == appliedModes.sound ? chosenModes.sound : SoundMode), 4);
    Put(at, uint32_t(MusicMode == appliedModes.music ? chosenModes.music : MusicMode), 4);
    Put(at, uint32_t(DigiMode == appliedModes.digi ? chosenModes.digi : DigiMode), 4);
    Put(at, mouseenabled ? 1 : 0, 1);
    Put(at, joystickenabled ? 1 : 0, 1);
    Put(at, 0, 1);
    Put(at, 0, 1);
    Put(at, 0, 4);
    for (int32_t key : dirscan) Put(at, uint32_t(key), 4);
    for (int32_t key : buttonscan) Put(at, uint32_t(key), 4);
    for (int32_t button : buttonmouse) Put(at, uint32_t(button), 4);
    for (int32_t button : buttonjoy) Put(at, uint32_t(button), 4);
    Put(at, uint32_t(int32_t(viewsize)), 4);
    Put(at, uint32_t(mouseadjustment), 4);
}

}  // namespace

void ReadConfig() {
    uint8_t image[CONFIGSIZE];
    const ssize_t length = ReadConfigBytes(image);
    ByteCursor cur(image, length > 0 ? size_t(length) : 0);
    Modes modes;

    if (cur.u16() == CONFIGTAG && cur.ok) {
        ReadRecord(cur, modes);
        chosenModes = modes;
        // What the machine cannot play falls back to what it can.
        if ((modes.sound == SFX_ADLIB || modes.music == MUS_ADLIB) && !AdLibPresent &&
            !SoundBlasterPresent) {
            modes.sound = SFX_PC;
            modes.music = MUS_OFF;
        }
        if (modes.digi == DIGI_MIXER && !SoundBlasterPresent) modes.digi = DIGI_OFF;
        if (!MousePresent) mouseenabled = false;
        if (!IN_JoyPresent()) joystickenabled = false;
        MainMenu[mi_viewscores].status = 1;
        MainItems.cursor = 0;
    } else {
        modes = chosenModes = DefaultModes();
        if (MousePresent) mouseenabled = true;
        if (IN_JoyPresent()) joystickenabled = true;
        viewsize = defaultViewSize;
        mouseadjustment = defaultMouseAdjustment;
    }

    appliedModes = modes;
    SD_SetMusicMode(modes.music);
    SD_SetSoundMode(modes.sound);
    SD_SetDigiDevice(modes.digi);
}

void CFG_ForgetSoundModes() { chosenModes = appliedModes = Modes{}; }

void WriteConfig() {
    uint8_t image[CONFIGSIZE];
    Encode(image);
    SF_WriteFile(ConfigFilePath(), image, sizeof image);
}
