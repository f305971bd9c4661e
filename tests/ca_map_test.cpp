// Map files: the two compression stages, the loader and its failures, whole-file helpers.

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ca.h"
#include "testutil.h"

namespace {

using Plane = std::vector<uint16_t>;
constexpr uint16_t kTag = 0xABCD;

// Both stages of compression, as the map files store a plane (with its length word in front).
std::vector<unsigned char> CompressPlane(const Plane &plane, uint16_t tag) {
    // The bound is in bytes, so it is halved to count words. The extra word is for the length that
    // stands in front of the RLEW data.
    std::vector<uint16_t> rlew(RLEWCompressBound(int(plane.size() * 2)) / 2 + 1);
    rlew[0] = uint16_t(plane.size() * 2);
    const int rlewBytes = CA_RLEWCompress(plane.data(), int(plane.size() * 2), rlew.data() + 1, tag);
    // The near/far stage packs the length word together with the RLEW data, so its input is two
    // bytes longer than what CA_RLEWCompress returned.
    const int expanded = rlewBytes + 2;
    std::vector<unsigned char> out(2 + NearFarCompressBound(expanded));
    const int packed = CAL_NearFarCompress(rlew.data(), expanded, out.data() + 2);
    // The size the near/far stage must expand to goes in front, low byte first. ExpandPlane and
    // the loader need it before they can unpack anything, and two bytes limit it to 65535.
    out[0] = uint8_t(expanded);
    out[1] = uint8_t(expanded >> 8);
    out.resize(2 + size_t(packed));
    return out;
}

// Expands what CompressPlane made; false if either stage rejects its stream.
bool ExpandPlane(const std::vector<unsigned char> &data, uint16_t tag, Plane &plane) {
    // This is the size after the near/far stage only, still RLEW-compressed and including the
    // length word.
    const int expanded = data[0] | (data[1] << 8);
    std::vector<uint16_t> rlew(size_t(expanded) / 2 + 1);
    plane.assign(MAPAREA, 0);
    // The second stage runs only if the first succeeded. It skips the length word and relies on
    // the fixed plane size instead, so a wrong length word would go unnoticed here.
    return CAL_NearFarExpand(data.data() + 2, int(data.size()) - 2, rlew.data(), expanded) &&
           CA_RLEWexpand(rlew.data() + 1, expanded - 2, plane.data(), MAPAREA * 2, tag);
}

Plane RandomPlane(unsigned seed, int alphabet) {
    // The standard fixes the output of mt19937 for a given seed, so a failing plane can be
    // reproduced on any platform.
    std::mt19937 rng(seed);
    Plane p(MAPAREA);
    // A small alphabet gives many repeats for the copy tokens to find; 65536 covers every 16-bit
    // value and leaves almost nothing to compress.
    for (auto &w : p) w = uint16_t(rng() % alphabet);
    return p;
}

// Planes that exercise every kind of token.
std::vector<Plane> CraftedPlanes() {
    std::vector<Plane> planes;
    Plane p(MAPAREA, 1);
    planes.push_back(p);  // one long run
    // Three equal words are the longest run that stays plain, since a triple would take just as
    // much room.
    for (int i = 0; i < MAPAREA; i++) p[i] = uint16_t((i / 3) % 2 ? 5 : 7);  // runs of 3
    planes.push_back(p);
    for (int i = 0; i < MAPAREA; i++) p[i] = uint16_t((i / 4) % 2 ? 5 : 7);  // runs of 4
    planes.push_back(p);
    // A word equal to the marker must be written as a triple even when it stands alone, or
    // expansion would take it for the start of a run.
    for (int i = 0; i < MAPAREA; i++) p[i] = uint16_t(i % 17 == 0 ? kTag : i % 5);  // marker alone
    planes.push_back(p);
    // High bytes 0xA7 and 0xA8 mark near and far copies, so such words have to be escaped by the
    // near/far stage. The third kind of word is ordinary data between them.
    for (int i = 0; i < MAPAREA; i++)
        p[i] = uint16_t((i % 3 == 0 ? 0xA700 : i % 3 == 1 ? 0xA800 : 0x1200) | (i & 0xFF));  // tags
    planes.push_back(p);
    // 7919 is odd, so the first 600 words are all different modulo 1024. Every repeat is therefore
    // 600 words back, beyond the one-byte distance of a near copy, and needs a far copy.
    for (int i = 0; i < MAPAREA; i++) p[i] = uint16_t(i < 600 ? (i * 7919) & 0x3FF : p[i % 600]);
    planes.push_back(p);  // later data repeats the plane's start: far copies from position 0
    planes.push_back(RandomPlane(1, 65536));
    planes.push_back(RandomPlane(2, 4));
    planes.push_back(RandomPlane(3, 300));
    return planes;
}

TEST(MapCompression, RoundTripsCraftedAndRandomPlanes) {
    int index = 0;
    for (const Plane &plane : CraftedPlanes()) {
        // Besides the usual marker, 0xA700 makes the RLEW marker itself need escaping in the
        // near/far stage, and 1 is a value that fills the first crafted plane, so there the run
        // consists of markers.
        for (uint16_t tag : {kTag, uint16_t(0xA700), uint16_t(1)}) {
            Plane back;
            ASSERT_TRUE(ExpandPlane(CompressPlane(plane, tag), tag, back)) << index;
            EXPECT_EQ(back, plane) << "plane " << index << " tag " << tag;
        }
        index++;
    }
}

TEST(MapCompression, CompressesRepetition) {
    // The whole plane becomes one triple: two bytes of expanded size, two of length word and six
    // for the triple make 10 bytes.
    EXPECT_LT(CompressPlane(Plane(MAPAREA, 3), kTag).size(), 20u);
    // Three random values form few runs of four or more, so the gain here has to come mostly from
    // near and far copies.
    Plane walls = RandomPlane(4, 3);
    EXPECT_LT(CompressPlane(walls, kTag).size(), walls.size() * 2);
}

// Near/far streams given as bytes, with the words they must produce.
struct NearFarCase {
    const char *name;
    std::vector<unsigned char> stream;
    int outwords;
    bool ok;
    std::vector<uint16_t> expect;  // the output buffer afterwards (0xEEEE: untouched)
};

TEST(NearFarExpand, Cases) {
    // A token is a count byte followed by 0xA7 or 0xA8. Near copies then give a one-byte distance
    // back in words, far copies a two-byte word position from the start. Count 0 is the escape:
    // the next byte is the low byte of a literal word, so 00 A7 42 yields 0xA742. In 09 00 05 A7
    // 01 the word 9 is followed by five words from distance 1; source and target overlap, so the
    // copy must go forward word by word to give six nines.
    const NearFarCase cases[] = {
        {"plain words", {0x34, 0x12, 0x78, 0x56}, 2, true, {0x1234, 0x5678}},
        {"escaped near tag then a plain word", {0x00, 0xA7, 0x42, 0x01, 0x00}, 2, true,
         {0xA742, 0x0001}},
        {"escaped far tag", {0x00, 0xA8, 0xFF}, 1, true, {0xA8FF}},
        {"near copy distance 1 repeats the last word", {0x09, 0x00, 0x05, 0xA7, 0x01}, 6, true,
         {9, 9, 9, 9, 9, 9}},
        {"near copy distance 2 repeats a pattern", {1, 0, 2, 0, 0x04, 0xA7, 0x02}, 6, true,
         {1, 2, 1, 2, 1, 2}},
        {"far copy from position 0", {1, 0, 2, 0, 3, 0, 0x02, 0xA8, 0x00, 0x00}, 5, true,
         {1, 2, 3, 1, 2}},
        {"a copy longer than what is left writes nothing", {7, 0, 0x05, 0xA7, 0x01}, 3, true,
         {7, 0xEEEE, 0xEEEE}},
        {"near copy from before the start", {7, 0, 0x02, 0xA7, 0x02}, 3, false, {}},
        {"near copy of distance 0", {7, 0, 0x01, 0xA7, 0x00}, 2, false, {}},
        {"far copy from a word not yet written", {7, 0, 0x01, 0xA8, 0x01, 0x00}, 2, false, {}},
        {"stream ends early", {7, 0, 8}, 2, false, {}},
        {"escape without its byte", {0x00, 0xA7}, 1, false, {}},
    };
    for (const auto &c : cases) {
        std::vector<uint16_t> out(size_t(c.outwords), 0xEEEE);
        const bool ok =
            CAL_NearFarExpand(c.stream.data(), int(c.stream.size()), out.data(), c.outwords * 2);
        EXPECT_EQ(ok, c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(out, c.expect) << c.name;
        }
    }
}

TEST(RLEW, CompressionRules) {
    // A triple is marker, count, value. The run of five twos in the mixed case becomes kTag, 5, 2,
    // while the single words around it are kept.
    const struct {
        const char *name;
        std::vector<uint16_t> in;
        std::vector<uint16_t> out;
    } cases[] = {
        {"run of three stays plain", {5, 5, 5}, {5, 5, 5}},
        {"run of four becomes a triple", {5, 5, 5, 5}, {kTag, 4, 5}},
        {"the marker alone is a triple", {1, kTag, 2}, {1, kTag, 1, kTag, 2}},
        {"mixed", {1, 2, 2, 2, 2, 2, 3}, {1, kTag, 5, 2, 3}},
    };
    for (const auto &c : cases) {
        // In the worst case every word is a lone marker and grows to three words.
        std::vector<uint16_t> out(c.in.size() * 3 + 3);
        const int bytes = CA_RLEWCompress(c.in.data(), int(c.in.size() * 2), out.data(), kTag);
        out.resize(size_t(bytes) / 2);
        EXPECT_EQ(out, c.out) << c.name;
        std::vector<uint16_t> back(c.in.size());
        EXPECT_TRUE(CA_RLEWexpand(out.data(), bytes, back.data(), int(back.size() * 2), kTag));
        EXPECT_EQ(back, c.in) << c.name;
    }
}

TEST(RLEW, OddLengthPadsTheLastWordWithZero) {
    const unsigned char bytes[3] = {0x11, 0x22, 0x33};
    uint16_t source[2];
    std::memcpy(source, bytes, 3);
    // The low byte keeps the third source byte, 0x33. If the compressor read a full word, 0xFF33
    // would come out instead of 0x0033.
    source[1] = 0xFF33;  // the byte after the source must not be read
    uint16_t out[6];
    ASSERT_EQ(CA_RLEWCompress(source, 3, out, kTag), 4);
    EXPECT_EQ(out[0], 0x2211);
    EXPECT_EQ(out[1], 0x0033);
}

TEST(RLEW, LongRunsAreSplit) {
    // The count is one 16-bit word, so 70000 equal words need two triples, 65535 and 4465 long.
    // That is six words, or 12 bytes.
    std::vector<uint16_t> in(70000, 9), out(12);
    const int bytes = CA_RLEWCompress(in.data(), int(in.size() * 2), out.data(), kTag);
    ASSERT_EQ(bytes, 12);
    EXPECT_EQ(out[1], 0xFFFF);
    EXPECT_EQ(out[4], 70000 - 0xFFFF);
    std::vector<uint16_t> back(in.size());
    EXPECT_TRUE(CA_RLEWexpand(out.data(), bytes, back.data(), int(back.size() * 2), kTag));
    EXPECT_EQ(back, in);
}

TEST(RLEW, ExpansionEdges) {
    uint16_t out[4] = {0, 0, 0, 0};
    // A run of count 0 writes nothing and its value is skipped, so the four plain words after it
    // exactly fill the output.
    const uint16_t zeroRun[] = {kTag, 0, 7, 1, 2, 3, 4};
    EXPECT_TRUE(CA_RLEWexpand(zeroRun, sizeof zeroRun, out, 8, kTag));
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[3], 4);
    // Five words do not fit in the four of the output, and the run is refused.
    const uint16_t tooLong[] = {kTag, 5, 7};
    EXPECT_FALSE(CA_RLEWexpand(tooLong, sizeof tooLong, out, 8, kTag));
    // The source ends after the count, before the value of the run.
    const uint16_t cut[] = {1, kTag, 2};
    EXPECT_FALSE(CA_RLEWexpand(cut, sizeof cut, out, 8, kTag));
    // With only the first word given, the source runs out before the output is full, which is also
    // a failure.
    EXPECT_FALSE(CA_RLEWexpand(cut, 2, out, 8, kTag));
}

// ---------------------------------------------------------------------------------------------
// The map loader on files
// ---------------------------------------------------------------------------------------------

// Writes maphead/gamemaps of extension "tst" with the given slots (empty planes: no map there).
struct MapSlot {
    // These are finished compressed bytes, written unchanged, so a test can also pass a damaged
    // stream. Only an empty plane0 marks the slot as missing; plane1 is not looked at for that.
    std::vector<unsigned char> plane0, plane1;
};

void WriteMapFiles(const std::vector<MapSlot> &slots, uint16_t tag = kTag) {
    // The planes follow this eight-byte signature, so the first one starts at position 8. The
    // header file holds the marker word and then one four-byte position per slot.
    std::vector<unsigned char> head, maps = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
    PutLE16(head, tag);
    for (int i = 0; i < NUMMAPS; i++) {
        if (i >= int(slots.size()) || slots[i].plane0.empty()) {
            // All bits set stands for a slot without a map; the loader leaves its mapheaderseg
            // entry null.
            PutLE32(head, 0xFFFFFFFFu);
            continue;
        }
        const unsigned p0 = unsigned(maps.size());
        maps.insert(maps.end(), slots[i].plane0.begin(), slots[i].plane0.end());
        const unsigned p1 = unsigned(maps.size());
        maps.insert(maps.end(), slots[i].plane1.begin(), slots[i].plane1.end());
        // The record comes after its planes, and its position must be taken before the record is
        // appended. It is 38 bytes long: three positions, three lengths, width, height and a
        // 16-byte name. The third plane gets position and length 0.
        PutLE32(head, unsigned(maps.size()));
        PutLE32(maps, p0);
        PutLE32(maps, p1);
        PutLE32(maps, 0);
        PutLE16(maps, unsigned(slots[i].plane0.size()));
        PutLE16(maps, unsigned(slots[i].plane1.size()));
        PutLE16(maps, 0);
        PutLE16(maps, 64);
        PutLE16(maps, 64);
        // Zeros fill the name up to 16 bytes, which also terminates it for the string comparison
        // in the tests.
        for (int c = 0; c < 16; c++) maps.push_back(c < 4 ? "Test"[c] : 0);
    }
    WriteBytes("maphead.tst", head);
    WriteBytes("gamemaps.tst", maps);
}

class MapFiles : public ::testing::Test {
  protected:
    void SetUp() override { std::strcpy(extension, "tst"); }
    // The loader keeps its state in globals, so it is shut down after each test, including those
    // that already did so or whose setup never succeeded.
    void TearDown() override { CAL_ShutdownMapFile(); }
    // As a member it is created before SetUp and destroyed after TearDown, so the loader is shut
    // down first.
    ScratchDir dir;
};

TEST_F(MapFiles, LoadsBothPlanesOfEverySlot) {
    const Plane walls = RandomPlane(5, 3), objects = RandomPlane(6, 200);
    std::vector<MapSlot> slots(NUMMAPS);
    slots[0] = {CompressPlane(walls, kTag), CompressPlane(objects, kTag)};
    // The planes are swapped compared with slot 0, so stale data from the first load would show up
    // in plane 0.
    slots[59] = {CompressPlane(objects, kTag), CompressPlane(walls, kTag)};
    WriteMapFiles(slots);
    CAL_SetupMapFile();
    EXPECT_EQ(RLEWtag, kTag);
    EXPECT_EQ(mapheaderseg[1], nullptr);
    ASSERT_NE(mapheaderseg[0], nullptr);
    EXPECT_EQ(std::string(mapheaderseg[0]->name), "Test");
    CA_CacheMap(0);
    EXPECT_EQ(mapon, 0);
    EXPECT_EQ(Plane(mapsegs[0], mapsegs[0] + MAPAREA), walls);
    EXPECT_EQ(Plane(mapsegs[1], mapsegs[1] + MAPAREA), objects);
    CA_CacheMap(59);
    EXPECT_EQ(Plane(mapsegs[0], mapsegs[0] + MAPAREA), objects);
}

TEST_F(MapFiles, CompressedPlanesAroundTheFixedBufferSize) {
    // Values from the full 16-bit range hardly compress, so plane 1 stays around 8192 bytes
    // whatever size plane 0 is given.
    const Plane walls = RandomPlane(7, 65536);
    for (size_t size : {size_t(4096), size_t(4097), size_t(9000)}) {
        std::vector<unsigned char> data = CompressPlane(RandomPlane(8, 5), kTag);
        // Padding must only lengthen the stream; a smaller size would cut it and make it corrupt.
        ASSERT_LT(data.size(), size);
        data.resize(size, 0x55);  // bytes after a complete stream are never used
        WriteMapFiles({{data, CompressPlane(walls, kTag)}});
        CAL_SetupMapFile();
        CA_CacheMap(0);
        EXPECT_EQ(Plane(mapsegs[0], mapsegs[0] + MAPAREA), RandomPlane(8, 5)) << size;
        EXPECT_EQ(Plane(mapsegs[1], mapsegs[1] + MAPAREA), walls) << size;
        // The next round rewrites both files, so the loader has to start again from them.
        CAL_ShutdownMapFile();
    }
}

TEST_F(MapFiles, AllSlotsEmptyStillStarts) {
    WriteMapFiles({});
    CAL_SetupMapFile();
    for (auto *map : mapheaderseg) EXPECT_EQ(map, nullptr);
    // The message is matched as a regular expression, hence the escaped dots.
    EXPECT_QUIT(CA_CacheMap(3), "Map slot 3 is not in gamemaps\\.tst!");
    // 60 and -1 lie just outside the slots, so the number must be checked before it is used as an
    // index.
    EXPECT_QUIT(CA_CacheMap(60), "Map slot 60 is not in gamemaps\\.tst!");
    EXPECT_QUIT(CA_CacheMap(-1), "Map slot -1 is not in gamemaps\\.tst!");
}

TEST_F(MapFiles, MissingFilesAreNamed) {
    // Neither file exists yet, and the message names the header file because it is the first one
    // needed.
    EXPECT_QUIT(CAL_SetupMapFile(), "Can't open maphead\\.tst!");
    WriteMapFiles({});
    std::remove("gamemaps.tst");
    EXPECT_QUIT(CAL_SetupMapFile(), "Can't open gamemaps\\.tst!");
}

TEST_F(MapFiles, DamagedFilesEndWithAMessage) {
    const Plane walls = RandomPlane(9, 3);
    const std::vector<unsigned char> good = CompressPlane(walls, kTag);

    // The marker is complete, but only two bytes of the position table follow.
    WriteBytes("maphead.tst", {0xCD, 0xAB, 0, 0});
    WriteBytes("gamemaps.tst", {});
    EXPECT_QUIT(CAL_SetupMapFile(), "The map header file maphead\\.tst is too short!");

    WriteMapFiles({{good, good}});
    std::vector<unsigned char> maps = ReadBytes("gamemaps.tst");
    maps.resize(maps.size() - 10);  // the header record is cut short
    WriteBytes("gamemaps.tst", maps);
    EXPECT_QUIT(CAL_SetupMapFile(), "Error reading the header of map 0 in gamemaps\\.tst!");

    // The cut stream still announces its full expanded size. A single byte cannot even hold that
    // size, so it counts as a read error, not as corruption. The two last cases announce 8 bytes
    // and begin with the length word 0x2000: one then copies from 9 words back when only one word
    // exists, the other has a run of 0x1001 words, one more than the 4096 of a plane.
    const struct {
        const char *name;
        std::vector<unsigned char> plane;
        const char *message;
    } damaged[] = {
        {"cut stream", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2),
         "Plane 0 of map 0 in gamemaps\\.tst is corrupt!"},
        {"expanded length 0", {0, 0, 1, 2}, "Plane 0 of map 0 in gamemaps\\.tst is corrupt!"},
        {"one byte", {9}, "Error reading plane 0 of map 0 in gamemaps\\.tst!"},
        {"copy from before the start", {0x08, 0x00, 0x00, 0x20, 0x03, 0xA7, 0x09, 0, 0, 0, 0},
         "Plane 0 of map 0 in gamemaps\\.tst is corrupt!"},
        {"run past the plane", {0x08, 0x00, 0x00, 0x20, 0xCD, 0xAB, 0x01, 0x10, 0x05, 0x00},
         "Plane 0 of map 0 in gamemaps\\.tst is corrupt!"},
    };
    for (const auto &d : damaged) {
        WriteMapFiles({{d.plane, good}});
        // Setup succeeds because the header records are intact; the planes are read and expanded
        // only by CA_CacheMap.
        CAL_SetupMapFile();
        EXPECT_QUIT(CA_CacheMap(0), d.message) << d.name;
        CAL_ShutdownMapFile();
    }

    // A plane whose position lies past the end of the file.
    WriteMapFiles({{good, good}});
    const std::vector<unsigned char> head = ReadBytes("maphead.tst");
    maps = ReadBytes("gamemaps.tst");
    // The position of map 0 follows the two-byte marker, low byte first. Plane 0's start is the
    // first field of the record found there.
    const size_t record = head[2] | (head[3] << 8) | (head[4] << 16) | (size_t(head[5]) << 24);
    // Changing the third byte turns the start from 8 into 0x100008.
    maps[record + 2] = 0x10;  // plane 0 now starts a megabyte in
    WriteBytes("gamemaps.tst", maps);
    CAL_SetupMapFile();
    EXPECT_QUIT(CA_CacheMap(0), "Error reading plane 0 of map 0 in gamemaps\\.tst!");
}

TEST(WholeFiles, LoadFileReadsEverythingOrNothing) {
    ScratchDir dir;
    std::vector<unsigned char> data(100000);
    for (size_t i = 0; i < data.size(); i++) data[i] = uint8_t(i * 31);
    WriteBytes("big.bin", data);
    // The pointer starts out non-null, so a null after a failure must have been stored by
    // CA_LoadFile.
    void *ptr = reinterpret_cast<void *>(1);
    ASSERT_TRUE(CA_LoadFile("big.bin", &ptr));
    EXPECT_EQ(std::memcmp(ptr, data.data(), data.size()), 0);
    // The buffer belongs to the caller, who releases it with free.
    free(ptr);

    ptr = reinterpret_cast<void *>(1);
    EXPECT_FALSE(CA_LoadFile("absent.bin", &ptr));
    EXPECT_EQ(ptr, nullptr);
    // An empty file counts as a failure and gives no buffer.
    WriteBytes("empty.bin", {});
    EXPECT_FALSE(CA_LoadFile("empty.bin", &ptr));
    EXPECT_EQ(ptr, nullptr);
    EXPECT_FALSE(CA_LoadFile(".", &ptr));  // a directory cannot be read as a file
    EXPECT_EQ(ptr, nullptr);
}

TEST(WholeFiles, WriteFileReplacesTheOldContent) {
    ScratchDir dir;
    // The old file is longer than the new data, so without truncation 490 old bytes would remain.
    WriteBytes("demo.bin", std::vector<unsigned char>(500, 0xEE));
    unsigned char fresh[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    ASSERT_TRUE(CA_WriteFile("demo.bin", fresh, sizeof fresh));
    EXPECT_EQ(ReadBytes("demo.bin"), std::vector<unsigned char>(fresh, fresh + 10));

    ASSERT_TRUE(CA_WriteFile("new.bin", fresh, 4));
    struct stat st;
    ASSERT_EQ(stat("new.bin", &st), 0);
    // A newly created file can be read and written by its owner only.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_FALSE(CA_WriteFile("no-such-dir/x.bin", fresh, 4));
    // This Linux device can be opened but fails every write with a full-disk error, so the result
    // must reflect the write and not just the open.
    EXPECT_FALSE(CA_WriteFile("/dev/full", fresh, 4));
}

}  // namespace
