#pragma once

#include <cstdint>

#include "core/printf_format.h"

// The columns first .. end - 1 of a stored row hold all its pixels that
// differ from the picture's colour key, its first stored pixel; first >= end
// when it has none.
struct OpaqueSpan {
    int32_t first, end;
};

// A 24-bit uncompressed BMP read whole; rows stay as stored (bottom first,
// blue-green-red, padded to stride).
struct Image {
    int32_t width;
    int32_t height;
    int32_t stride;
    uint8_t* file_data;
    uint8_t* pixels;
    // One a stored row for the pictures drawn colour-keyed, so that their
    // keyed margins can be passed over; null for the others.
    const OpaqueSpan* opaque_spans = nullptr;
};

constexpr int PATH_BUFFER_SIZE = 100;

// Reads the picture whole, in one read. A file that is not a readable,
// uncompressed, bottom-up 24-bit BMP whose pixels all lie inside it ends
// the program with a message naming it.
Image* LoadImage(const char* path);

// LoadImage with the picture's opaque spans.
Image* LoadKeyedImage(const char* path);

// Writes the opaque span of each of the picture's stored rows into spans.
void FindOpaqueSpans(const Image& image, OpaqueSpan* spans);

// Bounded printf-style formatting into a caller's buffer of PATH_BUFFER_SIZE bytes.
void FormatPath(char* buffer, const char* format, ...) PRINTF_FORMAT(2, 3);
