// The screens between and after the levels: the level-completed tally with its bonuses, the
// special maps' flat bonus, the large letters, the victory totals, the end sequence of build B,
// the rating notice and the level banner. Every picture of the fixture is one solid colour, so
// a pixel tells which picture was drawn where.

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "game.h"
#include "in.h"
#include "inter.h"
#include "numbers.h"
#include "sd.h"
#include "us.h"
#include "video_fixture.h"

using videotest::GrSet;
using videotest::VideoMode;

namespace {

// Runs the between-level screens against a generated graphics file and checks single pixels of
// what they drew. The fixture builds that file, loads it, clears the game state and installs a
// step function as the intermission hook. The hook copies the screen buffer, then queues a key
// once its condition is met, so a screen waiting for input can finish. Tests set the globals
// `gamestate`, `mapon` and `LevelRatios`, call one screen, and look in the stored copies
// afterwards. The player record has to be reachable through `player_` before a screen runs its
// first step.
constexpr int GROUPCOLOUR = 150;  // picture PIC_LEVEL_GUY + i is colour 150 + i
// These have to stay clear of the run that starts at 150, or a pixel would no longer tell one
// picture from another.
constexpr int INSETCOLOUR = 200, RATINGCOLOUR = 201, GETREADYCOLOUR = 202;

constexpr int Colour(int picture) { return GROUPCOLOUR + picture - PIC_LEVEL_GUY; }
// Relies on the ten digit pictures being numbered in a row, so 9 is nine colours past 0.
constexpr int DigitColour(int d) { return Colour(PIC_LEVEL_NUM0 + d); }
// Takes a capital letter, as the offset is counted from 'A': 'C' gives the colour two past that of
// 'A'.
constexpr int LetterColour(char c) { return Colour(PIC_LEVEL_LETTER_A + (c - 'A')); }

// The colour is cut to a byte, so picture colours have to stay at or below 255.
mkdata::Picture Solid(int w, int h, int colour) {
    return {w, h, std::vector<uint8_t>(size_t(w) * size_t(h), uint8_t(colour))};
}

// The event is queued and SDL copies it, so the local may go out of scope. Nothing reacts until
// the screen under test next reads its input.
void PushKey(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

// What the player does at each step of a screen: nothing until `pressFrom` steps have passed,
// then a key at every step. Each step also keeps a copy of the screen.
struct Player {
    // Counted up before the key decision, so the first step is number 1.
    int steps = 0;
    // The default of 1 presses at the very first step. A value of 2 lets one step go by without a
    // key.
    int pressFrom = 1;
    // Takes precedence over `pressFrom`, which is then not looked at.
    bool (*pressWhen)() = nullptr;  // presses when this holds, if set
    // One copy of 320 * 200 bytes per step. Step n is at index n - 1.
    std::vector<std::vector<byte>> shots;
};
// The hook takes no arguments, so it finds the running test's record through this pointer. Tests
// start afresh by assigning `Player{}` to the same object, which keeps the pointer valid.
Player *player_;

// The copy is made before the key goes out, so a shot shows the screen as the player saw it when
// pressing.
void PlayerStep() {
    Player &p = *player_;
    p.steps++;
    const byte *pixels = static_cast<const byte *>(screenBuffer->pixels);
    // Reads the buffer as one block, which needs rows of exactly 320 bytes with no padding between
    // them.
    p.shots.emplace_back(pixels, pixels + 320 * 200);
    if (p.pressWhen ? p.pressWhen() : p.steps >= p.pressFrom) {
        // Press and release go out together, so no key is left held down for the next screen.
        PushKey(SDLK_RETURN, true);
        PushKey(SDLK_RETURN, false);
    }
}

// Gives each test a fresh graphics file, an 8-bit 320 x 200 mode and a clean game state. The
// pictures are solid, so a check depends on where a picture landed and not on its artwork.
class Inter : public ::testing::Test {
  protected:
    void SetUp() override {
        std::strcpy(graphext, "tst");
        mkdata::Font font;
        font.height = 6;
        // Each visible character is a full 4 x 6 block, so a letter sets exactly 24 pixels. The
        // test of the verification code counts on that number.
        for (int c = 33; c < 127; c++) {
            font.width[size_t(c)] = 4;
            font.glyph[size_t(c)] = std::vector<uint8_t>(4 * 6, 1);
        }
        set.chunks[STARTFONT] = {mkdata::EncodeFont(font)};
        for (int n = PIC_LEVEL_GUY; n <= PIC_VICTORY_WINNER; n++) {
            // Punctuation is half as wide as letters and digits. The expected positions after a
            // colon or an exclamation mark follow from these widths.
            const bool narrow = n == PIC_LEVEL_COLON || n == PIC_LEVEL_EXCLAIM || n == PIC_LEVEL_APOSTROPHE;
            const bool portrait = n == PIC_LEVEL_GUY || n == PIC_LEVEL_GUY2 || n == PIC_VICTORY_WINNER;
            set.SetPicture(n, Solid(portrait ? 104 : narrow ? 8 : 16, portrait ? 112 : 16, Colour(n)));
        }
        set.SetPicture(PIC_RATING, Solid(96, 80, RATINGCOLOUR));
        set.SetPicture(PIC_GETREADY, Solid(224, 48, GETREADYCOLOUR));
#if BUILD_A
        set.SetPicture(PIC_VICTORY_INSET, Solid(72, 8, INSETCOLOUR));
#else
        for (int k = 0; k < 4; k++) set.SetPicture(PIC_FINALE_FIRST + k, Solid(72, 112, 210 + k));
        for (int k = 0; k < 9; k++) {
            // Full-screen pictures in colours 1 to 9, so one pixel is enough to tell which end
            // screen is showing.
            set.SetPicture(SCREEN_ENDART_FIRST + k, Solid(320, 200, 1 + k));
            // 256 colours of three bytes each. The values differ per palette and reach 56 at most.
            set.chunks[size_t(CHUNK_ENDPALETTE_FIRST + k)] = {std::vector<uint8_t>(768, uint8_t(k * 7))};
        }
#endif
        // The order matters: the files have to exist before they are opened, and be open before
        // pictures and the font are loaded from them.
        videotest::WriteGraphics(set.Files());
        CAL_SetupGrFile();
        LoadLatchMem();
        CA_CacheGrChunk(STARTFONT);
        VL_ClearScreen(0);
        CombatReset();
        gamestate = gametype{};
        gamestate.lives = 3;
        // Far above the scores reached here, so no bonus can earn an extra life along the way.
        gamestate.nextlife = 1000000;
        std::memset(LevelRatios, 0, sizeof LevelRatios);
        // Set before the hook is installed, because the hook dereferences it without a check.
        player_ = &player;
        intermissionHook = PlayerStep;
        IN_Reset();
        IN_Startup();
    }
    void TearDown() override {
        // The hook goes first. The player record it writes to belongs to the fixture and is about
        // to be destroyed.
        intermissionHook = nullptr;
        IN_Reset();
        VH_Shutdown();
        CAL_ShutdownGrFile();
    }
    // Reads the live buffer, for code that draws and returns without waiting. Screens that wait
    // are checked through their copies with `Shot`.
    static byte At(int x, int y) { return VideoMode::BufferAt(x, y); }
    // Copies are stored row by row: (209, 81) is byte 81 * 320 + 209 = 26129.
    static byte Shot(const std::vector<byte> &shot, int x, int y) { return shot[size_t(y) * 320 + size_t(x)]; }

    // Declared first and so destroyed last, which keeps the directory in place while the other
    // members go.
    ScratchDir dir;
    VideoMode mode{320, 200, 8};
    GrSet set;
    Player player;
};

// ---------------------------------------------------------------------------------------------
// Large letters
// ---------------------------------------------------------------------------------------------

TEST_F(Inter, WriteSetsLargeLettersAndSkipsWhatItHasNoPictureFor) {
    // The screens load these pictures themselves, but `Write` is called directly here, so they
    // have to be in memory beforehand.
    for (int n = PIC_LEVEL_GUY; n <= PIC_VICTORY_WINNER; n++) CA_CacheGrChunk(n);
    const struct {
        const char *text;
        std::vector<std::pair<int, int>> at;  // (x, colour) along row 0
    } cases[] = {
        {"ab", {{0, LetterColour('A')}, {16, LetterColour('B')}}},
        {"Z9", {{0, LetterColour('Z')}, {16, DigitColour(9)}}},
        {"a b", {{0, LetterColour('A')}, {32, LetterColour('B')}}},
        {"!:'%", {{0, Colour(PIC_LEVEL_EXCLAIM)}, {8, Colour(PIC_LEVEL_COLON)},
                  {16, Colour(PIC_LEVEL_APOSTROPHE)}, {24, Colour(PIC_LEVEL_PERCENT)}}},
        {"a#;@[b", {{0, LetterColour('A')}, {16, LetterColour('B')}}},  // no pictures: skipped
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        VL_ClearScreen(0);
        Write(0, 0, c.text);
        // Looks one pixel inside each picture. The positions add up the widths: a space moves on
        // by 16, narrow marks by 8, and a character without a picture by nothing, so 'b' in
        // "a#;@[b" lands at 16.
        for (const auto &[x, colour] : c.at) EXPECT_EQ(At(x + 1, 1), colour) << x;
    }
    VL_ClearScreen(0);
    // The arguments count units of 8 pixels: column 2, row 3 is (16, 24). The second line starts
    // at y 24 + 16 = 40, again at x 16.
    Write(2, 3, "a\nb");  // a newline goes back to the column, 16 pixels down
    EXPECT_EQ(At(17, 25), LetterColour('A'));
    EXPECT_EQ(At(17, 41), LetterColour('B'));
}

TEST(ParTimes, TextOfEachEntry) {
    const struct {
        int episode, map;
        const char *text;
    } cases[] = {
#if BUILD_A
        {0, 0, "01:30"}, {0, 3, "03:30"}, {1, 5, "06:00"}, {5, 7, "08:30"}, {3, 3, "01:00"},
        {0, 8, "??:??"}, {2, 9, "??:??"},
#else
        {0, 0, "01:30"}, {0, 2, "02:45"}, {0, 6, "03:15"}, {0, 8, "04:45"}, {0, 4, "??:??"},
        {0, 14, "06:00"}, {0, 19, "??:??"},
#endif
    };
    for (const auto &c : cases) {
        // Five characters and the terminating zero.
        char text[6];
        ParTimeText(c.episode, c.map, text);
        EXPECT_STREQ(text, c.text) << c.episode << " " << c.map;
    }
}

// ---------------------------------------------------------------------------------------------
// Level completed
// ---------------------------------------------------------------------------------------------

// The first episode's map `map` just left after `playtime` tics with these counts.
void FinishLevel(int map, int32_t playtime, int16_t kills, int16_t killsmax, int16_t secrets, int16_t secretsmax,
                 int16_t treasures, int16_t treasuresmax) {
    mapon = map;
    gamestate.episode = 0;
    gamestate.levelon = int16_t(map);
    gamestate.playtime = playtime;
    gamestate.kills = kills;
    gamestate.killsmax = killsmax;
    gamestate.secrets = secrets;
    gamestate.secretsmax = secretsmax;
    gamestate.treasures = treasures;
    gamestate.treasuresmax = treasuresmax;
}

bool RatiosStored() { return LevelRatios[mapon].seconds != -1; }

struct TallyCase {
    const char *name;
    int map;
    int32_t playtime;  // tics
    int16_t kills, killsmax, secrets, secretsmax, treasures, treasuresmax;
    // What the level adds to the score, without the 1000 points the test starts from.
    int32_t points;
    LevelRatio stored;
    // These can differ from the play time: 7000 s would be 116:40, but the screen stops at 99:00
    // and 5940 s are stored.
    int minutes, seconds;  // shown
};

TEST_F(Inter, LevelCompletedTally) {
    // Par 1.5 minutes on the first map, 3.5 on the fourth (both builds).
    const TallyCase cases[] = {
        {"all at 100% in 60 s of a 90 s par", 0, 60 * 70, 5, 5, 2, 2, 7, 7, 30 * 500 + 30000, {100, 100, 100, 60}, 1, 0},
        {"0% over par", 0, 200 * 70, 0, 5, 0, 3, 0, 4, 0, {0, 0, 0, 200}, 3, 20},
        {"exactly at par: no time bonus", 0, 90 * 70, 1, 2, 1, 1, 0, 1, 10000, {50, 100, 0, 90}, 1, 30},
        {"nothing to find counts 0%", 3, 100 * 70, 0, 0, 0, 0, 0, 0, (210 - 100) * 500, {0, 0, 0, 100}, 1, 40},
        {"more than 99 minutes", 3, 7000 * 70, 3, 4, 1, 3, 2, 3, 0, {75, 33, 66, 5940}, 99, 0},
    };
    for (const TallyCase &c : cases) {
        SCOPED_TRACE(c.name);
        FinishLevel(c.map, c.playtime, c.kills, c.killsmax, c.secrets, c.secretsmax, c.treasures, c.treasuresmax);
        gamestate.score = 1000;
        LevelRatios[mapon] = {-1, -1, -1, -1};
        player = Player{};
        player.pressWhen = RatiosStored;
        LevelCompleted();

        EXPECT_EQ(gamestate.score, 1000 + c.points);
        EXPECT_EQ(LevelRatios[mapon].killratio, c.stored.killratio);
        EXPECT_EQ(LevelRatios[mapon].secretratio, c.stored.secretratio);
        EXPECT_EQ(LevelRatios[mapon].treasureratio, c.stored.treasureratio);
        EXPECT_EQ(LevelRatios[mapon].seconds, c.stored.seconds);
        // Every step of the counts ran: the three ratios and the time bonus, one by one.
        const int full = (c.stored.killratio >= 100) + (c.stored.secretratio >= 100) + (c.stored.treasureratio >= 100);
        const int timeleft = (c.points - 10000 * full) / 500;
        EXPECT_GE(player.steps, c.stored.killratio + c.stored.secretratio + c.stored.treasureratio + 3 +
                                    (timeleft ? timeleft + 1 : 0));

        const std::vector<byte> &last = player.shots.back();
        EXPECT_EQ(Shot(last, 209, 81), DigitColour(c.minutes / 10));
        EXPECT_EQ(Shot(last, 225, 81), DigitColour(c.minutes % 10));
        EXPECT_EQ(Shot(last, 249, 81), DigitColour(c.seconds / 10));
        EXPECT_EQ(Shot(last, 265, 81), DigitColour(c.seconds % 10));
        EXPECT_EQ(Shot(last, 209, 97), DigitColour(0));  // the par time "01:30" or "03:30"
        EXPECT_EQ(Shot(last, 225, 97), DigitColour(c.map == 0 ? 1 : 3));
        // The bonus ends at column 36 of row 7; the kill ratio at column 37 of row 14.
        char bonus[16];
        std::snprintf(bonus, sizeof bonus, "%d", c.points);
        const int digits = int(std::strlen(bonus));
        EXPECT_EQ(Shot(last, (36 - 2 * digits) * 8 + 1, 57), DigitColour(bonus[0] - '0'));
        EXPECT_EQ(Shot(last, 273, 57), DigitColour(bonus[digits - 1] - '0'));
        EXPECT_EQ(Shot(last, 281, 113), DigitColour(c.stored.killratio % 10));
        EXPECT_EQ(Shot(last, 113, 17), LetterColour('F'));  // "floor completed"
        EXPECT_TRUE(Shot(last, 1, 17) == Colour(PIC_LEVEL_GUY) || Shot(last, 1, 17) == Colour(PIC_LEVEL_GUY2));
    }
}

TEST_F(Inter, AKeySkipsTheCountButNotTheBonus) {
    mapon = 0;
    gamestate.playtime = 60 * 70;  // 30 s under par: 15000
    gamestate.kills = gamestate.killsmax = 4;
    gamestate.secrets = 1;
    gamestate.secretsmax = 2;
    gamestate.treasures = gamestate.treasuresmax = 3;
    gamestate.score = 0;
    // The first step passes without a key, so the count is under way when the press arrives.
    player.pressFrom = 2;  // during the time bonus count
    LevelCompleted();
    // The time bonus is paid in full although its count was cut short, plus 10000 each for kills
    // and treasures. Secrets stand at 50% and add nothing.
    EXPECT_EQ(gamestate.score, 15000 + 20000);
    // An uncut count would take well over 250 steps for these ratios alone.
    EXPECT_LT(player.steps, 10);
    EXPECT_EQ(LevelRatios[0].killratio, 100);
    EXPECT_EQ(LevelRatios[0].secretratio, 50);
    const std::vector<byte> &last = player.shots.back();
    // With the number ending at column 37, the digits of "100" start at columns 31, 33 and 35.
    // This pixel is in the middle one.
    EXPECT_EQ(Shot(last, 265, 113), DigitColour(0));  // "100" at once on the kill row
    EXPECT_EQ(Shot(last, 273, 129), DigitColour(5));  // "50" on the secret row
    EXPECT_EQ(Shot(last, 209, 57), DigitColour(3));   // "35000" at the bonus
}

// The number drawn in large digits that ends at column `end` of row `row`, or -1 if none.
int Shown(int end, int row) {
    int value = 0, scale = 1, digits = 0;
    for (int col = end - 2; col >= 0; col -= 2, scale *= 10, digits++) {
        const int c = VideoMode::BufferAt(col * 8 + 1, row * 8 + 1);
        if (c < DigitColour(0) || c > DigitColour(9)) break;
        value += (c - DigitColour(0)) * scale;
    }
    return digits ? value : -1;
}

// One effect as the tally started it: the clock, and the bonus, kill, secret and treasure
// numbers on the screen at that moment.
struct Heard {
    uint32_t ms;
    int sound;
    int shown[4];
    bool operator==(const Heard &o) const {
        return ms == o.ms && sound == o.sound && std::equal(shown, shown + 4, o.shown);
    }
};
std::ostream &operator<<(std::ostream &os, const Heard &h) {
    return os << "\n  " << h.ms << " ms: sound " << h.sound << " [" << h.shown[0] << " " << h.shown[1] << " "
              << h.shown[2] << " " << h.shown[3] << "]";
}

uint32_t tallyClock;
std::vector<Heard> heard;
uint32_t heardGeneration;

// The intermission's step: an effect just started is written down and ends there, so that each
// wait for an effect lasts one breath; once the ratios are stored the player presses a key.
void Listener() {
    if (alSound.load() && alGeneration.load() != heardGeneration) {
        heardGeneration = alGeneration.load();
        heard.push_back({tallyClock, int(SoundNumber.load()), {Shown(36, 7), Shown(37, 14), Shown(37, 16), Shown(37, 18)}});
    }
    alSound.store(nullptr);
    SoundPriority.store(0);
    if (LevelRatios[mapon].seconds != -1) {
        PushKey(SDLK_RETURN, true);
        PushKey(SDLK_RETURN, false);
    }
}

// The effects of the tally as its steps give them, with each effect lasting one breath of 5 ms:
// a tick on every 50th step of the time bonus and every 10th of a ratio, the done sound after
// the time bonus and after a ratio between 0 and 100, a pause of 240 ms before the full or zero
// sound, and a breath after each step of the secret ratio.
std::vector<Heard> TallyModel(int timeleft, int kr, int sr, int tr) {
    std::vector<Heard> out;
    uint32_t t = 0;
    int shown[4] = {0, -1, -1, -1};
    auto hear = [&](int sound) {
        out.push_back({t, sound, {shown[0], shown[1], shown[2], shown[3]}});
        t += 5;
    };
    if (timeleft) {
        for (int i = 0; i <= timeleft; i++) {
            shown[0] = i * 500;
            if (i % 50 == 0) hear(TALLYTICKSND);
        }
        hear(TALLYDONESND);
    }
    const int ratios[3] = {kr, sr, tr};
    for (int r = 0; r < 3; r++) {
        for (int i = 0; i <= ratios[r]; i++) {
            shown[r + 1] = i;
            if (i % 10 == 0) hear(TALLYTICKSND);
            if (r == 1) t += 5;
        }
        if (ratios[r] >= 100) {
            t += 240;
            shown[0] += 10000;
            hear(TALLYFULLSND);
        } else if (ratios[r] == 0) {
            t += 240;
            hear(TALLYZEROSND);
        } else {
            hear(TALLYDONESND);
        }
    }
    return out;
}

TEST_F(Inter, TheTallyTicksPausesAndEndsEachCountWithItsSound) {
    const int tally[] = {TALLYTICKSND, TALLYDONESND, TALLYZEROSND, TALLYFULLSND};
    // Each tally effect a one-note AdLib effect of the lowest priority.
    std::vector<uint32_t> starts(AUDIOCHUNKS + 1);
    for (size_t i = 0; i < starts.size(); i++) starts[i] = uint32_t(i) * (ADLIBHEADERSIZE + 1);
    uint32_t *oldStarts = audiostarts;
    byte **oldTable = SoundTable;
    audiostarts = starts.data();
    std::vector<std::vector<byte>> chunks;
    for (int sound : tally) {
        std::vector<byte> c(ADLIBHEADERSIZE + 1, 0);
        c[0] = 1;   // one note long
        c[13] = 1;  // a sustain level: a playable instrument
        chunks.push_back(c);
        audiosegs[ADLIBBASE + sound] = chunks.back().data();
    }
    SoundTable = &audiosegs[ADLIBBASE];
    SoundMode = SFX_ADLIB;
    DigiMode = DIGI_OFF;
    tallyClock = 500000;
    CLK_SetManual(&tallyClock);
    intermissionHook = Listener;

    const struct {
        const char *name;
        int map;
        int32_t seconds;
        int16_t kills, killsmax, secrets, secretsmax, treasures, treasuresmax;
        int timeleft, kr, sr, tr;
    } cases[] = {
        // Par 3.5 minutes: 110 s left, counted in 111 steps with ticks at 0, 50 and 100.
        {"time bonus, a part, all and none", 3, 100, 1, 5, 3, 3, 0, 4, 110, 20, 100, 0},
        {"over par, all, none to find and a third", 0, 200, 7, 7, 0, 0, 1, 3, 0, 100, 0, 33},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FinishLevel(c.map, c.seconds * 70, c.kills, c.killsmax, c.secrets, c.secretsmax, c.treasures, c.treasuresmax);
        LevelRatios[mapon] = {-1, -1, -1, -1};
        heard.clear();
        LevelCompleted();
        ASSERT_FALSE(heard.empty());
        const uint32_t first = heard.front().ms;
        for (Heard &h : heard) h.ms -= first;
        EXPECT_EQ(heard, TallyModel(c.timeleft, c.kr, c.sr, c.tr));
    }

    intermissionHook = PlayerStep;
    CLK_SetManual(nullptr);
    SoundMode = SFX_OFF;
    SoundTable = oldTable;
    for (int sound : tally) audiosegs[ADLIBBASE + sound] = nullptr;
    audiostarts = oldStarts;
    alSound.store(nullptr);
    SoundNumber.store(0);
    SoundPriority.store(0);
}

TEST_F(Inter, SpecialMapsShowACaptionAndAFlatBonus) {
    const struct {
        int map;
        int captionX;   // the first letter's column, or -1 without a caption
        char first;
    } cases[] = {
#if BUILD_A
        {8, 14, 'H'}, {9, 14, 'H'},
#else
        {4, 16, 'F'}, {9, 14, 'G'}, {15, 14, 'T'}, {17, 16, 'D'}, {18, 13, 'H'}, {19, 13, 'H'}, {20, -1, 0},
#endif
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.map);
        mapon = c.map;
        gamestate.score = 500;
        gamestate.playtime = 10;
        // A recognisable value, so a write to the first record would show.
        LevelRatios[0] = {7, 7, 7, 7};
        player = Player{};
        LevelCompleted();
        // The flat 15000 on top of 500. Neither the very short play time nor the ratios change it.
        EXPECT_EQ(gamestate.score, 15500);
        const std::vector<byte> &last = player.shots.back();
        if (c.captionX >= 0)
            EXPECT_EQ(Shot(last, c.captionX * 8 + 1, 33), LetterColour(c.first));
        else
            EXPECT_EQ(Shot(last, 113, 33), 127);
        EXPECT_EQ(Shot(last, 81, 129), DigitColour(1));  // "15000 bonus!"
        // In an ordinary tally this pixel belongs to the 'F' of "floor completed". Here the ground
        // colour has to show.
        EXPECT_EQ(Shot(last, 113, 17), 127);             // no tally labels
        EXPECT_EQ(LevelRatios[0].seconds, 7);  // nothing stored for a special map
    }
#if BUILD_B
    // Map 16 has an ordinary tally.
    mapon = 16;
    player = Player{};
    player.pressWhen = RatiosStored;
    // Marks the record as unwritten, so the key waits until the tally has stored its result.
    LevelRatios[16].seconds = -1;
    gamestate.playtime = 70 * 70;
    LevelCompleted();
    EXPECT_EQ(LevelRatios[16].seconds, 70);
#endif
}

// ---------------------------------------------------------------------------------------------
// Victory
// ---------------------------------------------------------------------------------------------

// The totals screen: the copy taken when it waits for the player.
const std::vector<byte> &TotalsShot(const Player &p) { return p.shots[BUILD_A ? 0 : 4]; }

// Times are added up over all records, and the ratios are averaged. Eight records of 100 s make
// 800 s, shown as 13:20. Both "99:99" cases add up to 6000 s, exactly 100 minutes, the first value
// that no longer fits.
TEST_F(Inter, VictoryTotalsAndAverages) {
    const struct {
        const char *name;
        int32_t seconds, kill, secret, treasure;  // of every stored record
        int digits[4];
    } cases[] = {
#if BUILD_A
        {"eight levels of 100 s: 13:20", 100, 75, 50, 99, {1, 3, 2, 0}},
        {"100 minutes or more show 99:99", 750, 100, 100, 100, {9, 9, 9, 9}},
#else
        {"twenty levels of 100 s: 33:20", 100, 70, 49, 14, {3, 3, 2, 0}},
        {"100 minutes or more show 99:99", 300, 100, 100, 100, {9, 9, 9, 9}},
#endif
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (LevelRatio &r : LevelRatios) r = {c.kill, c.secret, c.treasure, c.seconds};
        player = Player{};
        // At this difficulty build A shows no verification code, so the totals stand alone.
        gamestate.difficulty = 0;
        Victory();
        const std::vector<byte> &shot = TotalsShot(player);
        const int xs[4] = {113, 129, 153, 169};
        for (int i = 0; i < 4; i++) EXPECT_EQ(Shot(shot, xs[i] + 1, 65), DigitColour(c.digits[i])) << i;
        // Averages: the sums over 8 records (A) or 20 records divided by 14 (B), ending at column 30.
        const int n = LEVELRATIOS, divisor = BUILD_A ? 8 : 14;
        // In build B the divisor is smaller than the number of records, so averages can pass 100:
        // 70 * 20 / 14 = 100 and 100 * 20 / 14 = 142. The division cuts off any fraction.
        const int averages[3] = {c.kill * n / divisor, c.secret * n / divisor, c.treasure * n / divisor};
        const int rows[3] = {14, 16, 18};
        for (int i = 0; i < 3; i++) {
            // Units and tens alone are compared. The averages used here have at least two digits,
            // so both places hold a digit picture.
            EXPECT_EQ(Shot(shot, 28 * 8 + 1, rows[i] * 8 + 1), DigitColour(averages[i] % 10)) << i;
            EXPECT_EQ(Shot(shot, 26 * 8 + 1, rows[i] * 8 + 1), DigitColour(averages[i] / 10 % 10)) << i;
        }
        EXPECT_EQ(Shot(shot, 145, 17), LetterColour('Y'));  // "you win!"
        EXPECT_EQ(Shot(shot, 9, 5), Colour(PIC_VICTORY_WINNER));
    }
}

#if BUILD_A
TEST_F(Inter, VerificationCodeOnlyFromDifficulty2) {
    for (int difficulty = 0; difficulty < 4; difficulty++) {
        SCOPED_TRACE(difficulty);
        for (LevelRatio &r : LevelRatios) r = {50, 50, 50, 61};
        gamestate.difficulty = int16_t(difficulty);
        player = Player{};
        Victory();
        const std::vector<byte> &shot = TotalsShot(player);
        int coloured = 0;
        // Looks just below the 8-pixel-high inset picture, where the letters of the code stand.
        for (int y = 72; y < 80; y++)
            for (int x = 241; x < 280; x++) coloured += Shot(shot, x, y) == 71;
        EXPECT_EQ(Shot(shot, 245, 65) == INSETCOLOUR, difficulty >= 2);
        // Solid glyphs make the count exact: three letters of 4 x 6 pixels are 72.
        EXPECT_EQ(coloured, difficulty >= 2 ? 3 * 4 * 6 : 0);  // three letters in colour 71
    }
}

TEST(VictoryCode, ThreeCapitalsThatFollowEveryDigit) {
    const int base[4] = {1, 3, 2, 0};
    char code[4];
    VictoryCode(base, code);
    EXPECT_EQ(std::strlen(code), 3u);
    for (int i = 0; i < 3; i++) EXPECT_TRUE(code[i] >= 'A' && code[i] <= 'Z') << code;
    for (int d = 0; d < 4; d++) {
        int other[4] = {1, 3, 2, 0};
        // Moves one digit on by one, wrapping from 9 to 0, and leaves the other three alone. A
        // code that ignored any position would come out unchanged.
        other[d] = (other[d] + 1) % 10;
        char changed[4];
        VictoryCode(other, changed);
        EXPECT_STRNE(code, changed) << "digit " << d;
    }
}
#endif

#if BUILD_B
TEST_F(Inter, FinaleOpeningAndEndScreensInTurn) {
    // The default player presses at each step, so each pause takes one step and leaves one copy.
    player = Player{};
    Victory();
    // The four finale pictures on the dark-teal ground, one per pause.
    for (int k = 0; k < 4; k++) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Shot(player.shots[size_t(k)], 125, 45), 210 + k);
        EXPECT_EQ(Shot(player.shots[size_t(k)], 10, 10), 127);
    }
    // After the totals: screen 81, screen 83 with its two sets of closing lines, screens 84 to
    // 89 and finally 82.
    std::vector<int> screens;
    // Copies 0 to 3 are the finale pictures and 4 is the totals screen. The art has colour 1 for
    // screen 81 up to 9 for screen 89, so the values read as screen number minus 80.
    for (size_t i = 5; i < player.shots.size(); i++) screens.push_back(Shot(player.shots[i], 5, 5));
    EXPECT_EQ(screens, (std::vector<int>{1, 3, 3, 4, 5, 6, 7, 8, 9, 2}));
    // Copy 6 is the first of the two taken on screen 83, copy 7 the second.
    int lettered = 0;
    for (int y = 180; y < 200; y++)
        for (int x = 0; x < 320; x++) lettered += Shot(player.shots[6], x, y) == 208;
    EXPECT_GT(lettered, 0);  // the thanks, in colour 208
    EXPECT_EQ(Shot(player.shots[7], 0, 199), 0);  // the second lines on a black bar
}
#endif

// ---------------------------------------------------------------------------------------------
// Rating notice and the level banner
// ---------------------------------------------------------------------------------------------

TEST_F(Inter, RatingNoticeOnItsOwnGround) {
    RatingNotice();
    // Asserted, since the next line reads the first copy and needs it to exist.
    ASSERT_EQ(player.steps, 1);
    const std::vector<byte> &shot = player.shots[0];
    EXPECT_EQ(Shot(shot, 10, 10), 130);
    EXPECT_EQ(Shot(shot, 216, 110), RATINGCOLOUR);
    // The last pixel of a 96 x 80 picture placed at (216, 110): 216 + 95 = 311 and 110 + 79 = 189.
    EXPECT_EQ(Shot(shot, 311, 189), RATINGCOLOUR);
    EXPECT_EQ(Shot(shot, 215, 110), 130);
}

TEST_F(Inter, PreloadBarGrowsWithItsCount) {
    // The bar is placed from the window: x is 48 + 5, the width 224 - 10, and the first row 56 +
    // 48 - 3 = 101.
    WindowX = 48;
    WindowY = 56;
    WindowW = 224;
    WindowH = 48;
    // A ground colour the bar does not use, so drawing outside the groove can be noticed.
    VL_ClearScreen(9);
    // The groove runs from x 53, 214 wide, at y 101..102.
    const struct {
        unsigned current, total;
        int width;
    } cases[] = {{0, 10, 0}, {5, 10, 107}, {10, 10, 214}, {1, 214, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.current);
        EXPECT_EQ(PreloadUpdate(c.current, c.total), 0);
        for (int x = 53; x < 53 + 214; x++) {
            const bool lit = x < 53 + c.width;
            // The upper row is 50 with its last lit pixel in 55, and the lower row is 55
            // throughout. At 1 of 214 the single lit pixel is also the last one, so it is 55 in
            // both rows.
            EXPECT_EQ(At(x, 101), !lit ? 0 : x < 53 + c.width - 1 ? 50 : 55) << x;
            EXPECT_EQ(At(x, 102), lit ? 55 : 0) << x;
        }
        EXPECT_EQ(At(52, 101), 9);
        EXPECT_EQ(At(53 + 214, 101), 9);
    }
}

TEST_F(Inter, PreloadBannerBeforeALevel) {
    // The ground around the banner is expected in this colour.
    bordercol = 127;
    PreloadGraphics();
    ASSERT_EQ(player.steps, 1);
    const std::vector<byte> &shot = player.shots[0];
    // The banner's top left corner, with the ground starting one pixel further left.
    EXPECT_EQ(Shot(shot, 48, 56), GETREADYCOLOUR);  // (320 - 224) / 2, (200 - 88) / 2
    EXPECT_EQ(Shot(shot, 47, 56), 127);
    EXPECT_EQ(Shot(shot, 100, 101), 50);  // the full bar inside the banner
    EXPECT_EQ(Shot(shot, 100, 102), 55);
}

}  // namespace
