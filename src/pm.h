// Page file: wall, sprite and digitized-sound pages, loaded whole at start-up.
#pragma once

#include <cstdint>

#include "talvorn.h"

extern int32_t ChunksInFile;   // number of pages
extern int32_t PMSpriteStart;  // first sprite page (= number of wall pages)
extern int32_t PMSoundStart;   // first digitized-sound page
extern bool PMSoundInfoPagePadded;  // a zero byte was put in front of the sound-info page
extern byte *PMPageData;       // every page in file order
extern uint32_t PMPageDataSize;
extern byte **PMPages;         // ChunksInFile + 1 page starts; the last one ends the data

void PM_Startup();
void PM_Shutdown();

[[noreturn]] void PML_IllegalPage(const char *routine, int page);

inline byte *PM_GetPage(int page) {
    if (page < 0 || page >= ChunksInFile) PML_IllegalPage("PM_GetPage", page);
    return PMPages[page];
}

inline uint32_t PM_GetPageSize(int page) {
    if (page < 0 || page >= ChunksInFile) PML_IllegalPage("PM_GetPageSize", page);
    return uint32_t(PMPages[page + 1] - PMPages[page]);
}

inline byte *PM_GetTexture(int wallpic) { return PM_GetPage(wallpic); }
inline byte *PM_GetSound(int soundpage) { return PM_GetPage(PMSoundStart + soundpage); }
inline byte *PM_GetSoundInfoPage() { return PM_GetPage(ChunksInFile - 1); }

// The shape record of sprite `shapenum`; a sprite whose record failed the start-up check, or a
// number outside the file's sprites, gets an empty record, so it draws nothing.
byte *PM_GetSprite(int shapenum);
bool PM_SpriteValid(int shapenum);

// True when `page` (of `size` bytes) is a sprite shape record every scaler can walk safely:
// columns in range, offsets, post commands and texels inside the page.
bool PM_CheckSpriteShape(const byte *page, uint32_t size);
