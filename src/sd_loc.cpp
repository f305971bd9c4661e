// Sounds placed in the world: panning from the source's position relative to the view, kept
// up to date every frame while the sound plays.

#include <SDL.h>
#include <SDL_mixer.h>

#include "sd.h"

// Turns a world position into a left and a right attenuation step and hands the pair to the sound
// code. Starting a sound computes the pair first, plays, then records the source's coordinates
// under the mixer channel it got. A later update pass walks those records and recomputes the pair
// against the current view, so turning or moving shifts sounds already playing. Both paths go
// through the same two globals.
SoundLocation channelSoundPos[MIXER_CHANNELS];
// Results of the latest SetSoundLoc call, overwritten by the next one, so read them straight after
// it.
int32_t leftchannel, rightchannel;

// Attenuation steps (0 full, 8 faint) by distance ahead or behind in whole tiles (row) and
// sideways offset in whole tiles + 15 (column; lower columns lie to the left).
const byte lefttable[15][30] = {
    {8, 8, 8, 8, 8, 8, 8, 8, 5, 3, 1, 0, 0, 0, 0, 0, 6, 7, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 6, 4, 2, 0, 0, 0, 0, 0, 4, 6, 7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 6, 4, 2, 1, 0, 0, 0, 1, 4, 6, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 5, 3, 2, 1, 0, 1, 2, 4, 5, 6, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 6, 5, 3, 3, 2, 2, 3, 4, 5, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 5, 4, 4, 4, 4, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 6, 6, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
};
// Mirror image of lefttable: column c here equals column 29 - c there. From row 8 on both are 8
// throughout.
const byte righttable[15][30] = {
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 7, 6, 0, 0, 0, 0, 0, 1, 3, 5, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 7, 6, 4, 0, 0, 0, 0, 0, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 6, 4, 1, 0, 0, 0, 1, 2, 4, 6, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 7, 6, 5, 4, 2, 1, 0, 1, 2, 3, 5, 7, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 5, 4, 3, 2, 2, 3, 3, 5, 6, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 4, 4, 4, 4, 5, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 5, 5, 5, 6, 6, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 7, 7, 7, 6, 6, 7, 7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
    {8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8},
};

// Rotates the offset from the view into view axes and looks up both steps. A source 2 tiles ahead
// and 3 to the left gives row 2, column 12: left 0, right 6.
void SetSoundLoc(fixed gx, fixed gy) {
    const fixed dx = gx - viewx;
    const fixed dy = gy - viewy;
    // The shift rounds down, so half a tile behind gives -1 while half a tile ahead gives 0.
    int x = (FixedMul(dx, viewcos) - FixedMul(dy, viewsin)) >> TILESHIFT;  // ahead (+) or behind
    int y = (FixedMul(dy, viewcos) + FixedMul(dx, viewsin)) >> TILESHIFT;  // right (+) or left
    // The limits are uneven because y + 15 must stay within columns 0 to 29.
    if (y >= 15) y = 14;
    if (y <= -15) y = -15;
    // Front and back sound alike. Folding before the upper limit lets one test cover both
    // directions.
    if (x < 0) x = -x;
    if (x >= 15) x = 14;
    leftchannel = lefttable[x][y + 15];
    rightchannel = righttable[x][y + 15];
}

void PlaySoundLocGlobal(int s, fixed gx, fixed gy) {
    SetSoundLoc(gx, gy);
    SD_PositionSound(leftchannel, rightchannel);
    const int r = SD_PlaySound(s);
    // Channel numbers come back one higher, so 1 means channel 0; other results leave the records
    // untouched.
    if (r <= 0 || r > MIXER_CHANNELS) return;

    // A digitized sound started on channel r - 1; it follows the view until the mixer reports
    // the channel finished. The lock keeps a sound that ends at once from staying marked.
    const int channel = r - 1;
    SDL_LockAudio();
    channelSoundPos[channel].gx = gx;
    channelSoundPos[channel].gy = gy;
    // Stored after the coordinates, so a newly marked channel already has its position.
    channelSoundPos[channel].inuse.store(Mix_Playing(channel) ? 1 : 0);
    SDL_UnlockAudio();
}

void PlaySoundLocTile(int s, int tx, int ty) { PlaySoundLocGlobal(s, TileCentre(tx), TileCentre(ty)); }

// The coordinates are copied at the start, so the sound stays there even if the actor moves on. ob
// must not be null.
void PlaySoundLocActor(int s, const objstruct *ob) { PlaySoundLocGlobal(s, ob->x, ob->y); }

void UpdateSoundLoc() {
    for (int channel = 0; channel < MIXER_CHANNELS; channel++) {
        if (!channelSoundPos[channel].inuse.load()) continue;
        // The source stays fixed; only the view has changed since the last pass.
        SetSoundLoc(channelSoundPos[channel].gx, channelSoundPos[channel].gy);
        SD_SetPosition(channel, leftchannel, rightchannel);
    }
}
