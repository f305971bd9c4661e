// Graphics-file writer: pictures, fonts and tiles into chunks, chunks into the Huffman-coded
// dictionary, header and data files ("vgadict.", "vgahead.", "vgagraph.").
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace mkdata {

// A picture: width (a multiple of 4) by height palette indices, row by row.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;
};

// A proportional font: one glyph height; per character a width and width × height pixels,
// row by row (non-zero is set, zero is clear).
struct Font {
    int height = 0;
    std::array<uint8_t, 256> width{};
    std::array<std::vector<uint8_t>, 256> glyph;
};

// One chunk of the data file: its expanded bytes, or absent (position 0xFFFFFF) when `sparse`.
struct GrChunk {
    std::vector<uint8_t> data;
    bool sparse = false;
};

// The three files of a graphics set.
struct GraphicsFiles {
    std::vector<uint8_t> dict;   // 255 nodes of child0, child1 (1020 bytes)
    std::vector<uint8_t> head;   // 3-byte positions, one per chunk plus the end
    std::vector<uint8_t> graph;  // the coded chunks
};

// A picture in the four-plane layout the engine draws from.
std::vector<uint8_t> EncodePicture(const Picture &picture);
// The picture-size table (chunk 0): width and height of each picture, in picture order.
std::vector<uint8_t> EncodePicTable(const std::vector<Picture> &pictures);
// The font record: height, 256 glyph offsets, 256 widths, glyph pixels.
std::vector<uint8_t> EncodeFont(const Font &font);
// The tile chunk: 8 by 8 tiles (64 pixels each, row by row), each in the four-plane layout.
std::vector<uint8_t> EncodeTiles(const std::vector<std::array<uint8_t, 64>> &tiles);

// A 255-node dictionary (root node 254) for the byte counts; every value gets a code, even
// one that never occurs. Ties break by value, so the same counts always give the same code.
std::vector<uint8_t> BuildHuffmanDictionary(const std::array<uint32_t, 256> &counts);
// The bits of `data` under `dict`, least significant bit first.
std::vector<uint8_t> HuffCompress(const std::vector<uint8_t> &data, const std::vector<uint8_t> &dict);

// All three files for chunks 0..n-1 (n + 1 positions). Each chunk is stored as its 32-bit
// expanded length and its coded bytes; chunk `tileChunk` (if >= 0) is coded without a length.
GraphicsFiles WriteGraphicsFiles(const std::vector<GrChunk> &chunks, int tileChunk);
// The same with a given dictionary (tests build special ones).
GraphicsFiles WriteGraphicsFiles(const std::vector<GrChunk> &chunks, int tileChunk,
                                 const std::vector<uint8_t> &dict);

}  // namespace mkdata
