// The status bar's drawing: numbers right-aligned in their fields keeping the rightmost digits,
// and the face by health band, frame and the special faces of each build. Every latch picture
// is a square of its own colour, so the bar tells which picture went where (through the 8-bit
// blit of a latch at scale 1).

#include <gtest/gtest.h>

#include <string>

#include "agent.h"
#include "draw.h"
#include "game.h"
#include "numbers.h"
#include "play.h"
#include "vh.h"
#include "video_fixture.h"

using videotest::VideoMode;

namespace {

// Picture numbers of the status bar, by build.
constexpr int BLANK = BUILD_A ? 98 : 108, DIGIT0 = BUILD_A ? 99 : 109, FACES = BUILD_A ? 109 : 119,
              DEAD = BUILD_A ? 130 : 140, NOKEY = BUILD_A ? 95 : 105, KEY1 = NOKEY + 1, KEY2 = NOKEY + 2;

class StatusBar : public ::testing::Test {
  protected:
    VideoMode mode{320, 200, 8};
    void SetUp() override {
        ingame = false;
        viewsize = 20;
        godmode = 0;
        LastAttacker = nullptr;
        gamestate = gametype{};
        for (int pic = STARTLATCHPICS; pic < STARTTILE8; pic++) {
            SDL_Surface *&s = latchpics[2 + pic - STARTLATCHPICS];
            if (s) SDL_FreeSurface(s);
            s = SDL_CreateRGBSurface(SDL_SWSURFACE, 8, 8, 8, 0, 0, 0, 0);
            SDL_SetColors(s, gamepal, 0, 256);  // as the latches are made: indices copy as they are
            SDL_FillRect(s, nullptr, Uint32(1 + pic - STARTLATCHPICS));
        }
    }
    void TearDown() override { godmode = 0; }
    // The picture drawn at bar position (column, line), or -1.
    static int PictureAt(int column, int line) {
        const int code = VideoMode::BufferAt(column * 8 + 3, 160 + line + 3);
        return code ? code - 1 + STARTLATCHPICS : -1;
    }
    static std::string Digits(int column, int width) {
        std::string out;
        for (int c = 0; c < width; c++) {
            const int pic = PictureAt(column + c, 16);
            out += pic == BLANK ? '_' : pic >= DIGIT0 && pic < DIGIT0 + 10 ? char('0' + pic - DIGIT0) : '?';
        }
        return out;
    }
};

TEST_F(StatusBar, NumbersFillTheirFieldFromTheRight) {
    const struct {
        int column, width, number;
        const char *shown;
    } cases[] = {{6, 6, 1234567, "234567"}, {6, 6, 42, "____42"}, {21, 3, 100, "100"},
                 {21, 3, 0, "__0"},         {14, 1, 12, "2"},        {27, 2, 99, "99"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.number);
        LatchNumber(c.column, 16, unsigned(c.width), c.number);
        EXPECT_EQ(Digits(c.column, c.width), c.shown);
    }
}

TEST_F(StatusBar, EachScoreOf40000MoreGivesALifeUpToNineAndTheBarShowsBoth) {
    // A life each time the score reaches the next-life mark, which then moves on 40000; no
    // more than nine lives.
    const struct {
        int32_t score, nextlife, points;
        int lives;
        int livesAfter;
        int32_t nextlifeAfter;
        const char *scoreShown;
    } cases[] = {
        {39999, 40000, 1, 3, 4, 80000, "_40000"},      {0, 40000, 39999, 3, 3, 40000, "_39999"},
        {10, 40000, 120000, 3, 6, 160000, "120010"},   {79000, 80000, 1000, 8, 9, 120000, "_80000"},
        {79000, 80000, 1000, 9, 9, 120000, "_80000"},  {100, 40000, 0, 2, 2, 40000, "___100"},
        {0, 40000, 200000, 7, 9, 240000, "200000"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "score " << c.score << " + " << c.points << ", lives " << c.lives);
        gamestate.score = c.score;
        gamestate.nextlife = c.nextlife;
        gamestate.lives = int16_t(c.lives);
        DrawLives();
        GivePoints(c.points);
        EXPECT_EQ(gamestate.lives, c.livesAfter);
        EXPECT_EQ(gamestate.nextlife, c.nextlifeAfter);
        EXPECT_EQ(Digits(14, 1), std::to_string(c.livesAfter));
        EXPECT_EQ(Digits(6, 6), c.scoreShown);
    }
}

TEST_F(StatusBar, TheFaceFollowsTheHealthBandAndItsFrame) {
    const struct {
        int health, facepic, pic;
    } cases[] = {{100, 0, FACES},          {100, 2, FACES + 2},     {84, 0, FACES + 3},
                 {85, 1, FACES + 1},       {50, 1, FACES + 3 * 3 + 1}, {4, 0, FACES + 18},
                 {1, 2, FACES + 18 + 2},   {0, 1, DEAD}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "health " << c.health << " frame " << c.facepic);
        gamestate.health = int16_t(c.health);
        gamestate.facepic = int16_t(c.facepic);
        DrawFace();
        EXPECT_EQ(PictureAt(17, 4), c.pic);
    }
}

TEST_F(StatusBar, DamageTakesHealthFlashesAndRedrawsTheBar) {
    // A quarter of the points at difficulty 0; none of the health in god mode, and no flash in
    // its second form; at 0 health or below the player dies. Build B shows the pained face for
    // more than 30 points (after the quarter) while he lives and god mode is off.
    const struct {
        int difficulty, god, health, points;
        int healthAfter, flash;
        bool dies, pained;
    } cases[] = {
        {2, 0, 100, 31, 69, 31, false, true},  {2, 0, 100, 30, 70, 30, false, false},
        {0, 0, 100, 124, 69, 31, false, true}, {0, 0, 100, 123, 70, 30, false, false},
        {1, 0, 40, 40, 0, 40, true, false},    {1, 0, 41, 40, 1, 40, false, true},
        {3, 0, 20, 90, 0, 90, true, false},    {2, 1, 100, 50, 100, 50, false, false},
        {2, 2, 100, 50, 100, 0, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "difficulty " << c.difficulty << " god " << c.god << " health "
                                        << c.health << " points " << c.points);
        gamestate = gametype{};
        gamestate.difficulty = int16_t(c.difficulty);
        gamestate.health = int16_t(c.health);
        godmode = c.god;
        playstate = exit_playing;
        damagecount = 0;
        objstruct attacker{};
        TakeDamage(c.points, &attacker);
        EXPECT_EQ(LastAttacker, &attacker);
        EXPECT_EQ(gamestate.health, c.healthAfter);
        EXPECT_EQ(damagecount, c.flash);
        EXPECT_EQ(playstate == exit_died, c.dies);
        EXPECT_EQ(killerobj == &attacker, c.dies);
        EXPECT_EQ(Digits(21, 3), (c.healthAfter < 100 ? c.healthAfter < 10 ? "__" : "_" : "") +
                                     std::to_string(c.healthAfter));
        const int face = PictureAt(17, 4);
        if (c.dies) {
            EXPECT_EQ(face, DEAD);
        } else if (BUILD_B && c.pained) {
            EXPECT_EQ(face, 147);
        } else {  // the face of the health band (of 16 points each), or build B's god face
            EXPECT_EQ(face, BUILD_B && c.god ? 142 : FACES + 3 * ((100 - c.healthAfter) / 16));
        }
        killerobj = nullptr;
        LastAttacker = nullptr;
    }
    godmode = 0;
    damagecount = 0;
    playstate = exit_playing;
}

TEST_F(StatusBar, HealingStopsAt100AndKeysShowTheFirstTwo) {
    const struct {
        int health, points, after;
    } heals[] = {{50, 20, 70}, {90, 10, 100}, {90, 11, 100}, {99, 99, 100}, {1, 99, 100}, {10, 1, 11}};
    for (const auto &h : heals) {
        SCOPED_TRACE(testing::Message() << h.health << " + " << h.points);
        gamestate.health = int16_t(h.health);
        HealSelf(h.points);
        EXPECT_EQ(gamestate.health, h.after);
        EXPECT_EQ(Digits(21, 3), (h.after < 100 ? "_" : "") + std::to_string(h.after));
        EXPECT_EQ(PictureAt(17, 4), FACES + 3 * ((100 - h.after) / 16));
    }
    // Keys by number: bits 0 and 1 show at (30, 4) and (30, 20); 2 and 3 are kept unseen.
    const struct {
        int key, keys, top, bottom;
    } keys[] = {{2, 4, NOKEY, NOKEY}, {0, 5, KEY1, NOKEY}, {3, 13, KEY1, NOKEY}, {1, 15, KEY1, KEY2}};
    gamestate.keys = 0;
    DrawKeys();
    for (const auto &k : keys) {
        SCOPED_TRACE(testing::Message() << "key " << k.key);
        GiveKey(k.key);
        EXPECT_EQ(gamestate.keys, k.keys);
        EXPECT_EQ(PictureAt(30, 4), k.top);
        EXPECT_EQ(PictureAt(30, 20), k.bottom);
    }
}

TEST_F(StatusBar, EachBuildsSpecialFaces) {
    gamestate.facepic = 2;
#if BUILD_A
    objstruct needle{};
    needle.objclass = cl_needle;
    LastAttacker = &needle;
    gamestate.health = 0;
    DrawFace();
    EXPECT_EQ(PictureAt(17, 4), 132) << "killed by a needle";
    LastAttacker = nullptr;
#else
    gamestate.health = 60;
    godmode = 1;
    DrawFace();
    EXPECT_EQ(PictureAt(17, 4), 142 + 2) << "god mode";
    godmode = 0;
    gamestate.health = 0;
    DrawFace();
    EXPECT_EQ(PictureAt(17, 4), 140) << "dead, whatever hit him";
#endif
}

TEST_F(StatusBar, NothingIsDrawnOverTheFullScreenViewInPlay) {
    ingame = true;
    viewsize = 21;
    gamestate.health = 100;
    DrawFace();
    EXPECT_EQ(PictureAt(17, 4), -1);
}

}  // namespace
