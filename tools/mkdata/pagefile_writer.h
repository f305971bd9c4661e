// Page-file writer: wall textures, sprites and digitized sounds into the bytes of a "vswap." file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace mkdata {

constexpr int PAGE_SPRITE_SIZE = 64;     // sprites and walls are 64 by 64 texels
constexpr int PAGE_SOUND_BYTES = 4096;   // a digitized sound is split into pages of this size

// A wall texture: the palette index of column u (left to right), row v (top down) at [u * 64 + v].
struct WallTexture {
    std::array<uint8_t, 64 * 64> texel{};
};

// A sprite: palette index and opacity of column x, row y at [x * 64 + y]; clear texels are not stored.
struct SpriteImage {
    std::array<uint8_t, 64 * 64> texel{};
    std::array<bool, 64 * 64> opaque{};
};

// A digitized sound: unsigned 8-bit mono samples (7042 Hz, 128 is silence).
struct DigiSound {
    std::vector<uint8_t> samples;
};

// The content of one page file, in page order: walls, sprites, then sounds.
struct PageFileContent {
    std::vector<WallTexture> walls;
    std::vector<SpriteImage> sprites;
    std::vector<DigiSound> sounds;
};

// One page as stored: its bytes, or absent (position 0) when `sparse`.
struct RawPage {
    std::vector<uint8_t> data;
    bool sparse = false;
    int storedLength = -1;  // length-table entry; -1 stores data.size()
};

// A page file page by page; the last page is the sound-info page.
struct RawPageFile {
    uint16_t spriteStart = 0;  // first sprite page (= number of wall pages)
    uint16_t soundStart = 0;   // first digitized-sound page
    std::vector<RawPage> pages;
    bool alignEven = true;     // start sprite pages and the sound-info page at even file offsets
};

// The sprite shape record of an image: column range, column offsets, post lists and texels.
std::vector<uint8_t> EncodeSpriteShape(const SpriteImage &sprite);

// The pages of a content: wall pages, sprite records, sound pages and the sound-info page.
RawPageFile BuildPageFile(const PageFileContent &content);

// The bytes of a page file: header, position and length tables, then the pages in order.
std::vector<uint8_t> WritePageFile(const RawPageFile &file);
std::vector<uint8_t> WritePageFile(const PageFileContent &content);

}  // namespace mkdata
