/*
 * Renders a system's output into separate left and right sample lists and measures spans of them.
 * Spans are half-open, so the frame Record returns and the list's size afterwards enclose exactly
 * what was just mixed.
 */
#include "sound/recording.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "support/posix_shims.h"

size_t FramesIn(double seconds)
{
    // Rounded, since a product that lands just below a whole number would lose a frame if
    // truncated.
    return (size_t)std::lround(seconds * SOUND_LOOPBACK_RATE);
}

size_t Record(SoundSystem* system, double seconds, Recording* recording)
{
    size_t from = recording->left.size();
    size_t frames = FramesIn(seconds);
    std::vector<float> stereo(2 * frames);
    EXPECT_EQ(SoundSystemRenderSamples(system, stereo.data(), (int64_t)frames), SoundOk);
    for (size_t i = 0; i < frames; i++) {
        recording->left.push_back(stereo[2 * i]);
        recording->right.push_back(stereo[2 * i + 1]);
    }
    return from;
}

float Rms(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; i++)
        sum += (double)samples[i] * samples[i];
    return to > from ? (float)std::sqrt(sum / (double)(to - from)) : 0.0f;
}

float PeakLevel(const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to; i++)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

float ToneAmplitude(const std::vector<float>& samples, float frequency, size_t from, size_t to)
{
    double re = 0.0;
    double im = 0.0;
    for (size_t i = from; i < to; i++) {
        double phase = 2.0 * M_PI * frequency * (double)i / SOUND_LOOPBACK_RATE;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    // The two sums are the tone's cosine and sine parts, and hypot joins them so that its phase
    // does not matter. The factor 2 / n turns the sum back into an amplitude: over whole cycles, a
    // sine of 0.5 gives 0.5.
    return to > from ? (float)(2.0 * std::hypot(re, im) / (double)(to - from)) : 0.0f;
}

std::vector<float> ToneLevels(const std::vector<float>& samples, float frequency, size_t block)
{
    std::vector<float> levels;
    // A tail shorter than a block is dropped: 250 samples in blocks of 100 give two levels. The
    // block must not be 0, or the loop would not end.
    for (size_t from = 0; from + block <= samples.size(); from += block)
        levels.push_back(ToneAmplitude(samples, frequency, from, from + block));
    return levels;
}
