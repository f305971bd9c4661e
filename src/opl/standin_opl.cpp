// Stand-in for the chip emulator: accepts writes and renders silence. Replaced by the emulator.

#include <cstring>

#include "opl.h"

int YM3812Init(int, int, int) { return 0; }
int YM3812Write(int, int, int) { return 0; }
void YM3812UpdateOne(int, short *buffer, int frames) {
    std::memset(buffer, 0, sizeof(short) * 2 * size_t(frames > 0 ? frames : 0));
}
void YM3812Shutdown() {}
