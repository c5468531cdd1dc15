/*
 * Sets up OpenAL to write its output to a file in the test directory. The environment's SetUp runs
 * before the first test, so the configuration is in place before a test makes an OpenAL call.
 */
#include "sound/wave_output.h"

#include <gtest/gtest.h>

#include "sound/openal_config.h"

const std::string& RecordingPath()
{
    static const std::string path = TestDirectory() + "/recording.wav";
    return path;
}

namespace {

struct WaveOutputEnvironment : testing::Environment {
    void SetUp() override
    {
        UseOpenAlConfig("[general]\n"
                        "drivers = wave\n"
                        "channels = stereo\n"
                        "sample-type = float32\n"
                        "frequency = 44100\n"
                        "hrtf = false\n"
                        "dither = false\n"
                        "output-limiter = false\n"
                        "[wave]\n"
                        "file = " +
                        RecordingPath() + "\n");
    }
    void TearDown() override { RemoveTestDirectory(); }
};

// Registered during static initialisation, ahead of the test run; GoogleTest owns the object and
// deletes it.
testing::Environment* const environment = testing::AddGlobalTestEnvironment(new WaveOutputEnvironment);

}  // namespace
