/*
 * Reads the page, graphics and audio files of a set back from their bytes and reports what breaks
 * their format or the counts of the build. Each Read function splits a file into chunks and stops
 * at the first error that keeps it from going on; the matching Check function turns that error
 * into a Problem, or else examines the chunks one by one. Problems are appended to the caller's
 * list, so several checks can share one. Output of a Read function that returned false may be half
 * filled and must not be used.
 */
#include "checkfiles.h"

#include "articles.h"

#include <cstring>

#include "content.h"
#include "cursor.h"
#include "numbers_a.h"
#include "numbers_b.h"

namespace mkdata {

namespace {

// A slot of 0 or more is put in front of the text as the chunk number; the Problem's own slot
// field stays -1 either way.
void Add(std::vector<Problem> &out, const std::string &file, const std::string &rule, const std::string &text,
         int slot = -1) {
    Problem p;
    p.file = file;
    p.rule = rule;
    p.text = text;
    p.slot = -1;
    if (slot >= 0) p.text = "chunk " + std::to_string(slot) + ": " + text;
    out.push_back(p);
}

std::string S(long v) { return std::to_string(v); }

}  // namespace

// Counts positions, one more than the chunks, because the last position only marks an end. In
// build A the steps from 145 to 147 to 150 equal the growth in end articles that CheckGraphics
// expects: 1, 3 and 6.
int GraphicsPositions(const SetInfo &set) {
    if (!set.buildA) return 170;
    return set.episodes == 6 ? 150 : set.episodes == 3 ? 147 : 145;
}

// The file opens with three counts, then a table of all page positions and a table of all page
// lengths. Success means at least one page, which CheckPageFile needs before it looks at the first
// and last.
bool ReadPageFile(const Bytes &file, PageFileView &v, std::string &error) {
    ByteCursor c(file.data(), file.size());
    v.chunks = c.u16();
    v.spriteStart = c.u16();
    v.soundStart = c.u16();
    std::vector<uint32_t> pos(v.chunks + 1);
    std::vector<uint16_t> len(v.chunks);
    for (int i = 0; i < v.chunks; i++) pos[i] = c.u32();
    for (int i = 0; i < v.chunks; i++) len[i] = c.u16();
    // One test after both tables covers every read before it, as the cursor remembers a failure.
    if (!c.ok || v.chunks == 0) {
        error = "header shorter than its page tables";
        return false;
    }
    // The extra entry lets the last page end at the end of the file like any page that has a
    // neighbour.
    pos[v.chunks] = uint32_t(file.size());
    v.pages.assign(v.chunks, {});
    v.sparse.assign(v.chunks, false);
    for (int i = 0; i < v.chunks; i++) {
        // Position 0 marks a sparse page, since the header itself lies there; its bytes stay
        // empty.
        if (pos[i] == 0) {
            v.sparse[i] = true;
            continue;
        }
        // A page normally runs up to the start of the next, padding included. If the next is
        // sparse it has no start to measure from, so the length table is used.
        uint32_t size = (i + 1 < v.chunks && pos[i + 1] == 0) ? len[i] : pos[i + 1] - pos[i];
        // The next page may also be stored earlier in the file, and then the difference would wrap
        // to a huge number.
        if (i + 1 < v.chunks && pos[i + 1] != 0 && pos[i + 1] < pos[i]) size = len[i];
        // The start is tested first because a last page starting past the end would have a wrapped
        // size.
        if (pos[i] >= file.size() || size_t(pos[i]) + size > file.size()) {
            error = "page " + S(i) + " lies outside the file";
            return false;
        }
        v.pages[i].assign(file.begin() + pos[i], file.begin() + pos[i] + size);
    }
    return true;
}

// Pages come in a fixed order: walls, sprites, sounds and, as the very last page, the list of
// digitized sounds. A wrong count is reported but doesn't stop the checks that follow.
void CheckPageFile(const Bytes &file, bool buildA, const std::string &name, std::vector<Problem> &out) {
    PageFileView v;
    std::string error;
    if (!ReadPageFile(file, v, error)) {
        Add(out, name, "format", error);
        return;
    }
    int sprites = buildA ? int(numbers_a::NUMSPRITES) : int(numbers_b::NUMSPRITES);
    int digis = buildA ? 46 : 40;
    if (v.spriteStart != kWallPages) Add(out, name, "count", S(v.spriteStart) + " wall pages, expected " + S(kWallPages));
    if (v.soundStart - v.spriteStart != sprites)
        Add(out, name, "count", S(v.soundStart - v.spriteStart) + " sprites, expected " + S(sprites));
    if (v.sparse[0]) Add(out, name, "sparse", "page 0 is sparse");
    // The range comes from the file's own header, so it is also bounded by the number of pages
    // read.
    for (int i = 0; i < v.spriteStart && i < v.chunks; i++)
        if (v.sparse[i] || v.pages[i].size() != 4096) Add(out, name, "wall", "wall page " + S(i) + " is not 4096 bytes");
    for (int i = v.spriteStart; i < v.soundStart && i < v.chunks; i++) {
        const Bytes &p = v.pages[i];
        std::string where = "sprite " + S(i - v.spriteStart);
        if (v.sparse[i]) {
            Add(out, name, "sprite", where + " is sparse");
            continue;
        }
        ByteCursor c(p.data(), p.size());
        // A sprite page starts with its first and last column, followed by one 16-bit offset for
        // each column between them, both included. Columns 10 to 12 therefore need three offsets.
        int l = c.u16(), r = c.u16();
        if (!c.ok || l > 63 || r > 63 || r < l) {
            Add(out, name, "sprite", where + " has a bad column range");
            continue;
        }
        for (int col = l; col <= r; col++) {
            unsigned off = c.u16();
            // An offset must leave room for at least one 16-bit word. The loop ends at the first
            // bad column, so a sprite is reported once for this.
            if (!c.ok || off + 2 > p.size()) {
                Add(out, name, "sprite", where + " has a column outside its page");
                break;
            }
        }
        if (p.size() % 2) Add(out, name, "sprite", where + " has an odd size");
    }
    // Four bytes an entry: start page and length. A sparse last page is empty and so lists no
    // sounds.
    const Bytes &info = v.pages[v.chunks - 1];
    int entries = int(info.size() / 4);
    if (entries < digis) Add(out, name, "sound", S(entries) + " digitized sounds listed, at least " + S(digis) + " needed");
    // Leaves out the list page itself. With 100 pages and sounds from page 90 there are 9 sound
    // pages, and start pages, counted from the first of them, may be 0 to 8.
    int soundPages = v.chunks - 1 - v.soundStart;
    ByteCursor c(info.data(), info.size());
    for (int e = 0; e < entries; e++) {
        int start = c.u16();
        unsigned length = c.u16();
        if (start >= soundPages || length == 0)
            Add(out, name, "sound", "digitized sound " + S(e) + " lies outside the sound pages or is empty");
    }
}

// Expands Huffman-coded chunks. Everything the decoder indexes is checked beforehand, so the inner
// loop only has to watch for the end of the coded bits. tileChunk names the one chunk that is
// stored without a length.
bool ReadGraphics(const Bytes &dict, const Bytes &head, const Bytes &graph, int tileChunk, std::vector<Bytes> &chunks,
                  std::vector<bool> &sparse, std::string &error) {
    // 255 nodes of two 16-bit branches each: 255 * 4 = 1020.
    if (dict.size() != 1020) {
        error = "dictionary is " + S(long(dict.size())) + " bytes, not 1020";
        return false;
    }
    uint16_t nodes[255][2];
    for (int i = 0; i < 255; i++) {
        nodes[i][0] = uint16_t(dict[i * 4] | (dict[i * 4 + 1] << 8));
        nodes[i][1] = uint16_t(dict[i * 4 + 2] | (dict[i * 4 + 3] << 8));
        // A branch below 256 is a finished byte; from 256 on it is a node number plus 256, so 510
        // is the highest legal value. Checking here lets the decoder follow branches without a
        // test.
        for (int k = 0; k < 2; k++)
            if (nodes[i][k] >= 256 + 255) {
                error = "dictionary node " + S(i) + " points outside the tree";
                return false;
            }
    }
    if (head.size() % 3) {
        error = "header is not made of 3-byte positions";
        return false;
    }
    int n = int(head.size() / 3);
    std::vector<int32_t> pos(n);
    for (int i = 0; i < n; i++) {
        uint32_t v = uint32_t(head[i * 3] | (head[i * 3 + 1] << 8) | (head[i * 3 + 2] << 16));
        // All 24 bits set marks a sparse chunk, kept as -1 so that a simple sign test finds it.
        pos[i] = v == 0xFFFFFF ? -1 : int32_t(v);
    }
    chunks.assign(n > 0 ? n - 1 : 0, {});
    sparse.assign(chunks.size(), false);
    for (int i = 0; i + 1 < n; i++) {
        if (pos[i] < 0) {
            sparse[i] = true;
            continue;
        }
        // A chunk ends where the next stored one begins, so sparse entries are skipped: positions
        // 0, sparse and 50 give chunk 0 the bytes 0 to 49.
        int next = i + 1;
        while (next < n && pos[next] < 0) next++;
        // A chunk with no later position can't be measured. Passing this test also puts all the
        // stored bytes inside the data file.
        if (next >= n || pos[next] < pos[i] || size_t(pos[next]) > graph.size()) {
            error = "chunk " + S(i) + " has no end inside the data file";
            return false;
        }
        const uint8_t *src = graph.data() + pos[i];
        size_t stored = size_t(pos[next] - pos[i]);
        // 72 tiles of 8 by 8 pixels, 64 bytes each, make 4608. Other chunks carry their expanded
        // length in their first four bytes.
        size_t expanded = 4608, skip = 0;
        if (i != tileChunk) {
            if (stored < 4) {
                error = "chunk " + S(i) + " is shorter than its length field";
                return false;
            }
            expanded = uint32_t(src[0] | (src[1] << 8) | (src[2] << 16) | (uint32_t(src[3]) << 24));
            skip = 4;
            // The cap of 16 MiB keeps a damaged length field from asking for gigabytes in the
            // reserve below.
            if (expanded == 0 || expanded > (1u << 24)) {
                error = "chunk " + S(i) + " has an impossible length";
                return false;
            }
        }
        Bytes outb;
        outb.reserve(expanded);
        // The last node of the table is the root, where the decoder returns after each finished
        // byte.
        int node = 254;
        size_t at = skip;
        int bit = 0;
        // Stops on the expanded length, so padding bits in the last byte are ignored. Each round
        // uses up one bit, so even a tree that loops back on itself can't keep it running forever.
        while (outb.size() < expanded) {
            if (at >= stored) {
                error = "chunk " + S(i) + " runs out of coded bits";
                return false;
            }
            // Bits are taken from the lowest up. A branch of 65 puts out byte 65, while 300 leads
            // on to node 44.
            int v = nodes[node][(src[at] >> bit) & 1];
            if (++bit == 8) bit = 0, at++;
            if (v < 256) {
                outb.push_back(uint8_t(v));
                node = 254;
            } else {
                node = v - 256;
            }
        }
        chunks[i] = std::move(outb);
    }
    return true;
}

namespace {

void CheckFont(const Bytes &f, int which, const std::string &name, std::vector<Problem> &out, int chunk) {
    // A height word, 256 offset words and 256 width bytes: 2 + 512 + 256 = 770. The fixed offsets
    // below rely on this test.
    if (f.size() < 770) {
        Add(out, name, "font", "font record too short", chunk);
        return;
    }
    int height = f[0] | (f[1] << 8);
    int limit = which == 0 ? 10 : 13;
    if (height < 1 || height > limit) Add(out, name, "font", "height " + S(height) + " (at most " + S(limit) + ")", chunk);
    auto width = [&](int c) { return int(f[514 + c]); };
    for (int c = 32; c <= 126; c++)
        if (width(c) == 0) Add(out, name, "font", "character " + S(c) + " has no width", chunk);
    if (width(0x80) == 0) Add(out, name, "font", "no line-input cursor (character 0x80)", chunk);
    // Only the first font needs these ten digits, all as wide as character 129.
    if (which == 0)
        for (int c = 129; c <= 138; c++)
            if (width(c) == 0 || width(c) != width(129)) Add(out, name, "font", "fixed-width digit " + S(c) + " is missing or not fixed", chunk);
    for (int c = 0; c < 256; c++) {
        size_t off = size_t(f[2 + c * 2] | (f[3 + c * 2] << 8));
        // One byte per pixel, so a glyph 8 wide and 10 high takes 80 bytes. A character of no
        // width must still have its offset within the record.
        if (off + size_t(width(c)) * height > f.size()) Add(out, name, "font", "glyph " + S(c) + " runs past the record", chunk);
    }
}

}  // namespace

// A wrong number of positions is only reported, but a graphics file that can't be read ends the
// check, as do too few chunks or a short size table, because later steps index by them.
void CheckGraphics(const SetInfo &set, const Bytes &dict, const Bytes &head, const Bytes &graph, std::vector<Problem> &out) {
    bool A = set.buildA;
    std::string name = "vgagraph." + set.name;
    int expect = GraphicsPositions(set);
    if (int(head.size() / 3) != expect)
        Add(out, "vgahead." + set.name, "count", S(long(head.size() / 3)) + " positions, expected " + S(expect));
    int tile = A ? int(numbers_a::STARTTILE8) : int(numbers_b::STARTTILE8);
    std::vector<Bytes> chunks;
    std::vector<bool> sparse;
    std::string error;
    if (!ReadGraphics(dict, head, graph, tile, chunks, sparse, error)) {
        Add(out, name, "format", error);
        return;
    }
    int numPics = A ? int(numbers_a::NUMPICS) : int(numbers_b::NUMPICS);
    if (int(chunks.size()) <= tile) {
        Add(out, name, "count", "too few chunks for the tile chunk");
        return;
    }
    if (chunks[0].size() < size_t(numPics) * 4) {
        Add(out, name, "pictures", "picture-size table shorter than " + S(numPics) + " entries");
        return;
    }
    for (int i = 0; i < numPics; i++) {
        // Chunk 0 is the table of picture sizes and chunks 1 and 2 are the fonts, so picture 0 is
        // chunk 3.
        int chunk = 3 + i;
        // Read as signed, so a size of 0xFFFF becomes -1 and fails the test for positive sizes.
        int w = int16_t(chunks[0][i * 4] | (chunks[0][i * 4 + 1] << 8)), h = int16_t(chunks[0][i * 4 + 2] | (chunks[0][i * 4 + 3] << 8));
        if (sparse[chunk]) {
            Add(out, name, "pictures", "picture is missing", chunk);
            continue;
        }
        if (w <= 0 || h <= 0 || w % 8) Add(out, name, "pictures", "size " + S(w) + " by " + S(h) + " (width a multiple of 8)", chunk);
        else if (long(chunks[chunk].size()) != long(w) * h) Add(out, name, "pictures", "holds " + S(long(chunks[chunk].size())) + " bytes for " + S(w) + " by " + S(h), chunk);
    }
    // A sparse font arrives as an empty chunk and is reported as too short.
    CheckFont(chunks[1], 0, name, out, 1);
    CheckFont(chunks[2], 1, name, out, 2);
    if (chunks[tile].size() != 4608) Add(out, name, "tiles", "tile chunk is not 72 tiles", tile);
    if (A) {
        using namespace numbers_a;
        for (int d = 0; d < 4; d++) {
            const Bytes &demo = chunks[CHUNK_DEMO0 + d];
            // The first byte is the map number and the next two the length, which must equal the
            // size of the whole chunk, header included.
            if (demo.size() < 4 || demo[0] > 9 || size_t(demo[1] | (demo[2] << 8)) != demo.size())
                Add(out, name, "demo", "demo header does not name a map of the smallest set or its length", CHUNK_DEMO0 + d);
        }
        std::vector<int> arts = {CHUNK_HELPART};
        // Any episode count other than 6 or 3 is taken to have a single end article.
        int ends = set.episodes == 6 ? 6 : set.episodes == 3 ? 3 : 1;
        for (int e = 0; e < ends; e++) arts.push_back(CHUNK_ENDART1 + e);
        for (int a : arts) {
            // The bound is tested before `sparse` is indexed, so an article past the last chunk
            // counts as missing.
            if (a >= int(chunks.size()) || sparse[a]) Add(out, name, "article", "article is missing", a);
            else CheckArticleChunk(chunks, a, name, out);
        }
    } else {
        using namespace numbers_b;
        for (int d = 0; d < 4; d++) {
            const Bytes &demo = chunks[CHUNK_DEMO0 + d];
            if (demo.size() < 4 || demo[0] > 20 || size_t(demo[1] | (demo[2] << 8)) != demo.size())
                Add(out, name, "demo", "demo header does not name a map or its length", CHUNK_DEMO0 + d);
        }
        std::vector<int> pals = {CHUNK_HIDDENPALETTE, CHUNK_TITLEPALETTE};
        for (int k = 0; k < 9; k++) pals.push_back(CHUNK_ENDPALETTE_FIRST + k);
        for (int p : pals) {
            // 256 colours of three levels; the VGA palette registers hold six bits a level, hence
            // at most 63.
            bool ok = chunks[p].size() == 768;
            for (uint8_t v : chunks[p]) ok = ok && v <= 63;
            if (!ok) Add(out, name, "palette", "not 768 bytes of levels 0..63", p);
        }
    }
}

// Reverses WriteAudioFiles: n positions give n - 1 chunks, and two equal neighbours give an empty
// one.
bool ReadAudio(const Bytes &header, const Bytes &data, std::vector<Bytes> &chunks, std::string &error) {
    if (header.size() % 4 || header.size() < 8) {
        error = "header is not a list of 32-bit positions";
        return false;
    }
    size_t n = header.size() / 4;
    std::vector<uint32_t> pos(n);
    for (size_t i = 0; i < n; i++)
        pos[i] = uint32_t(header[i * 4] | (header[i * 4 + 1] << 8) | (header[i * 4 + 2] << 16) | (uint32_t(header[i * 4 + 3]) << 24));
    chunks.assign(n - 1, {});
    for (size_t i = 0; i + 1 < n; i++) {
        // Positions may not go down, and each end must lie within the data; together these put the
        // start inside as well.
        if (pos[i + 1] < pos[i] || pos[i + 1] > data.size()) {
            error = "chunk " + S(long(i)) + " lies outside the chunk file";
            return false;
        }
        chunks[i].assign(data.begin() + pos[i], data.begin() + pos[i + 1]);
    }
    return true;
}

void CheckAudio(bool buildA, const std::string &ext, const Bytes &header, const Bytes &data, std::vector<Problem> &out) {
    std::string name = "audiot." + ext;
    std::vector<Bytes> chunks;
    std::string error;
    if (!ReadAudio(header, data, chunks, error)) {
        Add(out, name, "format", error);
        return;
    }
    int sounds = buildA ? int(numbers_a::NUMSOUNDS) : int(numbers_b::NUMSOUNDS);
    int music = buildA ? int(numbers_a::NUMMUSIC) : int(numbers_b::NUMMUSIC);
    // The block offsets below are worked out from the expected counts, so any other number of
    // chunks ends the check here.
    if (int(chunks.size()) != 3 * sounds + music) {
        Add(out, "audiohed." + ext, "count", S(long(chunks.size())) + " chunks, expected " + S(3 * sounds + music));
        return;
    }
    auto u32 = [](const Bytes &b, size_t o) { return uint32_t(b[o] | (b[o + 1] << 8) | (b[o + 2] << 16) | (uint32_t(b[o + 3]) << 24)); };
    for (int n = 0; n < sounds; n++) {
        const Bytes &pc = chunks[n];
        if (pc.size() < 6 || u32(pc, 0) == 0) Add(out, name, "pcsound", "PC-speaker chunk without a length", n);
        const Bytes &al = chunks[sounds + n];
        // 23 header bytes and one note make 24. The size is tested first, since otherwise the
        // reads could run past the chunk and the subtraction could wrap. The next test looks at
        // bytes 12 and 13, the two sustain bytes.
        if (al.size() < 24 || u32(al, 0) == 0 || u32(al, 0) > al.size() - 23)
            Add(out, name, "adlib", "AdLib effect without notes", sounds + n);
        else if (al[12] == 0 && al[13] == 0)
            Add(out, name, "adlib", "AdLib effect whose instrument has no sustain or release", sounds + n);
    }
    for (int m = 0; m < music; m++) {
        int chunk = 3 * sounds + m;
        const Bytes &s = chunks[chunk];
        if (s.size() < 6) {
            Add(out, name, "music", "song is empty", chunk);
            continue;
        }
        size_t len = size_t(s[0] | (s[1] << 8)), start = 2;
        // A first word of 0 means the chunk has no length word: the stream is the whole chunk,
        // starting at byte 0.
        if (len == 0) len = s.size(), start = 0;
        if (len % 4 || start + len > s.size()) {
            Add(out, name, "music", "command stream is not whole commands", chunk);
            continue;
        }
        for (size_t i = start; i < start + len; i += 4) {
            int reg = s[i];
            // These registers are matched whole, because in their groups the low bits number the
            // voice directly: 0xA3 belongs to voice 3.
            bool voice0 = reg == 0xA0 || reg == 0xB0 || reg == 0xC0;
            // Operator registers split into a group in the top three bits and an operator in the
            // low five. Operators 0 and 3 make up voice 0, so 0x43 is refused while 0x41, of voice
            // 1, passes.
            int base = reg & 0xE0, op = reg & 0x1F;
            if ((base == 0x20 || base == 0x40 || base == 0x60 || base == 0x80 || base == 0xE0) && (op == 0 || op == 3)) voice0 = true;
            if (voice0) {
                Add(out, name, "music", "song writes register " + S(reg) + " of voice 0, which belongs to effects", chunk);
                // One report per song is enough, however many such writes it holds.
                break;
            }
        }
    }
}

}  // namespace mkdata
