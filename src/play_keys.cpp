// The keys that leave the 3D view during play (pause, the control panel, the debug keys), the
// pause toggle of the menus, and the red and white palette flashes.

#include <cstring>

#include "ca.h"
#include "clock.h"
#include "debug.h"
#include "game.h"
#include "in.h"
#include "inter.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// Both counters hold what is left of a flash; UpdatePaletteShifts takes tics off them each frame,
// and zero means no flash.
int32_t damagecount, bonuscount;
// True while a tinted palette is loaded, so that gamepal is put back once and not on every frame.
bool palshifted;
int32_t SoundStatus = 1;
int32_t DebugOk;

static constexpr int NUMREDSHIFTS = 6, REDSTEPS = 8;
static constexpr int NUMWHITESHIFTS = 3, WHITESTEPS = 20, WHITETICS = 6;

SDL_Color redshifts[NUMREDSHIFTS][256];
SDL_Color whiteshifts[NUMWHITESHIFTS][256];

// ---------------------------------------------------------------------------------------------
// Palette flashes
// ---------------------------------------------------------------------------------------------

void InitRedShifts() {
    for (int i = 1; i <= NUMREDSHIFTS; i++) {
        for (int c = 0; c < 256; c++) {
            const int r = gamepal[c].r, g = gamepal[c].g, b = gamepal[c].b;
            SDL_Color &out = redshifts[i - 1][c];
            // Tint i moves each colour i/8 of the way to pure red. Aiming at 256 cannot overflow
            // the byte, since i stays below REDSTEPS: red 0 becomes 192 at tint 6, and 255 stays
            // 255.
            out.r = Uint8(r + (256 - r) * i / REDSTEPS);
            out.g = Uint8(g - g * i / REDSTEPS);
            out.b = Uint8(b - b * i / REDSTEPS);
            out.unused = 0;
        }
    }
    for (int i = 1; i <= NUMWHITESHIFTS; i++) {
        for (int c = 0; c < 256; c++) {
            const int r = gamepal[c].r, g = gamepal[c].g, b = gamepal[c].b;
            SDL_Color &out = whiteshifts[i - 1][c];
            out.r = Uint8(r + (256 - r) * i / WHITESTEPS);
            // Green heads for 248 and blue for 0, so the flash is a warm white. A grey of 100,
            // 100, 100 becomes 123, 122, 85 at tint 3.
            out.g = Uint8(g + (248 - g) * i / WHITESTEPS);
            out.b = Uint8(b - b * i / WHITESTEPS);
            out.unused = 0;
        }
    }
}

// Resets the bookkeeping without touching the palette on screen; FinishPaletteShifts is the one
// that loads gamepal.
void ClearPaletteShifts() {
    bonuscount = damagecount = 0;
    palshifted = false;
}

// Sets 18 tics, about a quarter of a second. A second pickup restarts the flash and does not
// lengthen it, whereas damage adds up in StartDamageFlash.
void StartBonusFlash() { bonuscount = NUMWHITESHIFTS * WHITETICS; }

void StartDamageFlash(int damage) { damagecount += damage; }

void UpdatePaletteShifts() {
    int white = 0, red = 0;
    if (bonuscount) {
        // The tint is chosen before the count drops, so even a count of 1 shows for a frame. A
        // count of 18 gives 4, capped to 3; 11 gives 2 and 5 gives 1.
        white = bonuscount / WHITETICS + 1;
        if (white > NUMWHITESHIFTS) white = NUMWHITESHIFTS;
        bonuscount -= tics;
        if (bonuscount < 0) bonuscount = 0;
    }
    if (damagecount) {
        // Every 10 points deepen the red by one tint: 25 gives tint 3, and 50 or more gives tint
        // 6.
        red = damagecount / 10 + 1;
        if (red > NUMREDSHIFTS) red = NUMREDSHIFTS;
        damagecount -= tics;
        if (damagecount < 0) damagecount = 0;
    }
    // Red wins when both flashes run, while the white count above keeps running down unseen.
    if (red) {
        VL_SetPalette(redshifts[red - 1]);
        palshifted = true;
    } else if (white) {
        VL_SetPalette(whiteshifts[white - 1]);
        palshifted = true;
    } else if (palshifted) {
        VL_SetPalette(gamepal);
        palshifted = false;
    }
}

void FinishPaletteShifts() {
    if (!palshifted) return;
    palshifted = false;
    VL_SetPalette(gamepal);
}

// ---------------------------------------------------------------------------------------------
// In-game keys
// ---------------------------------------------------------------------------------------------

// The pause and the panel do not count as play time; the mouse comes back to the centre.
static void RestartClock() {
    if (MousePresent && IN_IsInputGrabbed()) IN_CenterMouse();
    lasttimecount = TicCount(CLK_GetTicks());
}

void CheckKeys() {
    if (screenfaded || demoplayback) return;
    // Copied once, so the tests below all judge the same key even if LastScan changes in the
    // meantime.
    const int32_t scan = LastScan;

    if (CheckCheatKeys()) return;

    if (buttonstate[btn_pause]) Paused = true;
    if (Paused) {
        // The position is kept across the wait so that ContinueMusic can resume the song where it
        // stopped.
        const int position = StopMusic();
        LatchDrawPic(16, 64, PIC_PAUSED);
        VH_UpdateScreen();
        IN_Ack();
        Paused = false;
        ContinueMusic(position);
        RestartClock();
        return;
    }

    // These keys open their panel without the fade-outs and the music stop of the branch below.
    if (scan >= SDLK_F7 && scan <= SDLK_F10) {
        SD_StopDigitized();
        ClearSplitVWB();
        IN_SetClickGrab(false);
        US_ControlPanel(scan);
        DrawPlayBorderSides();
        backcolor = 15;
        fontcolor = 0;
        IN_ClearKeysDown();
        return;
    }

    if ((scan >= SDLK_F1 && scan <= SDLK_F6) || scan == SDLK_ESCAPE || buttonstate[btn_menu]) {
        const int position = StopMusic();
        SD_StopDigitized();
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        IN_SetClickGrab(false);
        // The menu button has no key symbol of its own, so it enters the panel as Escape.
        US_ControlPanel(buttonstate[btn_menu] ? SDLK_ESCAPE : scan);
        backcolor = 15;
        fontcolor = 0;
        IN_ClearKeysDown();
        VL_FadeOut(0, 255, 0, 0, 0, 30);
        if (viewsize != 21) DrawPlayScreen();
        // The old song resumes only if the same game goes on. A loaded game leaves PlayLoop
        // through exit_abort, a new one through its startgame test.
        if (!startgame && !loadedgame) ContinueMusic(position);
        if (loadedgame) playstate = exit_abort;
        RestartClock();
        return;
    }

    if (Keyboard[SDLK_TAB] && DebugOk) {
        CA_CacheGrChunk(STARTFONT);
        fontnumber = 0;
        backcolor = 15;
        fontcolor = 0;
        if (DebugKeys() && viewsize < 18) DrawPlayBorder();
        RestartClock();
    }
}

void CheckPause() {
    if (!Paused) return;
    // Toggles on each pause: from 1 the music goes off and the status becomes 0, and the next
    // pause turns it on again.
    if (SoundStatus == 0)
        SD_MusicOn();
    else
        SD_MusicOff();
    SoundStatus ^= 1;
    CLK_Delay(24);
    IN_ClearKeysDown();
    Paused = false;
}
