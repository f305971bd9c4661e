// Tiled maps in every form Tiled saves them: JSON (.tmj) or XML (.tmx), with tile layers as plain
// numbers, CSV or Base64, uncompressed or compressed with zlib, gzip or zstd.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace mkdata {

// Reads a Tiled map, JSON or TMX by its first character, as the JSON form with every tile layer's
// "data" a plain array of gids. A missing .tmj is looked for as the .tmx Tiled saves beside it.
// Throws SourceError naming the file.
nlohmann::json LoadTiledMap(const std::string &path);

// Decodes the data of one tile layer into exactly `count` gids: `encoding` "csv" or "base64",
// `compression` "", "zlib", "gzip" or "zstd". False with `error` set when the text is not that.
bool DecodeTileData(std::string_view text, const std::string &encoding, const std::string &compression,
                    size_t count, std::vector<uint32_t> &gids, std::string &error);

}  // namespace mkdata
