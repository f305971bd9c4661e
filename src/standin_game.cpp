// Stand-ins for the game flow that later modules build: a game ends at once.

#include "game.h"
#include "in.h"
#include "play.h"
#include "sd.h"



void SetupSaveGames() {}
