// Build B's boss art: the four warlords, the final herald and the spectre, each walking toward
// the viewer with its attack, dying and dead frames, and the heavy rocket with its smoke and
// blast and the herald's spark.
#include "sprites_bosses_b.h"

#include <algorithm>
#include <cmath>

#include "boss_paint.h"

namespace mkdata {

namespace {

enum Head { H_CAP, H_HORNS, H_BALD, H_CROWN, H_HELM };
enum Arms { A_CHAIN, A_TWIN, A_LAUNCHER, A_PODS, A_STAFF };
enum Act { ACT_WALK, ACT_AIM, ACT_FIRE, ACT_LAUNCH, ACT_TIRED, ACT_PAIN };

struct Warlord {
    Ramp coat, legs, skin, plate, boots, gun, trim;
    double height;  // soles to the crown of the head, in pixels
    double girth;   // 1 is a common soldier's build
    Head head;
    Arms arms;
    int coatLength;  // 0 to the waist, 1 to the knees, 2 to the floor
    bool beard, cape, bareArms;
};

struct Pose {
    Act act = ACT_WALK;
    int phase = 0;  // walk 0..3; which flash when firing; which tube when launching; breath
};

const Ramp kWhite{255, 255, 255};
const Ramp kDark{22, 20, 24};

// A body part shaded as an upright cylinder: rows from y0 to y1 whose half width runs from w0
// to w1, centred on cx.
void Trunk(Canvas &c, double cx, double y0, double y1, double w0, double w1, const Ramp &ramp, double gain = 1.0) {
    for (int y = int(y0); y <= int(y1); y++) {
        const double t = y1 > y0 ? (y - y0) / (y1 - y0) : 0;
        const double w = w0 + (w1 - w0) * t;
        for (int x = int(std::floor(cx - w)); x <= int(std::ceil(cx + w)); x++) {
            const double s = (x + 0.5 - cx) / w;
            if (std::fabs(s) > 1) continue;
            const double lit = 0.42 + 0.8 * std::max(0.0, -0.48 * s + 0.62 * std::sqrt(1 - s * s) + 0.1);
            c.Set(x, y, ramp.At(gain * lit * (1.0 - 0.12 * t)));
        }
    }
}

// The muzzle of a chain gun pointed at the viewer: a ring of barrels that turns with `spin`.
void Barrels(Canvas &c, double x, double y, double r, const Warlord &w, int spin) {
    Ball(c, x, y, r, r, w.gun);
    c.Ellipse(x, y, r * 0.78, r * 0.78, w.gun.At(0.45));
    for (int k = 0; k < 6; k++) {
        const double a = k * kBossPi / 3 + spin * kBossPi / 6;
        c.Ellipse(x + std::cos(a) * r * 0.5, y + std::sin(a) * r * 0.5, r * 0.2, r * 0.2, kDark.At(1.0));
    }
    c.Set(int(x - r * 0.5), int(y - r * 0.6), w.gun.At(1.6));
}

// A chain gun held at the hip, its body running back from the muzzle.
void ChainGun(Canvas &c, double mx, double my, double r, const Warlord &w, int spin, double side) {
    Limb(c, mx + side * r * 2.4, my - r * 0.8, mx, my, r * 0.9, r * 0.9, w.gun, 0.9);
    Ball(c, mx + side * r * 1.7, my + r * 0.9, r * 0.9, r * 0.7, w.trim, 0.8);  // ammunition drum
    Barrels(c, mx, my, r * 1.15, w, spin);
}

// A rocket tube resting on a shoulder, its mouth toward the viewer.
void Tube(Canvas &c, double x, double y, double r, const Warlord &w, double side) {
    Limb(c, x + side * 3, y - 6, x, y, r * 0.95, r, w.plate, 0.85);
    Ball(c, x, y, r, r, w.plate);
    c.Ellipse(x, y, r * 0.68, r * 0.68, kDark.At(1.0));
    c.Ellipse(x - r * 0.15, y + r * 0.1, r * 0.4, r * 0.4, Ramp{150, 40, 30}.At(0.8));  // the warhead inside
    c.Ellipse(x, y, r * 1.02, r * 1.02, -1);
}

void Face(Canvas &c, const Warlord &w, double cx, double cy, double r, const Pose &p) {
    const bool visor = w.head == H_HELM || w.head == H_HORNS;
    const int eye = visor ? Rgb(255, 60, 30) : Rgb(25, 20, 20);
    if (w.head == H_CROWN) {
        // Burning eyes in a pale face.
        c.Ellipse(cx - 2, cy, 1.3, 0.9, Rgb(255, 240, 120));
        c.Ellipse(cx + 2, cy, 1.3, 0.9, Rgb(255, 240, 120));
    } else {
        c.Set(int(cx - 2), int(cy), eye);
        c.Set(int(cx + 2), int(cy), eye);
        c.Line(cx - 3.2, cy - 1.6, cx - 1, cy - 1.2, 1, w.skin.At(0.5));  // brows
        c.Line(cx + 1, cy - 1.2, cx + 3.2, cy - 1.6, 1, w.skin.At(0.5));
    }
    c.Set(int(cx), int(cy + 1.5), w.skin.At(0.7));  // nose
    const bool open = p.act == ACT_TIRED || p.act == ACT_PAIN || p.act == ACT_FIRE;
    if (w.beard) {
        Ball(c, cx, cy + r * 0.75, r * 0.85, r * 0.6, Ramp{170, 165, 160});
        c.Line(cx - 2.5, cy + 2.2, cx + 2.5, cy + 2.2, 1.2, Ramp{150, 145, 140}.At(1.0));  // moustache
    }
    if (open) c.Ellipse(cx, cy + 3.2, 1.5, 1.0, Rgb(90, 10, 10));
    else c.Line(cx - 1.5, cy + 3.2, cx + 1.5, cy + 3.2, 1, w.skin.At(0.45));
    if (w.head == H_BALD) c.Line(cx + 2.5, cy - 3.5, cx + 4, cy - 0.5, 1, w.skin.At(0.6));  // a scar
}

void Headgear(Canvas &c, const Warlord &w, double cx, double cy, double r) {
    switch (w.head) {
    case H_CAP:
        Ball(c, cx, cy - r * 0.75, r * 1.25, r * 0.55, w.plate);
        c.Line(cx - r * 1.1, cy - r * 0.35, cx + r * 1.1, cy - r * 0.35, 1.6, w.trim.At(1.0));  // band
        c.Line(cx - r * 0.8, cy - r * 0.15, cx + r * 0.8, cy - r * 0.15, 1.2, kDark.At(1.0));   // visor
        c.Ellipse(cx, cy - r * 0.8, 1.2, 1.0, w.trim.At(1.3));                                  // badge
        break;
    case H_HORNS:
    case H_HELM:
        Ball(c, cx, cy - r * 0.2, r * 1.12, r * 1.05, w.plate);
        c.Rect(int(cx - r * 0.8), int(cy - 0.5), int(r * 1.6) + 1, 2, kDark.At(1.0));  // the slit
        c.Set(int(cx - 2), int(cy), Rgb(255, 70, 30));
        c.Set(int(cx + 2), int(cy), Rgb(255, 70, 30));
        c.Line(cx, cy - r * 1.1, cx, cy - 1.5, 1, w.plate.At(1.35));  // ridge
        if (w.head == H_HORNS)
            for (int s = -1; s <= 1; s += 2) {
                Limb(c, cx + s * r * 0.9, cy - r * 0.5, cx + s * r * 1.7, cy - r * 1.2, 1.6, 1.2, w.trim);
                Limb(c, cx + s * r * 1.7, cy - r * 1.2, cx + s * r * 1.8, cy - r * 2.1, 1.2, 0.4, w.trim);
            }
        break;
    case H_CROWN:
        c.Rect(int(cx - r), int(cy - r * 1.0), int(2 * r) + 1, 3, w.trim.At(1.0));
        for (int k = -2; k <= 2; k++)
            Limb(c, cx + k * r * 0.45, cy - r * 1.0, cx + k * r * 0.5, cy - r * (1.7 + (k == 0 ? 0.5 : 0)), 1.0, 0.3,
                 w.trim);
        c.Ellipse(cx, cy - r * 0.85, 1.1, 1.0, Rgb(220, 30, 60));
        break;
    case H_BALD:
        c.Ellipse(cx - r * 0.35, cy - r * 0.6, 1.4, 0.8, w.skin.At(1.45));  // shine
        break;
    }
}

// One frame of a boss facing the viewer.
Canvas Figure(const Warlord &w, const Pose &p) {
    Canvas c(64, 64);
    const double u = w.height / 56.0, g = w.girth;
    const double cx = 32, foot = 62;
    const bool walk = p.act == ACT_WALK;
    const double bob = walk && (p.phase % 2 == 1) ? -1 : 0;
    const bool tired = p.act == ACT_TIRED, pain = p.act == ACT_PAIN;
    const double slump = tired ? 3 + p.phase : 0;
    const double headR = 4.9 * u * (w.head == H_BALD ? 1.05 : 1.0);
    const double headCY = foot - w.height + headR + 1 + bob + slump * 1.2;
    const double shoulderY = foot - w.height + 2 * headR + 3.5 * u + bob + slump;
    const double hipY = foot - 0.47 * w.height + bob + slump * 0.3;
    const double sw = 8.5 * u * g + (tired && p.phase ? 1 : 0), hw = 6.0 * u * g;
    const double lean = pain ? -2.5 : 0;  // a hit throws the upper body back to the left

    // The cape hangs behind everything.
    if (w.cape)
        Trunk(c, cx, shoulderY, foot - 5, sw * 0.95, sw * 1.35 + (walk ? (p.phase % 2 ? 0 : 1) : 0), w.trim, 0.6);
    // Rocket tubes rest behind the shoulders.
    const double tubeY = shoulderY - 3 * u;
    if (w.arms == A_LAUNCHER) Tube(c, cx + sw * 0.85 + lean, tubeY, 4.4 * u, w, 1);
    if (w.arms == A_PODS)
        for (int s = -1; s <= 1; s += 2) Tube(c, cx + s * sw * 0.9 + lean, tubeY, 4.0 * u, w, s);

    // Legs: in front view a stride lifts the trailing foot and sets the leading one lower.
    if (w.coatLength < 2) {
        for (int side = -1; side <= 1; side += 2) {
            double lift = 0;
            if (walk) {
                const int lead = p.phase == 0 ? -1 : p.phase == 2 ? 1 : 0;
                if (lead == side) lift = -0.5;
                else if (lead == -side) lift = 4;
                else if ((p.phase == 1 && side == 1) || (p.phase == 3 && side == -1)) lift = 2;
            }
            if (pain) lift = side < 0 ? 1 : 0;
            const double hx = cx + side * hw * 0.55, fx = cx + side * (hw * 0.75 + 1) - (lift > 2 ? side * 1 : 0);
            const double fy = foot - 2 - lift;
            const double kx = (hx + fx) / 2 + side * 1.2, ky = (hipY + fy) / 2 - lift * 0.3;
            const double gain = side < 0 ? 1.0 : 0.85;
            Limb(c, hx, hipY, kx, ky, 3.6 * u * std::sqrt(g), 3.0 * u * std::sqrt(g), w.legs, gain);
            Limb(c, kx, ky, fx, fy - 2, 3.0 * u * std::sqrt(g), 2.6 * u * std::sqrt(g), w.legs, gain);
            Limb(c, fx, fy - 4, fx, fy - 1, 2.8 * u * std::sqrt(g), 2.8 * u * std::sqrt(g), w.boots, gain);
            Ball(c, fx + side * 0.5, fy, 3.4 * u * std::sqrt(g), 2.2 * u, w.boots, gain);
        }
    }
    // Torso, and a coat that reaches the knees or the floor.
    Trunk(c, cx + lean * 0.6, shoulderY, hipY + 1, sw, hw * 1.05, w.coat);
    if (w.coatLength == 1) {
        const double swing = walk ? (p.phase == 0 ? -1 : p.phase == 2 ? 1 : 0) : 0;
        Trunk(c, cx + swing, hipY, hipY + 0.22 * w.height, hw * 1.05, hw * 1.35, w.coat, 0.9);
        c.Line(cx + swing, hipY + 2, cx + swing, hipY + 0.22 * w.height, 1, w.coat.At(0.5));  // the split
    }
    if (w.coatLength == 2) {
        const double swing = walk ? (p.phase == 0 ? -1.5 : p.phase == 2 ? 1.5 : 0) : 0;
        Trunk(c, cx + swing * 0.5, hipY, foot - 1, hw * 1.05, hw * 1.75, w.coat, 0.95);
        for (int k = -1; k <= 1; k++)
            c.Line(cx + k * hw * 0.7, hipY + 4, cx + k * hw * 1.1 + swing, foot - 2, 1, w.coat.At(0.6));  // folds
        for (int side = -1; side <= 1; side += 2)
            if (!walk || (p.phase % 2 == 0 && (side < 0) == (p.phase == 0)))
                Ball(c, cx + side * hw * 0.7 + swing, foot - 1, 3.2 * u, 1.8, w.boots);  // a toe under the hem
    }
    // Armour over the chest and a belt.
    Ball(c, cx + lean * 0.6, shoulderY + 0.2 * (hipY - shoulderY), sw * 0.72, (hipY - shoulderY) * 0.36, w.plate, 0.95);
    c.Line(cx - hw * 1.05, hipY - 1, cx + hw * 1.05, hipY - 1, 2.2, Ramp{70, 45, 25}.At(1.0));
    c.Rect(int(cx - 1.5), int(hipY - 2.5), 4, 3, w.trim.At(1.2));
    if (w.arms == A_CHAIN || w.arms == A_LAUNCHER || w.arms == A_PODS) {
        // A bandolier over the chest.
        c.Line(cx - sw * 0.8, shoulderY + 1, cx + hw * 0.9, hipY - 2, 2.0, Ramp{95, 70, 35}.At(1.0));
        for (double k = 0.12; k < 0.95; k += 0.17)
            c.Set(int(cx - sw * 0.8 + k * (hw * 0.9 + sw * 0.8)), int(shoulderY + 1 + k * (hipY - 3 - shoulderY)),
                  Rgb(230, 200, 90));
    }

    // Arms and the weapon.
    const Ramp &sleeve = w.bareArms ? w.skin : w.coat;
    const double armR = 3.0 * u * std::sqrt(g);
    const bool raised = p.act == ACT_AIM || p.act == ACT_FIRE || p.act == ACT_LAUNCH;
    const double gunY = raised ? hipY - 7 * u : hipY - 2 + (walk && p.phase % 2 ? 1 : 0);
    const int spin = p.act == ACT_FIRE ? p.phase + 1 : 0;
    auto arm = [&](int side, double hx, double hy) {
        const double sx = cx + side * (sw - 1) + lean, sy = shoulderY + 2;
        const double ex = sx + side * 2.5, ey = (sy + hy) / 2 + 1;
        Limb(c, sx, sy, ex, ey, armR, armR * 0.9, sleeve, side < 0 ? 1.0 : 0.85);
        Limb(c, ex, ey, hx, hy, armR * 0.9, armR * 0.8, sleeve, side < 0 ? 1.0 : 0.85);
        Ball(c, hx, hy, armR * 0.85, armR * 0.8, w.skin);
        // A pauldron, or a bare shoulder's muscle.
        Ball(c, sx, sy - 0.5, armR * (w.bareArms ? 1.15 : 1.35), armR * 1.05, w.bareArms ? w.skin : w.plate,
             side < 0 ? 1.05 : 0.85);
    };
    if (pain) {
        arm(-1, cx - sw - 7, shoulderY - 6);
        arm(1, cx + sw + 6, shoulderY - 4);
    } else {
        switch (w.arms) {
        case A_CHAIN:
        case A_LAUNCHER:
        case A_PODS:
            arm(1, cx + 6, gunY + 1);
            arm(-1, cx - 5, gunY - 1);
            ChainGun(c, cx - 2, gunY, 4.2 * u, w, spin, 1);
            if (p.act == ACT_FIRE) Flash(c, cx - 2, gunY, p.phase % 2 ? 6.5 : 8.5, 8);
            break;
        case A_TWIN:
            for (int side = -1; side <= 1; side += 2) {
                const double gx = cx + side * (sw - 1), gy = gunY + 2;
                arm(side, gx, gy - 2);
                ChainGun(c, gx, gy, 3.8 * u, w, spin + (side > 0), side);
                if (p.act == ACT_FIRE && (p.phase % 2 == 0 || side == 1)) Flash(c, gx, gy, p.phase == 2 ? 8 : 6, 8);
            }
            break;
        case A_STAFF: {
            // The staff stands at the right hand; the left hand casts.
            const double tilt = raised ? -5 : tired ? 3 : 0;
            const double sx = cx + sw + 3, topY = headCY - 8 + (tired ? slump : 0);
            c.Line(sx + tilt * 0.4, foot - 1, sx + tilt, topY, 2.2, Ramp{90, 60, 40}.At(1.0));
            arm(1, sx + tilt * 0.7, shoulderY + 8);
            const double orbX = sx + tilt, orbY = topY - 2;
            const double glow = p.act == ACT_LAUNCH ? 1.3 : raised ? 1.15 : tired ? 0.7 : 1.0;
            c.Ellipse(orbX, orbY, 5 * glow, 5 * glow, Ramp{120, 60, 200}.At(0.6 * glow));
            Ball(c, orbX, orbY, 3.4, 3.4, Ramp{190, 140, 255}, glow);
            if (raised) {
                arm(-1, cx - sw - 3, shoulderY - 6);
                if (p.act == ACT_LAUNCH) {
                    Flash(c, cx - sw - 3, shoulderY - 9, 7, 10);
                    c.Ellipse(cx - sw - 3, shoulderY - 9, 2.5, 2.5, Rgb(230, 240, 255));
                }
            } else {
                arm(-1, cx - sw + 1, hipY + (tired ? 0 : 2));
            }
            break;
        }
        }
    }
    if (p.act == ACT_LAUNCH && w.arms != A_STAFF) {
        const double tx = w.arms == A_PODS ? cx + (p.phase ? 1 : -1) * sw * 0.9 : cx + sw * 0.85;
        Flash(c, tx + lean, tubeY, 8, 10);
        c.Ellipse(tx + lean + (tx > cx ? 5 : -5), tubeY - 5, 4, 3, Rgb(170, 170, 165));  // back-blast
    }

    // Neck and head.
    Limb(c, cx + lean, shoulderY, cx + lean, headCY + headR * 0.7, 2.4 * u * g, 2.4 * u * g, w.skin, 0.85);
    Ball(c, cx + lean, headCY, headR, headR * 1.1, w.skin);
    Face(c, w, cx + lean, headCY + 0.5, headR, p);
    Headgear(c, w, cx + lean, headCY, headR);
    if (pain) {
        c.Ellipse(cx + 3, shoulderY + 7, 2.6, 2.2, Rgb(200, 0, 0));
        c.Ellipse(cx - 4, shoulderY + 12, 1.8, 1.6, Rgb(150, 0, 0));
        c.Line(cx + 3, shoulderY + 7, cx + 8, shoulderY + 2, 1, Rgb(200, 0, 0));
    }
    Outline(c);
    return c;
}

// The frames of a warlord's death: a hit, then the fall to the viewer's left or right over
// `frames` frames; the dead frame last.
void Deaths(std::vector<Canvas> &out, const Warlord &w, int frames, double toward) {
    const Canvas hit = Figure(w, {ACT_PAIN, 0});
    out.push_back(hit);
    for (int k = 1; k < frames; k++) {
        const double t = double(k) / (frames - 1);
        const double ease = t * t * (3 - 2 * t);
        out.push_back(Topple(hit, toward * (10 + 78 * ease), 1.0 - 0.4 * ease, int(4 + 12 * t)));
    }
}

Canvas Dead(const Warlord &w, double toward) { return Topple(Figure(w, {ACT_WALK, 1}), toward * 90, 0.55, 18); }

// Each warlord is broader than any soldier of the ranks, by half as much again at least.
const Warlord kDovar{{70, 110, 50},  {50, 70, 40},   {225, 180, 140}, {120, 125, 115}, {30, 25, 20},
                     {110, 110, 122},   {210, 170, 60}, 56,              1.6,             H_CAP,
                     A_CHAIN,        1,              false,           false,           false};
const Warlord kKrell{{130, 85, 45},  {85, 60, 35},   {215, 165, 125}, {110, 105, 95}, {40, 28, 18},
                     {115, 118, 110}, {170, 130, 70}, 55,              1.75,           H_BALD,
                     A_LAUNCHER,     0,              true,            false,          false};
const Warlord kBrute{{95, 60, 45},   {70, 55, 45},   {200, 145, 105}, {85, 80, 80}, {35, 25, 20},
                     {110, 110, 122}, {160, 140, 90}, 60,              2.0,          H_BALD,
                     A_TWIN,         0,              false,           false,        true};
const Warlord kReaver{{45, 45, 55},   {35, 35, 42},   {200, 165, 140}, {70, 70, 82}, {20, 20, 24},
                      {60, 60, 66},   {140, 25, 30},  59,              1.85,         H_HORNS,
                      A_PODS,         0,              false,           true,         false};
const Warlord kHerald{{160, 30, 45},  {90, 20, 30},   {240, 200, 165}, {200, 170, 80}, {50, 20, 20},
                      {80, 80, 90},   {235, 200, 70}, 61,              1.5,            H_CROWN,
                      A_STAFF,        2,              false,           true,           false};

void Walks(std::vector<Canvas> &out, const Warlord &w) {
    for (int p = 0; p < 4; p++) out.push_back(Figure(w, {ACT_WALK, p}));
}

// The herald burns away: flames climb him while he crumbles into ash.
Canvas HeraldBurning(int stage) {
    Canvas hit = Figure(kHerald, {ACT_PAIN, 0});
    const double t = stage / 6.0;
    Canvas c = Topple(hit, 0, 1.0 - 0.55 * t, 0);
    if (stage > 0) Thin(c, 1.0 - 0.75 * t, stage);
    Canvas out(64, 64);
    out.Ellipse(32, 61, 6 + 14 * t, 2 + 2 * t, Ramp{70, 65, 60}.At(1.0));  // the ash heap grows
    out.Ellipse(30, 60, 3 + 9 * t, 1.2 + 1.5 * t, Ramp{120, 110, 100}.At(1.0));
    out.Blit(c, 0, 0);
    Rng rng(uint64_t(stage) * 17 + 3);
    for (int k = 0; k < 9 + stage * 2; k++) {
        const double x = 20 + rng.Unit() * 24, base = 62 - rng.Unit() * (40 * (1 - t) + 6);
        const double len = 4 + rng.Unit() * 7;
        out.Line(x, base, x + (rng.Unit() - 0.5) * 3, base - len, 2.2, Ramp{255, 120, 30}.At(0.9 + 0.3 * rng.Unit()));
        out.Line(x, base, x, base - len * 0.5, 1, Rgb(255, 240, 150));
    }
    Outline(out);
    return out;
}

Canvas HeraldDead() {
    Canvas c(64, 64);
    Ball(c, 32, 60, 18, 4, Ramp{80, 75, 70});
    Ball(c, 27, 58, 8, 3, Ramp{110, 100, 95});
    Trunk(c, 38, 56, 61, 4, 7, kHerald.coat, 0.7);   // the empty robe
    c.Line(12, 61, 30, 55, 2.2, Ramp{90, 60, 40}.At(1.0));  // the staff
    Ball(c, 30, 55, 2.6, 2.6, Ramp{120, 100, 150}, 0.7);   // its orb, dark
    c.Rect(22, 57, 7, 2, kHerald.trim.At(1.0));           // the crown in the ash
    for (int k = 0; k < 4; k++) c.Set(22 + k * 2, 56, kHerald.trim.At(1.2));
    Outline(c);
    return c;
}

// The spectre: a shroud of pale light with a skull's face and clawed hands, trailing a wisp
// instead of legs. `rise` lifts it, `sway` bends the wisp, `keep` thins it as it comes apart.
Canvas Spectre(double rise, double sway, double keep, int seed, bool flare) {
    Canvas c(64, 64);
    const Ramp body{150, 190, 230}, deep{70, 90, 150};
    const double top = 8 - rise;
    for (int y = int(top); y < 62 - rise * 0.5; y++) {
        const double t = (y - top) / 54.0;
        double half = t < 0.2 ? 9 * std::sqrt(std::max(0.0, 1 - std::pow((0.2 - t) / 0.2, 2))) + 1
                              : 10 + 5 * std::sin(t * kBossPi) - 9 * std::max(0.0, t - 0.6) * 2.2;
        half = std::max(half, 1.0);
        const double cx = 32 + sway * t * t * 6;
        for (int x = int(cx - half); x <= int(cx + half); x++) {
            const double s = (x + 0.5 - cx) / half;
            if (std::fabs(s) > 1) continue;
            const double rib = 0.1 * std::sin(s * kBossPi * 3 + t * 5);
            c.Set(x, y, body.At(1.25 - 0.35 * s - 0.45 * t + rib));
        }
    }
    const double hy = top + 9;
    c.Ellipse(32, hy, 6, 7, deep.At(0.35));  // the hollow of the hood
    Ball(c, 32, hy, 4.5, 5.2, Ramp{225, 225, 210});
    c.Ellipse(30, hy - 0.5, 1.5, 1.8, kDark.At(1.0));
    c.Ellipse(34, hy - 0.5, 1.5, 1.8, kDark.At(1.0));
    c.Set(30, int(hy - 1), flare ? Rgb(255, 255, 255) : Rgb(120, 255, 255));
    c.Set(34, int(hy - 1), flare ? Rgb(255, 255, 255) : Rgb(120, 255, 255));
    c.Line(30, hy + 3, 34, hy + 3, 1, kDark.At(1.0));  // the teeth
    for (int x = 30; x <= 34; x += 2) c.Set(x, int(hy + 3), Rgb(225, 225, 210));
    for (int side = -1; side <= 1; side += 2) {
        const double sx = 32 + side * 9, sy = hy + 9;
        const double hx = 32 + side * 17, hy2 = hy + 13 - side * sway * 2;
        Limb(c, sx, sy, hx, hy2, 2.6, 1.8, body, side < 0 ? 1.0 : 0.8);
        for (int f = -1; f <= 1; f++) c.Line(hx, hy2, hx + side * 3, hy2 + 2 + f * 1.6, 1, Rgb(230, 230, 215));
    }
    if (flare) c.Ellipse(32, hy + 16, 6, 5, Rgb(255, 255, 255));
    if (keep < 1.0) Thin(c, keep, seed);
    Outline(c);
    return c;
}

// Where a spectre lies between its deaths: a glowing pool of its stuff with the skull in it.
Canvas SpectreRemains() {
    Canvas c(64, 64);
    c.Ellipse(32, 60, 17, 3.5, Ramp{80, 110, 170}.At(1.0));
    Ball(c, 32, 59.5, 13, 2.8, Ramp{150, 190, 230});
    Ball(c, 29, 56.5, 3.6, 3.2, Ramp{225, 225, 210});  // the skull, on its side
    c.Ellipse(28, 56, 1.0, 1.1, kDark.At(1.0));
    c.Ellipse(31, 56.5, 0.9, 1.0, kDark.At(1.0));
    c.Line(36, 59, 42, 58, 1.2, Ramp{225, 225, 210}.At(0.9));  // a bone
    Outline(c);
    return c;
}

// The heavy rocket in one of eight views (0 flies at the viewer, 2 to screen left, 4 away,
// 6 to screen right): a fat red body with a black nose and four fins, its exhaust burning.
Canvas HeavyRocket(int view) {
    Canvas c(64, 64);
    const double phi = view * kBossPi / 4;
    const double f = std::cos(phi), s = -std::sin(phi);
    const Ramp body{175, 40, 30}, nose{50, 50, 55}, fin{110, 110, 115};
    const double len = 16 * (0.22 + 0.78 * std::fabs(s)), r = 5.2;
    const double nx = 32 + s * len, tx = 32 - s * len, y = 32;
    auto exhaust = [&](double x, double size) {
        Flash(c, x - s * 3, y, size, 8);
        c.Ellipse(x - s * 5, y, size * 0.45, size * 0.4, Rgb(255, 255, 230));
    };
    auto fins = [&]() {
        for (int k = -1; k <= 1; k += 2) {
            Limb(c, tx + s * 2, y, tx - s * 1.5, y + k * (r + 4), 1.4, 1.0, fin);
            if (std::fabs(s) < 0.5) Limb(c, tx, y, tx + k * (r + 4), y, 1.4, 1.0, fin);
        }
    };
    if (f < 0.2 && std::fabs(s) > 0.2) exhaust(tx, 6.5);  // the flame trails behind the body
    fins();
    if (std::fabs(s) > 0.2) {
        Limb(c, tx, y, nx - s * 3, y, r, r, body);
        c.Line(tx + s * 3, y - r + 1.5, nx - s * 5, y - r + 1.5, 1, body.At(1.5));  // highlight
        c.Line(32 - s * 1, y - r, 32 - s * 1, y + r, 1.2, Ramp{230, 200, 60}.At(1.0));  // a band
    }
    if (f > 0.2) {
        // Nose on: the black cone over the body's red ring.
        Ball(c, nx, y, r * 1.2, r * 1.2, body);
        Limb(c, nx - s * 3, y, nx + s * 4, y, r * 0.85, 1.0, nose);
        Ball(c, nx + s * 4, y, 1.6, 1.6, nose, 1.3);
    } else {
        Limb(c, nx - s * 3, y, nx + s * 4, y, r * 0.85, 1.0, nose);
        if (std::fabs(s) <= 0.2) {
            Ball(c, tx, y, r * 1.2, r * 1.2, body);
            c.Ellipse(tx, y, r * 0.7, r * 0.7, kDark.At(1.0));  // the nozzle, and its flame in it
            exhaust(tx, 4.0);
        }
    }
    Outline(c);
    return c;
}

// Oily smoke of the heavy rocket: dark puffs that swell and thin away.
Canvas HeavySmoke(int stage) {
    Canvas c(64, 64);
    const double r = 4 + stage * 3.2;
    for (int k = 0; k < 5; k++)
        Ball(c, 32 + (k - 2) * r * 0.38, 33 - stage * 2.5 + (k % 2) * 2.5, r * 0.62, r * 0.55,
             Ramp{95, 85, 80}, 1.05 - stage * 0.1);
    if (stage == 0) c.Ellipse(32, 34, 3, 2.5, Rgb(255, 170, 60));  // the last of the flame
    if (stage > 1) Thin(c, 1.0 - (stage - 1) * 0.18, stage + 40);
    Outline(c);
    return c;
}

// The heavy rocket's blast: a ball of fire that swells, throws out debris and turns to smoke.
Canvas HeavyBlast(int stage) {
    Canvas c(64, 64);
    const double r = 12 + stage * 7;
    Rng rng(uint64_t(stage) * 29 + 11);
    for (int k = 0; k < 16; k++) {
        const double a = rng.Unit() * 2 * kBossPi, d = rng.Unit() * r * 0.55;
        Ball(c, 32 + std::cos(a) * d, 32 + std::sin(a) * d * 0.8, r * 0.42, r * 0.38,
             stage == 2 ? Ramp{110, 90, 80} : Ramp{220, 80, 20}, 0.9 + rng.Unit() * 0.3);
    }
    if (stage < 2) {
        Ball(c, 32, 32, r * 0.55, r * 0.5, Ramp{255, 170, 50}, 1.1);
        c.Ellipse(32, 32, r * 0.28, r * 0.24, Rgb(255, 255, 215));
    } else {
        Ball(c, 32, 33, r * 0.45, r * 0.4, Ramp{230, 100, 30});
        Thin(c, 0.75, 9);
    }
    for (int k = 0; k < 6 + stage * 3; k++) {  // debris
        const double a = rng.Unit() * 2 * kBossPi, d = r * (0.7 + rng.Unit() * 0.5);
        c.Rect(int(32 + std::cos(a) * d), int(32 + std::sin(a) * d), 2, 2, Rgb(60, 55, 50));
    }
    Outline(c);
    return c;
}

// The herald's spark: a ball of white-blue fire crackling with arcs that turn each frame.
Canvas Spark(int phase) {
    Canvas c(64, 64);
    Rng rng(uint64_t(phase) * 13 + 5);
    c.Ellipse(32, 32, 11, 11, Ramp{90, 70, 200}.At(0.7));
    for (int k = 0; k < 5; k++) {
        double a = k * 2 * kBossPi / 5 + phase * 0.55, x = 32, y = 32;
        for (int seg = 0; seg < 4; seg++) {
            const double na = a + (rng.Unit() - 0.5) * 1.2;
            const double nx = x + std::cos(na) * 4.5, ny = y + std::sin(na) * 4.5;
            c.Line(x, y, nx, ny, seg < 2 ? 2.0 : 1.0, seg < 2 ? Rgb(200, 220, 255) : Rgb(150, 120, 255));
            x = nx, y = ny;
        }
    }
    Ball(c, 32, 32, 6, 6, Ramp{170, 200, 255}, 1.3);
    c.Ellipse(31, 31, 3, 3, Rgb(255, 255, 255));
    Outline(c);
    return c;
}

}  // namespace

void AppendBossSpritesB(std::vector<Canvas> &out) {
    for (int v = 0; v < 8; v++) out.push_back(HeavyRocket(v));
    for (int k = 0; k < 4; k++) out.push_back(HeavySmoke(k));
    for (int k = 0; k < 3; k++) out.push_back(HeavyBlast(k));
    for (int k = 0; k < 4; k++) out.push_back(Spark(k));

    // The first warlord: walk, aim, two firing frames, the dead one, then the fall.
    Walks(out, kDovar);
    out.push_back(Figure(kDovar, {ACT_AIM, 0}));
    out.push_back(Figure(kDovar, {ACT_FIRE, 0}));
    out.push_back(Figure(kDovar, {ACT_FIRE, 1}));
    out.push_back(Dead(kDovar, 1));
    Deaths(out, kDovar, 3, 1);

    // The grizzled gunner with the rocket tube: aim, launch, two firing frames, the fall, dead.
    Walks(out, kKrell);
    out.push_back(Figure(kKrell, {ACT_AIM, 0}));
    out.push_back(Figure(kKrell, {ACT_LAUNCH, 0}));
    out.push_back(Figure(kKrell, {ACT_FIRE, 0}));
    out.push_back(Figure(kKrell, {ACT_FIRE, 1}));
    Deaths(out, kKrell, 3, -1);
    out.push_back(Dead(kKrell, -1));

    // The brute with two chain guns: aim, three frames of a spinning-up burst, the fall, dead.
    Walks(out, kBrute);
    out.push_back(Figure(kBrute, {ACT_AIM, 0}));
    for (int k = 0; k < 3; k++) out.push_back(Figure(kBrute, {ACT_FIRE, k}));
    Deaths(out, kBrute, 4, 1);
    out.push_back(Dead(kBrute, 1));

    // The dark reaver: aim, a rocket from the left pod, one from the right, the chain gun.
    Walks(out, kReaver);
    out.push_back(Figure(kReaver, {ACT_AIM, 0}));
    out.push_back(Figure(kReaver, {ACT_LAUNCH, 0}));
    out.push_back(Figure(kReaver, {ACT_LAUNCH, 1}));
    out.push_back(Figure(kReaver, {ACT_FIRE, 0}));
    Deaths(out, kReaver, 6, -1);
    out.push_back(Dead(kReaver, -1));

    // The spectre: four frames of drifting, three of coming apart, and its remains.
    const double rise[4] = {0, 1.5, 2.5, 1.0}, sway[4] = {-1, -0.3, 1, 0.3};
    for (int p = 0; p < 4; p++) out.push_back(Spectre(rise[p], sway[p], 1.0, 0, false));
    out.push_back(Spectre(1, 0, 0.92, 1, true));
    out.push_back(Spectre(3, 0.5, 0.55, 2, false));
    out.push_back(Spectre(6, 1, 0.25, 3, false));
    out.push_back(SpectreRemains());

    // The herald: walk, the staff raised, the spark cast, two breaths of weariness, burning
    // away over seven frames, and what is left of him.
    Walks(out, kHerald);
    out.push_back(Figure(kHerald, {ACT_AIM, 0}));
    out.push_back(Figure(kHerald, {ACT_LAUNCH, 0}));
    out.push_back(Figure(kHerald, {ACT_TIRED, 0}));
    out.push_back(Figure(kHerald, {ACT_TIRED, 1}));
    for (int k = 0; k < 7; k++) out.push_back(HeraldBurning(k));
    out.push_back(HeraldDead());
}

}  // namespace mkdata
