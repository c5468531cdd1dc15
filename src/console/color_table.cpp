/*
 * Converts scene pixels into console cells through a table with 64 levels per channel, loaded from
 * a file. ConvertToCells reduces each channel either by a plain shift or by a tone curve computed
 * once before main, and fills BackCells.
 */
#include "console/color_table.h"

#include "platform/platform.h"

Cell ColorTable[COLOR_TABLE_ENTRIES];
const Pixel* LastConvertedPixels;

void LoadColorTable(const char* path)
{
    FILE* file = PlatformOpenFile(path, "rb");
    const size_t read = file ? std::fread(ColorTable, sizeof ColorTable, 1, file) : 0;
    if (file)
        std::fclose(file);
    if (read != 1)
        PlatformFatal(1, "Cannot read the colour table %s: it is missing or shorter than %zu bytes.\n",
                      PlatformFilePath(path).c_str(), sizeof ColorTable);
}

static uint8_t ComputeToneLevel(int channel)
{
    // Maps 0..255 onto 0..63 along a curve. Channel 255 gives c = 0 and level 63; channel 0 gives
    // t of about 0.88, and the cast cuts -0.88 to 0.
    const float c = (float)(255 - channel);
    const float t = c * 314.388f / (c + 1000.0f) + -63.0f;
    return (uint8_t)(int32_t)-t;
}

struct ToneTable {
    uint8_t level[256];
    ToneTable()
    {
        for (int x = 0; x < 256; x++)
            level[x] = ComputeToneLevel(x);
    }
};

static const ToneTable toneTable;

uint8_t ToneLevel(uint8_t channel)
{
    return toneTable.level[channel];
}

static inline int ColorIndex(int rLevel, int gLevel, int bLevel)
{
    // Levels must stay within 0..63: three times 63 gives 262143, the last entry.
    return rLevel * 4096 + gLevel * 64 + bLevel;
}

void ConvertToCells(const Pixel* pixels, int toneMapped)
{
    const int32_t count = frameWidth * frameHeight;
    LastConvertedPixels = pixels;
    if (toneMapped) {
        const uint8_t* level = toneTable.level;
        for (int32_t i = 0; i < count; i++) {
            const Pixel p = pixels[i];
            BackCells[i] = ColorTable[ColorIndex(level[p.red], level[p.green], level[p.blue])];
        }
    } else {
        for (int32_t i = 0; i < count; i++) {
            const Pixel p = pixels[i];
            BackCells[i] = ColorTable[ColorIndex(p.red >> 2, p.green >> 2, p.blue >> 2)];
        }
    }
}
