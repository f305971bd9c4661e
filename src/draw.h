// The renderer: trigonometric and projection tables, the view window, wall casting, sprites,
// the player's weapon and the composition of a frame.
#pragma once

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The 3D view is drawn column by column: column x of the view window starts at ViewColumn(x)
// and holds its rows top to bottom, so every post and sprite slice is a run of consecutive
// bytes. vbuf holds the columns from vbufleft on: the whole view (vbufleft 0) for the drawing
// routines called on their own, which DrawPresentView copies into the screen buffer; while
// ThreeDRefresh draws a frame, one strip of columns at a time, each copied into the screen
// buffer while it is still in the cache.
// Each drawing thread has its own (see DrawParallel).
extern constinit thread_local byte *vbuf;
extern int vbufPitch;                      // bytes from one view column to the next (viewheight rounded up to 16)
extern constinit thread_local int vbufleft;  // the view column at vbuf
inline byte *ViewColumn(int x) { return vbuf + ptrdiff_t(x - vbufleft) * vbufPitch; }

// Fills `count` consecutive bytes of a view column with one colour. Runs are short (a texel of a
// post or a sprite), so they are stored inline with overlapping stores rather than a call.
inline void DrawFill(byte *dest, byte colour, int count) {
#if defined(__SSE2__)
    if (count >= 16) {
        const __m128i v = _mm_set1_epi8(char(colour));
        byte *const last = dest + count - 16;
        for (byte *p = dest; p < last; p += 16) _mm_storeu_si128(reinterpret_cast<__m128i *>(p), v);
        _mm_storeu_si128(reinterpret_cast<__m128i *>(last), v);
        return;
    }
#else
    if (count >= 16) {
        std::memset(dest, colour, size_t(count));
        return;
    }
#endif
    if (count >= 8) {
        const uint64_t v = colour * 0x0101010101010101ull;
        std::memcpy(dest, &v, 8);
        std::memcpy(dest + count - 8, &v, 8);
    } else if (count >= 4) {
        const uint32_t v = colour * 0x01010101u;
        std::memcpy(dest, &v, 4);
        std::memcpy(dest + count - 4, &v, 4);
    } else {
        while (count-- > 0) *dest++ = colour;
    }
}

// A frame is drawn by the calling thread and up to MAXDRAWTHREADS - 1 helper threads, the
// same pixels and marks whatever their number. DrawSetThreads(0), the default, takes one thread
// per CPU the process may run on (at most MAXDRAWTHREADS); 1 draws on the calling thread alone.
constexpr int MAXDRAWTHREADS = 8;
// The default's count, asked of the system at each call: the CPUs of the process's affinity
// mask, at most MAXDRAWTHREADS, or TALVORN_DRAW_THREADS when that is set to a number.
int DrawThreadsAvailable();
void DrawSetThreads(int threads);
int DrawThreads();
// Runs run(context, job, slot) for every job 0..count - 1, spread over the drawing threads, and
// returns when all are done. `slot` tells the thread: 0 the caller, 1..DrawThreads() - 1 the
// helpers; a thread runs one job at a time. After the `last` batch of a frame the helpers sleep
// at once; after another they look out for the next one a moment before sleeping.
void DrawParallel(int count, void (*run)(void *context, int job, int slot), void *context, bool last = false);
// Ends the helper threads (DrawShutdown does, and so does a fork); the next frame starts them.
void DrawStopHelpers();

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
// The frame's way of VGAClearScreen and WallRefresh, the same pixels as the two in turn:
// WallCast casts every ray (spotvis and wallheight as WallRefresh leaves them) and records the
// posts; DrawWallColumns then draws columns from..to - 1 with their ceiling and floor, and
// gives, for each block of 16 of them (from `from` on), the rows posttop[g]..postbottom[g] - 1
// that their posts reach (a post always reaches across the middle of the view: the rows above
// are ceiling, those below floor).
void WallCast();
void DrawWallColumns(int from, int to, int *posttop, int *postbottom);
void DrawSizePosts(int columns);  // room for the recorded posts of `columns` view columns
void DrawFreePosts();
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

// A visible pickup within reach is handed here while the frame is built: the player's pickup
// routine GetBonus (tests may count the hand-overs instead); null hands nothing on.
extern void (*DrawPickupHook)(statstruct *check);

// ---------------------------------------------------------------------------------------------
// Page access
// ---------------------------------------------------------------------------------------------

// The caster and the sprite drawer read their pages through these; by default they are the
// page file's, tests may point them at pages of their own.
extern const byte *(*DrawGetPage)(int page);
extern int (*DrawSpriteStart)();
void DrawUsePageFile();  // back to the page file (start-up state)
