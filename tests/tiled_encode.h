// Tile layers written the ways Tiled writes them, for the tests of the map reader: Base64 of the
// little-endian gids, uncompressed or through zlib, gzip or zstd, and CSV.
#pragma once

#include <zlib.h>
#include <zstd.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tiled_encode {

// Each group of three bytes becomes four digits of 6 bits; a short last group is padded with '=',
// so the single byte 1 gives "AQ==".
inline std::string Base64(const std::vector<uint8_t> &bytes) {
    static const char *const digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 3) {
        // Bytes past the end count as zero, which keeps the spare low bits of the last real digit
        // clear.
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? bytes[i + 1] << 8 : 0) |
                           (i + 2 < bytes.size() ? bytes[i + 2] : 0);
        out += digits[n >> 18 & 63];
        out += digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? digits[n & 63] : '=';
    }
    return out;
}

// Shifting puts the low byte first whatever the host's byte order: gid 258 becomes 2, 1, 0, 0.
inline std::vector<uint8_t> Raw(const std::vector<uint32_t> &gids) {
    std::vector<uint8_t> raw;
    for (uint32_t g : gids)
        for (int b = 0; b < 4; b++) raw.push_back(uint8_t(g >> (8 * b)));
    return raw;
}

// "zlib", "gzip", "zstd" or "" for none.
inline std::vector<uint8_t> Compress(const std::vector<uint8_t> &raw, const std::string &how) {
    if (how == "zstd") {
        std::vector<uint8_t> out(ZSTD_compressBound(raw.size()));
        out.resize(ZSTD_compress(out.data(), out.size(), raw.data(), raw.size(), 3));
        return out;
    }
    // Any other name, the empty one included, returns the bytes unchanged.
    if (how != "zlib" && how != "gzip") return raw;
    z_stream z{};
    // 15 window bits select the zlib wrapper; adding 16 selects the gzip one.
    deflateInit2(&z, 9, Z_DEFLATED, how == "gzip" ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // The bound depends on the settings made by deflateInit2, and room for the worst case lets a
    // single Z_FINISH call complete the stream.
    std::vector<uint8_t> out(deflateBound(&z, uLong(raw.size())) + 32);
    z.next_in = const_cast<Bytef *>(raw.data());
    z.avail_in = uInt(raw.size());
    z.next_out = out.data();
    z.avail_out = uInt(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

inline std::string Csv(const std::vector<uint32_t> &gids) {
    std::string out;
    // The 64th value of a row is followed by a comma and a line break, the very last by a line
    // break alone.
    for (size_t i = 0; i < gids.size(); i++) out += std::to_string(gids[i]) + (i + 1 < gids.size() ? (i % 64 == 63 ? ",\n" : ",") : "\n");
    return out;
}

}  // namespace tiled_encode
