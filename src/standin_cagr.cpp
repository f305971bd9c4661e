// Stand-in for the graphics files: an empty picture table, no chunks. Replaced by the real loader.

#include <cstdlib>

#include "ca.h"

pictabletype *pictable;
byte *grsegs[NUMCHUNKS_MAX];

void CAL_SetupGrFile() {
    if (!pictable) pictable = static_cast<pictabletype *>(calloc(1, sizeof(pictabletype)));
}
void CAL_ShutdownGrFile() {
    free(pictable);
    pictable = nullptr;
}
void CA_CacheGrChunk(int) {}
void CA_UnCacheGrChunk(int) {}
void CA_CacheScreen(int) {}
