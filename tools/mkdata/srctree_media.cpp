// Source-tree formats through their libraries: PNG (libpng), WAV (libsndfile, libsamplerate) and
// Tiled JSON maps (nlohmann-json).
#include <png.h>
#include <samplerate.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>

#include "safefile.h"
#include "png_out.h"
#include "srctree.h"
#include "srctree_tiled.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace mkdata {

namespace {

// Throws rather than returns, so code after a call can rely on the tested condition. Anything
// without a destructor to release it has to be freed before the call.
[[noreturn]] void Fail(const std::string &path, const std::string &what) { throw SourceError(path + ": " + what); }

// Owns the stream while a PNG is read, so that an exception thrown by Fail closes it too. The null
// test covers a failed fdopen, which leaves f empty.
struct PngFile {
    FILE *f = nullptr;
    ~PngFile() {
        if (f) std::fclose(f);
    }
};

}  // namespace

// Returns an open descriptor that the caller then owns: ReadSource closes it itself, while the PNG
// and sound readers hand it to a stream or to libsndfile. A failure leaves as a SourceError, so a
// negative value is not returned.
int OpenSource(const std::string &path, const SourceLimit &limit) {
    const int handle = SF_OpenRead(path.c_str());
    if (handle < 0) Fail(path, errno == ENOENT ? "missing" : SF_Reason(errno));
    struct stat st;
    // The size is taken from the open descriptor, not from the path, so the file that is measured
    // is the file that is read. A file of exactly limit.bytes still passes.
    if (fstat(handle, &st) != 0 || std::size_t(st.st_size) > limit.bytes) {
        close(handle);
        Fail(path, std::string("too large: ") + limit.rule);
    }
    return handle;
}

Bytes ReadSource(const std::string &path, const SourceLimit &limit) {
    const int handle = OpenSource(path, limit);
    Bytes bytes;
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t got = read(handle, buffer, sizeof buffer);
        // A read interrupted by a signal has delivered nothing and is simply tried again.
        if (got < 0 && errno == EINTR) continue;
        // Zero is the end of the file and a negative count is an error; both close the descriptor
        // here, but only the end of the file returns the bytes.
        if (got <= 0) {
            close(handle);
            if (got < 0) Fail(path, std::string("cannot be read: ") + SF_Reason(errno));
            return bytes;
        }
        bytes.insert(bytes.end(), buffer, buffer + got);
        // A file that grows while it is read is held to the same limit.
        if (bytes.size() > limit.bytes) {
            close(handle);
            Fail(path, std::string("too large: ") + limit.rule);
        }
    }
}

namespace {

// An index the image leaves unused, for its clear texels; -1 when nothing is clear.
[[gnu::noinline]] int ClearIndex(const std::string &path, const IndexedImage &image) {
    bool used[256] = {};
    bool anyClear = false;
    for (int i : image.index) {
        // Negative entries are clear texels and take no palette index, so they are noted apart
        // from the used ones.
        if (i < 0) anyClear = true;
        else used[i & 255] = true;
    }
    if (!anyClear) return -1;
    // The search runs down from 255, so the highest free index is taken: an image using 0 to 200
    // gets 255, and one that also uses 255 gets 254.
    for (int c = 255; c >= 0; c--)
        if (!used[c]) return c;
    Fail(path, "a sprite that uses all 256 colours has no index left for its clear texels");
}

}  // namespace

// Writes an 8-bit paletted PNG. image.index must hold width * height entries in row order, and
// palette 256 RGB triples of 8 bits a channel. The PNG is built in memory and reaches the disk
// only once libpng has finished it.
void WriteIndexedPng(const std::string &path, const IndexedImage &image, const uint8_t palette[768]) {
    // Runs before any libpng structure exists, so an exception from it leaves nothing to free.
    const int clear = ClearIndex(path, image);
    Bytes file;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports an error by jumping back to this setjmp, which then yields a nonzero value
    // and enters the cleanup branch. The null tests come first because png_jmpbuf needs a valid
    // png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        Fail(path, "cannot be written");
    }
    PngWriteInto(png, file);
    png_set_IHDR(png, info, png_uint_32(image.width), png_uint_32(image.height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color pal[256];
    for (int i = 0; i < 256; i++) pal[i] = {palette[i * 3], palette[i * 3 + 1], palette[i * 3 + 2]};
    png_set_PLTE(png, info, pal, 256);
    png_byte alpha[256];
    // The alpha table is written only up to the clear index, since PNG treats later palette
    // entries as opaque. With clear at 254 the table has 255 entries: 254 opaque ones and a final
    // 0.
    if (clear >= 0) {
        std::fill(alpha, alpha + 256, 255);
        alpha[clear] = 0;
        png_set_tRNS(png, info, alpha, clear + 1, nullptr);
    }
    png_write_info(png, info);
    std::vector<png_byte> row(size_t(image.width));
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            int i = image.index[size_t(y) * image.width + x];
            // A negative index occurs only when ClearIndex found a clear texel, so clear is a real
            // index, not -1, whenever it is used here.
            row[size_t(x)] = png_byte(i < 0 ? clear : i);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    if (!SF_WriteFile(path.c_str(), file.data(), file.size())) Fail(path, std::string("cannot be written: ") + SF_Reason(errno));
}

// Returns palette indices, with -1 for clear texels. Colours have to match the given palette
// exactly; nothing is rounded to a near colour, so a stray shade is reported with its position.
IndexedImage ReadIndexedPng(const std::string &path, const uint8_t palette[768]) {
    PngFile file;
    // The stream takes over the descriptor, and closing the stream closes both.
    file.f = fdopen(OpenSource(path, kImageSource), "rb");
    if (!file.f) Fail(path, "cannot be read");
    png_byte sig[8];
    // The signature is checked by hand so that a file of another kind gets its own message rather
    // than being called a damaged PNG.
    if (std::fread(sig, 1, 8, file.f) != 8 || png_sig_cmp(sig, 0, 8)) Fail(path, "not a PNG file");
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    std::vector<png_byte> pixels;
    // Any later libpng error in this function lands here, including the size limits set below.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        Fail(path, "a damaged PNG file");
    }
    png_init_io(png, file.f);
    // The eight signature bytes are already consumed, and libpng has to know this or it would look
    // for them again.
    png_set_sig_bytes(png, 8);
    // Bounds the pixel buffer allocated from the file's own header: 8192 by 8192 RGBA texels take
    // 256 MiB.
    png_set_user_limits(png, 8192, 8192);
    png_read_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    const int type = png_get_color_type(png, info);
    // The colour of each source value: a palette image keeps its indices, others become RGBA.
    int lookup[256];
    const bool paletted = type == PNG_COLOR_TYPE_PALETTE;
    if (paletted) {
        // Images of 1, 2 or 4 bits a pixel are unpacked to one byte each, so that rows[y][x] is a
        // palette index at every depth.
        png_set_packing(png);
        png_colorp pal = nullptr;
        int count = 0;
        png_get_PLTE(png, info, &pal, &count);
        png_bytep trans = nullptr;
        int ntrans = 0;
        if (png_get_valid(png, info, PNG_INFO_tRNS)) png_get_tRNS(png, info, &trans, &ntrans, nullptr);
        // Each entry gets one code: 0 or more is a final index, -1 is clear, -2 is not in the
        // file's palette, and -3 or less carries a colour. Colour 0x102030 is 1056816 and is
        // stored as -1056819; -3 - v restores it. Black becomes -3, so the ranges cannot overlap.
        for (int i = 0; i < 256; i++) {
            lookup[i] = -2;  // a value outside the file's palette
            if (i >= count) continue;
            // Alpha is cut at 128, as there is no partial transparency in an index. Entries beyond
            // ntrans have no alpha and count as opaque.
            if (i < ntrans && trans[i] < 128) {
                lookup[i] = -1;
                continue;
            }
            const png_color c = pal[i];
            // An index whose colour agrees with the game palette at the same place is kept as it
            // is. This matters when the palette repeats a colour: if 3 and 40 are equal, a pixel
            // of 40 stays 40, where a search by colour would return 3.
            if (c.red == palette[i * 3] && c.green == palette[i * 3 + 1] && c.blue == palette[i * 3 + 2]) {
                lookup[i] = i;
                continue;
            }
            lookup[i] = -3 - ((c.red << 16) | (c.green << 8) | c.blue);  // matched below by colour
        }
    } else {
        // Together these transforms turn grey, RGB, 16-bit and tRNS images into 8-bit RGBA, which
        // the four-byte steps in the pixel loop rely on. The filler gives alpha 255 to images
        // without any.
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    }
    png_set_interlace_handling(png);
    // Has to follow the transforms and precede png_get_rowbytes, because the transforms change the
    // row size.
    png_read_update_info(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    pixels.resize(rowBytes * h);
    std::vector<png_bytep> rows(h);
    // The row pointers point into pixels, so that vector must not be resized from here on.
    for (png_uint_32 y = 0; y < h; y++) rows[y] = pixels.data() + y * rowBytes;
    png_read_image(png, rows.data());
    // All pixels are decoded now, so libpng is released before the loop below, which may throw.
    png_destroy_read_struct(&png, &info, nullptr);

    // Returns the lowest index with this colour, or -1 when the palette has none.
    auto byColour = [&](int rgb) {
        for (int i = 0; i < 256; i++)
            if (((palette[i * 3] << 16) | (palette[i * 3 + 1] << 8) | palette[i * 3 + 2]) == rgb) return i;
        return -1;
    };
    IndexedImage image;
    image.width = int(w);
    image.height = int(h);
    image.index.resize(size_t(w) * h);
    for (png_uint_32 y = 0; y < h; y++)
        for (png_uint_32 x = 0; x < w; x++) {
            int rgb, idx;
            if (paletted) {
                const int v = lookup[rows[y][x]];
                if (v >= -1) {
                    image.index[size_t(y) * w + x] = v;
                    continue;
                }
                // A short palette is no error by itself; only a pixel that uses a missing entry is
                // refused.
                if (v == -2) Fail(path, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") lies outside the file's palette");
                rgb = -3 - v;
            } else {
                const png_bytep p = rows[y] + x * 4;
                // The same cut at 128 as for paletted images, so both forms agree on what is
                // clear.
                if (p[3] < 128) {
                    image.index[size_t(y) * w + x] = -1;
                    continue;
                }
                rgb = (p[0] << 16) | (p[1] << 8) | p[2];
            }
            idx = byColour(rgb);
            if (idx < 0) {
                char hex[16];
                std::snprintf(hex, sizeof hex, "%06x", unsigned(rgb));
                Fail(path, "colour #" + std::string(hex) + " at (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") is not in the game palette");
            }
            image.index[size_t(y) * w + x] = idx;
        }
    return image;
}

namespace {

// A sound file built in memory, so that it is written whole through the safe writer.
struct MemoryFile {
    Bytes bytes;
    sf_count_t at = 0;

    // user is the MemoryFile given to sf_open_virtual, which libsndfile passes back to each
    // callback.
    static MemoryFile &Of(void *user) { return *static_cast<MemoryFile *>(user); }
    static sf_count_t Length(void *user) { return sf_count_t(Of(user).bytes.size()); }
    // The position may go past the end; a later Write fills the gap with zeros and a Read there
    // returns 0. Only a position before the start is refused.
    static sf_count_t Seek(sf_count_t offset, int whence, void *user) {
        MemoryFile &m = Of(user);
        const sf_count_t base = whence == SEEK_CUR ? m.at : whence == SEEK_END ? Length(user) : 0;
        if (base + offset < 0) return -1;
        return m.at = base + offset;
    }
    static sf_count_t Read(void *ptr, sf_count_t count, void *user) {
        MemoryFile &m = Of(user);
        // The clamp yields a short count near the end and 0 at or beyond it, so the copy stays
        // inside the buffer.
        const sf_count_t n = std::clamp<sf_count_t>(Length(user) - m.at, 0, count);
        if (n > 0) std::memcpy(ptr, m.bytes.data() + m.at, size_t(n));
        m.at += n;
        return n;
    }
    static sf_count_t Write(const void *ptr, sf_count_t count, void *user) {
        MemoryFile &m = Of(user);
        // The buffer only grows when the write reaches past its end; a write further back, such as
        // an updated header, overwrites in place and keeps the length.
        if (m.bytes.size() < size_t(m.at + count)) m.bytes.resize(size_t(m.at + count));
        std::memcpy(m.bytes.data() + m.at, ptr, size_t(count));
        m.at += count;
        return count;
    }
    static sf_count_t Tell(void *user) { return Of(user).at; }
    static constexpr SF_VIRTUAL_IO io = {Length, Seek, Read, Write, Tell};
};

}  // namespace

// Writes 8-bit unsigned mono samples at 7042 Hz, the form that ReadDigiWav takes back without
// resampling.
void WriteDigiWav(const std::string &path, const std::vector<uint8_t> &samples) {
    SF_INFO info{};
    info.samplerate = 7042;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_U8;
    MemoryFile file;
    // A local copy, because sf_open_virtual takes a pointer to a non-const table.
    SF_VIRTUAL_IO io = MemoryFile::io;
    SNDFILE *f = sf_open_virtual(&io, SFM_WRITE, &info, &file);
    if (!f) Fail(path, "cannot be written");
    std::vector<int> data(samples.size());
    // libsndfile's int samples span 32 bits, so the byte goes in the top 8 bits around a centre of
    // 128: 0 becomes -2147483648, 128 becomes 0 and 255 becomes 2130706432. Multiplying avoids a
    // left shift of a negative number.
    for (size_t i = 0; i < samples.size(); i++) data[i] = (int(samples[i]) - 128) * (1 << 24);
    const sf_count_t n = sf_writef_int(f, data.data(), sf_count_t(data.size()));
    // Closing comes before the buffer is used, since libsndfile completes the WAV header, with its
    // final sizes, at close.
    if (sf_close(f) != 0 || n != sf_count_t(data.size())) Fail(path, "cannot be written");
    if (!SF_WriteFile(path.c_str(), file.bytes.data(), file.bytes.size()))
        Fail(path, std::string("cannot be written: ") + SF_Reason(errno));
}

// Returns unsigned 8-bit mono samples at 7042 Hz. A file already in that form keeps its bytes
// exactly; others are mixed to one channel and resampled if their rate differs.
std::vector<uint8_t> ReadDigiWav(const std::string &path) {
    SF_INFO info{};
    // SF_TRUE makes sf_close close the descriptor along with the sound file.
    SNDFILE *f = sf_open_fd(OpenSource(path, kSoundSource), SFM_READ, &info, SF_TRUE);
    if (!f) Fail(path, std::string("not a sound file the game can take: ") + sf_strerror(nullptr));
    std::unique_ptr<SNDFILE, int (*)(SNDFILE *)> closer(f, sf_close);
    if (info.channels < 1 || info.channels > 16 || info.samplerate < 1000 || info.samplerate > 384000)
        Fail(path, "a sound needs 1 to 16 channels at 1000 to 384000 Hz");
    // A digitized sound is at most 64 KiB long at the game's rate.
    const double seconds = double(info.frames) / info.samplerate;
    // Tested before the buffers are sized from the header's frame count. The limit is about 9.3
    // seconds; at 384000 Hz that is some 3.57 million frames.
    if (seconds * 7042 > 65535) Fail(path, "longer than the 65535 samples a digitized sound can hold");
    std::vector<int> raw(size_t(info.frames) * size_t(info.channels));
    if (sf_readf_int(f, raw.data(), info.frames) != info.frames) Fail(path, "a damaged sound file");
    const bool exact = info.samplerate == 7042 && info.channels == 1 && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_U8;
    std::vector<uint8_t> out;
    if (exact) {
        out.reserve(raw.size());
        // Undoes the scaling in WriteDigiWav: the top byte of -2147483648 is -128 and gives 0, and
        // that of 0 gives 128.
        for (int v : raw) out.push_back(uint8_t((v >> 24) + 128));
        return out;
    }
    std::vector<float> mono(size_t(info.frames));
    for (sf_count_t i = 0; i < info.frames; i++) {
        double sum = 0;
        // Dividing by 2^31 maps the int range to -1 up to 1, and the mean of the channels stays in
        // it: 0.5 and -0.25 mix to 0.125.
        for (int c = 0; c < info.channels; c++) sum += raw[size_t(i) * info.channels + c] / 2147483648.0;
        mono[size_t(i)] = float(sum / info.channels);
    }
    // Room for the expected length plus 16 spare frames. One second of input gives 7042 + 16 =
    // 7058, later cut to the count the resampler reports.
    std::vector<float> resampled(size_t(std::ceil(seconds * 7042)) + 16);
    SRC_DATA src{};
    src.data_in = mono.data();
    src.input_frames = long(mono.size());
    src.data_out = resampled.data();
    src.output_frames = long(resampled.size());
    src.src_ratio = 7042.0 / info.samplerate;
    if (info.samplerate != 7042) {
        if (int err = src_simple(&src, SRC_SINC_BEST_QUALITY, 1)) Fail(path, std::string("cannot be resampled: ") + src_strerror(err));
        resampled.resize(size_t(src.output_frames_gen));
    } else {
        resampled = mono;
    }
    out.reserve(resampled.size());
    // Maps -1 to 0, 0 to 128 and 0.5 to 192. A value of 1.0 would give 256, and sinc filtering can
    // overshoot the input range, so the result is clamped before it becomes a byte.
    for (float s : resampled) out.push_back(uint8_t(std::clamp(long(std::lround(s * 128.0)) + 128, 0L, 255L)));
    return out;
}

namespace {

const char *const kLayerNames[3] = {"walls", "objects", "extra"};

}  // namespace

// Each plane must hold 64 * 64 values in row order, as the layer sizes are fixed. The name has to
// be valid UTF-8, because dump throws on other text.
std::string TiledMapJson(const std::string &name, const std::vector<uint16_t> planes[3]) {
    using nlohmann::json;
    json map = {{"type", "map"},          {"version", "1.10"},         {"tiledversion", "1.10.2"},
                {"orientation", "orthogonal"}, {"renderorder", "right-down"}, {"width", 64},
                {"height", 64},           {"tilewidth", 16},           {"tileheight", 16},
                {"infinite", false},      {"nextlayerid", 4},          {"nextobjectid", 1},
                {"compressionlevel", -1}};
    map["properties"] = json::array({{{"name", "name"}, {"type", "string"}, {"value", name}}});
    json layers = json::array();
    for (int p = 0; p < 3; p++) {
        json data = json::array();
        // 0 is Tiled's empty cell and stays 0 in every layer. Other object values are raised by
        // kObjectGidBase so that they fall in the second tileset; ReadTiledMap subtracts it again.
        for (uint16_t v : planes[p]) data.push_back(p == 1 && v ? int(v) + kObjectGidBase : int(v));
        layers.push_back({{"id", p + 1},  {"name", kLayerNames[p]}, {"type", "tilelayer"}, {"x", 0},
                          {"y", 0},       {"width", 64},            {"height", 64},        {"opacity", 1},
                          {"visible", p < 2}, {"data", data}});
    }
    map["layers"] = layers;
    json tilesets = json::array();
    // The first gids are 1 and 1 + kObjectGidBase, so value v is tile v - 1 of its tileset. The
    // sheet is 32 tiles of 16 pixels wide, and its height follows from kTilesetCodes.
    for (int t = 0; t < 2; t++)
        tilesets.push_back({{"firstgid", 1 + t * kObjectGidBase},
                            {"name", kLayerNames[t]},
                            {"image", std::string(kLayerNames[t]) + ".png"},
                            {"imagewidth", 32 * 16},
                            {"imageheight", kTilesetCodes / 32 * 16},
                            {"tilewidth", 16},
                            {"tileheight", 16},
                            {"tilecount", kTilesetCodes},
                            {"columns", 32},
                            {"margin", 0},
                            {"spacing", 0}});
    map["tilesets"] = tilesets;
    return map.dump(1);
}

// Takes the JSON form that LoadTiledMap returns for either file type and fills all three planes
// with 4096 values each. A failure throws and may leave name and planes partly filled.
void ReadTiledMap(const std::string &path, std::string &name, std::vector<uint16_t> planes[3]) {
    using nlohmann::json;
    const json map = LoadTiledMap(path);
    // Checks for the key first, because operator[] on a const json object requires that the key
    // exists.
    auto need = [&](const json &j, const char *key) -> const json & {
        if (!j.is_object() || !j.contains(key)) Fail(path, std::string("no \"") + key + "\"");
        return j[key];
    };
    if (need(map, "width") != 64 || need(map, "height") != 64) Fail(path, "a map is 64 by 64 tiles");
    const json &tilesets = need(map, "tilesets");
    if (!tilesets.is_array() || tilesets.size() < 2) Fail(path, "the map needs its two tilesets, walls and objects");
    // Tilesets are told apart by position, not by name: walls first, then objects. The gid
    // arithmetic below depends on these exact starts. Further tilesets are allowed but not
    // checked.
    for (int t = 0; t < 2; t++)
        if (!need(tilesets[t], "firstgid").is_number_integer() || tilesets[t]["firstgid"] != 1 + t * kObjectGidBase)
            Fail(path, std::string("tileset \"") + kLayerNames[t] + "\" must start at gid " + std::to_string(1 + t * kObjectGidBase));
    name.clear();
    if (map.contains("properties") && map["properties"].is_array())
        for (const json &p : map["properties"])
            if (p.is_object() && p.value("name", "") == "name" && p.contains("value") && p["value"].is_string())
                name = p["value"].get<std::string>();
    if (name.size() > 15) Fail(path, "the map name is longer than 15 characters");
    const json &layers = need(map, "layers");
    if (!layers.is_array()) Fail(path, "\"layers\" is not a list");
    for (int p = 0; p < 3; p++) {
        planes[p].assign(64 * 64, 0);
        const json *layer = nullptr;
        // The search does not stop at a match, so the last layer of a given name is used.
        for (const json &l : layers)
            if (l.is_object() && l.value("name", "") == kLayerNames[p]) layer = &l;
        if (!layer) {
            if (p == 2) continue;  // the extra plane may be left out: it stays empty
            Fail(path, std::string("no layer \"") + kLayerNames[p] + "\"");
        }
        const json &data = need(*layer, "data");
        if (layer->value("type", "") != "tilelayer" || !data.is_array() || data.size() != 64 * 64)
            Fail(path, std::string("layer \"") + kLayerNames[p] + "\" must be a tile layer of 4096 plain values");
        for (size_t i = 0; i < data.size(); i++) {
            // Negative numbers, fractions and non-numbers become the largest 64-bit value, which
            // the range test below then rejects.
            uint64_t v = data[i].is_number_unsigned() ? data[i].get<uint64_t>() : ~uint64_t(0);
            // A gid of kObjectGidBase + 19 becomes 19. A nonzero gid at or below the base belongs
            // to the wall tileset and is made invalid.
            if (p == 1 && v != 0) v = v > uint64_t(kObjectGidBase) ? v - kObjectGidBase : ~uint64_t(0);
            // Tiled keeps its flip flags in the top bits of a gid, so a flipped tile exceeds the
            // limit. The extra plane holds plain 16-bit values. In the message, entry 130 is cell
            // (2, 2).
            if (v > (p == 2 ? 0xFFFFu : unsigned(kTilesetCodes)))
                Fail(path, std::string("layer \"") + kLayerNames[p] + "\" holds a tile of the wrong tileset or a flipped tile at (" +
                               std::to_string(i % 64) + ", " + std::to_string(i / 64) + ")");
            planes[p][i] = uint16_t(v);
        }
    }
}

}  // namespace mkdata
