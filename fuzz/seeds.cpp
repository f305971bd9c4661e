// The seed tool of the fuzz targets.
//   fuzz-seeds handmade OUT        small seeds made with the format encoders, one folder a target
//   fuzz-seeds split SETDIR EXT OUT  a generated data set cut into small per-target seeds
//   fuzz-seeds outcome READER FILE...  how each input ends (for the .expect of a regression)
//   fuzz-seeds saves OUT           saved games of the build's fixture level, as slot files
// Seeds use the input layout of fuzz_entries.h: a 16-bit length before each file but the last.

#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "audio_writer.h"
#include "ca.h"
#include "graphics_writer.h"
#include "pagefile_writer.h"
#include "cursor.h"
#include "fuzz_entries.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the low byte first and drops bits above 15, so 0x12345 comes out as 45 23. Callers whose
// value may not fit in 16 bits have to check it first, as Pack does.
void Put16(Bytes &out, unsigned v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
// Low word first, which together with Put16 gives the 32-bit little-endian order that the map
// header and map records use. The -1 of an empty map slot comes out as four FF bytes.
void Put32(Bytes &out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// The last file carries no length because it runs to the end of the seed. Files of 3 and 5 bytes
// behind a one-byte prefix give 1 + 2 + 3 + 5 = 11 bytes. With no files the seed is just the
// prefix.
Bytes Pack(const std::vector<Bytes> &files, const Bytes &prefix = {}) {
    Bytes out = prefix;
    for (size_t i = 0; i < files.size(); i++) {
        if (i + 1 < files.size()) {
            // The length word holds at most 65535. A longer file would get a wrapped length and
            // shift every file after it, so the tool stops instead. The last file may be of any
            // size.
            if (files[i].size() > 0xFFFF) {
                fprintf(stderr, "fuzz-seeds: file %zu too long for a seed\n", i);
                exit(1);
            }
            Put16(out, unsigned(files[i].size()));
        }
        out.insert(out.end(), files[i].begin(), files[i].end());
    }
    return out;
}

// Makes every leading part of the path in turn: "a/b" makes "a", then "a/b". The loop runs one
// step past the end so that the last part is made without a trailing slash, and the empty part
// before a leading slash is skipped. Results of mkdir are ignored because the directories usually
// exist already; a real failure shows when WriteSeed cannot open its file.
void MakeDir(const std::string &dir) {
    std::string path;
    for (size_t i = 0; i <= dir.size(); i++) {
        if (i == dir.size() || dir[i] == '/') {
            if (!path.empty()) mkdir(path.c_str(), 0755);
        }
        if (i < dir.size()) path += dir[i];
    }
}

// Replaces a file of the same name, so running the tool again refreshes the seeds in place. Any
// failure ends the whole tool with status 1.
void WriteSeed(const std::string &dir, const std::string &name, const Bytes &bytes) {
    MakeDir(dir);
    const std::string path = dir + "/" + name;
    FILE *f = fopen(path.c_str(), "wb");
    // An empty seed is valid and leaves an empty file. The size test skips fwrite in that case,
    // since data() of an empty vector may be null.
    if (!f || (bytes.size() && fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())) {
        fprintf(stderr, "fuzz-seeds: cannot write %s\n", path.c_str());
        exit(1);
    }
    fclose(f);
}

// Returns false only when the file cannot be opened, and then leaves `out` as it was. A read error
// part way through looks like the end of the file, so callers must check the sizes they rely on.
bool ReadWhole(const std::string &path, Bytes &out) {
    FILE *f = fopen(path.c_str(), "rb");
    if (!f) return false;
    out.clear();
    uint8_t buf[65536];
    size_t got;
    while ((got = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + got);
    fclose(f);
    return true;
}

// ---------------------------------------------------------------------------------------------
// Maps
// ---------------------------------------------------------------------------------------------

using Plane = std::vector<uint16_t>;

// A plane stored as the map files hold it: near/far around RLEW, with both length words.
Bytes CompressPlane(const Plane &plane, uint16_t tag) {
    // The bound is in bytes and the buffer in words: half the bound, plus one word for the length
    // that goes in front of the RLEW data.
    std::vector<uint16_t> rlew(size_t(RLEWCompressBound(int(plane.size() * 2))) / 2 + 1);
    // The inner length word is the size of the plane in bytes before RLEW: 8192 for 64 by 64 tiles
    // of two bytes.
    rlew[0] = uint16_t(plane.size() * 2);
    const int rlewBytes = CA_RLEWCompress(plane.data(), int(plane.size() * 2), rlew.data() + 1, tag);
    // The inner length word goes through the near/far stage with the data, so it counts in that
    // stage's size.
    const int expanded = rlewBytes + 2;
    Bytes out(2 + size_t(NearFarCompressBound(expanded)));
    const int packed = CAL_NearFarCompress(rlew.data(), expanded, out.data() + 2);
    // The outer length word is the size after near/far expansion, not the number of packed bytes
    // that follow. The packed size is kept in the map record, where it includes these two bytes.
    out[0] = uint8_t(expanded);
    out[1] = uint8_t(expanded >> 8);
    out.resize(2 + size_t(packed));
    return out;
}

// The planes are held already compressed, with both length words, and must have been packed with
// the same tag that is given to MapFiles. `name` is borrowed: the text has to live until MapFiles
// has copied it.
struct MapPlanes {
    Bytes plane[3];
    const char *name;
};

// Map header file and map data file holding the given maps in slots 0, 1, ...
std::vector<Bytes> MapFiles(const std::vector<MapPlanes> &maps, uint16_t tag) {
    Bytes head;
    Put16(head, tag);
    Bytes data = {'T', 'E', 'D', '5', 'v', '1', '.', '0'};
    // Every slot starts as -1, which marks it empty; SplitMaps skips such slots when it reads a
    // header. `maps` must not have more than NUMMAPS entries, as each one writes its slot here.
    std::vector<int32_t> positions(NUMMAPS, -1);
    for (size_t m = 0; m < maps.size(); m++) {
        uint32_t planepos[3];
        for (int p = 0; p < 3; p++) {
            planepos[p] = uint32_t(data.size());
            data.insert(data.end(), maps[m].plane[p].begin(), maps[m].plane[p].end());
        }
        // The header points at the record, which follows its planes because it needs their
        // positions. A record is 3 * 4 bytes of positions, 3 * 2 of lengths, 2 * 2 of width and
        // height and 16 of name: 38 bytes, the size SplitMaps expects.
        positions[m] = int32_t(data.size());
        for (uint32_t p : planepos) Put32(data, p);
        for (int p = 0; p < 3; p++) Put16(data, unsigned(maps[m].plane[p].size()));
        Put16(data, 64);
        Put16(data, 64);
        // The array starts zeroed and at most 15 characters are copied, so the stored name ends in
        // a zero and has no stray bytes behind it.
        char name[16] = {};
        std::strncpy(name, maps[m].name, sizeof name - 1);
        data.insert(data.end(), name, name + 16);
    }
    for (int32_t p : positions) Put32(head, uint32_t(p));
    return {head, data};
}

// A walled room with a door and a few objects; `seed` varies the inside.
MapPlanes RoomMap(unsigned seed, uint16_t tag, const char *name) {
    // A fixed generator with a fixed seed, so the same arguments give the same room pattern on
    // each run.
    std::mt19937 rng(seed);
    Plane walls(MAPAREA, 1), objects(MAPAREA, 0);
    // Only the inside is overwritten, which leaves the border of wall code 1. Dividing x by 16
    // makes four floor codes in vertical strips: 108 for x 1 to 15, 109 to 31, 110 to 47 and 111
    // to 62.
    for (int y = 1; y < 63; y++)
        for (int x = 1; x < 63; x++) walls[size_t(y * 64 + x)] = uint16_t(108 + (x / 16));
    for (int x = 10; x < 50; x++) walls[size_t(20 * 64 + x)] = uint16_t(2 + rng() % 6);
    walls[20 * 64 + 30] = 90;  // a door in the wall across the room
    // A bare tag word starts a run in RLEW, so the encoder has to write this tile as a run of its
    // own and the reader has to give it back as one plain word.
    walls[21 * 64 + 30] = tag;  // the marker itself as plain data
    objects[40 * 64 + 32] = 19;  // the player's start
    // Codes 23 to 72 in rows 30 to 59 and columns 5 to 54. Two picks may fall on the same tile,
    // and then the later one stays.
    for (int i = 0; i < 20; i++) objects[size_t((30 + rng() % 30) * 64 + 5 + rng() % 50)] = uint16_t(23 + rng() % 50);
    objects[1] = 0xA700 | 5;  // words that look like near/far tags
    objects[2] = 0xA800;
    return {{CompressPlane(walls, tag), CompressPlane(objects, tag), CompressPlane(Plane(MAPAREA, 0), tag)},
            name};
}

// A plane of noise, whose compressed form exceeds the 4096-byte read buffer.
MapPlanes NoiseMap(unsigned seed, uint16_t tag) {
    std::mt19937 rng(seed);
    Plane noise(MAPAREA), objects(MAPAREA);
    // Random 16-bit words seldom repeat, so neither stage finds much to shorten in the 8192 bytes
    // of the plane.
    for (auto &w : noise) w = uint16_t(rng());
    for (auto &w : objects) w = uint16_t(rng() % 3);
    // The third plane has no bytes at all, not even length words. Its record entry gets length 0
    // and a position equal to that of the record itself.
    return {{CompressPlane(noise, tag), CompressPlane(objects, tag), {}}, "noise"};
}

void HandmadeMaps(const std::string &out) {
    const std::string dir = out + "/maps";
    WriteSeed(dir, "room", Pack(MapFiles({RoomMap(1, 0xABCD, "room")}, 0xABCD)));
    WriteSeed(dir, "two-rooms", Pack(MapFiles({RoomMap(2, 0xABCD, "first"), RoomMap(3, 0xABCD, "second")}, 0xABCD)));
    // The tag is given twice on purpose: the planes are packed with it and the header announces
    // it. With 0xA700 the run markers themselves look like near/far tags, so the near/far stage
    // must escape each one.
    WriteSeed(dir, "tag-a700", Pack(MapFiles({RoomMap(4, 0xA700, "tagged")}, 0xA700)));
    WriteSeed(dir, "noise", Pack(MapFiles({NoiseMap(5, 0xABCD)}, 0xABCD)));
    // With no maps the header has only empty slots and the data file is just its eight-byte
    // signature.
    WriteSeed(dir, "no-maps", Pack(MapFiles({}, 0xABCD)));

    // The codecs alone: marker, source length, output length, stream.
    const std::string codec = out + "/mapcodec";
    int n = 0;
    for (const Bytes &plane : {RoomMap(6, 0xABCD, "").plane[0], RoomMap(7, 0xABCD, "").plane[1]}) {
        Bytes seed;
        Put16(seed, 0xABCD);
        // The plane's outer length word is taken off the stream and becomes the output length
        // field, so the source length is two bytes less than the stored plane.
        Put16(seed, unsigned(plane.size() - 2));
        Put16(seed, plane[0] | (plane[1] << 8));
        seed.insert(seed.end(), plane.begin() + 2, plane.end());
        WriteSeed(codec, "plane" + std::to_string(n++), seed);
    }
    Bytes rlew;
    Put16(rlew, 0xFEFE);
    Put16(rlew, 64);
    Put16(rlew, 64);
    // With 0xFEFE as the marker this reads as 1, 2, a run of three 7s, a run of count 0, then 4,
    // 0xA705, 0xA800 and 0x1234. The twelve words cover a run, an empty run and plain words that
    // resemble near/far tags.
    for (unsigned w : {1u, 2u, 0xFEFEu, 3u, 7u, 0xFEFEu, 0u, 9u, 4u, 0xA705u, 0xA800u, 0x1234u}) Put16(rlew, w);
    WriteSeed(codec, "rlew", rlew);
}

// ---------------------------------------------------------------------------------------------
// Page file
// ---------------------------------------------------------------------------------------------

mkdata::SpriteImage Blob(unsigned seed, int x0, int x1) {
    // Draws columns x0 to x1, both included; the others stay transparent. The test leaves out
    // roughly a quarter of the pixels at scattered heights, so a column breaks up into several
    // posts instead of one.
    std::mt19937 rng(seed);
    mkdata::SpriteImage sprite;
    for (int x = x0; x <= x1; x++)
        for (int y = 0; y < 64; y++)
            if ((x * 7 + y * 3 + int(rng() % 5)) % 4) {
                // Texels are stored column by column, so x is multiplied by 64. The colour may be
                // any byte, 0 included, which is why holes are marked in `opaque` and not by a
                // colour.
                sprite.texel[size_t(x * 64 + y)] = uint8_t(rng());
                sprite.opaque[size_t(x * 64 + y)] = true;
            }
    return sprite;
}

void HandmadePageFile(const std::string &out) {
    const std::string dir = out + "/pagefile";
    mkdata::PageFileContent content;
    for (int w = 0; w < 2; w++) {
        mkdata::WallTexture wall;
        // The steps differ, 3 for the first wall and 4 for the second, so the two pages have
        // different contents. The values wrap at 256.
        for (size_t i = 0; i < wall.texel.size(); i++) wall.texel[i] = uint8_t(i * (w + 3));
        content.walls.push_back(wall);
    }
    content.sprites.push_back(Blob(1, 0, 63));
    content.sprites.push_back(Blob(2, 20, 24));
    content.sprites.push_back(mkdata::SpriteImage{});  // nothing opaque
    // 5000 bytes do not fit into one page of 4096, so this sound runs on into a second page with
    // 904 bytes; the next one fills only part of a page.
    content.sounds.push_back({std::vector<uint8_t>(5000, 128)});
    content.sounds.push_back({std::vector<uint8_t>(300, 90)});
    WriteSeed(dir, "small-set", mkdata::WritePageFile(content));

    // Sparse pages, a stored length before one, odd offsets that need padding.
    mkdata::RawPageFile raw = mkdata::BuildPageFile(content);
    raw.pages[3].sparse = true;
    // The end of a page normally comes from the position of the next one, and a sparse page has
    // none. Page 2 stands just before sparse page 3, so its own stored length has to tell where it
    // ends.
    raw.pages[2].storedLength = int(raw.pages[2].data.size());
    raw.alignEven = true;
    raw.pages[0].data.push_back(7);  // an odd-sized wall moves the sprites to odd offsets
    WriteSeed(dir, "sparse-and-padded", mkdata::WritePageFile(raw));
    // The same pages are written again without padding, so the two seeds differ only in how
    // odd-sized pages are followed.
    raw.alignEven = false;
    WriteSeed(dir, "unaligned", mkdata::WritePageFile(raw));
}

// ---------------------------------------------------------------------------------------------
// Graphics
// ---------------------------------------------------------------------------------------------

// Where a build keeps its graphics chunks.
struct GrLayout {
    // The first two members are counts, the others chunk numbers. Pictures begin at chunk 3, after
    // the size table and two fonts, so the table entry of a picture is its chunk number less 3.
    int chunks, pics, tile8, externs, latches, screen;  // screen: a full-screen chunk, or -1
};
// Both layouts are compiled in, so one build of the tool writes the graphics seeds of both.
constexpr GrLayout grA{numbers_a::NUMCHUNKS, numbers_a::NUMPICS, numbers_a::STARTTILE8,
                       numbers_a::STARTEXTERNS, numbers_a::STARTLATCHPICS, numbers_a::SCREEN_TITLE};
constexpr GrLayout grB{numbers_b::NUMCHUNKS, numbers_b::NUMPICS, numbers_b::STARTTILE8,
                       numbers_b::STARTEXTERNS, numbers_b::STARTLATCHPICS, -1};

// The i >> 5 term adds one every 32 bytes, so the pattern does not simply repeat after 256. With
// seed 1 it starts 1, 8, 15, and byte 32 is 1 + 224 + 1 = 226.
Bytes Pattern(size_t n, unsigned seed) {
    Bytes v(n);
    for (size_t i = 0; i < n; i++) v[i] = uint8_t(seed + i * 7 + (i >> 5));
    return v;
}

mkdata::Font SeedFont(int height) {
    mkdata::Font font;
    font.height = height;
    // Widths cycle through 1 to 5, so glyphs differ in size: character 32 is 3 wide and at height
    // 4 has 12 bytes. Characters outside 32 to 127 keep the defaults of Font.
    for (int c = 32; c < 128; c++) {
        font.width[size_t(c)] = uint8_t(c % 5 + 1);
        font.glyph[size_t(c)] = Pattern(size_t(font.width[size_t(c)]) * size_t(height), unsigned(c));
        // Keeps just the lowest bit, so a glyph pixel is either 0 or 1.
        for (auto &b : font.glyph[size_t(c)]) b &= 1;
    }
    return font;
}

// A few chunks of each kind; the rest sparse.
std::vector<mkdata::GrChunk> SeedChunks(const GrLayout &l, unsigned seed, bool screen) {
    // Every chunk starts sparse; the assignments below replace the few that the seed fills.
    std::vector<mkdata::GrChunk> chunks(size_t(l.chunks), mkdata::GrChunk{{}, true});
    std::vector<mkdata::Picture> pictures(size_t(l.pics));
    // Enters the size in the table and encodes the pixels in one step, so that the two agree.
    // `chunk` must be at least 3 and less than 3 + l.pics.
    auto picture = [&](int chunk, int w, int h) {
        mkdata::Picture p{w, h, Pattern(size_t(w) * size_t(h), seed + unsigned(chunk))};
        pictures[size_t(chunk - 3)] = p;
        chunks[size_t(chunk)] = {mkdata::EncodePicture(p)};
    };
    picture(3, 16, 8);
    picture(4, 320, 40);
    picture(l.latches, 24, 16);
    picture(l.latches + 1, 8, 8);
    picture(l.tile8 - 1, 64, 32);
    // Must come after the last picture() call, because it encodes the sizes collected so far.
    // Pictures not made above keep the default size in the table.
    chunks[0] = {mkdata::EncodePicTable(pictures)};
    chunks[1] = {mkdata::EncodeFont(SeedFont(4))};
    chunks[2] = {mkdata::EncodeFont(SeedFont(9))};
    // 72 tiles of 64 bytes share a single chunk. Each has one colour, t * 3, so a tile drawn from
    // the wrong place shows; the highest is 213.
    std::vector<std::array<uint8_t, 64>> tiles(72);
    for (size_t t = 0; t < tiles.size(); t++) tiles[t].fill(uint8_t(t * 3));
    chunks[size_t(l.tile8)] = {mkdata::EncodeTiles(tiles)};
    chunks[size_t(l.externs)] = {Pattern(768, seed)};  // a palette's worth
    chunks[size_t(l.externs + 1)] = {Pattern(300, seed + 5)};
    if (screen) {
        // A layout without a title chunk gets the screen two places after the first external
        // chunk, clear of the two filled above. 64000 bytes are 320 by 200 pixels.
        const int at = l.screen >= 0 ? l.screen : l.externs + 2;
        chunks[size_t(at)] = {Pattern(64000, seed + 9)};
    }
    return chunks;
}

void HandmadeGraphics(const std::string &out) {
    for (const auto &[layout, dir] : {std::pair{grA, out + "/graphics"}, std::pair{grB, out + "/graphics_b"}}) {
        int n = 0;
        for (bool screen : {false, true}) {
            // The pattern seed is n + 1, so set0 uses 1 without a screen and set1 uses 2 with one.
            // The leading byte holds the options of the run, none here; the graph file comes last
            // in Pack because it may exceed 65535 bytes.
            const auto files = mkdata::WriteGraphicsFiles(SeedChunks(layout, unsigned(n + 1), screen), layout.tile8);
            WriteSeed(dir, "set" + std::to_string(n++), Pack({files.dict, files.head, files.graph}, {0}));
        }
        // A status bar whose size in the table is larger than its chunk.
        {
            auto chunks = SeedChunks(layout, 3, false);
            // The bar is chunk 86 in layout A and 90 in layout B, which makes its table entries 83
            // and 87. The chunk count tells the layouts apart.
            const int bar = layout.chunks == grA.chunks ? 86 : 90;
            std::vector<mkdata::Picture> pictures(size_t(layout.pics));
            pictures[size_t(bar - 3)] = {320, 40, Pattern(320 * 40, 1)};
            // This table replaces the one from SeedChunks and gives a size to the bar alone: 320 *
            // 40 = 12800 pixels, against the 100 bytes put into its chunk on the next line.
            chunks[0] = {mkdata::EncodePicTable(pictures)};
            chunks[size_t(bar)] = {Pattern(100, 2)};
            const auto bad = mkdata::WriteGraphicsFiles(chunks, layout.tile8);
            WriteSeed(dir, "statusbar-larger-than-chunk", Pack({bad.dict, bad.head, bad.graph}, {0}));
        }
        // A header with fewer positions, taken with --ignorenumchunks.
        auto files = mkdata::WriteGraphicsFiles(SeedChunks(layout, 7, false), layout.tile8);
        // A position takes three bytes, so this removes the last ten.
        files.head.resize(files.head.size() - 30);
        WriteSeed(dir, "short-header", Pack({files.dict, files.head, files.graph}, {1}));
    }
}

// ---------------------------------------------------------------------------------------------
// Audio
// ---------------------------------------------------------------------------------------------

// Mode bytes: the two sound modes the effect set is loaded for, in turn (see FuzzAudio).
constexpr uint8_t kAudioModes[] = {0x09, 0x06, 0x02, 0x01};

// The parts of a braced initializer are evaluated left to right, so the three draws for a command
// come in a fixed order and a seed gives the same song with any compiler. The first byte runs from
// 0xA0 to 0xA8 and the last value from 0 to 39.
std::vector<audiowriter::MusicCommand> Song(unsigned seed, int commands) {
    std::mt19937 rng(seed);
    std::vector<audiowriter::MusicCommand> song;
    for (int i = 0; i < commands; i++)
        song.push_back({uint8_t(0xA0 + rng() % 9), uint8_t(rng()), uint16_t(rng() % 40)});
    return song;
}

audiowriter::AudioSet HandmadeAudioSet(const audiowriter::AudioLayout &layout, unsigned seed) {
    std::mt19937 rng(seed);
    audiowriter::AudioSet set;
    set.layout = layout;
    for (int i = 0; i < 6; i++) {
        audiowriter::AdlibSound fx;
        fx.priority = uint16_t(rng() % 100);
        fx.instrument.mChar = uint8_t(rng());
        fx.instrument.mSus = 0x77;
        fx.instrument.cSus = 0x77;
        fx.block = uint8_t(rng() % 8);
        for (int n = 0; n < int(rng() % 30); n++) fx.notes.push_back(uint8_t(rng()));
        set.adlib.push_back(fx);
        set.pc.push_back({uint16_t(rng() % 100), std::vector<uint8_t>(rng() % 20, uint8_t(rng()))});
    }
    // Two songs of different length, 12 and 3 commands, from neighbouring seeds so that their
    // contents differ.
    set.music.push_back(Song(seed, 12));
    set.music.push_back(Song(seed + 1, 3));
    return set;
}

void HandmadeAudio(const std::string &out) {
    for (const auto &[layout, dir] : {std::pair{audiowriter::layoutA, out + "/audio"},
                                      std::pair{audiowriter::layoutB, out + "/audio_b"}}) {
        int n = 0;
        for (uint8_t modes : kAudioModes) {
            // Each mode byte gets a set of its own, from seed 1 for set0 to seed 4 for set3, so
            // the contents change along with the mode.
            const auto files = audiowriter::WriteAudioSet(HandmadeAudioSet(layout, unsigned(n + 1)));
            WriteSeed(dir, "set" + std::to_string(n++), Pack({files.header, files.chunks}, {modes}));
        }
        // A song stored without its length word, beside one with it.
        std::vector<std::vector<uint8_t>> chunks(size_t(layout.chunks()));
        chunks[size_t(layout.musicbase())] = audiowriter::EncodeMusicUnprefixed(Song(9, 5), 7);
        chunks[size_t(layout.musicbase() + 1)] = audiowriter::EncodeMusic(Song(10, 5));
        chunks[size_t(layout.adlibbase())] = std::vector<uint8_t>(10, 1);  // shorter than a header
        const auto files = audiowriter::WriteAudioFiles(chunks);
        WriteSeed(dir, "odd-chunks", Pack({files.header, files.chunks}, {0x02}));
    }
}

// ---------------------------------------------------------------------------------------------
// Splitting a generated data set
// ---------------------------------------------------------------------------------------------

// One seed per map of the set: a header naming only that map, and the map's record and planes.
// ---------------------------------------------------------------------------------------------
// Levels
// ---------------------------------------------------------------------------------------------

// A plane as the map files hold it, expanded; empty when it does not expand to a whole plane.
Plane ExpandPlane(const Bytes &stored, uint16_t tag) {
    // Two bytes of length word and at least one word of data; anything shorter cannot hold a
    // plane.
    if (stored.size() < 4) return {};
    const int expanded = stored[0] | (stored[1] << 8);
    // Rounded up by one word, so an odd size also has room for its last byte.
    std::vector<uint16_t> rlew(size_t(expanded) / 2 + 1);
    if (!CAL_NearFarExpand(stored.data() + 2, int(stored.size() - 2), rlew.data(), expanded)) return {};
    Plane plane(MAPAREA);
    // The inner length has to match a whole plane before the RLEW stage runs. The order matters:
    // an expanded size of 0 leaves rlew[0] at its initial 0 and is turned down here, before
    // expanded - 2 could go negative.
    if (rlew[0] != MAPAREA * 2 || !CA_RLEWexpand(rlew.data() + 1, expanded - 2, plane.data(), MAPAREA * 2, tag))
        return {};
    return plane;
}

// The level target's base: a walled level of one area with the player's start in its middle.
constexpr int kLevelMid = 32, kLevelWindow = 12;  // tiles taken on each side of a start

// A seed of the level target from a map: the tiles around its player start moved onto the
// target's start, as edits of the base level, and a short walk: forward, turning, firing,
// opening. `variant` picks the difficulty and the tics of a frame.
void LevelSeedOfMap(const MapPlanes &map, uint16_t tag, const std::string &dir, const std::string &name,
                    int variant) {
    const Plane walls = ExpandPlane(map.plane[0], tag), objects = ExpandPlane(map.plane[1], tag);
    if (walls.empty() || objects.empty()) return;
    // Takes the first start code, 19 to 22, in row order. A map without one gives no seed, since
    // there is no tile to centre the window on.
    int sx = -1, sy = -1;
    for (int i = 0; i < MAPAREA && sx < 0; i++)
        if (objects[size_t(i)] >= 19 && objects[size_t(i)] <= 22) sx = i % MAPSIZE, sy = i / MAPSIZE;
    if (sx < 0) return;
    // Bits 0-1 are the difficulty and bits 2-3 index kLevelFrameTics: variant 8 is difficulty 0
    // with 4 tics a frame. Higher bits are cut off.
    Bytes seed = {uint8_t(variant & 15)};
    // The low four bits index kPlayKeys and bit 7 releases. Up is held from the start until 0x80,
    // so turning right, firing and opening happen while walking. The 20 events go in one a frame,
    // which leaves room in the 40 frames of a level.
    const uint8_t walk[] = {0, 0, 3, 0x83, 4, 0x84, 5, 0x85, 0x80, 2, 0x82, 0, 7, 4, 0x84, 0x87, 1, 0x81, 5, 0x85};
    seed.push_back(uint8_t(sizeof walk));
    seed.insert(seed.end(), walk, walk + sizeof walk);
    // Packs the five bytes FuzzLevel reads for an edit. Coordinates stay within 32 - 12 = 20 and
    // 32 + 12 = 44, so the mask FuzzLevel puts on them changes nothing.
    auto edit = [&seed](int x, int y, int plane, uint16_t code) {
        seed.insert(seed.end(), {uint8_t(x), uint8_t(y), uint8_t(plane), uint8_t(code), uint8_t(code >> 8)});
    };
    for (int dy = -kLevelWindow; dy <= kLevelWindow; dy++)
        for (int dx = -kLevelWindow; dx <= kLevelWindow; dx++) {
            const int x = sx + dx, y = sy + dy, tx = kLevelMid + dx, ty = kLevelMid + dy;
            // Where the window hangs over the edge of the map no edit is made, and the floor of
            // the base level stays.
            if (x < 0 || y < 0 || x >= MAPSIZE || y >= MAPSIZE) continue;
            const uint16_t wall = walls[size_t(y * MAPSIZE + x)], object = objects[size_t(y * MAPSIZE + x)];
            // The base level is AREABASE floor inside its border, so such tiles need no edit.
            // Leaving them out keeps the seed small; a full window would take 25 * 25 * 2 edits,
            // 6250 bytes.
            if (wall != AREABASE) edit(tx, ty, 0, wall);
            // The edit of the middle tile replaces the base level's start code 20 with the map's
            // own, so the player faces the way the map says.
            if (object || (tx == kLevelMid && ty == kLevelMid)) edit(tx, ty, 1, object);
        }
    WriteSeed(dir, name, seed);
}

// Hand-made levels: the bare base level at every difficulty and frame length, and a room with a
// door, a guard and items to walk into.
void HandmadeLevels(const std::string &out) {
    const std::string dir = out + "/level";
    // Steps of 5 raise both two-bit fields together: 0, 5, 10 and 15 are difficulty 0 to 3 paired
    // with 1, 2, 4 and 10 tics. The zero byte is an empty script, and no edits follow.
    for (int options = 0; options < 16; options += 5) WriteSeed(dir, "bare" + std::to_string(options), {uint8_t(options), 0});
    // 0x06 is difficulty 2 with 2 tics a frame. The next 6 is the script length and must match the
    // bytes listed after it: up twice, space down and up, control down and up. Bytes beyond that
    // count would be read as edits.
    Bytes room = {0x06, 6, 0, 0, 5, 0x85, 4, 0x84};
    auto edit = [&room](int x, int y, int plane, uint16_t code) {
        room.insert(room.end(), {uint8_t(x), uint8_t(y), uint8_t(plane), uint8_t(code), uint8_t(code >> 8)});
    };
    for (int x = 28; x <= 36; x++) edit(x, 28, 0, x == 32 ? 90 : 1);  // a wall with a door ahead
    edit(32, 26, 1, 108);  // a guard standing behind it
    edit(31, 31, 1, 47);   // food, a clip, treasure beside the start
    edit(33, 31, 1, 49);
    edit(32, 30, 1, 52);
    WriteSeed(dir, "door-guard-items", room);
}

// ---------------------------------------------------------------------------------------------
// Digitized sounds
// ---------------------------------------------------------------------------------------------

// Page files of few walls and sprites and sounds of assorted lengths (a part page, exactly one
// page, one byte more, past 64 KiB), each at one of the rates the target converts to.
void HandmadeDigi(const std::string &out) {
    const std::string dir = out + "/digi";
    static constexpr size_t lengths[] = {1, 300, 4096, 4097, 9000, 70000};
    // `rate` is an index into the table of eight rates in FuzzDigi, not a frequency; 7 selects
    // 192000.
    for (int rate = 0; rate < 8; rate++) {
        mkdata::PageFileContent content;
        content.walls.push_back(mkdata::WallTexture{});
        content.sprites.push_back(Blob(unsigned(rate), 30, 33));
        // Rates 0 to 6 get 1, 2, 3, 4, 1, 2 and 3 sounds; the last rate gets every length.
        const size_t count = rate == 7 ? std::size(lengths) : 1 + size_t(rate) % 4;
        for (size_t i = 0; i < count; i++) {
            // Each rate starts at a different place in the list and wraps round: rate 3 gets 4097,
            // 9000, 1 and 300 bytes. The 70000-byte sound is left to rate 7, which keeps the other
            // seeds small.
            const size_t length = lengths[(size_t(rate) + i) % (rate == 7 ? std::size(lengths) : 5)];
            content.sounds.push_back({Pattern(length, unsigned(rate + i))});
        }
        Bytes seed = {uint8_t(rate)};
        const Bytes file = mkdata::WritePageFile(content);
        seed.insert(seed.end(), file.begin(), file.end());
        WriteSeed(dir, "sounds-rate" + std::to_string(rate), seed);
    }
}

int SplitMaps(const std::string &set, const std::string &ext, const std::string &out) {
    Bytes head, data;
    // A set without map files counts as no seeds and not as an error, so the other split steps
    // still run. The remaining Split functions do the same.
    if (!ReadWhole(set + "/maphead." + ext, head) || !ReadWhole(set + "/gamemaps." + ext, data))
        return 0;
    if (head.size() < 2 + 4 * NUMMAPS) return 0;
    ByteCursor cur(head.data(), head.size());
    const uint16_t tag = cur.u16();
    int made = 0;
    for (int slot = 0; slot < NUMMAPS; slot++) {
        // Read before any `continue`, since the cursor has to move on four bytes for each slot,
        // used or empty.
        const int32_t pos = cur.s32();
        if (pos < 0 || size_t(pos) + 38 > data.size()) continue;
        ByteCursor rec(data.data() + pos, 38);
        MapPlanes map;
        // The `break` below leaves just the loop over the planes, so this flag carries the result
        // out and drops the whole map when one plane lies outside the data file.
        bool fits = true;
        int32_t starts[3];
        for (int32_t &s : starts) s = rec.s32();
        for (int p = 0; p < 3; p++) {
            const uint16_t length = rec.u16();
            if (starts[p] < 0 || size_t(starts[p]) + length > data.size()) {
                fits = false;
                break;
            }
            map.plane[p].assign(data.begin() + starts[p], data.begin() + starts[p] + length);
        }
        if (!fits) continue;
        // One byte more than the stored field, so a name that fills all 16 bytes still ends in a
        // zero.
        char name[17] = {};
        // The name follows 12 bytes of positions, 6 of lengths and 4 of width and height: offset
        // 22.
        std::memcpy(name, data.data() + pos + 22, 16);
        map.name = name;
        // The planes are copied still compressed, so the new header has to carry the set's own
        // tag. The map moves to slot 0 and its old slot number lives on in the file name. `name`
        // is a buffer of this pass, which is long enough because MapFiles copies it here.
        WriteSeed(out + "/maps", ext + "-map" + std::to_string(slot), Pack(MapFiles({map}, tag)));
        if (slot % 4 == 0) LevelSeedOfMap(map, tag, out + "/level", ext + "-map" + std::to_string(slot), slot);
        made++;
    }
    return made;
}

// The chunks of a set's audio files as separate byte strings.
std::vector<Bytes> AudioChunks(const Bytes &head, const Bytes &data) {
    std::vector<Bytes> chunks;
    ByteCursor cur(head.data(), head.size());
    std::vector<uint32_t> pos;
    while (cur.has(4)) pos.push_back(cur.u32());
    // A chunk lies between two neighbouring positions, so n positions make n - 1 chunks: 0, 10,
    // 10, 25 give sizes 10, 0 and 15. A pair that runs backwards or past the data yields an empty
    // chunk, so the chunks after it keep their numbers.
    for (size_t i = 0; i + 1 < pos.size(); i++) {
        const uint32_t from = pos[i], to = pos[i + 1];
        chunks.push_back(from <= to && to <= data.size() ? Bytes(data.begin() + from, data.begin() + to) : Bytes{});
    }
    return chunks;
}

// Seeds of the audio files: all effects without songs, and single songs.
int SplitAudio(const std::string &set, const std::string &ext, const std::string &out) {
    Bytes head, data;
    if (!ReadWhole(set + "/audiohed." + ext, head) || !ReadWhole(set + "/audiot." + ext, data)) return 0;
    const auto &layout = ext == "avl" ? audiowriter::layoutB : audiowriter::layoutA;
    const std::string dir = out + (ext == "avl" ? "/audio_b" : "/audio");
    const std::vector<Bytes> chunks = AudioChunks(head, data);
    // The iterators and indexes below reach up to the layout's chunk count, so a set with fewer
    // chunks has to be turned down here.
    if (int(chunks.size()) < layout.chunks()) return 0;
    int made = 0;
    std::vector<Bytes> effects(chunks.begin(), chunks.begin() + layout.musicbase());
    // Puts the song chunks back as empty ones, so the header still has a position for every chunk
    // of the layout.
    effects.resize(size_t(layout.chunks()));
    auto files = audiowriter::WriteAudioFiles(effects);
    WriteSeed(dir, ext + "-effects", Pack({files.header, files.chunks}, {0x09}));
    made++;
    // Takes every fourth song, each alone at its own chunk number with all other chunks empty.
    for (int m = 0; m < layout.musiccount; m += 4) {
        std::vector<Bytes> song(size_t(layout.chunks()));
        song[size_t(layout.musicbase() + m)] = chunks[size_t(layout.musicbase() + m)];
        files = audiowriter::WriteAudioFiles(song);
        WriteSeed(dir, ext + "-song" + std::to_string(m), Pack({files.header, files.chunks}, {0x02}));
        made++;
    }
    return made;
}

// Seeds of the page file: two walls, a group of eight sprites, two sound pages and the
// sound-info page, as the set stores them.
int SplitPageFile(const std::string &set, const std::string &ext, const std::string &out) {
    Bytes file;
    if (!ReadWhole(set + "/vswap." + ext, file) || file.size() < 6) return 0;
    ByteCursor cur(file.data(), file.size());
    const int n = cur.u16(), sprites = cur.u16(), sounds = cur.u16();
    // One entry more than there are pages. It is set to the file size below, so the end of the
    // last page is found like any other.
    std::vector<uint32_t> pos(size_t(n) + 1);
    std::vector<uint16_t> len(static_cast<size_t>(n));
    for (int i = 0; i < n; i++) pos[size_t(i)] = cur.u32();
    for (int i = 0; i < n; i++) len[size_t(i)] = cur.u16();
    // Checked after both tables are read, so cur.ok also covers a file that ends inside them. The
    // bounds keep the order of walls, sprites and sounds and leave the last page for the
    // sound-info page.
    if (!cur.ok || n < 2 || sprites > sounds || sounds > n - 1) return 0;
    pos[size_t(n)] = uint32_t(file.size());
    auto page = [&](int i) {
        mkdata::RawPage p;
        // Position 0 marks a sparse page, since the header occupies the start of the file.
        if (pos[size_t(i)] == 0) {
            p.sparse = true;
            return p;
        }
        // When the following page is sparse there is no position to end at, and the page's stored
        // length is used. A range outside the file gives a page without data that is not marked
        // sparse.
        const uint32_t end = pos[size_t(i) + 1] ? pos[size_t(i) + 1] : pos[size_t(i)] + len[size_t(i)];
        if (end >= pos[size_t(i)] && end <= file.size())
            p.data.assign(file.begin() + pos[size_t(i)], file.begin() + end);
        return p;
    };
    int made = 0;
    // The step spreads at most eight groups over all sprites: 436 shapes give 436 / 64 + 1 = 7, so
    // groups 0, 7, ... 49. With 40 shapes the step is 1 and five groups are made.
    for (int group = 0; sprites + group * 8 < sounds && made < 8; group += (sounds - sprites) / 64 + 1) {
        mkdata::RawPageFile raw;
        for (int w = 0; w < 2 && w < sprites; w++) raw.pages.push_back(page(w));
        // Taken from the pages really added, since a set may have fewer than two walls; the sound
        // start is found the same way after the sprites.
        raw.spriteStart = uint16_t(raw.pages.size());
        for (int s = sprites + group * 8; s < sprites + group * 8 + 8 && s < sounds; s++) raw.pages.push_back(page(s));
        raw.soundStart = uint16_t(raw.pages.size());
        // The bound n - 1 keeps the sound-info page out of the sounds, because the line after
        // appends it as the last page. It is copied as it stands, so its list still describes the
        // recordings of the full set.
        for (int k = sounds; k < sounds + 2 && k < n - 1; k++) raw.pages.push_back(page(k));
        raw.pages.push_back(page(n - 1));
        WriteSeed(out + "/pagefile", ext + "-sprites" + std::to_string(group), mkdata::WritePageFile(raw));
        made++;
    }
    return made;
}

// Seeds of the graphics files: the size table, the fonts, the tiles and a group of other chunks
// with their coded bytes as the set stores them; every other chunk sparse.
int SplitGraphics(const std::string &set, const std::string &ext, const std::string &out) {
    Bytes dict, head, graph;
    if (!ReadWhole(set + "/vgadict." + ext, dict) || !ReadWhole(set + "/vgahead." + ext, head) ||
        !ReadWhole(set + "/vgagraph." + ext, graph))
        return 0;
    const GrLayout &layout = ext == "avl" ? grB : grA;
    const std::string dir = out + (ext == "avl" ? "/graphics_b" : "/graphics");
    const uint8_t options = ext == "qv3" ? 2 : ext == "qv1" ? 4 : 0;
    const size_t count = head.size() / 3;
    std::vector<int64_t> pos(count);
    for (size_t i = 0; i < count; i++) {
        const uint32_t v = uint32_t(head[3 * i] | (head[3 * i + 1] << 8) | (head[3 * i + 2] << 16));
        // 0xFFFFFF marks a sparse chunk. Signed 64-bit positions let -1 stand for it and compare
        // cleanly with file sizes.
        pos[i] = v == 0xFFFFFF ? -1 : int64_t(v);
    }
    // Finds a chunk's bytes by going to the next position that is not sparse: with 0, sparse, 50
    // chunk 0 has bytes 0 to 49 and chunk 1 none. The last position only marks the end, so it has
    // no chunk of its own.
    auto coded = [&](size_t c) {
        if (c + 1 >= count || pos[c] < 0) return Bytes{};
        size_t next = c + 1;
        while (next < count && pos[next] < 0) next++;
        const int64_t end = next < count ? pos[next] : int64_t(graph.size());
        if (end < pos[c] || end > int64_t(graph.size())) return Bytes{};
        return Bytes(graph.begin() + pos[c], graph.begin() + end);
    };
    int made = 0;
    // Each seed keeps six chunks and the next one starts 14 further on, at 3, 17, 31 and so on,
    // for at most twelve seeds.
    for (int first = 3; first < layout.chunks && made < 12; first += 14) {
        std::vector<size_t> keep = {0, 1, 2, size_t(layout.tile8)};
        for (int c = first; c < first + 6 && c < layout.chunks; c++) keep.push_back(size_t(c));
        Bytes newhead, newgraph;
        for (size_t c = 0; c < count; c++) {
            Bytes bytes;
            if (std::find(keep.begin(), keep.end(), c) != keep.end()) bytes = coded(c);
            // Uses the size before this chunk's bytes are added, which is where they will start.
            // The last entry gets the final size even though it has no bytes, because the chunk
            // kept last needs an end position.
            const uint32_t at = bytes.empty() && c + 1 < count ? 0xFFFFFF : uint32_t(newgraph.size());
            newhead.push_back(uint8_t(at));
            newhead.push_back(uint8_t(at >> 8));
            newhead.push_back(uint8_t(at >> 16));
            newgraph.insert(newgraph.end(), bytes.begin(), bytes.end());
        }
        // The coded bytes were not decoded, so they fit only the set's own dictionary, which goes
        // into the seed unchanged.
        WriteSeed(dir, ext + "-chunks" + std::to_string(first), Pack({dict, newhead, newgraph}, {options}));
        made++;
    }
    return made;
}

#if BUILD_A
// Seeds of the article layout: every article of a build A set, as its chunk expands.
int SplitArticles(const std::string &set, const std::string &ext, const std::string &out) {
    if (ext != "qv1" && ext != "qv3" && ext != "qv6") return 0;
    char here[4096];
    // The set is loaded from inside its directory, and `here` is kept as the way back. A relative
    // set path works each time because it is entered from `here`.
    if (!getcwd(here, sizeof here) || chdir(set.c_str()) != 0) return 0;
    std::strcpy(graphext, ext.c_str());
    numEpisodesMissing = ext == "qv6" ? 0 : ext == "qv3" ? 3 : 5;
    int made = 0;
    // Turns a Quit during loading into an exception, so a set that cannot be read ends at the
    // catch below and the seeds made so far are still counted.
    QuitHook = fuzzentry::ThrowQuit;
    try {
        CAL_SetupGrFile();
        for (int chunk : {int(CHUNK_HELPART), int(CHUNK_ENDART1), CHUNK_ENDART1 + 1, CHUNK_ENDART1 + 2,
                          CHUNK_ENDART1 + 3, CHUNK_ENDART1 + 4, CHUNK_ENDART1 + 5}) {
            if (GRFILEPOS(size_t(chunk)) < 0 || chunk >= NUMCHUNKS) continue;
            CA_CacheGrChunk(chunk);
            if (!grsegs[chunk]) continue;
            // WriteSeed needs the starting directory, as `out` may be relative. The set's
            // directory is entered again afterwards for the next chunk.
            if (chdir(here) != 0) break;
            WriteSeed(out + "/article", ext + "-article" + std::to_string(chunk),
                      Bytes(grsegs[chunk], grsegs[chunk] + grsegsize[chunk]));
            made++;
            if (chdir(set.c_str()) != 0) break;
            CA_UnCacheGrChunk(chunk);
        }
    } catch (const fuzzentry::QuitCalled &) {
    }
    // Reached with or without a Quit. The hook has to be cleared here, since nothing catches its
    // exception outside the try block.
    QuitHook = nullptr;
    CAL_ShutdownGrFile();
    if (chdir(here) != 0) return made;
    numEpisodesMissing = 0;
    return made;
}
#endif
// ---------------------------------------------------------------------------------------------
// Configuration
// ---------------------------------------------------------------------------------------------

// Configuration files as the game writes them: the compiled-in settings, and settings that
// differ from them in every field (long names, seven-digit scores, a won game of build B);
// then the second cut short and lengthened, whose length picks the devices.
void HandmadeConfig(const std::string &out) {
    char scratch[] = "/tmp/talvorn-seeds-XXXXXX";
    if (!mkdtemp(scratch)) exit(1);
    std::snprintf(configname, sizeof configname, "%s", "config.seed");
    // Has the game's own writer save the current settings into the scratch directory and returns
    // the bytes. The working directory changes just around WriteConfig; the file is read back by
    // its absolute path.
    auto written = [&] {
        const std::string path = std::string(scratch) + "/" + configname;
        const std::filesystem::path back = std::filesystem::current_path();
        std::filesystem::current_path(scratch);
        WriteConfig();
        std::filesystem::current_path(back);
        Bytes bytes;
        if (!ReadWhole(path, bytes)) exit(1);
        return bytes;
    };
    // Scores and controls are put at their defaults before the first write, which the "defaults"
    // seed depends on.
    ResetHighScores();
    SetDefaultControls();
    const Bytes defaults = written();

    for (int i = 0; i < MaxScores; i++) {
        std::snprintf(Scores[i].name, sizeof Scores[i].name, "%s%d",
                      i == 0 ? "A name that runs to the very last of its fifty-seven c" : "Name ", i);
        // Keeps the scores apart and falling: 9999999, 8765432, 7530865 and so on.
        Scores[i].points = 9999999 - 1234567 * i;
        Scores[i].reached = uint16_t(i == 1 ? 21 : 2 + i);
        Scores[i].episode = uint16_t(i % 6);
    }
    SoundMode = SFX_PC;
    DigiMode = DIGI_PC;
    mouseenabled = true;
    for (int i = 0; i < 4; i++) dirscan[i] = 97 + i;
    for (int i = 0; i < NUMBUTTONS; i++) buttonscan[i] = 282 + i;
    for (int i = 0; i < 4; i++) buttonmouse[i] = 17 - i;
    // Runs from -1 to 17 and starts over at i = 19, so the last entry is 31 % 19 - 1 = 11.
    for (int i = 0; i < 32; i++) buttonjoy[i] = i % 19 - 1;
    viewsize = 12;
    mouseadjustment = 8;
    const Bytes changed = written();
    std::filesystem::remove_all(scratch);
    // The scores and controls are globals of the process, so they go back to their defaults once
    // the bytes are taken.
    ResetHighScores();
    SetDefaultControls();

    for (const char *dir : {"/config", "/config_b"}) {
        WriteSeed(out + dir, "defaults", defaults);
        WriteSeed(out + dir, "every-field", changed);
        // The cut takes 300 bytes without a check, so the written configuration must be at least
        // that long.
        WriteSeed(out + dir, "cut", Bytes(changed.begin(), changed.begin() + 300));
        for (int extra = 1; extra <= 3; extra++) {
            Bytes longer = changed;
            // Adds one to three bytes of 0xEE. The contents before them stay equal, so these seeds
            // differ from "every-field" by length.
            longer.resize(longer.size() + size_t(extra), 0xEE);
            WriteSeed(out + dir, "devices" + std::to_string(extra), longer);
        }
    }
}

}  // namespace

// Picks the mode by its name and its argument count, so a known mode with the wrong count ends at
// the usage text. Status 1 means a directory or file could not be handled, 2 a wrong call or an
// unknown reader.
int main(int argc, char **argv) {
    if (argc == 3 && std::strcmp(argv[1], "handmade") == 0) {
        HandmadeMaps(argv[2]);
        HandmadeAudio(argv[2]);
        HandmadePageFile(argv[2]);
        HandmadeGraphics(argv[2]);
        HandmadeConfig(argv[2]);
        HandmadeLevels(argv[2]);
        HandmadeDigi(argv[2]);
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "saves") == 0) {
        char scratch[] = "/tmp/talvorn-seeds-XXXXXX";
        char here[4096];
        // Building the saves writes fixture map files into the working directory, so that happens
        // in a scratch directory. The tool returns to `here` before WriteSeed, because OUT may be
        // a relative path.
        if (!mkdtemp(scratch) || !getcwd(here, sizeof here) || chdir(scratch) != 0) return 1;
        const auto saves = fuzzentry::SaveGameSeeds();
        if (chdir(here) != 0) return 1;
        std::filesystem::remove_all(scratch);
        for (size_t i = 0; i < saves.size(); i++) WriteSeed(argv[2], "save" + std::to_string(i), saves[i]);
        return 0;
    }
    if (argc == 5 && std::strcmp(argv[1], "split") == 0) {
        const int maps = SplitMaps(argv[2], argv[3], argv[4]);
        const int pages = SplitPageFile(argv[2], argv[3], argv[4]);
        const int graphics = SplitGraphics(argv[2], argv[3], argv[4]);
        const int audio = SplitAudio(argv[2], argv[3], argv[4]);
#if BUILD_A
        const int articles = SplitArticles(argv[2], argv[3], argv[4]);
#else
        const int articles = 0;
#endif
        printf("%s: seeds of %d maps, %d page files, %d graphics sets, %d audio sets, %d articles\n", argv[2],
               maps, pages, graphics, audio, articles);
        return 0;
    }
    if (argc >= 4 && std::strcmp(argv[1], "outcome") == 0) {
        for (const auto &reader : fuzzentry::readers) {
            if (std::strcmp(reader.name, argv[2]) != 0) continue;
            // The entries write the data files into the working directory.
            char scratch[] = "/tmp/talvorn-outcome-XXXXXX";
            if (!mkdtemp(scratch)) return 1;
            for (int i = 3; i < argc; i++) {
                Bytes input;
                // Read before the change of directory, so relative file names work. A file that
                // cannot be opened is passed over and gets no output line.
                if (!ReadWhole(argv[i], input)) continue;
                char here[4096];
                if (!getcwd(here, sizeof here) || chdir(scratch) != 0) return 1;
                const auto outcome = reader.run(input.data(), input.size());
                if (chdir(here) != 0) return 1;
                // One line an input with tabs between the fields: the name, "quit" or "ok", the
                // message, and a last field just when something was left behind after the
                // shutdown.
                printf("%s\t%s\t%s%s\n", argv[i], outcome.quit ? "quit" : "ok", outcome.message.c_str(),
                       outcome.leftover.empty() ? "" : ("\tLEFT BEHIND: " + outcome.leftover).c_str());
            }
            std::filesystem::remove_all(scratch);
            return 0;
        }
        fprintf(stderr, "fuzz-seeds: no reader %s\n", argv[2]);
        return 2;
    }
    fprintf(stderr, "usage: fuzz-seeds handmade OUT | split SETDIR EXT OUT | outcome READER FILE... | saves OUT\n");
    return 2;
}
