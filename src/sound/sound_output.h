#pragma once

// Where the mix goes: the default sound device, with OpenAL Soft's output
// limiter, or, when there is none (a server, a terminal over SSH, a web
// page), a silent output that OpenAL mixes into on our clock and the host
// drops (or plays itself: PlatformPlayMix), so that sounds still end in
// real time; or a loopback output that only the caller mixes,
// without limiter.

#include <chrono>
#include <cstdint>

#include <AL/alc.h>

#include "sound/sound_system.h"

struct SoundOutput {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    bool silent = false;
    bool loopback = false;
    std::chrono::steady_clock::time_point started;
    int64_t frames_mixed = 0;
    // A gain set now has ramped to its value once the device's clock has
    // gone this far: the mix under way, then the one that ramps it, and one
    // more to spare.
    int64_t ramp_nanoseconds = 0;
};

SoundResult OpenOutput(SoundOutput* output, SoundOutputKind kind);
// Mixes, on the silent output, whatever the clock says is due.
void MixSilentOutput(SoundOutput* output);
// Mixes the frames on the loopback output.
void MixLoopbackOutput(SoundOutput* output, float* stereo, int32_t frames);
void CloseOutput(SoundOutput* output);
// The device's clock: how far it has mixed, in nanoseconds.
int64_t DeviceClock(const SoundOutput& output);
