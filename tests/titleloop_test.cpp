// The title loop on a graphics set that lacks its title pictures and palette.

#include <gtest/gtest.h>

#include <cstring>

#include "ca.h"
#include "clock.h"
#include "in.h"
#include "testutil.h"
#include "video_fixture.h"

namespace {

using namespace videotest;

// A mouse clicked once the title has started waiting for input: down at its second look, up
// again at the next, which an event in the queue lets the wait for the release come to.
Uint8 ClickAfterFirstLook(int *x, int *y) {
    static int looks;
    if (x) *x = 0;
    if (y) *y = 0;
    if (++looks != 2) return 0;
    SDL_Event wake{};
    wake.type = SDL_USEREVENT;
    SDL_PushEvent(&wake);
    return SDL_BUTTON(1);
}
const IN_DeviceReaders clickingMouse = {ClickAfterFirstLook, nullptr, 0, 0, nullptr, nullptr, nullptr};

TEST(TitleLoop, MissingTitleChunksStillLeadToTheControlPanel) {
    ScratchDir dir;
    GrSet set;  // title palette, title and credits pictures are all sparse
    WriteGraphics(set.Files());
    EXPECT_EXIT(
        {
            static uint32_t clockMs;
            CLK_SetManual(&clockMs);
            dup2(2, 1);
            VideoMode mode(320, 200, 8);
            std::strcpy(graphext, "tst");
            CAL_SetupGrFile();
            IN_Startup();
            IN_SetDeviceReaders(&clickingMouse);
            DemoLoop();  // the click at the title leads to the control panel, whose stand-in quits
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
