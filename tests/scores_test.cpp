// High scores: where a new score goes, the name typed into its row, the wait when it is not
// among the best, and how the table is laid out on the screen of each build.

#include <cstring>
#include <string>
#include <vector>

#include "config.h"
#include "game.h"
#include "inter.h"
#include "menu_script.h"
#include "scores.h"

namespace {

using menutest::MenuTest;
using videotest::VideoMode;

constexpr int kFixedDigit = 129;

// The menu fixture with the score screen's pictures and a font 0 whose fixed-width digits are
// solid blocks of 6 columns.
class ScoreScreen : public MenuTest {
  protected:
    void SetUp() override {
        if (BUILD_A) {
            set.SetPicture(PIC_HIGHSCORES_TITLE, videotest::MakePicture(224, 48, 3));
            for (int n = PIC_HIGHSCORES_TITLE + 1; n <= PIC_HIGHSCORES_TITLE + 3; n++)
                set.SetPicture(n, videotest::MakePicture(48, 8, uint8_t(n)));
        } else {
            set.SetPicture(3, Solid(320, 200, 100));
            set.SetPicture(PIC_HIGHSCORES_TITLE, videotest::MakePicture(320, 72, 3));
            set.SetPicture(kMark, Solid(16, 14, kMarkColour));
        }
        MenuTest::SetUp();
        mkdata::Font font = menutest::BlockFont(8);
        for (int d = 0; d < 10; d++) {
            font.width[size_t(kFixedDigit + d)] = 6;
            font.glyph[size_t(kFixedDigit + d)] = std::vector<uint8_t>(6 * 8, 1);
        }
        set.chunks[STARTFONT] = {mkdata::EncodeFont(font)};
        CAL_ShutdownGrFile();
        videotest::WriteGraphics(set.Files());
        CAL_SetupGrFile();
        ResetHighScores();
        gamestate.episode = 0;
    }
    void TearDown() override {
        ResetHighScores();
        MenuTest::TearDown();
    }
    static mkdata::Picture Solid(int w, int h, uint8_t colour) {
        return {w, h, std::vector<uint8_t>(size_t(w) * size_t(h), colour)};
    }
    // Columns of the logical row band [y0, y1) that hold `colour`, from x0 on.
    static std::vector<int> InkedColumns(int x0, int y0, int y1, int colour, int x1 = 320) {
        std::vector<int> columns;
        for (int x = x0; x < x1; x++)
            for (int y = y0; y < y1; y++)
                if (VideoMode::BufferAt(x, y) == colour) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    }
    static void SetTable(const std::vector<ScoreEntry> &rows) {
        for (size_t i = 0; i < rows.size(); i++) Scores[i] = rows[i];
    }
    static constexpr int kMark = numbers_b::PIC_HIGHSCORES_MARK;
    static constexpr uint8_t kMarkColour = 201;
};

TEST_F(ScoreScreen, ANewScoreGoesAboveLowerOnesAndBelowEqualOnesOfTheSameLevel) {
    struct Case {
        const char *what;
        int32_t score;
        uint16_t reached;
        int row;  // -1: not in the table
    };
    const Case cases[] = {
        {"equal score, higher level", 40000, 4, 1},
        {"equal score, equal level", 40000, 3, 2},
        {"equal score, lower level", 40000, 2, 2},
        {"above all", 90000, 1, 0},
        {"between", 35000, 1, 2},
        {"eighth best", 999, 9, -1},
        {"equal to the last, same level", 1000, 1, -1},
        {"equal to the last, higher level", 1000, 2, 6},
    };
    const std::vector<ScoreEntry> table = {{"A", 50000, 2, 0}, {"B", 40000, 3, 0}, {"C", 30000, 1, 0},
                                           {"D", 20000, 1, 0}, {"E", 10000, 1, 0}, {"F", 5000, 1, 0},
                                           {"G", 1000, 1, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        SetTable(table);
        gamestate.episode = 4;
        s.Keys({SDLK_ESCAPE}, 2000);  // leaves the name entry, or ends the wait, without a name
        CheckHighScore(c.score, c.reached);
        if (c.row < 0) {
            for (int i = 0; i < MaxScores; i++) EXPECT_STREQ(Scores[i].name, table[size_t(i)].name);
            continue;
        }
        const ScoreEntry &got = Scores[c.row];
        EXPECT_STREQ(got.name, "");
        EXPECT_EQ(got.points, c.score);
        EXPECT_EQ(got.reached, c.reached);
        EXPECT_EQ(got.episode, 4);
        for (int i = 0; i < c.row; i++) EXPECT_STREQ(Scores[i].name, table[size_t(i)].name);
        for (int i = c.row + 1; i < MaxScores; i++) EXPECT_STREQ(Scores[i].name, table[size_t(i - 1)].name);
    }
}

TEST_F(ScoreScreen, AgainstTheFirstTable10000DoesNotEnterAnd10001EntersAtTheTop) {
    for (int i = 0; i < MaxScores; i++) {
        EXPECT_EQ(Scores[i].points, 10000);
        EXPECT_EQ(Scores[i].reached, 1);
        EXPECT_EQ(Scores[i].episode, 0);
        EXPECT_GT(std::strlen(Scores[i].name), 0u);
    }
    s.Keys({SDLK_ESCAPE}, 2000);
    CheckHighScore(10000, 1);
    for (int i = 0; i < MaxScores; i++) EXPECT_STREQ(Scores[i].name, defaultScores[i].name);
    s = menutest::Script{};
    s.Keys({SDLK_ESCAPE}, 2000);
    CheckHighScore(10001, 1);
    EXPECT_EQ(Scores[0].points, 10001);
    EXPECT_STREQ(Scores[1].name, defaultScores[0].name);
    EXPECT_STREQ(Scores[6].name, defaultScores[5].name);
}

TEST_F(ScoreScreen, TheNameTypedStaysInTheNewRow) {
    s.Keys({'k', 'a', 'i', SDLK_RETURN}, 800);
    CheckHighScore(25000, 3);
    EXPECT_STREQ(Scores[0].name, "kai");
    EXPECT_EQ(Scores[0].points, 25000);
    EXPECT_TRUE(s.Done());
}

TEST_F(ScoreScreen, ANameIsCutAtItsLimit) {
    std::vector<int> keys(70, 'x');
    keys.push_back(SDLK_RETURN);
    menutest::Script &script = s;
    uint32_t t = script.clock;
    for (int k : keys) {
        t += 300;
        script.events.push_back({t, k, true});
        script.events.push_back({t + 20, k, false});
    }
    // A font of 1-pixel letters lets the character limit, not the pixel limit, stop the typing.
    mkdata::Font thin = menutest::BlockFont(8);
    thin.width['x'] = 1;
    thin.glyph['x'] = std::vector<uint8_t>(8, 1);
    set.chunks[STARTFONT] = set.chunks[STARTFONT + 1] = {mkdata::EncodeFont(thin)};
    CAL_ShutdownGrFile();
    videotest::WriteGraphics(set.Files());
    CAL_SetupGrFile();
    CheckHighScore(25000, 3);
    EXPECT_EQ(std::string(Scores[0].name), std::string(MaxHighName, 'x'));
}

// The width of the name column, which name entry keeps to, in each build.
constexpr int kNameWidth = BUILD_A ? 100 : 130;

// A table font whose w is `wide` pixels and which lacks the tilde and the q.
void UseNameFont(videotest::GrSet &set, int wide) {
    mkdata::Font font = menutest::BlockFont(8);
    font.width['w'] = uint8_t(wide);
    font.glyph['w'] = std::vector<uint8_t>(size_t(wide) * 8, 1);
    for (char lacking : {'~', 'q'}) {
        font.width[size_t(lacking)] = 0;
        font.glyph[size_t(lacking)].clear();
    }
    set.chunks[STARTFONT] = set.chunks[STARTFONT + 1] = {mkdata::EncodeFont(font)};
    CAL_ShutdownGrFile();
    videotest::WriteGraphics(set.Files());
    CAL_SetupGrFile();
}

TEST_F(ScoreScreen, NamesReadFromTheConfigurationAreCutToTheColumnAndTheFontsCharacters) {
    UseNameFont(set, 4);
    SetTable({{}, {"AB\xC8" "CD", 900, 1, 0}, {"AB~CD", 800, 1, 0}, {"A\tB", 700, 1, 0}, {"Kept as it is", 600, 1, 0}});
    std::memset(Scores[0].name, 'w', MaxHighName);
    Scores[0].name[MaxHighName] = 0;
    char oldname[sizeof configname];
    std::memcpy(oldname, configname, sizeof oldname);
    std::strcpy(configname, "config.tst");
    WriteConfig();
    ResetHighScores();
    ReadConfig();
    std::memcpy(configname, oldname, sizeof oldname);
    EXPECT_EQ(std::string(Scores[0].name), std::string(size_t(kNameWidth / 4), 'w')) << "as wide as the column";
    EXPECT_STREQ(Scores[1].name, "AB") << "a byte above 127 the font lacks ends the name";
    EXPECT_STREQ(Scores[2].name, "AB");
    EXPECT_STREQ(Scores[3].name, "A");
    EXPECT_STREQ(Scores[4].name, "Kept as it is");
    for (int i = 0; i < MaxScores; i++) {
        const size_t length = std::strlen(Scores[i].name);
        for (size_t c = length; c <= size_t(MaxHighName); c++) EXPECT_EQ(Scores[i].name[c], 0) << i << " " << c;
    }
}

TEST_F(ScoreScreen, ANameTypedIsCutToTheColumnAndTheFontsCharacters) {
    // Six-pixel ws: the line input takes one that starts inside the column and ends past it.
    UseNameFont(set, 6);
    for (int i = 0; i < 40; i++) s.Keys({'w'}, 300);
    s.Keys({SDLK_RETURN}, 300);
    CheckHighScore(25000, 3);
    EXPECT_EQ(std::string(Scores[0].name), std::string(size_t(kNameWidth / 6), 'w'));

    s = menutest::Script{};
    s.Keys({'a', 'b', 'q', 'c', SDLK_RETURN}, 300);
    CheckHighScore(24000, 3);  // the second row
    EXPECT_STREQ(Scores[1].name, "ab") << "a character the font lacks ends the name";
}

TEST_F(ScoreScreen, AScoreNotAmongTheBestShowsTheTableFor500Tics) {
    const uint32_t start = s.clock;
    CheckHighScore(5, 1);
    const uint32_t waited = s.clock - start;
    EXPECT_GE(waited * 7 / 100, 500u) << waited;
    EXPECT_LT(waited * 7 / 100, 520u) << waited;

    s = menutest::Script{};
    s.Keys({SDLK_SPACE}, 1000);
    const uint32_t again = s.clock;
    CheckHighScore(5, 1);
    EXPECT_LT((s.clock - again) * 7 / 100, 100u) << "a key ends the wait";
}

#if BUILD_A
TEST_F(ScoreScreen, ScoresEndAtColumn264WhateverTheirLength) {
    SetTable({{"A", 1234567, 1, 0}, {"B", 7, 10, 5}});
    DrawHighScores();
    for (int row = 0; row < 2; row++) {
        SCOPED_TRACE(row);
        const int y = 76 + 16 * row;
        const std::vector<int> ink = InkedColumns(200, y, y + 8, 15);
        ASSERT_FALSE(ink.empty());
        EXPECT_EQ(ink.back(), 263);
        EXPECT_EQ(ink.front(), 264 - 6 * (row == 0 ? 7 : 1));
        EXPECT_EQ(int(ink.size()), 6 * (row == 0 ? 7 : 1)) << "fixed-width digits, no gaps";
    }
    // Level column: "E", the episode from 1, "/L" and the level's fixed digits, which start at
    // 170 less their width.
    const std::vector<int> level = InkedColumns(100, 92, 100, 15, 200);
    ASSERT_FALSE(level.empty());
    const int digits = 12, prefix = 2 * 4;  // "10" in fixed digits; "E6/L" in the block font
    EXPECT_EQ(level.front(), 170 - digits);
    EXPECT_EQ(level.back(), 170 - digits + prefix + digits - 1) << "the block font leaves no gap";
}
#else
TEST_F(ScoreScreen, AWonGameShowsTheMarkInsteadOfItsLevel) {
    SetTable({{"A", 500, 21, 0}, {"B", 400, 20, 0}});
    DrawHighScores();
    // "21" is 4 columns in the block font: the mark at 194 - 4 + 8, which pictures take down to a
    // multiple of 8, and a row above the text.
    EXPECT_EQ(VideoMode::BufferAt(192, 75), kMarkColour);
    EXPECT_EQ(VideoMode::BufferAt(192 + 15, 75 + 13), kMarkColour);
    EXPECT_NE(VideoMode::BufferAt(191, 75), kMarkColour);
    EXPECT_NE(VideoMode::BufferAt(192 + 16, 75), kMarkColour);
    EXPECT_NE(VideoMode::BufferAt(192, 74), kMarkColour);
    EXPECT_TRUE(InkedColumns(150, 76, 84, 19, 240).empty()) << "no number in the level column";
    // Row 1 prints its level ending at x 194, its score at x 292.
    const std::vector<int> level = InkedColumns(150, 92, 100, 19, 240);
    ASSERT_FALSE(level.empty());
    EXPECT_EQ(level.front(), 190);
    EXPECT_EQ(level.back(), 193);
    const std::vector<int> score = InkedColumns(240, 92, 100, 19);
    ASSERT_FALSE(score.empty());
    EXPECT_EQ(score.front(), 292 - 6);
    EXPECT_EQ(score.back(), 291);
    EXPECT_EQ(fontnumber, 0);
}
#endif

}  // namespace
