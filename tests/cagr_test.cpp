// Graphics files: the dictionary, positions, the chunk cache, full screens and the checks of
// bad files, with fixtures made by the graphics writer.

#include <cstring>

#include "ca.h"
#include "cursor.h"
#include "graphics_writer.h"
#include "video_fixture.h"
#include "numbers.h"
#include "testutil.h"
#include "vh.h"
#include "vl.h"

using mkdata::GrChunk;
using videotest::GrSet;
using videotest::MakePicture;
using videotest::Pattern;

namespace {

// Each test edits `set` or the byte images made from it, writes the three files with Write or
// Load, then checks the loader's globals. Those globals outlive a test, so both SetUp and TearDown
// put back the two switches that decide how many positions the header may hold.
class Graphics : public ::testing::Test {
  protected:
    void SetUp() override {
        // The loader builds its file names from graphext, so this must be set before
        // CAL_SetupGrFile to make it look for vgadict.tst and its two companions.
        std::strcpy(graphext, "tst");
        numEpisodesMissing = 0;
        param_ignorenumchunks = false;
    }
    void TearDown() override {
        // Runs even after tests that never loaded a file, such as the decoder ones, so shutting
        // down must also work with nothing open.
        CAL_ShutdownGrFile();
        param_ignorenumchunks = false;
        numEpisodesMissing = 0;
    }
    void Write(const mkdata::GraphicsFiles &f) {
        WriteBytes("vgadict.tst", f.dict);
        WriteBytes("vgahead.tst", f.head);
        WriteBytes("vgagraph.tst", f.graph);
    }
    // For files that are expected to load. Tests that expect a quit call Write alone and put
    // CAL_SetupGrFile inside EXPECT_QUIT.
    void Load(const mkdata::GraphicsFiles &f) {
        Write(f);
        CAL_SetupGrFile();
    }
    ScratchDir dir;
    GrSet set;
};

TEST_F(Graphics, ChunksRoundTripThroughTheCache) {
    Load(set.Files());
    EXPECT_EQ(pictable[0].width, 16);
    EXPECT_EQ(pictable[0].height, 8);
    EXPECT_EQ(pictable[1].width, 320);
    EXPECT_EQ(pictable[2].width, 0);  // absent pictures have no size

    for (int chunk : {int(STARTPICS), STARTPICS + 1, int(STARTEXTERNS)}) {
        CA_CacheGrChunk(chunk);
        ASSERT_NE(grsegs[chunk], nullptr) << chunk;
        // Has to be an ASSERT: the comparison below reads grsegsize bytes from both buffers and
        // would run past the fixture data if the sizes differed.
        ASSERT_EQ(grsegsize[chunk], int32_t(set.chunks[size_t(chunk)].data.size())) << chunk;
        EXPECT_EQ(0, std::memcmp(grsegs[chunk], set.chunks[size_t(chunk)].data.data(), size_t(grsegsize[chunk])));
    }
    int w, h;
    EXPECT_EQ(CA_GetPicture(STARTPICS, &w, &h), grsegs[STARTPICS]);
    // Checks both sizes at once: 16 * 100 + 8 = 1608.
    EXPECT_EQ(w * 100 + h, 1608);

    CA_UnCacheGrChunk(STARTPICS);
    EXPECT_EQ(grsegs[STARTPICS], nullptr);
    EXPECT_EQ(grsegsize[STARTPICS], 0);
}

TEST_F(Graphics, TileChunkExpandsToItsFixedSizeWithoutALengthField) {
    const mkdata::GraphicsFiles files = set.Files();
    Load(files);
    CA_CacheGrChunk(STARTTILE8);
    ASSERT_NE(grsegs[STARTTILE8], nullptr);
    // The tile chunk has no expanded length in front of its coded data, so the loader must supply
    // 4608 itself and the fixture data has to be exactly that long.
    EXPECT_EQ(grsegsize[STARTTILE8], 4608);
    EXPECT_EQ(0, std::memcmp(grsegs[STARTTILE8], set.chunks[STARTTILE8].data.data(), 4608));
}

TEST_F(Graphics, SparseChunkIsNotCachedAndTheOneBeforeReachesTheNextRealPosition) {
    // Chunk STARTEXTERNS + 1 .. + 2 are sparse, the one after is real.
    set.chunks[STARTEXTERNS + 3] = {Pattern(100, 50)};
    Load(set.Files());
    ASSERT_EQ(GRFILEPOS(STARTEXTERNS + 1), -1);
    CA_CacheGrChunk(STARTEXTERNS + 1);
    EXPECT_EQ(grsegs[STARTEXTERNS + 1], nullptr);

    CAL_GetGrChunkLength(STARTEXTERNS);
    EXPECT_EQ(chunkexplen, 5000);
    // The coded length runs from this chunk's start to the next position that is not -1, passing
    // over the two sparse ones. The 4 taken off is the expanded length stored in front of the
    // coded data.
    EXPECT_EQ(chunkcomplen, GRFILEPOS(STARTEXTERNS + 3) - GRFILEPOS(STARTEXTERNS) - 4);
    CA_CacheGrChunk(STARTEXTERNS);
    EXPECT_EQ(grsegsize[STARTEXTERNS], 5000);
}

TEST_F(Graphics, LastChunksSparseMeasureToTheEndOfTheDataFile) {
    mkdata::GraphicsFiles files = set.Files();
    // The end position and the chunks before it marked sparse: the search stops at the file end.
    for (int i = STARTEXTERNS + 1; i <= NUMCHUNKS; i++) files.head[size_t(3 * i)] = files.head[size_t(3 * i) + 1] =
        files.head[size_t(3 * i) + 2] = 0xFF;
    Load(files);
    CAL_GetGrChunkLength(STARTEXTERNS);
    // The file size takes the place of the next chunk's position; the start and the four-byte
    // expanded length are taken off as usual.
    EXPECT_EQ(chunkcomplen, int32_t(files.graph.size()) - GRFILEPOS(STARTEXTERNS) - 4);
    CA_CacheGrChunk(STARTEXTERNS);
    EXPECT_EQ(0, std::memcmp(grsegs[STARTEXTERNS], set.chunks[STARTEXTERNS].data.data(), 5000));
}

TEST_F(Graphics, TwoLeafRootDecodesEveryBitIntoOneByte) {
    huffnode table[255] = {};
    // Decoding starts at node 254, the last one. A child value below 256 is a byte to put out, so
    // with two leaves here each bit ends a code and no other node is visited.
    table[254] = {'A', 'B'};
    const byte source[2] = {0xB2, 0x01};  // bits from the lowest: 0 1 0 0 1 1 0 1, then 1
    // Zeroed and longer than the nine decoded bytes, so that the text is terminated for the string
    // comparison below.
    byte out[16] = {};
    EXPECT_EQ(CAL_HuffExpand(source, 2, out, 9, table), 9);
    EXPECT_STREQ(reinterpret_cast<char *>(out), "ABAABBABB");
}

TEST_F(Graphics, DecodingStopsAtTheEndOfTheCodedData) {
    huffnode table[255] = {};
    table[254] = {'A', 'B'};
    const byte source[1] = {0xFF};
    byte out[64];
    std::memset(out, 0x55, sizeof out);
    // One coded byte has eight bits and each gives one 'B', so only 8 of the 64 bytes asked for
    // can be made. The return value is the count really written, and the 0x55 fill shows that
    // nothing beyond it was touched.
    EXPECT_EQ(CAL_HuffExpand(source, 1, out, 64, table), 8);
    EXPECT_EQ(out[7], 'B');
    EXPECT_EQ(out[8], 0x55);
}

TEST_F(Graphics, ZeroLengthExpansionEndsTheProgram) {
    huffnode table[255] = {};
    byte out[1];
    const byte source[1] = {0};
    EXPECT_QUIT(CAL_HuffExpand(source, 1, out, 0, table), "length or dest is null!");
}

TEST_F(Graphics, WriterDictionaryIsAFullTreeWithTheRootLast) {
    std::array<uint32_t, 256> counts{};
    // Only 'x' is counted, yet bytes with a count of zero must get a leaf too, or data that was
    // not counted could not be coded.
    counts['x'] = 1000;
    const std::vector<uint8_t> dict = mkdata::BuildHuffmanDictionary(counts);
    // 255 nodes with two children of two bytes each: 255 * 4 = 1020.
    ASSERT_EQ(dict.size(), 1020u);
    std::vector<int> seen(256 + 255, 0);
    // Tallies all 510 child values. Values 0 to 255 are leaves, and 256 + n stands for node n, so
    // the root, node 254, would show up as 510.
    for (size_t i = 0; i < 510; i++) seen[size_t(dict[2 * i] | (dict[2 * i + 1] << 8))]++;
    for (int v = 0; v < 256 + 254; v++) EXPECT_EQ(seen[size_t(v)], 1) << v;  // every leaf and node once
    EXPECT_EQ(seen[256 + 254], 0);  // nothing points at the root
    const std::vector<uint8_t> data = Pattern(3000, 0);
    huffnode table[255];
    ByteCursor c(dict.data(), dict.size());
    // The order of the two reads matters: a braced list is evaluated from left to right, so the
    // first word becomes the child for bit 0 and the second the child for bit 1.
    for (huffnode &n : table) n = {c.u16(), c.u16()};
    const std::vector<uint8_t> coded = mkdata::HuffCompress(data, dict);
    std::vector<uint8_t> out(3000);
    EXPECT_EQ(CAL_HuffExpand(coded.data(), int32_t(coded.size()), out.data(), 3000, table), 3000);
    EXPECT_EQ(out, data);
}

TEST_F(Graphics, HeaderCountMustFitTheBuildUnlessIgnored) {
    mkdata::GraphicsFiles files = set.Files();
    // A position takes three bytes, so this drops exactly one. A full header has NUMCHUNKS + 1 of
    // them, the extra one marking the end of the last chunk.
    files.head.resize(files.head.size() - 3);
    Write(files);
    // The parentheses are escaped because the message is matched as a regular expression.
    const std::string message = "vgahead.tst holds an unexpected count of offsets \\(" +
                                std::to_string(NUMCHUNKS) + ", expected " + std::to_string(NUMCHUNKS + 1) + "\\)";
    EXPECT_QUIT(CAL_SetupGrFile(), message);

    // Accepted when ignored: the missing last position counts as sparse.
    param_ignorenumchunks = true;
    CAL_SetupGrFile();
    EXPECT_EQ(GRFILEPOS(NUMCHUNKS), -1);
    CA_CacheGrChunk(STARTEXTERNS);
    EXPECT_EQ(grsegsize[STARTEXTERNS], 5000);
}

TEST_F(Graphics, SmallerDataSetsBringFewerPositions) {
    if (!BUILD_A) GTEST_SKIP() << "only build A has the smaller sets";
    // Must be set before Load, since the header's size is checked against it during set-up.
    numEpisodesMissing = 3;  // the three-episode set: 147 positions
    mkdata::GraphicsFiles files = set.Files();
    files.head.resize(147 * 3);
    Load(files);
    // The positions the shorter header does not bring have to be filled with -1, so that the rest
    // of the loader treats those chunks as sparse.
    for (int i = 147; i <= NUMCHUNKS; i++) EXPECT_EQ(GRFILEPOS(size_t(i)), -1) << i;
    CA_CacheGrChunk(STARTPICS);
    EXPECT_NE(grsegs[STARTPICS], nullptr);
}

struct GrDamage {
    const char *name;
    // A plain function pointer, so the lambdas in the table must not capture anything. Each one
    // edits the files of an intact set in place.
    void (*damage)(mkdata::GraphicsFiles &files);
    const char *message;
    friend void PrintTo(const GrDamage &c, std::ostream *os) { *os << c.name; }
};

class GrDamaged : public Graphics, public ::testing::WithParamInterface<GrDamage> {};

TEST_P(GrDamaged, EndsWithAMessage) {
    mkdata::GraphicsFiles files = set.Files();
    GetParam().damage(files);
    Write(files);
    // Some faults stop the set-up and others show only when a chunk is expanded, so the block
    // loads, caches each chunk and draws a screen. The first quit ends it.
    EXPECT_QUIT({
        CAL_SetupGrFile();
        for (int chunk = 0; chunk < NUMCHUNKS; chunk++) CA_CacheGrChunk(chunk);
        CA_CacheScreen(STARTEXTERNS);
    }, GetParam().message);
}

// In the first case byte 4 * 17 + 2 is the second child of node 17. It becomes 511, one more than
// 510, the highest value that names a node. The last case leaves an empty dictionary file, which
// is reported as too short and not as one that can't be opened.
INSTANTIATE_TEST_SUITE_P(
    Graphics, GrDamaged,
    ::testing::Values(
        GrDamage{"ChildPastTheNodes", [](auto &f) { PutU16(&f.dict[4 * 17 + 2], 256 + 255); },
                 "The graphics dictionary vgadict.tst is corrupt!"},
        GrDamage{"ShortDictionary", [](auto &f) { f.dict.resize(1000); }, "vgadict.tst is too short"},
        GrDamage{"PositionPastTheEnd",
                 [](auto &f) {
                     const uint32_t past = uint32_t(f.graph.size()) + 10;
                     f.head[3 * STARTPICS] = uint8_t(past);
                     f.head[3 * STARTPICS + 1] = uint8_t(past >> 8);
                     f.head[3 * STARTPICS + 2] = uint8_t(past >> 16);
                 },
                 "vgagraph.tst is damaged at chunk"},
        GrDamage{"TruncatedData", [](auto &f) { f.graph.resize(f.graph.size() / 2); },
                 "vgagraph.tst is damaged at chunk"},
        GrDamage{"ZeroExpandedLength",
                 [](auto &f) {
                     // Finds the first picture's chunk from its three-byte position, lowest byte
                     // first. The four bytes there are the expanded length, and a zero has to be
                     // refused by the decoder.
                     const uint32_t at = uint32_t(f.head[3 * STARTPICS] | (f.head[3 * STARTPICS + 1] << 8) |
                                                  (f.head[3 * STARTPICS + 2] << 16));
                     PutU32(&f.graph[at], 0);
                 },
                 "length or dest is null!"},
        GrDamage{"MissingDictionary", [](auto &f) { f.dict.clear(); }, "vgadict.tst is too short"}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(Graphics, MissingFilesAreReported) {
    // The files are added one at a time in the order the loader opens them, so each call gets one
    // step further before it quits.
    EXPECT_QUIT(CAL_SetupGrFile(), "Can't open vgadict.tst!");
    WriteBytes("vgadict.tst", set.Files().dict);
    EXPECT_QUIT(CAL_SetupGrFile(), "Can't open vgahead.tst!");
    WriteBytes("vgahead.tst", set.Files().head);
    EXPECT_QUIT(CAL_SetupGrFile(), "Can't open vgagraph.tst!");
}

TEST_F(Graphics, ExpandedLengthClaimIsCappedByTheCodedData) {
    mkdata::GraphicsFiles files = set.Files();
    const int32_t at = int32_t(files.head[3 * STARTEXTERNS] | (files.head[3 * STARTEXTERNS + 1] << 8) |
                               (files.head[3 * STARTEXTERNS + 2] << 16));
    // Claims about 2 GB. A code is at least one bit long, so the coded data can give at most eight
    // bytes for each of its own, and the block is sized by that limit instead of the claim.
    PutU32(&files.graph[size_t(at)], 0x7FFFFFFF);
    Load(files);
    CA_CacheGrChunk(STARTEXTERNS);
    ASSERT_NE(grsegs[STARTEXTERNS], nullptr);
    CAL_GetGrChunkLength(STARTEXTERNS);
    EXPECT_LE(grsegsize[STARTEXTERNS], chunkcomplen * 8);
    // The cap may lie above the true size, because spare bits after the real data can decode to
    // extra bytes. Only the first 5000 are therefore compared.
    EXPECT_GE(grsegsize[STARTEXTERNS], 5000);
    EXPECT_EQ(0, std::memcmp(grsegs[STARTEXTERNS], set.chunks[STARTEXTERNS].data.data(), 5000));
}

// Picture sizes from the table are claims: each is held against the chunk before drawing.
struct PicSize {
    int width, height;
    size_t bytes;
    bool drawable;
};

class PictureSizes : public Graphics, public ::testing::WithParamInterface<PicSize> {};

TEST_P(PictureSizes, CheckedAgainstTheChunk) {
    const PicSize &p = GetParam();
    // The pixels stay empty because the chunk is filled separately on the next line, which lets
    // the size table and the chunk disagree.
    set.pictures[0] = {p.width, p.height, {}};
    set.chunks[STARTPICS] = {Pattern(p.bytes, 3)};
    Load(set.Files());
    CA_CacheGrChunk(STARTPICS);
    // Started at -1 to show that a refused picture has both sizes set to 0 and not merely left
    // alone.
    int w = -1, h = -1;
    EXPECT_EQ(CA_GetPicture(STARTPICS, &w, &h) != nullptr, p.drawable);
    EXPECT_EQ(w, p.drawable ? p.width : 0);
    EXPECT_EQ(h, p.drawable ? p.height : 0);
}

// 8 by 4 needs 32 bytes, so 32 pass and 31 do not. 6 by 4 is refused although its 24 bytes are
// there, so the width itself is at fault. A chunk larger than the picture is fine.
INSTANTIATE_TEST_SUITE_P(Graphics, PictureSizes,
                         ::testing::Values(PicSize{8, 4, 32, true}, PicSize{8, 4, 31, false},
                                           PicSize{6, 4, 24, false}, PicSize{8, 0, 32, false},
                                           PicSize{-8, 4, 32, false}, PicSize{8, -4, 32, false},
                                           PicSize{4, 1, 100, true}));

TEST_F(Graphics, FontGlyphsThatDoNotFitGetNoWidth) {
    std::vector<uint8_t> font = set.chunks[STARTFONT].data;
    // The record is a two-byte height, 256 two-byte glyph offsets and, from byte 514 on, 256
    // widths. 'B' needs 3 * 3 = 9 bytes but starts two before the end.
    PutU16(&font[2 + 2 * 'B'], uint16_t(font.size() - 2));  // 'B': 3 wide, 3 high, 2 bytes left
    font[514 + 'B'] = 3;
    PutU16(&font[2 + 2 * 'C'], uint16_t(int16_t(-5)));
    font[514 + 'C'] = 1;
    set.chunks[STARTFONT] = {font};
    set.chunks[STARTFONT + 1] = {{9, 0, 1, 2}};  // far too short for a font record
    Load(set.Files());
    CA_CacheGrChunk(STARTFONT);
    CA_CacheGrChunk(STARTFONT + 1);
    const fontstruct *f = reinterpret_cast<const fontstruct *>(grsegs[STARTFONT]);
    EXPECT_EQ(f->height, 3);
    EXPECT_EQ(f->width['A'], 2);
    EXPECT_EQ(f->width['B'], 0);
    EXPECT_EQ(f->width['C'], 0);
    // Only four bytes were stored, yet the loaded block must hold a whole fontstruct, or reading
    // the widths below would run off its end.
    ASSERT_TRUE(CA_GrChunkHolds(STARTFONT + 1, int32_t(sizeof(fontstruct))));
    const fontstruct *g = reinterpret_cast<const fontstruct *>(grsegs[STARTFONT + 1]);
    for (int c = 0; c < 256; c++) EXPECT_EQ(g->width[c], 0) << c;
}

// Full screens drawn straight onto the drawing surface.
class Screens : public Graphics {
  protected:
    void SetUp() override {
        Graphics::SetUp();
        surface = SDL_CreateRGBSurface(SDL_SWSURFACE, 640, 400, 8, 0, 0, 0, 0);
        SDL_FillRect(surface, nullptr, 77);
        // The screen code draws through these two globals, so the old values are kept and put back
        // for later tests.
        savedSurface = curSurface;
        savedScale = scaleFactor;
        curSurface = surface;
        scaleFactor = 2;
    }
    void TearDown() override {
        // curSurface is restored before the surface is freed, so that it never points at freed
        // memory.
        curSurface = savedSurface;
        scaleFactor = savedScale;
        SDL_FreeSurface(surface);
        Graphics::TearDown();
    }
    byte At(int x, int y) const { return static_cast<byte *>(surface->pixels)[y * surface->pitch + x]; }
    SDL_Surface *surface = nullptr, *savedSurface = nullptr;
    unsigned savedScale = 1;
};

TEST_F(Screens, FullScreenIsDrawnEnlarged) {
    mkdata::Picture full = MakePicture(320, 200, 5);
    set.chunks[STARTEXTERNS] = {mkdata::EncodePicture(full)};
    Load(set.Files());
    CA_CacheScreen(STARTEXTERNS);
    EXPECT_EQ(grsegs[STARTEXTERNS], nullptr);  // not kept
    // With four planes the columns 0, 3, 4, 157 and 319 fall in planes 0, 3, 0, 1 and 3, and both
    // edges of the screen are among them. Opposite corners of each 2 by 2 block are checked.
    for (int y : {0, 1, 99, 199})
        for (int x : {0, 3, 4, 157, 319}) {
            const byte expected = full.pixels[size_t(y) * 320 + size_t(x)];
            EXPECT_EQ(At(2 * x, 2 * y), expected);
            EXPECT_EQ(At(2 * x + 1, 2 * y + 1), expected);
        }
}

TEST_F(Screens, SparseScreenDrawsNothing) {
    Load(set.Files());
    CA_CacheScreen(STARTEXTERNS + 1);
    for (int y = 0; y < 400; y += 7)
        for (int x = 0; x < 640; x += 7) ASSERT_EQ(At(x, y), 77);
}

TEST_F(Screens, ShortScreenIsZeroFilledAndALongOneStopsAt64000) {
    // A plane has 16000 bytes, so 30000 fill plane 0 and the first 14000 of plane 1. Planes 2 and
    // 3 get nothing.
    set.chunks[STARTEXTERNS] = {std::vector<uint8_t>(30000, 9)};
    std::vector<uint8_t> longer(70000, 6);
    set.chunks[STARTEXTERNS + 1] = {longer};
    Load(set.Files());
    CA_CacheScreen(STARTEXTERNS);
    EXPECT_EQ(At(0, 0), 9);        // plane 0, row 0
    EXPECT_EQ(At(2, 0), 9);        // plane 1 (16000 on) is partly there
    EXPECT_EQ(At(6, 0), 0);        // plane 3 (48000 on) is not: zero
    EXPECT_EQ(At(638, 398), 0);
    CA_CacheScreen(STARTEXTERNS + 1);
    // This is screen pixel 319, 199, the last byte of plane 3 and number 63999 of the chunk. The
    // short screen left a 0 here, so the 6 must come from the second drawing.
    EXPECT_EQ(At(638, 398), 6);
}

}  // namespace
