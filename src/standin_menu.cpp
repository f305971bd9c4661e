// Stand-ins for the menus: the control panel ends the program as its quit entry would.

#include "menu.h"

#include <cstdio>

void DoJukebox() {}
void US_ControlPanel(int) { Quit(nullptr); }
void StartCPMusic(int) {}
void EnableEndGameMenuItem() {}
void EpisodeMenuActivate(int) {}
void RestoreViewScoresMenuItem() {}

// Until the message box exists, its text goes to standard output.
void Message(const char *text) { printf("%s\n", text); }
