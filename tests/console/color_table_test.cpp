/*
 * Checks how pixel colours turn into console cells: the tone curve, the choice of table entry and
 * the loading of the table file. Conversion tests fill a table with cells that encode an index,
 * send pixels through ConvertToCells and decode the cells that come out. The expected index packs
 * three levels of 0 to 63, red highest and blue lowest. File tests write into a folder that lasts
 * for one test, then either load a full table and compare cells with its bytes, or load a bad path
 * in a child process that must exit with the cause.
 */
#include "console/color_table.h"

#include <sys/stat.h>  // mkfifo
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/frame.h"
#include "platform/platform.h"
#include "support/stdout_to_stderr.h"

namespace {

// Every table entry names its own index, so a cell tells which entry it came from.
void FillIndexedColorTable(CellColors& colors)
{
    // The index is split in two: the low 8 bits go to the character, the rest to the attribute.
    // Entry 258114 (0x3F042) becomes character 0x42 and attribute 0x3F0. The last index, 0x3FFFF,
    // needs only 0x3FF in the attribute, so no bits are lost.
    for (int i = 0; i < COLOR_TABLE_ENTRIES; i++)
        colors.ColorTable[i] = Cell{(uint8_t)(i & 0xFF), 0, (uint16_t)(i >> 8)};
}

// Undoes that split: 0x3F0 << 8 | 0x42 is 258114 again. The result means something only for cells
// taken from the indexed table.
int EntryOf(Cell cell)
{
    return cell.attribute << 8 | cell.character;
}

struct OnePixelFrame : ::testing::Test {
    Pixel pixel[2] = {};
    CellColors colors = BlankCellColors();
    Frame frame;
    void SetUp() override
    {
        FillIndexedColorTable(colors);
        ResizeFrame(1, 1, frame);
    }
    int Convert(uint8_t red, uint8_t green, uint8_t blue, int toneMapped, uint8_t spare = 0)
    {
        // Pixel stores blue first, while the parameters run red, green, blue, so the order is
        // turned round here.
        pixel[0] = Pixel{blue, green, red, spare};
        ConvertToCells(colors, pixel, toneMapped, frame);
        return EntryOf(frame.BackCells[0]);
    }
};

int Levels(int r, int g, int b)
{
    // Six bits per channel: levels 63, 1, 2 give 258048 + 64 + 2 = 258114.
    return r * 4096 + g * 64 + b;
}

}  // namespace

TEST(ToneLevel, EqualsTheClosedFormForEveryByte)
{
    for (int x = 0; x < 256; x++) {
        // At byte 255 the fraction is 0 and the level 63. At byte 0 the value is 63 - 314.388 *
        // 255 / 1255, about -0.9, which floors to -1, so the max below is needed to reach level 0.
        const double closed = std::floor(63.0 - 314.388f * (255 - x) / ((255 - x) + 1000.0));
        EXPECT_EQ(ToneLevel((uint8_t)x), (int)std::max(0.0, closed)) << "byte " << x;
    }
}

TEST(ToneLevel, FollowsTheCurveTable)
{
    const int bytes[] = {0, 4, 10, 16, 32, 64, 96, 128, 160, 192, 224, 240, 250, 255};
    const int levels[] = {0, 0, 1, 2, 5, 12, 19, 27, 35, 44, 53, 58, 61, 63};
    for (size_t i = 0; i < std::size(bytes); i++)
        EXPECT_EQ(ToneLevel((uint8_t)bytes[i]), levels[i]) << "byte " << bytes[i];
    // For these bytes the closed form is negative before clamping; byte 4 still gives about -0.08.
    for (int x = 0; x <= 4; x++)
        EXPECT_EQ(ToneLevel((uint8_t)x), 0);
}

TEST_F(OnePixelFrame, BlackAndWhiteAreTheFirstAndLastEntriesInBothModes)
{
    for (int toneMapped : {0, 1}) {
        EXPECT_EQ(Convert(0, 0, 0, toneMapped), 0);
        EXPECT_EQ(Convert(255, 255, 255, toneMapped), COLOR_TABLE_ENTRIES - 1);
    }
}

TEST_F(OnePixelFrame, ChannelsPickTheirLevelsRedSlowestBlueFastest)
{
    // Without tone mapping the level is a quarter of the byte, 128 / 4 = 32; the curve darkens the
    // same byte to 27. The unequal channels below would reveal two swapped ones.
    EXPECT_EQ(Convert(128, 128, 128, 0), Levels(32, 32, 32));
    EXPECT_EQ(Convert(128, 128, 128, 1), Levels(27, 27, 27));
    EXPECT_EQ(Convert(255, 4, 8, 0), Levels(63, 1, 2));
    EXPECT_EQ(Convert(255, 16, 32, 1), Levels(63, 2, 5));
}

TEST_F(OnePixelFrame, TheSpareByteNeverChangesTheCell)
{
    for (int toneMapped : {0, 1})
        EXPECT_EQ(Convert(10, 200, 77, toneMapped, 0), Convert(10, 200, 77, toneMapped, 0xFF));
}

// Index 5 of a 3 x 2 frame is row 1, column 2. If rows were flipped, red would land in cell 3 and
// blue in cell 2.
TEST(ConvertToCells, PixelRowsBecomeConsoleRowsWithoutFlip)
{
    CellColors colors = BlankCellColors();
    FillIndexedColorTable(colors);
    Frame frame;
    ResizeFrame(3, 2, frame);
    Pixel pixels[6] = {};
    pixels[0] = Pixel{0, 0, 255, 0};  // top-left red
    pixels[5] = Pixel{255, 0, 0, 0};  // bottom-right blue
    ConvertToCells(colors, pixels, 0, frame);
    EXPECT_EQ(EntryOf(frame.BackCells[0]), Levels(63, 0, 0));
    EXPECT_EQ(EntryOf(frame.BackCells[5]), Levels(0, 0, 63));
    EXPECT_EQ(EntryOf(frame.BackCells[1]), 0);
}

namespace {

// A folder of this test process's own: test programs run side by side.
struct ColorTableFile : ::testing::Test {
    std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("murkmoor-color-table-" + std::to_string(getpid()));
    void SetUp() override { std::filesystem::create_directories(folder); }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string Write(const char* name, const std::vector<uint8_t>& bytes)
    {
        const std::string path = (folder / name).string();
        FILE* file = std::fopen(path.c_str(), "wb");
        // ASSERT_NE cannot be used in a function that returns a value, so a failed open is only
        // recorded and the if below keeps the null pointer from fwrite and fclose.
        EXPECT_NE(file, nullptr);
        if (file) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
        return path;
    }
};

// Four bytes per entry that name it: character and spare its low bits, the
// attribute's low byte its high bits, and a high byte that differs from any
// low byte, so that a swapped attribute shows.
std::vector<uint8_t> NamingTableBytes()
{
    std::vector<uint8_t> bytes;
    for (int e = 0; e < COLOR_TABLE_ENTRIES; e++)
        bytes.insert(bytes.end(), {(uint8_t)e, (uint8_t)(e >> 8), (uint8_t)(e >> 16), 0xA5});
    return bytes;
}

}  // namespace

TEST_F(ColorTableFile, PixelsPickTheEntryAtRedTimes4096PlusGreenTimes64PlusBlue)
{
    const std::vector<uint8_t> bytes = NamingTableBytes();
    CellColors colors = BlankCellColors();
    LoadColorTable(Write("color.oxa", bytes).c_str(), colors);
    Frame frame;
    ResizeFrame(1, 1, frame);
    const struct {
        uint8_t red, green, blue;
        int r, g, b;  // levels
    } pixels[] = {{255, 4, 8, 63, 1, 2}, {8, 252, 132, 2, 63, 33}, {64, 128, 255, 16, 32, 63}, {0, 0, 0, 0, 0, 0}};
    for (const auto& p : pixels) {
        const Pixel pixel = {p.blue, p.green, p.red, 0};
        ConvertToCells(colors, &pixel, 0, frame);
        // Byte offset of the entry: levels 63, 1, 2 give entry 258114 and offset 1032456. The
        // bytes there are 42 F0 03 A5 in hex, so the attribute must read 0xA503.
        const size_t at = 4 * (size_t)(p.r * 4096 + p.g * 64 + p.b);
        const Cell cell = frame.BackCells[0];
        EXPECT_EQ(cell.character, bytes[at]) << p.r << " " << p.g << " " << p.b;
        EXPECT_EQ(cell.spare, bytes[at + 1]);
        EXPECT_EQ(cell.attribute, bytes[at + 2] | bytes[at + 3] << 8) << "little-endian";
    }
}

#ifndef _WIN32  // FIFOs and /dev/zero are POSIX's
TEST_F(ColorTableFile, WhatIsNoWholeTableEndsWithItsCause)
{
    namespace fs = std::filesystem;
    // Opening a FIFO for reading blocks until a writer comes, and /dev/zero never ends, so both
    // must be refused by their file type rather than by reading them.
    const fs::path fifo = folder / "fifo.oxa";
    const fs::path endless = folder / "endless.oxa";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", endless);
    const std::string hint = "\n" + std::string(PlatformMissingDataHint());
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {(folder / "missing.oxa").string(), "No such file or directory\\." + hint},
        {(folder / "data" / "color.oxa").string(), "No such file or directory\\." + hint},
        {Write("short.oxa", {'t', 'o', 'o', ' ', 's', 'h', 'o', 'r', 't'}), "it is shorter than 1048576 bytes\\.\n$"},
        {folder.string(), "it is a folder, not a file\\.\n$"},
        {fifo.string(), "it is not a regular file\\.\n$"},
        {endless.string(), "it is not a regular file\\.\n$"},
    };
    for (const auto& c : cases) {
        // Each load runs in a child because it ends the process. EXPECT_EXIT matches a pattern
        // against stderr only, so stdout is sent there first.
        EXPECT_EXIT(
            {
                StdoutToStderr();
                CellColors colors = BlankCellColors();
                LoadColorTable(c.path.c_str(), colors);
            },
            ::testing::ExitedWithCode(1), "Cannot read the colour table " + c.path + ": " + c.reason)
            << c.path;
    }
}
#endif
