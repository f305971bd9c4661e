/*
 * Builds, checks and dumps the data sets. Generation runs one way: MakeSetContent makes the
 * content in memory, EncodeSet turns it into named byte blocks, and GenerateSet writes them out,
 * lets RecordDemos play on the written files and then encodes the graphics a second time. CheckDir
 * and DumpDir start from the files on disk, decode them, and either append Problem records or
 * write text, pictures and sound files. The sets av2 and av3 carry maps and a page file but no
 * graphics or audio, so these paths branch off early for them. The sound dumps share emulated chip
 * 0, so a render starts with ResetChip and ends with YM3812Shutdown.
 */
#include "dataset.h"

#include "articles.h"

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "checkfiles.h"
#include "art.h"
#include "content.h"
#include "cursor.h"
#include "levels.h"
#include "numbers_a.h"
#include "numbers_b.h"
#include "opl/opl.h"
#include "map_writer.h"
#include "palette.h"
#include "png_out.h"
#include "safefile.h"

namespace mkdata {

// Clears the output first, so a file that cannot be opened leaves it empty. An empty file still
// counts as a success, while a read error returns false with the part read so far left in bytes.
bool ReadFileBytes(const std::string &path, Bytes &bytes) {
    bytes.clear();
    FILE *f = SF_FOpenRead(path.c_str());
    if (!f) return false;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    const bool ok = !std::ferror(f);
    std::fclose(f);
    return ok;
}

bool WriteFileBytes(const std::string &path, const Bytes &bytes) {
    return SF_WriteFile(path.c_str(), bytes.data(), bytes.size());
}

// Declared ahead of the unnamed namespace because DumpDir calls it well before its definition.
bool DumpFiles(const SetInfo &set, const std::string &dir, const std::string &sub, std::string &log);

namespace {

std::string Join(const std::string &dir, const std::string &name) { return dir + "/" + name; }

// True for regular files; a directory of the same name does not count.
bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void Note(std::string &log, const std::string &line) { log += line + "\n"; }

}  // namespace

// For a set without its own graphics, chunks, tileChunk and audio keep their default values, and
// EncodeSet must not use them. Both functions test the same ownGraphics flag, so the two
// conditions have to stay in step.
SetContent MakeSetContent(const SetInfo &set) {
    SetContent c;
    c.maps = GenerateMaps(set);
    // The last argument is the mission pack: 2 for av2, 3 for av3 and 1 for the other sets, build
    // A included.
    c.pages.walls = MakeWalls(set.buildA, set.name == "av2" ? 2 : set.name == "av3" ? 3 : 1);
    c.pages.sprites = MakeSprites(set.buildA);
    c.pages.sounds = MakeDigiSounds(set.buildA);
    if (set.ownGraphics) {
        c.chunks = MakeGraphicsChunks(set, c.tileChunk);
        c.audio = MakeAudio(set.buildA);
    }
    return c;
}

// Does no file access, so the bytes can be used without a directory. It yields three files for a
// set without its own graphics and eight for a full one, each named by kind plus the set's
// extension.
std::vector<SetFile> EncodeSet(const SetInfo &set, const SetContent &c) {
    std::vector<SetFile> files;
    MapFiles mf = WriteMapFiles(c.maps);
    files.push_back({"maphead." + set.name, mf.maphead});
    files.push_back({"gamemaps." + set.name, mf.gamemaps});
    files.push_back({"vswap." + set.name, WritePageFile(c.pages)});
    if (set.ownGraphics) {
        GraphicsFiles gf = WriteGraphicsFiles(c.chunks, c.tileChunk);
        files.push_back({"vgadict." + set.name, gf.dict});
        files.push_back({"vgahead." + set.name, gf.head});
        files.push_back({"vgagraph." + set.name, gf.graph});
        audiowriter::AudioFiles af = audiowriter::WriteAudioSet(c.audio);
        files.push_back({"audiohed." + set.name, af.header});
        files.push_back({"audiot." + set.name, af.chunks});
    }
    return files;
}

// The set has to be on disk before RecordDemos runs, since that call gets the directory and not
// the encoded files. Errors from creating the directory are not looked at here; they show up as
// the first file that cannot be written. A failed write stops the run and leaves the files written
// before it in place.
bool GenerateSet(const SetInfo &set, const std::string &dir, std::string &log) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    SetContent c = MakeSetContent(set);
    std::vector<SetFile> files = EncodeSet(set, c);
    Note(log, set.name + ": " + std::to_string(c.maps.size()) + " maps; page file of " + std::to_string(c.pages.walls.size()) +
                  " wall pages, " + std::to_string(c.pages.sprites.size()) + " sprites, " +
                  std::to_string(c.pages.sounds.size()) + " digitized sounds");
    if (set.ownGraphics)
        Note(log, set.name + ": " + std::to_string(c.chunks.size()) + " graphics chunks, " +
                      std::to_string(c.audio.layout.chunks()) + " audio chunks");
    else
        Note(log, set.name + ": maps and page file only; graphics and audio come from avl");
    for (const SetFile &f : files) {
        std::string path = Join(dir, f.name);
        if (!WriteFileBytes(path, f.bytes)) {
            Note(log, "cannot write " + path);
            return false;
        }
    }
    // The demos are stored among the graphics chunks, so a set without graphics files is finished
    // here.
    if (!set.ownGraphics) return true;
    // The demos are played on the finished set; the graphics files are written again with them.
    if (!RecordDemos(set, dir, c.chunks, log)) return false;
    // Dictionary, header and graph come from one encoding and have to match, so the three are
    // replaced together. Maps, pages and audio do not depend on the chunks and stay as first
    // written.
    GraphicsFiles gf = WriteGraphicsFiles(c.chunks, c.tileChunk);
    for (const SetFile &f : {SetFile{"vgadict." + set.name, gf.dict}, SetFile{"vgahead." + set.name, gf.head},
                             SetFile{"vgagraph." + set.name, gf.graph}}) {
        std::string path = Join(dir, f.name);
        if (!WriteFileBytes(path, f.bytes)) {
            Note(log, "cannot write " + path);
            return false;
        }
    }
    return true;
}

namespace {

// The player program's time on a level, in minutes and seconds of play (a frame is 4 tics).
std::string WalkText(const std::map<int, int> &walks, int map) {
    const auto it = walks.find(map);
    if (it == walks.end()) return "not finished by the player program";
    // Frames times 4 gives tics, at 70 tics a second, and the added 35 rounds to the nearest
    // second. For example 1050 frames give 4200 tics, (4200 + 35) / 70 = 60 seconds, shown as
    // 1:00.
    const int seconds = (it->second * 4 + 35) / 70;
    char text[64];
    std::snprintf(text, sizeof text, "the player program's way takes %d:%02d", seconds / 60, seconds % 60);
    return text;
}

}  // namespace

// Passes a null report, which also spares the caller the WalkingFrames run.
void CheckDir(const std::string &dir, std::vector<Problem> &problems, std::vector<std::string> &found) {
    CheckDir(dir, problems, found, nullptr);
}

// Goes through the known sets and appends to problems and found without clearing them, so a caller
// can collect several directories. When report is not null it gains one line for each map present.
// A set whose maps cannot be read or decoded is given one problem and its other files are skipped.
void CheckDir(const std::string &dir, std::vector<Problem> &problems, std::vector<std::string> &found,
              std::vector<std::string> *report) {
    for (const std::string &name : AllSetNames()) {
        SetInfo set;
        FindSet(name, set);
        std::string head = Join(dir, "maphead." + name), data = Join(dir, "gamemaps." + name);
        // A set counts as present when its maphead or its vswap file exists; a gamemaps file alone
        // does not make one. The name goes into found before anything is read, so a broken set is
        // still listed.
        if (!Exists(head) && !Exists(Join(dir, "vswap." + name))) continue;
        found.push_back(name);
        Bytes mh, gm;
        if (!ReadFileBytes(head, mh) || !ReadFileBytes(data, gm)) {
            Problem p;
            p.file = Exists(head) ? "gamemaps." + name : "maphead." + name;
            p.rule = "file";
            p.text = "missing";
            problems.push_back(p);
            continue;
        }
        std::vector<MapPlanes> maps;
        std::vector<bool> present;
        std::string error;
        if (!ReadMapFiles(mh, gm, maps, present, error)) {
            Problem p;
            p.file = "gamemaps." + name;
            p.rule = "format";
            p.text = error;
            problems.push_back(p);
            continue;
        }
        // Remembers where this set's map problems begin. With 5 problems already listed and 3
        // added by the map checks, the loop further down stamps the gamemaps name on entries 5 to
        // 7 and leaves the earlier ones alone.
        size_t before = problems.size();
        std::map<int, int> walks;
        // The map stays empty without a report, where WalkText is not called either.
        if (report) walks = WalkingFrames(set, dir);
        CheckMapSet(set.buildA, maps, present, set.mapSlots, problems);
        // Bounded by both the slots the set should fill and the slots the header gave. CheckMapSet
        // has already been handed the present flags, so an absent slot is passed over here.
        for (int s = 0; s < set.mapSlots && s < int(present.size()); s++) {
            if (!present[s]) continue;
            CheckMap(set.buildA, s, RoleOf(set.buildA, s), maps[s], problems);
            if (report)
                report->push_back(name + " map " + std::to_string(s) + ": " +
                                  LevelSummary(set.buildA, s, RoleOf(set.buildA, s), maps[s]) + "; " +
                                  WalkText(walks, s));
        }
        // Must run before the page file, graphics and audio checks, or their problems would be
        // renamed to gamemaps as well.
        for (size_t i = before; i < problems.size(); i++) problems[i].file = "gamemaps." + name;
        auto missing = [&](const std::string &file) {
            Problem p;
            p.file = file;
            p.rule = "file";
            p.text = "missing";
            problems.push_back(p);
        };
        Bytes vswap;
        if (ReadFileBytes(Join(dir, "vswap." + name), vswap)) CheckPageFile(vswap, set.buildA, "vswap." + name, problems);
        else missing("vswap." + name);
        // Build B mission packs use the graphics and audio files of avl.
        std::string gext = set.buildA ? name : "avl";
        SetInfo gset;
        FindSet(gext, gset);
        // The mission packs leave here, so the avl files are checked once, under avl itself, and
        // not again for each pack. Past this line gext equals the set's own name.
        if (!set.buildA && name != "avl") continue;
        Bytes dict, ghead, graph, ahed, aud;
        // The reads stop at the first file that fails, so the problem reported below names the
        // three files together and not the one at fault.
        bool haveG = ReadFileBytes(Join(dir, "vgadict." + gext), dict) && ReadFileBytes(Join(dir, "vgahead." + gext), ghead) &&
                     ReadFileBytes(Join(dir, "vgagraph." + gext), graph);
        if (haveG) CheckGraphics(gset, dict, ghead, graph, problems);
        else missing("vgadict/vgahead/vgagraph." + gext);
        if (ReadFileBytes(Join(dir, "audiohed." + gext), ahed) && ReadFileBytes(Join(dir, "audiot." + gext), aud))
            CheckAudio(set.buildA, gext, ahed, aud, problems);
        else missing("audiohed/audiot." + gext);
    }
    // A mission pack needs the avl graphics and audio beside it.
    bool pack = false, avl = false;
    // Two assignments joined by a comma, both run for each name; a flag once true stays true. This
    // has to wait until the loop over the sets is done, because found is complete only then. With
    // both packs present and no avl, the result is still one problem.
    for (const std::string &f : found) pack = pack || f == "av2" || f == "av3", avl = avl || f == "avl";
    if (pack && !avl) {
        Problem p;
        p.file = "vgagraph.avl";
        p.rule = "file";
        p.text = "missing: the mission packs use the avl graphics and audio files";
        problems.push_back(p);
    }
}

namespace {

// Picks one character for a tile from its two planes. The object code w is laid over comes first;
// an object with no glyph of its own falls out of the switch and the wall plane decides. The
// characters must agree with the legend text in DumpDir and with its colour switch, which works
// from the glyph.
char MapGlyph(bool buildA, int w, int o) {
    ObjectInfo info = ClassifyObject(buildA, o);
    switch (info.cls) {
    case OC_START: return '@';
    case OC_STAND: return 'e';
    case OC_PATROL: return 'p';
    case OC_BOSS: case OC_GHOST: return 'B';
    case OC_DEADGUARD: return 'x';
    case OC_ARROW: return '>';
    case OC_SECRET: return 'S';
    case OC_VICTORY: return 'V';
    case OC_STATIC: {
        StaticKind k = StaticRowKind(buildA, info.row);
        if (k == SK_BLOCK) return 'o';
        // Dressing breaks out of the switch, so the tile shows its floor or wall code and the dump
        // is not crowded with decoration.
        if (k == SK_DRESSING) break;
        if (k == SK_KEY1 || k == SK_KEY2) return 'k';
        // Relies on the four treasure kinds being consecutive in the enumeration, with
        // SK_TREASURE1 lowest.
        if (k >= SK_TREASURE1 && k <= SK_TREASURE4) return '$';
        return '*';
    }
    default: break;
    }
    if (w == kExitSwitch) return '!';
    if (IsDoorCode(w)) {
        // Lock 5 is shown as an elevator door, another nonzero lock as a locked door, and lock 0
        // by the door's direction.
        int lock = DoorLock(w);
        return lock == 5 ? 'E' : lock ? 'L' : (DoorVertical(w) ? '|' : '-');
    }
    if (w == kAmbush) return 'a';
    // The exact codes are tested before the general floor test, so that they keep their own glyphs
    // even if they lie in the floor range. What remains at the end is drawn as wall.
    if (w == kAreaBase) return ':';
    if (IsFloorCode(w)) return '.';
    return '#';
}

}  // namespace

// Returns true when at least one set was found. Sets whose two map files cannot be read are passed
// over, but map files that can be read and not decoded end the whole dump with false, leaving what
// earlier sets wrote.
bool DumpDir(const std::string &dir, const std::string &out, std::string &log) {
    std::error_code ec;
    bool any = false;
    uint8_t pal[768];
    for (const std::string &name : AllSetNames()) {
        SetInfo set;
        FindSet(name, set);
        Bytes mh, gm;
        if (!ReadFileBytes(Join(dir, "maphead." + name), mh) || !ReadFileBytes(Join(dir, "gamemaps." + name), gm))
            continue;
        any = true;
        PaletteRgb8(set.buildA, pal);
        std::string sub = Join(out, name);
        std::filesystem::create_directories(Join(sub, "maps"), ec);
        std::vector<MapPlanes> maps;
        std::vector<bool> present;
        std::string error;
        if (!ReadMapFiles(mh, gm, maps, present, error)) {
            Note(log, name + ": " + error);
            return false;
        }
        for (int s = 0; s < kMapSlots; s++) {
            if (!present[s]) continue;
            char base[64];
            std::snprintf(base, sizeof base, "%s/maps/map%02d", sub.c_str(), s);
            std::string text = "map " + std::to_string(s) + " \"" + maps[s].name + "\"\n";
            text += "legend: # wall . floor : area 0 | - door L locked E elevator ! switch a ambush\n"
                    "        @ start e standing p patrol > arrow B boss x corpse S push wall V victory\n"
                    "        o blocking k key $ treasure * item\n";
            // 64 tiles of 8 pixels each way, 512 by 512 in all, one palette index per pixel. Pixel
            // (1, 4) of tile x 3, y 2 lands at (2 * 8 + 4) * 512 + 3 * 8 + 1 = 10265.
            std::vector<uint8_t> img(64 * 8 * 64 * 8);
            for (int y = 0; y < kMapSide; y++) {
                for (int x = 0; x < kMapSide; x++) {
                    int w = maps[s].At(0, x, y), o = maps[s].At(1, x, y);
                    char g = MapGlyph(set.buildA, w, o);
                    text += g;
                    // Holds the tile's background, walls and doors included. The tests below
                    // overwrite one another, so a later match wins and their order matters.
                    int floorCol = IsFloorCode(w) || w == kAmbush ? Rgb(45, 45, 50) : Rgb(150, 150, 165);
                    if (w == kAreaBase) floorCol = Rgb(40, 40, 90);
                    if (IsDoorCode(w)) floorCol = DoorLock(w) == 5 ? Rgb(60, 200, 220) : DoorLock(w) ? Rgb(240, 200, 40) : Rgb(60, 170, 60);
                    if (w == kExitSwitch) floorCol = Rgb(230, 60, 230);
                    // A mark of -1 means no object colour. It cannot be 0, because 0 is a valid
                    // palette index.
                    int mark = -1;
                    switch (g) {
                    case '@': mark = Rgb(80, 255, 80); break;
                    case 'e': case 'p': mark = Rgb(230, 40, 40); break;
                    case '>': mark = Rgb(120, 40, 40); break;
                    case 'B': mark = Rgb(255, 60, 255); break;
                    case 'k': mark = Rgb(255, 230, 60); break;
                    case '$': mark = Rgb(250, 200, 40); break;
                    case '*': mark = Rgb(230, 230, 250); break;
                    case 'o': mark = Rgb(140, 90, 40); break;
                    case 'S': mark = Rgb(255, 140, 20); break;
                    case 'V': mark = Rgb(255, 255, 255); break;
                    default: break;
                    }
                    for (int py = 0; py < 8; py++)
                        for (int px = 0; px < 8; px++) {
                            // The mark fills the middle 4 by 4 pixels, so a rim of two pixels
                            // keeps the background colour and shows what the object stands on.
                            bool inner = px >= 2 && px <= 5 && py >= 2 && py <= 5;
                            img[(y * 8 + py) * 512 + x * 8 + px] = uint8_t(mark >= 0 && inner ? mark : floorCol);
                        }
                }
                text += "\n";
            }
            WriteFileBytes(std::string(base) + ".txt", Bytes(text.begin(), text.end()));
            if (PngAvailable()) WritePalettedPng(std::string(base) + ".png", 512, 512, img, pal);
        }
        Note(log, name + ": maps dumped to " + Join(sub, "maps"));
        DumpFiles(set, dir, sub, log);
    }
    if (!any) Note(log, "no data set found in " + dir);
    return any;
}

}  // namespace mkdata

namespace mkdata {

namespace {

// Writes unsigned 8-bit mono at 7042 Hz, so the byte rate equals the sample rate and the block
// size is 1. The first size field counts what follows it: 36 header bytes plus the samples. One
// second of sound gives 7078 there and 7042 in the data chunk.
void WriteWav(const std::string &path, const Bytes &samples) {
    Bytes w;
    // Copies exactly four characters, so a shorter tag needs its padding space, as in "fmt ".
    auto str = [&](const char *t) { w.insert(w.end(), t, t + 4); };
    str("RIFF");
    Put32(w, uint32_t(36 + samples.size()));
    str("WAVE");
    str("fmt ");
    Put32(w, 16);
    Put16(w, 1);
    Put16(w, 1);
    Put32(w, 7042);
    Put32(w, 7042);
    Put16(w, 1);
    Put16(w, 8);
    str("data");
    Put32(w, uint32_t(samples.size()));
    Append(w, samples);
    WriteFileBytes(path, w);
}

}  // namespace

// A sprite record drawn back into a 64 by 64 cell, row by row, with the mask of its opaque texels.
std::vector<uint8_t> DecodeSprite(const Bytes &p, std::vector<bool> &opaque) {
    // Texels not drawn stay 0, but 0 can also be a drawn colour, so opaque is what tells the two
    // apart.
    std::vector<uint8_t> img(64 * 64, 0);
    opaque.assign(64 * 64, false);
    ByteCursor c(p.data(), p.size());
    // The record opens with its first and last column, followed by one 16-bit offset for each
    // column from l to r. The cursor reads those offsets in turn while the inner loop follows each
    // one to its list of posts.
    int l = c.u16(), r = c.u16();
    for (int col = l; col <= r && col < 64 && c.ok; col++) {
        size_t off = c.u16();
        while (off + 6 <= p.size()) {
            // A post takes six bytes: end row, base, start row. The rows are stored doubled, hence
            // the division by 2, the end row is exclusive, and an end of 0 closes the column.
            int end = (p[off] | (p[off + 1] << 8)) / 2;
            if (end == 0) break;
            // The base is added to the row number, not to the row's distance from start: a post
            // over rows 20 to 29 with base 100 takes bytes 120 to 129. It is signed, since texels
            // stored at an offset smaller than their start row need a negative base.
            int base = int16_t(p[off + 2] | (p[off + 3] << 8));
            int start = (p[off + 4] | (p[off + 5] << 8)) / 2;
            for (int row = start; row < end && row < 64; row++) {
                long at = long(base) + row;
                if (at >= 0 && size_t(at) < p.size()) {
                    img[row * 64 + col] = p[size_t(at)];
                    opaque[row * 64 + col] = true;
                }
            }
            off += 6;
        }
    }
    return img;
}

namespace {

void SheetPng(const std::string &path, const std::vector<std::vector<uint8_t>> &cells, const std::vector<std::vector<bool>> &masks,
              int cw, int ch, int perRow, const uint8_t pal[768]) {
    // Rounds up so that a part-filled last row still gets its space: 20 cells at 8 a row make 3
    // rows. Each cell has two extra pixels to its right and below it as a gap in colour 0.
    int rows = int((cells.size() + perRow - 1) / perRow);
    int W = perRow * (cw + 2), H = rows * (ch + 2);
    std::vector<uint8_t> img(size_t(W) * H, 0);
    for (size_t i = 0; i < cells.size(); i++) {
        int ox = int(i % perRow) * (cw + 2), oy = int(i / perRow) * (ch + 2);
        for (int y = 0; y < ch; y++)
            for (int x = 0; x < cw; x++) {
                // An empty masks list means that the cells are fully opaque; otherwise masks must
                // run parallel to cells. Transparent texels become a checkerboard of 4-pixel
                // squares, so they cannot be taken for a flat dark colour.
                bool on = masks.empty() || masks[i][y * cw + x];
                img[size_t(oy + y) * W + ox + x] = on ? cells[i][y * cw + x] : uint8_t(((x / 4 + y / 4) % 2) ? 27 : 29);
            }
    }
    WritePalettedPng(path, W, H, img, pal);
}

constexpr int kDumpRate = 22050;

// The 16-bit counterpart of WriteWav: a sample takes two bytes, so the byte rate, block size and
// data size are doubled against the sample count.
void WriteWav16(const std::string &path, const std::vector<int16_t> &mono) {
    Bytes w;
    auto str = [&](const char *t) { w.insert(w.end(), t, t + 4); };
    str("RIFF");
    Put32(w, uint32_t(36 + mono.size() * 2));
    str("WAVE");
    str("fmt ");
    Put32(w, 16);
    Put16(w, 1);
    Put16(w, 1);
    Put32(w, kDumpRate);
    Put32(w, kDumpRate * 2);
    Put16(w, 2);
    Put16(w, 16);
    str("data");
    Put32(w, uint32_t(mono.size() * 2));
    for (int16_t v : mono) Put16(w, uint16_t(v));
    WriteFileBytes(path, w);
}

// Appends frames mono samples to out. The chip's output is read as left and right pairs and
// averaged; the sum is formed as int, so two loud samples do not overflow 16 bits.
void Render(std::vector<int16_t> &out, int frames) {
    std::vector<short> buf(size_t(frames) * 2);
    YM3812UpdateOne(0, buf.data(), frames);
    for (int i = 0; i < frames; i++) out.push_back(int16_t((buf[i * 2] + buf[i * 2 + 1]) / 2));
}

// Gives each render a silent chip, so no note or setting carries over from the one before.
// Register 1 is set after the loop because the loop clears it; its bit 0x20 enables the waveform
// registers 0xE0 and up.
void ResetChip() {
    YM3812Shutdown();
    YM3812Init(1, 3579545, kDumpRate);
    for (int r = 1; r <= 0xF5; r++) YM3812Write(0, r, 0);
    YM3812Write(0, 1, 0x20);
}

void RenderSong(const Bytes &chunk, const std::string &path, int seconds) {
    if (chunk.size() < 6) return;
    // The first word is the length of the event data that follows it. A length of 0 means that the
    // data starts at byte 0 and fills the chunk. A length beyond the chunk, or one too short for a
    // single event, ends the call with no file written.
    size_t len = size_t(chunk[0] | (chunk[1] << 8)), start = 2;
    if (len == 0) len = chunk.size(), start = 0;
    if (start + len > chunk.size() || len < 4) return;
    ResetChip();
    std::vector<int16_t> out;
    // A song runs at 700 ticks a second, and 22050 / 700 is cut to 31 frames a tick. A request for
    // 12 seconds therefore gives 8400 * 31 = 260400 samples, about 11.8 seconds.
    int perTick = kDumpRate / 700;
    size_t at = 0;
    uint32_t due = 0;
    for (uint32_t tick = 0; tick < uint32_t(seconds) * 700; tick++) {
        // An event is four bytes: register, value and a 16-bit delay before the next event. Events
        // with a delay of 0 run within the same tick, so a chord is set up before Render makes any
        // sound from it.
        while (tick >= due) {
            const uint8_t *c = chunk.data() + start + at;
            YM3812Write(0, c[0], c[1]);
            due = tick + uint32_t(c[2] | (c[3] << 8));
            at += 4;
            // With no whole event left, the song starts over on the next tick, and the last
            // event's delay is dropped. Moving due past the current tick is what ends the loop; a
            // song made up of zero delays would otherwise spin here without end.
            if (at + 4 > len) at = 0, due = tick + 1;
        }
        Render(out, perTick);
    }
    YM3812Shutdown();
    WriteWav16(path, out);
}

// Plays an effect on channel 0. Bytes 6 to 15 set up its two operators, byte 22 gives the octave
// block, and the steps start at byte 23, so 24 bytes is the least that holds one step.
void RenderEffect(const Bytes &chunk, const std::string &path) {
    if (chunk.size() < 24) return;
    ResetChip();
    const uint8_t *in = chunk.data() + 6;
    // Listed in the order of the chunk's bytes: each pair sets the same property for the first
    // operator and then for the second, whose registers lie 3 higher.
    const int regs[10] = {0x20, 0x23, 0x40, 0x43, 0x60, 0x63, 0x80, 0x83, 0xE0, 0xE3};
    for (int i = 0; i < 10; i++) YM3812Write(0, regs[i], in[i]);
    YM3812Write(0, 0xC0, 0);
    int block = chunk[22] & 7;
    std::vector<int16_t> out;
    for (size_t i = 23; i < chunk.size(); i++) {
        // A nonzero step is the low byte of the frequency, and 0 releases the note. The key-on bit
        // 0x20 shares its register with the block, so block 4 writes 0x20 | 0x10 = 0x30.
        if (chunk[i]) {
            YM3812Write(0, 0xA0, chunk[i]);
            YM3812Write(0, 0xB0, 0x20 | (block << 2));
        } else {
            YM3812Write(0, 0xB0, 0);
        }
        Render(out, kDumpRate / 140);
    }
    YM3812Write(0, 0xB0, 0);
    // The key is off by now; a further quarter of a second lets the release fade out instead of
    // being cut.
    Render(out, kDumpRate / 4);
    YM3812Shutdown();
    WriteWav16(path, out);
}

}  // namespace

// Dumps the page file, the graphics and the audio as separate steps, so a missing or unreadable
// file costs its own step and not the later ones. It returns true either way; what went wrong with
// page file or graphics decoding is told in the log.
bool DumpFiles(const SetInfo &set, const std::string &dir, const std::string &sub, std::string &log) {
    std::error_code ec;
    uint8_t pal[768];
    PaletteRgb8(set.buildA, pal);
    Bytes vswap;
    if (ReadFileBytes(Join(dir, "vswap." + set.name), vswap)) {
        PageFileView v;
        std::string error;
        if (ReadPageFile(vswap, v, error)) {
            std::filesystem::create_directories(Join(sub, "walls"), ec);
            std::filesystem::create_directories(Join(sub, "sprites"), ec);
            std::filesystem::create_directories(Join(sub, "sounds"), ec);
            std::vector<std::vector<uint8_t>> cells;
            for (int i = 0; i < v.spriteStart; i++) {
                // Wall pages are stored column by column and the picture row by row, so the copy
                // swaps the axes: column 2, row 5 comes from byte 2 * 64 + 5 = 133 and goes to
                // pixel 5 * 64 + 2 = 322. A page that is not 4096 bytes long, such as a sparse
                // one, comes out as colour 0.
                std::vector<uint8_t> img(64 * 64);
                for (int u = 0; u < 64; u++)
                    for (int t = 0; t < 64; t++) img[t * 64 + u] = v.pages[i].size() == 4096 ? v.pages[i][u * 64 + t] : 0;
                char name[64];
                std::snprintf(name, sizeof name, "/walls/page%03d.png", i);
                WritePalettedPng(sub + name, 64, 64, img, pal);
                cells.push_back(img);
            }
            SheetPng(Join(sub, "walls/all.png"), cells, {}, 64, 64, 8, pal);
            cells.clear();
            std::vector<std::vector<bool>> masks;
            for (int i = v.spriteStart; i < v.soundStart; i++) {
                std::vector<bool> m;
                std::vector<uint8_t> img = DecodeSprite(v.pages[i], m);
                char name[64];
                std::snprintf(name, sizeof name, "/sprites/sprite%03d.png", i - v.spriteStart);
                // The single picture has no mask to go with it, so transparent texels are given
                // colour 255 in a copy. The sheet gets the unchanged image and its mask.
                std::vector<uint8_t> shown(img);
                for (int k = 0; k < 64 * 64; k++)
                    if (!m[k]) shown[k] = 255;
                WritePalettedPng(sub + name, 64, 64, shown, pal);
                cells.push_back(img);
                masks.push_back(m);
            }
            SheetPng(Join(sub, "sprites/all.png"), cells, masks, 64, 64, 16, pal);
            // The last page is the sound table, with four bytes a sound: first page counted from
            // soundStart, then length in bytes. This is why the sample loop stops before page
            // chunks - 1.
            const Bytes &info = v.pages[v.chunks - 1];
            for (size_t e = 0; e * 4 + 4 <= info.size(); e++) {
                int start = info[e * 4] | (info[e * 4 + 1] << 8);
                size_t length = size_t(info[e * 4 + 2] | (info[e * 4 + 3] << 8));
                Bytes samples;
                // A sound runs on through consecutive pages until its length is reached. A length
                // of 5000 over pages of 4096 bytes takes the whole first page and 904 bytes of the
                // second.
                for (int pg = v.soundStart + start; pg < v.chunks - 1 && samples.size() < length; pg++)
                    for (uint8_t b : v.pages[pg])
                        if (samples.size() < length) samples.push_back(b);
                char name[64];
                std::snprintf(name, sizeof name, "/sounds/digi%02d.wav", int(e));
                WriteWav(sub + name, samples);
            }
            Note(log, set.name + ": walls, sprites and digitized sounds dumped");
        } else {
            Note(log, set.name + ": vswap: " + error);
        }
    }
    if (!set.buildA && set.name != "avl") return true;
    Bytes dict, head, graph;
    if (ReadFileBytes(Join(dir, "vgadict." + set.name), dict) && ReadFileBytes(Join(dir, "vgahead." + set.name), head) &&
        ReadFileBytes(Join(dir, "vgagraph." + set.name), graph)) {
        std::vector<Bytes> chunks;
        std::vector<bool> sparse;
        std::string error;
        int tile = set.buildA ? int(numbers_a::STARTTILE8) : int(numbers_b::STARTTILE8);
        int numPics = set.buildA ? int(numbers_a::NUMPICS) : int(numbers_b::NUMPICS);
        // Chunk 0 is the table of picture sizes, four bytes each. Its length is tested here
        // because the loop below reads numPics entries from it unchecked.
        if (ReadGraphics(dict, head, graph, tile, chunks, sparse, error) && chunks[0].size() >= size_t(numPics) * 4) {
            std::filesystem::create_directories(Join(sub, "graphics"), ec);
            for (int i = 0; i < numPics; i++) {
                int w = int16_t(chunks[0][i * 4] | (chunks[0][i * 4 + 1] << 8)), h = int16_t(chunks[0][i * 4 + 2] | (chunks[0][i * 4 + 3] << 8));
                // Pictures start at chunk 3, after the size table and the two fonts; the file
                // names use the chunk number, not the picture index.
                const Bytes &planar = chunks[3 + i];
                if (w <= 0 || h <= 0 || planar.size() < size_t(w) * h) continue;
                std::vector<uint8_t> img(size_t(w) * h);
                // Picture data lies in four planes of q * h bytes, and pixel x belongs to plane x
                // % 4. In an 8 by 2 picture, pixel (5, 1) is byte 1 * 2 * 2 + 1 * 2 + 1 = 7. The
                // layout holds for widths that are multiples of four.
                int q = w / 4;
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) img[size_t(y) * w + x] = planar[size_t(x % 4) * q * h + size_t(y) * q + x / 4];
                char name[64];
                std::snprintf(name, sizeof name, "/graphics/pic%03d.png", 3 + i);
                WritePalettedPng(sub + name, w, h, img, pal);
            }
            // Fonts as sheets of 16 by 16 characters, the tiles as their latch layout.
            for (int f = 1; f <= 2; f++) {
                const Bytes &font = chunks[f];
                // 770 bytes are the fixed part of a font: a height word, 256 offset words and,
                // from byte 514, 256 width bytes. Glyph data is found through the offsets, which
                // count from the start of the chunk.
                if (font.size() < 770) continue;
                int height = font[0] | (font[1] << 8);
                int cell = 14;
                std::vector<uint8_t> img(size_t(16 * cell) * 16 * (height + 2), 0);
                int W = 16 * cell;
                for (int ch = 0; ch < 256; ch++) {
                    int w = font[514 + ch];
                    size_t off = size_t(font[2 + ch * 2] | (font[3 + ch * 2] << 8));
                    int ox = (ch % 16) * cell, oy = (ch / 16) * (height + 2);
                    for (int y = 0; y < height; y++)
                        for (int x = 0; x < w && x < cell; x++) {
                            size_t at = off + size_t(y) * w + x;
                            if (at < font.size() && font[at]) img[size_t(oy + y) * W + ox + x] = 15;
                        }
                }
                WritePalettedPng(Join(sub, "graphics/font" + std::to_string(f - 1) + ".png"), W, 16 * (height + 2), img, pal);
            }
            if (chunks[tile].size() == 4608) {
                // 72 tiles of 64 bytes, placed 8 to a row. Each tile is planar with 16 bytes a
                // plane: pixel (5, 3) of tile 9 is byte 9 * 64 + 16 + 3 * 2 + 1 = 599 and lands at
                // x 13, y 11.
                std::vector<uint8_t> img(64 * 72);
                for (int t = 0; t < 72; t++)
                    for (int y = 0; y < 8; y++)
                        for (int x = 0; x < 8; x++)
                            img[size_t((t / 8) * 8 + y) * 64 + (t % 8) * 8 + x] = chunks[tile][size_t(t) * 64 + size_t(x % 4) * 16 + y * 2 + x / 4];
                WritePalettedPng(Join(sub, "graphics/tiles.png"), 64, 72, img, pal);
            }
            std::string listing;
            for (size_t i = 0; i < chunks.size(); i++) {
                if (chunks[i].size() == 768 && !set.buildA && i > size_t(tile)) {
                    // A palette: 16 by 16 swatches.
                    uint8_t own[768];
                    // Stretches colour levels from 0..63 to 0..255: 63 becomes 255 and 32 becomes
                    // 129. Larger values are held at 63 so that the result still fits a byte.
                    for (int k = 0; k < 768; k++) own[k] = uint8_t(std::min(63, int(chunks[i][k])) * 255 / 63);
                    std::vector<uint8_t> img(128 * 128);
                    for (int y = 0; y < 128; y++)
                        for (int x = 0; x < 128; x++) img[size_t(y) * 128 + x] = uint8_t((y / 8) * 16 + x / 8);
                    WritePalettedPng(Join(sub, "graphics/palette" + std::to_string(i) + ".png"), 128, 128, img, own);
                }
                listing += "chunk " + std::to_string(i) + ": " + (sparse[i] ? std::string("sparse") : std::to_string(chunks[i].size()) + " bytes") + "\n";
                bool text = !chunks[i].empty() && chunks[i][0] == '^';
                if (text) {
                    WriteFileBytes(Join(sub, "graphics/article" + std::to_string(i) + ".txt"), chunks[i]);
                    const ArticlePages pages = LayOutArticle(chunks, int(i));
                    for (size_t p = 0; p < pages.images.size(); p++)
                        WritePalettedPng(Join(sub, "graphics/article" + std::to_string(i) + "-page" + std::to_string(p + 1) + ".png"),
                                         320, 200, pages.images[p], pal);
                }
            }
            WriteFileBytes(Join(sub, "graphics/chunks.txt"), Bytes(listing.begin(), listing.end()));
            Note(log, set.name + ": pictures and chunk listing dumped");
        } else {
            Note(log, set.name + ": graphics: " + error);
        }
    }
    Bytes ahed, aud;
    if (ReadFileBytes(Join(dir, "audiohed." + set.name), ahed) && ReadFileBytes(Join(dir, "audiot." + set.name), aud)) {
        std::vector<Bytes> chunks;
        std::string error;
        if (ReadAudio(ahed, aud, chunks, error)) {
            std::string listing;
            for (size_t i = 0; i < chunks.size(); i++) listing += "chunk " + std::to_string(i) + ": " + std::to_string(chunks[i].size()) + " bytes\n";
            std::filesystem::create_directories(Join(sub, "audio"), ec);
            WriteFileBytes(Join(sub, "audio/chunks.txt"), Bytes(listing.begin(), listing.end()));
            // Songs and effects played through the emulated chip, for listening.
            int sounds = set.buildA ? int(numbers_a::NUMSOUNDS) : int(numbers_b::NUMSOUNDS);
            // The audio chunks begin with three blocks of one chunk per sound, and the songs
            // follow. With 10 sounds, songs would start at chunk 30, and the effects rendered
            // below, taken from the second block, would be chunks 10 to 19.
            for (size_t m = size_t(3 * sounds); m < chunks.size(); m++) {
                char name[64];
                std::snprintf(name, sizeof name, "/audio/song%02d.wav", int(m) - 3 * sounds);
                RenderSong(chunks[m], sub + name, 12);
            }
            for (int n = 0; n < sounds; n++) {
                char name[64];
                std::snprintf(name, sizeof name, "/audio/adlib%02d.wav", n);
                RenderEffect(chunks[size_t(sounds + n)], sub + name);
            }
            Note(log, set.name + ": audio chunk listing dumped");
        }
    }
    return true;
}

}  // namespace mkdata
