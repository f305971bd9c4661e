// Stand-ins for the game flow that later modules build: a game ends at once.

#include "game.h"
#include "in.h"
#include "play.h"
#include "sd.h"

void InitRedShifts() {}

void RatingNotice() {}
void DrawHighScores() {}

// Until the configuration file is read, every start takes the settings a missing file gives.
void ReadConfig() {
    SDMode sound;
    SMMode music;
    SDSMode digi;
    if (SoundBlasterPresent) {
        sound = SFX_ADLIB;
        music = MUS_ADLIB;
        digi = DIGI_MIXER;
    } else if (AdLibPresent) {
        sound = SFX_ADLIB;
        music = MUS_ADLIB;
        digi = DIGI_OFF;
    } else {
        sound = SFX_PC;
        music = MUS_OFF;
        digi = DIGI_OFF;
    }
    if (MousePresent) mouseenabled = true;
    if (IN_JoyPresent()) joystickenabled = true;
    viewsize = 19;
    mouseadjustment = 5;
    SD_SetMusicMode(music);
    SD_SetSoundMode(sound);
    SD_SetDigiDevice(digi);
}
void WriteConfig() {}
void SetupSaveGames() {}
