// Articles (build A): the page layout over arbitrary article chunks: the page count and picture
// scan, every page laid out, paging back.
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzArticle)
