// crc32 and compress2 as zlib defines them, for the screenshots of the browser build; the data is
// kept in stored blocks, so the files are larger but read by every PNG reader.

#include "zlib.h"

#include <cstdint>
#include <cstring>

namespace {
constexpr uLong STORED = 65535;  // the most bytes of a stored block
}

uLong crc32(uLong crc, const Bytef *buf, uInt len) {
    uint32_t c = uint32_t(crc) ^ 0xFFFFFFFFu;
    for (uInt i = 0; i < len; i++) {
        c ^= buf[i];
        for (int k = 0; k < 8; k++) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
    }
    return c ^ 0xFFFFFFFFu;
}

// Two header bytes, five per block, four of checksum.
uLong compressBound(uLong sourceLen) { return 2 + 5 * (sourceLen / STORED + 1) + sourceLen + 4; }

int compress2(Bytef *dest, uLongf *destLen, const Bytef *source, uLong sourceLen, int) {
    if (*destLen < compressBound(sourceLen)) return Z_BUF_ERROR;
    Bytef *out = dest;
    *out++ = 0x78;  // deflate, 32K window
    *out++ = 0x01;  // no preset dictionary, fastest; (0x78 << 8 | 0x01) is a multiple of 31
    uLong done = 0;
    do {
        const uLong n = sourceLen - done < STORED ? sourceLen - done : STORED;
        *out++ = done + n == sourceLen ? 1 : 0;  // the last block says so; type 0, stored
        *out++ = Bytef(n);
        *out++ = Bytef(n >> 8);
        *out++ = Bytef(~n);
        *out++ = Bytef(~n >> 8);
        std::memcpy(out, source + done, n);
        out += n;
        done += n;
    } while (done < sourceLen);
    uint32_t a = 1, b = 0;  // Adler-32 of the uncompressed bytes
    for (uLong i = 0; i < sourceLen; i++) {
        a = (a + source[i]) % 65521;
        b = (b + a) % 65521;
    }
    for (int shift = 24; shift >= 0; shift -= 8) *out++ = Bytef(((b << 16) | a) >> shift);
    *destLen = uLongf(out - dest);
    return Z_OK;
}
