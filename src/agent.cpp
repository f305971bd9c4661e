// The player: spawning, turning and walking with collision, the use key, the victory turn.

#include "agent.h"

#include "act1.h"
#include "act2.h"
#include "ca.h"
#include "game.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"

int32_t thrustspeed;
int16_t anglefrac;
uint16_t plux, pluy;
bool noclip;

statestruct s_player = {0, 0, 0, T_Player, nullptr, nullptr};
statestruct s_attack = {0, 0, 0, T_Attack, nullptr, nullptr};

const atkinf attackinfo[NUMWEAPONS][14] = {
    {{6, 0, 1}, {6, 2, 2}, {6, 0, 3}, {6, -1, 4}},
    {{6, 0, 1}, {6, 1, 2}, {6, 0, 3}, {6, -1, 4}},
    {{6, 0, 1}, {6, 1, 2}, {6, 3, 3}, {6, -1, 4}},
    {{6, 0, 1}, {6, 1, 2}, {6, 4, 3}, {6, -1, 4}},
};

static constexpr int32_t MAXTHRUST = 0xAFFF;  // one step never carries the square past a tile
static constexpr fixed MINACTORDIST = 0x10000;
static constexpr int32_t STRAFESPEED = 5250, RUNSTRAFESPEED = 10500;
static constexpr word PUSHABLETILE = 98;  // object plane: a push wall
static constexpr word EXITTILE = 99;      // object plane: the victory trigger
static constexpr byte ELEVATORTILE = 21;  // the exit switch; 22 once thrown
static constexpr word SECRETEXITFLOOR = AREABASE;  // floor code under the player for the secret exit

static int WrapAngle(int angle) {
    if (angle >= ANGLES) angle -= ANGLES;
    if (angle < 0) angle += ANGLES;
    return angle;
}

static word PlaneWord(int plane, int x, int y) { return mapsegs[plane][y * MAPSIZE + x]; }

// ---------------------------------------------------------------------------------------------
// Spawning
// ---------------------------------------------------------------------------------------------

void SpawnPlayer(int tilex, int tiley, int dir) {
    player->active = 1;
    player->objclass = cl_player;
    player->tx = uint16_t(tilex);
    player->ty = uint16_t(tiley);
    player->area = uint8_t(PlaneWord(0, tilex, tiley) & 0xFF);
    player->x = TileCentre(tilex);
    player->y = TileCentre(tiley);
    player->state = &s_player;
    int angle = (1 - dir) * 90;
    if (angle < 0) angle += ANGLES;
    player->angle = int16_t(angle);
    player->flags = FL_NOMARK;
    Thrust(0, 0);  // settles the tile and the area number
    InitAreas();
}

// ---------------------------------------------------------------------------------------------
// Collision
// ---------------------------------------------------------------------------------------------

// True while the part of the moving push wall's tile that the wall still covers is clear of
// the player's square at (x, y).
static bool BesidePushWall(int tilex, int tiley, fixed x, fixed y) {
    const int32_t p = pwallpos;
    switch (pwalldir) {
    case 0: return tiley * TILEUNIT + (63 - p) * 1024 < y - PLAYERRADIUS;
    case 1: return x + PLAYERRADIUS < tilex * TILEUNIT + p * 1024;
    case 2: return y + PLAYERRADIUS < tiley * TILEUNIT + p * 1024;
    case 3: return tilex * TILEUNIT + (63 - p) * 1024 < x - PLAYERRADIUS;
    default: return true;
    }
}

bool TryMove(objstruct *ob) {
    int xl = (ob->x - PLAYERRADIUS) >> TILESHIFT;
    int yl = (ob->y - PLAYERRADIUS) >> TILESHIFT;
    int xh = (ob->x + PLAYERRADIUS) >> TILESHIFT;
    int yh = (ob->y + PLAYERRADIUS) >> TILESHIFT;

    for (int y = yl; y <= yh; y++)
        for (int x = xl; x <= xh; x++) {
            if (!TileInGrid(x, y)) return false;  // nothing walks off the map
            const objstruct *check = actorat[x][y];
            if (!CellIsCode(check)) continue;
            const bool movingWall = tilemap[x][y] == PWALLMARK && x == pwallx && y == pwally;
            if (!movingWall || !BesidePushWall(x, y, ob->x, ob->y)) return false;
        }

    // Living actors keep the player a tile away; corpses are walked over.
    xl = xl - 1 < 0 ? 0 : xl - 1;
    yl = yl - 1 < 0 ? 0 : yl - 1;
    xh = xh + 1 >= MAPSIZE ? MAPSIZE - 1 : xh + 1;
    yh = yh + 1 >= MAPSIZE ? MAPSIZE - 1 : yh + 1;
    for (int y = yl; y <= yh; y++)
        for (int x = xl; x <= xh; x++) {
            const objstruct *check = actorat[x][y];
            if (!CellIsActor(check) || check == player || !(check->flags & FL_HITTABLE)) continue;
            const fixed dx = ob->x - check->x, dy = ob->y - check->y;
            if (dx >= -MINACTORDIST && dx <= MINACTORDIST && dy >= -MINACTORDIST &&
                dy <= MINACTORDIST)
                return false;
        }
    return true;
}

void ClipMove(objstruct *ob, int32_t xmove, int32_t ymove) {
    const fixed basex = ob->x, basey = ob->y;
    ob->x = basex + xmove;
    ob->y = basey + ymove;
    if (TryMove(ob)) return;

    if (noclip && ob->x > 2 * TILEUNIT && ob->y > 2 * TILEUNIT &&
        ob->x < (MAPSIZE - 1) * TILEUNIT && ob->y < (MAPSIZE - 1) * TILEUNIT)
        return;

    if (!SD_SoundPlaying()) SD_PlaySound(WALLBUMPSND);

    // Slide along the obstacle: keep whichever axis is free.
    ob->x = basex + xmove;
    ob->y = basey;
    if (TryMove(ob)) return;
    ob->x = basex;
    ob->y = basey + ymove;
    if (TryMove(ob)) return;
    ob->x = basex;
    ob->y = basey;
}

// ---------------------------------------------------------------------------------------------
// Movement
// ---------------------------------------------------------------------------------------------

// The product demos were recorded with: sign and magnitude apart, a table value of 1.0 taken
// as 0xFFFF, truncated instead of rounded.
static int32_t DemoMul(int32_t speed, int32_t trig) {
    bool negative = false;
    uint32_t t = uint32_t(trig);
    if (trig < 0) {
        negative = true;
        t = uint32_t(-int64_t(trig));
    }
    if (t == 0x10000) t = 0xFFFF;
    uint32_t s = uint32_t(speed);
    if (speed < 0) {
        negative = !negative;
        s = uint32_t(-int64_t(speed));
    }
    const int32_t magnitude = int32_t((uint64_t(s) * t) >> 16);
    return negative ? -magnitude : magnitude;
}

void Thrust(int angle, int32_t speed) {
    if (BUILD_A) {
        thrustspeed += speed;
    } else if (speed) {
        thrustspeed += speed;
        funnyticount = 0;  // any movement counts as activity for the idle face
    }
    if (speed > MAXTHRUST) speed = MAXTHRUST;

    int32_t xmove, ymove;
    if (demoplayback || demorecord) {
        xmove = DemoMul(speed, costable[angle]);
        ymove = -DemoMul(speed, sintable[angle]);
    } else {
        xmove = FixedMul(speed, costable[angle]);
        ymove = -FixedMul(speed, sintable[angle]);
    }
    ClipMove(player, xmove, ymove);

    player->tx = uint16_t(player->x >> TILESHIFT);
    player->ty = uint16_t(player->y >> TILESHIFT);
    player->area = uint8_t((PlaneWord(0, player->tx, player->ty) & 0xFF) - AREABASE);

    if (PlaneWord(1, player->tx, player->ty) == EXITTILE) VictoryTile();
}

void ControlMovement(objstruct *ob) {
    thrustspeed = 0;
    const int32_t strafe = tics * (buttonstate[btn_run] ? RUNSTRAFESPEED : STRAFESPEED);
    if (buttonstate[btn_strafeleft]) Thrust(WrapAngle(ob->angle + ANGLES / 4), strafe);
    if (buttonstate[btn_straferight]) Thrust(WrapAngle(ob->angle - ANGLES / 4), strafe);

    if (buttonstate[btn_strafe]) {
        if (controlx > 0)
            Thrust(WrapAngle(ob->angle - ANGLES / 4), controlx * 150);
        else if (controlx < 0)
            Thrust(WrapAngle(ob->angle + ANGLES / 4), -controlx * 150);
    } else {
        // Turning input carries its remainder, so slow turns still add up to whole degrees.
        const int16_t s = int16_t(anglefrac + controlx);
        const int16_t q = int16_t(s / 20);
        anglefrac = int16_t(s - q * 20);
        ob->angle = int16_t(WrapAngle(ob->angle - q));
    }

    if (controly < 0)
        Thrust(ob->angle, -controly * 150);
    else if (controly > 0)
        Thrust(WrapAngle(ob->angle + ANGLES / 2), controly * 100);
}

void T_Player(objstruct *ob) {
    if (gamestate.victory) {
        VictorySpin();
        return;
    }
    UpdateFace();
    CheckWeaponChange();
    if (buttonstate[btn_use]) Cmd_Use();

    if (buttonstate[btn_fire] && !buttonheld[btn_fire]) {
        buttonheld[btn_fire] = true;  // a long press starts one attack only
        gamestate.gunframe = 0;
        player->state = &s_attack;
        gamestate.atkframe = 0;
        gamestate.atkcount = attackinfo[gamestate.weapon][0].tics;
        gamestate.gunframe = attackinfo[gamestate.weapon][0].frame;
    }

    ControlMovement(ob);
    if (gamestate.victory) return;
    plux = uint16_t(player->x >> 8);
    pluy = uint16_t(player->y >> 8);
    player->tx = uint16_t(player->x >> TILESHIFT);
    player->ty = uint16_t(player->y >> TILESHIFT);
}

// ---------------------------------------------------------------------------------------------
// The use key
// ---------------------------------------------------------------------------------------------

void Cmd_Use() {
    int checkx = player->tx, checky = player->ty, dir;
    bool switchok;  // the exit switch works only when faced from the east or the west
    const int angle = player->angle;
    if (angle < 45 || angle > 315) {
        checkx++;
        dir = 1;
        switchok = true;
    } else if (angle < 135) {
        checky--;
        dir = 0;
        switchok = false;
    } else if (angle < 225) {
        checkx--;
        dir = 3;
        switchok = true;
    } else {
        checky++;
        dir = 2;
        switchok = false;
    }

    if (!TileInGrid(checkx, checky)) {
        SD_PlaySound(NOUSESND);
        return;
    }

    const byte tile = tilemap[checkx][checky];
    if (PlaneWord(1, checkx, checky) == PUSHABLETILE) {
        PushWall(checkx, checky, dir);  // repeats while the key is down are ignored there
        return;
    }
    if (buttonheld[btn_use]) {
        SD_PlaySound(NOUSESND);
        return;
    }
    if (tile == ELEVATORTILE && switchok) {
        buttonheld[btn_use] = true;
        tilemap[checkx][checky]++;
        playstate = PlaneWord(0, player->tx, player->ty) == SECRETEXITFLOOR ? exit_secretlevel
                                                                            : exit_completed;
        SD_PlaySound(ELEVATORSND);
        SD_WaitSoundDone();
    } else if (tile & DOORBIT) {
        buttonheld[btn_use] = true;
        OperateDoor(tile & ~DOORBIT);
    } else {
        SD_PlaySound(NOUSESND);
    }
}

// ---------------------------------------------------------------------------------------------
// Victory
// ---------------------------------------------------------------------------------------------

// Build B has no runner: its victory tile only starts the turn.
void VictoryTile() {
#if BUILD_A
    SpawnTavoVictory();
#endif
    gamestate.victory = 1;
}

void VictorySpin() {
    if (player->angle > 270) {
        player->angle = int16_t(player->angle - tics * 3);
        if (player->angle < 270) player->angle = 270;
    } else if (player->angle < 270) {
        player->angle = int16_t(player->angle + tics * 3);
        if (player->angle > 270) player->angle = 270;
    }
    // Back away north from where the sequence began.
    const fixed target = (player->ty - 5) * TILEUNIT - 0x3000;
    if (player->y > target) {
        player->y -= tics * 4096;
        if (player->y < target) player->y = target;
    }
}
