// A read cursor over a byte view: it knows how much is left, so no read can run past the end.
// A read beyond the end yields zeros and clears `ok`; callers test `ok` once after a group of reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

struct ByteCursor {
    const uint8_t *pos = nullptr;
    size_t left = 0;
    bool ok = true;

    ByteCursor() = default;
    ByteCursor(const void *data, size_t size) : pos(static_cast<const uint8_t *>(data)), left(size) {}
    explicit ByteCursor(std::span<const uint8_t> bytes) : pos(bytes.data()), left(bytes.size()) {}

    bool has(size_t n) const { return ok && left >= n; }

    bool skip(size_t n) {
        if (!has(n)) { fail(); return false; }
        pos += n;
        left -= n;
        return true;
    }
    bool bytes(void *dst, size_t n) {
        if (!has(n)) { fail(); std::memset(dst, 0, n); return false; }
        std::memcpy(dst, pos, n);
        pos += n;
        left -= n;
        return true;
    }
    uint8_t u8() {
        if (!has(1)) { fail(); return 0; }
        left--;
        return *pos++;
    }
    uint16_t u16() {
        if (!has(2)) { fail(); return 0; }
        uint16_t v = uint16_t(pos[0] | (pos[1] << 8));
        pos += 2;
        left -= 2;
        return v;
    }
    uint32_t u24() {
        if (!has(3)) { fail(); return 0; }
        uint32_t v = uint32_t(pos[0]) | (uint32_t(pos[1]) << 8) | (uint32_t(pos[2]) << 16);
        pos += 3;
        left -= 3;
        return v;
    }
    uint32_t u32() {
        if (!has(4)) { fail(); return 0; }
        uint32_t v = uint32_t(pos[0]) | (uint32_t(pos[1]) << 8) | (uint32_t(pos[2]) << 16) |
                     (uint32_t(pos[3]) << 24);
        pos += 4;
        left -= 4;
        return v;
    }
    int16_t s16() { return int16_t(u16()); }
    int32_t s32() { return int32_t(u32()); }

  private:
    void fail() {
        ok = false;
        left = 0;
    }
};

// Little-endian stores for writers of the same formats.
inline void PutU16(uint8_t *p, uint16_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline void PutU32(uint8_t *p, uint32_t v) {
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
    p[2] = uint8_t(v >> 16);
    p[3] = uint8_t(v >> 24);
}
