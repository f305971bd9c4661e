// The renderer: trigonometric and projection tables, the view window, wall casting, sprites,
// the player's weapon and the composition of a frame.
#pragma once

#include "talvorn.h"

// ---------------------------------------------------------------------------------------------
// Tables and projection
// ---------------------------------------------------------------------------------------------

constexpr int FOCALLENGTH = 0x5700;  // eye to projection plane, global units
constexpr fixed MINDIST = 0x5800;    // nothing is projected nearer than this

extern int32_t sintable[ANGLES + ANGLES / 4];  // 16.16 sines of 0..449 degrees
extern int32_t *costable;                      // sintable + 90
extern int32_t finetangent[FINEANGLES / 4];    // 16.16 tangents of the fine angles 0..899

// Per physical screen column (allocated with the screen): the fine angle of each column's ray
// off the view centre, and the height value of the surface drawn there this frame.
extern int16_t *pixelangle;
extern int32_t *wallheight;

extern int32_t focallength;
extern int32_t scale;  // projection scale: half the view width × (focallength + 0x5800) / 0x8000
extern int32_t heightnumerator;
extern int viewsize;  // 4..21, chosen in the menu
extern int viewwidth, viewheight;  // view window in physical pixels
extern int16_t centerx;
extern int shootdelta;
extern int viewscreenx, viewscreeny;
extern int screenofs;

void BuildTables();
void CalcProjection(int32_t focal);
bool SetViewSize(unsigned width, unsigned height);
void NewViewSize(int width);
void ShowViewSize(int width);

// The view window size that view size `size` gives on the current screen, before SetViewSize
// rounds it.
void ViewSizeFor(int size, unsigned *width, unsigned *height);

// ---------------------------------------------------------------------------------------------
// The view buffer
// ---------------------------------------------------------------------------------------------

// The 3D view is drawn column by column: column x of the view window starts at vbuf + x *
// vbufPitch and holds its rows top to bottom, so every post and sprite slice is a run of
// consecutive bytes. ThreeDRefresh copies it into the view window of screenBuffer
// (DrawPresentView).
extern byte *vbuf;
extern int vbufPitch;  // bytes from one view column to the next (viewheight rounded up to 16)

// Sizes the view columns for the current view window (SetViewSize calls it; nothing is
// allocated per frame) and points vbuf at them.
void DrawSizeView();
// Copies the view columns into the view window of an 8-bit surface of `pitch` bytes per row.
void DrawPresentView(byte *dest, int pitch);
// Releases the view buffer (start-up state).
void DrawShutdown();

// ---------------------------------------------------------------------------------------------
// Wall casting
// ---------------------------------------------------------------------------------------------

extern int16_t viewangle;
extern uint16_t midangle;
extern int32_t viewsin, viewcos;
extern fixed viewx, viewy;
extern int16_t focaltx, focalty, viewtx, viewty;
extern int32_t xpartialdown, ypartialdown, xpartialup, ypartialup;

constexpr int FLOORCOLOUR = 25;
extern const byte vgaCeiling[];  // ceiling colour per level: mapon + 10 × episode

void CalcViewVariables();
void VGAClearScreen();
void WallRefresh();
void AsmRefresh();
int CalcHeight();
void ScalePost();
// Draws column x of the view from the texture column at `source`, at height wallheight[x].
void ScalePostAt(int x, const byte *source);

// ---------------------------------------------------------------------------------------------
// Sprites, weapon and the frame
// ---------------------------------------------------------------------------------------------

constexpr int MAXVISABLE = 250;
extern const int weaponscale[4];

extern bool fpscounter;
extern int32_t fps, fps_frames, fps_time;
extern bool fizzlein;

void ThreeDRefresh();
void DrawScaleds();
void TransformActor(objstruct *ob);
bool TransformTile(int tx, int ty, int16_t *dispx, int16_t *dispheight);
int CalcRotate(objstruct *ob);
void ScaleShape(int xcenter, int shapenum, unsigned height, unsigned flags);
void SimpleScaleShape(int xcenter, int shapenum, unsigned height);
void DrawPlayerWeapon();

// A visible pickup within reach is handed here while the frame is built (the pickup routine of
// the player's module); null hands nothing on.
extern void (*DrawPickupHook)(statstruct *check);

// ---------------------------------------------------------------------------------------------
// Page access
// ---------------------------------------------------------------------------------------------

// The caster and the sprite drawer read their pages through these; by default they are the
// page file's, tests may point them at pages of their own.
extern const byte *(*DrawGetPage)(int page);
extern int (*DrawSpriteStart)();
void DrawUsePageFile();  // back to the page file (start-up state)
