// The player's weapons at the bottom of the view: hands in perspective around a knife, a pistol,
// a machine gun and a chain gun, shaded from the upper left and outlined, with recoil and a
// star-shaped muzzle flash on the firing frames.
#include <algorithm>
#include <cmath>

#include "art_weapons.h"

namespace mkdata {

namespace {

struct Tone {
    double r, g, b;
    int c(double k) const {
        auto ch = [&](double v) { return std::clamp(int(std::lround(v * k)), 0, 255); };
        return Rgb(ch(r), ch(g), ch(b));
    }
};

const Tone kSkin{224, 168, 128}, kSteel{118, 122, 132}, kBlued{58, 62, 74}, kWood{128, 80, 44},
    kBlade{196, 200, 210}, kBrass{200, 160, 70};
// Build B's weapons: darker iron, red-brown wood and bronze fittings.
const Tone kIronB{84, 82, 86}, kDarkB{46, 44, 50}, kWoodB{112, 58, 38}, kBronzeB{186, 120, 56};
// The sleeve of the hands: olive in build A, a charcoal leather coat in build B.
Tone kSleeve{62, 78, 58};

// Light from the upper left: how lit a surface is whose outward normal leans by (nx, ny).
double Lit(double nx, double ny) {
    const double l = std::clamp(0.62 - 0.55 * nx - 0.45 * ny, 0.0, 1.0);
    return 0.45 + 0.75 * l;
}

// A round limb or barrel from (x0, y0) to (x1, y1), radius r0 at the start and r1 at the end,
// shaded across its width and outlined a shade darker than its darkest fill.
void Capsule(Canvas &c, double x0, double y0, double x1, double y1, double r0, double r1, const Tone &t, double gloss = 0) {
    const double dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-9, dx * dx + dy * dy), len = std::sqrt(len2);
    const double px = -dy / len, py = dx / len;  // across the limb
    const int xa = int(std::floor(std::min(x0, x1) - std::max(r0, r1) - 2)), xb = int(std::ceil(std::max(x0, x1) + std::max(r0, r1) + 2));
    const int ya = int(std::floor(std::min(y0, y1) - std::max(r0, r1) - 2)), yb = int(std::ceil(std::max(y0, y1) + std::max(r0, r1) + 2));
    for (int y = ya; y <= yb; y++)
        for (int x = xa; x <= xb; x++) {
            const double qx = x + 0.5 - x0, qy = y + 0.5 - y0;
            const double s = std::clamp((qx * dx + qy * dy) / len2, 0.0, 1.0);
            const double r = r0 + (r1 - r0) * s;
            const double ox = qx - dx * s, oy = qy - dy * s, d = std::sqrt(ox * ox + oy * oy);
            if (d > r + 0.9) continue;
            if (d > r) {
                if (c.Get(x, y) < 0) c.Set(x, y, t.c(0.3));
                continue;
            }
            const double across = (ox * px + oy * py) / std::max(r, 0.5);
            double k = Lit(across * px, across * py);
            if (gloss > 0 && std::fabs(across + 0.45) < 0.18) k += gloss;
            c.Set(x, y, t.c(k));
        }
}

// A flat-sided part given by its corners (convex, any order around), lit by its facing `face`
// (0 top, 1 left, 2 right, 3 back), with a highlight along its upper left edge.
void Plate(Canvas &c, const std::vector<std::pair<double, double>> &pts, const Tone &t, int face, double grain = 0) {
    double xa = 1e9, xb = -1e9, ya = 1e9, yb = -1e9;
    for (auto [x, y] : pts) xa = std::min(xa, x), xb = std::max(xb, x), ya = std::min(ya, y), yb = std::max(yb, y);
    auto inside = [&](double x, double y, double grow) {
        int sign = 0;
        for (size_t i = 0; i < pts.size(); i++) {
            auto [ax, ay] = pts[i];
            auto [bx, by] = pts[(i + 1) % pts.size()];
            const double ex = bx - ax, ey = by - ay, el = std::sqrt(ex * ex + ey * ey);
            const double cr = (ex * (y - ay) - ey * (x - ax)) / std::max(el, 1e-9);
            const int s = cr > grow ? 1 : cr < -grow ? -1 : 0;
            if (s == 0) continue;
            if (sign == 0) sign = s;
            else if (s != sign) return false;
        }
        return true;
    };
    const double base = face == 0 ? 1.15 : face == 1 ? 1.0 : face == 2 ? 0.62 : 0.78;
    for (int y = int(ya) - 1; y <= int(yb) + 1; y++)
        for (int x = int(xa) - 1; x <= int(xb) + 1; x++) {
            const double fx = x + 0.5, fy = y + 0.5;
            if (!inside(fx, fy, 0)) {
                if (inside(fx, fy, -1.0) && c.Get(x, y) < 0) c.Set(x, y, t.c(0.3));
                continue;
            }
            const double u = (fx - xa) / std::max(1.0, xb - xa), v = (fy - ya) / std::max(1.0, yb - ya);
            double k = base * (1.1 - 0.25 * u - 0.12 * v);
            if (!inside(fx - 1.2, fy - 1.2, 0)) k *= 1.3;  // the edge that meets the light
            else if (!inside(fx + 1.2, fy + 1.2, 0)) k *= 0.7;
            if (grain > 0) k *= 1.0 + grain * (Noise(7, fx, fy * 0.25, 2.0) - 0.5);
            c.Set(x, y, t.c(k));
        }
}

// A hand seen from behind: the back of the hand and four fingers curled round a grip, the thumb
// along its side. `mirror` turns a right hand into a left one.
void Hand(Canvas &c, double x, double y, double scale, bool mirror, double curl = 0) {
    const double m = mirror ? -1 : 1;
    Capsule(c, x + m * 5 * scale, y + 14 * scale, x + m * 1.5 * scale, y + 3 * scale, 5.5 * scale, 4.5 * scale, kSleeve);
    Capsule(c, x + m * 1 * scale, y + 2 * scale, x - m * 0.5 * scale, y - 3 * scale, 5.0 * scale, 4.2 * scale, kSkin);
    for (int f = 0; f < 4; f++) {
        const double fx = x - m * (3.5 - f * 2.0) * scale, fy = y - (3 + curl) * scale + f * 0.6 * scale;
        Capsule(c, fx, fy, fx - m * 2.4 * scale, fy - 1.8 * scale, 1.35 * scale, 1.15 * scale, kSkin);
    }
    Capsule(c, x + m * 3.6 * scale, y - 1 * scale, x + m * 2.0 * scale, y - 6.5 * scale, 1.5 * scale, 1.2 * scale, kSkin);
}

// A star of `points` spikes round a white core: orange tips, yellow body.
void Flash(Canvas &c, double cx, double cy, double radius, int points, double turn) {
    for (int y = int(cy - radius - 1); y <= int(cy + radius + 1); y++)
        for (int x = int(cx - radius - 1); x <= int(cx + radius + 1); x++) {
            const double dx = x + 0.5 - cx, dy = (y + 0.5 - cy) * 1.15, d = std::sqrt(dx * dx + dy * dy);
            const double a = std::atan2(dy, dx) * points / 2 + turn;
            const double reach = radius * (0.42 + 0.58 * std::pow(std::fabs(std::cos(a)), 3.0));
            if (d > reach) continue;
            const double t = d / reach;
            c.Set(x, y, t < 0.3 ? Rgb(255, 255, 235) : t < 0.62 ? Rgb(255, 226, 90) : t < 0.85 ? Rgb(255, 160, 40) : Rgb(220, 90, 20));
        }
}

Canvas Knife(int frame) {
    Canvas c(64, 64);
    // Ready low at the right; raised; thrust toward the centre; follow-through; back.
    static const double hx[5] = {42, 40, 35, 31, 39}, hy[5] = {56, 50, 44, 47, 53}, tilt[5] = {0.35, 0.2, -0.05, -0.35, 0.25};
    static const double reach[5] = {22, 22, 17, 19, 21};
    const double x = hx[frame], y = hy[frame], a = tilt[frame], L = reach[frame];
    const double tx = x - 2 + L * std::sin(a), ty = y - 6 - L * std::cos(a);
    // Blade: a tapered wedge with a bright edge and a darker spine.
    const double bx = x - 2 + 4 * std::sin(a), by = y - 6 - 4 * std::cos(a);
    const double nx = std::cos(a) * 3.2, ny = std::sin(a) * 3.2;
    Plate(c, {{bx - nx, by - ny}, {bx + nx, by + ny}, {tx + nx * 0.2, ty + ny * 0.2}}, kBlade, 1);
    c.Line(bx - nx * 0.8, by - ny * 0.8, tx, ty, 1, Rgb(250, 250, 255));
    c.Line(bx + nx * 0.5, by + ny * 0.5, tx, ty, 1, kBlade.c(0.6));
    // Guard and grip.
    Capsule(c, bx - nx * 1.6, by - ny * 1.6, bx + nx * 1.6, by + ny * 1.6, 1.6, 1.6, kBrass, 0.25);
    Capsule(c, bx, by, x + 1, y + 1, 2.6, 2.9, kWood);
    Hand(c, x, y + 2, 1.35, false, 0.5);
    return c;
}

// A pistol seen from behind its slide, both hands on the grip.
Canvas Pistol(int frame) {
    Canvas c(64, 64);
    static const double kick[5] = {0, 1, 5, 3, 1};
    const double up = kick[frame], cx = 32 + (frame == 2 ? 1 : 0);
    const double nearY = 48 - up, farY = 36 - up * 1.3;
    Plate(c, {{cx - 8, nearY}, {cx + 8, nearY}, {cx + 5, farY}, {cx - 5, farY}}, kBlued, 0);  // slide top
    Plate(c, {{cx - 8, nearY}, {cx + 8, nearY}, {cx + 8, nearY + 7}, {cx - 8, nearY + 7}}, kBlued, 3);  // its rear face
    for (int s = 0; s < 3; s++) c.Line(cx - 5, nearY + 2 + s * 2, cx + 5, nearY + 2 + s * 2, 1, kBlued.c(0.45));
    Plate(c, {{cx - 2.5, nearY - 2}, {cx - 1, nearY - 2}, {cx - 1, nearY + 1}, {cx - 2.5, nearY + 1}}, kSteel, 1);  // rear sight
    Plate(c, {{cx + 1, nearY - 2}, {cx + 2.5, nearY - 2}, {cx + 2.5, nearY + 1}, {cx + 1, nearY + 1}}, kSteel, 2);
    Plate(c, {{cx - 0.8, farY - 3}, {cx + 0.8, farY - 3}, {cx + 1, farY + 1}, {cx - 1, farY + 1}}, kSteel, 1);  // front sight
    c.Ellipse(cx, farY + 1.5, 2.2, 1.3, Rgb(12, 12, 14));  // the muzzle
    Plate(c, {{cx - 6, nearY + 7}, {cx + 6, nearY + 7}, {cx + 7, 64}, {cx - 7, 64}}, kWood, 3, 0.5);  // grip
    Hand(c, cx + 8, nearY + 13, 1.35, false, 0.0);
    Hand(c, cx - 8, nearY + 14, 1.35, true, 0.5);
    if (frame == 2) Flash(c, cx, farY - 5, 10, 8, 0.3);
    if (frame == 3) Flash(c, cx, farY - 4, 5, 6, 1.1);
    return c;
}

// A machine gun: long barrel in a slotted shroud, the magazine out to the left, a wooden grip.
Canvas MachineGun(int frame) {
    Canvas c(64, 64);
    static const double kick[5] = {0, 1, 4, 3, 1};
    const double up = kick[frame], cx = 32 + (frame == 3 ? -1 : 0);
    const double nearY = 52 - up, farY = 18 - up;
    Plate(c, {{cx - 15, nearY + 1}, {cx - 6, nearY - 4}, {cx - 5, nearY + 5}, {cx - 13, nearY + 11}}, kBlued, 1);  // magazine
    for (int r = 0; r < 3; r++) c.Line(cx - 13, nearY + 3 + r * 2.5, cx - 6, nearY - 1 + r * 2.5, 1, kBlued.c(0.5));
    Plate(c, {{cx - 8, nearY}, {cx + 8, nearY}, {cx + 5, nearY - 16}, {cx - 5, nearY - 16}}, kBlued, 0);  // receiver
    Plate(c, {{cx - 8, nearY}, {cx + 8, nearY}, {cx + 8, nearY + 6}, {cx - 8, nearY + 6}}, kBlued, 3);
    Capsule(c, cx, nearY - 15, cx, farY + 2, 4.2, 3.0, kSteel);  // shroud
    for (int s = 0; s < 5; s++) c.Ellipse(cx - 0.8, nearY - 18 - s * 4.5 + s * 0.4, 1.0, 1.3, Rgb(20, 20, 24));
    Capsule(c, cx, farY + 3, cx, farY - 1, 1.8, 1.6, kBlued);
    c.Ellipse(cx, farY - 1.5, 1.4, 0.9, Rgb(10, 10, 12));
    Plate(c, {{cx - 1, nearY - 19}, {cx + 1, nearY - 19}, {cx + 1, nearY - 15}, {cx - 1, nearY - 15}}, kSteel, 1);  // sight
    Plate(c, {{cx - 5, nearY + 6}, {cx + 5, nearY + 6}, {cx + 7, 64}, {cx - 3, 64}}, kWood, 1, 0.5);  // grip
    Hand(c, cx + 8, nearY + 10, 1.35, false);
    Hand(c, cx - 10, nearY - 4, 1.2, true, 0.8);  // supporting hand under the shroud
    if (frame == 2) Flash(c, cx, farY - 6, 11, 8, 0.0);
    if (frame == 3) Flash(c, cx, farY - 5, 9, 6, 0.8);
    return c;
}

// A chain gun: a ring of barrels that turns while it fires, a heavy housing, carrying handles.
Canvas ChainGun(int frame) {
    Canvas c(64, 64);
    static const double kick[5] = {0, 1, 3, 3, 1};
    const double up = kick[frame], cx = 32, nearY = 54 - up, farY = 22 - up;
    const double spin = frame * 0.55;
    Plate(c, {{cx - 13, nearY}, {cx + 13, nearY}, {cx + 10, nearY - 12}, {cx - 10, nearY - 12}}, kBlued, 0);  // housing
    Plate(c, {{cx - 13, nearY}, {cx + 13, nearY}, {cx + 13, 64}, {cx - 13, 64}}, kBlued, 3);
    for (int r = 0; r < 4; r++) c.Line(cx - 10, nearY + 2 + r * 2, cx + 10, nearY + 2 + r * 2, 1, kBlued.c(0.5));
    // Barrels drawn back to front so the nearer ones cover the farther.
    struct Barrel {
        double ox, oy, depth;
    };
    std::vector<Barrel> barrels;
    for (int b = 0; b < 6; b++) {
        const double a = spin + b * M_PI / 3;
        barrels.push_back({std::cos(a) * 5.5, std::sin(a) * 2.5, std::sin(a)});
    }
    std::sort(barrels.begin(), barrels.end(), [](const Barrel &p, const Barrel &q) { return p.depth < q.depth; });
    for (const Barrel &b : barrels) {
        const double shade = 0.8 + 0.25 * b.depth;
        Tone t{kSteel.r * shade, kSteel.g * shade, kSteel.b * shade};
        Capsule(c, cx + b.ox * 1.3, nearY - 11 + b.oy, cx + b.ox * 0.7, farY + b.oy * 0.6, 2.2, 1.5, t, 0.2);
        c.Ellipse(cx + b.ox * 0.7, farY + b.oy * 0.6 - 0.5, 1.0, 0.7, Rgb(10, 10, 12));
    }
    Capsule(c, cx - 6.5, farY + 5, cx + 6.5, farY + 5, 1.5, 1.5, kBlued);  // clamp ring
    Capsule(c, cx - 6.5, nearY - 18, cx + 6.5, nearY - 18, 1.7, 1.7, kBlued);
    Capsule(c, cx - 17, nearY + 6, cx - 14, nearY - 6, 2.3, 2.3, kWood);  // handles
    Capsule(c, cx + 17, nearY + 6, cx + 14, nearY - 6, 2.3, 2.3, kWood);
    Hand(c, cx + 16, nearY + 5, 1.35, false, 0.3);
    Hand(c, cx - 16, nearY + 5, 1.35, true, 0.3);
    if (frame == 2 || frame == 3) Flash(c, cx, farY - 5, frame == 2 ? 12 : 10, frame == 2 ? 8 : 10, frame * 0.7);
    return c;
}

// Build B's blade: a short hatchet swung from the right, its head a bronze-edged wedge.
Canvas Hatchet(int frame) {
    Canvas c(64, 64);
    static const double hx[5] = {44, 42, 36, 30, 40}, hy[5] = {58, 52, 46, 48, 55}, tilt[5] = {0.5, 0.25, -0.15, -0.55, 0.35};
    const double x = hx[frame], y = hy[frame], a = tilt[frame], L = 20;
    const double tx = x + L * std::sin(a), ty = y - L * std::cos(a);
    Capsule(c, x, y, tx, ty, 2.2, 1.8, kWoodB);  // haft
    // The head across the top of the haft: a wedge toward the left with a bronze edge, a poll
    // on the right.
    const double dx = std::sin(a), dy = -std::cos(a), px = -std::cos(a), py = -std::sin(a);
    auto at = [&](double along, double side) { return std::pair<double, double>{tx + dx * along + px * side, ty + dy * along + py * side}; };
    Plate(c, {at(2, 0), at(5, 11), at(-6, 11), at(-3, 0)}, kIronB, 1);
    Plate(c, {at(1.5, 0), at(1.5, -4), at(-2.5, -4), at(-2.5, 0)}, kIronB, 2);
    const auto [ex0, ey0] = at(5, 11);
    const auto [ex1, ey1] = at(-6, 11);
    c.Line(ex0, ey0, ex1, ey1, 1.2, kBronzeB.c(1.3));
    Hand(c, x + 1, y + 1, 1.35, false, 0.5);
    return c;
}

// Build B's pistol: a revolver, its long barrel over a fluted cylinder, the hammer at the back.
Canvas Revolver(int frame) {
    Canvas c(64, 64);
    static const double kick[5] = {0, 1, 6, 3, 1};
    const double up = kick[frame], cx = 32 - (frame == 2 ? 1 : 0);
    const double nearY = 46 - up, farY = 26 - up * 1.4;
    Capsule(c, cx, nearY - 6, cx, farY, 2.6, 2.0, kIronB, 0.25);  // barrel
    c.Ellipse(cx, farY - 0.5, 1.4, 0.9, Rgb(10, 10, 12));
    Plate(c, {{cx - 0.8, farY - 3}, {cx + 0.8, farY - 3}, {cx + 0.9, farY}, {cx - 0.9, farY}}, kBronzeB, 1);  // bead sight
    c.Ellipse(cx, nearY - 2, 7.5, 5, kDarkB.c(1.0));  // cylinder
    for (int f = -2; f <= 2; f++) c.Line(cx + f * 2.6, nearY - 6, cx + f * 2.9, nearY + 2, 1, kDarkB.c(f < 0 ? 1.5 : 0.7));
    Plate(c, {{cx - 6, nearY + 2}, {cx + 6, nearY + 2}, {cx + 5, nearY + 8}, {cx - 5, nearY + 8}}, kIronB, 3);  // frame
    Plate(c, {{cx - 1.5, nearY + 1}, {cx + 1.5, nearY + 1}, {cx + 1, nearY + 5 + (frame == 1 ? 2 : 0)}, {cx - 1, nearY + 5}}, kIronB, 0);  // hammer
    Plate(c, {{cx - 5, nearY + 8}, {cx + 5, nearY + 8}, {cx + 8, 64}, {cx - 4, 64}}, kWoodB, 2, 0.5);  // grip
    Capsule(c, cx - 5, nearY + 9, cx + 5, nearY + 9, 1, 1, kBronzeB);
    Hand(c, cx + 7, nearY + 15, 1.35, false, 0.0);
    Hand(c, cx - 7, nearY + 16, 1.3, true, 0.6);
    if (frame == 2) Flash(c, cx, farY - 6, 11, 6, 0.6);
    if (frame == 3) Flash(c, cx, farY - 4, 5, 4, 0.2);
    return c;
}

// Build B's machine gun: a carbine with a wooden fore-end, a drum magazine under it to the left.
Canvas Carbine(int frame) {
    Canvas c(64, 64);
    static const double kick[5] = {0, 1, 4, 2, 1};
    const double up = kick[frame], cx = 30 + (frame == 3 ? 1 : 0);
    const double nearY = 54 - up, farY = 20 - up;
    Plate(c, {{cx - 5, nearY - 2}, {cx + 5, nearY - 2}, {cx + 3.5, farY + 12}, {cx - 3.5, farY + 12}}, kWoodB, 0, 0.6);  // fore-end
    Capsule(c, cx, farY + 13, cx, farY, 2.0, 1.6, kIronB, 0.2);  // barrel
    c.Ellipse(cx, farY - 0.5, 1.3, 0.8, Rgb(10, 10, 12));
    Capsule(c, cx - 4, farY + 4, cx + 4, farY + 4, 1.3, 1.3, kBronzeB);  // barrel band
    Plate(c, {{cx - 7, nearY}, {cx + 7, nearY}, {cx + 7, nearY + 6}, {cx - 7, nearY + 6}}, kIronB, 3);  // receiver
    Plate(c, {{cx - 1.2, nearY - 4}, {cx + 1.2, nearY - 4}, {cx + 1.2, nearY}, {cx - 1.2, nearY}}, kIronB, 1);  // rear sight
    Plate(c, {{cx - 6, nearY + 6}, {cx + 6, nearY + 6}, {cx + 9, 64}, {cx - 5, 64}}, kWoodB, 1, 0.6);  // stock
    Hand(c, cx + 9, nearY + 9, 1.35, false);
    Hand(c, cx - 7, nearY - 12, 1.15, true, 0.9);  // the left hand under the fore-end
    c.Ellipse(cx - 11, nearY + 3, 9, 8, kDarkB.c(0.9));  // the drum hangs in front of the left arm
    c.Ellipse(cx - 12, nearY + 2, 5, 4.5, kDarkB.c(1.4));
    c.Ellipse(cx - 12, nearY + 2, 1.5, 1.5, kBronzeB.c(1.0));
    if (frame == 2) Flash(c, cx, farY - 6, 10, 6, 0.4);
    if (frame == 3) Flash(c, cx, farY - 5, 8, 4, 1.0);
    return c;
}

// Build B's heavy gun: four barrels in a square block with cooling fins, fed by a belt from the
// right; the barrels fire in turn, top and bottom.
Canvas QuadGun(int frame) {
    Canvas c(64, 64);
    static const double kick[5] = {0, 1, 3, 2, 1};
    const double up = kick[frame], cx = 32, nearY = 54 - up, farY = 24 - up;
    Plate(c, {{cx - 12, nearY}, {cx + 12, nearY}, {cx + 12, 64}, {cx - 12, 64}}, kDarkB, 3);  // breech
    Plate(c, {{cx - 12, nearY}, {cx + 12, nearY}, {cx + 9, nearY - 10}, {cx - 9, nearY - 10}}, kIronB, 0);
    for (int f = 0; f < 4; f++) Capsule(c, cx - 8, nearY - 13 - f * 4, cx + 8, nearY - 13 - f * 4, 1.3, 1.3, kDarkB);  // fins
    for (int b = 0; b < 4; b++) {
        const double ox = b % 2 ? 3.2 : -3.2, oy = b / 2 ? 2.2 : -2.2;
        Capsule(c, cx + ox * 1.4, nearY - 10 + oy, cx + ox, farY + oy, 2.0, 1.6, kIronB, 0.2);
        c.Ellipse(cx + ox, farY + oy - 0.5, 1.0, 0.7, Rgb(10, 10, 12));
    }
    for (int k = 0; k < 5; k++) c.Rect(int(cx + 12 + k * 2), int(nearY + 1 + k * 2), 3, 2, kBronzeB.c(k % 2 ? 0.8 : 1.2));  // belt
    Capsule(c, cx - 16, nearY + 8, cx - 13, nearY - 4, 2.4, 2.4, kWoodB);  // handles
    Capsule(c, cx + 16, nearY + 8, cx + 13, nearY - 4, 2.4, 2.4, kWoodB);
    Hand(c, cx + 15, nearY + 7, 1.35, false, 0.3);
    Hand(c, cx - 15, nearY + 7, 1.35, true, 0.3);
    if (frame == 2) Flash(c, cx - 3, farY - 7, 11, 6, 0.2);
    if (frame == 3) Flash(c, cx + 3, farY - 5, 10, 8, 1.2);
    return c;
}

}  // namespace

Canvas PlayerWeapon(int weapon, int frame, bool buildA) {
    frame = std::clamp(frame, 0, 4);
    kSleeve = buildA ? Tone{62, 78, 58} : Tone{52, 48, 50};
    if (!buildA) switch (weapon) {
        case 0: return Hatchet(frame);
        case 1: return Revolver(frame);
        case 2: return Carbine(frame);
        default: return QuadGun(frame);
        }
    switch (weapon) {
    case 0: return Knife(frame);
    case 1: return Pistol(frame);
    case 2: return MachineGun(frame);
    default: return ChainGun(frame);
    }
}

}  // namespace mkdata
