// Stand-in for the player; replaced by the agent module.

#include "agent.h"

#include "act1.h"
#include "ca.h"

int32_t facetimes;
objstruct *LastAttacker;

void SpawnPlayer(int tilex, int tiley, int dir) {
    player->active = 1;
    player->objclass = cl_player;
    player->tx = uint16_t(tilex);
    player->ty = uint16_t(tiley);
    player->x = TileCentre(tilex);
    player->y = TileCentre(tiley);
    player->angle = int16_t((1 - dir) * 90 < 0 ? (1 - dir) * 90 + 360 : (1 - dir) * 90);
    player->flags = FL_NOMARK;
    player->area = uint8_t((mapsegs[0][tiley * MAPSIZE + tilex] & 0xFF) - AREABASE);
    InitAreas();
}
