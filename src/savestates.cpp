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

// The bosses, their missiles and the victory run; states added later go at the end of their
// build's list.
#if BUILD_A
#define LATER_STATES \
    X(bossstand) X(bosschase1) X(bosschase1s) X(bosschase2) X(bosschase3) X(bosschase3s) \
    X(bosschase4) X(bossshoot1) X(bossshoot2) X(bossshoot3) X(bossshoot4) X(bossshoot5) \
    X(bossshoot6) X(bossshoot7) X(bossshoot8) X(bossdie1) X(bossdie2) X(bossdie3) X(bossdie4) \
    X(ondrithstand) X(ondrithchase1) X(ondrithchase1s) X(ondrithchase2) X(ondrithchase3) \
    X(ondrithchase3s) X(ondrithchase4) X(ondrithshoot1) X(ondrithshoot2) X(ondrithshoot3) \
    X(ondrithshoot4) X(ondrithshoot5) X(ondrithshoot6) X(ondrithshoot7) X(ondrithshoot8) \
    X(ondrithdie1) X(ondrithdie2) X(ondrithdie3) X(ondrithdie4) X(armorstand) X(armorchase1) \
    X(armorchase1s) X(armorchase2) X(armorchase3) X(armorchase3s) X(armorchase4) X(armorshoot1) \
    X(armorshoot2) X(armorshoot3) X(armorshoot4) X(armorshoot5) X(armorshoot6) X(armordie1) \
    X(armordie2) X(armordie3) X(armordie4) X(vargothchase1) X(vargothchase1s) X(vargothchase2) \
    X(vargothchase3) X(vargothchase3s) X(vargothchase4) X(vargothshoot1) X(vargothshoot2) \
    X(vargothshoot3) X(vargothshoot4) X(vargothshoot5) X(vargothshoot6) X(vargothdeathcam) \
    X(vargothdie1) X(vargothdie2) X(vargothdie3) X(vargothdie4) X(vargothdie5) X(vargothdie6) \
    X(vargothdie7) X(vargothdie8) X(vargothdie9) X(vargothdie10) X(morlunestand) \
    X(morlunechase1) X(morlunechase1s) X(morlunechase2) X(morlunechase3) X(morlunechase3s) \
    X(morlunechase4) X(morluneshoot1) X(morluneshoot2) X(morlunedeathcam) X(morlunedie1) \
    X(morlunedie2) X(morlunedie3) X(morlunedie4) X(morlunedie5) X(morlunedie6) X(venomstand) \
    X(venomchase1) X(venomchase1s) X(venomchase2) X(venomchase3) X(venomchase3s) X(venomchase4) \
    X(venomshoot1) X(venomshoot2) X(venomdeathcam) X(venomdie1) X(venomdie2) X(venomdie3) \
    X(venomdie4) X(venomdie5) X(venomdie6) X(bulkstand) X(bulkchase1) X(bulkchase1s) \
    X(bulkchase2) X(bulkchase3) X(bulkchase3s) X(bulkchase4) X(bulkshoot1) X(bulkshoot2) \
    X(bulkshoot3) X(bulkshoot4) X(bulkshoot5) X(bulkshoot6) X(bulkdeathcam) X(bulkdie1) \
    X(bulkdie2) X(bulkdie3) X(bulkdie4) X(bulkdie5) X(bulkdie6) X(decoystand) X(decoychase1) \
    X(decoychase1s) X(decoychase2) X(decoychase3) X(decoychase3s) X(decoychase4) X(decoyshoot1) \
    X(decoyshoot2) X(decoyshoot3) X(decoyshoot4) X(decoyshoot5) X(decoyshoot6) X(decoyshoot7) \
    X(decoyshoot8) X(decoyshoot9) X(decoydie1) X(decoydie2) X(decoydie3) X(decoydie4) \
    X(decoydie5) X(decoydie6) X(needle1) X(needle2) X(needle3) X(needle4) X(zurvochase1) \
    X(zurvochase2) X(sevlechase1) X(sevlechase2) X(yandrochase1) X(yandrochase2) X(quarnchase1) \
    X(quarnchase2) X(tavorun1) X(tavorun1s) X(tavorun2) X(tavorun3) X(tavorun3s) X(tavorun4) \
    X(tavojump1) X(tavojump2) X(tavojump3) X(tavojump4)
#else
#define LATER_STATES
#endif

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
