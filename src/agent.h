// The player: spawning, movement with collision, the use key; weapons and the status bar.
#pragma once

#include "talvorn.h"

// ---------------------------------------------------------------------------------------------
// Movement, use and spawn
// ---------------------------------------------------------------------------------------------

constexpr int32_t RUNSPEED = 6000;  // thrust of a running player
extern int32_t thrustspeed;  // thrust applied this frame, read by enemy fire
extern int16_t anglefrac;    // turning input not yet turned into whole degrees
extern uint16_t plux, pluy;  // the player's position in 8.8 units, for the sight test
extern bool noclip;          // debug: walk through walls

extern statestruct s_player, s_attack;

// Places the player at a tile centre; dir 0..3 faces north, east, south, west.
void SpawnPlayer(int tilex, int tiley, int dir);
void T_Player(objstruct *ob);
void ControlMovement(objstruct *ob);
// Moves the player `speed` 16.16 units toward `angle` (degrees), clipped against the world.
void Thrust(int angle, int32_t speed);
void ClipMove(objstruct *ob, int32_t xmove, int32_t ymove);
bool TryMove(objstruct *ob);
void Cmd_Use();
void VictoryTile();
void VictorySpin();

// ---------------------------------------------------------------------------------------------
// Weapons and the status bar
// ---------------------------------------------------------------------------------------------

enum weapontype : int32_t { weapon_knife, weapon_pistol, weapon_machinegun, weapon_chaingun };
constexpr int NUMWEAPONS = 4;

// One frame of an attack sequence: tics, attack code, weapon sprite frame.
struct atkinf {
    int8_t tics, attack, frame;
};
extern const atkinf attackinfo[NUMWEAPONS][14];

extern int32_t facecount;        // tics since the face last changed
extern int32_t facetimes;        // during demos: frames before the face may change again
extern objstruct *LastAttacker;  // who hurt the player last
extern int32_t funnyticount;     // tics without activity, for the idle face
extern int32_t godmode;          // debug: 0 off, 1 no damage, 2 no damage and no red flash
extern bool ingame;              // a level is being played
#if BUILD_B
extern bool ashveilflag;  // the relic was taken, and where the player stood and faced
extern int32_t ashveilx, ashveily;
extern int16_t ashveilangle;
#endif

void Cmd_Fire();
void T_Attack(objstruct *ob);
void KnifeAttack(objstruct *ob);
void GunAttack(objstruct *ob);
void CheckWeaponChange();
void GiveWeapon(int weapon);
void GiveAmmo(int amount);

void StatusDrawPic(unsigned x, unsigned y, unsigned pic);
void StatusDrawFace(unsigned pic);
void LatchNumber(int x, int y, unsigned width, int32_t number);
void DrawLevel();
void DrawScore();
void DrawLives();
void DrawHealth();
void DrawAmmo();
void DrawKeys();
void DrawWeapon();
void DrawFace();
void UpdateFace();
void GivePoints(int32_t points);
void GiveExtraMan();
void HealSelf(int points);
void GiveKey(int key);
void TakeDamage(int points, objstruct *attacker);
void GetBonus(statstruct *check);

// Returns the weapons, face and status state to their start-up values (tests, new games).
void CombatReset();
