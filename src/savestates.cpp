// The table of every state record of the build, which gives each state its code in saved games.
//
// A saved game names an actor's state by its place in this table, 20 for each place, counted
// from s_player for the player's record and from s_grdstand for every other actor; the rocket,
// smoke and explosion states come before s_grdstand and get negative codes. Saves already written
// keep their meaning only while the places stay: a new state is added at the end of its build's
// list, never in between, and no state is ever taken out of the middle.

#include "act2.h"
#include "agent.h"
#include "savegame.h"

#define WALKER(p)                                                                                 \
    X(p##stand) X(p##path1) X(p##path1s) X(p##path2) X(p##path3) X(p##path3s) X(p##path4)         \
    X(p##pain) X(p##pain1) X(p##chase1) X(p##chase1s) X(p##chase2) X(p##chase3) X(p##chase3s)     \
    X(p##chase4)

// The player's states, then the projectiles that lie before the guard.
#if BUILD_A
#define PLAYER_STATES X(player) X(attack) X(deathcam)
#define PROJECTILE_STATES                                                                          \
    X(smoke1) X(smoke2) X(smoke3) X(smoke4) X(rocket) X(boom1) X(boom2) X(boom3) X(fire1) X(fire2)
#else
#define PLAYER_STATES X(player) X(attack)
#define PROJECTILE_STATES                                                                          \
    X(smoke1) X(smoke2) X(smoke3) X(smoke4) X(rocket) X(boom1) X(boom2) X(boom3) X(hrocket)       \
    X(hsmoke1) X(hsmoke2) X(hsmoke3) X(hsmoke4) X(hboom1) X(hboom2) X(hboom3)
#endif

// The standard enemies, from the guard on.
#define ENEMY_STATES                                                                               \
    WALKER(grd) X(grdshoot1) X(grdshoot2) X(grdshoot3) X(grddie1) X(grddie2) X(grddie3) X(grddie4) \
    WALKER(ofc) X(ofcshoot1) X(ofcshoot2) X(ofcshoot3) X(ofcdie1) X(ofcdie2) X(ofcdie3)           \
    X(ofcdie4) X(ofcdie5)                                                                          \
    WALKER(trp) X(trpshoot1) X(trpshoot2) X(trpshoot3) X(trpshoot4) X(trpshoot5) X(trpshoot6)     \
    X(trpshoot7) X(trpshoot8) X(trpshoot9) X(trpdie1) X(trpdie2) X(trpdie3) X(trpdie4)             \
    WALKER(mut) X(mutshoot1) X(mutshoot2) X(mutshoot3) X(mutshoot4) X(mutdie1) X(mutdie2)          \
    X(mutdie3) X(mutdie4) X(mutdie5)                                                               \
    X(dogpath1) X(dogpath1s) X(dogpath2) X(dogpath3) X(dogpath3s) X(dogpath4) X(dogjump1)         \
    X(dogjump2) X(dogjump3) X(dogjump4) X(dogjump5) X(dogchase1) X(dogchase1s) X(dogchase2)        \
    X(dogchase3) X(dogchase3s) X(dogchase4) X(dogdie1) X(dogdie2) X(dogdie3) X(dogdead)

// States added later go at the end of this list.
#define LATER_STATES

#define ALL_STATES PLAYER_STATES PROJECTILE_STATES ENEMY_STATES LATER_STATES

#define X(name) extern statestruct s_##name;
ALL_STATES
#undef X

#define X(name) &s_##name,
statestruct *const savestates[] = {ALL_STATES};
#undef X
const int numsavestates = int(sizeof savestates / sizeof savestates[0]);

static int StateIndex(const statestruct *state) {
    for (int i = 0; i < numsavestates; i++)
        if (savestates[i] == state) return i;
    return -1;
}

// The player's states are the ones before the projectiles.
#define X(name) +1
static constexpr int NUMPLAYERSTATES = 0 PLAYER_STATES;
#undef X

static int ReferenceIndex(bool isplayer) {
    static const int player = StateIndex(&s_player), guard = StateIndex(&s_grdstand);
    return isplayer ? player : guard;
}

static bool IsPlayerState(int index) { return index >= 0 && index < NUMPLAYERSTATES; }

int32_t StateCode(const statestruct *state, bool isplayer) {
    const int index = StateIndex(state);
    if (index < 0 || IsPlayerState(index) != isplayer) return NOSTATECODE;
    return 20 * (index - ReferenceIndex(isplayer));
}

statestruct *StateFromCode(int32_t code, bool isplayer) {
    if (code % 20 != 0) return nullptr;
    const int64_t index = int64_t(code / 20) + ReferenceIndex(isplayer);
    if (index < 0 || index >= numsavestates || IsPlayerState(int(index)) != isplayer) return nullptr;
    return savestates[index];
}
