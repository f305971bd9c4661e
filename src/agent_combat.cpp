// The player's weapons and attacks; the status bar, score, damage and pickups.

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "act1.h"
#include "agent.h"
#include "draw.h"
#include "numbers.h"
#include "game.h"
#include "play.h"
#include "sd.h"
#include "state.h"
#include "state_ai.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// ---------------------------------------------------------------------------------------------
// Weapons
// ---------------------------------------------------------------------------------------------


void Cmd_Fire() {
    // T_Attack clears a fire press that is not marked held, so without this mark the repeat codes
    // 3 and 4 would see the button as released.
    buttonheld[btn_fire] = true;
    player->state = &s_attack;
    gamestate.atkframe = 0;
    const atkinf &first = attackinfo[gamestate.weapon & 3][0];
    gamestate.atkcount = first.tics;
    gamestate.gunframe = first.frame;
}

// The callers test ammo first, so the count cannot drop below zero here. The round is spent
// whether or not GunAttack hits.
static void FireShot(objstruct *ob) {
    GunAttack(ob);
    gamestate.ammo--;
    DrawAmmo();
}

// Runs in place of T_Player while s_attack is current: the player still moves, then rows of
// attackinfo are played until a row with code -1 puts s_player back.
void T_Attack(objstruct *ob) {
    UpdateFace();
    if (gamestate.victory) {
        VictorySpin();
        return;
    }
    // New presses during an attack are dropped; only a held fire button keeps a gun going.
    if (buttonstate[btn_use] && !buttonheld[btn_use]) buttonstate[btn_use] = false;
    if (buttonstate[btn_fire] && !buttonheld[btn_fire]) buttonstate[btn_fire] = false;

    ControlMovement(ob);
    // ControlMovement can step onto the victory tile, and then the rest of the attack is dropped.
    if (gamestate.victory) return;
    // The position is refreshed before the attack rows run, so a shot in this frame is tested from
    // where the player now stands.
    plux = uint16_t(player->x >> 8);
    pluy = uint16_t(player->y >> 8);
    player->tx = uint16_t(player->x >> 16);
    player->ty = uint16_t(player->y >> 16);

    const int weapon = gamestate.weapon & 3;
    gamestate.atkcount = int16_t(gamestate.atkcount - tics);
    // Several rows can pass in one slow frame. With 6 tics left and 14 elapsed the count is -8;
    // row 0 brings it to -2, row 1 acts and brings it to 4, and row 2 is then showing.
    while (gamestate.atkcount <= 0) {
        const atkinf &cur = attackinfo[weapon][gamestate.atkframe];
        switch (cur.attack) {
        case -1:
            ob->state = &s_player;
            // An empty gun falls back to the knife, but selweapon keeps the player's choice so
            // that GiveAmmo can restore it.
            if (!gamestate.ammo) {
                gamestate.weapon = weapon_knife;
                DrawWeapon();
            } else if (gamestate.weapon != gamestate.selweapon) {
                // Ammo picked up in mid-attack does not change the weapon in GiveAmmo, because
                // atkframe is nonzero then; the chosen gun comes back here instead.
                gamestate.weapon = gamestate.selweapon;
                DrawWeapon();
            }
            gamestate.atkframe = gamestate.gunframe = 0;
            return;
        case 1:
            if (!gamestate.ammo) {
                // With the common increment below, this skips a row: from row 1 straight to row 3,
                // which ends the attack.
                gamestate.atkframe++;
                break;
            }
            FireShot(ob);
            break;
        case 2: KnifeAttack(ob); break;
        case 3:
            // From row 2 the step back and the common increment lead to row 1 (2 - 2 + 1), so a
            // held button fires again every second row.
            if (gamestate.ammo && buttonstate[btn_fire]) gamestate.atkframe -= 2;
            break;
        case 4:
            if (!gamestate.ammo) break;
            // Also returns to row 1, but this row fires too, so a held button gives a shot on
            // every row. If this shot uses the last round, row 1 finds no ammo and skips to the
            // end.
            if (buttonstate[btn_fire]) gamestate.atkframe -= 2;
            FireShot(ob);
            break;
        default: break;
        }
        // Adding to the count, not setting it, carries the overshoot into the next row. cur is
        // still the row just played, even if atkframe was moved back.
        gamestate.atkcount = int16_t(gamestate.atkcount + cur.tics);
        gamestate.atkframe++;
        gamestate.gunframe = attackinfo[weapon][gamestate.atkframe].frame;
    }
}

// The nearest hittable actor drawn this frame inside the aiming band, or null.
static objstruct *AimedTarget(objstruct *ob) {
    objstruct *closest = nullptr;
    fixed depth = 0x7FFFFFFF;
    for (objstruct *check = ob->next; check; check = check->next) {
        if ((check->flags & (FL_HITTABLE | FL_INVIEW)) != (FL_HITTABLE | FL_INVIEW)) continue;
        if (std::abs(check->screenx - centerx) >= shootdelta) continue;
        // The strict comparison lets the earlier actor in the list win when two are equally deep.
        if (check->camx < depth) {
            depth = check->camx;
            closest = check;
        }
    }
    return closest;
}

void KnifeAttack(objstruct *ob) {
    SD_PlaySound(KNIFESND);
    objstruct *target = AimedTarget(ob);
    // Reach is one and a half tiles of view depth, 0x18000 in 16.16. Unlike GunAttack, a stab
    // leaves madenoise alone.
    if (!target || target->camx > 0x18000) return;
    DamageActor(target, US_RndT() >> 4);
}

void GunAttack(objstruct *ob) {
    switch (gamestate.weapon) {
    case weapon_pistol: SD_PlaySound(PISTOLSND); break;
    case weapon_machinegun: SD_PlaySound(MACHGUNSND); break;
    case weapon_chaingun: SD_PlaySound(CHAINGUNSND); break;
    default: break;
    }
    // Set before aiming, so a shot that hits nothing still counts as noise.
    madenoise = true;

    objstruct *target = AimedTarget(ob);
    // Only the nearest target is tried; if its line is blocked, the shot does not pass on to
    // another actor.
    if (!target || !CheckLine(target)) return;
    const int dx = std::abs(int(target->tx) - int(player->tx));
    const int dy = std::abs(int(target->ty) - int(player->ty));
    // The larger axis is the distance, so a diagonal neighbour is 1 tile away, and 3 across by 2
    // down is 3.
    const int dist = dx > dy ? dx : dy;
    int damage;
    if (dist < 2) {
        damage = US_RndT() / 4;
    } else if (dist < 4) {
        damage = US_RndT() / 6;
    } else {
        // At 10 tiles a roll below 120 misses, as 119 / 12 is 9. Damage then takes a fresh roll,
        // so it does not depend on the one that hit.
        if (US_RndT() / 12 < dist) return;  // a miss at long range
        damage = US_RndT() / 6;
    }
    DamageActor(target, unsigned(damage));
}

void CheckWeaponChange() {
    // Without ammo no change is accepted, which also keeps selweapon intact for the next pickup.
    if (!gamestate.ammo) return;
    int w = -1;
    if (buttonstate[btn_nextweapon] && !buttonheld[btn_nextweapon]) {
        w = gamestate.weapon + 1;
        if (w > gamestate.bestweapon) w = weapon_knife;
    } else if (buttonstate[btn_prevweapon] && !buttonheld[btn_prevweapon]) {
        w = gamestate.weapon - 1;
        if (w < 0) w = gamestate.bestweapon;
    } else if (buttonstate[btn_knife]) {
        w = weapon_knife;
    } else {
        // The first bound admits owned guns only, the second stays within the four weapon buttons,
        // which must follow btn_knife in weapon order.
        for (int i = weapon_pistol; i <= gamestate.bestweapon && i <= weapon_chaingun; i++)
            if (buttonstate[btn_knife + i]) {
                w = i;
                break;
            }
    }
    if (w < 0) return;
    gamestate.selweapon = gamestate.weapon = w;
    DrawWeapon();
}

void GiveAmmo(int amount) {
    // Must be tested before the ammo is added, since an empty count is what shows that the knife
    // was forced on the player.
    if (!gamestate.ammo && !gamestate.atkframe) {
        gamestate.weapon = gamestate.selweapon;
        DrawWeapon();
    }
    // The cap fits the two digits DrawAmmo has: 95 + 8 gives 99.
    gamestate.ammo = int16_t(gamestate.ammo + amount > 99 ? 99 : gamestate.ammo + amount);
    DrawAmmo();
}

void GiveWeapon(int weapon) {
    GiveAmmo(6);
    // Only a better weapon is switched to; one already owned or weaker just adds its rounds.
    if (gamestate.bestweapon < weapon) gamestate.bestweapon = gamestate.weapon = gamestate.selweapon = weapon;
    DrawWeapon();
}

// ---------------------------------------------------------------------------------------------
// Status bar
// ---------------------------------------------------------------------------------------------

int32_t facecount, facetimes, funnyticount;
objstruct *LastAttacker;
int32_t godmode;
bool ingame;
#if BUILD_B
bool ashveilflag;
int32_t ashveilx, ashveily;
int16_t ashveilangle;
#endif

void CombatReset() {
    facecount = facetimes = funnyticount = 0;
    LastAttacker = nullptr;
    godmode = 0;
    ingame = false;
#if BUILD_B
    ashveilflag = false;
    ashveilx = ashveily = 0;
    ashveilangle = 0;
#endif
}

// Status-bar pictures of the build.
namespace bar {
#if BUILD_A
// Pictures are found by offset from these bases: ten digits, then seven health bands of three
// faces, ending just before the dead face.
constexpr unsigned weapons = 91, nokey = 95, key0 = 96, key1 = 97, blank = 98, digit0 = 99,
                   faces = 109, dead = 130, chaingunface = 131, needleface = 132;
#else
constexpr unsigned weapons = 101, nokey = 105, key0 = 106, key1 = 107, blank = 108, digit0 = 109,
                   faces = 119, dead = 140, chaingunface = 141, godfaces = 142, painface = 147;
#endif
}  // namespace bar

static bool BarHidden() { return viewsize == 21 && ingame; }

void StatusDrawPic(unsigned x, unsigned y, unsigned pic) {
    // Dividing by 16 halves the side margin and turns it into eight-pixel columns. y counts down
    // from the top of the 40-row bar, so it must not exceed 40.
    LatchDrawPicScaledCoord((screenWidth - scaleFactor * 320) / 16 + scaleFactor * x,
                            screenHeight - scaleFactor * (40 - y), pic);
}

void StatusDrawFace(unsigned pic) { StatusDrawPic(17, 4, pic); }

// Prints right-aligned: 75 in width 3 gets one blank first, and 1234567 in width 6 loses its
// leading digit. The number must not be negative, as only digits have pictures.
void LatchNumber(int x, int y, unsigned width, int32_t number) {
    char text[24];
    snprintf(text, sizeof text, "%ld", long(number));
    const unsigned length = unsigned(std::strlen(text));
    unsigned c = 0;
    for (; length + c < width; c++) StatusDrawPic(unsigned(x) + c, unsigned(y), bar::blank);
    const char *digits = length > width ? text + (length - width) : text;
    for (; *digits; digits++, c++)
        StatusDrawPic(unsigned(x) + c, unsigned(y), unsigned(*digits - '0') + bar::digit0);
}

void DrawLevel() {
    if (BarHidden()) return;
    int level = gamestate.levelon + 1;
    if (BUILD_B && gamestate.levelon == 20) level = 18;
    LatchNumber(2, 16, 2, level);
}
void DrawScore() {
    if (!BarHidden()) LatchNumber(6, 16, 6, gamestate.score);
}
void DrawLives() {
    if (!BarHidden()) LatchNumber(14, 16, 1, gamestate.lives);
}
void DrawHealth() {
    if (!BarHidden()) LatchNumber(21, 16, 3, gamestate.health);
}
void DrawAmmo() {
    if (!BarHidden()) LatchNumber(27, 16, 2, gamestate.ammo);
}
void DrawKeys() {
    if (BarHidden()) return;
    // Only key bits 0 and 1 have a slot on the bar.
    StatusDrawPic(30, 4, gamestate.keys & 1 ? bar::key0 : bar::nokey);
    StatusDrawPic(30, 20, gamestate.keys & 2 ? bar::key1 : bar::nokey);
}
void DrawWeapon() {
    if (!BarHidden()) StatusDrawPic(32, 8, bar::weapons + unsigned(gamestate.weapon & 3));
}

void DrawFace() {
    if (BarHidden()) return;
    if (SD_SoundPlaying() == CHAINGUNPICKSND) {
        StatusDrawFace(bar::chaingunface);
    } else if (gamestate.health <= 0) {
#if BUILD_A
        StatusDrawFace(LastAttacker && LastAttacker->objclass == cl_needle ? bar::needleface : bar::dead);
#else
        StatusDrawFace(bar::dead);
#endif
    }
#if BUILD_B
    else if (godmode) {
        StatusDrawFace(bar::godfaces + unsigned(gamestate.facepic));
    }
#endif
    else {
        // Health 100 gives band 0, 52 gives 48 / 16 = 3, and 1 gives 6, the last band; facepic
        // 0..2 picks the face within it.
        const int band = (100 - gamestate.health) / 16;
        StatusDrawFace(bar::faces + unsigned(3 * band + gamestate.facepic));
    }
}

void UpdateFace() {
    // Demos count frames in facetimes instead of asking the sound system, so the number of US_RndT
    // draws, which damage shares, does not hang on sound playback.
    if (demoplayback || demorecord) {
        if (facetimes > 0) {
            facetimes--;
            return;
        }
    } else if (SD_SoundPlaying() == CHAINGUNPICKSND) {
        return;
    }
    facecount += tics;
    // A change grows likelier with time: at a facecount of 70, any roll below 70 triggers it.
    if (US_RndT() < facecount) {
        gamestate.facepic = int16_t(US_RndT() >> 6);
        // Folding 3 into 1 keeps facepic within the three faces of a band.
        if (gamestate.facepic == 3) gamestate.facepic = 1;
        facecount = 0;
        DrawFace();
    }
}

// ---------------------------------------------------------------------------------------------
// Score, health, keys and damage
// ---------------------------------------------------------------------------------------------

void GiveExtraMan() {
    // Nine is the most that the single digit in DrawLives can show.
    if (gamestate.lives < 9) gamestate.lives++;
    DrawLives();
    SD_PlaySound(EXTRALIFESND);
}

void GivePoints(int32_t points) {
    gamestate.score += points;
    // A loop, because one award may cross several thresholds. With nextlife at 40000, a score of
    // 40500 gives one life and moves the threshold to 80000.
    while (gamestate.score >= gamestate.nextlife) {
        gamestate.nextlife += 40000;
        GiveExtraMan();
    }
    DrawScore();
}

void HealSelf(int points) {
    gamestate.health = int16_t(gamestate.health + points > 100 ? 100 : gamestate.health + points);
    DrawHealth();
    DrawFace();
}

void GiveKey(int key) {
    gamestate.keys = int16_t(gamestate.keys | (1 << key));
    DrawKeys();
}

void TakeDamage(int points, objstruct *attacker) {
    LastAttacker = attacker;
    if (gamestate.victory) return;
    // The lowest difficulty quarters damage, rounding down: 30 becomes 7 and 3 becomes 0. The
    // flash and the pain face below use the reduced value.
    if (gamestate.difficulty == 0) points >>= 2;
    if (!godmode) gamestate.health = int16_t(gamestate.health - points);
    if (gamestate.health <= 0) {
        gamestate.health = 0;
        playstate = exit_died;
        killerobj = attacker;
    }
    if (godmode != 2) StartDamageFlash(points);
    DrawHealth();
    DrawFace();
#if BUILD_B
    // Comes after DrawFace, which would paint over it. StatusDrawFace does not check for a hidden
    // bar, hence the viewsize test; clearing facecount delays the next face change.
    if (points > 30 && gamestate.health != 0 && !godmode && viewsize != 21) {
        StatusDrawFace(bar::painface);
        facecount = 0;
    }
#endif
}

// ---------------------------------------------------------------------------------------------
// Pickups
// ---------------------------------------------------------------------------------------------

void GetBonus(statstruct *check) {
    // A case that returns leaves the item lying there unused; one that breaks goes on to the flash
    // and the removal at the end.
    switch (check->itemkind) {
    case st_gibs:
        if (gamestate.health > 10) return;
        SD_PlaySound(SLURPSND);
        HealSelf(1);
        break;
    case st_dogfood:
        if (gamestate.health == 100) return;
        SD_PlaySound(FOODSND);
        HealSelf(4);
        break;
    case st_firstaid:
        if (gamestate.health == 100) return;
        SD_PlaySound(MEDKITSND);
        HealSelf(25);
        break;
    case st_key1:
    case st_key2:
    case st_key3:
    case st_key4:
        // Relies on the four key kinds being consecutive: st_key3 becomes key 2, which is bit
        // value 4.
        GiveKey(check->itemkind - st_key1);
        SD_PlaySound(KEYPICKSND);
        break;
    case st_treasure1:
    case st_treasure2:
    case st_treasure3:
    case st_treasure4: {
        static const int sounds[4] = {TREASURE1SND, TREASURE2SND, TREASURE3SND, TREASURE4SND};
        static const int points[4] = {100, 500, 1000, 5000};
        const int i = check->itemkind - st_treasure1;
        SD_PlaySound(sounds[i]);
        GivePoints(points[i]);
        gamestate.treasures++;
        break;
    }
    case st_clip:
        if (gamestate.ammo == 99) return;
        SD_PlaySound(AMMOPICKSND);
        GiveAmmo(8);
        break;
    case st_usedclip:
        if (gamestate.ammo == 99) return;
        SD_PlaySound(AMMOPICKSND);
        GiveAmmo(4);
        break;
    case st_machinegun:
        SD_PlaySound(MACHGUNPICKSND);
        GiveWeapon(weapon_machinegun);
        break;
    case st_chaingun:
        SD_PlaySound(CHAINGUNPICKSND);
        // Holds the pickup face for 38 UpdateFace calls in demos; in normal play the pickup sound
        // does that.
        facetimes = 38;
        GiveWeapon(weapon_chaingun);
        if (viewsize != 21) StatusDrawFace(bar::chaingunface);
        facecount = 0;
        break;
    case st_food:
        if (gamestate.health == 100) return;
        SD_PlaySound(FOODSND);
        HealSelf(10);
        break;
    case st_fullheal:
        SD_PlaySound(EXTRALIFESND);
        // Enough to reach 100 from any living health. This item has no fullness test, so it is
        // taken even when nothing is lacking.
        HealSelf(99);
        GiveAmmo(25);
        GiveExtraMan();
        gamestate.treasures++;
        break;
#if BUILD_B
    case st_ammobox:
        if (gamestate.ammo == 99) return;
        SD_PlaySound(AMMOBOXSND);
        GiveAmmo(25);
        break;
    case st_ashveil:
        ashveilflag = true;
        ashveilx = player->x;
        ashveily = player->y;
        ashveilangle = player->angle;
        // Taking the relic ends the level, so the position and angle are saved first.
        playstate = exit_completed;
        break;
#endif
    default: break;
    }
    StartBonusFlash();
    // Marks the item as taken.
    check->shape = -1;
}
