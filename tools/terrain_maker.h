#pragma once

#include <cstdint>
#include <vector>

#include "canvas.h"

constexpr int TERRAIN_SIZE = 2048;

// The height byte of the sample configuration's water surface (12 units).
constexpr int WATER_HEIGHT = 48;

// Start of the player in texels, and how far around it the land stays dry.
constexpr int START_TEXEL = 1024;
constexpr int DRY_START_RADIUS = 64;

// Height bytes, row r and column c at r * TERRAIN_SIZE + c; the picture's
// rows are world x and its columns world y. Quick heights are coarser.
std::vector<uint8_t> MakeTerrainHeights(uint32_t seed, bool quick);

Canvas HeightMapPicture(const std::vector<uint8_t>& heights);
Canvas ColorMapPicture(const std::vector<uint8_t>& heights, uint32_t seed);
