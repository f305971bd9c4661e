// Patterns of state records shared by the bosses of both builds. Each macro defines the records
// of one phase for the boss prefix p; W is the first walking frame, S the aim frame.
#pragma once

#include "act2.h"

// Chase cycle of four frames, 10 + 3, 8, 10 + 3, 8 tics; the short states hold without thinking.
#define CHASE_STATES(p, W, think)                                                                  \
    extern statestruct s_##p##chase1s, s_##p##chase2, s_##p##chase3, s_##p##chase3s, s_##p##chase4; \
    statestruct s_##p##stand = {0, W, 0, T_Stand, nullptr, &s_##p##stand};                         \
    statestruct s_##p##chase1 = {0, W, 10, think, nullptr, &s_##p##chase1s};                       \
    statestruct s_##p##chase1s = {0, W, 3, nullptr, nullptr, &s_##p##chase2};                      \
    statestruct s_##p##chase2 = {0, W + 1, 8, think, nullptr, &s_##p##chase3};                     \
    statestruct s_##p##chase3 = {0, W + 2, 10, think, nullptr, &s_##p##chase3s};                   \
    statestruct s_##p##chase3s = {0, W + 2, 3, nullptr, nullptr, &s_##p##chase4};                  \
    statestruct s_##p##chase4 = {0, W + 3, 8, think, nullptr, &s_##p##chase1};

// A chain-gun burst of six shots from the two firing frames after the aim frame S, which is held
// 30 tics before and 10 after.
#define GUNNER_BURST(p, S)                                                                          \
    extern statestruct s_##p##shoot2, s_##p##shoot3, s_##p##shoot4, s_##p##shoot5, s_##p##shoot6,   \
        s_##p##shoot7, s_##p##shoot8;                                                               \
    statestruct s_##p##shoot1 = {0, S, 30, nullptr, nullptr, &s_##p##shoot2};                       \
    statestruct s_##p##shoot2 = {0, S + 1, 10, nullptr, T_Shoot, &s_##p##shoot3};                   \
    statestruct s_##p##shoot3 = {0, S + 2, 10, nullptr, T_Shoot, &s_##p##shoot4};                   \
    statestruct s_##p##shoot4 = {0, S + 1, 10, nullptr, T_Shoot, &s_##p##shoot5};                   \
    statestruct s_##p##shoot5 = {0, S + 2, 10, nullptr, T_Shoot, &s_##p##shoot6};                   \
    statestruct s_##p##shoot6 = {0, S + 1, 10, nullptr, T_Shoot, &s_##p##shoot7};                   \
    statestruct s_##p##shoot7 = {0, S + 2, 10, nullptr, T_Shoot, &s_##p##shoot8};                   \
    statestruct s_##p##shoot8 = {0, S, 10, nullptr, nullptr, &s_##p##chase1};
