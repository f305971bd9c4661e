// Painting helpers of the boss art of both builds: colour ramps, round shapes lit from the upper
// left, the dark rim that keeps a figure readable against any wall, and the fall of a body.
#pragma once

#include "art.h"

namespace mkdata {

constexpr double kBossPi = 3.14159265358979;

// A base colour scaled in brightness (0 black, 1 as is, above 1 lighter).
struct Ramp {
    int r, g, b;
    int At(double k) const;
};

// Rings every drawn pixel that borders an empty one with a darker shade of itself.
void Outline(Canvas &c);

// An ellipse shaded as a ball lit from the upper left; `gain` scales its brightness.
void Ball(Canvas &c, double cx, double cy, double rx, double ry, const Ramp &ramp, double gain = 1.0);

// A limb between two points whose radius runs from r0 to r1, shaded as a lit cylinder.
void Limb(Canvas &c, double x0, double y0, double x1, double y1, double r0, double r1, const Ramp &ramp,
          double gain = 1.0);

// A star of light: a muzzle flash or a launch burst, `size` its radius.
void Flash(Canvas &c, double cx, double cy, double size, int rays);

// The figure turned about its feet by `angleDeg` (to the viewer's right when positive) and
// squashed toward the floor; `pool` widens a pool of blood under it (0 for none).
Canvas Topple(const Canvas &src, double angleDeg, double squash, int pool);

// Drawn pixels thinned out in a fixed pattern, keeping about `keep` (0..1) of them.
void Thin(Canvas &c, double keep, int seed);

}  // namespace mkdata
