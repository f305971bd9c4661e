// The browser build's mixer: the calls of SDL_mixer 1.2 that the sound manager makes, over SDL's
// audio callback, since the browser's SDL_mixer lacks the music hook and the channel groups.
// Channels play chunks already in the device's format (16-bit stereo); the music hook fills the
// block first and every playing channel is added on top, scaled by its volume and panning, with
// clipping. The callback allocates nothing.

#include "SDL_mixer.h"

#include <emscripten.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

// Sounds enter as chunks, either converted from a WAV by Mix_LoadWAV_RW or wrapped in place by
// Mix_QuickLoad_RAW, and Mix_PlayChannelTimed attaches a chunk to an entry of the channel table.
// SDL then calls Callback for each block of output, which advances the playing channels through
// their samples and retires the finished ones. The table, the two hooks and the frame counter are
// shared between that callback and the calling code, so starting, stopping and freeing sounds
// happen under SDL_LockAudio. Mix_OpenAudio has to come first: it sets up the channels and records
// the device rate that WAV conversion depends on.
constexpr int MAXCHANNELS = 32;

struct channel_t {
    // Null while idle; kept during play so that a further pass can rewind to the chunk's start.
    Mix_Chunk *chunk;
    const Uint8 *samples;  // the next bytes to play
    Uint32 left;           // bytes still to play
    int loops;             // further passes after this one (-1: for ever)
    Uint32 started;        // SDL_GetTicks at the start, for the oldest of a group
    Uint32 expire;         // SDL_GetTicks when it stops (0: never)
    int volume;            // 0..MIX_MAX_VOLUME
    int tag;               // group, -1 for none
    int panleft, panright; // 0..255 each; 255 both is no panning
};

bool opened;
// Its freq is the rate Mix_LoadWAV_RW converts to, so a chunk loaded under one rate plays at the
// wrong pitch under another.
SDL_AudioSpec obtained;  // the format the device was opened with
channel_t channels[MAXCHANNELS];
int numchannels;
// Channels below this index are passed over when a sound asks for any free channel; they can still
// be played by number.
int reserved;
void (*finished)(int);
void (*musichook)(void *, Uint8 *, int);
void *musicarg;
uint64_t framesmixed;  // stereo frames handed to the device since the audio was opened

// Volume and group tag are left alone, so they outlast the sound; both are set where a channel
// comes into use.
void ResetChannel(channel_t &c) {
    c.chunk = nullptr;
    c.samples = nullptr;
    c.left = 0;
    c.loops = 0;
    c.panleft = c.panright = 255;
}

bool Playing(const channel_t &c) { return c.left > 0 || c.loops != 0; }

// A channel that stops tells the sound manager, as the library does; its panning goes with it.
void DonePlaying(int which) {
    // Resetting first means the hook already finds the channel idle. The hook runs inside the
    // audio callback or with the audio lock held.
    ResetChannel(channels[which]);
    if (finished) finished(which);
}

int16_t Clip(int32_t v) { return int16_t(v < -32768 ? -32768 : v > 32767 ? 32767 : v); }

void MixChannel(channel_t &c, int16_t *out, int frames) {
    // Channel and chunk volume multiply to a gain of 0..128: a channel at 64 with a chunk at 128
    // gives 64.
    const int32_t gainleft = c.volume * (c.chunk ? c.chunk->volume : MIX_MAX_VOLUME) / MIX_MAX_VOLUME;
    // Full scale is 128 * 255 = 32640. With gain 64 and panleft 255, l is 16320, so a sample of
    // 1000 adds 500. The largest product, 32768 * 32640, still fits in 32 bits.
    const int32_t l = gainleft * c.panleft, r = gainleft * c.panright;  // of 128 * 255
    int done = 0;
    while (done < frames && c.left >= 4) {
        // Frames to mix in this round: whichever ends first, the current pass or the block.
        const int n = int(c.left / 4) < frames - done ? int(c.left / 4) : frames - done;
        const int16_t *src = reinterpret_cast<const int16_t *>(c.samples);
        for (int i = 0; i < n; i++) {
            int16_t *o = out + 2 * (done + i);
            o[0] = Clip(o[0] + src[2 * i] * l / (MIX_MAX_VOLUME * 255));
            o[1] = Clip(o[1] + src[2 * i + 1] * r / (MIX_MAX_VOLUME * 255));
        }
        done += n;
        c.samples += 4 * n;
        c.left -= 4 * Uint32(n);
        // Rewinding inside the loop joins passes without a gap. A 100-frame chunk with loops 1 in
        // a 256-frame block mixes frames 0 to 99, rewinds, mixes 100 to 199, and leaves the last
        // 56 as they were. A loops of -1 is never counted down.
        if (c.left < 4 && c.loops != 0 && c.chunk) {
            if (c.loops > 0) c.loops--;
            c.samples = c.chunk->abuf;
            c.left = c.chunk->alen;
        }
    }
    // Fewer than 4 bytes is no whole stereo frame. A 10-byte chunk plays two frames and drops the
    // last 2 bytes, which would otherwise keep the channel counted as playing.
    if (c.left < 4) c.left = 0;
}

void Callback(void *, Uint8 *stream, int len) {
    // Channels add to what the block holds, so it must start as silence even when no music hook is
    // set.
    std::memset(stream, 0, size_t(len));
    if (musichook) musichook(musicarg, stream, len);
    const int frames = len / 4;
    const Uint32 now = SDL_GetTicks();
    int16_t *out = reinterpret_cast<int16_t *>(stream);
    for (int i = 0; i < numchannels; i++) {
        channel_t &c = channels[i];
        if (!Playing(c)) continue;
        // The signed difference survives the wrap of the millisecond counter: with expire at
        // 0xFFFFFFF0 and now at 5 it is 21, so the time is up. Expiry is tested once per block, so
        // a sound can overrun by up to a block.
        if (c.expire && int32_t(now - c.expire) >= 0) {
            DonePlaying(i);
            continue;
        }
        MixChannel(c, out, frames);
        if (!Playing(c)) DonePlaying(i);
    }
    framesmixed += uint64_t(frames);
}

bool Valid(int which) { return which >= 0 && which < numchannels; }

// Little-endian fields of a RIFF header.
uint32_t U32(const Uint8 *p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }
uint16_t U16(const Uint8 *p) { return uint16_t(p[0] | p[1] << 8); }

// One sample of a PCM frame as signed 16 bits.
int16_t PcmSample(const Uint8 *frame, int bits, int index) {
    // 8-bit WAV samples are unsigned around 128: 0 becomes -32768, 128 becomes 0 and 255 becomes
    // 32512.
    if (bits == 8) return int16_t((int(frame[index]) - 128) << 8);
    return int16_t(U16(frame + 2 * index));
}

}  // namespace

extern "C" {

int Mix_OpenAudio(int frequency, Uint16 format, int chans, int chunksize) {
    // A second open succeeds but changes nothing; the first call's rate and block size stay.
    if (opened) return 0;
    if (format != AUDIO_S16LSB || chans != 2) {
        SDL_SetError("the browser mixer plays 16-bit stereo only");
        return -1;
    }
    SDL_AudioSpec want{};
    want.freq = frequency;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    // The browser takes a power of two of at least 128 frames.
    int samples = 128;
    while (samples < chunksize && samples < 32768) samples *= 2;
    // A chunksize of 1000 gives 1024. The cap of 32768 keeps the value within 16 bits.
    want.samples = Uint16(samples);
    want.callback = Callback;
    // Passing obtained lets SDL hand back a format other than the one asked for, hence the check
    // that follows.
    if (SDL_OpenAudio(&want, &obtained) < 0) return -1;
    if (obtained.format != AUDIO_S16LSB || obtained.channels != 2) {
        SDL_CloseAudio();
        SDL_SetError("the browser gave no 16-bit stereo output");
        return -1;
    }
    // SDL opens the device paused, so the callback does not run over this setup before
    // SDL_PauseAudio(0).
    numchannels = 8;
    reserved = 0;
    for (channel_t &c : channels) {
        ResetChannel(c);
        c.volume = MIX_MAX_VOLUME;
        c.tag = -1;
    }
    finished = nullptr;
    musichook = nullptr;
    framesmixed = 0;
    opened = true;
    SDL_PauseAudio(0);
    return 0;
}

void Mix_CloseAudio(void) {
    if (!opened) return;
    SDL_CloseAudio();
    opened = false;
    // With no channels left, Valid refuses every number and the channel loops find nothing.
    numchannels = 0;
}

int Mix_QuerySpec(int *frequency, Uint16 *format, int *chans) {
    if (!opened) return 0;
    if (frequency) *frequency = obtained.freq;
    if (format) *format = obtained.format;
    if (chans) *chans = obtained.channels;
    return 1;
}

// A negative count only asks for the current number. Shrinking stops the sounds on the dropped
// channels and reports them to the finished hook; growing leaves the sounds already playing
// untouched.
int Mix_AllocateChannels(int numchans) {
    if (numchans < 0) return numchannels;
    if (numchans > MAXCHANNELS) numchans = MAXCHANNELS;
    SDL_LockAudio();
    for (int i = numchans; i < numchannels; i++)
        if (Playing(channels[i])) DonePlaying(i);
    for (int i = numchannels; i < numchans; i++) {
        ResetChannel(channels[i]);
        channels[i].volume = MIX_MAX_VOLUME;
        channels[i].tag = -1;
    }
    numchannels = numchans;
    SDL_UnlockAudio();
    return numchannels;
}

int Mix_ReserveChannels(int num) {
    reserved = num < 0 ? 0 : num > numchannels ? numchannels : num;
    return reserved;
}

// Both ends are included, numbers out of range are skipped, and the result is how many channels
// were tagged.
int Mix_GroupChannels(int from, int to, int tag) {
    int n = 0;
    for (int i = from; i <= to; i++)
        if (Valid(i)) {
            channels[i].tag = tag;
            n++;
        }
    return n;
}

// Gives the lowest idle channel of the group, or -1. A tag of -1 matches every channel, and
// reserved channels are not excluded here.
int Mix_GroupAvailable(int tag) {
    for (int i = 0; i < numchannels; i++)
        if ((tag == -1 || channels[i].tag == tag) && !Playing(channels[i])) return i;
    return -1;
}

int Mix_GroupOldest(int tag) {
    int oldest = -1;
    // Start times are compared by signed difference, as for expiry, so the order holds across a
    // counter wrap; on a tie the lower channel wins.
    for (int i = 0; i < numchannels; i++)
        if ((tag == -1 || channels[i].tag == tag) && Playing(channels[i]) &&
            (oldest == -1 || int32_t(channels[i].started - channels[oldest].started) < 0))
            oldest = i;
    return oldest;
}

// Returns the volume before the call, and a negative volume only reads it. For channel -1 the
// result is the average of the previous volumes, rounded down. A change is heard from the next
// block mixed.
int Mix_Volume(int which, int volume) {
    if (which == -1) {
        if (!numchannels) return 0;
        int sum = 0;
        for (int i = 0; i < numchannels; i++) sum += Mix_Volume(i, volume);
        return sum / numchannels;
    }
    if (!Valid(which)) return 0;
    const int previous = channels[which].volume;
    if (volume >= 0) channels[which].volume = volume > MIX_MAX_VOLUME ? MIX_MAX_VOLUME : volume;
    return previous;
}

// Returns 0 on failure, unlike the calls that return -1. Panning is lost when a sound stops,
// including one that Mix_PlayChannelTimed cuts off, so for a busy channel set it after starting
// the new sound.
int Mix_SetPanning(int which, Uint8 left, Uint8 right) {
    if (!Valid(which)) {
        SDL_SetError("Invalid channel number");
        return 0;
    }
    channels[which].panleft = left;
    channels[which].panright = right;
    return 1;
}

// A RIFF WAVE of 8- or 16-bit PCM, mono or stereo, at any rate, turned into the device's format.
Mix_Chunk *Mix_LoadWAV_RW(SDL_RWops *src, int freesrc) {
    if (!src) return nullptr;
    Mix_Chunk *chunk = nullptr;
    // Reads the memory range directly rather than through the stream's read calls, so src must
    // come from SDL_RWFromMem below.
    const Uint8 *data = src->hidden.mem.base;
    const size_t size = src->hidden.mem.stop >= data ? size_t(src->hidden.mem.stop - data) : 0;
    int rate = 0, chans = 0, bits = 0;
    const Uint8 *pcm = nullptr;
    uint32_t pcmbytes = 0;
    if (size >= 12 && !std::memcmp(data, "RIFF", 4) && !std::memcmp(data + 8, "WAVE", 4)) {
        for (size_t at = 12; at + 8 <= size;) {
            const uint32_t length = U32(data + at + 4);
            const size_t body = at + 8;
            // Compared by subtraction so that a huge length cannot overflow; the loop condition
            // already ensures body is not past size.
            if (length > size - body) break;
            // Format tag 1 is plain PCM. Any other tag leaves chans at 0, and the file is refused
            // below.
            if (!std::memcmp(data + at, "fmt ", 4) && length >= 16 && U16(data + body) == 1) {
                chans = U16(data + body + 2);
                rate = int(U32(data + body + 4));
                bits = U16(data + body + 14);
            } else if (!std::memcmp(data + at, "data", 4)) {
                pcm = data + body;
                pcmbytes = length;
            }
            // RIFF chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14.
            at = body + length + (length & 1);
        }
    }
    if (!pcm || rate <= 0 || (chans != 1 && chans != 2) || (bits != 8 && bits != 16) || !opened) {
        SDL_SetError("Unrecognized sound file type");
    } else {
        const uint32_t framebytes = uint32_t(chans * bits / 8);
        const uint32_t inframes = pcmbytes / framebytes;
        // 100 frames at 22050 Hz become 200 at 44100 Hz. The product is taken in 64 bits because
        // it soon exceeds 32.
        const uint32_t outframes = uint32_t(uint64_t(inframes) * uint64_t(obtained.freq) / uint64_t(rate));
        chunk = static_cast<Mix_Chunk *>(std::malloc(sizeof(Mix_Chunk)));
        // At least 4 bytes are requested, so a null result means failure even for an empty sound.
        int16_t *out = static_cast<int16_t *>(std::malloc(outframes ? 4 * size_t(outframes) : 4));
        if (!chunk || !out) {
            std::free(chunk);
            std::free(out);
            SDL_SetError("Out of memory");
            chunk = nullptr;
        } else {
            for (uint32_t i = 0; i < outframes; i++) {
                // Takes the source frame at or before each output time, without interpolation: at
                // 22050 to 44100 Hz, output frame 5 reads source frame 2. Rounding down keeps the
                // index below inframes.
                const uint32_t from = uint32_t(uint64_t(i) * uint64_t(rate) / uint64_t(obtained.freq));
                const Uint8 *frame = pcm + size_t(from) * framebytes;
                out[2 * i] = PcmSample(frame, bits, 0);
                // For mono, chans - 1 is 0, so both sides get the same sample.
                out[2 * i + 1] = PcmSample(frame, bits, chans - 1);
            }
            chunk->allocated = 1;
            chunk->abuf = reinterpret_cast<Uint8 *>(out);
            chunk->alen = 4 * outframes;
            chunk->volume = MIX_MAX_VOLUME;
        }
    }
    // The stream is released on failure too, so a caller passing freesrc must not touch it again.
    if (freesrc) SDL_FreeRW(src);
    return chunk;
}

// The samples are not copied: mem stays the caller's, must outlive the chunk, and must already be
// in the device's format.
Mix_Chunk *Mix_QuickLoad_RAW(Uint8 *mem, Uint32 len) {
    Mix_Chunk *chunk = static_cast<Mix_Chunk *>(std::malloc(sizeof(Mix_Chunk)));
    if (!chunk) {
        SDL_SetError("Out of memory");
        return nullptr;
    }
    chunk->allocated = 0;
    chunk->abuf = mem;
    chunk->alen = len;
    chunk->volume = MIX_MAX_VOLUME;
    return chunk;
}

void Mix_FreeChunk(Mix_Chunk *chunk) {
    if (!chunk) return;
    // Channels still playing it stop without a word, as in the library.
    SDL_LockAudio();
    // Channels must let go of the chunk under the lock before it is freed, or the callback could
    // read released samples.
    for (int i = 0; i < numchannels; i++)
        if (channels[i].chunk == chunk) ResetChannel(channels[i]);
    SDL_UnlockAudio();
    if (chunk->allocated) std::free(chunk->abuf);
    std::free(chunk);
}

// Channel -1 picks the first idle one from reserved upwards. A busy channel named by number is cut
// off, and the finished hook hears of the old sound before the new one starts. Returns the channel
// used, or -1.
int Mix_PlayChannelTimed(int which, Mix_Chunk *chunk, int loops, int ticks) {
    if (!chunk) {
        SDL_SetError("Tried to play a NULL chunk");
        return -1;
    }
    SDL_LockAudio();
    if (which == -1) {
        for (int i = reserved; i < numchannels; i++)
            if (!Playing(channels[i])) {
                which = i;
                break;
            }
        if (which == -1) {
            SDL_UnlockAudio();
            SDL_SetError("No free channels available");
            return -1;
        }
    } else if (!Valid(which)) {
        SDL_UnlockAudio();
        SDL_SetError("Invalid channel number");
        return -1;
    } else if (Playing(channels[which])) {
        DonePlaying(which);
    }
    channel_t &c = channels[which];
    const Uint32 now = SDL_GetTicks();
    c.chunk = chunk;
    c.samples = chunk->abuf;
    c.left = chunk->alen;
    // Counts the passes after the first, so 2 plays the sound three times.
    c.loops = loops;
    c.started = now;
    c.expire = ticks > 0 ? now + Uint32(ticks) : 0;
    SDL_UnlockAudio();
    return which;
}

// Channel -1 halts all. The finished hook is called for each channel that was playing, and the
// result is 0 even for an unknown number.
int Mix_HaltChannel(int which) {
    SDL_LockAudio();
    for (int i = 0; i < numchannels; i++)
        if ((which == -1 || which == i) && Playing(channels[i])) DonePlaying(i);
    SDL_UnlockAudio();
    return 0;
}

// Channel -1 gives the number of playing channels; a number out of range counts as not playing.
int Mix_Playing(int which) {
    if (which == -1) {
        int n = 0;
        for (int i = 0; i < numchannels; i++) n += Playing(channels[i]) ? 1 : 0;
        return n;
    }
    return Valid(which) && Playing(channels[which]) ? 1 : 0;
}

void Mix_ChannelFinished(void (*channel_finished)(int)) {
    SDL_LockAudio();
    finished = channel_finished;
    SDL_UnlockAudio();
}

void Mix_HookMusic(void (*mix_func)(void *, Uint8 *, int), void *arg) {
    // Function and argument change together under the lock, so the callback cannot pair a new
    // function with the old argument.
    SDL_LockAudio();
    musichook = mix_func;
    musicarg = arg;
    SDL_UnlockAudio();
}

// Memory reads for Mix_LoadWAV_RW: the browser's own SDL keeps its streams out of reach.
SDL_RWops *SDL_RWFromMem(void *mem, int size) {
    if (!mem || size < 0) return nullptr;
    // The zeroed struct has null read and seek pointers, so the stream serves only code that looks
    // at hidden.mem.
    SDL_RWops *rw = static_cast<SDL_RWops *>(std::calloc(1, sizeof(SDL_RWops)));
    if (!rw) return nullptr;
    rw->hidden.mem.base = rw->hidden.mem.here = static_cast<Uint8 *>(mem);
    // One past the last byte, so stop minus base is the size.
    rw->hidden.mem.stop = static_cast<Uint8 *>(mem) + size;
    return rw;
}

// Frees only the struct; the memory it pointed at stays the caller's.
void SDL_FreeRW(SDL_RWops *rw) { std::free(rw); }

// Stereo frames the callback has produced since the audio was opened: the page measures the
// device's rate by it.
EMSCRIPTEN_KEEPALIVE double talvorn_audio_frames(void) { return double(framesmixed); }
EMSCRIPTEN_KEEPALIVE int talvorn_audio_rate(void) { return opened ? obtained.freq : 0; }

}  // extern "C"
