// Editable source trees: an unpacked set edited with other tools packs into a set the game and
// check accept; bad sources name their file and rule and write nothing.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "checkfiles.h"
#include "dataset.h"
#include "palette.h"
#include "midi.h"
#include "srctree.h"
#include "talvorn.h"
#include "tiled_encode.h"

using namespace mkdata;
namespace fs = std::filesystem;

namespace {

// Both the extension of the packed files, as in "maphead.qv1", and the name of the set's folder
// inside an unpacked tree, so one build tests one set.
const char *SetName() { return BUILD_A ? "qv1" : "avl"; }

// Generating and unpacking a set happens once for the whole suite. Tests may read root/data and
// root/src directly, but they must edit only what Copy() returns, because every later test starts
// from the same source tree.
class SourceTree : public ::testing::Test {
  protected:
    // Static because the suite-wide setup and teardown are static and have no fixture object to
    // store it in.
    static inline std::string root;

    static void SetUpTestSuite() {
        // mkdtemp writes the chosen name over the six X's, so this has to be a writable array
        // rather than a pointer to a literal.
        char pattern[] = "/tmp/talvorn-srctree-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        SetInfo set;
        ASSERT_TRUE(FindSet(SetName(), set));
        std::string log;
        ASSERT_TRUE(GenerateSet(set, root + "/data", log)) << log;
        ASSERT_TRUE(UnpackDir(root + "/data", root + "/src", log)) << log;
    }
    static void TearDownTestSuite() {
        // The error_code overload reports a failed removal through ec instead of throwing out of
        // the teardown.
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // A copy of the unpacked tree for one test to change.
    std::string Copy() {
        // The counter goes up before use, so the folders are edit1, edit2 and so on. A name used
        // twice would make fs::copy meet files that already exist, which it treats as an error
        // without an overwrite option.
        const std::string dir = root + "/edit" + std::to_string(++copies_);
        fs::copy(root + "/src", dir, fs::copy_options::recursive);
        return dir;
    }
    // PackDir takes the tree itself, while the manifest, walls, maps and sounds lie one level down
    // in the set's folder. Edits therefore go through this path and packs through the bare tree.
    std::string Set(const std::string &tree) { return tree + "/" + SetName(); }

    // 256 colours of three bytes each, so colour i starts at pal_[3 * i].
    uint8_t pal_[768];
    // Static because GoogleTest builds a new fixture object for each test; a plain member would
    // start again from 0 and hand out edit1 twice.
    static inline int copies_ = 0;
    void SetUp() override { PaletteRgb8(BUILD_A, pal_); }
};

// A missing or malformed file makes parse throw, which GoogleTest reports as a failure of the
// running test.
nlohmann::json ReadJson(const std::string &path) {
    std::ifstream in(path);
    return nlohmann::json::parse(in);
}

// The temporary stream is closed at the end of the statement, so the whole text is in the file
// before a following PackDir reads it.
void WriteJson(const std::string &path, const nlohmann::json &j) { std::ofstream(path) << j.dump(); }

// Nothing is changed here, so the test reads the shared tree without taking a copy.
TEST_F(SourceTree, TiledMapsHoldTheDocumentedStructure) {
    const nlohmann::json map = ReadJson(Set(root + "/src") + "/maps/map00.tmj");
    EXPECT_EQ(map["type"], "map");
    EXPECT_EQ(map["orientation"], "orthogonal");
    EXPECT_EQ(map["width"], 64);
    EXPECT_EQ(map["height"], 64);
    EXPECT_EQ(map["tilewidth"], 16);
    EXPECT_EQ(map["infinite"], false);
    ASSERT_EQ(map["layers"].size(), 3u);
    for (const auto &layer : map["layers"]) {
        EXPECT_EQ(layer["type"], "tilelayer");
        EXPECT_EQ(layer["width"], 64);
        // One entry for each cell, 64 * 64 = 4096.
        EXPECT_EQ(layer["data"].size(), 4096u);
    }
    EXPECT_EQ(map["layers"][0]["name"], "walls");
    EXPECT_EQ(map["layers"][1]["name"], "objects");
    // Object gids lie in the second tileset; the player's start is among them.
    int starts = 0;
    for (const auto &v : map["layers"][1]["data"]) {
        const int gid = v.get<int>();
        // 0 is an empty cell. The second tileset begins at kObjectGidBase + 1, so the base value
        // itself would still belong to the wall tileset and is refused.
        EXPECT_TRUE(gid == 0 || gid > kObjectGidBase) << gid;
        // Four neighbouring gids, base + 19 to base + 22, all count as a player start; the map
        // must hold exactly one of them.
        if (gid >= kObjectGidBase + 19 && gid <= kObjectGidBase + 22) starts++;
    }
    EXPECT_EQ(starts, 1);
    ASSERT_EQ(map["tilesets"].size(), 2u);
    EXPECT_EQ(map["tilesets"][0]["firstgid"], 1);
    EXPECT_EQ(map["tilesets"][1]["firstgid"], kObjectGidBase + 1);
    for (const auto &ts : map["tilesets"]) {
        EXPECT_EQ(ts["tilecount"], kTilesetCodes);
        // The columns must fill the image exactly, leaving no room for margins or spacing between
        // tiles.
        EXPECT_EQ(ts["columns"].get<int>() * ts["tilewidth"].get<int>(), ts["imagewidth"].get<int>());
        // The image name is resolved against the folder of the map, as Tiled does with relative
        // paths.
        EXPECT_TRUE(fs::exists(Set(root + "/src") + "/maps/" + ts["image"].get<std::string>()));
    }
    // The name property is the map's own.
    Bytes mh, gm;
    // The expected name comes from the generated binary files, not from the unpacked tree, so the
    // check compares the two sides of the unpacking.
    ASSERT_TRUE(ReadFileBytes(root + "/data/maphead." + std::string(SetName()), mh));
    ASSERT_TRUE(ReadFileBytes(root + "/data/gamemaps." + std::string(SetName()), gm));
    std::vector<MapPlanes> maps;
    std::vector<bool> present;
    std::string error;
    ASSERT_TRUE(ReadMapFiles(mh, gm, maps, present, error));
    EXPECT_EQ(map["properties"][0]["name"], "name");
    EXPECT_EQ(map["properties"][0]["value"], maps[0].name);
}

// Goes the whole way round: edit the sources, pack them, run the checker over the result, then
// unpack again and look for both edits.
TEST_F(SourceTree, EditedWallAndMapPackIntoASetThatCheckAccepts) {
    const std::string tree = Copy(), set = Set(tree);
    // A wall gets a stripe of colour 40; a wall tile of map 0 becomes another wall.
    IndexedImage wall = ReadIndexedPng(set + "/walls/wall000.png", pal_);
    // Texels are stored row by row, so row 10 covers indices 640 to 703.
    for (int x = 0; x < 64; x++) wall.index[size_t(10 * 64 + x)] = 40;
    WriteIndexedPng(set + "/walls/wall000.png", wall, pal_);
    nlohmann::json map = ReadJson(set + "/maps/map00.tmj");
    auto &walls = map["layers"][0]["data"];
    // Holds the index of the changed cell and also ends the loop once it is nonzero. 0 stands for
    // "no cell changed", which the assertion below turns into a failure.
    size_t changed = 0;
    for (size_t i = 0; i < walls.size() && !changed; i++)
        if (walls[i] == 1) walls[i] = 2, changed = i;
    ASSERT_NE(changed, 0u);
    WriteJson(set + "/maps/map00.tmj", map);

    const std::string out = tree + "/packed";
    std::string log;
    ASSERT_TRUE(PackDir(tree, out, log)) << log;
    std::vector<Problem> problems;
    std::vector<std::string> found;
    CheckDir(out, problems, found);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : FormatProblem(problems[0]));
    // An empty problem list alone would also result from a folder in which nothing was recognised,
    // so something must have been found as well.
    ASSERT_FALSE(found.empty());

    // Being accepted does not show that the edits arrived. Unpacking the packed set brings them
    // back out of the binary form for comparison.
    ASSERT_TRUE(UnpackDir(out, tree + "/again", log)) << log;
    // Compares the full index array, so a change to any texel outside the stripe fails too.
    EXPECT_EQ(ReadIndexedPng(Set(tree + "/again") + "/walls/wall000.png", pal_).index, wall.index);
    EXPECT_EQ(ReadJson(Set(tree + "/again") + "/maps/map00.tmj")["layers"][0]["data"][changed], 2);
}

TEST_F(SourceTree, SoundsOfAnyRateDepthAndChannelsAreResampled) {
    const std::string tree = Copy(), set = Set(tree);
    SF_INFO info{};
    // Rate, channel count and sample width all differ from the packed form, which is read below as
    // single 8-bit samples at 7042 Hz.
    info.samplerate = 22050;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE *f = sf_open((set + "/sounds/digi00.wav").c_str(), SFM_WRITE, &info);
    ASSERT_NE(f, nullptr);
    // The 22050 values are 11025 interleaved left and right pairs, and 11025 / 22050 Hz is 0.5 s.
    std::vector<short> frames(22050);  // half a second of a 440 Hz tone, both channels
    for (size_t i = 0; i < frames.size() / 2; i++)
        frames[2 * i] = frames[2 * i + 1] = short(16000 * std::sin(2 * M_PI * 440 * double(i) / 22050));
    // sf_writef_short counts frames, not single samples, hence 11025 for a buffer of 22050 values.
    ASSERT_EQ(sf_writef_short(f, frames.data(), 11025), 11025);
    // Closing completes the WAV header and flushes the data, so it has to come before the pack.
    sf_close(f);

    std::string log;
    ASSERT_TRUE(PackDir(tree, tree + "/packed", log)) << log;
    Bytes vswap;
    ASSERT_TRUE(ReadFileBytes(tree + "/packed/vswap." + std::string(SetName()), vswap));
    PageFileView view;
    ASSERT_TRUE(ReadPageFile(vswap, view, log)) << log;
    // The last page is the table of sounds, with four bytes for each: start page and length, both
    // 16-bit with the low byte first.
    const Bytes &infoPage = view.pages[size_t(view.chunks - 1)];
    // Sound 0 takes the first four bytes. A length stored as 0xC1, 0x0D reads as 193 + 13 * 256 =
    // 3521.
    const int start = infoPage[0] | (infoPage[1] << 8), length = infoPage[2] | (infoPage[3] << 8);
    EXPECT_NEAR(length, 3521, 2);  // 0.5 s at 7042 Hz
    // The limits start reversed so that the first sample sets both. With no samples, hi - lo would
    // be -255 and the swing check would fail.
    int lo = 255, hi = 0;
    // The start page in the table counts from soundStart, not from the beginning of the file.
    for (uint8_t s : view.pages[size_t(view.soundStart + start)]) lo = std::min(lo, int(s)), hi = std::max(hi, int(s));
    // The source peak of 16000 divided by 256 gives about 62 steps in 8 bits, so the full swing
    // should be near 125.
    EXPECT_GT(hi - lo, 90);   // the tone's swing of about +-62 survives
    EXPECT_LT(hi - lo, 140);  // and does not clip
}

// A FIFO in place of a source: reading it would wait for a writer that never comes.
void Fifo(const std::string &path) {
    // mkfifo fails if the path exists, so the regular file has to go first.
    fs::remove(path);
    // A failed ASSERT returns only from this helper, not from the test that called it; the loop
    // over the cases checks HasFatalFailure for that reason.
    ASSERT_EQ(mkfifo(path.c_str(), 0644), 0) << path;
}

// One way to break a tree. Both file and message must appear in the pack's log, so a rejection for
// some other reason does not pass as this one.
struct BadSource {
    const char *what;
    // Receives the set's folder, not the tree root, and the 768-byte game palette for writing
    // images.
    std::function<void(const std::string &set, const uint8_t *pal)> spoil;
    const char *file, *message;
};

// Each case breaks one source of an otherwise good tree. The pack must then fail, name the file
// and the rule, and leave no output folder.
TEST_F(SourceTree, BadSourcesNameTheirFileAndRuleAndWriteNothing) {
    // The size cases stretch existing files with resize_file. For example, (4u << 20) + 1 is
    // 4194305 bytes, one more than 4 MiB.
    const std::vector<BadSource> cases = {
        {"wall of the wrong size",
         [](const std::string &s, const uint8_t *pal) {
             // Index 1 is an ordinary palette colour, which leaves the 32 by 64 size as the only
             // broken rule.
             WriteIndexedPng(s + "/walls/wall003.png", {32, 64, std::vector<int>(32 * 64, 1)}, pal);
         },
         "walls/wall003.png", "must be 64 by 64 pixels"},
        {"colour outside the palette",
         [](const std::string &s, const uint8_t *pal) {
             uint8_t odd[768];
             std::copy(pal, pal + 768, odd);
             // Only entry 5 differs from the game palette. An image written with this palette and
             // filled with index 5 shows #010203 everywhere, so the first bad pixel is at (0, 0).
             odd[5 * 3] = 1, odd[5 * 3 + 1] = 2, odd[5 * 3 + 2] = 3;
             bool inPalette = false;
             // Makes sure that the game palette really lacks this colour, since otherwise the
             // image would be valid and the case would prove nothing.
             for (int i = 0; i < 256; i++) inPalette |= pal[i * 3] == 1 && pal[i * 3 + 1] == 2 && pal[i * 3 + 2] == 3;
             ASSERT_FALSE(inPalette);
             WriteIndexedPng(s + "/sprites/sprite002.png", {64, 64, std::vector<int>(64 * 64, 5)}, odd);
         },
         "sprites/sprite002.png", "colour #010203 at (0, 0) is not in the game palette"},
        {"transparency in a wall",
         [](const std::string &s, const uint8_t *pal) {
             // Index -1 stands for a clear texel, which sprites may have and walls may not.
             WriteIndexedPng(s + "/walls/wall001.png", {64, 64, std::vector<int>(64 * 64, -1)}, pal);
         },
         "walls/wall001.png", "only sprites have clear texels"},
        {"missing file", [](const std::string &s, const uint8_t *) { fs::remove(s + "/sprites/sprite003.png"); },
         "sprites/sprite003.png", "missing"},
        {"missing chunk",
         [](const std::string &s, const uint8_t *) {
             std::ifstream in(s + "/manifest.txt");
             std::string text, line;
             // Copies every line but the one for wall 3. The space at the end of the prefix keeps
             // "wall 30" and its like in the manifest.
             while (std::getline(in, line))
                 if (line.rfind("wall 3 ", 0) != 0) text += line + "\n";
             in.close();
             std::ofstream(s + "/manifest.txt") << text;
         },
         "manifest.txt", "wall 3 is missing"},
        {"map without a player start",
         [](const std::string &s, const uint8_t *) {
             nlohmann::json map = ReadJson(s + "/maps/map00.tmj");
             // Every start gid becomes 0, the empty cell, so the map stays well formed and lacks
             // only its start.
             for (auto &v : map["layers"][1]["data"])
                 if (v >= kObjectGidBase + 19 && v <= kObjectGidBase + 22) v = 0;
             WriteJson(s + "/maps/map00.tmj", map);
         },
         "maps/map00.tmj", "start"},
        {"map that is not a map", [](const std::string &s, const uint8_t *) { std::ofstream(s + "/maps/map01.tmj") << "{"; },
         "maps/map01.tmj", "not a JSON map"},
        {"map layer cut short",
         [](const std::string &s, const uint8_t *) {
             nlohmann::json map = ReadJson(s + "/maps/map00.tmj");
             // Leaves 4095 entries, one short of the count that the message must mention.
             map["layers"][0]["data"].erase(map["layers"][0]["data"].begin());
             WriteJson(s + "/maps/map00.tmj", map);
         },
         "maps/map00.tmj", "4096"},
        {"note out of range",
         [](const std::string &s, const uint8_t *) { std::ofstream(s + "/audio/adlib03.txt", std::ios::app) << "note 300\n"; },
         "audio/adlib03.txt", "300 lies outside 0..255"},
        {"FIFO for a wall", [](const std::string &s, const uint8_t *) { Fifo(s + "/walls/wall002.png"); },
         "walls/wall002.png", "not a regular file"},
        {"FIFO for a sound", [](const std::string &s, const uint8_t *) { Fifo(s + "/sounds/digi01.wav"); },
         "sounds/digi01.wav", "not a regular file"},
        {"FIFO for a map", [](const std::string &s, const uint8_t *) { Fifo(s + "/maps/map01.tmj"); },
         "maps/map01.tmj", "not a regular file"},
        {"FIFO for a song", [](const std::string &s, const uint8_t *) { Fifo(s + "/audio/song01.txt"); },
         "audio/song01.txt", "not a regular file"},
        {"FIFO for the manifest", [](const std::string &s, const uint8_t *) { Fifo(s + "/manifest.txt"); },
         "manifest.txt", "not a regular file"},
        {"map of a GiB", [](const std::string &s, const uint8_t *) { fs::resize_file(s + "/maps/map00.tmj", 1ull << 30); },
         "maps/map00.tmj", "too large: a map source is at most 4 MiB"},
        {"wall one byte over its limit",
         [](const std::string &s, const uint8_t *) { fs::resize_file(s + "/walls/wall000.png", (4u << 20) + 1); },
         "walls/wall000.png", "too large: an image source is at most 4 MiB"},
        {"sound over its limit",
         [](const std::string &s, const uint8_t *) { fs::resize_file(s + "/sounds/digi00.wav", (64u << 20) + 1); },
         "sounds/digi00.wav", "too large: a sound source is at most 64 MiB"},
        {"song over its limit",
         [](const std::string &s, const uint8_t *) { fs::resize_file(s + "/audio/song01.txt", (4u << 20) + 1); },
         "audio/song01.txt", "too large: a text source is at most 4 MiB"},
        {"song with a word missing",
         [](const std::string &s, const uint8_t *) { std::ofstream(s + "/audio/song01.txt", std::ios::app) << "write 0x20\n"; },
         "audio/song01.txt", "\"write\" takes 4 values"},
    };
    for (const BadSource &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh copy for each case, so that the damage done by one cannot cause or hide the
        // failure of the next.
        const std::string tree = Copy();
        c.spoil(Set(tree), pal_);
        // An ASSERT that fails while spoiling leaves only the lambda or helper. Without this check
        // the loop would go on to pack a tree that was never properly spoiled.
        if (HasFatalFailure()) return;
        std::string log;
        // EXPECT rather than ASSERT, so one wrong case does not keep the remaining ones from
        // running.
        EXPECT_FALSE(PackDir(tree, tree + "/packed", log));
        EXPECT_NE(log.find(c.file), std::string::npos) << log;
        EXPECT_NE(log.find(c.message), std::string::npos) << log;
        EXPECT_FALSE(fs::exists(tree + "/packed")) << "a bad source must write nothing";
    }
}

// Packs over an existing set under a file-size limit, then compares the folder with a snapshot
// taken beforehand.
TEST_F(SourceTree, AFailedPackKeepsTheEarlierSetWhole) {
    const std::string tree = Copy(), set = Set(tree), out = tree + "/packed";
    std::string log;
    ASSERT_TRUE(PackDir(tree, out, log)) << log;
    std::map<std::string, Bytes> before;
    // Maps each file name to its full contents; operator[] creates the entry that ReadFileBytes
    // then fills.
    for (const auto &entry : fs::directory_iterator(out)) ASSERT_TRUE(ReadFileBytes(entry.path(), before[entry.path().filename()]));
    // An edited wall makes a new page file, which the file-size limit stops half way.
    IndexedImage wall = ReadIndexedPng(set + "/walls/wall000.png", pal_);
    for (int x = 0; x < 64; x++) wall.index[size_t(20 * 64 + x)] = 41;
    WriteIndexedPng(set + "/walls/wall000.png", wall, pal_);
    // Half the size of the current page file: large enough for writing to begin, too small for it
    // to finish.
    const rlim_t limit = before["vswap." + std::string(SetName())].size() / 2;

    // The child inherits any unflushed stdio buffers, and flushing first keeps that text from
    // being printed twice.
    std::fflush(nullptr);
    // The limit is set in a child because it applies to the whole process, and a lowered hard
    // limit cannot be raised again without privilege.
    const pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process. Restoring that default, in case an ignored
        // state was inherited, means the pack has to cope with the signal itself for the child to
        // exit normally.
        signal(SIGXFSZ, SIG_DFL);
        const rlimit small = {limit, limit};
        std::string childLog;
        // Exit status 0 means that the limit was set and the pack reported failure. _exit skips
        // the exit handlers and static destructors of the test process that the child is a copy
        // of.
        _exit(setrlimit(RLIMIT_FSIZE, &small) == 0 && !PackDir(tree, out, childLog) ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Tells a child killed by a signal from one that exited; WTERMSIG has a meaning only in the
    // first case, where this message is printed.
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the pack under the limit reported success";
    std::map<std::string, Bytes> after;
    for (const auto &entry : fs::directory_iterator(out)) ASSERT_TRUE(ReadFileBytes(entry.path(), after[entry.path().filename()]));
    // Comparing the maps covers names as well as bytes, so a leftover file shows up as an extra
    // key and a lost one as a missing key.
    EXPECT_TRUE(after == before) << "a file of the set changed, or a temporary stayed behind";
}

// A map saved by Tiled in any of its layer forms, JSON or TMX, packs to the bytes of the plain one.
TEST_F(SourceTree, MapSavedInEveryTiledFormPacksToTheSameBytes) {
    using namespace tiled_encode;
    // Left unedited; its packed files are the reference for every form below.
    const std::string plainTree = Copy();
    std::string log;
    ASSERT_TRUE(PackDir(plainTree, plainTree + "/packed", log)) << log;
    const nlohmann::json plain = ReadJson(Set(plainTree) + "/maps/map00.tmj");
    std::vector<std::vector<uint32_t>> layers;
    for (const auto &layer : plain["layers"]) layers.push_back(layer["data"].get<std::vector<uint32_t>>());
    // Written into the TMX as well, since a different map name would make the packed bytes differ
    // for a reason unrelated to the layer form.
    const std::string name = plain["properties"][0]["value"];

    // An empty compression means base64 without compression, in JSON as in TMX.
    struct Form {
        std::string compression;  // "csv" for CSV, "xml" for a <tile> element a cell
        bool tmx;
    };
    const std::vector<Form> forms = {{"", false}, {"zlib", false}, {"gzip", false}, {"zstd", false}, {"csv", true},
                                     {"", true},  {"zlib", true},  {"gzip", true},  {"zstd", true},  {"xml", true}};
    for (const Form &f : forms) {
        SCOPED_TRACE((f.tmx ? "TMX " : "JSON ") + (f.compression.empty() ? std::string("base64") : f.compression));
        const std::string tree = Copy(), maps = Set(tree) + "/maps/";
        // Produces the contents of layer p in the current form. The base64 forms start from the
        // raw cell values, which are compressed first and encoded afterwards.
        auto text = [&](size_t p) {
            if (f.compression == "xml") {
                std::string tiles;
                // An empty cell is written as a tile element without a gid attribute.
                for (uint32_t g : layers[p]) tiles += g ? "   <tile gid=\"" + std::to_string(g) + "\"/>\n" : "   <tile/>\n";
                return tiles;
            }
            return f.compression == "csv" ? Csv(layers[p]) : Base64(Compress(Raw(layers[p]), f.compression));
        };
        if (!f.tmx) {
            // Starts from the plain document, so only the encoding, compression and data of the
            // layers change.
            nlohmann::json map = plain;
            for (size_t p = 0; p < layers.size(); p++) {
                map["layers"][p]["encoding"] = "base64";
                if (!f.compression.empty()) map["layers"][p]["compression"] = f.compression;
                map["layers"][p]["data"] = text(p);
            }
            WriteJson(maps + "map00.tmj", map);
        } else {
            // Saved beside the JSON map it replaces, as Tiled's "Save As" does.
            fs::remove(maps + "map00.tmj");
            // Local to this branch, so the file is flushed and closed before the pack reads it.
            std::ofstream out(maps + "map00.tmx");
            out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map version=\"1.8\" orientation=\"orthogonal\" "
                   "width=\"64\" height=\"64\" tilewidth=\"16\" tileheight=\"16\" infinite=\"0\">\n"
                << " <properties>\n  <property name=\"name\" value=\"" << name << "\"/>\n </properties>\n"
                << " <tileset firstgid=\"1\" name=\"walls\" tilewidth=\"16\" tileheight=\"16\" tilecount=\"1024\" columns=\"32\">\n"
                << "  <image source=\"walls.png\" width=\"512\" height=\"512\"/>\n </tileset>\n"
                << " <tileset firstgid=\"" << kObjectGidBase + 1 << "\" name=\"objects\" tilewidth=\"16\" tileheight=\"16\" "
                   "tilecount=\"1024\" columns=\"32\">\n  <image source=\"objects.png\" width=\"512\" height=\"512\"/>\n </tileset>\n";
            for (size_t p = 0; p < layers.size(); p++) {
                out << " <layer id=\"" << p + 1 << "\" name=\"" << plain["layers"][p]["name"].get<std::string>()
                    << "\" width=\"64\" height=\"64\">\n  <data";
                // The tile element form has no encoding attribute at all, while CSV has an
                // encoding but never a compression.
                if (f.compression != "xml") out << " encoding=\"" << (f.compression == "csv" ? "csv" : "base64") << "\"";
                if (f.compression != "csv" && f.compression != "xml" && !f.compression.empty())
                    out << " compression=\"" << f.compression << "\"";
                out << ">\n" << text(p) << "\n  </data>\n </layer>\n";
            }
            out << "</map>\n";
        }
        ASSERT_TRUE(PackDir(tree, tree + "/packed", log)) << log;
        // Walks through the reference files, so every file of the plain pack must have a
        // counterpart with identical bytes.
        for (const auto &file : fs::directory_iterator(plainTree + "/packed")) {
            Bytes want, got;
            ASSERT_TRUE(ReadFileBytes(file.path().string(), want));
            ASSERT_TRUE(ReadFileBytes(tree + "/packed/" + file.path().filename().string(), got)) << file.path();
            EXPECT_TRUE(want == got) << file.path().filename();
        }
    }
}

// A song the manifest names as a MIDI file (the one unpack writes beside its text) packs to a song
// of the same notes, in place of the text.
TEST_F(SourceTree, SongNamedAsItsMidiFilePacksToTheSameNotes) {
    const std::string tree = Copy(), set = Set(tree);
    std::ifstream in(set + "/manifest.txt");
    std::string text, line, audio;
    while (std::getline(in, line)) {
        const size_t at = line.find(" song audio/song00.txt");
        // Takes the chunk number and switches the source. In "audio 87 song audio/song00.txt" the
        // match is at 8, so substr(6, 2) gives "87" and the line becomes "audio 87 midi
        // audio/song00.mid".
        if (at != std::string::npos && line.rfind("audio ", 0) == 0) audio = line.substr(6, at - 6), line = line.substr(0, at) + " midi audio/song00.mid";
        text += line + "\n";
    }
    in.close();
    // If no line matched, both trees would pack the same text song and the comparison below would
    // pass without testing MIDI.
    ASSERT_FALSE(audio.empty()) << "song 0 is in the manifest as text";
    ASSERT_TRUE(fs::exists(set + "/audio/song00.mid"));
    std::ofstream(set + "/manifest.txt") << text;
    std::string log;
    ASSERT_TRUE(PackDir(tree, tree + "/packed", log)) << log;
    // A second, untouched copy supplies the text version of the same song.
    const std::string plain = Copy();
    ASSERT_TRUE(PackDir(plain, plain + "/packed", log)) << log;

    // Reads the packed audio files in dir and returns the song's bytes from the chunk whose number
    // was taken from the manifest.
    auto songOf = [&](const std::string &dir) {
        Bytes head, data;
        std::vector<Bytes> chunks;
        std::string error;
        EXPECT_TRUE(ReadFileBytes(dir + "/audiohed." + std::string(SetName()), head));
        EXPECT_TRUE(ReadFileBytes(dir + "/audiot." + std::string(SetName()), data));
        EXPECT_TRUE(ReadAudio(head, data, chunks, error)) << error;
        const Bytes c = chunks.at(size_t(std::stoi(audio)));
        // The chunk may begin with its own length, low byte first. A 102-byte chunk starting with
        // 100, 0 matches 102 - 2, so those two bytes are dropped; otherwise the chunk is returned
        // whole.
        const bool prefixed = c.size() >= 2 && size_t(c[0] | c[1] << 8) == c.size() - 2;
        return Bytes(c.begin() + (prefixed ? 2 : 0), c.end());
    };
    // Both songs are read with the same bank, so a difference in the notes can come only from the
    // songs.
    InstrumentBank bank;
    std::string error;
    ASSERT_TRUE(ParseInstrumentBank(DefaultInstrumentBankText(), bank, error)) << error;
    // The end of each song is compared separately from its notes.
    uint32_t endMidi = 0, endText = 0;
    const std::vector<SongNote> fromMidi = SongNotes(songOf(tree + "/packed"), bank, &endMidi);
    const std::vector<SongNote> fromText = SongNotes(songOf(plain + "/packed"), bank, &endText);
    // Two empty note lists would also be equal, so the text song must first yield a reasonable
    // number of notes.
    ASSERT_GT(fromText.size(), 10u);
    EXPECT_TRUE(fromMidi == fromText);
    EXPECT_EQ(endMidi, endText);
}

}  // namespace
