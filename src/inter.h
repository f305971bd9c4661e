// Intermissions: the level-completed screen, victory and end sequences, high scores.
#pragma once

#include "talvorn.h"

// The ratios and time of each level of the episode played so far, kept for the end of the game.
struct LevelRatio {
    int32_t killratio, secretratio, treasureratio;  // percentages
    int32_t seconds;                                // time taken
};
constexpr int NUMLEVELRATIOS = BUILD_A ? 8 : 20;
extern LevelRatio LevelRatios[NUMLEVELRATIOS];

void LevelCompleted();
// Prints in the large picture font of the level-completed screen at cell (x, y) of 8 pixels.
void Write(int x, int y, const char *text);
void Victory();
void PreloadGraphics();
void CheckHighScore(int32_t score, uint16_t other);
void RatingNotice();
void DrawHighScores();

constexpr int LEVELRATIOS = NUMLEVELRATIOS;

// Par time of map `mapon` of `episode` in minutes (0 for maps without one) and its text
// ("01:30", "??:??").
float ParTime(int episode, int mapon);
void ParTimeText(int episode, int mapon, char text[6]);

// The breathing portrait; the split screen's text window over the 320 by 160 view area.
void Tavo_Breathe();
// The portrait's breathing as at start-up: the first frame, the quick first change.
void InterReset();
void ClearSplitVWB();
extern int32_t lastBreathTime;  // tic of the portrait's last change

#if BUILD_A
// The three-letter time verification code of the victory screen, from the four time digits.
void VictoryCode(const int digits[4], char code[4]);
#else
void EndScreen(int palette, int screen);
void EndAshveil();
#endif

int PreloadUpdate(unsigned current, unsigned total);

// Tests only: called at every step of the intermissions' counts and waits, where a player
// would press keys.
extern void (*intermissionHook)();
