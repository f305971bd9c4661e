// Stand-ins for the menus: the control panel ends the program as its quit entry would.

#include "menu.h"

void DoJukebox() {}
void US_ControlPanel(int) { Quit(nullptr); }
void StartCPMusic(int) {}
void EnableEndGameMenuItem() {}
void EpisodeMenuActivate(int) {}
void RestoreViewScoresMenuItem() {}
