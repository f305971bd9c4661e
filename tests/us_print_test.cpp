// Centred printing in the text window.

#include <cstring>

#include "testutil.h"
#include "us.h"
#include "video_fixture.h"

namespace {

using videotest::GrSet;
using videotest::VideoMode;

class CentredPrint : public ::testing::Test {
  protected:
    void SetUp() override {
        std::strcpy(graphext, "tst");
        videotest::WriteGraphics(set.Files());  // font 0: 3 rows high, 'A' 2 columns wide
        CAL_SetupGrFile();
        CA_CacheGrChunk(STARTFONT);
        VL_ClearScreen(0);
        fontnumber = 0;
        fontcolor = 15;
        WindowX = 0;
        WindowW = 320;
        PrintY = 10;
    }
    void TearDown() override {
        VH_Shutdown();
        CAL_ShutdownGrFile();
    }
    // True if any pixel of the rectangle holds the text colour.
    static bool Inked(int x0, int y0, int x1, int y1) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (VideoMode::BufferAt(x, y) == 15) return true;
        return false;
    }
    ScratchDir dir;
    VideoMode mode{320, 200, 8};
    GrSet set;
};

TEST_F(CentredPrint, EveryLineIsCentredAndEmptyLinesTakeTheirHeight) {
    US_CPrint("A\n\nAA");
    EXPECT_EQ(PrintY, 10 + 3 * 3);
    EXPECT_TRUE(Inked(159, 10, 161, 13));   // "A": (320 - 2) / 2 = 159
    EXPECT_FALSE(Inked(0, 10, 159, 16));
    EXPECT_FALSE(Inked(161, 10, 320, 16));  // nothing on the empty line either
    EXPECT_TRUE(Inked(158, 16, 162, 19));   // "AA": (320 - 4) / 2 = 158
    EXPECT_FALSE(Inked(0, 16, 158, 19));
}

TEST_F(CentredPrint, ALineWiderThanTheWindowEndsTheProgram) {
    WindowW = 3;
    EXPECT_QUIT(US_CPrint("AA"), "US_CPrintLine\\(\\) - String exceeds width");
}

}  // namespace
