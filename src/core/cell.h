#pragma once

#include <cstdint>

// One console character cell, laid out like the Windows CHAR_INFO record.
struct Cell {
    uint8_t character;   // code page 437
    uint8_t spare;
    uint16_t attribute;  // foreground bits 0-3 (1 blue, 2 green, 4 red, 8 bright), background bits 4-7
};
static_assert(sizeof(Cell) == 4);

inline bool operator==(Cell a, Cell b)
{
    return a.character == b.character && a.spare == b.spare && a.attribute == b.attribute;
}
