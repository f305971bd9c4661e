// Graphics files: dictionary, chunk positions, Huffman decoding, and every chunk as its users
// read it (fonts, pictures, tiles and latches, full screens, the external chunks).
#include "fuzz_target.h"

TALVORN_FUZZ_TARGET(FuzzGraphics)
