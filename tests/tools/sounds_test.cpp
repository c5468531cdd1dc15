// The generator's sounds and its full music, as the game reads them back.

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "data_kinds.h"

namespace fs = std::filesystem;

namespace {

struct Decoded {
    int channels = 0;
    std::vector<float> samples;  // interleaved

    size_t Frames() const { return channels > 0 ? samples.size() / (size_t)channels : 0; }
    float At(size_t frame, int channel) const { return samples[frame * (size_t)channels + (size_t)channel]; }
};

Decoded Decode(const fs::path& path)
{
    Decoded decoded;
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    EXPECT_NE(file, nullptr) << path << ": " << sf_strerror(nullptr);
    if (file == nullptr)
        return decoded;
    decoded.channels = info.channels;
    decoded.samples.resize((size_t)info.frames * (size_t)info.channels);
    const sf_count_t read = sf_readf_float(file, decoded.samples.data(), info.frames);
    decoded.samples.resize((size_t)read * (size_t)info.channels);
    sf_close(file);
    return decoded;
}

float Peak(const Decoded& sound, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to; i++)
        for (int c = 0; c < sound.channels; c++)
            peak = std::max(peak, std::fabs(sound.At(i, c)));
    return peak;
}

float RmsDecibels(const Decoded& sound, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; i++)
        for (int c = 0; c < sound.channels; c++)
            sum += (double)sound.At(i, c) * sound.At(i, c);
    return (float)(10.0 * std::log10(sum / (double)((to - from) * (size_t)sound.channels)));
}

// How far a loop's end is from its start, against its ordinary steps from
// one sample to the next.
struct Seam {
    float jump;        // the largest of the channels' steps from the last frame to the first
    float step_p99;     // the 99th percentile of every step within the file
    float head_db;      // the level of the first second
    float tail_db;      // and of the last
};

Seam MeasureSeam(const Decoded& loop)
{
    Seam seam = {};
    const size_t frames = loop.Frames();
    std::vector<float> steps;
    steps.reserve(loop.samples.size());
    for (size_t i = 1; i < frames; i++)
        for (int c = 0; c < loop.channels; c++)
            steps.push_back(std::fabs(loop.At(i, c) - loop.At(i - 1, c)));
    const size_t at = (size_t)(0.99 * (double)steps.size());
    std::nth_element(steps.begin(), steps.begin() + (ptrdiff_t)at, steps.end());
    seam.step_p99 = steps[at];
    for (int c = 0; c < loop.channels; c++)
        seam.jump = std::max(seam.jump, std::fabs(loop.At(0, c) - loop.At(frames - 1, c)));
    const size_t second = 44100;
    seam.head_db = RmsDecibels(loop, 0, second);
    seam.tail_db = RmsDecibels(loop, frames - second, frames);
    return seam;
}

class GeneratedSounds : public ::testing::Test {
protected:
    // The sounds and the music of the full game, not the tests' short loop.
    static void SetUpTestSuite()
    {
        root = fs::temp_directory_path() / ("murkmoor_sounds_test_" + std::to_string(::getpid()));
        fs::remove_all(root);
        options.folder = (root / "data").string();
        options.quick = false;
        std::atomic<int> finished{0};
        const KindContext context = {options.folder, &options, &finished, 0};
        MakeSounds(context);
        MakeMusic(context);
    }
    static void TearDownTestSuite() { fs::remove_all(root); }

    static inline fs::path root;
    static inline DataOptions options;
};

const char* const SOUNDS[] = {
    "intro", "boom", "hit", "kto_iz_nas_0", "kto_iz_nas_1", "kto_iz_nas_2", "kto_iz_nas_3", "kto_iz_nas_4",
    "kto_iz_nas_5", "no_monsters", "splat", "z000", "z001", "z002", "z003", "z004", "z005", "z006",
};

// A sound cut at full level clicks; each ends in silence, its last
// millisecond 40 dB under its peak at most.
TEST_F(GeneratedSounds, EverySoundEndsWithAFade)
{
    for (const char* name : SOUNDS) {
        SCOPED_TRACE(name);
        const Decoded sound = Decode(root / "data" / "sounds" / (std::string(name) + ".wav"));
        const size_t frames = sound.Frames();
        ASSERT_GT(frames, 4410u);
        const float peak = Peak(sound, 0, frames);
        const float lastMillisecond = Peak(sound, frames - 44, frames);
        std::printf("%-14s peak %.3f, its last millisecond %.5f\n", name, peak, lastMillisecond);
        EXPECT_GT(peak, 0.1f);
        EXPECT_LT(lastMillisecond, 0.01f * peak);
        EXPECT_EQ(Peak(sound, frames - 1, frames), 0.0f);
    }
}

// As the game plays it, restarted from its start after its end: no jump
// larger than its ordinary steps, no step in its level.
TEST_F(GeneratedSounds, TheMusicLoopsWithoutASeam)
{
    const Decoded music = Decode(root / "data" / "music" / "music.mp3");
    ASSERT_EQ(music.channels, 2);
    ASSERT_GT(music.Frames(), 44100u * 60);
    const Seam seam = MeasureSeam(music);
    std::printf("music seam: jump %.4f, 99th percentile of the steps %.4f; first second %.1f dB, last %.1f dB\n",
                seam.jump, seam.step_p99, seam.head_db, seam.tail_db);
    EXPECT_LE(seam.jump, seam.step_p99);
    EXPECT_NEAR(seam.head_db, seam.tail_db, 1.0f);
}

}  // namespace
