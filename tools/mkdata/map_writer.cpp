/*
 * Turns maps into the bytes of two files and back. The writer packs a plane twice, RLEW first and
 * near/far second, appends the three results to gamemaps and puts a 38-byte header pointing back
 * at them behind; maphead gets the marker word and the header positions. The reader goes from
 * maphead to a header and from there to the planes, undoing the two packings in reverse order. The
 * first damage it meets ends the read with a message.
 */
#include "map_writer.h"

#include <cstring>
#include <string>

#include "ca.h"
#include "cursor.h"

namespace mkdata {

namespace {

// RLEW inside near/far, with the expanded length word in front of the RLEW stream.
Bytes CompressPlane(const std::vector<uint16_t> &plane) {
    std::vector<unsigned short> rlew(RLEWCompressBound(kMapArea * 2) / 2 + 2);
    rlew[0] = kMapArea * 2;
    int rlewBytes = CA_RLEWCompress(plane.data(), kMapArea * 2, rlew.data() + 1, kRlewTag);
    int words = 1 + rlewBytes / 2;
    Bytes out;
    // This length is what near/far expansion yields, the leading word included: 100 bytes of RLEW
    // make 1 + 50 words, so 102 is written. The 8192 in that leading word is the size after the
    // RLEW step.
    Put16(out, unsigned(words * 2));
    std::vector<unsigned char> nf(NearFarCompressBound(words * 2));
    int nfBytes = CAL_NearFarCompress(rlew.data(), words * 2, nf.data());
    size_t at = out.size();
    out.resize(at + size_t(nfBytes));
    std::memcpy(out.data() + at, nf.data(), size_t(nfBytes));
    return out;
}

}  // namespace

MapFiles WriteMapFiles(const std::vector<MapPlanes> &maps) {
    MapFiles files;
    Bytes &gm = files.gamemaps;
    for (char ch : std::string("TALVMAP")) Put8(gm, uint8_t(ch));
    Put8(gm, 0);
    std::vector<int32_t> positions(kMapSlots, -1);
    for (size_t m = 0; m < maps.size() && m < size_t(kMapSlots); m++) {
        uint32_t starts[3];
        uint16_t sizes[3];
        for (int p = 0; p < 3; p++) {
            Bytes data = CompressPlane(maps[m].plane[p]);
            // Taken before the append, so it is where this plane begins; the very first one starts
            // at 8, behind the signature and its zero byte.
            starts[p] = uint32_t(gm.size());
            sizes[p] = uint16_t(data.size());
            Append(gm, data);
        }
        positions[m] = int32_t(gm.size());
        for (uint32_t s : starts) Put32(gm, s);
        for (uint16_t s : sizes) Put16(gm, s);
        Put16(gm, kMapSide);
        Put16(gm, kMapSide);
        // A name is cut to 15 characters, so the 16th byte is zero and ends it.
        for (size_t i = 0; i < 16; i++) Put8(gm, i < 15 && i < maps[m].name.size() ? uint8_t(maps[m].name[i]) : 0);
    }
    Put16(files.maphead, kRlewTag);
    for (int32_t p : positions) Put32(files.maphead, uint32_t(p));
    return files;
}

bool ReadMapFiles(const Bytes &maphead, const Bytes &gamemaps, std::vector<MapPlanes> &maps,
                  std::vector<bool> &present, std::string &error) {
    maps.assign(kMapSlots, MapPlanes{});
    present.assign(kMapSlots, false);
    ByteCursor head(maphead.data(), maphead.size());
    uint16_t tag = head.u16();
    int32_t positions[kMapSlots];
    for (int32_t &p : positions) p = int32_t(head.u32());
    if (!head.ok) {
        error = "maphead: shorter than 242 bytes";
        return false;
    }
    for (int slot = 0; slot < kMapSlots; slot++) {
        if (positions[slot] < 0) continue;
        // A header is three starts, three sizes, two sides and the name: 12 + 6 + 4 + 16 = 38
        // bytes.
        if (size_t(positions[slot]) + 38 > gamemaps.size()) {
            error = "gamemaps: header of map " + std::to_string(slot) + " lies outside the file";
            return false;
        }
        ByteCursor rec(gamemaps.data() + positions[slot], 38);
        uint32_t starts[3];
        uint16_t sizes[3];
        for (uint32_t &s : starts) s = rec.u32();
        for (uint16_t &s : sizes) s = rec.u16();
        rec.u16();
        rec.u16();
        char name[17] = {};
        rec.bytes(name, 16);
        maps[slot].name = name;
        for (int p = 0; p < 3; p++) {
            std::string where = "gamemaps: map " + std::to_string(slot) + " plane " + std::to_string(p);
            if (size_t(starts[p]) + sizes[p] > gamemaps.size() || sizes[p] < 2) {
                error = where + " lies outside the file";
                return false;
            }
            const uint8_t *data = gamemaps.data() + starts[p];
            unsigned expanded = unsigned(data[0] | (data[1] << 8));
            // The least that makes sense is the leading length word and one word of RLEW data.
            if (expanded < 4 || expanded % 2) {
                error = where + " has a bad expanded length";
                return false;
            }
            std::vector<unsigned short> nf(expanded / 2);
            if (!CAL_NearFarExpand(data + 2, sizes[p] - 2, nf.data(), int(expanded))) {
                error = where + " does not expand (near/far)";
                return false;
            }
            // Skips the leading length word and uses the marker read from maphead, not kRlewTag.
            if (!CA_RLEWexpand(nf.data() + 1, int(expanded) - 2, maps[slot].plane[p].data(),
                               kMapArea * 2, tag)) {
                error = where + " does not expand (RLEW)";
                return false;
            }
        }
        // Set only once all three planes have expanded; a slot that fails stays absent even if
        // part of its map was filled.
        present[slot] = true;
    }
    return true;
}

}  // namespace mkdata
