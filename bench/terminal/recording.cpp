/*
 * Loads a folder of cell dumps into one Recording and checks each against its header.
 * ReadRecording collects and sorts the paths, then ReadDump validates and appends one frame at a
 * time. The first fault stops the load, with its message passed up through Fault. A dump is a
 * 16-byte header (magic, width, height) followed by the cells row after row.
 */
#include "recording.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

static const char MAGIC[] = "MMCELLS1";
static constexpr size_t HEADER_SIZE = 16;
static constexpr uint32_t MAX_SIDE = 1000;  // the largest frame the game makes

static uint32_t LittleEndian32(const unsigned char* bytes)
{
    // The lowest byte comes first: E8 03 00 00 gives 0xE8 + 0x300 = 1000. The top byte is cast
    // before its shift so that it cannot run into an int's sign bit.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | (uint32_t)bytes[3] << 24;
}

static bool Fault(std::string* error, const std::string& message)
{
    *error = message;
    return false;
}

static std::string Size(uint32_t width, uint32_t height)
{
    return std::to_string(width) + " x " + std::to_string(height);
}

static bool ReadDump(const fs::path& path, Recording* recording, std::string* error)
{
    std::ifstream file(path, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const auto* bytes = (const unsigned char*)text.data();
    const std::string name = path.string();
    if (!file.good() && !file.eof())
        return Fault(error, name + ": cannot be read");
    if (text.size() < HEADER_SIZE || std::memcmp(bytes, MAGIC, 8) != 0)
        return Fault(error, name + ": not a cell dump (no MMCELLS1 header)");
    const uint32_t width = LittleEndian32(bytes + 8), height = LittleEndian32(bytes + 12);
    // Bounding both sides here keeps the size computed below small, whatever the header says.
    if (width == 0 || height == 0 || width > MAX_SIDE || height > MAX_SIDE)
        return Fault(error, name + ": a frame of " + Size(width, height) + " cells (1..1000 each way)");
    const size_t expected = HEADER_SIZE + (size_t)width * height * sizeof(Cell);
    if (text.size() != expected)
        return Fault(error, name + ": " + std::to_string(text.size()) + " bytes, not the " +
                                std::to_string(expected) + " of a " + Size(width, height) + " frame");
    // The first dump sets the size that all later ones must match.
    if (recording->frames.empty()) {
        recording->width = (int32_t)width;
        recording->height = (int32_t)height;
    } else if ((int32_t)width != recording->width || (int32_t)height != recording->height) {
        return Fault(error, name + ": " + Size(width, height) + " cells, but the frames before it are " +
                                Size(recording->width, recording->height));
    }
    std::vector<Cell> cells((size_t)width * height);
    for (size_t i = 0; i < cells.size(); i++) {
        const unsigned char* cell = bytes + HEADER_SIZE + i * sizeof(Cell);
        // Put together byte by byte, so the attribute reads the same whatever the host's byte
        // order.
        cells[i] = {cell[0], cell[1], (uint16_t)(cell[2] | cell[3] << 8)};
    }
    recording->frames.push_back(std::move(cells));
    return true;
}

bool ReadRecording(const std::string& folder, Recording* recording, std::string* error)
{
    *recording = Recording();
    std::error_code fault;
    std::vector<fs::path> dumps;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, fault))
        if (entry.path().extension() == ".cells")
            dumps.push_back(entry.path());
    // A folder that cannot be opened yields no entries, so this comes before the check for an
    // empty list.
    if (fault)
        return Fault(error, folder + ": " + fault.message());
    if (dumps.empty())
        return Fault(error, folder + ": no .cells files");
    // The runner's names hold zero-padded frame numbers.
    std::sort(dumps.begin(), dumps.end());
    // Frames read before a faulty dump stay in the recording, so it is complete only when true is
    // returned.
    for (const fs::path& dump : dumps)
        if (!ReadDump(dump, recording, error))
            return false;
    return true;
}

bool LooksSame(Cell a, Cell b)
{
    // Attributes 0x0107 and 0x0007 differ by 0x0100, which the mask drops, so they look the same.
    return a.character == b.character && ((a.attribute ^ b.attribute) & 0xFF) == 0;
}
