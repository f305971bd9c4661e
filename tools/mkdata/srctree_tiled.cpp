// Tiled maps in every form Tiled saves: TMX through tinyxml2, compressed layers through zlib and
// zstd. Every decoder writes into a buffer of the layer's exact size, so no input can make it grow.
#include "srctree_tiled.h"

#include <tinyxml2.h>
#include <zlib.h>
#include <zstd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "srctree.h"

namespace mkdata {

namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string &path, const std::string &what) { throw SourceError(path + ": " + what); }

// Standard Base64 with padding; whitespace between groups is skipped, as Tiled indents it in TMX.
bool Base64Decode(std::string_view text, std::vector<uint8_t> &out, std::string &error) {
    out.clear();
    // acc holds the bits not yet written out, fewer than 8 after each character. For "TWFu" the
    // values 19, 22, 5 and 46 give 0x4D with 4 bits left, then 0x61 with 2 left, then 0x6E with
    // none.
    uint32_t acc = 0;
    int bits = 0, pad = 0;
    for (char c : text) {
        int v;
        if (c >= 'A' && c <= 'Z') v = c - 'A';
        else if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
        else if (c >= '0' && c <= '9') v = c - '0' + 52;
        else if (c == '+') v = 62;
        else if (c == '/') v = 63;
        else if (c == '=') { pad++; continue; }
        else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') continue;
        else { error = "the Base64 text holds a character outside Base64"; return false; }
        // Once an equals sign has been seen, only more padding or whitespace may follow.
        if (pad) { error = "the Base64 text goes on after its padding"; return false; }
        acc = (acc << 6) | uint32_t(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    // Two characters in the last group leave 4 bits and need two pads, three leave 2 bits and need
    // one, and a full group needs none, hence bits / 2. A single character leaves 6 bits, too few
    // for a byte. Text with no padding at all is accepted.
    if (pad > 2 || bits >= 6 || (pad && (bits / 2) != pad)) {
        error = "the Base64 text ends in the middle of a group";
        return false;
    }
    return true;
}

// zlib (windowBits 15) or gzip (15 + 16) data that inflates to exactly out.size() bytes.
bool Inflate(const std::vector<uint8_t> &in, bool gzip, std::vector<uint8_t> &out, std::string &error) {
    z_stream z{};
    if (inflateInit2(&z, gzip ? 15 + 16 : 15) != Z_OK) {
        error = "zlib cannot start";
        return false;
    }
    // The cast is needed only because next_in is not const in zlib's usual interface; inflate does
    // not write to its input.
    z.next_in = const_cast<Bytef *>(in.data());
    z.avail_in = uInt(in.size());
    z.next_out = out.data();
    // The caller sizes out to the exact result, and zlib cannot write past avail_out, whatever the
    // data claims to hold.
    z.avail_out = uInt(out.size());
    // All input and all output space are present, so a single call with Z_FINISH does the whole
    // job.
    const int r = inflate(&z, Z_FINISH);
    // Both conditions matter: the stream has to reach its end, and it has to fill the buffer
    // exactly. A stream that ends early is refused as well.
    const bool whole = r == Z_STREAM_END && z.avail_out == 0;
    // The buffer was filled before the stream reached its end.
    const bool longer = r == Z_BUF_ERROR && z.avail_out == 0;
    inflateEnd(&z);
    if (!whole) error = longer ? "the layer data inflates to more tiles than the layer has"
                               : std::string("the ") + (gzip ? "gzip" : "zlib") + " data is damaged or cut short";
    return whole;
}

// One zstd frame that decompresses to exactly out.size() bytes.
bool Unzstd(const std::vector<uint8_t> &in, std::vector<uint8_t> &out, std::string &error) {
    ZSTD_DStream *d = ZSTD_createDStream();
    if (!d) {
        error = "zstd cannot start";
        return false;
    }
    ZSTD_inBuffer src{in.data(), in.size(), 0};
    ZSTD_outBuffer dst{out.data(), out.size(), 0};
    // ZSTD_decompressStream returns 0 when a frame is complete, so a nonzero start lets the loop
    // begin. It stops at the frame's end, on an error, or when input or output runs out.
    size_t r = 1;
    while (r != 0 && !ZSTD_isError(r) && src.pos < src.size && dst.pos < dst.size) r = ZSTD_decompressStream(d, &dst, &src);
    // A frame that is full but not yet ended may still hold more data than the layer has.
    uint8_t spare = 0;
    ZSTD_outBuffer more{&spare, r != 0 && !ZSTD_isError(r) ? 1u : 0u, 0};
    // One more call with a single byte of space settles the open case. A frame with nothing left
    // can end and return 0, while one with more data writes into spare and so shows that it is too
    // long.
    if (more.size) r = ZSTD_decompressStream(d, &more, &src);
    ZSTD_freeDStream(d);
    // The order of these tests picks the message: a decoder error first, then excess output, then
    // missing output, and last any input left after the frame.
    if (ZSTD_isError(r)) error = std::string("the zstd data is damaged: ") + ZSTD_getErrorName(r);
    else if (more.pos) error = "the layer data decompresses to more tiles than the layer has";
    else if (r != 0 || dst.pos != dst.size) error = "the zstd data is cut short";
    else if (src.pos != src.size) error = "the zstd data goes on after its frame";
    else return true;
    return false;
}

// Gids of CSV text: decimal numbers separated by commas, with any whitespace.
bool CsvDecode(std::string_view text, size_t count, std::vector<uint32_t> &gids, std::string &error) {
    gids.clear();
    size_t i = 0;
    // strchr also matches the terminating zero of its list, so a zero byte in the text is excluded
    // by the second test.
    auto skip = [&] {
        while (i < text.size() && std::strchr(" \t\r\n", text[i]) && text[i]) i++;
    };
    skip();
    while (i < text.size()) {
        // 64 bits leave room for one digit beyond the 32-bit range, and the digit loop stops as
        // soon as that range is passed. 4294967295 is accepted, while 4294967296 is refused
        // without overflowing.
        uint64_t v = 0;
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && v <= 0xFFFFFFFFu) v = v * 10 + uint64_t(text[i++] - '0');
        // i == start means that no digit was found, as at the minus sign of "-1" or between the
        // commas of "1,,2".
        if (i == start || v > 0xFFFFFFFFu) {
            error = "the CSV data holds something that is not a tile number";
            return false;
        }
        // Tested before the push, so the list cannot grow beyond count.
        if (gids.size() == count) {
            error = "the CSV data holds more tiles than the layer has";
            return false;
        }
        gids.push_back(uint32_t(v));
        skip();
        if (i < text.size()) {
            if (text[i] != ',') {
                error = "the CSV data holds something that is not a tile number";
                return false;
            }
            // A comma at the very end is accepted, because the loop then finds no text left:
            // "3,4," gives two numbers. Too few numbers are caught by DecodeTileData.
            i++;
            skip();
        }
    }
    return true;
}

// A missing attribute reads the same as an empty one.
std::string Attr(const tinyxml2::XMLElement *e, const char *name) {
    const char *v = e->Attribute(name);
    return v ? v : "";
}

// A TMX map as the JSON form: size, the "name" property, the tilesets' first gids, and the tile
// layers with their data decoded. Object and image layers are left out: maps hold none.
json TmxAsJson(const std::string &path, const std::string &text) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) Fail(path, std::string("not a TMX map: ") + doc.ErrorStr());
    const tinyxml2::XMLElement *map = doc.FirstChildElement("map");
    if (!map) Fail(path, "not a TMX map: no <map>");
    json j = {{"type", "map"}};
    for (const char *key : {"width", "height"}) {
        int v = 0;
        if (map->QueryIntAttribute(key, &v) != tinyxml2::XML_SUCCESS) Fail(path, std::string("no \"") + key + "\"");
        j[key] = v;
    }
    json props = json::array();
    // A property's value may stand in the value attribute or, as Tiled writes strings of several
    // lines, in the element's text. A missing type means string.
    if (const tinyxml2::XMLElement *ps = map->FirstChildElement("properties"))
        for (const tinyxml2::XMLElement *p = ps->FirstChildElement("property"); p; p = p->NextSiblingElement("property"))
            props.push_back({{"name", Attr(p, "name")}, {"type", p->Attribute("type") ? Attr(p, "type") : "string"},
                             {"value", p->Attribute("value") ? Attr(p, "value") : std::string(p->GetText() ? p->GetText() : "")}});
    j["properties"] = props;
    json tilesets = json::array();
    // File order is kept, because ReadTiledMap identifies the tilesets by position.
    for (const tinyxml2::XMLElement *t = map->FirstChildElement("tileset"); t; t = t->NextSiblingElement("tileset")) {
        unsigned firstgid = 0;
        if (t->QueryUnsignedAttribute("firstgid", &firstgid) != tinyxml2::XML_SUCCESS) Fail(path, "a tileset without \"firstgid\"");
        tilesets.push_back({{"firstgid", firstgid}, {"name", Attr(t, "name")}});
    }
    j["tilesets"] = tilesets;
    json layers = json::array();
    // Only direct children of the map are visited, so a layer nested in a group is not picked up.
    for (const tinyxml2::XMLElement *l = map->FirstChildElement("layer"); l; l = l->NextSiblingElement("layer")) {
        const std::string name = Attr(l, "name");
        // A missing or unreadable size stays 0 and so fails the test for 64.
        int w = 0, h = 0;
        l->QueryIntAttribute("width", &w);
        l->QueryIntAttribute("height", &h);
        if (w != 64 || h != 64) Fail(path, "layer \"" + name + "\" is not 64 by 64 tiles");
        const tinyxml2::XMLElement *data = l->FirstChildElement("data");
        if (!data) Fail(path, "layer \"" + name + "\" has no <data>");
        std::vector<uint32_t> gids;
        const std::string encoding = Attr(data, "encoding"), compression = Attr(data, "compression");
        if (encoding.empty()) {
            // The oldest form: one <tile gid="..."/> a cell, an empty one for gid 0.
            for (const tinyxml2::XMLElement *t = data->FirstChildElement("tile"); t; t = t->NextSiblingElement("tile")) {
                // Keeps the list from passing 4096. A shorter list goes through here and is
                // refused by ReadTiledMap's own size test.
                if (gids.size() == 64 * 64) Fail(path, "layer \"" + name + "\" holds more than 4096 tiles");
                // A tile element without a gid attribute leaves this at 0, the empty cell.
                unsigned gid = 0;
                t->QueryUnsignedAttribute("gid", &gid);
                gids.push_back(gid);
            }
        } else {
            std::string error;
            if (!DecodeTileData(data->GetText() ? data->GetText() : "", encoding, compression, 64 * 64, gids, error))
                Fail(path, "layer \"" + name + "\": " + error);
        }
        // The unsigned gids become unsigned JSON numbers, the only kind that ReadTiledMap accepts
        // as tiles.
        layers.push_back({{"name", name}, {"type", "tilelayer"}, {"width", w}, {"height", h}, {"data", gids}});
    }
    j["layers"] = layers;
    return j;
}

}  // namespace

// On true, gids holds exactly count entries. On false, error says why, without the layer or file
// name, which the callers add, and gids must not be used.
bool DecodeTileData(std::string_view text, const std::string &encoding, const std::string &compression,
                    size_t count, std::vector<uint32_t> &gids, std::string &error) {
    if (encoding == "csv") {
        if (!compression.empty()) {
            error = "CSV data cannot be compressed";
            return false;
        }
        if (!CsvDecode(text, count, gids, error)) return false;
    } else if (encoding == "base64") {
        // Each tile takes 4 bytes, so a layer of 4096 needs 16384. The decompressors treat the
        // size of bytes as the exact length to produce.
        std::vector<uint8_t> packed, bytes(count * 4);
        if (!Base64Decode(text, packed, error)) return false;
        // Uncompressed data replaces the sized buffer and may have any length, which is why the
        // size is tested again below.
        if (compression.empty()) bytes = packed;
        else if (compression == "zlib" || compression == "gzip") {
            if (!Inflate(packed, compression == "gzip", bytes, error)) return false;
        } else if (compression == "zstd") {
            if (!Unzstd(packed, bytes, error)) return false;
        } else {
            error = "unknown compression \"" + compression + "\" (zlib, gzip or zstd)";
            return false;
        }
        if (bytes.size() % 4) {
            error = "the layer data is not whole 32-bit tiles";
            return false;
        }
        // Gids are stored low byte first: 2C 01 00 00 is 300. The top byte is widened to uint32_t
        // before its shift, as 0x80 or more, which flipped tiles have, would not fit in an int.
        gids.resize(bytes.size() / 4);
        for (size_t i = 0; i < gids.size(); i++)
            gids[i] = bytes[i * 4] | bytes[i * 4 + 1] << 8 | bytes[i * 4 + 2] << 16 | uint32_t(bytes[i * 4 + 3]) << 24;
    } else {
        error = "unknown encoding \"" + encoding + "\" (csv or base64)";
        return false;
    }
    // The final check for both encodings: short CSV text, an empty layer and uncompressed data of
    // the wrong length end here.
    if (gids.size() != count) {
        error = "the layer data holds " + std::to_string(gids.size()) + " tiles, not " + std::to_string(count);
        return false;
    }
    return true;
}

// Returns one JSON shape for TMX and JSON files, with string layer data decoded to plain gid
// arrays. The contents of the map are left for ReadTiledMap to check.
json LoadTiledMap(const std::string &named) {
    std::string path = named;
    std::error_code ec;
    // A map named .tmj that does not exist may be present as .tmx under the same stem. If neither
    // exists the path stays unchanged, so the error names the file that was asked for. Passing ec
    // keeps exists from throwing.
    if (!std::filesystem::exists(path, ec) && path.size() > 4 && path.compare(path.size() - 4, 4, ".tmj") == 0) {
        const std::string tmx = path.substr(0, path.size() - 4) + ".tmx";
        if (std::filesystem::exists(tmx, ec)) path = tmx;
    }
    const Bytes bytes = ReadSource(path, kMapSource);
    const std::string text(bytes.begin(), bytes.end());
    // The format is told from the first character after whitespace and a UTF-8 byte order mark,
    // not from the extension, so XML saved under a .tmj name still loads.
    const size_t first = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && text[first] == '<') return TmxAsJson(path, text);
    // With exceptions turned off, a syntax error gives a discarded value, which is then reported
    // as a SourceError like other bad input.
    json map = json::parse(text, nullptr, false);
    if (map.is_discarded() || !map.is_object()) Fail(path, "not a JSON map");
    // Layers saved in Base64, compressed or not, become plain arrays.
    if (map.contains("layers") && map["layers"].is_array())
        for (json &layer : map["layers"]) {
            // Layers whose data is already an array need no decoding and stay as they are, as do
            // layers without data.
            if (!layer.is_object() || !layer.contains("encoding") || !layer.contains("data") || !layer["data"].is_string()) continue;
            const std::string name = layer.contains("name") && layer["name"].is_string() ? layer["name"].get<std::string>() : "";
            if (!layer["encoding"].is_string()) Fail(path, "layer \"" + name + "\" has an encoding that is not a name");
            if (layer.contains("compression") && !layer["compression"].is_string())
                Fail(path, "layer \"" + name + "\" has a compression that is not a name");
            // A missing compression key reads as an empty string, which DecodeTileData takes as
            // uncompressed.
            const std::string encoding = layer["encoding"], compression = layer.value("compression", "");
            std::vector<uint32_t> gids;
            std::string error;
            if (!DecodeTileData(layer["data"].get<std::string>(), encoding, compression, 64 * 64, gids, error))
                Fail(path, "layer \"" + name + "\": " + error);
            layer["data"] = gids;
            // The data is now a plain array, so the keys that described its packed form would no
            // longer be true.
            layer.erase("encoding");
            layer.erase("compression");
        }
    return map;
}

}  // namespace mkdata
