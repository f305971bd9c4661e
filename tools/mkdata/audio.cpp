// The audio files of a build: AdLib effects (with their PC-speaker stand-ins) and the songs.
#include <algorithm>
#include <cmath>
#include <map>

#include "art.h"
#include "content.h"
#include "numbers_a.h"
#include "numbers_b.h"
#include "songs.h"

namespace mkdata {

namespace {

using audiowriter::AdlibSound;
using audiowriter::Instrument;
using audiowriter::PcSound;

// F-number (low byte) of a frequency in an octave block.
int Fnum(double hz, int block) { return std::clamp(int(std::lround(hz * std::pow(2.0, 20 - block) / 49716.0)), 1, 255); }

// Packs register bytes into the voice of an effect. With the values under 0x40 used here, mLevel
// is pure attenuation of the modulator: a larger one gives a plainer tone, 0x00 the harshest. mSR
// and cSR must not both be 0, or the game refuses the instrument. Omitted wave bytes select the
// sine.
Instrument Inst(uint8_t mChar, uint8_t cChar, uint8_t mLevel, uint8_t mAD, uint8_t cAD, uint8_t mSR, uint8_t cSR,
                uint8_t mWave = 0, uint8_t cWave = 0) {
    Instrument i;
    i.mChar = mChar;
    i.cChar = cChar;
    i.mScale = mLevel;
    i.cScale = 0;  // the effect voice at a voice's full level, heard over the songs
    i.mAttack = mAD;
    i.cAttack = cAD;
    i.mSus = mSR;
    i.cSus = cSR;
    i.mWave = mWave;
    i.cWave = cWave;
    return i;
}

// Kinds of effect, each a recipe in MakeFx; many sound numbers share one kind.
enum FxKind { FX_BLIP, FX_UP, FX_DOWN, FX_SHOT, FX_ALERT, FX_DIE, FX_PICK, FX_TREASURE, FX_DOOR, FX_TICK,
              FX_DONE, FX_ZERO, FX_FULL, FX_LIFE, FX_SLIDE, FX_BUMP, FX_NOPE, FX_BIG };

// Builds the effect of kind k for sound number n. Some cases take n modulo a small count so that
// sounds of one kind differ in pitch or length. Every case calls exactly one of the three helpers,
// which append the notes.
AdlibSound MakeFx(FxKind k, int n) {
    AdlibSound s;
    // Starting values only: each case sets its own priority, and each helper replaces the block.
    s.priority = 10;
    s.block = 5;
    // An effect has one block for all its notes, and Fnum clamps to 255, so the block must suit
    // the highest pitch: block 7 reaches about 1550 Hz, block 6 about 775, block 5 about 387. 600
    // Hz in block 7 becomes 99.
    auto notes = [&](std::initializer_list<double> hz, int stepsEach, int block) {
        s.block = uint8_t(block);
        for (double h : hz)
            for (int i = 0; i < stepsEach; i++) s.notes.push_back(uint8_t(Fnum(h, block)));
    };
    // Struck notes: each one keyed again after a rest step, so that a bell rings per note.
    auto chime = [&](std::initializer_list<double> hz, int stepsEach, int block) {
        s.block = uint8_t(block);
        // Replaces the default voice, which is set before the switch runs. The modulator at seven
        // times the carrier's frequency gives the bell colour.
        s.instrument = Inst(0x07, 0x01, 0x22, 0xF5, 0xF4, 0x55, 0x45);
        size_t left = hz.size();
        for (double h : hz) {
            // The last note rings on.
            const int steps = --left ? stepsEach : 4 * stepsEach;
            for (int i = 0; i < steps; i++) s.notes.push_back(uint8_t(Fnum(h, block)));
            // No rest follows the last note, so the effect ends on its ringing tone.
            if (left) s.notes.push_back(0);
        }
    };
    // Slides evenly from h0 to h1 and reaches both ends: dividing by steps - 1 puts the last step
    // exactly on h1, and the max avoids dividing by zero for a single step.
    auto sweep = [&](double h0, double h1, int steps, int block) {
        s.block = uint8_t(block);
        for (int i = 0; i < steps; i++) s.notes.push_back(uint8_t(Fnum(h0 + (h1 - h0) * i / std::max(1, steps - 1), block)));
    };
    // Default voice; it must come before the switch, since some cases and the chime helper
    // overwrite it.
    s.instrument = Inst(0x01, 0x01, 0x18, 0xF4, 0xF3, 0x55, 0x35);
    switch (k) {
    // Gives 600, 660 or 720 Hz by n modulo 3.
    case FX_BLIP: notes({600.0 + (n % 3) * 60}, 3, 7); s.priority = 5; break;
    case FX_UP: notes({520, 780}, 4, 7); s.priority = 5; break;
    case FX_DOWN: notes({700, 460}, 4, 7); s.priority = 5; break;
    case FX_SHOT:
        s.instrument = Inst(0x0F, 0x01, 0x00, 0xF8, 0xF6, 0x2F, 0x28, 0, 0);
        // In block 7 the note byte falls from 231 to 49 over 10 steps, about 70 ms at 140 steps
        // per second.
        sweep(1400, 300, 10, 7);
        s.priority = 20;
        break;
    case FX_BIG:
        s.instrument = Inst(0x0F, 0x02, 0x04, 0xF8, 0xF5, 0x2F, 0x2A);
        sweep(500, 80, 24, 6);
        s.priority = 30;
        break;
    // Two rising tones a fixed 110 Hz apart; n modulo 5 lifts both by up to 80 Hz, so neighbouring
    // numbers sound different.
    case FX_ALERT: notes({330.0 + n % 5 * 20, 440.0 + n % 5 * 20}, 10, 6); s.priority = 15; break;
    case FX_DIE: sweep(500 - n % 6 * 20, 120, 40, 6); s.priority = 15; break;
    case FX_PICK: chime({784, 1175}, 5, 7); s.priority = 25; break;
    // n modulo 3 stretches the notes from 4 to 6 steps; at 4 the effect lasts 3 * (4 + 1) + 16 =
    // 31 steps.
    case FX_TREASURE: chime({659, 831, 988, 1319}, 4 + n % 3, 7); s.priority = 25; break;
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
        // 100 steps last about 0.7 s; the note byte only climbs from 40 to 53, so each value holds
        // for several steps.
        sweep(60, 80, 100, 5);
        s.priority = 30;
        break;
    case FX_BUMP: notes({110}, 6, 5); s.priority = 2; break;
    case FX_NOPE: notes({200, 0, 180}, 4, 6); s.priority = 4; break;
    }
    return s;
}

// Maps a sound number to its kind. The tests run in order and the first match wins.
FxKind FxOf(bool a, int n) {
    using namespace std;
    // The same number can mean different sounds in the two builds, so only the constant of the
    // build in hand is compared.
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
    // These two constants are compared for build B alone, hence the explicit test instead of the
    // helper.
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
    // The lists also hold sounds that are not alerts, such as bites; left out, they would get the
    // falling cry below.
    if (a) {
        for (int x : alertsA)
            if (x == n) return FX_ALERT;
    } else {
        for (int x : alertsB)
            if (x == n) return FX_ALERT;
    }
    // Fallback for every number not matched above: a new sound needs an entry earlier unless a
    // falling cry suits it.
    return FX_DIE;
}

}  // namespace

// Fills the three effect lists with one entry per sound number, in step, because the position in a
// list is the effect number.
audiowriter::AudioSet MakeAudio(bool buildA) {
    audiowriter::AudioSet set;
    set.layout = buildA ? audiowriter::layoutA : audiowriter::layoutB;
    int sounds = set.layout.soundcount;
    for (int n = 0; n < sounds; n++) {
        AdlibSound fx = MakeFx(FxOf(buildA, n), n);
        PcSound pc;
        pc.priority = fx.priority;
        // Keeps the length of the AdLib effect, which the game does read. A rest stays 0, while
        // notes 1 to 255 map to 255 down to 128, so a note never turns into a rest; 99 gives 206.
        for (uint8_t note : fx.notes) pc.data.push_back(uint8_t(note ? 255 - note / 2 : 0));
        set.pc.push_back(pc);
        set.adlib.push_back(fx);
        // An empty entry becomes an empty chunk and keeps the numbering of the digitized block.
        set.digi.push_back({});
    }
    for (int m = 0; m < set.layout.musiccount; m++) set.music.push_back(MakeSong(m, buildA));
    return set;
}

}  // namespace mkdata
