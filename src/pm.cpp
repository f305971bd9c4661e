// Page manager: loads the page file whole and hands out its pages.

#include "pm.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "ca.h"
#include "cursor.h"

int32_t ChunksInFile;
int32_t PMSpriteStart;
int32_t PMSoundStart;
bool PMSoundInfoPagePadded;
byte *PMPageData;
uint32_t PMPageDataSize;
byte **PMPages;

static std::vector<bool> spriteValid;
static byte emptySprite[4] = {1, 0, 0, 0};  // right column 0 left of left column 1: nothing

void PML_IllegalPage(const char *routine, int page) {
    Quit("%s: Tried to access illegal page: %i", routine, page);
}

static void *PML_Alloc(size_t size, int line) {
    void *p = calloc(size ? size : 1, 1);
    if (!p) Quit("Out of memory at %s:%i", "pm.cpp", line);
    return p;
}

bool PM_CheckSpriteShape(const byte *page, uint32_t size) {
    ByteCursor head(page, size);
    const unsigned left = head.u16(), right = head.u16();
    if (!head.ok) return false;
    if (right < left) return true;  // draws nothing
    if (right > 63) return false;
    for (unsigned column = left; column <= right; column++) {
        const uint32_t offset = head.u16();
        if (!head.ok || offset >= size) return false;
        ByteCursor post(page + offset, size - offset);
        for (;;) {
            const unsigned end = post.u16();
            if (!post.ok) return false;
            if (end == 0) break;
            const int base = post.s16();
            const unsigned start = post.u16();
            if (!post.ok || end / 2 > 64) return false;
            if (start / 2 < end / 2) {
                const long first = long(base) + long(start / 2), last = long(base) + long(end / 2) - 1;
                if (first < 0 || last >= long(size)) return false;
            }
        }
    }
    return true;
}

void PM_Startup() {
    PM_Shutdown();
    char name[32];
    snprintf(name, sizeof name, "vswap.%s", extension);
    const int handle = CA_OpenDataFile(name);
    const off_t end = lseek(handle, 0, SEEK_END);
    if (end < 0 || end > off_t(0xFFFFFFFFu) || lseek(handle, 0, SEEK_SET) != 0) {
        close(handle);
        Quit("The page file %s cannot be read!", name);
    }
    const uint32_t filesize = uint32_t(end);

    byte words[6];
    if (filesize < 6 || !CA_ReadAll(handle, words, 6)) {
        close(handle);
        Quit("The page file %s is too short for its header!", name);
    }
    ByteCursor header(words, 6);
    ChunksInFile = header.u16();
    PMSpriteStart = header.u16();
    PMSoundStart = header.u16();
    // Walls, sprites and sounds in this order, and the sound-info page last of all.
    if (ChunksInFile < 1 || PMSpriteStart > PMSoundStart || PMSoundStart > ChunksInFile - 1) {
        close(handle);
        const int n = ChunksInFile, sprites = PMSpriteStart, sounds = PMSoundStart;
        ChunksInFile = PMSpriteStart = PMSoundStart = 0;
        Quit("The page file %s has a bad header (%i pages, sprites from %i, sounds from %i)!", name,
             n, sprites, sounds);
    }
    const int n = ChunksInFile;
    const size_t tables = size_t(n) * 6;
    std::vector<byte> raw(tables);
    if (6 + tables > filesize || !CA_ReadAll(handle, raw.data(), tables)) {
        close(handle);
        ChunksInFile = PMSpriteStart = PMSoundStart = 0;
        Quit("The page file %s is too short for its %i pages!", name, n);
    }
    ByteCursor cur(raw.data(), raw.size());
    std::vector<uint32_t> position(static_cast<size_t>(n) + 1);
    std::vector<uint32_t> length(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) position[size_t(i)] = cur.u32();
    for (int i = 0; i < n; i++) length[size_t(i)] = cur.u16();
    position[size_t(n)] = filesize;
    const uint32_t dataStart = position[0];

    auto illegal = [&](int i) {
        close(handle);
        const uint32_t p = position[size_t(i)];
        ChunksInFile = PMSpriteStart = PMSoundStart = 0;
        Quit("Illegal page offset for page %i: %u (filesize: %u)", i, p, filesize);
    };
    // Every page must lie whole inside the page data; its size comes from the next position
    // where that one is real, from the length table otherwise.
    for (int i = 0; i < n; i++) {
        const uint32_t p = position[size_t(i)];
        if (p != 0 && (p < dataStart || p >= filesize)) illegal(i);
    }
    std::vector<uint32_t> size(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) {
        const uint32_t p = position[size_t(i)];
        if (p == 0) continue;
        // The last page ends where its length says, not at the end of the file.
        const uint32_t next = i + 1 < n ? position[size_t(i) + 1] : 0;
        const uint64_t s = next != 0 ? uint64_t(next) - uint64_t(p) : length[size_t(i)];
        if (next != 0 && next < p) illegal(i);
        if (uint64_t(p) + s > filesize) illegal(i);
        size[size_t(i)] = uint32_t(s);
    }

    // A dry run of the fill walk gives the exact size, padding included.
    auto aligned = [&](int i) { return (i >= PMSpriteStart && i < PMSoundStart) || i == n - 1; };
    uint64_t fill = 0;
    for (int i = 0; i < n; i++) {
        if (aligned(i) && (fill & 1)) fill++;
        fill += size[size_t(i)];
    }
    if (fill > 0xFFFFFFFFu) illegal(n - 1);
    PMPageDataSize = uint32_t(fill);
    PMPageData = static_cast<byte *>(PML_Alloc(PMPageDataSize, __LINE__));
    PMPages = static_cast<byte **>(PML_Alloc(sizeof(byte *) * (size_t(n) + 1), __LINE__));

    uint32_t at = 0;
    for (int i = 0; i < n; i++) {
        if (aligned(i) && (at & 1)) {
            PMPageData[at++] = 0;
            if (i == n - 1) PMSoundInfoPagePadded = true;
        }
        PMPages[i] = PMPageData + at;
        const uint32_t p = position[size_t(i)];
        if (p == 0) continue;
        const uint32_t s = size[size_t(i)];
        if (uint64_t(at) + s > PMPageDataSize) illegal(i);
        if (s && (lseek(handle, off_t(p), SEEK_SET) != off_t(p) || !CA_ReadAll(handle, PMPageData + at, s))) {
            close(handle);
            Quit("Error reading page %i of %s!", i, name);
        }
        at += s;
    }
    PMPages[n] = PMPageData + at;
    close(handle);

    // Pages the renderer reads without looking: walls are 64 by 64 texels, sprites are walked
    // through their own offsets. A bad wall ends here; a bad sprite is drawn as nothing.
    for (int i = 0; i < PMSpriteStart; i++) {
        const uint32_t s = uint32_t(PMPages[i + 1] - PMPages[i]);
        const bool sparse = position[size_t(i)] == 0;
        if ((!sparse && s < 4096) || PMPages[i] + 4096 > PMPageData + PMPageDataSize)
            Quit("Wall page %i of %s is shorter than 4096 bytes!", i, name);
    }
    spriteValid.assign(size_t(PMSoundStart - PMSpriteStart), false);
    for (int s = 0; s < PMSoundStart - PMSpriteStart; s++) {
        const int page = PMSpriteStart + s;
        const uint32_t size = PM_GetPageSize(page);
        spriteValid[size_t(s)] = position[size_t(page)] != 0 && PM_CheckSpriteShape(PMPages[page], size);
        // A bad record that has room for its column range is emptied in place as well, so that
        // even a reader that goes straight to the page finds nothing to draw.
        if (!spriteValid[size_t(s)] && position[size_t(page)] != 0 && size >= 4)
            std::memcpy(PMPages[page], emptySprite, sizeof emptySprite);
    }
}

void PM_Shutdown() {
    free(PMPages);
    free(PMPageData);
    PMPages = nullptr;
    PMPageData = nullptr;
    PMPageDataSize = 0;
    ChunksInFile = PMSpriteStart = PMSoundStart = 0;
    PMSoundInfoPagePadded = false;
    spriteValid.clear();
}

bool PM_SpriteValid(int shapenum) {
    return shapenum >= 0 && size_t(shapenum) < spriteValid.size() && spriteValid[size_t(shapenum)];
}

byte *PM_GetSprite(int shapenum) {
    return PM_SpriteValid(shapenum) ? PM_GetPage(PMSpriteStart + shapenum) : emptySprite;
}
