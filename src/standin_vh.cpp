// Stand-in for pictures and buffered drawing; the real manager replaces this file.

#include <cstring>

#include "vh.h"
#include "vl.h"

// Shows the off-screen picture: drawing goes into screenBuffer, and VH_UpdateScreen copies that to
// screen and flips, so a change stays unseen until then.
void VH_Startup() {}
void VH_UpdateScreen() {
    if (!screen) return;
    if (screenBuffer) {
        SDL_LockSurface(screen);
        // Rows are copied one at a time because the two pitches may differ; the smaller width and
        // height bound the copy.
        for (int y = 0; y < screen->h && y < screenBuffer->h; y++)
            std::memcpy(static_cast<byte *>(screen->pixels) + y * screen->pitch,
                        static_cast<byte *>(screenBuffer->pixels) + y * screenBuffer->pitch,
                        size_t(screen->w < screenBuffer->w ? screen->w : screenBuffer->w));
        SDL_UnlockSurface(screen);
    }
    SDL_Flip(screen);
}
void LoadLatchMem() {}
void VWB_Bar(int x, int y, int width, int height, int color) {
    VL_BarScaledCoord(x * int(scaleFactor), y * int(scaleFactor), width * int(scaleFactor),
                      height * int(scaleFactor), color);
}
void VWB_DrawPic(int, int, int) {}
// The source appears in a single blit, and the result is false in every case.
bool FizzleFade(SDL_Surface *source, SDL_Surface *dest, int, int, unsigned, unsigned, unsigned,
                bool) {
    if (source && dest) SDL_BlitSurface(source, nullptr, dest, nullptr);
    if (dest) SDL_Flip(dest);
    return false;
}
