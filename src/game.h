// Game flow: level set-up, the play and game loops, demos, palette shifts.
#pragma once

#include "talvorn.h"

void GameLoop();
void NewGame(int difficulty, int episode);
void PlayDemo(int demonumber);
void RecordDemo();
void InitRedShifts();

// Renderer tables and the view window.
extern int viewsize;
void BuildTables();
void NewViewSize(int width);

// Intermission screens.
void RatingNotice();
void DrawHighScores();

// Configuration and saved games.
void ReadConfig();
void WriteConfig();
void SetupSaveGames();
