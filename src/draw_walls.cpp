// Wall casting: one integer ray per view column across the tile grid, doors, jambs and the
// moving push wall, drawn as scaled texture posts into the view columns.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "ca.h"
#include "draw.h"

int16_t viewangle;
uint16_t midangle;
int32_t viewsin, viewcos;
fixed viewx, viewy;
int16_t focaltx, focalty, viewtx, viewty;
int32_t xpartialdown, ypartialdown, xpartialup, ypartialup;

const byte vgaCeiling[] = {
#if BUILD_A
    29,  29,  29,  29,  29,  29,  29,  29,  29,  191,  // episode 0
    78,  78,  78,  29,  141, 78,  29,  45,  29,  141,  // episode 1
    29,  29,  29,  29,  29,  45,  221, 29,  29,  152,  // episode 2
    29,  157, 45,  221, 221, 157, 45,  77,  29,  221,  // episode 3
    125, 29,  45,  45,  221, 215, 29,  29,  29,  45,   // episode 4
    29,  29,  29,  29,  221, 221, 125, 221, 221, 221,  // episode 5
#else
    111, 79, 29, 222, 223, 46, 127, 158, 174, 127, 29,
    222, 223, 222, 223, 222, 225, 220, 46,  29,  220,
#endif
};

// The ray of the current column, as the hit routines see it. Rays are cast by several threads
// at once, each over its own columns, so each has its own.
static thread_local int pixx;
static thread_local int xtile, ytile, xtilestep, ytilestep;
static thread_local fixed xintercept, yintercept;
static thread_local unsigned tilehit;
static thread_local int32_t texdelta;

// The post being drawn and the memory that merges equal columns.
static thread_local int postx;
static thread_local const byte *postsource;
static thread_local int lastside;  // -1 nothing pending, 0 horizontal wall, 1 vertical wall, 2 door
static thread_local int lastintercept;
static thread_local unsigned lasttilehit;
static thread_local int lasttexture;
static thread_local int firstbreak;  // the first column after the first of the rays cast that begins a run

constexpr unsigned NOTILE = 0xFFFF;  // no tile code: nothing merges with it

void CalcViewVariables() {
    viewangle = player->angle;
    midangle = uint16_t(viewangle * (FINEANGLES / ANGLES));
    viewsin = sintable[viewangle];
    viewcos = costable[viewangle];
    viewx = player->x - FixedMul(focallength, viewcos);
    viewy = player->y + FixedMul(focallength, viewsin);
    focaltx = int16_t(viewx >> TILESHIFT);
    focalty = int16_t(viewy >> TILESHIFT);
    viewtx = int16_t(player->x >> TILESHIFT);
    viewty = int16_t(player->y >> TILESHIFT);
}

void VGAClearScreen() {
    const byte ceiling = vgaCeiling[mapon + 10 * gamestate.episode];
    const int half = viewheight / 2;
    for (int x = 0; x < viewwidth; x++) {
        byte *column = ViewColumn(x);
        std::memset(column, ceiling, size_t(half));
        std::memset(column + half, FLOORCOLOUR, size_t(viewheight - half));
    }
}

int CalcHeight() {
    fixed depth = FixedMul(xintercept - viewx, viewcos) - FixedMul(yintercept - viewy, viewsin);
    if (depth < MINDIST) depth = MINDIST;
    return heightnumerator / (depth >> 8);
}

// Draws column postx from the post's bottom row upwards: a Bresenham walk over the 64 texels
// with an error of H per texel and 32 per row, so each texel covers H / 32 rows. Runs of equal
// texels are filled at once; the run length of the texel at error e is ((e - 1) >> 5) + 1.
void ScalePostAt(int x, const byte *source) {
    postx = x;
    postsource = source;
    ScalePost();
}

// The frame draws its view a strip of columns at a time (WallCast, then DrawWallColumns for
// each strip): while the rays are cast, ScalePost only records each column's texture column,
// and the strips draw the posts with their ceiling and floor rows in one pass over each
// column. A post always covers the same rows of its column whatever its texels, so recording
// the last texture column of a column draws what drawing every post in turn would.
static bool recordposts;
static const byte **postsources;  // per view column: its texture column, or null for none
static int postcolumns;
static thread_local byte ceilingcolour;

void DrawSizePosts(int columns) {
    if (columns <= postcolumns) return;
    const byte **grown = static_cast<const byte **>(std::realloc(postsources, sizeof(*postsources) * size_t(columns)));
    if (!grown) Quit("Out of memory at %s:%i", __FILE__, __LINE__);
    postsources = grown;
    postcolumns = columns;
}

void DrawFreePosts() {
    std::free(postsources);
    postsources = nullptr;
    postcolumns = 0;
}

// Rows from..to - 1 of a column in their clear colours: ceiling above the middle, floor below.
static inline void ClearRows(byte *column, int from, int to) {
    const int half = viewheight / 2;
    if (from < half) {
        const int end = to < half ? to : half;
        if (end > from) DrawFill(column + from, ceilingcolour, end - from);
        from = half;
    }
    if (to > from) DrawFill(column + from, FLOORCOLOUR, to - from);
}

// Fills rows y - run + 1 .. y of a column with one colour. With `spill` the rows just above
// may be written as well, which saves choosing a store by the run's length: the post is drawn
// upwards, so they are overwritten by the runs above and finally by the ceiling.
template <bool spill>
static inline void FillRun(byte *column, int y, byte colour, int run) {
#if defined(__SSE2__)
    if (spill && run <= 16 && y >= 15) {
        _mm_storeu_si128(reinterpret_cast<__m128i *>(column + y - 15), _mm_set1_epi8(char(colour)));
        return;
    }
#endif
    DrawFill(column + y - run + 1, colour, run);
}

// The texel that each row of a post shorter than 64 rows shows, for half-heights h of 1..31:
// row k up from the post's bottom row shows texel 63 - floor(32 k / h), where the Bresenham walk
// of ScalePost is at that row. Entry [h][i] is for row i down from the post's top row (k = 2h -
// 1 - i).
struct shortposts_t {
    byte texel[32][64];
};
static constexpr shortposts_t shortposts = [] {
    shortposts_t t{};
    for (int h = 1; h < 32; h++)
        for (int i = 0; i < 2 * h; i++) t.texel[h][i] = byte(63 - 32 * (2 * h - 1 - i) / h);
    return t;
}();

// Draws the post of column postx and returns the rows it covered, lo..hi (hi < lo: none).
template <bool spill>
static void DrawPostRows(int &lo, int &hi) {
    lo = 0;
    hi = -1;
    const int half = viewheight / 2;
    const int h = wallheight[postx] >> 3;
    const int d = h < 1 ? 100 : h;
    int e = h;
    int j = 63;
    int y = half - 1 + h;
    const int top = half - h < 0 ? 0 : half - h;
    if (y < top) return;

    if (h < 32 && y < viewheight) {
        // A post shorter than its 64 texels: one row per texel shown, from the table.
        byte *column = ViewColumn(postx);
        const byte *texel = shortposts.texel[h];
        const int first = half - h;  // the post's top row, perhaps above the view
        for (int row = top; row <= y; row++) column[row] = postsource[texel[row - first]];
        lo = top;
        hi = y;
        return;
    }

#if defined(__SSE2__)
    if (spill && h >= 32 && h <= 512 && y < viewheight && half - h >= 15) {
        // A whole post of at most 16 rows per texel: texel t (from the bottom) starts k_t =
        // ceil(h t / 32) rows above the bottom row, since row k shows texel floor(32 k / h).
        // The starts do not depend on one another, and each texel is one store of 16 rows
        // ending at its lowest row, the rows above it overwritten by the texels that follow.
        byte *bottom = ViewColumn(postx) + y - 15;
        const byte *source = postsource + 63;
        for (int t = 0; t < 64; t++)
            _mm_storeu_si128(reinterpret_cast<__m128i *>(bottom - ((h * t + 31) >> 5)), _mm_set1_epi8(char(source[-t])));
        lo = top;
        hi = y;
        return;
    }
#endif

    if (y >= viewheight) {
        // Rows below the view are walked over without drawing: k rows take the error down by
        // 32 k, and each texel given up adds d back until it is positive again.
        const int skipped = y - (viewheight - 1);
        const int64_t need = int64_t(32) * skipped + 1 - e;
        const int64_t given = need > 0 ? (need + d - 1) / d : 0;
        e = int(e - int64_t(32) * skipped + given * d);
        j -= int(given);
        if (j < 0) return;
        y = viewheight - 1;
    }

    byte *column = ViewColumn(postx);
    const byte *source = postsource;
    hi = y;
    for (;;) {
        const int run = ((e - 1) >> 5) + 1;
        const int left = y - top + 1;
        if (run >= left) {
            DrawFill(column + top, source[j], left);
            lo = top;
            return;
        }
        FillRun<spill>(column, y, source[j], run);
        y -= run;
        e -= 32 * run;
        do {
            e += d;
            j--;
        } while (e < 1);
        if (j < 0) {
            lo = y + 1;
            return;
        }
    }
}

void ScalePost() {
    if (recordposts) {
        postsources[postx] = postsource;
        return;
    }
    int lo, hi;
    DrawPostRows<false>(lo, hi);
}

static inline const byte *WallPage(int page) { return DrawGetPage(page); }

// The merging shared by walls and doors once the hit is known to continue the last run.
static void ContinuePost(int texture) {
    if ((pixx & 3) && texture == lasttexture) {
        ScalePost();
        postx = pixx;
        wallheight[pixx] = wallheight[pixx - 1];
        return;
    }
    ScalePost();
    wallheight[pixx] = CalcHeight();
    postsource += texture - lasttexture;
    postx = pixx;
    lasttexture = texture;
}

static thread_local int castfrom;  // the first column of the rays being cast
static thread_local unsigned firsttile;  // what the ray of that column met: its tile code
static thread_local bool firstdoor;      // ... and whether a door

static inline void NewRun(bool door) {
    if (pixx == castfrom) {
        firsttile = tilehit;
        firstdoor = door;
    } else if (firstbreak > pixx) {
        firstbreak = pixx;
    }
}

// The tile a ray came from before meeting a wall face; tiles outside the grid hold nothing.
static inline byte CameFrom(int x, int y) { return TileInGrid(x, y) ? tilemap[x][y] : 0; }

static void HitWall(int side, int texture, int intercept, int jambpage, const uint16_t *pages,
                    int fromx, int fromy) {
    if (lastside == side && intercept == lastintercept && tilehit == lasttilehit &&
        !(tilehit & JAMBBIT)) {
        ContinuePost(texture);
        return;
    }
    if (lastside != -1) ScalePost();
    NewRun(false);
    lastside = side;
    lastintercept = intercept;
    lasttilehit = tilehit;
    lasttexture = texture;
    wallheight[pixx] = CalcHeight();
    postx = pixx;

    int page;
    if (tilehit & JAMBBIT) {
        if (CameFrom(fromx, fromy) & DOORBIT)
            page = DrawSpriteStart() - jambpage;
        else
            page = pages[tilehit & ~JAMBBIT];
    } else {
        page = pages[tilehit];
    }
    postsource = WallPage(page) + texture;
}

static void HitVertWall() {
    int texture = ((yintercept + texdelta) >> 4) & 0xFC0;
    if (xtilestep == -1) {
        texture = 4032 - texture;
        xintercept += 0x10000;
    }
    HitWall(1, texture, xtile, 5, vertwall, xtile - xtilestep, yintercept >> TILESHIFT);
}

static void HitHorizWall() {
    int texture = ((xintercept + texdelta) >> 4) & 0xFC0;
    if (ytilestep == -1)
        yintercept += 0x10000;
    else
        texture = 4032 - texture;
    HitWall(0, texture, ytile, 6, horizwall, xintercept >> TILESHIFT, ytile - ytilestep);
}

// Door pages counted back from the first sprite page: horizontal face, vertical face.
static int DoorPage(int lock, bool vertical) {
    int back;
    if (lock >= 1 && lock <= 4)
        back = 2;
    else if (lock == 5)
        back = 4;
    else
        back = 8;  // a normal door, and any lock kind the level data never produces
    return DrawSpriteStart() - back + (vertical ? 1 : 0);
}

static void HitDoor(fixed along, bool vertical) {
    const int door = tilehit & 0x7F;
    const int texture = ((along - doorposition[door]) >> 4) & 0xFC0;
    if (tilehit == lasttilehit) {
        ContinuePost(texture);
        return;
    }
    if (lastside != -1) ScalePost();
    NewRun(true);
    lastside = 2;
    lasttilehit = tilehit;
    lasttexture = texture;
    wallheight[pixx] = CalcHeight();
    postx = pixx;
    postsource = WallPage(DoorPage(doorobjlist[door].lock, vertical)) + texture;
}

static void HitVertDoor() { HitDoor(yintercept, true); }
static void HitHorizDoor() { HitDoor(xintercept, false); }

// The moved fraction of a tile step, P or Q 64ths of a step; the product is taken in 64 bits so
// that steep rays cannot wrap it.
static inline int64_t StepPart(int parts, int32_t step) { return (int64_t(parts) * step) >> 6; }

enum { PW_NORTH, PW_EAST, PW_SOUTH, PW_WEST };

// The steps of a ray into empty tiles inside the grid, the common case, for one quadrant of
// tile steps: the marks and the state that the full checks of AsmRefresh leave after such
// steps. Stops before any other step, which the full checks take; returns whether it moved.
template <int XS, int YS>
static inline bool EmptySteps(byte *seen, int &xt, int &yt, fixed &xi, fixed &yi, bool &horizontal, int32_t xstep,
                              int32_t ystep) {
    const byte *const tiles = &tilemap[0][0];
    bool moved = false;
    for (;;) {
        if (!horizontal) {
            if ((uint32_t(yi) >> 22) | (unsigned(uint16_t(xt)) >> 6)) return moved;  // at the grid's edge
            const unsigned spot = unsigned(xt) * 64 + (uint32_t(yi) >> TILESHIFT);
            if (tiles[spot]) return moved;
            seen[spot] = 1;
            xt += XS;
            yi += ystep;
            horizontal = YS < 0 ? (yi >> TILESHIFT) <= yt : (yi >> TILESHIFT) >= yt;
        } else {
            if ((uint32_t(xi) >> 22) | (unsigned(uint16_t(yt)) >> 6)) return moved;
            const unsigned spot = (uint32_t(xi) >> TILESHIFT) * 64 + unsigned(yt);
            if (tiles[spot]) return moved;
            seen[spot] = 1;
            yt += YS;
            xi += xstep;
            horizontal = !(XS < 0 ? (xi >> TILESHIFT) <= xt : (xi >> TILESHIFT) >= xt);
        }
        moved = true;
    }
}

static inline bool EmptyStepsFor(byte *seen, int xts, int yts, int &xt, int &yt, fixed &xi, fixed &yi,
                                 bool &horizontal, int32_t xstep, int32_t ystep) {
    if (xts > 0)
        return yts > 0 ? EmptySteps<1, 1>(seen, xt, yt, xi, yi, horizontal, xstep, ystep)
                       : EmptySteps<1, -1>(seen, xt, yt, xi, yi, horizontal, xstep, ystep);
    return yts > 0 ? EmptySteps<-1, 1>(seen, xt, yt, xi, yi, horizontal, xstep, ystep)
                   : EmptySteps<-1, -1>(seen, xt, yt, xi, yi, horizontal, xstep, ystep);
}

// Casts the rays of view columns from..to - 1, marking the tiles they pass in `seen` (a grid
// laid out as spotvis).
static void CastRays(int from, int to, byte *seen) {
    const bool viewinpwall =
        TileInGrid(focaltx, focalty) && tilemap[focaltx][focalty] == PWALLMARK;
    const int P = pwallpos, Q = 64 - pwallpos;

    castfrom = from;
    firstbreak = to;
    firstdoor = false;
    for (pixx = from; pixx < to; pixx++) {
        int angle = int16_t(pixelangle[pixx] + midangle);
        if (angle < 0) angle += FINEANGLES;
        if (angle > FINEANGLES - 1) angle -= FINEANGLES;

        int32_t xstep, ystep, xpartial, ypartial;
        if (angle < 900) {
            xtilestep = 1;
            ytilestep = -1;
            xstep = finetangent[899 - angle];
            ystep = -finetangent[angle];
            xpartial = xpartialup;
            ypartial = ypartialdown;
        } else if (angle < 1800) {
            xtilestep = -1;
            ytilestep = -1;
            xstep = -finetangent[angle - 900];
            ystep = -finetangent[1799 - angle];
            xpartial = xpartialdown;
            ypartial = ypartialdown;
        } else if (angle < 2700) {
            xtilestep = -1;
            ytilestep = 1;
            xstep = -finetangent[2699 - angle];
            ystep = finetangent[angle - 1800];
            xpartial = xpartialdown;
            ypartial = ypartialup;
        } else {
            xtilestep = 1;
            ytilestep = 1;
            xstep = finetangent[angle - 2700];
            ystep = finetangent[3599 - angle];
            xpartial = xpartialup;
            ypartial = ypartialup;
        }

        xtile = focaltx + xtilestep;
        ytile = focalty + ytilestep;
        yintercept = viewy + FixedMul(ystep, xpartial);
        xintercept = viewx + FixedMul(xstep, ypartial);
        texdelta = 0;

        if (viewinpwall) {
            if ((pwalldir == PW_EAST && xtilestep == 1) || (pwalldir == PW_WEST && xtilestep == -1)) {
                const int64_t y = yintercept - StepPart(Q, ystep);
                if ((y >> TILESHIFT) == focalty) {
                    xintercept = pwalldir == PW_EAST ? (fixed(focaltx) << TILESHIFT) + (P << 10)
                                                     : (fixed(focaltx) << TILESHIFT) - 0x10000 + (Q << 10);
                    yintercept = fixed(y);
                    tilehit = pwalltile;
                    HitVertWall();
                    continue;
                }
            } else if ((pwalldir == PW_SOUTH && ytilestep == 1) ||
                       (pwalldir == PW_NORTH && ytilestep == -1)) {
                const int64_t x = xintercept - StepPart(Q, xstep);
                if ((x >> TILESHIFT) == focaltx) {
                    xintercept = fixed(x);
                    yintercept = pwalldir == PW_SOUTH ? (fixed(focalty) << TILESHIFT) + (P << 10)
                                                      : (fixed(focalty) << TILESHIFT) - 0x10000 + (Q << 10);
                    tilehit = pwalltile;
                    HitHorizWall();
                    continue;
                }
            }
        }

        // Locals for the stepping loop: the spotvis stores would otherwise force every global
        // to be reloaded after them.
        int xt = xtile, yt = ytile;
        fixed xi = xintercept, yi = yintercept;
        const int xts = xtilestep, yts = ytilestep;
        unsigned xspot = unsigned(xt * 64 + (uint32_t(yi) >> TILESHIFT)) & 0xFFFF;
        unsigned yspot = unsigned((uint32_t(xi) >> TILESHIFT) * 64 + unsigned(yt)) & 0xFFFF;
        const byte *const tiles = &tilemap[0][0];

        auto commit = [&] {
            xtile = xt;
            ytile = yt;
            xintercept = xi;
            yintercept = yi;
        };

        bool horizontal =
            (yts == -1 && (yi >> TILESHIFT) <= yt) || (yts == 1 && (yi >> TILESHIFT) >= yt);
        for (;;) {
            if (EmptyStepsFor(seen, xts, yts, xt, yt, xi, yi, horizontal, xstep, ystep)) {
                xspot = unsigned(xt * 64 + (uint32_t(yi) >> TILESHIFT)) & 0xFFFF;
                yspot = unsigned((uint32_t(xi) >> TILESHIFT) * 64 + unsigned(yt)) & 0xFFFF;
            }
            if (!horizontal) {
                // Vertical check: the ray crosses into tile (xt, yi >> 16).
                if (uint32_t(yi) > 0x3FFFFF || uint16_t(xt) > 63) {
                    if (xt < 0)
                        xi = 0;
                    else if (xt > 63)
                        xi = 0x400000;
                    if (yi < 0)
                        yi = 0;
                    else if (yi > 0x400000)
                        yi = 0x400000;
                    commit();
                    tilehit = 0;
                    HitHorizWall();
                    break;
                }
                if (xspot > 4095) break;
                tilehit = tiles[xspot];
                if (tilehit) {
                    if (tilehit & DOORBIT) {
                        const fixed y = yi + (ystep >> 1);
                        if ((y >> TILESHIFT) == (yi >> TILESHIFT) &&
                            (y & 0xFFFF) >= doorposition[tilehit & 0x7F]) {
                            yi = y;
                            xi = (fixed(xt) << TILESHIFT) + 0x8000;
                            commit();
                            HitVertDoor();
                            break;
                        }
                    } else if (tilehit != PWALLMARK) {
                        xi = fixed(xt) << TILESHIFT;
                        commit();
                        HitVertWall();
                        break;
                    } else {
                        const int row = yi >> TILESHIFT;
                        const bool current = xt == pwallx && row == pwally;
                        const int f = yi & 0xFFFF;
                        bool hit = false, vert = true;
                        if (pwalldir == PW_EAST || pwalldir == PW_WEST) {
                            const int64_t y = yi + StepPart(current ? P : Q, ystep);
                            if ((y >> TILESHIFT) == row) {
                                hit = true;
                                yi = fixed(y);
                                const fixed base = fixed(xt) << TILESHIFT;
                                if (pwalldir == PW_EAST)
                                    xi = current ? base + 0x10000 - (Q << 10) : base - (Q << 10);
                                else
                                    xi = current ? base - (P << 10) : base + 0x10000 - (P << 10);
                            }
                        } else {
                            const bool south = pwalldir == PW_SOUTH;
                            const int edge = south ? P << 10 : Q << 10;
                            const bool covered = south ? (current ? f >= edge : f < edge)
                                                       : (current ? f <= edge : f > edge);
                            const fixed rowbase = fixed(row) << TILESHIFT;
                            if (covered) {
                                hit = true;
                                texdelta = -edge;
                                xi = fixed(xt) << TILESHIFT;
                            } else if (south && current) {
                                if (ystep + f >= edge) {
                                    hit = true, vert = false;
                                    yi = rowbase + edge;
                                    xi = fixed(xi - StepPart(Q, xstep));
                                }
                            } else if (south) {
                                if (ystep + f <= edge) {
                                    hit = true, vert = false;
                                    yi = rowbase - (Q << 10);
                                    xi = fixed(xi - StepPart(P, xstep));
                                }
                            } else if (current) {
                                if (ystep + f <= edge) {
                                    hit = true, vert = false;
                                    yi = rowbase + edge - 0x10000;
                                    xi = fixed(xi - StepPart(Q, xstep));
                                }
                            } else {
                                if (ystep + f >= edge) {
                                    hit = true, vert = false;
                                    yi = rowbase + edge;
                                    xi = fixed(xi - StepPart(P, xstep));
                                }
                            }
                        }
                        if (hit) {
                            commit();
                            tilehit = pwalltile;
                            if (vert)
                                HitVertWall();
                            else
                                HitHorizWall();
                            break;
                        }
                    }
                }
                seen[xspot] = 1;
                xt += xts;
                yi += ystep;
                xspot = unsigned(xt * 64 + (uint32_t(yi) >> TILESHIFT)) & 0xFFFF;
                horizontal = (yts == -1 && (yi >> TILESHIFT) <= yt) ||
                             (yts == 1 && (yi >> TILESHIFT) >= yt);
            } else {
                // Horizontal check: the ray crosses into tile (xi >> 16, yt).
                if (uint32_t(xi) > 0x3FFFFF || uint16_t(yt) > 63) {
                    if (yt < 0)
                        yi = 0;
                    else if (yt > 63)
                        yi = 0x400000;
                    if (xi < 0)
                        xi = 0;
                    else if (xi > 0x400000)
                        xi = 0x400000;
                    commit();
                    tilehit = 0;
                    HitVertWall();
                    break;
                }
                if (yspot > 4095) break;
                tilehit = tiles[yspot];
                if (tilehit) {
                    if (tilehit & DOORBIT) {
                        const fixed x = xi + (xstep >> 1);
                        if ((x >> TILESHIFT) == (xi >> TILESHIFT) &&
                            (x & 0xFFFF) >= doorposition[tilehit & 0x7F]) {
                            xi = x;
                            yi = (fixed(yt) << TILESHIFT) + 0x8000;
                            commit();
                            HitHorizDoor();
                            break;
                        }
                    } else if (tilehit != PWALLMARK) {
                        yi = fixed(yt) << TILESHIFT;
                        commit();
                        HitHorizWall();
                        break;
                    } else {
                        const int col = xi >> TILESHIFT;
                        const bool current = col == pwallx && yt == pwally;
                        const int f = xi & 0xFFFF;
                        bool hit = false, horiz = true;
                        if (pwalldir == PW_SOUTH || pwalldir == PW_NORTH) {
                            const int64_t x = xi + StepPart(current ? P : Q, xstep);
                            if ((x >> TILESHIFT) == col) {
                                hit = true;
                                xi = fixed(x);
                                const fixed base = fixed(yt) << TILESHIFT;
                                if (pwalldir == PW_SOUTH)
                                    yi = current ? base + (P << 10) : base - (Q << 10);
                                else
                                    yi = current ? base - (P << 10) : base + 0x10000 - (P << 10);
                            }
                        } else {
                            const bool east = pwalldir == PW_EAST;
                            const int edge = east ? P << 10 : Q << 10;
                            const bool covered = east ? (current ? f >= edge : f < edge)
                                                      : (current ? f <= edge : f > edge);
                            const fixed colbase = fixed(col) << TILESHIFT;
                            if (covered) {
                                hit = true;
                                texdelta = -edge;
                                yi = fixed(yt) << TILESHIFT;
                            } else if (east && current) {
                                if (xstep + f >= edge) {
                                    hit = true, horiz = false;
                                    xi = colbase + edge;
                                    yi = fixed(yi - StepPart(Q, ystep));
                                }
                            } else if (east) {
                                if (xstep + f <= edge) {
                                    hit = true, horiz = false;
                                    xi = colbase - (Q << 10);
                                    yi = fixed(yi - StepPart(P, ystep));
                                }
                            } else if (current) {
                                if (xstep + f <= edge) {
                                    hit = true, horiz = false;
                                    xi = colbase + edge - 0x10000;
                                    yi = fixed(yi - StepPart(Q, ystep));
                                }
                            } else {
                                if (xstep + f >= edge) {
                                    hit = true, horiz = false;
                                    xi = colbase + edge;
                                    yi = fixed(yi - StepPart(P, ystep));
                                }
                            }
                        }
                        if (hit) {
                            commit();
                            tilehit = pwalltile;
                            if (horiz)
                                HitHorizWall();
                            else
                                HitVertWall();
                            break;
                        }
                    }
                }
                seen[yspot] = 1;
                yt += yts;
                xi += xstep;
                yspot = unsigned((uint32_t(xi) >> TILESHIFT) * 64 + unsigned(yt)) & 0xFFFF;
                horizontal = !((xts == -1 && (xi >> TILESHIFT) <= xt) ||
                               (xts == 1 && (xi >> TILESHIFT) >= xt));
            }
        }
    }
}

void AsmRefresh() { CastRays(0, viewwidth, &spotvis[0][0]); }

static void BeginCast() {
    xpartialdown = viewx & (TILEUNIT - 1);
    xpartialup = TILEUNIT - xpartialdown;
    ypartialdown = viewy & (TILEUNIT - 1);
    ypartialup = TILEUNIT - ypartialdown;
}

void WallRefresh() {
    BeginCast();
    lastside = -1;
    lasttilehit = NOTILE;  // a run never continues from the last frame
    AsmRefresh();
    if (lastside != -1) ScalePost();
}

// The frame's rays are cast in chunks of columns by the drawing threads, each chunk as if no
// run came before it. A chunk begins on a multiple of four columns, where the merging of equal
// columns computes every column's height and texture column anew, so its columns come out as
// one pass over all the rays gives them, but for one case: a door run that goes on across the
// chunk's first column keeps the page it began with (the face it was first met from), which
// the chunk cannot know. The seams are therefore walked left to right afterwards, and a chunk
// whose first column continues the door run of the chunk before has that run cast again with
// the state the chunk before ends in.
struct castchunk_t {
    int from, to;
    int firstbreak;       // the first column after `from` that begins a run (`to`: none)
    unsigned firsttile;   // the tile code the first ray met
    bool firstdoor;       // ... a door
    // The merging state after the chunk's last ray.
    int lastside, lastintercept, lasttexture, postx;
    unsigned lasttilehit;
    const byte *postsource;
};

constexpr int MAXCASTCHUNKS = 4 * MAXDRAWTHREADS;
static castchunk_t castchunks[MAXCASTCHUNKS];
static byte slotseen[MAXDRAWTHREADS][MAPAREA];  // the marks of the threads other than the caller's
static bool slotcast[MAXDRAWTHREADS];

static void KeepChunkEnd(castchunk_t &c) {
    c.lastside = lastside;
    c.lastintercept = lastintercept;
    c.lasttexture = lasttexture;
    c.postx = postx;
    c.lasttilehit = lasttilehit;
    c.postsource = postsource;
}

static void CastChunk(void *, int job, int slot) {
    castchunk_t &c = castchunks[job];
    byte *seen = &spotvis[0][0];
    if (slot) {
        if (!slotcast[slot]) std::memset(slotseen[slot], 0, MAPAREA), slotcast[slot] = true;
        seen = slotseen[slot];
    }
    lastside = -1;
    lasttilehit = NOTILE;
    CastRays(c.from, c.to, seen);
    c.firstbreak = firstbreak;
    KeepChunkEnd(c);
    if (lastside != -1) ScalePost();
    c.firsttile = firsttile;
    c.firstdoor = firstdoor;
}

// Casts a chunk's first run again after the chunk before it.
static void MendSeam(castchunk_t &c, const castchunk_t &before) {
    lastside = before.lastside;
    lastintercept = before.lastintercept;
    lasttexture = before.lasttexture;
    postx = before.postx;
    lasttilehit = before.lasttilehit;
    postsource = before.postsource;
    CastRays(c.from, c.firstbreak, &spotvis[0][0]);
    if (c.firstbreak == c.to) KeepChunkEnd(c);
    ScalePost();
}

// Marks the tiles `from` marks as well.
static void MergeMarks(byte *marks, const byte *from) {
#if defined(__SSE2__)
    for (int i = 0; i < MAPAREA; i += 16) {
        __m128i *to = reinterpret_cast<__m128i *>(marks + i);
        _mm_storeu_si128(to, _mm_or_si128(_mm_loadu_si128(to), _mm_loadu_si128(reinterpret_cast<const __m128i *>(from + i))));
    }
#else
    for (int i = 0; i < MAPAREA; i++) marks[i] |= from[i];
#endif
}

void WallCast() {
    DrawSizePosts(viewwidth);
    std::fill(postsources, postsources + viewwidth, nullptr);
    recordposts = true;
    BeginCast();
    const int threads = DrawThreads();
    int chunks = 1, size = viewwidth;
    if (threads > 1) {
        // Several chunks a thread, since rays across open rooms take longer than those that
        // meet a wall at once.
        size = ((viewwidth + 4 * threads - 1) / (4 * threads) + 3) & ~3;
        if (size < 16) size = 16;
        chunks = (viewwidth + size - 1) / size;
    }
    for (int i = 0; i < chunks; i++) {
        castchunks[i].from = i * size;
        castchunks[i].to = std::min(viewwidth, (i + 1) * size);
    }
    std::fill(slotcast, slotcast + MAXDRAWTHREADS, false);
    DrawParallel(chunks, CastChunk, nullptr);
    for (int i = 1; i < chunks; i++) {
        const castchunk_t &before = castchunks[i - 1];
        castchunk_t &c = castchunks[i];
        if (c.firstdoor && c.firsttile == before.lasttilehit) MendSeam(c, before);
    }
    for (int slot = 1; slot < MAXDRAWTHREADS; slot++)
        if (slotcast[slot]) MergeMarks(&spotvis[0][0], slotseen[slot]);
    recordposts = false;
}

void DrawWallColumns(int from, int to, int *posttop, int *postbottom) {
    ceilingcolour = vgaCeiling[mapon + 10 * gamestate.episode];
    for (int g = 0; g < (to - from + 15) >> 4; g++) {
        posttop[g] = viewheight;
        postbottom[g] = 0;
    }
    for (int x = from; x < to; x++) {
        byte *column = ViewColumn(x);
        int lo = 0, hi = -1;
        if (postsources[x]) {
            postx = x;
            postsource = postsources[x];
            DrawPostRows<true>(lo, hi);
        }
        if (hi < lo) {
            ClearRows(column, 0, viewheight);
        } else {
            ClearRows(column, 0, lo);
            ClearRows(column, hi + 1, viewheight);
            const int g = (x - from) >> 4;
            if (lo < posttop[g]) posttop[g] = lo;
            if (hi + 1 > postbottom[g]) postbottom[g] = hi + 1;
        }
    }
}
