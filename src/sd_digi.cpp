// Digitized sound: the list of recordings in the page file, their conversion to the mixer's
// rate at start-up, the map from effect numbers to recordings, channels and panning.

#include <SDL.h>
#include <SDL_mixer.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "cursor.h"
#include "numbers.h"
#include "pm.h"
#include "sd.h"

word NumDigi;
DigiListEntry *DigiList;
int32_t DigiMap[SOUNDCOUNT];
int32_t DigiChannel[SOUNDCOUNT];
byte *SoundBuffers[SOUNDCOUNT];
Mix_Chunk *SoundChunks[SOUNDCOUNT];
bool DigiPlaying;
int32_t LeftPosition, RightPosition;
bool nextsoundpos;

// No effect has a digitized version until the page file's list says so.
namespace {
struct DigiMapReset {
    DigiMapReset() {
        for (int i = 0; i < SOUNDCOUNT; i++) DigiMap[i] = DigiChannel[i] = -1;
    }
} digiMapReset;
}  // namespace

static constexpr float DIGI_RATE = 7042.0f;  // recordings are 8-bit mono at this rate
static constexpr int ANY = -1;

// Which recording replaces which effect; the firearms of the player share channel 0 so a new
// shot cuts the last one off, and the bosses' gun keeps channel 1.
const DigiMapEntry drelkastdigimap[] = {
#if BUILD_A
    {GUARDALERTSND, 0, ANY},     {DOGALERTSND, 1, ANY},      {DOORCLOSESND, 2, ANY},
    {DOOROPENSND, 3, ANY},       {MACHGUNSND, 4, 0},         {PISTOLSND, 5, 0},
    {CHAINGUNSND, 6, 0},         {TROOPERALERTSND, 7, ANY},  {BOSSALERTSND, 8, ANY},
    {BOSSDIESND, 9, ANY},        {BOSSGUNSND, 10, 1},        {TROOPERGUNSND, 11, ANY},
    {GUARDDIE1SND, 12, ANY},     {GUARDDIE2SND, 13, ANY},    {GUARDDIE3SND, 13, ANY},
    {EXTRA16SND, 14, ANY},       {WALLSLIDESND, 15, ANY},    {TROOPERDIESND, 20, ANY},
    {ENEMYFIRESND, 21, ANY},     {SLURPSND, 22, ANY},        {TAVOYELLSND, 32, ANY},
    {DOGDIESND, 16, ANY},        {MUTANTDIESND, 17, ANY},    {VARGOTHALERTSND, 18, ANY},
    {VARGOTHDIESND, 19, ANY},    {DECOYALERTSND, 23, ANY},   {MORLUNEDIESND, 24, ANY},
    {MORLUNEALERTSND, 25, ANY},  {DECOYDIESND, 26, ANY},     {OFFICERALERTSND, 27, ANY},
    {OFFICERDIESND, 28, ANY},    {DOGBITESND, 29, ANY},      {ELEVATORSND, 30, ANY},
    {ARMORWALKSND, 31, ANY},     {ARMORDIESND, 33, ANY},     {GUARDDIE4SND, 34, ANY},
    {GUARDDIE5SND, 35, ANY},     {VENOMDIESND, 36, ANY},     {VENOMALERTSND, 37, ANY},
    {BULKALERTSND, 38, ANY},     {RAREDIESND, 39, ANY},      {GUARDDIE6SND, 40, ANY},
    {GUARDDIE7SND, 41, ANY},     {GUARDDIE8SND, 42, ANY},    {ONDRITHALERTSND, 43, ANY},
    {ONDRITHDIESND, 44, ANY},    {BULKDIESND, 45, ANY},
#else
    {GUARDALERTSND, 0, ANY},     {DOORCLOSESND, 2, ANY},     {DOOROPENSND, 3, ANY},
    {MACHGUNSND, 4, 0},          {PISTOLSND, 5, 0},          {CHAINGUNSND, 6, 0},
    {TROOPERALERTSND, 7, ANY},   {BOSSGUNSND, 8, 1},         {TROOPERGUNSND, 9, ANY},
    {GUARDDIE1SND, 10, ANY},     {GUARDDIE2SND, 11, ANY},    {EXTRA16SND, 12, ANY},
    {WALLSLIDESND, 13, ANY},     {MUTANTDIESND, 15, ANY},    {TROOPERDIESND, 16, ANY},
    {ENEMYFIRESND, 17, ANY},     {SLURPSND, 18, ANY},        {ELEVATORSND, 22, ANY},
    {GUARDDIE4SND, 23, ANY},     {GUARDDIE3SND, 23, ANY},    {GUARDDIE5SND, 24, ANY},
    {RAREDIESND, 25, ANY},       {GUARDDIE6SND, 26, ANY},    {GUARDDIE7SND, 27, ANY},
    {GUARDDIE8SND, 28, ANY},     {CHAINGUNPICKSND, 38, ANY}, {DOGALERTSND, 1, ANY},
    {DOGDIESND, 14, ANY},        {OFFICERALERTSND, 19, ANY}, {OFFICERDIESND, 20, ANY},
    {DOGBITESND, 21, ANY},       {DOVARALERTSND, 29, ANY},   {DOVARDIESND, 30, ANY},
    {KRELLALERTSND, 31, ANY},    {KRELLDIESND, 32, ANY},     {BRUTEDIESND, 33, ANY},
    {REAVERALERTSND, 34, ANY},   {REAVERDIESND, 35, ANY},    {HERALDALERTSND, 36, ANY},
    {HERALDDIESND, 37, ANY},     {ASHVEILSND, 39, ANY},
#endif
    {SOUNDCOUNT, 0, 0},
};

// ---------------------------------------------------------------------------------------------
// The list and the conversion (start-up)
// ---------------------------------------------------------------------------------------------

void SDL_SetupDigi() {
    const int infopage = ChunksInFile - 1;
    const byte *info = reinterpret_cast<const byte *>(PM_GetPage(infopage));
    const uint32_t infosize = uint32_t(PM_GetPageSize(infopage));
    NumDigi = word((infosize & 0xFFFF) / 4);
    free(DigiList);
    DigiList = static_cast<DigiListEntry *>(calloc(NumDigi ? NumDigi : 1, sizeof(DigiListEntry)));
    if (!DigiList) Quit("Out of memory at %s:%i", "sd_digi.cpp", __LINE__);

    auto startword = [info](int i) { return int32_t(info[4 * i] | (info[4 * i + 1] << 8)); };
    auto lengthword = [info](int i) { return uint32_t(info[4 * i + 2] | (info[4 * i + 3] << 8)); };

    if (NumDigi) {
        DigiList[0].startpage = startword(0);
        if (DigiList[0].startpage >= ChunksInFile - 1) NumDigi = 0;
    }
    for (int i = 0; i < NumDigi; i++) {
        // The file keeps only the low 16 bits of a length; the pages a sound spans give the rest.
        int end = ChunksInFile - 1;
        if (i < NumDigi - 1) {
            const int next = startword(i + 1);
            if (next != 0 && next + PMSoundStart < ChunksInFile) end = next + PMSoundStart;
        }
        uint32_t size = 0;
        for (int page = DigiList[i].startpage + PMSoundStart; page < end; page++)
            size += uint32_t(PM_GetPageSize(page));
        // The padding byte in front of the sound-info page is not sound; a recording that
        // spans no page has none to lose.
        if (end == ChunksInFile - 1 && PMSoundInfoPagePadded && size > 0) size--;
        const uint32_t low = lengthword(i);
        if ((size & 0xFFFF0000) && (size & 0xFFFF) < low) size -= 0x10000;
        DigiList[i].length = int32_t((size & 0xFFFF0000) | low);

        if (i + 1 == NumDigi) break;
        DigiList[i + 1].startpage = startword(i + 1);
        if (DigiList[i + 1].startpage >= ChunksInFile - 1) {
            NumDigi = word(i + 1);
            break;
        }
    }
    for (int i = 0; i < SOUNDCOUNT; i++) DigiMap[i] = DigiChannel[i] = -1;
}

int16_t GetSample(float csample, const byte *samples, int size) {
    const int s0 = int(csample);
    const float f = csample - float(s0);
    const float a = s0 > 0 ? float(samples[s0 - 1]) - 128 : 0;
    const float b = float(samples[s0]) - 128;
    const float c = s0 + 1 < size ? float(samples[s0 + 1]) - 128 : 0;
    const float v = a * f * (f - 1) * 0.5f - b * (f * f - 1) + c * (f + 1) * f * 0.5f;
    int r = int(v * 256);
    if (r < -32768) r = -32768;
    if (r > 32767) r = 32767;
    return int16_t(r);
}

static bool SDL_SplitPanning();
static void SDL_SplitChunk(int which);
static void SDL_FreeDigiChunks(int which);

void SD_PrepareSound(int which) {
    if (!DigiList) Quit("SD_PrepareSound(%i): DigiList not initialized!\n", which);
    const int page = DigiList[which].startpage + PMSoundStart;
    const int size = DigiList[which].length;
    const byte *samples = reinterpret_cast<const byte *>(PM_GetPage(page));
    const byte *pageend = reinterpret_cast<const byte *>(PMPages[ChunksInFile]);
    if (size < 0 || samples + size >= pageend)
        Quit("SD_PrepareSound(%i): Sound reaches out of page file!\n", which);

    const int destsamples = int(float(size) * float(param_samplerate) / DIGI_RATE);
    const size_t bytes = 44 + 2 * size_t(destsamples);
    byte *wav = static_cast<byte *>(malloc(bytes));
    if (!wav) Quit("Unable to allocate wave buffer for sound %i!\n", which);

    std::memcpy(wav, "RIFF", 4);
    PutU32(wav + 4, uint32_t(36 + 2 * destsamples));
    std::memcpy(wav + 8, "WAVEfmt ", 8);
    PutU32(wav + 16, 16);
    PutU16(wav + 20, 1);  // PCM
    PutU16(wav + 22, 1);  // mono
    PutU32(wav + 24, uint32_t(param_samplerate));
    PutU32(wav + 28, uint32_t(2 * param_samplerate));
    PutU16(wav + 32, 2);
    PutU16(wav + 34, 16);
    std::memcpy(wav + 36, "data", 4);
    PutU32(wav + 40, uint32_t(2 * destsamples));
    for (int i = 0; i < destsamples; i++) {
        const int16_t v = GetSample(float(size) * float(i) / float(destsamples), samples, size);
        PutU16(wav + 44 + 2 * i, uint16_t(v));
    }

    // A recording listed twice is converted again; the second image replaces the first.
    SDL_FreeDigiChunks(which);
    SoundBuffers[which] = wav;
    SoundChunks[which] = Mix_LoadWAV_RW(SDL_RWFromMem(wav, int(bytes)), 1);
    if (SoundChunks[which] && SDL_SplitPanning()) SDL_SplitChunk(which);
}

// Panning without the mixer's panning effect, which allocates on every sound start: each
// recording is held twice in the device's format, the left samples alone (SoundChunks) and the
// right samples alone (SoundChunksRight), and a sound plays both halves on a channel and its
// partner (channel + MIXER_CHANNELS) at once; the two channel volumes are the two sides' levels.
// It needs 16-bit stereo output; any other output pans through the mixer's effect.
Mix_Chunk *SoundChunksRight[SOUNDCOUNT];
static byte *SoundBuffersRight[SOUNDCOUNT];

// The volumes last given to the channels and their partners.
static int channelVolume[2 * MIXER_CHANNELS];

void SDL_ResetChannelVolumes() {
    for (int &v : channelVolume) v = MIX_MAX_VOLUME;
    Mix_Volume(-1, MIX_MAX_VOLUME);
}

// Sets the volumes of a channel and its partner together, under the audio lock, when they change.
static void SDL_SetChannelVolumes(int channel, int left, int right) {
    const int partner = channel + MIXER_CHANNELS;
    if (channelVolume[channel] == left && channelVolume[partner] == right) return;
    channelVolume[channel] = left;
    channelVolume[partner] = right;
    SDL_LockAudio();
    Mix_Volume(channel, left);
    Mix_Volume(partner, right);
    SDL_UnlockAudio();
}

static bool SDL_SplitPanning() {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    return Mix_QuerySpec(&rate, &format, &channels) && format == AUDIO_S16SYS && channels == 2;
}

static void SDL_SplitChunk(int which) {
    Mix_Chunk *left = SoundChunks[which];
    const Uint32 frames = left->alen / 4;
    byte *right = static_cast<byte *>(malloc(left->alen ? left->alen : 1));
    if (!right) Quit("Unable to allocate wave buffer for sound %i!\n", which);
    int16_t *l = reinterpret_cast<int16_t *>(left->abuf);
    int16_t *r = reinterpret_cast<int16_t *>(right);
    for (Uint32 i = 0; i < frames; i++) {
        r[2 * i] = 0;
        r[2 * i + 1] = l[2 * i + 1];
        l[2 * i + 1] = 0;
    }
    SoundBuffersRight[which] = right;
    SoundChunksRight[which] = Mix_QuickLoad_RAW(right, frames * 4);
}

static void SDL_FreeDigiChunks(int which) {
    if (SoundChunks[which]) Mix_FreeChunk(SoundChunks[which]);
    SoundChunks[which] = nullptr;
    free(SoundBuffers[which]);
    SoundBuffers[which] = nullptr;
    if (SoundChunksRight[which]) Mix_FreeChunk(SoundChunksRight[which]);
    SoundChunksRight[which] = nullptr;
    free(SoundBuffersRight[which]);
    SoundBuffersRight[which] = nullptr;
}

void InitDigiMap() {
    // Without a device nothing was listed: the game runs silently.
    if (!SD_Started) return;
    for (const DigiMapEntry *e = drelkastdigimap; e->sound != SOUNDCOUNT; e++) {
        // A recording the page file does not have leaves the effect to its AdLib version.
        if (e->digi >= NumDigi) continue;
        DigiMap[e->sound] = e->digi;
        DigiChannel[e->digi] = e->channel;
        SD_PrepareSound(e->digi);
    }
}

void SDL_ShutdownDigi() {
    if (DigiPlaying) SD_StopDigitized();
    for (int i = 0; i < SOUNDCOUNT; i++) {
        SDL_FreeDigiChunks(i);
        DigiMap[i] = DigiChannel[i] = -1;
    }
    free(DigiList);
    DigiList = nullptr;
    NumDigi = 0;
}

// ---------------------------------------------------------------------------------------------
// Playing (main thread)
// ---------------------------------------------------------------------------------------------

int SD_GetChannelForDigi(int which) {
    if (DigiChannel[which] != -1) return DigiChannel[which];
    int channel = Mix_GroupAvailable(1);
    if (channel == -1) channel = Mix_GroupOldest(1);
    if (channel == -1) channel = Mix_GroupAvailable(1);
    return channel;
}

// Steps 0 (loudest) to 15 (silent) on each side; both silent is no position.
static void SDL_CheckPosition(int leftpos, int rightpos) {
    if (leftpos < 0 || leftpos > 15 || rightpos < 0 || rightpos > 15 ||
        (leftpos == 15 && rightpos == 15))
        Quit("SD_SetPosition: Illegal position");
}

void SD_SetPosition(int channel, int leftpos, int rightpos) {
    SDL_CheckPosition(leftpos, rightpos);
    if (DigiMode != DIGI_MIXER || channel < 0) return;
    const int left = (15 - leftpos) * 16 + 15, right = (15 - rightpos) * 16 + 15;
    if (channel < MIXER_CHANNELS && SDL_SplitPanning()) {
        // The sides' levels (255 full) become the volumes of the channel and its partner
        // (MIX_MAX_VOLUME full).
        SDL_SetChannelVolumes(channel, (left * MIX_MAX_VOLUME + 127) / 255, (right * MIX_MAX_VOLUME + 127) / 255);
    } else {
        Mix_SetPanning(channel, Uint8(left), Uint8(right));
    }
}

int SD_PlayDigitized(word which, int leftpos, int rightpos) {
    // Only the mixer sounds digitized effects; the PC-speaker mode accepts them silently.
    if (DigiMode != DIGI_MIXER) return -1;
    if (which >= NumDigi) Quit("SD_PlayDigitized: bad sound number %i", int(which));

    const int channel = SD_GetChannelForDigi(which);
    if (channel < 0) return -1;
    SDL_CheckPosition(leftpos, rightpos);
    DigiPlaying = true;

    Mix_Chunk *chunk = SoundChunks[which];
    if (!chunk) {
        fprintf(stderr, "SoundChunks[%i] is NULL!\n", int(which));
        return -1;
    }
    // Starting on a busy channel ends its last sound, and with it the channel's panning: the
    // panning is set after the start, inside one hold of the audio lock, so that the first
    // block mixed is already panned.
    SDL_LockAudio();
    if (Mix_PlayChannelTimed(channel, chunk, 0, -1) == -1) {
        SDL_UnlockAudio();
        fprintf(stderr, "Unable to play sound: %s\n", Mix_GetError());
        return -1;
    }
    // With split panning the right half starts on the partner in the same mixing pass.
    if (channel < MIXER_CHANNELS && SoundChunksRight[which])
        Mix_PlayChannelTimed(channel + MIXER_CHANNELS, SoundChunksRight[which], 0, -1);
    SD_SetPosition(channel, leftpos, rightpos);
    SDL_UnlockAudio();
    return channel;
}

void SD_StopDigitized() {
    DigiPlaying = false;
    if (DigiMode == DIGI_PC && SoundMode == SFX_PC) {
        SoundNumber.store(0);
        SoundPriority.store(0);
    } else if (DigiMode == DIGI_MIXER) {
        Mix_HaltChannel(-1);
    }
}

void SD_ChannelFinished(int channel) {
    if (channel >= 0 && channel < MIXER_CHANNELS) channelSoundPos[channel].inuse.store(0);
}

void SD_PositionSound(int leftvol, int rightvol) {
    LeftPosition = leftvol;
    RightPosition = rightvol;
    nextsoundpos = true;
}

void SD_SetDigiDevice(SDSMode mode) {
    if (mode == DigiMode) return;
    SD_StopDigitized();
    if (mode != DIGI_MIXER || SoundBlasterPresent) DigiMode = mode;
}
