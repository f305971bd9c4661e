// Sprites: figures in eight facings with walk cycles, their pain, death and attack frames,
// bosses, ghosts, projectiles and blasts, the items and decorations, and the player's weapons.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "art.h"
#include "art_weapons.h"
#include "content.h"
#include "numbers_a.h"
#include "numbers_b.h"
#include "sprites_bosses.h"
#include "sprites_bosses_b.h"
#include "statics_b.h"

namespace mkdata {

namespace {

// Draws the whole sprite sheet in memory and returns it as a list in which a picture's position is
// its sprite number. Each picture starts as an empty 64x64 Canvas of palette values, negative
// where nothing is drawn, and is painted back to front from shaded capsules and ellipses. Figures
// get a dark outline when finished, and their falling and lying frames are made by rotating and
// flattening that finished picture. Standard and BossFrames lay out the frames of one enemy,
// MakeSprites strings all the parts together, and ToSprite converts the result. Adding, dropping
// or moving a picture shifts the ones after it, so the order of the pushes must follow the sprite
// numbering.
constexpr double kPi = 3.14159265358979;

// A colour with brightness applied late: c(k) scales the three channels, cuts them to whole
// numbers and asks Rgb for the value to draw with. Factors above 1 serve as highlights and are not
// limited here: gold, with 230 red, at 1.2 hands 276 to Rgb.
struct Col {
    int r, g, b;
    int c(double k = 1.0) const { return Rgb(int(r * k), int(g * k), int(b * k)); }
};

// Human reads four things from the weapon: barrel length, thickness, colour and whether there is a
// second barrel. W_PISTOL and W_RIFLE differ just in length, 6 against 14. W_NONE also frees the
// right arm to swing.
enum Weapon { W_PISTOL, W_RIFLE, W_CHAIN, W_NONE, W_NEEDLE, W_FLAME, W_ROCKET, W_TWIN };

struct Look {
    Col body, legs, skin, head, boots;
    bool helmet = true, cap = false, bald = false, coat = false;
    Weapon weapon = W_PISTOL;
    double scale = 1.0, bulk = 1.0;
    bool pauldrons = false, cape = false, sash = false;  // the bosses' marks
    // The outline's own marks: a stoop that brings the head forward and down, a pack on the
    // back that shows at the sides, a coat that flares toward its hem, feet set apart, horns on
    // the helmet, a pointed hood.
    double hunch = 0, flare = 0.2, stance = 1.0;
    bool pack = false, horns = false, hood = false;
};

// Brightness of a rounded surface whose normal leans by (nx, ny) in the picture plane, lit
// from the upper left and the front: 0.45 on the far edge up to about 1.2 near the light.
double Lit(double nx, double ny) {
    // The lean fixes the third part of a unit normal. The inner maximum keeps the root real when
    // rounding pushes the lean past length 1. A surface facing straight at the viewer gives 0.45 +
    // 0.75 * 0.7 = 0.975, close to the plain colour.
    const double nz = std::sqrt(std::max(0.0, 1.0 - nx * nx - ny * ny));
    return 0.45 + 0.75 * std::max(0.0, -0.55 * nx - 0.45 * ny + 0.7 * nz);
}

// A limb: a capsule from (x0, y0) to (x1, y1), shaded round its axis.
void Cap(Canvas &c, double x0, double y0, double x1, double y1, double thick, Col col, double k) {
    // Limbs this thin go to the canvas's own line, flat in colour, because testing pixel centres
    // against a radius of half a pixel or less would leave gaps. It also keeps a zero radius away
    // from the divisions below. The cape's rows and the mouth come this way.
    const double r = thick / 2;
    if (r <= 0.5) {
        c.Line(x0, y0, x1, y1, 1, col.c(k));
        return;
    }
    // The floor on the squared length avoids dividing zero by zero when both ends coincide; t then
    // stays 0 and the limb becomes a disc.
    const double vx = x1 - x0, vy = y1 - y0, vv = std::max(1e-9, vx * vx + vy * vy);
    for (int y = int(std::floor(std::min(y0, y1) - r)); y <= int(std::ceil(std::max(y0, y1) + r)); y++)
        for (int x = int(std::floor(std::min(x0, x1) - r)); x <= int(std::ceil(std::max(x0, x1) + r)); x++) {
            const double px = x + 0.5, py = y + 0.5;
            // Position of the pixel centre along the axis, 0 at the first end and 1 at the second.
            // The clamp rounds the ends off: on an axis from (0, 0) to (10, 0), a centre at x =
            // 12.5 gives 1.25, is held at 1 and is measured from the end point.
            const double t = std::clamp(((px - x0) * vx + (py - y0) * vy) / vv, 0.0, 1.0);
            // The offset from the axis in units of the radius does two jobs: its length decides
            // whether the pixel is inside, and its components are the surface lean that Lit
            // expects.
            const double dx = (px - (x0 + vx * t)) / r, dy = (py - (y0 + vy * t)) / r;
            if (dx * dx + dy * dy <= 1.0) c.Set(x, y, col.c(k * Lit(dx, dy)));
        }
}

// A rounded body part: an ellipse shaded as a dome.
void Blob(Canvas &c, double cx, double cy, double rx, double ry, Col col, double k) {
    // Radii shrink with a figure's scale and are divisors below, so a blob without any extent is
    // left out.
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); y++)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); x++) {
            // Each axis is measured in its own radius, which turns the ellipse into a unit circle;
            // as in Cap, the same pair tests for inside and gives the lean for the shading.
            const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) c.Set(x, y, col.c(k * Lit(dx, dy)));
        }
}

// A dark line round everything drawn: each empty pixel beside the figure takes its
// neighbour's colour at a third of its brightness.
void Outline(Canvas &c) {
    // Neighbours are read from this untouched copy. Reading from the canvas being written would
    // let a fresh outline pixel count as figure, and the line would creep on to the right and
    // downwards.
    Canvas src = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            if (src.Get(x, y) >= 0) continue;
            // Order right, left, below, above: the first filled neighbour gives its colour, so a
            // pixel wedged between two colours follows the one on its right. Diagonal neighbours
            // do not count, which keeps the line thin at corners.
            const int n[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
            for (const auto &d : n) {
                // Along the borders this asks for coordinates one step outside the canvas.
                const int v = src.Get(x + d[0], y + d[1]);
                if (v >= 0) {
                    c.Set(x, y, Shade(uint8_t(v), 0.35));
                    break;
                }
            }
        }
}

// The walk phase matters to P_WALK alone. P_AIM, P_FIRE and P_RECOIL bring both hands to the
// weapon, while P_PAIN and P_JUMP throw the arms up and leave the weapon out.
enum Pose { P_STAND, P_WALK, P_PAIN, P_AIM, P_FIRE, P_RECOIL, P_JUMP };

// One upright figure. view 0 faces the viewer, 2 faces screen left, 4 shows the back,
// 6 faces screen right; phase 0..3 steps through the walk.
void Human(Canvas &c, const Look &L, int view, Pose pose, int phase) {
    double phi = view * kPi / 4;
    double f = std::cos(phi), s = -std::sin(phi);
    double sc = std::min(L.scale * 1.1, 1.18);
    double cx = 32;
    double foot = 63;
    // The walk: one foot forward, passing with the other knee raised, the other foot forward,
    // passing with the first knee raised.
    static const double kSwing[4] = {1, 0.3, -1, -0.3};
    double swing = pose == P_WALK ? kSwing[phase & 3] : 0;
    double bob = pose == P_WALK && (phase == 1 || phase == 3) ? -1 : 0;
    if (pose == P_JUMP) bob = -8;
    const double stoop = L.hunch * 7 * sc;
    double hip = foot - 22 * sc + bob, shoulder = foot - 40 * sc + bob + stoop * 0.6, headY = foot - 48 * sc + bob + stoop;
    double width = (0.5 + 0.5 * std::fabs(f)) * 8 * sc * L.bulk;
    if (L.pack) {
        // A pack behind the shoulders: it shows beside the body from the front, whole from behind.
        const double pw = std::max(width * (f < -0.2 ? 1.25 : 1.45), 7 * sc), ph = 14 * sc;
        for (double y = shoulder - 2; y <= shoulder + ph; y += 0.5)
            Cap(c, cx - pw - s * 6, y, cx + pw - s * 6, y, 1, Col{70, 65, 45}, 0.8 - 0.2 * (y - shoulder) / ph);
    }
    // A cape hangs behind the figure, wider than the body, down to the calves.
    if (L.cape) {
        for (double y = shoulder; y <= foot - 8; y += 0.5) {
            double t = (y - shoulder) / (foot - 8 - shoulder);
            double wv = width * (1.2 + 0.5 * t);
            Cap(c, cx - wv - swing * t * 2, y, cx + wv - swing * t * 2, y, 1, L.body, 0.45 - 0.1 * t);
        }
    }
    // Legs.
    for (int leg = -1; leg <= 1; leg += 2) {
        double sw = swing * leg;
        double hx = cx + leg * width * 0.45 * std::fabs(f) * L.stance + leg * 1.5 * std::fabs(s);
        double fx = hx + sw * 7 * std::fabs(s) * (s < 0 ? -1 : 1) + (pose == P_JUMP ? leg * 4 : 0);
        double fy = foot - (sw > 0 ? 3 * std::fabs(f) : 0) + bob * 0.5 + (pose == P_JUMP ? -4 : 0);
        fx += leg * (L.stance - 1) * 5 * std::fabs(f);
        double kneeX = (hx + fx) / 2 + (pose == P_JUMP ? leg * 3 : 0), kneeY = (hip + fy) / 2;
        // The leg passing under the body lifts its knee.
        if (pose == P_WALK && (phase & 1) && (phase == 1 ? leg < 0 : leg > 0)) {
            kneeY -= 3 * sc, fy -= 3 * sc;
            kneeX += 2.5 * s;
        }
        Cap(c, hx, hip, kneeX, kneeY, 5.5 * sc * L.bulk, L.legs, leg < 0 ? 0.85 : 1.0);
        Cap(c, kneeX, kneeY, fx, fy - 3, 5.0 * sc * L.bulk, L.legs, leg < 0 ? 0.8 : 0.95);
        Blob(c, fx + s * 1.5, fy - 1.5, 3.2 * sc, 2.2 * sc, L.boots, 1.0);
    }
    // Torso (a coat reaches the knees).
    double bottom = L.coat ? hip + 10 * sc * (0.5 + L.flare) : hip + 2;
    for (double y = shoulder; y <= bottom; y += 0.5) {
        double t = (y - shoulder) / (bottom - shoulder);
        // Seen from the side a flaring coat still sweeps out before and behind.
        double wv = width * (1.0 + 0.15 * (1 - t)) * (L.coat ? 1.0 + L.flare * t * (2 - std::fabs(f)) : 1.0);
        double shade = 1.0 - 0.25 * t;
        for (int x = int(std::floor(cx - wv)); x <= int(std::floor(cx + wv)); x++) {
            const double nx = std::clamp((x + 0.5 - cx) / wv, -1.0, 1.0);
            c.Set(x, int(std::floor(y)), L.body.c(shade * Lit(nx * 0.95, -0.15)));
        }
    }
    Cap(c, cx - width, hip - 1, cx + width, hip - 1, 1.5, Col{60, 40, 20}, 1.0);  // belt
    if (L.sash && f > -0.2) {
        // A belt of cartridges across the chest, shoulder to hip.
        Cap(c, cx - width * 0.9, shoulder + 1, cx + width * 0.8, hip - 2, 2.2, Col{90, 70, 30}, 1.0);
        for (double k = 0.1; k < 0.95; k += 0.18)
            c.Set(int(cx - width * 0.9 + k * width * 1.7), int(shoulder + 1 + k * (hip - 3 - shoulder)),
                  Col{230, 200, 90}.c());
    }
    // Arms: swing while walking, forward when holding a weapon.
    bool armed = L.weapon != W_NONE;
    for (int arm = -1; arm <= 1; arm += 2) {
        double ax = cx + arm * (width + 1.5) * (std::fabs(f) > 0.3 ? 1 : 0.3);
        double ay = shoulder + 2;
        double hx, hy;
        if (pose == P_PAIN) {
            hx = ax + arm * 8;
            hy = ay - 10;
        } else if (pose == P_JUMP) {
            hx = ax + arm * 5;
            hy = ay - 14;
        } else if (armed && (pose == P_AIM || pose == P_FIRE || pose == P_RECOIL || arm == 1)) {
            hx = cx + s * 9 + arm * 2 * std::fabs(f);
            hy = ay + 9 - (pose == P_RECOIL ? 3 : 0);
        } else {
            hx = ax - swing * arm * 5 * std::fabs(s) * (s < 0 ? -1 : 1) + arm * L.hunch * 3;
            hy = ay + 15 + L.hunch * 8;  // a stooping brute's arms hang to the knees
        }
        bool behind = f < -0.2;
        (void)behind;
        Cap(c, ax, ay, hx, hy, 4.0 * sc * L.bulk, L.body, 0.8);
        Blob(c, hx, hy, 2.2 * sc, 2.2 * sc, L.skin, 1.0);
    }
    if (L.pauldrons) {
        // Plates over the shoulders, lit from the upper left.
        for (int side = -1; side <= 1; side += 2) {
            double px = cx + side * (width + 1) * (std::fabs(f) > 0.3 ? 1 : 0.4);
            Blob(c, px, shoulder + 1, 4.2 * sc, 3.0 * sc, L.head, side < 0 ? 1.15 : 0.85);
            Blob(c, px - 1, shoulder, 1.8 * sc, 1.0 * sc, L.head, 1.45);
        }
    }
    // Weapon: along the facing, short when pointed at the viewer.
    if (armed && pose != P_PAIN && pose != P_JUMP) {
        double gx = cx + s * 9, gy = shoulder + 10 - (pose == P_RECOIL ? 3 : 0);
        double len = (L.weapon == W_PISTOL ? 6 : L.weapon == W_NEEDLE ? 7 : 14) * sc;
        double dx = s * len, dy = 0;
        Col gun{70, 70, 78};
        if (L.weapon == W_FLAME) gun = Col{140, 80, 45};
        if (L.weapon == W_ROCKET) gun = Col{85, 105, 70};
        if (L.weapon == W_NEEDLE) gun = Col{210, 210, 230};
        double thick = L.weapon == W_CHAIN || L.weapon == W_ROCKET || L.weapon == W_TWIN ? 5 : 3;
        if (std::fabs(s) < 0.4) {
            // Pointed at (or away from) the viewer: a muzzle over the body.
            if (f > 0) Blob(c, gx + 2, gy, thick * 0.9, thick * 0.9, gun, 1.0);
            if (f > 0) Blob(c, gx + 2, gy, thick * 0.4, thick * 0.4, Col{10, 10, 10}, 1.0);
        } else {
            Cap(c, gx, gy, gx + dx, gy + dy, thick * sc, gun, 1.0);
            if (L.weapon == W_TWIN) Cap(c, gx, gy + 5, gx + dx, gy + 5 + dy, thick * sc, gun, 1.0);
        }
        if (pose == P_FIRE) {
            double mx = std::fabs(s) < 0.4 ? gx + 2 : gx + dx * 1.2;
            Blob(c, mx, gy, 5 * sc, 4 * sc, Col{255, 220, 80}, 1.0);
            Blob(c, mx, gy, 2.5 * sc, 2 * sc, Col{255, 255, 220}, 1.0);
        }
    }
    // Head.
    double hr = 5.2 * sc;
    Cap(c, cx, shoulder - 1, cx, headY + hr * 0.6, 3.5 * sc, L.skin, 0.85);  // neck
    Blob(c, cx + s * 1.0, headY, hr, hr * 1.1, L.skin, 1.0);
    if (L.hood) {
        // A pointed hood over the head and shoulders.
        for (double y = headY - hr * 2.4; y <= shoulder + 2; y += 0.5) {
            const double t = (y - (headY - hr * 2.4)) / (shoulder + 2 - (headY - hr * 2.4));
            const double hw = hr * (0.2 + 1.3 * std::sqrt(t));
            Cap(c, cx - hw, y, cx + hw, y, 1, L.head, 0.9 - 0.3 * t);
        }
        if (f > -0.2) Blob(c, cx + s * 1.2, headY + 0.5, hr * 0.7, hr * 0.75, Col{20, 15, 20}, 1.0);
    } else if (L.helmet) {
        Blob(c, cx + s * 0.5, headY - hr * 0.35, hr * 1.15, hr * 0.8, L.head, 1.0);
        Cap(c, cx - hr * 1.2, headY - 0.5, cx + hr * 1.2, headY - 0.5, 1.2, L.head, 0.7);
        if (L.horns)
            for (int side = -1; side <= 1; side += 2) {
                Cap(c, cx + side * hr * 0.9, headY - hr * 0.6, cx + side * hr * 1.9, headY - hr * 1.6, 2.4, Col{220, 210, 180}, 1.0);
                Cap(c, cx + side * hr * 1.9, headY - hr * 1.6, cx + side * hr * 2.1, headY - hr * 2.5, 1.6, Col{220, 210, 180}, 1.1);
            }
    } else if (L.cap) {
        Blob(c, cx, headY - hr * 0.6, hr * 1.05, hr * 0.5, L.head, 1.0);
        Cap(c, cx + s * 2 - hr, headY - hr * 0.3, cx + s * 6 + hr * 0.6, headY - hr * 0.3, 1.5, Col{30, 30, 30}, 1.0);
    } else if (!L.bald) {
        Blob(c, cx - s * 1.2, headY - hr * 0.45, hr * 1.0, hr * 0.7, L.head, 1.0);
    }
    if (L.hood) {
        // The face stays in the hood's shadow: two glints of eyes.
        if (f > -0.2) {
            c.Set(int(cx + s * 2.2 - 2), int(headY), Col{230, 200, 90}.c());
            c.Set(int(cx + s * 2.2 + 2), int(headY), Col{230, 200, 90}.c());
        }
    } else if (f > -0.2) {
        // Face: eyes toward the facing side, a mouth.
        double ex = cx + s * 2.2;
        int eye = Col{20, 20, 30}.c();
        if (std::fabs(s) < 0.8) {
            c.Set(int(ex - 2), int(headY), eye);
            c.Set(int(ex + 2), int(headY), eye);
        } else {
            c.Set(int(ex + s * 1.5), int(headY), eye);
        }
        Cap(c, ex - 1.5 * std::fabs(f), headY + 3, ex + 1.5 * std::fabs(f), headY + 3, 1, Col{120, 40, 40}, 1.0);
        if (std::fabs(s) > 0.6) c.Set(int(cx + s * (hr + 1)), int(headY + 1), L.skin.c(0.9));  // nose
    } else {
        // Back of the head.
        Blob(c, cx, headY, hr * 0.95, hr * 1.0, L.head, L.helmet ? 0.9 : 0.8);
    }
    if (pose == P_PAIN) {
        Blob(c, cx + 3, shoulder + 8, 3.5, 3, Col{200, 0, 0}, 1.0);
        Blob(c, cx - 4, shoulder + 12, 2, 2, Col{150, 0, 0}, 1.0);
    }
}

// Rotates a drawn figure about its feet and squashes it: the stages of a fall.
Canvas Fall(const Canvas &src, double angleDeg, double squash, double drop, int pool) {
    // Works backwards: for each pixel of the result it computes where that pixel came from in the
    // source. Turning the source pixels forwards would leave holes. Positive angles tip the figure
    // to the right, negative ones to the left; squash is a divisor and must not be zero.
    Canvas out(64, 64);
    double a = angleDeg * kPi / 180;
    double ca = std::cos(a), sa = std::sin(a);
    double px = 32, py = 63;
    // At 90 degrees a head at row 10 lies 53 pixels from the feet. With the full shift of 24 the
    // feet are at column 8 and the head at 61; without it the head would land at 85, outside the
    // cell.
    double shift = std::sin(a) * 24;  // keep a fallen body centred in its cell
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++) {
            // Undoes the shift, the drop and the squash, in coordinates relative to the feet; the
            // next line undoes the rotation.
            double dx = x - px + shift, dy = (y - py - drop) / squash;
            double sx = ca * dx + sa * dy + px, sy = -sa * dx + ca * dy + py;
            // Floor, not a plain cast: a cast would turn -0.3 into 0 and smear the first column or
            // row over pixels that lie outside the source.
            int c = src.Get(int(std::floor(sx)), int(std::floor(sy)));
            if (c >= 0) out.Set(x, y, c);
        }
    // The blood has to lie under the body, so it is painted on a canvas of its own and the figure
    // is laid over it. Zero means no pool; other values are its half-width in pixels.
    if (pool > 0) {
        Canvas p(64, 64);
        p.Ellipse(34, 61, pool, pool * 0.22, Col{120, 0, 0}.c());
        p.Ellipse(30, 62, pool * 0.6, pool * 0.15, Col{160, 0, 0}.c());
        p.Blit(out, 0, 0);
        return p;
    }
    return out;
}

// The outline has to come after the whole figure, or later parts would paint over it. Because it
// is already in the picture, Fall turns it along with the body, while the pool added there stays
// without one.
Canvas Figure(const Look &L, int view, Pose pose, int phase) {
    Canvas c(64, 64);
    Human(c, L, view, pose, phase);
    Outline(c);
    return c;
}

// The first three stages tip the figure in pain, with a pool from stage 1 on; from stage 3 it lies
// flat, made from the standing pose so that the arms are down and the wounds gone.
Canvas Dying(const Look &L, int stage) {
    Canvas up = Figure(L, 0, P_PAIN, 0);
    switch (stage) {
    case 0: return Fall(up, 12, 0.9, 0, 0);
    case 1: return Fall(up, 45, 0.8, 0, 6);
    case 2: return Fall(up, 75, 0.7, 0, 10);
    // Stage 3 has squash 0.55 and a pool of 16. The long deaths continue at stage 4 with 0.52 and
    // 12, then flatten by 0.03 and widen by 2 a stage until stage 7, with 0.43 and 18; later
    // stages repeat that.
    default:
        // Lying still, the pool spreading frame by frame; stage 3 is the corpse of a short death.
        return Fall(Figure(L, 0, P_STAND, 0), 90, 0.55 - std::min(stage - 3, 4) * 0.03, 0,
                    stage == 3 ? 16 : std::min(10 + (stage - 3) * 2, 18));
    }
}

// A dog: a long low body on four legs, the head low and forward, ears up and a tail; side-on
// for the side and diagonal views, chest first for view 0 and tail first for view 4. The run is
// a gallop of four phases: legs reach out, gather, push off and fly. pose 1 is the leap.
// Build A's dog is a brown one with a red collar, build B's hound grey with a brass one.
bool houndCoat = false;

void Dog(Canvas &c, int view, int phase, int pose) {
    const double phi = view * kPi / 4;
    const double f = std::cos(phi), s = -std::sin(phi);
    const Col fur = houndCoat ? Col{105, 105, 110} : Col{150, 95, 45}, dark = houndCoat ? Col{55, 55, 62} : Col{95, 58, 28},
              belly = houndCoat ? Col{165, 160, 150} : Col{195, 150, 95}, nose{30, 22, 18},
              collar = houndCoat ? Col{200, 170, 60} : Col{170, 30, 30};
    const double bob = pose == 1 ? -9 : (phase == 1 || phase == 3) ? -1 : 0;
    if (std::fabs(s) > 0.3) {
        const double dir = s < 0 ? -1 : 1, len = 11 * std::fabs(s) + 5;
        const double cx = 32 - dir * 2, by = 47 + bob;
        const double frontX = cx + dir * len * 0.5, hindX = cx - dir * len * 0.55;
        // Reach per phase: front legs forward, under, back, tucked; the hind legs the other way.
        static const double kFront[4] = {0.7, 0.15, -0.55, -0.1}, kHind[4] = {-0.55, -0.1, 0.6, 0.2};
        auto leg = [&](double hipX, double hipY, double angle, bool hind, double k) {
            const double up = 7, low = 7.5;
            const double kneeX = hipX + dir * std::sin(angle) * up + (hind ? -dir * 1.5 : dir * 0.5);
            const double kneeY = hipY + std::cos(angle) * up;
            const double footX = kneeX + dir * std::sin(angle * 0.6) * low + (hind ? dir * 1.5 : 0);
            const double footY = std::min(62.0, kneeY + std::cos(angle * 0.6) * low);
            Cap(c, hipX, hipY, kneeX, kneeY, hind ? 4.6 : 3.6, fur, k);
            Cap(c, kneeX, kneeY, footX, footY, 2.8, fur, k * 0.95);
            Blob(c, footX + dir * 1, footY - 0.5, 2.2, 1.4, dark, k);
        };
        const double a = pose == 1 ? 0.9 : kFront[phase], h = pose == 1 ? -0.9 : kHind[phase];
        leg(frontX - dir * 1.5, by + 2, a + 0.25, false, 0.7);  // the far legs, in shadow
        leg(hindX + dir * 1.5, by + 2, h - 0.25, true, 0.7);
        // Tail up and back, wagging with the stride.
        const double wag = (phase % 2 ? 2 : -1);
        Cap(c, hindX - dir * 1, by - 3, hindX - dir * 6, by - 9 + wag, 2.6, dark, 1.0);
        Cap(c, hindX - dir * 6, by - 9 + wag, hindX - dir * 8, by - 12 + wag, 2.0, dark, 1.1);
        // Body: deep chest in front, narrow waist, round rump.
        Cap(c, hindX, by - 1, frontX, by - 1.5, 8.5, fur, 1.0);
        Blob(c, frontX - dir * 0.5, by, 5.5, 5.5, fur, 1.0);
        Blob(c, hindX, by - 1, 4.8, 4.6, fur, 0.95);
        Cap(c, hindX + dir * 4, by + 3.2, frontX - dir * 1, by + 3.6, 1.6, belly, 0.9);
        leg(frontX + dir * 0.5, by + 2, a, false, 1.0);  // the near legs
        leg(hindX - dir * 0.5, by + 1, h, true, 1.0);
        // Neck and head: low and forward, the muzzle out in front.
        const double hx = frontX + dir * 6.5, hy = by - 6;
        Cap(c, frontX, by - 2, hx - dir * 1, hy + 1, 5.5, fur, 1.0);
        Cap(c, frontX + dir * 2.5, by - 4.5, frontX + dir * 3.5, by - 1, 1.8, collar, 1.0);
        Blob(c, hx, hy, 4.2, 3.8, fur, 1.05);
        Cap(c, hx + dir * 2, hy + 1, hx + dir * 6.5, hy + 1.8, 3.4, fur, 1.0);  // muzzle
        Blob(c, hx + dir * 7, hy + 1.2, 1.3, 1.2, nose, 1.0);
        if (pose == 1) Cap(c, hx + dir * 2.5, hy + 3.2, hx + dir * 6, hy + 3.8, 1.6, Col{200, 45, 45}, 1.0);
        Cap(c, hx - dir * 1, hy - 2.5, hx - dir * 2.5, hy - 7, 2.4, dark, 1.0);  // ear
        c.Set(int(std::floor(hx + dir * 1.5)), int(std::floor(hy - 1)), Col{15, 10, 5}.c());  // eye
        return;
    }
    const bool front = f > 0;
    const double cx = 32, by = 48 + bob;
    static const double kLift[4] = {2.5, 1.0, -2.5, -1.0};
    const double lift = pose == 1 ? 0 : kLift[phase & 3];
    if (front) {
        // Chest first: the head low over the chest, the front legs under it, the hind legs behind.
        for (int side = -1; side <= 1; side += 2)
            Cap(c, cx + side * 5.5, by + 2, cx + side * 6, 62, 3.4, fur, 0.6);
        for (int side = -1; side <= 1; side += 2) {
            const double raise = pose == 1 ? 6 : std::max(0.0, side * lift);
            const double footX = cx + side * (pose == 1 ? 7 : 2.8), footY = 62 - raise - (pose == 1 ? 4 : 0);
            Cap(c, cx + side * 3, by + 1, footX, footY, 3.6, fur, 1.0);
            Blob(c, footX, footY, 2.2, 1.4, dark, 1.0);
        }
        Blob(c, cx, by, 7, 6.5, fur, 1.0);
        Blob(c, cx, by + 1.5, 3.5, 4, belly, 1.0);
        Cap(c, cx - 4, by - 5, cx + 4, by - 5, 1.8, collar, 1.0);
        const double hy = by - 9;
        for (int side = -1; side <= 1; side += 2) Cap(c, cx + side * 3.2, hy - 3, cx + side * 5, hy - 8, 2.6, dark, 1.0);
        Blob(c, cx, hy, 5.2, 4.6, fur, 1.05);
        Blob(c, cx, hy + 2.6, 3.0, 2.4, belly, 1.0);  // muzzle toward the viewer
        Blob(c, cx, hy + 1.6, 1.4, 1.0, nose, 1.0);
        if (pose == 1) Blob(c, cx, hy + 4.3, 2.2, 1.3, Col{200, 45, 45}, 1.0);
        c.Set(int(cx - 2.5), int(hy - 1.5), Col{15, 10, 5}.c());
        c.Set(int(cx + 2.5), int(hy - 1.5), Col{15, 10, 5}.c());
        return;
    }
    // Tail first: the rump, the hind legs, the head beyond with its ears up.
    const double hy = by - 9;
    for (int side = -1; side <= 1; side += 2) Cap(c, cx + side * 3.2, hy - 3, cx + side * 5, hy - 8, 2.6, dark, 0.8);
    Blob(c, cx, hy, 5, 4.4, fur, 0.8);
    for (int side = -1; side <= 1; side += 2) {
        const double raise = std::max(0.0, -side * lift);
        Cap(c, cx + side * 4, by + 2, cx + side * 4.5, 62 - raise, 4.2, fur, 0.9);
        Blob(c, cx + side * 4.5, 62 - raise, 2.2, 1.3, dark, 1.0);
    }
    Blob(c, cx, by, 7, 6, fur, 0.95);
    const double wag = phase % 2 ? 2.5 : -2.5;
    Cap(c, cx, by - 4, cx + wag, by - 13, 2.8, dark, 1.05);
}

Canvas DogFrame(int view, int phase, int pose) {
    Canvas c(64, 64);
    Dog(c, view, phase, pose);
    // Drawn small for its detail, shown at a dog's size beside the soldiers.
    Canvas big(64, 64);
    // Enlarges about column 32 and the bottom edge, so the paws stay on the floor. Source row 15
    // lands on row 0 and columns 7 to 56 fill the width; what Dog draws beyond that is cut off.
    constexpr double kGrow = 1.3;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            big.Set(x, y, c.Get(int(std::floor((x + 0.5 - 32) / kGrow + 32)), int(std::floor((y + 0.5 - 64) / kGrow + 64))));
    // Outlined after the enlargement, which keeps the line as thin as on the other figures.
    Outline(big);
    return big;
}

Canvas Blast(int stage, Col hot, Col cool, double size) {
    Canvas c(64, 64);
    // Radius 8, 15 and 22 for the three stages at size 1. Puffs reach at most 0.6 + 0.45 = 1.05
    // radii from the centre, about 30 pixels for the last stage at size 1.3, which still fits half
    // a cell.
    double r = (8 + stage * 7) * size;
    // Seeded from the stage alone, so repeated runs give the same picture, and blasts of different
    // size share one pattern of puffs.
    Rng rng(uint64_t(stage) * 31 + 7);
    for (int k = 0; k < 14; k++) {
        double a = rng.Unit() * 2 * kPi, d = rng.Unit() * r * 0.6;
        c.Ellipse(32 + std::cos(a) * d, 32 + std::sin(a) * d, r * 0.45, r * 0.4, cool.c(0.9 + rng.Unit() * 0.3));
    }
    c.Ellipse(32, 32, r * 0.55, r * 0.5, hot.c());
    c.Ellipse(32, 32, r * 0.25, r * 0.22, Col{255, 255, 220}.c());
    return c;
}

Canvas Smoke(int stage, Col col) {
    Canvas c(64, 64);
    // From stage to stage the cloud grows by three pixels in radius, rises by two and darkens by
    // 12 percent.
    double r = 4 + stage * 3;
    for (int k = 0; k < 5; k++)
        c.Ellipse(32 + (k - 2) * r * 0.35, 32 - stage * 2 + (k % 2) * 2, r * 0.6, r * 0.55, col.c(1.0 - stage * 0.12));
    return c;
}

Canvas Rocket(int view, Col body, double size) {
    Canvas c(64, 64);
    double phi = view * kPi / 4;
    double f = std::cos(phi), s = -std::sin(phi);
    // Half the length, shortened as the rocket turns towards the viewer. Multiplied by s once more
    // below, it gives 14 pixels each way in profile, about 8 in a diagonal view and none head-on,
    // where nose and tail meet at column 32.
    double len = 14 * size * (0.3 + 0.7 * std::fabs(s));
    double nx = 32 + s * len, tx = 32 - s * len;
    // The exhaust shows from the side and from behind. It is painted before the body, which covers
    // the near part of the flame.
    if (f < 0.3) {
        c.Ellipse(tx - s * 3, 32, 5 * size, 4 * size, Col{255, 160, 40}.c());
        c.Ellipse(tx - s * 3, 32, 2.5 * size, 2 * size, Col{255, 250, 200}.c());
    }
    c.Line(tx, 32, nx, 32, 6 * size, body.c());
    c.Line(tx, 30, nx, 30, 2 * size, body.c(1.3));
    c.Line(tx, 28, tx + s * 3, 25, 2, Col{90, 90, 90}.c());
    c.Line(tx, 36, tx + s * 3, 39, 2, Col{90, 90, 90}.c());
    // Coming towards the viewer, the red nose with its dark centre sits over the body in the
    // middle of the cell; in the other views it sits on the tip.
    if (f > 0.3) c.Ellipse(32, 32, 4 * size, 4 * size, Col{200, 40, 30}.c()), c.Ellipse(32, 32, 1.5 * size, 1.5 * size, Col{60, 0, 0}.c());
    else c.Ellipse(nx, 32, 3 * size, 3 * size, Col{200, 40, 30}.c());
    return c;
}

// Statics: decorations and items, drawn standing on the floor.
Canvas StaticArt(bool buildA, int row) {
    if (!buildA && row < 48) return StaticArtB(row);
    Canvas c(64, 64);
    Col gold{230, 190, 40}, wood{140, 90, 45}, grey{150, 150, 155}, dark{60, 60, 65};
    auto barrel = [&](Col b) {
        c.Rect(21, 34, 22, 29, b.c());
        for (int x = 21; x < 43; x++) c.Set(x, 34, b.c(1.3)), c.Set(x, 62, b.c(0.6));
        for (int y : {39, 56}) c.Rect(21, y, 22, 2, dark.c());
        for (int y = 34; y < 63; y++) c.Set(21, y, b.c(0.6)), c.Set(42, y, b.c(0.6)), c.Set(26, y, b.c(1.2));
    };
    switch (row) {
    case 0:  // puddle
        c.Ellipse(32, 60, 16, 3, Col{40, 60, 110}.c());
        c.Ellipse(32, 60, 13, 2.3, Col{60, 90, 160}.c());
        c.Ellipse(35, 60.5, 7, 1.4, Col{80, 120, 190}.c());
        c.Ellipse(28, 59, 6, 1.2, Col{150, 180, 230}.c());
        c.Ellipse(26, 59, 2, 0.6, Col{220, 235, 255}.c());
        break;
    case 1: barrel({50, 120, 60}); break;
    case 2:  // table with chairs
        c.Rect(14, 44, 36, 4, wood.c(1.1));
        c.Rect(16, 48, 3, 15, wood.c(0.8)), c.Rect(45, 48, 3, 15, wood.c(0.8));
        c.Rect(6, 40, 3, 23, wood.c(0.7)), c.Rect(55, 40, 3, 23, wood.c(0.7));
        c.Rect(6, 52, 8, 2, wood.c(0.9)), c.Rect(50, 52, 8, 2, wood.c(0.9));
        c.Ellipse(32, 42, 4, 2, Col{220, 220, 220}.c());
        break;
    case 3:  // floor lamp
        c.Rect(31, 22, 2, 40, dark.c(1.5));
        c.Ellipse(32, 62, 7, 1.5, dark.c());
        c.Ellipse(32, 18, 9, 6, Col{250, 230, 140}.c());
        c.Ellipse(32, 16, 4, 2, Col{255, 255, 230}.c());
        break;
    case 4:  // chandelier
        c.Rect(31, 0, 2, 8, dark.c());
        c.Ellipse(32, 10, 14, 3, gold.c(0.8));
        for (int k = -2; k <= 2; k++) {
            c.Rect(32 + k * 6, 4, 2, 6, Col{240, 240, 220}.c());
            c.Ellipse(32.5 + k * 6, 3, 1.6, 2.2, Col{255, 220, 90}.c());
        }
        break;
    case 5:  // short column with a bust
        c.Rect(24, 40, 16, 23, grey.c());
        c.Rect(22, 38, 20, 3, grey.c(1.2));
        c.Ellipse(32, 30, 6, 7, Col{200, 200, 190}.c());
        c.Ellipse(32, 37, 8, 3, Col{190, 190, 180}.c());
        break;
    case 6:  // dog food
        c.Ellipse(32, 60, 9, 3, Col{170, 40, 40}.c());
        c.Ellipse(32, 58, 7, 2, Col{140, 100, 60}.c());
        break;
    case 7:  // pillar
        c.Rect(24, 0, 16, 64, grey.c());
        for (int x = 24; x < 40; x += 4) c.Rect(x, 0, 1, 64, grey.c(0.7));
        c.Rect(22, 0, 20, 4, grey.c(1.2)), c.Rect(22, 59, 20, 5, grey.c(1.2));
        break;
    case 8:  // tree in a pot
        c.Rect(26, 52, 12, 11, Col{150, 80, 50}.c());
        c.Rect(31, 26, 3, 27, wood.c(0.7));
        c.Ellipse(32, 22, 14, 14, Col{50, 130, 50}.c());
        c.Ellipse(27, 18, 6, 6, Col{80, 170, 70}.c());
        break;
    case 9:  // skeleton lying
        c.Ellipse(18, 58, 5, 4, Col{230, 225, 210}.c());
        c.Line(22, 59, 46, 60, 2.5, Col{220, 215, 200}.c());
        for (int x = 26; x < 36; x += 3) c.Line(x, 56, x, 62, 1, Col{210, 205, 190}.c());
        c.Line(46, 60, 54, 57, 1.5, Col{220, 215, 200}.c());
        c.Line(46, 60, 55, 62, 1.5, Col{220, 215, 200}.c());
        break;
    case 10:  // basin on a stand
        c.Rect(29, 44, 6, 19, grey.c(0.8));
        c.Ellipse(32, 42, 12, 4, Col{220, 220, 230}.c());
        c.Ellipse(32, 41, 9, 2, Col{80, 120, 200}.c());
        break;
    case 11:  // plant
        c.Rect(25, 50, 14, 13, Col{160, 90, 50}.c());
        for (int k = 0; k < 7; k++) c.Line(32, 50, 18 + k * 4.5, 28 + (k % 3) * 5, 2.5, Col{60, 150, 60}.c(0.8 + (k % 2) * 0.3));
        break;
    case 12:  // vase
        c.Ellipse(32, 50, 10, 12, Col{60, 90, 170}.c());
        c.Rect(28, 34, 8, 6, Col{60, 90, 170}.c(0.9));
        c.Line(23, 50, 41, 50, 2, gold.c());
        break;
    case 13:  // bare table
        c.Rect(12, 44, 40, 4, wood.c());
        c.Rect(14, 48, 3, 15, wood.c(0.7)), c.Rect(47, 48, 3, 15, wood.c(0.7));
        break;
    case 14:  // ceiling light
        c.Rect(31, 0, 2, 6, dark.c());
        c.Ellipse(32, 8, 10, 4, Col{255, 240, 180}.c());
        c.Ellipse(32, 7, 5, 2, Col{255, 255, 240}.c());
        break;
    case 15:  // pots and pans
        c.Rect(8, 6, 48, 2, dark.c());
        for (int k = 0; k < 4; k++) {
            c.Line(14 + k * 12, 8, 14 + k * 12, 14, 1, dark.c());
            c.Ellipse(14 + k * 12, 18 + k % 2 * 2, 5, 4, Col{170, 110, 60}.c(0.9 + k * 0.05));
        }
        break;
    case 16:  // suit of armour
        c.Rect(27, 26, 10, 18, grey.c(1.1));
        c.Ellipse(32, 20, 5, 6, grey.c(1.2));
        c.Rect(29, 19, 6, 1, dark.c());
        c.Line(28, 44, 26, 62, 4, grey.c());
        c.Line(36, 44, 38, 62, 4, grey.c());
        c.Line(40, 14, 40, 62, 1.5, wood.c());
        c.Line(37, 14, 43, 14, 2, grey.c(1.3));
        break;
    case 17: case 18:  // cage
        c.Rect(18, 20, 28, 3, dark.c());
        c.Rect(18, 60, 28, 3, dark.c());
        if (row == 18) {
            c.Ellipse(32, 48, 4, 4, Col{230, 225, 210}.c());
            c.Line(32, 52, 32, 59, 2, Col{220, 215, 200}.c());
        }
        for (int x = 18; x <= 46; x += 5) c.Rect(x, 20, 1, 42, dark.c(1.4));
        c.Rect(31, 0, 2, 20, dark.c());
        break;
    case 19:  // bones
        c.Line(20, 60, 34, 56, 2, Col{230, 225, 210}.c());
        c.Line(30, 61, 44, 59, 2, Col{220, 215, 200}.c());
        c.Ellipse(42, 57, 3.5, 3, Col{230, 225, 210}.c());
        break;
    case 20: case 21: {  // keys
        Col k = row == 20 ? gold : Col{200, 200, 215};
        c.Ellipse(24, 52, 6, 6, k.c());
        c.Ellipse(24, 52, 3, 3, Col{0, 0, 0}.c());
        c.Clear(24, 52);
        for (int y = 50; y <= 54; y++)
            for (int x = 22; x <= 26; x++)
                if ((x - 24) * (x - 24) + (y - 52) * (y - 52) <= 5) c.Clear(x, y);
        c.Rect(29, 51, 16, 3, k.c());
        c.Rect(39, 54, 2, 4, k.c()), c.Rect(43, 54, 2, 5, k.c());
        break;
    }
    case 22:  // bed
        c.Rect(8, 48, 48, 8, Col{200, 200, 210}.c());
        c.Rect(8, 44, 12, 5, Col{240, 240, 240}.c());
        c.Rect(6, 40, 3, 23, wood.c()), c.Rect(55, 46, 3, 17, wood.c());
        c.Rect(20, 46, 35, 4, Col{150, 40, 40}.c());
        break;
    case 23:  // basket
        c.Ellipse(32, 56, 10, 7, wood.c(1.2));
        for (int y = 51; y < 63; y += 3) c.Line(23, y, 41, y, 1, wood.c(0.8));
        break;
    case 24:  // food: a plate with a roast
        c.Ellipse(32, 59, 14, 4, Col{235, 235, 235}.c());
        c.Ellipse(32, 55, 9, 5, Col{150, 80, 30}.c());
        c.Ellipse(30, 53, 4, 2, Col{200, 120, 60}.c());
        c.Ellipse(42, 56, 3, 2, Col{60, 160, 60}.c());
        break;
    case 25:  // first aid
        c.Rect(20, 44, 24, 18, Col{240, 240, 240}.c());
        c.Bevel(20, 44, 24, 18, Col{255, 255, 255}.c(), Col{150, 150, 150}.c());
        c.Rect(29, 47, 6, 12, Col{210, 20, 20}.c()), c.Rect(26, 50, 12, 6, Col{210, 20, 20}.c());
        c.Rect(28, 41, 8, 3, dark.c());
        break;
    case 26:  // clip
        c.Rect(26, 48, 12, 14, Col{60, 60, 65}.c());
        c.Rect(27, 44, 10, 4, Col{200, 160, 60}.c());
        c.Rect(27, 50, 10, 2, Col{100, 100, 110}.c());
        break;
    case 27:  // machine gun
        c.Rect(12, 50, 36, 5, Col{60, 60, 65}.c());
        c.Rect(40, 48, 14, 8, wood.c());
        c.Rect(24, 55, 4, 7, Col{50, 50, 55}.c());
        c.Rect(4, 51, 8, 2, Col{80, 80, 85}.c());
        break;
    case 28:  // chain gun
        for (int k = 0; k < 3; k++) c.Rect(6, 47 + k * 3, 30, 2, Col{110, 110, 120}.c(0.9 + k * 0.1));
        c.Rect(34, 45, 18, 12, Col{60, 60, 70}.c());
        c.Rect(44, 57, 4, 6, Col{50, 50, 55}.c());
        c.Rect(30, 44, 3, 14, Col{150, 150, 160}.c());
        break;
    case 29:  // jewelled cross
        c.Rect(29, 38, 6, 24, gold.c()), c.Rect(22, 44, 20, 6, gold.c());
        c.Ellipse(32, 47, 2, 2, Col{220, 20, 40}.c());
        break;
    case 30:  // chalice
        c.Ellipse(32, 42, 9, 6, gold.c());
        c.Rect(30, 46, 4, 12, gold.c(0.9));
        c.Ellipse(32, 60, 7, 2.5, gold.c(0.8));
        c.Ellipse(32, 40, 6, 2, gold.c(1.2));
        break;
    case 31:  // chest of gold
        c.Rect(18, 46, 28, 17, wood.c());
        c.Ellipse(32, 46, 14, 5, gold.c(1.1));
        c.Rect(18, 52, 28, 2, gold.c(0.8));
        c.Rect(30, 50, 4, 5, gold.c());
        c.Ellipse(24, 43, 2, 2, Col{40, 200, 220}.c());
        break;
    case 32:  // crown
        c.Rect(20, 50, 24, 10, gold.c());
        for (int k = 0; k < 5; k++) c.Line(20 + k * 6, 50, 20 + k * 6, 40, 3, gold.c());
        c.Ellipse(32, 54, 2.5, 2.5, Col{220, 20, 40}.c());
        c.Ellipse(24, 54, 2, 2, Col{40, 80, 220}.c()), c.Ellipse(40, 54, 2, 2, Col{40, 200, 80}.c());
        break;
    case 33:  // life orb
        c.Ellipse(32, 46, 12, 12, Col{40, 120, 255}.c());
        c.Ellipse(29, 43, 5, 5, Col{150, 200, 255}.c());
        c.Ellipse(27, 40, 2, 2, Col{255, 255, 255}.c());
        c.Rect(30, 41, 2, 6, Col{255, 255, 255}.c());
        c.Rect(28, 43, 6, 2, Col{255, 255, 255}.c());
        break;
    case 34: case 38:  // remains
        c.Ellipse(32, 60, 14, 3.5, Col{130, 0, 0}.c());
        c.Ellipse(row == 34 ? 26 : 38, 58, 4, 3, Col{200, 40, 40}.c());
        c.Line(30, 59, 40, 57, 2, Col{230, 225, 210}.c());
        break;
    case 35: barrel({140, 90, 45}); break;
    case 36: case 37:  // well
        c.Ellipse(32, 52, 18, 8, grey.c());
        c.Rect(14, 52, 36, 11, grey.c(0.9));
        for (int x = 14; x < 50; x += 6) c.Rect(x, 52, 1, 11, grey.c(0.6));
        c.Ellipse(32, 51, 14, 5, row == 36 ? Col{50, 90, 180}.c() : Col{20, 20, 20}.c());
        break;
    case 39:  // flag on a stand
        c.Rect(20, 4, 2, 59, wood.c(0.8));
        c.Rect(22, 6, 22, 16, Col{180, 20, 20}.c());
        c.Ellipse(33, 14, 4, 4, Col{240, 240, 240}.c());
        c.Ellipse(19.5, 62, 6, 1.5, dark.c());
        break;
    case 40:  // heavy pot
        c.Ellipse(32, 52, 12, 10, Col{80, 80, 85}.c());
        c.Rect(22, 42, 20, 3, Col{100, 100, 105}.c());
        break;
    case 41:  // rug
        c.Ellipse(32, 60, 22, 3.5, Col{160, 40, 50}.c());
        c.Ellipse(32, 60, 15, 2, Col{220, 180, 60}.c());
        break;
    case 42:  // hanging lamp, green
        c.Rect(31, 0, 2, 10, dark.c());
        c.Ellipse(32, 13, 8, 4, Col{40, 140, 60}.c());
        c.Ellipse(32, 15, 4, 1.5, Col{255, 250, 200}.c());
        break;
    case 43:  // vines from the ceiling
        for (int k = 0; k < 6; k++) c.Line(12 + k * 8, 0, 14 + k * 8 + (k % 2) * 3, 12 + (k * 7) % 14, 1.5, Col{50, 120, 40}.c());
        break;
    case 44:  // sacks
        c.Ellipse(26, 56, 9, 7, Col{180, 160, 110}.c());
        c.Ellipse(38, 57, 8, 6, Col{160, 140, 95}.c());
        break;
    case 45:  // stove
        c.Rect(18, 38, 28, 25, Col{50, 50, 55}.c());
        c.Rect(23, 48, 18, 10, Col{240, 120, 30}.c());
        c.Rect(28, 10, 8, 28, Col{60, 60, 65}.c());
        break;
    case 46:  // pike rack
        c.Rect(14, 56, 36, 3, wood.c());
        for (int k = 0; k < 5; k++) {
            c.Line(18 + k * 7, 62, 18 + k * 7, 8, 1.5, wood.c(0.8));
            c.Line(18 + k * 7, 8, 18 + k * 7, 2, 2.5, grey.c(1.3));
        }
        break;
    case 47:  // brazier light on the floor
        c.Rect(28, 48, 8, 15, dark.c());
        c.Ellipse(32, 46, 9, 4, dark.c(1.2));
        c.Ellipse(32, 40, 6, 8, Col{255, 140, 20}.c());
        c.Ellipse(32, 42, 3, 5, Col{255, 240, 120}.c());
        break;
    case 48:  // statue
        c.Rect(22, 54, 20, 9, grey.c());
        Human(c, Look{{190, 190, 185}, {180, 180, 175}, {200, 200, 195}, {190, 190, 185}, {170, 170, 165}, false, false, true, false, W_NONE, 0.8, 1.0}, 0, P_STAND, 0);
        break;
    case 49:  // ammunition box
        // An open crate of planks with a row of brass rounds standing in it.
        for (int k = 0; k < 9; k++) {
            const int x = 19 + k * 3;
            c.Rect(x, 40, 2, 8, Col{200, 160, 60}.c(k % 2 ? 0.85 : 1.0));
            c.Rect(x, 38, 2, 2, Col{170, 120, 70}.c());
        }
        c.Rect(16, 46, 32, 17, Col{120, 85, 45}.c());
        for (int y : {51, 56}) c.Rect(16, y, 32, 1, Col{70, 48, 25}.c());
        c.Bevel(16, 46, 32, 17, Col{170, 125, 70}.c(), Col{60, 40, 20}.c());
        c.Rect(29, 52, 6, 3, Col{90, 110, 60}.c());  // the stencilled mark of the stores
        break;
    case 50:  // crates
        c.Rect(12, 38, 26, 25, wood.c());
        c.Rect(36, 46, 18, 17, wood.c(0.85));
        c.Line(12, 38, 38, 63, 2, wood.c(0.6));
        c.Line(36, 46, 54, 63, 2, wood.c(0.6));
        break;
    case 51:  // the relic: a glowing urn of ash
        c.Ellipse(32, 44, 16, 16, Col{255, 140, 40}.c(0.5));
        c.Ellipse(32, 48, 9, 11, Col{90, 90, 100}.c());
        c.Rect(27, 36, 10, 4, gold.c());
        c.Ellipse(32, 35, 5, 2, Col{255, 200, 90}.c());
        c.Ellipse(32, 60, 8, 2, gold.c(0.8));
        break;
    default:
        c.Ellipse(32, 50, 10, 10, grey.c());
        break;
    }
    return c;
}

Canvas TextSprite(const std::string &text, int col) {
    Canvas c(64, 64);
    // The limit of 62 leaves a pixel free on each side of the 64-pixel cell.
    int spacing = TextWidth(text, 2) <= 62 ? 1 : 0;  // a long word closes up to fit the cell
    // Measured again with the spacing chosen above, as the centring on the next line has to match
    // the text as drawn.
    int w = TextWidth(text, 2, spacing);
    c.Text(32 - w / 2, 8, text, 2, col, Rgb(0, 0, 0), spacing);
    return c;
}

// Light on a static from the upper left: each pixel of its shape brighter toward the top left
// and darker toward the bottom right, its lower and right rims in shadow, a little grain.
Canvas ShadeStatic(const Canvas &src) {
    int x0 = 64, y0 = 64, x1 = -1, y1 = -1;
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            if (src.Get(x, y) >= 0) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    Canvas c = src;
    if (x1 < 0) return c;
    const double w = std::max(1, x1 - x0), h = std::max(1, y1 - y0);
    for (int y = y0; y <= y1; y++)
        for (int x = x0; x <= x1; x++) {
            const int v = src.Get(x, y);
            if (v < 0) continue;
            double f = 1.2 - 0.28 * (x - x0) / w - 0.32 * (y - y0) / h;
            if (src.Get(x + 1, y) < 0 || src.Get(x, y + 1) < 0) f *= 0.78;
            else if (src.Get(x - 1, y) < 0 || src.Get(x, y - 1) < 0) f *= 1.12;
            f *= 0.96 + 0.08 * double((x * 73 + y * 151) % 17) / 16.0;
            c.Set(x, y, Shade(uint8_t(v), f));
        }
    return c;
}

SpriteImage ToSprite(const Canvas &c) {
    SpriteImage s;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++) {
            int v = c.Get(x, y);
            if (v >= 0) {
                // Texels are stored column by column: pixel (1, 0) goes to index 64, not 1. The
                // separate flag marks what is drawn, so no colour value has to stand for
                // transparent.
                s.texel[x * 64 + y] = uint8_t(v);
                s.opaque[x * 64 + y] = true;
            }
        }
    return s;
}

// The standard enemies' sheets: stand and four walk frames in eight views, then the rest.
void Standard(std::vector<Canvas> &out, const Look &L, int kind) {
    // kind: 0 guard, 1 trooper, 2 mutant, 3 officer (layout of their frames after the walks)
    for (int v = 0; v < 8; v++) out.push_back(Figure(L, v, P_STAND, 0));
    // Phase outside, view inside: walk phase p in view v is frame 8 + p * 8 + v of the block.
    for (int p = 0; p < 4; p++)
        for (int v = 0; v < 8; v++) out.push_back(Figure(L, v, P_WALK, p));
    out.push_back(Figure(L, 0, P_PAIN, 0));
    for (int d = 0; d < 3; d++) out.push_back(Dying(L, d));
    Canvas pain2 = Figure(L, 0, P_PAIN, 0);
    // The second pain frame leans the other way from the fall, so that alternating hits look
    // different.
    out.push_back(Fall(pain2, -8, 0.95, 0, 0));
    // Mutant and officer have one more falling frame, at 85 degrees between the 75 of the last
    // stage and the flat corpse that follows.
    if (kind == 2 || kind == 3) out.push_back(Fall(Figure(L, 0, P_PAIN, 0), 85, 0.62, 0, 13));
    out.push_back(Dying(L, 3));
    out.push_back(Figure(L, 0, P_AIM, 0));
    out.push_back(Figure(L, 0, P_FIRE, 0));
    out.push_back(Figure(L, 0, P_RECOIL, 0));
    // Fills the mutant's fourth attack frame with the firing picture; the phase does not alter a
    // P_FIRE pose.
    if (kind == 2) out.push_back(Figure(L, 0, P_FIRE, 1));
}

// A boss: four walk frames facing the viewer, attack, dying and dead frames as numbered.
void BossFrames(std::vector<Canvas> &out, const Look &L, const std::string &order) {
    // order: W walk (4 frames), A aim, F fire, D dying stage (consecutive), X dead
    int dieStage = 0, walk = 0;
    bool fireNext = false;
    for (char ch : order) {
        switch (ch) {
        case 'W': out.push_back(Figure(L, 0, P_WALK, walk++ % 4)); break;
        case 'A': out.push_back(Figure(L, 0, P_AIM, 0)); break;
        case 'F':
            // Shots alternate between flash and recoil: FFF gives fire, recoil, fire.
            out.push_back(Figure(L, 0, fireNext ? P_RECOIL : P_FIRE, 0));
            fireNext = !fireNext;
            break;
        // Skips stage 3, which is the corpse that X draws: five D give stages 0, 1, 2, 4 and 5. X
        // may stand before the D letters, since the string follows the sprite numbers and not the
        // course of the death.
        case 'D': out.push_back(Dying(L, dieStage < 3 ? dieStage : dieStage + 1)); dieStage++; break;
        case 'X': out.push_back(Dying(L, 3)); break;
        case 'P': out.push_back(Figure(L, 0, P_PAIN, 0)); break;
        }
    }
}

}  // namespace

std::vector<SpriteImage> MakeSprites(bool buildA) {
    std::vector<Canvas> c;
    c.push_back(TextSprite("DEMO", Rgb(255, 255, 80)));
    c.push_back(TextSprite("REPLAY", Rgb(255, 80, 80)));
    int statics = buildA ? 48 : 52;
    for (int row = 0; row < statics; row++) c.push_back(ShadeStatic(StaticArt(buildA, row)));
    Look guard{{150, 110, 60}, {120, 90, 50}, {225, 175, 135}, {90, 100, 60}, {50, 35, 20}};
    Look officer{{215, 215, 210}, {200, 200, 195}, {225, 175, 135}, {60, 60, 70}, {30, 30, 30}, false, true};
    if (!buildA) {
        // Build B's garrison wears its own colours: grey-green fatigues and field caps, officers
        // in long oxblood coats, troopers in sand-coloured armour, mutants pale and blue-grey.
        guard = Look{{110, 120, 95}, {80, 85, 70}, {215, 170, 130}, {70, 78, 60}, {40, 35, 30}, false, true};
        guard.stance = 1.15;
        officer = Look{{125, 40, 40}, {70, 30, 30}, {215, 170, 130}, {35, 30, 30}, {25, 20, 20}, false, true};
    }
    houndCoat = !buildA;
    // Each reads apart by its outline: the guard plain, the officer lean in a flaring coat,
    // the trooper broad under a pack, the mutant stooped and wide-legged with long arms.
    officer.weapon = W_PISTOL;
    officer.coat = true;
    officer.flare = 0.9;
    officer.bulk = 0.8;
    Look trooper = buildA ? Look{{60, 70, 100}, {45, 50, 75}, {220, 170, 130}, {40, 45, 60}, {20, 20, 25}}
                          : Look{{160, 140, 100}, {120, 105, 75}, {210, 165, 125}, {130, 115, 80}, {45, 35, 25}};
    trooper.weapon = W_RIFLE;
    trooper.bulk = 1.35;
    trooper.pack = true;
    Look mutant = buildA ? Look{{130, 150, 120}, {90, 100, 80}, {170, 190, 150}, {150, 170, 140}, {60, 60, 50}, false, false, true}
                         : Look{{95, 100, 120}, {70, 72, 90}, {160, 170, 185}, {140, 150, 165}, {40, 40, 50}, false, false, true};
    mutant.weapon = W_TWIN;
    mutant.hunch = 1.0;
    mutant.stance = 1.7;
    mutant.bulk = 1.15;
    Standard(c, guard, 0);
    for (int p = 0; p < 4; p++)
        for (int v = 0; v < 8; v++) c.push_back(DogFrame(v, p, 0));
    {
        Canvas dogUp = DogFrame(2, 1, 0);
        c.push_back(Fall(dogUp, 20, 0.9, 0, 0));
        c.push_back(Fall(dogUp, 50, 0.8, 0, 6));
        c.push_back(Fall(dogUp, 80, 0.7, 0, 10));
        c.push_back(Fall(DogFrame(2, 1, 0), 90, 0.6, 0, 14));
        c.push_back(DogFrame(0, 1, 1));
        c.push_back(DogFrame(0, 0, 1));
        c.push_back(DogFrame(0, 2, 0));
    }
    Standard(c, trooper, 1);
    Standard(c, mutant, 2);
    Standard(c, officer, 3);
    auto missile = [&](Look L) { return L; };
    (void)missile;
    if (buildA) {
        for (int g = 0; g < 4; g++)
            for (int p = 0; p < 2; p++) c.push_back(WraithSprite(g, p));
        Look boss{{50, 80, 160}, {40, 60, 120}, {225, 175, 135}, {60, 40, 30}, {20, 20, 20}, false, false, false};
        boss.weapon = W_TWIN;
        boss.scale = 1.15;
        boss.bulk = 1.45;
        boss.sash = true;
        boss.helmet = boss.horns = true;
        boss.stance = 1.9;
        BossFrames(c, boss, "WWWWAFFXDDD");
        Look morlune{{235, 235, 235}, {80, 80, 90}, {225, 185, 150}, {200, 200, 200}, {30, 30, 30}, false, false, true};
        morlune.weapon = W_NEEDLE;
        morlune.scale = 1.1;
        morlune.bulk = 1.0;
        morlune.coat = morlune.hood = true;
        morlune.flare = 1.9;
        BossFrames(c, morlune, "WWWWAFDDDX");
        for (int k = 0; k < 4; k++) {  // needles
            Canvas n(64, 64);
            double a = k * kPi / 4;
            n.Line(32 - std::cos(a) * 8, 32 - std::sin(a) * 8, 32 + std::cos(a) * 8, 32 + std::sin(a) * 8, 2.5, Rgb(220, 220, 240));
            n.Ellipse(32 + std::cos(a) * 8, 32 + std::sin(a) * 8, 2, 2, Rgb(60, 220, 60));
            c.push_back(n);
        }
        Look decoy{{110, 50, 140}, {80, 40, 100}, {225, 175, 135}, {90, 40, 110}, {30, 20, 30}, false, false, false, true};
        decoy.weapon = W_FLAME;
        decoy.scale = 1.05;
        decoy.cape = true;
        decoy.bulk = 1.3;
        decoy.stance = 1.9;
        decoy.hunch = 0.4;
        BossFrames(c, decoy, "WWWWF");
        c.push_back(FireballSprite(0));
        c.push_back(FireballSprite(1));
        BossFrames(c, decoy, "DDDDDX");
        Look armor{{120, 120, 130}, {100, 100, 110}, {140, 140, 150}, {110, 110, 120}, {60, 60, 65}, true};
        armor.weapon = W_TWIN;
        armor.scale = 1.2;
        armor.bulk = 2.1;
        armor.pauldrons = true;
        BossFrames(c, armor, "WWWWAFFXDDD");
        Look vargoth{{150, 30, 30}, {60, 30, 30}, {225, 175, 135}, {40, 30, 20}, {20, 20, 20}, false, true};
        vargoth.weapon = W_TWIN;
        vargoth.scale = 1.1;
        vargoth.bulk = 1.6;
        vargoth.coat = true;
        vargoth.flare = 0.6;
        vargoth.hunch = 0.8;
        vargoth.stance = 1.5;
        BossFrames(c, vargoth, "WWWWAFFXDDDDDDD");
        Look venom{{60, 130, 60}, {40, 90, 40}, {225, 175, 135}, {50, 110, 50}, {20, 30, 20}, true};
        venom.weapon = W_ROCKET;
        venom.scale = 1.15;
        venom.bulk = 1.4;
        venom.pauldrons = true;
        venom.pack = venom.horns = true;
        BossFrames(c, venom, "WWWWAFDDDX");
        for (int v = 0; v < 8; v++) c.push_back(Rocket(v, {150, 150, 140}, 1.0));
        for (int k = 0; k < 4; k++) c.push_back(Smoke(k, {170, 170, 170}));
        for (int k = 0; k < 3; k++) c.push_back(Blast(k, {255, 200, 60}, {230, 90, 20}, 1.0));
        Look ondrith{{120, 40, 30}, {80, 30, 20}, {210, 160, 120}, {30, 20, 10}, {20, 10, 10}, false};
        ondrith.weapon = W_TWIN;
        ondrith.scale = 1.15;
        ondrith.bulk = 1.4;
        ondrith.sash = true;
        ondrith.cape = true;
        ondrith.bulk = 1.7;
        ondrith.hood = true;
        BossFrames(c, ondrith, "WWWWAFFXDDD");
        Look bulk{{190, 160, 60}, {130, 110, 40}, {225, 175, 135}, {150, 130, 50}, {40, 30, 10}, true};
        bulk.weapon = W_ROCKET;
        bulk.scale = 1.25;
        bulk.bulk = 2.1;
        bulk.pauldrons = true;
        bulk.sash = true;
        bulk.stance = 1.5;
        bulk.hunch = 0.6;
        BossFrames(c, bulk, "WWWWAFFFDDDX");
        Look hero{{60, 90, 180}, {70, 60, 50}, {225, 175, 135}, {120, 80, 40}, {40, 30, 20}, false};
        hero.weapon = W_RIFLE;
        for (int p = 0; p < 4; p++) c.push_back(Figure(hero, 0, P_WALK, p));
        for (int p = 0; p < 4; p++) c.push_back(Figure(hero, 0, p == 3 ? P_STAND : P_JUMP, 0));
    } else {
        for (int v = 0; v < 8; v++) c.push_back(Rocket(v, {150, 150, 140}, 1.0));
        for (int k = 0; k < 4; k++) c.push_back(Smoke(k, {170, 170, 170}));
        for (int k = 0; k < 3; k++) c.push_back(Blast(k, {255, 200, 60}, {230, 90, 20}, 1.0));
        AppendBossSpritesB(c);
    }
    int wbase = buildA ? int(numbers_a::SPR_KNIFEREADY) : int(numbers_b::SPR_KNIFEREADY);
    if (int(c.size()) != wbase) {
        std::fprintf(stderr, "talvorn-mkdata: sprite sheet out of step (%d sprites before the weapons, %d wanted)\n",
                     int(c.size()), wbase);
        std::abort();
    }
    for (int w = 0; w < 4; w++)
        for (int f = 0; f < 5; f++) c.push_back(PlayerWeapon(w, f, buildA));
    std::vector<SpriteImage> sprites;
    for (const Canvas &cv : c) sprites.push_back(ToSprite(cv));
    return sprites;
}

}  // namespace mkdata
