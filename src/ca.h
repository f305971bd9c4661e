// Resource files: maps, graphics and audio, and whole-file helpers.
#pragma once

#include <cstdint>

#include "cursor.h"
#include "numbers_a.h"
#include "numbers_b.h"

#include "talvorn.h"

constexpr int NUMMAPS = 60;
constexpr int MAPPLANES = 2;

struct maptype {
    int32_t planestart[3];
    uint16_t planelength[3];
    uint16_t width, height;
    char name[16];
};

extern uint16_t RLEWtag;
extern maptype *mapheaderseg[NUMMAPS];
extern uint16_t *mapsegs[MAPPLANES];
extern int mapon;

void CA_Startup();
void CA_Shutdown();
void CA_CacheMap(int mapnum);
void CAL_SetupMapFile();     // opens the map files of `extension`
void CAL_ShutdownMapFile();  // closes them and frees the map records and planes

// Expanders are given both lengths in bytes; they stop at whichever ends first and report
// whether the stream was consistent (exact output, no copy from outside what was produced).
bool CAL_NearFarExpand(const unsigned char *source, int sourcelength, unsigned short *dest,
                       int length);
bool CA_RLEWexpand(const unsigned short *source, int sourcelength, unsigned short *dest, int length,
                   unsigned short rlewtag);

// Encoders of the same formats, for the data-set builder; both return the output size in bytes.
int CA_RLEWCompress(const unsigned short *source, int length, unsigned short *dest,
                    unsigned short rlewtag);
int CAL_NearFarCompress(const unsigned short *source, int length, unsigned char *dest);
constexpr int RLEWCompressBound(int length) { return ((length + 1) / 2) * 6 + 6; }
constexpr int NearFarCompressBound(int length) { return ((length + 1) / 2) * 3 + 4; }

bool CA_LoadFile(const char *filename, void **ptr);
// Reads exactly `length` bytes, retrying short reads; false on error or end of file.
bool CA_ReadAll(int handle, void *dest, size_t length);
bool CA_WriteFile(const char *filename, void *ptr, int length);
[[noreturn]] void CA_CannotOpen(const char *name);  // "Can't open" with the reason of errno
// Opens a data file for reading; ends the program naming it when it cannot be opened or is
// not a regular file (a directory, a FIFO, a device).
int CA_OpenDataFile(const char *name);

// Graphics files: a Huffman dictionary, 3-byte chunk positions and the coded chunks.
constexpr int NUMCHUNKS_MAX = 256;  // at least the chunk count of either build
constexpr int MAXGRCHUNKSIZE = 1 << 20;  // no chunk expands beyond this

struct huffnode {
    uint16_t child0, child1;  // below 256 a byte value (leaf), otherwise node (value - 256)
};
struct pictabletype {
    int16_t width, height;
};
extern pictabletype *pictable;          // size of picture n at entry n - STARTPICS
extern byte *grsegs[NUMCHUNKS_MAX];      // cached chunks, null while not cached
extern int32_t grsegsize[NUMCHUNKS_MAX]; // expanded bytes held by each cached chunk
extern int32_t grstarts[NUMCHUNKS_MAX + 1];  // chunk positions, -1 for a sparse chunk
extern huffnode grhuffman[255];
extern int32_t chunkcomplen, chunkexplen;

void CAL_SetupGrFile();
int32_t GRFILEPOS(size_t idx);
void CAL_GetGrChunkLength(int chunk);
// Decodes at most `length` bytes from at most `sourcelength` bytes of coded data; returns the
// number of bytes written (fewer when the source ends first).
int32_t CAL_HuffExpand(const byte *source, int32_t sourcelength, byte *dest, int32_t length,
                       const huffnode *hufftable);
void CAL_ExpandGrChunk(int chunk, const byte *source, int32_t sourcelength);
void CA_CacheGrChunk(int chunk);
void CA_UnCacheGrChunk(int chunk);
void CA_CacheScreen(int chunk);
// True when chunk `chunk` is cached and holds at least `bytes` expanded bytes.
bool CA_GrChunkHolds(int chunk, int32_t bytes);
// The cached picture `chunk` with its size checked against the chunk: width a positive multiple
// of 4, height positive, width x height bytes present. Null (and 0 by 0) otherwise.
const byte *CA_GetPicture(int chunk, int *width, int *height);

// Audio files: one chunk per effect in each of three blocks (PC speaker, AdLib, digitized),
// then the songs.
constexpr int SOUNDCOUNT = BUILD_A ? int(numbers_a::NUMSOUNDS) : int(numbers_b::NUMSOUNDS);
constexpr int ADLIBBASE = SOUNDCOUNT;
constexpr int DIGIBASE = 2 * SOUNDCOUNT;
constexpr int MUSICBASE = 3 * SOUNDCOUNT;
constexpr int MUSICCOUNT = BUILD_A ? int(numbers_a::NUMMUSIC) : int(numbers_b::NUMMUSIC);
constexpr int AUDIOCHUNKS = MUSICBASE + MUSICCOUNT;
constexpr int ADLIBHEADERSIZE = 23;  // length, priority, instrument, block

extern uint32_t *audiostarts;       // AUDIOCHUNKS + 1 checked positions into the chunk file
extern byte *audiosegs[AUDIOCHUNKS];  // loaded chunks, null while not loaded
extern int oldsoundmode;            // the effect mode the effect chunks were last loaded for

// Loads the header and opens the chunk file; a header that does not describe the chunk file
// ends the program.
void CAL_SetupAudioFile();
// Loads a chunk raw (PC-speaker effects, music); returns its length in bytes.
int32_t CA_CacheAudioChunk(int chunk);
// Loads an AdLib effect: at least its 23-byte header, the note count clamped to the chunk.
void CA_CacheAdlibSoundChunk(int chunk);
// Frees a loaded chunk and sets its entry back to null; the sound manager lets go of it first.
void CA_UnCacheAudioChunk(int chunk);
// Makes the loaded effect chunks match the current sound mode.
void CA_LoadAllSounds();
// The length of a chunk in bytes, from the header.
int32_t CA_AudioChunkLength(int chunk);

// Descriptors of the data files kept open while the game runs; -1 while closed.
extern int maphandle, grhandle, audiohandle;

// Release what the graphics and audio files hold (called from CA_Shutdown).
void CAL_ShutdownGrFile();
void CAL_ShutdownAudioFile();
