// Stand-ins for the game flow that later modules build: a game ends at once.

#include "game.h"
#include "in.h"
#include "play.h"
#include "sd.h"

void PlayDemo(int) { playstate = exit_abort; }
void RecordDemo() {}
void InitRedShifts() {}

bool demorecord, demoplayback;
byte *demobuffer, *demoptr, *lastdemoptr;


void RatingNotice() {}
void DrawHighScores() {}

void SetupSaveGames() {}
void FinishDemoRecord() {}
