#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "world/image.h"

// Builds test pictures in memory: 24-bit bottom-up BMP files with the
// 54-byte header, and Image records without a file.

struct Bgr {
    uint8_t blue, green, red;
};

// The colour of pixel (column, stored row); stored row 0 is the bottom.
using PixelFunction = std::function<Bgr(int32_t column, int32_t row)>;

inline void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; i++)
        bytes[at + i] = (uint8_t)(value >> (8 * i));
}

inline void PutU16(std::vector<uint8_t>& bytes, size_t at, uint16_t value)
{
    bytes[at] = (uint8_t)value;
    bytes[at + 1] = (uint8_t)(value >> 8);
}

// Padding bytes are 0xAB, so that a reader that skips them can be told.
inline std::vector<uint8_t> StoredRows(int32_t width, int32_t height, const PixelFunction& pixel)
{
    const size_t stride = ((size_t)width * 3 + 3) / 4 * 4;
    std::vector<uint8_t> rows(stride * (size_t)height, 0xAB);
    for (int32_t row = 0; row < height; row++)
        for (int32_t column = 0; column < width; column++) {
            const Bgr p = pixel(column, row);
            uint8_t* at = &rows[(size_t)row * stride + 3 * (size_t)column];
            at[0] = p.blue;
            at[1] = p.green;
            at[2] = p.red;
        }
    return rows;
}

inline std::vector<uint8_t> MakeBmp(int32_t width, int32_t height, const PixelFunction& pixel)
{
    const std::vector<uint8_t> rows = StoredRows(width, height, pixel);
    std::vector<uint8_t> bytes(54 + rows.size(), 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutU32(bytes, 2, (uint32_t)(54 + rows.size()));
    PutU32(bytes, 10, 54);
    PutU32(bytes, 14, 40);
    PutU32(bytes, 18, (uint32_t)width);
    PutU32(bytes, 22, (uint32_t)height);
    PutU16(bytes, 26, 1);
    PutU16(bytes, 28, 24);
    PutU32(bytes, 34, (uint32_t)rows.size());
    std::copy(rows.begin(), rows.end(), bytes.begin() + 54);
    return bytes;
}

inline PixelFunction Solid(Bgr color)
{
    return [color](int32_t, int32_t) { return color; };
}

inline void WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write((const char*)bytes.data(), (std::streamsize)bytes.size());
}

// Pictures live for the whole process in the game; the tests keep the
// ones they load reachable in the same way, through a list never freed.
inline Image* KeepImage(Image* image)
{
    static auto* kept = new std::vector<Image*>;
    kept->push_back(image);
    return image;
}

// An Image as LoadImage would describe it, over rows kept by the caller.
inline Image ImageOver(std::vector<uint8_t>& rows, int32_t width, int32_t height)
{
    return Image{width, height, (width * 3 + 3) / 4 * 4, rows.data(), rows.data()};
}
