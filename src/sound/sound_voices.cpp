// Which voice a new sound plays on, and the fades of the voices taken.

#include <algorithm>
#include <cmath>

#include "sound/sound_internal.h"

using std::chrono::steady_clock;

// On a device a fade runs over the device's next update, whose length we do
// not know: its source is put back once this has passed.
constexpr std::chrono::milliseconds DEVICE_FADE_TIME{100};

// What OpenAL's clamped inverse distance model makes of the distance, with
// the rolloff factor 1.
static float DistanceGain(const SoundSystem& system, const Sound& sound, SoundVector position)
{
    if ((sound.mode & SOUND_MODE_3D) == 0)
        return 1.0f;
    const float x = position.x - system.listener.x;
    const float y = position.y - system.listener.y;
    const float z = position.z - system.listener.z;
    const float distance = std::clamp(std::sqrt(x * x + y * y + z * z), SOUND_MIN_DISTANCE, SOUND_MAX_DISTANCE);
    return SOUND_MIN_DISTANCE / distance;
}

// The loudest sample still to come from this frame on; a streamed sound's
// is taken as full scale.
static float LevelLeft(const Sound& sound, int64_t frame)
{
    if (sound.levelsLeft.empty())
        return 1.0f;
    const size_t block = (size_t)(std::max<int64_t>(frame, 0) / LEVEL_BLOCK_FRAMES);
    return block < sound.levelsLeft.size() ? sound.levelsLeft[block] : 0.0f;
}

static float VoiceAudibility(const SoundSystem& system, const Voice& voice)
{
    ALint frame = 0;
    alGetSourcei(voice.source, AL_SAMPLE_OFFSET, &frame);
    return voice.volume * DistanceGain(system, *voice.sound, voice.position) * LevelLeft(*voice.sound, frame);
}

float NewSoundAudibility(const SoundSystem& system, const Sound& sound, SoundVector position)
{
    return DistanceGain(system, sound, position) * LevelLeft(sound, 0);
}

static void PutBack(SoundSystem* system, ALuint source)
{
    alSourceRewind(source);
    alSourcei(source, AL_BUFFER, 0);
    alSourcef(source, AL_GAIN, 1.0f);
    system->spareSources.push_back(source);
}

void FinishFades(SoundSystem* system, bool all)
{
    const steady_clock::time_point now = steady_clock::now();
    auto over = [&](const Fade& fade) {
        if (all)
            return true;
        return system->output.loopback ? fade.framesLeft <= 0 : now - fade.started >= DEVICE_FADE_TIME;
    };
    for (const Fade& fade : system->fades)
        if (over(fade))
            PutBack(system, fade.source);
    system->fades.erase(std::remove_if(system->fades.begin(), system->fades.end(), over), system->fades.end());
}

// The voice goes on with a spare source; its own fades out what it played:
// OpenAL moves a gain to its new value over the next update it mixes.
static void TakeVoice(SoundSystem* system, Voice* voice)
{
    ALint state = AL_STOPPED;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    if (state != AL_PLAYING) {
        FreeVoice(voice);
        return;
    }
    if (system->spareSources.empty()) {
        PutBack(system, system->fades.front().source);
        system->fades.erase(system->fades.begin());
    }
    alSourcef(voice->source, AL_GAIN, 0.0f);
    system->fades.push_back(Fade{voice->source, SOUND_FADE_FRAMES, steady_clock::now()});
    voice->source = system->spareSources.back();
    system->spareSources.pop_back();
    FreeVoice(voice);
}

// May a sound of `sound`'s priority (within its full group) take this voice?
static bool Takeable(const Voice& voice, const Sound& sound, bool groupFull)
{
    const Sound& playing = *voice.sound;
    if ((playing.mode & SOUND_MODE_STREAM) != 0 || playing.priority > sound.priority)
        return false;
    return !groupFull || playing.group == sound.group;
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
    const bool groupFull = sound.group != nullptr && inGroup >= sound.group->maxVoices;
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
    if (quietest == nullptr || !(audibility > least))
        return nullptr;
    TakeVoice(system, quietest);
    return quietest;
}
