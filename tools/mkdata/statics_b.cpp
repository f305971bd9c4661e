// Build B's statics: the pickups keep what they are at a glance (keys, food, ammunition, the
// two guns, treasure) while the furniture is that of a garrison in the ash country.
#include "statics_b.h"

#include <algorithm>
#include <cmath>

namespace mkdata {

namespace {

struct Tone {
    int r, g, b;
    int c(double k = 1.0) const {
        auto ch = [&](int v) { return std::clamp(int(v * k), 0, 255); };
        return Rgb(ch(r), ch(g), ch(b));
    }
};

const Tone kBasalt{72, 70, 74}, kAsh{150, 146, 140}, kBronze{184, 122, 52}, kIron{86, 88, 96},
    kOak{118, 78, 46}, kClay{170, 88, 54}, kEmber{255, 120, 30}, kFlame{255, 214, 96}, kBone{226, 218, 196},
    kGold{236, 196, 60}, kBlood{140, 10, 10}, kLinen{210, 200, 176}, kMoss{92, 112, 70};

// A round pot or jar: a body of two ellipses, a neck and a lip.
void Jar(Canvas &c, double cx, double base, double rx, double ry, const Tone &t) {
    c.Ellipse(cx, base - ry, rx, ry, t.c());
    c.Ellipse(cx - rx * 0.35, base - ry * 1.3, rx * 0.35, ry * 0.45, t.c(1.25));
    c.Rect(int(cx - rx * 0.35), int(base - ry * 2.35), int(rx * 0.7), int(ry * 0.5), t.c(0.85));
    c.Ellipse(cx, base - ry * 2.35, rx * 0.5, 1.6, t.c(1.1));
}

// A key lying on the floor: a bow of its own shape, a long shank and a bit of three teeth.
void Key(Canvas &c, const Tone &t, bool trefoil) {
    if (trefoil) {
        for (int k = 0; k < 3; k++) c.Ellipse(20 + (k == 1 ? 0 : k == 0 ? -3 : 3), 50 + (k == 1 ? -3 : 1), 3.2, 3.2, t.c());
        c.Ellipse(20, 49.5, 1.4, 1.4, t.c(0.35));
    } else {
        c.Line(14, 51, 20, 45, 2.2, t.c()), c.Line(20, 45, 26, 51, 2.2, t.c());
        c.Line(26, 51, 20, 57, 2.2, t.c()), c.Line(20, 57, 14, 51, 2.2, t.c());
    }
    c.Rect(25, 50, 22, 3, t.c(1.1));
    c.Rect(26, 50, 20, 1, t.c(1.4));
    for (int k = 0; k < 3; k++) c.Rect(38 + k * 3, 53, 2, k == 1 ? 5 : 3 + k, t.c(0.9));
}

// A flame of two tongues over a base point.
void Flame(Canvas &c, double cx, double base, double size) {
    c.Ellipse(cx, base - size * 1.2, size, size * 1.5, kEmber.c());
    c.Ellipse(cx, base - size * 0.9, size * 0.55, size, kFlame.c());
    c.Ellipse(cx, base - size * 0.6, size * 0.25, size * 0.45, Rgb(255, 250, 220));
}

}  // namespace

Canvas StaticArtB(int row) {
    Canvas c(64, 64);
    switch (row) {
    case 0:  // a drift of ash with embers still glowing in it
        c.Ellipse(32, 61, 17, 3, kAsh.c(0.7));
        c.Ellipse(30, 60, 11, 2.2, kAsh.c(1.0));
        c.Ellipse(27, 59.5, 4, 1, kAsh.c(1.3));
        for (int x : {24, 33, 39}) c.Set(x, 61, kEmber.c()), c.Set(x + 1, 61, kFlame.c(0.8));
        break;
    case 1:  // a tall clay amphora
        Jar(c, 32, 63, 11, 13, kClay);
        for (int y : {46, 52}) c.Rect(22, y, 20, 1, kClay.c(0.6));
        c.Line(26, 36, 22, 44, 1.5, kClay.c(0.8)), c.Line(38, 36, 42, 44, 1.5, kClay.c(0.8));
        break;
    case 2:  // a stone table between two benches
        c.Rect(12, 42, 40, 5, kBasalt.c(1.3));
        c.Rect(24, 47, 16, 16, kBasalt.c(1.0));
        c.Rect(2, 52, 12, 4, kBasalt.c(1.1)), c.Rect(4, 56, 3, 7, kBasalt.c(0.8)), c.Rect(10, 56, 3, 7, kBasalt.c(0.8));
        c.Rect(50, 52, 12, 4, kBasalt.c(1.1)), c.Rect(51, 56, 3, 7, kBasalt.c(0.8)), c.Rect(57, 56, 3, 7, kBasalt.c(0.8));
        c.Ellipse(22, 40, 3, 2, kBronze.c());
        c.Rect(36, 37, 4, 5, kClay.c());
        break;
    case 3:  // an iron brazier on three legs, burning
        c.Line(24, 62, 30, 40, 2, kIron.c()), c.Line(40, 62, 34, 40, 2, kIron.c()), c.Line(32, 62, 32, 40, 1.5, kIron.c(0.8));
        c.Ellipse(32, 38, 11, 5, kIron.c(1.2));
        c.Ellipse(32, 36, 9, 2.5, kEmber.c(0.7));
        Flame(c, 28, 36, 5), Flame(c, 36, 36, 4);
        break;
    case 4:  // a ring of lanterns hung from chains
        c.Line(32, 0, 20, 8, 1, kIron.c()), c.Line(32, 0, 44, 8, 1, kIron.c());
        c.Ellipse(32, 9, 15, 2.5, kIron.c(1.1));
        for (int k = -1; k <= 1; k++) {
            c.Rect(30 + k * 11, 10, 5, 7, kBronze.c(0.8));
            c.Rect(31 + k * 11, 11, 3, 5, kFlame.c());
        }
        break;
    case 5:  // a standing stone carved with a sign of fire
        c.Rect(22, 22, 20, 41, kBasalt.c());
        c.Ellipse(32, 22, 10, 5, kBasalt.c());
        c.Line(32, 34, 27, 46, 1.5, kEmber.c(0.9)), c.Line(32, 34, 37, 46, 1.5, kEmber.c(0.9));
        c.Line(27, 46, 37, 46, 1.5, kEmber.c(0.9));
        c.Rect(20, 60, 24, 3, kBasalt.c(0.7));
        break;
    case 6:  // a hound's trough of bones
        c.Rect(20, 56, 24, 7, kOak.c());
        c.Rect(20, 56, 24, 1, kOak.c(1.3));
        c.Line(24, 55, 32, 52, 2, kBone.c()), c.Line(30, 55, 40, 53, 2, kBone.c(0.9));
        c.Ellipse(40, 53, 2, 1.5, kBlood.c(1.3));
        break;
    case 7:  // a basalt pillar bound in bronze
        c.Rect(23, 0, 18, 64, kBasalt.c());
        for (int x = 23; x < 41; x += 6) c.Rect(x, 0, 1, 64, kBasalt.c(0.6));
        for (int y : {8, 30, 52}) c.Rect(21, y, 22, 3, kBronze.c());
        break;
    case 8:  // a burnt tree in a stone ring
        c.Ellipse(32, 60, 11, 3, kBasalt.c(1.2));
        c.Line(32, 60, 31, 24, 3, Rgb(46, 36, 30));
        c.Line(31, 36, 20, 24, 1.8, Rgb(50, 40, 34)), c.Line(31, 30, 42, 18, 1.8, Rgb(50, 40, 34));
        c.Line(20, 24, 16, 26, 1, Rgb(58, 46, 40)), c.Line(42, 18, 46, 12, 1, Rgb(58, 46, 40));
        c.Line(31, 28, 28, 14, 1.2, Rgb(54, 42, 36));
        break;
    case 9:  // a fallen helmet and a broken sword in the ash
        c.Ellipse(32, 61, 16, 2.5, kAsh.c(0.8));
        c.Ellipse(22, 56, 6, 5, kIron.c(1.2));
        c.Rect(16, 57, 12, 2, kIron.c(0.7));
        c.Line(30, 60, 48, 56, 1.5, Rgb(190, 192, 200));
        c.Rect(29, 58, 2, 4, kBronze.c());
        break;
    case 10:  // an anvil on its block
        c.Rect(24, 50, 16, 13, kOak.c());
        c.Rect(20, 40, 26, 6, kIron.c(1.2));
        c.Line(46, 41, 54, 43, 3, kIron.c(1.1));
        c.Rect(26, 46, 12, 4, kIron.c());
        break;
    case 11:  // a thorn bush in a pot
        c.Rect(25, 52, 14, 11, kBasalt.c(1.1));
        for (int k = 0; k < 9; k++) {
            const double a = -2.6 + k * 0.33;
            c.Line(32, 52, 32 + std::cos(a) * 16, 52 + std::sin(a) * 22, 1, kMoss.c(0.8 + (k % 3) * 0.15));
        }
        break;
    case 12:  // a bronze urn with handles
        c.Ellipse(32, 50, 9, 12, kBronze.c());
        c.Rect(28, 34, 8, 5, kBronze.c(0.9));
        c.Ellipse(22, 44, 2.5, 4, kBronze.c(0.7)), c.Ellipse(42, 44, 2.5, 4, kBronze.c(0.7));
        c.Rect(24, 48, 16, 2, kBasalt.c());
        break;
    case 13:  // a workbench with tools
        c.Rect(10, 42, 44, 5, kOak.c(1.1));
        c.Rect(12, 47, 4, 16, kOak.c(0.8)), c.Rect(48, 47, 4, 16, kOak.c(0.8));
        c.Rect(12, 56, 40, 2, kOak.c(0.7));
        c.Line(20, 40, 30, 38, 1.5, kIron.c(1.2)), c.Rect(36, 37, 6, 5, kIron.c());
        break;
    case 14:  // an oil lamp hung on a chain
        for (int y = 0; y < 8; y += 2) c.Set(32, y, kIron.c(1.3)), c.Set(31, y + 1, kIron.c());
        c.Ellipse(32, 11, 7, 3, kBronze.c());
        Flame(c, 32, 9, 2.5);
        break;
    case 15:  // a shelf of jars and crocks
        c.Rect(12, 30, 3, 33, kOak.c(0.8)), c.Rect(49, 30, 3, 33, kOak.c(0.8));
        for (int y : {30, 46, 60}) c.Rect(12, y, 40, 2, kOak.c());
        for (int k = 0; k < 4; k++) Jar(c, 19 + k * 9, 46, 3.5, 4, k % 2 ? kClay : kAsh);
        for (int k = 0; k < 3; k++) Jar(c, 22 + k * 10, 60, 4, 4, k % 2 ? kBronze : kClay);
        break;
    case 16:  // a straw dummy for sword drill
        c.Rect(31, 30, 2, 33, kOak.c());
        c.Ellipse(32, 40, 8, 10, Rgb(196, 170, 90));
        c.Ellipse(32, 25, 5, 5, Rgb(206, 180, 100));
        c.Rect(18, 34, 28, 3, kOak.c(0.9));
        c.Line(26, 36, 38, 46, 1, kBlood.c(1.2));
        break;
    case 17: case 18:  // a round iron gibbet on its chain
        c.Rect(31, 0, 2, 14, kIron.c());
        c.Ellipse(32, 16, 12, 3, kIron.c(1.2));
        c.Ellipse(32, 60, 12, 3, kIron.c(0.9));
        if (row == 18) {
            c.Ellipse(32, 44, 4, 4.5, kBone.c());
            c.Rect(30, 44, 1, 1, 0), c.Rect(33, 44, 1, 1, 0);
            c.Line(32, 49, 32, 58, 1.5, kBone.c(0.9));
        }
        for (int k = 0; k < 6; k++) c.Rect(21 + k * 4 + (k > 2 ? 2 : 0), 17, 1, 43, kIron.c(1.3 - k * 0.1));
        break;
    case 19:  // rubble: broken stones
        c.Ellipse(22, 60, 6, 3, kBasalt.c(1.2));
        c.Ellipse(36, 61, 5, 2.5, kAsh.c());
        c.Ellipse(44, 59, 3, 2, kBasalt.c());
        c.Ellipse(30, 57, 3, 2, kAsh.c(1.2));
        break;
    case 20: Key(c, kGold, false); break;
    case 21: Key(c, Tone{176, 184, 196}, true); break;
    case 22:  // a straw pallet with a blanket
        c.Rect(8, 54, 48, 6, Rgb(196, 170, 90));
        c.Rect(8, 60, 48, 3, kOak.c(0.8));
        c.Rect(22, 52, 34, 4, Rgb(96, 60, 60));
        c.Ellipse(13, 53, 5, 2.5, kLinen.c());
        break;
    case 23:  // a wooden bucket
        c.Rect(25, 50, 14, 13, kOak.c());
        for (int y : {53, 59}) c.Rect(24, y, 16, 1, kIron.c());
        c.Ellipse(32, 50, 7, 2, kOak.c(0.6));
        c.Line(25, 50, 32, 42, 1, kIron.c()), c.Line(39, 50, 32, 42, 1, kIron.c());
        break;
    case 24:  // food: a loaf and a wedge of cheese on a board
        c.Rect(14, 58, 36, 4, kOak.c());
        c.Ellipse(25, 54, 9, 5, Rgb(190, 128, 58));
        for (int x : {21, 25, 29}) c.Line(x, 51, x + 2, 55, 1, Rgb(150, 96, 40));
        c.Rect(36, 51, 10, 7, Rgb(236, 206, 90));
        c.Set(39, 54, Rgb(200, 170, 70)), c.Set(43, 53, Rgb(200, 170, 70));
        break;
    case 25:  // first aid: a leather satchel with a white cross
        c.Rect(18, 44, 28, 19, Rgb(130, 70, 40));
        c.Rect(18, 44, 28, 6, Rgb(150, 84, 48));
        c.Rect(29, 50, 6, 12, Rgb(246, 246, 240)), c.Rect(25, 53, 14, 5, Rgb(246, 246, 240));
        c.Line(22, 44, 32, 36, 1.5, Rgb(100, 56, 30)), c.Line(42, 44, 32, 36, 1.5, Rgb(100, 56, 30));
        break;
    case 26:  // a clip: five rounds in a stripper clip
        c.Rect(24, 58, 16, 3, kIron.c());
        for (int k = 0; k < 5; k++) {
            c.Rect(25 + k * 3, 48, 2, 10, kBronze.c(k % 2 ? 0.9 : 1.1));
            c.Rect(25 + k * 3, 46, 2, 2, kIron.c(1.4));
        }
        break;
    case 27:  // the carbine with its drum, lying on the floor
        c.Rect(8, 52, 36, 4, Tone{58, 62, 74}.c());
        c.Line(40, 54, 56, 58, 4, kOak.c());
        c.Ellipse(26, 59, 5, 4, Tone{58, 62, 74}.c(0.8));
        c.Rect(2, 53, 6, 2, kIron.c(1.2));
        break;
    case 28:  // the four-barrelled gun with its belt
        for (int k = 0; k < 2; k++) c.Rect(4, 48 + k * 4, 30, 3, kIron.c(1.1 - k * 0.15));
        c.Rect(32, 45, 18, 13, Tone{58, 62, 74}.c());
        for (int x = 14; x < 30; x += 4) c.Rect(x, 47, 1, 9, kIron.c(0.6));
        c.Line(50, 55, 60, 62, 2, kBronze.c());
        break;
    case 29:  // treasure: a heap of gold coins
        c.Ellipse(32, 59, 12, 4, kGold.c(0.8));
        c.Ellipse(32, 56, 8, 4, kGold.c());
        c.Ellipse(30, 53, 4, 2, kGold.c(1.2));
        for (int x : {22, 40}) c.Ellipse(x, 61, 2.5, 1.2, kGold.c(1.1));
        break;
    case 30:  // a goblet set with stones
        c.Ellipse(32, 40, 8, 7, kGold.c());
        c.Rect(31, 46, 2, 12, kGold.c(0.9));
        c.Ellipse(32, 60, 6, 2, kGold.c(0.8));
        c.Ellipse(32, 41, 2, 2, Rgb(40, 180, 90));
        break;
    case 31:  // a jewel casket, its lid open
        c.Rect(20, 50, 24, 13, kBronze.c());
        c.Rect(20, 42, 24, 5, kBronze.c(1.2));
        c.Ellipse(32, 50, 11, 3, kGold.c(1.1));
        c.Ellipse(27, 49, 1.5, 1.5, Rgb(210, 30, 50)), c.Ellipse(36, 49, 1.5, 1.5, Rgb(40, 90, 220));
        break;
    case 32:  // a golden mask
        c.Ellipse(32, 46, 11, 14, kGold.c());
        c.Ellipse(27, 43, 3, 2, Rgb(30, 20, 10)), c.Ellipse(37, 43, 3, 2, Rgb(30, 20, 10));
        c.Rect(29, 53, 6, 2, Rgb(120, 80, 20));
        c.Line(32, 44, 32, 50, 1, kGold.c(0.7));
        break;
    case 33:  // a heart of ember: the full heal
        c.Ellipse(27, 42, 7, 7, kEmber.c());
        c.Ellipse(37, 42, 7, 7, kEmber.c());
        for (int y = 42; y < 58; y++) c.Rect(20 + (y - 42) * 3 / 4, y, 24 - (y - 42) * 3 / 2, 1, kEmber.c());
        c.Ellipse(32, 46, 5, 5, kFlame.c());
        c.Ellipse(26, 40, 2, 2, Rgb(255, 250, 220));
        break;
    case 34: case 38:  // remains in the ash
        c.Ellipse(32, 61, 15, 3, kAsh.c(0.6));
        c.Ellipse(row == 34 ? 28 : 37, 60, 8, 2, kBlood.c());
        c.Ellipse(row == 34 ? 38 : 24, 59, 3, 2, kBone.c());
        break;
    case 35:  // a stack of split logs
        for (int k = 0; k < 3; k++) c.Ellipse(22 + k * 10, 58, 5, 5, kOak.c(0.9 + k * 0.05));
        for (int k = 0; k < 2; k++) c.Ellipse(27 + k * 10, 49, 5, 5, kOak.c());
        c.Ellipse(32, 40, 5, 5, kOak.c(1.1));
        for (int x : {22, 32, 42}) c.Ellipse(x, 58, 2, 2, Rgb(196, 150, 96));
        break;
    case 36: case 37:  // a square stone cistern, full or dry
        c.Rect(14, 46, 36, 17, kBasalt.c(1.1));
        c.Rect(16, 44, 32, 4, row == 36 ? Rgb(50, 80, 110) : Rgb(24, 22, 22));
        for (int x = 14; x < 50; x += 9) c.Rect(x, 48, 1, 15, kBasalt.c(0.6));
        break;
    case 39:  // the garrison's banner: ash grey with a burning sign
        c.Rect(18, 4, 2, 59, kIron.c());
        c.Rect(20, 6, 24, 26, Rgb(90, 88, 92));
        c.Rect(20, 32, 8, 4, Rgb(90, 88, 92)), c.Rect(36, 32, 8, 4, Rgb(90, 88, 92));
        Flame(c, 32, 26, 5);
        c.Rect(14, 61, 10, 2, kIron.c(0.8));
        break;
    case 40:  // a ring of stones round a dead fire
        for (int k = 0; k < 7; k++) c.Ellipse(20 + k * 4, 60 + (k % 2), 2.5, 2, kBasalt.c(1.1 + (k % 3) * 0.1));
        c.Ellipse(32, 59, 6, 1.5, kAsh.c());
        c.Line(28, 58, 36, 56, 1.5, Rgb(46, 36, 30));
        break;
    case 41:  // a woven mat
        c.Ellipse(32, 60, 22, 3.5, Rgb(120, 100, 60));
        for (int x = 14; x < 52; x += 6) c.Line(x, 58, x + 2, 62, 1, Rgb(160, 60, 40));
        break;
    case 42:  // a censer on a chain, smoking
        c.Rect(31, 0, 1, 8, kIron.c());
        c.Ellipse(32, 11, 5, 4, kBronze.c());
        c.Rect(30, 14, 4, 2, kBronze.c(0.8));
        c.Ellipse(35, 5, 3, 2, kAsh.c(1.2)), c.Ellipse(38, 2, 2, 1.5, kAsh.c(1.4));
        break;
    case 43:  // chains hanging from the ceiling
        for (int k = 0; k < 4; k++)
            for (int y = 0; y < 10 + k * 4; y += 3) c.Ellipse(16 + k * 10, y + 1, 1.2, 1.6, kIron.c(1.0 + (y % 2) * 0.3));
        break;
    case 44:  // sandbags piled as a wall
        for (int k = 0; k < 3; k++) c.Ellipse(20 + k * 12, 58, 7, 4, Rgb(170, 150, 110));
        for (int k = 0; k < 2; k++) c.Ellipse(26 + k * 12, 51, 7, 4, Rgb(160, 140, 100));
        c.Ellipse(32, 44, 7, 4, Rgb(176, 156, 116));
        break;
    case 45:  // a forge with its chimney
        c.Rect(16, 40, 32, 23, kBasalt.c());
        c.Ellipse(32, 40, 14, 3, kBasalt.c(1.2));
        c.Ellipse(32, 50, 8, 5, kEmber.c());
        c.Ellipse(32, 51, 4, 2.5, kFlame.c());
        c.Rect(27, 4, 10, 36, kBasalt.c(0.8));
        break;
    case 46:  // spears stood in a barrel
        c.Rect(22, 46, 20, 17, kOak.c());
        for (int y : {50, 58}) c.Rect(22, y, 20, 1, kIron.c());
        for (int k = 0; k < 4; k++) {
            const double x = 25 + k * 4.5, top = 8 + (k % 2) * 4;
            c.Line(x, 46, x + (k - 1.5) * 2, top, 1.2, kOak.c(0.8));
            c.Ellipse(x + (k - 1.5) * 2, top - 3, 1.5, 3, Rgb(200, 202, 210));
        }
        break;
    case 47:  // a cluster of candles on the floor
        for (int k = 0; k < 5; k++) {
            const int x = 22 + k * 5, h = 8 + (k * 7) % 9;
            c.Rect(x, 62 - h, 3, h, kLinen.c());
            Flame(c, x + 1.5, 62 - h, 1.5);
        }
        c.Ellipse(32, 62, 14, 1.5, kLinen.c(0.7));
        break;
    default:
        c.Ellipse(32, 50, 10, 10, kAsh.c());
        break;
    }
    return c;
}

}  // namespace mkdata
