// Game flow: level set-up, the play and game loops, demos, palette shifts.
#pragma once

#include "talvorn.h"

void SetupGameLevel();  // builds the current level's world from its two map planes
void GameLoop();
void NewGame(int difficulty, int episode);
void PlayDemo(int demonumber);
void RecordDemo();
void InitRedShifts();

// Demos: while one is recorded or played back, frames are 4 tics and the game is deterministic.
extern bool demorecord, demoplayback;
extern byte *demobuffer;   // the recording buffer
extern byte *demoptr;      // next byte to read or write
extern byte *lastdemoptr;  // end of the demo (playback) or of the buffer (recording)

constexpr int DEMOHEADER = 4;         // map number, 16-bit length, 0; then 3 bytes a frame
constexpr int DEMOBUFFERSIZE = 8192;  // a recording ends within 8 bytes of this
// True for a map number this data set plays.
bool DemoMapPlayable(int map);
// Checks a demo of `size` bytes: its stored length within it and at least the header, its map
// one this set plays. Gives the map and the length.
bool DemoCheck(const byte *demo, int32_t size, int *map, int32_t *length);
// Starts recording into a fresh buffer of `buffersize` bytes whose header names the level.
void StartDemoRecord(int levelnumber, int32_t buffersize = DEMOBUFFERSIZE);
// Starts a new game at the level (numbered across the episodes) as a recording of it: the screen
// faded out, the recording started, the play screen faded in and the level set up with its song,
// ready for the play loop.
void StartRecordedLevel(int level, int32_t buffersize = DEMOBUFFERSIZE);
// Ends the recording: stores the length in the header and returns it.
int32_t DemoCloseRecording();
// Writes a demo to DEMO<number>.<ext> through the checked writer; `name` receives the file name.
bool DemoWriteFile(int number, const byte *demo, int32_t length, char *name, size_t namesize);

// Renderer tables and the view window.
#include "draw.h"

// The screen frame around the view.
extern byte bordercol;
void DrawPlayBorder();
void ShowActStatus();

// What draws the screen now shown from nothing, in the layout of the current screen size: the
// play screen during play, each menu screen and full-screen picture as it is drawn; null for
// none. The view itself is drawn anew every frame.
extern void (*redrawScreen)();
// A window resized to width by height: the screen, the view and the screen shown are laid out
// again for the new size (nothing happens if the size stays as it was).
void RelayScreen(unsigned width, unsigned height);

// Intermission screens.
void RatingNotice();
void DrawHighScores();

// Configuration and saved games.
void ReadConfig();
void WriteConfig();
void SetupSaveGames();

// Level music.
extern int32_t lastmusicchunk;
void StartMusic();
void ContinueMusic(int offset);
int StopMusic();

// The game loop's screen frame and death sequence.
extern int32_t lastgamemusicoffset;
void Died();
void DrawPlayScreen();
void DrawPlayBorderSides();
void DrawStatusBorder(unsigned char color);
int NextLevel(int levelon, int episode, bool secret);
// Tests only: GameLoop returns when it is about to play level start number limit + 1 (0: never).
extern uint32_t gameloopLevelLimit;
void RestoreViewScoresMenuItem();
void FinishDemoRecord();
