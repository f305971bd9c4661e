// The title loop on a graphics set that lacks its title pictures and palette.

#include <gtest/gtest.h>

#include <cstring>

#include "ca.h"
#include "in.h"
#include "menu_script.h"
#include "testmaps.h"
#include "testutil.h"
#include "video_fixture.h"

namespace {

using namespace videotest;

TEST(TitleLoop, MissingTitleChunksStillLeadToTheControlPanel) {
    ScratchDir dir;
    GrSet set;  // title palette, title and credits pictures are all sparse
    // The fixture's full-screen picture would be build B's menu bottom bar: keep it small.
    set.SetPicture(STARTPICS + 1, MakePicture(16, 8, 9));
    WriteGraphics(set.Files());
    EXPECT_EXIT(
        {
            VideoMode mode(320, 200, 8);
            std::strcpy(graphext, "tst");
            CAL_SetupGrFile();
            testmaps::SilentAudio audio;
            // A key ends the rating notice, another the title; in the main menu Escape asks to quit,
            // and Y answers.
            static menutest::Script s;
            menutest::script = &s;
            s.Keys({SDLK_SPACE, SDLK_SPACE, SDLK_ESCAPE, SDLK_y});
            CLK_SetManual(&s.clock);
            IN_SetDeviceReaders(&menutest::scriptedMouse);
            IN_Startup();
            GrabInput = true;
            mouseenabled = true;
            DemoLoop();
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
