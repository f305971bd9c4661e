// Resource files: start-up and shutdown, the level maps and their two-stage compression,
// whole-file helpers.

#include "ca.h"
#include "safefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Loads one level's map planes at a time into mapsegs, starts and stops the data files, and offers
// helpers for whole files. CAL_SetupMapFile takes the run marker and level positions from the
// header file, builds one record per level in use and leaves the map file open. CA_CacheMap
// depends on that state: it reads a plane, undoes the near/far stage, then the RLEW stage, and
// overwrites the previous level. The two compressors write the formats those expanders read.
uint16_t RLEWtag;
maptype *mapheaderseg[NUMMAPS];
uint16_t *mapsegs[MAPPLANES];
int mapon = -1;
int maphandle = -1;
int grhandle = -1;
int audiohandle = -1;

static byte bufferseg[4096];
static char mapfilename[32];

// A data word whose high byte is one of these two tags has to be escaped, or the expander would
// take it for a copy.
static constexpr word NEARTAG = 0xA7;
static constexpr word FARTAG = 0xA8;
static constexpr int PLANEWORDS = MAPAREA;

[[noreturn]] void CA_CannotOpen(const char *name) { Quit("Can't open %s! (%s)\n", name, strerror(errno)); }

int CA_OpenDataFile(const char *name) {
    const int handle = SF_OpenRead(name);
    if (handle < 0 && errno == EINVAL) Quit("The data file %s is not a regular file!", name);
    if (handle < 0) CA_CannotOpen(name);
    return handle;
}

bool CA_ReadAll(int handle, void *dest, size_t length) {
    byte *p = static_cast<byte *>(dest);
    while (length) {
        ssize_t got = read(handle, p, length);
        if (got < 0 && errno == EINTR) continue;
        // Zero is end of file, so a file shorter than asked fails here, with its bytes already in
        // dest.
        if (got <= 0) return false;
        p += got;
        length -= size_t(got);
    }
    return true;
}

// Seeks from the start of the file every time, so the descriptor's current offset does not matter;
// a negative position fails before any seek.
static bool ReadAt(int handle, off_t position, void *dest, size_t length) {
    return position >= 0 && lseek(handle, position, SEEK_SET) == position &&
           CA_ReadAll(handle, dest, length);
}

static void *CheckedAlloc(size_t size, const char *file, int line) {
    void *p = malloc(size ? size : 1);
    if (!p) Quit("Out of memory at %s:%i", file, line);
    return p;
}
#define CA_ALLOC(size) CheckedAlloc((size), "ca.cpp", __LINE__)

// ---------------------------------------------------------------------------------------------
// Near/far compression: words, with back-references into the output marked by tag high bytes.
// ---------------------------------------------------------------------------------------------

bool CAL_NearFarExpand(const unsigned char *source, int sourcelength, unsigned short *dest,
                       int length) {
    const byte *in = source;
    const byte *inend = source + (sourcelength > 0 ? sourcelength : 0);
    int remaining = length / 2;
    int produced = 0;
    if (remaining <= 0) return true;

    while (remaining > 0) {
        if (inend - in < 2) return false;
        const word w = word(in[0] | (in[1] << 8));
        in += 2;
        const word high = w >> 8;
        // For a tag word the low byte is the number of words to copy, with 0 kept for the escape.
        const int count = w & 0xFF;

        if (high != NEARTAG && high != FARTAG) {
            dest[produced++] = w;
            remaining--;
            continue;
        }
        if (count == 0) {  // an escaped tag: the next byte completes the word
            if (inend - in < 1) return false;
            // The bytes 00 A7 12 give the word 0xA712.
            dest[produced++] = word((high << 8) | *in++);
            remaining--;
            continue;
        }
        remaining -= count;
        if (remaining < 0) return true;  // a copy longer than what is left ends the stream

        int from;
        if (high == NEARTAG) {
            if (inend - in < 1) return false;
            const int distance = *in++;
            // Distance counts back from the next word to be written, so 1 is the last word
            // produced; 0 or a reach before the start is refused.
            if (distance < 1 || distance > produced) return false;
            from = produced - distance;
        } else {
            if (inend - in < 2) return false;
            from = in[0] | (in[1] << 8);
            in += 2;
            if (from >= produced) return false;
        }
        // Must go forward one word at a time, because the source may overlap the words being
        // written: distance 1 with count 5 repeats the last word five times, which memcpy would
        // not do.
        for (int i = 0; i < count; i++) dest[produced++] = dest[from++];
    }
    return true;
}

int CAL_NearFarCompress(const unsigned short *source, int length, unsigned char *dest) {
    const int words = length / 2;
    constexpr int MAXCOUNT = 255;
    constexpr int MAXCHAIN = 512;
    // head gives the latest position of a word value, chain the position before it with the same
    // word. Being static, the tables stay off the stack, but two calls must not run at once.
    static int head[65536];
    static int chain[65536];
    if (words > 65536) return -1;  // far copies address at most 64K words
    for (int k = 0; k < words; k++) head[source[k]] = -1;  // only the words this source holds are looked up

    byte *out = dest;
    int i = 0;
    while (i < words) {
        // The earlier match that saves the most bytes, through the chain of positions holding
        // the same word: a near copy costs three bytes, a far copy four, a plain word two.
        int bestsave = 0, bestlen = 0, bestfrom = -1;
        const int limit = (words - i < MAXCOUNT) ? words - i : MAXCOUNT;
        int steps = 0;
        for (int j = head[source[i]]; j >= 0 && steps < MAXCHAIN; j = chain[j], steps++) {
            // The match may run on past i into words not yet encoded, since the expander copies
            // forward word by word.
            int n = 0;
            while (n < limit && source[j + n] == source[i + n]) n++;
            // Two equal words save 4 - 3 = 1 byte as a near copy but 4 - 4 = 0 as a far one, so
            // far copies start at three words.
            const int save = 2 * n - (i - j <= 255 ? 3 : 4);
            if (save > bestsave) {
                bestsave = save;
                bestlen = n;
                bestfrom = j;
            }
            // Candidates come nearest first, so once the longest allowed match is also near, none
            // further back can save more.
            if (n == limit && i - j <= 255) break;
        }

        int advance = 1;
        if (bestfrom >= 0) {
            advance = bestlen;
            if (i - bestfrom <= 255) {
                *out++ = byte(bestlen);
                *out++ = byte(NEARTAG);
                *out++ = byte(i - bestfrom);
            } else {
                *out++ = byte(bestlen);
                *out++ = byte(FARTAG);
                *out++ = byte(bestfrom);
                *out++ = byte(bestfrom >> 8);
            }
        } else {
            const word w = source[i];
            const word high = w >> 8;
            if (high == NEARTAG || high == FARTAG) {
                *out++ = 0;
                *out++ = byte(high);
                *out++ = byte(w);
            } else {
                *out++ = byte(w);
                *out++ = byte(high);
            }
        }
        // Each position covered by a copy is entered as well, so later matches can begin inside
        // it.
        for (int k = 0; k < advance; k++, i++) {
            chain[i] = head[source[i]];
            head[source[i]] = i;
        }
    }
    return int(out - dest);
}

// ---------------------------------------------------------------------------------------------
// RLEW: runs of equal words as marker, count, value.
// ---------------------------------------------------------------------------------------------

bool CA_RLEWexpand(const unsigned short *source, int sourcelength, unsigned short *dest, int length,
                   unsigned short rlewtag) {
    const int insize = sourcelength > 0 ? sourcelength / 2 : 0;
    const int outsize = length > 0 ? length / 2 : 0;
    int in = 0, out = 0;
    while (out < outsize) {
        if (in >= insize) return false;
        const word value = source[in++];
        if (value != rlewtag) {
            dest[out++] = value;
            continue;
        }
        if (insize - in < 2) return false;
        const int count = source[in];
        const word repeated = source[in + 1];
        in += 2;
        // Checked before writing, so a run cannot go past dest; a count of 0 passes and writes
        // nothing.
        if (count > outsize - out) return false;
        for (int i = 0; i < count; i++) dest[out++] = repeated;
    }
    return true;
}

int CA_RLEWCompress(const unsigned short *source, int length, unsigned short *dest,
                    unsigned short rlewtag) {
    const int words = (length + 1) / 2;
    // An odd byte length leaves half a word: its missing high byte reads as 0.
    auto at = [&](int i) -> word {
        if (i == words - 1 && (length & 1)) return word(reinterpret_cast<const byte *>(source)[length - 1]);
        return source[i];
    };
    int out = 0;
    int i = 0;
    while (i < words) {
        const word value = at(i);
        // The count has to fit one word, so a run of 70000 equal words is split into 65535 and
        // 4465.
        int count = 1;
        while (i + count < words && count < 0xFFFF && at(i + count) == value) count++;
        // A marked run takes three words, so it pays only from four equal words on. The marker
        // value itself is written as a run even when it stands alone, since the expander would
        // otherwise read it as the start of one.
        if (count > 3 || value == rlewtag) {
            dest[out++] = rlewtag;
            dest[out++] = word(count);
            dest[out++] = value;
        } else {
            for (int k = 0; k < count; k++) dest[out++] = value;
        }
        i += count;
    }
    return out * 2;
}

// ---------------------------------------------------------------------------------------------
// Map files
// ---------------------------------------------------------------------------------------------

void CAL_SetupMapFile() {
    char name[32];
    snprintf(name, sizeof name, "maphead.%s", extension);
    int handle = CA_OpenDataFile(name);
    // The run marker takes 2 bytes, then comes a signed 4-byte position for each of the 60 levels:
    // 242 bytes, and a shorter file is refused.
    byte head[2 + 4 * NUMMAPS];
    const bool whole = CA_ReadAll(handle, head, sizeof head);
    close(handle);
    if (!whole) Quit("The map header file %s is too short!", name);

    ByteCursor cur(head, sizeof head);
    RLEWtag = cur.u16();
    int32_t positions[NUMMAPS];
    for (int32_t &p : positions) p = cur.s32();

    snprintf(mapfilename, sizeof mapfilename, "gamemaps.%s", extension);
    maphandle = CA_OpenDataFile(mapfilename);

    for (int i = 0; i < NUMMAPS; i++) {
        // A negative position is an unused slot: its record stays null and CA_CacheMap refuses it.
        if (positions[i] < 0) continue;
        byte raw[fileimage::mapheader];
        if (!ReadAt(maphandle, positions[i], raw, sizeof raw))
            Quit("Error reading the header of map %i in %s!", i, mapfilename);
        ByteCursor rec(raw, sizeof raw);
        maptype *map = static_cast<maptype *>(CA_ALLOC(sizeof(maptype)));
        for (int32_t &p : map->planestart) p = rec.s32();
        for (uint16_t &s : map->planelength) s = rec.u16();
        map->width = rec.u16();
        map->height = rec.u16();
        rec.bytes(map->name, sizeof map->name);
        mapheaderseg[i] = map;
    }

    // The plane buffers have a fixed size and are reused for each level; they live until
    // CAL_ShutdownMapFile.
    for (auto &plane : mapsegs) plane = static_cast<uint16_t *>(CA_ALLOC(PLANEWORDS * 2));
}

void CAL_ShutdownMapFile() {
    if (maphandle != -1) close(maphandle);
    maphandle = -1;
    for (auto &map : mapheaderseg) {
        free(map);
        map = nullptr;
    }
    for (auto &plane : mapsegs) {
        free(plane);
        plane = nullptr;
    }
}

void CA_CacheMap(int mapnum) {
    if (mapnum < 0 || mapnum >= NUMMAPS || !mapheaderseg[mapnum])
        Quit("Map slot %i is not in %s!", mapnum, mapfilename);
    mapon = mapnum;
    const maptype *map = mapheaderseg[mapnum];

    for (int plane = 0; plane < MAPPLANES; plane++) {
        const int32_t position = map->planestart[plane];
        const int compressed = map->planelength[plane];
        byte *source = compressed <= int(sizeof bufferseg) ? bufferseg
                                                           : static_cast<byte *>(CA_ALLOC(compressed));
        // Needed on each way out, including before Quit; the static buffer must not reach free.
        auto release = [&] {
            if (source != bufferseg) free(source);
        };
        if (compressed < 2 || !ReadAt(maphandle, position, source, size_t(compressed))) {
            release();
            Quit("Error reading plane %i of map %i in %s!", plane, mapnum, mapfilename);
        }
        const int expanded = source[0] | (source[1] << 8);
        // The expanded stream starts with the plane's own length word, then the RLEW data.
        if (expanded < 2) {
            release();
            Quit("Plane %i of map %i in %s is corrupt!", plane, mapnum, mapfilename);
        }
        // Zeroed, so a stream that ends early leaves defined words behind it.
        word *buffer = static_cast<word *>(calloc(1, size_t(expanded)));
        if (!buffer) Quit("Out of memory at %s:%i", "ca.cpp", __LINE__);
        // buffer + 1 skips the length word. With expanded at 101, 50 whole words come out and 49
        // of them, 98 bytes, go to the second stage, which must fill the whole plane or the level
        // is refused.
        const bool ok = CAL_NearFarExpand(source + 2, compressed - 2, buffer, expanded) &&
                        CA_RLEWexpand(buffer + 1, (expanded / 2 - 1) * 2, mapsegs[plane],
                                      PLANEWORDS * 2, RLEWtag);
        free(buffer);
        release();
        if (!ok) Quit("Plane %i of map %i in %s is corrupt!", plane, mapnum, mapfilename);
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up, shutdown and whole files
// ---------------------------------------------------------------------------------------------

void CA_Startup() {
    // The file name extensions must be set by now, since each set-up builds its names from them.
    CAL_SetupMapFile();
    CAL_SetupGrFile();
    CAL_SetupAudioFile();
    mapon = -1;
}

void CA_Shutdown() {
    CAL_ShutdownMapFile();
    if (grhandle != -1) close(grhandle);
    if (audiohandle != -1) close(audiohandle);
    // Must come before the two calls below: they close these handles themselves unless they read
    // -1, and would close them a second time.
    grhandle = audiohandle = -1;
    CAL_ShutdownGrFile();
    CAL_ShutdownAudioFile();
}

// On success the caller owns the buffer and releases it with free. An empty file counts as a
// failure, and on failure *ptr is null.
bool CA_LoadFile(const char *filename, void **ptr) {
    *ptr = nullptr;
    // Only a regular file has a length to read (a directory reports a meaningless one).
    const int handle = SF_OpenRead(filename);
    if (handle < 0) return false;
    const off_t size = lseek(handle, 0, SEEK_END);
    if (size <= 0 || lseek(handle, 0, SEEK_SET) != 0) {
        close(handle);
        return false;
    }
    void *buffer = CA_ALLOC(size_t(size));
    const bool ok = CA_ReadAll(handle, buffer, size_t(size));
    close(handle);
    if (!ok) {
        free(buffer);
        return false;
    }
    *ptr = buffer;
    return true;
}

bool CA_WriteFile(const char *filename, void *ptr, int length) {
    // The sign is tested first, because a negative length cast to size_t would become a huge one.
    return length >= 0 && SF_WriteFile(filename, ptr, size_t(length), 0600);
}
