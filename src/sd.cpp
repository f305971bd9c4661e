// Sound manager: the audio device, the modes, AdLib effects on voice 0 and music as timed
// register writes, both stepped inside the music hook on the mixer's audio thread.

#include "sd.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ca.h"
#include "clock.h"
#include "cursor.h"
#include "opl/opl.h"

bool SD_Started;
bool AdLibPresent, SoundBlasterPresent;
SDMode SoundMode = SFX_OFF;
SMMode MusicMode = MUS_OFF;
SDSMode DigiMode = DIGI_OFF;
byte **SoundTable = &audiosegs[ADLIBBASE];

std::atomic<int32_t> SoundNumber{0};
std::atomic<uint16_t> SoundPriority{0};

std::atomic<const byte *> alSound{nullptr};
std::atomic<uint32_t> alLengthLeft{0};
std::atomic<uint32_t> alGeneration{0};
static uint32_t curAlGeneration;  // the start the audio thread is stepping
std::atomic<byte> alBlock{0};
const byte *curAlSound, *curAlSoundPtr;
uint32_t curAlLengthLeft;

std::atomic<const byte *> sqHack{nullptr}, sqHackPtr{nullptr};
std::atomic<int32_t> sqHackLen{0}, sqHackSeqLen{0};
std::atomic<uint32_t> sqHackTime{0}, alTimeCount{0};
std::atomic<bool> sqActive{false};

int samplesPerMusicTick = 1;
int numreadysamples;
int soundTimeCounter = 5;
bool oplPresent;

const Instrument alZeroInst{};

static constexpr int OPL_CLOCK = 3579545;
static constexpr int MUSIC_RATE = 700;  // music ticks per second
static constexpr int EFFECT_TICKS = 5;  // music ticks per effect step

// Every register write goes to the one chip, and only if it exists.
static inline void alOut(int reg, int value) {
    if (oplPresent) SD_Chip.write(0, reg, value);
}

SD_ChipCalls SD_Chip = {YM3812Init, YM3812Write, YM3812UpdateOne, YM3812Shutdown};

// Holds the audio lock for a block of main-thread changes.
struct AudioLock {
    AudioLock() { SDL_LockAudio(); }
    ~AudioLock() { SDL_UnlockAudio(); }
    AudioLock(const AudioLock &) = delete;
    AudioLock &operator=(const AudioLock &) = delete;
};

// ---------------------------------------------------------------------------------------------
// The music hook (audio thread)
// ---------------------------------------------------------------------------------------------

// One step of the effect voice: the next note, a rest, or the end of the effect.
static void SDL_ALStepEffect() {
    const byte *wanted = alSound.load(std::memory_order_acquire);
    const uint32_t generation = alGeneration.load(std::memory_order_acquire);
    if (wanted != curAlSound || generation != curAlGeneration) {
        curAlGeneration = generation;
        curAlSound = curAlSoundPtr = wanted;
        curAlLengthLeft = alLengthLeft.load(std::memory_order_relaxed);
    }
    if (!curAlSound) return;

    const byte note = *curAlSoundPtr++;
    if (note) {
        alOut(0xA0, note);
        alOut(0xB0, alBlock.load(std::memory_order_relaxed));
    } else {
        alOut(0xB0, 0);
    }
    if (--curAlLengthLeft == 0) {
        alSound.store(nullptr, std::memory_order_release);
        curAlSound = curAlSoundPtr = nullptr;
        SoundNumber.store(0);
        SoundPriority.store(0);
        alOut(0xB0, 0);
    }
}

// One music tick: every command that has fallen due, then the clock; the song loops at its end.
static void SDL_ALStepMusic() {
    uint32_t now = alTimeCount.load(std::memory_order_relaxed);
    const byte *ptr = sqHackPtr.load(std::memory_order_relaxed);
    int32_t left = sqHackLen.load(std::memory_order_relaxed);
    uint32_t due = sqHackTime.load(std::memory_order_relaxed);

    while (now >= due) {
        const int reg = ptr[0], value = ptr[1];
        due = now + uint32_t(ptr[2] | (ptr[3] << 8));
        alOut(reg, value);
        ptr += 4;
        left -= 4;
        if (left <= 0) break;
    }
    now++;
    if (left == 0) {
        ptr = sqHack.load(std::memory_order_relaxed);
        left = sqHackSeqLen.load(std::memory_order_relaxed);
        due = 0;
        now = 0;
    }
    sqHackPtr.store(ptr, std::memory_order_relaxed);
    sqHackLen.store(left, std::memory_order_relaxed);
    sqHackTime.store(due, std::memory_order_relaxed);
    alTimeCount.store(now, std::memory_order_relaxed);
}

void SDL_OPLMusicPlayer(void *, byte *stream, int len) {
    if (len <= 0) return;
    if (!oplPresent) {
        std::memset(stream, 0, size_t(len));
        return;
    }
    short *out = reinterpret_cast<short *>(stream);
    int frames = len / 4;

    // Register writes land on tick boundaries: output is rendered in runs up to the next tick.
    for (;;) {
        if (numreadysamples) {
            if (numreadysamples >= frames) break;
            SD_Chip.update(0, out, numreadysamples);
            out += 2 * numreadysamples;
            frames -= numreadysamples;
        }
        if (--soundTimeCounter <= 0) {
            soundTimeCounter = EFFECT_TICKS;
            SDL_ALStepEffect();
        }
        if (sqActive.load(std::memory_order_acquire)) SDL_ALStepMusic();
        numreadysamples = samplesPerMusicTick;
    }
    SD_Chip.update(0, out, frames);
    numreadysamples -= frames;
}

// ---------------------------------------------------------------------------------------------
// Effects (main thread)
// ---------------------------------------------------------------------------------------------

void SDL_AlSetFXInst(const Instrument *inst) {
    alOut(0x20, inst->mChar);
    alOut(0x40, inst->mScale);
    alOut(0x60, inst->mAttack);
    alOut(0x80, inst->mSus);
    alOut(0xE0, inst->mWave);
    alOut(0x23, inst->cChar);
    alOut(0x43, inst->cScale);
    alOut(0x63, inst->cAttack);
    alOut(0x83, inst->cSus);
    alOut(0xE3, inst->cWave);
    alOut(0xC0, 0);
}

// The fields of an effect chunk, read byte by byte: PC-speaker chunks only for length and
// priority, AdLib chunks (always at least a whole header once loaded) for all of them.
struct EffectChunk {
    uint32_t length = 0;
    uint16_t priority = 0;
    Instrument inst{};
    byte block = 0;
    const byte *notes = nullptr;
};

static EffectChunk ReadEffectChunk(const byte *chunk, size_t size, bool adlib) {
    EffectChunk e;
    ByteCursor in(chunk, size);
    e.length = in.u32();
    e.priority = in.u16();
    if (!adlib) return e;
    byte *fields = &e.inst.mChar;
    for (int i = 0; i < 16; i++) fields[i] = in.u8();
    e.block = in.u8();
    e.notes = chunk + ADLIBHEADERSIZE;
    return e;
}

int SD_PlaySound(int sound) {
    const int lp = LeftPosition, rp = RightPosition;
    LeftPosition = RightPosition = 0;
    nextsoundpos = false;

    if (sound < 0) return 0;
    assert(sound < SOUNDCOUNT);
    if (DigiMode == DIGI_OFF && SoundMode == SFX_OFF) return 0;

    const byte *s = SoundTable[sound];
    if (SoundMode != SFX_OFF && !s) Quit("SD_PlaySound() - Uncached sound");

    if (DigiMode != DIGI_OFF && DigiMap[sound] != -1) {
        if (DigiMode == DIGI_PC && SoundMode == SFX_PC) return 0;
        return SD_PlayDigitized(word(DigiMap[sound]), lp, rp) + 1;
    }

    if (SoundMode == SFX_OFF) return 0;
    const int chunk = int(&SoundTable[sound] - audiosegs);
    const bool adlib = SoundMode == SFX_ADLIB;
    const int32_t chunklength = CA_AudioChunkLength(chunk);
    const size_t size = size_t(adlib && chunklength < ADLIBHEADERSIZE ? ADLIBHEADERSIZE : chunklength);
    const EffectChunk e = ReadEffectChunk(s, size, adlib);
    if (e.length == 0) Quit("SD_PlaySound() - Zero length sound");
    if (e.priority < SoundPriority.load()) return 0;

    if (adlib) {
        if (!e.inst.mSus && !e.inst.cSus) Quit("SDL_ALPlaySound() - Bad instrument");
        AudioLock lock;
        alSound.store(nullptr, std::memory_order_release);
        alOut(0xB0, 0);
        alLengthLeft.store(e.length, std::memory_order_relaxed);
        alBlock.store(byte(0x20 | ((e.block & 7) << 2)), std::memory_order_relaxed);
        SDL_AlSetFXInst(&e.inst);
        alGeneration.fetch_add(1, std::memory_order_relaxed);  // the same effect again restarts
        alSound.store(e.notes, std::memory_order_release);
        SoundNumber.store(sound);
        SoundPriority.store(e.priority);
        return 0;
    }
    SoundNumber.store(sound);
    SoundPriority.store(e.priority);
    return 0;
}

word SD_SoundPlaying() {
    if (SoundMode != SFX_ADLIB || !alSound.load(std::memory_order_acquire)) return 0;
    return word(SoundNumber.load());
}

void SD_WaitSoundDone() {
    while (SD_SoundPlaying()) CLK_Delay(5);
}

void SD_StopSound() {
    if (DigiPlaying) SD_StopDigitized();
    AudioLock lock;
    if (SoundMode == SFX_ADLIB) {
        alSound.store(nullptr, std::memory_order_release);
        alOut(0xB0, 0);
    }
    SoundNumber.store(0);
    SoundPriority.store(0);
}

bool SD_SetSoundMode(SDMode mode) {
    SD_StopSound();
    int block;
    switch (mode) {
    case SFX_OFF:
        block = ADLIBBASE;
        break;
    case SFX_PC:
        block = 0;
        break;
    case SFX_ADLIB:
        if (AdLibPresent) {
            block = ADLIBBASE;
        } else {
            mode = SFX_PC;
            block = 0;
        }
        break;
    default:
        Quit("SD_SetSoundMode: Invalid sound mode %i", int(mode));
    }
    SoundTable = &audiosegs[block];

    if (mode != SoundMode) {
        AudioLock lock;
        if (SoundMode == SFX_ADLIB) {
            alSound.store(nullptr, std::memory_order_release);
            alOut(0xBD, 0);
            alOut(0xB0, 0);
            SDL_AlSetFXInst(&alZeroInst);
        }
        if (mode == SFX_ADLIB) {
            alOut(0xBD, 0);
            SDL_AlSetFXInst(&alZeroInst);
        }
        SoundMode = mode;
        SoundNumber.store(0);
        SoundPriority.store(0);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Music (main thread)
// ---------------------------------------------------------------------------------------------

int SD_MusicOff() {
    AudioLock lock;
    sqActive.store(false, std::memory_order_release);
    if (MusicMode == MUS_ADLIB) {
        alOut(0xBD, 0);
        for (int reg = 0xB1; reg <= 0xBA; reg++) alOut(reg, 0);
    }
    const byte *base = sqHack.load(), *ptr = sqHackPtr.load();
    return base ? int((ptr - base) / 2) : 0;
}

void SD_FadeOutMusic() {
    if (MusicMode == MUS_ADLIB) SD_MusicOff();
}

bool SD_MusicPlaying() { return MusicMode == MUS_ADLIB && sqActive.load(); }

// Loads a song and points the player at its stream (the hook is stopped and the lock held);
// false when the chunk holds no whole command. The stream never claims more than the chunk
// holds and is cut to whole 4-byte commands.
static bool SDL_LoadSong(int chunk) {
    const int32_t length = CA_CacheAudioChunk(chunk);
    const byte *data = audiosegs[chunk];
    ByteCursor in(data, size_t(length));
    const word first = in.u16();
    const byte *stream = data;
    int32_t streamlength = length;
    if (first) {
        stream = data + 2;
        streamlength = first < length - 2 ? first : length - 2;
    }
    streamlength &= ~3;
    if (streamlength <= 0) {
        sqHack.store(nullptr);
        sqHackPtr.store(nullptr);
        sqHackLen.store(0);
        sqHackSeqLen.store(0);
        return false;
    }
    sqHack.store(stream);
    sqHackPtr.store(stream);
    sqHackLen.store(streamlength);
    sqHackSeqLen.store(streamlength);
    sqHackTime.store(0);
    alTimeCount.store(0);
    return true;
}

void SD_StartMusic(int chunk) {
    SD_MusicOff();
    if (MusicMode != MUS_ADLIB) return;
    CA_CacheAudioChunk(chunk);
    AudioLock lock;
    if (SDL_LoadSong(chunk)) sqActive.store(true, std::memory_order_release);
}

void SD_ContinueMusic(int chunk, int startoffs) {
    SD_MusicOff();
    if (MusicMode != MUS_ADLIB) return;
    CA_CacheAudioChunk(chunk);
    AudioLock lock;
    if (!SDL_LoadSong(chunk)) return;

    // Replay the skipped commands silently, so the chip holds the instruments the song set up;
    // keys stay off, the song goes on from the next whole command.
    startoffs &= ~1;
    if (startoffs < 0 || startoffs >= sqHackLen.load() / 2) startoffs = 0;
    const byte *ptr = sqHackPtr.load();
    int32_t left = sqHackLen.load();
    for (int i = 0; i < startoffs; i += 2) {
        const int reg = ptr[0];
        int value = ptr[1];
        if (reg >= 0xB1 && reg <= 0xB8)
            value &= ~0x20;
        else if (reg == 0xBD)
            value &= 0xE0;
        alOut(reg, value);
        ptr += 4;
        left -= 4;
    }
    sqHackPtr.store(ptr);
    sqHackLen.store(left);
    sqHackTime.store(0);
    alTimeCount.store(0);
    sqActive.store(true, std::memory_order_release);
}

void SD_MusicOn() {
    // Only a song that is still loaded, and only while music is switched on.
    AudioLock lock;
    if (MusicMode == MUS_ADLIB && sqHack.load() && sqHackLen.load() > 0)
        sqActive.store(true, std::memory_order_release);
}

bool SD_SetMusicMode(SMMode mode) {
    SD_FadeOutMusic();
    while (SD_MusicPlaying()) CLK_Delay(5);
    if (mode == MUS_OFF || (mode == MUS_ADLIB && AdLibPresent)) {
        MusicMode = mode;
        return true;
    }
    return false;
}

void SD_ChunkReleased(const byte *chunk, int32_t length) {
    auto inside = [chunk, length](const byte *p) {
        return p && p >= chunk && p <= chunk + length;
    };
    if (inside(alSound.load()) || inside(curAlSound)) {
        alSound.store(nullptr);
        curAlSound = curAlSoundPtr = nullptr;
        SoundNumber.store(0);
        SoundPriority.store(0);
        alOut(0xB0, 0);
    }
    if (inside(sqHack.load())) {
        if (sqActive.exchange(false)) {
            alOut(0xBD, 0);
            for (int reg = 0xB1; reg <= 0xBA; reg++) alOut(reg, 0);
        }
        sqHack.store(nullptr);
        sqHackPtr.store(nullptr);
        sqHackLen.store(0);
        sqHackSeqLen.store(0);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up and shutdown
// ---------------------------------------------------------------------------------------------

// Every word of the manager back to its value before start-up.
static void SDL_ResetState() {
    SoundMode = SFX_OFF;
    MusicMode = MUS_OFF;
    DigiMode = DIGI_OFF;
    SoundTable = &audiosegs[ADLIBBASE];
    AdLibPresent = SoundBlasterPresent = false;
    SoundNumber.store(0);
    SoundPriority.store(0);
    alSound.store(nullptr);
    alLengthLeft.store(0);
    alBlock.store(0);
    curAlSound = curAlSoundPtr = nullptr;
    curAlLengthLeft = 0;
    alGeneration.store(0);
    curAlGeneration = 0;
    sqHack.store(nullptr);
    sqHackPtr.store(nullptr);
    sqHackLen.store(0);
    sqHackSeqLen.store(0);
    sqHackTime.store(0);
    alTimeCount.store(0);
    sqActive.store(false);
    samplesPerMusicTick = 1;
    numreadysamples = 0;
    soundTimeCounter = EFFECT_TICKS;
    oplPresent = false;
    LeftPosition = RightPosition = 0;
    nextsoundpos = false;
    DigiPlaying = false;
    for (auto &c : channelSoundPos) c.inuse.store(0);
}

void SD_Startup() {
    if (SD_Started) return;
    if (Mix_OpenAudio(param_samplerate, AUDIO_S16LSB, 2, param_audiobuffer) < 0) {
        fprintf(stderr, "Unable to open audio: %s\n", Mix_GetError());
        return;
    }
    // Each channel has a partner for the right half of its sound (see SD_PlayDigitized).
    Mix_AllocateChannels(2 * MIXER_CHANNELS);
    SDL_ResetChannelVolumes();
    Mix_ReserveChannels(2);
    Mix_GroupChannels(2, MIXER_CHANNELS - 1, 1);

    // A rate below one frame per tick still advances the music, one tick per frame.
    samplesPerMusicTick = param_samplerate / MUSIC_RATE;
    if (samplesPerMusicTick < 1) samplesPerMusicTick = 1;
    numreadysamples = 0;
    soundTimeCounter = EFFECT_TICKS;

    oplPresent = SD_Chip.init(1, OPL_CLOCK, param_samplerate) == 0;
    if (!oplPresent) fprintf(stderr, "Unable to create virtual OPL!!\n");
    for (int reg = 1; reg <= 0xF5; reg++) alOut(reg, 0);
    alOut(0x01, 0x20);  // waveform select enabled

    Mix_HookMusic(SDL_OPLMusicPlayer, nullptr);
    Mix_ChannelFinished(SD_ChannelFinished);

    // Without the chip, effects and music are unavailable; digitized sound still plays.
    AdLibPresent = oplPresent;
    SoundBlasterPresent = true;
    alTimeCount.store(0);

    SD_SetSoundMode(SFX_OFF);
    SD_SetMusicMode(MUS_OFF);
    SDL_SetupDigi();
    SD_Started = true;
}

void SD_Shutdown() {
    if (!SD_Started) return;
    SD_MusicOff();
    SD_StopSound();
    Mix_HookMusic(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    SDL_ShutdownDigi();
    if (oplPresent) SD_Chip.shutdown();
    SDL_ResetState();
    SD_Started = false;
}
