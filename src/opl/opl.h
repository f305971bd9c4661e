// The emulated YM3812 (OPL2) FM chip: initialised once, fed register writes, asked for samples.
#pragma once

// Creates `chips` emulated chips running at `clock` Hz that render at `rate` samples per second;
// returns 0 on success.
int YM3812Init(int chips, int clock, int rate);

// One register write to chip `chip`.
int YM3812Write(int chip, int reg, int value);

// Renders `frames` stereo frames of signed 16-bit samples (left, right) into `buffer`.
void YM3812UpdateOne(int chip, short *buffer, int frames);

// Releases the chips; YM3812Init may be called again afterwards.
void YM3812Shutdown();
