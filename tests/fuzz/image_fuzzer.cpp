// The picture loader on arbitrary bytes: it either returns a picture every
// row of which lies inside the file, as the blitter and the terrain builder
// take for granted, or ends with its message; it never crashes.

#include <sanitizer/lsan_interface.h>

#include <cstdint>

#include "fuzz/fuzz_exit.h"
#include "fuzz/fuzz_require.h"
#include "fuzz/scratch_files.h"
#include "world/image.h"

static std::string picturePath;

// Every byte a consumer may read is touched, so that the address sanitizer
// sees a row that the checks let past the end of the buffer.
static void CheckRows(const Image& image, size_t fileSize)
{
    Require(image.width >= 1 && image.height >= 1, "picture loader accepted an empty picture");
    Require(image.stride == (image.width * 3 + 3) / 4 * 4, "picture loader gave a stride other than the padded row length");
    const int64_t start = image.pixels - image.file_data;
    const int64_t end = start + (int64_t)(image.height - 1) * image.stride + (int64_t)image.width * 3;
    Require(start >= 0 && end <= (int64_t)fileSize, "picture loader accepted rows that leave the file");
    volatile uint8_t sink = 0;
    for (int32_t row = 0; row < image.height; row++)
        for (int32_t byte = 0; byte < image.width * 3; byte++)
            sink = sink + image.pixels[(int64_t)row * image.stride + byte];
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    SilenceStandardOutput();
    picturePath = ScratchPath("picture.bmp");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    WriteScratchFile(picturePath, data, size);
    Image* image;
    try {
        // A rejected picture ends the game, which leaves its buffer to the exit.
        __lsan::ScopedDisabler rejectedBuffersAreNoLeak;
        image = LoadImage(picturePath.c_str());
    } catch (const FuzzExit& exit) {
        Require(exit.code != 0, "picture loader ends with code 0 on a rejected picture");
        return 0;
    }
    CheckRows(*image, size);
    delete[] image->file_data;
    delete image;
    return 0;
}
