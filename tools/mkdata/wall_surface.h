// A wall page as a relief before it is lit: per texel a material, an albedo tone and a height.
// Lighting comes from above and a little from the left; the shading follows the slope of the
// height field, so mortar sinks, rivets stand out and cloth folds catch the light.
#pragma once

#include <cstdint>
#include <vector>

#include "pagefile_writer.h"

namespace mkdata {

struct Material {
    int r, g, b;
};

struct Surface {
    std::vector<Material> mats;
    int mat[64][64] = {};
    double tone[64][64] = {};
    double h[64][64] = {};
    bool glow[64][64] = {};  // lamps and lights: lit by themselves

    int Add(Material m);
    // Writes one texel (x wraps around the page; y outside the page is ignored).
    void Put(int x, int y, int m, double tone, double height);
    // Changes the tone of a texel, keeping its material and height.
    void Tint(int x, int y, double factor);
    // A filled rectangle, ellipse (a dome when `dome` > 0) or line of a material.
    void Rect(int x0, int y0, int w, int hgt, int m, double tone, double height);
    void Ellipse(double cx, double cy, double rx, double ry, int m, double tone, double height, double dome = 0);
    void Line(double x0, double y0, double x1, double y1, double thick, int m, double tone, double height);
    // Letters of the 5 by 7 set at twice their size, centred on `cx`.
    void Lettering(int cx, int y, const char *text, int m, double tone, double height);
    void Glow(double cx, double cy, double radius, double strength);
    // Dents the height along a wandering line from (x, y) downward: a crack.
    void Crack(uint64_t seed, double x, double y, int length, double depth);
    // Dirt: streaks running down from the top, grime at the foot and soft blotches.
    void Weather(uint64_t seed, double streaks, double grime);
};

// Smooth value noise that tiles across the page's width (cell: a power of two up to 32).
double TileNoise(uint64_t seed, double x, double y, int cell);

// The lit page: `face` darkens the whole page (the vertical faces are a shade darker).
WallTexture LightSurface(const Surface &s, double face);

// The material family of a wall code: its variants (banners, lights, signs) share the base.
enum WallFamily {
    WF_STONE, WF_STONE_DARK, WF_BRICK, WF_BRICK_BROWN, WF_BRICK_DARK, WF_WOOD, WF_WOOD_DARK, WF_METAL,
    WF_METAL_RIVETS, WF_METAL_BLUE, WF_BLUESTONE, WF_GREENSTONE, WF_ELEVATOR, WF_MARBLE, WF_PURPLE, WF_TILE,
    WF_OTHER,
};
WallFamily FamilyOf(int code);

// How a build draws the base of a family: the pattern, then how much dirt runs down it and
// gathers at its foot.
struct WallBase {
    void (*lay)(Surface &s);
    double streaks, grime;
};
// Draws the base of a wall code's family from a build's table (one row per family).
void LayBase(Surface &s, const WallBase *table, int code, uint64_t seed);

// Build B's wall pages for wall codes 1.. and its four door kinds (walls_b.cpp).
void BuildBWall(Surface &s, int code);
void BuildBDoor(Surface &s, int kind);

// Shared patterns. Blocks in courses with sunken mortar; a second material for every `altEvery`
// block (0: none); `offset` shifts each course by that fraction of a block.
void Courses(Surface &s, uint64_t seed, int stone, int alt, int altEvery, int mortar, int courseH, int minW,
             int maxW, int joint, double vary, double bevel);
// Metal sheets of `pw` by `ph` with grooved seams and rivets at the corners (rivets: 0 none).
void Sheets(Surface &s, uint64_t seed, int metal, int pw, int ph, int rivets, double brushed);
// Small glazed tiles of `size` in grout, each a slightly different glaze.
void Glazed(Surface &s, uint64_t seed, Material glaze, Material grout, int size);
// A switch box with a lever, up (not thrown) or down (thrown), and two lamps.
void SwitchBox(Surface &s, bool thrown, int box, int lever, int red, int green, int x0, int y0);

}  // namespace mkdata
