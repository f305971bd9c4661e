/*
 * Draws shaded shapes onto a Canvas of palette indices, where a negative value means an empty
 * pixel, and alters finished figures. Ball and Limb work out a surface direction for each pixel,
 * Lit turns it into a brightness, and Ramp::At turns that into a colour. Outline, Topple and Thin
 * work on what is already drawn, so they come after the shapes. Only Topple returns a new canvas;
 * the others paint in place, later strokes covering earlier ones.
 */
#include "boss_paint.h"

#include <algorithm>
#include <cmath>

namespace mkdata {

namespace {

// The light comes from the upper left and a little in front.
constexpr double kLx = -0.48, kLy = -0.62, kLz = 0.62;

// Takes a unit normal, with y running down the canvas. The result goes from 0.42 for surfaces
// turned away to about 1.22 facing the light; one facing the viewer gets 0.42 + 0.8 * 0.62, about
// 0.92.
double Lit(double nx, double ny, double nz) {
    const double d = std::max(0.0, nx * kLx + ny * kLy + nz * kLz);
    return 0.42 + 0.8 * d;
}

}  // namespace

// Channels are cut off at 255 one by one, so a bright base colour can shift in hue: at 1.22 a
// channel of 230 stops at 255 while one of 100 reaches 122.
int Ramp::At(double k) const {
    auto c = [k](int v) { return std::clamp(int(v * k), 0, 255); };
    return Rgb(c(r), c(g), c(b));
}

void Outline(Canvas &c) {
    Canvas copy = c;
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            const int v = copy.Get(x, y);
            if (v < 0) continue;
            // Only the four direct neighbours count, so touching an empty pixel at a corner makes
            // no rim. The figure doesn't grow, as only drawn pixels change.
            const bool edge = copy.Get(x - 1, y) < 0 || copy.Get(x + 1, y) < 0 || copy.Get(x, y - 1) < 0 ||
                              copy.Get(x, y + 1) < 0;
            if (edge) c.Set(x, y, Shade(uint8_t(v), 0.55));
        }
}

void Ball(Canvas &c, double cx, double cy, double rx, double ry, const Ramp &ramp, double gain) {
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); y++)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); x++) {
            const double u = (x + 0.5 - cx) / rx, v = (y + 0.5 - cy) / ry;
            const double d = u * u + v * v;
            // Besides shaping the ellipse, this keeps the root below from going negative.
            if (d > 1.0) continue;
            c.Set(x, y, ramp.At(gain * Lit(u, v, std::sqrt(1 - d))));
        }
}

void Limb(Canvas &c, double x0, double y0, double x1, double y1, double r0, double r1, const Ramp &ramp,
          double gain) {
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    const double rmax = std::max(r0, r1);
    // The unit vector across the limb. When both ends coincide there is no direction, so a fixed
    // one stands in and the limb becomes a disc of radius r0.
    const double nx = len2 > 0 ? -dy / std::sqrt(len2) : 1, ny = len2 > 0 ? dx / std::sqrt(len2) : 0;
    for (int y = int(std::floor(std::min(y0, y1) - rmax)); y <= int(std::ceil(std::max(y0, y1) + rmax)); y++)
        for (int x = int(std::floor(std::min(x0, x1) - rmax)); x <= int(std::ceil(std::max(x0, x1) + rmax)); x++) {
            const double px = x + 0.5 - x0, py = y + 0.5 - y0;
            // The nearest point on the axis, 0 at the first end and 1 at the second; the clamp is
            // what rounds the ends. At t = 0.45 radii 4 and 2 give 3.1.
            const double t = len2 > 0 ? std::clamp((px * dx + py * dy) / len2, 0.0, 1.0) : 0.0;
            const double ex = px - t * dx, ey = py - t * dy;
            const double r = r0 + (r1 - r0) * t;
            const double dist2 = ex * ex + ey * ey;
            if (r <= 0 || dist2 > r * r) continue;
            // Across the limb the surface turns like a cylinder's; its round ends like a ball's.
            const double s = std::clamp((ex * nx + ey * ny) / r, -1.0, 1.0);
            const double nz = std::sqrt(std::max(0.0, 1 - dist2 / (r * r)));
            c.Set(x, y, ramp.At(gain * Lit(s * nx, s * ny, nz)));
        }
}

void Flash(Canvas &c, double cx, double cy, double size, int rays) {
    // Long and short rays alternate: size 10 gives 12 and 7. They are drawn first so that the core
    // covers their roots.
    for (int k = 0; k < rays; k++) {
        const double a = 2 * kBossPi * k / rays + 0.3;
        const double len = size * (k % 2 ? 0.7 : 1.2);
        c.Line(cx, cy, cx + std::cos(a) * len, cy + std::sin(a) * len, 2.0, Rgb(255, 200, 60));
    }
    c.Ellipse(cx, cy, size * 0.65, size * 0.55, Rgb(255, 220, 90));
    c.Ellipse(cx, cy, size * 0.35, size * 0.3, Rgb(255, 255, 225));
}

// Works backwards, finding the source pixel for each target pixel, so the turned figure has no
// holes. The feet are taken to stand at (32, 63), and squash must not be 0. At 90 degrees, target
// (50, 63) shows source (32, 23), 40 pixels above the feet.
Canvas Topple(const Canvas &src, double angleDeg, double squash, int pool) {
    Canvas out(src.w, src.h);
    if (pool > 0) {
        out.Ellipse(32, 61, pool, pool * 0.22, Rgb(115, 0, 0));
        out.Ellipse(30, 61.5, pool * 0.6, pool * 0.14, Rgb(160, 10, 10));
    }
    const double a = angleDeg * kBossPi / 180;
    const double ca = std::cos(a), sa = std::sin(a);
    const double px = 32, py = 63;
    const double shift = sa * 22;  // keeps a fallen body in the middle of its cell
    for (int y = 0; y < out.h; y++)
        for (int x = 0; x < out.w; x++) {
            const double dx = x - px + shift, dy = (y - py) / squash;
            const double sx = ca * dx + sa * dy + px, sy = -sa * dx + ca * dy + py;
            const int v = src.Get(int(std::floor(sx)), int(std::floor(sy)));
            if (v >= 0) out.Set(x, y, v);
        }
    return out;
}

void Thin(Canvas &c, double keep, int seed) {
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) {
            // The pattern depends only on position and seed, so with one seed a smaller keep
            // removes further pixels and never brings one back. At keep 0.3 the pixels with a
            // remainder below 300 stay.
            const unsigned h = unsigned(x) * 73856093u ^ unsigned(y) * 19349663u ^ unsigned(seed) * 83492791u;
            if ((h % 1000) >= unsigned(keep * 1000)) c.Clear(x, y);
        }
}

}  // namespace mkdata
