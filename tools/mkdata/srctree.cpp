// Unpacking a data set into an editable source tree and packing it back. Every piece is decoded
// into its editable form only when encoding that form again gives the very same bytes; anything
// else is kept as a raw chunk file, so that unpack then pack always rebuilds the set exactly.
#include "srctree.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "art.h"
#include "checkfiles.h"
#include "dataset.h"
#include "facts.h"
#include "midi.h"
#include "palette.h"
#include "safefile.h"

namespace mkdata {

namespace {

namespace fs = std::filesystem;
using audiowriter::AudioLayout;

// Every refusal in unpacking and packing ends here: the SourceError unwinds to UnpackDir or
// PackDir, which log its text and return false. UnpackSet also catches it while trying the text
// form of an audio chunk, where it only means that the chunk is kept raw.
[[noreturn]] void Fail(const std::string &path, const std::string &what) { throw SourceError(path + ": " + what); }

// The log gathers whole lines, each closed here, so callers pass text without a newline.
void Note(std::string &log, const std::string &line) { log += line + "\n"; }

// The width is a minimum: Num(7, 3) gives "007", and a longer number keeps all its digits, so file
// names built from it stay distinct.
std::string Num(int n, int width) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", width, n);
    return buf;
}

// The mask keeps the result at two hex digits, so "0x" plus the digits and the terminator always
// fit the buffer, and PcFromText and its fellows can read the byte back within 0..255.
std::string Hex(unsigned v) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02x", v & 0xFF);
    return buf;
}

// A failed write must throw rather than be passed over, because the manifest line for this file
// would otherwise name something that is not there.
void WriteSource(const std::string &path, const Bytes &bytes) {
    if (!WriteFileBytes(path, bytes)) Fail(path, "cannot be written");
}

void WriteText(const std::string &path, const std::string &text) { WriteSource(path, Bytes(text.begin(), text.end())); }

// Little-endian reads without a bounds check: the caller must know that four bytes (two for Get16)
// follow the offset. The top byte is widened to uint32_t before its shift, since shifting a set
// bit 31 into an int would overflow.
uint32_t Get32(const Bytes &b, size_t at) { return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24); }
uint16_t Get16(const Bytes &b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

// ---- Text forms of the audio chunks ----------------------------------------------------------
// Lines are "keyword value..."; '#' starts a comment. Numbers are decimal or 0x-prefixed hex.

struct TextLines {
    // Kept for error messages. During unpacking it is only the name the text would get, as nothing
    // has been written yet when the text is parsed.
    std::string path;
    std::vector<std::vector<std::string>> lines;
    // Blank and comment-only lines leave no entry in lines, so an index there is not a line
    // number; this vector runs parallel to it and gives back the number an editor shows.
    std::vector<int> numbers;  // line number of each entry
    explicit TextLines(const std::string &p, const std::string &text) : path(p) {
        std::istringstream in(text);
        std::string line;
        int n = 0;
        while (std::getline(in, line)) {
            n++;
            // Cutting at the first '#' anywhere allows trailing remarks: "block 3   # octave 0..7"
            // is left with the two words that Expect wants.
            if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
            std::istringstream words(line);
            std::vector<std::string> w;
            for (std::string word; words >> word;) w.push_back(word);
            // Both vectors grow in the same statement, which keeps them parallel. Lines without
            // words are dropped, so the readers can count entries from 0 whatever comments
            // surround them.
            if (!w.empty()) lines.push_back(w), numbers.push_back(n);
        }
    }
    [[noreturn]] void Bad(size_t i, const std::string &what) const {
        Fail(path, "line " + std::to_string(i < numbers.size() ? numbers[i] : 0) + ": " + what);
    }
    // Reads one word of an entry as a whole number within lo..hi, both included. Word 0 is the
    // keyword, so values start at word 1. The range check is what lets callers narrow the result
    // to a byte or a 16-bit word without losing bits.
    long Number(size_t i, size_t word, long lo, long hi) const {
        const std::vector<std::string> &w = lines[i];
        if (word >= w.size()) Bad(i, "a number is missing");
        char *end = nullptr;
        // Base 0 takes the 0x form that Hex writes as well as plain decimal. A value too big for
        // long comes back as the largest long, which the range check then refuses.
        long v = std::strtol(w[word].c_str(), &end, 0);
        // strtol stops at the first character it can't use, so anything left at end means a
        // malformed word: "12x" stops at the x and is refused.
        if (!end || *end || w[word].empty()) Bad(i, "\"" + w[word] + "\" is not a number");
        if (v < lo || v > hi) Bad(i, w[word] + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi));
        return v;
    }
    // The word count includes the keyword, so "tone 0x10" is checked with 2, while the message
    // speaks of one value. Callers run this before they index into lines[i], as it also proves
    // that the entry exists.
    void Expect(size_t i, const char *keyword, size_t words) const {
        if (i >= lines.size()) Fail(path, std::string("ends before \"") + keyword + "\"");
        if (lines[i][0] != keyword) Bad(i, std::string("expected \"") + keyword + "\"");
        if (lines[i].size() != words) Bad(i, std::string("\"") + keyword + "\" takes " + std::to_string(words - 1) + " values");
    }
};

// The chunk starts with a 32-bit length, a 16-bit priority at byte 4 and the tones from byte 6.
// The length is left out of the text because PcFromText counts the tone lines, so tones can be
// added or removed freely.
std::string PcText(int n, const Bytes &c) {
    std::string t = "# PC speaker effect " + std::to_string(n) + ": the game reads only its length and priority\n";
    t += "priority " + std::to_string(Get16(c, 4)) + "\n";
    for (size_t i = 6; i < c.size(); i++) t += "tone " + Hex(c[i]) + "\n";
    return t;
}

// The inverse of PcText. The data is gathered first because its length goes in front of it: three
// tone lines give a length of 3 and a chunk of 4 + 2 + 3 = 9 bytes.
Bytes PcFromText(const TextLines &t) {
    t.Expect(0, "priority", 2);
    Bytes out;
    Bytes data;
    for (size_t i = 1; i < t.lines.size(); i++) {
        t.Expect(i, "tone", 2);
        data.push_back(uint8_t(t.Number(i, 1, 0, 255)));
    }
    Put32(out, uint32_t(data.size()));
    Put16(out, unsigned(t.Number(0, 1, 0, 65535)));
    Append(out, data);
    return out;
}

// The order here is the order of the five values on the modulator and carrier lines, so it has to
// follow the chunk's register order if either is changed.
const char *const kOperatorRegs = "registers 0x20 (tremolo, vibrato, sustain, key scaling, multiplier), 0x40 (key-scale and output level), "
                                  "0x60 (attack and decay), 0x80 (sustain level and release), 0xE0 (wave)";

// After the length and priority the chunk holds five register pairs from byte 6, modulator first
// in each pair, then six unused bytes at 16, the block at 22 and the notes from 23. The text
// splits the pairs into one line an operator. The caller has checked that the chunk is longer than
// 23 bytes.
std::string AdlibText(int n, const Bytes &c) {
    std::string t = "# AdLib effect " + std::to_string(n) + ": one note a step, 140 steps a second\n";
    t += "# operators: " + std::string(kOperatorRegs) + "\n";
    t += "priority " + std::to_string(Get16(c, 4)) + "\n";
    t += "modulator";
    for (int r = 0; r < 5; r++) t += " " + Hex(c[6 + 2 * r]);
    t += "\ncarrier";
    for (int r = 0; r < 5; r++) t += " " + Hex(c[7 + 2 * r]);
    t += "\nunused";
    // These bytes have no meaning in the text, but they are written out so that the chunk comes
    // back byte for byte.
    for (int r = 0; r < 6; r++) t += " " + Hex(c[16 + r]);
    t += "\nblock " + std::to_string(c[22]) + "   # octave 0..7\n";
    t += "# notes: the low byte of the chip's frequency number; 0 rests\n";
    for (size_t i = 23; i < c.size(); i++) t += "note " + Hex(c[i]) + "\n";
    return t;
}

// Rebuilds the chunk in the order AdlibText took it apart. The five heading lines are fixed in
// number and order; everything from entry 5 on must be a note, and the number of notes becomes the
// length word.
Bytes AdlibFromText(const TextLines &t) {
    t.Expect(0, "priority", 2);
    t.Expect(1, "modulator", 6);
    t.Expect(2, "carrier", 6);
    t.Expect(3, "unused", 7);
    t.Expect(4, "block", 2);
    Bytes notes;
    for (size_t i = 5; i < t.lines.size(); i++) {
        t.Expect(i, "note", 2);
        notes.push_back(uint8_t(t.Number(i, 1, 0, 255)));
    }
    if (notes.empty()) Fail(t.path, "an AdLib effect needs at least one note");
    Bytes out;
    Put32(out, uint32_t(notes.size()));
    Put16(out, unsigned(t.Number(0, 1, 0, 65535)));
    // The operators are interleaved again, modulator then carrier for each register, so register r
    // lands at bytes 6 + 2r and 7 + 2r.
    for (int r = 0; r < 5; r++) {
        out.push_back(uint8_t(t.Number(1, size_t(1 + r), 0, 255)));
        out.push_back(uint8_t(t.Number(2, size_t(1 + r), 0, 255)));
    }
    // Bytes 12 and 13 are the fourth register pair: 6 + 2 * 3 and the byte after it. The test has
    // to come after that loop, when both have been pushed.
    if (out[12] == 0 && out[13] == 0) Fail(t.path, "the sustain registers (0x80) of both operators are 0: the game refuses such an instrument");
    for (int r = 0; r < 6; r++) out.push_back(uint8_t(t.Number(3, size_t(1 + r), 0, 255)));
    out.push_back(uint8_t(t.Number(4, 1, 0, 7)));
    Append(out, notes);
    return out;
}

std::string MusicText(int n, const Bytes &c) {
    // A song may start with a word giving the length of the rest. It counts as one only when it
    // matches exactly: a 10-byte chunk whose first word is 8 is "length" with two writes;
    // otherwise those bytes are read as the first write.
    const bool prefixed = c.size() >= 2 && Get16(c, 0) == c.size() - 2;
    std::string t = "# song " + std::to_string(n) + ": chip register writes, each followed by a wait in ticks of 1/700 s;\n"
                    "# the song loops after its last write\n";
    t += std::string("format ") + (prefixed ? "length" : "plain") + "\n";
    // Only whole four-byte writes are listed. Bytes left over at the end don't reach the text, so
    // the rebuilt chunk differs and UnpackSet keeps such a song raw.
    for (size_t i = prefixed ? 2 : 0; i + 4 <= c.size(); i += 4)
        t += "write " + Hex(c[i]) + " " + Hex(c[i + 1]) + " wait " + std::to_string(Get16(c, i + 2)) + "\n";
    return t;
}

// The format line decides whether a length word goes in front, which is what lets both kinds of
// song come back exactly. The length itself is counted from the writes.
Bytes MusicFromText(const TextLines &t) {
    t.Expect(0, "format", 2);
    const std::string format = t.lines[0][1];
    if (format != "length" && format != "plain") t.Bad(0, "the format is \"length\" or \"plain\"");
    Bytes cmds;
    for (size_t i = 1; i < t.lines.size(); i++) {
        t.Expect(i, "write", 5);
        if (t.lines[i][3] != "wait") t.Bad(i, "expected \"write REGISTER VALUE wait TICKS\"");
        cmds.push_back(uint8_t(t.Number(i, 1, 0, 255)));
        cmds.push_back(uint8_t(t.Number(i, 2, 0, 255)));
        Put16(cmds, unsigned(t.Number(i, 4, 0, 65535)));
    }
    if (cmds.empty()) Fail(t.path, "a song needs at least one write");
    // The limit is that of the 16-bit length word: 16383 writes make 65532 bytes, one more makes
    // 65536. It is applied to the plain format too.
    if (cmds.size() > 0xFFFF) Fail(t.path, "a song holds at most 16383 writes");
    Bytes out;
    if (format == "length") Put16(out, unsigned(cmds.size()));
    Append(out, cmds);
    return out;
}

// ---- Images -----------------------------------------------------------------------------------

IndexedImage ReadSized(const std::string &path, const uint8_t pal[768], int w, int h, bool clear) {
    // The palette turns the picture's colours into indices, with a negative index for a
    // transparent pixel. A width of 0 means that any size will do and leaves the size rules to the
    // caller.
    IndexedImage img = ReadIndexedPng(path, pal);
    if (w > 0 && (img.width != w || img.height != h))
        Fail(path, "must be " + std::to_string(w) + " by " + std::to_string(h) + " pixels, not " + std::to_string(img.width) +
                       " by " + std::to_string(img.height));
    // Callers that pass clear as false cast the indices straight to bytes, where a negative one
    // would become an ordinary colour, so the first transparent pixel stops the reading with its
    // column and row.
    if (!clear)
        for (size_t i = 0; i < img.index.size(); i++)
            if (img.index[i] < 0)
                Fail(path, "a transparent pixel at (" + std::to_string(i % img.width) + ", " + std::to_string(i / img.width) +
                               "): only sprites have clear texels");
    return img;
}

// Pixels widen from bytes to ints because an IndexedImage also needs room for the negative clear
// index; pictures themselves have none.
IndexedImage PictureImage(const Picture &p) {
    IndexedImage img{p.width, p.height, {}};
    for (uint8_t v : p.pixels) img.index.push_back(v);
    return img;
}

// The bytes lie in four planes, plane p holding the columns with x % 4 == p, each plane row by
// row. In an 8 by 1 picture q is 2, so pixel x = 5 is read from 1 * 2 + 0 + 1 = byte 3. The size
// test comes first and keeps every such index inside the chunk.
bool DecodePicture(const Bytes &planar, int w, int h, Picture &pic) {
    if (w <= 0 || h <= 0 || w % 4 || planar.size() != size_t(w) * h) return false;
    pic = {w, h, std::vector<uint8_t>(size_t(w) * h)};
    const int q = w / 4;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) pic.pixels[size_t(y) * w + x] = planar[size_t(x % 4) * q * h + size_t(y) * q + x / 4];
    // Encoding again is the proof that PackSet, which uses the same encoder, will give these bytes
    // back; a false result makes the caller fall back to another form.
    return EncodePicture(pic) == planar;
}

// A font chunk opens with the height, 256 two-byte offsets and 256 one-byte widths: 2 + 512 + 256
// = 770 bytes, hence the least size. Each offset counts from the start of the chunk and leads to
// width * height texels.
bool DecodeFont(const Bytes &c, Font &f) {
    if (c.size() < 770) return false;
    f.height = Get16(c, 0);
    if (f.height < 1 || f.height > 64) return false;
    for (int ch = 0; ch < 256; ch++) {
        f.width[size_t(ch)] = c[514 + size_t(ch)];
        const size_t off = Get16(c, 2 + size_t(ch) * 2), n = size_t(f.width[size_t(ch)]) * f.height;
        // Checked before the glyph is copied, since offsets and widths come straight from the
        // chunk and could point beyond its end.
        if (off + n > c.size()) return false;
        f.glyph[size_t(ch)].assign(c.begin() + long(off), c.begin() + long(off + n));
        // A sheet shows only ink or no ink, so a texel above 1 could not survive the trip through
        // the image.
        for (uint8_t v : f.glyph[size_t(ch)])
            if (v > 1) return false;
    }
    return EncodeFont(f) == c;
}

// A font sheet: 16 by 16 cells of 16 pixels by height + 2; glyph texels white on black, and
// below each glyph a marker row whose red run gives the character's width.
constexpr int kFontCell = 16, kFontInk = 15, kFontMark = 40;

IndexedImage FontImage(const Font &f) {
    // Each cell is the glyph's rows, then the marker row, then one empty row that parts it from
    // the cell below. With height 10 a cell is 12 rows, so character 65 starts at x = 16, y = 48
    // and has its marker in row 58.
    const int ch_ = f.height + 2;
    IndexedImage img{16 * kFontCell, 16 * ch_, std::vector<int>(size_t(16 * kFontCell) * 16 * ch_, 0)};
    for (int ch = 0; ch < 256; ch++) {
        const int ox = (ch % 16) * kFontCell, oy = (ch / 16) * ch_, w = f.width[size_t(ch)];
        for (int y = 0; y < f.height; y++)
            for (int x = 0; x < w; x++)
                if (f.glyph[size_t(ch)][size_t(y) * w + x]) img.index[size_t(oy + y) * img.width + ox + x] = kFontInk;
        // The width needs a marker of its own because a glyph may end in blank columns, or be
        // wholly blank like a space, and its texels alone would not show how wide it is.
        for (int x = 0; x < w; x++) img.index[size_t(oy + f.height) * img.width + ox + x] = kFontMark;
    }
    return img;
}

// Reads back a sheet laid out by FontImage. The font's height isn't stored anywhere but follows
// from the image: 192 rows make cells of 12 and so a height of 10. Three rows a cell is the least,
// which leaves a height of 1.
Font FontFromImage(const std::string &path, const IndexedImage &img) {
    if (img.width != 16 * kFontCell || img.height % 16 || img.height / 16 < 3)
        Fail(path, "a font sheet is 256 pixels wide and 16 cells of (height + 2) rows high");
    Font f;
    f.height = img.height / 16 - 2;
    const int ch_ = f.height + 2;
    for (int ch = 0; ch < 256; ch++) {
        const int ox = (ch % 16) * kFontCell, oy = (ch / 16) * ch_;
        // The width is the run of nonzero pixels from the cell's left edge in the marker row; any
        // colour but index 0 counts, and the run ends at the first gap. No marker gives a width of
        // 0 and an empty glyph.
        int w = 0;
        while (w < kFontCell && img.index[size_t(oy + f.height) * img.width + ox + w] > 0) w++;
        // A run that fills all 16 columns can't be told from one that goes on into the next cell,
        // so 15 is the widest a character can be.
        if (w == kFontCell) Fail(path, "character " + std::to_string(ch) + " is wider than its 15-pixel cell");
        f.width[size_t(ch)] = uint8_t(w);
        f.glyph[size_t(ch)].assign(size_t(w) * f.height, 0);
        // Any nonzero index becomes ink, so a glyph may be drawn in any colour but index 0. Pixels
        // to the right of the marker's run are not read.
        for (int y = 0; y < f.height; y++)
            for (int x = 0; x < w; x++) f.glyph[size_t(ch)][size_t(y) * w + x] = img.index[size_t(oy + y) * img.width + ox + x] > 0;
    }
    return f;
}

using Tile = std::array<uint8_t, 64>;

// Each tile is 64 bytes in four planes of 16, with two bytes a row in each plane. Pixel (5, 2) is
// therefore read from 1 * 16 + 2 * 2 + 1 = byte 21 of its tile. As with pictures, encoding again
// decides whether the form is taken.
bool DecodeTiles(const Bytes &c, std::vector<Tile> &tiles) {
    if (c.empty() || c.size() % 64) return false;
    tiles.assign(c.size() / 64, {});
    for (size_t t = 0; t < tiles.size(); t++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) tiles[t][size_t(y * 8 + x)] = c[t * 64 + size_t(x % 4) * 16 + size_t(y) * 2 + size_t(x / 4)];
    return EncodeTiles(tiles) == c;
}

IndexedImage TilesImage(const std::vector<Tile> &tiles) {
    // The last row is rounded up: 10 tiles need 2 rows, which have room for 16. The six spare
    // cells stay index 0 and look like empty tiles, which is why the manifest line has to carry
    // the true count.
    const int rows = int((tiles.size() + 7) / 8);
    IndexedImage img{64, rows * 8, std::vector<int>(size_t(64) * rows * 8, 0)};
    for (size_t t = 0; t < tiles.size(); t++)
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++) img.index[(t / 8 * 8 + size_t(y)) * 64 + t % 8 * 8 + size_t(x)] = tiles[t][size_t(y * 8 + x)];
    return img;
}

// Articles are known by their content: a leading '^' and then only printable ASCII, tabs and line
// ends. The bytes go to the file unchanged, so no trial encoding is needed.
bool IsArticle(const Bytes &c) {
    if (c.empty() || c[0] != '^') return false;
    for (uint8_t b : c)
        if (b >= 127 || (b < 32 && b != '\n' && b != '\r' && b != '\t')) return false;
    return true;
}

// ---- Map tilesets -----------------------------------------------------------------------------

// Codes 1..63 of the walls plane show their wall page; doors, areas and the rest get colours.
IndexedImage CodeTileset(bool buildA, bool objects, const std::vector<WallTexture> &walls) {
    // The sheet has 32 tiles of 16 pixels to a row, and code n sits in cell n - 1, so code 33
    // starts the second row. Code 0 has no tile.
    IndexedImage img{32 * 16, kTilesetCodes / 32 * 16, std::vector<int>(size_t(32 * 16) * (kTilesetCodes / 32 * 16), 0)};
    for (int code = 1; code <= kTilesetCodes; code++) {
        const int ox = (code - 1) % 32 * 16, oy = (code - 1) / 32 * 16;
        // Fills the current cell except for a border of the given inset. Calls are layered, so a
        // smaller second fill leaves the first showing as a frame.
        auto fill = [&](int colour, int inset) {
            for (int y = inset; y < 16 - inset; y++)
                for (int x = inset; x < 16 - inset; x++) img.index[size_t(oy + y) * img.width + ox + x] = colour;
        };
        if (!objects) {
            // Wall codes go with every second page: code 1 shows page 0, code 2 page 2. If the set
            // has too few pages, the code falls through to the plain colours below.
            const size_t page = size_t(code - 1) * 2;
            if (code < 64 && page < walls.size()) {
                // Takes every fourth texel each way to shrink 64 by 64 to 16 by 16. Wall texels
                // are stored column by column, so x picks the column and is multiplied by 64.
                for (int y = 0; y < 16; y++)
                    for (int x = 0; x < 16; x++) img.index[size_t(oy + y) * img.width + ox + x] = walls[page].texel[size_t(x * 4) * 64 + size_t(y * 4)];
            } else if (IsDoorCode(code)) {
                const int lock = DoorLock(code);
                fill(Rgb(60, 60, 60), 0);
                // The colour tells the lock apart (5, another lock, none), and the inset, 5 or 3,
                // tells a vertical door from the other direction.
                fill(lock == 5 ? Rgb(60, 200, 220) : lock ? Rgb(240, 200, 40) : Rgb(60, 170, 60), DoorVertical(code) ? 5 : 3);
            } else if (code == kAmbush) {
                fill(Rgb(45, 45, 50), 0);
                fill(Rgb(200, 40, 40), 6);
            } else if (IsFloorCode(code)) {
                // Scatters neighbouring floor codes over different dark shades so that adjoining
                // areas can be told apart in the editor. Code 108, for one, would give 30 + 36, 30
                // + 24, 40 + 12.
                fill(Rgb(30 + (code * 37) % 60, 30 + (code * 53) % 60, 40 + (code * 29) % 60), 0);
            } else {
                fill(Rgb(70, 70, 75), 5);
            }
            continue;
        }
        // The build matters because the same object code is classified per build. The colours and
        // insets chosen from the class only help whoever edits the map; packing doesn't read the
        // tileset images.
        const ObjectInfo o = ClassifyObject(buildA, code);
        switch (o.cls) {
        case OC_START: fill(Rgb(80, 255, 80), 3); break;
        // The remainder binds tighter than the sum, so red stays within 150..248: row 60 gives 150
        // + 120 % 100 = 170.
        case OC_STATIC: fill(Rgb(150 + o.row * 2 % 100, 120, 70), 4); break;
        case OC_ARROW: fill(Rgb(120, 40, 40), 6); break;
        case OC_SECRET: fill(Rgb(255, 140, 20), 2); break;
        case OC_VICTORY: fill(Rgb(255, 255, 255), 3); break;
        case OC_STAND: case OC_STANDDOG: fill(Rgb(230, 40 + o.enemy * 20, 40), 3); break;
        case OC_PATROL: fill(Rgb(180, 40 + o.enemy * 20, 120), 3); break;
        case OC_DEADGUARD: fill(Rgb(110, 80, 80), 5); break;
        case OC_BOSS: case OC_GHOST: fill(Rgb(255, 60, 255), 1); break;
        default: fill(Rgb(80, 80, 80), 6); break;
        }
    }
    return img;
}

// ---- The manifest -----------------------------------------------------------------------------

struct Entry {
    // Here kind is the FORM word of a manifest line, such as "png" or "raw"; the piece's own kind
    // is part of the key in Manifest::entries. The file already has the tree's folder in front and
    // is empty when the line names none.
    std::string kind, file;
    std::string extra;  // the tiles' count
};

// UnpackSet writes this out beside the manifest and packing doesn't read it. It states sizes,
// forms and rules that the code enforces, so it must be changed along with them.
const char *const kReadme =
    "An editable source tree of one data set, written by `talvorn-mkdata unpack` and read by\n"
    "`talvorn-mkdata pack SRC DIR`.\n\n"
    "manifest.txt lists every piece by its number: \"KIND NUMBER FORM FILE\".\n"
    "- walls/wallNNN.png: wall pages, 64 by 64, indexed PNG in the game palette (any PNG whose\n"
    "  colours are all palette colours is taken).\n"
    "- sprites/spriteNNN.png: 64 by 64 sprites; transparent pixels are clear texels.\n"
    "- sounds/digiNN.wav: digitized sounds, 7042 Hz unsigned 8-bit mono; a WAV of any rate, depth\n"
    "  and channel count is mixed to mono and resampled.\n"
    "- graphics/picNNN.png: pictures (width a multiple of 4); graphics/fontN.png: font sheets of\n"
    "  16 by 16 cells, white glyph texels and a red marker row below each glyph giving its width;\n"
    "  graphics/tiles.png: the 8 by 8 tiles, eight to a row; graphics/articleNNN.txt: articles;\n"
    "  graphics/chunkNNN.bin: chunks kept as bytes. The picture-size table is made from the pictures.\n"
    "- audio/pcNN.txt, audio/adlibNN.txt, audio/songNN.txt: effects and songs as text, one\n"
    "  instrument register set, note or register write a line (see the comments in each file);\n"
    "  audio/chunkNNN.bin: chunks kept as bytes. audio/songNN.mid: each song as a MIDI file of its\n"
    "  notes; \"audio N midi FILE.mid\" in the manifest packs a MIDI file (type 0 or 1) as that song\n"
    "  through the instrument bank audio/instruments.txt (its comments tell the rules).\n"
    "- maps/mapNN.tmj: Tiled maps (JSON); layer \"walls\" holds wall-plane codes as gids of the\n"
    "  walls tileset, layer \"objects\" object codes plus 1024 (the objects tileset), layer \"extra\"\n"
    "  the third plane; the map name is the property \"name\". walls.png and objects.png are the\n"
    "  tileset images. Tiled may save a map with its layers in any of its formats (CSV, Base64,\n"
    "  Base64 compressed with zlib, gzip or zstd), and as TMX: a maps/mapNN.tmx is read when the\n"
    "  manifest names it or in place of a missing maps/mapNN.tmj.\n"
    "  Packed maps must keep the level rules that `talvorn-mkdata check` applies.\n"
    "  Among them, on a boss map of build B (4, 9, 15, 17, 20): the boss is met without a push\n"
    "  wall, in a hall of its own area with room round it, two blocking objects for cover, and\n"
    "  food or first aid and ammunition; the gold key a warlord drops is the only way to the exit\n"
    "  or the relic; and the herald of map 20 is reached from where the relic of map 17 lies.\n";

// One set's manifest.txt in memory: how many pieces of each kind there are, and for each kind and
// number the entry that tells where it comes from. PackSet walks the counts and looks up the
// entries.
struct Manifest {
    std::string set;
    std::map<std::string, int> counts;
    // Keyed by piece kind and number. A later line with the same key replaces the earlier one, so
    // the order of lines matters only for duplicates.
    std::map<std::pair<std::string, int>, Entry> entries;
};

// Reuses TextLines, so comments and blank lines are allowed here as in the audio texts. Only the
// shape of the lines is checked; whether an entry exists and has a fitting form is left until
// PackSet asks for it.
Manifest ReadManifest(const std::string &dir) {
    const std::string path = dir + "/manifest.txt";
    const Bytes b = ReadSource(path, kManifestSource);
    TextLines t(path, std::string(b.begin(), b.end()));
    Manifest m;
    for (size_t i = 0; i < t.lines.size(); i++) {
        const std::vector<std::string> &w = t.lines[i];
        // The two special lines are told apart by first word and exact length before the general
        // case, because "count wall 3" also has three words and would otherwise be taken for a
        // piece.
        if (w[0] == "set" && w.size() == 2) {
            m.set = w[1];
        } else if (w[0] == "count" && w.size() == 3) {
            m.counts[w[1]] = int(t.Number(i, 2, 0, 65535));
        } else if (w.size() >= 3) {
            const int n = int(t.Number(i, 1, 0, 65535));
            // Any ".." within the name is refused, not just as a folder of its own, and so is a
            // leading slash. The path is joined to the tree's folder just below.
            if (w.size() >= 4 && (w[3].find("..") != std::string::npos || w[3][0] == '/'))
                t.Bad(i, "files lie inside the source tree");
            m.entries[{w[0], n}] = {w[2], w.size() >= 4 ? dir + "/" + w[3] : "", w.size() >= 5 ? w[4] : ""};
        } else {
            t.Bad(i, "expected \"set NAME\", \"count KIND N\" or \"KIND NUMBER FORM [FILE]\"");
        }
    }
    // A manifest without a set line leaves the name empty and is stopped here too. PackSet relies
    // on this check when it looks up the same name and ignores the result.
    SetInfo info;
    if (!FindSet(m.set, info)) Fail(path, "no known \"set\" line (qv1 qv3 qv6 avl av2 av3)");
    return m;
}

// The reference points into the manifest's map, so it holds for as long as the manifest lives and
// the entry is not removed.
const Entry &Need(const Manifest &m, const std::string &dir, const std::string &kind, int n) {
    auto it = m.entries.find({kind, n});
    if (it == m.entries.end()) Fail(dir + "/manifest.txt", kind + " " + std::to_string(n) + " is missing");
    return it->second;
}

// ---- Songs as MIDI ------------------------------------------------------------------------------

// The instrument bank of a source tree's MIDI songs: its audio/instruments.txt, else the builder's.
InstrumentBank SongBank(const std::string &dir) {
    const std::string path = dir + "/audio/instruments.txt";
    // The default text is replaced as a whole when the tree has its own file; the two are not
    // merged, so that file must be a complete bank.
    std::string text = DefaultInstrumentBankText();
    if (fs::exists(path)) {
        const Bytes b = ReadSource(path, kTextSource);
        text.assign(b.begin(), b.end());
    }
    InstrumentBank bank;
    std::string error;
    if (!ParseInstrumentBank(text, bank, error)) Fail(path, error);
    return bank;
}

// A song chunk's command stream, without the length word when it has one.
Bytes SongCommands(const Bytes &c) {
    // The same test as in MusicText, so both agree on where the writes of a song begin.
    const bool prefixed = c.size() >= 2 && Get16(c, 0) == c.size() - 2;
    return Bytes(c.begin() + (prefixed ? 2 : 0), c.end());
}

// A song packed from a MIDI file, with the length word; what had to be left out goes to stderr.
Bytes SongFromMidi(const std::string &path, const InstrumentBank &bank) {
    Bytes commands;
    std::string warnings, error;
    // A failed conversion stops the packing with the MIDI file's name, whereas warnings let it go
    // on.
    if (!MidiToSong(ReadSource(path, kMidiSource), bank, commands, warnings, error)) Fail(path, error);
    std::istringstream lines(warnings);
    for (std::string line; std::getline(lines, line);) std::fprintf(stderr, "%s: warning: %s\n", path.c_str(), line.c_str());
    Bytes out;
    // Songs from MIDI always get the length word, as a "format length" song text does.
    Put16(out, unsigned(commands.size()));
    Append(out, commands);
    return out;
}

// ---- Unpack -----------------------------------------------------------------------------------

void UnpackSet(const SetInfo &set, const std::string &dir, const std::string &out, std::string &log) {
    // Each file of the set is decoded, written again by the builder's own writer and compared with
    // the original bytes. A file that differs stops the unpacking, because a tree made from it
    // could not give the same file back. Pieces are then written out one by one while the manifest
    // text grows alongside. Page files and maps come first, graphics and audio only for sets that
    // have their own.
    uint8_t pal[768];
    PaletteRgb8(set.buildA, pal);
    std::error_code ec;
    // The error_code form is used because the other would throw filesystem_error, which UnpackDir
    // doesn't catch.
    for (const char *sub : {"maps", "walls", "sprites", "sounds", "graphics", "audio"}) fs::create_directories(out + "/" + sub, ec);
    std::string manifest = "# every piece of the data set: KIND NUMBER FORM FILE\nset " + set.name + "\n";

    // Page file.
    const std::string vname = dir + "/vswap." + set.name;
    const Bytes vswap = ReadSource(vname, kDataFile);
    PageFileView view;
    std::string error;
    if (!ReadPageFile(vswap, view, error)) Fail(vname, error);
    PageFileContent pages;
    for (int i = 0; i < view.spriteStart; i++) {
        // The page is copied whole into a fixed array of 64 by 64 texels, so its size has to be
        // checked first.
        if (view.pages[size_t(i)].size() != 4096) Fail(vname, "wall page " + std::to_string(i) + " is not 4096 bytes");
        WallTexture w;
        std::copy(view.pages[size_t(i)].begin(), view.pages[size_t(i)].end(), w.texel.begin());
        pages.walls.push_back(w);
    }
    for (int i = view.spriteStart; i < view.soundStart; i++) {
        std::vector<bool> opaque;
        const std::vector<uint8_t> rows = DecodeSprite(view.pages[size_t(i)], opaque);
        SpriteImage s;
        // DecodeSprite gives rows, while SpriteImage is stored by columns, so the indices swap:
        // the texel at x = 2, y = 5 moves from 322 to 133. Opacity has to move with it.
        for (int x = 0; x < 64; x++)
            for (int y = 0; y < 64; y++) {
                s.texel[size_t(x * 64 + y)] = rows[size_t(y * 64 + x)];
                s.opaque[size_t(x * 64 + y)] = opaque[size_t(y * 64 + x)];
            }
        pages.sprites.push_back(s);
    }
    // The last chunk is the sound table, four bytes a sound: the first page, counted from
    // soundStart, and the length in bytes.
    const Bytes &info = view.pages[size_t(view.chunks - 1)];
    for (size_t e = 0; e * 4 + 4 <= info.size(); e++) {
        const int start = Get16(info, e * 4);
        const size_t length = Get16(info, e * 4 + 2);
        DigiSound d;
        // A sound runs over as many pages as its length needs, and the surplus of the last is cut
        // off. With 4096-byte pages a length of 5000 takes one page and 904 bytes of the next. The
        // table's own page is never read as samples.
        for (int pg = view.soundStart + start; pg < view.chunks - 1 && d.samples.size() < length; pg++)
            for (uint8_t b : view.pages[size_t(pg)])
                if (d.samples.size() < length) d.samples.push_back(b);
        pages.sounds.push_back(d);
    }
    // Page files have no raw fallback for single pages, so a mismatch anywhere ends the unpacking
    // of this set before a piece of it is written.
    if (WritePageFile(pages) != vswap) Fail(vname, "is not laid out as the builder lays out page files, so it cannot be unpacked exactly");
    manifest += "count wall " + std::to_string(pages.walls.size()) + "\ncount sprite " + std::to_string(pages.sprites.size()) +
                "\ncount digi " + std::to_string(pages.sounds.size()) + "\n";
    for (size_t i = 0; i < pages.walls.size(); i++) {
        IndexedImage img{64, 64, std::vector<int>(64 * 64)};
        // Texels go by columns and image pixels by rows, hence the swapped indices; PackSet swaps
        // them back in the same way.
        for (int u = 0; u < 64; u++)
            for (int v = 0; v < 64; v++) img.index[size_t(v * 64 + u)] = pages.walls[i].texel[size_t(u * 64 + v)];
        const std::string f = "walls/wall" + Num(int(i), 3) + ".png";
        WriteIndexedPng(out + "/" + f, img, pal);
        manifest += "wall " + std::to_string(i) + " png " + f + "\n";
    }
    for (size_t i = 0; i < pages.sprites.size(); i++) {
        IndexedImage img{64, 64, std::vector<int>(64 * 64)};
        // A clear texel becomes index -1 whatever colour it held, since index 0 is a real colour
        // and couldn't mark it.
        for (int x = 0; x < 64; x++)
            for (int y = 0; y < 64; y++)
                img.index[size_t(y * 64 + x)] = pages.sprites[i].opaque[size_t(x * 64 + y)] ? pages.sprites[i].texel[size_t(x * 64 + y)] : -1;
        const std::string f = "sprites/sprite" + Num(int(i), 3) + ".png";
        WriteIndexedPng(out + "/" + f, img, pal);
        manifest += "sprite " + std::to_string(i) + " png " + f + "\n";
    }
    for (size_t i = 0; i < pages.sounds.size(); i++) {
        const std::string f = "sounds/digi" + Num(int(i), 2) + ".wav";
        WriteDigiWav(out + "/" + f, pages.sounds[i].samples);
        manifest += "digi " + std::to_string(i) + " wav " + f + "\n";
    }

    // Maps.
    const std::string mhName = dir + "/maphead." + set.name, gmName = dir + "/gamemaps." + set.name;
    const Bytes mh = ReadSource(mhName, kDataFile), gm = ReadSource(gmName, kDataFile);
    std::vector<MapPlanes> maps;
    std::vector<bool> present;
    if (!ReadMapFiles(mh, gm, maps, present, error)) Fail(gmName, error);
    // Only the unbroken run of maps from slot 0 is kept. With slots 0, 1 and 3 filled it ends at
    // 2, and the rewritten files then no longer match the originals.
    size_t used = 0;
    while (used < present.size() && present[used]) used++;
    maps.resize(used);
    const MapFiles again = WriteMapFiles(maps);
    if (again.maphead != mh || again.gamemaps != gm) Fail(gmName, "is not laid out as the builder lays out map files, so it cannot be unpacked exactly");
    manifest += "count map " + std::to_string(used) + "\n";
    for (size_t s = 0; s < used; s++) {
        // Only the first two planes are tied to tilesets; a code beyond their tiles could not be
        // shown or placed in the editor. The third plane is left unchecked.
        for (int p = 0; p < 2; p++)
            for (uint16_t v : maps[s].plane[size_t(p)])
                if (v > kTilesetCodes) Fail(gmName, "map " + std::to_string(s) + " holds code " + std::to_string(v) + ", beyond the tilesets");
        const std::string f = "maps/map" + Num(int(s), 2) + ".tmj";
        WriteText(out + "/" + f, TiledMapJson(maps[s].name, maps[s].plane.data()) + "\n");
        manifest += "map " + std::to_string(s) + " tiled " + f + "\n";
    }
    WriteIndexedPng(out + "/maps/walls.png", CodeTileset(set.buildA, false, pages.walls), pal);
    WriteIndexedPng(out + "/maps/objects.png", CodeTileset(set.buildA, true, pages.walls), pal);
    Note(log, set.name + ": " + std::to_string(pages.walls.size()) + " walls, " + std::to_string(pages.sprites.size()) + " sprites, " +
                  std::to_string(pages.sounds.size()) + " sounds, " + std::to_string(used) + " maps");

    if (set.ownGraphics) {
        const std::string g = dir + "/vgagraph." + set.name;
        const Bytes dict = ReadSource(dir + "/vgadict." + set.name, kDataFile), head = ReadSource(dir + "/vgahead." + set.name, kDataFile),
                    graph = ReadSource(g, kDataFile);
        // The tile chunk's number goes to both the reader and the writer, and it must be the same
        // in PackSet for the files to match.
        const int tile = set.buildA ? int(numbers_a::STARTTILE8) : int(numbers_b::STARTTILE8);
        const int numPics = set.buildA ? int(numbers_a::NUMPICS) : int(numbers_b::NUMPICS);
        std::vector<Bytes> chunks;
        std::vector<bool> sparse;
        if (!ReadGraphics(dict, head, graph, tile, chunks, sparse, error)) Fail(g, error);
        // Decoded chunks are put back together with their sparse flags, so that the comparison
        // below covers the dictionary, the offsets and the coded data at once.
        std::vector<GrChunk> rebuilt(chunks.size());
        for (size_t i = 0; i < chunks.size(); i++) rebuilt[i] = {chunks[i], bool(sparse[i])};
        const GraphicsFiles gf = WriteGraphicsFiles(rebuilt, tile);
        if (gf.dict != dict || gf.head != head || gf.graph != graph)
            Fail(g, "is not coded as the builder codes graphics files, so it cannot be unpacked exactly");
        manifest += "count graphics " + std::to_string(chunks.size()) + "\n";
        std::vector<Picture> pics;
        // Chunk 0 lists a width and a height, two bytes each, for every picture, and picture i is
        // chunk 3 + i. The "pictable" form is made from the pictures, so a single one that can't
        // be decoded rules it out, and then no chunk is unpacked as a picture.
        bool tableOk = chunks[0].size() == size_t(numPics) * 4;
        for (int i = 0; i < numPics && tableOk; i++) {
            Picture p;
            // Sizes are read as signed, so a value above 32767 turns negative and DecodePicture
            // refuses it.
            const int w = int16_t(Get16(chunks[0], size_t(i) * 4)), h = int16_t(Get16(chunks[0], size_t(i) * 4 + 2));
            if (size_t(3 + i) >= chunks.size() || sparse[size_t(3 + i)] || !DecodePicture(chunks[size_t(3 + i)], w, h, p)) tableOk = false;
            pics.push_back(p);
        }
        tableOk = tableOk && EncodePicTable(pics) == chunks[0];
        // The first form that fits wins, from the most specific to raw. Fonts are only tried at
        // chunks 1 and 2 and tiles only at their own number, so other data that happens to decode
        // isn't mistaken for them.
        for (size_t i = 0; i < chunks.size(); i++) {
            const std::string n = Num(int(i), 3), line = "graphics " + std::to_string(i) + " ";
            Font font;
            std::vector<Tile> tiles;
            if (sparse[i]) {
                manifest += line + "sparse\n";
            } else if (i == 0 && tableOk) {
                manifest += line + "pictable\n";
            } else if (tableOk && i >= 3 && i < size_t(3 + numPics)) {
                const std::string f = "graphics/pic" + n + ".png";
                WriteIndexedPng(out + "/" + f, PictureImage(pics[i - 3]), pal);
                manifest += line + "picture " + f + "\n";
            } else if ((i == 1 || i == 2) && DecodeFont(chunks[i], font)) {
                const std::string f = "graphics/font" + std::to_string(i - 1) + ".png";
                WriteIndexedPng(out + "/" + f, FontImage(font), pal);
                manifest += line + "font " + f + "\n";
            } else if (int(i) == tile && DecodeTiles(chunks[i], tiles)) {
                const std::string f = "graphics/tiles.png";
                WriteIndexedPng(out + "/" + f, TilesImage(tiles), pal);
                manifest += line + "tiles " + f + " " + std::to_string(tiles.size()) + "\n";
            } else if (IsArticle(chunks[i])) {
                const std::string f = "graphics/article" + n + ".txt";
                WriteSource(out + "/" + f, chunks[i]);
                manifest += line + "article " + f + "\n";
            } else {
                const std::string f = "graphics/chunk" + n + ".bin";
                WriteSource(out + "/" + f, chunks[i]);
                manifest += line + "raw " + f + "\n";
            }
        }

        const std::string an = dir + "/audiot." + set.name;
        const Bytes ahed = ReadSource(dir + "/audiohed." + set.name, kDataFile), aud = ReadSource(an, kDataFile);
        std::vector<Bytes> audio;
        if (!ReadAudio(ahed, aud, audio, error)) Fail(an, error);
        const audiowriter::AudioFiles af = audiowriter::WriteAudioFiles(audio);
        if (af.header != ahed || af.chunks != aud) Fail(an, "is not laid out as the builder lays out audio files, so it cannot be unpacked exactly");
        // The layout gives the chunk ranges: speaker effects below adlibbase, AdLib effects up to
        // digibase, songs from musicbase on. A filled chunk between digibase and musicbase matches
        // no text form and is kept raw.
        const AudioLayout layout = set.buildA ? audiowriter::layoutA : audiowriter::layoutB;
        InstrumentBank songBank;
        std::string bankError;
        // The .mid files are made with the same bank that is written into the tree, so the
        // instruments.txt beside them fits them until someone edits it.
        ParseInstrumentBank(DefaultInstrumentBankText(), songBank, bankError);
        WriteText(out + "/audio/instruments.txt", DefaultInstrumentBankText());
        manifest += "count audio " + std::to_string(audio.size()) + "\n";
        for (size_t i = 0; i < audio.size(); i++) {
            const Bytes &c = audio[i];
            const std::string line = "audio " + std::to_string(i) + " ";
            const int idx = int(i);
            std::string text, form, f;
            Bytes back;
            // Each text is parsed back at once, before any file is written. The parsers throw for
            // values the text form doesn't allow, such as an AdLib block of 9, and clearing the
            // form then sends the chunk to the raw branch.
            try {
                if (c.empty()) {
                    form = "empty";
                } else if (idx < layout.adlibbase() && c.size() >= 6 && Get32(c, 0) == c.size() - 6) {
                    // The comma chain runs left to right, which matters here: the name and the
                    // text must be set before they are parsed back.
                    form = "pc", f = "audio/pc" + Num(idx, 2) + ".txt", text = PcText(idx, c), back = PcFromText(TextLines(f, text));
                } else if (idx >= layout.adlibbase() && idx < layout.digibase() && c.size() > 23 && Get32(c, 0) == c.size() - 23) {
                    const int n = idx - layout.adlibbase();
                    form = "adlib", f = "audio/adlib" + Num(n, 2) + ".txt", text = AdlibText(n, c), back = AdlibFromText(TextLines(f, text));
                } else if (idx >= layout.musicbase() && c.size() >= 4) {
                    const int n = idx - layout.musicbase();
                    form = "song", f = "audio/song" + Num(n, 2) + ".txt", text = MusicText(n, c), back = MusicFromText(TextLines(f, text));
                }
            } catch (const SourceError &) {
                form.clear();
            }
            if (form == "empty") {
                manifest += line + "empty\n";
            } else if (!form.empty() && back == c) {
                // Reached only when the parsed text gave exactly the chunk's bytes. The header
                // tests alone wouldn't prove that.
                WriteText(out + "/" + f, text);
                manifest += line + form + " " + f + "\n";
                // Each song also as a MIDI file of its notes, to open in a sequencer; the text stays its source.
                if (form == "song") WriteSource(out + "/audio/song" + Num(idx - layout.musicbase(), 2) + ".mid", SongToMidi(SongCommands(c), songBank));
            } else {
                f = "audio/chunk" + Num(idx, 3) + ".bin";
                WriteSource(out + "/" + f, c);
                manifest += line + "raw " + f + "\n";
            }
        }
        Note(log, set.name + ": " + std::to_string(chunks.size()) + " graphics chunks, " + std::to_string(audio.size()) + " audio chunks");
    }
    // Written last, so a run that stops earlier writes no manifest of its own; PackDir recognises
    // a tree by this file.
    WriteText(out + "/manifest.txt", manifest);
    WriteText(out + "/README.txt", kReadme);
}

// ---- Pack -------------------------------------------------------------------------------------

std::vector<SetFile> PackSet(const std::string &src, Manifest &m) {
    // Builds every file of the set in memory and returns them without writing any, so an error in
    // a late piece costs nothing on disk. The lookup needs no check because ReadManifest has
    // already refused unknown names.
    SetInfo set;
    FindSet(m.set, set);
    uint8_t pal[768];
    PaletteRgb8(set.buildA, pal);
    // The count, not the entries, sets how many pieces are packed: with "count wall 3" walls 0 to
    // 2 must be listed, and a line for wall 3 is not packed. A missing count line is an error, not
    // a zero.
    auto count = [&](const std::string &kind) {
        auto it = m.counts.find(kind);
        if (it == m.counts.end()) Fail(src + "/manifest.txt", "no \"count " + kind + "\" line");
        return it->second;
    };
    // An empty want accepts whatever form is there and leaves the choice to the caller. The return
    // type is spelled out so that the entry is passed on by reference; a plain lambda would copy
    // it.
    auto form = [&](const std::string &kind, int n, const std::string &want) -> const Entry & {
        const Entry &e = Need(m, src, kind, n);
        if (!want.empty() && e.kind != want) Fail(src + "/manifest.txt", kind + " " + std::to_string(n) + " must be of form " + want);
        return e;
    };
    PageFileContent pages;
    for (int i = 0; i < count("wall"); i++) {
        const Entry &e = form("wall", i, "png");
        const IndexedImage img = ReadSized(e.file, pal, 64, 64, false);
        WallTexture w;
        for (int u = 0; u < 64; u++)
            for (int v = 0; v < 64; v++) w.texel[size_t(u * 64 + v)] = uint8_t(img.index[size_t(v * 64 + u)]);
        pages.walls.push_back(w);
    }
    for (int i = 0; i < count("sprite"); i++) {
        const Entry &e = form("sprite", i, "png");
        const IndexedImage img = ReadSized(e.file, pal, 64, 64, true);
        SpriteImage s;
        for (int x = 0; x < 64; x++)
            for (int y = 0; y < 64; y++) {
                const int v = img.index[size_t(y * 64 + x)];
                // Opacity is kept apart from the colour, so a clear texel gets colour 0 as a
                // filler and is still distinct from an opaque texel of colour 0.
                s.opaque[size_t(x * 64 + y)] = v >= 0;
                s.texel[size_t(x * 64 + y)] = uint8_t(v < 0 ? 0 : v);
            }
        pages.sprites.push_back(s);
    }
    for (int i = 0; i < count("digi"); i++) pages.sounds.push_back({ReadDigiWav(form("digi", i, "wav").file)});

    std::vector<MapPlanes> maps(size_t(count("map")));
    // Must come before the padding below, where resizing a longer list to kMapSlots would silently
    // cut maps off.
    if (maps.size() > size_t(kMapSlots)) Fail(src + "/manifest.txt", "at most 60 maps");
    std::vector<Problem> problems;
    for (size_t s = 0; s < maps.size(); s++) {
        const Entry &e = form("map", int(s), "tiled");
        std::vector<uint16_t> planes[3];
        ReadTiledMap(e.file, maps[s].name, planes);
        for (int p = 0; p < 3; p++) maps[s].plane[size_t(p)] = planes[p];
    }
    // The set check wants every slot, so it gets a padded copy with flags for the filled ones.
    // WriteMapFiles later takes the unpadded list, just as in UnpackSet.
    std::vector<MapPlanes> slots(maps);
    slots.resize(size_t(kMapSlots));
    std::vector<bool> present(size_t(kMapSlots), false);
    std::fill(present.begin(), present.begin() + long(maps.size()), true);
    CheckMapSet(set.buildA, slots, present, set.mapSlots, problems);
    for (size_t s = 0; s < maps.size() && int(s) < set.mapSlots; s++) {
        // Marks where this map's problems start in the shared list, so that the loop below gives
        // the file name to those alone.
        const size_t before = problems.size();
        CheckMap(set.buildA, int(s), RoleOf(set.buildA, int(s)), maps[s], problems);
        for (size_t i = before; i < problems.size(); i++) problems[i].file = form("map", int(s), "").file;
    }
    // Only the first problem is reported. One from the check of the whole set may have no file,
    // and the maps folder then stands in for it.
    if (!problems.empty()) {
        Problem p = problems.front();
        if (p.file.empty()) p.file = src + "/maps";
        throw SourceError(FormatProblem(p));
    }

    std::vector<SetFile> files;
    const MapFiles mf = WriteMapFiles(maps);
    files.push_back({"maphead." + set.name, mf.maphead});
    files.push_back({"gamemaps." + set.name, mf.gamemaps});
    files.push_back({"vswap." + set.name, WritePageFile(pages)});
    if (!set.ownGraphics) return files;

    const int tile = set.buildA ? int(numbers_a::STARTTILE8) : int(numbers_b::STARTTILE8);
    const int numPics = set.buildA ? int(numbers_a::NUMPICS) : int(numbers_b::NUMPICS);
    std::vector<GrChunk> chunks(size_t(count("graphics")));
    std::vector<Picture> pics;
    for (size_t i = 0; i < chunks.size(); i++) {
        const Entry &e = form("graphics", int(i), "");
        if (e.kind == "sparse") {
            chunks[i].sparse = true;
        } else if (e.kind == "pictable") {
            // The data stays empty for now, since the table can only be made after all the picture
            // chunks have been read.
            if (i != 0) Fail(src + "/manifest.txt", "only graphics 0 is the picture-size table");
        } else if (e.kind == "picture") {
            // The range test also protects i - 3 below, which would wrap round for a smaller
            // unsigned i.
            if (i < 3 || i >= size_t(3 + numPics)) Fail(src + "/manifest.txt", "graphics " + std::to_string(i) + " is not a picture chunk");
            const IndexedImage img = ReadSized(e.file, pal, 0, 0, false);
            if (img.width % 4 || img.width > 320 || img.height > 200)
                Fail(e.file, "a picture is at most 320 by 200 pixels, its width a multiple of 4");
            Picture p{img.width, img.height, {}};
            for (int v : img.index) p.pixels.push_back(uint8_t(v));
            chunks[i].data = EncodePicture(p);
            // Grows the list just far enough: chunk 5 resizes it to 3 and fills entry 2. Only the
            // sizes are stored, as the pixels are already encoded and the table needs no more.
            if (pics.size() <= i - 3) pics.resize(i - 2);
            pics[i - 3] = {p.width, p.height, {}};
        } else if (e.kind == "font") {
            chunks[i].data = EncodeFont(FontFromImage(e.file, ReadSized(e.file, pal, 0, 0, false)));
        } else if (e.kind == "tiles") {
            const IndexedImage img = ReadSized(e.file, pal, 0, 0, false);
            if (img.width != 64 || img.height % 8) Fail(e.file, "the tiles sheet is 64 pixels wide, eight tiles to a row");
            // The sheet is read with all its cells, spare ones included; an image 16 rows high
            // gives 16 tiles.
            std::vector<Tile> tiles(size_t(img.height / 8 * 8));
            char *end = nullptr;
            // The count must be a whole decimal number and no larger than the sheet. Without it
            // the blank cells that pad the last row would be packed as tiles.
            const long listed = std::strtol(e.extra.c_str(), &end, 10);
            if (e.extra.empty() || *end || listed < 1 || size_t(listed) > tiles.size())
                Fail(src + "/manifest.txt", "the tiles line gives the number of tiles, at most what " + e.file + " holds");
            for (size_t t = 0; t < tiles.size(); t++)
                for (int y = 0; y < 8; y++)
                    for (int x = 0; x < 8; x++) tiles[t][size_t(y * 8 + x)] = uint8_t(img.index[(t / 8 * 8 + size_t(y)) * 64 + t % 8 * 8 + size_t(x)]);
            // Cuts the padding off again, so 10 listed tiles out of 16 cells encode to the
            // original 640 bytes.
            tiles.resize(size_t(listed));
            chunks[i].data = EncodeTiles(tiles);
            if (int(i) != tile) Fail(src + "/manifest.txt", "the tiles are graphics " + std::to_string(tile));
        } else if (e.kind == "article") {
            chunks[i].data = ReadSource(e.file, kTextSource);
        } else if (e.kind == "raw") {
            chunks[i].data = ReadSource(e.file, kChunkSource);
        } else {
            Fail(src + "/manifest.txt", "graphics " + std::to_string(i) + ": unknown form \"" + e.kind + "\"");
        }
    }
    if (form("graphics", 0, "").kind == "pictable") {
        // The size table is made from the pictures: every picture chunk must then be a picture.
        for (int i = 0; i < numPics; i++) form("graphics", 3 + i, "picture");
        chunks[0].data = EncodePicTable(pics);
    }
    const GraphicsFiles gf = WriteGraphicsFiles(chunks, tile);
    files.push_back({"vgadict." + set.name, gf.dict});
    files.push_back({"vgahead." + set.name, gf.head});
    files.push_back({"vgagraph." + set.name, gf.graph});

    std::vector<Bytes> audio(size_t(count("audio")));
    // Loaded whether or not a song uses MIDI, so an instruments.txt that can't be parsed stops the
    // packing in any case.
    const InstrumentBank songBank = SongBank(src);
    for (size_t i = 0; i < audio.size(); i++) {
        const Entry &e = form("audio", int(i), "");
        // Reading is put off until a text form is known, because e.file may be empty or name a
        // MIDI or binary file.
        auto text = [&] {
            const Bytes b = ReadSource(e.file, kTextSource);
            return TextLines(e.file, std::string(b.begin(), b.end()));
        };
        // The chunk is still listed and keeps its number, but its bytes stay empty.
        if (e.kind == "empty") continue;
        if (e.kind == "pc") audio[i] = PcFromText(text());
        else if (e.kind == "adlib") audio[i] = AdlibFromText(text());
        else if (e.kind == "song") audio[i] = MusicFromText(text());
        else if (e.kind == "midi") audio[i] = SongFromMidi(e.file, songBank);
        else if (e.kind == "raw") audio[i] = ReadSource(e.file, kChunkSource);
        else Fail(src + "/manifest.txt", "audio " + std::to_string(i) + ": unknown form \"" + e.kind + "\"");
    }
    const audiowriter::AudioFiles af = audiowriter::WriteAudioFiles(audio);
    files.push_back({"audiohed." + set.name, af.header});
    files.push_back({"audiot." + set.name, af.chunks});
    return files;
}

}  // namespace

// Each set found in dir goes into a folder of its own name under src. The first set that fails
// ends the run; sets finished before it stay unpacked. Finding no set at all also counts as
// failure, with a line in the log.
bool UnpackDir(const std::string &dir, const std::string &src, std::string &log) {
    bool any = false;
    try {
        for (const std::string &name : AllSetNames()) {
            SetInfo set;
            FindSet(name, set);
            // Either file is enough for the set to count as present; only when both are missing is
            // the name passed over.
            if (!fs::exists(dir + "/vswap." + name) && !fs::exists(dir + "/maphead." + name)) continue;
            any = true;
            UnpackSet(set, dir, src + "/" + name, log);
        }
    } catch (const SourceError &e) {
        Note(log, e.what());
        return false;
    }
    if (!any) Note(log, "no data set found in " + dir);
    return any;
}

// Works in three stages: pack every tree in memory, write every file under a temporary name, then
// commit them one after another. An error in the first stage returns before the output folder is
// even created.
bool PackDir(const std::string &src, const std::string &dir, std::string &log) {
    std::vector<SetFile> all;
    try {
        for (const std::string &name : AllSetNames()) {
            const std::string sub = src + "/" + name;
            if (!fs::exists(sub + "/manifest.txt")) continue;
            Manifest m = ReadManifest(sub);
            // Output names come from the set line, so a copied folder whose manifest still names
            // another set would produce the same file names as that set's own folder.
            if (m.set != name) Fail(sub + "/manifest.txt", "names set " + m.set + " in the folder of " + name);
            std::vector<SetFile> files = PackSet(sub, m);
            all.insert(all.end(), files.begin(), files.end());
            Note(log, name + ": packed");
        }
    } catch (const SourceError &e) {
        Note(log, e.what());
        return false;
    }
    if (all.empty()) {
        Note(log, "no source tree (SET/manifest.txt) found in " + src);
        return false;
    }
    std::error_code ec;
    fs::create_directories(dir, ec);
    // Every file is written in full before any is replaced, so a failure keeps the earlier set.
    std::vector<std::string> temporaries;
    // Holds the list by reference and so acts on whatever it contains when called, which the
    // commit loop below makes use of.
    auto discard = [&] {
        for (const std::string &t : temporaries) SF_Discard(t);
    };
    for (const SetFile &f : all) {
        const std::string path = dir + "/" + f.name;
        std::string temporary;
        if (!SF_WriteTemporary(path.c_str(), f.bytes.data(), f.bytes.size(), temporary)) {
            Note(log, "cannot write " + path + ": " + SF_Reason(errno));
            discard();
            return false;
        }
        // Added only after a successful write, in the same order as all, so that the commit loop
        // can pair the two lists by index.
        temporaries.push_back(temporary);
    }
    for (size_t i = 0; i < all.size(); i++) {
        const std::string path = dir + "/" + all[i].name;
        if (!SF_Commit(temporaries[i], path.c_str())) {
            Note(log, "cannot write " + path + ": " + SF_Reason(errno));
            // Takes the files already committed and the one that just failed off the list, so that
            // discard acts only on those not yet tried: a failure at i = 2 of 8 leaves 5 to
            // discard.
            temporaries.erase(temporaries.begin(), temporaries.begin() + long(i) + 1);
            discard();
            return false;
        }
    }
    return true;
}

}  // namespace mkdata
