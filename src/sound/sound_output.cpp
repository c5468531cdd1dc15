#define AL_ALEXT_PROTOTYPES
#include "sound/sound_output.h"

#include <algorithm>

#include <AL/alext.h>

#include "platform/platform.h"

using std::chrono::steady_clock;

constexpr ALCint SILENT_RATE = 44100;
constexpr int32_t SILENT_BLOCK = 1024;
// After a stall the silent output skips ahead rather than mixing it all.
constexpr int64_t SILENT_MAX_LAG = SILENT_RATE;

// Accepts the null device of a failed open, so the callers need not test for it. On failure the
// device is closed and cleared, which lets OpenSilentOutput start afresh after OpenDevice.
static bool CreateContext(SoundOutput* output, const ALCint* attributes)
{
    if (output->device == nullptr)
        return false;
    output->context = alcCreateContext(output->device, attributes);
    if (output->context != nullptr)
        return true;
    alcCloseDevice(output->device);
    output->device = nullptr;
    return false;
}

// OpenAL Soft's limiter keeps a mix louder than full scale from clipping on
// the device; the game's levels keep its likely mixes below it.
static bool OpenDevice(SoundOutput* output)
{
    const ALCint attributes[] = {ALC_OUTPUT_LIMITER_SOFT, ALC_TRUE, 0};
    output->device = alcOpenDevice(nullptr);
    return CreateContext(output, attributes);
}

// Without HRTF or limiter the loopback mix is plain panning and gain.
static bool OpenLoopbackOutput(SoundOutput* output)
{
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,           ALC_FREQUENCY,   SOUND_LOOPBACK_RATE,
                                 ALC_HRTF_SOFT,            ALC_FALSE,       ALC_OUTPUT_LIMITER_SOFT,
                                 ALC_FALSE,                0};
    output->device = alcLoopbackOpenDeviceSOFT(nullptr);
    // When the format is refused, the device is cleared and CreateContext below reports the
    // failure.
    if (output->device != nullptr &&
        !alcIsRenderFormatSupportedSOFT(output->device, SOUND_LOOPBACK_RATE, ALC_STEREO_SOFT, ALC_FLOAT_SOFT)) {
        alcCloseDevice(output->device);
        output->device = nullptr;
    }
    if (!CreateContext(output, attributes))
        return false;
    output->loopback = true;
    return true;
}

// With the device's limiter: a host that plays sound itself plays this mix.
static bool OpenSilentOutput(SoundOutput* output)
{
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                 ALC_SHORT_SOFT,           ALC_FREQUENCY,   SILENT_RATE,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_TRUE,        0};
    output->device = alcLoopbackOpenDeviceSOFT(nullptr);
    if (!CreateContext(output, attributes))
        return false;
    output->silent = true;
    output->started = steady_clock::now();
    output->frames_mixed = 0;
    return true;
}

// The silent output mixes in blocks of its own, which may be longer than the
// device's update.
static int64_t RampNanoseconds(const SoundOutput& output)
{
    ALCint rate = 0;
    ALCint refresh = 0;
    alcGetIntegerv(output.device, ALC_FREQUENCY, 1, &rate);
    alcGetIntegerv(output.device, ALC_REFRESH, 1, &refresh);
    // Without a figure, a tenth of a second is longer than any update.
    int64_t update = refresh > 0 ? 1000000000 / refresh : 100000000;
    if (output.silent && rate > 0)
        update = std::max<int64_t>(update, (int64_t)SILENT_BLOCK * 1000000000 / rate);
    return 3 * update;
}

SoundResult OpenOutput(SoundOutput* output, SoundOutputKind kind)
{
    int saved = PlatformSilenceStandardError();
    bool opened = kind == SoundOutputLoopback ? OpenLoopbackOutput(output)
                                                : OpenDevice(output) || OpenSilentOutput(output);
    if (opened && alcMakeContextCurrent(output->context) == ALC_FALSE) {
        CloseOutput(output);
        opened = false;
    }
    if (opened)
        output->ramp_nanoseconds = RampNanoseconds(*output);
    PlatformRestoreStandardError(saved);
    return opened ? SoundOk : SoundErrOutput;
}

int64_t DeviceClock(const SoundOutput& output)
{
    ALCint64SOFT clock = 0;
    alcGetInteger64vSOFT(output.device, ALC_DEVICE_CLOCK_SOFT, 1, &clock);
    return clock;
}

void MixSilentOutput(SoundOutput* output)
{
    int16_t block[SILENT_BLOCK * 2];
    auto elapsed = std::chrono::duration_cast<std::chrono::microseconds>(steady_clock::now() - output->started);
    int64_t due = elapsed.count() * SILENT_RATE / 1000000;
    output->frames_mixed = std::max(output->frames_mixed, due - SILENT_MAX_LAG);
    while (output->frames_mixed < due) {
        int32_t frames = (int32_t)std::min<int64_t>(due - output->frames_mixed, SILENT_BLOCK);
        alcRenderSamplesSOFT(output->device, block, frames);
        PlatformPlayMix(block, frames, SILENT_RATE);
        output->frames_mixed += frames;
    }
}

void MixLoopbackOutput(SoundOutput* output, float* stereo, int32_t frames)
{
    alcRenderSamplesSOFT(output->device, stereo, frames);
}

void CloseOutput(SoundOutput* output)
{
    // A context must not be current when it is destroyed, and it must be gone before its device
    // closes. Null members are skipped, so a partly opened output can be closed too.
    if (output->context != nullptr && alcGetCurrentContext() == output->context)
        alcMakeContextCurrent(nullptr);
    if (output->context != nullptr)
        alcDestroyContext(output->context);
    if (output->device != nullptr)
        alcCloseDevice(output->device);
    *output = SoundOutput();
}
