// Debug keys and cheats: the held key combinations checked every frame of play, and the Tab
// commands once the debug keys are unlocked, each showing its result in a small box.

#include "debug.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "agent.h"
#include "ca.h"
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

// Both are set from DebugKeys: S stores 0..50 in singlestep and V stores 0..8 in extravbls. An
// escaped prompt or a number outside the range leaves the old value standing.
uint32_t singlestep = 0, extravbls = 1;

static constexpr uint16_t PUSHWALLMARK = 98;  // object-plane mark of a push wall not yet pushed

static const char joke[] =
    "Cheaters never prosper,\nthey only get lost in\nmazes with a compass that\npoints at the snack bar.";

// ---------------------------------------------------------------------------------------------
// Key combinations
// ---------------------------------------------------------------------------------------------

// The large pop-up over the 320 by 160 view area, then a key.
static void CheatMessage(const char *text) {
    SD_StopDigitized();
    // The font is held just while the message is drawn, so every cache here needs its matching
    // release below.
    CA_CacheGrChunk(CHUNK_FONT1);
    WindowX = WindowY = 0;
    WindowW = 320;
    WindowH = 160;
    Message(text);
    CA_UnCacheGrChunk(CHUNK_FONT1);
    // The keys of the chord are still marked as held at this point. They are forgotten before the
    // wait so that the same chord is not found again afterwards.
    IN_ClearKeysDown();
    IN_Ack();
}

// Only the god-mode switch ends the call early with true. The other chords fall through to the
// next test, so one call can act on several of them, and the result is then false.
bool CheckCheatKeys() {
#if BUILD_B
    if (Keyboard[SDLK_TAB] && Keyboard[SDLK_j] && Keyboard[SDLK_F11]) {
        WindowH = 160;
        // Any value but 0 counts as on, so the 2 that the Tab+G command can set also goes straight
        // to 0 here.
        if (godmode) {
            Message("God mode OFF");
            SD_PlaySound(TALLYZEROSND);
            godmode = 0;
        } else {
            Message("God mode ON");
            SD_PlaySound(TALLYDONESND);
            godmode = 1;
        }
        IN_Ack();
        DrawPlayBorderSides();
        IN_ClearKeysDown();
        return true;
    }
#endif
    if (Keyboard[SDLK_u] && Keyboard[SDLK_o] && Keyboard[SDLK_r]) {
        gamestate.health = 100;
        gamestate.ammo = 99;
        // Assigned, not added: binary 11, the two keys the message speaks of, replacing whatever
        // was held before.
        gamestate.keys = 3;
        // The cost of the cheat: the score is wiped and the play time grows, which is what the
        // message warns about.
        gamestate.score = 0;
        gamestate.playtime += 42000;
        GiveWeapon(weapon_chaingun);
        DrawWeapon();
        DrawHealth();
        DrawKeys();
        DrawAmmo();
        DrawScore();
        CheatMessage(
            "Your Health is now 100%,\n99 Ammo and two Keys too!\n\nBe warned that you have now\n"
            "thrown away all hope of a\ntop spot on the scores!");
        // The pop-up covers the whole 320 by 160 area, border included, so the border around a
        // smaller view has to be put back.
        if (viewsize < 17) DrawPlayBorder();
    }
    // Without param_debugmode the chord does nothing at all, not even show the message.
    if (Keyboard[SDLK_INSERT] && Keyboard[SDLK_PAGEDOWN] && Keyboard[SDLK_END] && param_debugmode) {
        CheatMessage("Debug commands are\nnow unlocked!");
        DrawPlayBorderSides();
        DebugOk = 1;
    }
    if (Keyboard[SDLK_z] && Keyboard[SDLK_a] && Keyboard[SDLK_y]) {
        CheatMessage(joke);
        if (viewsize < 18) DrawPlayBorder();
    }
    return false;
}

// ---------------------------------------------------------------------------------------------
// Debug commands
// ---------------------------------------------------------------------------------------------

// Shows the box and waits for a key.
static void ShowAndWait() {
    VH_UpdateScreen();
    IN_Ack();
}

// Asks for a number of at most `chars` characters after the prompt, read as a decimal integer
// the way atoi reads it (an empty answer is 0): false when the player escaped.
static bool AskNumber(const char *prompt, int chars, int *number) {
    PrintY += 6;
    US_Print(prompt);
    VH_UpdateScreen();
    // The letter of the Tab chord is still pending: it is the command, not the answer.
    LastScan = 0;
    LastASCII = 0;
    char buffer[80] = "";
    // Input starts where printing the prompt left off. On escape *number stays unwritten, so
    // callers must test the result before they look at their variable, as the && chains in
    // DebugKeys do.
    if (!US_LineInput(PrintX, PrintY, buffer, nullptr, true, chars, 0)) return false;
    *number = std::atoi(buffer);
    return true;
}

// Border colour of the number asked for, 127 the status bar's own.
int DebugBorderColour(int n) {
    // Colours go up in steps of four: 0 gives 127, 10 gives 167 and 29 gives 243. The second range
    // starts again low, 30 giving 19 and 56 giving 123. Every result for 0..99 fits the byte the
    // caller stores it in.
    if (n < 30) return 4 * n + 127;
    if (n <= 56) return 4 * n - 101;
    return 127;
}

static void CountObjects() {
    CenterWindow(17, 7);
    // laststatobj points just past the last slot handed out, so the difference counts slots,
    // including those whose shape is -1; the loop below leaves these out.
    const int total = int(laststatobj - statobjlist);
    US_Print("Total statics :");
    US_PrintUnsigned(unsigned(total));
    char line[40];
    // Eight hex digits hold 32 bits, so on a 64-bit machine only the low half of the address is
    // shown.
    std::snprintf(line, sizeof line, "\nlaststatobj=%.8X", unsigned(uintptr_t(laststatobj)));
    US_Print(line);
    int inuse = 0;
    for (int i = 0; i < total; i++)
        if (statobjlist[i].shape != -1) inuse++;
    US_Print("\nIn use statics:");
    US_PrintUnsigned(unsigned(inuse));
    US_Print("\nDoors         :");
    US_PrintUnsigned(unsigned(doornum));
    int actors = 0, active = 0;
    // The player heads the actor list and is not counted; without a player the list is taken as
    // empty.
    for (objstruct *ob = player ? player->next : nullptr; ob; ob = ob->next) {
        actors++;
        if (ob->active) active++;
    }
    US_Print("\nTotal actors  :");
    US_PrintUnsigned(unsigned(actors));
    US_Print("\nActive actors :");
    US_PrintUnsigned(unsigned(active));
    ShowAndWait();
}

// The colour of one tile on the overhead map's reading of the level.
int OverheadColour(int x, int y) {
    const objstruct *cell = actorat[x][y];
    // The order of the tests decides the colour: a hittable actor comes before everything else,
    // and a cell without a code shows only whether the tile was marked visible.
    if (CellIsActor(cell) && (cell->flags & FL_HITTABLE)) return 72;
    if (!CellIsCode(cell)) return spotvis[x][y] ? 111 : 0;
    const uintptr_t code = CellValue(cell);
    // The mark is looked up only where the cell still holds a code, and before the code's own
    // value is judged, so a marked wall gets 171 instead of an ordinary wall's colour. With no
    // object plane loaded the test is skipped.
    if (mapsegs[1] && mapsegs[1][y * MAPSIZE + x] == PUSHWALLMARK) return 171;
    if (code == BLOCKCODE) return 158;
    if (code < 128) return 154;
    return 146;
}

static void BasicOverhead() {
    // The right-hand map shows the raw cells, the low byte of each used as its colour; for an
    // actor that is just part of its address.
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++)
            VWB_Bar(160 + 2 * x, 16 + 2 * y, 2, 2, int(CellValue(actorat[x][y]) & 0xFF));
    for (int y = 0; y < MAPSIZE; y++)
        for (int x = 0; x < MAPSIZE; x++) VWB_Bar(32 + 2 * x, 16 + 2 * y, 2, 2, OverheadColour(x, y));
    // Drawn last, or the map would cover it. At two pixels a tile, a player on tile (10, 5)
    // appears at 52, 26.
    VWB_Bar(32 + 2 * player->tx, 16 + 2 * player->ty, 2, 2, 15);
    ShowAndWait();
}

// Writes the frame as the first free TSHOT###.BMP; false when none is free or it failed.
bool PictureGrabberWrite() {
    char name[13] = "TSHOT000.BMP";
    for (int i = 0; i < 1000; i++) {
        // The three digits are replaced in place: 42 makes TSHOT042.BMP.
        name[5] = char('0' + i / 100);
        name[6] = char('0' + i / 10 % 10);
        name[7] = char('0' + i % 10);
        // A name counts as taken when it can be opened for reading.
        if (FILE *taken = std::fopen(name, "rb")) {
            std::fclose(taken);
            continue;
        }
        SDL_RWops *file = SDL_RWFromFile(name, "wb");
        if (!file) return false;
        // The final 1 has SDL close the file whether or not the save succeeds.
        return SDL_SaveBMP_RW(curSurface, file, 1) == 0;
    }
    return false;
}

static void PictureGrabber() {
    // Saved before the box is drawn, so the box is not in the picture.
    const bool written = PictureGrabberWrite();
    CenterWindow(18, 2);
    US_PrintCentered(written ? "Screenshot taken" : "Screenshot failed");
    ShowAndWait();
}

static void PlayerReadout() {
    CenterWindow(14, 6);
    const unsigned tx = player->tx, ty = player->ty;
    US_Print("x:");
    US_PrintUnsigned(unsigned(player->x));
    US_Print(" (");
    // The remainder is the low 16 bits of the position: x of 1933312 is followed by (32768).
    US_PrintUnsigned(unsigned(player->x) % 65536);
    US_Print(")\ny:");
    US_PrintUnsigned(unsigned(player->y));
    US_Print(" (");
    US_PrintUnsigned(unsigned(player->y) % 65536);
    US_Print(")\nA:");
    US_PrintUnsigned(unsigned(player->angle));
    US_Print(" X:");
    US_PrintUnsigned(tx);
    US_Print(" Y:");
    US_PrintUnsigned(ty);
    US_Print("\n1:");
    // The tile numbers are unsigned, so a negative one becomes huge and fails here too. Every
    // table lookup below depends on this test; outside the map zeros are shown instead.
    const bool inside = tx < MAPSIZE && ty < MAPSIZE;
    US_PrintUnsigned(inside ? tilemap[tx][ty] : 0);
    const objstruct *cell = inside ? actorat[tx][ty] : nullptr;
    char text[16];
    std::snprintf(text, sizeof text, " 2:%.8X", unsigned(CellValue(cell)));
    US_Print(text);
    US_Print("\nf 1:");
    US_PrintUnsigned(player->area);
    US_Print(" 2:");
    US_PrintUnsigned(inside && mapsegs[1] ? mapsegs[1][ty * MAPSIZE + tx] : 0);
    US_Print(" 3:");
    // Values up to 255 are codes, not addresses, so the cell may be followed as a pointer only
    // above that.
    if (CellValue(cell) > 255)
        US_PrintUnsigned(cell->flags);
    else
        US_PrintUnsigned(inside ? spotvis[tx][ty] : 0);
    ShowAndWait();
}

// Time and ratios of the episode's first maps, as the level-completed screens kept them.
static void LevelRatioTable() {
    constexpr int maps = BUILD_A ? 8 : 10;
    CenterWindow(17, BUILD_A ? 10 : 12);
    for (int i = 0; i < maps; i++) {
        const LevelRatio &r = LevelRatios[i];
        // Seconds below ten get a zero in front: 125 seconds prints as 2:05.
        US_Printf("%d %d:%s%d %d%% %d%% %d%%\n", i + 1, r.seconds / 60, r.seconds % 60 < 10 ? "0" : "",
                  r.seconds % 60, r.killratio, r.secretratio, r.treasureratio);
    }
    ShowAndWait();
}

static void BoxText(int w, int h, const char *text) {
    CenterWindow(uint16_t(w), uint16_t(h));
    US_PrintCentered(text);
    ShowAndWait();
}

// Letters are tested in a fixed order and the first one held wins, except E, which sets playstate
// and lets the later tests run.
bool DebugKeys() {
    int n;
    if (Keyboard[SDLK_b]) {
        CenterWindow(20, 3);
        if (!AskNumber(" Border color (0-56): ", 2, &n)) return true;
        // Numbers from 57 to 99 pass although the prompt stops at 56; they give the status bar's
        // colour, 127.
        if (n < 0 || n > 99) return true;
        bordercol = byte(DebugBorderColour(n));
        if (bordercol == 127) DrawStatusBorder(127);
        DrawPlayBorder();
        return false;
    }
    if (Keyboard[SDLK_c]) {
        CountObjects();
        return true;
    }
    if (Keyboard[SDLK_d]) {
        // The text is chosen before the flip, so it names the state about to begin.
        BoxText(22, 2, fpscounter ? "Frames-per-second OFF" : "Frames-per-second ON");
        fpscounter = !fpscounter;
        return true;
    }
    if (Keyboard[SDLK_e]) {
        // A run begun with a chosen start level quits here instead of completing the level.
        if (param_startlevel != -1) Quit(nullptr);
        playstate = exit_completed;
    }
    if (Keyboard[SDLK_f]) {
        PlayerReadout();
        return true;
    }
    if (Keyboard[SDLK_g]) {
        static const char *const texts[3] = {"God mode ON", "God (no flash)", "God mode OFF"};
        // A value outside 0..2 is treated as off. The texts are indexed by the old state but
        // announce the next: 0 shows "God mode ON" and becomes 1, while 2 shows "God mode OFF" and
        // returns to 0.
        const int now = godmode >= 0 && godmode <= 2 ? godmode : 0;
        BoxText(12, 2, texts[now]);
        godmode = (now + 1) % 3;
        return true;
    }
    if (Keyboard[SDLK_h]) {
        IN_ClearKeysDown();
        TakeDamage(16, nullptr);
        return false;
    }
    if (Keyboard[SDLK_i]) {
        CenterWindow(12, 3);
        US_PrintCentered("Free items!");
        VH_UpdateScreen();
        GivePoints(100000);
        HealSelf(99);
        // One step above the best weapon owned, stopping at the chaingun.
        if (gamestate.bestweapon < weapon_chaingun) GiveWeapon(gamestate.bestweapon + 1);
        // Capped at 99: 30 rounds become 80, 60 become 99.
        gamestate.ammo = int16_t(gamestate.ammo + 50 > 99 ? 99 : gamestate.ammo + 50);
        DrawAmmo();
        IN_Ack();
        return true;
    }
    if (Keyboard[SDLK_k]) {
        CenterWindow(16, 3);
        // Keys are typed from 1 but numbered from 0.
        if (AskNumber("  Give Key (1-4): ", 1, &n) && n >= 1 && n <= 4) GiveKey(n - 1);
        return true;
    }
    if (Keyboard[SDLK_l]) {
        LevelRatioTable();
        return true;
    }
    if (Keyboard[SDLK_n]) {
        // Flipped first, unlike the frame counter above, so the text reads the new state.
        noclip = !noclip;
        BoxText(18, 3, noclip ? "No clipping ON" : "No clipping OFF");
        return true;
    }
    if (Keyboard[SDLK_o]) {
        BasicOverhead();
        return true;
    }
    if (Keyboard[SDLK_p]) {
        PictureGrabber();
        return true;
    }
    if (Keyboard[SDLK_q]) Quit(nullptr);
    if (Keyboard[SDLK_s]) {
        CenterWindow(30, 3);
        // An empty answer reads as 0, which is in range and is stored.
        if (AskNumber(" Slow Motion steps (default 14): ", 2, &n) && n >= 0 && n <= 50) singlestep = uint32_t(n);
        return true;
    }
    if (Keyboard[SDLK_t]) return true;
    if (Keyboard[SDLK_v]) {
        CenterWindow(30, 3);
        if (AskNumber("  Add how many extra VBLs(0-8): ", 1, &n) && n >= 0 && n <= 8) extravbls = uint32_t(n);
        return true;
    }
    if (Keyboard[SDLK_w]) {
        CenterWindow(26, 3);
        const int last = BUILD_A ? 10 : 21;
        const char *prompt = BUILD_A ? "  Warp to which level(1-10): " : "  Warp to which level(1-21): ";
        if (AskNumber(prompt, 2, &n) && n >= 1 && n <= last) {
            // Levels count from 0 inside, so typing 1 stores 0. The warp itself is left to
            // whatever acts on playstate.
            gamestate.levelon = int16_t(n - 1);
            playstate = exit_warped;
        }
        return true;
    }
    if (Keyboard[SDLK_x]) {
        BoxText(12, 3, "Extra stuff!");
        return true;
    }
    return false;
}
