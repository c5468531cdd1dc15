#include "ico_file.h"

constexpr uint32_t DIRECTORY_BYTES = 6;
constexpr uint32_t ENTRY_BYTES = 16;
constexpr uint32_t BITMAP_HEADER_BYTES = 40;

static void Put16(std::string& bytes, uint32_t value)
{
    bytes.push_back((char)(value & 0xFF));
    bytes.push_back((char)((value >> 8) & 0xFF));
}

static void Put32(std::string& bytes, uint32_t value)
{
    Put16(bytes, value & 0xFFFF);
    Put16(bytes, value >> 16);
}

// Each row of the mask is padded to 32 bits.
static uint32_t MaskRowBytes(int32_t size)
{
    return (uint32_t)((size + 31) / 32 * 4);
}

static uint32_t ImageBytes(const IconImage& image)
{
    const uint32_t size = (uint32_t)image.size;
    return BITMAP_HEADER_BYTES + size * size * 4 + MaskRowBytes(image.size) * size;
}

// The bitmap is stored bottom row first, twice as high as the picture: the
// colours, then the mask.
static void PutImage(std::string& bytes, const IconImage& image)
{
    const int32_t size = image.size;
    Put32(bytes, BITMAP_HEADER_BYTES);
    Put32(bytes, (uint32_t)size);
    Put32(bytes, (uint32_t)size * 2);
    Put16(bytes, 1);   // planes
    Put16(bytes, 32);  // bits per pixel
    for (int field = 0; field < 6; field++)
        Put32(bytes, 0);  // no compression, sizes and palette left to the reader
    for (int32_t row = size - 1; row >= 0; row--)
        for (int32_t column = 0; column < size; column++)
            Put32(bytes, image.pixels[(size_t)row * size + column]);
    for (int32_t row = size - 1; row >= 0; row--) {
        std::string mask(MaskRowBytes(size), '\0');
        for (int32_t column = 0; column < size; column++)
            if ((image.pixels[(size_t)row * size + column] >> 24) < 0x80)
                mask[column / 8] = (char)(mask[column / 8] | (0x80 >> (column % 8)));
        bytes += mask;
    }
}

std::string IcoFile(const std::vector<IconImage>& images)
{
    std::string bytes;
    Put16(bytes, 0);
    Put16(bytes, 1);  // an icon, not a cursor
    Put16(bytes, (uint32_t)images.size());
    uint32_t offset = DIRECTORY_BYTES + ENTRY_BYTES * (uint32_t)images.size();
    for (const IconImage& image : images) {
        // 256 is written as 0.
        bytes.push_back((char)(image.size & 0xFF));
        bytes.push_back((char)(image.size & 0xFF));
        bytes.push_back(0);  // no palette
        bytes.push_back(0);
        Put16(bytes, 1);
        Put16(bytes, 32);
        Put32(bytes, ImageBytes(image));
        Put32(bytes, offset);
        offset += ImageBytes(image);
    }
    for (const IconImage& image : images)
        PutImage(bytes, image);
    return bytes;
}
