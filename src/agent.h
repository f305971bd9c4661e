// The player: spawning, movement with collision, the use key; weapons and the status bar.
#pragma once

#include "talvorn.h"

// ---------------------------------------------------------------------------------------------
// Movement, use and spawn
// ---------------------------------------------------------------------------------------------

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

extern int32_t facecount;     // tics since the face last changed
extern int32_t facetimes;     // status-bar face timer
extern objstruct *LastAttacker;  // who hurt the player last
extern int32_t funnyticount;  // tics without activity, for the idle face

void T_Attack(objstruct *ob);
void CheckWeaponChange();
void UpdateFace();
void StatusDrawFace(unsigned pic);
