// Editable source trees of a data set: every wall, sprite, picture, font and tile as an indexed
// PNG in the game palette, digitized sounds as WAV, AdLib effects and songs as text, maps as
// Tiled maps, articles as text, the rest as raw chunk files, and a manifest of every chunk.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "common.h"

namespace mkdata {

// Writes the source tree of every data set found in dir under src/<set>/.
bool UnpackDir(const std::string &dir, const std::string &src, std::string &log);
// Builds the data set of every src/<set>/manifest.txt into dir. Nothing is written unless every
// source of every set is sound; the message then names the file and the rule it breaks.
bool PackDir(const std::string &src, const std::string &dir, std::string &log);

// A source that cannot be used: the file and what is wrong with it.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The most bytes a source file of one kind can need, and the rule a larger file breaks.
struct SourceLimit {
    std::size_t bytes;
    const char *rule;
};
inline constexpr SourceLimit kManifestSource{1u << 20, "a manifest is at most 1 MiB"};
inline constexpr SourceLimit kTextSource{4u << 20, "a text source is at most 4 MiB"};
inline constexpr SourceLimit kMapSource{4u << 20, "a map source is at most 4 MiB"};
inline constexpr SourceLimit kMidiSource{1u << 20, "a MIDI song is at most 1 MiB"};
inline constexpr SourceLimit kImageSource{4u << 20, "an image source is at most 4 MiB"};
inline constexpr SourceLimit kSoundSource{64u << 20, "a sound source is at most 64 MiB"};
inline constexpr SourceLimit kChunkSource{16u << 20, "a raw chunk is at most 16 MiB"};
inline constexpr SourceLimit kDataFile{64u << 20, "a data file is at most 64 MiB"};

// Opens a source for reading: a regular file within its kind's limit, else SourceError naming it.
int OpenSource(const std::string &path, const SourceLimit &limit);
// The whole of such a source.
Bytes ReadSource(const std::string &path, const SourceLimit &limit);

// Palette indices of an image; -1 marks a clear texel (sprites only).
struct IndexedImage {
    int width = 0, height = 0;
    std::vector<int> index;
};

// PNG of the game palette; `clear` texels get an index the image does not use, marked fully
// transparent. Throws SourceError when the file cannot be written.
void WriteIndexedPng(const std::string &path, const IndexedImage &image, const uint8_t palette[768]);
// Any PNG (palette, grey, RGB, with or without alpha) as game-palette indices: palette entries
// equal to the game's keep their index, other colours must match a palette colour exactly.
// Texels with alpha below one half are clear. Throws SourceError naming the file.
IndexedImage ReadIndexedPng(const std::string &path, const uint8_t palette[768]);

// Unsigned 8-bit mono samples at 7042 Hz.
void WriteDigiWav(const std::string &path, const std::vector<uint8_t> &samples);
// A WAV (or any format the sound library reads) of any rate, depth and channel count, mixed to
// mono and resampled to 7042 Hz unsigned 8-bit. Throws SourceError naming the file.
std::vector<uint8_t> ReadDigiWav(const std::string &path);

// Map codes as Tiled sees them: wall-plane code c is gid c of the "walls" tileset (firstgid 1),
// object code c is gid kObjectGidBase + c of the "objects" tileset; each tileset holds
// kTilesetCodes tiles of 16 by 16 pixels in an image of 32 columns.
constexpr int kTilesetCodes = 1024;
constexpr int kObjectGidBase = kTilesetCodes;

// A map as a Tiled JSON map: planes as layers "walls", "objects" and "extra" (raw values, hidden),
// the name as the map property "name"; the tileset images lie beside the map.
std::string TiledMapJson(const std::string &name, const std::vector<uint16_t> planes[3]);
// Reads such a map back; throws SourceError naming `path` for anything out of the structure.
void ReadTiledMap(const std::string &path, std::string &name, std::vector<uint16_t> planes[3]);

}  // namespace mkdata
