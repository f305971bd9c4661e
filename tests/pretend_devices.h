// A pretend mouse and joystick for the input tests: the state a test sets, and the readers the
// input manager takes in place of SDL's.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace devicetest {

struct Devices {
    Uint8 mouse = 0;  // SDL masks: 1 left, 2 middle, 4 right
    int mx = 0, my = 0;
    int warps = 0;  // times the pointer was put somewhere
    uint32_t joyButtons = 0;
    Sint16 axis[2] = {0, 0};
    Uint8 hat = 0;
};
inline Devices devices;

inline Uint8 Mouse(int *x, int *y) {
    if (x) *x = devices.mx;
    if (y) *y = devices.my;
    return devices.mouse;
}
inline void Warp(Uint16 x, Uint16 y) {
    devices.mx = x;
    devices.my = y;
    devices.warps++;
}
inline Uint8 JoyButton(int j) { return (devices.joyButtons >> j) & 1; }
inline Sint16 JoyAxis(int a) { return a < 2 ? devices.axis[a] : 0; }
inline Uint8 JoyHat(int) { return devices.hat; }

}  // namespace devicetest
