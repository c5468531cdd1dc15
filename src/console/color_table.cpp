/*
 * Turns pixels into console cells through a lookup table with 64 levels per channel.
 * BlankCellColors fills both level tables and a blank cell table, LoadColorTable replaces the
 * cells from a file, and ConvertRun reduces each channel to a level and looks up the cell. An
 * unreadable or short file ends the program through PlatformFatal.
 */
#include "console/color_table.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "core/printable.h"
#include "platform/platform.h"

[[noreturn]] static void RejectColorTable(const char* path, const std::string& reason, bool missing)
{
    PlatformFatal("Cannot read the colour table %s: %s.\n%s%s", EscapeControls(PlatformFilePath(path)).c_str(),
                  EscapeControls(reason).c_str(), missing ? PlatformMissingDataHint() : "", missing ? "\n" : "");
}

void LoadColorTable(const char* path, CellColors& colors)
{
    OpenFailure failure;
    FILE* file = PlatformOpenRegularFile(PlatformFilePath(path).c_str(), &failure);
    if (!file)
        RejectColorTable(path, failure.reason, failure.missing);
    const size_t bytes = sizeof(Cell) * COLOR_TABLE_ENTRIES;
    colors.ColorTable.resize(COLOR_TABLE_ENTRIES);
    // The whole table is requested as one item, so a short file gives 0.
    const size_t read = std::fread(colors.ColorTable.data(), bytes, 1, file);
    // errno is saved before fclose, which may overwrite it.
    const int failed = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (failed)
        RejectColorTable(path, std::strerror(failed), false);
    if (read != 1)
        RejectColorTable(path, "it is shorter than " + std::to_string(bytes) + " bytes", false);
}

uint8_t ToneLevel(uint8_t channel)
{
    const float c = (float)(255 - channel);
    // Channel 255 gives t = -63 and so level 63; channel 0 gives t of about 0.88, which truncates
    // to level 0.
    const float t = c * 314.388f / (c + 1000.0f) + -63.0f;
    return (uint8_t)(int32_t)-t;
}

CellColors BlankCellColors()
{
    CellColors colors;
    colors.ColorTable.assign(COLOR_TABLE_ENTRIES, Cell{});
    for (int x = 0; x < 256; x++) {
        colors.tone_levels[x] = ToneLevel((uint8_t)x);
        colors.plain_levels[x] = (uint8_t)(x >> 2);
    }
    return colors;
}

// The tone curve and the plain cut to six bits are both tables, so the
// loop is the same for either.
void ConvertRun(const CellColors& colors, const Pixel* pixels, int toneMapped, int32_t count, Cell* cells)
{
    const Cell* table = colors.ColorTable.data();
    const uint8_t* level = toneMapped ? colors.tone_levels : colors.plain_levels;
    for (int32_t k = 0; k < count; k++) {
        const Pixel p = pixels[k];
        // Levels stay within 0 to 63, so white reaches 63 * 4096 + 63 * 64 + 63 = 262143, the last
        // entry.
        cells[k] = table[level[p.red] * 4096 + level[p.green] * 64 + level[p.blue]];
    }
}

void ConvertToCells(const CellColors& colors, const Pixel* pixels, int toneMapped, Frame& frame)
{
    ConvertRun(colors, pixels, toneMapped, frame.width * frame.height, frame.BackCells.data());
    frame.converted_from = pixels;
}
