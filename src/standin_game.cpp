// Stand-ins for the game flow that later modules build: a game ends at once.

#include "game.h"

void NewGame(int difficulty, int episode) {
    gamestate = gametype{};
    gamestate.difficulty = int16_t(difficulty);
    gamestate.episode = int16_t(episode);
}
void PlayDemo(int) { playstate = exit_abort; }
void RecordDemo() {}
void InitRedShifts() {}

bool demorecord, demoplayback;
byte *demobuffer, *demoptr, *lastdemoptr;


void RatingNotice() {}
void DrawHighScores() {}

void ReadConfig() {}
void WriteConfig() {}
void SetupSaveGames() {}
void FinishDemoRecord() {}
