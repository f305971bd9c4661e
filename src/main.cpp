// Program shell: options, start-up order, the title loop, and the one way out (Quit).

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

#include <SDL.h>

#include "ca.h"
#include "clock.h"
#include "game.h"
#include "gamedir.h"
#include "in.h"
#include "menu.h"
#include "numbers.h"
#include "pm.h"
#include "sd.h"
#include "talvorn.h"
#include "us.h"
#include "vh.h"
#include "vl.h"

// ---------------------------------------------------------------------------------------------
// Options
// ---------------------------------------------------------------------------------------------

bool param_debugmode;
bool param_nowait;
// Runs from 0 for --baby to 3 for --hard; GameMain passes it to NewGame when a start level was
// given.
int32_t param_difficulty;
// Stays -1 unless --startlevel is given, and -1 sends GameMain to the title loop. In build A the
// tens digit is the episode and the units digit the level.
int32_t param_startlevel;
bool fullscreen;
uint32_t screenWidth, screenHeight;
int32_t screenBits;
int32_t param_joystickindex;
int32_t param_joystickhat;
int32_t param_samplerate;
int32_t param_audiobuffer;
int32_t param_mission;
bool param_ignorenumchunks;
bool param_version;

char extension[5];
char graphext[5];
char audioext[5];
// Thirteen bytes hold an eight-character name, the dot, a three-character extension and the
// closing zero. ResetParameters fills in the part up to the dot, so a longer extension would not
// fit behind a full-length name.
char configname[13];
char SaveName[13];
char demoname[13];
char endfilename[13];
int32_t numEpisodesMissing;
int32_t EpisodeSelect[6];

// Both wall tables are indexed by tile number, 0 to 63, and are filled by SetupWalls.
uint16_t horizwall[64];
uint16_t vertwall[64];

// DemoLoop reads both after the control panel closes: with neither set there is no game to run,
// and it returns to the attract sequence.
bool startgame, loadedgame;
int32_t playstate;

// Optional; Quit calls it with the finished message before anything is shut down. The text is
// empty, not null, when there is no error, and if the hook returns, quitting goes on.
void (*QuitHook)(const char *message);

static constexpr int defaultSampleRate = 44100;
static constexpr int defaultAudioBuffer = 2048;

// The buffer size that goes with a sample rate; a rate above 44100 or a bad one keeps 2048.
static int32_t AudioBufferFor(int32_t rate) {
    // A rate above 44100 makes the whole-number quotient 0, which the next line would divide by.
    if (rate <= 0 || defaultSampleRate / rate == 0) return defaultAudioBuffer;
    // The buffer shrinks with the rate: 22050 gives 2048 / 2 = 1024 and 11025 gives 2048 / 4 =
    // 512. The inner division drops its remainder, so 30000 still gives 2048.
    return defaultAudioBuffer / (defaultSampleRate / rate);
}

// Puts every option and start-up global back to its default. CheckParameters then overwrites just
// what the command line names, so a new option needs its default here.
void ResetParameters() {
    param_debugmode = false;
    param_nowait = false;
    param_difficulty = 1;
    param_startlevel = -1;
    fullscreen = true;
    screenWidth = 320;
    screenHeight = 240;
    screenBits = -1;  // the display's own depth
    param_joystickindex = 0;
    param_joystickhat = -1;
    param_samplerate = defaultSampleRate;
    param_audiobuffer = AudioBufferFor(defaultSampleRate);
    param_mission = 1;
    param_ignorenumchunks = false;
    param_version = false;

    extension[0] = graphext[0] = audioext[0] = 0;
    std::strcpy(configname, "config.");
    std::strcpy(SaveName, "savegam?.");
    std::strcpy(demoname, "DEMO?.");
    std::strcpy(endfilename, "ENDART1.");
    numEpisodesMissing = 0;
    static const int32_t episodes[6] = {1, 0, 0, 0, 0, 0};
    std::memcpy(EpisodeSelect, episodes, sizeof EpisodeSelect);
    startgame = loadedgame = false;
    playstate = exit_playing;
}

namespace {
// The constructor of the one static object runs before main, so the defaults stand before
// CheckParameters reads or changes them. The globals it writes are plain data without initialisers
// of their own, so nothing in this file overwrites them afterwards.
struct ParameterDefaults {
    ParameterDefaults() { ResetParameters(); }
} parameterDefaults;
}  // namespace

// The caller passes the rate as it was before parsing, so the help names the default even when
// --samplerate came earlier on the same command line.
static void PrintUsage(int defaultRate) {
    // The whole text is a printf format with a single %i for the rate; a literal percent sign
    // added here must be doubled.
    printf(
        "Talvorn v1.0 (release build 1)\n"
        "A ray-cast action engine of our own, written from scratch\n"
        "Built on SDL and SDL_mixer\n"
        "\n"
        "Usage: Talvorn [options]\n"
        "Options:\n"
        " --help                 This help page\n"
        " --startlevel <level>   Starts the game in the given level\n"
        " --baby                 Sets the difficulty to baby for startlevel\n"
        " --easy                 Sets the difficulty to easy for startlevel\n"
        " --normal               Sets the difficulty to normal for startlevel\n"
        " --hard                 Sets the difficulty to hard for startlevel\n"
        " --nowait               Skips intro screens\n"
        " --windowed             Starts the game in a window\n"
        " --res <width> <height> Sets the screen resolution\n"
        "                        (must be multiple of 320x200 or 320x240)\n"
        " --resf <w> <h>         Sets any screen resolution >= 320x200\n"
        "                        (which may result in graphic errors)\n"
        " --bits <b>             Sets the screen color depth\n"
        "                        (use this when you have palette/fading problems\n"
        "                        allowed: 8, 16, 24, 32, default: \"best\" depth)\n"
        " --joystick <index>     Use the index-th joystick if available\n"
        "                        (-1 to disable joystick, default: 0)\n"
        " --joystickhat <index>  Enables movement with the given coolie hat\n"
        " --samplerate <rate>    Sets the sound sample rate (given in Hz, default: %i)\n"
        " --audiobuffer <size>   Sets the size of the audio buffer (-> sound latency)\n"
        "                        (given in bytes, default: 2048 / (44100 / samplerate))\n"
        " --ignorenumchunks      Ignores the number of chunks in VGAHEAD.*\n"
        "                        (may be useful for some broken mods)\n",
        defaultRate);
    if (BUILD_B) printf(" --mission <mission>    Mission number to play (1-3)\n");
}

// True for a level whose map slot this build plays, or -1 for none.
static bool StartLevelValid(int32_t level) {
    // The value -1 is accepted so that the default can also be given explicitly. GameMain later
    // splits the number into episode and level without another check, so the upper bound has to
    // hold here.
    return level == -1 || (level >= 0 && level <= variant::highestStartLevel);
}

// The largest rate the chip's resampler and the mixer are built for, the largest audio buffer
// the device's sample count holds as a power of two, and the largest screen the surfaces serve.
static constexpr long long kMaxSampleRate = 192000;
static constexpr long long kMaxAudioBuffer = 32768;
static constexpr long long kMaxScreenWidth = 7680, kMaxScreenHeight = 4800;

// True for an optional sign and at least one digit, nothing else.
static bool WholeNumber(const char *text) {
    if (*text == '-' || *text == '+') text++;
    // Catches the empty text and a lone sign: for "-" the pointer has already moved to the closing
    // zero.
    if (!*text) return false;
    for (; *text; text++)
        if (*text < '0' || *text > '9') return false;
    return true;
}

// The value is taken as it reads; the player still learns that the text was not a number.
static void WarnUnlessWhole(const char *option, const char *text, long long taken) {
    // This only warns and does not count as an error: "12abc" is taken as 12 and "abc" as 0, and
    // the range checks of the option then judge that number.
    if (!WholeNumber(text))
        fprintf(stderr, "Warning: %s: \"%s\" is not a whole number; taken as %lld\n", option, text, taken);
}

// A decimal argument; values beyond the range of a long long saturate, so they fail every bound.
static long long OptionNumber(const char *option, const char *text) {
    // The fixed base 10 keeps a leading zero from meaning octal, so "0640" reads as 640.
    const long long value = std::strtoll(text, nullptr, 10);
    WarnUnlessWhole(option, text, value);
    return value;
}

// A decimal argument read the classic way (atoi), with the same warning for junk.
static int32_t OptionInt(const char *option, const char *text) {
    const int32_t value = atoi(text);
    WarnUnlessWhole(option, text, value);
    return value;
}

// Walks the arguments from left to right, so a repeated option keeps its last value. Mistakes are
// gathered and reported together; the exit comes after the loop. Options that depend on each other
// are also settled there, which makes their order on the command line irrelevant.
void CheckParameters(int argc, char *argv[]) {
    // Taken before the loop, because --samplerate changes param_samplerate.
    const int defaultRate = param_samplerate;
    bool hasError = false, showHelp = false, sampleRateGiven = false, audioBufferGiven = false;
    if (argc < 2) return;

    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        auto is = [arg](const char *name) { return std::strcmp(arg, name) == 0; };
        // Records the error without leaving the loop, so one run shows all the mistakes in the
        // command line.
        auto complain = [&hasError](const char *message) {
            fprintf(stderr, "%s\n", message);
            hasError = true;
        };
        // True when n more arguments follow the current one. With argc 3 and i at 2, have(1) tests
        // 3 < 3 and is false, which keeps argv[++i] inside the list.
        auto have = [&](int n) { return i + n < argc; };

        if (is(variant::debugOption)) {
            param_debugmode = true;
        } else if (is("--baby")) {
            param_difficulty = 0;
        } else if (is("--easy")) {
            param_difficulty = 1;
        } else if (is("--normal")) {
            param_difficulty = 2;
        } else if (is("--hard")) {
            param_difficulty = 3;
        } else if (is("--nowait")) {
            param_nowait = true;
        } else if (is("--startlevel")) {
            if (!have(1)) {
                complain("The startlevel option is missing the level argument!");
            } else {
                // Advancing i consumes the value, so the loop does not go on to read it as an
                // option.
                param_startlevel = OptionInt(arg, argv[++i]);
                if (!StartLevelValid(param_startlevel))
                    complain(BUILD_A ? "The start level must be -1 or between 0 and 59!"
                                     : "The start level must be -1 or between 0 and 20!");
            }
        } else if (is("--windowed")) {
            fullscreen = false;
        } else if (is("--res")) {
            if (!have(2)) {
                complain("The res option needs the width and/or the height argument!");
            } else {
                // The two declarators are evaluated in order, so the width is taken first and the
                // height second.
                const char *wt = argv[++i], *ht = argv[++i];
                const long long w = OptionNumber(arg, wt), h = OptionNumber(arg, ht);
                // Clamping keeps the conversion to unsigned in range. A width of -5 becomes 0, and
                // the comparison of w with screenWidth below still notices that the value was
                // changed.
                screenWidth = unsigned(std::clamp(w, 0LL, kMaxScreenWidth));
                screenHeight = unsigned(std::clamp(h, 0LL, kMaxScreenHeight));
                // The width fixes the allowed heights: 640 gives factor 2 and so 400 or 480, 960
                // gives factor 3 and so 600 or 720.
                unsigned factor = screenWidth / 320;
                // A width below 320 would make the scale factor 0 and divide by it later.
                if (w > kMaxScreenWidth || h > kMaxScreenHeight)
                    complain("Screen size must be at most 7680x4800!");
                else if (screenWidth < 320 || screenWidth % 320 || w != screenWidth || h != screenHeight ||
                         (screenHeight != factor * 200 && screenHeight != factor * 240))
                    complain("Screen size must be a multiple of 320x200 or 320x240!");
            }
        } else if (is("--resf")) {
            if (!have(2)) {
                complain("The resf option needs the width and/or the height argument!");
            } else {
                const char *wt = argv[++i], *ht = argv[++i];
                const long long w = OptionNumber(arg, wt), h = OptionNumber(arg, ht);
                screenWidth = unsigned(std::clamp(w, 0LL, kMaxScreenWidth));
                screenHeight = unsigned(std::clamp(h, 0LL, kMaxScreenHeight));
                // Separate tests rather than an else chain, so a size that is too small both ways
                // gets both messages.
                if (w < 320) complain("Screen width must be at least 320!");
                if (h < 200) complain("Screen height must be at least 200!");
                if (w > kMaxScreenWidth || h > kMaxScreenHeight)
                    complain("Screen size must be at most 7680x4800!");
            }
        } else if (is("--bits")) {
            if (!have(1)) {
                complain("The bits option is missing the color depth argument!");
            } else {
                screenBits = OptionInt(arg, argv[++i]);
                // The default of -1 is not in this list; it stands only as long as the option is
                // left out.
                if (screenBits != 8 && screenBits != 16 && screenBits != 24 && screenBits != 32)
                    complain("Screen color depth must be 8, 16, 24, or 32!");
            }
        } else if (is("--joystick")) {
            if (!have(1))
                complain("The joystick option is missing the index argument!");
            else
                param_joystickindex = OptionInt(arg, argv[++i]);
        } else if (is("--joystickhat")) {
            if (!have(1))
                complain("The joystickhat option is missing the index argument!");
            else
                param_joystickhat = OptionInt(arg, argv[++i]);
        } else if (is("--samplerate")) {
            sampleRateGiven = true;
            if (!have(1)) {
                complain("The samplerate option is missing the rate argument!");
            } else {
                const long long rate = OptionNumber(arg, argv[++i]);
                // The clamped value just keeps the field within 32 bits; a rate outside the range
                // is still reported below and ends the program after the loop.
                param_samplerate = int32_t(std::clamp(rate, 0LL, kMaxSampleRate));
                // Music is stepped once per 1/700 s of output: the rate must be a real one.
                if (rate <= 0) complain("The sample rate must be a positive number!");
                else if (rate > kMaxSampleRate) complain("The sample rate must be at most 192000!");
            }
        } else if (is("--audiobuffer")) {
            // Remembers that the player chose a size, so that the one derived from the sample rate
            // does not replace it.
            audioBufferGiven = true;
            if (!have(1)) {
                complain("The audiobuffer option is missing the size argument!");
            } else {
                const long long size = OptionNumber(arg, argv[++i]);
                param_audiobuffer = int32_t(std::clamp(size, 0LL, kMaxAudioBuffer));
                if (size <= 0)
                    complain("The audio buffer size must be a positive number!");
                else if (size > kMaxAudioBuffer)
                    complain("The audio buffer size must be at most 32768!");
            }
        } else if (is("--mission")) {
            if (!have(1))
                complain("The mission option is missing the mission argument!");
            else
                param_mission = OptionInt(arg, argv[++i]);
        } else if (is("--ignorenumchunks")) {
            param_ignorenumchunks = true;
        } else if (is("--help")) {
            showHelp = true;
        } else if (is("--version")) {
            // Only noted here; GameMain prints the version once it is in the game directory,
            // because the output names the data set found.
            param_version = true;
        } else {
            fprintf(stderr, "Unknown option: %s\n", arg);
            hasError = true;
        }
    }

    // Errors win over --help: the usage text is printed either way, but after the messages.
    if (hasError) {
        fflush(stderr);
        printf("\n");
        PrintUsage(defaultRate);
        exit(1);
    }
    if (showHelp) {
        PrintUsage(defaultRate);
        exit(1);
    }
    // Done after the loop so that the buffer follows the final rate: --samplerate 22050 alone
    // gives 1024, while an --audiobuffer before or after it is kept.
    if (sampleRateGiven && !audioBufferGiven) param_audiobuffer = AudioBufferFor(param_samplerate);
}

// ---------------------------------------------------------------------------------------------
// Walls
// ---------------------------------------------------------------------------------------------

void SetupWalls() {
    // Tile 0 is set by hand, since the formula below would give -2 for it and wrap to 65534 in 16
    // bits.
    horizwall[0] = vertwall[0] = 0;
    for (int t = 1; t < 64; t++) {
        // Each tile owns a pair of numbers, the even one for horizwall and the odd one for
        // vertwall: tile 1 has 0 and 1, tile 2 has 2 and 3, tile 63 has 124 and 125.
        horizwall[t] = uint16_t(2 * (t - 1));
        vertwall[t] = uint16_t(2 * (t - 1) + 1);
    }
}

// ---------------------------------------------------------------------------------------------
// Sign-on
// ---------------------------------------------------------------------------------------------

static byte signonPicture[320 * 200];  // the sign-on picture in four planes

static void DrawSignon() { VL_MemToScreenScaledCoord(signonPicture, 320, 200, 0, 0); }

void SignonScreen() {
    VL_SetVGAPlaneMode();
    // VL_MungePic rearranges the pixels in place, so it works on a copy. The copy also stays
    // available to DrawSignon when the screen must be drawn again.
    std::memcpy(signonPicture, signon, sizeof signonPicture);
    VL_MungePic(signonPicture, 320, 200);
    // Set only after the picture is rearranged, because DrawSignon expects the finished planes.
    redrawScreen = DrawSignon;
    DrawSignon();
}

void FinishSignon() {
    if (BUILD_A) {
        // The top left pixel supplies the background colour with which the strip at the bottom is
        // painted over.
        const int colour = VL_GetPixel(0, 0);
        VL_BarScaledCoord(0, 189 * scaleFactor, 300 * scaleFactor, 11 * scaleFactor, colour);
        WindowX = 0;
        WindowW = 320;
        PrintY = 190;
        fontcolor = 14;
        backcolor = 4;
        US_CPrint("Press a key");
        VH_UpdateScreen();
        if (!param_nowait) IN_Ack();
        // The same bar again wipes the prompt before the second text is printed on the same line.
        VL_BarScaledCoord(0, 189 * scaleFactor, 300 * scaleFactor, 11 * scaleFactor, colour);
        PrintY = 190;
        backcolor = 4;
        fontcolor = 10;
        US_CPrint("Working...");
        VH_UpdateScreen();
        backcolor = 15;
        fontcolor = 0;
    } else {
        VH_UpdateScreen();
        if (!param_nowait) CLK_Delay(1680);
    }
}

// ---------------------------------------------------------------------------------------------
// Quit and shutdown
// ---------------------------------------------------------------------------------------------

void ShutdownAll() {
    // US, SD, PM and IN stop in the reverse of the order in which GameMain starts them; CA is kept
    // until last, after VL.
    US_Shutdown();
    SD_Shutdown();
    PM_Shutdown();
    IN_Shutdown();
    VL_Shutdown();
    CA_Shutdown();
}

// Ends the program and does not return. The error is a printf format, cut to 511 characters; null
// or an empty result means a normal quit. The exit status is 0 only for a normal quit with
// pictable set, and 1 otherwise.
void Quit(const char *error, ...) {
    char message[512] = "";
    if (error) {
        va_list ap;
        va_start(ap, error);
        vsnprintf(message, sizeof message, error, ap);
        va_end(ap);
    }
    if (QuitHook) QuitHook(message);

    // Without pictable the configuration is not written, and even a quit without a message counts
    // as a failure.
    if (!pictable) {
        ShutdownAll();
        if (message[0]) {
            fprintf(stderr, "%s\n", message);
            CLK_Delay(800);
        }
        exit(1);
    }
    if (!message[0]) {
        // Written before the shutdown, while the managers are still up. The error path below
        // leaves the configuration file as it was.
        WriteConfig();
        ShutdownAll();
        exit(0);
    }
    ShutdownAll();
    fprintf(stderr, "%s\n", message);
    CLK_Delay(1600);
    exit(1);
}

// ---------------------------------------------------------------------------------------------
// Title loop
// ---------------------------------------------------------------------------------------------

static void FadeOut() { VL_FadeOut(0, 255, 0, 0, 0, 30); }
static void FadeIn(SDL_Color *palette) { VL_FadeIn(0, 255, palette, 30); }

// Shows the title picture; true if the player pressed something while it stood.
static bool ShowTitle() {
    if (BUILD_A) {
        CA_CacheScreen(87);
        VH_UpdateScreen();
        FadeIn(gamepal);
    } else {
        SDL_Color palette[256];
        CA_CacheGrChunk(153);
        // A title palette that is absent or too short for 256 colours leaves the game palette.
        if (CA_GrChunkHolds(153, 768))
            VL_ConvertPalette(grsegs[153], palette, 256);
        else
            std::memcpy(palette, gamepal, sizeof palette);
        CA_CacheGrChunk(79);
        VWB_DrawPic(0, 0, 79);
        CA_UnCacheGrChunk(79);
        CA_CacheGrChunk(80);
        VWB_DrawPic(0, 80, 80);
        CA_UnCacheGrChunk(80);
        VH_UpdateScreen();
        FadeIn(palette);
        CA_UnCacheGrChunk(153);
    }
    return IN_UserInput(1050);
}

// The attract sequence and the control panel, around and around; the panel's quit entry ends it.
void DemoLoop() {
    // Declared outside the loops so that the demos carry on in turn after a visit to the control
    // panel.
    int demo = 0;
    StartCPMusic(TITLEMUS);
    if (!param_nowait) RatingNotice();

    for (;;) {
        bool pressed = false;
        // With --nowait this loop is skipped and the control panel comes up at once. The breaks
        // leave the current picture standing; the fade at the top of the next loop takes it away.
        while (!param_nowait && !pressed) {
            if (ShowTitle()) break;
            FadeOut();
            CA_CacheScreen(BUILD_A ? 89 : 92);
            VH_UpdateScreen();
            FadeIn(gamepal);
            if (IN_UserInput(700)) break;
            FadeOut();
            DrawHighScores();
            VH_UpdateScreen();
            FadeIn(gamepal);
            if (IN_UserInput(700)) break;
            // Plays demos 0, 1, 2, 3 and then 0 again, one in each round.
            PlayDemo(demo++ % 4);
            if (playstate == exit_abort) break;
            FadeOut();
            // At height 480 the remainder is 80 and the screen is cleared; at 400 it is 0 and the
            // step is skipped.
            if (screenHeight % 200 != 0) VL_ClearScreen(0);
            StartCPMusic(TITLEMUS);
        }

        for (;;) {
            FadeOut();
            // Holding Tab as the panel would open records a demo instead, in debug mode only.
            if (Keyboard[SDLK_TAB] && param_debugmode)
                RecordDemo();
            else
                US_ControlPanel(0);
            // Nothing was started or loaded, so control goes back to the outer loop and the
            // attract sequence.
            if (!startgame && !loadedgame) break;
            GameLoop();
            // With --nowait a finished game leads straight back to the control panel, without the
            // title music being started again.
            if (param_nowait) continue;
            FadeOut();
            StartCPMusic(TITLEMUS);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Start-up
// ---------------------------------------------------------------------------------------------

bool JukeboxRequested() {
    // Keys pressed while the managers started are still in the queue: take them in first.
    IN_ProcessEvents();
    return Keyboard[SDLK_j];
}

#ifndef TALVORN_VERSION
#define TALVORN_VERSION "1.0.0"
#endif

// Needs EnterGameDirectory to have run, since it reports the current directory as the place of the
// data set. If getcwd fails, as with a path too long for the buffer, a dot is printed.
void PrintVersion() {
    printf("talvorn-%s %s (%s)\n", GameDataSetName(), TALVORN_VERSION, variant::caption);
    const char *found = FoundDataSet();
    char cwd[4096];
    if (found)
        printf("Data set: %s in %s\n", found, getcwd(cwd, sizeof cwd) ? cwd : ".");
    else
        printf("Data set: none found\n");
}

void CheckDisplay() {
#if !defined(__EMSCRIPTEN__)  // in the browser the page's canvas is the display
    const char *display = getenv("DISPLAY"), *driver = getenv("SDL_VIDEODRIVER");
    // Either variable is enough, and one that is set but empty counts as unset.
    if ((display && display[0]) || (driver && driver[0])) return;
    fprintf(stderr, "No display: set DISPLAY or SDL_VIDEODRIVER\n");
    exit(1);
#endif
}

// Start-up in a fixed order: options, game directory, checks that need no window, SDL, the sign-on
// picture, the managers, then the tables and view. It ends in a direct start or the title loop.
int GameMain(int argc, char *argv[]) {
    CheckParameters(argc, argv);
    EnterGameDirectory();
    // Answered before the episode and display checks, so --version also works where no display is
    // set.
    if (param_version) {
        PrintVersion();
        exit(0);
    }
    CheckForEpisodes();
    CheckDisplay();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK) < 0) {
        fprintf(stderr, "Unable to init SDL: %s\n", SDL_GetError());
        exit(1);
    }
    // Registered right after SDL is up, so the later calls of exit, those in Quit included, also
    // close SDL.
    atexit(SDL_Quit);
    // A machine without a sound device still plays, silently: the sound manager finds none.
    SDL_InitSubSystem(SDL_INIT_AUDIO);

    const int joysticks = SDL_NumJoysticks();
    // Index 0, the default, passes even with no joystick attached, and -1 disables it. Any other
    // index must exist: with one joystick, 1 is refused.
    if (param_joystickindex && (param_joystickindex < -1 || param_joystickindex >= joysticks)) {
        if (joysticks > 0)
            fprintf(stderr, "The joystick index must be between -1 and %i!\n", joysticks - 1);
        else
            fprintf(stderr, "No joysticks are available to SDL!\n");
        exit(1);
    }

    // Comes before the managers start, so the picture is on the screen while they load.
    SignonScreen();

    VH_Startup();
    IN_Startup();
    PM_Startup();
    SD_Startup();
    CA_Startup();
    US_Startup();
    InitDigiMap();
    ReadConfig();
    SetupSaveGames();

    // Asked only after IN_Startup; the answer is kept because it also decides below whether the
    // sign-on is finished with its prompt or pause.
    const bool jukebox = JukeboxRequested();
    if (jukebox)
        DoJukebox();
    else
        IntroScreen();

    CA_CacheGrChunk(1);
    CA_CacheGrChunk(variant::statusBarPic);
    LoadLatchMem();

    BuildTables();
    SetupWalls();

    NewViewSize(viewsize);
    InitRedShifts();

    if (!jukebox) FinishSignon();

    if (param_startlevel != -1) {
        param_nowait = true;
        EnableEndGameMenuItem();
        // Started with episode 0; the episode and level asked for are written into gamestate
        // afterwards, before GameLoop runs.
        NewGame(param_difficulty, 0);
        if (BUILD_A) {
            // Start level 37 becomes episode 3 and level 7, both counted from 0. Build B has no
            // such split and uses the number as the level.
            gamestate.episode = int16_t(param_startlevel / 10);
            gamestate.levelon = int16_t(param_startlevel % 10);
        } else {
            gamestate.levelon = int16_t(param_startlevel);
            gamestate.episode = 0;
        }
        GameLoop();
        // A direct start plays a single GameLoop and then quits normally, without passing through
        // the title loop.
        Quit(nullptr);
    }

    DemoLoop();
    // DemoLoop has no way out of its outer loop, so this line is reached only if that changes, and
    // it then ends the program as an error.
    Quit("Title loop returned!");
}
