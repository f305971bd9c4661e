// Build B's bosses: the spectre that rises again, the two chain-gun bosses, the rocket thrower,
// the heavy-rocket gunner and the final boss with his sparks, whose fall ends the game.

#include "variant.h"

#if BUILD_B

#include <cstdlib>

#include "act1.h"
#include "act2.h"
#include "act2_boss_states.h"
#include "agent.h"
#include "game.h"
#include "numbers.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "state_ai.h"
#include "us.h"

namespace {

constexpr int32_t SPDSPECTRE = 800, SPDHERALD = 1536, SPDDOVAR = 1536, SPDBRUTE = 3000,
                  SPDKRELL = 2048, SPDREAVER = 2048;  // paces once the player is noticed
constexpr int32_t ROCKETSPEED = 0x2000;
constexpr int SPREAD = 4;            // degrees each heavy rocket of a burst turns off the aim
constexpr int BRUTEREACH = 2;        // within this many tiles the brute hurts more
constexpr int BRUTEEXTRA = 10;

}  // namespace

// ---------------------------------------------------------------------------------------------
// State tables
// ---------------------------------------------------------------------------------------------

// The spectre floats at the player; shot down it lies 300 tics, then tries every 10 tics to
// rise where it fell.
extern statestruct s_spectrewait2, s_spectrewait3, s_spectrewait4, s_spectrechase2,
    s_spectrechase3, s_spectrechase4, s_spectredie2, s_spectredie3;
statestruct s_spectrewait1 = {0, SPR_SPECTRE_W1, 10, T_Stand, nullptr, &s_spectrewait2};
statestruct s_spectrewait2 = {0, SPR_SPECTRE_W2, 10, T_Stand, nullptr, &s_spectrewait3};
statestruct s_spectrewait3 = {0, SPR_SPECTRE_W3, 10, T_Stand, nullptr, &s_spectrewait4};
statestruct s_spectrewait4 = {0, SPR_SPECTRE_W4, 10, T_Stand, nullptr, &s_spectrewait1};
statestruct s_spectrechase1 = {0, SPR_SPECTRE_W1, 10, T_Ghosts, nullptr, &s_spectrechase2};
statestruct s_spectrechase2 = {0, SPR_SPECTRE_W2, 10, T_Ghosts, nullptr, &s_spectrechase3};
statestruct s_spectrechase3 = {0, SPR_SPECTRE_W3, 10, T_Ghosts, nullptr, &s_spectrechase4};
statestruct s_spectrechase4 = {0, SPR_SPECTRE_W4, 10, T_Ghosts, nullptr, &s_spectrechase1};
statestruct s_spectredie1 = {0, SPR_SPECTRE_DIE1, 10, nullptr, nullptr, &s_spectredie2};
statestruct s_spectredie2 = {0, SPR_SPECTRE_DIE2, 10, nullptr, nullptr, &s_spectredie3};
statestruct s_spectredie3 = {0, SPR_SPECTRE_DIE3, 10, nullptr, nullptr, &s_spectredie4};
statestruct s_spectredie4 = {0, SPR_SPECTRE_DEAD, 300, nullptr, nullptr, &s_spectrewake};
statestruct s_spectrewake = {0, SPR_SPECTRE_DEAD, 10, nullptr, A_Dormant, &s_spectrewake};

// Dovar: a chain-gun burst of six; the scream state is held while the voice plays.
CHASE_STATES(dovar, SPR_DOVAR_W1, T_Chase)
GUNNER_BURST(dovar, SPR_DOVAR_SHOOT1)
extern statestruct s_dovardie1, s_dovardie2, s_dovardie3;
statestruct s_dovardie0 = {0, SPR_DOVAR_W1, 1, nullptr, A_DeathScream, &s_dovardie01};
statestruct s_dovardie01 = {0, SPR_DOVAR_W1, 1, nullptr, nullptr, &s_dovardie1};
statestruct s_dovardie1 = {0, SPR_DOVAR_DIE1, 15, nullptr, nullptr, &s_dovardie2};
statestruct s_dovardie2 = {0, SPR_DOVAR_DIE2, 15, nullptr, nullptr, &s_dovardie3};
statestruct s_dovardie3 = {0, SPR_DOVAR_DIE3, 15, nullptr, nullptr, &s_dovardie4};
statestruct s_dovardie4 = {0, SPR_DOVAR_DEAD, 0, nullptr, nullptr, &s_dovardie4};

// The brute: five heavy shots that hurt more at close quarters.
CHASE_STATES(brute, SPR_BRUTE_W1, T_Chase)
extern statestruct s_bruteshoot2, s_bruteshoot3, s_bruteshoot4, s_bruteshoot5, s_bruteshoot6,
    s_bruteshoot7, s_brutedie1, s_brutedie2, s_brutedie3, s_brutedie4;
statestruct s_bruteshoot1 = {0, SPR_BRUTE_SHOOT1, 30, nullptr, nullptr, &s_bruteshoot2};
statestruct s_bruteshoot2 = {0, SPR_BRUTE_SHOOT2, 12, nullptr, T_BruteShoot, &s_bruteshoot3};
statestruct s_bruteshoot3 = {0, SPR_BRUTE_SHOOT3, 12, nullptr, T_BruteShoot, &s_bruteshoot4};
statestruct s_bruteshoot4 = {0, SPR_BRUTE_SHOOT4, 12, nullptr, T_BruteShoot, &s_bruteshoot5};
statestruct s_bruteshoot5 = {0, SPR_BRUTE_SHOOT3, 12, nullptr, T_BruteShoot, &s_bruteshoot6};
statestruct s_bruteshoot6 = {0, SPR_BRUTE_SHOOT2, 12, nullptr, T_BruteShoot, &s_bruteshoot7};
statestruct s_bruteshoot7 = {0, SPR_BRUTE_SHOOT1, 12, nullptr, nullptr, &s_brutechase1};
statestruct s_brutedie0 = {0, SPR_BRUTE_W1, 1, nullptr, A_DeathScream, &s_brutedie01};
statestruct s_brutedie01 = {0, SPR_BRUTE_W1, 1, nullptr, nullptr, &s_brutedie1};
statestruct s_brutedie1 = {0, SPR_BRUTE_DIE1, 15, nullptr, nullptr, &s_brutedie2};
statestruct s_brutedie2 = {0, SPR_BRUTE_DIE2, 15, nullptr, nullptr, &s_brutedie3};
statestruct s_brutedie3 = {0, SPR_BRUTE_DIE3, 15, nullptr, nullptr, &s_brutedie4};
statestruct s_brutedie4 = {0, SPR_BRUTE_DIE4, 15, nullptr, nullptr, &s_brutedie5};
statestruct s_brutedie5 = {0, SPR_BRUTE_DEAD, 0, nullptr, nullptr, &s_brutedie5};

// Krell: a rocket, then four chain-gun shots. Nothing enters the replay state of this build.
CHASE_STATES(krell, SPR_KRELL_W1, T_Krell)
extern statestruct s_krellshoot2, s_krellshoot3, s_krellshoot4, s_krellshoot5, s_krellshoot6,
    s_krelldie3, s_krelldie4, s_krelldie5;
statestruct s_krellshoot1 = {0, SPR_KRELL_SHOOT1, 30, nullptr, nullptr, &s_krellshoot2};
statestruct s_krellshoot2 = {0, SPR_KRELL_SHOOT2, 10, nullptr, T_Launch, &s_krellshoot3};
statestruct s_krellshoot3 = {0, SPR_KRELL_SHOOT3, 10, nullptr, T_Shoot, &s_krellshoot4};
statestruct s_krellshoot4 = {0, SPR_KRELL_SHOOT4, 10, nullptr, T_Shoot, &s_krellshoot5};
statestruct s_krellshoot5 = {0, SPR_KRELL_SHOOT3, 10, nullptr, T_Shoot, &s_krellshoot6};
statestruct s_krellshoot6 = {0, SPR_KRELL_SHOOT4, 10, nullptr, T_Shoot, &s_krellchase1};
statestruct s_krelldeathcam = {0, SPR_KRELL_W1, 1, nullptr, nullptr, &s_krelldie1};
statestruct s_krelldie1 = {0, SPR_KRELL_W1, 1, nullptr, A_DeathScream, &s_krelldie2};
statestruct s_krelldie2 = {0, SPR_KRELL_W1, 10, nullptr, nullptr, &s_krelldie3};
statestruct s_krelldie3 = {0, SPR_KRELL_DIE1, 10, nullptr, nullptr, &s_krelldie4};
statestruct s_krelldie4 = {0, SPR_KRELL_DIE2, 10, nullptr, nullptr, &s_krelldie5};
statestruct s_krelldie5 = {0, SPR_KRELL_DIE3, 10, nullptr, nullptr, &s_krelldie6};
statestruct s_krelldie6 = {0, SPR_KRELL_DEAD, 20, nullptr, nullptr, &s_krelldie6};

// The reaver: gun and heavy rocket to one side, gun, gun and heavy rocket to the other, gun.
CHASE_STATES(reaver, SPR_REAVER_W1, T_Krell)
extern statestruct s_reavershoot3, s_reavershoot5, s_reaverdie3, s_reaverdie4, s_reaverdie5,
    s_reaverdie6, s_reaverdie7, s_reaverdie8;
statestruct s_reavershoot1 = {0, SPR_REAVER_SHOOT1, 30, nullptr, nullptr, &s_reavershoot2};
statestruct s_reavershoot2 = {0, SPR_REAVER_SHOOT2, 10, nullptr, T_Launch, &s_reavershoot3};
statestruct s_reavershoot3 = {0, SPR_REAVER_SHOOT4, 10, nullptr, T_Shoot, &s_reavershoot4};
statestruct s_reavershoot4 = {0, SPR_REAVER_SHOOT3, 10, nullptr, T_Launch, &s_reavershoot5};
statestruct s_reavershoot5 = {0, SPR_REAVER_SHOOT4, 10, nullptr, T_Shoot, &s_reaverchase1};
statestruct s_reaverdeathcam = {0, SPR_REAVER_W1, 1, nullptr, nullptr, &s_reaverdie1};
statestruct s_reaverdie1 = {0, SPR_REAVER_W1, 1, nullptr, A_DeathScream, &s_reaverdie2};
statestruct s_reaverdie2 = {0, SPR_REAVER_W1, 10, nullptr, nullptr, &s_reaverdie3};
statestruct s_reaverdie3 = {0, SPR_REAVER_DIE1, 10, nullptr, nullptr, &s_reaverdie4};
statestruct s_reaverdie4 = {0, SPR_REAVER_DIE2, 10, nullptr, nullptr, &s_reaverdie5};
statestruct s_reaverdie5 = {0, SPR_REAVER_DIE3, 10, nullptr, nullptr, &s_reaverdie6};
statestruct s_reaverdie6 = {0, SPR_REAVER_DIE4, 10, nullptr, nullptr, &s_reaverdie7};
statestruct s_reaverdie7 = {0, SPR_REAVER_DIE5, 10, nullptr, nullptr, &s_reaverdie8};
statestruct s_reaverdie8 = {0, SPR_REAVER_DIE6, 10, nullptr, nullptr, &s_reaverdie9};
statestruct s_reaverdie9 = {0, SPR_REAVER_DEAD, 0, nullptr, nullptr, &s_reaverdie9};

// The herald: sparks one after another until A_Relaunch breaks off, then, after the third,
// he stands out of breath; his dead frame ends the game.
CHASE_STATES(herald, SPR_HERALD_W1, T_Krell)
extern statestruct s_heraldtired3, s_heraldtired4, s_heraldtired5, s_heraldtired6, s_heralddie2,
    s_heralddie3,
    s_heralddie4, s_heralddie5, s_heralddie6, s_heralddie7, s_heralddie8;
statestruct s_heraldshoot1 = {0, SPR_HERALD_SHOOT1, 10, nullptr, A_StartAttack, &s_heraldshoot2};
statestruct s_heraldshoot2 = {0, SPR_HERALD_SHOOT2, 20, nullptr, T_Launch, &s_heraldshoot3};
statestruct s_heraldshoot3 = {0, SPR_HERALD_SHOOT1, 10, nullptr, A_Relaunch, &s_heraldshoot2};
statestruct s_heraldtired = {0, SPR_HERALD_TIRED1, 40, nullptr, A_Breathing, &s_heraldtired2};
statestruct s_heraldtired2 = {0, SPR_HERALD_TIRED2, 40, nullptr, nullptr, &s_heraldtired3};
statestruct s_heraldtired3 = {0, SPR_HERALD_TIRED1, 40, nullptr, A_Breathing, &s_heraldtired4};
statestruct s_heraldtired4 = {0, SPR_HERALD_TIRED2, 40, nullptr, nullptr, &s_heraldtired5};
statestruct s_heraldtired5 = {0, SPR_HERALD_TIRED1, 40, nullptr, A_Breathing, &s_heraldtired6};
statestruct s_heraldtired6 = {0, SPR_HERALD_TIRED2, 40, nullptr, nullptr, &s_heraldtired7};
statestruct s_heraldtired7 = {0, SPR_HERALD_TIRED1, 40, nullptr, A_Breathing, &s_heraldchase1};
statestruct s_heralddie1 = {0, SPR_HERALD_W1, 1, nullptr, A_DeathScream, &s_heralddie11};
statestruct s_heralddie11 = {0, SPR_HERALD_W1, 1, nullptr, nullptr, &s_heralddie2};
statestruct s_heralddie2 = {0, SPR_HERALD_DIE1, 10, nullptr, A_SlurpSound, &s_heralddie3};
statestruct s_heralddie3 = {0, SPR_HERALD_DIE2, 10, nullptr, nullptr, &s_heralddie4};
statestruct s_heralddie4 = {0, SPR_HERALD_DIE3, 10, nullptr, nullptr, &s_heralddie5};
statestruct s_heralddie5 = {0, SPR_HERALD_DIE4, 10, nullptr, nullptr, &s_heralddie6};
statestruct s_heralddie6 = {0, SPR_HERALD_DIE5, 10, nullptr, nullptr, &s_heralddie7};
statestruct s_heralddie7 = {0, SPR_HERALD_DIE6, 10, nullptr, nullptr, &s_heralddie8};
statestruct s_heralddie8 = {0, SPR_HERALD_DIE7, 10, nullptr, nullptr, &s_heralddie9};
statestruct s_heralddie9 = {0, SPR_HERALD_DEAD, 130, nullptr, A_Victory, &s_heralddie9};

// ---------------------------------------------------------------------------------------------
// Spawners
// ---------------------------------------------------------------------------------------------

namespace {

// A boss stands still and dormant, at no pace, until it notices the player.
void SpawnBossAt(int tx, int ty, statestruct *stand, objclass_t cls, enemy_t column, uint32_t flags) {
    SpawnNewObj(unsigned(tx), unsigned(ty), stand);
    newobj->objclass = cls;
    newobj->health = starthitpoints[gamestate.difficulty & 3][column];
    newobj->flags = flags;
    if (!loadedgame) gamestate.killsmax++;
}

// With a digitized voice to play, the scream state holds until the voice is done; otherwise it
// keeps its table length.
void HoldScream(statestruct *scream, int16_t digitics, int16_t quiettics) {
    scream->duration = SoundBlasterPresent && DigiMode != DIGI_OFF ? digitics : quiettics;
}

constexpr uint32_t BOSSFLAGS = FL_HITTABLE | FL_WAITING;

}  // namespace

void SpawnSpectre(int tx, int ty) {
    // FL_PICKUP on a spectre: its kill points are still due.
    SpawnBossAt(tx, ty, &s_spectrewait1, cl_spectre, enemy_spectre, BOSSFLAGS | FL_PICKUP);
}

void SpawnHerald(int tx, int ty) {
    HoldScream(&s_heralddie11, 105, 1);
    SpawnBossAt(tx, ty, &s_heraldstand, cl_herald, enemy_herald, BOSSFLAGS);
}

void SpawnDovar(int tx, int ty) {
    HoldScream(&s_dovardie01, 105, 1);
    SpawnBossAt(tx, ty, &s_dovarstand, cl_dovar, enemy_dovar, BOSSFLAGS);
}

void SpawnBrute(int tx, int ty) {
    HoldScream(&s_brutedie01, 70, 1);
    SpawnBossAt(tx, ty, &s_brutestand, cl_brute, enemy_brute, BOSSFLAGS);
}

void SpawnKrell(int tx, int ty) {
    HoldScream(&s_krelldie2, 70, 10);
    SpawnBossAt(tx, ty, &s_krellstand, cl_krell, enemy_krell, BOSSFLAGS);
}

void SpawnReaver(int tx, int ty) {
    HoldScream(&s_reaverdie2, 105, 10);
    SpawnBossAt(tx, ty, &s_reaverstand, cl_reaver, enemy_reaver, BOSSFLAGS);
}

// ---------------------------------------------------------------------------------------------
// Hooks of the shared thinkers
// ---------------------------------------------------------------------------------------------

statestruct *BossShootState(objclass_t c) {
    switch (c) {
    case cl_herald: return &s_heraldshoot1;
    case cl_dovar: return &s_dovarshoot1;
    case cl_brute: return &s_bruteshoot1;
    case cl_krell: return &s_krellshoot1;
    case cl_reaver: return &s_reavershoot1;
    default: return nullptr;
    }
}

bool BossFirstSighting(objstruct *ob) {
    int sound = -1;  // the brute comes on without a word
    statestruct *chase;
    int32_t speed;
    switch (ob->objclass) {
    case cl_spectre:
        sound = SPECTREALERTSND;
        chase = &s_spectrechase1;
        speed = SPDSPECTRE;
        break;
    case cl_herald:
        sound = HERALDALERTSND;
        chase = &s_heraldchase1;
        speed = SPDHERALD;
        break;
    case cl_dovar:
        sound = DOVARALERTSND;
        chase = &s_dovarchase1;
        speed = SPDDOVAR;
        break;
    case cl_brute:
        chase = &s_brutechase1;
        speed = SPDBRUTE;
        break;
    case cl_krell:
        sound = KRELLALERTSND;
        chase = &s_krellchase1;
        speed = SPDKRELL;
        break;
    case cl_reaver:
        sound = REAVERALERTSND;
        chase = &s_reaverchase1;
        speed = SPDREAVER;
        break;
    default: return false;
    }
    if (sound >= 0) SD_PlaySound(sound);
    NewState(ob, chase);
    ob->speed = speed;
    return true;
}

bool BossKill(objstruct *ob) {
    const int tx = ob->tx, ty = ob->ty;
    statestruct *die;
    bool key = true;  // the gunners and throwers leave the gold key
    switch (ob->objclass) {
    case cl_spectre:
        // A spectre falls again each time it rises, but scores only the first time.
        if (ob->flags & FL_PICKUP) {
            GivePoints(200);
            ob->flags &= ~FL_PICKUP;
        }
        SD_PlaySound(SPECTREFADESND);
        NewState(ob, &s_spectredie1);
        return true;
    case cl_herald:
        die = &s_heralddie1;
        key = false;
        break;
    case cl_dovar: die = &s_dovardie0; break;
    case cl_brute: die = &s_brutedie0; break;
    case cl_krell: die = &s_krelldie1; break;
    case cl_reaver: die = &s_reaverdie1; break;
    default: return false;
    }
    GivePoints(5000);
    NewState(ob, die);
    if (key) PlaceItemType(st_key1, tx, ty);
    return true;
}

void BossDeathScream(objstruct *ob) {
    int sound;
    switch (ob->objclass) {
    case cl_herald: sound = HERALDDIESND; break;
    case cl_dovar: sound = DOVARDIESND; break;
    case cl_brute: sound = BRUTEDIESND; break;
    case cl_krell: sound = KRELLDIESND; break;
    case cl_reaver: sound = REAVERDIESND; break;
    default: return;
    }
    SD_PlaySound(sound);
}

// ---------------------------------------------------------------------------------------------
// Thinkers and actions
// ---------------------------------------------------------------------------------------------

void T_Krell(objstruct *ob) {
    statestruct *shoot = ob->objclass == cl_krell    ? &s_krellshoot1
                         : ob->objclass == cl_herald ? &s_heraldshoot1
                                                     : &s_reavershoot1;
    MissileBossChase(ob, shoot);
}

void T_Launch(objstruct *ob) {
    if (ob->objclass == cl_reaver) {
        T_Shoot(ob);  // the chain gun fires with each heavy rocket
        objstruct *p = LaunchProjectile(ob, cl_hrocket, &s_hrocket, ROCKETSPEED, REAVERFIRESND);
        if (!p) return;  // no room for the rocket: the burst goes on without it
        int angle = p->angle + (ob->state == &s_reavershoot2 ? -SPREAD : SPREAD);
        if (angle < 0) angle += ANGLES;
        if (angle >= ANGLES) angle -= ANGLES;
        p->angle = int16_t(angle);
    } else if (ob->objclass == cl_herald) {
        LaunchProjectile(ob, cl_spark, &s_spark1, ROCKETSPEED, HERALDFIRESND);
    } else {
        LaunchProjectile(ob, cl_rocket, &s_rocket, ROCKETSPEED, ROCKETLAUNCHSND);
    }
}

void T_BruteShoot(objstruct *ob) {
    T_Shoot(ob);
    if (TileDistance(ob) < BRUTEREACH) TakeDamage(BRUTEEXTRA, ob);
}

void A_StartAttack(objstruct *ob) { ob->aux1 = 0; }  // no spark of this burst fired yet

// After each spark: the third leaves the herald out of breath, otherwise he breaks off one
// time in two. The state driver then moves on to the state after the one entered here.
void A_Relaunch(objstruct *ob) {
    if (ob->aux1++ == 2) {
        NewState(ob, &s_heraldtired);
        return;
    }
    if (US_RndT() & 1) NewState(ob, &s_heraldchase1);
}

void A_Breathing(objstruct *) { SD_PlaySound(HERALDBREATHSND); }

void A_Victory(objstruct *) { playstate = exit_victorious; }

void A_Dormant(objstruct *ob) {
    if (std::abs(ob->x - player->x) <= TILEUNIT && std::abs(ob->y - player->y) <= TILEUNIT)
        return;  // the player stands on it
    const int xl = (ob->x - PLAYERRADIUS) >> TILESHIFT, xh = (ob->x + PLAYERRADIUS) >> TILESHIFT;
    const int yl = (ob->y - PLAYERRADIUS) >> TILESHIFT, yh = (ob->y + PLAYERRADIUS) >> TILESHIFT;
    for (int y = yl; y <= yh; y++)
        for (int x = xl; x <= xh; x++) {
            if (!TileInGrid(x, y)) return;
            const objstruct *check = actorat[x][y];
            if (CellIsCode(check)) return;
            if (check && (check->flags & FL_HITTABLE)) return;
        }
    ob->flags |= FL_HITTABLE | FL_WAITING;
    ob->flags &= ~(FL_ATTACKING | FL_MARKIFFREE);
    ob->dir = dir_none;
    NewState(ob, &s_spectrewait1);
}

#endif  // BUILD_B
