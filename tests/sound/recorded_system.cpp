#include "sound/recorded_system.h"

#include <string>
#include <thread>

#include "sound/openal_config.h"
#include "sound/wave_output.h"

void RecordedSystemTest::Open(int32_t channels)
{
    ASSERT_EQ(SystemCreate(&system), SOUND_OK);
    opened = std::chrono::steady_clock::now();
    ASSERT_EQ(SystemInit(system, channels), SOUND_OK);
}

Sound* RecordedSystemTest::MakeSound(const Tone& tone, uint32_t mode)
{
    bool streamed = (mode & SOUND_MODE_STREAM) != 0;
    std::string path = TestDirectory() + "/tone" + std::to_string(soundFiles++) + (streamed ? ".mp3" : ".wav");
    if (streamed)
        WriteMp3(path, tone);
    else
        WriteWav(path, tone);
    Sound* sound = nullptr;
    EXPECT_EQ(SystemCreateSound(system, path.c_str(), mode, &sound), SOUND_OK);
    return sound;
}

SoundChannel RecordedSystemTest::Play(Sound* sound, bool paused)
{
    SoundChannel channel = {};
    EXPECT_EQ(SystemPlaySound(system, sound, paused, &channel), SOUND_OK);
    return channel;
}

double RecordedSystemTest::Elapsed() const
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - opened).count();
}

void RecordedSystemTest::WaitUntil(double seconds) const
{
    std::this_thread::sleep_until(opened + std::chrono::duration<double>(seconds));
}

Recording RecordedSystemTest::Close()
{
    SystemRelease(system);
    system = nullptr;
    return ReadRecording(RecordingPath());
}

void RecordedSystemTest::TearDown()
{
    if (system != nullptr)
        SystemRelease(system);
}
