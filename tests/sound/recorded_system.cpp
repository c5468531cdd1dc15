/*
 * Runs one sound system on the loopback output for a test. Open creates it and empties the
 * recording, the Make methods write a numbered file and load it, the Play methods start it, and
 * Render appends what is mixed. Close also clears the pointer, which is how TearDown knows whether
 * a system is still open.
 */
#include "sound/recorded_system.h"

#include <string>

#include "sound/test_directory.h"

void RecordedSystemTest::Open(int32_t channels)
{
    // Call Close before opening again: a second Open overwrites the only pointer to the running
    // system.
    recording = Recording{};
    ASSERT_EQ(SoundSystemCreate(&system), SoundOk);
    ASSERT_EQ(SoundSystemInit(system, channels, SoundOutputLoopback), SoundOk);
}

Sound* RecordedSystemTest::MakeSound(const Tone& tone, uint32_t mode)
{
    bool streamed = (mode & SOUND_MODE_STREAM) != 0;
    // MakeSoundOf shares this counter and Open does not reset it, so files made before and after a
    // reopening get different numbers.
    std::string path = TestDirectory() + "/tone" + std::to_string(sound_files++) + (streamed ? ".mp3" : ".wav");
    if (streamed)
        WriteMp3(path, tone);
    else
        WriteWav(path, tone);
    Sound* sound = nullptr;
    EXPECT_EQ(SoundSystemCreateSound(system, path.c_str(), mode, &sound), SoundOk);
    return sound;
}

Sound* RecordedSystemTest::MakeSoundOf(const std::vector<float>& samples, uint32_t mode)
{
    std::string path = TestDirectory() + "/samples" + std::to_string(sound_files++) + ".wav";
    WriteWavSamples(path, samples);
    Sound* sound = nullptr;
    EXPECT_EQ(SoundSystemCreateSound(system, path.c_str(), mode, &sound), SoundOk);
    return sound;
}

SoundChannel RecordedSystemTest::PlayAt(Sound* sound, SoundVector position)
{
    SoundChannel channel = {};
    EXPECT_EQ(SoundSystemPlaySoundAt(system, sound, position, false, &channel), SoundOk);
    return channel;
}

SoundChannel RecordedSystemTest::Play(Sound* sound, bool paused)
{
    SoundChannel channel = {};
    EXPECT_EQ(SoundSystemPlaySound(system, sound, paused, &channel), SoundOk);
    return channel;
}

size_t RecordedSystemTest::Render(double seconds)
{
    return Record(system, seconds, &recording);
}

void RecordedSystemTest::Close()
{
    SoundSystemRelease(system);
    system = nullptr;
}

void RecordedSystemTest::TearDown()
{
    if (system != nullptr)
        Close();
}
