// Saved-game slots: the names read at start-up, the load and save screens with their slot list
// and name entry, and the quick keys of play (end game, quick save, quick load, quit).

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "safefile.h"
#include "savegame.h"
#include "sd.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

int32_t SaveGamesAvail[NUMSAVEGAMES];
char SaveGameNames[NUMSAVEGAMES][SAVENAMELEN];

static const CP_iteminfo lsItems0{85, 55, NUMSAVEGAMES, 0, 24};
CP_iteminfo LSItems = lsItems0;
CP_itemtype LSMenu[NUMSAVEGAMES] = {{1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr},
                                    {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr}, {1, "", nullptr},
                                    {1, "", nullptr}, {1, "", nullptr}};

static int lastgameon;  // the slot TrackWhichGame highlighted last

static constexpr const char *EMPTYSLOT = "      - empty -";
static constexpr const char *OVERWRITE = "This slot already holds\nanother saved game.\n      Overwrite?";

// Where a slot's line of text starts.
static constexpr int SLOTTEXTX = 111;
static int SlotTextY(int slot) { return 56 + 13 * slot; }

// The slot's file: SaveName with the slot digit in place of its question mark.
struct SlotFile {
    char name[sizeof SaveName];
    explicit SlotFile(int slot) {
        std::memcpy(name, SaveName, sizeof name);
        name[7] = char('0' + slot);
    }
};

void SetupSaveGames() {
    LSItems = lsItems0;
    lastgameon = 0;
    for (int n = 0; n < NUMSAVEGAMES; n++) {
        SaveGamesAvail[n] = 0;
        char *name = SaveGameNames[n];
        std::memset(name, 0, SAVENAMELEN);
        const SlotFile slot(n);
        FILE *file = SF_FOpenRead(slot.name);
        if (!file) {
            if (errno != ENOENT) std::printf("%s: %s\n", slot.name, SF_Reason(errno));
            continue;
        }
        SaveGamesAvail[n] = 1;
        // A name field without its terminator is cut to 31 characters; the rest stays zero.
        const size_t got = std::fread(name, 1, SAVENAMELEN - 1, file);
        std::fclose(file);
        const size_t length = strnlen(name, got);
        std::memset(name + length, 0, SAVENAMELEN - length);
    }
}

// ---------------------------------------------------------------------------------------------
// The slot list
// ---------------------------------------------------------------------------------------------

static void SetTextColours(int fore, int back) {
    fontcolor = fore;
    backcolor = back;
}

void PrintLSEntry(int slot, int color) {
    SetTextColours(color, BKGDCOLOR);
    DrawOutline(LSItems.x + LSItems.textoffset, LSItems.y + 13 * slot, 160 - LSItems.textoffset, 11, color,
                color);
    fontnumber = 0;
    PrintX = SLOTTEXTX;
    PrintY = SlotTextY(slot);
    US_Print(SaveGamesAvail[slot] ? SaveGameNames[slot] : EMPTYSLOT);
    fontnumber = 1;
}

void TrackWhichGame(int slot) {
    PrintLSEntry(lastgameon, TEXTCOLOR);
    PrintLSEntry(slot, HIGHLIGHT);
    lastgameon = slot;
}

void DrawLoadSaveScreen(int saving) {
    static int shownSaving;
    shownSaving = saving;
    redrawScreen = [] { DrawLoadSaveScreen(shownSaving); };
    ClearMScreen();
    fontnumber = 1;
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawWindow(75, 50, 175, 140, BKGDCOLOR);
    DrawStripes(10);
    VWB_DrawPic(60, 0, saving ? PIC_MENU_SAVE_TITLE : PIC_MENU_LOAD_TITLE);
    for (int slot = 0; slot < NUMSAVEGAMES; slot++) PrintLSEntry(slot, TEXTCOLOR);
    DrawMenu(&LSItems, LSMenu);
    VH_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}

void DrawLSAction(int saving) {
    DrawWindow(96, 80, 130, 42, TEXTCOLOR);
    DrawOutline(96, 80, 130, 42, 0, HIGHLIGHT);
    VWB_DrawPic(104, 85, PIC_MENU_DISK1);
    fontnumber = 1;
    SetTextColours(0, TEXTCOLOR);
    PrintX = 142;
    PrintY = 93;
    US_Print(saving ? "Saving..." : "Loading...");
    VH_UpdateScreen();
}

// Clears a slot's line for the name entry.
static void ClearSlotLine(int slot) { VWB_Bar(SLOTTEXTX - 1, SlotTextY(slot), 135, 10, BKGDCOLOR); }

// ---------------------------------------------------------------------------------------------
// Saving and loading
// ---------------------------------------------------------------------------------------------

// Asks for the slot's name; false when the player escaped, with the slot's line as it was.
static bool EnterSlotName(int slot, char name[SAVENAMELEN]) {
    ShootSnd();
    std::memcpy(name, SaveGameNames[slot], SAVENAMELEN);
    fontnumber = 0;
    if (!SaveGamesAvail[slot]) ClearSlotLine(slot);
    VH_UpdateScreen();
    if (US_LineInput(SLOTTEXTX, SlotTextY(slot), name, SaveGameNames[slot], true, SAVENAMELEN - 1, 121))
        return true;
    ClearSlotLine(slot);
    PrintLSEntry(slot, HIGHLIGHT);
    VH_UpdateScreen();
    SD_PlaySound(MENUBACKSND);
    return false;
}

// The slot takes the name once its file holds the game; a save that failed has told the
// player and left the slot's earlier file and name alone.
static bool SaveIntoSlot(int slot, const char *name, int x, int y) {
    char kept[SAVENAMELEN] = {};
    std::strncpy(kept, name, SAVENAMELEN - 1);
    if (!SaveGameFile(SlotFile(slot).name, kept, x, y)) return false;
    SaveGamesAvail[slot] = 1;
    std::memcpy(SaveGameNames[slot], kept, SAVENAMELEN);
    return true;
}

// Loads the slot with loadedgame set; a file that cannot be opened or taken has told the
// player and changed nothing, and loadedgame is clear again.
static bool LoadFromSlot(int slot, int x, int y) {
    loadedgame = true;
    const bool ok = LoadGameFile(SlotFile(slot).name, x, y);
    if (!ok) loadedgame = false;
    return ok;
}

int CP_SaveGame(int quick) {
    if (quick && SaveGamesAvail[LSItems.cursor])
        return SaveIntoSlot(LSItems.cursor, SaveGameNames[LSItems.cursor], 0, 0) ? 1 : 0;

    SwapTitleFor(numbers_b::PIC_MENU_DISK1, numbers_b::PIC_MENU_LOAD_TITLE);
    DrawLoadSaveScreen(1);
    int saved = 0;
    for (;;) {
        const int slot = HandleMenu(&LSItems, LSMenu, TrackWhichGame);
        if (slot < 0) break;
        if (SaveGamesAvail[slot]) {
            const int overwrite = Confirm(OVERWRITE);
            DrawLoadSaveScreen(1);
            if (!overwrite) continue;
            PrintLSEntry(slot, HIGHLIGHT);
            VH_UpdateScreen();
        }
        char name[SAVENAMELEN];
        if (!EnterSlotName(slot, name)) continue;
        DrawLSAction(1);
        if (!SaveIntoSlot(slot, name, 104, 85)) {
            DrawLoadSaveScreen(1);
            continue;
        }
        ShootSnd();
        saved = 1;
        break;
    }
    fontnumber = 1;
    MenuFadeOut();
    SwapTitleBack(numbers_b::PIC_MENU_DISK1, numbers_b::PIC_MENU_LOAD_TITLE);
    return saved;
}

int CP_LoadGame(int quick) {
    if (quick && SaveGamesAvail[LSItems.cursor]) {
        if (!LoadFromSlot(LSItems.cursor, 0, 0)) return 0;
        loadedgame = false;  // play goes on in the loaded level without a new start
        for (void (*draw)() : {DrawFace, DrawHealth, DrawLives, DrawLevel, DrawAmmo, DrawKeys, DrawWeapon, DrawScore})
            draw();
        ContinueMusic(lastgamemusicoffset);
        return 1;
    }

    SwapTitleFor(numbers_b::PIC_MENU_DISK1, numbers_b::PIC_MENU_LOAD_TITLE);
    DrawLoadSaveScreen(0);
    int loaded = 0;
    for (;;) {
        const int slot = HandleMenu(&LSItems, LSMenu, TrackWhichGame);
        if (slot < 0) break;
        if (!SaveGamesAvail[slot]) continue;  // an empty slot keeps the cursor in the list
        ShootSnd();
        DrawLSAction(0);
        if (!LoadFromSlot(slot, 104, 85)) {
            DrawLoadSaveScreen(0);
            continue;
        }
        // loadedgame stays set: the game loop starts over from the loaded level.
        StartGame = true;
        ShootSnd();
        loaded = 1;
        break;
    }
    MenuFadeOut();
    SwapTitleBack(numbers_b::PIC_MENU_DISK1, numbers_b::PIC_MENU_LOAD_TITLE);
    return loaded;
}

// ---------------------------------------------------------------------------------------------
// Quick keys
// ---------------------------------------------------------------------------------------------

// The pictures the save or load screen needs when it is opened straight from play.
static void QuickScreenPictures(bool saving, bool load) {
    void (*const apply)(int, int) = load ? CacheLump : UnCacheLump;
#if BUILD_A
    apply(PIC_MENU_CURSOR1, PIC_MENU_CURSOR2);
    apply(PIC_MENU_DISK1, PIC_MENU_DISK2);
    const int title = saving ? PIC_MENU_SAVE_TITLE : PIC_MENU_LOAD_TITLE;
    apply(title, title);
    apply(PIC_MENU_BOTTOMBAR, PIC_MENU_BOTTOMBAR);
#else
    (void)saving;
    apply(PIC_MENU_BACKGROUND, PIC_MENU_UNSELECTED);
    apply(PIC_MENU_CURSOR1, PIC_MENU_CURSOR1);
    // The screen gives back the main menu's title as it leaves; play has no use for it.
    if (!load) apply(PIC_MENU_OPTIONS_TITLE, PIC_MENU_OPTIONS_TITLE);
#endif
}

// The full save or load screen over play, then back to the game (or into the loaded one).
static int QuickScreen(int (*screen)(int), bool saving) {
    CA_CacheGrChunk(CHUNK_FONT1);
    QuickScreenPictures(saving, true);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (screenHeight % 200 != 0) VL_ClearScreen(0);
    lastgamemusicoffset = StartCPMusic(MENUMUS);
    pickquick = screen(0);
    SetTextColours(0, 15);
    IN_ClearKeysDown();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    if (viewsize != 21) DrawPlayScreen();
    if (!startgame && !loadedgame) ContinueMusic(lastgamemusicoffset);
    if (loadedgame) playstate = exit_abort;
    lasttimecount = TicCount(CLK_GetTicks());
    if (MousePresent && IN_IsInputGrabbed()) IN_CenterMouse();
    QuickScreenPictures(saving, false);
    return 1;
}

// F8 and F9 act on the current slot at once after a save or load screen opened from a quick
// key has used it.
static bool QuickSlotReady() { return pickquick && SaveGamesAvail[LSItems.cursor]; }

int CP_CheckQuick(int key) {
    switch (key) {
    case SDLK_F7:
        CA_CacheGrChunk(CHUNK_FONT1);
        WindowH = 160;
        if (Confirm(ENDGAMESTR)) {
            playstate = exit_died;
            killerobj = nullptr;
            pickquick = 0;
            gamestate.lives = 0;
        }
        WindowH = 200;
        fontnumber = 0;
        MainMenu[mi_savegame].status = 0;
        return 1;

    case SDLK_F8:
        if (!QuickSlotReady()) return QuickScreen(CP_SaveGame, true);
        CA_CacheGrChunk(CHUNK_FONT1);
        fontnumber = 1;
        Message("Saving...");
        CP_SaveGame(1);
        fontnumber = 0;
        return 1;

    case SDLK_F9: {
        if (!QuickSlotReady()) return QuickScreen(CP_LoadGame, false);
        CA_CacheGrChunk(CHUNK_FONT1);
        fontnumber = 1;
        char question[SAVENAMELEN + 24];
        std::snprintf(question, sizeof question, "Load Game called\n\"%s\"?", SaveGameNames[LSItems.cursor]);
        if (Confirm(question)) CP_LoadGame(1);
        fontnumber = 0;
        return 1;
    }

    case SDLK_F10:
        CA_CacheGrChunk(CHUNK_FONT1);
        WindowX = WindowY = 0;
        WindowW = 320;
        WindowH = 160;
        QuitIfConfirmed();
        DrawPlayBorder();
        WindowH = 200;
        fontnumber = 0;
        return 1;

    default: return 0;
    }
}
