/*
 * Holds a picture in memory as rows of blue, green, red bytes and converts it to and from 24-bit
 * BMP files. Painting goes through At, which addresses pixels with row 0 at the top, and WriteBmp
 * and ReadBmp each flip the rows, so a picture keeps its orientation through a round trip. File
 * fields are put together byte by byte, which makes the result independent of the machine's byte
 * order.
 */
#include "canvas.h"

#include <cstdio>

Canvas MakeCanvas(int width, int height, Pixel24 fill)
{
    Canvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.pixels.assign((size_t)width * (size_t)height, fill);
    return canvas;
}

Pixel24& At(Canvas& canvas, int x, int y)
{
    // There is no range check: x and y must lie inside the canvas.
    return canvas.pixels[(size_t)y * (size_t)canvas.width + (size_t)x];
}

Pixel24 ToPixel(Rgb color)
{
    return {ToByte(color.b), ToByte(color.g), ToByte(color.r)};
}

void PutFigurePixel(Canvas& canvas, int x, int y, Rgb color)
{
    Pixel24 pixel = ToPixel(color);
    // The test comes after rounding to bytes, so colours that merely round to the key are caught
    // too. Green 1 instead of 0 is not visible.
    if (pixel == TRANSPARENT_KEY)
        pixel.green = 1;
    At(canvas, x, y) = pixel;
}

static void Put16(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    // Low byte first, as BMP stores its numbers.
    out[at] = (uint8_t)value;
    out[at + 1] = (uint8_t)(value >> 8);
}

static void Put32(std::vector<uint8_t>& out, size_t at, uint32_t value)
{
    Put16(out, at, value & 0xFFFF);
    Put16(out, at + 2, value >> 16);
}

bool WriteBmp(const std::string& path, const Canvas& canvas)
{
    // BMP rows are padded to a multiple of four bytes: width 5 needs 15 and takes 16.
    const size_t stride = ((size_t)canvas.width * 3 + 3) / 4 * 4;
    const size_t imageSize = stride * (size_t)canvas.height;
    // Zero filling supplies the row padding and the header fields not set below, among them
    // compression 0.
    std::vector<uint8_t> file(54 + imageSize, 0);
    file[0] = 'B';
    file[1] = 'M';
    Put32(file, 2, (uint32_t)file.size());
    Put32(file, 10, 54);
    Put32(file, 14, 40);
    Put32(file, 18, (uint32_t)canvas.width);
    Put32(file, 22, (uint32_t)canvas.height);
    Put16(file, 26, 1);
    Put16(file, 28, 24);
    Put32(file, 34, (uint32_t)imageSize);
    Put32(file, 38, 2835);  // 72 dots per inch
    Put32(file, 42, 2835);
    for (int y = 0; y < canvas.height; y++) {
        // The top row goes last: with height 3, y = 0 lands in file row 2.
        uint8_t* row = &file[54 + stride * (size_t)(canvas.height - 1 - y)];
        for (int x = 0; x < canvas.width; x++) {
            const Pixel24 p = canvas.pixels[(size_t)y * (size_t)canvas.width + (size_t)x];
            row[3 * x] = p.blue;
            row[3 * x + 1] = p.green;
            row[3 * x + 2] = p.red;
        }
    }
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        return false;
    const bool written = std::fwrite(file.data(), file.size(), 1, out) == 1;
    // fclose stands first so that the file is closed even after a failed write. It also flushes,
    // so a full disk may show up only here.
    return std::fclose(out) == 0 && written;
}

static uint32_t Get32(const std::vector<uint8_t>& in, size_t at)
{
    // The top byte is widened before the shift, because as an int it could run into the sign bit.
    return in[at] | in[at + 1] << 8 | in[at + 2] << 16 | (uint32_t)in[at + 3] << 24;
}

bool ReadBmp(const std::string& path, Canvas& canvas)
{
    FILE* in = std::fopen(path.c_str(), "rb");
    if (!in)
        return false;
    std::vector<uint8_t> file;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, in)) > 0;)
        file.insert(file.end(), chunk, chunk + n);
    std::fclose(in);
    // The size is tested first, since the other conditions read inside the header.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M' || (file[28] | file[29] << 8) != 24 ||
        Get32(file, 30) != 0)
        return false;
    const int width = (int)Get32(file, 18), height = (int)Get32(file, 22);
    const size_t offset = Get32(file, 10), stride = ((size_t)width * 3 + 3) / 4 * 4;
    // A negative height, which marks a top-down BMP, is refused. The caller's canvas is replaced
    // only after these checks, so a failed read leaves it as it was.
    if (width <= 0 || height <= 0 || offset + stride * (size_t)height > file.size())
        return false;
    canvas = MakeCanvas(width, height, {0, 0, 0});
    for (int y = 0; y < height; y++) {
        const uint8_t* row = &file[offset + stride * (size_t)(height - 1 - y)];
        for (int x = 0; x < width; x++)
            At(canvas, x, y) = {row[3 * x], row[3 * x + 1], row[3 * x + 2]};
    }
    return true;
}
