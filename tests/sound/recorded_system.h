#pragma once

// A system of the sound layer on the loopback output, with sounds made from
// tones, and what it mixed.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "sound/channel_checks.h"
#include "sound/recording.h"
#include "sound/sound_files.h"
#include "sound/sound_system.h"

class RecordedSystemTest : public testing::Test {
protected:
    // Starts a new recording.
    void Open(int32_t channels = 100);
    // Streamed sounds are written as MP3, the others as WAV.
    Sound* MakeSound(const Tone& tone, uint32_t mode);
    // A WAV of these mono samples.
    Sound* MakeSoundOf(const std::vector<float>& samples, uint32_t mode);
    SoundChannel Play(Sound* sound, bool paused = false);
    // Placed before its voice is chosen; a sound not started gives a channel
    // that is not valid.
    SoundChannel PlayAt(Sound* sound, SoundVector position);
    // Mixes the next `seconds`; returns the frame of the recording where
    // they start.
    size_t Render(double seconds);
    void Close();
    void TearDown() override;

    SoundSystem* system = nullptr;
    Recording recording;
    int sound_files = 0;
};
