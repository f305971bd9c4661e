// Article layout (build A): pages, rows, margins around pictures, colours, pen moves, bars and
// paging, on small articles over a graphics set whose font draws every character 5 pixels wide.

#include "numbers.h"

#if BUILD_A

#include <cstring>
#include <string>
#include <vector>

#include "in.h"
#include "inter.h"
#include "text.h"
#include "video_fixture.h"

using videotest::GrSet;
using videotest::VideoMode;

namespace {

constexpr int GLYPHW = 5, GLYPHH = 8;
constexpr int ART_SMALL = PIC_ARTICLE_ART1;  // 64 by 40
constexpr int ART_FULL = PIC_ARTICLE_ART2;   // 320 by 200

// Font 0: every printable character a solid 5 by 8 block.
mkdata::Font BlockFont() {
    mkdata::Font font;
    font.height = GLYPHH;
    for (int c = 33; c < 127; c++) {
        font.width[size_t(c)] = GLYPHW;
        font.glyph[size_t(c)] = std::vector<uint8_t>(GLYPHW * GLYPHH, 1);
    }
    return font;
}

mkdata::Picture Solid(int w, int h, uint8_t colour) {
    return {w, h, std::vector<uint8_t>(size_t(w) * size_t(h), colour)};
}

class Layout : public ::testing::Test {
  protected:
    void SetUp() override {
        std::strcpy(graphext, "tst");
        set.chunks[STARTFONT] = {mkdata::EncodeFont(BlockFont())};
        set.SetPicture(PIC_ARTICLE_TOP, Solid(320, 8, 200));
        set.SetPicture(PIC_ARTICLE_LEFT, Solid(8, 168, 201));
        set.SetPicture(PIC_ARTICLE_RIGHT, Solid(8, 168, 202));
        set.SetPicture(PIC_ARTICLE_BOTTOM, Solid(304, 24, 203));
        set.SetPicture(ART_SMALL, Solid(64, 40, 90));
        set.SetPicture(ART_FULL, Solid(320, 200, 91));
        videotest::WriteGraphics(set.Files());
        CAL_SetupGrFile();
        CA_CacheGrChunk(STARTFONT);
        fontnumber = 0;
        fontcolor = 33;
        VL_ClearScreen(0);
    }
    void TearDown() override {
        TextUncacheGraphics();
        CAL_ShutdownGrFile();
    }
    // Keeps the article in a buffer of exactly its length, so a read past it is caught.
    void Load(const std::string &article) {
        bytes.assign(article.begin(), article.end());
        TextSetArticle(bytes.data(), int32_t(bytes.size()));
        CacheLayoutGraphics();
    }
    // Where `marker` starts in the article.
    const char *At(const std::string &marker) const {
        const std::string all(bytes.begin(), bytes.end());
        const size_t at = all.find(marker);
        EXPECT_NE(at, std::string::npos) << marker;
        return bytes.data() + at;
    }
    static byte Pixel(int x, int y) { return VideoMode::BufferAt(x, y); }

    ScratchDir dir;
    VideoMode mode{320, 200, 8};
    GrSet set;
    std::vector<char> bytes;
};

std::string Word(int characters) { return std::string(size_t(characters), 'w'); }

std::string Lines(int count) {
    std::string s;
    for (int i = 0; i < count; i++) s += "L" + std::to_string(i) + "\n";
    return s;
}

// Pen and page state after laying out the first page of each article.
struct PenCase {
    const char *name;
    std::string article;
    int rowon, px, py;
};

TEST_F(Layout, PenAfterTheFirstPage) {
    const PenCase cases[] = {
        // 40 + 30 characters do not share a 288-pixel row: the second word starts row 1.
        {"word wider than the space left", "^P\n" + Word(40) + " " + Word(30) + " ^E", 1, 16 + 150 + 7, 26},
        {"words and spaces", "^P\nab cd ^E", 0, 16 + 10 + 7 + 10 + 7, 16},
        {"^L y 16 is row 0", "^P\n^L 16,40\nx ^E", 0, 40 + 5 + 7, 16},
        {"^L y 35 is row 1 at py 26", "^P\n^L 35,100\n^E", 1, 100, 26},
        {"^L above the page clamps to row 0", "^P\n^L 3,20\n^E", 0, 20, 16},
        {"^L below the page clamps to row 14", "^P\n^L 900,20\n^E", 14, 20, 156},
        {"^> moves the pen to the middle", "^P\nab ^>cd ^E", 0, 160 + 10 + 7, 16},
        {"a ^ inside a word is part of it", "^P\nab^>cd ^E", 0, 16 + 30 + 7, 16},
        {"tab to the next multiple of 8", "^P\nabc\tx ^E", 0, 32 + 5 + 7, 16},
        {"tab far right stays to the right", "^P\n^L 16,250\n\tx ^E", 0, 256 + 5 + 7, 16},
        {"an unknown command letter starts a word", "^P\n^Qab ^E", 0, 16 + 15 + 7, 16},
        {"bytes above 127 end a word", "^P\nab\xC3" "cd ^E", 0, 16 + 10 + 10 + 7, 16},
        {"an article without ^E ends with its chunk", "^P\nab\ncd", 1, 26, 26},
    };
    for (const PenCase &c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.article);
        PageLayout(false);
        EXPECT_TRUE(layoutdone);
        EXPECT_EQ(rowon, c.rowon);
        EXPECT_EQ(px, c.px);
        EXPECT_EQ(py, c.py);
        EXPECT_EQ(pagenum, 1);
        TextUncacheGraphics();
    }
}

TEST_F(Layout, AFullPageEndsAtRow14AndTheRestWaitsForTheNextPage) {
    // Sixteen lines: the last does not fit, and the layout skips to the next page's ^P.
    Load("^P\n" + Lines(15) + "hidden text\n^P\nNEXT\n^E");
    EXPECT_EQ(numpages, 2);
    PageLayout(true);
    EXPECT_EQ(text, At("^P\nNEXT"));
    EXPECT_EQ(textcut, At("hidden text"));
    EXPECT_EQ(pagenum, 1);
    EXPECT_STREQ(str, "pg 1 of 2");
    // Row 14 holds "L14", nothing is drawn below it.
    EXPECT_EQ(Pixel(16, 16 + 140), 0);
    for (int y = 16 + 150; y < 176; y++) EXPECT_EQ(Pixel(17, y), 17) << y;
    PageLayout(true);
    EXPECT_EQ(pagenum, 2);
    EXPECT_STREQ(str, "pg 2 of 2");
    EXPECT_EQ(text, At("^E"));
}

TEST_F(Layout, AWordThatDoesNotFitOnRow14EndsThePage) {
    Load("^P\n" + Lines(14) + Word(40) + " " + Word(30) + " tail\n^P\nB\n^E");
    PageLayout(false);
    EXPECT_EQ(rowon, TEXTROWS);
    EXPECT_EQ(text, At("^P\nB"));
    EXPECT_EQ(textcut, At(Word(30) + " tail"));
}

TEST_F(Layout, OnePageArticleIsPageOneOfOne) {
    Load("^P\nonly page\n^E");
    EXPECT_EQ(numpages, 1);
    PageLayout(true);
    EXPECT_STREQ(str, "pg 1 of 1");
    EXPECT_EQ(Pixel(213, 183), 0x4F);  // "p" in colour 79
    EXPECT_EQ(Pixel(16, 16), 0);       // text in colour 0
    EXPECT_EQ(fontcolor, 33);          // the caller's colour is back
}

TEST_F(Layout, ThePageCountCountsThePagesTheLayoutStarts) {
    const struct {
        std::string article;
        int pages;
    } cases[] = {
        {"^P\n^; a note on ^P and ^E\nonly page\n^E", 1},               // in a comment
        {"^P\nthe ab^Pcd word\n^E", 1},                                  // inside a word
        {"^P\n^B 0,0,8,8 ^P\nbar\n^L 16,16 ^P\npen\n^E", 1},           // in a command's rest of line
        {"^P\none\n^P\ntwo\n^E\n^P\nafter the end\n", 2},            // past the end
        {"^P\none ^Ptwo\n^E", 2},                                        // a word's place starts one
        {"^P\n" + Lines(15) + "hidden\n^; ^P in a note\nshown\n^E", 2},  // a full page skips to it
    };
    for (const auto &c : cases) {
        Load(c.article);
        EXPECT_EQ(numpages, c.pages) << c.article;
        for (int page = 1; page <= c.pages; page++) PageLayout(true);
        EXPECT_EQ(str, "pg " + std::to_string(c.pages) + " of " + std::to_string(c.pages)) << c.article;
        TextUncacheGraphics();
    }
}

TEST_F(Layout, PageFrameAndBackground) {
    Load("^P\n^E");
    PageLayout(true);
    EXPECT_EQ(Pixel(100, 3), 200);
    EXPECT_EQ(Pixel(3, 100), 201);
    EXPECT_EQ(Pixel(315, 100), 202);
    EXPECT_EQ(Pixel(100, 190), 203);
    EXPECT_EQ(Pixel(100, 100), TEXTBACKCOLOR);
}

TEST_F(Layout, ColourCommands) {
    const struct {
        const char *article;
        int colour;
    } cases[] = {
        {"^P\n^C1fab\n^E", 31},
        {"^P\n^cA0ab\n^E", 160},
        {"^P\n^CzFab\n^E", 15},  // a character that is not a hex digit adds nothing
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.article);
        Load(c.article);
        PageLayout(false);
        EXPECT_EQ(Pixel(16, 16), c.colour);
        EXPECT_EQ(Pixel(16 + 9, 16 + 7), c.colour);
        TextUncacheGraphics();
    }
}

TEST_F(Layout, PicturesNarrowTheMarginsBesideThem) {
    // 64 by 40 at y 36: rows (36 - 16) / 10 = 2 to (36 + 40 - 16) / 10 = 6.
    const struct {
        int x;
        bool left;
        int margin;
    } cases[] = {
        {128, true, 128 + 64 + 8},  // middle at 160: left margins
        {129, false, 129 - 8},      // middle at 161: right margins
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.x);
        Load("^P\n^G 36," + std::to_string(c.x) + "," + std::to_string(ART_SMALL) + "\n^E");
        PageLayout(false);
        for (int row = 0; row < TEXTROWS; row++) {
            const bool covered = row >= 2 && row <= 6;
            EXPECT_EQ(leftmargin[row], covered && c.left ? c.margin : 16) << row;
            EXPECT_EQ(rightmargin[row], covered && !c.left ? c.margin : 304) << row;
        }
        EXPECT_EQ(Pixel(128, 36), 90);  // drawn at x rounded down to 8
        EXPECT_EQ(Pixel(128 + 63, 36 + 39), 90);
        EXPECT_EQ(Pixel(128 + 64, 36), TEXTBACKCOLOR);
        TextUncacheGraphics();
    }
}

TEST_F(Layout, TextFlowsAroundAPicture) {
    // A picture at the left of rows 0..4: those rows start right of it, row 5 at the margin.
    Load("^P\n^G 16,16," + std::to_string(ART_SMALL) + "\nab\n\n\n\n\ncd\n^E");
    PageLayout(false);
    EXPECT_EQ(leftmargin[0], 16 + 64 + 8);
    EXPECT_EQ(Pixel(88, 16), 0);   // "ab" beside the picture
    EXPECT_EQ(Pixel(16, 66), 0);   // "cd" on row 5, below it
}

TEST_F(Layout, PicturesAndBarsAreClippedToThePage) {
    Load("^P\n^G 150,200," + std::to_string(ART_FULL) + "\n^B 190,300,900,900\n^G 10,10,999\n"
         "^T 20,20,5000,0\n^E");
    PageLayout(false);
    EXPECT_EQ(Pixel(200, 150), 91);
    EXPECT_EQ(Pixel(319, 189), 91);
    EXPECT_EQ(Pixel(300, 195), TEXTBACKCOLOR);  // the bar, cut at the page's edge
    EXPECT_EQ(Pixel(199, 150), TEXTBACKCOLOR);
    for (int row = 0; row < TEXTROWS; row++) EXPECT_EQ(leftmargin[row], 16);  // 999: no picture
}

TEST_F(Layout, TimedPictureWaitsItsTicsAndLeavesTheMargins) {
    Load("^P\n^T 16,16," + std::to_string(ART_SMALL) + ",70\nab\n^E");
    const uint32_t before = mode.clock;
    PageLayout(false);
    EXPECT_EQ(mode.clock - before, 1000u);
    EXPECT_EQ(Pixel(50, 40), 90);
    EXPECT_EQ(leftmargin[0], 16);
}

TEST_F(Layout, PagingBackLaysOutThePreviousPageAgain) {
    Load("^P\nfirst\n^P\nsecond\n^P\nthird\n^E");
    EXPECT_EQ(numpages, 3);
    PageLayout(true);
    PageLayout(true);
    EXPECT_STREQ(str, "pg 2 of 3");
    BackPage();
    BackPage();
    EXPECT_EQ(pagenum, 0);
    EXPECT_EQ(text, At("^P\nfirst"));
    PageLayout(true);
    EXPECT_STREQ(str, "pg 1 of 3");
    EXPECT_EQ(text, At("^P\nsecond"));
}

TEST_F(Layout, PagingBackLandsOnlyWhereTheLayoutStartedAPage) {
    // Three pages each; a "^P" that starts no page sits on the second or third.
    const struct {
        const char *name;
        std::string article, second, third;
    } cases[] = {
        {"in a comment", "^P\none\n^P\n^; see ^P below\ntwo\n^P\nthree\n^E", "^P\n^;", "^P\nthree"},
        {"inside a word", "^P\none\n^P\nab^Pcd two\n^P\nthree ab^Pcd\n^E", "^P\nab", "^P\nthree"},
        {"in a command's rest of line", "^P\none\n^P\n^L 16,16 ^P\ntwo\n^P\nthree\n^B 0,0,8,8 ^P\n^E",
         "^P\n^L", "^P\nthree"},
        // The rest of a full page is passed over up to the next "^P", wherever it stands.
        {"a full page's hidden rest", "^P\n" + Lines(15) + "hidden\n^; ^P in a note\nshown\n^P\nthree\n^E",
         "^P in a note", "^P\nthree"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.article);
        ASSERT_EQ(numpages, 3);
        for (int page = 1; page <= 3; page++) PageLayout(true);
        BackPage();
        BackPage();
        EXPECT_EQ(text, At(c.second));
        PageLayout(true);
        EXPECT_STREQ(str, "pg 2 of 3");
        EXPECT_EQ(text, At(c.third));
        BackPage();
        BackPage();
        EXPECT_EQ(text, bytes.data());
        PageLayout(true);
        EXPECT_STREQ(str, "pg 1 of 3");
        EXPECT_EQ(text, At(c.second));
        TextUncacheGraphics();
    }
}

TEST_F(Layout, CommentsAndNumbersSkipTheirSeparators) {
    Load("^P\n^; a comment with words\n^L  y=26 ; x=50 rest\nab ^E");
    PageLayout(false);
    EXPECT_EQ(rowon, 1);
    EXPECT_EQ(px, 67);
    EXPECT_EQ(Pixel(16, 16), TEXTBACKCOLOR);  // the comment is not drawn
}

// Articles cut short anywhere: every scan stops at the chunk's end.
TEST_F(Layout, ArticlesCutShortEndAtTheirChunk) {
    const char *cases[] = {"^P", "^P\nword", "^P\n^G 10", "^P\n^G 10,20,", "^P\n^C1", "^P\n^C",
                           "^P\n^L", "^P\n^B 1,2,3", "^P\n^;", "^P\nab^", "^P\n\t", "^P\n^T 1,2,9,"};
    for (const char *c : cases) {
        SCOPED_TRACE(c);
        Load(c);
        PageLayout(true);
        EXPECT_TRUE(layoutdone);
        EXPECT_EQ(text, bytes.data() + bytes.size());
        TextUncacheGraphics();
    }
}

TEST_F(Layout, ThePicturesOfAnArticleAreLoadedAndDroppedAgain) {
    Load("^P\n^G 16,16," + std::to_string(ART_SMALL) + "\n^P\n^T 1,1," + std::to_string(ART_FULL) + ",1\n^E");
    EXPECT_NE(grsegs[ART_SMALL], nullptr);
    EXPECT_NE(grsegs[ART_FULL], nullptr);
    EXPECT_NE(grsegs[PIC_ARTICLE_TOP], nullptr);
    EXPECT_EQ(text, bytes.data());
    TextUncacheGraphics();
    EXPECT_EQ(grsegs[ART_SMALL], nullptr);
    EXPECT_EQ(grsegs[PIC_ARTICLE_BOTTOM], nullptr);
    EXPECT_NE(grsegs[STARTFONT], nullptr);  // not the article's to drop
}

TEST_F(Layout, FatalFaultsOfAnArticle) {
    EXPECT_QUIT(
        {
            Load("no page\n^E");
            PageLayout(true);
        },
        "PageLayout: Text not headed with \\^P");
    EXPECT_QUIT(
        {
            Load("^P\n" + Word(80) + "\n^E");
            PageLayout(true);
        },
        "PageLayout: Word limit exceeded");
    EXPECT_QUIT(Load("^P\n" + std::string(TEXTSCANLIMIT + 10, 'x')), "CacheLayoutGraphics: No \\^E to terminate file!");
}

TEST_F(Layout, LimitsThatAreNotFaults) {
    Load("^P\n" + Word(79) + "\n^E");  // the longest word
    PageLayout(false);
    EXPECT_EQ(rowon, TEXTROWS);  // wider than a row: it never fits, so the page fills
    Load("^P\n" + std::string(TEXTSCANLIMIT - 10, ' ') + "\n^E");  // a long article that ends
    EXPECT_EQ(numpages, 1);
    Load("^P\nshort");  // no ^E, shorter than the scan limit
    EXPECT_EQ(numpages, 1);
}


// The reader: Down, Return and Right page forward, Up and Left back, nothing happens past either
// end, Escape leaves; every page is laid out afresh.
std::vector<int> readerKeys;
std::vector<int> pagesSeen;
size_t readerStep;
void ReaderStep() {
    pagesSeen.push_back(pagenum);
    if (readerStep >= readerKeys.size()) return;
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = SDLKey(readerKeys[readerStep++]);
    SDL_PushEvent(&e);
    e.type = SDL_KEYUP;
    SDL_PushEvent(&e);
}

TEST_F(Layout, TheReaderPagesBothWaysAndLeavesWithEscape) {
    const std::string article = "^P\nfirst\n^P\nsecond\n^P\nthird\n^E";
    IN_Reset();
    IN_Startup();
    readerKeys = {SDLK_DOWN, SDLK_RETURN, SDLK_RIGHT, SDLK_UP, SDLK_LEFT, SDLK_PAGEUP, SDLK_PAGEDOWN, SDLK_ESCAPE};
    pagesSeen.clear();
    readerStep = 0;
    intermissionHook = ReaderStep;
    bytes.assign(article.begin(), article.end());
    fontnumber = 1;
    ShowArticle(bytes.data(), int32_t(bytes.size()));
    intermissionHook = nullptr;
    IN_Reset();
    // Seen before each key: page 1, 2, 3, still 3 (last page), 2, 1, still 1 (first page), 2.
    EXPECT_EQ(pagesSeen, (std::vector<int>{1, 2, 3, 3, 2, 1, 1, 2}));
    EXPECT_EQ(fontnumber, 1);  // the caller's font is back
    EXPECT_EQ(grsegs[PIC_ARTICLE_TOP], nullptr);  // the article's pictures are dropped
}

TEST_F(Layout, TheReaderOfAOnePageArticleWithAPageMarkInANoteStaysOnItsPage) {
    const std::string article = "^P\n^; pages start with ^P\nonly page\n^E";
    IN_Reset();
    IN_Startup();
    readerKeys = {SDLK_DOWN, SDLK_PAGEDOWN, SDLK_ESCAPE};
    pagesSeen.clear();
    readerStep = 0;
    intermissionHook = ReaderStep;
    bytes.assign(article.begin(), article.end());
    ShowArticle(bytes.data(), int32_t(bytes.size()));
    intermissionHook = nullptr;
    IN_Reset();
    EXPECT_EQ(pagesSeen, (std::vector<int>{1, 1, 1}));
    EXPECT_STREQ(str, "pg 1 of 1");
}

}  // namespace

#endif
