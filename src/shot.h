// The player's screenshot key: the picture on screen as a PNG in the pictures folder (or the
// game folder), and a short notice on screen that it was taken.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

// An indexed-colour PNG of a w by h picture of palette indices, `pitch` bytes a row.
std::vector<uint8_t> PNG_EncodeIndexed(const uint8_t *pixels, int w, int h, int pitch, const SDL_Color *palette);

// Where the next screenshot goes: the first free <set>-NNNN.png in `dir`; "" when all are taken.
std::string ShotFileName(const std::string &dir);

// Writes the screen buffer in the colours shown into a new file; the file's path, or "" when
// it could not be written.
std::string ShotWrite();

// The key: writes the screenshot, then shows "Screenshot saved" (or "Screenshot failed") for
// two seconds.
void TakeScreenshot();

// The notice, drawn again by each frame of play while it lasts: the physical rows from the top
// of the screen that it covers, 0 when none is shown.
int ShotDrawNotice();
// Takes the notice away once its time is up, where nothing has drawn over it since.
void ShotNoticeTick();
void ShotNoticeDrop();  // forgets the notice (the screen was laid out anew)
