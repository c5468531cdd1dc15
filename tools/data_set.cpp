/*
 * Makes the complete game data folder and decides whether an existing one is still good.
 * MakeDataSet runs the table of kinds in order into a sibling folder, writes the stamp, and only
 * then swaps that folder into place. The makers turn game names into disk paths, save through the
 * helpers here and report each file to CountFile, which may run on several threads at once. The
 * progress name and switch are shared by those threads, so they are set before a kind starts its
 * work. A failed save ends the program before the swap, which leaves the old data standing.
 */
#include "data_set.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "data_kinds.h"
#include "platform/platform.h"

namespace fs = std::filesystem;

// One row of the work table. The number from count must match the files that make reports through
// CountFile, or the percentage will not end at 100.
struct DataKind {
    const char* name;
    const char* unit;
    int (*count)(const DataOptions&);  // files it will make, for the percentage
    int (*make)(const KindContext&);
};

static int One(const DataOptions&) { return 1; }
static int Two(const DataOptions&) { return 2; }

static const DataKind KINDS[] = {
    {"colour table", "file", One, MakeColorTableFile},
    {"terrain maps", "files", Two, MakeTerrainMaps},
    {"monsters", "frames", CountMonsterFrames, MakeMonsterFrames},
    {"player figure", "frames", CountPlayerFrames, MakePlayerFrames},
    {"plants and props", "files", CountProps, MakeProps},
    {"explosion", "frames", CountExplosionFrames, MakeExplosionFrames},
    {"sky", "file", One, MakeBackground},
    {"menu pictures", "files", CountMenuPictures, MakeMenuPictures},
    {"sounds", "files", CountSounds, MakeSounds},
    {"music", "file", One, MakeMusic},
};

// A file that cannot be opened gives an empty string, not an error, so callers that care must
// check that it exists.
static std::string ReadWhole(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

static uint64_t GeneratorHash()
{
    static const uint64_t hash = [] {
        uint64_t h = 14695981039346656037ull;  // FNV-1a
        // The cast to an unsigned byte matters where char is signed: a byte such as 0xFF would
        // otherwise widen to a negative number and flip all the upper bits of the hash. The static
        // holds the result, so the program file is read once per run.
        for (char c : ReadWhole("/proc/self/exe"))
            h = (h ^ (uint8_t)c) * 1099511628211ull;
        return h;
    }();
    return hash;
}

std::string StampText(const DataOptions& options)
{
    std::ostringstream text;
    // The switch back to decimal is needed because hex sticks to the stream: a seed of 26 would
    // otherwise be written as 1a.
    text << "generator " << std::hex << GeneratorHash() << std::dec << "\nseed " << options.seed << "\nquality "
         << (options.quick ? "quick" : "full") << "\nframes";
    for (const auto& set : options.frameCounts)
        for (int count : set)
            text << ' ' << count;
    text << '\n';
    return text.str();
}

bool IsDataCurrent(const DataOptions& options)
{
    const fs::path stamp = fs::path(options.folder) / STAMP_FILE;
    // The comparison covers the whole text, so a change in any one option or frame count makes the
    // data stale. A missing stamp counts as stale too.
    return fs::exists(stamp) && ReadWhole(stamp) == StampText(options);
}

std::string DataPath(const KindContext& context, const char* gamePath)
{
    std::string relative = gamePath;
    // The root already is the data folder, so the leading part is dropped: data\boom\1.bmp becomes
    // boom/1.bmp under the root. A name without that prefix keeps its full path.
    if (relative.rfind("data\\", 0) == 0)
        relative.erase(0, 5);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return context.root + "/" + relative;
}

[[noreturn]] static void Fail(const std::string& what, const std::string& path)
{
    // The message starts with a newline because a progress line may still be open on the terminal.
    std::fprintf(stderr, "\nmurkmoor_data: cannot %s %s\n", what.c_str(), path.c_str());
    std::exit(1);
}

void SaveFailed(const std::string& path)
{
    Fail("write", path);
}

void SaveBmp(const KindContext& context, const char* gamePath, const Canvas& canvas)
{
    const std::string path = DataPath(context, gamePath);
    if (!WriteBmp(path, canvas))
        SaveFailed(path);
}

void MakeFolder(const KindContext& context, const char* gamePath)
{
    std::error_code error;
    const std::string path = DataPath(context, gamePath);
    fs::create_directories(path, error);
    if (error)
        Fail("create the folder", path);
}

static std::mutex progressLock;
static bool showProgress;
static const char* progressName;

static void PrintKindLine(const char* name, const char* tail)
{
    // The carriage return writes over the previous state of the same line. Without a newline the
    // output could wait in the buffer, hence the flush.
    std::printf("\r  %-16s %s", name, tail);
    std::fflush(stdout);
}

void CountFile(const KindContext& context)
{
    // The count goes up even when nothing is printed. The atomic lets workers count without the
    // lock, which guards only the printing; a total of zero leaves early, before the division.
    const int done = ++*context.finished;
    if (!showProgress || context.total <= 0)
        return;
    std::lock_guard<std::mutex> lock(progressLock);
    char percent[16];
    std::snprintf(percent, sizeof percent, "%3d%%", done * 100 / context.total);
    PrintKindLine(progressName, percent);
}

using Clock = std::chrono::steady_clock;

static double SecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

static uintmax_t FolderBytes(const fs::path& folder)
{
    uintmax_t bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            bytes += entry.file_size();
    return bytes;
}

static void RunKind(const DataKind& kind, const KindContext& base)
{
    const Clock::time_point start = Clock::now();
    std::atomic<int> finished{0};
    KindContext context = base;
    // Each kind gets its own counter and total in a copy of the context; the base carries a null
    // counter and must not reach a maker directly.
    context.finished = &finished;
    context.total = kind.count(*base.options);
    progressName = kind.name;
    if (showProgress)
        PrintKindLine(kind.name, "  0%");
    const int files = kind.make(context);
    char tail[64];
    std::snprintf(tail, sizeof tail, "%4d %-6s %5.1f s\n", files, files == 1 ? "file" : kind.unit, SecondsSince(start));
    PrintKindLine(kind.name, tail);
}

// Only a folder that this generator made is ever removed.
static bool MayReplace(const fs::path& folder)
{
    // An existing folder with files but no stamp is taken for somebody else's and refused; an
    // empty one may be used.
    return !fs::exists(folder) || fs::exists(folder / STAMP_FILE) || fs::is_empty(folder);
}

bool MakeDataSet(const DataOptions& options)
{
    const fs::path target = options.folder;
    // Being a sibling of the target, the new folder can normally be renamed into place without
    // copying. Leftovers of an interrupted run are cleared first, so no old file gets into the new
    // set.
    const fs::path fresh = target.string() + ".new";
    if (!MayReplace(target)) {
        std::printf("murkmoor_data: %s exists but was not made by this generator; not touching it\n",
                    target.c_str());
        return false;
    }
    const Clock::time_point start = Clock::now();
    std::error_code error;
    fs::remove_all(fresh, error);
    fs::create_directories(fresh, error);
    if (error) {
        std::printf("murkmoor_data: cannot create %s\n", fresh.c_str());
        return false;
    }
    showProgress = isatty(STDOUT_FILENO);
    std::printf("Making the game data in %s (seed %u, %d threads)\n", target.c_str(), options.seed,
                PlatformUsableCores());
    const KindContext context = {fresh.string(), &options, nullptr, 0};
    for (const DataKind& kind : KINDS)
        RunKind(kind, context);
    // Written only after every kind has finished, so a folder with a stamp has been through the
    // whole table.
    std::ofstream(fresh / STAMP_FILE, std::ios::binary) << StampText(options);
    const uintmax_t bytes = FolderBytes(fresh);
    // The old folder has to go first, since a rename cannot replace a directory that still has
    // files in it.
    fs::remove_all(target, error);
    fs::rename(fresh, target, error);
    if (error) {
        std::printf("murkmoor_data: cannot move %s to %s\n", fresh.c_str(), target.c_str());
        return false;
    }
    std::printf("Game data ready in %.1f s, %.1f MB\n", SecondsSince(start), bytes / 1048576.0);
    return true;
}
