// Scripted players for the menu tests: keys pressed and released at times of the engine's
// clock, delivered as SDL events while the menus poll the (pretend) mouse.
#pragma once

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <vector>

#include "agent.h"
#include "ca.h"
#include "clock.h"
#include "draw.h"
#include "graphics_writer.h"
#include "in.h"
#include "menu.h"
#include "numbers.h"
#include "play.h"
#include "play_fixture.h"
#include "pm.h"
#include "testutil.h"
#include "us.h"
#include "vh.h"
#include "video_fixture.h"
#include "vl.h"

namespace menutest {

struct Event {
    uint32_t at;  // clock milliseconds
    int sym;
    bool down;
};

// The script is read each time the menus poll the mouse: every poll moves the clock on by one
// millisecond and gives the next event that is due. Events are at least two polls apart, so a
// press and its release are never taken in the same reading of the keys.
struct Script {
    std::vector<Event> events;
    size_t next = 0;
    int pollsSinceEvent = 2;
    uint32_t clock = 100000;
    int mouseButtons = 0;  // SDL masks
    int mx = -1, my = -1;  // the pointer; at the screen's centre until moved
    // Called at every poll with the clock as the polling routine read it, before the poll
    // moves it on: tests watch the screen through it as the clock runs.
    void (*onPoll)(uint32_t clock) = nullptr;

    // Each key pressed `gap` ms after the one before and held for `hold` ms.
    void Keys(std::initializer_list<int> syms, uint32_t gap = 400, uint32_t hold = 20) {
        uint32_t t = events.empty() ? clock : events.back().at;
        for (int sym : syms) {
            t += gap;
            events.push_back({t, sym, true});
            events.push_back({t + hold, sym, false});
        }
    }
    // Keys held together, released together.
    void Chord(std::initializer_list<int> syms, uint32_t gap = 400, uint32_t hold = 20) {
        uint32_t t = (events.empty() ? clock : events.back().at) + gap;
        for (int sym : syms) events.push_back({t, sym, true});
        for (int sym : syms) events.push_back({t + hold, sym, false});
    }
    // Every key of the script went down (the last releases may come after the menus are left).
    bool Done() const {
        size_t lastDown = 0;
        for (size_t i = 0; i < events.size(); i++)
            if (events[i].down) lastDown = i + 1;
        return next >= lastDown;
    }
};

inline Script *script;

inline void Push(int sym, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLKey(sym);
    SDL_PushEvent(&e);
}

inline Uint8 PolledMouse(int *x, int *y) {
    Script &s = *script;
    if (s.onPoll) s.onPoll(s.clock);
    s.clock++;
    if (++s.pollsSinceEvent >= 2 && s.next < s.events.size() && s.events[s.next].at <= s.clock) {
        // Events of the same moment (a chord) come together.
        const Event first = s.events[s.next];
        while (s.next < s.events.size() && s.events[s.next].at == first.at &&
               s.events[s.next].down == first.down) {
            Push(s.events[s.next].sym, s.events[s.next].down);
            s.next++;
        }
        s.pollsSinceEvent = 0;
    }
    if (s.mx < 0) {
        s.mx = int(screenWidth / 2);
        s.my = int(screenHeight / 2);
    }
    SDL_Event nothing{};
    nothing.type = SDL_USEREVENT;
    SDL_PushEvent(&nothing);  // an event wait always has something to take
    if (x) *x = s.mx;
    if (y) *y = s.my;
    return Uint8(s.mouseButtons);
}

inline void Warp(Uint16 x, Uint16 y) {
    script->mx = x;
    script->my = y;
}

inline const IN_DeviceReaders scriptedMouse{PolledMouse, Warp, 0, 0, nullptr, nullptr, nullptr};

// A font of `height` rows in which every printable character is a solid block of 2 columns
// (space 1 blank column) and character 0x80 a one-column bar.
inline mkdata::Font BlockFont(int height) {
    mkdata::Font font;
    font.height = height;
    for (int c = 33; c < 127; c++) {
        font.width[size_t(c)] = 2;
        font.glyph[size_t(c)] = std::vector<uint8_t>(size_t(2 * height), 1);
    }
    font.width[' '] = 1;
    font.glyph[' '] = std::vector<uint8_t>(size_t(height), 0);
    font.width[0x80] = 1;
    font.glyph[0x80] = std::vector<uint8_t>(size_t(height), 1);
    return font;
}

// A page file of 128 striped walls, empty sprites and one short sound, written as vswap.tst
// and opened; the world records, the renderer's tables and the view as a game finds them.
inline void StartPlayWorld() {
    std::strcpy(extension, "tst");
    playtest::WritePlainPageFile("vswap.tst");
    PM_Startup();
    WorldReset();
    CombatReset();
    BuildTables();
    NewViewSize(19);
}

// The screen, a graphics set with both fonts and the menu pictures, the input manager with the
// scripted player, and the menus as at start-up.
class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::strcpy(graphext, "tst");
        mkdata::Font font = BlockFont(8);
        set.chunks[STARTFONT] = {mkdata::EncodeFont(font)};
        set.chunks[STARTFONT + 1] = {mkdata::EncodeFont(font)};
        set.SetPicture(STARTPICS + 1, videotest::MakePicture(16, 8, 9));  // not a full screen here
        set.SetPicture(PIC_MENU_CURSOR1, videotest::MakePicture(24, 16, 5));
        set.SetPicture(PIC_MENU_CURSOR2, videotest::MakePicture(24, 16, 6));
        videotest::WriteGraphics(set.Files());
        CAL_SetupGrFile();
        CA_CacheGrChunk(STARTFONT);
        CA_CacheGrChunk(STARTFONT + 1);
        fontnumber = 1;

        s = Script{};
        script = &s;
        CLK_SetManual(&s.clock);
        IN_Reset();
        IN_SetDeviceReaders(&scriptedMouse);
        IN_Startup();
        GrabInput = true;
        SetDefaultControls();
        mouseenabled = true;
        joystickenabled = false;
        MenuEngineReset();
        ControlPanelReset();
        WindowX = 0;
        WindowY = 0;
        WindowW = 320;
        WindowH = 200;
    }
    void TearDown() override {
        IN_Reset();
        IN_SetDeviceReaders(nullptr);
        script = nullptr;
        VH_Shutdown();
        CAL_ShutdownGrFile();
    }
    // True if any pixel of the logical rectangle holds the colour.
    static bool Holds(int x0, int y0, int x1, int y1, int colour) {
        for (int y = y0; y < y1; y++)
            for (int x = x0; x < x1; x++)
                if (videotest::VideoMode::BufferAt(x, y) == colour) return true;
        return false;
    }

    ScratchDir dir;
    videotest::VideoMode mode{320, 200, 8};
    videotest::GrSet set;
    Script s;
};

}  // namespace menutest
