// Stand-ins for the game flow that later modules build: a game ends at once.

#include "game.h"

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
