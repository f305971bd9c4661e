// The song of each level, started, stopped and continued during play.

#include "ca.h"
#include "game.h"
#include "numbers.h"
#include "sd.h"

// Music number of each map, by episode × 10 + level.
#if BUILD_A
static const int32_t songs[60] = {
    3, 11, 9,  12, 3, 11, 9,  12, 2,  0,   //
    8, 18, 17, 4,  8, 18, 4,  17, 2,  1,   //
    6, 20, 22, 21, 6, 20, 22, 21, 19, 26,  //
    3, 11, 9,  12, 3, 11, 9,  12, 2,  0,   //
    8, 18, 17, 4,  8, 18, 4,  17, 2,  1,   //
    6, 20, 22, 21, 6, 20, 22, 21, 19, 15,
};
#else
static const int32_t songs[21] = {4, 0, 2, 22, 15, 1, 5, 9, 10, 15, 8, 3, 12, 11, 13, 15, 21, 15, 18, 0, 17};
#endif
static constexpr int NUMSONGMAPS = int(sizeof songs / sizeof songs[0]);

int32_t lastmusicchunk;

// The song of the current level; a level outside the table plays the first map's song.
static int32_t LevelSong() {
    const int map = gamestate.episode * 10 + gamestate.levelon;
    return map >= 0 && map < NUMSONGMAPS ? songs[map] : songs[0];
}

void StartMusic() {
    SD_MusicOff();
    lastmusicchunk = LevelSong();
    SD_StartMusic(STARTMUSIC + lastmusicchunk);
}

void ContinueMusic(int offset) {
    SD_MusicOff();
    lastmusicchunk = LevelSong();
    SD_ContinueMusic(STARTMUSIC + lastmusicchunk, offset);
}

int StopMusic() {
    const int position = SD_MusicOff();
    CA_UnCacheAudioChunk(STARTMUSIC + lastmusicchunk);
    return position;
}
