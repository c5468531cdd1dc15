#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "color.h"

struct Pixel24 {
    uint8_t blue, green, red;
};

inline bool operator==(Pixel24 a, Pixel24 b)
{
    return a.blue == b.blue && a.green == b.green && a.red == b.red;
}

// A picture being made, row 0 at the top (the BMP file stores it bottom up).
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Pixel24> pixels;
};

// The sprites' transparent colour; painted figures never use it.
constexpr Pixel24 TRANSPARENT_KEY = {255, 0, 255};

Canvas MakeCanvas(int width, int height, Pixel24 fill);
Pixel24& At(Canvas& canvas, int x, int y);
Pixel24 ToPixel(Rgb color);

// Paints a figure pixel: a colour that happens to equal the key is nudged off it.
void PutFigurePixel(Canvas& canvas, int x, int y, Rgb color);

// 24-bit uncompressed, bottom-up, 54-byte header; false when it cannot be written.
bool WriteBmp(const std::string& path, const Canvas& canvas);

// Reads back a file in that format; false when the file is not one.
bool ReadBmp(const std::string& path, Canvas& canvas);
