#pragma once

#include <cstdint>

// The classic console palette, indexed by the 4-bit attribute colour. The
// colour table generator assumes exactly these values and the terminal
// backend shows exactly these values.
struct PaletteColor {
    uint8_t red, green, blue;
};

constexpr PaletteColor CONSOLE_PALETTE[16] = {
    {0, 0, 0},       {0, 0, 128},     {0, 128, 0},     {0, 128, 128},
    {128, 0, 0},     {128, 0, 128},   {128, 128, 0},   {192, 192, 192},
    {128, 128, 128}, {0, 0, 255},     {0, 255, 0},     {0, 255, 255},
    {255, 0, 0},     {255, 0, 255},   {255, 255, 0},   {255, 255, 255},
};
