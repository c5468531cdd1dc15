#include "console/color_table.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/printable.h"
#include "platform/platform.h"

Cell ColorTable[COLOR_TABLE_ENTRIES];
const Pixel* LastConvertedPixels;

[[noreturn]] static void RejectColorTable(const char* path, const std::string& reason, bool missing)
{
    PlatformFatal("Cannot read the colour table %s: %s.\n%s%s", EscapeControls(PlatformFilePath(path)).c_str(),
                  EscapeControls(reason).c_str(), missing ? PlatformMissingDataHint() : "", missing ? "\n" : "");
}

void LoadColorTable(const char* path)
{
    OpenFailure failure;
    FILE* file = PlatformOpenRegularFile(PlatformFilePath(path).c_str(), &failure);
    if (!file)
        RejectColorTable(path, failure.reason, failure.missing);
    const size_t read = std::fread(ColorTable, sizeof ColorTable, 1, file);
    const int failed = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (failed)
        RejectColorTable(path, std::strerror(failed), false);
    if (read != 1)
        RejectColorTable(path, "it is shorter than " + std::to_string(sizeof ColorTable) + " bytes", false);
}

static uint8_t ComputeToneLevel(int channel)
{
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
