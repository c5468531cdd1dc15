// The gain of every voice: its channel's volume, its crowd's share, and the
// ducking by the sounds that duck others.

#include <algorithm>
#include <cmath>

#include "sound/sound_internal.h"

// 1 while a ducking sound plays and has more than the release left, falling
// to 0 over its last SOUND_DUCK_RELEASE_SECONDS.
static float DuckDepth(const SoundSystem& system)
{
    float depth = 0.0f;
    for (const Voice& voice : system.voices) {
        if (voice.sound == nullptr || !voice.sound->ducks_others || voice.sound->rate <= 0 || VoiceFinished(voice))
            continue;
        const float left = (float)voice.sound->frames / (float)voice.sound->rate - PlayedSeconds(voice);
        depth = std::max(depth, std::clamp(left / SOUND_DUCK_RELEASE_SECONDS, 0.0f, 1.0f));
    }
    return depth;
}

static int32_t PlayingInGroup(const SoundSystem& system, const SoundGroup* group)
{
    int32_t playing = 0;
    for (const Voice& voice : system.voices)
        playing += voice.sound != nullptr && voice.sound->group == group && !VoiceFinished(voice);
    return playing;
}

static float CrowdGain(const SoundSystem& system, const SoundGroup* group)
{
    if (!group->is_crowd)
        return 1.0f;
    return 1.0f / std::sqrt((float)std::max(PlayingInGroup(system, group), 1));
}

void UpdateGains(SoundSystem* system)
{
    const float depth = DuckDepth(*system);
    for (const std::unique_ptr<SoundGroup>& group : system->groups)
        group->gain = CrowdGain(*system, group.get());
    for (Voice& voice : system->voices) {
        if (voice.sound == nullptr)
            continue;
        const float crowd = voice.sound->group != nullptr ? voice.sound->group->gain : 1.0f;
        // Ducked in decibels: the release sounds even.
        const float gain = voice.volume * crowd * std::pow(voice.sound->ducked_gain, depth);
        if (gain == voice.gain)
            continue;
        alSourcef(voice.source, AL_GAIN, gain);
        voice.gain = gain;
    }
}
