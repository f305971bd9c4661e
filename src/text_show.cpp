// Articles (build A): the reader that pages through an article, and the episode's end text.

#include "text.h"

#if BUILD_A

#include "ca.h"
#include "clock.h"
#include "game.h"
#include "in.h"
#include "inter.h"
#include "menu.h"
#include "numbers.h"
#include "sd.h"
#include "vh.h"
#include "vl.h"

// CursorInfo directions: 0 north, clockwise to 7 north-west; 8 none.
static constexpr int DIR_NORTH = 0, DIR_EAST = 2, DIR_SOUTH = 4, DIR_WEST = 6;

static const char *shownPage;  // where the page on the screen starts in the article

// The page on the screen laid out again, on a black screen, without its timed pauses.
static void DrawShownPage() {
    VL_ClearScreen(0);
    VWB_Bar(0, 0, 320, 200, TEXTBACKCOLOR);
    text = shownPage;
    pagenum--;
    textRelaying = true;
    PageLayout(true);
    textRelaying = false;
}

void ShowArticle(const char *article, int32_t length) {
    TextSetArticle(article, length);
    const int oldfontnumber = fontnumber;
    fontnumber = 0;
    CA_CacheGrChunk(STARTFONT);
    VWB_Bar(0, 0, 320, 200, TEXTBACKCOLOR);
    CacheLayoutGraphics();

    bool newpage = true, firstpage = true;
    CursorInfo ci{};
    do {
        if (newpage) {
            newpage = false;
            shownPage = text;
            redrawScreen = DrawShownPage;
            PageLayout(true);
            VH_UpdateScreen();
            if (firstpage) {
                VL_FadeIn(0, 255, gamepal, 10);
                firstpage = false;
            }
        }
        if (intermissionHook) intermissionHook();
        CLK_Delay(5);
        LastScan = 0;
        ReadAnyControl(&ci);
        int dir = ci.dir;
        if (dir != DIR_NORTH && dir != DIR_SOUTH) {
            if (ci.button0) dir = DIR_SOUTH;
            switch (LastScan) {
            case SDLK_UP:
            case SDLK_PAGEUP:
            case SDLK_LEFT: dir = DIR_NORTH; break;
            case SDLK_RETURN:
            case SDLK_DOWN:
            case SDLK_PAGEDOWN:
            case SDLK_RIGHT: dir = DIR_SOUTH; break;
            default: break;
            }
        }
        if (dir == DIR_NORTH || dir == DIR_WEST) {
            if (pagenum > 1) {
                BackPage();
                BackPage();
                newpage = true;
            }
            TicDelay(20);
        } else if (dir == DIR_SOUTH || dir == DIR_EAST) {
            if (pagenum < numpages) newpage = true;  // the layout goes on where the last page ended
            TicDelay(20);
        }
    } while (LastScan != SDLK_ESCAPE && !ci.button1);

    redrawScreen = nullptr;  // the article's pictures go
    IN_ClearKeysDown();
    fontnumber = oldfontnumber;
    TextUncacheGraphics();
}

void EndText() {
    SD_StopDigitized();
    const int chunk = CHUNK_ENDART1 + gamestate.episode;
    if (gamestate.episode >= 0 && chunk < NUMCHUNKS) {
        CA_CacheGrChunk(chunk);
        // A data set without this episode's article goes straight on to the fade.
        if (grsegs[chunk]) ShowArticle(reinterpret_cast<const char *>(grsegs[chunk]), grsegsize[chunk]);
        // Released only after ShowArticle returns, because the layout reads the article directly
        // out of this chunk.
        CA_UnCacheGrChunk(chunk);
    }
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    fontcolor = 0;
    backcolor = 15;
    IN_ClearKeysDown();
    if (MousePresent && IN_IsInputGrabbed()) IN_CenterMouse();
    FreeMusic();
}

#endif
