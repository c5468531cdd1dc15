/*
 * Computes the two checksums byte by byte, the CRC through a table built at compile time.
 */
#include "platform/recording/checksums.h"

#include <array>

static constexpr std::array<uint32_t, 256> CRC_TABLE = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t n = 0; n < 256; n++) {
        uint32_t c = n;
        for (int k = 0; k < 8; k++)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}();

uint32_t Crc32(const uint8_t* bytes, size_t size, uint32_t running)
{
    // Undoes the final inversion of an earlier call, so that passing the CRC of A while adding B
    // gives the CRC of A followed by B.
    uint32_t c = ~running;
    for (size_t i = 0; i < size; i++)
        c = CRC_TABLE[(c ^ bytes[i]) & 0xFF] ^ (c >> 8);
    return ~c;
}

uint64_t Fnv1a64(const void* bytes, size_t size)
{
    const uint8_t* at = (const uint8_t*)bytes;
    uint64_t hash = 14695981039346656037ull;
    for (size_t i = 0; i < size; i++)
        hash = (hash ^ at[i]) * 1099511628211ull;
    return hash;
}
