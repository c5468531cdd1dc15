#pragma once

// A system of the sound layer playing into the recording file, with sounds
// made from tones.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>

#include "sound/channel_checks.h"
#include "sound/sound_files.h"
#include "sound/sound_system.h"

class RecordedSystemTest : public testing::Test {
protected:
    void Open(int32_t channels = 100);
    // Streamed sounds are written as MP3, the others as WAV.
    Sound* MakeSound(const Tone& tone, uint32_t mode);
    SoundChannel Play(Sound* sound, bool paused = false);
    // Seconds since Open: where the recording is now, give or take the
    // mixer's period.
    double Elapsed() const;
    void WaitUntil(double seconds) const;
    Recording Close();
    void TearDown() override;

    SoundSystem* system = nullptr;
    std::chrono::steady_clock::time_point opened;
    int soundFiles = 0;
};
