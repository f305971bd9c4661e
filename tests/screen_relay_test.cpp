// The screen at any size: the full-screen fit, a window resized while a screen is shown (play
// with its status bar, a menu, a full-screen picture) drawing what a game started at that size
// draws, and Alt+Enter between window and full screen.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "generated_engine.h"
#include "inter.h"
#include "level_scenes.h"
#include "menu.h"
#include "numbers.h"
#include "shot.h"
#include "text.h"
#include "vh.h"
#include "vl.h"

namespace {

TEST(FullScreenFit, TheLargestWholeScaleOfTheDisplay) {
    struct Case {
        unsigned w, h, wantW, wantH;
    };
    const Case cases[] = {
        {1920, 1080, 1600, 1000}, {1280, 1024, 1280, 800}, {1920, 1200, 1920, 1200}, {3840, 2160, 3200, 2000},
        {1366, 768, 960, 600},    {800, 600, 640, 400},    {320, 200, 320, 200},    {300, 180, 320, 200},
    };
    for (const Case &c : cases) {
        unsigned w = 0, h = 0;
        VL_FitScreen(c.w, c.h, &w, &h);
        EXPECT_EQ(w, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.wantH) << c.w << "x" << c.h;
    }
    unsigned w, h;
    VL_FitScreen(1920, 1080, &w, &h);
    EXPECT_GE(double(w) * h, 0.75 * 1920 * 1080) << "the picture covers three quarters of the screen";
}

// The screen buffer and the screen's pixels as a hash.
uint64_t ScreenHash() {
    uint64_t h = levelscenes::Hash(nullptr, 0);
    for (unsigned y = 0; y < screenHeight; y++)
        h = levelscenes::Hash(static_cast<const byte *>(screenBuffer->pixels) + y * screenBuffer->pitch, screenWidth, h);
    for (unsigned y = 0; y < screenHeight; y++)
        h = levelscenes::Hash(static_cast<const byte *>(screen->pixels) + y * screen->pitch,
                              size_t(screen->format->BytesPerPixel) * screenWidth, h);
    return h;
}

class ScreenRelay : public GeneratedEngine {
  protected:
    static void SetUpTestSuite() { StartEngineOn(BUILD_A ? "qv1" : "avl"); }
    void TearDown() override {
        redrawScreen = nullptr;
        GeneratedEngine::TearDown();
    }

    // A game started at this size: the screen opened, the fizzle and the view laid out for it.
    static void StartAt(unsigned w, unsigned h) {
        screenWidth = w;
        screenHeight = h;
        VL_SetVGAPlaneMode();
        VH_Startup();
        NewViewSize(viewsize);
    }
    // A window resized by the player, as the event reaches the game.
    static void Resize(unsigned w, unsigned h) {
        SDL_Event event{};
        event.type = SDL_VIDEORESIZE;
        event.resize.w = int(w);
        event.resize.h = int(h);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        IN_ProcessEvents();
        ASSERT_EQ(screenWidth, w);
        ASSERT_EQ(screenHeight, h);
    }
};

struct Shown {
    const char *name;
    void (*draw)();   // puts the screen up as the game does
    bool view;        // the 3D view is drawn over it each frame
};

void StartLevel() {
    WorldReset();
    gamestate = gametype{};
    gamestate.difficulty = 2;
    gamestate.weapon = weapon_pistol;
    gamestate.health = 100;
    gamestate.lives = 3;
    gamestate.ammo = 8;
    SetupGameLevel();
}

const Shown kShown[] = {
    {"play", [] { DrawPlayScreen(); redrawScreen = DrawPlayScreen; }, true},
    {"main menu", [] { SetupControlPanel(); DrawMainMenu(); }, false},
    {"title picture", [] { CA_CacheScreen(BUILD_A ? 87 : 92); }, false},
    {"jukebox", [] { SetupControlPanel(); DrawJukebox(); }, false},
};

TEST_F(ScreenRelay, AResizedWindowDrawsWhatAGameStartedAtThatSizeDraws) {
    StartLevel();
    for (const int size : {15, 20, 21}) {
        viewsize = size;
        for (const Shown &shown : kShown) {
            SCOPED_TRACE(std::string(shown.name) + ", view size " + std::to_string(size));
            StartAt(640, 400);
            shown.draw();
            if (shown.view) ThreeDRefresh();
            VH_UpdateScreen();
            for (const auto &[w, h] : {std::pair{1000u, 700u}, std::pair{1600u, 1000u}, std::pair{640u, 480u}}) {
                SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
                Resize(w, h);
                if (shown.view) ThreeDRefresh();
                VH_UpdateScreen();
                const uint64_t relaid = ScreenHash();
                unsigned vw, vh;
                ViewSizeFor(size, &vw, &vh);
                EXPECT_EQ(viewwidth, int(vw & ~15u));

                StartAt(w, h);
                shown.draw();
                if (shown.view) ThreeDRefresh();
                VH_UpdateScreen();
                EXPECT_EQ(relaid, ScreenHash());
                StartAt(640, 400);  // back to where the next size is reached from
                shown.draw();
            }
        }
    }
    CleanupControlPanel();
    viewsize = 19;
    StartAt(320, 240);
}

// The screens that wait between and after levels, run as the game runs them; a step is one pass
// of their waits. The watcher takes the screen at the step `capture` names, after resizing the
// window there when it is told to, and then ends the screen with Escape.
struct Intermission {
    const char *name;
    void (*run)();
    bool (*capture)(int step);
    int stepKey;   // pressed at each step before the capture to move on, or 0
    int page;      // the article's page shown at the capture, or 0
};

struct Watch {
    const Intermission *screen = nullptr;
    int step = 0;
    bool captured = false;
    bool resize = false;
    unsigned w = 0, h = 0;
    uint64_t hash = 0;
    int page = 0;
} watch;

void PressKey(int sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&event);
    event.type = SDL_KEYUP;
    SDL_PushEvent(&event);
}

void Watcher() {
    if (watch.captured) {
        PressKey(SDLK_ESCAPE);
        return;
    }
    if (!watch.screen->capture(++watch.step)) {
        if (watch.screen->stepKey) PressKey(watch.screen->stepKey);
        return;
    }
    if (watch.resize) {
        SDL_Event event{};
        event.type = SDL_VIDEORESIZE;
        event.resize.w = int(watch.w);
        event.resize.h = int(watch.h);
        SDL_PushEvent(&event);
        IN_ProcessEvents();
    }
    VH_UpdateScreen();
    watch.hash = ScreenHash();
#if BUILD_A
    watch.page = int(pagenum);
#endif
    watch.captured = true;
    PressKey(SDLK_ESCAPE);
}

// A finished level: 60 s of a 90 s par, 3 of 4 kills, 1 of 2 secrets, 2 of 3 treasures.
void FinishedLevel() {
    gamestate.score = 0;
    gamestate.nextlife = 40000;
    gamestate.lives = 3;
    gamestate.playtime = 60 * 70;
    gamestate.kills = 3;
    gamestate.killsmax = 4;
    gamestate.secrets = 1;
    gamestate.secretsmax = 2;
    gamestate.treasures = 2;
    gamestate.treasuresmax = 3;
    for (LevelRatio &r : LevelRatios) r = {-1, -1, -1, -1};
}

bool RatiosStored(int) { return LevelRatios[mapon].killratio != -1; }

const Intermission kIntermissions[] = {
    // 31 steps of time bonus, then the kill ratio counting up.
    {"level completed, counting the kills", LevelCompleted, [](int step) { return step == 40; }, 0, 0},
    {"level completed, counted", LevelCompleted, RatiosStored, 0, 0},
    {"a special level's caption",
     [] {
         const int played = mapon;
         mapon = BUILD_A ? 9 : 4;
         LevelCompleted();
         mapon = played;
     },
     [](int step) { return step == 3; }, 0, 0},
    {"victory",
     [] {
         for (LevelRatio &r : LevelRatios) r = {75, 50, 99, 100};
         gamestate.difficulty = 2;
         Victory();
     },
     [](int step) { return step == (BUILD_A ? 1 : 5); }, 0, 0},  // build B: after the four pictures
#if BUILD_A
    {"end text, second page",
     [] {
         VL_ClearScreen(0);  // as the totals leave it
         gamestate.episode = 0;
         EndText();
     },
     [](int step) { return step == 2; }, SDLK_PAGEDOWN, 2},
#else
    {"end pictures, the second closing lines",
     [] {
         VL_ClearScreen(0);  // as the totals leave it
         EndAshveil();
     },
     [](int step) { return step == 3; }, SDLK_ESCAPE, 0},
#endif
};

// The level-completed tally, the victory totals and the end text, resized part way through,
// draw what they draw in a game started at that size, and go on from there.
TEST_F(ScreenRelay, IntermissionsResizedDrawWhatAGameStartedAtThatSizeDraws) {
    StartLevel();
    viewsize = 20;
    auto run = [](const Intermission &screen, bool resize, unsigned w, unsigned h) {
        FinishedLevel();
        InterReset();
        DrawPlayScreen();
        redrawScreen = DrawPlayScreen;
        ThreeDRefresh();
        VH_UpdateScreen();
        watch = Watch{};
        watch.screen = &screen;
        watch.resize = resize;
        watch.w = w;
        watch.h = h;
        intermissionHook = Watcher;
        screen.run();
        intermissionHook = nullptr;
        IN_ClearKeysDown();
        EXPECT_TRUE(watch.captured);
        return watch.hash;
    };
    for (const Intermission &screen : kIntermissions) {
        for (const auto &[w, h] : {std::pair{1000u, 700u}, std::pair{1600u, 1000u}, std::pair{640u, 480u}}) {
            SCOPED_TRACE(std::string(screen.name) + ", " + std::to_string(w) + "x" + std::to_string(h));
            StartAt(640, 400);
            const uint64_t relaid = run(screen, true, w, h);
            ASSERT_EQ(screenWidth, w);
            if (screen.page) {
                EXPECT_EQ(watch.page, screen.page);
            }
            StartAt(w, h);
            EXPECT_EQ(relaid, run(screen, false, w, h));
        }
    }
    viewsize = 19;
    StartAt(320, 240);
}

// The same size asked again, or a size outside what the screen serves, lays out nothing new.
// A question put over a menu stays up when the window is resized while it waits: the screen
// then shows what a game started at that size shows with the question over the menu.
TEST_F(ScreenRelay, AQuestionResizedWhileItWaitsIsDrawnAgainOverTheMenu) {
    const char *question = "Really quit?";
    for (const auto &[w, h] : {std::pair{1000u, 700u}, std::pair{1600u, 1000u}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        StartAt(640, 400);
        SetupControlPanel();
        DrawMainMenu();
        SDL_Event event{};
        event.type = SDL_VIDEORESIZE;
        event.resize.w = int(w);
        event.resize.h = int(h);
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        event = SDL_Event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_n;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        EXPECT_EQ(Confirm(question), 0);
        ASSERT_EQ(screenWidth, w);
        const uint64_t relaid = ScreenHash();
        EXPECT_EQ(redrawScreen, DrawMainMenu) << "the menu is drawn on a later resize, not the question";

        StartAt(w, h);
        DrawMainMenu();
        Message(question);
        VH_UpdateScreen();
        EXPECT_EQ(relaid, ScreenHash());
        CleanupControlPanel();
    }
    StartAt(320, 240);
}

TEST_F(ScreenRelay, ASizeIsKeptWithinTheScreensBounds) {
    StartAt(640, 400);
    int drawn = 0;
    static int *counter;
    counter = &drawn;
    redrawScreen = [] { ++*counter; };
    RelayScreen(640, 400);
    EXPECT_EQ(drawn, 0);
    RelayScreen(100, 50);
    EXPECT_EQ(screenWidth, 320u);
    EXPECT_EQ(screenHeight, 200u);
    EXPECT_EQ(drawn, 1);
    RelayScreen(20000, 20000);
    EXPECT_EQ(screenWidth, 7680u);
    EXPECT_EQ(screenHeight, 4800u);
    EXPECT_EQ(drawn, 2);
    StartAt(320, 240);
}

// Alt+Enter switches between a window and full screen, keeping the size and the picture; the
// key goes no further. A full screen takes the mouse, a window gives it back.
TEST_F(ScreenRelay, AltEnterSwitchesFullScreenAndBackKeepingTheSize) {
    StartAt(640, 400);
    fullscreen = false;
    VL_SetVGAPlaneMode();
    CA_CacheScreen(BUILD_A ? 87 : 92);
    VH_UpdateScreen();
    const uint64_t before = ScreenHash();
    for (const bool wantFull : {true, false}) {
        SDL_Event event{};
        event.type = SDL_KEYDOWN;
        event.key.keysym.sym = SDLK_LALT;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        event.key.keysym.sym = SDLK_RETURN;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        event.type = SDL_KEYUP;
        event.key.keysym.sym = SDLK_LALT;
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        IN_ProcessEvents();
        EXPECT_EQ(fullscreen, wantFull);
        EXPECT_EQ(bool(screen->flags & SDL_FULLSCREEN), wantFull);
        EXPECT_EQ(screenWidth, 640u);
        EXPECT_EQ(screenHeight, 400u);
        EXPECT_EQ(unsigned(screen->w), 640u);
        EXPECT_EQ(IN_IsInputGrabbed(), wantFull);
        EXPECT_FALSE(Keyboard[SDLK_RETURN]);
        EXPECT_NE(LastScan, SDLK_RETURN);
        EXPECT_EQ(ScreenHash(), before);
    }
    IN_ClearKeysDown();
    StartAt(320, 240);
}

// In a window during play a click takes the mouse for turning; Escape, F12 or the end of play
// gives it back. Outside play a click takes nothing.
TEST_F(ScreenRelay, AClickInPlayGrabsTheMouseUntilEscapeF12OrTheEndOfPlay) {
    auto push = [](Uint8 type, SDLKey key) {
        SDL_Event event{};
        event.type = type;
        if (type == SDL_MOUSEBUTTONDOWN) {
            event.button.button = SDL_BUTTON_LEFT;
            event.button.state = SDL_PRESSED;
        } else {
            event.key.keysym.sym = key;
        }
        ASSERT_EQ(SDL_PushEvent(&event), 0);
        IN_ProcessEvents();
    };
    fullscreen = false;
    IN_SetClickGrab(false);
    push(SDL_MOUSEBUTTONDOWN, SDLK_UNKNOWN);
    EXPECT_FALSE(IN_IsInputGrabbed()) << "a click in a menu";
    IN_SetClickGrab(true);
    for (const SDLKey release : {SDLK_ESCAPE, SDLK_F12, SDLK_UNKNOWN}) {
        push(SDL_MOUSEBUTTONDOWN, SDLK_UNKNOWN);
        EXPECT_TRUE(IN_IsInputGrabbed());
        if (release == SDLK_UNKNOWN)
            IN_SetClickGrab(false);  // play ends
        else
            push(SDL_KEYDOWN, release);
        EXPECT_FALSE(IN_IsInputGrabbed()) << release;
        IN_SetClickGrab(true);
    }
    // A grab the player took with F12 stays when play ends... as the key said.
    push(SDL_KEYDOWN, SDLK_F12);
    EXPECT_TRUE(IN_IsInputGrabbed());
    IN_SetClickGrab(false);
    EXPECT_TRUE(IN_IsInputGrabbed());
    push(SDL_KEYDOWN, SDLK_F12);
    EXPECT_FALSE(IN_IsInputGrabbed());
    IN_ClearKeysDown();
}

}  // namespace
