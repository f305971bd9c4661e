// Menus, the control panel and the intro screen.
#pragma once

#include "talvorn.h"

void IntroScreen();
void DoJukebox();
void US_ControlPanel(int key);
void StartCPMusic(int song);
void EnableEndGameMenuItem();

void Message(const char *text);  // a text box in the middle of the screen

// Marks the episode-menu rows of the first `episodes` episodes selectable.
void EpisodeMenuActivate(int episodes);
