/*
 * Makes a small data set with the real generator and checks it as the game would read it: which
 * files exist, their BMP, WAV and MP3 contents, the stamp that tells whether they are current, and
 * what a new run may replace. The set is shared between test processes and made under a lock, so
 * tests only read it. A test that changes files works on a private copy or in a folder below the
 * process's own root. Byte readers take fixed offsets, so sizes are checked before them.
 */
#include "data_set.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "core/data_files.h"

namespace fs = std::filesystem;

namespace {

// Few frames, and a different count per kind of animation, so that the
// counts are seen to be followed.
void SmallCounts(DataOptions& options)
{
    // Animations 0 to 7 alternate between one and two frames; the later ones start at zero and are
    // set below.
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            options.frame_counts[set][animation] = animation < 8 ? 1 + animation % 2 : 0;
    for (int set = 0; set < 8; set++)
        options.frame_counts[set][8] = 3;
    // Set index 8 keeps no frames in animation 8 but has two in animation 9, the reverse of the
    // sets before it.
    options.frame_counts[8][9] = 2;
}

// A file that cannot be opened gives an empty vector, not an error, so callers find it by its size
// or by comparing contents.
std::vector<uint8_t> ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian. The top byte is cast first because a byte is promoted to int, and 0x80 or
    // more shifted by 24 would reach the sign bit.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

uint16_t U16(const std::vector<uint8_t>& b, size_t at) { return (uint16_t)(b[at] | b[at + 1] << 8); }

// The game's name of a file on disk below the data folder.
fs::path OnDisk(const fs::path& root, std::string gamePath)
{
    gamePath.erase(0, 5);  // "data\"
    for (char& c : gamePath)
        if (c == '\\')
            c = '/';
    return root / gamePath;
}

// All three numbers are passed each time; snprintf ignores those the format has no place for, so
// one helper serves names with up to three numbers. Longer text is cut at 99 characters.
std::string Format(const char* format, int a, int b = 0, int c = 0)
{
    char text[100];
    std::snprintf(text, sizeof text, format, a, b, c);
    return text;
}

// Every name of the listed files of this kind.
std::vector<std::string> ListedNames(DataFileKind kind)
{
    std::vector<std::string> names;
    // The numbers run from first to first + count - 1: first 1 and count 3 give 1, 2 and 3.
    for (const DataFile& file : DATA_FILES)
        if (file.kind == kind)
            for (int32_t number = file.first; number < file.first + file.count; number++)
                names.push_back(Format(file.name, number));
    return names;
}

// Every picture the game loads, named as its catalogue names them.
std::vector<std::string> CataloguePictures(const DataOptions& options)
{
    std::vector<std::string> names;
    // Monster frames depend on the options, so they are counted out here instead of coming from
    // the list. Names count from one: set 0, animation 8, frame 2 becomes 1, 9, 3.
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++)
            for (int frame = 0; frame < options.frame_counts[set][animation]; frame++)
                names.push_back(Format(MONSTER_FRAME_FILE, set + 1, animation + 1, frame + 1));
    const std::vector<std::string> others = ListedNames(DataPicture);
    names.insert(names.end(), others.begin(), others.end());
    return names;
}

struct SoundName {
    std::string path;
    bool positional;  // played in 3D, so it must be mono
};

std::vector<SoundName> SoundTable()
{
    std::vector<SoundName> sounds;
    for (const DataFile& file : DATA_FILES)
        if (file.kind == DataSound)
            for (int32_t number = file.first; number < file.first + file.count; number++) {
                const bool positional = file.name == BOOM_SOUND || file.name == SPLAT_SOUND || file.name == GROWL_SOUND;
                sounds.push_back({Format(file.name, number), positional});
            }
    return sounds;
}

// Pixel() checks nothing itself: call it only after ReadsAsGameBmp has succeeded, with x and y
// inside the picture.
struct Bmp {
    int width = 0, height = 0;
    std::vector<uint8_t> bytes;
    // Colour at (x, y), y = 0 the top row as viewed.
    uint32_t Pixel(int x, int y) const
    {
        // Rounds a row up to four bytes: a width of 5 needs 15 bytes and takes 16.
        const size_t stride = ((size_t)width * 3 + 3) / 4 * 4;
        // Rows are stored bottom first, so y = height - 1 starts right at the pixel offset. Bytes
        // come blue, green, red, which makes the result 0xRRGGBB.
        const size_t at = U32(bytes, 10) + stride * (size_t)(height - 1 - y) + 3 * (size_t)x;
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16;
    }
};

// The checks the game's loader relies on: 24 bits, uncompressed, bottom up,
// rows padded to four bytes, the pixels where offset 10 says.
::testing::AssertionResult ReadsAsGameBmp(const fs::path& path, Bmp& bmp)
{
    bmp.bytes = ReadFile(path);
    const auto& b = bmp.bytes;
    // 54 bytes are the 14-byte file header and the 40-byte info header; with fewer, the reads
    // below would run past the end.
    if (b.size() < 54 || b[0] != 'B' || b[1] != 'M')
        return ::testing::AssertionFailure() << path << " is not a BMP";
    bmp.width = (int32_t)U32(b, 18);
    // Read as signed, because a BMP stored top down has a negative height; the check for sizes of
    // zero or less then rejects it.
    bmp.height = (int32_t)U32(b, 22);
    const size_t stride = ((size_t)bmp.width * 3 + 3) / 4 * 4;
    // In order: file size, pixel offset, info header size, planes, bits per pixel and compression.
    if (U32(b, 2) != b.size() || U32(b, 10) != 54 || U32(b, 14) != 40 || U16(b, 26) != 1 || U16(b, 28) != 24 ||
        U32(b, 30) != 0)
        return ::testing::AssertionFailure() << path << " has a header the loader does not expect";
    if (bmp.width <= 0 || bmp.height <= 0 || b.size() != 54 + stride * (size_t)bmp.height)
        return ::testing::AssertionFailure() << path << " is not " << bmp.width << " x " << bmp.height << " bottom up";
    return ::testing::AssertionSuccess();
}

// Menu pictures, the two maps and the background are left out of the check for the common key
// colour.
bool IsSprite(const std::string& name)
{
    return name.find("\\menu\\") == std::string::npos && name != COLOR_MAP_PICTURE && name != HEIGHT_MAP_PICTURE &&
           name != BACKGROUND_PICTURE;
}

// Magenta has equal red and blue, so it reads the same in either byte order.
constexpr uint32_t KEY = 0xFF00FF;

// One quick data set serves every test process of this program: made by
// the first, under a lock (a rebuilt program is another generator and makes
// it again).
fs::path SharedDataSet(DataOptions& options)
{
    const fs::path folder = fs::current_path() / "generated_data";
    options.folder = folder.string();
    options.seed = 3;
    options.quick = true;
    SmallCounts(options);
    // The lock file lies beside the folder, not in it: MakeDataSet clears out the folder's old
    // files, and a lock inside would also count as an unlisted file. Whoever waited here finds the
    // data current and skips the making; closing the descriptor lets the next process in.
    const int lock = ::open((folder.string() + ".lock").c_str(), O_CREAT | O_RDWR, 0644);
    ::flock(lock, LOCK_EX);
    if (!IsDataCurrent(options)) {
        EXPECT_TRUE(MakeDataSet(options));
    }
    ::close(lock);
    return folder;
}

// The static members are filled once per process, before the first test. SharedDataSet also fills
// options, which must stay as they are, since the stamp is compared with them.
class GeneratedData : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps processes that run side by side out of each other's folders.
        root = fs::temp_directory_path() / ("murkmoor_data_test_" + std::to_string(::getpid()));
        fs::create_directories(root);
        data = SharedDataSet(options);
    }
    // Only the private root goes; the shared data set stays for the other test processes.
    static void TearDownTestSuite() { fs::remove_all(root); }

    static const fs::path& Data() { return data; }

    // A copy of its own for a test that changes the data.
    static DataOptions PrivateCopy(const char* name)
    {
        // The stamp is copied along with the rest, so the copy counts as data the generator made.
        DataOptions copy = options;
        copy.folder = (root / name).string();
        fs::copy(data, copy.folder, fs::copy_options::recursive);
        return copy;
    }

    static inline fs::path root, data;
    static inline DataOptions options;
};

}  // namespace

// The game reads what the list names; the generator makes that and no more.
TEST_F(GeneratedData, MakesEveryListedFileAndNoOther)
{
    std::vector<std::string> expected = CataloguePictures(options);
    for (DataFileKind kind : {DataColorTable, DataSound, DataMusic}) {
        const std::vector<std::string> names = ListedNames(kind);
        expected.insert(expected.end(), names.begin(), names.end());
    }
    // The stamp is not among the names collected above, so it is added by hand; otherwise the walk
    // below would report it.
    std::vector<fs::path> listed = {Data() / STAMP_FILE};
    for (const std::string& name : expected) {
        listed.push_back(OnDisk(Data(), name));
        // The order matters: file_size throws for a missing file, and the first test keeps it from
        // being called.
        EXPECT_TRUE(fs::is_regular_file(listed.back()) && fs::file_size(listed.back()) > 0) << name << " is missing";
    }
    // binary_search needs sorted paths. Both sides begin with Data(), so equal files compare
    // equal.
    std::sort(listed.begin(), listed.end());
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(Data()))
        if (entry.is_regular_file()) {
            EXPECT_TRUE(std::binary_search(listed.begin(), listed.end(), entry.path())) << entry.path() << " is not listed";
        }
}

TEST_F(GeneratedData, EveryCataloguePictureIsABmpTheLoaderReads)
{
    for (const std::string& name : CataloguePictures(options)) {
        Bmp bmp;
        ASSERT_TRUE(ReadsAsGameBmp(OnDisk(Data(), name), bmp));
        if (name == COLOR_MAP_PICTURE || name == HEIGHT_MAP_PICTURE) {
            EXPECT_EQ(bmp.width, 2048);
            EXPECT_EQ(bmp.height, 2048);
        }
    }
}

TEST_F(GeneratedData, MakesExactlyTheConfiguredFrames)
{
    for (int set = 0; set < MONSTER_SETS; set++)
        for (int animation = 0; animation < MONSTER_ANIMATIONS; animation++) {
            const int count = options.frame_counts[set][animation];
            // Names count from one, so count + 1 is the first frame too many: with three frames it
            // is number 4, with none it is number 1.
            const std::string after = Format("mon_%d/monster_%d_%d.bmp", set + 1, animation + 1, count + 1);
            EXPECT_FALSE(fs::exists(Data() / after)) << after;
        }
}

// The key sits in the bottom-left corner and the figure is really there.
TEST_F(GeneratedData, SpritesAreKeyedFromTheirBottomLeftPixel)
{
    for (const std::string& name : CataloguePictures(options)) {
        if (!IsSprite(name))
            continue;
        Bmp bmp;
        ASSERT_TRUE(ReadsAsGameBmp(OnDisk(Data(), name), bmp));
        ASSERT_EQ(bmp.Pixel(0, bmp.height - 1), KEY) << name;
        int figure = 0;
        for (int y = 0; y < bmp.height; y++)
            for (int x = 0; x < bmp.width; x++)
                figure += bmp.Pixel(x, y) != KEY;
        // A figure must cover more than a fiftieth and less than nine tenths of the picture: for
        // 100 x 100 pixels, 201 to 8999.
        EXPECT_GT(figure, bmp.width * bmp.height / 50) << name << " is nearly empty";
        EXPECT_LT(figure, bmp.width * bmp.height * 9 / 10) << name << " has hardly any transparent pixels";
    }
}

// The blitter skips every pixel of the bottom-left pixel's colour, so a
// picture drawn over the whole screen must use it nowhere else.
TEST_F(GeneratedData, FullScreenPicturesUseTheirKeyOnlyOnce)
{
    for (const std::string& name : {Format(TITLE_PICTURE, 1), Format(TITLE_PICTURE, 2), std::string(GAME_OVER_PICTURE),
                                    std::string(VICTORY_PICTURE), std::string(BACKGROUND_PICTURE)}) {
        Bmp bmp;
        ASSERT_TRUE(ReadsAsGameBmp(OnDisk(Data(), name), bmp));
        // The key is taken from the picture itself, so the count includes the corner pixel and
        // cannot be less than one.
        const uint32_t key = bmp.Pixel(0, bmp.height - 1);
        int uses = 0;
        for (int y = 0; y < bmp.height; y++)
            for (int x = 0; x < bmp.width; x++)
                uses += bmp.Pixel(x, y) == key;
        EXPECT_EQ(uses, 1) << name;
    }
}

TEST_F(GeneratedData, ThePanoramaWrapsWithoutASeam)
{
    Bmp sky;
    ASSERT_TRUE(ReadsAsGameBmp(OnDisk(Data(), BACKGROUND_PICTURE), sky));
    // Adds up the differences of blue, green and red between two columns. The bottom row is left
    // out because its first pixel holds the key, which would look like a seam.
    auto step = [&](int x0, int x1) {
        long sum = 0;
        for (int y = 0; y < sky.height - 1; y++)
            for (int shift = 0; shift < 24; shift += 8)
                sum += std::abs((int)(sky.Pixel(x0, y) >> shift & 255) - (int)(sky.Pixel(x1, y) >> shift & 255));
        return sum;
    };
    // The step from the last column to the first may be three times that between two middle
    // columns, plus 2 per row so that a flat middle does not demand an exact match.
    EXPECT_LE(step(sky.width - 1, 0), 3 * step(sky.width / 2, sky.width / 2 + 1) + 2 * sky.height);
}

TEST_F(GeneratedData, TheColourTableFileHoldsEveryCellBlackFirst)
{
    const std::vector<uint8_t> table = ReadFile(OnDisk(Data(), COLOR_TABLE_FILE));
    // 64 * 64 * 64 colours at four bytes a cell.
    ASSERT_EQ(table.size(), 1048576u);
    EXPECT_EQ(U32(table, 0), 0x00000020u);  // a space, black on black
}

TEST_F(GeneratedData, EverySoundIsA16BitWavAndThe3DOnesAreMono)
{
    for (const SoundName& sound : SoundTable()) {
        const fs::path path = OnDisk(Data(), sound.path);
        const std::vector<uint8_t> b = ReadFile(path);
        ASSERT_GE(b.size(), 44u) << path;
        EXPECT_EQ(std::memcmp(b.data(), "RIFF", 4), 0) << path;
        // With the format chunk right after the RIFF header, the fixed offsets below hold: 20 is
        // the format tag, 22 the channels and 34 the bits per sample.
        EXPECT_EQ(std::memcmp(b.data() + 8, "WAVEfmt ", 8), 0) << path;
        EXPECT_EQ(U16(b, 20), 1) << path << " is not PCM";
        EXPECT_EQ(U16(b, 34), 16) << path;
        if (sound.positional) {
            EXPECT_EQ(U16(b, 22), 1) << path << " is played in 3D and must be mono";
        }
        // libsndfile wants the format field zero when it opens a file for reading.
        SF_INFO info = {};
        SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
        ASSERT_NE(file, nullptr) << path;
        EXPECT_GT(info.frames, 44100 / 10) << path;
        sf_close(file);
    }
}

TEST_F(GeneratedData, TheMusicIsAnMp3ThatDecodesToSound)
{
    const fs::path path = OnDisk(Data(), MUSIC_FILE);
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    EXPECT_EQ(info.format & SF_FORMAT_TYPEMASK, SF_FORMAT_MPEG);
    // info.frames counts one sample per channel, so the interleaved buffer needs frames times
    // channels; sf_readf_float also counts in frames.
    std::vector<float> samples((size_t)info.frames * info.channels);
    const sf_count_t read = sf_readf_float(file, samples.data(), info.frames);
    sf_close(file);
    EXPECT_GT(read, 44100 * 3);
    float loudest = 0.0f;
    for (float s : samples)
        loudest = std::max(loudest, std::fabs(s));
    // Floats are scaled to -1 .. 1; a peak above 0.3 rules out a file that decodes to silence.
    EXPECT_GT(loudest, 0.3f);
}

TEST_F(GeneratedData, IsCurrentOnlyForTheSameGeneratorSeedAndFrameCounts)
{
    EXPECT_TRUE(IsDataCurrent(options));
    const DataOptions copy = PrivateCopy("stamped");
    DataOptions other = options;
    // SmallCounts gave this animation 3 frames. Each case starts again from options, so that only
    // one setting differs at a time.
    other.frame_counts[3][8] = 4;
    EXPECT_FALSE(IsDataCurrent(other));
    other = options;
    other.seed = 4;
    EXPECT_FALSE(IsDataCurrent(other));
    other = options;
    other.quick = false;
    EXPECT_FALSE(IsDataCurrent(other));
    std::string older = StampText(options);
    // Only the first line changes; seed and counts still match, so the generator line alone must
    // make the data stale.
    older.replace(0, older.find('\n'), "generator 0");
    // The temporary stream closes at the end of this statement, so the stamp is on disk before
    // IsDataCurrent reads it.
    std::ofstream(fs::path(copy.folder) / STAMP_FILE) << older;
    EXPECT_FALSE(IsDataCurrent(copy)) << "made by another generator";
}

TEST_F(GeneratedData, TheSameSeedGivesTheSameBytes)
{
    DataOptions again = options;
    again.folder = (root / "again").string();
    ASSERT_TRUE(MakeDataSet(again));
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(Data())) {
        if (!entry.is_regular_file())
            continue;
        const fs::path twin = fs::path(again.folder) / fs::relative(entry.path(), Data());
        // A missing twin reads as empty and so differs from any file with contents.
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(twin)) << entry.path();
        files++;
    }
    // Without this the test would pass on an empty folder, where the loop compares nothing.
    EXPECT_GT(files, 50);
}

TEST_F(GeneratedData, ReplacesDataItMadeButNoOtherFolder)
{
    const DataOptions copy = PrivateCopy("replaced");
    const fs::path mine = fs::path(copy.folder) / "leftover.bmp";
    std::ofstream(mine) << "old";
    // The copy is still current here, yet MakeDataSet makes it anew; skipping current data is left
    // to the caller, as SharedDataSet does.
    ASSERT_TRUE(MakeDataSet(copy));
    EXPECT_FALSE(fs::exists(mine)) << "a fresh data set has no files of an older one";

    // This folder has contents but no stamp, so MakeDataSet must refuse it and leave the file
    // alone.
    DataOptions foreign = options;
    foreign.folder = (root / "someone_else").string();
    fs::create_directories(foreign.folder);
    std::ofstream(fs::path(foreign.folder) / "notes.txt") << "keep";
    EXPECT_FALSE(MakeDataSet(foreign));
    EXPECT_TRUE(fs::exists(fs::path(foreign.folder) / "notes.txt"));
}
