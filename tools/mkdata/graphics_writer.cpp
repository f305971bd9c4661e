// Graphics-file writer: the four-plane layout, font and table records, the Huffman code.

#include "graphics_writer.h"

#include <queue>
#include <stdexcept>
#include <string>

#include "cursor.h"

namespace mkdata {

std::vector<uint8_t> EncodePicture(const Picture &picture) {
    const int w = picture.width, h = picture.height;
    // The loops below index by width and height alone, so the pixel count must match them exactly.
    if (w <= 0 || h <= 0 || w % 4 || picture.pixels.size() != size_t(w) * size_t(h))
        throw std::invalid_argument("picture size must be a positive multiple of 4 by a positive height");
    std::vector<uint8_t> out(size_t(w) * size_t(h));
    const size_t plane = size_t(w / 4) * size_t(h);
    // Pixel (x, y) goes to plane x % 4, at y * (w / 4) + x / 4 inside it. In an 8 by 8 picture a
    // plane is 16 bytes, so pixel (5, 1) lands at 16 + 2 + 1 = 19.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            out[size_t(x % 4) * plane + size_t(y) * size_t(w / 4) + size_t(x / 4)] =
                picture.pixels[size_t(y) * size_t(w) + size_t(x)];
    return out;
}

std::vector<uint8_t> EncodePicTable(const std::vector<Picture> &pictures) {
    std::vector<uint8_t> out(4 * pictures.size());
    for (size_t i = 0; i < pictures.size(); i++) {
        PutU16(&out[4 * i], uint16_t(pictures[i].width));
        PutU16(&out[4 * i + 2], uint16_t(pictures[i].height));
    }
    return out;
}

std::vector<uint8_t> EncodeFont(const Font &font) {
    // 2 bytes of height, 256 two-byte offsets and 256 widths make 770; the widths therefore start
    // at 514.
    std::vector<uint8_t> out(770);
    PutU16(&out[0], uint16_t(font.height));
    for (int c = 0; c < 256; c++) {
        const size_t size = size_t(font.width[c]) * size_t(font.height);
        // Surplus pixels are ignored, but a short glyph would make the copy below read past its
        // end.
        if (font.glyph[c].size() < size) throw std::invalid_argument("glyph smaller than width x height");
        out[514 + c] = font.width[c];
        // Offsets count from the start of the record, so the first glyph sits at 770. Only where a
        // glyph starts is limited; the last one may end beyond 0x7FFF.
        if (out.size() > 0x7FFF) throw std::length_error("font too large for 16-bit glyph offsets");
        PutU16(&out[2 + 2 * c], uint16_t(out.size()));
        out.insert(out.end(), font.glyph[c].begin(), font.glyph[c].begin() + long(size));
    }
    return out;
}

std::vector<uint8_t> EncodeTiles(const std::vector<std::array<uint8_t, 64>> &tiles) {
    std::vector<uint8_t> out;
    for (const auto &tile : tiles) {
        // Each tile becomes 64 bytes, so tile n starts at 64 * n.
        Picture p{8, 8, std::vector<uint8_t>(tile.begin(), tile.end())};
        const std::vector<uint8_t> planar = EncodePicture(p);
        out.insert(out.end(), planar.begin(), planar.end());
    }
    return out;
}

std::vector<uint8_t> BuildHuffmanDictionary(const std::array<uint32_t, 256> &counts) {
    // Items: leaves are 0..255 (byte values), nodes 256 + index; order keeps ties deterministic.
    struct Item {
        uint64_t weight;
        int order;
        int value;
    };
    // The queue keeps its greatest item on top, so the comparison is reversed to bring out the
    // lightest, and the lowest order among equals.
    auto later = [](const Item &a, const Item &b) {
        return a.weight != b.weight ? a.weight > b.weight : a.order > b.order;
    };
    std::priority_queue<Item, std::vector<Item>, decltype(later)> queue(later);
    // Adding 1 gives unused values a weight too. Weights are 64 bits wide because the sum of 256
    // counts can exceed 32 bits.
    for (int v = 0; v < 256; v++) queue.push({uint64_t(counts[v]) + 1, v, v});
    std::vector<uint8_t> dict(1020);
    int node = 0;
    while (queue.size() > 1) {
        const Item a = queue.top();
        queue.pop();
        const Item b = queue.top();
        queue.pop();
        // The lighter item becomes child 0 and is reached by a 0 bit. A child node always has a
        // lower index than its parent, since it was written first.
        PutU16(&dict[4 * node], uint16_t(a.value));
        PutU16(&dict[4 * node + 2], uint16_t(b.value));
        queue.push({a.weight + b.weight, 256 + node, 256 + node});
        node++;
    }
    return dict;  // 256 leaves make exactly 255 nodes, the last one (254) the root
}

// The code of every byte value, as bits from the root down: walk the tree once.
static void CodesOf(const std::vector<uint8_t> &dict, std::array<std::vector<bool>, 256> &codes) {
    if (dict.size() != 1020) throw std::invalid_argument("a dictionary holds 255 nodes");
    struct Step {
        int node;
        std::vector<bool> path;
    };
    std::vector<Step> stack{{254, {}}};
    int visited = 0;
    while (!stack.empty()) {
        Step s = std::move(stack.back());
        stack.pop_back();
        // A proper tree visits 255 nodes; the limit ends the walk when a dictionary given from
        // outside loops back on itself.
        if (++visited > 255 * 4) throw std::invalid_argument("dictionary is not a tree");
        for (int bit = 0; bit < 2; bit++) {
            const int child = dict[4 * s.node + 2 * bit] | (dict[4 * s.node + 2 * bit + 1] << 8);
            std::vector<bool> path = s.path;
            path.push_back(bit != 0);
            if (child < 256) {
                // If a value has several leaves, the first path found is its code. A value without
                // a leaf keeps an empty code, which HuffCompress rejects when the data uses it.
                if (codes[child].empty()) codes[child] = std::move(path);
            } else if (child - 256 < 255) {
                stack.push_back({child - 256, std::move(path)});
            } else {
                throw std::invalid_argument("dictionary child out of range");
            }
        }
    }
}

std::vector<uint8_t> HuffCompress(const std::vector<uint8_t> &data, const std::vector<uint8_t> &dict) {
    std::array<std::vector<bool>, 256> codes;
    CodesOf(dict, codes);
    std::vector<uint8_t> out;
    // 8 means the last byte is full, so the first bit opens a byte and empty data yields no bytes.
    int bit = 8;
    for (uint8_t value : data) {
        if (codes[value].empty())
            throw std::invalid_argument("byte value " + std::to_string(value) + " has no code");
        for (bool b : codes[value]) {
            if (bit == 8) {
                out.push_back(0);
                bit = 0;
            }
            // Bits fill a byte from the bottom: the code 0, 1, 1 in a fresh byte gives 2 + 4 = 6.
            // Unused top bits of the last byte stay zero.
            if (b) out.back() |= uint8_t(1u << bit);
            bit++;
        }
    }
    return out;
}

GraphicsFiles WriteGraphicsFiles(const std::vector<GrChunk> &chunks, int tileChunk,
                                 const std::vector<uint8_t> &dict) {
    GraphicsFiles files;
    files.dict = dict;
    // Low byte first: 0x012345 is stored as 45 23 01.
    auto position = [&files](uint32_t value) {
        files.head.push_back(uint8_t(value));
        files.head.push_back(uint8_t(value >> 8));
        files.head.push_back(uint8_t(value >> 16));
    };
    for (size_t i = 0; i < chunks.size(); i++) {
        if (chunks[i].sparse) {
            position(0xFFFFFF);
            continue;
        }
        // 0xFFFFFF marks a sparse chunk, so a real position has to stay below it.
        if (files.graph.size() >= 0xFFFFFF) throw std::length_error("graphics data file too large");
        position(uint32_t(files.graph.size()));
        if (int(i) != tileChunk) {
            uint8_t length[4];
            PutU32(length, uint32_t(chunks[i].data.size()));
            files.graph.insert(files.graph.end(), length, length + 4);
        }
        const std::vector<uint8_t> coded = HuffCompress(chunks[i].data, dict);
        files.graph.insert(files.graph.end(), coded.begin(), coded.end());
    }
    if (files.graph.size() >= 0xFFFFFF) throw std::length_error("graphics data file too large");
    // The closing position lets a reader work out where the last chunk ends.
    position(uint32_t(files.graph.size()));
    return files;
}

GraphicsFiles WriteGraphicsFiles(const std::vector<GrChunk> &chunks, int tileChunk) {
    // One dictionary serves the whole set, so the counts run over all chunks that are actually
    // written.
    std::array<uint32_t, 256> counts{};
    for (const GrChunk &chunk : chunks)
        if (!chunk.sparse)
            for (uint8_t v : chunk.data) counts[v]++;
    return WriteGraphicsFiles(chunks, tileChunk, BuildHuffmanDictionary(counts));
}

}  // namespace mkdata
