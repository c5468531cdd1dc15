#define AL_ALEXT_PROTOTYPES
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include "sound/openal_config.h"
#include "sound/sound_internal.h"

namespace {

// OpenAL Soft's null backend: a device that plays nowhere, opened as the
// player's device would be. OpenAL Soft reads its configuration once per
// process, hence a program of its own.
struct NullDeviceEnvironment : testing::Environment {
    void SetUp() override { UseOpenAlConfig("[general]\ndrivers = null\n"); }
};

testing::Environment* const ENVIRONMENT = testing::AddGlobalTestEnvironment(new NullDeviceEnvironment);

ALCint LimiterOf(SoundOutputKind kind, bool* silent)
{
    SoundSystem* system = nullptr;
    EXPECT_EQ(SoundSystemCreate(&system), SoundOk);
    EXPECT_EQ(SoundSystemInit(system, 4, kind), SoundOk);
    ALCint limiter = -1;
    alcGetIntegerv(system->output.device, ALC_OUTPUT_LIMITER_SOFT, 1, &limiter);
    *silent = system->output.silent;
    SoundSystemRelease(system);
    return limiter;
}

// The limiter is asked for, not left to the library's default, which has
// changed between versions and output formats.
TEST(DeviceOutput, TheDeviceMixesWithTheLimiterAndTheLoopbackWithout)
{
    bool silent = true;
    EXPECT_EQ(LimiterOf(SoundOutputDevice, &silent), ALC_TRUE);
    EXPECT_FALSE(silent) << "the null device did not open";
    EXPECT_EQ(LimiterOf(SoundOutputLoopback, &silent), ALC_FALSE);
}

}  // namespace
