// The player's screenshot: an indexed PNG of what the screen shows, and a notice on screen.

#include "shot.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ca.h"
#include "clock.h"
#include "safefile.h"
#include "config.h"
#include "draw.h"
#include "gamedir.h"
#include "numbers.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// ---------------------------------------------------------------------------------------------
// PNG
// ---------------------------------------------------------------------------------------------

static void PutBE32(std::vector<uint8_t> &out, uint32_t v) {
    // Emits the most significant byte first, as PNG requires: 320 (0x140) goes out as 0, 0, 1, 64.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(v >> shift));
}

// Appends length, type, data and checksum. The length counts the data alone, while the CRC covers
// type and data, which is why `start` is taken after the length has been written. An empty chunk
// may pass a null `data`.
static void PutChunk(std::vector<uint8_t> &out, const char *type, const uint8_t *data, size_t size) {
    PutBE32(out, uint32_t(size));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data, data + size);
    PutBE32(out, uint32_t(crc32(0, out.data() + start, uInt(out.size() - start))));
}

// Returns the whole PNG in memory, or an empty vector when deflating fails. `palette` must hold
// 256 entries, since all of them are written whatever the picture uses.
std::vector<uint8_t> PNG_EncodeIndexed(const uint8_t *pixels, int w, int h, int pitch, const SDL_Color *palette) {
    static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> out(signature, signature + 8);
    // Bytes 10 to 12 keep their zeros: deflate compression, the standard filter set and no
    // interlacing.
    uint8_t header[13] = {};
    for (int i = 0; i < 4; i++) {
        header[i] = uint8_t(uint32_t(w) >> (24 - 8 * i));
        header[4 + i] = uint8_t(uint32_t(h) >> (24 - 8 * i));
    }
    header[8] = 8;  // bits per index
    header[9] = 3;  // indexed colour
    PutChunk(out, "IHDR", header, sizeof header);
    uint8_t colours[256 * 3];
    for (int i = 0; i < 256; i++) {
        colours[3 * i] = palette[i].r;
        colours[3 * i + 1] = palette[i].g;
        colours[3 * i + 2] = palette[i].b;
    }
    PutChunk(out, "PLTE", colours, sizeof colours);
    // Every row unfiltered (filter byte 0), then deflated as one stream.
    std::vector<uint8_t> raw(size_t(h) * (size_t(w) + 1));
    for (int y = 0; y < h; y++) {
        uint8_t *row = raw.data() + size_t(y) * (size_t(w) + 1);
        row[0] = 0;
        // Source rows are `pitch` bytes apart, packed rows w + 1: at w = 320, row 2 starts at byte
        // 642 of `raw`. Copying only w bytes leaves any row padding out of the picture.
        std::memcpy(row + 1, pixels + size_t(y) * size_t(pitch), size_t(w));
    }
    // Goes in as the room available and comes back as the bytes used, so IDAT must be sized by
    // `packed`, not by the vector.
    uLongf packed = compressBound(uLong(raw.size()));
    std::vector<uint8_t> deflated(packed);
    if (compress2(deflated.data(), &packed, raw.data(), uLong(raw.size()), 6) != Z_OK) return {};
    PutChunk(out, "IDAT", deflated.data(), packed);
    PutChunk(out, "IEND", nullptr, 0);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The file
// ---------------------------------------------------------------------------------------------

std::string ShotFileName(const std::string &dir) {
    char name[32];
    // Takes the lowest free number from 0000 to 9999. Only ENOENT counts as free; with any other
    // error, such as a directory that can't be searched, the loop runs out and the result is
    // empty. lstat doesn't follow links, so a dangling link still occupies its name.
    for (int i = 0; i < 10000; i++) {
        std::snprintf(name, sizeof name, "%s-%04d.png", GameDataSetName(), i);
        const std::string path = dir + "/" + name;
        struct stat st;
        if (lstat(path.c_str(), &st) != 0 && errno == ENOENT) return path;
    }
    return "";
}

// Returns the path written, or an empty string on any failure. The surface stays locked only while
// its pixels are encoded, and is released before the file is written.
std::string ShotWrite() {
    if (!screenBuffer) return "";
    const std::string pictures = PicturesDir();
    const std::string path = ShotFileName(pictures.empty() ? "." : pictures);
    if (path.empty()) return "";
    const byte *pixels = VL_LockSurface(screenBuffer);
    if (!pixels) return "";
    const std::vector<uint8_t> png =
        PNG_EncodeIndexed(pixels, int(screenWidth), int(screenHeight), screenBuffer->pitch, curpal);
    VL_UnlockSurface(screenBuffer);
    if (png.empty() || !SF_WriteFile(path.c_str(), png.data(), png.size())) return "";
    return path;
}

// ---------------------------------------------------------------------------------------------
// The notice
// ---------------------------------------------------------------------------------------------

namespace {

constexpr int kNoticeWidth = 100, kNoticeHeight = 10;  // logical pixels, at most
constexpr uint32_t kNoticeMs = 2000;
constexpr int kMaxScale = 24;  // 7680 / 320
// Room for the largest notice: 2400 by 240 pixels, or 576,000 bytes for each copy.
constexpr size_t kNoticeBytes = size_t(kNoticeWidth * kMaxScale) * size_t(kNoticeHeight * kMaxScale);

struct Notice {
    bool shown;
    const char *text;
    uint32_t until;          // CLK_GetTicks() at which it goes
    int x, y, w, h;          // physical rectangle in the screen buffer
    std::array<byte, kNoticeBytes> under, drawn;  // the buffer's pixels before and after
} notice;

// Copies the notice's rectangle out of the screen buffer, or back into it.
void NoticePixels(std::array<byte, kNoticeBytes> &copy, bool intoBuffer) {
    byte *pixels = static_cast<byte *>(screenBuffer->pixels);
    for (int row = 0; row < notice.h; row++) {
        byte *line = pixels + size_t(notice.y + row) * screenBuffer->pitch + notice.x;
        // Kept rows lie notice.w bytes apart without the surface's pitch, so the first w * h bytes
        // of two copies can be compared directly.
        byte *kept = copy.data() + size_t(row) * size_t(notice.w);
        if (intoBuffer)
            std::memcpy(line, kept, size_t(notice.w));
        else
            std::memcpy(kept, line, size_t(notice.w));
    }
    if (intoBuffer) VH_MarkDrawn(notice.x, notice.y, notice.w, notice.h);
}

// Draws the notice's box and text where it stands, leaving the printing state as it was.
void DrawNotice() {
    SDL_Surface *const surface = curSurface;
    curSurface = screenBuffer;
    const int font = fontnumber, colour = fontcolor, back = backcolor;
    const int32_t printx = PrintX, printy = PrintY;
    VL_BarScaledCoord(notice.x, notice.y, notice.w, notice.h, 0);
    fontnumber = 0;
    fontcolor = 15;
    backcolor = 0;
    PrintX = 4;
    // Printing uses logical coordinates while the box is physical: at scale 3 with notice.y = 30,
    // the text starts at logical row 11, one below the box's top.
    PrintY = notice.y / int(scaleFactor) + 1;
    US_Print(notice.text);
    fontnumber = font;
    fontcolor = colour;
    backcolor = back;
    PrintX = printx;
    PrintY = printy;
    curSurface = surface;
}

}  // namespace

void TakeScreenshot() {
    const std::string path = ShotWrite();
    if (!path.empty())
        std::printf("Screenshot saved: %s\n", path.c_str());
    else
        std::fprintf(stderr, "Screenshot failed\n");
    std::fflush(stdout);
    // Without the font (the very start) the file is all there is.
    if (!screenBuffer || !grsegs[STARTFONT]) return;
    // Until the new rectangle and both copies are complete, no notice counts as shown.
    ShotNoticeDrop();
    notice.text = path.empty() ? "Screenshot failed" : "Screenshot saved";
    unsigned short width = 0, height = 0;
    fontnumber = 0;
    VW_MeasurePropString(notice.text, &width, &height);
    // Capping the scale keeps w * h within the two pixel arrays.
    const int sf = int(std::min(scaleFactor, unsigned(kMaxScale)));
    notice.x = 0;
    notice.y = (fpscounter ? 10 : 0) * sf;
    // Four logical pixels of margin on each side: a text 60 wide at scale 3 gives a box of 204
    // physical pixels.
    notice.w = std::min(int(width) + 8, kNoticeWidth) * sf;
    notice.h = kNoticeHeight * sf;
    // The order matters: `under` must be copied before the box is drawn, and `drawn` after it.
    NoticePixels(notice.under, false);
    DrawNotice();
    NoticePixels(notice.drawn, false);
    notice.until = CLK_GetTicks() + kNoticeMs;
    notice.shown = true;
    VH_UpdateScreen();
}

// Repaints the notice in the screen buffer and returns the physical row just below it, or 0 when
// none is shown.
int ShotDrawNotice() {
    if (!notice.shown) return 0;
    DrawNotice();
    return notice.y + notice.h;
}

void ShotNoticeTick() {
    // The signed difference stays right when the tick counter wraps: with `until` at 5 and the
    // clock at 0xFFFFFFFE it is -7, so the notice stays.
    if (!notice.shown || int32_t(CLK_GetTicks() - notice.until) < 0) return;
    notice.shown = false;
    // Put back what was there, unless the screen has been drawn anew since.
    std::array<byte, kNoticeBytes> &now = notice.under;
    // Static because more than half a megabyte is a lot to ask of the stack.
    static std::array<byte, kNoticeBytes> current;
    NoticePixels(current, false);
    // Any differing pixel means something else was drawn there, and restoring `under` would paint
    // old content over it.
    if (std::memcmp(current.data(), notice.drawn.data(), size_t(notice.w) * size_t(notice.h)) != 0) return;
    NoticePixels(now, true);
    VH_UpdateScreen();
}

// Leaves the buffer's pixels as they are; with the flag cleared, ShotNoticeTick no longer restores
// anything.
void ShotNoticeDrop() { notice.shown = false; }
