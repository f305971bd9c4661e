// Projectiles of both builds: their flight, the wall test, the rocket's smoke and explosion.

#include <cmath>
#include <cstdlib>

#include "act2.h"
#include "agent.h"
#include "draw.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "us.h"

// The rocket shows one of eight views by its own angle; smoke and explosion are front-only.
statestruct s_rocket = {1, SPR_ROCKET_1, 3, T_Projectile, A_Smoke, &s_rocket};
statestruct s_smoke1 = {0, SPR_SMOKE_1, 3, nullptr, nullptr, &s_smoke2};
statestruct s_smoke2 = {0, SPR_SMOKE_1 + 1, 3, nullptr, nullptr, &s_smoke3};
statestruct s_smoke3 = {0, SPR_SMOKE_1 + 2, 3, nullptr, nullptr, &s_smoke4};
statestruct s_smoke4 = {0, SPR_SMOKE_1 + 3, 3, nullptr, nullptr, nullptr};
statestruct s_boom1 = {0, SPR_BOOM_1, 6, nullptr, nullptr, &s_boom2};
statestruct s_boom2 = {0, SPR_BOOM_1 + 1, 6, nullptr, nullptr, &s_boom3};
statestruct s_boom3 = {0, SPR_BOOM_1 + 2, 6, nullptr, nullptr, nullptr};

int16_t AngleBetween(fixed fromx, fixed fromy, fixed tox, fixed toy) {
    const float deltax = float(tox - fromx);
    const float deltay = float(fromy - toy);
    float angle = std::atan2(deltay, deltax);
    if (angle < 0) angle = float(6.283185314 + angle);
    int degrees = int(angle / 6.283185314 * 360.0);
    // An angle a hair below zero rounds up to a whole turn, which is east again.
    if (degrees >= ANGLES) degrees -= ANGLES;
    return int16_t(degrees);
}

bool LaunchProjectile(objstruct *thrower, objclass_t cls, statestruct *state, int32_t speed,
                      int sound) {
    if (!objfreelist) return false;  // a full pool throws nothing; the thrower goes on
    GetNewActor();
    objstruct *p = newobj;
    p->state = state;
    p->tictimer = 1;
    p->x = thrower->x;
    p->y = thrower->y;
    p->tx = thrower->tx;
    p->ty = thrower->ty;
    p->objclass = cls;
    p->dir = dir_none;
    p->angle = AngleBetween(thrower->x, thrower->y, player->x, player->y);
    p->speed = speed;
    p->flags = FL_NOMARK;
    p->active = 1;
    PlaySoundLocActor(sound, p);
    return true;
}

// A projectile stops at any wall, door or block code within PROJSIZE of its centre; actors
// never stop it. Tiles beyond the grid count as walls.
bool ProjectileTryMove(objstruct *ob) {
    const int xl = (ob->x - PROJSIZE) >> TILESHIFT, xh = (ob->x + PROJSIZE) >> TILESHIFT;
    const int yl = (ob->y - PROJSIZE) >> TILESHIFT, yh = (ob->y + PROJSIZE) >> TILESHIFT;
    for (int y = yl; y <= yh; y++)
        for (int x = xl; x <= xh; x++) {
            if (!TileInGrid(x, y)) return false;
            if (CellIsCode(actorat[x][y])) return false;
        }
    return true;
}

static int ProjectileDamage(objclass_t cls) {
    switch (cls) {
    case cl_needle: return (US_RndT() >> 3) + 20;
    case cl_rocket:
    case cl_hrocket:
    case cl_spark: return (US_RndT() >> 3) + 30;
    case cl_fire: return US_RndT() >> 3;
    default: return 0;
    }
}

void T_Projectile(objstruct *ob) {
    const int32_t move = ob->speed * tics;
    const int angle = ob->angle;
    fixed deltax = FixedMul(move, costable[angle]);
    fixed deltay = -FixedMul(move, sintable[angle]);
    if (deltax > TILEUNIT) deltax = TILEUNIT;
    if (deltay > TILEUNIT) deltay = TILEUNIT;
    ob->x += deltax;
    ob->y += deltay;

    if (!ProjectileTryMove(ob)) {
        if (ob->objclass == cl_rocket) {
            PlaySoundLocActor(ROCKETHITSND, ob);
            NewState(ob, &s_boom1);
        } else {
            ob->state = nullptr;  // the needle or flame is spent
        }
        return;
    }

    if (std::abs(ob->x - player->x) < PROJHIT && std::abs(ob->y - player->y) < PROJHIT) {
        TakeDamage(ProjectileDamage(ob->objclass), ob);
        ob->state = nullptr;
        return;
    }

    ob->tx = uint16_t(ob->x >> TILESHIFT);
    ob->ty = uint16_t(ob->y >> TILESHIFT);
}

void A_Smoke(objstruct *ob) {
    if (!objfreelist) return;  // no puff while the pool is full
    GetNewActor();
    objstruct *puff = newobj;
    puff->state = &s_smoke1;
    puff->tictimer = 6;
    puff->x = ob->x;
    puff->y = ob->y;
    puff->tx = ob->tx;
    puff->ty = ob->ty;
    puff->objclass = cl_inert;
    puff->active = 1;
    puff->flags = FL_NOMARK;
}
