/*
 * Exercises the BMP loader on files written to a fixture folder: first how accepted files appear
 * in memory, then which files are refused and with what words, and last how numbered paths are
 * formatted. Accepted pictures are compared with bytes worked out from the pixel function that
 * built them. A refused picture ends the process with code 1, so those loads run in a child
 * process whose output is matched.
 */
#include "world/image.h"

#include <sys/stat.h>  // mkfifo

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "support/stdout_to_stderr.h"

namespace {

namespace fs = std::filesystem;

const Image& Load(const std::string& path)
{
    // The picture is kept for the life of the process, so the returned reference stays valid after
    // the call.
    return *KeepImage(LoadImage(path.c_str()));
}

fs::path Fixtures()
{
    // The path is relative to the working folder, and creating it again does no harm, so tests can
    // run in any order. Two tests below spell this name out in their paths and messages and must
    // change with it.
    const fs::path folder = "image-fixtures";
    fs::create_directories(folder);
    return folder;
}

// Every pixel different: blue the column, green the stored row, red fixed.
Bgr Numbered(int32_t column, int32_t row)
{
    // Both casts keep only the low byte, so values repeat after 256 columns or rows: column 300
    // would read 44.
    return Bgr{(uint8_t)column, (uint8_t)row, 0x5A};
}

TEST(LoadImage, StrideIsTheRowRoundedUpToFourBytes)
{
    // Widths 1 to 5 go through every remainder: 5 pixels take 15 bytes and round up to 16, while 4
    // pixels take 12 and need no padding. Width 2048 needs none either, at 6144.
    const struct {
        int32_t width;
        int32_t stride;
    } cases[] = {{1, 4}, {2, 8}, {3, 12}, {4, 12}, {5, 16}, {2048, 6144}};
    for (const auto& c : cases) {
        const std::string path = (Fixtures() / ("wide" + std::to_string(c.width) + ".bmp")).string();
        WriteBytes(path, MakeBmp(c.width, 2, Numbered));
        const Image& image = Load(path);
        EXPECT_EQ(image.width, c.width);
        EXPECT_EQ(image.height, 2);
        EXPECT_EQ(image.stride, c.stride) << "width " << c.width;
        // The pixels point into the loaded file itself, past the 14-byte file header and the
        // 40-byte info header.
        EXPECT_EQ(image.pixels, image.file_data + 54);
        // The second stored row starts one stride on, with its own pixel 0.
        EXPECT_EQ(image.pixels[image.stride + 1], 1) << "width " << c.width;
    }
}

TEST(LoadImage, RowsStayAsStoredBottomRowFirstBlueGreenRedWithPadding)
{
    const std::string path = (Fixtures() / "three_by_two.bmp").string();
    const std::vector<uint8_t> file = MakeBmp(3, 2, Numbered);
    WriteBytes(path, file);
    const Image& image = Load(path);

    // The bottom-left pixel as viewed comes first, the top row last.
    EXPECT_EQ(image.pixels[0], 0);
    EXPECT_EQ(image.pixels[1], 0);
    EXPECT_EQ(image.pixels[2], 0x5A);
    // With two rows, one stride on is the second stored row, which is the top one as viewed.
    const uint8_t* top = image.pixels + image.stride;
    EXPECT_EQ(top[3 * 2 + 0], 2);  // column 2
    EXPECT_EQ(top[3 * 2 + 1], 1);  // stored row 1
    EXPECT_EQ(top[3 * 2 + 2], 0x5A);
    // 9 bytes of pixels, then the file's 3 bytes of padding.
    EXPECT_EQ(image.pixels[9], 0xAB);
    // The whole file is compared, headers and padding included, so the loader may not rewrite
    // anything in place.
    EXPECT_EQ(std::memcmp(image.file_data, file.data(), file.size()), 0);
}

TEST(LoadImage, TakesALastRowWithoutItsPadding)
{
    const struct {
        int32_t width;
        size_t padding;
    } cases[] = {{1, 1}, {2, 2}, {3, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        std::vector<uint8_t> file = MakeBmp(c.width, 2, Numbered);
        // Cuts only the padding after the last row; the first row keeps its own. At width 1 the
        // file shrinks from 62 to 61 bytes.
        file.resize(file.size() - c.padding);
        const std::string path = (Fixtures() / ("unpadded" + std::to_string(c.width) + ".bmp")).string();
        WriteBytes(path, file);
        const Image& image = Load(path);
        // The stride still counts the padding that the last row lacks, so code that walks the rows
        // must not read a full stride from the last one.
        EXPECT_EQ(image.stride, (int32_t)(3 * c.width + c.padding));
        // The last pixel of the top row, the file's last byte.
        const uint8_t* last = image.pixels + image.stride + 3 * (c.width - 1);
        EXPECT_EQ(last[0], c.width - 1);
        EXPECT_EQ(last[1], 1);
        EXPECT_EQ(last[2], 0x5A);
        // The last pixel ends exactly where the file does: at width 1, 54 + 4 + 3 = 61.
        EXPECT_EQ(last + 3, image.file_data + file.size());
    }
}

// A picture written by another program, with the 124-byte info header, so
// its pixel rows start at byte 138 rather than 54.
const char* WRITE_V5_BMP = R"(
import struct, sys
width, height = 2, 3
stride = (width * 3 + 3) // 4 * 4
rows = b''
for row in range(height):
    line = b''.join(bytes([10 * row + column, 100 + row, 200 + column]) for column in range(width))
    rows += line + b'\0' * (stride - len(line))
srgb = 0x73524742
info = struct.pack('<IiiHHIIiiII', 124, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
info += struct.pack('<IIIII', 0, 0, 0, 0, srgb) + bytes(36) + struct.pack('<IIIIIII', 0, 0, 0, 4, 0, 0, 0)
offset = 14 + len(info)
header = struct.pack('<2sIHHI', b'BM', offset + len(rows), 0, 0, offset)
open(sys.argv[1], 'wb').write(header + info + rows)
)";

TEST(LoadImage, FollowsThePixelOffsetOfALargerInfoHeader)
{
    const fs::path script = Fixtures() / "write_v5_bmp.py";
    // The script is a raw string, so its \0 stays as two characters for Python to interpret and
    // strlen reaches the real end of the text.
    WriteBytes(script, std::vector<uint8_t>(WRITE_V5_BMP, WRITE_V5_BMP + std::strlen(WRITE_V5_BMP)));
    const std::string path = (Fixtures() / "v5_header.bmp").string();
    // Needs python3 on the path. The fixture paths hold no spaces, so they go to the shell
    // unquoted.
    ASSERT_EQ(std::system(("python3 " + script.string() + " " + path).c_str()), 0);

    const Image& image = Load(path);
    EXPECT_EQ(image.width, 2);
    EXPECT_EQ(image.height, 3);
    EXPECT_EQ(image.stride, 8);
    EXPECT_EQ(image.file_data[14], 124);
    // 14 bytes of file header and 124 of info header make 138; a reader that assumed 54 would take
    // header bytes for pixels.
    EXPECT_EQ(image.pixels, image.file_data + 138);
    // Stored row 2 is the top of three. Its column 1 holds 10 * 2 + 1 = 21, 100 + 2 = 102 and 200
    // + 1 = 201, as the script computes them.
    const uint8_t* top = image.pixels + 2 * image.stride;
    EXPECT_EQ(top[3 + 0], 21);
    EXPECT_EQ(top[3 + 1], 102);
    EXPECT_EQ(top[3 + 2], 201);
}

TEST(LoadImage, TurnsTheGamesBackslashesIntoSeparators)
{
    WriteBytes(Fixtures() / "sub" / "solid.bmp", MakeBmp(2, 1, Solid({1, 2, 3})));
    const Image& image = Load("image-fixtures\\sub\\solid.bmp");
    EXPECT_EQ(image.width, 2);
    // The third byte is red, so the value 3 shows that the intended file was opened and read.
    EXPECT_EQ(image.pixels[2], 3);
}

// A valid 2 x 2 picture with one change.
std::vector<uint8_t> Broken(void (*change)(std::vector<uint8_t>&))
{
    // The change is a plain function pointer, so the lambdas passed in cannot capture anything.
    // The picture it edits is 70 bytes long: 54 of headers and two rows of 8.
    std::vector<uint8_t> file = MakeBmp(2, 2, Numbered);
    change(file);
    return file;
}

TEST(LoadImage, RefusesWhatIsNotAReadableBottomUp24BitBmpNamingTheFile)
{
    // Each case spoils one thing, so the reason can have only one source. rows_cut leaves 67 bytes
    // where 68 are the least that two rows need without the last padding. tall claims a third row,
    // which needs at least 76 bytes of the 70. In far_offset, the offset plus 16 bytes of rows is
    // exactly 2 to the 32nd, so a 32-bit sum would wrap to 0 and seem to fit.
    const struct {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {"empty.bmp", {}, "too short for a BMP header"},
        {"headers_cut.bmp", Broken([](auto& f) { f.resize(53); }), "too short for a BMP header"},
        {"not_bmp.bmp", Broken([](auto& f) { f[0] = 'P'; }), "not a Windows BMP file"},
        {"core_header.bmp", Broken([](auto& f) { PutU32(f, 14, 12); }), "not a Windows BMP file"},
        {"palette.bmp", Broken([](auto& f) { PutU16(f, 28, 8); }), "does not have 24 bits per pixel"},
        {"alpha.bmp", Broken([](auto& f) { PutU16(f, 28, 32); }), "does not have 24 bits per pixel"},
        {"compressed.bmp", Broken([](auto& f) { PutU32(f, 30, 1); }), "it is compressed"},
        {"no_width.bmp", Broken([](auto& f) { PutU32(f, 18, 0); }), "width or height is out of range"},
        {"negative_width.bmp", Broken([](auto& f) { PutU32(f, 18, (uint32_t)-2); }), "width or height"},
        {"huge_width.bmp", Broken([](auto& f) { PutU32(f, 18, 0x7FFFFFFF); }), "width or height"},
        {"no_height.bmp", Broken([](auto& f) { PutU32(f, 22, 0); }), "width or height is out of range"},
        {"top_down.bmp", Broken([](auto& f) { PutU32(f, 22, (uint32_t)-2); }), "rows are stored top-down"},
        // Its last row's 2 bytes of padding and the last pixel byte gone.
        {"rows_cut.bmp", Broken([](auto& f) { f.resize(f.size() - 3); }), "pixel rows do not fit in the file"},
        {"tall.bmp", Broken([](auto& f) { PutU32(f, 22, 3); }), "pixel rows do not fit in the file"},
        {"far_offset.bmp", Broken([](auto& f) { PutU32(f, 10, 0xFFFFFFF0); }), "pixel rows do not fit"},
    };
    for (const auto& c : cases) {
        const std::string path = (Fixtures() / c.name).string();
        WriteBytes(path, c.bytes);
        // The text is a regular expression, and the .* before the reason lets a case give just
        // part of the message.
        EXPECT_EXIT(
            {
                StdoutToStderr();
                LoadImage(path.c_str());
            },
            ::testing::ExitedWithCode(1), "Cannot load the picture " + path + ": .*" + c.reason)
            << c.name;
    }
}

#ifndef _WIN32  // FIFOs, /dev/zero and control bytes in names are POSIX's
// Anything but a regular file is refused at once, never waited on or read
// without end, with the real cause.
TEST(LoadImage, RefusesWhatIsNoRegularFileSayingWhy)
{
    const fs::path fifo = Fixtures() / "fifo.bmp";
    const fs::path endless = Fixtures() / "endless.bmp";
    // Both are removed first because mkfifo and create_symlink fail if the name already exists.
    // Removing the link leaves its target alone.
    fs::remove(fifo);
    fs::remove(endless);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", endless);
    // The link case shows that the kind of the target counts, not that of the link. A missing
    // parent folder gives the same reason as a missing file.
    const struct {
        std::string path;
        const char* reason;
    } cases[] = {
        {(Fixtures() / "missing.bmp").string(), "No such file or directory"},
        {(Fixtures() / "missing" / "in_a_folder.bmp").string(), "No such file or directory"},
        {Fixtures().string(), "it is a folder, not a file"},
        {fifo.string(), "it is not a regular file"},
        {endless.string(), "it is not a regular file"},
    };
    for (const auto& c : cases) {
        // Nothing may stand between the path and the reason here, and the escaped dot demands a
        // full stop right after it.
        EXPECT_EXIT(
            {
                StdoutToStderr();
                LoadImage(c.path.c_str());
            },
            ::testing::ExitedWithCode(1), "Cannot load the picture " + c.path + ": " + c.reason + "\\.")
            << c.path;
    }
}

TEST(LoadImage, ControlBytesOfAFileNameAreEscaped)
{
    // No such file is written; the error for a missing file is enough to make the loader print the
    // name.
    const std::string path = (Fixtures() / "a\x1b[?1049hb.bmp").string();
    EXPECT_EXIT(
        {
            StdoutToStderr();
            LoadImage(path.c_str());
        },
        ::testing::ExitedWithCode(1), "Cannot load the picture image-fixtures/a\\\\x1b\\[\\?1049hb\\.bmp: ");
}

#endif

// The uncut second name would have 5 + 150 + 4 = 159 characters. It must end after 99, with the
// terminator in place and its start intact, and the .bmp ending is lost.
TEST(FormatPath, FormatsNumberedNamesAndStopsAt99Characters)
{
    char buffer[PATH_BUFFER_SIZE];
    FormatPath(buffer, "data\\mon_%d\\monster_%d_%d.bmp", 9, 10, 32);
    EXPECT_STREQ(buffer, "data\\mon_9\\monster_10_32.bmp");
    const std::string longName(150, 'x');
    FormatPath(buffer, "data\\%s.bmp", longName.c_str());
    EXPECT_EQ(std::strlen(buffer), 99u);
    EXPECT_EQ(std::string(buffer, 5), "data\\");
}

}  // namespace
