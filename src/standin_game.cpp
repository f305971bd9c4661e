// Stand-ins for the game flow that later modules build: a game ends at once.

#include "game.h"
#include "in.h"
#include "play.h"
#include "sd.h"

// Until demos play, a demo ends at once by itself, so the title loop goes on to the title again.
void PlayDemo(int) { playstate = exit_completed; }
void RecordDemo() {}

bool demorecord, demoplayback;
byte *demobuffer, *demoptr, *lastdemoptr;

void FinishDemoRecord() {}
