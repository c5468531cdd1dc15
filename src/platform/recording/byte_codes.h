#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The recording's number codes: unsigned LEB128 varints, zigzag for signed
// values (small either way, small in bytes), and fixed little-endian words.
void PutVarint(std::vector<uint8_t>& out, uint64_t value);
void PutZigzag(std::vector<uint8_t>& out, int64_t value);
void PutFixed(std::vector<uint8_t>& out, uint64_t value, int bytes);

// Reads from a span; a read past its end, or a varint longer than 64 bits,
// sets `failed` and gives 0, so that a caller checks once after a series.
struct ByteReader {
    const uint8_t* at = nullptr;
    const uint8_t* end = nullptr;
    bool failed = false;
};

uint64_t TakeVarint(ByteReader& in);
int64_t TakeZigzag(ByteReader& in);
uint64_t TakeFixed(ByteReader& in, int bytes);
inline bool AtEnd(const ByteReader& in)
{
    return in.at == in.end;
}

// The difference a - b and its inverse, wrapping at 64 bits, so that no
// value a damaged file holds can overflow.
inline int64_t Difference(int64_t a, int64_t b)
{
    return (int64_t)((uint64_t)a - (uint64_t)b);
}
inline int64_t Offset(int64_t base, int64_t difference)
{
    return (int64_t)((uint64_t)base + (uint64_t)difference);
}
