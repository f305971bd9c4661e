// Build A's boss art that is not a standing figure: the four wraiths of the hidden level and the
// decoy's fireball.
#include "sprites_bosses.h"

#include <algorithm>
#include <cmath>

#include "boss_paint.h"

namespace mkdata {

// A wraith: a hooded shroud lit from the upper left that frays into rags toward the floor, a
// dark face with two burning eyes, and thin hands reaching out. The two phases sway the rags and
// the hands against each other.
Canvas WraithSprite(int kind, int phase) {
    static const Ramp shroud[4] = {{120, 200, 140}, {170, 120, 210}, {150, 190, 235}, {215, 190, 120}};
    static const Ramp eyes[4] = {{255, 250, 140}, {255, 120, 200}, {230, 255, 255}, {255, 150, 60}};
    const Ramp body = shroud[kind & 3], glow = eyes[kind & 3];
    Canvas c(64, 64);
    const double sway = phase ? 2.0 : -2.0;

    // The shroud, widening from the hood to the hem; each row lit from the left.
    for (int y = 10; y < 62; y++) {
        const double t = (y - 10) / 52.0;
        const double half = y < 22 ? 9.0 * std::sqrt(std::max(0.0, 1 - std::pow((22 - y) / 12.0, 2))) + 1
                                   : 10 + 9 * t;
        const double cx = 32 + sway * t * t;
        for (int x = int(cx - half); x <= int(cx + half); x++) {
            const double u = (x - (cx - half)) / (2 * half);  // 0 left .. 1 right
            // Ragged hem: tongues of cloth of uneven length.
            if (y > 48) {
                const double tongue = std::sin((x + phase * 3) * 0.9) * 4 + std::sin(x * 2.3) * 2;
                if (y > 54 + tongue) continue;
            }
            // Folds: darker valleys running down the cloth.
            const double fold = 0.12 * std::sin(u * kBossPi * 5 + t * 2);
            c.Set(x, y, body.At(1.3 - 0.45 * u - 0.2 * t + fold));
        }
    }
    // The face in the hood, dark, with the eyes burning in it.
    c.Ellipse(32, 20, 5.5, 6.5, body.At(0.18));
    c.Ellipse(29.5, 19.5, 1.6, 1.3, glow.At(1.0));
    c.Ellipse(34.5, 19.5, 1.6, 1.3, glow.At(1.0));
    c.Set(29, 19, Rgb(255, 255, 255));
    c.Set(34, 19, Rgb(255, 255, 255));
    // Arms reaching out from the folds, bony hands.
    for (int side = -1; side <= 1; side += 2) {
        const double lift = side * sway * 1.5;
        const double sx = 32 + side * 8, sy = 30;
        const double hx = 32 + side * 19, hy = 34 + lift;
        c.Line(sx, sy, hx, hy, 4.0, body.At(side < 0 ? 0.95 : 0.7));
        for (int f = -1; f <= 1; f++)
            c.Line(hx, hy, hx + side * 3, hy + f * 2.2 + 1, 1.0, Rgb(225, 220, 200));
    }
    Outline(c);
    return c;
}

// The decoy's fireball: a ball of flame with a white core and licking tongues that trail up;
// the two phases flicker the tongues.
Canvas FireballSprite(int phase) {
    Canvas c(64, 64);
    const Ramp flame{255, 140, 30};
    for (int k = 0; k < 7; k++) {
        const double a = kBossPi * (0.6 + 0.8 * k / 6.0) + (phase ? 0.15 : -0.15);
        const double len = 9 + ((k + phase) % 3) * 3;
        c.Line(32, 34, 32 + std::cos(a) * len, 34 - std::sin(a) * len - 3, 4.0 - k % 2, flame.At(0.8));
    }
    c.Ellipse(32, 36, 9, 8, flame.At(0.75));
    c.Ellipse(31, 35, 6.5, 6, Rgb(255, 200, 60));
    c.Ellipse(30, 34, 3.5, 3, Rgb(255, 250, 210));
    Outline(c);
    return c;
}

}  // namespace mkdata
