#pragma once

#include <cstdint>

#include "core/printf_format.h"

// A 24-bit uncompressed BMP read whole; rows stay as stored (bottom first,
// blue-green-red, padded to stride).
struct Image {
    int32_t width;
    int32_t height;
    int32_t stride;
    uint8_t* file_data;
    uint8_t* pixels;
};

constexpr int PATH_BUFFER_SIZE = 100;

// Reads the picture whole, in one read. A file that is not a readable,
// uncompressed, bottom-up 24-bit BMP whose pixels all lie inside it ends
// the program with a message naming it.
Image* LoadImage(const char* path);

// Bounded printf-style formatting into a caller's buffer of PATH_BUFFER_SIZE bytes.
void FormatPath(char* buffer, const char* format, ...) PRINTF_FORMAT(2, 3);
