// Resource files, graphics part: the Huffman dictionary, the chunk positions, the chunk cache
// and full-screen pictures.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game.h"
#include "ca.h"
#include "cursor.h"
#include "numbers.h"
#include "vh.h"
#include "vl.h"

// Reads Huffman-coded graphics chunks from one data file and keeps the expanded ones in memory.
// CAL_SetupGrFile must run first: it loads the code tree and the chunk positions, opens the data
// file and decodes chunk 0 into the picture sizes. To cache a chunk, CA_CacheGrChunk finds its
// span, reads it and hands it to CAL_ExpandGrChunk, which fills grsegs and grsegsize together;
// CA_GetPicture then checks a picture's size against that data. CA_CacheScreen decodes in the same
// way but draws the result at once without caching it. CAL_ShutdownGrFile returns this state to
// empty.
pictabletype *pictable;
byte *grsegs[NUMCHUNKS_MAX];
int32_t grsegsize[NUMCHUNKS_MAX];
int32_t grstarts[NUMCHUNKS_MAX + 1];
huffnode grhuffman[255];
int32_t chunkcomplen, chunkexplen;

static_assert(NUMCHUNKS <= NUMCHUNKS_MAX);
static constexpr int NUMPOSITIONS = NUMCHUNKS + 1;
static int32_t grfilesize;
static char grfilename[32];
static byte grbuffer[4096];  // chunks of up to 4096 stored bytes are read here

static void *CAL_Alloc(size_t size, int line) {
    // Zeroed, so data that decodes short leaves zeros behind it and not stray memory; size 0 still
    // gives a real block.
    void *p = calloc(size ? size : 1, 1);
    if (!p) Quit("Out of memory at %s:%i", "ca_gr.cpp", line);
    return p;
}

// A temporary buffer of chunk bytes, released on every way out of its routine: a test or fuzz
// hook may turn Quit into a return to its caller, and then nothing may stay allocated.
struct CAL_TempBuffer {
    byte *data;
    CAL_TempBuffer(size_t size, int line) : data(static_cast<byte *>(CAL_Alloc(size, line))) {}
    ~CAL_TempBuffer() { free(data); }
    CAL_TempBuffer(const CAL_TempBuffer &) = delete;
    CAL_TempBuffer &operator=(const CAL_TempBuffer &) = delete;
};

// Reads up to `capacity` bytes of a small data file; returns how many it holds.
static size_t CAL_ReadSmallFile(const char *name, byte *dest, size_t capacity) {
    const int handle = CA_OpenDataFile(name);
    size_t got = 0;
    // Unlike in CA_ReadAll, a file that ends early is no failure here; the caller judges the
    // returned count.
    while (got < capacity) {
        const ssize_t n = read(handle, dest + got, capacity - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += size_t(n);
    }
    close(handle);
    return got;
}

[[noreturn]] static void CAL_Damaged(int chunk) {
    Quit("The graphics file %s is damaged at chunk %i!", grfilename, chunk);
}

int32_t GRFILEPOS(size_t idx) {
    assert(idx < size_t(NUMPOSITIONS) && "idx < (sizeof(grstarts) / sizeof(*(grstarts)))");
    if (idx >= size_t(NUMPOSITIONS)) return -1;
    return grstarts[idx];
}

// Where chunk `chunk` stands and how many bytes it has: up to the next position that is not
// sparse, or the end of the data file when none follows. False for a chunk with no data.
static bool CAL_ChunkSpan(int chunk, int32_t *pos, int32_t *stored) {
    const int32_t start = GRFILEPOS(size_t(chunk));
    // With positions 100, -1 and 250, the first chunk has 150 bytes and the second none. A start
    // equal to the file size also means no data, while one beyond it is damage.
    if (start < 0 || start == grfilesize) return false;
    if (start > grfilesize) CAL_Damaged(chunk);
    int next = chunk + 1;
    while (next < NUMPOSITIONS && GRFILEPOS(size_t(next)) == -1) next++;
    int32_t end = next < NUMPOSITIONS ? GRFILEPOS(size_t(next)) : grfilesize;
    if (end > grfilesize) end = grfilesize;
    if (end <= start) CAL_Damaged(chunk);
    *pos = start;
    *stored = end - start;
    return true;
}

static void CAL_ReadChunk(int chunk, int32_t pos, byte *dest, int32_t stored) {
    if (lseek(grhandle, pos, SEEK_SET) != pos || !CA_ReadAll(grhandle, dest, size_t(stored)))
        CAL_Damaged(chunk);
}

// ---------------------------------------------------------------------------------------------
// Huffman decoding
// ---------------------------------------------------------------------------------------------

int32_t CAL_HuffExpand(const byte *source, int32_t sourcelength, byte *dest, int32_t length,
                       const huffnode *hufftable) {
    if (length <= 0 || !dest) Quit("length or dest is null!");
    // The tree's root is the last of the 255 nodes.
    const huffnode *root = hufftable + 254;
    const huffnode *node = root;
    int32_t written = 0;
    for (int32_t i = 0; i < sourcelength; i++) {
        const byte bits = source[i];
        // Bits are used from the lowest up, and node keeps its place between bytes, so a code may
        // span several source bytes.
        for (unsigned mask = 1; mask < 256; mask <<= 1) {
            const uint16_t value = (bits & mask) ? node->child1 : node->child0;
            // A child of 65 writes the byte 65 and returns to the root; 300 moves on to node 300 -
            // 256 = 44.
            if (value < 256) {
                dest[written++] = byte(value);
                if (written == length) return written;
                node = root;
            } else {
                node = hufftable + (value - 256);
            }
        }
    }
    return written;
}

// ---------------------------------------------------------------------------------------------
// Set-up and shutdown
// ---------------------------------------------------------------------------------------------

void CAL_SetupGrFile() {
    // Drops what an earlier set-up left, so a repeated call leaks nothing, and marks every
    // position sparse.
    CAL_ShutdownGrFile();
    char name[32];

    // The dictionary: 255 nodes whose children are byte values or other nodes.
    snprintf(name, sizeof name, "vgadict.%s", graphext);
    byte dict[sizeof grhuffman + 1];
    const size_t size = CAL_ReadSmallFile(name, dict, sizeof dict);
    if (size < sizeof grhuffman) Quit("The graphics dictionary %s is too short!", name);
    ByteCursor nodes(dict, sizeof grhuffman);
    for (huffnode &node : grhuffman) {
        node.child0 = nodes.u16();
        node.child1 = nodes.u16();
        // 256 + 254 = 510 names the last node that exists; 511 and up would lead CAL_HuffExpand
        // outside the table, and it does not check again.
        if (node.child0 >= 256 + 255 || node.child1 >= 256 + 255)
            Quit("The graphics dictionary %s is corrupt!", name);
    }

    // The positions: one per chunk and the end; a shorter header leaves the rest sparse.
    snprintf(name, sizeof name, "vgahead.%s", graphext);
    int handle = CA_OpenDataFile(name);
    const off_t headsize = lseek(handle, 0, SEEK_END);
    const long count = headsize > 0 ? long(headsize / 3) : 0;
    const long expected = NUMPOSITIONS - numEpisodesMissing;
    if (!param_ignorenumchunks && count != expected) {
        close(handle);
        Quit("Talvorn was not built for the data files found:\n%s holds an unexpected count of "
             "offsets (%i, expected %i)!\n\nPlease make sure that this executable fits your data "
             "set!\n(Data authors: was the chunk-count constant left unchanged?)",
             name, int(count), int(expected));
    }
    const int present = count < NUMPOSITIONS ? int(count) : NUMPOSITIONS;
    byte raw[3 * NUMPOSITIONS];
    if (lseek(handle, 0, SEEK_SET) != 0 || !CA_ReadAll(handle, raw, size_t(3 * present))) {
        close(handle);
        Quit("The graphics header %s cannot be read!", name);
    }
    close(handle);
    ByteCursor positions(raw, size_t(3 * present));
    for (int i = 0; i < NUMPOSITIONS; i++) {
        // 0xFFFFFF is the 24-bit mark of a sparse chunk and becomes -1, the value CAL_ChunkSpan
        // tests for; entries missing from the header get it too.
        const uint32_t value = i < present ? positions.u24() : 0xFFFFFF;
        grstarts[i] = value == 0xFFFFFF ? -1 : int32_t(value);
    }

    snprintf(grfilename, sizeof grfilename, "vgagraph.%s", graphext);
    grhandle = CA_OpenDataFile(grfilename);
    struct stat st;
    if (fstat(grhandle, &st) != 0 || st.st_size > 0x7FFFFFFF) Quit("The graphics file %s cannot be read!", grfilename);
    grfilesize = int32_t(st.st_size);

    // The picture-size table has the build's length whatever the chunk says.
    pictable = static_cast<pictabletype *>(CAL_Alloc(sizeof(pictabletype) * NUMPICS, __LINE__));
    int32_t pos, stored;
    // When chunk 0 has no data the sizes stay 0 by 0, and CA_GetPicture refuses every picture.
    if (CAL_ChunkSpan(0, &pos, &stored)) {
        if (stored < 4) CAL_Damaged(0);
        CAL_TempBuffer data(size_t(stored), __LINE__);
        CAL_ReadChunk(0, pos, data.data, stored);
        byte table[4 * NUMPICS] = {};
        // The chunk's own 4-byte length is skipped; the size of table limits the output.
        CAL_HuffExpand(data.data + 4, stored - 4, table, sizeof table, grhuffman);
        ByteCursor sizes(table, sizeof table);
        for (int i = 0; i < NUMPICS; i++) {
            pictable[i].width = sizes.s16();
            pictable[i].height = sizes.s16();
        }
    }
}

// Can run before anything is open: free accepts null, and the handle is closed only when it is not
// -1. Pointers taken from grsegs or pictable are invalid afterwards.
void CAL_ShutdownGrFile() {
    for (int i = 0; i < NUMCHUNKS_MAX; i++) {
        free(grsegs[i]);
        grsegs[i] = nullptr;
        grsegsize[i] = 0;
    }
    free(pictable);
    pictable = nullptr;
    if (grhandle != -1) close(grhandle);
    grhandle = -1;
    grfilesize = 0;
    for (int32_t &start : grstarts) start = -1;
    chunkcomplen = chunkexplen = 0;
}

// ---------------------------------------------------------------------------------------------
// The chunk cache
// ---------------------------------------------------------------------------------------------

void CAL_GetGrChunkLength(int chunk) {
    int32_t pos, stored;
    // Cleared first, so a sparse chunk reports 0 and not the lengths of the chunk asked about
    // before.
    chunkexplen = chunkcomplen = 0;
    if (!CAL_ChunkSpan(chunk, &pos, &stored)) return;
    if (stored < 4) CAL_Damaged(chunk);
    byte length[4];
    CAL_ReadChunk(chunk, pos, length, 4);
    // Little-endian: the bytes 00 10 00 00 give 4096. The top byte is shifted as unsigned because
    // 128 or more would not fit a signed int there.
    chunkexplen = int32_t(length[0] | (length[1] << 8) | (length[2] << 16) | (uint32_t(length[3]) << 24));
    chunkcomplen = stored - 4;
}

// A font record that every drawing routine can trust: glyphs that do not fit get width 0.
static void CAL_ValidateFont(int chunk) {
    // A record shorter than fontstruct moves to a zero-filled block of full size, so the copy back
    // at the end cannot overrun it.
    if (grsegsize[chunk] < int32_t(sizeof(fontstruct))) {
        byte *record = static_cast<byte *>(CAL_Alloc(sizeof(fontstruct), __LINE__));
        std::memcpy(record, grsegs[chunk], size_t(grsegsize[chunk]));
        free(grsegs[chunk]);
        grsegs[chunk] = record;
        grsegsize[chunk] = sizeof(fontstruct);
    }
    const int32_t size = grsegsize[chunk];
    ByteCursor cur(grsegs[chunk], size_t(size));
    fontstruct font;
    font.height = cur.s16();
    for (int16_t &location : font.location) location = cur.s16();
    cur.bytes(font.width, sizeof font.width);
    if (font.height < 0) font.height = 0;
    for (int c = 0; c < 256; c++) {
        // A glyph at 1000, 8 wide in a font 10 high, takes bytes 1000 to 1079, so the chunk must
        // hold at least 1080.
        const int64_t start = font.location[c], bytes = int64_t(font.width[c]) * font.height;
        if (start < 0 || start + bytes > size) font.width[c] = 0;
    }
    std::memcpy(grsegs[chunk], &font, sizeof font);
}

// Stores a new block in grsegs without freeing an old one, so the entry must be null beforehand;
// CA_CacheGrChunk sees to that.
void CAL_ExpandGrChunk(int chunk, const byte *source, int32_t sourcelength) {
    int32_t expanded;
    // This chunk has no length prefix, so its size comes from the tile count at 64 bytes each.
    if (chunk == STARTTILE8) {
        expanded = NUMTILE8 * 64;
    } else {
        if (sourcelength < 4) CAL_Damaged(chunk);
        expanded = int32_t(source[0] | (source[1] << 8) | (source[2] << 16) | (uint32_t(source[3]) << 24));
        source += 4;
        sourcelength -= 4;
    }
    if (expanded <= 0) Quit("length or dest is null!");
    // Every coded byte value takes at least one bit: a longer claim cannot be met.
    int64_t cap = int64_t(sourcelength) * 8;
    // 10 coded bytes can yield at most 80 bytes, whatever the chunk claims; without the limit a
    // damaged length would set the size of the allocation.
    if (cap > MAXGRCHUNKSIZE) cap = MAXGRCHUNKSIZE;
    if (expanded > cap) expanded = int32_t(cap);
    // Reached when no coded bytes follow the length, as the cap is then 0.
    if (expanded <= 0) CAL_Damaged(chunk);

    byte *dest = static_cast<byte *>(CAL_Alloc(size_t(expanded), __LINE__));
    CAL_HuffExpand(source, sourcelength, dest, expanded, grhuffman);
    grsegs[chunk] = dest;
    // This is the allocated size, not the count decoded, so the zeros after a short stream count
    // as held.
    grsegsize[chunk] = expanded;
    // Comes last, because the font check works on grsegs and grsegsize and may replace both.
    if (chunk >= STARTFONT && chunk < STARTFONT + NUMFONT) CAL_ValidateFont(chunk);
}

void CA_CacheGrChunk(int chunk) {
    assert(chunk >= 0 && chunk < NUMCHUNKS && "CA_CacheGrChunk: chunk out of range");
    // An already cached chunk is kept as it is, so repeated calls read nothing and earlier
    // pointers stay valid.
    if (chunk < 0 || chunk >= NUMCHUNKS || grsegs[chunk]) return;
    int32_t pos, stored;
    if (!CAL_ChunkSpan(chunk, &pos, &stored)) return;
    if (stored <= int32_t(sizeof grbuffer)) {
        CAL_ReadChunk(chunk, pos, grbuffer, stored);
        CAL_ExpandGrChunk(chunk, grbuffer, stored);
        return;
    }
    CAL_TempBuffer data(size_t(stored), __LINE__);
    CAL_ReadChunk(chunk, pos, data.data, stored);
    CAL_ExpandGrChunk(chunk, data.data, stored);
}

void CA_UnCacheGrChunk(int chunk) {
    assert(chunk >= 0 && chunk < NUMCHUNKS && "CA_UnCacheGrChunk: chunk out of range");
    if (chunk < 0 || chunk >= NUMCHUNKS) return;
    // Pointers to this chunk, such as one from CA_GetPicture, must no longer be in use.
    free(grsegs[chunk]);
    grsegs[chunk] = nullptr;
    grsegsize[chunk] = 0;
}

bool CA_GrChunkHolds(int chunk, int32_t bytes) {
    return chunk >= 0 && chunk < NUMCHUNKS && grsegs[chunk] && grsegsize[chunk] >= bytes;
}

const byte *CA_GetPicture(int chunk, int *width, int *height) {
    *width = *height = 0;
    if (!pictable || chunk < STARTPICS || chunk >= STARTPICS + NUMPICS || !grsegs[chunk]) return nullptr;
    const int w = pictable[chunk - STARTPICS].width, h = pictable[chunk - STARTPICS].height;
    if (w <= 0 || w % 4 || h <= 0 || int64_t(w) * h > grsegsize[chunk]) return nullptr;
    *width = w;
    *height = h;
    // Still owned by the cache: valid until the chunk is uncached or the graphics are shut down.
    return grsegs[chunk];
}

void CA_CacheScreen(int chunk) {
    // Static, so the redraw function below can reach it without a capture.
    static int shownChunk;
    shownChunk = chunk;
    // Set before the checks, so even a screen that draws nothing replaces the previous redraw.
    // Each redraw reads and decodes the chunk again.
    redrawScreen = [] { CA_CacheScreen(shownChunk); };
    assert(chunk >= 0 && chunk < NUMCHUNKS && "CA_CacheScreen: chunk out of range");
    if (chunk < 0 || chunk >= NUMCHUNKS) return;
    int32_t pos, stored;
    if (!CAL_ChunkSpan(chunk, &pos, &stored)) return;  // a sparse screen draws nothing
    if (stored < 4) CAL_Damaged(chunk);
    CAL_TempBuffer data(size_t(stored), __LINE__);
    CAL_ReadChunk(chunk, pos, data.data, stored);
    const byte *coded = data.data;
    int32_t expanded = int32_t(coded[0] | (coded[1] << 8) | (coded[2] << 16) | (uint32_t(coded[3]) << 24));
    if (expanded <= 0) Quit("length or dest is null!");
    // 320 by 200 pixels of one byte each.
    if (expanded > 64000) expanded = 64000;
    CAL_TempBuffer picture(64000, __LINE__);  // a short screen stays zero below
    CAL_HuffExpand(coded + 4, stored - 4, picture.data, expanded, grhuffman);
    VL_MemToScreenScaledCoord(picture.data, 320, 200, 0, 0);
}
