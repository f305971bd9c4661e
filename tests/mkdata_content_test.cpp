// The builder's complete sets: the engine loads what it writes, `check` passes them, and each
// file check catches content that breaks its rule.
#include <algorithm>
#include <array>
#include <cmath>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <functional>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "art.h"
#include "ca.h"
#include "checkfiles.h"
#include "content.h"
#include "articles.h"
#include "dataset.h"
#include "menu.h"
#include "numbers.h"
#include "pm.h"
#include "sd.h"
#include "testutil.h"
#include "text.h"
#include "variant.h"
#include "video_fixture.h"

namespace {

using namespace mkdata;

// The set of the build under test, generated once for the whole suite.
const SetInfo &TestSet() {
    static SetInfo set;
    // FindSet fills the set through its argument. Its result goes into a static only so that the
    // call runs once; later calls return the same object.
    static bool done = FindSet(BUILD_A ? "qv1" : "avl", set);
    (void)done;
    return set;
}
const SetContent &Content() {
    // Built on first use and then shared as a const reference, so a test that wants to alter
    // content has to take its own copy, as the broken cases do.
    static SetContent c = MakeSetContent(TestSet());
    return c;
}

void WriteSet(const std::vector<SetFile> &files) {
    // The names carry no directory, so the files land in the current one; callers make a
    // ScratchDir first.
    for (const SetFile &f : files) WriteBytes(f.name, f.bytes);
}

std::vector<Problem> CheckHere() {
    std::vector<Problem> problems;
    std::vector<std::string> found;
    // Only the problems are handed back; the second list that CheckDir takes is dropped.
    CheckDir(".", problems, found);
    return problems;
}

std::string Describe(const std::vector<Problem> &problems) {
    std::string s;
    for (const Problem &p : problems) s += FormatProblem(p) + "\n";
    return s;
}

TEST(GeneratedSet, PassesCheckAndLoadsInTheEngine) {
    ScratchDir dir;
    WriteSet(EncodeSet(TestSet(), Content()));
    std::vector<Problem> problems = CheckHere();
    EXPECT_TRUE(problems.empty()) << Describe(problems);

    // The engine finds its files by these extensions, so they have to be set before the PM and CAL
    // start-up calls below.
    std::strcpy(extension, TestSet().name.c_str());
    std::strcpy(graphext, TestSet().name.c_str());
    std::strcpy(audioext, TestSet().name.c_str());
    numEpisodesMissing = BUILD_A ? 5 : 0;  // qv1 holds one episode of six
    PM_Startup();
    EXPECT_EQ(PMSpriteStart, kWallPages);
    EXPECT_EQ(PMSoundStart - PMSpriteStart, int(NUMSPRITES));
    int soundPages = 0;
    // Rounded up to whole pages of 4096 samples: 4096 samples take one page, 4097 give (4097 +
    // 4095) / 4096 = 2.
    for (const DigiSound &d : Content().pages.sounds) soundPages += int((d.samples.size() + 4095) / 4096);
    EXPECT_EQ(ChunksInFile, PMSoundStart + soundPages + 1);
    PM_Shutdown();

    CAL_SetupGrFile();
    for (int pic = STARTPICS; pic < STARTPICS + NUMPICS; pic++) {
        // Each picture is released again before the next one is cached, so the loop never holds
        // more than one.
        CA_CacheGrChunk(pic);
        ASSERT_NE(grsegs[pic], nullptr) << pic;
        EXPECT_GT(pictable[pic - STARTPICS].width, 0);
        CA_UnCacheGrChunk(pic);
    }
    CA_CacheGrChunk(STARTTILE8);
    EXPECT_NE(grsegs[STARTTILE8], nullptr);
    CA_UnCacheGrChunk(STARTTILE8);
    CAL_ShutdownGrFile();

    CAL_SetupAudioFile();
    EXPECT_GT(CA_CacheAudioChunk(int(STARTMUSIC) + int(TITLEMUS)), 100);
    CAL_ShutdownAudioFile();
    // An engine global, put back for the tests that run later in the same process.
    numEpisodesMissing = 0;
}

TEST(GeneratedSet, SameContentEveryTime) {
    // Made afresh instead of taken from Content(), so two separate runs of the generator are
    // compared byte for byte.
    SetContent again = MakeSetContent(TestSet());
    std::vector<SetFile> a = EncodeSet(TestSet(), Content()), b = EncodeSet(TestSet(), again);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); i++) EXPECT_EQ(a[i].bytes, b[i].bytes) << a[i].name;
}

// How many different colours the texels that `shown` picks out hold.
template <typename Shown>
int Colours(const std::array<uint8_t, 64 * 64> &texel, Shown shown) {
    // A texel is one byte, so 256 flags cover every value. Shown texels 7, 7, 9 give 2; a texel
    // that `shown` turns down is not counted.
    bool seen[256] = {};
    int n = 0;
    for (int i = 0; i < 64 * 64; i++)
        if (shown(i) && !seen[texel[i]]) seen[texel[i]] = true, n++;
    return n;
}

// Takes a copy because it sorts. With an even count the upper of the two middle values is
// returned: {1, 2, 3, 4} gives v[2] = 3. An empty list gives 0, which fails the minimums below.
int Median(std::vector<int> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Flat colour reads as cardboard: figures and walls carry light and dark tones of each material.
TEST(GeneratedArt, FiguresAndWallsAreShaded) {
    std::vector<int> figures, walls;
    const std::vector<SpriteImage> &sprites = Content().pages.sprites;
    // Every frame of the standard enemies, guard to officer, all facings, deaths and attacks.
    ASSERT_LT(int(SPR_OFC_SHOOT3), int(sprites.size()));
    for (int s = SPR_GRD_S_1; s <= SPR_OFC_SHOOT3; s++)
        figures.push_back(Colours(sprites[size_t(s)].texel, [&](int i) { return sprites[size_t(s)].opaque[size_t(i)]; }));
    for (const WallTexture &w : Content().pages.walls) walls.push_back(Colours(w.texel, [](int) { return true; }));
    EXPECT_GE(Median(figures), 20);
    EXPECT_GE(Median(walls), 24);
    for (int f : figures) EXPECT_GE(f, 8);  // not one frame left flat
}

#if !BUILD_A
// Each mission pack is set in a country of its own: at least 30 of its wall pages are found in
// neither the base game nor the other pack.
TEST(GeneratedArt, MissionPacksHaveWallsOfTheirOwn) {
    SetInfo two, three;
    ASSERT_TRUE(FindSet("av2", two) && FindSet("av3", three));
    const std::vector<WallTexture> &base = Content().pages.walls;
    const std::vector<WallTexture> a = MakeSetContent(two).pages.walls, b = MakeSetContent(three).pages.walls;
    auto own = [](const std::vector<WallTexture> &pack, const std::vector<WallTexture> &x,
                  const std::vector<WallTexture> &y) {
        int n = 0;
        for (const WallTexture &p : pack) {
            bool found = false;
            for (const std::vector<WallTexture> *other : {&x, &y})
                for (const WallTexture &q : *other) found = found || q.texel == p.texel;
            n += !found;
        }
        return n;
    };
    EXPECT_GE(own(a, base, b), 30);
    EXPECT_GE(own(b, base, a), 30);
}
#endif

#if !BUILD_A
// Build B's garrison is its own: at least half of its sprites appear nowhere among build A's.
TEST(GeneratedArt, MostSpritesOfBuildBAreItsOwn) {
    const std::vector<SpriteImage> a = MakeSprites(true);
    const std::vector<SpriteImage> &b = Content().pages.sprites;
    int shared = 0;
    for (const SpriteImage &mine : b)
        for (const SpriteImage &theirs : a)
            if (mine.texel == theirs.texel && mine.opaque == theirs.opaque) {
                shared++;
                break;
            }
    EXPECT_LE(shared * 2, int(b.size())) << shared << " of " << b.size() << " sprites are build A's too";
}
#endif

#if !BUILD_A
// Build B carries its own things: no item, decoration or weapon frame of it is one of build A's
// sprites.
TEST(GeneratedArt, StaticsAndWeaponsOfBuildBAreItsOwn) {
    const std::vector<SpriteImage> a = MakeSprites(true);
    const std::vector<SpriteImage> &b = Content().pages.sprites;
    ASSERT_EQ(int(b.size()), int(NUMSPRITES));
    std::vector<int> mine;
    for (int s = SPR_STAT_0; s <= SPR_STAT_51; s++) mine.push_back(s);
    for (int s = SPR_KNIFEREADY; s < NUMSPRITES; s++) mine.push_back(s);
    for (int s : mine)
        for (size_t t = 0; t < a.size(); t++)
            EXPECT_FALSE(b[size_t(s)].texel == a[t].texel && b[size_t(s)].opaque == a[t].opaque)
                << "build B sprite " << s << " is build A sprite " << t;
}

// Build B letters and frames its screens its own way: its fonts, title, credits, menu titles and
// status-bar weapons are found nowhere among build A's graphics.
TEST(GeneratedArt, FontsTitleAndMenusOfBuildBAreItsOwn) {
    SetInfo setA;
    ASSERT_TRUE(FindSet("qv6", setA));
    int tileA = 0;
    const std::vector<GrChunk> a = MakeGraphicsChunks(setA, tileA);
    const std::vector<GrChunk> &b = Content().chunks;
    const int mine[] = {STARTFONT, STARTFONT + 1, PIC_TITLE1, PIC_TITLE2, SCREEN_CREDITS, PIC_MENU_OPTIONS_TITLE,
                        PIC_MENU_SOUNDFX_TITLE, PIC_MENU_DIGI_TITLE, PIC_MENU_MUSIC_TITLE, PIC_MENU_CONTROL_TITLE,
                        PIC_MENU_CUSTOMIZE_TITLE, PIC_MENU_SAVE_TITLE, PIC_MENU_LOAD_TITLE, PIC_MENU_DISK1,
                        PIC_MENU_DISK2, PIC_PAUSED, PIC_KNIFE, PIC_PISTOL, PIC_MACHINEGUN, PIC_CHAINGUN};
    for (int chunk : mine) {
        ASSERT_FALSE(b[size_t(chunk)].data.empty()) << "chunk " << chunk;
        for (size_t t = 0; t < a.size(); t++)
            EXPECT_NE(b[size_t(chunk)].data, a[t].data) << "build B chunk " << chunk << " is build A chunk " << t;
    }
}
#endif

// A font record of the set: its height, and whether character `ch` has a set pixel in row `row`.
struct FontView {
    const std::vector<uint8_t> &rec;
    int Height() const { return int(int16_t(rec[0] | rec[1] << 8)); }
    int Width(int ch) const { return rec[size_t(514 + ch)]; }
    bool Row(int ch, int row) const {
        const int at = int(int16_t(rec[size_t(2 + 2 * ch)] | rec[size_t(3 + 2 * ch)] << 8));
        for (int x = 0; x < Width(ch); x++)
            if (rec[size_t(at + row * Width(ch) + x)]) return true;
        return false;
    }
    // The lowest row that holds a pixel of the character, -1 for a blank one.
    int Bottom(int ch) const {
        for (int row = Height() - 1; row >= 0; row--)
            if (Row(ch, row)) return row;
        return -1;
    }
};

// Letters stand on one line, and g, j, p, q and y hang their tails below it, inside the font.
TEST(GeneratedArt, FontsHaveDescenders) {
    for (int chunk : {int(STARTFONT), int(STARTFONT) + 1}) {
        const FontView f{Content().chunks[size_t(chunk)].data};
        const int line = f.Bottom('H');
        ASSERT_GT(line, 0) << "font chunk " << chunk;
        for (int ch = 'A'; ch <= 'z'; ch++) {
            if (!std::isalpha(ch)) continue;
            const bool tail = std::strchr("gjpqy", ch) != nullptr;
            if (tail) EXPECT_GE(f.Bottom(ch), line + 2) << "font chunk " << chunk << ": " << char(ch) << " has no tail";
            else EXPECT_EQ(f.Bottom(ch), line) << "font chunk " << chunk << ": " << char(ch) << " leaves the line";
        }
    }
}

// Skies and shaded backgrounds blend their palette steps: no run of more than 4 rows of one
// flat colour anywhere in a gradient, from dusk blue to night, from ember red to dark.
TEST(GeneratedArt, GradientsShowNoBands) {
    const int pairs[][6] = {{40, 70, 120, 10, 18, 40}, {26, 30, 96, 8, 10, 40}, {170, 40, 30, 60, 10, 10},
                            {250, 150, 60, 120, 40, 90}, {20, 60, 120, 0, 25, 60}, {90, 120, 160, 15, 20, 26}};
    for (const auto &p : pairs)
        for (const int height : {40, 140, 200}) {
            Canvas c(320, height);
            c.Gradient(0, 0, 320, height, p[0], p[1], p[2], p[3], p[4], p[5]);
            int run = 0, longest = 0;
            for (int y = 0; y < height; y++) {
                bool flat = true;
                for (int x = 1; x < 320; x++) flat = flat && c.Get(x, y) == c.Get(0, y);
                const bool same = flat && y > 0 && c.Get(0, y) == c.Get(0, y - 1) && run > 0;
                run = flat ? (same ? run + 1 : 1) : 0;
                longest = std::max(longest, run);
            }
            EXPECT_LE(longest, 4) << "gradient from " << p[0] << "," << p[1] << "," << p[2] << " over " << height
                                  << " rows";
        }
}

#if BUILD_A
// An episode has one name: the end text calls it what the episode menu calls it.
TEST(GeneratedArticles, EndTextsNameEachEpisodeAsTheMenuDoes) {
    for (int e = 0; e < 6; e++) {
        const std::string item = NewEmenu[2 * e].text;
        const std::string name = item.substr(item.find('\n') + 1);
        EXPECT_NE(EndArticle(e).find(name), std::string::npos) << "episode " << e + 1 << ": " << name;
    }
}

// No page of an end text is left nearly empty: each tells at least 40 words, not counting its
// title and the layout commands.
TEST(GeneratedArticles, EndTextPagesAreFull) {
    for (int e = 0; e < 6; e++) {
        const std::string text = EndArticle(e);
        size_t at = text.find("^P");
        for (int page = 1; at != std::string::npos; page++) {
            const size_t next = text.find("^P", at + 2);
            const std::string body = text.substr(at + 2, next == std::string::npos ? std::string::npos : next - at - 2);
            int words = 0;
            bool titled = false;
            size_t from = 0;
            while (from < body.size()) {
                size_t end = body.find('\n', from);
                if (end == std::string::npos) end = body.size();
                std::string line = body.substr(from, end - from);
                from = end + 1;
                if (line.size() >= 2 && line[0] == '^' && std::strchr("GTLE;", line[1])) continue;
                if (!titled && line.rfind("^C", 0) == 0 && line.size() > 4) {
                    titled = true;  // the page's heading
                    continue;
                }
                for (size_t c; (c = line.find("^C")) != std::string::npos;) line.erase(c, 4);
                for (size_t c; (c = line.find("^>")) != std::string::npos;) line.erase(c, 2);
                bool inWord = false;
                for (char ch : line) {
                    const bool letter = ch != ' ' && ch != '\t';
                    words += letter && !inWord;
                    inWord = letter;
                }
            }
            EXPECT_GE(words, 40) << "episode " << e + 1 << " page " << page;
            at = next;
        }
    }
}

// Every page of every end text, laid out with the generated font and pictures, shows all of its
// words: none runs past the last row, and its pictures stay on the page.
TEST(GeneratedArticles, EndTextPagesFitThePage) {
    SetInfo full;
    ASSERT_TRUE(FindSet("qv6", full));
    int tile = 0;
    std::vector<GrChunk> chunks = MakeGraphicsChunks(full, tile);
    chunks.resize(NUMCHUNKS, GrChunk{{}, true});
    ScratchDir dir;
    videotest::VideoMode mode{320, 200, 8};
    videotest::WriteGraphics(WriteGraphicsFiles(chunks, tile));
    std::strcpy(graphext, "tst");
    CAL_SetupGrFile();
    CA_CacheGrChunk(STARTFONT);
    fontnumber = 0;
    for (int e = 0; e < 6; e++) {
        const std::string article = EndArticle(e);
        const std::vector<char> bytes(article.begin(), article.end());
        TextSetArticle(bytes.data(), int32_t(bytes.size()));
        CacheLayoutGraphics();
        ASSERT_GT(numpages, 0);
        for (int page = 1; page <= numpages; page++) {
            PageLayout(true);
            // A page that fills its last row may stop before the blank lines that end it; any word
            // between the stop and the next page is lost.
            std::string lost;
            if (textcut) {
                const std::string rest = article.substr(size_t(textcut - bytes.data()));
                lost = rest.substr(0, std::min(rest.find("^P"), rest.find("^E")));
                lost.erase(std::remove_if(lost.begin(), lost.end(), [](char ch) { return std::isspace(uint8_t(ch)); }),
                           lost.end());
            }
            EXPECT_EQ(lost, "") << "episode " << e + 1 << " page " << page << " loses its last words";
        }
        // Where a picture is drawn, it lies inside the 320 by 200 page.
        for (size_t at = article.find("^G"); at != std::string::npos; at = article.find("^G", at + 2)) {
            int y = 0, x = 0, pic = 0;
            ASSERT_EQ(std::sscanf(article.c_str() + at + 2, " %d,%d,%d", &y, &x, &pic), 3);
            EXPECT_LE(x / 8 * 8 + pictable[pic - STARTPICS].width, 320) << "episode " << e + 1 << " picture " << pic;
            EXPECT_LE(y + pictable[pic - STARTPICS].height, 200) << "episode " << e + 1 << " picture " << pic;
        }
        TextUncacheGraphics();
    }
    CAL_ShutdownGrFile();
}

// The end texts are illustrated with pictures made for them, never with a tile of the menus.
TEST(GeneratedArticles, EndTextsShowTheirOwnPictures) {
    for (int e = 0; e < 6; e++) {
        const std::string article = EndArticle(e);
        for (size_t at = article.find('^'); at != std::string::npos; at = article.find('^', at + 1)) {
            if (article[at + 1] != 'G' && article[at + 1] != 'T') continue;
            int y = 0, x = 0, pic = 0;
            ASSERT_EQ(std::sscanf(article.c_str() + at + 2, " %d,%d,%d", &y, &x, &pic), 3);
            EXPECT_TRUE(pic == PIC_ARTICLE_ART1 || pic == PIC_ARTICLE_ART2 || pic == PIC_ARTICLE_ART3)
                << "episode " << e + 1 << " shows picture " << pic;
        }
    }
}
#endif

// Items and decorations are lit and shaded, not flat cut-outs.
TEST(GeneratedArt, StaticsAreShaded) {
    const std::vector<SpriteImage> &sprites = Content().pages.sprites;
    for (int s = SPR_STAT_0; s <= SPR_STAT_47; s++)
        EXPECT_GE(Colours(sprites[size_t(s)].texel, [&](int i) { return sprites[size_t(s)].opaque[size_t(i)]; }), 8)
            << "static " << s - SPR_STAT_0;
}

// The two games are set in different places: no wall page of one appears in the other.
TEST(GeneratedArt, EachBuildHasItsOwnWalls) {
    // Both sets are made whichever build is under test, and each page is compared with all pages
    // of the other set, not just the one of the same number.
    const std::vector<WallTexture> a = MakeWalls(true), b = MakeWalls(false);
    ASSERT_EQ(int(a.size()), kWallPages);
    ASSERT_EQ(int(b.size()), kWallPages);
    for (const WallTexture &pa : a)
        for (size_t j = 0; j < b.size(); j++) EXPECT_NE(pa.texel, b[j].texel) << "build B wall page " << j;
}

// The recording of a sound of this build, by its sound number.
const DigiSound &Recording(int sound) {
    for (const DigiMapEntry *e = drelkastdigimap; e->sound != SOUNDCOUNT; e++)
        if (e->sound == sound) return Content().pages.sounds[size_t(e->digi)];
    ADD_FAILURE() << "no recording for sound " << sound;
    static const DigiSound none;
    return none;
}

std::vector<double> Signal(const DigiSound &d) {
    std::vector<double> v;
    for (uint8_t b : d.samples) v.push_back(double(b) - 128);
    return v;
}

// Power spectrum of `x` (zero-padded to a power of two) by an iterative radix-2 transform;
// bin k stands for k * 7042 / size Hz.
std::vector<double> Spectrum(std::vector<double> x) {
    size_t n = 1;
    while (n < x.size()) n *= 2;
    std::vector<double> re(n, 0.0), im(n, 0.0);
    for (size_t i = 0; i < x.size(); i++) re[i] = x[i];
    for (size_t i = 1, j = 0; i < n; i++) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(re[i], re[j]), std::swap(im[i], im[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1) {
        const double a = -2 * 3.14159265358979323846 / double(len);
        for (size_t i = 0; i < n; i += len)
            for (size_t k = 0; k < len / 2; k++) {
                const double wr = std::cos(a * double(k)), wi = std::sin(a * double(k));
                const size_t p = i + k, q = i + k + len / 2;
                const double tr = re[q] * wr - im[q] * wi, ti = re[q] * wi + im[q] * wr;
                re[q] = re[p] - tr, im[q] = im[p] - ti, re[p] += tr, im[p] += ti;
            }
    }
    std::vector<double> power(n / 2);
    for (size_t k = 0; k < n / 2; k++) power[k] = re[k] * re[k] + im[k] * im[k];
    return power;
}

double BandShare(const DigiSound &d, double lo, double hi) {
    const std::vector<double> p = Spectrum(Signal(d));
    double band = 0, all = 0;
    for (size_t k = 1; k < p.size(); k++) {
        const double hz = double(k) * 7042.0 / double(2 * p.size());
        all += p[k];
        if (hz >= lo && hz < hi) band += p[k];
    }
    return all > 0 ? band / all : 0;
}

// A gunshot cracks: a quarter of its energy or more lies between 2 and 3.5 kHz, not all in the thump.
TEST(GeneratedSounds, GunshotsCrack) {
    for (int sound : {PISTOLSND, MACHGUNSND, CHAINGUNSND, TROOPERGUNSND}) {
        const double share = BandShare(Recording(sound), 2000, 3500);
        EXPECT_GE(share, 0.25) << "sound " << sound << ": " << share << " of its energy in 2-3.5 kHz";
    }
}

// Recordings use their eight bits: every one reaches +-96 of +-127, and the middle one of them
// takes at least 150 of the 256 sample values, not a few dozen near silence.
TEST(GeneratedSounds, RecordingsUseTheirRange) {
    std::vector<int> distinct;
    int lowestPeak = 128;
    const std::vector<DigiSound> &sounds = Content().pages.sounds;
    ASSERT_FALSE(sounds.empty());
    for (size_t i = 0; i < sounds.size(); i++) {
        int peak = 0;
        for (uint8_t b : sounds[i].samples) peak = std::max(peak, std::abs(int(b) - 128));
        EXPECT_GE(peak, 96) << "recording " << i << " peaks at +-" << peak;
        lowestPeak = std::min(lowestPeak, peak);
        distinct.push_back(int(std::set<uint8_t>(sounds[i].samples.begin(), sounds[i].samples.end()).size()));
    }
    std::sort(distinct.begin(), distinct.end());
    const size_t n = distinct.size();
    const double median = (distinct[(n - 1) / 2] + distinct[n / 2]) / 2.0;
    EXPECT_GE(median, 150.0);
    printf("%zu recordings: lowest peak +-%d; distinct sample values: fewest %d, median %.1f, most %d\n", n,
           lowestPeak, distinct.front(), median, distinct.back());
}

// The strongest partial above 1.5 kHz of each voiced moment, as a frequency bin of 256-sample
// frames: a voice whose strongest high partial keeps one pitch rings like a whistle.
double SteadiestHighPartial(const DigiSound &d) {
    const std::vector<double> x = Signal(d);
    std::vector<int> best;
    for (size_t at = 0; at + 256 <= x.size(); at += 128) {
        std::vector<double> frame(256);
        double energy = 0;
        for (size_t i = 0; i < 256; i++) {
            const double w = 0.5 - 0.5 * std::cos(2 * 3.14159265358979323846 * double(i) / 255.0);
            frame[i] = x[at + i] * w, energy += x[at + i] * x[at + i];
        }
        if (energy < 256 * 4) continue;  // quiet between the syllables
        const std::vector<double> p = Spectrum(frame);
        const size_t from = size_t(1500.0 / 7042.0 * 256);
        best.push_back(int(std::max_element(p.begin() + long(from), p.end()) - p.begin()));
    }
    if (best.size() < 6) return 0;
    int most = 0;
    for (int b : best) {
        int near = 0;
        for (int c : best) near += std::abs(b - c) <= 1;
        most = std::max(most, near);
    }
    return double(most) / double(best.size());
}

TEST(GeneratedSounds, VoicesHoldNoSteadyTone) {
#if BUILD_A
    const int voices[] = {GUARDALERTSND, TROOPERALERTSND, OFFICERALERTSND, BOSSALERTSND, GUARDDIE1SND,
                          GUARDDIE2SND, GUARDDIE4SND, TROOPERDIESND, OFFICERDIESND, MUTANTDIESND, BOSSDIESND};
#else
    const int voices[] = {GUARDALERTSND, TROOPERALERTSND, OFFICERALERTSND, GUARDDIE1SND, GUARDDIE2SND,
                          GUARDDIE4SND, TROOPERDIESND, OFFICERDIESND, MUTANTDIESND, DOVARALERTSND, KRELLDIESND};
#endif
    for (int sound : voices) {
        const double steady = SteadiestHighPartial(Recording(sound));
        EXPECT_LT(steady, 0.6) << "sound " << sound << ": one high partial in " << steady << " of its moments";
    }
}

#if !BUILD_A
// Build B's cast is its own: no voice of it follows the waveform of any sound of build A.
TEST(GeneratedSounds, VoicesOfBuildBAreItsOwn) {
    const std::vector<DigiSound> a = MakeDigiSounds(true);
    const int voices[] = {GUARDALERTSND, DOGALERTSND, TROOPERALERTSND, OFFICERALERTSND, GUARDDIE1SND,
                          GUARDDIE2SND, GUARDDIE4SND, GUARDDIE5SND, GUARDDIE6SND, GUARDDIE7SND, GUARDDIE8SND,
                          RAREDIESND, DOGDIESND, MUTANTDIESND, TROOPERDIESND, OFFICERDIESND, DOVARALERTSND,
                          DOVARDIESND, KRELLALERTSND, KRELLDIESND, BRUTEDIESND, REAVERALERTSND, REAVERDIESND,
                          HERALDALERTSND, HERALDDIESND};
    for (int sound : voices) {
        const std::vector<double> b = Signal(Recording(sound));
        for (size_t j = 0; j < a.size(); j++) {
            const std::vector<double> other = Signal(a[j]);
            const size_t n = std::min(b.size(), other.size());
            double mb = 0, mo = 0;
            for (size_t i = 0; i < n; i++) mb += b[i], mo += other[i];
            mb /= double(n), mo /= double(n);
            double sbo = 0, sbb = 0, soo = 0;
            for (size_t i = 0; i < n; i++)
                sbo += (b[i] - mb) * (other[i] - mo), sbb += (b[i] - mb) * (b[i] - mb), soo += (other[i] - mo) * (other[i] - mo);
            const double r = sbb > 0 && soo > 0 ? sbo / std::sqrt(sbb * soo) : 0;
            EXPECT_LT(std::fabs(r), 0.5) << "sound " << sound << " against build A's recording " << j;
        }
    }
}
#endif

// The opaque pixels of a sprite, and the box round them.
struct Silhouette {
    std::array<bool, 64 * 64> on{};
    int w = 0, h = 0;
};
Silhouette SilhouetteOf(int sprite) {
    const SpriteImage &img = Content().pages.sprites[size_t(sprite)];
    Silhouette s;
    int x0 = 64, y0 = 64, x1 = -1, y1 = -1;
    for (int x = 0; x < 64; x++)
        for (int y = 0; y < 64; y++)
            if (img.opaque[size_t(x * 64 + y)]) {
                s.on[size_t(y * 64 + x)] = true;
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
    s.w = x1 - x0 + 1, s.h = y1 - y0 + 1;
    return s;
}

// Intersection over union of two silhouettes as drawn in their cells.
double Overlap(const Silhouette &a, const Silhouette &b) {
    int both = 0, either = 0;
    for (size_t i = 0; i < a.on.size(); i++) both += a.on[i] && b.on[i], either += a.on[i] || b.on[i];
    return either ? double(both) / double(either) : 1.0;
}

constexpr int kStanding[] = {SPR_GRD_S_1, SPR_TRP_S_1, SPR_MUT_S_1, SPR_OFC_S_1};
constexpr int kWalking[] = {SPR_GRD_W1_1, SPR_TRP_W1_1, SPR_MUT_W1_1, SPR_OFC_W1_1, SPR_DOG_W1_1};

// The standard enemies read apart by their outline alone, from every side.
TEST(GeneratedFigures, EachStandardEnemyHasItsOwnSilhouette) {
    for (size_t i = 0; i < std::size(kStanding); i++)
        for (size_t j = i + 1; j < std::size(kStanding); j++)
            for (int v = 0; v < 8; v++) {
                const double o = Overlap(SilhouetteOf(kStanding[i] + v), SilhouetteOf(kStanding[j] + v));
                EXPECT_LE(o, 0.80) << "enemies " << i << " and " << j << " facing " << v;
            }
}

// A walk of four poses: no two frames of a facing's cycle alike.
TEST(GeneratedFigures, WalksHaveFourPoses) {
    for (int first : kWalking)
        for (int v = 0; v < 8; v++)
            for (int p = 0; p < 4; p++)
                for (int q = p + 1; q < 4; q++) {
                    const SpriteImage &a = Content().pages.sprites[size_t(first + 8 * p + v)];
                    const SpriteImage &b = Content().pages.sprites[size_t(first + 8 * q + v)];
                    EXPECT_TRUE(a.texel != b.texel || a.opaque != b.opaque)
                        << "sprite " << first << " facing " << v << ": poses " << p << " and " << q << " alike";
                }
}

// Each boss is a figure of its own, and larger than a guard: half as tall again or as wide.
TEST(GeneratedFigures, BossesAreTheirOwnAndOutgrowTheGuard) {
#if BUILD_A
    const int bosses[] = {SPR_BOSS_W1, SPR_MORLUNE_W1, SPR_DECOY_W1, SPR_ARMOR_W1, SPR_VARGOTH_W1, SPR_VENOM_W1,
                          SPR_ONDRITH_W1, SPR_BULK_W1};
#else
    const int bosses[] = {SPR_DOVAR_W1, SPR_KRELL_W1, SPR_BRUTE_W1, SPR_REAVER_W1, SPR_HERALD_W1};
#endif
    const Silhouette guard = SilhouetteOf(SPR_GRD_W1_1);
    for (size_t i = 0; i < std::size(bosses); i++) {
        const Silhouette b = SilhouetteOf(bosses[i]);
        EXPECT_TRUE(b.h * 10 >= guard.h * 13 || b.w * 10 >= guard.w * 13)
            << "boss " << i << " is " << b.w << " by " << b.h << ", the guard " << guard.w << " by " << guard.h;
        for (size_t j = i + 1; j < std::size(bosses); j++)
            EXPECT_LE(Overlap(b, SilhouetteOf(bosses[j])), 0.80) << "bosses " << i << " and " << j;
    }
}

// breakIt edits a complete, valid content in place, and rule is the name that at least one of the
// resulting problems must carry.
struct BrokenContent {
    const char *name;
    std::function<void(SetContent &)> breakIt;
    const char *rule;
};

const BrokenContent kBroken[] = {
    {"a sprite too few", [](SetContent &c) { c.pages.sprites.pop_back(); }, "count"},
    {"a wall page too few", [](SetContent &c) { c.pages.walls.pop_back(); }, "count"},
    {"digitized sounds missing", [](SetContent &c) { c.pages.sounds.resize(10); }, "sound"},
    {"picture of odd width",
     [](SetContent &c) {
         // 12 by 8 pixels need 96 bytes, so the picture's data has the right length and the width
         // is what is wrong.
         Picture p{12, 8, std::vector<uint8_t>(96, 1)};
         c.chunks[STARTPICS + 1].data = EncodePicture(p);
         // Chunk 0 is the picture table with four bytes to a picture, so picture 1 has its width
         // at byte 4 and its height at byte 6.
         std::vector<uint8_t> &table = c.chunks[0].data;
         table[4] = 12;
         table[6] = 8;
     },
     "pictures"},
    {"picture missing", [](SetContent &c) { c.chunks[STARTPICS + 2].sparse = true; }, "pictures"},
    {"font without a cursor",
     [](SetContent &c) {
         // A font chunk starts with 2 bytes of height and 256 two-byte offsets, 514 bytes in all;
         // the widths follow. This sets the width of character 0x80, the cursor, to zero.
         c.chunks[CHUNK_FONT0].data[514 + 0x80] = 0;
     },
     "font"},
    {"font too tall", [](SetContent &c) { c.chunks[CHUNK_FONT1].data[0] = 20; }, "font"},
    {"demo of a missing map", [](SetContent &c) { c.chunks[CHUNK_DEMO0].data[0] = 40; }, "demo"},
    {"effect with a silent instrument",
     [](SetContent &c) {
         // The notes stay as they are, so the fault lies in the instrument alone; the next case
         // does the reverse.
         c.audio.adlib[3].instrument.mSus = 0;
         c.audio.adlib[3].instrument.cSus = 0;
     },
     "adlib"},
    {"effect without notes", [](SetContent &c) { c.audio.adlib[5].notes = {}; }, "adlib"},
    {"song on the effect voice", [](SetContent &c) { c.audio.music[2].insert(c.audio.music[2].begin(), {0xB0, 0x20, 0}); }, "music"},
#if BUILD_A
    {"article without an end",
     [](SetContent &c) {
         std::string t = "^P\nno end here\n";
         c.chunks[CHUNK_HELPART].data.assign(t.begin(), t.end());
     },
     "article"},
    {"article naming a missing picture",
     [](SetContent &c) {
         // This article does end with ^E, unlike the one before, which leaves the picture number
         // 400 as its fault.
         std::string t = "^P\n^G 10,10,400\ntext\n^E\n";
         c.chunks[CHUNK_HELPART].data.assign(t.begin(), t.end());
     },
     "article"},
#else
    {"palette beyond 6 bits", [](SetContent &c) { c.chunks[CHUNK_TITLEPALETTE].data[7] = 64; }, "palette"},
#endif
};

TEST(SetCheck, EachFileRuleCatchesContentThatBreaksIt) {
    for (const BrokenContent &b : kBroken) {
        // A fresh copy for each case, so one case's damage reaches neither the shared content nor
        // the next case.
        SetContent c = Content();
        b.breakIt(c);
        ScratchDir dir;
        WriteSet(EncodeSet(TestSet(), c));
        std::vector<Problem> problems = CheckHere();
        bool found = false;
        // One match is enough: a broken set may violate other rules too, and those extra problems
        // do not fail the case.
        for (const Problem &p : problems) found = found || p.rule == b.rule;
        EXPECT_TRUE(found) << b.name << ": expected rule " << b.rule << ", got\n" << Describe(problems);
    }
}

TEST(SetCheck, MissingFilesAreNamed) {
    ScratchDir dir;
    std::vector<SetFile> files = EncodeSet(TestSet(), Content());
    // rfind with position 0 can match only at the start of the name, so this leaves out the vswap
    // file and writes the others.
    for (const SetFile &f : files)
        if (f.name.rfind("vswap", 0) != 0) WriteBytes(f.name, f.bytes);
    std::vector<Problem> problems = CheckHere();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems[0].file, "vswap." + TestSet().name);
    EXPECT_EQ(problems[0].rule, "file");
}

}  // namespace
