// Which voice a new sound plays on, and the fades of the voices taken.

#include <algorithm>
#include <cmath>

#include "sound/sound_internal.h"

// What OpenAL's clamped inverse distance model makes of the distance, with
// the rolloff factor 1.
static float DistanceGain(const SoundSystem& system, const Sound& sound, SoundVector position)
{
    if ((sound.mode & SOUND_MODE_3D) == 0)
        return 1.0f;
    const float x = position.x - system.listener.x;
    const float y = position.y - system.listener.y;
    const float z = position.z - system.listener.z;
    const float distance = std::clamp(std::sqrt(x * x + y * y + z * z), sound.min_distance, sound.max_distance);
    return sound.min_distance / distance;
}

// The loudest sample still to come from this frame on; a streamed sound's
// is taken as full scale.
static float LevelLeft(const Sound& sound, int64_t frame)
{
    if (sound.levels_left.empty())
        return 1.0f;
    const size_t block = (size_t)(std::max<int64_t>(frame, 0) / LEVEL_BLOCK_FRAMES);
    return block < sound.levels_left.size() ? sound.levels_left[block] : 0.0f;
}

static int64_t PlayedFrames(const Voice& voice)
{
    ALint frame = 0;
    alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &frame);
    return frame;
}

float PlayedSeconds(const Voice& voice)
{
    return voice.sound->rate > 0 ? (float)PlayedFrames(voice) / (float)voice.sound->rate : 0.0f;
}

static float VoiceAudibility(const SoundSystem& system, const Voice& voice)
{
    return voice.volume * DistanceGain(system, *voice.sound, voice.position) *
           LevelLeft(*voice.sound, PlayedFrames(voice));
}

float NewSoundAudibility(const SoundSystem& system, const Sound& sound, SoundVector position)
{
    return sound.default_volume * DistanceGain(system, sound, position) * LevelLeft(sound, 0);
}

static float Distance(SoundVector a, SoundVector b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

static bool FromTheSameEmitter(const Voice& voice, const SoundCrowd& crowd, SoundVector position)
{
    return Distance(voice.position, position) <= crowd.emitter_reach + crowd.emitter_speed * PlayedSeconds(voice);
}

bool HeardAlready(SoundSystem* system, const Sound& sound, SoundVector position)
{
    const SoundGroup* group = sound.group;
    const bool crowd = group != nullptr && group->is_crowd;
    if (!crowd && sound.repeat_gap <= 0.0f)
        return false;
    for (Voice& voice : system->voices) {
        // Only the voices that might count are asked for their state: a crowd
        // asks for thousands of sounds a second.
        const bool sameCrowd = crowd && voice.sound != nullptr && voice.sound->group == group;
        const bool sameSound = voice.sound == &sound;
        if ((!sameCrowd && !sameSound) || FreeIfFinished(&voice))
            continue;
        if (sameCrowd && FromTheSameEmitter(voice, group->crowd, position))
            return true;
        if (sameSound && PlayedSeconds(voice) < sound.repeat_gap)
            return true;
    }
    return false;
}

static void PutBack(SoundSystem* system, ALuint source)
{
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, 0);
    alSourcef(source, AL_GAIN, 1.0f);
    system->spare_sources.push_back(source);
}

void FinishFades(SoundSystem* system, bool all)
{
    const int64_t now = system->output.loopback ? 0 : DeviceClock(system->output);
    auto over = [&](const Fade& fade) {
        if (all)
            return true;
        return system->output.loopback ? fade.frames_left <= 0 : now >= fade.ends_at;
    };
    for (const Fade& fade : system->fades)
        if (over(fade))
            PutBack(system, fade.source);
    system->fades.erase(std::remove_if(system->fades.begin(), system->fades.end(), over), system->fades.end());
}

// The voice goes on with a spare source; its own fades out what it played:
// OpenAL moves a gain to its new value over the next update it mixes. A
// playing voice is not taken while no source is spare.
static bool TakeVoice(SoundSystem* system, Voice* voice)
{
    ALint state = AL_STOPPED;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        FreeVoice(voice);
        return true;
    }
    if (system->spare_sources.empty())
        return false;
    alSourcef(voice->source, AL_GAIN, 0.0f);
    const int64_t endsAt = system->output.loopback ? 0 : DeviceClock(system->output) + system->output.ramp_nanoseconds;
    system->fades.push_back(Fade{voice->source, SOUND_FADE_FRAMES, endsAt});
    voice->source = system->spare_sources.back();
    system->spare_sources.pop_back();
    FreeVoice(voice);
    return true;
}

// May a sound of `sound`'s priority (within its full group) take this voice?
static bool Takeable(const Voice& voice, const Sound& sound, bool groupFull)
{
    const Sound& playing = *voice.sound;
    if ((playing.mode & SOUND_MODE_STREAM) != 0 || playing.priority > sound.priority)
        return false;
    if (!groupFull)
        return true;
    const SoundGroup& group = *sound.group;
    return playing.group == &group && (!group.is_crowd || PlayedSeconds(voice) >= group.crowd.hold_seconds);
}

// Of two voices equally audible, the one of the lower priority goes first,
// then the older.
static bool GoesBefore(float audibility, const Voice& voice, float other, const Voice& otherVoice)
{
    if (audibility != other)
        return audibility < other;
    if (voice.sound->priority != otherVoice.sound->priority)
        return voice.sound->priority < otherVoice.sound->priority;
    return voice.started < otherVoice.started;
}

// How much more audible than the least audible voice a new sound must be.
static float TakeRatio(const Sound& sound, bool groupFull)
{
    return groupFull && sound.group->is_crowd ? sound.group->crowd.take_ratio : 1.0f;
}

Voice* ChooseVoice(SoundSystem* system, const Sound& sound, float audibility)
{
    Voice* free = nullptr;
    int32_t inGroup = 0;
    for (Voice& voice : system->voices) {
        if (FreeIfFinished(&voice)) {
            free = free != nullptr ? free : &voice;
            continue;
        }
        inGroup += sound.group != nullptr && voice.sound->group == sound.group;
    }
    const bool groupFull = sound.group != nullptr && inGroup >= sound.group->max_voices;
    if (free != nullptr && !groupFull)
        return free;
    Voice* quietest = nullptr;
    float least = 0.0f;
    for (Voice& voice : system->voices) {
        if (voice.sound == nullptr || !Takeable(voice, sound, groupFull))
            continue;
        const float heard = VoiceAudibility(*system, voice);
        if (quietest == nullptr || GoesBefore(heard, voice, least, *quietest)) {
            quietest = &voice;
            least = heard;
        }
    }
    // The new sound would be the least audible of them all.
    if (quietest == nullptr || !(audibility > TakeRatio(sound, groupFull) * least))
        return nullptr;
    return TakeVoice(system, quietest) ? quietest : nullptr;
}
