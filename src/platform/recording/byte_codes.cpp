/*
 * Writes and reads the number codes a recording is made of, each Take function undoing the Put
 * function of its name.
 */
#include "platform/recording/byte_codes.h"

void PutVarint(std::vector<uint8_t>& out, uint64_t value)
{
    while (value >= 0x80) {
        // Low seven bits first, the top bit telling that more follow: 300 becomes 0xAC 0x02.
        out.push_back((uint8_t)(value | 0x80));
        value >>= 7;
    }
    out.push_back((uint8_t)value);
}

void PutZigzag(std::vector<uint8_t>& out, int64_t value)
{
    // The sign moves to the lowest bit: 0, -1, 1, -2 become 0, 1, 2, 3.
    PutVarint(out, ((uint64_t)value << 1) ^ (uint64_t)(value >> 63));
}

void PutFixed(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; i++)
        out.push_back((uint8_t)(value >> (8 * i)));
}

uint64_t TakeVarint(ByteReader& in)
{
    uint64_t value = 0;
    // Ten bytes at most, with shifts 0 to 63.
    for (int shift = 0; shift < 64; shift += 7) {
        if (in.at == in.end)
            break;
        const uint8_t byte = *in.at++;
        value |= (uint64_t)(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0)
            return value;
    }
    in.failed = true;
    return 0;
}

int64_t TakeZigzag(ByteReader& in)
{
    const uint64_t coded = TakeVarint(in);
    return (int64_t)((coded >> 1) ^ (0 - (coded & 1)));
}

uint64_t TakeFixed(ByteReader& in, int bytes)
{
    if (in.end - in.at < bytes) {
        in.failed = true;
        return 0;
    }
    uint64_t value = 0;
    for (int i = 0; i < bytes; i++)
        value |= (uint64_t)*in.at++ << (8 * i);
    return value;
}
