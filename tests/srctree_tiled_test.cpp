// Tiled maps in every form Tiled saves: the same map saved by Tiled as JSON and TMX with each
// layer encoding reads to the same planes; damaged layer data is refused with its reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "srctree.h"
#include "srctree_tiled.h"
#include "tiled_encode.h"

using namespace mkdata;

namespace {

// Tests the Tiled reader at two levels: whole fixture files through ReadTiledMap, and one layer's
// text through DecodeTileData. The first part runs once for each saved file, checks a few landmark
// tiles and then compares all three planes with the plain JSON form. The second part builds its
// input in memory with the tiled_encode helpers, so a test can damage a stream at a chosen place
// or add one tile. Refusals are matched by a fragment of the error text, and good data must come
// back gid for gid.
const std::string kFixtures = std::string(TALVORN_SOURCE_DIR) + "/tests/fixtures/tiled/";

struct MapRead {
    std::string name;
    std::vector<uint16_t> planes[3];
};

// Starts from an empty MapRead on each call, so nothing of one fixture can remain in the planes of
// the next.
MapRead Read(const std::string &file) {
    MapRead m;
    ReadTiledMap(kFixtures + file, m.name, m.planes);
    return m;
}

class TiledForms : public ::testing::TestWithParam<const char *> {};

// The fixture map as make-fixtures.sh draws it: walls of code 1 round the edge, a wall of code 3
// across row 30 from x 10 to 20 with a door (90) at x 15, floor 108; the player's start (19) at
// (32, 32), items 29 at (20, 20) and 108 at (12, 40); the extra plane 0xABCD at (5, 5), 1 at (7, 6).
TEST_P(TiledForms, ReadsToTheMapTiledSaved) {
    const MapRead m = Read(GetParam());
    EXPECT_EQ(m.name, "Fixture Hall");
    // Planes are stored row by row, 64 tiles to a row: the door at (15, 30) is entry 30 * 64 + 15
    // = 1935.
    auto at = [](int x, int y) { return size_t(y * 64 + x); };
    EXPECT_EQ(m.planes[0][at(0, 0)], 1);
    EXPECT_EQ(m.planes[0][at(63, 17)], 1);
    EXPECT_EQ(m.planes[0][at(10, 30)], 3);
    EXPECT_EQ(m.planes[0][at(15, 30)], 90);
    // The first tile past the wall's east end at x 20, so a wall drawn one tile too long shows
    // here.
    EXPECT_EQ(m.planes[0][at(21, 30)], 108);
    EXPECT_EQ(m.planes[1][at(32, 32)], 19);
    EXPECT_EQ(m.planes[1][at(20, 20)], 29);
    EXPECT_EQ(m.planes[1][at(12, 40)], 108);
    EXPECT_EQ(m.planes[1][at(33, 32)], 0);
    // The value needs all 16 bits, so a reader that kept only a byte of it would fail.
    EXPECT_EQ(m.planes[2][at(5, 5)], 0xABCD);
    EXPECT_EQ(m.planes[2][at(7, 6)], 1);
    // Every form holds exactly the planes of the plain JSON form.
    const MapRead plain = Read("hall-array.tmj");
    // For hall-array.tmj this compares the file with itself; only the landmark checks above test
    // that form.
    for (int p = 0; p < 3; p++) EXPECT_EQ(m.planes[p], plain.planes[p]) << "plane " << p;
}

INSTANTIATE_TEST_SUITE_P(SavedByTiled, TiledForms,
                         ::testing::Values("hall-array.tmj", "hall-base64.tmj", "hall-zlib.tmj", "hall-gzip.tmj",
                                           "hall-zstd.tmj", "hall-csv.tmx", "hall-base64.tmx", "hall-zlib.tmx",
                                           "hall-gzip.tmx", "hall-zstd.tmx"));

// One refused input: `what` labels a failure, `reason` is a fragment that the error text must
// contain.
struct BadData {
    const char *what;
    std::string text, encoding, compression;
    const char *reason;
};

TEST(TiledLayerData, DamagedOrMisSizedDataIsRefusedWithItsReason) {
    using namespace tiled_encode;
    // A full layer is 64 * 64 = 4096 tiles; `more` is one tile over.
    std::vector<uint32_t> tiles(4096, 7), more(4097, 7);
    const std::vector<uint8_t> zlib = Compress(Raw(tiles), "zlib"), zstd = Compress(Raw(tiles), "zstd");
    std::vector<uint8_t> zlibCut(zlib.begin(), zlib.begin() + long(zlib.size() / 2)), zstdCut(zstd.begin(), zstd.end() - 3),
        zstdLong(zstd);
    zstdLong.push_back(0);
    std::vector<uint8_t> flipped(zlib);
    // XOR with a nonzero value changes the byte whatever it held, so the stream is sure to differ
    // from the good one.
    flipped[flipped.size() / 2] ^= 0x55;
    // Each case aims at one fault and leaves the rest valid. The CSV gid 4294967296 is 2^32, one
    // past the largest 32-bit value, and 4095 good tiles follow it so that the count is still
    // 4096.
    const std::vector<BadData> cases = {
        {"a character outside Base64", "AAAA*AAA", "base64", "", "outside Base64"},
        {"Base64 cut inside a group", "AAAAA", "base64", "", "middle of a group"},
        {"uncompressed, one tile short", Base64(Raw(std::vector<uint32_t>(4095, 7))), "base64", "", "4095 tiles, not 4096"},
        {"zlib cut short", Base64(zlibCut), "base64", "zlib", "damaged or cut short"},
        {"zlib damaged", Base64(flipped), "base64", "zlib", "damaged"},
        {"zlib of one tile too many", Base64(Compress(Raw(more), "zlib")), "base64", "zlib", "more tiles"},
        {"gzip read as zlib", Base64(Compress(Raw(tiles), "gzip")), "base64", "zlib", "damaged"},
        {"gzip of one tile too many", Base64(Compress(Raw(more), "gzip")), "base64", "gzip", "more tiles"},
        {"zstd cut short", Base64(zstdCut), "base64", "zstd", "zstd"},
        {"zstd with bytes after its frame", Base64(zstdLong), "base64", "zstd", "after its frame"},
        {"zstd of one tile too many", Base64(Compress(Raw(more), "zstd")), "base64", "zstd", "more tiles"},
        {"an unknown compression", Base64(Raw(tiles)), "base64", "lzma", "unknown compression"},
        {"an unknown encoding", Csv(tiles), "xml", "", "unknown encoding"},
        {"CSV with a word", "1,2,x", "csv", "", "not a tile number"},
        {"CSV of one tile too many", Csv(more), "csv", "", "more tiles"},
        {"CSV with a gid beyond 32 bits", "4294967296," + Csv(std::vector<uint32_t>(4095, 7)), "csv", "", "not a tile number"},
        {"CSV compressed", Csv(tiles), "csv", "zlib", "cannot be compressed"},
    };
    for (const BadData &c : cases) {
        // New for each case, so the message of an earlier refusal cannot satisfy the search below.
        std::vector<uint32_t> gids;
        std::string error;
        EXPECT_FALSE(DecodeTileData(c.text, c.encoding, c.compression, 4096, gids, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

TEST(TiledLayerData, EveryEncodingOfTheSameGidsDecodesToThem) {
    using namespace tiled_encode;
    std::vector<uint32_t> gids(4096);
    // The multiplier is odd, so the 4096 products differ modulo 2^32 and a swapped or repeated
    // tile shows. Entry 1 already has its top bit set, one of the bits Tiled uses for flips.
    for (size_t i = 0; i < gids.size(); i++) gids[i] = uint32_t(i * 2654435761u);  // every bit pattern, flips too
    // The first string is the compression, except that "csv" stands for the encoding; the loop
    // turns it into encoding "csv" with no compression.
    const std::vector<std::pair<std::string, std::string>> forms = {
        {"csv", Csv(gids)}, {"", Base64(Raw(gids))}, {"zlib", Base64(Compress(Raw(gids), "zlib"))},
        {"gzip", Base64(Compress(Raw(gids), "gzip"))}, {"zstd", Base64(Compress(Raw(gids), "zstd"))}};
    for (const auto &[compression, text] : forms) {
        std::vector<uint32_t> out;
        std::string error;
        const bool csv = compression == "csv";
        ASSERT_TRUE(DecodeTileData(text, csv ? "csv" : "base64", csv ? "" : compression, 4096, out, error))
            << compression << ": " << error;
        EXPECT_EQ(out, gids) << compression;
    }
}

}  // namespace
