// Entries of the fuzz targets: each feeds one input to a reader of the data set through the
// engine's own routines, then shuts the managers down again whatever the outcome, so nothing is
// carried from one input to the next. The libFuzzer targets (fuzz_<reader>.cpp) and the
// regression test (tests/fuzz_regressions_test.cpp) run the same entries.
//
// Inputs of readers of several files are split into those files: each file but the last is
// preceded by its length as a little-endian 16-bit word (cut short where the input ends), the
// last takes the rest. The files are written to the working directory under their data-set
// names, since the loaders open files by name.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "ca.h"
#include "clock.h"
#include "config.h"
#include "draw.h"
#include "game.h"
#include "graphics_writer.h"
#include "in.h"
#include "inter.h"
#include "play.h"
#include "pm.h"
#include "scores.h"
#include "numbers.h"
#include "sd.h"
#include "text.h"
#include "vh.h"
#include "vl.h"
#include "talvorn.h"

namespace fuzzentry {

using Bytes = std::span<const uint8_t>;

// What one input did: whether it ended through Quit, and with which message; and whether the
// shutdown left anything behind (a descriptor, a cached buffer), which is a fault of its own.
struct Outcome {
    bool quit = false;
    std::string message;
    std::string leftover;
};

// Quit, turned into an exception while an input runs: a fatal message ends that input only.
struct QuitCalled {
    std::string message;
};
[[noreturn]] inline void ThrowQuit(const char *message) { throw QuitCalled{message}; }

inline std::vector<Bytes> SplitFiles(const uint8_t *data, size_t size, int count) {
    std::vector<Bytes> files;
    size_t at = 0;
    for (int i = 0; i < count - 1; i++) {
        size_t length = 0;
        if (size - at >= 2) {
            length = size_t(data[at] | (data[at + 1] << 8));
            at += 2;
        } else {
            at = size;
        }
        if (length > size - at) length = size - at;
        files.push_back(Bytes(data + at, length));
        at += length;
    }
    files.push_back(Bytes(data + at, size - at));
    return files;
}

inline void WriteDataFile(const char *prefix, const char *ext, Bytes bytes) {
    std::string name = std::string(prefix) + ext;
    int handle = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (handle < 0) abort();
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t put = write(handle, bytes.data() + done, bytes.size() - done);
        if (put <= 0) abort();
        done += size_t(put);
    }
    close(handle);
}

// The lowest descriptor number not in use: it grows when a reader leaves a file open.
inline int LowestFreeDescriptor() {
    int probe = dup(0);
    if (probe >= 0) close(probe);
    return probe;
}

// Names what a shutdown failed to release, or gives the empty string.
inline std::string Leftovers() {
    if (maphandle != -1 || grhandle != -1 || audiohandle != -1) return "a data file left open";
    for (auto *map : mapheaderseg)
        if (map) return "a map header record";
    for (auto *plane : mapsegs)
        if (plane) return "a map plane";
    if (pictable) return "the picture-size table";
    for (auto *chunk : grsegs)
        if (chunk) return "a graphics chunk";
    if (PMPages || PMPageData) return "the page file";
    for (auto *latch : latchpics)
        if (latch) return "a latch surface";
    if (audiostarts) return "the audio header";
    if (DigiList) return "the digitized-sound list";
    for (auto *buffer : SoundBuffers)
        if (buffer) return "a digitized sound";
    for (auto *chunk : audiosegs)
        if (chunk) return "an audio chunk";
    return {};
}

inline void ShutdownManagers() {
    SDL_ShutdownDigi();
    VH_Shutdown();
    CA_Shutdown();
    PM_Shutdown();
}

// Puts the globals the readers depend on back to a fresh start: the data-set names and options.
inline void ResetDataSet() {
    const char *ext = BUILD_A ? "qv6" : "avl";
    std::strcpy(extension, ext);
    std::strcpy(graphext, ext);
    std::strcpy(audioext, ext);
    param_ignorenumchunks = false;
    numEpisodesMissing = 0;
    SoundMode = SFX_OFF;
}

// Reads every byte of a buffer the way its user will, so the sanitizer sees any read past it.
inline unsigned Touch(const byte *p, size_t n) {
    unsigned sum = 0;
    for (size_t i = 0; i < n; i++) sum += p[i];
    return sum;
}
inline volatile unsigned touched;

template <class Body>
Outcome Run(Body body) {
    Outcome outcome;
    const int descriptors = LowestFreeDescriptor();
    QuitHook = ThrowQuit;
    try {
        body();
    } catch (const QuitCalled &q) {
        outcome.quit = true;
        outcome.message = q.message;
    }
    try {
        ShutdownManagers();
    } catch (const QuitCalled &q) {
        outcome.leftover = "Quit during shutdown: " + q.message;
    }
    QuitHook = nullptr;
    if (outcome.leftover.empty()) outcome.leftover = Leftovers();
    if (outcome.leftover.empty() && LowestFreeDescriptor() != descriptors)
        outcome.leftover = "a file descriptor";
    ResetDataSet();
    return outcome;
}

// ---------------------------------------------------------------------------------------------
// The readers
// ---------------------------------------------------------------------------------------------

// Map files: the header and the map data; every map slot the header names is loaded in turn.
// Files: maphead, gamemaps.
inline Outcome FuzzMaps(const uint8_t *data, size_t size) {
    ResetDataSet();
    const auto files = SplitFiles(data, size, 2);
    WriteDataFile("maphead.", extension, files[0]);
    WriteDataFile("gamemaps.", extension, files[1]);
    return Run([] {
        CAL_SetupMapFile();
        for (int i = 0; i < NUMMAPS; i++)
            if (mapheaderseg[i]) CA_CacheMap(i);
    });
}

// The two map codecs on their own, with arbitrary lengths, and the round trip of their encoders.
// Input: marker word, near/far source length, output length, then the stream. A broken round
// trip aborts: the encoders must give back exactly what they were fed.
inline Outcome FuzzMapCodec(const uint8_t *data, size_t size) {
    ResetDataSet();
    return Run([&] {
        if (size < 8) return;
        const uint16_t tag = uint16_t(data[0] | (data[1] << 8));
        const int sourcelength = data[2] | (data[3] << 8);
        const int length = (data[4] | (data[5] << 8)) & 0x3FFF;
        const Bytes stream(data + 6, size - 6);
        const int given = sourcelength < int(stream.size()) ? sourcelength : int(stream.size());

        std::vector<unsigned short> nearfar(size_t(length / 2) + 1, 0);
        CAL_NearFarExpand(stream.data(), given, nearfar.data(), length);
        std::vector<unsigned short> words(stream.size() / 2);
        std::memcpy(words.data(), stream.data(), words.size() * 2);
        std::vector<unsigned short> rlew(size_t(length / 2) + 1, 0);
        CA_RLEWexpand(words.data(), int(words.size() * 2), rlew.data(), length, tag);

        // Round trips: RLEW, then near/far, of the stream taken as words.
        const int bytes = int(words.size() * 2);
        std::vector<unsigned short> packed(size_t(RLEWCompressBound(bytes)) / 2 + 1);
        const int packedbytes = CA_RLEWCompress(words.data(), bytes, packed.data(), tag);
        std::vector<unsigned short> back(words.size() + 1, 0);
        if (!CA_RLEWexpand(packed.data(), packedbytes, back.data(), bytes, tag) ||
            std::memcmp(back.data(), words.data(), size_t(bytes)) != 0)
            abort();
        std::vector<unsigned char> near(size_t(NearFarCompressBound(bytes)));
        const int nearbytes = CAL_NearFarCompress(words.data(), bytes, near.data());
        if (nearbytes < 0) return;
        std::fill(back.begin(), back.end(), 0);
        if (!CAL_NearFarExpand(near.data(), nearbytes, back.data(), bytes) ||
            std::memcmp(back.data(), words.data(), size_t(bytes)) != 0)
            abort();
    });
}

// The page file, then its pages as their users read them: every wall texture whole, every sprite
// drawn by the renderer's scalers at three sizes, every sound page whole. File: vswap.
inline Outcome FuzzPageFile(const uint8_t *data, size_t size) {
    ResetDataSet();
    WriteDataFile("vswap.", extension, Bytes(data, size));
    // A small view of the renderer's own, put back afterwards.
    const int savedwidth = viewwidth, savedheight = viewheight;
    int32_t *const savedwallheight = wallheight;
    static int32_t heights[96];
    Outcome outcome = Run([] {
        PM_Startup();
        for (int i = 0; i < PMSpriteStart; i++) touched = Touch(PM_GetTexture(i), 4096);
        viewwidth = 96;
        viewheight = 64;
        for (int32_t &h : heights) h = 0;
        wallheight = heights;
        DrawSizeView();
        for (int s = 0; s < PMSoundStart - PMSpriteStart; s++) {
            SimpleScaleShape(viewwidth / 2, s, 64);   // one texel a pixel
            SimpleScaleShape(viewwidth / 2 - 20, s, 300);  // clipped on every side
            ScaleShape(viewwidth / 2 + 30, s, 8 * 8, 0);     // small, behind no wall
        }
        for (int i = PMSoundStart; i < ChunksInFile; i++) touched = Touch(PM_GetPage(i), PM_GetPageSize(i));
    });
    DrawShutdown();
    viewwidth = savedwidth;
    viewheight = savedheight;
    wallheight = savedwallheight;
    return outcome;
}

// Starting SDL's video hooks an interrupt and a termination to a posted quit, which the game
// obeys like a player's: under a fuzzer, stopping a run would end the input running as if it
// had quit by itself. While one of these lives the signals keep the handlers they had before.
class KeepSignals {
  public:
    KeepSignals() {
        sigaction(SIGINT, nullptr, &interrupt_);
        sigaction(SIGTERM, nullptr, &terminate_);
    }
    ~KeepSignals() {
        sigaction(SIGINT, &interrupt_, nullptr);
        sigaction(SIGTERM, &terminate_, nullptr);
    }
    KeepSignals(const KeepSignals &) = delete;
    KeepSignals &operator=(const KeepSignals &) = delete;

  private:
    struct sigaction interrupt_ {}, terminate_ {};
};

// The screen every drawing user of the graphics draws on: 320 by 200 in 8 bits on SDL's dummy
// driver, opened once and kept until someone shuts the video down.
inline void EnsureVideo() {
    if (screenBuffer) return;
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    const KeepSignals signals;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) abort();
    screenWidth = 320;
    screenHeight = 200;
    screenBits = 8;
    fullscreen = false;
    VL_SetVGAPlaneMode();
    VH_Startup();
}

// Graphics files: the dictionary, the positions and the chunks, then every chunk as its users
// take it: fonts measured and drawn with every character, pictures drawn where they fit, the
// tiles and latch pictures loaded and drawn, full screens drawn, every other chunk expanded.
// Files: an option byte (bit 0: --ignorenumchunks; bits 1-2 in build A: the qv6, qv3 or qv1
// set), vgadict, vgahead, vgagraph.
inline Outcome FuzzGraphics(const uint8_t *data, size_t size) {
    ResetDataSet();
    const int options = size ? data[0] : 0;
    const auto files = SplitFiles(size ? data + 1 : data, size ? size - 1 : 0, 3);
    WriteDataFile("vgadict.", graphext, files[0]);
    WriteDataFile("vgahead.", graphext, files[1]);
    WriteDataFile("vgagraph.", graphext, files[2]);
    param_ignorenumchunks = options & 1;
    static constexpr int missing[4] = {0, 3, 5, 0};
    if (BUILD_A) numEpisodesMissing = missing[(options >> 1) & 3];
    EnsureVideo();
    return Run([] {
        CAL_SetupGrFile();
        static char everything[256];
        for (int c = 1; c < 256; c++) everything[c - 1] = char(c);
        for (int f = 0; f < NUMFONT; f++) {
            CA_CacheGrChunk(STARTFONT + f);
            fontnumber = f;
            unsigned short width, height;
            VW_MeasurePropString(everything, &width, &height);
            px = 0;
            py = 0;
            VWB_DrawPropString(everything);
            px = -40;
            py = 190;
            VWB_DrawPropString("Wg|_ 09");
        }
        fontnumber = 0;
        for (int n = STARTPICS; n < STARTPICS + NUMPICS; n++) {
            CA_CacheGrChunk(n);
            int width, height;
            if (CA_GetPicture(n, &width, &height) && width <= 320 && height <= 200) {
                VWB_DrawPic(0, 0, n);
                VWB_DrawPic((320 - width) & ~7, 200 - height, n);
            }
            if (n != variant::statusBarPic) CA_UnCacheGrChunk(n);
        }
        LoadLatchMem();
        ShowActStatus();  // the status bar, cut from its picture, with its latch numbers
        for (int t = 0; t < NUMTILE8; t++) VWB_DrawTile8((t % 40) * 8, (t / 40) * 8, t);
        for (int n = STARTLATCHPICS; n < STARTTILE8; n++) {
            const SDL_Surface *latch = latchpics[2 + n - STARTLATCHPICS];
            if (latch && latch->w <= 320 && latch->h <= 200) LatchDrawPic(0, 0, unsigned(n));
        }
        VH_Shutdown();
        for (int n = STARTEXTERNS; n < NUMCHUNKS; n++) {
            CA_CacheGrChunk(n);
            CA_UnCacheGrChunk(n);
        }
        for (int n : {int(STARTEXTERNS), NUMCHUNKS - 1}) CA_CacheScreen(n);
        if (BUILD_A) {
            CA_CacheScreen(87);
            CA_CacheScreen(89);
        }
    });
}

// Audio files: the header and the chunk file; the effect set is loaded for two sound modes in
// turn (from the first byte), and every song. Files: a mode byte, audiohed, audiot.
inline Outcome FuzzAudio(const uint8_t *data, size_t size) {
    ResetDataSet();
    const int modes = size ? data[0] : 0;
    const auto files = SplitFiles(size ? data + 1 : data, size ? size - 1 : 0, 2);
    WriteDataFile("audiohed.", audioext, files[0]);
    WriteDataFile("audiot.", audioext, files[1]);
    return Run([modes] {
        CAL_SetupAudioFile();
        for (int step = 0; step < 2; step++) {
            SoundMode = SDMode((modes >> (2 * step)) % 3);
            CA_LoadAllSounds();
            // An AdLib effect is played for the note count its header holds.
            for (int i = 0; i < SOUNDCOUNT; i++) {
                const byte *fx = audiosegs[ADLIBBASE + i];
                if (!fx) continue;
                const uint32_t notes = uint32_t(fx[0] | (fx[1] << 8) | (fx[2] << 16) | (uint32_t(fx[3]) << 24));
                touched = Touch(fx, ADLIBHEADERSIZE) + Touch(fx + ADLIBHEADERSIZE, notes);
            }
            for (int i = 0; i < SOUNDCOUNT; i++)
                if (audiosegs[i]) touched = Touch(audiosegs[i], size_t(CA_AudioChunkLength(i)));
        }
        for (int m = 0; m < MUSICCOUNT; m++) {
            const int32_t length = CA_CacheAudioChunk(MUSICBASE + m);
            touched = Touch(audiosegs[MUSICBASE + m], size_t(length));
            if (m % 2) CA_UnCacheAudioChunk(MUSICBASE + m);
        }
    });
}

#if BUILD_A
// Articles: one input is the text of one article, laid out against small pictures of assorted
// sizes (one wider and one taller than the page, most absent) and a font of assorted widths: every page
// forward, then back one and forward again, as a reader pages. File: none (the chunk is the
// input).
inline Outcome FuzzArticle(const uint8_t *data, size_t size) {
    ResetDataSet();
    EnsureVideo();
    static uint32_t clock;
    CLK_SetManual(&clock);  // timed pictures advance the clock instead of sleeping
    Outcome outcome = Run([data, size] {
        pictable = static_cast<pictabletype *>(calloc(NUMPICS, sizeof(pictabletype)));
        if (!pictable) abort();
        for (int i = 0; i < NUMPICS; i++) pictable[i] = {int16_t(4 * (1 + i % 90)), int16_t(1 + (i * 37) % 260)};
        auto picture = [](int chunk, int w, int h) {
            pictable[chunk - STARTPICS] = {int16_t(w), int16_t(h)};
            grsegsize[chunk] = w * h;
            grsegs[chunk] = static_cast<byte *>(malloc(size_t(w * h)));
            if (!grsegs[chunk]) abort();
            memset(grsegs[chunk], chunk & 0xFF, size_t(w * h));
        };
        picture(PIC_ARTICLE_TOP, 16, 8);  // small frames: the layout, not the frame, is under test
        picture(PIC_ARTICLE_LEFT, 8, 16);
        picture(PIC_ARTICLE_RIGHT, 8, 16);
        picture(PIC_ARTICLE_BOTTOM, 16, 8);
        picture(PIC_ARTICLE_ART1, 32, 24);
        picture(PIC_ARTICLE_ART2, 64, 48);
        picture(PIC_ARTICLE_ART3, 400, 4);   // wider than the page
        picture(PIC_VICTORY_INSET, 4, 260);  // taller than the page
        // Font 0: widths 0..5 by character, one shared solid glyph of one row.
        const size_t fontsize = sizeof(fontstruct) + 5;
        byte *font = static_cast<byte *>(calloc(1, fontsize));
        if (!font) abort();
        fontstruct record{};
        record.height = 1;
        for (int c = 0; c < 256; c++) {
            record.location[c] = int16_t(sizeof(fontstruct));
            record.width[c] = byte(c > 32 ? c % 6 : 0);
        }
        memcpy(font, &record, sizeof record);
        memset(font + sizeof(fontstruct), 1, 5);
        grsegs[STARTFONT] = font;
        grsegsize[STARTFONT] = int32_t(fontsize);
        fontnumber = 0;

        TextSetArticle(reinterpret_cast<const char *>(data), int32_t(size));
        CacheLayoutGraphics();
        bool pagedback = false;
        for (int guard = 0; guard == 0 || (pagenum < numpages && guard < 12); guard++) {
            PageLayout(true);  // the first page is laid out whatever the count, as the reader does
            if (pagenum == 2 && !pagedback) {
                BackPage();
                BackPage();
                pagedback = true;
            }
        }
        TextUncacheGraphics();
    });
    CLK_SetManual(nullptr);
    return outcome;
}
#endif
// ---------------------------------------------------------------------------------------------
// The configuration file
// ---------------------------------------------------------------------------------------------

// The graphics the score screen draws, as small pictures (the input is the table, not the
// pictures, and decoding large ones would dominate every run), and two fonts that leave most
// bytes above 127 undrawn, written as the build's graphics files of the data set.
inline void WriteScoreScreenGraphics() {
    static mkdata::GraphicsFiles files;
    if (files.dict.empty()) {
        std::vector<mkdata::GrChunk> chunks(size_t(NUMCHUNKS), mkdata::GrChunk{{}, true});
        std::vector<mkdata::Picture> pictures(static_cast<size_t>(NUMPICS));
        auto picture = [&](int chunk, int w, int h) {
            mkdata::Picture p{w, h, std::vector<uint8_t>(size_t(w) * size_t(h))};
            for (size_t i = 0; i < p.pixels.size(); i++) p.pixels[i] = uint8_t(chunk + i * 5);
            pictures[size_t(chunk - STARTPICS)] = p;
            chunks[size_t(chunk)] = {mkdata::EncodePicture(p)};
        };
        if (BUILD_A) {
            for (int n = PIC_HIGHSCORES_TITLE; n <= PIC_HIGHSCORES_TITLE + 3; n++) picture(n, 8, 4);
        } else {
            for (int n = 3; n <= 8; n++) picture(n, 8, 4);  // the menu group, background first
            picture(PIC_HIGHSCORES_TITLE, 8, 4);
            picture(numbers_b::PIC_HIGHSCORES_MARK, 8, 4);
        }
        chunks[0] = {mkdata::EncodePicTable(pictures)};
        for (int f = 0; f < 2; f++) {
            mkdata::Font font;
            font.height = 2 + f;  // small glyphs: the drawing itself is fuzzed with the graphics
            for (int c = 0; c < 256; c++) {
                if (!((c >= 32 && c < 127) || (c >= 129 && c <= 138))) continue;
                font.width[size_t(c)] = uint8_t(1 + c % 2);
                font.glyph[size_t(c)].assign(size_t(font.width[size_t(c)]) * size_t(font.height), 0);
                for (size_t i = 0; i < font.glyph[size_t(c)].size(); i += 2) font.glyph[size_t(c)][i] = 1;
            }
            chunks[size_t(STARTFONT + f)] = {mkdata::EncodeFont(font)};
        }
        files = mkdata::WriteGraphicsFiles(chunks, STARTTILE8);
    }
    // Written once into a working directory; the inputs never touch them.
    if (access((std::string("vgagraph.") + graphext).c_str(), F_OK) == 0) return;
    WriteDataFile("vgadict.", graphext, Bytes(files.dict));
    WriteDataFile("vgahead.", graphext, Bytes(files.head));
    WriteDataFile("vgagraph.", graphext, Bytes(files.graph));
}

// What the configuration file keeps, as the game holds it after reading.
struct ConfigSettings {
    ScoreEntry scores[MaxScores];
    int32_t modes[3], flags[2], keys[4 + NUMBUTTONS], buttons[4 + 32], view, mouse;

    static ConfigSettings Current() {
        ConfigSettings s{};
        for (int i = 0; i < MaxScores; i++) {
            std::strncpy(s.scores[i].name, Scores[i].name, MaxHighName + 1);  // up to its end
            s.scores[i].points = Scores[i].points;
            s.scores[i].reached = Scores[i].reached;
            s.scores[i].episode = Scores[i].episode;
        }
        s.modes[0] = SoundMode, s.modes[1] = MusicMode, s.modes[2] = DigiMode;
        s.flags[0] = mouseenabled, s.flags[1] = joystickenabled;
        std::memcpy(s.keys, dirscan, sizeof dirscan);
        std::memcpy(s.keys + 4, buttonscan, sizeof buttonscan);
        std::memcpy(s.buttons, buttonmouse, sizeof buttonmouse);
        std::memcpy(s.buttons + 4, buttonjoy, sizeof buttonjoy);
        s.view = viewsize, s.mouse = mouseadjustment;
        return s;
    }
    bool operator==(const ConfigSettings &o) const {
        for (int i = 0; i < MaxScores; i++)
            if (std::memcmp(scores[i].name, o.scores[i].name, sizeof scores[i].name) != 0 ||
                scores[i].points != o.scores[i].points || scores[i].reached != o.scores[i].reached ||
                scores[i].episode != o.scores[i].episode)
                return false;
        return std::memcmp(modes, o.modes, sizeof modes) == 0 && std::memcmp(flags, o.flags, sizeof flags) == 0 &&
               std::memcmp(keys, o.keys, sizeof keys) == 0 && std::memcmp(buttons, o.buttons, sizeof buttons) == 0 &&
               view == o.view && mouse == o.mouse;
    }
    // Every value one the game can use safely.
    bool InRange() const {
        for (const ScoreEntry &e : scores)
            if (std::memchr(e.name, 0, sizeof e.name) == nullptr) return false;
        for (int32_t k : keys)
            if (k < 0 || k >= SDLK_LAST) return false;
        for (int32_t b : buttons)
            if (b < bt_nobutton || b >= NUMBUTTONS) return false;
        return modes[0] >= SFX_OFF && modes[0] <= SFX_ADLIB && modes[1] >= MUS_OFF && modes[1] <= MUS_ADLIB &&
               modes[2] >= DIGI_OFF && modes[2] <= DIGI_MIXER && view >= 4 && view <= 21 && mouse >= 0 &&
               mouse <= 9;
    }
};

// Set by the libFuzzer target: the score screen's graphics are loaded once and kept between
// inputs (they are a fixture, not the input); each input must still free what it cached itself.
inline bool keepScoreGraphics;

// The configuration file, read at start-up, shown as the score screen, written at exit and read
// again: the values must all be usable, the written file 724 bytes, and reading it back must
// give the same settings. The devices come from the input's length: bit 0 AdLib, bit 1 Sound
// Blaster (bytes past 724 are ignored by the reader). File: config.
inline Outcome FuzzConfig(const uint8_t *data, size_t size) {
    ResetDataSet();
    WriteDataFile("config.", extension, Bytes(data, size));
    WriteScoreScreenGraphics();
    EnsureVideo();
    // The devices and settings are put back afterwards for whatever runs next in the process.
    const bool adlib = AdLibPresent, blaster = SoundBlasterPresent, mouse = MousePresent;
    const int view = viewsize;
    char name[sizeof configname];
    std::memcpy(name, configname, sizeof name);
    const SMMode music = MusicMode;
    const SDSMode digi = DigiMode;
    std::snprintf(configname, sizeof configname, "config.%s", extension);
    auto body = [size] {
        AdLibPresent = size & 1;
        SoundBlasterPresent = size & 2;
        MousePresent = true;
        ResetHighScores();
        SetDefaultControls();
        ReadConfig();
        const ConfigSettings read = ConfigSettings::Current();
        if (!read.InRange()) abort();

        if (!keepScoreGraphics) CAL_SetupGrFile();
        DrawHighScores();
        if (!keepScoreGraphics) CA_Shutdown();

        WriteConfig();
        const int handle = open(configname, O_RDONLY);
        const off_t written = handle >= 0 ? lseek(handle, 0, SEEK_END) : -1;
        if (handle >= 0) close(handle);
        if (written != CONFIGSIZE) abort();
        ResetHighScores();
        SetDefaultControls();
        ReadConfig();
        const ConfigSettings again = ConfigSettings::Current();
        if (!(read == again)) abort();
    };
    Outcome outcome;
    if (keepScoreGraphics) {
        QuitHook = ThrowQuit;
        try {
            if (!pictable) CAL_SetupGrFile();
            body();
        } catch (const QuitCalled &q) {
            outcome.quit = true;
            outcome.message = q.message;
        }
        QuitHook = nullptr;
        if (grsegs[PIC_HIGHSCORES_TITLE]) outcome.leftover = "the score screen's title picture";
        ResetDataSet();
    } else {
        outcome = Run(body);
    }
    AdLibPresent = adlib;
    SoundBlasterPresent = blaster;
    MousePresent = mouse;
    viewsize = view;
    MusicMode = music;
    DigiMode = digi;
    ResetHighScores();
    SetDefaultControls();
    std::memcpy(configname, name, sizeof name);
    return outcome;
}
}  // namespace fuzzentry

#include "fuzz_savegame_entry.h"

namespace fuzzentry {

}  // namespace fuzzentry

#include "fuzz_entries_world.h"

namespace fuzzentry {

struct Reader {
    const char *name;  // fuzz_<name>, regressions under fuzz/regressions/<name>/
    Outcome (*run)(const uint8_t *data, size_t size);
    bool bothBuilds;   // the format differs between the builds: also fuzz_<name>_b
};

inline constexpr Reader readers[] = {
    {"maps", FuzzMaps, false},
    {"mapcodec", FuzzMapCodec, false},
    {"pagefile", FuzzPageFile, false},
    {"graphics", FuzzGraphics, true},
    {"audio", FuzzAudio, true},
#if BUILD_A
    {"article", FuzzArticle, false},
#endif
    {"config", FuzzConfig, true},
    {"digi", FuzzDigi, false},
    {"level", FuzzLevel, false},
    {"savegame", FuzzSaveGame, true},
};

}  // namespace fuzzentry
