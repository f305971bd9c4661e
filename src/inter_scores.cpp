// High scores: the table, its screen and the name entry of a new score.

#include <cstdio>
#include <cstring>

#include "game.h"
#include "ca.h"
#include "in.h"
#include "inter.h"
#include "menu.h"
#include "numbers.h"
#include "scores.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

const ScoreEntry defaultScores[MaxScores] = {
    {"Wren Talloway", 10000, 1, 0}, {"Ossip Drune", 10000, 1, 0},  {"Mara Quillon", 10000, 1, 0},
    {"Bex Fennick", 10000, 1, 0},   {"Holt Ammery", 10000, 1, 0},  {"Iona Scarle", 10000, 1, 0},
    {"Teodor Vask", 10000, 1, 0},
};

ScoreEntry Scores[MaxScores] = {
    defaultScores[0], defaultScores[1], defaultScores[2], defaultScores[3],
    defaultScores[4], defaultScores[5], defaultScores[6],
};

void ResetHighScores() { std::memcpy(Scores, defaultScores, sizeof Scores); }

namespace {

// The font of the table and the width of its name column in pixels, which name entry keeps to.
constexpr int NAMEFONT = BUILD_A ? 0 : 1;
constexpr int NAMEWIDTH = BUILD_A ? 100 : 130;

// Cuts a name at the first character the current font does not hold (it has no width there),
// then drops characters from its end until it fits the name column.
void FitName(char *name) {
    const int chunk = STARTFONT + fontnumber;
    if (fontnumber < 0 || fontnumber >= NUMFONT || !CA_GrChunkHolds(chunk, int32_t(sizeof(fontstruct)))) return;
    const fontstruct *font = reinterpret_cast<const fontstruct *>(grsegs[chunk]);
    int width = 0, length = 0;
    for (; name[length]; length++) {
        const int w = font->width[static_cast<unsigned char>(name[length])];
        if (w == 0 || width + w > NAMEWIDTH) break;
        width += w;
    }
    std::memset(name + length, 0, size_t(MaxHighName + 1 - length));
}

constexpr int FIXEDDIGITS = 129 - '0';  // font 0 holds fixed-width digits 0..9 at 129..138

// Row i of the table on the screen.
constexpr int RowY(int i) { return 76 + 16 * i; }

// The decimal text of a number, its digits in the fixed-width set when `fixed`.
void Decimal(char (&out)[16], long value, bool fixed) {
    std::snprintf(out, sizeof out, "%ld", value);
    if (fixed)
        for (char *c = out; *c; c++)
            if (*c >= '0' && *c <= '9') *c = char(*c + FIXEDDIGITS);
}

int Width(const char *s) {
    unsigned short w, h;
    USL_MeasureString(s, &w, &h);
    return w;
}

void PrintAt(int x, const char *s) {
    PrintX = x;
    US_Print(s);
}

#if BUILD_A
// Build A: heading pictures over the columns, fixed-width digits, levels as episode and level.
void DrawTable() {
    CA_CacheGrChunk(PIC_HIGHSCORES_TITLE);
    CA_CacheGrChunk(CHUNK_FONT0);
    CacheLump(PIC_HIGHSCORES_NAME, PIC_HIGHSCORES_SCORE);
    ClearMScreen();
    DrawStripes(10);
    VWB_DrawPic(48, 0, PIC_HIGHSCORES_TITLE);
    CA_UnCacheGrChunk(PIC_HIGHSCORES_TITLE);
    VWB_DrawPic(32, 68, PIC_HIGHSCORES_NAME);
    VWB_DrawPic(160, 68, PIC_HIGHSCORES_LEVEL);
    VWB_DrawPic(224, 68, PIC_HIGHSCORES_SCORE);

    fontcolor = 15;
    backcolor = 41;
    fontnumber = 0;
    for (int i = 0; i < MaxScores; i++) {
        const ScoreEntry &s = Scores[i];
        PrintY = RowY(i);
        char name[MaxHighName + 1];
        std::memcpy(name, s.name, sizeof name);
        FitName(name);
        PrintAt(32, name);

        // Episode and level, "E1/L3", the level's digits ending at x 170 and up.
        char level[16], episode[16];
        Decimal(level, s.reached, true);
        Decimal(episode, long(s.episode) + 1, false);
        PrintAt(170 - Width(level), "E");
        US_Print(episode);
        US_Print("/L");
        US_Print(level);

        char points[16];
        Decimal(points, s.points, true);
        PrintAt(264 - Width(points), points);
    }
    VH_UpdateScreen();
}
#else
// Build B: the title picture holds the headings; a won game is marked with a picture.
void DrawTable() {
    CacheLump(3, 8);
    ClearMScreen();
    DrawStripes(10);
    UnCacheLump(3, 8);
    CA_CacheGrChunk(PIC_HIGHSCORES_TITLE);
    CA_CacheGrChunk(PIC_HIGHSCORES_MARK);
    CA_CacheGrChunk(CHUNK_FONT1);
    VWB_DrawPic(0, 0, PIC_HIGHSCORES_TITLE);

    fontcolor = 19;
    backcolor = 41;
    fontnumber = 1;
    for (int i = 0; i < MaxScores; i++) {
        const ScoreEntry &s = Scores[i];
        PrintY = RowY(i);
        char name[MaxHighName + 1];
        std::memcpy(name, s.name, sizeof name);
        FitName(name);
        PrintAt(16, name);

        // A won game shows its mark where the level would be.
        char level[16];
        Decimal(level, s.reached, false);
        const int w = Width(level);
        if (s.reached == 21)
            VWB_DrawPic(194 - w + 8, PrintY - 1, PIC_HIGHSCORES_MARK);
        else
            PrintAt(194 - w, level);

        char points[16];
        Decimal(points, s.points, false);
        PrintAt(292 - Width(points), points);
    }
    VH_UpdateScreen();
    CA_UnCacheGrChunk(PIC_HIGHSCORES_TITLE);
    CA_UnCacheGrChunk(PIC_HIGHSCORES_MARK);
    fontnumber = 0;
}
#endif

// The row a new score takes: above every lower score, and above an equal one only with a
// higher level reached; -1 when it is not among the best.
int HighScoreRow(int32_t score, uint16_t reached) {
    for (int i = 0; i < MaxScores; i++)
        if (score > Scores[i].points || (score == Scores[i].points && reached > Scores[i].reached))
            return i;
    return -1;
}

}  // namespace

void FitHighScoreNames() {
    if (grhandle == -1) return;
    const int chunk = STARTFONT + NAMEFONT;
    const bool loaded = grsegs[chunk] != nullptr;
    CA_CacheGrChunk(chunk);
    const int oldfont = fontnumber;
    fontnumber = NAMEFONT;
    for (ScoreEntry &entry : Scores) FitName(entry.name);
    fontnumber = oldfont;
    if (!loaded) CA_UnCacheGrChunk(chunk);
}

void DrawHighScores() {
    redrawScreen = DrawHighScores;
    DrawTable();
}

void CheckHighScore(int32_t score, uint16_t reached) {
    ScoreEntry entry{};
    entry.points = score;
    entry.reached = reached;
    entry.episode = uint16_t(gamestate.episode);

    const int n = HighScoreRow(score, reached);
    if (n >= 0) {
        std::memmove(&Scores[n + 1], &Scores[n], sizeof(ScoreEntry) * size_t(MaxScores - 1 - n));
        Scores[n] = entry;
    }

    StartCPMusic(SCORESMUS);
    DrawHighScores();
    VL_FadeIn(0, 255, gamepal, 30);

    if (n >= 0) {
        PrintY = RowY(n);
        if (BUILD_A) {
            PrintX = 32;
            fontcolor = 15;
            backcolor = 41;
            US_LineInput(32, PrintY, Scores[n].name, nullptr, true, MaxHighName, NAMEWIDTH);
        } else {
            PrintX = 16;
            fontnumber = 1;
            VWB_Bar(14, PrintY - 2, 145, 15, 156);
            VH_UpdateScreen();
            fontcolor = 15;
            backcolor = 156;
            US_LineInput(16, PrintY, Scores[n].name, nullptr, true, MaxHighName, NAMEWIDTH);
        }
        // The line input lets the last character run past the column, and takes any key's
        // character: the name kept is what the table can show.
        FitName(Scores[n].name);
    } else {
        IN_ClearKeysDown();
        IN_UserInput(500);
    }
}
