// Articles of build A: the end texts of the six episodes, their checks, and their pages laid
// out by the engine's own layout for the dump.
#pragma once

#include <string>
#include <vector>

#include "common.h"
#include "maprules.h"

namespace mkdata {

// The end article of episode e (0..5), in the article format.
std::string EndArticle(int episode);

// Checks one article chunk of a build A set against the set's decoded chunks: it is headed by
// ^P, ends with ^E within the scan limit, every command has its numbers, every picture exists,
// no word is too long, and every page lays out without running past its last row.
void CheckArticleChunk(const std::vector<Bytes> &chunks, int article, const std::string &file,
                       std::vector<Problem> &out);

// The pages of an article as the reader sees them: 320 by 200 palette indices each. Empty with
// `fault` set when the layout stops with a fatal message; `overflowing` lists the pages (from
// 1) whose text ran past the last row.
struct ArticlePages {
    std::vector<std::vector<uint8_t>> images;
    int pages = 0;  // ^P counted by the layout
    std::vector<int> overflowing;
    std::string fault;
};
ArticlePages LayOutArticle(const std::vector<Bytes> &chunks, int article);

}  // namespace mkdata
