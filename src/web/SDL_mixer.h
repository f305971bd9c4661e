// The part of the SDL_mixer 1.2 interface the sound manager calls, for the browser build, where
// our own small mixer (web_mixer.cpp) stands in for the library over SDL's audio callback.
#pragma once

#include <SDL.h>

#ifdef __cplusplus
extern "C" {
#endif

#define MIX_MAX_VOLUME 128
#define MIX_DEFAULT_FORMAT AUDIO_S16LSB

// A sound in the device's format: `alen` bytes of interleaved 16-bit stereo at `abuf`.
typedef struct Mix_Chunk {
    int allocated;  // the mixer owns abuf and frees it with the chunk
    Uint8 *abuf;
    Uint32 alen;
    Uint8 volume;   // 0..MIX_MAX_VOLUME
} Mix_Chunk;

int Mix_OpenAudio(int frequency, Uint16 format, int channels, int chunksize);
void Mix_CloseAudio(void);
int Mix_QuerySpec(int *frequency, Uint16 *format, int *channels);
int Mix_AllocateChannels(int numchans);
int Mix_ReserveChannels(int num);
int Mix_GroupChannels(int from, int to, int tag);
int Mix_GroupAvailable(int tag);
int Mix_GroupOldest(int tag);
int Mix_Volume(int channel, int volume);
int Mix_SetPanning(int channel, Uint8 left, Uint8 right);
Mix_Chunk *Mix_LoadWAV_RW(SDL_RWops *src, int freesrc);
Mix_Chunk *Mix_QuickLoad_RAW(Uint8 *mem, Uint32 len);
void Mix_FreeChunk(Mix_Chunk *chunk);
int Mix_PlayChannelTimed(int channel, Mix_Chunk *chunk, int loops, int ticks);
int Mix_HaltChannel(int channel);
int Mix_Playing(int channel);
void Mix_ChannelFinished(void (*channel_finished)(int channel));
void Mix_HookMusic(void (*mix_func)(void *udata, Uint8 *stream, int len), void *arg);
#define Mix_GetError SDL_GetError

#ifdef __cplusplus
}
#endif
