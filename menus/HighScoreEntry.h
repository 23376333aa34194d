#pragma once
// One row of the high-score table, stored in the score file exactly as laid
// out here: 21 name bytes, 3 bytes of padding, a 32-bit score.

#include <cstdint>

struct HighScoreEntry
{
    char name[21];
    uint8_t padding[3];
    uint32_t score;
};
static_assert(sizeof(HighScoreEntry) == 28, "a score file row is 28 bytes");
