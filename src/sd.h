// Sound manager: the audio device, AdLib effects and music on the emulated chip, digitized
// sound through the mixer's channels, and sounds placed in the world.
//
// Two threads share this state: the main thread and the mixer's audio thread, which runs the
// music hook and the channel-finished callback. The words both read are atomics; a change of
// several of them at once (starting an effect with its register writes, starting or stopping a
// song, freeing a chunk) runs under SDL_LockAudio, which the mixer also holds around the hook.
#pragma once

#include <atomic>
#include <cstdint>

#include "ca.h"
#include "talvorn.h"

struct Mix_Chunk;

// The three user-selectable modes; their values are stored in the configuration file.
enum SDMode : int32_t { SFX_OFF = 0, SFX_PC = 1, SFX_ADLIB = 2 };
enum SMMode : int32_t { MUS_OFF = 0, MUS_ADLIB = 1 };
enum SDSMode : int32_t { DIGI_OFF = 0, DIGI_PC = 1, DIGI_MIXER = 2 };

// An AdLib effect's instrument; bytes 0-9 go to voice 0's registers, the rest is never read.
struct Instrument {
    byte mChar, cChar;      // 0x20 / 0x23
    byte mScale, cScale;    // 0x40 / 0x43
    byte mAttack, cAttack;  // 0x60 / 0x63
    byte mSus, cSus;        // 0x80 / 0x83
    byte mWave, cWave;      // 0xE0 / 0xE3
    byte unused[6];
};
static_assert(sizeof(Instrument) == 16);

constexpr int MIXER_CHANNELS = 8;  // 0 and 1 reserved for fixed use, 2..7 form group 1

// ---------------------------------------------------------------------------------------------
// Modes and devices (main thread)
// ---------------------------------------------------------------------------------------------

extern bool SD_Started;
extern bool AdLibPresent, SoundBlasterPresent;  // gate the AdLib and mixer modes
extern SDMode SoundMode;
extern SMMode MusicMode;
extern SDSMode DigiMode;
extern byte **SoundTable;  // audiosegs entry of effect 0 of the current mode's block

// The effect owning the effect voice and its priority; 0 when none.
extern std::atomic<int32_t> SoundNumber;
extern std::atomic<uint16_t> SoundPriority;

// ---------------------------------------------------------------------------------------------
// Effect voice and music (set by the main thread, stepped by the hook)
// ---------------------------------------------------------------------------------------------

extern std::atomic<const byte *> alSound;  // note bytes of the effect to play, null for none
extern std::atomic<uint32_t> alLengthLeft;
// Counts the effects started; the hook restarts the voice when it changes, even for the same notes.
extern std::atomic<uint32_t> alGeneration;
extern std::atomic<byte> alBlock;          // key-on plus octave, written to 0xB0 for a note
extern const byte *curAlSound, *curAlSoundPtr;  // the effect being stepped (audio thread)
extern uint32_t curAlLengthLeft;

extern std::atomic<const byte *> sqHack, sqHackPtr;  // stream start, next command
extern std::atomic<int32_t> sqHackLen, sqHackSeqLen;  // bytes left, stream length
extern std::atomic<uint32_t> sqHackTime, alTimeCount; // tick the next command is due, tick now
extern std::atomic<bool> sqActive;

extern int samplesPerMusicTick;  // output frames per 1/700 s, at least 1
extern int numreadysamples;      // frames still due before the next tick
extern int soundTimeCounter;     // ticks until the next effect step
extern bool oplPresent;          // the emulated chip exists

extern const Instrument alZeroInst;

// The chip the manager drives: the emulator's calls, through which every register write and
// every rendered run passes; tests may put a recording or failing chip in their place.
struct SD_ChipCalls {
    int (*init)(int chips, int clock, int rate);
    int (*write)(int chip, int reg, int value);
    void (*update)(int chip, short *buffer, int frames);
    void (*shutdown)();
};
extern SD_ChipCalls SD_Chip;

// ---------------------------------------------------------------------------------------------
// Digitized sound
// ---------------------------------------------------------------------------------------------

struct DigiListEntry {
    int32_t startpage;  // relative to PMSoundStart
    int32_t length;     // bytes
};

extern word NumDigi;
extern DigiListEntry *DigiList;
extern int32_t DigiMap[SOUNDCOUNT];      // by effect: digitized sound, or -1
extern int32_t DigiChannel[SOUNDCOUNT];  // by digitized sound: fixed channel, or -1
extern byte *SoundBuffers[SOUNDCOUNT];   // WAV images at the mixer's rate
extern Mix_Chunk *SoundChunks[SOUNDCOUNT];
// With 16-bit stereo output SoundChunks hold the left samples of each recording and
// SoundChunksRight the right ones, played on channel + MIXER_CHANNELS (see SD_PlayDigitized).
extern Mix_Chunk *SoundChunksRight[SOUNDCOUNT];
void SDL_ResetChannelVolumes();  // every channel at full volume (audio start-up)
extern bool DigiPlaying;
extern int32_t LeftPosition, RightPosition;  // position for the next SD_PlaySound
extern bool nextsoundpos;

// One entry of the digitized map: effect, digitized sound, fixed channel or -1.
struct DigiMapEntry {
    int32_t sound, digi, channel;
};
extern const DigiMapEntry drelkastdigimap[];  // closed by an entry whose sound is SOUNDCOUNT

// ---------------------------------------------------------------------------------------------
// Operations
// ---------------------------------------------------------------------------------------------

// Opens the audio device and the chip; without a device the game runs silently.
void SD_Startup();
// Stops everything, lets go of the hooks and the chip and frees the digitized sounds; the
// device stays open and SD_Startup may run again.
void SD_Shutdown();

// Plays an effect: digitized if it has a digitized version, otherwise on the effect voice when
// its priority is not below the current one. Returns the mixer channel + 1 of a started
// digitized sound, else 0.
int SD_PlaySound(int sound);
// The effect still sounding on the effect voice (AdLib mode only), 0 if none.
word SD_SoundPlaying();
void SD_WaitSoundDone();
void SD_StopSound();

bool SD_SetSoundMode(SDMode mode);
bool SD_SetMusicMode(SMMode mode);
void SD_SetDigiDevice(SDSMode mode);

void SD_StartMusic(int chunk);
// Starts at word offset `startoffs` (what SD_MusicOff returned): an odd offset is taken one
// lower, one at or past the end of the stream starts from the beginning.
void SD_ContinueMusic(int chunk, int startoffs);
void SD_MusicOn();
int SD_MusicOff();  // the position reached, in 16-bit words
void SD_FadeOutMusic();
bool SD_MusicPlaying();

void SDL_AlSetFXInst(const Instrument *inst);
// The music hook: fills `len` bytes of stereo 16-bit output, stepping music and effect.
void SDL_OPLMusicPlayer(void *udata, byte *stream, int len);

// Called under SDL_LockAudio before a chunk of `length` bytes is freed: an effect or song read
// from inside it is stopped, so the hook never reads freed memory.
void SD_ChunkReleased(const byte *chunk, int32_t length);

// Digitized sounds.
void SDL_SetupDigi();
void SDL_ShutdownDigi();  // frees every converted sound and the list
void InitDigiMap();
void SD_PrepareSound(int which);
int16_t GetSample(float csample, const byte *samples, int size);
// Starts digitized sound `which`; returns its channel, or -1 when nothing was started.
int SD_PlayDigitized(word which, int leftpos, int rightpos);
int SD_GetChannelForDigi(int which);
void SD_SetPosition(int channel, int leftpos, int rightpos);
void SD_StopDigitized();
void SD_ChannelFinished(int channel);
void SD_PositionSound(int leftvol, int rightvol);

// ---------------------------------------------------------------------------------------------
// Sounds placed in the world
// ---------------------------------------------------------------------------------------------

struct SoundLocation {
    std::atomic<int32_t> inuse;  // cleared by the mixer when the channel finishes
    int32_t gx, gy;              // 16.16 world position
};
extern SoundLocation channelSoundPos[MIXER_CHANNELS];
extern int32_t leftchannel, rightchannel;  // attenuation steps from the last SetSoundLoc
extern const byte lefttable[15][30], righttable[15][30];

// The view the sounds are heard from; the renderer sets it every frame.
extern fixed viewx, viewy;
extern int32_t viewsin, viewcos;

void SetSoundLoc(fixed gx, fixed gy);
void PlaySoundLocGlobal(int s, fixed gx, fixed gy);
void PlaySoundLocTile(int s, int tx, int ty);  // from the centre of a tile (doors)
void PlaySoundLocActor(int s, const objstruct *ob);
void UpdateSoundLoc();
