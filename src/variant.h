// The variant switch: everything that differs between build A and build B at compile time.
// Exactly one of TALVORN_BUILD_A and TALVORN_BUILD_B is defined by the build system.
#pragma once

#if defined(TALVORN_BUILD_A) == defined(TALVORN_BUILD_B)
#error "define exactly one of TALVORN_BUILD_A and TALVORN_BUILD_B"
#endif

#ifdef TALVORN_BUILD_A
#define BUILD_A 1
#define BUILD_B 0
#else
#define BUILD_A 0
#define BUILD_B 1
#endif

namespace variant {
constexpr bool buildA = BUILD_A;
constexpr bool buildB = BUILD_B;

// Program identity.
constexpr const char *caption = BUILD_A ? "Drelkast 3D" : "Ashveil";
constexpr const char *debugOption = BUILD_A ? "--wimbrel" : "--quorvanel";
constexpr const char *noDataMessage =
    BUILD_A ? "NO DRELKAST 3D DATA FILES WERE FOUND!" : "NO ASHVEIL DATA FILES TO BE FOUND!";

// Map slots the build plays: episodes of ten levels in A, one episode of 21 maps in B.
constexpr int maxEpisodes = BUILD_A ? 6 : 1;
constexpr int levelsPerEpisode = BUILD_A ? 10 : 21;
constexpr int highestStartLevel = BUILD_A ? 59 : 20;

// Graphics chunks start-up keeps loaded.
constexpr int statusBarPic = BUILD_A ? 86 : 90;

// Intro-screen gauge colours: the brightest of ten bars.
constexpr int introGaugeColour = BUILD_A ? 108 : 79;
}  // namespace variant
