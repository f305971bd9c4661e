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

#if BUILD_B
extern statestruct s_hsmoke2, s_hsmoke3, s_hsmoke4, s_hboom2, s_hboom3, s_spark2, s_spark3, s_spark4;
// The heavy rocket, with its own smoke and a larger explosion; the spark spins as it flies.
statestruct s_hrocket = {1, SPR_HROCKET_1, 3, T_Projectile, A_Smoke, &s_hrocket};
statestruct s_hsmoke1 = {0, SPR_HSMOKE_1, 3, nullptr, nullptr, &s_hsmoke2};
statestruct s_hsmoke2 = {0, SPR_HSMOKE_1 + 1, 3, nullptr, nullptr, &s_hsmoke3};
statestruct s_hsmoke3 = {0, SPR_HSMOKE_1 + 2, 3, nullptr, nullptr, &s_hsmoke4};
statestruct s_hsmoke4 = {0, SPR_HSMOKE_1 + 3, 3, nullptr, nullptr, nullptr};
statestruct s_hboom1 = {0, SPR_HBOOM_1, 6, nullptr, nullptr, &s_hboom2};
statestruct s_hboom2 = {0, SPR_HBOOM_1 + 1, 6, nullptr, nullptr, &s_hboom3};
statestruct s_hboom3 = {0, SPR_HBOOM_1 + 2, 6, nullptr, nullptr, nullptr};
statestruct s_spark1 = {0, SPR_SPARK1, 6, T_Projectile, nullptr, &s_spark2};
statestruct s_spark2 = {0, SPR_SPARK2, 6, T_Projectile, nullptr, &s_spark3};
statestruct s_spark3 = {0, SPR_SPARK3, 6, T_Projectile, nullptr, &s_spark4};
statestruct s_spark4 = {0, SPR_SPARK4, 6, T_Projectile, nullptr, &s_spark1};
#endif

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

// A new active record where `at` stands, of the class, in the state for `tictimer` tics and
// marking no tile; null while the pool is full.
static objstruct *SpawnWhere(const objstruct *at, objclass_t cls, statestruct *state, int tictimer) {
    if (!objfreelist) return nullptr;
    GetNewActor();
    objstruct *p = newobj;
    p->state = state;
    p->tictimer = int16_t(tictimer);
    p->x = at->x;
    p->y = at->y;
    p->tx = at->tx;
    p->ty = at->ty;
    p->objclass = cls;
    p->flags = FL_NOMARK;
    p->active = 1;
    return p;
}

objstruct *LaunchProjectile(objstruct *thrower, objclass_t cls, statestruct *state, int32_t speed,
                            int sound) {
    objstruct *p = SpawnWhere(thrower, cls, state, 1);
    if (!p) return nullptr;  // a full pool throws nothing; the thrower goes on
    p->dir = dir_none;
    p->angle = AngleBetween(thrower->x, thrower->y, player->x, player->y);
    p->speed = speed;
    PlaySoundLocActor(sound, p);
    return p;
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
#if BUILD_B
        } else if (ob->objclass == cl_hrocket) {
            PlaySoundLocActor(ROCKETHITSND, ob);
            NewState(ob, &s_hboom1);
#endif
        } else {
            ob->state = nullptr;  // the needle, flame or spark is spent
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

// A puff of smoke where the rocket flies; none while the pool is full.
void A_Smoke(objstruct *ob) {
#if BUILD_B
    SpawnWhere(ob, cl_inert, ob->objclass == cl_hrocket ? &s_hsmoke1 : &s_smoke1, 6);
#else
    SpawnWhere(ob, cl_inert, &s_smoke1, 6);
#endif
}
