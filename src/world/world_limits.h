#pragma once

#include <cstdint>

// The sizes the world's tables are made for.
constexpr int TERRAIN_SIZE = 2048;
constexpr int32_t OBJECT_CAPACITY = 1000000;

// Sets of slots, one bit a slot.
constexpr int32_t SLOTS_PER_WORD = 64;
constexpr int32_t SLOT_WORDS = (OBJECT_CAPACITY + SLOTS_PER_WORD - 1) / SLOTS_PER_WORD;
