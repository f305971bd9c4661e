// The game loop: levels in sequence, death and replay; the frame around the view.

#include <cmath>

#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "game.h"
#include "in.h"
#include "inter.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "shot.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// A loaded game resumes its music from this offset through ContinueMusic, while a level set up
// from its map calls StartMusic instead.
int32_t lastgamemusicoffset;
// The value 127 selects the plain status bar sides in DrawPlayBorder; any other value goes through
// DrawStatusBorder with its shaded edge lines. The view's bevel uses shades counted down from it.
byte bordercol = 127;
#if BUILD_A
// Indexed by episode from 0: the level, also counted from 0, that follows level 9. Episode 2 gives
// 7.
const int32_t ElevatorBackTo[6] = {1, 1, 7, 3, 5, 3};
#endif

// ---------------------------------------------------------------------------------------------
// The frame around the view
// ---------------------------------------------------------------------------------------------

static int SF() { return int(scaleFactor); }
// The space left of the centred 320-unit layout: a 1920 pixel screen at scale 5 leaves (1920 -
// 1600) / 2 = 160 on each side.
static int Margin() { return (int(screenWidth) - 320 * SF()) / 2; }

// The first bar covers everything above the status bar, the view included, so the view must be
// drawn again afterwards. The three bottom lines join end to end from 9 units to 9 + 97 + 161 + 44
// = 311, where the right-hand lines stand.
void DrawStatusBorder(unsigned char color) {
    const int sf = SF(), m = Margin(), w = int(screenWidth), h = int(screenHeight);
    VL_BarScaledCoord(0, 0, w, h - 37 * sf, color);
    VL_BarScaledCoord(0, h - 37 * sf, m + 8 * sf, 36 * sf, color);
    VL_BarScaledCoord(0, h - 2 * sf, w, 2 * sf, color);
    VL_BarScaledCoord(w - m - 8 * sf, h - 37 * sf, m + 8 * sf, 36 * sf, color);
    VL_BarScaledCoord(m + 9 * sf, h - 3 * sf, 97 * sf, sf, color - 1);
    VL_BarScaledCoord(m + 106 * sf, h - 3 * sf, 161 * sf, sf, color - 2);
    VL_BarScaledCoord(m + 267 * sf, h - 3 * sf, 44 * sf, sf, color - 3);
    VL_BarScaledCoord(w - m - 9 * sf, h - 36 * sf, sf, 20 * sf, color - 2);
    VL_BarScaledCoord(w - m - 9 * sf, h - 16 * sf, sf, 14 * sf, color - 3);
}

// The one-pixel bevel around a view that does not span the whole screen, or the shadow under
// one that does. A view a few pixels narrower than the screen (its width is a multiple of 16)
// that leaves no room for the bevel above or beside it counts as spanning it.
static void DrawViewBevel(int x0, int y0) {
    const int sf = SF();
    // On a 1366 pixel screen at scale 4, a view 1360 wide starts at 683 - 680 = 3, less than one
    // scaled pixel, so only the shadow is drawn. Without this test the left bar would start at a
    // negative x.
    if (viewwidth / 2 == int(screenWidth) / 2 || x0 < sf || y0 < sf) {
        VL_BarScaledCoord(0, y0 + viewheight, viewwidth, sf, bordercol - 2);
        return;
    }
    // Top and left edges are dark and the bottom and right ones shaded. The right bar takes in
    // both its corners; the bottom-left corner belongs to no other bar and gets a shade of its
    // own.
    VL_BarScaledCoord(x0 - sf, y0 - sf, viewwidth + sf, sf, 0);
    VL_BarScaledCoord(x0, y0 + viewheight, viewwidth + sf, sf, bordercol - 2);
    VL_BarScaledCoord(x0 - sf, y0 - sf, sf, viewheight + sf, 0);
    VL_BarScaledCoord(x0 + viewwidth, y0 - sf, sf, viewheight + 2 * sf, bordercol - 2);
    VL_BarScaledCoord(x0 - sf, y0 + viewheight, sf, sf, bordercol - 3);
}

void DrawPlayBorder() {
    const int sf = SF(), m = Margin(), w = int(screenWidth), h = int(screenHeight);
    if (bordercol == 127) {
        VL_BarScaledCoord(0, h - 40 * sf, m + 8 * sf, 40 * sf, bordercol);
        VL_BarScaledCoord(w - 8 * sf - m, h - 40 * sf, m + 8 * sf, 40 * sf, bordercol);
    } else {
        DrawStatusBorder(bordercol);
    }
    if (viewheight == h) return;
    VL_BarScaledCoord(0, 0, w, h - 40 * sf, bordercol);
    // Halving each width separately must match DrawPlayBorderSides, or the two would place the
    // bevel differently around the same view.
    const int x0 = w / 2 - viewwidth / 2, y0 = (h - 40 * sf - viewheight) / 2;
    VL_BarScaledCoord(x0, y0, viewwidth, viewheight, 0);
    DrawViewBevel(x0, y0);
}

// Unlike DrawPlayBorder, this paints strips around the view and leaves its pixels and the status
// bar alone, so it can run while a view is on screen.
void DrawPlayBorderSides() {
    if (viewsize == 21) return;
    const int sf = SF(), w = int(screenWidth), h = int(screenHeight);
    const int b = (h - 40 * sf - viewheight) / 2;
    const int x0 = w / 2 - viewwidth / 2;
    if (viewwidth < w) {
        VL_BarScaledCoord(0, 0, x0, h - 40 * sf, bordercol);
        VL_BarScaledCoord(x0 + viewwidth, 0, w - x0 - viewwidth, h - 40 * sf, bordercol);
    }
    if (b) {
        VL_BarScaledCoord(0, 0, w, b, bordercol);
        // The lower strip takes whatever height remains, so an odd remainder is still covered: 79
        // spare rows split into 39 above and 40 below.
        VL_BarScaledCoord(0, b + viewheight, w, h - 40 * sf - b - viewheight, bordercol);
    }
    DrawViewBevel(x0, b);
}

static void DrawAllStatus() {
    DrawFace();
    DrawHealth();
    DrawLives();
    DrawLevel();
    DrawAmmo();
    DrawKeys();
    DrawWeapon();
    DrawScore();
}

// The order matters: the border overlaps the outer 8 units at each end of the status picture, and
// the values go on top of both.
void DrawPlayScreen() {
    VWB_DrawPicScaledCoord(Margin(), int(screenHeight) - 40 * SF(), variant::statusBarPic);
    DrawPlayBorder();
    DrawAllStatus();
}

void (*redrawScreen)();

// The bars above read the screen size and scale on each call, so redrawing is enough to lay them
// out again once the resize has succeeded.
void RelayScreen(unsigned width, unsigned height) {
    if (!VL_ResizeScreen(width, height)) return;
    ShotNoticeDrop();
    VH_Startup();
    NewViewSize(viewsize);
    if (redrawScreen) redrawScreen();
    VH_UpdateScreen();
}

void ShowActStatus() {
    // The picture's size comes from the data set: only one that fits its chunk is drawn.
    int pw, ph;
    const byte *picture = CA_GetPicture(variant::statusBarPic, &pw, &ph);
    if (!picture) return;
    // Cuts 9 columns from each side of the picture, 4 rows from the top and 3 from the bottom. The
    // piece ends 3 units above the screen's bottom edge, just where DrawStatusBorder's lower line
    // begins.
    VL_MemToScreenScaledCoord(picture, pw, ph, 9, 4, 9 * SF() + Margin(),
                              int(screenHeight) - SF() * (ph - 4), pw - 18, ph - 7);
    // The values are drawn with ingame off, and it is on afterwards whatever it was before; the
    // early return above leaves it untouched.
    ingame = false;
    DrawAllStatus();
    ingame = true;
}

// ---------------------------------------------------------------------------------------------
// Death
// ---------------------------------------------------------------------------------------------

// The angle the dying player turns to: toward the killer, or straight around.
static int DeathTurnTarget() {
    if (!killerobj) {
        int a = player->angle + 180;
        if (a >= 360) a -= 360;
        return a;
    }
    const float dx = float(killerobj->x - player->x);
    // The y difference is reversed because map rows grow downward while angles grow
    // counter-clockwise: a killer straight up the map gives 90.
    const float dy = float(player->y - killerobj->y);
    float a = float(std::atan2(double(dy), double(dx)));
    if (a < 0) a = float(a + 6.283185314);
    return int(a / 6.283185314 * 360);
}

// Plays the death, takes a life and, if one remains, resets the player's equipment. It does not
// rebuild the level; GameLoop does that on its next round, and it reads a negative life count as
// the end of the game.
void Died() {
    if (screenfaded) {
        ThreeDRefresh();
        VL_FadeIn(0, 255, gamepal, 30);
    }
    gamestate.weapon = -1;
    SD_PlaySound(PLAYERDIESND);

    const int target = DeathTurnTarget();
    int angle = player->angle;
    // Facing 350 with a target of 20, up is 30 and down 330, so the turn passes through 0. A tie
    // at 180 goes clockwise.
    const int up = (target - angle + 360) % 360;  // distance turning counter-clockwise
    const int down = (angle - target + 360) % 360;
    const bool counterclockwise = up < down;
    while (angle != target) {
        // The step is at least 2 even when tics is 0, so the turn goes on. Capping it at the angle
        // left matters because the loop ends only on an exact match.
        const int step = 2 * tics > 0 ? 2 * tics : 2;
        if (counterclockwise) {
            const int left = (target - angle + 360) % 360;
            angle += step < left ? step : left;
        } else {
            const int left = (angle - target + 360) % 360;
            angle -= step < left ? step : left;
        }
        angle = (angle % 360 + 360) % 360;
        player->angle = int16_t(angle);
        ThreeDRefresh();
        CalcTics();
    }

    FinishPaletteShifts();
    VL_BarScaledCoord(viewscreenx, viewscreeny, viewwidth, viewheight, 4);
    IN_ClearKeysDown();
    FizzleFade(screenBuffer, screen, viewscreenx, viewscreeny, unsigned(viewwidth), unsigned(viewheight), 70,
               false);
    IN_UserInput(100);
    SD_WaitSoundDone();
    SD_StopDigitized();

    gamestate.lives--;
    // Zero lives still allows another try: starting with three and gaining none, the fourth death
    // ends the game.
    if (gamestate.lives < 0) return;

    gamestate.health = 100;
    gamestate.ammo = 8;
    gamestate.keys = 0;
    gamestate.weapon = gamestate.bestweapon = gamestate.selweapon = weapon_pistol;
    gamestate.atkframe = gamestate.atkcount = gamestate.gunframe = 0;
    pwallstate = pwallpos = 0;
    if (viewsize != 21) {
        DrawKeys();
        DrawWeapon();
        DrawAmmo();
        DrawHealth();
        DrawFace();
        DrawLives();
    }
}

// ---------------------------------------------------------------------------------------------
// The game loop
// ---------------------------------------------------------------------------------------------

// The level after a completed one (`secret`: the secret exit was taken).
int NextLevel(int levelon, int episode, bool secret) {
#if BUILD_A
    // Level 9 is the secret one, and its exit ignores `secret`.
    if (levelon == 9) return ElevatorBackTo[episode % 6];
    return secret ? 9 : levelon + 1;
#else
    (void)episode;
    // The secret exits lead from 3 to 18 and from 11 to 19, which return to 4 and 12. A secret
    // exit elsewhere repeats the same level.
    if (secret) return levelon == 3 ? 18 : levelon == 11 ? 19 : levelon;
    if (levelon == 18) return 4;
    if (levelon == 19) return 12;
    return levelon + 1;
#endif
}

#if BUILD_B
// The relic moves the player to the last map, where he stood, facing the same way.
static void PlayRelicLevel() {
    // Runs inside GameLoop's round, after its PlayLoop, so the playstate left by the last map
    // decides what follows. It loops because the flag may be set again during play.
    while (ashveilflag) {
        SD_StopSound();
        SD_PlaySound(ASHVEILSND);
        if (DigiMode != DIGI_OFF)
            CLK_Delay(2142);
        else
            SD_WaitSoundDone();
        SD_StopDigitized();
        gamestate.prevscore = gamestate.score;
        gamestate.levelon = 20;
        SetupGameLevel();
        StartMusic();
        // The position must be set after SetupGameLevel, which puts the player at the map's own
        // start.
        player->x = ashveilx;
        player->y = ashveily;
        player->angle = ashveilangle;
        ashveilflag = false;
        Thrust(0, 0);
        PlayLoop();
    }
}
#endif

uint32_t gameloopLevelLimit;

// A fresh game: full health, three lives, the pistol with eight bullets.
void NewGame(int difficulty, int episode) {
    gamestate = gametype{};
    gamestate.difficulty = int16_t(difficulty);
    gamestate.weapon = gamestate.bestweapon = gamestate.selweapon = weapon_pistol;
    gamestate.health = 100;
    gamestate.lives = 3;
    gamestate.ammo = 8;
    gamestate.nextlife = 40000;
    gamestate.episode = int16_t(episode);
    // If play is under way, this makes GameLoop jump to its restart once PlayLoop returns.
    startgame = true;
}

static void GameOver() {
    SD_StopDigitized();
    CheckHighScore(gamestate.score, gamestate.levelon + 1);
    RestoreViewScoresMenuItem();
}

// Each round sets up or resumes a level, plays it and acts on playstate. `died` carries over to
// the next round, where the same level needs no new preload.
void GameLoop() {
    uint32_t levelsStarted = 0;
restart:
    SD_StopDigitized();
    bool died = false;
    fontcolor = 0;
    backcolor = 15;
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    DrawPlayScreen();

    for (;;) {
        // A retry falls back to the score at the level's start, so points from the failed attempt
        // are lost; a loaded game keeps its own.
        if (!loadedgame) gamestate.score = gamestate.prevscore;
        if (!died || viewsize != 21) DrawScore();
        startgame = false;
        // A loaded game already has its world, so set-up is skipped. Clearing the flag lets the
        // next level be built normally.
        if (loadedgame) {
            ingame = true;
            ContinueMusic(lastgamemusicoffset);
            loadedgame = false;
        } else {
            SetupGameLevel();
            ingame = true;
            StartMusic();
        }
#if BUILD_B
        if (gamestate.levelon == 20) {
            // Died empties the keys, so a retry of this level gets this one back. Arrival through
            // PlayRelicLevel does not pass here.
            gamestate.keys |= 1;
            DrawKeys();
        }
#endif
        if (gameloopLevelLimit && ++levelsStarted > gameloopLevelLimit) return;
        if (!died) PreloadGraphics();
        fizzlein = true;
        DrawLevel();

        PlayLoop();
#if BUILD_B
        PlayRelicLevel();
#endif
        StopMusic();
        ingame = false;
        if (demorecord && playstate != exit_warped) FinishDemoRecord();
        // Checked before playstate, since a new or loaded game replaces the one whose outcome it
        // describes.
        if (startgame || loadedgame) goto restart;

        switch (playstate) {
        case exit_died:
            Died();
            if (gamestate.lives < 0) {
                VL_FadeOut(0, 255, 0, 0, 0, 30);
                if (screenHeight % 200) VL_ClearScreen(0);
                GameOver();
                return;
            }
            died = true;
            continue;

        case exit_completed:
        case exit_secretlevel:
            if (viewsize == 21) DrawPlayScreen();
            gamestate.keys = 0;
            DrawKeys();
            VL_FadeOut(0, 255, 0, 0, 0, 30);
            SD_StopDigitized();
            LevelCompleted();
            if (viewsize == 21) DrawPlayScreen();
            // Taken after LevelCompleted, so any points it adds survive a later death.
            gamestate.prevscore = gamestate.score;
            gamestate.levelon = int16_t(
                NextLevel(gamestate.levelon, gamestate.episode, playstate == exit_secretlevel));
            died = false;
            if (gamestate.levelon >= variant::levelsPerEpisode) {  // past the episode's last map
                GameOver();
                return;
            }
            continue;

        case exit_victorious:
            if (viewsize == 21) DrawPlayScreen();
            if (BUILD_A)
                VL_FadeOut(0, 255, 0, 0, 0, 30);
            else
                VL_FadeOut(0, 255, 0, 17, 17, 300);
            SD_StopDigitized();
            Victory();
            GameOver();
            return;

        // Any other end of play starts the level now in levelon again, from the last saved
        // prevscore.
        default:
            if (viewsize == 21) DrawPlayScreen();
            SD_StopDigitized();
            died = false;
            continue;
        }
    }
}
