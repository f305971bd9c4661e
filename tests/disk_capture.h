// What the mixer plays, captured with SDL's disk audio driver for the tests that listen to a
// whole mix: the driver in place for the capture's life, the capture's length as it grows, the
// samples read back, the power of one frequency in them, and a sound placed to the left.
#pragma once

#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "sd_testutil.h"

namespace sdtest {

// Sends the device's output to the file at `path` (44100 Hz, 16-bit, stereo) from the next
// start of the sound manager; the driver that was there comes back when the object goes.
class DiskCapture {
  public:
    explicit DiskCapture(std::string path) : path_(std::move(path)) {
        CloseAudioCompletely();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        const char *was = getenv("SDL_AUDIODRIVER");
        previous_ = was ? was : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
    }
    ~DiskCapture() {
        if (previous_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", previous_.c_str(), 1);
        unsetenv("SDL_DISKAUDIOFILE");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        ResetParameters();
    }
    DiskCapture(const DiskCapture &) = delete;
    DiskCapture &operator=(const DiskCapture &) = delete;

    // The frames the device has played so far.
    long Frames() const {
        struct stat st;
        return stat(path_.c_str(), &st) == 0 ? long(st.st_size / 4) : 0;
    }
    // Waits until the device has played `frames` frames (the driver writes as fast as it can).
    void WaitFor(long frames) const {
        while (Frames() < frames) std::this_thread::yield();
    }
    // The capture as left and right samples in turn; with TALVORN_CAPTURE_OUT set to a file name
    // the raw capture is kept there too.
    std::vector<short> Samples() const {
        const Bytes bytes = ReadBytes(path_);
        std::vector<short> pcm(bytes.size() / 2);
        for (size_t i = 0; i < pcm.size(); i++) pcm[i] = short(bytes[2 * i] | (bytes[2 * i + 1] << 8));
        if (const char *keep = getenv("TALVORN_CAPTURE_OUT")) {
            std::error_code ec;
            std::filesystem::copy_file(path_, keep, std::filesystem::copy_options::overwrite_existing, ec);
        }
        return pcm;
    }

  private:
    std::string path_;
    std::string previous_;
};

// Mean power of one frequency in channel `ch` over frames [from, to) of a capture: a quarter of
// the squared amplitude of a steady tone, whatever the window's length.
inline double Goertzel(const std::vector<short> &pcm, int ch, long from, long to, double hz) {
    const double w = 2 * std::numbers::pi * hz / kDeviceRate, k = 2 * std::cos(w);
    double s1 = 0, s2 = 0;
    for (long f = from; f < to; f++) {
        const double s = pcm[size_t(2 * f + ch)] + k * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double n = double(to - from);
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / (n * n);
}

// Plays the sound three tiles to the left of a view facing east; returns the frames the device
// had played just before.
inline long PlayThreeTilesLeft(const DiskCapture &capture, int sound) {
    viewx = viewy = TileCentre(32);  // facing east: the north is on the left
    viewcos = TILEUNIT;
    viewsin = 0;
    const long before = capture.Frames();
    PlaySoundLocGlobal(sound, viewx, viewy - 3 * TILEUNIT);
    return before;
}

}  // namespace sdtest
