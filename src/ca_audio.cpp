// Audio files: the header of chunk positions, kept for the whole run, and the chunk file, from
// which effects and songs are read on demand.

#include <SDL.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ca.h"
#include "cursor.h"
#include "sd.h"

uint32_t *audiostarts;
byte *audiosegs[AUDIOCHUNKS];
int oldsoundmode;

static char audioheadname[32];
static char audiochunkname[32];

static void *AudioAlloc(size_t size, int line) {
    void *p = calloc(size ? size : 1, 1);
    if (!p) Quit("Out of memory at %s:%i", "ca_audio.cpp", line);
    return p;
}

// Reads what the file holds at `position`, up to `length` bytes; the rest stays as it was.
static void ReadAudioBytes(off_t position, byte *dest, size_t length) {
    if (audiohandle < 0 || lseek(audiohandle, position, SEEK_SET) != position) return;
    CA_ReadAll(audiohandle, dest, length);
}

void CAL_SetupAudioFile() {
    snprintf(audioheadname, sizeof audioheadname, "audiohed.%s", audioext);
    snprintf(audiochunkname, sizeof audiochunkname, "audiot.%s", audioext);

    // The header holds what its chunk count needs; anything after that is not read.
    static byte header[4 * (AUDIOCHUNKS + 1)];
    const int headhandle = CA_OpenDataFile(audioheadname);
    struct stat st;
    const uint64_t headfile = fstat(headhandle, &st) == 0 ? uint64_t(st.st_size) : 0;
    const size_t headersize = headfile < sizeof header ? size_t(headfile) : sizeof header;
    const bool headread = CA_ReadAll(headhandle, header, headersize);
    close(headhandle);
    if (!headread) Quit("The audio header %s cannot be read!", audioheadname);

    audiohandle = CA_OpenDataFile(audiochunkname);
    const uint64_t filesize = fstat(audiohandle, &st) == 0 ? uint64_t(st.st_size) : 0;

    // Every chunk the game can ask for must lie inside the chunk file, in order, so that no
    // length is negative and no read leaves the file.
    bool valid = headersize / 4 >= size_t(AUDIOCHUNKS) + 1;
    audiostarts = static_cast<uint32_t *>(AudioAlloc(sizeof(uint32_t) * (AUDIOCHUNKS + 1), __LINE__));
    ByteCursor in(header, headersize);
    for (int i = 0; valid && i <= AUDIOCHUNKS; i++) {
        audiostarts[i] = in.u32();
        if ((i > 0 && audiostarts[i] < audiostarts[i - 1]) || audiostarts[i] > filesize)
            valid = false;
    }
    if (!valid) {
        free(audiostarts);
        audiostarts = nullptr;
        Quit("The audio header %s does not fit the audio file!", audioheadname);
    }
    // Every AdLib effect is played from its header: one too short for it is damage, found
    // here rather than when the effect is first played.
    for (int chunk = ADLIBBASE; chunk < ADLIBBASE + SOUNDCOUNT; chunk++) {
        if (CA_AudioChunkLength(chunk) >= ADLIBHEADERSIZE) continue;
        free(audiostarts);
        audiostarts = nullptr;
        Quit("The audio file %s is damaged at chunk %i!", audiochunkname, chunk);
    }
}

void CAL_ShutdownAudioFile() {
    for (int i = 0; i < AUDIOCHUNKS; i++)
        if (audiosegs[i]) CA_UnCacheAudioChunk(i);
    free(audiostarts);
    audiostarts = nullptr;
    oldsoundmode = SFX_OFF;
    if (audiohandle != -1) close(audiohandle);
    audiohandle = -1;
}

int32_t CA_AudioChunkLength(int chunk) {
    assert(chunk >= 0 && chunk < AUDIOCHUNKS && audiostarts);
    return int32_t(audiostarts[chunk + 1] - audiostarts[chunk]);
}

int32_t CA_CacheAudioChunk(int chunk) {
    const int32_t length = CA_AudioChunkLength(chunk);
    if (audiosegs[chunk]) return length;
    byte *block = static_cast<byte *>(AudioAlloc(size_t(length), __LINE__));
    ReadAudioBytes(off_t(audiostarts[chunk]), block, size_t(length));
    audiosegs[chunk] = block;
    return length;
}

// The bytes of a loaded chunk's block: an AdLib effect's block always holds a whole header.
static int32_t AudioBlockSize(int chunk) {
    const int32_t length = CA_AudioChunkLength(chunk);
    const bool adlib = chunk >= ADLIBBASE && chunk < DIGIBASE;
    return adlib && length < ADLIBHEADERSIZE ? ADLIBHEADERSIZE : length;
}

void CA_CacheAdlibSoundChunk(int chunk) {
    const int32_t length = CA_AudioChunkLength(chunk);
    if (audiosegs[chunk]) return;

    // The block always holds a whole header; a chunk too short for one reads as a silent effect
    // of no notes, and the note count never claims more bytes than the chunk holds.
    byte header[ADLIBHEADERSIZE] = {};
    const size_t headerbytes = size_t(length < ADLIBHEADERSIZE ? length : ADLIBHEADERSIZE);
    ReadAudioBytes(off_t(audiostarts[chunk]), header, headerbytes);
    const uint32_t notebytes = uint32_t(length) - uint32_t(headerbytes);

    ByteCursor in(header, sizeof header);
    uint32_t notes = in.u32();
    if (notes > notebytes) notes = notebytes;

    byte *block = static_cast<byte *>(AudioAlloc(ADLIBHEADERSIZE + size_t(notebytes), __LINE__));
    PutU32(block, notes);
    for (int i = 4; i < ADLIBHEADERSIZE; i++) block[i] = header[i];
    if (notebytes)
        ReadAudioBytes(off_t(audiostarts[chunk]) + ADLIBHEADERSIZE, block + ADLIBHEADERSIZE,
                       notebytes);
    audiosegs[chunk] = block;
}

void CA_UnCacheAudioChunk(int chunk) {
    assert(chunk >= 0 && chunk < AUDIOCHUNKS);
    byte *block = audiosegs[chunk];
    if (!block) return;
    SDL_LockAudio();
    SD_ChunkReleased(block, AudioBlockSize(chunk));
    audiosegs[chunk] = nullptr;
    SDL_UnlockAudio();
    free(block);
}

void CA_LoadAllSounds() {
    int start = -1;
    if (oldsoundmode == SFX_PC)
        start = 0;
    else if (oldsoundmode == SFX_ADLIB)
        start = ADLIBBASE;
    if (start >= 0)
        for (int i = 0; i < SOUNDCOUNT; i++) CA_UnCacheAudioChunk(start + i);

    oldsoundmode = SoundMode;

    if (SoundMode == SFX_PC) {
        for (int i = 0; i < SOUNDCOUNT; i++) CA_CacheAudioChunk(i);
    } else {
        for (int i = 0; i < SOUNDCOUNT; i++) CA_CacheAdlibSoundChunk(ADLIBBASE + i);
    }
}
