// Intermissions: the level-completed tally with its breathing portrait and large letters, the
// victory totals and the end sequences, the rating notice and the banner before each level.

#include "inter.h"

#include <cstdio>
#include <cstring>

#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "game.h"
#include "in.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "text.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// Runs the screens between and after levels: the level tally, the victory totals, the end
// pictures, the rating notice and the get-ready banner. LevelCompleted stores a normal map's
// ratios and time in LevelRatios, and Victory later sums that array for its totals and averages.
// The level pictures are cached before Write or Tavo_Breathe draws with them and released when the
// screen is done. Counts are paced by their sounds: while one plays, Tavo_Breathe keeps the
// portrait moving, and an acknowledge cuts the counting short without changing the points.
LevelRatio LevelRatios[LEVELRATIOS];
int32_t lastBreathTime;
void (*intermissionHook)();

static int32_t breathWhich;    // portrait frame shown: 0 or 1
// Raised to 35 by Tavo_Breathe and not set back here, so the short first interval happens once per
// program run, not once per screen.
static int32_t breathMax = 10; // tics between frames: 10 at first, 35 after the first change

// What the level-completed screen shows, so that a window of another size can show it again.
static struct {
    int portrait;             // the portrait's picture now
    bool special;             // a special map's caption and flat bonus
    bool rows;                // a normal map's rows are up
    bool numbered[4];         // a number was written on the bonus row and on each ratio row
    int end[4];               // the column its last digit ends at
    long number[4];           // the last number written there
} tally;

static int TallySlot(int row) { return row == 7 ? 0 : row == 14 ? 1 : row == 16 ? 2 : row == 18 ? 3 : -1; }

// Both helpers below walk this inclusive range of chunk numbers, so these two must stay the lowest
// and the highest number of the group.
static constexpr int LEVELGROUP_FIRST = PIC_LEVEL_GUY, LEVELGROUP_LAST = PIC_VICTORY_WINNER;

static int32_t NowTics() { return TicCount(CLK_GetTicks()); }

// Called ahead of waits and inside the counts, so that an installed hook gets its turn before
// input is polled. Without a hook it does nothing.
static void InterStep() {
    if (intermissionHook) intermissionHook();
}

static void CacheLevelGroup() {
    for (int n = LEVELGROUP_FIRST; n <= LEVELGROUP_LAST; n++) CA_CacheGrChunk(n);
}
static void UnCacheLevelGroup() {
    for (int n = LEVELGROUP_FIRST; n <= LEVELGROUP_LAST; n++) CA_UnCacheGrChunk(n);
}

// ---------------------------------------------------------------------------------------------
// Par times
// ---------------------------------------------------------------------------------------------

#if BUILD_A
static constexpr float partimes[60] = {
    1.5f, 2, 2, 3.5f, 3, 3, 2.5f, 2.5f, 0, 0,    //
    1.5f, 3.5f, 3, 2, 4, 6, 1, 3, 0, 0,          //
    1.5f, 1.5f, 2.5f, 2.5f, 3.5f, 2.5f, 2, 6, 0, 0,  //
    2, 2, 1.5f, 1, 4.5f, 3.5f, 2, 4.5f, 0, 0,    //
    2.5f, 1.5f, 2.5f, 2.5f, 4, 3, 4.5f, 3.5f, 0, 0,  //
    6.5f, 4, 4.5f, 6, 5, 5.5f, 5.5f, 8.5f, 0, 0,
};
#else
// Minutes, indexed directly by map number; 0 marks a map without a par.
static constexpr float partimes[20] = {1.5f, 3.5f, 2.75f, 3.5f, 0, 4.5f, 3.25f, 2.75f, 4.75f, 0,
                                       6.5f, 4.5f, 2.75f, 4.5f, 6, 0, 6, 0, 0, 0};
#endif
static constexpr int NUMPARTIMES = int(sizeof partimes / sizeof partimes[0]);

// Build A holds ten maps per episode, so episode 2, map 3 reads entry 23, which is 2.5 minutes. An
// index outside the table gives 0, which ParTimeText shows as question marks and which leaves
// LevelTally no time bonus.
float ParTime(int episode, int map) {
    const int index = BUILD_A ? episode * 10 + map : map;
    return index >= 0 && index < NUMPARTIMES ? partimes[index] : 0.0f;
}

void ParTimeText(int episode, int map, char out[6]) {
    const float par = ParTime(episode, map);
    if (par <= 0) {
        std::strcpy(out, "??:??");
        return;
    }
    // Adding a half rounds to the nearest second: 2.75 minutes becomes 165 seconds and prints as
    // "02:45".
    const unsigned seconds = unsigned(par * 60 + 0.5f);
    // The remainder by 100 keeps the minutes to two digits, so the text fills exactly five
    // characters and the terminator.
    const unsigned m = seconds / 60 % 100, sec = seconds % 60;
    out[0] = char('0' + m / 10);
    out[1] = char('0' + m % 10);
    out[2] = ':';
    out[3] = char('0' + sec / 10);
    out[4] = char('0' + sec % 10);
    out[5] = 0;
}

// ---------------------------------------------------------------------------------------------
// Large letters and the portrait
// ---------------------------------------------------------------------------------------------

void ClearSplitVWB() {
    // These are units of the 320 by 200 layout. PreloadGraphics calls this too, but then replaces
    // the window with one in physical pixels.
    WindowX = 0;
    WindowY = 0;
    WindowW = 320;
    WindowH = 160;
}

// The picture of a character of the large font and how far it moves the pen; 0 for a
// character without one, which is skipped.
static int LargePicture(char c, int *advance) {
    *advance = 16;
    if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    // Digits and letters are found by offset, so their pictures must have consecutive chunk
    // numbers in character order.
    if (c >= '0' && c <= '9') return PIC_LEVEL_NUM0 + (c - '0');
    if (c >= 'A' && c <= 'Z') return PIC_LEVEL_LETTER_A + (c - 'A');
    if (c == '%') return PIC_LEVEL_PERCENT;
    *advance = 8;
    if (c == '!') return PIC_LEVEL_EXCLAIM;
    if (c == '\'') return PIC_LEVEL_APOSTROPHE;
    if (c == ':') return PIC_LEVEL_COLON;
    *advance = 0;
    return 0;
}

// Cells are turned into pixels, so (14, 7) starts at (112, 56). A newline goes back to the
// starting column and 16 pixels down, two cells, which is why captions with several lines occupy
// every second row.
void Write(int x, int y, const char *string) {
    int nx = x * 8, ny = y * 8;
    for (const char *c = string; *c; c++) {
        if (*c == '\n') {
            nx = x * 8;
            ny += 16;
            continue;
        }
        if (*c == ' ') {
            nx += 16;
            continue;
        }
        int advance;
        const int picture = LargePicture(*c, &advance);
        if (!picture) continue;
        VWB_DrawPic(nx, ny, picture);
        nx += advance;
    }
}

void Tavo_Breathe() {
    InterStep();
    CLK_Delay(5);
    const int32_t now = NowTics();
    if (now - lastBreathTime > breathMax) {
        breathWhich ^= 1;
        tally.portrait = breathWhich ? PIC_LEVEL_GUY2 : PIC_LEVEL_GUY;
        VWB_DrawPic(0, 16, tally.portrait);
        VH_UpdateScreen();
        lastBreathTime = now;
        breathMax = 35;
    }
}

void InterReset() {
    breathWhich = 0;
    breathMax = 10;
    lastBreathTime = 0;
}

// This is what paces the counts: each step waits here until its sound has ended. When nothing is
// playing it returns at once and the portrait is not touched.
static void WaitForSound() {
    while (SD_SoundPlaying()) Tavo_Breathe();
}

static int Digits(long n) {
    char buf[24];
    return std::snprintf(buf, sizeof buf, "%ld", n);
}

// A number right-aligned so that its last digit ends at column `end`.
static void WriteNumber(int end, int row, long n) {
    if (const int slot = TallySlot(row); slot >= 0) {
        tally.numbered[slot] = true;
        tally.end[slot] = end;
        tally.number[slot] = n;
    }
    char buf[24];
    std::snprintf(buf, sizeof buf, "%ld", n);
    Write(end - 2 * Digits(n), row, buf);
}

// The view area above the status bar in the intermissions' colour, across the whole width so
// that nothing of the last frame stays beside it on a wider window.
static void PaintViewArea() {
    const int s = int(scaleFactor);
    VL_BarScaledCoord(0, 0, int(screenWidth), (int(screenHeight) / s - 39) * s, 127);
    if (bordercol != 127) DrawStatusBorder(127);
}

// ---------------------------------------------------------------------------------------------
// Level completed
// ---------------------------------------------------------------------------------------------

static bool SpecialMap(int map) {
    // These maps skip the tally and leave their LevelRatios entry alone. The normal maps that
    // remain, 8 in build A and 14 among build B's 20 entries, are the divisors Victory uses.
    if (BUILD_A) return map >= 8;
    return map == 4 || map == 9 || map == 15 || map >= 17;
}

static const char *SpecialCaption(int map, int *x) {
    *x = 14;
    if (BUILD_A) return "hidden level\n conquered!";
    switch (map) {
    case 4: return " first\n warlord\ncrushed!";
    case 9: return "grizzled\ngundar\nis beaten!";
    case 15: return "the brute\nis beaten!";
    case 17: return " dark\n reaver\nis beaten!";
    case 18: *x = 13; return "hidden cavern\n    zone\n  conquered!";
    case 19: *x = 13; return "hidden tower\n    zone\n  conquered!";
    default: return nullptr;
    }
}

// Multiplies in 32 bits before dividing and drops the fraction: 7 of 9 gives 77. A map with
// nothing to find gives 0, so it earns no bonus and ends on the zero sound.
static int32_t Ratio(int16_t count, int16_t max) { return max > 0 ? int32_t(count) * 100 / max : 0; }

// Counts a ratio up on its row with ticks every tenth step; false if a key skipped the count.
static bool CountRatio(int32_t ratio, int row, long *bonus, bool breathe) {
    // The loop includes the ratio itself, so a ratio of 0 still draws its 0 and plays one tick.
    for (int32_t i = 0; i <= ratio; i++) {
        WriteNumber(37, row, i);
        if (i % 10 == 0) SD_PlaySound(TALLYTICKSND);
        VH_UpdateScreen();
        WaitForSound();
        if (breathe) Tavo_Breathe();
        InterStep();
        if (IN_CheckAck()) return false;
    }
    // A full ratio pauses, adds 10000 and redraws the bonus row at once. This running sum is for
    // display; LevelTally works out the awarded points anew.
    if (ratio >= 100) {
        CLK_Delay(240);
        SD_StopSound();
        *bonus += 10000;
        WriteNumber(36, 7, *bonus);
        VH_UpdateScreen();
        SD_PlaySound(TALLYFULLSND);
    } else if (ratio == 0) {
        CLK_Delay(240);
        SD_StopSound();
        SD_PlaySound(TALLYZEROSND);
    } else {
        SD_PlaySound(TALLYDONESND);
    }
    VH_UpdateScreen();
    WaitForSound();
    return true;
}

// The time taken, at most 99 minutes, and the whole seconds left of the par time.
static void TallyTime(int32_t *min, int32_t *sec, int32_t *timeleft) {
    const float partime = ParTime(gamestate.episode, mapon);
    const int32_t t = gamestate.playtime;
    int32_t s = t / 70;
    if (s > 99 * 60) s = 99 * 60;
    *timeleft = 0;
    if (float(t) < partime * 4200) *timeleft = int32_t(partime * 4200 / 70 - float(s));
    *min = s / 60;
    *sec = s % 60;
}

// The rows of a normal map before any count: titles, floor, time and par.
static void DrawTallyRows() {
    Write(14, 2, "floor\ncompleted");
    Write(14, 7, "bonus     0");
    Write(16, 10, "time");
    Write(16, 12, " par");
    Write(9, 14, "kill ratio    %");
    Write(5, 16, "secret ratio    %");
    Write(1, 18, "treasure ratio    %");
    char number[16];
    std::snprintf(number, sizeof number, "%d", gamestate.levelon + 1);
    Write(26, 2, number);
    char par[6];
    ParTimeText(gamestate.episode, mapon, par);
    Write(26, 12, par);
    int32_t min, sec, timeleft;
    TallyTime(&min, &sec, &timeleft);
    VWB_DrawPic(208, 80, PIC_LEVEL_NUM0 + min / 10);
    VWB_DrawPic(224, 80, PIC_LEVEL_NUM0 + min % 10);
    Write(30, 10, ":");
    VWB_DrawPic(248, 80, PIC_LEVEL_NUM0 + sec / 10);
    VWB_DrawPic(264, 80, PIC_LEVEL_NUM0 + sec % 10);
}

// The level-completed screen as it stands: over the play screen, the portrait, then a special
// map's caption or the rows with every number counted so far.
static void DrawLevelCompleted() {
    DrawPlayScreen();
    PaintViewArea();
    VWB_DrawPic(0, 16, tally.portrait);
    if (tally.special) {
        int x;
        if (const char *caption = SpecialCaption(mapon, &x)) Write(x, 4, caption);
        Write(10, 16, "15000 bonus!");
    }
    if (!tally.rows) return;
    DrawTallyRows();
    static constexpr int rows[4] = {7, 14, 16, 18};
    for (int i = 0; i < 4; i++)
        if (tally.numbered[i]) WriteNumber(tally.end[i], rows[i], tally.number[i]);
}

// Floor number, time against par, the counted bonus and the three ratios of a normal map.
static void LevelTally() {
    tally.rows = true;
    DrawTallyRows();
    int32_t min, sec, timeleft;
    TallyTime(&min, &sec, &timeleft);
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);

    const int32_t kr = Ratio(gamestate.kills, gamestate.killsmax);
    const int32_t sr = Ratio(gamestate.secrets, gamestate.secretsmax);
    const int32_t tr = Ratio(gamestate.treasures, gamestate.treasuresmax);

    long bonus = long(timeleft) * 500;
    bool counted = true;
    if (timeleft) {
        for (int32_t i = 0; i <= timeleft && counted; i++) {
            WriteNumber(36, 7, long(i) * 500);
            if (i % 50 == 0) SD_PlaySound(TALLYTICKSND);
            VH_UpdateScreen();
            WaitForSound();
            InterStep();
            if (IN_CheckAck()) counted = false;
        }
        if (counted) {
            VH_UpdateScreen();
            SD_PlaySound(TALLYDONESND);
            WaitForSound();
        }
    }
    if (counted) counted = CountRatio(kr, 14, &bonus, false);
    if (counted) counted = CountRatio(sr, 16, &bonus, true);
    if (counted) CountRatio(tr, 18, &bonus, false);

    // The final figures, also at once after a skip.
    WriteNumber(37, 14, kr);
    WriteNumber(37, 16, sr);
    WriteNumber(37, 18, tr);
    bonus = long(timeleft) * 500 + 10000 * ((kr >= 100) + (sr >= 100) + (tr >= 100));
    GivePoints(int32_t(bonus));
    WriteNumber(36, 7, bonus);

    if (mapon >= 0 && mapon < LEVELRATIOS) LevelRatios[mapon] = {kr, sr, tr, min * 60 + sec};
}

void LevelCompleted() {
    CacheLevelGroup();
    ClearSplitVWB();
    tally = {};
    tally.portrait = PIC_LEVEL_GUY;
    redrawScreen = DrawLevelCompleted;
    PaintViewArea();
    StartCPMusic(LEVELDONEMUS);
    IN_ClearKeysDown();
    IN_StartAck();
    VWB_DrawPic(0, 16, PIC_LEVEL_GUY);

    if (SpecialMap(mapon)) {
        tally.special = true;
        int x;
        if (const char *caption = SpecialCaption(mapon, &x)) Write(x, 4, caption);
        Write(10, 16, "15000 bonus!");
        VH_UpdateScreen();
        VL_FadeIn(0, 255, gamepal, 30);
        GivePoints(15000);
    } else {
        LevelTally();
    }

    DrawScore();
    VH_UpdateScreen();
    lastBreathTime = NowTics();
    IN_StartAck();
    while (!IN_CheckAck()) Tavo_Breathe();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    redrawScreen = DrawPlayScreen;
    DrawPlayBorder();
    UnCacheLevelGroup();
}

// ---------------------------------------------------------------------------------------------
// Victory
// ---------------------------------------------------------------------------------------------

// Waits for a key or button, as IN_Ack does.
static void InterAck() {
    IN_StartAck();
    while (!IN_CheckAck()) {
        InterStep();
        IN_WaitAndProcessEvents();
    }
}

#if BUILD_A
void VictoryCode(const int d[4], char code[4]) {
    code[0] = char('A' + (d[0] * 10 + d[1] + 3 * d[3] + 7) % 26);
    code[1] = char('A' + (d[2] * 10 + d[3] + 5 * d[0] + 11) % 26);
    code[2] = char('A' + (5 * (d[0] + d[1] + d[2] + d[3]) + d[1] * d[2] + 3) % 26);
    code[3] = 0;
}
#endif

#if BUILD_B
static int finalePicture;  // the opening's picture now

static void DrawFinaleOpening() {
    VWB_Bar(0, 0, 320, 200, 127);
    VWB_DrawPic(124, 44, finalePicture);
}

// The four-picture opening before the totals.
static void FinaleOpening() {
    StartCPMusic(FINALEMUS);
    for (int k = 0; k < 4; k++) CA_CacheGrChunk(PIC_FINALE_FIRST + k);
    finalePicture = PIC_FINALE_FIRST;
    redrawScreen = DrawFinaleOpening;
    DrawFinaleOpening();
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    static constexpr uint32_t pauses[4] = {1120, 840, 840, 1680};
    for (int k = 1; k <= 4; k++) {
        InterStep();
        CLK_Delay(pauses[k - 1]);
        if (k < 4) {
            finalePicture = PIC_FINALE_FIRST + k;
            VWB_DrawPic(124, 44, finalePicture);
            VH_UpdateScreen();
        }
    }
    redrawScreen = nullptr;  // the pictures are about to go
    for (int k = 0; k < 4; k++) CA_UnCacheGrChunk(PIC_FINALE_FIRST + k);
    VL_FadeOut(0, 255, 0, 17, 17, 5);
    StartCPMusic(VICTORYMUS);
}
#endif

// The totals and averages of every level, and in build A the code from difficulty 2.
static void DrawVictory() {
    PaintViewArea();

    Write(18, 2, "you win!");
    Write(14, 6, "total time");
    Write(12, 12, "averages");
    Write(14, 14, "kill    %");
    Write(10, 16, "secret    %");
    Write(6, 18, "treasure    %");
    VWB_DrawPic(8, 4, PIC_VICTORY_WINNER);

    int32_t seconds = 0, kill = 0, secret = 0, treasure = 0;
    for (const LevelRatio &r : LevelRatios) {
        seconds += r.seconds;
        kill += r.killratio;
        secret += r.secretratio;
        treasure += r.treasureratio;
    }
    const int32_t min = seconds / 60, sec = seconds % 60;
    int digits[4] = {min / 10 % 10, min % 10, sec / 10, sec % 10};
    if (min >= 100) digits[0] = digits[1] = digits[2] = digits[3] = 9;
    VWB_DrawPic(113, 64, PIC_LEVEL_NUM0 + digits[0]);
    VWB_DrawPic(129, 64, PIC_LEVEL_NUM0 + digits[1]);
    Write(18, 8, ":");
    VWB_DrawPic(153, 64, PIC_LEVEL_NUM0 + digits[2]);
    VWB_DrawPic(169, 64, PIC_LEVEL_NUM0 + digits[3]);

    const int divisor = BUILD_A ? 8 : 14;
    WriteNumber(30, 14, kill / divisor);
    WriteNumber(30, 16, secret / divisor);
    WriteNumber(30, 18, treasure / divisor);

#if BUILD_A
    if (gamestate.difficulty >= 2) {
        VWB_DrawPic(240, 64, PIC_VICTORY_INSET);
        char code[4];
        VictoryCode(digits, code);
        fontnumber = 0;
        fontcolor = 71;
        px = 241;
        py = 72;
        VWB_DrawPropString(code);
    }
#endif
    fontnumber = 1;
}

// The totals over what the game showed before them: the play screen, and in build B the
// opening's ground.
static void DrawVictoryOver() {
    DrawPlayScreen();
#if BUILD_B
    VWB_Bar(0, 0, 320, 200, 127);
#endif
    DrawVictory();
}

void Victory() {
#if BUILD_B
    FinaleOpening();
#else
    StartCPMusic(VICTORYMUS);
#endif
    ClearSplitVWB();
    CacheLevelGroup();
    CA_CacheGrChunk(CHUNK_FONT0);
#if BUILD_A
    CA_CacheGrChunk(PIC_VICTORY_INSET);
#endif
    DrawVictory();
    redrawScreen = DrawVictoryOver;
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    InterAck();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    redrawScreen = nullptr;
    if (screenHeight % 200 != 0) VL_ClearScreen(0);
#if BUILD_A
    CA_UnCacheGrChunk(PIC_VICTORY_INSET);
#endif
    UnCacheLevelGroup();

#if BUILD_A
    EndText();
#else
    EndAshveil();
#endif
}

// ---------------------------------------------------------------------------------------------
// Build B's end pictures
// ---------------------------------------------------------------------------------------------

#if BUILD_B
// Shows a full-screen picture and fades in to its palette (the game palette when the palette
// chunk is missing or short).
static void ShowEndScreen(int palette, int screen) {
    CA_CacheScreen(screen);
    VH_UpdateScreen();
    CA_CacheGrChunk(palette);
    SDL_Color pal[256];
    if (CA_GrChunkHolds(palette, 768))
        VL_ConvertPalette(grsegs[palette], pal, 256);
    else
        std::memcpy(pal, gamepal, sizeof pal);
    VL_FadeIn(0, 255, pal, 30);
    CA_UnCacheGrChunk(palette);
}

void EndScreen(int palette, int screen) {
    ShowEndScreen(palette, screen);
    IN_ClearKeysDown();
    InterAck();
    VL_FadeOut(0, 255, 0, 0, 0, 30);
}

static int closingLines;  // which closing lines the third end picture shows: 1 or 2

// The closing lines in the picture's bottom band; the second pair on a black bar.
static void DrawClosingLines() {
    fontnumber = 0;
    fontcolor = 208;
    WindowX = 0;
    WindowW = 320;
    PrintX = 0;
    PrintY = 180;
    if (closingLines == 1) {
        US_CPrint("You have our deepest thanks, Tavonek.\n");
        US_CPrint("Your courage has saved many lives.");
    } else {
        VWB_Bar(0, 180, 320, 20, 0);
        US_CPrint("With the ashveil gone, our people will at last\n");
        US_CPrint("be able to overthrow Vargoth...");
    }
}

static void DrawClosingScreen() {
    CA_CacheScreen(SCREEN_ENDART_FIRST + 2);
    DrawClosingLines();
    redrawScreen = DrawClosingScreen;
}

void EndAshveil() {
    EndScreen(CHUNK_ENDPALETTE_FIRST, SCREEN_ENDART_FIRST);

    ShowEndScreen(CHUNK_ENDPALETTE_FIRST + 2, SCREEN_ENDART_FIRST + 2);
    CA_CacheGrChunk(CHUNK_FONT0);
    redrawScreen = DrawClosingScreen;
    closingLines = 1;
    DrawClosingLines();
    VH_UpdateScreen();
    InterStep();
    IN_UserInput(700);

    closingLines = 2;
    DrawClosingLines();
    VH_UpdateScreen();
    InterStep();
    IN_UserInput(700);
    VL_FadeOut(0, 255, 0, 0, 0, 30);

    for (int i = 0; i < 6; i++) EndScreen(CHUNK_ENDPALETTE_FIRST + 3 + i, SCREEN_ENDART_FIRST + 3 + i);
    EndScreen(CHUNK_ENDPALETTE_FIRST + 1, SCREEN_ENDART_FIRST + 1);
    MainMenu[mi_savegame].status = 0;  // the game is over: nothing left to save
}
#endif

// ---------------------------------------------------------------------------------------------
// Rating notice and the banner before a level
// ---------------------------------------------------------------------------------------------

// The content-rating screen as it stands, also after the window changed size.
static void DrawRatingNotice() {
    VWB_Bar(0, 0, 320, 200, 130);
    CA_CacheGrChunk(PIC_RATING);
    VWB_DrawPic(216, 110, PIC_RATING);
    CA_UnCacheGrChunk(PIC_RATING);
}

void RatingNotice() {
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    redrawScreen = DrawRatingNotice;
    DrawRatingNotice();
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    InterStep();
    IN_UserInput(490);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
}

// Draws in physical pixels inside the current window, so the caller sets WindowX to WindowH first.
// With scale 1 and a window 224 wide the groove is 214, and 5 of 10 fills 107. A total of 0 draws
// the empty groove, and `current` must not exceed `total` or the bar overruns it.
int PreloadUpdate(unsigned current, unsigned total) {
    const int s = int(scaleFactor);
    const int x = WindowX + 5 * s, y = WindowY + WindowH - 3 * s;
    const unsigned groove = unsigned(WindowW - 10 * s);
    VL_BarScaledCoord(x, y, int(groove), 2 * s, 0);
    const unsigned w = total ? current * groove / total : 0;
    if (w) {
        VL_BarScaledCoord(x, y, int(w), 2 * s, 55);
        // The highlight covers the upper half of the bar and ends one scaled pixel short of its
        // right edge.
        if (int(w) > s) VL_BarScaledCoord(x, y, int(w) - s, s, 50);
    }
    VH_UpdateScreen();
    return 0;
}

void PreloadGraphics() {
    DrawLevel();
    ClearSplitVWB();
    const int s = int(scaleFactor), W = int(screenWidth), H = int(screenHeight);
    VL_BarScaledCoord(0, 0, W, H - 39 * s, bordercol);
    // The picture's x is given in units of 8 pixels, its y in pixels. At 640 by 400 the scale is 2
    // and x is 192 / 16 = 12, or 96 pixels, which matches the WindowX set below.
    LatchDrawPicScaledCoord(unsigned(W - 224 * s) / 16, unsigned(H - 88 * s) / 2, PIC_GETREADY);
    WindowX = (W - 224 * s) / 2;
    WindowY = (H - 88 * s) / 2;
    WindowW = 224 * s;
    WindowH = 48 * s;
    VH_UpdateScreen();
    VL_FadeIn(0, 255, gamepal, 30);
    // Draws the bar full in one go; it needs the window set just above.
    PreloadUpdate(10, 10);
    InterStep();
    IN_UserInput(70);
    VL_FadeOut(0, 255, 0, 0, 0, 30);
    DrawPlayBorder();
    VH_UpdateScreen();
}
