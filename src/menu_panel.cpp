// The control panel: the main menu and its screens for a new game, sound, controls, view size,
// high scores, ending the game and quitting; build B's hidden screen; the jukebox.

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
#include "sd.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// ---------------------------------------------------------------------------------------------
// Tables
// ---------------------------------------------------------------------------------------------

namespace {

// The tables ending in 0 hold starting values; ControlPanelReset copies them into the tables the
// menus change. An info gives x, y, item count, starting cursor and text offset: here nine rows
// from y 55, 13 apart, with text at 76 + 24 = 100.
const CP_iteminfo mainItems0{76, 55, 9, 0, 24};
// The order has to match the mi_ indexes that US_ControlPanel switches on. The two items with a
// null handler are dealt with in that switch.
const CP_itemtype mainMenu0[9] = {
    {1, "New Game", CP_NewGame},      {1, "Sound", CP_Sound},
    {1, "Control", CP_Control},       {1, "Load Game", CP_LoadGame},
    {0, "Save Game", CP_SaveGame},    {1, "Change View", CP_ChangeView},
    {1, "View Scores", CP_ViewScores}, {1, "Back to Demo", nullptr},
    {1, "Quit", nullptr},
};

const CP_iteminfo sndItems0{48, 20, 12, 0, 52};
// Blank, disabled rows leave room for the three section titles. They also fix the row numbers that
// soundChoices refers to, so a row added or removed here changes what the others choose.
const CP_itemtype sndMenu0[12] = {
    {1, "None", nullptr},          {0, "PC Speaker", nullptr}, {1, "AdLib/Sound Blaster", nullptr},
    {0, "", nullptr},              {0, "", nullptr},           {1, "None", nullptr},
    {0, "Disney Sound Source", nullptr}, {1, "Sound Blaster", nullptr}, {0, "", nullptr},
    {0, "", nullptr},              {1, "None", nullptr},       {1, "AdLib/Sound Blaster", nullptr},
};

// A cursor of -1 means no item is highlighted on the first drawing; DrawCtlScreen then moves it to
// one that can be chosen.
const CP_iteminfo ctlItems0{24, 86, 4, -1, 56};
const CP_itemtype ctlMenu0[4] = {
    {0, "Mouse Enabled", nullptr},
    {0, "Mouse Sensitivity", MouseSensitivity},
    {0, "Joystick Enabled", nullptr},
    {1, "Customize controls", CustomControls},
};

// The cursor starts at 2, so the third difficulty is offered first.
const CP_iteminfo newItems0{50, 100, 4, 2, 24};
const CP_itemtype newMenu0[4] = {
    {1, "Take it easy on me.", nullptr},
    {1, "Go gently now.", nullptr},
    {1, "Bring the heat!", nullptr},
    {1, "Nothing can stop me!", nullptr},
};

const CP_iteminfo newEitems0{10, 23, 11, 0, 88};
// Each title takes two lines, so a blank disabled row follows all but the last. Episode rows are
// therefore the even ones, and a chosen row divided by 2 is the episode counted from 0. Status 3
// colours an episode that has not been activated, yet still lets the cursor land on it.
const CP_itemtype newEmenu0[11] = {
    {1, "Episode 1\nBreak Out of Greyhold", nullptr}, {0, "", nullptr},
    {3, "Episode 2\nThe Vaults Below", nullptr},      {0, "", nullptr},
    {3, "Episode 3\nInto the Iron Hall", nullptr},    {0, "", nullptr},
    {3, "Episode 4\nA Plan Laid in Ash", nullptr},    {0, "", nullptr},
    {3, "Episode 5\nThe Tyrant's Road", nullptr},     {0, "", nullptr},
    {3, "Episode 6\nLast Stand at the Gate", nullptr},
};

#if BUILD_A
constexpr int JUKEBOXSONGS = 18, JUKEBOXPAGE = 6;
const CP_iteminfo musicItems0{24, 86, 6, 0, 32};
// Runs parallel to songs: the name at an index belongs to the song number at the same index, so
// both must be changed together.
const char *const songNames[JUKEBOXSONGS] = {
    "Move Out!",     "Scouting",           "Locked",           "Tension",
    "Iron Step",     "Just Past The Door!", "Stone Anthem",     "Creeping...",
    "Hunting For Vargoth", "Throbbing Temples", "Down the Stairwell", "Final Reckoning",
    "End the Tyrant", "Barracks Beat",     "Eleventh Bell",    "Final Bell",
    "Final Reckoning", "Drelkast Rally",
};
// Numbers are counted from MUSICBASE, as StartCPMusic expects. Several rows may share one, as the
// two with 19 do.
const int songs[JUKEBOXSONGS] = {3, 11, 9, 12, 2, 0, 8, 18, 17, 4, 1, 19, 6, 20, 22, 21, 19, 26};
#else
constexpr int JUKEBOXSONGS = 9, JUKEBOXPAGE = 9;
const CP_iteminfo musicItems0{24, 66, 9, 0, 32};
const char *const songNames[JUKEBOXSONGS] = {
    "Groovy Uncle Bert",        "Down With The Tyrant", "Sneaking Softly",
    "Can This Be IT?",          "Dark Ascendant",       "Jazzin' The Guards",
    "Takin' It To The Enemies", "They Gonna Find You",  "Looming Overhead",
};
const int songs[JUKEBOXSONGS] = {0, 2, 4, 7, 17, 18, 21, 22, 23};
#endif

// Holds all the songs; the jukebox shows JUKEBOXPAGE of them at a time by pointing into it.
CP_itemtype MusicMenu[JUKEBOXSONGS];

// Picture groups the panel keeps loaded.
#if BUILD_A
constexpr int PANELFIRST = PIC_MENU_BOTTOMBAR, PANELLAST = PIC_MENU_GUN;
#else
constexpr int PANELFIRST = PIC_MENU_BACKGROUND, PANELLAST = PIC_MENU_UNSELECTED;
#endif

// Taken from build B's numbers by name, so that the code using it compiles in both builds; each
// use runs only in build B.
constexpr int OPTIONSTITLE = numbers_b::PIC_MENU_OPTIONS_TITLE;

constexpr const char *CURGAME =
    "A game is already in\nprogress. Going on will\nerase that game. Ok?";
constexpr const char *MISSINGEPISODE =
    "This episode is not in\nthe installed data set.\nBuild the full set with\n"
    "talvorn-mkdata to play\nall six episodes.";

void SetTextColours(int fore, int back) {
    fontcolor = fore;
    backcolor = back;
}

}  // namespace

CP_iteminfo MainItems, SndItems, CtlItems, NewItems, NewEitems, MusicItems;
CP_itemtype MainMenu[9], SndMenu[12], CtlMenu[4], NewMenu[4], NewEmenu[11];

// QuitMessageIndex yields 0 to 8, so both builds need exactly nine texts, each with its terminator
// within 80 bytes.
const char endStrings[9][80] = {
#if BUILD_A
    "Do you really want\nto walk away in such\na hurry?",
    "Leaving so soon...\nreally?",
    "Press N to keep fighting.\nPress Y to give it up.",
    "Think you can simply\nwalk out on us, huh?",
    "Press N to finish the job.\nPress Y to leave it all\nundone for now.",
    "Press N if you have nerve.\nPress Y to slink away now.",
    "Fighters, press N.\nQuitters, press Y.",
    "You stand at a crossroads.\nA plaque reads 'Press Y to go.'\n>",
    "To battle on, press N now.\nTo rest and relax, press Y.",
#else
    "Real fighters stay, but\nfeel free to press Y\nif you must go.",
    "Press Y to leave,\nor press N to enjoy\nmore rough adventure.",
    "Pressing the Y key will\nsend you back to the\ndull everyday grind.",
    "So, leave or stay,\nY or N:\nyou get to pick.",
    "Sure you won't spend\njust a few more\nuseful hours here?",
    "I'd say you ought to\nplay on a while. Please\npress N...okay?",
    "If you are bold, press N.\nIf not, press Y gently.",
    "I'm guessin' that\nyou really wanna press N\nto keep goin'. Go on.",
    "Okay. Great. Go.\nWe don't mind.\nJust get it done.\nPress Y.",
#endif
};

// Ends the loop of US_ControlPanel once true; CP_NewGame sets it from inside its own screen.
bool StartGame;
int pickquick;

// Puts back cursors, statuses and texts, undoing what play has changed, such as activated episodes
// or the End Game item.
void ControlPanelReset() {
    MainItems = mainItems0;
    SndItems = sndItems0;
    CtlItems = ctlItems0;
    NewItems = newItems0;
    NewEitems = newEitems0;
    MusicItems = musicItems0;
    std::memcpy(MainMenu, mainMenu0, sizeof MainMenu);
    std::memcpy(SndMenu, sndMenu0, sizeof SndMenu);
    std::memcpy(CtlMenu, ctlMenu0, sizeof CtlMenu);
    std::memcpy(NewMenu, newMenu0, sizeof NewMenu);
    std::memcpy(NewEmenu, newEmenu0, sizeof NewEmenu);
    for (int i = 0; i < JUKEBOXSONGS; i++) {
        MusicMenu[i] = CP_itemtype{1, "", nullptr};
        // The item was just built from an empty text, which zeroes the whole array. Copying at
        // most one byte less than its size therefore leaves a terminator even for a name that is
        // too long.
        std::strncpy(MusicMenu[i].text, songNames[i], sizeof MusicMenu[i].text - 1);
    }
    StartGame = false;
    pickquick = 0;
}

namespace {
// The constructor of this static object fills the tables at program start, so they are usable
// before ControlPanelReset is called by name.
struct PanelTables {
    PanelTables() { ControlPanelReset(); }
} panelTables;
}  // namespace

void EpisodeMenuActivate(int episodes) {
    // Row 0 is enabled from the start. With 3 episodes, rows 2 and 4 change from status 3 to 1;
    // the limit of 6 keeps the index within the table.
    for (int e = 1; e < episodes && e < 6; e++) NewEmenu[2 * e].status = 1;
}

// An even r2 gives mask 7 and so a result of 0 to 7; an odd one gives mask 8 and so 0 or 8. For r1
// = 13 that is 5 or 8. Either way the result is a valid index of endStrings.
int QuitMessageIndex(int r1, int r2) { return r1 & (7 + (r2 & 1)); }

// Build B loads the pictures of each screen while it is shown, and the main menu's title
// while the main menu is.
void SwapTitleFor(int first, int last) {
    // Frees the title before loading the range. A screen that calls this must call SwapTitleBack
    // with the same range on its way out, or its pictures stay loaded and the main menu lacks its
    // title. Build A does nothing in either.
    if (!BUILD_B) return;
    UnCacheLump(OPTIONSTITLE, OPTIONSTITLE);
    CacheLump(first, last);
}
void SwapTitleBack(int first, int last) {
    if (!BUILD_B) return;
    UnCacheLump(first, last);
    CacheLump(OPTIONSTITLE, OPTIONSTITLE);
}

// ---------------------------------------------------------------------------------------------
// The panel and the main menu
// ---------------------------------------------------------------------------------------------

void SetupControlPanel() {
    // Font and pictures are loaded here because the screens draw with them; CleanupControlPanel is
    // the counterpart and frees the pictures.
    CA_CacheGrChunk(CHUNK_FONT1);
    CacheLump(PANELFIRST, PANELLAST);
    SetTextColours(TEXTCOLOR, BKGDCOLOR);
    fontnumber = 1;
    WindowH = 200;
    // Menus paint 200 logical rows, so another height leaves a strip they never reach: 480 % 200
    // is 80 and is cleared, 400 % 200 is 0 and is not.
    if (screenHeight % 200 != 0) VL_ClearScreen(0);
    // Saving needs a game in progress: the item is enabled exactly while there is one.
    MainMenu[mi_savegame].status = ingame ? 1 : 0;
    if (!ingame) CA_LoadAllSounds();
    // ReadAnyControl measures from the centre, so an off-centre mouse would move the cursor as
    // soon as the menu opens.
    if (IN_IsInputGrabbed()) IN_CenterMouse();
}

void CleanupControlPanel() {
    UnCacheLump(PANELFIRST, PANELLAST);
    fontnumber = 0;
}

void DrawMainMenu() {
    // The screen registers itself before drawing, so a redraw while it is up paints this screen
    // and not the one before.
    redrawScreen = DrawMainMenu;
    ClearMScreen();
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawStripes(10);
    VWB_DrawPic(84, 0, PIC_MENU_OPTIONS_TITLE);
    DrawWindow(68, 52, 178, 123, BKGDCOLOR);
    CP_itemtype &back = MainMenu[mi_backtodemo];
    // The full text is written first, as an earlier visit may have left "Back to Game" there.
    std::strcpy(back.text, "Back to Demo");
    if (ingame) {
        // "Back to " is 8 characters long, so this replaces just "Demo". Status 2 then gives the
        // item a colour of its own.
        std::strcpy(back.text + 8, "Game");
        back.status = 2;
    } else {
        back.status = 1;
    }
    DrawMenu(&MainItems, MainMenu);
    VH_UpdateScreen();
}

void EnableEndGameMenuItem() {
    std::strcpy(MainMenu[mi_viewscores].text, "End Game");
    // The null handler matters as much as the text: HandleMenu then only returns the index, and
    // US_ControlPanel takes the null as the sign to call CP_EndGame.
    MainMenu[mi_viewscores].handler = nullptr;
}

void RestoreViewScoresMenuItem() {
    std::strcpy(MainMenu[mi_viewscores].text, "View Scores");
    MainMenu[mi_viewscores].handler = CP_ViewScores;
}

#if BUILD_B
// Build B's hidden screen, shown while W and K are held as a main-menu choice ends.
static void HiddenScreen() {
    // Expects the panel's pictures to be loaded, and hands back a faded-in main menu with those
    // pictures loaded again.
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    StartCPMusic(HIDDENMUS);
    UnCacheLump(PIC_MENU_OPTIONS_TITLE, PIC_MENU_OPTIONS_TITLE);
    UnCacheLump(PANELFIRST, PANELLAST);
    SD_StopDigitized();
    CA_CacheGrChunk(PIC_HIDDEN1);
    VWB_DrawPic(0, 0, PIC_HIDDEN1);
    // Once drawn, a picture's chunk is no longer needed, so each is freed before the next is
    // loaded.
    CA_UnCacheGrChunk(PIC_HIDDEN1);
    CA_CacheGrChunk(PIC_HIDDEN2);
    VWB_DrawPic(0, 80, PIC_HIDDEN2);
    CA_UnCacheGrChunk(PIC_HIDDEN2);
    VH_UpdateScreen();

    SDL_Color palette[256];
    CA_CacheGrChunk(CHUNK_HIDDENPALETTE);
    // A palette chunk that is absent or short leaves the game palette.
    if (CA_GrChunkHolds(CHUNK_HIDDENPALETTE, 768))
        VL_ConvertPalette(grsegs[CHUNK_HIDDENPALETTE], palette, 256);
    else
        std::memcpy(palette, gamepal, sizeof palette);
    VL_FadeIn(0, 255, palette, 30);
    if (grsegs[CHUNK_HIDDENPALETTE]) CA_UnCacheGrChunk(CHUNK_HIDDENPALETTE);

    while (Keyboard[SDLK_w] || Keyboard[SDLK_k]) IN_WaitAndProcessEvents();
    // W and K are let go and cleared first, so that IN_Ack waits for a new press.
    IN_ClearKeysDown();
    IN_Ack();

    VL_FadeOut(0, 255, 0, 0, 0, 30);
    // The pictures freed above have to be back before DrawMainMenu uses them.
    CacheLump(PANELFIRST, PANELLAST);
    CacheLump(PIC_MENU_OPTIONS_TITLE, PIC_MENU_OPTIONS_TITLE);
    DrawMainMenu();
    StartCPMusic(MENUMUS);
    MenuFadeIn();
}
#endif

// In a game, CP_CheckQuick gets the key first and may settle it without the panel opening.
// Otherwise F1 to F6 skip the main menu, while other keys run it until StartGame is set. Both of
// these ways pass through SetupControlPanel and CleanupControlPanel.
void US_ControlPanel(int key) {
    if (ingame) {
        if (CP_CheckQuick(key)) return;
        // Only a game's music has a place worth keeping, so the offset is stored here and dropped
        // in the other branch.
        lastgamemusicoffset = StartCPMusic(MENUMUS);
    } else {
        StartCPMusic(MENUMUS);
    }
    SetupControlPanel();

    if (key >= SDLK_F1 && key <= SDLK_F6) {
        switch (key) {
        case SDLK_F2: CP_SaveGame(0); break;
        case SDLK_F3: CP_LoadGame(0); break;
        case SDLK_F4: CP_Sound(0); break;
        case SDLK_F5: CP_ChangeView(0); break;
        case SDLK_F6: CP_Control(0); break;
        default: break;
        }
        CleanupControlPanel();
        return;
    }

    if (BUILD_B) CacheLump(OPTIONSTITLE, OPTIONSTITLE);
    DrawMainMenu();
    MenuFadeIn();
    StartGame = false;

    do {
        // An item's handler has already run when this returns, so the switch mostly decides what
        // to paint next.
        const int which = HandleMenu(&MainItems, MainMenu, nullptr);
#if BUILD_B
        IN_ProcessEvents();
        if (Keyboard[SDLK_w] && Keyboard[SDLK_k]) HiddenScreen();
#endif
        switch (which) {
        case mi_viewscores:
            // With a handler the scores have just been shown and the menu must come back. Without
            // one the item reads "End Game", and a confirmed end closes the panel.
            if (MainMenu[mi_viewscores].handler) {
                DrawMainMenu();
                MenuFadeIn();
            } else if (CP_EndGame(0)) {
                StartGame = true;
            }
            break;
        case mi_backtodemo:
            StartGame = true;
            if (!ingame) StartCPMusic(TITLEMUS);
            VL_FadeOut(0, 255, 0, 0, 0, 10);
            break;
        // Escaping the main menu asks the same question as choosing Quit.
        case -1:
        case mi_quit: CP_Quit(0); break;
        default:
            // The handler left the screen dark, so the menu is painted and faded in again, unless
            // a game is about to start.
            if (!StartGame) {
                DrawMainMenu();
                MenuFadeIn();
            }
            break;
        }
    } while (!StartGame);

    CleanupControlPanel();
    // Once a game is started or loaded, the item that showed the scores ends that game instead.
    if (startgame || loadedgame) EnableEndGameMenuItem();
    if (BUILD_B) UnCacheLump(OPTIONSTITLE, OPTIONSTITLE);
}

// Returns 1 when the game was ended. The menu is painted before the answer is looked at, so the
// question box goes away either way.
int CP_EndGame(int) {
    const int yes = Confirm(ENDGAMESTR);
    DrawMainMenu();
    if (!yes) return 0;
    pickquick = 0;
    // No lives together with exit_died presents the end as a death, and clearing killerobj leaves
    // no killer to it.
    gamestate.lives = 0;
    playstate = exit_died;
    killerobj = nullptr;
    // With the game over there is nothing to end or save, so both items go back to their state
    // outside a game.
    RestoreViewScoresMenuItem();
    MainMenu[mi_savegame].status = 0;
    return 1;
}

// Returns with nothing changed but the screen when the answer is no. On yes, music and effects
// stop before the fade and the exit.
void QuitIfConfirmed() {
    const int r1 = US_RndT();
    const int r2 = US_RndT();
    if (!Confirm(endStrings[QuitMessageIndex(r1, r2)])) return;
    VH_UpdateScreen();
    SD_MusicOff();
    SD_StopSound();
    MenuFadeOut();
    Quit(nullptr);
}

int CP_Quit(int) {
    QuitIfConfirmed();
    // Paints over the question after a no. No fade in is needed, since Quit has no handler and
    // HandleMenu therefore did not fade out.
    DrawMainMenu();
    return 0;
}

int CP_ViewScores(int) {
    // The scores are drawn in font 0, and the menus need font 1 again before the return.
    fontnumber = 0;
    if (BUILD_B) UnCacheLump(OPTIONSTITLE, OPTIONSTITLE);
    StartCPMusic(SCORESMUS);
    DrawHighScores();
    VH_UpdateScreen();
    MenuFadeIn();
    fontnumber = 1;
    IN_Ack();
    StartCPMusic(MENUMUS);
    MenuFadeOut();
    if (BUILD_B) {
        // The main menu is drawn next, so its pictures and title are loaded while the screen is
        // still dark.
        CacheLump(PANELFIRST, PANELLAST);
        CacheLump(OPTIONSTITLE, OPTIONSTITLE);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------
// New game
// ---------------------------------------------------------------------------------------------

#if BUILD_A
void DrawNewEpisode() {
    redrawScreen = DrawNewEpisode;
    ClearMScreen();
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawWindow(6, 19, 308, 162, BKGDCOLOR);
    SetTextColours(READHCOLOR, BKGDCOLOR);
    PrintY = 2;
    WindowX = 0;
    WindowW = 320;
    US_CPrint("Which episode to play?");
    SetTextColours(TEXTCOLOR, BKGDCOLOR);
    DrawMenu(&NewEitems, NewEmenu);
    // Two rows of 13 make the step of 26, which keeps each picture beside its title; 23 is the y
    // of NewEitems.
    for (int i = 0; i < 6; i++) VWB_DrawPic(42, 23 + 26 * i, PIC_MENU_EPISODE0 + i);
    VH_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}
#endif

void DrawNewGame() {
    redrawScreen = DrawNewGame;
    ClearMScreen();
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    SetTextColours(READHCOLOR, BKGDCOLOR);
    PrintX = 70;
    PrintY = 68;
#if BUILD_A
    US_Print("How bold are you?");
#else
    VWB_DrawPic(70, 68, PIC_MENU_NEWGAME_INSET);
#endif
    DrawWindow(45, 90, 225, 67, BKGDCOLOR);
    DrawMenu(&NewItems, NewMenu);
    // Shows the picture of the starting difficulty; HandleMenu takes over and calls the same
    // method as the cursor moves.
    DrawNewGameDiff(NewItems.cursor);
    VH_UpdateScreen();
    MenuFadeIn();
    WaitKeyUp();
}

// Has the signature HandleMenu wants for its routine. The difficulty pictures must follow one
// another in the same order as the rows of NewMenu.
void DrawNewGameDiff(int which) { VWB_DrawPic(235, 107, PIC_MENU_DIFF0 + which); }

int CP_NewGame(int) {
#if BUILD_A
    // Each pass starts at the episode screen, so escaping from the difficulty screen or picking an
    // episode that is not installed comes back here.
    for (;;) {
        DrawNewEpisode();
        const int e = HandleMenu(&NewEitems, NewEmenu, nullptr);
        if (e == -1) {
            MenuFadeOut();
            return 0;
        }
        // Row 4 stands for the third episode, index 2. Its status does not stop the choice, so
        // availability is checked here.
        if (!EpisodeSelect[e / 2]) {
            SD_PlaySound(BLOCKEDSND);
            Message(MISSINGEPISODE);
            IN_ClearKeysDown();
            IN_Ack();
            continue;
        }
        ShootSnd();
        // Asked only while a game is running, and before the difficulty is chosen; a no goes back
        // to the main menu with that game untouched.
        if (ingame && !Confirm(CURGAME)) {
            MenuFadeOut();
            return 0;
        }
        MenuFadeOut();
        DrawNewGame();
        const int d = HandleMenu(&NewItems, NewMenu, DrawNewGameDiff);
        if (d == -1) {
            MenuFadeOut();
            continue;
        }
        ShootSnd();
        NewGame(d, e / 2);
        // Makes US_ControlPanel leave its loop without painting the main menu again.
        StartGame = true;
        MenuFadeOut();
        pickquick = 0;
        return 0;
    }
#else
    SwapTitleFor(PIC_MENU_NEWGAME_INSET, PIC_MENU_DIFF0 + 3);
    DrawNewGame();
    // This build has no episode screen, so the question appears over the difficulty screen itself.
    if (ingame && !Confirm(CURGAME)) {
        MenuFadeOut();
    } else {
        // Painted again to remove the question box before the menu runs.
        DrawNewGame();
        const int d = HandleMenu(&NewItems, NewMenu, DrawNewGameDiff);
        if (d == -1) {
            MenuFadeOut();
        } else {
            ShootSnd();
            NewGame(d, 0);
            StartGame = true;
            MenuFadeOut();
            pickquick = 0;
        }
    }
    // Reached on each path above, declined and escaped ones included, so the title is always
    // loaded again.
    SwapTitleBack(PIC_MENU_NEWGAME_INSET, PIC_MENU_DIFF0 + 3);
    return 0;
#endif
}

// ---------------------------------------------------------------------------------------------
// Sound
// ---------------------------------------------------------------------------------------------

// What each item of the sound menu chooses: a device and the mode it sets there, with what
// follows the change.
enum class SoundDevice { effects, digitized, music };
struct SoundChoice {
    int item;
    SoundDevice device;
    int mode;
    bool load;       // the effects of the new mode are loaded
    bool shoot;      // the change is acknowledged with the menu's gunshot
    bool menuMusic;  // the menu's song starts again
};
// The item numbers are rows of SndMenu; blank rows have no entry, so SoundChoiceOf gives null for
// them.
static constexpr SoundChoice soundChoices[] = {
    {0, SoundDevice::effects, SFX_OFF, false, false, false},
    {1, SoundDevice::effects, SFX_PC, true, true, false},
    {2, SoundDevice::effects, SFX_ADLIB, true, true, false},
    {5, SoundDevice::digitized, DIGI_OFF, false, false, false},
    {7, SoundDevice::digitized, DIGI_MIXER, false, true, false},
    {10, SoundDevice::music, MUS_OFF, false, true, false},
    {11, SoundDevice::music, MUS_ADLIB, false, true, true},
};

// Null also answers the -1 of an escaped menu, which lets CP_Sound pass on the result of
// HandleMenu unchecked.
static const SoundChoice *SoundChoiceOf(int item) {
    for (const SoundChoice &c : soundChoices)
        if (c.item == item) return &c;
    return nullptr;
}

static int CurrentSoundMode(SoundDevice device) {
    switch (device) {
    case SoundDevice::effects: return SoundMode;
    case SoundDevice::digitized: return DigiMode;
    case SoundDevice::music: return MusicMode;
    }
    return -1;
}

// Whether the mode an item of the sound menu stands for is the current one.
static bool SoundItemOn(int i) {
    const SoundChoice *c = SoundChoiceOf(i);
    return c && CurrentSoundMode(c->device) == c->mode;
}

void DrawSoundMenu() {
    redrawScreen = DrawSoundMenu;
    ClearMScreen();
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawWindow(40, 17, 250, 45, BKGDCOLOR);
    DrawWindow(40, 82, 250, 45, BKGDCOLOR);
    DrawWindow(40, 147, 250, 32, BKGDCOLOR);
    // Items are only switched off here, never on, so ControlPanelReset is what brings them back.
    if (!AdLibPresent && !SoundBlasterPresent) SndMenu[2].status = SndMenu[10].status = SndMenu[11].status = 0;
    if (!SoundBlasterPresent) SndMenu[5].status = SndMenu[7].status = 0;
    DrawMenu(&SndItems, SndMenu);
    VWB_DrawPic(100, 0, PIC_MENU_SOUNDFX_TITLE);
    VWB_DrawPic(100, 65, PIC_MENU_DIGI_TITLE);
    VWB_DrawPic(100, 130, PIC_MENU_MUSIC_TITLE);
    // Blank rows get no mark. The step of 13 matches DrawMenu and the start at 22 is two pixels
    // below its first row, so item 5 has its mark at 87.
    for (int i = 0; i < SndItems.count; i++)
        if (SndMenu[i].text[0])
            VWB_DrawPic(72, 22 + 13 * i, SoundItemOn(i) ? PIC_MENU_SELECTED : PIC_MENU_UNSELECTED);
    DrawMenuGun(&SndItems);
    VH_UpdateScreen();
}

// Sets the chosen mode unless it is already current; the effects mode changes only once the
// effect playing has ended.
static void ChooseSound(const SoundChoice &c) {
    // Choosing the current mode again does nothing: no sound, no reload, and the music does not
    // start over.
    if (CurrentSoundMode(c.device) == c.mode) return;
    switch (c.device) {
    case SoundDevice::effects:
        SD_WaitSoundDone();
        SD_SetSoundMode(SDMode(c.mode));
        break;
    case SoundDevice::digitized: SD_SetDigiDevice(SDSMode(c.mode)); break;
    case SoundDevice::music: SD_SetMusicMode(SMMode(c.mode)); break;
    }
    // Loading comes after the mode change, as it is the new mode's effects that are wanted. The
    // repaint then moves the mark to the chosen item.
    if (c.load) CA_LoadAllSounds();
    DrawSoundMenu();
    if (c.shoot) ShootSnd();
    if (c.menuMusic) StartCPMusic(MENUMUS);
}

int CP_Sound(int) {
    SwapTitleFor(numbers_b::PIC_MENU_SOUNDFX_TITLE, numbers_b::PIC_MENU_MUSIC_TITLE);
    DrawSoundMenu();
    MenuFadeIn();
    WaitKeyUp();
    int which;
    // Each choice takes effect at once and the menu stays open; escape only leaves it and undoes
    // nothing.
    do {
        which = HandleMenu(&SndItems, SndMenu, nullptr);
        if (const SoundChoice *c = SoundChoiceOf(which)) ChooseSound(*c);
    } while (which >= 0);
    MenuFadeOut();
    SwapTitleBack(numbers_b::PIC_MENU_SOUNDFX_TITLE, numbers_b::PIC_MENU_MUSIC_TITLE);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Control
// ---------------------------------------------------------------------------------------------

void DrawCtlScreen() {
    redrawScreen = DrawCtlScreen;
    ClearMScreen();
    DrawStripes(10);
    VWB_DrawPic(80, 0, PIC_MENU_CONTROL_TITLE);
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawWindow(16, 81, 284, 60, BKGDCOLOR);
    WindowX = 0;
    WindowW = 320;
    SetTextColours(TEXTCOLOR, BKGDCOLOR);
    if (IN_JoyPresent()) CtlMenu[2].status = 1;
    if (MousePresent) CtlMenu[0].status = CtlMenu[1].status = 1;
    // Has the last word on the sensitivity item: a mouse that is present but switched off leaves
    // it disabled, whatever the line above set.
    CtlMenu[1].status = mouseenabled ? 1 : 0;
    DrawMenu(&CtlItems, CtlMenu);
    // The marks sit 3 pixels below the tops of rows 0 and 2: 86 + 3 = 89 and 86 + 26 + 3 = 115.
    VWB_DrawPic(56, 89, mouseenabled ? PIC_MENU_SELECTED : PIC_MENU_UNSELECTED);
    VWB_DrawPic(56, 115, joystickenabled ? PIC_MENU_SELECTED : PIC_MENU_UNSELECTED);
    // Only the gun goes to the first item there is to choose: a screen entered with no item
    // chosen shows none highlighted until the cursor moves.
    if (CtlItems.cursor < 0 || CtlItems.cursor >= CtlItems.count || !CtlMenu[CtlItems.cursor].status)
        for (int i = 0; i < CtlItems.count; i++)
            if (CtlMenu[i].status) {
                CtlItems.cursor = int16_t(i);
                break;
            }
    DrawMenuGun(&CtlItems);
    VH_UpdateScreen();
}

int CP_Control(int) {
    SwapTitleFor(numbers_b::PIC_MENU_CONTROL_TITLE, numbers_b::PIC_MENU_CONTROL_STICK);
    DrawCtlScreen();
    MenuFadeIn();
    WaitKeyUp();
    int which;
    do {
        which = HandleMenu(&CtlItems, CtlMenu, nullptr);
        switch (which) {
        case 0:
            mouseenabled = !mouseenabled;
            // Movement gathered while the mouse was off would otherwise count as a move once it is
            // on.
            if (IN_IsInputGrabbed()) IN_CenterMouse();
            // The repaint moves the mark and also enables or disables the sensitivity item to
            // match.
            DrawCtlScreen();
            CusItems.cursor = -1;
            ShootSnd();
            break;
        case 2:
            joystickenabled = !joystickenabled;
            DrawCtlScreen();
            CusItems.cursor = -1;
            ShootSnd();
            break;
        case 1:
        // These two items have handlers, so HandleMenu faded out and another screen was shown;
        // this one must be drawn and faded in again. The switches above have no handler and need
        // no fade.
        case 3:
            DrawCtlScreen();
            MenuFadeIn();
            WaitKeyUp();
            break;
        default: break;
        }
    } while (which >= 0);
    MenuFadeOut();
    SwapTitleBack(numbers_b::PIC_MENU_CONTROL_TITLE, numbers_b::PIC_MENU_CONTROL_STICK);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Change view
// ---------------------------------------------------------------------------------------------

void DrawChangeView(int view) {
    // redrawScreen takes no argument, so the size is kept in a static where the lambda, which
    // captures nothing, can reach it.
    static int shownView;
    shownView = view;
    redrawScreen = [] { DrawChangeView(shownView); };
    // Logical rows, so that the bar and text stay at the bottom of a taller screen: 480 at scale 2
    // gives 240, with the bar from 200.
    const int height = int(screenHeight / scaleFactor);
    if (view != 21) VWB_Bar(0, height - 40, 320, 40, bordercol);
    ShowViewSize(view);
    SetTextColours(HIGHLIGHT, BKGDCOLOR);
    WindowX = 0;
    WindowW = 320;
    PrintY = height - 39;
    US_CPrint("Use arrows to size\n");
    US_CPrint("ENTER to accept\n");
    US_CPrint("ESC to cancel");
    VH_UpdateScreen();
}

int CP_ChangeView(int) {
    WindowX = WindowY = 0;
    WindowW = 320;
    WindowH = 200;
    // Only newview changes while sizes are tried out; the size in use is replaced by NewViewSize
    // alone, and only on accepting.
    const int oldview = viewsize;
    int newview = viewsize;
    DrawChangeView(oldview);
    MenuFadeIn();

    CursorInfo ci;
    for (;;) {
        CheckPause();
        CLK_Delay(5);
        ReadAnyControl(&ci);
        switch (ci.dir) {
        case 0:
        case 2:
            // Up and right both enlarge, down and left both shrink. Sizes stay within 4 to 21.
            newview++;
            if (newview >= 21) {
                newview = 21;
                DrawChangeView(newview);
            } else {
                ShowViewSize(newview);
            }
            VH_UpdateScreen();
            SD_PlaySound(WALLBUMPSND);
            TicDelay(10);
            break;
        case 4:
        case 6:
            newview--;
            if (newview < 4) {
                newview = 4;
                ShowViewSize(newview);
            } else if (newview >= 19) {
                DrawChangeView(newview);
            } else {
                ShowViewSize(newview);
            }
            VH_UpdateScreen();
            SD_PlaySound(WALLBUMPSND);
            TicDelay(10);
            break;
        default: break;
        }

        if (ci.button0 || Keyboard[SDLK_RETURN]) {
            // An unchanged size skips the message and the work of NewViewSize.
            if (newview != oldview) {
                SD_PlaySound(MENUSELECTSND);
                Message("Thinking...");
                NewViewSize(newview);
            }
            ShootSnd();
            break;
        }
        if (ci.button1 || Keyboard[SDLK_ESCAPE]) {
            SD_PlaySound(MENUBACKSND);
            break;
        }
    }
    MenuFadeOut();
    // Clears the strip that the 200 rows of the next menu would not cover.
    if (screenHeight % 200 != 0) VL_ClearScreen(0);
    return 0;
}

// ---------------------------------------------------------------------------------------------
// Jukebox
// ---------------------------------------------------------------------------------------------

static CP_itemtype *jukeboxPage = MusicMenu;  // the songs on the screen

void DrawJukebox() {
    redrawScreen = DrawJukebox;
    fontnumber = 1;
    ClearMScreen();
    VWB_DrawPic(112, 184, PIC_MENU_BOTTOMBAR);
    DrawStripes(10);
    SetTextColours(TEXTCOLOR, BKGDCOLOR);
    if (BUILD_A)
        DrawWindow(22, 80, 280, 91, BKGDCOLOR);
    else
        DrawWindow(22, 60, 280, 130, BKGDCOLOR);
    DrawMenu(&MusicItems, jukeboxPage);
    SetTextColours(READHCOLOR, BKGDCOLOR);
    PrintY = 15;
    WindowX = 0;
    WindowW = 320;
    US_CPrint("Talvorn Jukebox");
    SetTextColours(TEXTCOLOR, BKGDCOLOR);
}

void DoJukebox() {
    IN_ClearKeysDown();
    // Without a music device there is nothing to play, so it returns before anything is loaded or
    // faded.
    if (!AdLibPresent && !SoundBlasterPresent) return;
    MenuFadeOut();

    // Build A picks one of its three pages by the clock: 1250 ticks give 125 % 3 = 2, so the page
    // starts at song 12. Build B has a single page.
    const int start = BUILD_A ? int((CLK_GetTicks() / 10) % 3) * JUKEBOXPAGE : 0;
    CP_itemtype *page = MusicMenu + start;
    jukeboxPage = page;

    // Runs without SetupControlPanel, so it loads font, pictures and sounds itself and frees the
    // pictures at the end.
    CA_CacheGrChunk(CHUNK_FONT1);
    CacheLump(PANELFIRST, PANELLAST);
    CA_LoadAllSounds();
    DrawJukebox();
    VH_UpdateScreen();
    MenuFadeIn();

    int lastsong = -1;
    for (;;) {
        const int which = HandleMenu(&MusicItems, page, nullptr);
        if (which < 0) break;
        // The old mark is cleared before the new one is set, so choosing the same song twice
        // leaves it marked.
        if (lastsong >= 0) page[lastsong].status = 1;
        // `which` counts within the page, so start is added to reach the entry in songs: row 2 of
        // the page from 12 is entry 14.
        StartCPMusic(songs[start + which]);
        page[which].status = 2;
        DrawMenu(&MusicItems, page);
        VH_UpdateScreen();
        lastsong = which;
    }

    MenuFadeOut();
    redrawScreen = nullptr;  // its pictures go
    IN_ClearKeysDown();
    UnCacheLump(PANELFIRST, PANELLAST);
}
