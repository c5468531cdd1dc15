#include "data_set.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "core/printable.h"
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
    text << "generator " << std::hex << GeneratorHash() << std::dec << "\nseed " << options.seed << "\nquality "
         << (options.quick ? "quick" : "full") << "\nframes";
    for (const auto& set : options.frame_counts)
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

// The folder the data goes to, and this run's own folder beside it where
// everything is made.
static fs::path target;
static fs::path staging;

// A file's name as it will be once the data is in place.
static std::string FinalName(const std::string& path)
{
    const std::string folder = staging.string();
    if (folder.empty() || path.rfind(folder, 0) != 0)
        return path;
    return target.string() + path.substr(folder.size());
}

static void RemoveStaging()
{
    std::error_code error;
    fs::remove_all(staging, error);
}

// The first failure alone reports and cleans up, and the process ends
// there; a failure on another thread at the same time waits for that end.
// The staging folder is moved aside first, so that other threads, still
// making files, fail to create any more in it.
[[noreturn]] static void Fail(const std::string& what, const std::string& path, int error)
{
    static std::mutex* failing = new std::mutex;
    failing->lock();
    std::fprintf(stderr, "\nmurkmoor_data: cannot %s %s: %s\n", what.c_str(), EscapeControls(FinalName(path)).c_str(),
                 error ? std::strerror(error) : "the write failed");
    if (!staging.empty()) {
        const fs::path doomed = staging.string() + ".failed";
        std::error_code ignored;
        fs::rename(staging, doomed, ignored);
        fs::remove_all(doomed, ignored);
        RemoveStaging();  // should the move have failed
    }
    std::fflush(nullptr);
    _exit(1);
}

void SaveFailed(const std::string& path)
{
    Fail("write", path, errno);
}

void SaveBmp(const KindContext& context, const char* gamePath, const Canvas& canvas)
{
    const std::string path = DataPath(context, gamePath);
    if (!WriteBmp(path, canvas))
        SaveFailed(path);
}

void MakeFolderOf(const KindContext& context, const std::string& gamePath)
{
    std::error_code error;
    const std::string path = DataPath(context, gamePath.substr(0, gamePath.rfind('\\')).c_str());
    fs::create_directories(path, error);
    if (error)
        Fail("create the folder", path, error.value());
}

std::string NumberedName(const char* format, int a, int b, int c)
{
    char name[100];
    std::snprintf(name, sizeof name, format, a, b, c);
    return name;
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
    std::error_code error;
    for (fs::recursive_directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_regular_file(error))
            bytes += entry->file_size(error);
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

// One generator at a time in the target's parent folder: an advisory lock
// on the folder itself, which leaves no file behind and ends with the
// process, however it ends. -1 when the folder cannot be opened.
static fs::path ParentFolder()
{
    return target.has_parent_path() ? target.parent_path() : fs::path(".");
}

static int LockParentFolder(bool* waited)
{
    const int folder = open(ParentFolder().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    *waited = false;
    if (folder < 0 || flock(folder, LOCK_EX | LOCK_NB) == 0)
        return folder;
    *waited = true;
    std::printf("Another run is making the game data in %s; waiting for it to finish\n",
                EscapeControls(target.string()).c_str());
    std::fflush(stdout);
    while (flock(folder, LOCK_EX) != 0 && errno == EINTR) {
    }
    return folder;
}

// What runs that were killed left beside the target (under the lock no
// other run is making anything): their staging folders, the data they
// were replacing, and the fixed name of older generators.
static void RemoveLeftovers()
{
    const std::string prefix = target.filename().string() + ".staging-";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(ParentFolder(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 || name == target.filename().string() + ".new")
            fs::remove_all(entry.path(), error);
    }
}

static fs::path MakeStaging()
{
    std::string name = target.string() + ".staging-XXXXXX";
    if (!mkdtemp(name.data()))
        Fail("create the folder", name, errno);
    return name;
}

static void WriteStamp(const DataOptions& options)
{
    const fs::path path = staging / STAMP_FILE;
    const std::string text = StampText(options);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        Fail("write", path.string(), errno);
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    if (std::fclose(file) != 0 || !written)
        Fail("write", path.string(), errno);
}

// One rename: the finished folder and the old data trade places, and the
// old data goes. A file system that cannot swap folders gets two renames.
static void PutInPlace()
{
    if (renameat2(AT_FDCWD, staging.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0) {
        RemoveStaging();
        return;
    }
    if (errno == ENOENT && rename(staging.c_str(), target.c_str()) == 0)
        return;
    const fs::path aside = target.string() + ".staging-old";
    if (rename(target.c_str(), aside.c_str()) != 0)
        Fail("move the old data away from", target.string(), errno);
    if (rename(staging.c_str(), target.c_str()) != 0) {
        const int error = errno;
        rename(aside.c_str(), target.c_str());
        Fail("move the finished data to", target.string(), error);
    }
    std::error_code error;
    fs::remove_all(aside, error);
}

static void MakeEveryKind(const DataOptions& options)
{
    showProgress = isatty(STDOUT_FILENO);
    std::printf("Making the game data in %s (seed %u, %d threads)\n", EscapeControls(options.folder).c_str(),
                options.seed, PlatformUsableCores());
    const KindContext context = {staging.string(), &options, nullptr, 0};
    for (const DataKind& kind : KINDS)
        RunKind(kind, context);
    WriteStamp(options);
}

static bool MakeUnderLock(const DataOptions& options, bool waited)
{
    // First, so that a run finding the data current clears them too.
    RemoveLeftovers();
    if (options.only_if_stale && IsDataCurrent(options)) {
        if (waited)
            std::printf("The game data in %s is current: the other run made it\n",
                        EscapeControls(target.string()).c_str());
        return true;
    }
    if (!MayReplace(target)) {
        std::printf("murkmoor_data: %s exists but was not made by this generator; not touching it\n",
                    EscapeControls(target.string()).c_str());
        return false;
    }
    const Clock::time_point start = Clock::now();
    staging = MakeStaging();
    MakeEveryKind(options);
    const uintmax_t bytes = FolderBytes(staging);
    PutInPlace();
    staging.clear();
    std::printf("Game data ready in %.1f s, %.1f MB\n", SecondsSince(start), bytes / 1048576.0);
    return true;
}

bool MakeDataSet(const DataOptions& options)
{
    target = options.folder;
    if (!target.has_filename())  // "data/"
        target = target.parent_path();
    // A file size limit is then a write that fails, and is reported as one.
    std::signal(SIGXFSZ, SIG_IGN);
    bool waited = false;
    const int lock = LockParentFolder(&waited);
    const bool made = MakeUnderLock(options, waited);
    if (lock >= 0)
        close(lock);
    return made;
}
