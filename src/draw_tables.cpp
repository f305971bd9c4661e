// Trigonometric and projection tables, per-column ray angles and the view window.

#include <cmath>
#include <cstdlib>

#include "draw.h"
#include "game.h"
#include "vl.h"

// Fills the fixed-point sine and tangent tables once, then derives the projection from the view
// size. A size step becomes pixel dimensions in ViewSizeFor, SetViewSize turns those into the
// window's position, and CalcProjection computes the wall scale and each column's ray angle. The
// results are left in globals that the wall caster reads.
int32_t sintable[ANGLES + ANGLES / 4];
int32_t *costable = sintable + ANGLES / 4;
int32_t finetangent[FINEANGLES / 4];

int32_t focallength;
int32_t scale;
int32_t heightnumerator;
int viewsize = 19;
int viewwidth, viewheight;
int16_t centerx;
int shootdelta;
int viewscreenx, viewscreeny;
int screenofs;

// 3600 / 2π as the single-precision value the tables were laid out with.
static const float radtoint = float(FINEANGLES / 2 / M_PI);

void BuildTables() {
    for (int i = 0; i < FINEANGLES / 8; i++) {
        // The half step keeps tang above zero, so the reciprocal stays finite: i = 0 gives 57 at
        // the low end and about 75 million at the mirrored end.
        const double tang = std::tan((i + 0.5) / double(radtoint));
        finetangent[i] = int32_t(tang * 65536);
        finetangent[FINEANGLES / 4 - 1 - i] = int32_t((1 / tang) * 65536);
    }

    // The angle is accumulated in single precision on purpose: the table's values depend on it.
    float angle = 0;
    const float anglestep = float(M_PI / 180);
    for (int i = 0; i < ANGLES / 4; i++) {
        const int32_t value = int32_t(std::sin(double(angle)) * 65536);
        // The copy past ANGLES lets costable, a quarter turn ahead, be indexed by a full circle
        // without wrapping.
        sintable[i] = sintable[i + ANGLES] = sintable[ANGLES / 2 - i] = value;
        sintable[ANGLES - i] = sintable[ANGLES / 2 + i] = -value;
        angle += anglestep;
    }
    // The loop stops short of the quarter turns, so both peaks are set here, exactly.
    sintable[ANGLES / 4] = 65536;
    sintable[3 * ANGLES / 4] = -65536;
}

// Reads viewwidth, which must already be set.
void CalcProjection(int32_t focal) {
    focallength = focal;
    const double facedist = focal + MINDIST;
    const int halfview = viewwidth / 2;
    scale = int32_t(halfview * facedist / 32768);
    heightnumerator = (scale << 16) >> 6;

    for (int i = 0; i < halfview; i++) {
        const double tang = (int32_t(i * 65536) / viewwidth) / facedist;
        const float angle = float(std::atan(tang));
        const int16_t intang = int16_t(int32_t(angle * radtoint));
        // The two middle columns both get angle 0; angles grow to the left and are negated to the
        // right.
        pixelangle[halfview - 1 - i] = intang;
        pixelangle[halfview + i] = int16_t(-intang);
    }
}

bool SetViewSize(unsigned width, unsigned height) {
    // Rounds down to a multiple of 16, so 335 becomes 320.
    width &= ~15u;
    viewwidth = int(width);
    centerx = int16_t(viewwidth / 2 - 1);
    shootdelta = viewwidth / 10;
    viewheight = int(height & ~1u);
    if (unsigned(viewheight) == screenHeight) {
        viewscreenx = viewscreeny = screenofs = 0;
    } else {
        viewscreenx = (int(screenWidth) - viewwidth) / 2;
        viewscreeny = (int(screenHeight) - viewheight - 40 * int(scaleFactor)) >> 1;
        screenofs = viewscreeny * int(screenWidth) + viewscreenx;
    }
    CalcProjection(FOCALLENGTH);
    DrawSizeView();
    return true;
}

// On a 320x200 screen, size 19 gives 304 by 152.
void ViewSizeFor(int size, unsigned *width, unsigned *height) {
    if (size == 21) {
        *width = screenWidth;
        *height = screenHeight;
    } else if (size == 20) {
        *width = screenWidth;
        *height = screenHeight - 40 * scaleFactor;
    } else {
        *width = unsigned(size) * screenWidth / 20;
        *height = unsigned(size * 16 * 0.5 * screenHeight / 200.0);
    }
}

// Takes a size step, not pixels.
void NewViewSize(int width) {
    viewsize = width;
    unsigned w, h;
    ViewSizeFor(width, &w, &h);
    SetViewSize(w, h);
}

// Previews a size by swapping the view dimensions only while drawing; tables and viewsize stay
// untouched.
void ShowViewSize(int width) {
    const int oldwidth = viewwidth, oldheight = viewheight;
    unsigned w, h;
    ViewSizeFor(width, &w, &h);
    viewwidth = int(w);
    viewheight = int(h);
    if (width == 21)
        VL_BarScaledCoord(0, 0, int(screenWidth), int(screenHeight), 0);
    else
        DrawPlayBorder();
    viewwidth = oldwidth;
    viewheight = oldheight;
}
