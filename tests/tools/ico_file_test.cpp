#include "ico_file.h"

#include <cstdint>
#include <initializer_list>
#include <string>

#include <gtest/gtest.h>

#include "bomb_icon.h"

namespace {

uint32_t Read16(const std::string& bytes, size_t at)
{
    return (uint8_t)bytes[at] | (uint32_t)(uint8_t)bytes[at + 1] << 8;
}

uint32_t Read32(const std::string& bytes, size_t at)
{
    return Read16(bytes, at) | Read16(bytes, at + 2) << 16;
}

// Each entry names a bitmap twice its picture's height, the colours bottom
// row first, and a mask that is set where the picture is clear.
TEST(IcoFile, EntriesPointAtBitmapsWithTheirColoursAndMasks)
{
    IconImage corner{33, std::vector<uint32_t>(33 * 33, 0xFF102030u)};
    corner.pixels[0] = 0;  // top-left clear
    const IconImage small{16, std::vector<uint32_t>(16 * 16, 0x80FFFFFFu)};
    const std::string file = IcoFile({small, corner});
    ASSERT_EQ(Read16(file, 2), 1u);
    ASSERT_EQ(Read16(file, 4), 2u);
    size_t end = 6 + 2 * 16;
    for (const IconImage* image : std::initializer_list<const IconImage*>{&small, &corner}) {
        const size_t entry = 6 + 16 * (image == &corner);
        const uint32_t size = (uint32_t)image->size;
        const uint32_t maskRow = (size + 31) / 32 * 4;
        EXPECT_EQ((uint8_t)file[entry], size);
        EXPECT_EQ(Read16(file, entry + 6), 32u);
        EXPECT_EQ(Read32(file, entry + 8), 40 + size * size * 4 + maskRow * size);
        EXPECT_EQ(Read32(file, entry + 12), end);
        const size_t bitmap = Read32(file, entry + 12);
        EXPECT_EQ(Read32(file, bitmap + 4), size);
        EXPECT_EQ(Read32(file, bitmap + 8), size * 2);
        end += Read32(file, entry + 8);
    }
    EXPECT_EQ(file.size(), end);
    // The top row is stored last of the colours; its mask row last of all.
    const size_t bitmap = Read32(file, 6 + 16 + 12);
    const size_t topRow = bitmap + 40 + 33 * 32 * 4;
    EXPECT_EQ(Read32(file, topRow), 0u);
    EXPECT_EQ(Read32(file, topRow + 4), 0xFF102030u);
    const size_t topMask = file.size() - 8;
    EXPECT_EQ((uint8_t)file[topMask], 0x80);
    EXPECT_EQ((uint8_t)file[topMask + 1], 0x00);
}

// The bomb fills its square's middle and leaves the corners clear, at
// every size the program writes.
TEST(BombIcon, OpaqueInTheMiddleClearInTheCorner)
{
    for (int32_t size : {16, 32, 64}) {
        const IconImage icon = DrawBombIcon(size);
        ASSERT_EQ(icon.pixels.size(), (size_t)size * size);
        EXPECT_EQ(icon.pixels[0] >> 24, 0u) << size;
        EXPECT_EQ(icon.pixels[(size_t)(size * 6 / 10) * size + size * 4 / 10] >> 24, 0xFFu) << size;
    }
}

}  // namespace
