// The configuration file: one record of fixed layout with the high scores, the sound modes, the
// controls, the view size and the mouse sensitivity, kept between runs. ReadConfig and
// WriteConfig are declared with the game flow (game.h).
#pragma once

#include <cstddef>
#include <cstdint>

constexpr int CONFIGSIZE = 724;
constexpr uint16_t CONFIGTAG = 0xFEFA;

// Forgets the sound modes the configuration brought (start-up state): the next write takes the
// modes as they are.
void CFG_ForgetSoundModes();
