#pragma once

// What a loopback system mixed, rendered by the test itself and measured
// over exact spans of frames.

#include <cstddef>
#include <vector>

#include "sound/sound_system.h"

struct Recording {
    std::vector<float> left;
    std::vector<float> right;
};

size_t FramesIn(double seconds);
// Mixes the system's next `seconds` onto the end of the recording; returns
// the frame where they start.
size_t Record(SoundSystem* system, double seconds, Recording* recording);

float Rms(const std::vector<float>& samples, size_t from, size_t to);
float PeakLevel(const std::vector<float>& samples, size_t from, size_t to);
// The amplitude of the sine of this frequency in samples [from, to).
float ToneAmplitude(const std::vector<float>& samples, float frequency, size_t from, size_t to);
// ToneAmplitude over consecutive blocks of `block` frames.
std::vector<float> ToneLevels(const std::vector<float>& samples, float frequency, size_t block);
