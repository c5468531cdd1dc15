#pragma once

#include <cstddef>
#include <cstdint>

// CRC-32 as zlib and PNG have it (reflected, polynomial 0xEDB88320); a
// running value is passed back in to extend it over more bytes.
uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t running = 0);

// FNV-1a, 64 bits: the frames' hash, cheap enough for every frame.
uint64_t Fnv1a64(const void* bytes, size_t size);
