// Sounds placed in the world: the panning steps from a source's position relative to the view,
// positioned digitized sounds that follow the view while they play, and the silent game.

#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "numbers.h"
#include "sd_testutil.h"

namespace {

using namespace sdtest;

constexpr fixed T = TILEUNIT;

// The view at the centre of tile (32, 32) facing east (cos 1, sin 0) or north (cos 0, sin 1).
void View(int32_t cos, int32_t sin) {
    viewx = TileCentre(32);
    viewy = TileCentre(32);
    viewcos = cos;
    viewsin = sin;
}

struct LocCase {
    const char *name;
    int32_t cos, sin;
    fixed dx, dy;  // from the view
    int left, right;
};
void PrintTo(const LocCase &c, std::ostream *os) { *os << c.name; }

class SoundLocTest : public ::testing::TestWithParam<LocCase> {};

TEST_P(SoundLocTest, StepsFromTheTables) {
    const LocCase &c = GetParam();
    View(c.cos, c.sin);
    SetSoundLoc(viewx + c.dx, viewy + c.dy);
    EXPECT_EQ(leftchannel, c.left);
    EXPECT_EQ(rightchannel, c.right);
}

INSTANTIATE_TEST_SUITE_P(
    Places, SoundLocTest,
    ::testing::Values(LocCase{"AtTheView", T, 0, 0, 0, 0, 0},
                      LocCase{"FarAhead", T, 0, 20 * T, 0, 8, 8},
                      LocCase{"FarBehind", T, 0, -20 * T, 0, 8, 8},
                      // Facing east, the south (y grows) is on the right.
                      LocCase{"RightOfEast", T, 0, 0, 3 * T, 7, 0},
                      LocCase{"LeftOfEast", T, 0, 0, -3 * T, 0, 7},
                      LocCase{"WestIsLeftFacingNorth", 0, T, -3 * T, 0, 0, 7},
                      LocCase{"AheadLeft", T, 0, 2 * T, -2 * T, 0, 4},
                      LocCase{"BehindMirrorsAhead", T, 0, -2 * T, -2 * T, 0, 4},
                      LocCase{"BehindRoundsDown", T, 0, -2 * T - 1, 0, 2, 1},  // row 3, not 2
                      LocCase{"FarLeftClampsToColumn0", T, 0, 0, -20 * T, 8, 8},
                      LocCase{"FarRightClampsToColumn29", T, 0, 0, 20 * T, 8, 8},
                      LocCase{"JustRightClampsTo14", T, 0, 0, 15 * T, 8, 8}),
    [](const auto &info) { return std::string(info.param.name); });

class PlacedSoundTest : public SoundFixture {
  protected:
    void SetUp() override {
        std::vector<Bytes> pagelist;
        std::vector<TestPageFile::Sound> sounds;
        for (int i = 0; i < 4; i++) {
            sounds.push_back({int(pagelist.size()), 7042});
            pagelist.push_back(Bytes(4096, 200));
            pagelist.push_back(Bytes(7042 - 4096, 60));
        }
        UsePages(pagelist, sounds);
        aw::AudioSet set = EmptySet();
        set.adlib.resize(SOUNDCOUNT);
        set.adlib[NOUSESND] = TestEffect(1, {0x40, 0x41});
        Start(set);
        InitDigiMap();
        SD_SetDigiDevice(DIGI_MIXER);
        SD_SetSoundMode(SFX_ADLIB);
        CA_LoadAllSounds();
        View(T, 0);
    }
};

TEST_F(PlacedSoundTest, ADigitizedSoundIsFollowedUntilItsChannelFinishes) {
    const fixed gx = viewx, gy = viewy - 3 * T;  // three tiles to the left
    PlaySoundLocGlobal(GUARDALERTSND, gx, gy);
    int channel = -1;
    for (int c = 0; c < MIXER_CHANNELS; c++)
        if (channelSoundPos[c].inuse.load()) channel = c;
    ASSERT_GE(channel, 2);
    EXPECT_EQ(channelSoundPos[channel].gx, gx);
    EXPECT_EQ(channelSoundPos[channel].gy, gy);
    EXPECT_EQ(LeftPosition, 0);  // the position was taken by that one sound
    EXPECT_FALSE(nextsoundpos);

    View(0, T);  // the player turns north: the source now lies three tiles ahead
    leftchannel = rightchannel = 99;
    UpdateSoundLoc();
    EXPECT_EQ(leftchannel, lefttable[3][15]);
    EXPECT_EQ(rightchannel, righttable[3][15]);

    Mix_HaltChannel(channel);  // the mixer reports it finished
    EXPECT_EQ(channelSoundPos[channel].inuse.load(), 0);
    leftchannel = rightchannel = 99;
    UpdateSoundLoc();
    EXPECT_EQ(leftchannel, 99);  // no longer touched
}

TEST_F(PlacedSoundTest, TileSoundsComeFromTheTileCentreAndEffectsAreNotPlaced) {
    PlaySoundLocTile(DOOROPENSND, 30, 32);
    int placed = 0;
    for (int c = 0; c < MIXER_CHANNELS; c++)
        if (channelSoundPos[c].inuse.load()) {
            placed++;
            EXPECT_EQ(channelSoundPos[c].gx, TileCentre(30));
            EXPECT_EQ(channelSoundPos[c].gy, TileCentre(32));
        }
    EXPECT_EQ(placed, 1);
    SD_StopDigitized();

    PlaySoundLocGlobal(NOUSESND, viewx, viewy);  // an AdLib effect: heard, not placed
    EXPECT_EQ(SD_SoundPlaying(), NOUSESND);
    for (int c = 0; c < MIXER_CHANNELS; c++) EXPECT_EQ(channelSoundPos[c].inuse.load(), 0);
}

// Without an audio device the manager does not start and every call is silent and harmless.
TEST(SilentGame, WithoutADeviceEverythingIsQuiet) {
    ScratchDir dir;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    const std::string previous = getenv("SDL_AUDIODRIVER") ? getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "nosuchdriver", 1);
    aw::AudioSet set = EmptySet();
    set.adlib.resize(SOUNDCOUNT);
    set.adlib[NOUSESND] = TestEffect(1, {0x40});
    set.pc.resize(SOUNDCOUNT);
    set.pc[NOUSESND] = {1, {1}};
    set.pc[GUARDALERTSND] = {1, {1}};
    set.music = {{{0xA1, 1, 1}}};
    OpenAudioSet(set);

    testing::internal::CaptureStderr();
    SD_Startup();
    fflush(stdout);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Unable to open audio: "),
              std::string::npos);
    EXPECT_FALSE(SD_Started);
    InitDigiMap();  // nothing to map, and no end of the program
    EXPECT_FALSE(AdLibPresent);
    EXPECT_FALSE(SoundBlasterPresent);

    EXPECT_TRUE(SD_SetSoundMode(SFX_ADLIB));
    EXPECT_EQ(SoundMode, SFX_PC);
    EXPECT_FALSE(SD_SetMusicMode(MUS_ADLIB));
    SD_SetDigiDevice(DIGI_MIXER);
    EXPECT_EQ(DigiMode, DIGI_OFF);
    CA_LoadAllSounds();
    EXPECT_EQ(SD_PlaySound(NOUSESND), 0);
    PlaySoundLocGlobal(GUARDALERTSND, 0, 0);
    UpdateSoundLoc();
    SD_WaitSoundDone();
    SD_StartMusic(MUSICBASE);
    EXPECT_FALSE(SD_MusicPlaying());
    EXPECT_EQ(SD_MusicOff(), 0);
    SD_StopSound();
    SD_Shutdown();

    SD_SetSoundMode(SFX_OFF);
    CAL_ShutdownAudioFile();
    if (previous.empty())
        unsetenv("SDL_AUDIODRIVER");
    else
        setenv("SDL_AUDIODRIVER", previous.c_str(), 1);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace
