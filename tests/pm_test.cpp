// Page manager: loading, padding, sparse pages, page access and the checks of bad files.

#include <cstring>

#include "cursor.h"
#include "draw.h"
#include "pagefile_writer.h"
#include "pm.h"
#include "testutil.h"

using mkdata::RawPage;
using mkdata::RawPageFile;

namespace {

// Builds page files in memory, writes them as vswap.tst and lets PM_Startup load them, then
// compares the loader's globals and accessors with what went in. Load does the writing and the
// start-up, and TearDown shuts the page manager down, so a test that loads twice must call
// PM_Shutdown in between. Tests of good content use the high-level writer, while tests of layout
// use raw pages or patch bytes of a finished file. Files that must be refused are written without
// Load, so that the start-up runs inside EXPECT_QUIT. The shape checks need no file and call
// PM_CheckSpriteShape on a record directly.
class PageFile : public ::testing::Test {
  protected:
    // The loader's file name ends in this extension, so it has to be set before PM_Startup looks
    // for vswap.tst.
    void SetUp() override { std::strcpy(extension, "tst"); }
    void TearDown() override { PM_Shutdown(); }
    void Load(const std::vector<uint8_t> &bytes) {
        WriteBytes("vswap.tst", bytes);
        PM_Startup();
    }
    ScratchDir dir;
};

// Values count up from first and wrap at 256: Bytes(10, 200) holds 200 to 209, and Bytes(5000, 3)
// is back at 0 at index 253.
std::vector<uint8_t> Bytes(size_t n, uint8_t first) {
    std::vector<uint8_t> v(n);
    for (size_t i = 0; i < n; i++) v[i] = uint8_t(first + i);
    return v;
}

// The opaque columns run from 12 to 38, the ones less than 14 from column 25. Column 30 has two
// separate runs, rows 22 to 38 and 51 to 63, so an encoder needs two posts there and the second
// must end at the cell's bottom edge.
mkdata::SpriteImage Diamond() {
    mkdata::SpriteImage s;
    for (int x = 10; x < 40; x++)
        for (int y = 0; y < 64; y++) {
            const bool on = std::abs(x - 25) + std::abs(y - 30) < 14 || (x == 30 && y > 50);
            s.opaque[x * 64 + y] = on;
            // Transparent texels get a value as well, so a comparison of texels must first look at
            // the opaque mask.
            s.texel[x * 64 + y] = uint8_t(x * 3 + y);
        }
    return s;
}

// What a scaler sees of a shape record: the opaque texels column by column.
mkdata::SpriteImage WalkShape(const byte *page) {
    // Columns outside left to right are never visited and stay transparent. A record whose right
    // is below its left therefore gives an empty image.
    mkdata::SpriteImage out;
    ByteCursor head(page, 4);
    const int left = head.u16(), right = head.u16();
    for (int x = left; x <= right; x++) {
        // After the two column numbers comes one 16-bit offset per column, low byte first, counted
        // from the start of the page. Column left is entry 0, so with left 12 the offset of column
        // 14 is at byte 8.
        const int offset = page[4 + 2 * (x - left)] | (page[5 + 2 * (x - left)] << 8);
        // A post is three 16-bit words, and a zero end word closes the column's list. Nothing here
        // checks the page's bounds, so only records that passed the loader's check may be walked.
        for (const byte *post = page + offset; post[0] | post[1]; post += 6) {
            ByteCursor cmd(post, 6);
            // Rows are stored doubled, hence the halving. The base is signed because it is added
            // to the row and not to the position within the post: texels at offset 8 for a run
            // starting at row 20 need base -12.
            const int end = cmd.u16() / 2, base = cmd.s16(), start = cmd.u16() / 2;
            for (int j = start; j < end; j++) {
                out.opaque[x * 64 + j] = true;
                out.texel[x * 64 + j] = page[base + j];
            }
        }
    }
    return out;
}

TEST_F(PageFile, ContentRoundTripsThroughTheLoader) {
    mkdata::PageFileContent content;
    content.walls.resize(2);
    // The row part and the remainder by 7 have different periods, so a shifted or transposed wall
    // would not compare equal.
    for (int i = 0; i < 4096; i++) content.walls[1].texel[i] = uint8_t(i / 64 + i % 7);
    content.sprites = {Diamond(), mkdata::SpriteImage{}};
    content.sounds = {{Bytes(5000, 3)}, {Bytes(10, 200)}};
    Load(mkdata::WritePageFile(content));

    EXPECT_EQ(PMSpriteStart, 2);
    EXPECT_EQ(PMSoundStart, 4);
    EXPECT_EQ(ChunksInFile, 4 + 2 + 1 + 1);  // 5000 bytes take two sound pages
    EXPECT_EQ(0, std::memcmp(PM_GetTexture(1), content.walls[1].texel.data(), 4096));
    EXPECT_EQ(PM_GetPageSize(0), 4096u);

    const mkdata::SpriteImage seen = WalkShape(PM_GetSprite(0));
    for (int i = 0; i < 4096; i++) {
        // The mask is compared for the whole cell, which also catches texels drawn where the
        // source is transparent. Colours count only where something is drawn.
        ASSERT_EQ(seen.opaque[i], content.sprites[0].opaque[i]) << i;
        if (seen.opaque[i]) {
            ASSERT_EQ(seen.texel[i], content.sprites[0].texel[i]) << i;
        }
    }
    EXPECT_TRUE(PM_SpriteValid(1));  // the empty sprite draws nothing
    // An empty sprite is still a valid record: right lies below left, so a loop over its columns
    // runs zero times.
    ByteCursor empty(PM_GetSprite(1), 4);
    const int left = empty.u16(), right = empty.u16();
    EXPECT_LT(right, left);

    EXPECT_EQ(PM_GetPageSize(PMSoundStart), 4096u);
    EXPECT_EQ(PM_GetPageSize(PMSoundStart + 1), 5000u - 4096u);
    // Sound page 1 is the second page of the first sound and holds its samples from 4096 on, the
    // remaining 904 bytes.
    EXPECT_EQ(0, std::memcmp(PM_GetSound(1), content.sounds[0].samples.data() + 4096, 904));
    // The info page holds two 16-bit numbers per sound, its first sound page and its length in
    // bytes. The first sound fills sound pages 0 and 1, so the second starts at 2.
    ByteCursor info(PM_GetSoundInfoPage(), PM_GetPageSize(ChunksInFile - 1));
    EXPECT_EQ(info.u16(), 0);
    EXPECT_EQ(info.u16(), 5000);
    EXPECT_EQ(info.u16(), 2);
    EXPECT_EQ(info.u16(), 10);
    EXPECT_TRUE(info.ok);
    EXPECT_FALSE(PMSoundInfoPagePadded);
    // PMPages has one entry more than there are pages. It points to the end of the data, which
    // lets the last page's size be found like the others.
    EXPECT_EQ(PMPages[ChunksInFile], PMPageData + PMPageDataSize);
}

// A sound of exactly 8192 bytes must take two pages and not leave an empty third one. With one
// wall and two sprites in front, the sounds start at page 3 and the info page is page 5.
TEST_F(PageFile, WriterAlignsItsPagesSoTheLoaderNeedsNoPadding) {
    mkdata::PageFileContent content;
    content.walls.resize(1);
    content.sprites = {Diamond(), Diamond()};
    content.sounds = {{Bytes(8192, 1)}};  // exactly two pages
    const std::vector<uint8_t> bytes = mkdata::WritePageFile(content);
    Load(bytes);
    EXPECT_EQ(PMSoundStart, 3);
    EXPECT_EQ(ChunksInFile, 3 + 2 + 1);
    EXPECT_FALSE(PMSoundInfoPagePadded);
    // The table of positions follows the 6-byte header, so its first entry tells where the page
    // data begins. The buffer being as large as the rest of the file shows that no padding byte
    // was added.
    ByteCursor first(&bytes[6], 4);
    EXPECT_EQ(PMPageDataSize, bytes.size() - first.u32());
    EXPECT_TRUE(PM_SpriteValid(0) && PM_SpriteValid(1));

    // Without sounds the sound-info page is empty: written as absent, loaded with size 0.
    PM_Shutdown();
    content.sounds.clear();
    Load(mkdata::WritePageFile(content));
    EXPECT_EQ(ChunksInFile, 4);
    EXPECT_EQ(PM_GetPageSize(3), 0u);
}

TEST_F(PageFile, SparseSpritePageTakesNoRoomAndItsPredecessorKeepsItsStoredLength) {
    RawPageFile file;
    file.spriteStart = 1;
    file.soundStart = 4;
    file.alignEven = false;
    RawPage before{Bytes(40, 1)};
    before.storedLength = 40;
    file.pages = {{Bytes(4096, 0)}, before, {{}, true}, {Bytes(10, 9)}, {Bytes(8, 5)}};
    std::vector<uint8_t> bytes = mkdata::WritePageFile(file);
    // The page data starts after the 6-byte header and five table entries of 4 + 2 bytes, which is
    // 6 + 30. The gap goes in right behind page 1, which is 40 bytes long. Going by the next real
    // position would make that page 47 bytes, so the expected 40 can only come from the stored
    // length.
    bytes.insert(bytes.begin() + 6 + 30 + 4096 + 40, 7, 0xEE);  // a gap the stored length skips
    for (int page = 3; page < 5; page++) {  // move the later positions past the gap
        uint8_t *p = &bytes[6 + 4 * page];
        // Only the three low bytes are read back, which is enough for a file this small. Page 3
        // moves from 4172 to 4179. The sparse page 2 is left out, as its position must stay 0.
        PutU32(p, uint32_t(p[0] | (p[1] << 8) | (p[2] << 16)) + 7);
    }
    Load(bytes);
    EXPECT_EQ(PM_GetPageSize(1), 40u);
    // A sparse page gets the address where the next page starts, so a caller has to look at its
    // size before reading from it.
    EXPECT_EQ(PM_GetPage(2), PM_GetPage(3));
    EXPECT_EQ(PM_GetPageSize(2), 0u);
    EXPECT_FALSE(PM_SpriteValid(1));
    // Not a shape record: emptied at its head, the rest as read.
    EXPECT_EQ(0, std::memcmp(PM_GetPage(3) + 4, Bytes(10, 9).data() + 4, 6));
    // Sprite numbers count from PMSpriteStart, here 1, so sprite 2 is page 3.
    EXPECT_FALSE(PM_SpriteValid(2));
    EXPECT_EQ(PMPages[ChunksInFile] - PMPageData, ptrdiff_t(PMPageDataSize));
}

// Pages of the file at odd offsets from the first page: the loader aligns sprite pages and the
// sound-info page with a zero byte and sizes its buffer by the bytes it fills.
struct PaddingCase {
    const char *name;
    std::vector<int> sizes;  // page sizes in file order; -1 marks a sparse page
    int spriteStart, soundStart;
    bool infoPadded;
    // The sum of the page sizes plus one for each padding byte.
    uint32_t dataSize;
    // Found by the test framework through argument lookup. Without it a failing case would be
    // shown as raw bytes.
    friend void PrintTo(const PaddingCase &c, std::ostream *os) { *os << c.name; }
};

// PageFile already derives from ::testing::Test, so only the parameter interface is added.
// TestWithParam would bring in a second Test base.
class Padding : public PageFile, public ::testing::WithParamInterface<PaddingCase> {};

TEST_P(Padding, SpritePagesAndTheInfoPageStartEven) {
    const PaddingCase &c = GetParam();
    RawPageFile file;
    file.spriteStart = uint16_t(c.spriteStart);
    file.soundStart = uint16_t(c.soundStart);
    file.alignEven = false;
    for (int size : c.sizes) {
        // The fill byte is not zero, so a page that wrongly begins at a padding byte shows up in
        // the check of its first byte.
        RawPage page{size < 0 ? std::vector<uint8_t>{} : Bytes(size_t(size), 0x41), size < 0};
        if (size < 0) page.storedLength = 0;
        file.pages.push_back(page);
    }
    Load(mkdata::WritePageFile(file));
    EXPECT_EQ(PMPageDataSize, c.dataSize);
    EXPECT_EQ(PMPages[ChunksInFile] - PMPageData, ptrdiff_t(PMPageDataSize));
    EXPECT_EQ(PMSoundInfoPagePadded, c.infoPadded);
    for (int i = 0; i < ChunksInFile; i++) {
        const bool aligned = (i >= PMSpriteStart && i < PMSoundStart) || i == ChunksInFile - 1;
        if (aligned) {
            EXPECT_EQ((PMPages[i] - PMPageData) % 2, 0) << "page " << i;
        }
        // Sprite pages are left out because these bytes are no shape record and the loader
        // overwrites the head of such a page. Empty pages have no first byte to compare.
        if (c.sizes[size_t(i)] > 0 && (i < PMSpriteStart || i >= PMSoundStart)) {
            EXPECT_EQ(PM_GetPage(i)[0], 0x41) << "page " << i;
        }
    }
}

// OddSpritesThenInfo traced: the first sprite fills 4096 to 4101, one zero makes it 4102, the
// one-byte sprite ends at 4103, another zero makes it 4104, and the 3-byte info page ends at 4107.
// In SoundPagesStayPacked the second sound page stays at the odd offset 4103, since only sprites
// and the info page are aligned.
INSTANTIATE_TEST_SUITE_P(
    PageFile, Padding,
    ::testing::Values(PaddingCase{"OddSpriteThenSprite", {4096, 5, 6, 3}, 1, 3, false, 4096 + 5 + 1 + 6 + 3},
                      PaddingCase{"OddSpritesThenInfo", {4096, 5, 1, 3}, 1, 3, true, 4096 + 5 + 1 + 1 + 1 + 3},
                      PaddingCase{"EvenPagesNeedNothing", {4096, 6, 4, 2}, 1, 3, false, 4096 + 12},
                      PaddingCase{"SoundPagesStayPacked", {4096, 4, 3, 2, 2}, 1, 2, true, 4096 + 4 + 3 + 2 + 1 + 2},
                      // A sparse last sprite at an odd fill offset pads but reads nothing.
                      PaddingCase{"SparseLastSpriteAtOddOffset", {4096, 3, -1, 4}, 1, 3, false, 4096 + 3 + 1 + 4}),
    [](const auto &info) { return std::string(info.param.name); });

TEST_F(PageFile, PositionAtPageDataStartIsAcceptedAndAtFileSizeRejected) {
    RawPageFile file;
    file.spriteStart = 0;
    file.soundStart = 1;
    file.pages = {{{}}, {Bytes(4, 1)}};
    std::vector<uint8_t> bytes = mkdata::WritePageFile(file);
    // Page 0 is empty: it stands at the start of the page data, where page 1 does too.
    Load(bytes);
    EXPECT_EQ(PM_GetPageSize(0), 0u);
    EXPECT_EQ(PM_GetPageSize(1), 4u);
    PM_Shutdown();

    // Two pages take 6 + 12 bytes of header and tables, so the data starts at 18 and the four
    // bytes of page 1 end the file at 22. Position 18 was accepted above. Position 22 points at no
    // byte and must be refused.
    PutU32(&bytes[6 + 4], uint32_t(bytes.size()));
    WriteBytes("vswap.tst", bytes);
    EXPECT_QUIT(PM_Startup(), "Illegal page offset for page 1: 22 \\(filesize: 22\\)");
}

TEST_F(PageFile, PageNumbersOutsideTheFileEndTheProgram) {
    RawPageFile file;
    file.pages = {{Bytes(8, 1)}};
    Load(mkdata::WritePageFile(file));
    EXPECT_EQ(PM_GetPage(0)[0], 1);
    EXPECT_QUIT(PM_GetPage(-1), "PM_GetPage: Tried to access illegal page: -1");
    // With one page, PMPages[1] is the end pointer. Number 1 must still be refused, as it names no
    // page.
    EXPECT_QUIT(PM_GetPage(1), "PM_GetPage: Tried to access illegal page: 1");
    EXPECT_QUIT(PM_GetPageSize(1), "PM_GetPageSize: Tried to access illegal page: 1");
}

TEST_F(PageFile, MissingFileIsReported) {
    // No start-up completes here, yet TearDown still calls PM_Shutdown, which must cope with that.
    EXPECT_QUIT(PM_Startup(), "Can't open vswap.tst!");
}

// Damaged files, each ending with its message instead of reading out of bounds.
struct DamageCase {
    const char *name;
    // A plain function pointer, so the lambdas in the list below cannot capture anything.
    void (*damage)(std::vector<uint8_t> &bytes);
    // Matched as a pattern against part of the message, which is why parentheses are escaped.
    const char *message;
    friend void PrintTo(const DamageCase &c, std::ostream *os) { *os << c.name; }
};

class Damaged : public PageFile, public ::testing::WithParamInterface<DamageCase> {};

// Two walls, two sprites, one sound page and the info page.
std::vector<uint8_t> SmallFile() {
    RawPageFile file;
    file.spriteStart = 2;
    file.soundStart = 4;
    file.pages = {{Bytes(4096, 0)}, {Bytes(4096, 1)}, {mkdata::EncodeSpriteShape(Diamond())},
                  {mkdata::EncodeSpriteShape(Diamond())}, {Bytes(100, 7)}, {Bytes(4, 0)}};
    return mkdata::WritePageFile(file);
}
// Reads the position stored in the file's own table, so damage can be expressed relative to where
// a page really lies.
uint32_t PositionOf(const std::vector<uint8_t> &b, int page) {
    ByteCursor c(&b[6 + 4 * page], 4);
    return c.u32();
}

TEST_P(Damaged, EndsWithAMessage) {
    std::vector<uint8_t> bytes = SmallFile();
    GetParam().damage(bytes);
    WriteBytes("vswap.tst", bytes);
    EXPECT_QUIT(PM_Startup(), GetParam().message);
}

// The table has six pages, so header and tables take 6 + 36 = 42 bytes and a cut at 20 leaves
// whole header but broken tables. The sound start may be at most 5, the info page's number. In
// DecreasingPositions page 2 would get the size -10, which is 4294967286 when unsigned.
INSTANTIATE_TEST_SUITE_P(
    PageFile, Damaged,
    ::testing::Values(
        DamageCase{"TruncatedHeader", [](auto &b) { b.resize(4); }, "vswap.tst is too short"},
        DamageCase{"TruncatedTables", [](auto &b) { b.resize(20); }, "vswap.tst is too short"},
        DamageCase{"NoPages", [](auto &b) { PutU16(&b[0], 0); }, "vswap.tst has a bad header \\(0 pages"},
        DamageCase{"SoundsBeforeSprites", [](auto &b) { PutU16(&b[4], 1); }, "vswap.tst has a bad header"},
        DamageCase{"SoundsPastTheInfoPage", [](auto &b) { PutU16(&b[4], 6); }, "vswap.tst has a bad header"},
        // A smaller next position would make a huge size.
        DamageCase{"DecreasingPositions", [](auto &b) { PutU32(&b[6 + 4 * 3], PositionOf(b, 2) - 10); },
                   "Illegal page offset for page 2"},
        // The stored length in front of a sparse page reaches past the end of the file.
        DamageCase{"StoredLengthPastTheEnd",
                   [](auto &b) {
                       // Position 0 marks page 5 as sparse, which makes the loader take page 4's
                       // size from the length table. That table comes after six 4-byte positions,
                       // hence the 24 in the next line.
                       PutU32(&b[6 + 4 * 5], 0);
                       PutU16(&b[6 + 24 + 2 * 4], 0xFFFF);
                   },
                   "Illegal page offset for page 4"},
        DamageCase{"PositionBeforePageData", [](auto &b) { PutU32(&b[6 + 4 * 1], 3); }, "Illegal page offset for page 1"},
        DamageCase{"ShortWall",
                   [](auto &b) {
                       // Wall 1 ends early: the next page starts 100 bytes into it.
                       PutU32(&b[6 + 4 * 2], PositionOf(b, 1) + 100);
                   },
                   "Wall page 1 of vswap.tst is shorter than 4096 bytes!"}),
    [](const auto &info) { return std::string(info.param.name); });

// Shape records that would make a scaler read outside its page: each is drawn as nothing.
struct ShapeCase {
    const char *name;
    void (*damage)(std::vector<uint8_t> &page);
    // What the check should return. A record that draws nothing can still be valid.
    bool valid;
    friend void PrintTo(const ShapeCase &c, std::ostream *os) { *os << c.name; }
};

class Shapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Shapes, CheckedOnce) {
    std::vector<uint8_t> page = mkdata::EncodeSpriteShape(Diamond());
    GetParam().damage(page);
    EXPECT_EQ(PM_CheckSpriteShape(page.data(), uint32_t(page.size())), GetParam().valid);
}

// The diamond has 27 columns and needs 4 + 54 bytes for its head, so 24 bytes are too few. In the
// eight-byte record, column 3 has its list at offset 6, where a zero word ends it at once.
INSTANTIATE_TEST_SUITE_P(
    PageFile, Shapes,
    ::testing::Values(
        ShapeCase{"AsWritten", [](auto &) {}, true},
        ShapeCase{"RightLeftOfLeftDrawsNothing", [](auto &p) { p = {5, 0, 4, 0}; }, true},
        ShapeCase{"ListStartingWithZeroDrawsNothing", [](auto &p) { p = {3, 0, 3, 0, 6, 0, 0, 0}; }, true},
        ShapeCase{"TooShortForItsColumns", [](auto &p) { p.resize(4 + 2 * 10); }, false},
        ShapeCase{"RightPastColumn63", [](auto &p) { PutU16(&p[2], 64); }, false},
        ShapeCase{"ColumnOffsetPastThePage", [](auto &p) { PutU16(&p[4], uint16_t(p.size())); }, false},
        ShapeCase{"UnterminatedPostList", [](auto &p) { p.resize(p.size() - 1); }, false},
        ShapeCase{"TexelsPastThePage",
                  [](auto &p) {
                      const int at = p[4] | (p[5] << 8);
                      PutU16(&p[at + 2], uint16_t(p.size()));
                  },
                  false},
        ShapeCase{"TexelsBeforeThePage",
                  [](auto &p) {
                      const int at = p[4] | (p[5] << 8);
                      // Column 12 has only row 30, so its texel would be read at -200 + 30 = -170,
                      // in front of the page.
                      PutU16(&p[at + 2], uint16_t(int16_t(-200)));
                  },
                  false},
        ShapeCase{"RowsBelowTheCell",
                  [](auto &p) {
                      const int at = p[4] | (p[5] << 8);
                      // The end word is twice the row behind the last one, so 128 is the largest
                      // that fits a cell of 64 rows. 130 would mean row 65.
                      PutU16(&p[at], 130);
                  },
                  false}),
    [](const auto &info) { return std::string(info.param.name); });

// A bad shape, unlike a bad position, does not end the program. Only that sprite is emptied, and
// its neighbour is still served straight from its page.
TEST_F(PageFile, BadSpriteGetsAnEmptyRecord) {
    std::vector<uint8_t> bytes = SmallFile();
    const uint32_t sprite0 = PositionOf(bytes, 2);
    PutU16(&bytes[sprite0 + 2], 200);  // right column 200
    Load(bytes);
    EXPECT_FALSE(PM_SpriteValid(0));
    EXPECT_TRUE(PM_SpriteValid(1));
    ByteCursor record(PM_GetSprite(0), 4);
    const int left = record.u16(), right = record.u16();
    EXPECT_LT(right, left);
    ByteCursor page(PM_GetPage(PMSpriteStart), 4);  // emptied in place too
    const int pageLeft = page.u16(), pageRight = page.u16();
    EXPECT_LT(pageRight, pageLeft);
    EXPECT_EQ(PM_GetSprite(1), PM_GetPage(PMSpriteStart + 1));
}

}  // namespace

namespace {

// The renderer fetches shapes by number from the first sprite page on; a number past the file's
// sprites (a sound page, the info page, or past the file) gets the empty record, never the page.
TEST_F(PageFile, ShapeNumbersPastTheSpritesDrawNothing) {
    mkdata::PageFileContent content;
    content.walls.resize(1);
    content.sprites = {Diamond()};
    content.sounds = {{Bytes(300, 3)}};
    Load(mkdata::WritePageFile(content));
    DrawUsePageFile();
    ASSERT_EQ(PMSoundStart - PMSpriteStart, 1);
    EXPECT_EQ(DrawGetPage(PMSpriteStart), PM_GetPage(PMSpriteStart));
    // The file has a wall, a sprite, a sound page and the info page, in that order. Shape 1 is
    // thus the sound page, 2 the info page, 3 the first number past the file, and 5000 lies far
    // beyond.
    for (const int shapenum : {1, ChunksInFile - 1 - PMSpriteStart, ChunksInFile - PMSpriteStart, 5000}) {
        SCOPED_TRACE(shapenum);
        ByteCursor record(DrawGetPage(PMSpriteStart + shapenum), 4);
        const int left = record.u16(), right = record.u16();
        EXPECT_LT(right, left);
    }
}

}  // namespace
