#pragma once

// Counts the sounds gameplay plays. Every voice of a small sound system is
// held by a long probe; each sound played takes the voice of the oldest
// probe, whose channel then fails. Only the sounds a test hands out are
// heard: the others stay null and are silent.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "sound/sound.h"

constexpr int PROBE_VOICES = 8;

// One file per test process: the tests of a program run side by side.
inline const std::string& ProbeFile()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("murkmoor-probe-" + std::to_string(getpid()) + ".wav")).string();
    return path;
}

// A minute of 16-bit mono silence at 8000 Hz: long enough to outlast a test.
inline void WriteProbeFile()
{
    const uint32_t rate = 8000, samples = 60 * rate, bytes = samples * 2;
    const uint32_t header[] = {
        0x46464952, 36 + bytes, 0x45564157,  // "RIFF" size "WAVE"
        0x20746d66, 16, 0x00010001, rate, rate * 2, 0x00100002,  // "fmt " PCM, mono, 16 bits
        0x61746164, bytes,  // "data"
    };
    FILE* file = std::fopen(ProbeFile().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(header, sizeof header, 1, file);
    std::vector<uint8_t> silence(bytes);
    std::fwrite(silence.data(), 1, silence.size(), file);
    std::fclose(file);
}

// Before OpenAL's own clean-up at exit, which fails with a device still open.
inline void ReleaseProbeSystem()
{
    SystemRelease(AudioSystem);
    AudioSystem = nullptr;
    std::remove(ProbeFile().c_str());
}

struct SoundProbe {
    Sound* sound = nullptr;
    SoundChannel probes[PROBE_VOICES] = {};

    // The system lives for the whole test program.
    void Start()
    {
        static Sound* probeSound = nullptr;
        if (AudioSystem == nullptr) {
            WriteProbeFile();
            ASSERT_EQ(SystemCreate(&AudioSystem), SOUND_OK);
            std::atexit(ReleaseProbeSystem);
            ASSERT_EQ(SystemInit(AudioSystem, PROBE_VOICES), SOUND_OK);
            ASSERT_EQ(SystemCreateSound(AudioSystem, ProbeFile().c_str(), SOUND_MODE_2D, &probeSound), SOUND_OK);
        }
        sound = probeSound;
        for (SoundChannel& probe : probes)
            ASSERT_EQ(SystemPlaySound(AudioSystem, sound, false, &probe), SOUND_OK);
    }

    int Played() const
    {
        int played = 0;
        for (const SoundChannel& probe : probes) {
            bool playing = false;
            if (ChannelIsPlaying(probe, &playing) != SOUND_OK)
                played++;
        }
        return played;
    }
};
