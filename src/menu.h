// Menus: the menu engine, the control panel and its screens, data-set detection, the intro
// screen and the jukebox. All coordinates are in the 320 by 200 menu space.
#pragma once

#include "in.h"
#include "talvorn.h"

// ---------------------------------------------------------------------------------------------
// Menu tables
// ---------------------------------------------------------------------------------------------

// The layout of one menu.
struct CP_iteminfo {
    int16_t x;           // left column; the cursor is drawn at x rounded down to a multiple of 8
    int16_t y;           // text row of the first item; item i is 13 * i below
    int16_t count;       // number of items
    int16_t cursor;      // the current item; -1 while none is chosen
    int16_t textoffset;  // from x to the left edge of the item texts
};

// One menu item.
struct CP_itemtype {
    int16_t status;         // 0 disabled; 1 normal; 2 the current choice; 3 a later episode
    char text[36];          // may hold a newline; the first character is the jump letter
    int (*handler)(int);    // run when the item is chosen; null when the caller handles it
};

// Per-build menu colours (palette indices).
constexpr int BKGDCOLOR = BUILD_A ? 45 : 157;    // menu background, window fill
constexpr int DEACTIVE = BUILD_A ? 43 : 155;     // disabled item text
constexpr int BORD2COLOR = BUILD_A ? 43 : 155;   // window outline, top and left
constexpr int BORDCOLOR = BUILD_A ? 35 : 147;    // window outline, bottom and right
constexpr int TEXTCOLOR = 23;
constexpr int HIGHLIGHT = 19;
constexpr int READCOLOR = 74;   // the current choice (status 2)
constexpr int READHCOLOR = 71;  // headings, the current choice under the cursor
constexpr int VIEWCOLOR = 127;
constexpr int CLEARCOLOR = 41;  // build A's screen clear

// Text colours by item status: under the cursor and elsewhere.
extern const int color_hlite[4];
extern const int color_norml[4];

// ---------------------------------------------------------------------------------------------
// Menu engine
// ---------------------------------------------------------------------------------------------

void SetTextColor(const CP_itemtype *item, int hlight);
void DrawMenu(CP_iteminfo *info, CP_itemtype *items);
// Runs a menu: the chosen item's index (after its handler ran, if it has one), or -1 for
// Escape or for a menu with no selectable item. `routine` is called with the current item
// whenever the cursor moves or blinks.
int HandleMenu(CP_iteminfo *info, CP_itemtype *items, void (*routine)(int));
void DrawGun(CP_iteminfo *info, CP_itemtype *items, int x, int *y, int which, int basey,
             void (*routine)(int));
void EraseGun(CP_iteminfo *info, CP_itemtype *items, int x, int y, int which);
void DrawHalfStep(int x, int y);
void DrawMenuGun(CP_iteminfo *info);
// HandleMenu's memory across calls: the item chosen last, and whether to repaint on entry.
extern int lastitem;
extern int redrawitem;
// Back to the engine's start-up state (tests).
void MenuEngineReset();

// One reading of keyboard, mouse and joystick as a single cursor.
void ReadAnyControl(CursorInfo *ci);
void TicDelay(int count);  // ends early when the direction is released
void WaitKeyUp();          // while a button, Space, Return or Escape is held

void DrawWindow(int x, int y, int w, int h, int color);
void DrawOutline(int x, int y, int w, int h, int color1, int color2);
// A boxed text in the middle of the window; PrintX, PrintY are left after its last character.
void Message(const char *text);
// Message, then waits for Y (or button 0) or N, Escape, button 1: 1 for yes, 0 for no.
int Confirm(const char *text);
void ClearMScreen();
void DrawStripes(int y);
void ShootSnd();
void CacheLump(int first, int last);
void UnCacheLump(int first, int last);

// The menu fades of the build.
void MenuFadeOut();
void MenuFadeIn();

// Menu music: starts song `song` afresh and returns where the music before it stopped.
extern int lastmusic;
int StartCPMusic(int song);
void FreeMusic();

// ---------------------------------------------------------------------------------------------
// Control panel
// ---------------------------------------------------------------------------------------------

// The main menu's items.
enum mainmenuitems {
    mi_newgame,
    mi_sound,
    mi_control,
    mi_loadgame,
    mi_savegame,
    mi_changeview,
    mi_viewscores,
    mi_backtodemo,
    mi_quit
};

extern CP_iteminfo MainItems, SndItems, CtlItems, NewItems, NewEitems, MusicItems;
extern CP_itemtype MainMenu[9], SndMenu[12], CtlMenu[4], NewMenu[4], NewEmenu[11];
extern const char endStrings[9][80];

extern bool StartGame;               // the main menu's loop ends when set
extern int32_t lastgamemusicoffset;  // where the game's music stopped when the panel opened
extern int pickquick;                // quick save and load (saved games)

void US_ControlPanel(int key);  // key: what opened the panel (0 from the title loop)
void SetupControlPanel();
void CleanupControlPanel();
void DrawMainMenu();
void EnableEndGameMenuItem();
// The main menu's seventh item back to "View Scores" once a game has ended.
void RestoreViewScoresMenuItem();
// The main menu's table and cursors as at start-up (tests).
void ControlPanelReset();

// The message index of the quit question for two random values.
int QuitMessageIndex(int r1, int r2);
// Asks one of the quit questions; on yes the program ends, on no it returns.
void QuitIfConfirmed();
// The question before a game in progress is ended.
inline constexpr const char ENDGAMESTR[] =
    "Do you really want\nto stop the game you\nare playing? (Y or N):";
// Build B keeps only the pictures of the screen shown: the main menu's title gives way to the
// pictures first..last and comes back afterwards (nothing in build A).
void SwapTitleFor(int first, int last);
void SwapTitleBack(int first, int last);

int CP_NewGame(int);
int CP_Sound(int);
int CP_Control(int);
int CP_ChangeView(int);
int CP_ViewScores(int);
int CP_EndGame(int);  // 1 when the game was ended
int CP_Quit(int);
void DrawNewEpisode();
void DrawNewGame();
void DrawNewGameDiff(int which);
void DrawSoundMenu();
void DrawCtlScreen();
void DrawChangeView(int view);

// Saved games and the quick keys. A slot's name is at most 31 characters, zero-filled.
constexpr int NUMSAVEGAMES = 10;
constexpr int SAVENAMELEN = 32;
extern int32_t SaveGamesAvail[NUMSAVEGAMES];  // the slot's file exists
extern char SaveGameNames[NUMSAVEGAMES][SAVENAMELEN];
extern CP_iteminfo LSItems;  // its cursor is the current slot
extern CP_itemtype LSMenu[NUMSAVEGAMES];
int CP_SaveGame(int quick);
int CP_LoadGame(int quick);
int CP_CheckQuick(int scancode);
void DrawLoadSaveScreen(int saving);
void PrintLSEntry(int slot, int color);
void TrackWhichGame(int slot);
void DrawLSAction(int saving);
// Control customisation.
extern CP_iteminfo CusItems;
int CustomControls(int);
int MouseSensitivity(int);
void DrawMouseSens();
void DrawCustomScreen();
void FixupCustom(int which);  // frames the chosen row of the customisation menu

// Pause toggled by the Pause key while a menu waits for input.
void CheckPause();

// Marks the episode-menu rows of the first `episodes` episodes selectable.
void EpisodeMenuActivate(int episodes);

void IntroScreen();
void DoJukebox();
// The jukebox screen with the songs of its page as they stand.
void DrawJukebox();
