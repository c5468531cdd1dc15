#include "world/image.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "core/printable.h"
#include "platform/platform.h"

// The file header (14 bytes) and the smallest info header that has the
// 32-bit width, height, bit count and compression fields (40 bytes).
constexpr long BMP_HEADERS_SIZE = 54;
constexpr int32_t BMP_INFO_HEADER_SIZE = 40;
// Widest picture whose stride still fits in 32 bits.
constexpr int32_t MAX_IMAGE_WIDTH = (INT32_MAX - 3) / 3;

static uint32_t ReadU32(const uint8_t* bytes)
{
    return (uint32_t)bytes[0] | (uint32_t)bytes[1] << 8 | (uint32_t)bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

static uint16_t ReadU16(const uint8_t* bytes)
{
    return (uint16_t)(bytes[0] | bytes[1] << 8);
}

[[noreturn]] static void RejectImage(const char* path, const char* reason)
{
    PlatformFatal("Cannot load the picture %s: %s.\n", EscapeControls(PlatformFilePath(path)).c_str(),
                  EscapeControls(reason).c_str());
}

// The whole file in one read; size is set to its length in bytes.
static uint8_t* ReadWholeFile(const char* path, long* size)
{
    OpenFailure failure;
    FILE* file = PlatformOpenRegularFile(PlatformFilePath(path).c_str(), &failure);
    if (!file)
        RejectImage(path, failure.reason.c_str());
    long length = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        length = std::ftell(file);
    if (length < 0 || length > MAX_DATA_FILE_SIZE || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        RejectImage(path, "the file cannot be read or is too large");
    }
    uint8_t* data = new (std::nothrow) uint8_t[length > 0 ? length : 1];
    if (!data) {
        std::fclose(file);
        RejectImage(path, "not enough memory for it");
    }
    const size_t read = std::fread(data, 1, (size_t)length, file);
    const int failed = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (read != (size_t)length)
        RejectImage(path, failed ? std::strerror(failed) : "the file became shorter while it was read");
    *size = length;
    return data;
}

// Only what every consumer takes for granted: a bottom-up, uncompressed
// 24-bit picture whose pixels all lie inside the file. The last row may
// lack its padding, which nothing reads.
static void CheckHeaders(const char* path, const uint8_t* data, long size)
{
    if (size < BMP_HEADERS_SIZE)
        RejectImage(path, "the file is too short for a BMP header");
    if (data[0] != 'B' || data[1] != 'M' || (int32_t)ReadU32(data + 14) < BMP_INFO_HEADER_SIZE)
        RejectImage(path, "it is not a Windows BMP file");
    if (ReadU16(data + 28) != 24)
        RejectImage(path, "it does not have 24 bits per pixel");
    if (ReadU32(data + 30) != 0)
        RejectImage(path, "it is compressed");
    const int32_t width = (int32_t)ReadU32(data + 18);
    const int32_t height = (int32_t)ReadU32(data + 22);
    if (height < 0)
        RejectImage(path, "its rows are stored top-down");
    if (width < 1 || height < 1 || width > MAX_IMAGE_WIDTH)
        RejectImage(path, "its width or height is out of range");
    const int64_t stride = ((int64_t)width * 3 + 3) / 4 * 4;
    const int64_t pixelsEnd = (int64_t)ReadU32(data + 10) + (int64_t)(height - 1) * stride + (int64_t)width * 3;
    if (pixelsEnd > (int64_t)size)
        RejectImage(path, "its pixel rows do not fit in the file");
}

Image* LoadImage(const char* path)
{
    long size = 0;
    uint8_t* data = ReadWholeFile(path, &size);
    CheckHeaders(path, data, size);
    Image* image = new Image;
    image->width = (int32_t)ReadU32(data + 18);
    image->height = (int32_t)ReadU32(data + 22);
    image->stride = (image->width * 3 + 3) / 4 * 4;
    image->file_data = data;
    image->pixels = data + ReadU32(data + 10);
    return image;
}

// Pixels compared at a time where a row's margins are long.
constexpr int32_t KEY_RUN = 8;

static bool IsKeyRun(const uint8_t* pixels, const uint8_t* keyRun, int32_t count)
{
    return std::memcmp(pixels, keyRun, (size_t)(3 * count)) == 0;
}

// Each row is looked at from both ends, so its inside is never read.
void FindOpaqueSpans(const Image& image, OpaqueSpan* spans)
{
    uint8_t keyRun[3 * KEY_RUN];
    for (int32_t k = 0; k < KEY_RUN; k++)
        std::memcpy(keyRun + 3 * k, image.pixels, 3);
    for (int32_t r = 0; r < image.height; r++) {
        const uint8_t* row = image.pixels + (int64_t)r * image.stride;
        int32_t first = 0, end = image.width;
        while (end - first >= KEY_RUN && IsKeyRun(row + 3 * first, keyRun, KEY_RUN))
            first += KEY_RUN;
        while (first < end && IsKeyRun(row + 3 * first, keyRun, 1))
            first++;
        while (end - first >= KEY_RUN && IsKeyRun(row + 3 * (end - KEY_RUN), keyRun, KEY_RUN))
            end -= KEY_RUN;
        while (end > first && IsKeyRun(row + 3 * (end - 1), keyRun, 1))
            end--;
        spans[r] = {first, end};
    }
}

Image* LoadKeyedImage(const char* path)
{
    Image* image = LoadImage(path);
    OpaqueSpan* spans = new OpaqueSpan[(size_t)image->height];
    FindOpaqueSpans(*image, spans);
    image->opaque_spans = spans;
    return image;
}

void FormatPath(char* buffer, const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(buffer, PATH_BUFFER_SIZE, format, arguments);
    va_end(arguments);
}
