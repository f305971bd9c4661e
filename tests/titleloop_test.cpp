// The title loop on a graphics set that lacks its title pictures and palette.

#include <gtest/gtest.h>

#include <cstring>

#include "ca.h"
#include "in.h"
#include "testutil.h"
#include "video_fixture.h"

namespace {

using namespace videotest;

TEST(TitleLoop, MissingTitleChunksStillLeadToTheControlPanel) {
    ScratchDir dir;
    GrSet set;  // title palette, title and credits pictures are all sparse
    WriteGraphics(set.Files());
    EXPECT_EXIT(
        {
            VideoMode mode(320, 200, 8);
            std::strcpy(graphext, "tst");
            CAL_SetupGrFile();
            IN_Startup();
            DemoLoop();  // the stand-in control panel quits as its quit entry would
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
