// Low-level video: the SDL screen and its 8-bit buffer, the palette and its fades, and pixel
// primitives that enlarge every logical pixel to a square of scaleFactor physical pixels.

#include "vl.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/mman.h>

#include "clock.h"
#include "vh.h"

// The video surface belongs to SDL: VL_OpenScreen replaces this pointer at every mode change and
// VL_Shutdown only forgets it, so it is not freed here.
SDL_Surface *screen;
// An 8-bit surface laid over bufferPixels. VL_SetupBuffers frees it and builds a new one when the
// size changes, so a copy of this pointer must not be kept across a resize.
SDL_Surface *screenBuffer;
// The target of the pixel primitives below, the screen buffer or another 8-bit surface. While it
// is null, SurfW and SurfH report zero and the bounds checks turn the drawing away.
SDL_Surface *curSurface;
// Bytes per row, which can exceed the width: the buffer's rows are padded to a multiple of 64, so
// a width of 1366 has a pitch of 1408. Step from row to row by the pitch.
unsigned screenPitch, bufferPitch, curPitch;
unsigned scaleFactor = 1;
// The palette in force. It outlives the surfaces: VL_OpenScreen and VL_SetupBuffers load it into
// whatever they create, so it has to be filled in before either runs.
SDL_Color curpal[256];
bool screenfaded;
// This table and wallheight hold one entry per physical screen column. VL_SetupBuffers reallocates
// both zeroed, so what they held is gone after a resize.
int16_t *pixelangle;
int32_t *wallheight;

// Working palettes of VL_FadeSteps, the colours a fade starts from and those of the current step.
// They are shared, so one fade cannot run inside another.
static SDL_Color palette1[256], palette2[256];

// The game palette as 6-bit red-green-blue levels.
static constexpr uint32_t gamepal6[256] = {
    0x000000, 0x00002A, 0x002A00, 0x002A2A, 0x2A0000, 0x2A002A, 0x2A1500, 0x2A2A2A,
    0x151515, 0x15153F, 0x153F15, 0x153F3F, 0x3F1515, 0x3F153F, 0x3F3F15, 0x3F3F3F,
    0x3B3B3B, 0x373737, 0x343434, 0x303030, 0x2D2D2D, 0x2A2A2A, 0x262626, 0x232323,
    0x1F1F1F, 0x1C1C1C, 0x191919, 0x151515, 0x121212, 0x0E0E0E, 0x0B0B0B, 0x080808,
    0x3F0000, 0x3B0000, 0x380000, 0x350000, 0x320000, 0x2F0000, 0x2C0000, 0x290000,
    0x260000, 0x220000, 0x1F0000, 0x1C0000, 0x190000, 0x160000, 0x130000, 0x100000,
    0x3F3636, 0x3F2E2E, 0x3F2727, 0x3F1F1F, 0x3F1717, 0x3F1010, 0x3F0808, 0x3F0000,
    0x3F2A17, 0x3F2610, 0x3F2208, 0x3F1E00, 0x391B00, 0x331800, 0x2D1500, 0x271300,
    0x3F3F36, 0x3F3F2E, 0x3F3F27, 0x3F3F1F, 0x3F3E17, 0x3F3D10, 0x3F3D08, 0x3F3D00,
    0x393600, 0x333100, 0x2D2B00, 0x272700, 0x212100, 0x1C1B00, 0x161500, 0x101000,
    0x343F17, 0x313F10, 0x2D3F08, 0x283F00, 0x243900, 0x203300, 0x1D2D00, 0x182700,
    0x363F36, 0x2F3F2E, 0x273F27, 0x203F1F, 0x183F17, 0x103F10, 0x083F08, 0x003F00,
    0x003F00, 0x003B00, 0x003800, 0x003500, 0x013200, 0x012F00, 0x012C00, 0x012900,
    0x012600, 0x012200, 0x011F00, 0x011C00, 0x011900, 0x011600, 0x011300, 0x011000,
    0x363F3F, 0x2E3F3F, 0x273F3F, 0x1F3F3E, 0x173F3F, 0x103F3F, 0x083F3F, 0x003F3F,
    0x003939, 0x003333, 0x002D2D, 0x002727, 0x002121, 0x001C1C, 0x001616, 0x001010,
    0x172F3F, 0x102C3F, 0x082A3F, 0x00273F, 0x002339, 0x001F33, 0x001B2D, 0x001727,
    0x36363F, 0x2E2F3F, 0x27273F, 0x1F203F, 0x17183F, 0x10103F, 0x08093F, 0x00013F,
    0x00003F, 0x00003B, 0x000038, 0x000035, 0x000032, 0x00002F, 0x00002C, 0x000029,
    0x000026, 0x000022, 0x00001F, 0x00001C, 0x000019, 0x000016, 0x000013, 0x000010,
    0x0A0A0A, 0x3F380D, 0x3F3509, 0x3F3306, 0x3F3002, 0x3F2D00, 0x2D083F, 0x2A003F,
    0x260039, 0x200033, 0x1D002D, 0x180027, 0x140021, 0x11001C, 0x0D0016, 0x0A0010,
    0x3F363F, 0x3F2E3F, 0x3F273F, 0x3F1F3F, 0x3F173F, 0x3F103F, 0x3F083F, 0x3F003F,
    0x380039, 0x320033, 0x2D002D, 0x270027, 0x210021, 0x1B001C, 0x160016, 0x100010,
    0x3F3A37, 0x3F3834, 0x3F3631, 0x3F352F, 0x3F332C, 0x3F3129, 0x3F2F27, 0x3F2E24,
    0x3F2C20, 0x3F291C, 0x3F2718, 0x3C2517, 0x3A2316, 0x372215, 0x342014, 0x321F13,
    0x2F1E12, 0x2D1C11, 0x2A1A10, 0x28190F, 0x27180E, 0x24170D, 0x22160C, 0x20140B,
    0x1D130A, 0x1B1209, 0x171008, 0x150F07, 0x120E06, 0x100C06, 0x0E0B05, 0x0A0803,
    0x180019, 0x001919, 0x001818, 0x000007, 0x00000B, 0x0C0904, 0x120012, 0x140014,
    0x00000D, 0x070707, 0x131313, 0x171717, 0x101010, 0x0C0C0C, 0x0D0D0D, 0x363D3D,
    0x2E3A3A, 0x273737, 0x1D3232, 0x123030, 0x082D2D, 0x082C2C, 0x002929, 0x002626,
    0x002323, 0x002121, 0x001F1F, 0x001E1E, 0x001D1D, 0x001C1C, 0x001B1B, 0x260022,
};

// Stretches a 6-bit level to 8 bits, rounding down: 0 gives 0, 42 gives 170 and 63 gives 255. The
// level must not exceed 63, since 64 would give 259 and wrap to 3 in the byte.
static constexpr byte Widen(uint32_t level) { return byte(level * 255 / 63); }

// Splits a 0xRRGGBB entry into widened components. With BUILD_B, entries 166 and 167 become dark
// greens in place of the table's purples; 0x000E00 comes out as green 56. Being constexpr, it lets
// the table below be filled at compile time.
static constexpr SDL_Color GamePalEntry(int i) {
    uint32_t rgb = gamepal6[i];
    if (BUILD_B && i == 166) rgb = 0x000E00;
    if (BUILD_B && i == 167) rgb = 0x000A00;
    return SDL_Color{Widen(rgb >> 16), Widen((rgb >> 8) & 0xFF), Widen(rgb & 0xFF), 0};
}

// Constant-initialised, so it is ready before any other module's start-up code runs.
SDL_Color gamepal[256] = {
    GamePalEntry(0), GamePalEntry(1), GamePalEntry(2), GamePalEntry(3), GamePalEntry(4),
    GamePalEntry(5), GamePalEntry(6), GamePalEntry(7), GamePalEntry(8), GamePalEntry(9),
    GamePalEntry(10), GamePalEntry(11), GamePalEntry(12), GamePalEntry(13), GamePalEntry(14),
    GamePalEntry(15), GamePalEntry(16), GamePalEntry(17), GamePalEntry(18), GamePalEntry(19),
    GamePalEntry(20), GamePalEntry(21), GamePalEntry(22), GamePalEntry(23), GamePalEntry(24),
    GamePalEntry(25), GamePalEntry(26), GamePalEntry(27), GamePalEntry(28), GamePalEntry(29),
    GamePalEntry(30), GamePalEntry(31), GamePalEntry(32), GamePalEntry(33), GamePalEntry(34),
    GamePalEntry(35), GamePalEntry(36), GamePalEntry(37), GamePalEntry(38), GamePalEntry(39),
    GamePalEntry(40), GamePalEntry(41), GamePalEntry(42), GamePalEntry(43), GamePalEntry(44),
    GamePalEntry(45), GamePalEntry(46), GamePalEntry(47), GamePalEntry(48), GamePalEntry(49),
    GamePalEntry(50), GamePalEntry(51), GamePalEntry(52), GamePalEntry(53), GamePalEntry(54),
    GamePalEntry(55), GamePalEntry(56), GamePalEntry(57), GamePalEntry(58), GamePalEntry(59),
    GamePalEntry(60), GamePalEntry(61), GamePalEntry(62), GamePalEntry(63), GamePalEntry(64),
    GamePalEntry(65), GamePalEntry(66), GamePalEntry(67), GamePalEntry(68), GamePalEntry(69),
    GamePalEntry(70), GamePalEntry(71), GamePalEntry(72), GamePalEntry(73), GamePalEntry(74),
    GamePalEntry(75), GamePalEntry(76), GamePalEntry(77), GamePalEntry(78), GamePalEntry(79),
    GamePalEntry(80), GamePalEntry(81), GamePalEntry(82), GamePalEntry(83), GamePalEntry(84),
    GamePalEntry(85), GamePalEntry(86), GamePalEntry(87), GamePalEntry(88), GamePalEntry(89),
    GamePalEntry(90), GamePalEntry(91), GamePalEntry(92), GamePalEntry(93), GamePalEntry(94),
    GamePalEntry(95), GamePalEntry(96), GamePalEntry(97), GamePalEntry(98), GamePalEntry(99),
    GamePalEntry(100), GamePalEntry(101), GamePalEntry(102), GamePalEntry(103), GamePalEntry(104),
    GamePalEntry(105), GamePalEntry(106), GamePalEntry(107), GamePalEntry(108), GamePalEntry(109),
    GamePalEntry(110), GamePalEntry(111), GamePalEntry(112), GamePalEntry(113), GamePalEntry(114),
    GamePalEntry(115), GamePalEntry(116), GamePalEntry(117), GamePalEntry(118), GamePalEntry(119),
    GamePalEntry(120), GamePalEntry(121), GamePalEntry(122), GamePalEntry(123), GamePalEntry(124),
    GamePalEntry(125), GamePalEntry(126), GamePalEntry(127), GamePalEntry(128), GamePalEntry(129),
    GamePalEntry(130), GamePalEntry(131), GamePalEntry(132), GamePalEntry(133), GamePalEntry(134),
    GamePalEntry(135), GamePalEntry(136), GamePalEntry(137), GamePalEntry(138), GamePalEntry(139),
    GamePalEntry(140), GamePalEntry(141), GamePalEntry(142), GamePalEntry(143), GamePalEntry(144),
    GamePalEntry(145), GamePalEntry(146), GamePalEntry(147), GamePalEntry(148), GamePalEntry(149),
    GamePalEntry(150), GamePalEntry(151), GamePalEntry(152), GamePalEntry(153), GamePalEntry(154),
    GamePalEntry(155), GamePalEntry(156), GamePalEntry(157), GamePalEntry(158), GamePalEntry(159),
    GamePalEntry(160), GamePalEntry(161), GamePalEntry(162), GamePalEntry(163), GamePalEntry(164),
    GamePalEntry(165), GamePalEntry(166), GamePalEntry(167), GamePalEntry(168), GamePalEntry(169),
    GamePalEntry(170), GamePalEntry(171), GamePalEntry(172), GamePalEntry(173), GamePalEntry(174),
    GamePalEntry(175), GamePalEntry(176), GamePalEntry(177), GamePalEntry(178), GamePalEntry(179),
    GamePalEntry(180), GamePalEntry(181), GamePalEntry(182), GamePalEntry(183), GamePalEntry(184),
    GamePalEntry(185), GamePalEntry(186), GamePalEntry(187), GamePalEntry(188), GamePalEntry(189),
    GamePalEntry(190), GamePalEntry(191), GamePalEntry(192), GamePalEntry(193), GamePalEntry(194),
    GamePalEntry(195), GamePalEntry(196), GamePalEntry(197), GamePalEntry(198), GamePalEntry(199),
    GamePalEntry(200), GamePalEntry(201), GamePalEntry(202), GamePalEntry(203), GamePalEntry(204),
    GamePalEntry(205), GamePalEntry(206), GamePalEntry(207), GamePalEntry(208), GamePalEntry(209),
    GamePalEntry(210), GamePalEntry(211), GamePalEntry(212), GamePalEntry(213), GamePalEntry(214),
    GamePalEntry(215), GamePalEntry(216), GamePalEntry(217), GamePalEntry(218), GamePalEntry(219),
    GamePalEntry(220), GamePalEntry(221), GamePalEntry(222), GamePalEntry(223), GamePalEntry(224),
    GamePalEntry(225), GamePalEntry(226), GamePalEntry(227), GamePalEntry(228), GamePalEntry(229),
    GamePalEntry(230), GamePalEntry(231), GamePalEntry(232), GamePalEntry(233), GamePalEntry(234),
    GamePalEntry(235), GamePalEntry(236), GamePalEntry(237), GamePalEntry(238), GamePalEntry(239),
    GamePalEntry(240), GamePalEntry(241), GamePalEntry(242), GamePalEntry(243), GamePalEntry(244),
    GamePalEntry(245), GamePalEntry(246), GamePalEntry(247), GamePalEntry(248), GamePalEntry(249),
    GamePalEntry(250), GamePalEntry(251), GamePalEntry(252), GamePalEntry(253), GamePalEntry(254),
    GamePalEntry(255)
};

// A rectangle check of the primitives: a caller outside the surface is a programming error,
// caught by the assertion where assertions are on; otherwise the drawing call is skipped.
#define VL_REQUIRE(cond, text) \
    do {                       \
        assert((cond) && text); \
        if (!(cond)) return;   \
    } while (0)
// The form for functions that return something: `value` goes back when the check fails. Both
// macros evaluate `cond` twice while assertions are on, so it must have no side effects.
#define VL_REQUIRE_VALUE(cond, text, value) \
    do {                                    \
        assert((cond) && text);             \
        if (!(cond)) return value;          \
    } while (0)

// The largest whole enlargement of 320 by 200 that fits both ways: 1920 by 1080 allows 6 across
// but 5 down, so the result is 5.
unsigned VL_ScaleFactorFor(unsigned width, unsigned height) {
    const unsigned sx = width / 320, sy = height / 200;
    const unsigned f = sx < sy ? sx : sy;
    // A size below 320 by 200 gives 0 above; returning 1 keeps the pictures from being drawn with
    // no pixels at all and VL_FitScreen from yielding an empty screen.
    return f ? f : 1;
}

// ---------------------------------------------------------------------------------------------
// Mode and surfaces
// ---------------------------------------------------------------------------------------------

static void *VL_Alloc(size_t size, int line) {
    // Asks for at least one byte, because calloc may return null for a size of zero and that would
    // be taken for a lack of memory. The block comes back zeroed.
    void *p = calloc(size ? size : 1, 1);
    if (!p) Quit("Out of memory at %s:%i", "vl.cpp", line);
    return p;
}

// Unlike VL_Alloc, this leaves the memory uncleared and returns null on failure, so the caller has
// to handle both. The block is released with std::free.
void *VL_AllocLarge(size_t size) {
    // Buffers of megabytes are read and written across their whole extent every frame: on
    // large pages the address translations of a column or row walk stay cached.
    constexpr size_t LARGEPAGE = size_t(2) << 20;
    // The size is rounded up to a multiple of the 64-byte alignment, as aligned_alloc expects: 100
    // bytes become 128.
    if (size < LARGEPAGE) return std::aligned_alloc(64, (size + 63) & ~size_t(63));
    // Rounds up to whole 2 MiB pages, so the advice below covers the entire block: 1920 by 1200
    // pixels, 2304000 bytes, take 4194304.
    const size_t rounded = (size + LARGEPAGE - 1) & ~(LARGEPAGE - 1);
    void *p = std::aligned_alloc(LARGEPAGE, rounded);
#if defined(MADV_HUGEPAGE)
    // This is only a hint to the kernel, so its result is ignored; if it is refused, the memory
    // works just as well on ordinary pages.
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
#endif
    return p;
}

// The 8-bit buffer's pixels are the program's own (64-byte aligned); SDL only describes them.
static byte *bufferPixels;

// Leaves curSurface alone, which may still point at the freed surface; each caller sets it
// afterwards. It may be called when no buffer exists.
static void VL_FreeScreenBuffer() {
    VH_ScreenLost();  // whatever buffer comes next, the screen shows none of it
    if (screenBuffer) SDL_FreeSurface(screenBuffer);
    screenBuffer = nullptr;
    // SDL does not free pixels handed to SDL_CreateRGBSurfaceFrom, so they are released
    // separately, after the surface that points at them.
    std::free(bufferPixels);
    bufferPixels = nullptr;
}

// The largest whole multiple of 320 by 200 inside the given size: 1920 by 1080 gives 1600 by 1000.
// A size smaller than 320 by 200 still gives 320 by 200, which is then larger than what was asked
// for.
void VL_FitScreen(unsigned width, unsigned height, unsigned *fitwidth, unsigned *fitheight) {
    const unsigned s = VL_ScaleFactorFor(width, height);
    *fitwidth = 320 * s;
    *fitheight = 200 * s;
}

// Whether the display offers a full-screen mode of exactly this size.
static bool VL_ModeOffered(unsigned width, unsigned height) {
    // SDL answers with null for no modes at all, with -1 cast to a pointer when any size will do,
    // and otherwise with a list ended by a null pointer.
    SDL_Rect **modes = SDL_ListModes(nullptr, SDL_FULLSCREEN);
    if (modes == reinterpret_cast<SDL_Rect **>(-1)) return true;
    // A null list skips the loop and counts as not offered.
    for (int i = 0; modes && modes[i]; i++)
        if (modes[i]->w == width && modes[i]->h == height) return true;
    return false;
}

// Opens the video surface at the screen size in the current mode (a window can be resized);
// null if SDL cannot. The palette shown stays the one in curpal.
static SDL_Surface *VL_OpenScreen() {
    // Palette changes of an 8-bit mode go straight to the device's colours. A 16- or 24-bit
    // depth the display lacks takes the display's format, whose pixels the update gives the
    // asked depth's colours.
    const Uint32 flags = (fullscreen ? SDL_FULLSCREEN : SDL_RESIZABLE) | (screenBits == 8 ? SDL_HWPALETTE : 0) |
                         (screenBits == 16 || screenBits == 24 ? SDL_ANYFORMAT : 0);
    // Reads the global size, depth and full-screen flag, so callers change those first and put
    // them back if this fails.
    SDL_Surface *opened = SDL_SetVideoMode(int(screenWidth), int(screenHeight), screenBits, flags);
    // Returns before `screen` and screenPitch are touched; the caller decides whether to go back
    // to the earlier mode or give up.
    if (!opened) return nullptr;
    SDL_ShowCursor(SDL_DISABLE);
    // A new 8-bit surface does not come with the game's colours, so the current palette is loaded
    // at once; on deeper screens the call has no effect.
    SDL_SetColors(opened, curpal, 0, 256);
    screen = opened;
    screenPitch = screen->pitch;
    VH_ScreenLost();  // a new screen shows nothing of the buffer yet
    return opened;
}

// The 8-bit buffer and the per-column tables for the screen size.
static void VL_SetupBuffers() {
    // Has to be worked out before the buffer is freed, since screenBuffer is null afterwards and
    // the comparison would fail. A null curSurface counts as drawing on the buffer, which is how
    // VL_SetVGAPlaneMode gets it selected at the start.
    const bool drawingOnBuffer = !curSurface || curSurface == screenBuffer;
    VL_FreeScreenBuffer();
    // Rows start on cache lines, so whole-line copies into the buffer can bypass the cache.
    const size_t pitch = (size_t(screenWidth) + 63) & ~size_t(63);
    // A height of zero still asks for one row.
    bufferPixels = static_cast<byte *>(VL_AllocLarge(pitch * (screenHeight ? screenHeight : 1)));
    if (bufferPixels) {
        // VL_AllocLarge does not clear its memory, so without this the buffer would start with
        // random pixels. It starts as colour 0 throughout, also after a resize, and the picture
        // must be drawn again.
        std::memset(bufferPixels, 0, pitch * screenHeight);
        // Zero colour masks go with an 8-bit surface, whose pixels are palette indices. The
        // surface only borrows bufferPixels.
        screenBuffer = SDL_CreateRGBSurfaceFrom(bufferPixels, int(screenWidth), int(screenHeight), 8, int(pitch), 0,
                                                0, 0, 0);
    }
    // Catches both failures, since screenBuffer stays null when the pixels could not be allocated.
    if (!screenBuffer) {
        fprintf(stderr, "Unable to create screen buffer surface: %s\n", SDL_GetError());
        exit(1);
    }
    // Gives the new surface the colours in force, so a resize in the middle of a fade or flash
    // keeps them.
    SDL_SetColors(screenBuffer, curpal, 0, 256);

    bufferPitch = screenBuffer->pitch;
    // A caller drawing into some other surface keeps it as the target; only a target that was the
    // old buffer moves to the new one.
    if (drawingOnBuffer) {
        curSurface = screenBuffer;
        curPitch = bufferPitch;
    }
    scaleFactor = VL_ScaleFactorFor(screenWidth, screenHeight);

    // Both are null the first time, which free accepts.
    free(pixelangle);
    free(wallheight);
    pixelangle = static_cast<int16_t *>(VL_Alloc(screenWidth * sizeof(int16_t), __LINE__));
    wallheight = static_cast<int32_t *>(VL_Alloc(screenWidth * sizeof(int32_t), __LINE__));
}

// Start-up of the video: settles the depth and size, loads the game palette, then opens the screen
// and builds the buffers, in that order because each step reads what the one before it set. It
// ends the program if no mode can be set.
void VL_SetVGAPlaneMode() {
    SDL_WM_SetCaption(variant::caption, nullptr);
    // Asked for before the first mode is set, while SDL still reports the desktop's own depth and
    // size.
    const SDL_VideoInfo *info = SDL_GetVideoInfo();
    // A depth of -1 means that of the display, or 16 bits if SDL cannot tell.
    if (screenBits == -1) screenBits = info && info->vfmt ? info->vfmt->BitsPerPixel : 16;
    // A full screen the display cannot show at the size asked for fills the display with the
    // largest picture of whole logical pixels it holds, centred.
    if (fullscreen && info && info->current_w > 0 && info->current_h > 0 && !VL_ModeOffered(screenWidth, screenHeight))
        VL_FitScreen(unsigned(info->current_w), unsigned(info->current_h), &screenWidth, &screenHeight);
    // Must come before VL_OpenScreen and VL_SetupBuffers, which copy curpal into the surfaces they
    // create.
    std::memcpy(curpal, gamepal, sizeof curpal);
    // Null makes VL_SetupBuffers choose the new screen buffer as the drawing target.
    curSurface = nullptr;
    if (!VL_OpenScreen()) {
        fprintf(stderr, "Unable to set %ix%ix%i video mode: %s\n", int(screenWidth), int(screenHeight), screenBits,
                SDL_GetError());
        exit(1);
    }
    VL_SetupBuffers();
}

// Switches between window and full screen at the same size, so the buffer, its contents and the
// per-column tables stay as they are. False means the display refused and the former mode was
// opened again; if that fails too, the program quits.
bool VL_ToggleFullscreen() {
    fullscreen = !fullscreen;
    if (!VL_OpenScreen()) {
        fullscreen = !fullscreen;  // the mode it came from
        if (!VL_OpenScreen()) Quit("Unable to set %ix%ix%i video mode: %s", int(screenWidth), int(screenHeight),
                                   screenBits, SDL_GetError());
        return false;
    }
    // The new screen does not show the picture yet; the buffer still holds it, so a full update
    // brings it back.
    VH_UpdateScreen();
    return true;
}

// Returns true only when the size really changed; false covers both an unchanged size and a
// refusal by SDL. After true the buffer is blank and the per-column tables are zeroed, so the
// caller has to fill the tables and draw the frame again.
bool VL_ResizeScreen(unsigned width, unsigned height) {
    // The limits keep the scale factor between 1 and 24, and a window dragged to 100 by 100
    // becomes 320 by 200. The comparison comes after clamping, so dragging further past a limit
    // does not reopen the screen.
    width = std::clamp(width, 320u, 7680u);
    height = std::clamp(height, 200u, 4800u);
    if (width == screenWidth && height == screenHeight) return false;
    const unsigned oldwidth = screenWidth, oldheight = screenHeight;
    screenWidth = width;
    screenHeight = height;
    if (!VL_OpenScreen()) {
        screenWidth = oldwidth;
        screenHeight = oldheight;
        if (!VL_OpenScreen()) Quit("Unable to set %ix%ix%i video mode: %s", int(screenWidth), int(screenHeight),
                                   screenBits, SDL_GetError());
        return false;
    }
    // Only once the screen has opened: after a refusal the old buffer still matches the restored
    // size and keeps its picture.
    VL_SetupBuffers();
    return true;
}

// Releases what this module allocated and puts its state back to the starting values. Surfaces
// that other code holds pointers to are gone afterwards.
void VL_Shutdown() {
    VH_Shutdown();  // the latch surfaces go with the screen
    VL_FreeScreenBuffer();
    curSurface = nullptr;
    screen = nullptr;  // SDL owns the video surface
    screenPitch = bufferPitch = curPitch = 0;
    free(pixelangle);
    free(wallheight);
    // VL_SetupBuffers frees these pointers before it allocates, so leaving them set would free
    // them twice if the video were started again.
    pixelangle = nullptr;
    wallheight = nullptr;
    screenfaded = false;
    scaleFactor = 1;
}

// Gives the address of the first pixel, or null if there is no surface or the lock fails. A null
// result leaves nothing locked, so only a successful call is paired with VL_UnlockSurface.
byte *VL_LockSurface(SDL_Surface *surface) {
    if (!surface) return nullptr;
    // Many surfaces, such as plain ones in main memory, need no lock, and SDL_MUSTLOCK skips it
    // for them.
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) < 0) return nullptr;
    return static_cast<byte *>(surface->pixels);
}

// Repeats the test of VL_LockSurface, so a surface that was never locked is not unlocked.
void VL_UnlockSurface(SDL_Surface *surface) {
    if (surface && SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
}

// Blits the whole source to the top-left corner, clipped to the destination, with SDL converting
// between formats. It does not report the area as drawn, so a blit into screenBuffer needs a
// VH_MarkDrawn from the caller.
void VL_ScreenToScreen(SDL_Surface *source, SDL_Surface *dest) {
    SDL_UpperBlit(source, nullptr, dest, nullptr);
}

// ---------------------------------------------------------------------------------------------
// Palette
// ---------------------------------------------------------------------------------------------

void VL_ConvertPalette(const unsigned char *srcpal, SDL_Color *destpal, int numColors) {
    // The source holds three bytes per colour, red, green, blue, each a level of 0 to 63: the
    // bytes 63, 42, 0 become 255, 170, 0.
    for (int i = 0; i < numColors; i++)
        destpal[i] = SDL_Color{Widen(srcpal[3 * i]), Widen(srcpal[3 * i + 1]), Widen(srcpal[3 * i + 2]), 0};
}

// Shows entries first..first+count-1 of curpal: the device palette in 8-bit modes, otherwise
// the buffer's colours, converted at once by a blit.
static void VL_ShowPalette(int first, int count) {
    // Before the screen exists the change just stays in curpal, and VL_OpenScreen applies it
    // later.
    if (!screen) return;
    if (screenBits == 8) {
        // Changes the colours of the device itself, so what is on display changes without a pixel
        // being converted.
        SDL_SetPalette(screen, SDL_PHYSPAL, curpal + first, first, count);
    } else if (curSurface) {
        // On deeper screens the pixels already shown hold finished colours. The new palette goes
        // into the surface, and its indices have to be converted again to become visible.
        SDL_SetPalette(curSurface, SDL_LOGPAL, curpal + first, first, count);
        if (curSurface == screenBuffer) {
            // The engine's own conversion: SDL's blit would rebuild (allocate) its colour map
            // after every change, and the palette flashes change it during play.
            VH_UpdateScreen();
            return;
        }
        SDL_UpperBlit(curSurface, nullptr, screen, nullptr);
        // Four zeros tell SDL to send the whole screen.
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        VH_ScreenLost();  // the screen shows another surface now
    }
}

// Called with the new colours after every VL_SetPalette, and so for each fade step shown, but not
// after VL_SetColor. It is null when nobody listens.
void (*VL_PaletteShownHook)(const SDL_Color *palette);

// Replaces all 256 entries and shows them. The copy is a memmove because `palette` may be curpal
// itself.
void VL_SetPalette(const SDL_Color *palette) {
    std::memmove(curpal, palette, sizeof curpal);
    VL_ShowPalette(0, 256);
    if (VL_PaletteShownHook) VL_PaletteShownHook(curpal);
}

void VL_GetPalette(SDL_Color *palette) { std::memmove(palette, curpal, sizeof curpal); }

// Components are full 8-bit values here, unlike the 6-bit ones of VL_FadeOut. Outside 8-bit modes
// every call converts the picture again, so several entries are better changed together through
// VL_SetPalette.
void VL_SetColor(int color, int red, int green, int blue) {
    if (color < 0 || color > 255) return;
    curpal[color] = SDL_Color{byte(red), byte(green), byte(blue), 0};
    VL_ShowPalette(color, 1);
}

void VL_GetColor(int color, int *red, int *green, int *blue) {
    // An index out of range leaves the three outputs untouched, so callers cannot rely on them
    // being set.
    if (color < 0 || color > 255) return;
    *red = curpal[color].r;
    *green = curpal[color].g;
    *blue = curpal[color].b;
}

// Takes 8-bit components and makes all 256 entries alike, which hides whatever the buffer holds
// without changing its pixels.
void VL_FillPalette(int red, int green, int blue) {
    SDL_Color palette[256];
    for (SDL_Color &c : palette) c = SDL_Color{byte(red), byte(green), byte(blue), 0};
    VL_SetPalette(palette);
}

// A fade turns the whole screen into new colours at every step it shows. It shows every step
// while that stays within this many pixels (30 steps of 3840 by 2400), and on a larger screen
// only as many steps, evenly spread and always the last, so that a fade stays a fraction of a
// second at every screen size.
constexpr uint64_t FADEPIXELS = uint64_t(30) * 3840 * 2400;

// One fade: steps palettes from palette1 towards `target` over entries start..end; the last
// step shown is steps - 1, the caller sets the end state. The steps are 8 ms apart, counted
// from the start, so the time a step takes to show is not added to the wait.
static void VL_FadeSteps(int start, int end, const SDL_Color *target, int steps) {
    // Keeps the range within the 256 entries of the palettes; a range that ends up empty changes
    // no colours but still takes its time.
    if (start < 0) start = 0;
    if (end > 255) end = 255;
    // Zero in an 8-bit mode, where a step changes only the device palette: the limit below then
    // never applies, and the division by `pixels` is not reached.
    const uint64_t pixels = screen && screenBits != 8 ? uint64_t(screen->w) * uint64_t(screen->h) : 0;
    // At 3840 by 2400, 30 steps just meet the limit and are all shown; at 7680 by 4800 the budget
    // allows 7.5 of them, so 7 are shown. At least one step is shown however large the screen.
    const int shown = steps > 0 && pixels * uint64_t(steps) > FADEPIXELS
                          ? int(std::max<uint64_t>(1, FADEPIXELS / pixels))
                          : steps;
    CLK_Delay(8);
    VL_GetPalette(palette1);
    // Starting from a full copy keeps the entries outside start..end at their present colours
    // while the fade runs.
    std::memcpy(palette2, palette1, sizeof palette2);
    uint32_t due = CLK_GetTicks();
    for (int i = 0; i < steps; i++) {
        due += 8;
        const uint32_t now = CLK_GetTicks();
        // The signed difference stays right when the tick counter wraps past zero, and a step that
        // is already late goes ahead without waiting.
        if (int32_t(due - now) > 0) CLK_Delay(due - now);
        // Shows a step only where the running share of `shown` reaches a new whole number. With 7
        // of 30 that is at i = 4, 8, 12, 17, 21, 25 and 29; with all 30 it is at every i. Skipped
        // steps still wait their turn, so the fade lasts as long.
        if (int64_t(i + 1) * shown / steps == int64_t(i) * shown / steps) continue;
        for (int j = start; j <= end; j++) {
            const SDL_Color &from = palette1[j], &to = target[j];
            // Each step is worked out from the starting colours, so rounding does not add up. From
            // 200 to 0 in 30 steps, i = 0 gives 200 and i = 29 gives 7; the caller sets the final
            // 0.
            palette2[j].r = byte(from.r + i * (to.r - from.r) / steps);
            palette2[j].g = byte(from.g + i * (to.g - from.g) / steps);
            palette2[j].b = byte(from.b + i * (to.b - from.b) / steps);
        }
        VL_SetPalette(palette2);
    }
}

void VL_FadeOut(int start, int end, int red, int green, int blue, int steps) {
    // The components arrive as 6-bit levels, so 63 becomes 255, before both the fade and the final
    // fill use them.
    red = red * 255 / 63;
    green = green * 255 / 63;
    blue = blue * 255 / 63;
    SDL_Color target[256];
    for (SDL_Color &c : target) c = SDL_Color{byte(red), byte(green), byte(blue), 0};
    VL_FadeSteps(start, end, target, steps);
    // Sets the exact end colour in the whole palette, including the entries outside start..end
    // that the steps left alone.
    VL_FillPalette(red, green, blue);
    screenfaded = true;
}

void VL_FadeIn(int start, int end, const SDL_Color *palette, int steps) {
    SDL_Color target[256];
    std::memcpy(target, palette, sizeof target);  // the palette may be curpal itself
    VL_FadeSteps(start, end, target, steps);
    // Loads all 256 target colours, so entries outside start..end jump to theirs here, after the
    // steps.
    VL_SetPalette(target);
    screenfaded = false;
}

// ---------------------------------------------------------------------------------------------
// Pixel primitives
// ---------------------------------------------------------------------------------------------

static inline int SurfW() { return curSurface ? curSurface->w : 0; }
// Zero without a surface, as with SurfW, so that the bounds checks below also guard against a null
// curSurface.
static inline int SurfH() { return curSurface ? curSurface->h : 0; }

// The update turns into the screen only what was drawn into the buffer.
static inline void VL_Drawn(int x, int y, int w, int h) {
    // Drawing into any other surface is not reported, as its coordinates mean nothing to the
    // update of the screen.
    if (curSurface && curSurface == screenBuffer) VH_MarkDrawn(x, y, w, h);
}

// Takes physical pixels of curSurface: the primitives of this section do not apply scaleFactor,
// their callers do.
void VL_Plot(int x, int y, int color) {
    VL_REQUIRE(x >= 0 && y >= 0 && x < SurfW() && y < SurfH(), "VL_Plot: Pixel out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest) return;
    dest[y * curSurface->pitch + x] = byte(color);
    VL_UnlockSurface(curSurface);
    VL_Drawn(x, y, 1, 1);
}

// Returns 0 for a pixel outside the surface or a failed lock too, which cannot be told from a
// pixel of colour 0.
byte VL_GetPixel(int x, int y) {
    VL_REQUIRE_VALUE(x >= 0 && y >= 0 && x < SurfW() && y < SurfH(),
                     "VL_GetPixel: Pixel out of bounds!", 0);
    const byte *src = VL_LockSurface(curSurface);
    if (!src) return 0;
    const byte colour = src[y * curSurface->pitch + x];
    VL_UnlockSurface(curSurface);
    return colour;
}

void VL_Hlin(unsigned x, unsigned y, unsigned width, int color) {
    // The sum is taken in 64 bits: in 32 bits, x = 4294967295 with a width of 2 would wrap to 1
    // and pass. A negative argument arrives as a huge unsigned number and is refused.
    VL_REQUIRE(uint64_t(x) + width <= unsigned(SurfW()) && y < unsigned(SurfH()),
               "VL_Hlin: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest) return;
    std::memset(dest + size_t(y) * curSurface->pitch + x, color, width);
    VL_UnlockSurface(curSurface);
    VL_Drawn(int(x), int(y), int(width), 1);
}

void VL_Vlin(int x, int y, int height, int color) {
    VL_REQUIRE(x >= 0 && x < SurfW() && y >= 0 && height >= 0 && int64_t(y) + height <= SurfH(),
               "VL_Vlin: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest) return;
    const int pitch = curSurface->pitch;
    // Reported before the loop, which counts `height` down and leaves it at -1.
    VL_Drawn(x, y, 1, height);
    // The count is tested before it is lowered, so a height of 0 draws nothing; a negative one
    // would run far past the surface, which is why the check above demands height >= 0.
    for (byte *p = dest + size_t(y) * pitch + x; height--; p += pitch) *p = byte(color);
    VL_UnlockSurface(curSurface);
}

// Sizes are 64-bit so that a scaled width or height cannot overflow. The far edge is exclusive: x
// = 310 with w = 10 fits a width of 320, w = 11 does not, and an empty rectangle passes.
static bool VL_RectInside(int x, int y, int64_t w, int64_t h, int surfw, int surfh) {
    return x >= 0 && y >= 0 && w >= 0 && h >= 0 && x + w <= surfw && y + h <= surfh;
}

void VL_BarScaledCoord(int scx, int scy, int scwidth, int scheight, int color) {
    VL_REQUIRE(VL_RectInside(scx, scy, scwidth, scheight, SurfW(), SurfH()),
               "VL_BarScaledCoord: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest) return;
    const int pitch = curSurface->pitch;
    // Comes before the fill for the same reason as in VL_Vlin: the loop uses up scheight.
    VL_Drawn(scx, scy, scwidth, scheight);
    for (byte *p = dest + size_t(scy) * pitch + scx; scheight--; p += pitch) std::memset(p, color, size_t(scwidth));
    VL_UnlockSurface(curSurface);
}

void VL_ClearScreen(int color) {
    if (!curSurface) return;
    // On an 8-bit surface the fill value is a palette index, so only the low byte of `color` is
    // kept.
    SDL_FillRect(curSurface, nullptr, Uint32(byte(color)));
    VL_Drawn(0, 0, curSurface->w, curSurface->h);
}

// ---------------------------------------------------------------------------------------------
// Pictures and latches
// ---------------------------------------------------------------------------------------------

// Draws rows [srcy, srcy + height) and columns [srcx, srcx + width) of a four-plane picture,
// every pixel a square of `scale`; the first physical row is built, the others copied from it.
static void VL_PlanarToSurface(const byte *source, int origwidth, int origheight, int srcx, int srcy,
                               int width, int height, byte *dest, int pitch, int scale) {
    // Each plane holds every fourth pixel, so pixel x lies in plane x & 3 at offset x >> 2 of its
    // row. In a picture 8 wide and 2 high a plane is 4 bytes with 2 per row, and pixel (5, 1) is
    // byte 4 + 2 + 1 = 7. The full width must be a multiple of 4.
    const size_t planesize = size_t(origwidth / 4) * size_t(origheight);
    const int planewidth = origwidth / 4;
    for (int i = 0; i < height; i++) {
        // Source row i starts `scale` physical rows further down for each row before it; the
        // arithmetic is in size_t so that large surfaces do not overflow an int.
        byte *row = dest + size_t(i) * scale * pitch;
        const size_t rowbase = size_t(srcy + i) * planewidth;
        if (scale == 1) {
            for (int j = 0; j < width; j++) {
                const int x = srcx + j;
                row[j] = source[size_t(x & 3) * planesize + rowbase + size_t(x >> 2)];
            }
            continue;
        }
        byte *p = row;
        for (int j = 0; j < width; j++) {
            const int x = srcx + j;
            const byte colour = source[size_t(x & 3) * planesize + rowbase + size_t(x >> 2)];
            for (int k = 0; k < scale; k++) *p++ = colour;
        }
        // Copies only the width drawn, so pixels beside the picture are left alone.
        for (int k = 1; k < scale; k++) std::memcpy(row + size_t(k) * pitch, row, size_t(width) * scale);
    }
}

// Draws a whole planar picture. The destination is in physical pixels, while width and height are
// the picture's own and get multiplied by scaleFactor: 320 by 200 at a scale of 5 covers 1600 by
// 1000.
void VL_MemToScreenScaledCoord(const unsigned char *source, int width, int height, int destx,
                               int desty) {
    const int s = int(scaleFactor);
    VL_REQUIRE(VL_RectInside(destx, desty, int64_t(width) * s, int64_t(height) * s, SurfW(), SurfH()),
               "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest) return;
    const int pitch = curSurface->pitch;
    VL_PlanarToSurface(source, width, height, 0, 0, width, height,
                       dest + size_t(desty) * pitch + destx, pitch, s);
    VL_UnlockSurface(curSurface);
    VL_Drawn(destx, desty, width * s, height * s);
}

// Draws part of a planar picture. origwidth and origheight must be those of the whole picture,
// since they fix the size of a plane; srcx, srcy, width and height are in its unscaled pixels.
void VL_MemToScreenScaledCoord(const unsigned char *source, int origwidth, int origheight,
                               int srcx, int srcy, int destx, int desty, int width, int height) {
    const int s = int(scaleFactor);
    // Both rectangles are checked, as a part reaching beyond the picture would read from a
    // neighbouring plane or past the data.
    VL_REQUIRE(VL_RectInside(destx, desty, int64_t(width) * s, int64_t(height) * s, SurfW(), SurfH()) &&
                   VL_RectInside(srcx, srcy, width, height, origwidth, origheight),
               "VL_MemToScreenScaledCoord: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(curSurface);
    if (!dest) return;
    const int pitch = curSurface->pitch;
    VL_PlanarToSurface(source, origwidth, origheight, srcx, srcy, width, height,
                       dest + size_t(desty) * pitch + destx, pitch, s);
    VL_UnlockSurface(curSurface);
    VL_Drawn(destx, desty, width * s, height * s);
}

// Enlarges a rectangle of an 8-bit surface stored row by row, not in planes. The source is in
// unscaled pixels and the destination in physical ones.
void VL_LatchToScreenScaledCoord(SDL_Surface *source, int xsrc, int ysrc, int width, int height,
                                 int scxdest, int scydest) {
    const int s = int(scaleFactor);
    VL_REQUIRE(source && VL_RectInside(xsrc, ysrc, width, height, source->w, source->h) &&
                   VL_RectInside(scxdest, scydest, int64_t(width) * s, int64_t(height) * s, SurfW(), SurfH()),
               "VL_LatchToScreenScaledCoord: Destination rectangle out of bounds!");
    // Reported up front so that the early return of the blit below is covered as well.
    VL_Drawn(scxdest, scydest, width * s, height * s);
    if (s == 1 && screenBits == 8) {
        // Same palette on both sides in an 8-bit mode: the blit copies indices.
        SDL_Rect from{Sint16(xsrc), Sint16(ysrc), Uint16(width), Uint16(height)};
        SDL_Rect to{Sint16(scxdest), Sint16(scydest), 0, 0};
        // Done before any lock is taken, because SDL surfaces must not be locked during a blit.
        SDL_UpperBlit(source, &from, curSurface, &to);
        return;
    }
    // From here the palette indices are copied as they are. The colours of the source surface play
    // no part, so the picture follows the palette of the destination through fades and flashes.
    const byte *src = VL_LockSurface(source);
    if (!src) return;
    byte *dest = VL_LockSurface(curSurface);
    if (!dest) {
        // The source is already locked at this point and has to be released before leaving.
        VL_UnlockSurface(source);
        return;
    }
    const int srcpitch = source->pitch, pitch = curSurface->pitch;
    for (int i = 0; i < height; i++) {
        const byte *in = src + size_t(ysrc + i) * srcpitch + xsrc;
        byte *row = dest + (size_t(scydest) + size_t(i) * s) * pitch + scxdest;
        if (s == 1) {
            std::memcpy(row, in, size_t(width));
            continue;
        }
        byte *p = row;
        for (int j = 0; j < width; j++)
            for (int k = 0; k < s; k++) *p++ = in[j];
        // The first physical row is complete, so the other s - 1 rows of the enlarged line are
        // plain copies of it.
        for (int k = 1; k < s; k++) std::memcpy(row + size_t(k) * pitch, row, size_t(width) * s);
    }
    VL_UnlockSurface(curSurface);
    VL_UnlockSurface(source);
}

// Turns a planar picture into an ordinary row-by-row surface at its own size, the form
// VL_LatchToScreenScaledCoord reads; enlargement happens only when it is drawn.
void VL_MemToLatch(const unsigned char *source, int width, int height, SDL_Surface *destSurface,
                   int x, int y) {
    VL_REQUIRE(destSurface && VL_RectInside(x, y, width, height, destSurface->w, destSurface->h),
               "VL_MemToLatch: Destination rectangle out of bounds!");
    byte *dest = VL_LockSurface(destSurface);
    if (!dest) return;
    const int pitch = destSurface->pitch;
    VL_PlanarToSurface(source, width, height, 0, 0, width, height, dest + size_t(y) * pitch + x, pitch, 1);
    VL_UnlockSurface(destSurface);
    // Tests destSurface itself, since VL_Drawn looks at curSurface, which this function does not
    // draw to.
    if (destSurface == screenBuffer) VH_MarkDrawn(x, y, width, height);
}

// Rearranges a row-by-row picture in place into the four-plane layout that VL_PlanarToSurface
// reads. A row of 8 pixels 0 to 7 puts 0 and 4 in the first plane, 1 and 5 in the second, and so
// on. Running it twice on the same picture scrambles it.
void VL_MungePic(unsigned char *source, unsigned width, unsigned height) {
    // Each plane takes one pixel in four, so any other width would leave pixels that belong to no
    // complete group.
    if (width % 4) Quit("VL_MungePic: Not divisable by 4!");
    const size_t size = size_t(width) * height;
    // The reordering reads from a copy, because writing in place would overwrite pixels that later
    // planes still need.
    byte *temp = static_cast<byte *>(VL_Alloc(size, __LINE__));
    std::memcpy(temp, source, size);
    byte *dest = source;
    const unsigned planewidth = width / 4;
    // The nesting fixes the layout: all rows of one plane are written before the next plane
    // begins.
    for (unsigned plane = 0; plane < 4; plane++)
        for (unsigned y = 0; y < height; y++)
            for (unsigned x = 0; x < planewidth; x++) *dest++ = temp[size_t(y) * width + x * 4 + plane];
    free(temp);
}
