#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A square picture of an icon: size x size pixels, row 0 at the top, each
// 0xAARRGGBB with straight (not premultiplied) alpha.
struct IconImage {
    int32_t size;
    std::vector<uint32_t> pixels;
};

// The bytes of a Windows .ico file holding the pictures as 32-bit bitmaps
// with their alpha and the 1-bit mask older readers take instead.
std::string IcoFile(const std::vector<IconImage>& images);
