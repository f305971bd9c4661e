// Sprites, the player's weapon and the composition of a frame; the view columns and their copy
// into the screen buffer.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "act2.h"
#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "shot.h"
#include "game.h"
#include "in.h"
#include "play.h"
#include "pm.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// ---------------------------------------------------------------------------------------------
// Page access
// ---------------------------------------------------------------------------------------------

// Sprite pages go through the page manager's sprite accessor: a shape record that failed the
// start-up check, or a shape number past the file's sprites, reads as an empty one, so it draws
// nothing.
static const byte *PageFilePage(int page) {
    if (page >= PMSpriteStart) return PM_GetSprite(page - PMSpriteStart);
    return PM_GetPage(page);
}
static int PageFileSpriteStart() { return PMSpriteStart; }

const byte *(*DrawGetPage)(int page) = PageFilePage;
int (*DrawSpriteStart)() = PageFileSpriteStart;

void DrawUsePageFile() {
    DrawGetPage = PageFilePage;
    DrawSpriteStart = PageFileSpriteStart;
}

void (*DrawPickupHook)(statstruct *check) = GetBonus;

// ---------------------------------------------------------------------------------------------
// The view columns
// ---------------------------------------------------------------------------------------------

constinit thread_local byte *vbuf;
int vbufPitch;
constinit thread_local int vbufleft;
static byte *viewcolumns;
static size_t viewcolumnsize;

// What each drawing thread draws a strip of a frame with, by slot; the calling thread's is slot 0.
struct drawslot_t {
    byte *stripcolumns;  // the columns of one strip of a frame
    size_t stripcolumnsize;
    byte *spritecolumn;  // one view column for expanding sprite columns
    byte *spriterows;    // one view column: the texel each row of a sprite shows
    size_t spritecolumnsize;
};
static drawslot_t slots[MAXDRAWTHREADS];
static int slotsSized;  // slots 0..slotsSized - 1 are sized for the view
static constinit thread_local byte *spritecolumn, *spriterows;  // the running thread's slot

// A frame is drawn in strips of this many columns: a strip of a 2400-row view is 300 KiB, inside
// the core's own cache, so the drawing and the copy into the screen buffer do not wait for
// memory, and the copy writes two whole cache lines of every row of the screen buffer.
constexpr int STRIPCOLUMNS = 128;

// Column buffers are drawn anew every frame: nothing is kept when they grow.
static void GrowColumns(byte *&columns, size_t &size, size_t need) {
    if (need <= size) return;
    std::free(columns);
    columns = static_cast<byte *>(VL_AllocLarge(need));
    if (!columns) Quit("Out of memory at %s:%i", __FILE__, __LINE__);
    size = need;
}

static void SizeSlot(drawslot_t &slot) {
    GrowColumns(slot.stripcolumns, slot.stripcolumnsize, size_t(vbufPitch) * STRIPCOLUMNS);
    if (size_t(vbufPitch) > slot.spritecolumnsize) {
        for (byte **column : {&slot.spritecolumn, &slot.spriterows}) {
            byte *grown = static_cast<byte *>(std::realloc(*column, size_t(vbufPitch)));
            if (!grown) Quit("Out of memory at %s:%i", __FILE__, __LINE__);
            *column = grown;
        }
        slot.spritecolumnsize = size_t(vbufPitch);
    }
}

// Sizes the slots of the drawing threads there are now (a change of view size or of the number
// of threads); the calling thread draws sprites on its own with slot 0.
static void SizeSlots() {
    const int threads = DrawThreads();
    for (int i = 0; i < threads; i++) SizeSlot(slots[i]);
    if (threads > slotsSized) slotsSized = threads;
    spritecolumn = slots[0].spritecolumn;
    spriterows = slots[0].spriterows;
}

void DrawSizeView() {
    vbufPitch = (viewheight + 15) & ~15;
    GrowColumns(viewcolumns, viewcolumnsize, size_t(vbufPitch) * size_t(viewwidth < 16 ? 16 : viewwidth));
    vbuf = viewcolumns;
    vbufleft = 0;
    slotsSized = 0;
    SizeSlots();
    DrawSizePosts(viewwidth);
}

void DrawShutdown() {
    DrawStopHelpers();
    std::free(viewcolumns);
    viewcolumns = vbuf = nullptr;
    viewcolumnsize = 0;
    for (drawslot_t &slot : slots) {
        std::free(slot.stripcolumns);
        std::free(slot.spritecolumn);
        std::free(slot.spriterows);
        slot = drawslot_t{};
    }
    slotsSized = 0;
    spritecolumn = spriterows = nullptr;
    DrawFreePosts();
    vbufPitch = 0;
    vbufleft = 0;
}

// Rows of a strip that hold one colour in all 16 columns of a block: for the block column g
// (columns from + 16 g on), those above ceilingrows[g] are all `ceiling`, those from
// floorrows[g] on all `floor`; their blocks need not be turned. Without `known`, none.
struct plainrows_t {
    bool known;
    int from;
    int ceilingrows[STRIPCOLUMNS / 16], floorrows[STRIPCOLUMNS / 16];
    byte ceiling, floor;
};
static constexpr plainrows_t NOPLAINROWS = {};

#if defined(__SSE2__)
// Turns 16 columns of 16 bytes (rows y..y + 15 of 16 view columns) into 16 rows of 16 bytes.
static inline void Transpose16(const byte *src, int srcpitch, __m128i out[16]) {
    __m128i r[16];
    for (int i = 0; i < 16; i++) r[i] = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + i * srcpitch));
    // Interleaving rows i and i + 8 rotates the bits of every byte's (row, column) index by
    // one; four rounds swap row and column.
    for (int round = 0; round < 4; round++) {
        __m128i t[16];
        for (int i = 0; i < 8; i++) {
            t[2 * i] = _mm_unpacklo_epi8(r[i], r[i + 8]);
            t[2 * i + 1] = _mm_unpackhi_epi8(r[i], r[i + 8]);
        }
        for (int i = 0; i < 16; i++) r[i] = t[i];
    }
    for (int i = 0; i < 16; i++) out[i] = r[i];
}


// Columns x..x + 16 c - 1 of every row, in 16 by 16 blocks; `stream` writes the rows past the
// cache (they must be 16-byte aligned).
template <int c>
static inline void PresentBlocks(byte *dest, int pitch, int x, bool stream, const plainrows_t &plain) {
    __m128i block[c][16];
    for (int y = 0; y < viewheight; y += 16) {
        const int rows = viewheight - y < 16 ? viewheight - y : 16;
        for (int i = 0; i < c; i++) {
            const int g = (x + 16 * i - plain.from) >> 4;
            if (plain.known && (y + rows <= plain.ceilingrows[g] || y >= plain.floorrows[g])) {
                const __m128i v = _mm_set1_epi8(char(y >= plain.floorrows[g] ? plain.floor : plain.ceiling));
                for (int k = 0; k < 16; k++) block[i][k] = v;
            } else {
                Transpose16(ViewColumn(x + 16 * i) + y, vbufPitch, block[i]);
            }
        }
        for (int k = 0; k < rows; k++) {
            __m128i *row = reinterpret_cast<__m128i *>(dest + (y + k) * pitch + x);
            if (stream)
                for (int i = 0; i < c; i++) _mm_stream_si128(row + i, block[i][k]);
            else
                for (int i = 0; i < c; i++) _mm_storeu_si128(row + i, block[i][k]);
        }
    }
}
#endif

// Copies view columns from..to - 1 into the view window at `dest` (its corner), rows of `pitch`
// bytes. Whole cache lines of rows on cache lines are written past the cache, a whole strip at
// once; the columns of a line shared with the next strip or the view's edge go through it.
static void PresentStrip(byte *dest, int pitch, int from, int to, const plainrows_t &plain = NOPLAINROWS) {
#if defined(__SSE2__)
    const bool lines = (reinterpret_cast<uintptr_t>(dest + from) & 63) == 0 && (pitch & 63) == 0;
    int x = from;
    if (lines && to - from == STRIPCOLUMNS) {
        PresentBlocks<STRIPCOLUMNS / 16>(dest, pitch, x, true, plain);
        return;
    }
    for (; x + 64 <= to; x += 64) PresentBlocks<4>(dest, pitch, x, lines, plain);
    for (; x + 16 <= to; x += 16) PresentBlocks<1>(dest, pitch, x, false, plain);
    for (; x < to; x++)
        for (int y = 0; y < viewheight; y++) dest[y * pitch + x] = ViewColumn(x)[y];
#else
    (void)plain;
    for (int y = 0; y < viewheight; y++)
        for (int x = from; x < to; x++) dest[y * pitch + x] = ViewColumn(x)[y];
#endif
}

// The strips of the view, left to right: the columns up to the first cache line of the
// destination rows on their own, then `width` at a time (STRIPCOLUMNS, or half as many to
// share a narrow view among more threads).
struct strips_t {
    int head;   // columns before the first whole cache line
    int width;
    int count;  // strips in all
    void Column(int strip, int *from, int *to) const {
        if (head && !strip) {
            *from = 0;
            *to = head;
            return;
        }
        *from = head + (strip - (head ? 1 : 0)) * width;
        *to = *from + width < viewwidth ? *from + width : viewwidth;
    }
};

static strips_t StripsOf(const byte *dest, int width = STRIPCOLUMNS) {
    strips_t s;
    s.head = int((64 - (reinterpret_cast<uintptr_t>(dest) & 63)) & 63);
    if (s.head > viewwidth) s.head = viewwidth;
    s.width = width;
    s.count = (s.head ? 1 : 0) + (viewwidth - s.head + width - 1) / width;
    return s;
}

template <typename Strip>
static void ForEachStrip(const byte *dest, Strip &&strip) {
    const strips_t s = StripsOf(dest);
    for (int i = 0; i < s.count; i++) {
        int from, to;
        s.Column(i, &from, &to);
        strip(from, to);
    }
}

static byte *ViewWindow(byte *dest, int pitch) { return dest + viewscreeny * pitch + viewscreenx; }

void DrawPresentView(byte *dest, int pitch) {
    if (screenBuffer && dest == screenBuffer->pixels) VH_MarkDrawn(viewscreenx, viewscreeny, viewwidth, viewheight);
    dest = ViewWindow(dest, pitch);
    ForEachStrip(dest, [&](int from, int to) { PresentStrip(dest, pitch, from, to); });
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// ---------------------------------------------------------------------------------------------
// Projection of actors and statics
// ---------------------------------------------------------------------------------------------

const int weaponscale[4] = {
#if BUILD_A
    416, 421, 426, 431
#else
    401, 406, 411, 416
#endif
};

bool fpscounter;
int32_t fps, fps_frames, fps_time;
bool fizzlein;

struct visobj_t {
    int16_t viewx;
    int16_t viewheight;
    int16_t shapenum;
    int16_t flags;
};

static visobj_t vislist[MAXVISABLE];

// The screen column of a view-space point; the product is taken in 64 bits, since far sprites
// near the edge of a wide view overflow 32.
static inline int16_t ProjectX(fixed nx, fixed ny) {
    return int16_t(centerx + int32_t(int64_t(ny) * scale / nx));
}

void TransformActor(objstruct *ob) {
    const fixed gx = ob->x - viewx;
    const fixed gy = ob->y - viewy;
    const fixed nx = FixedMul(gx, viewcos) - FixedMul(gy, viewsin) - 0x4000;
    const fixed ny = FixedMul(gy, viewcos) + FixedMul(gx, viewsin);
    ob->camx = nx;
    ob->camy = ny;
    if (nx < MINDIST) {
        ob->screenheight = 0;
        return;
    }
    ob->screenx = ProjectX(nx, ny);
    ob->screenheight = uint16_t(heightnumerator / (nx >> 8));
}

bool TransformTile(int tx, int ty, int16_t *dispx, int16_t *dispheight) {
    const fixed gx = TileCentre(tx) - viewx;
    const fixed gy = TileCentre(ty) - viewy;
    const fixed nx = FixedMul(gx, viewcos) - FixedMul(gy, viewsin) - 0x2000;
    const fixed ny = FixedMul(gy, viewcos) + FixedMul(gx, viewsin);
    if (nx < MINDIST) {
        *dispheight = 0;
    } else {
        *dispx = ProjectX(nx, ny);
        *dispheight = int16_t(heightnumerator / (nx >> 8));
    }
    return nx < TILEUNIT && ny > -TILEHALF && ny < TILEHALF;
}

int CalcRotate(objstruct *ob) {
    const int viewangle = player->angle + (centerx - ob->screenx) / 8;
    int angle;
    if (ob->objclass == cl_rocket || ob->objclass == cl_hrocket)
        angle = viewangle - ob->angle - 180;
    else
        angle = viewangle - dirangle[ob->dir] - 180;
    angle += ANGLES / 16;
    while (angle >= ANGLES) angle -= ANGLES;
    while (angle < 0) angle += ANGLES;
    if (ob->state->rotates == 2) return 0;
    return angle / (ANGLES / 8);
}

// ---------------------------------------------------------------------------------------------
// Scaled shapes
// ---------------------------------------------------------------------------------------------

static inline unsigned ShapeWord(const byte *p) { return unsigned(p[0]) | unsigned(p[1]) << 8; }

// Walks the posts of one sprite column, handing each run of rows [top, bottom) of one texel to
// `fill` with the post it belongs to. Rows run from the post's start while j < its end, each texel pixheight / 64 rows high.
template <typename Fill>
static inline void WalkShapePosts(const byte *shape, const byte *posts, int pixheight, int upperedge,
                                  Fill &&fill) {
    for (const byte *cmd = posts;; cmd += 6) {
        const unsigned endword = ShapeWord(cmd);
        if (!endword) break;
        const int end = int(endword / 2);
        const int texelbase = int16_t(ShapeWord(cmd + 2));
        int j = int(ShapeWord(cmd + 4) / 2);
        int ycnt = j * pixheight;
        int bottom = (ycnt >> 6) + upperedge;
        while (j < end) {
            int top = bottom;
            ycnt += pixheight;
            bottom = (ycnt >> 6) + upperedge;
            if (top != bottom && bottom > 0) {
                const byte colour = shape[texelbase + j];
                if (top < 0) top = 0;
                if (bottom > viewheight) {
                    if (top < viewheight) fill(cmd, top, viewheight, colour);  // else: all below
                    break;
                }
                fill(cmd, top, bottom, colour);
            }
            j++;
        }
    }
}

// A sprite column that covers several screen columns is expanded once into `spritecolumn`; each
// of its posts is then a run of consecutive rows there, copied into every screen column it covers.
struct postrange_t {
    int top, bottom;
};
constexpr int MAXPOSTS = 256;
static thread_local postrange_t postranges[MAXPOSTS];

// Expands sprite column `posts` into spritecolumn; returns the number of post ranges, or -1 if
// there are more than fit.
static int ExpandShapeColumn(const byte *shape, const byte *posts, int pixheight, int upperedge) {
    int count = 0;
    bool overflow = false;
    int top = -1, bottom = -1;
    const byte *lastcmd = nullptr;
    auto fill = [&](const byte *cmd, int t, int b, byte colour) {
        if (cmd != lastcmd) {
            if (top >= 0) {
                if (count < MAXPOSTS) postranges[count++] = postrange_t{top, bottom};
                else overflow = true;
            }
            lastcmd = cmd;
            top = t;
        }
        bottom = b;
        DrawFill(spritecolumn + t, colour, b - t);
    };
    WalkShapePosts(shape, posts, pixheight, upperedge, fill);
    if (top >= 0) {
        if (count < MAXPOSTS) postranges[count++] = postrange_t{top, bottom};
        else overflow = true;
    }
    return overflow ? -1 : count;
}

// A sprite placed in the view, as both scalers draw it: `clipheight` < 0 draws without the wall
// test. Columns left..right - 1 of the view are the ones it can reach.
struct placedshape_t {
    const byte *shape;
    int pixheight, actx, upperedge, leftcol, rightcol, clipheight;
    int left, right;
};

// Places a sprite; false when it draws nothing.
static bool PlaceShape(placedshape_t &p, int xcenter, int shapenum, int scalevalue, int clipheight) {
    if (!scalevalue) return false;
    p.shape = DrawGetPage(DrawSpriteStart() + shapenum);
    p.pixheight = scalevalue * 2;
    p.actx = xcenter - scalevalue;
    p.upperedge = viewheight / 2 - scalevalue;
    p.leftcol = int(ShapeWord(p.shape));
    p.rightcol = int(ShapeWord(p.shape + 2));
    p.clipheight = clipheight;
    p.left = p.actx + ((p.leftcol * p.pixheight) >> 6);
    p.right = p.actx + (((p.rightcol + 1) * p.pixheight) >> 6);
    if (p.left < 0) p.left = 0;
    if (p.right > viewwidth) p.right = viewwidth;
    return p.left < p.right;
}

// Texels of at most this many rows (in 64ths) are drawn row by row through a table of the texel
// that each row shows, rather than as runs.
constexpr int ROWTEXELS = 128;

// Fills spriterows for the rows of the view that a sprite placed with `pixheight` and
// `upperedge` covers: row r shows texel j of a post when j × pixheight >> 6 ≤ r − upperedge <
// (j + 1) × pixheight >> 6, the run the texel walk gives it.
static void FillSpriteRows(int pixheight, int upperedge) {
    for (int j = 0; j < 64; j++) {
        int top = ((j * pixheight) >> 6) + upperedge, bottom = (((j + 1) * pixheight) >> 6) + upperedge;
        if (top < 0) top = 0;
        if (bottom > viewheight) bottom = viewheight;
        for (int r = top; r < bottom; r++) spriterows[r] = byte(j);
    }
}

// The posts of one sprite column row by row through spriterows, clipped to the view.
static inline void DrawPostsByRow(byte *column, const byte *shape, const byte *posts, int pixheight, int upperedge) {
    for (const byte *cmd = posts;; cmd += 6) {
        const unsigned endword = ShapeWord(cmd);
        if (!endword) break;
        const byte *texels = shape + int16_t(ShapeWord(cmd + 2));
        int top = ((int(ShapeWord(cmd + 4) / 2) * pixheight) >> 6) + upperedge;
        int bottom = ((int(endword / 2) * pixheight) >> 6) + upperedge;
        if (top < 0) top = 0;
        if (bottom > viewheight) bottom = viewheight;
        for (int r = top; r < bottom; r++) column[r] = texels[spriterows[r]];
    }
}

// Draws the view columns from..to - 1 of a placed sprite.
static void DrawPlaced(const placedshape_t &p, int from, int to) {
    if (from < p.left) from = p.left;
    if (to > p.right) to = p.right;
    if (from >= to) return;
    const int pixheight = p.pixheight, actx = p.actx, upperedge = p.upperedge;
    const byte *const shape = p.shape;
    const byte *offsets = shape + 4;

    // The first sprite column that can reach `from`: column i covers the view columns up to
    // actx + ((i + 1) × pixheight >> 6), so none before this one does.
    int first = int((int64_t(from - actx) * 64) / pixheight) - 1;
    if (first < p.leftcol) first = p.leftcol;
    const bool byrow = pixheight <= ROWTEXELS;
    bool rowsfilled = false;
    int pixcnt = first * pixheight;
    for (int i = first; i <= p.rightcol; i++) {
        int lpix = actx + (pixcnt >> 6);
        if (lpix >= to) break;
        pixcnt += pixheight;
        int rpix = actx + (pixcnt >> 6);
        if (lpix < from) lpix = from;
        if (rpix > to) rpix = to;
        if (lpix >= rpix) continue;
        const byte *posts = shape + ShapeWord(offsets + 2 * (i - p.leftcol));
        if (byrow) {
            for (int x = lpix; x < rpix; x++) {
                if (p.clipheight >= 0 && wallheight[x] > p.clipheight) continue;
                if (!rowsfilled) FillSpriteRows(pixheight, upperedge), rowsfilled = true;
                DrawPostsByRow(ViewColumn(x), shape, posts, pixheight, upperedge);
            }
            continue;
        }
        int ranges = -2;  // not yet expanded; -1 when the column is drawn post by post
        for (int x = lpix; x < rpix; x++) {
            if (p.clipheight >= 0 && wallheight[x] > p.clipheight) continue;
            byte *column = ViewColumn(x);
            if (ranges == -2 && x + 1 < rpix) ranges = ExpandShapeColumn(shape, posts, pixheight, upperedge);
            if (ranges >= 0) {
                for (int k = 0; k < ranges; k++)
                    std::memcpy(column + postranges[k].top, spritecolumn + postranges[k].top,
                                size_t(postranges[k].bottom - postranges[k].top));
            } else {
                WalkShapePosts(shape, posts, pixheight, upperedge, [&](const byte *, int top, int bottom, byte colour) {
                    DrawFill(column + top, colour, bottom - top);
                });
            }
        }
    }
}

static void DrawShape(int xcenter, int shapenum, int scalevalue, int clipheight) {
    placedshape_t p;
    if (PlaceShape(p, xcenter, shapenum, scalevalue, clipheight)) DrawPlaced(p, 0, viewwidth);
}

void ScaleShape(int xcenter, int shapenum, unsigned height, unsigned flags) {
    (void)flags;
    DrawShape(xcenter, shapenum, int(height >> 3), int(height));
}

void SimpleScaleShape(int xcenter, int shapenum, unsigned height) {
    DrawShape(xcenter, shapenum, int(height >> 1), -1);
}

// ---------------------------------------------------------------------------------------------
// Collecting and drawing the visible objects
// ---------------------------------------------------------------------------------------------

// True when the actor's tile, or an open neighbouring tile, was seen by a ray this frame.
// Neighbours outside the grid are skipped.
static bool ActorSeen(const objstruct *ob) {
    const int x = ob->tx, y = ob->ty;
    if (spotvis[x][y]) return true;
    static const int8_t around[8][2] = {{0, -1}, {0, 1}, {-1, -1}, {-1, 0},
                                        {-1, 1}, {1, 1}, {1, 0},   {1, -1}};
    for (const auto &d : around) {
        const int nx = x + d[0], ny = y + d[1];
        if (TileInGrid(nx, ny) && !tilemap[nx][ny] && spotvis[nx][ny]) return true;
    }
    return false;
}

// The sprites of the frame in drawing order, far to near.
static const visobj_t *drawlist[MAXVISABLE];

// Collects the visible statics and actors (handing pickups over on the way) and sorts them;
// returns how many are drawn.
static int CollectScaleds() {
    visobj_t *visptr = vislist;
    visobj_t *const lastkept = &vislist[MAXVISABLE - 1];

    for (statstruct *statptr = statobjlist; statptr != laststatobj; statptr++) {
        visptr->shapenum = statptr->shape;
        if (visptr->shapenum == -1 || !*statptr->spotmark) continue;
        const bool grab = TransformTile(statptr->tx, statptr->ty, &visptr->viewx, &visptr->viewheight);
        if (grab && (statptr->flags & FL_PICKUP)) {
            if (DrawPickupHook) DrawPickupHook(statptr);
            if (statptr->shape == -1) continue;
        }
        if (!visptr->viewheight) continue;
        if (visptr < lastkept) {
            visptr->flags = int16_t(statptr->flags);
            visptr++;
        }
    }

    for (objstruct *obj = player->next; obj; obj = obj->next) {
        visptr->shapenum = obj->state->shape;
        if (!visptr->shapenum) continue;
        if (!ActorSeen(obj)) {
            obj->flags &= ~FL_INVIEW;
            continue;
        }
        obj->active = 1;
        TransformActor(obj);
        if (!obj->screenheight) continue;
        visptr->viewx = obj->screenx;
        visptr->viewheight = int16_t(obj->screenheight);
        if (visptr->shapenum == -1) visptr->shapenum = obj->aux1;
        if (obj->state->rotates) visptr->shapenum = int16_t(visptr->shapenum + CalcRotate(obj));
        if (visptr < lastkept) {
            visptr->flags = int16_t(obj->flags);
            visptr++;
        }
        obj->flags |= FL_INVIEW;
    }

    // Far to near: the smallest height first, the earliest entry among equals (a stable
    // insertion sort); heights of 32000 and more are beyond the sort's range and not drawn.
    // A crowd is put in the same order by a stable radix sort on the signed heights.
    constexpr int FEW = 32;
    int count = 0;
    for (const visobj_t *v = vislist; v != visptr; v++) {
        if (v->viewheight >= 32000) continue;
        int at = count++;
        if (visptr - vislist > FEW) {
            drawlist[at] = v;
            continue;
        }
        for (; at > 0 && drawlist[at - 1]->viewheight > v->viewheight; at--) drawlist[at] = drawlist[at - 1];
        drawlist[at] = v;
    }
    if (visptr - vislist > FEW) {
        static const visobj_t *sorted[MAXVISABLE];
        auto key = [](const visobj_t *v) { return unsigned(uint16_t(v->viewheight)) ^ 0x8000u; };
        unsigned counts[2][257] = {};
        for (int i = 0; i < count; i++) {
            counts[0][(key(drawlist[i]) & 0xFF) + 1]++;
            counts[1][(key(drawlist[i]) >> 8) + 1]++;
        }
        for (int d = 0; d < 2; d++)
            for (int b = 0; b < 256; b++) counts[d][b + 1] += counts[d][b];
        for (int i = 0; i < count; i++) sorted[counts[0][key(drawlist[i]) & 0xFF]++] = drawlist[i];
        for (int i = 0; i < count; i++) drawlist[counts[1][key(sorted[i]) >> 8]++] = sorted[i];
    }
    return count;
}

// The sprites of a frame and the shapes over them, placed once and drawn strip by strip.
static placedshape_t placed[MAXVISABLE + 2];

static void DrawPlacedIn(int count, int from, int to) {
    for (int i = 0; i < count; i++)
        if (placed[i].left < to && placed[i].right > from) DrawPlaced(placed[i], from, to);
}

// Widens top[g]..bottom[g] - 1, for the blocks of 16 columns from `from` on, to the rows that
// the placed shapes reaching columns from..to - 1 may draw: a shape's posts lie within its 64
// texels, pixheight rows from upperedge.
static void PlacedRows(int count, int from, int to, int *top, int *bottom) {
    for (int i = 0; i < count; i++) {
        const placedshape_t &p = placed[i];
        if (p.left >= to || p.right <= from) continue;
        const int first = ((p.left > from ? p.left : from) - from) >> 4;
        const int last = ((p.right < to ? p.right : to) - 1 - from) >> 4;
        for (int g = first; g <= last; g++) {
            if (p.upperedge < top[g]) top[g] = p.upperedge;
            if (p.upperedge + p.pixheight > bottom[g]) bottom[g] = p.upperedge + p.pixheight;
        }
    }
}

static int PlaceScaleds(int count) {
    int n = 0;
    for (int i = 0; i < count; i++) {
        const unsigned height = unsigned(drawlist[i]->viewheight);
        n += PlaceShape(placed[n], drawlist[i]->viewx, drawlist[i]->shapenum, int(height >> 3), int(height));
    }
    return n;
}

void DrawScaleds() { DrawPlacedIn(PlaceScaleds(CollectScaleds()), 0, viewwidth); }

// ---------------------------------------------------------------------------------------------
// Weapon and frame
// ---------------------------------------------------------------------------------------------

// The shapes drawn over the view, in order, each with SimpleScaleShape at the view's middle
// and height viewheight + 1; returns how many.
static int PlayerWeaponShapes(int shapes[2]) {
#if BUILD_A
    if (gamestate.victory) {
        if (player->state == &s_deathcam && (TicCount(CLK_GetTicks()) & 0x20)) {
            shapes[0] = 1;
            return 1;
        }
        return 0;
    }
#endif
    int count = 0;
    if (gamestate.weapon != -1) shapes[count++] = weaponscale[gamestate.weapon] + gamestate.gunframe;
    if (demorecord || demoplayback) shapes[count++] = 0;
    return count;
}

// Places the shapes over the view after the `count` placed sprites; returns the new count.
static int PlacePlayerWeapon(int count) {
    int shapes[2];
    const int n = PlayerWeaponShapes(shapes);
    for (int i = 0; i < n; i++) count += PlaceShape(placed[count], viewwidth / 2, shapes[i], (viewheight + 1) >> 1, -1);
    return count;
}

void DrawPlayerWeapon() { DrawPlacedIn(PlacePlayerWeapon(0), 0, viewwidth); }

// The strips of a frame and what drawing each needs; each is drawn whole, walls, sprites and
// weapon, and copied into the screen buffer, by whichever thread takes it.
struct stripjob_t {
    byte *window;
    strips_t strips;
    int bands, bandrows;  // the view's rows turned into the screen's pixels, in bands
    int shapes;
    byte ceiling;
};
static stripjob_t frame;

static void DrawStrip(void *, int job, int slot) {
    const drawslot_t &own = slots[slot];
    spritecolumn = own.spritecolumn;
    spriterows = own.spriterows;
    vbuf = own.stripcolumns;
    int from, to;
    frame.strips.Column(job, &from, &to);
    vbufleft = from;
    const int half = viewheight / 2;
    int top[STRIPCOLUMNS / 16], bottom[STRIPCOLUMNS / 16];
    DrawWallColumns(from, to, top, bottom);
    DrawPlacedIn(frame.shapes, from, to);
    PlacedRows(frame.shapes, from, to, top, bottom);
    plainrows_t plain{};
    plain.known = true;
    plain.ceiling = frame.ceiling;
    plain.floor = FLOORCOLOUR;
    plain.from = from;
    for (int g = 0; g < (to - from + 15) >> 4; g++) {
        plain.ceilingrows[g] = top[g] < half ? top[g] : half;
        plain.floorrows[g] = bottom[g] > half ? bottom[g] : half;
    }
    PresentStrip(frame.window, int(bufferPitch), from, to, plain);
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Rows of the view in the screen's pixels. Several threads write the screen at once, so their
// rows go past the cache, where the lines would only hold up the next writer.
static void ConvertBand(void *, int job, int) {
    const int from = job * frame.bandrows, to = std::min(int(viewheight), from + frame.bandrows);
    if (from < to) VH_ConvertRect(int(viewscreenx), int(viewscreeny) + from, int(viewwidth), to - from, DrawThreads() > 1);
}

void ThreeDRefresh() {
    bool viewahead = false;  // the view is in the screen already
    int counterrows = 0;     // the rows the frame counter covers
    std::memset(spotvis, 0, sizeof spotvis);
    spotvis[player->tx][player->ty] = 1;

    byte *pixels = static_cast<byte *>(VL_LockSurface(screenBuffer));
    if (pixels) {
        if (DrawThreads() > slotsSized) SizeSlots();
        CalcViewVariables();
        WallCast();
        frame.shapes = PlacePlayerWeapon(PlaceScaleds(CollectScaleds()));
        frame.window = ViewWindow(pixels, int(bufferPitch));
        const int threads = DrawThreads();
        frame.strips = StripsOf(frame.window, threads > 1 && viewwidth < 2 * threads * STRIPCOLUMNS ? STRIPCOLUMNS / 2 : STRIPCOLUMNS);
        frame.ceiling = vgaCeiling[mapon + 10 * gamestate.episode];
        // The drawing threads turn the view into the screen's pixels, a band of rows each, and
        // the update converts the rest; not when the frame fades in from the buffer.
        const bool direct = !fizzlein && VH_ConvertsAhead() && VL_LockSurface(screen);
        DrawParallel(frame.strips.count, DrawStrip, nullptr, !direct);
        if (direct) {
            frame.bands = threads > 1 ? std::min(int(viewheight), 4 * threads) : 1;
            frame.bandrows = (int(viewheight) + frame.bands - 1) / frame.bands;
            DrawParallel(frame.bands, ConvertBand, nullptr, true);
            VL_UnlockSurface(screen);
        }
        vbuf = viewcolumns;  // the caller drew strips with slot 0, whose sprite columns it keeps
        vbufleft = 0;
        VL_UnlockSurface(screenBuffer);
        VH_MarkDrawn(int(viewscreenx), int(viewscreeny), int(viewwidth), int(viewheight));

        if (Keyboard[SDLK_TAB] && viewsize == 21 && gamestate.weapon != -1)
            ShowActStatus();  // over the view: the update converts it all
        else
            viewahead = direct;
    }

    if (fizzlein) {
        FizzleFade(screenBuffer, screen, 0, 0, screenWidth, screenHeight, 20, false);
        fizzlein = false;
        lasttimecount = TicCount(CLK_GetTicks());
    } else {
        if (fpscounter) {
            VWB_Bar(0, 0, 50, 10, bordercol);
            fontnumber = 0;
            fontcolor = 7;
            backcolor = 127;
            PrintX = 4;
            PrintY = 1;
            US_PrintSigned(fps);
            US_Print(" fps");
            unsigned short width, height;
            VW_MeasurePropString(" fps", &width, &height);
            counterrows = std::max(10, 1 + int(height)) * int(scaleFactor);
        }
        counterrows = std::max(counterrows, ShotDrawNotice());
        if (viewahead) {
            // Below the counter's box and text when they are shown.
            const int top = std::max(int(viewscreeny), counterrows);
            VH_PresentedAhead(int(viewscreenx), top, int(viewwidth), int(viewscreeny) + int(viewheight) - top);
        }
        VH_UpdateScreen();
    }

    if (fpscounter) {
        fps_frames++;
        fps_time += tics;
        if (fps_time > 35) {
            fps_time -= 35;
            fps = fps_frames << 1;
            fps_frames = 0;
        }
    }
}
