#include <algorithm>

#include "sound/sound_internal.h"

Voice* ChannelVoice(SoundChannel channel)
{
    std::vector<Voice>& voices = channel.system->voices;
    if (channel.voice < 0 || (size_t)channel.voice >= voices.size())
        return nullptr;
    Voice& voice = voices[(size_t)channel.voice];
    if (voice.sound == nullptr || voice.generation != channel.generation)
        return nullptr;
    return &voice;
}

bool VoiceFinished(const Voice& voice)
{
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED && (voice.stream.file == nullptr || voice.streamEnded);
}

void FreeVoice(Voice* voice)
{
    // Rewound rather than stopped: a stopped source stays stopped when its
    // voice is played paused and then resumed.
    alSourceRewind(voice->source);
    alSourcei(voice->source, AL_BUFFER, 0);
    CloseDecoder(&voice->stream);
    voice->sound = nullptr;
}

bool FreeIfFinished(Voice* voice)
{
    if (voice->sound != nullptr && VoiceFinished(*voice))
        FreeVoice(voice);
    return voice->sound == nullptr;
}

static bool Stealable(const Voice& voice)
{
    return (voice.sound->mode & SOUND_MODE_STREAM) == 0;
}

static Voice* FreeOrOldestVoice(SoundSystem* system)
{
    Voice* oldest = nullptr;
    for (Voice& voice : system->voices) {
        if (FreeIfFinished(&voice))
            return &voice;
        if (Stealable(voice) && (oldest == nullptr || voice.started < oldest->started))
            oldest = &voice;
    }
    if (oldest != nullptr)
        FreeVoice(oldest);
    return oldest;
}

static SoundResult BindSound(Voice* voice, Sound* sound)
{
    // 2D sounds sit on the listener; 3D ones start there until placed.
    alSourcei(voice->source, AL_SOURCE_RELATIVE, (sound->mode & SOUND_MODE_3D) ? AL_FALSE : AL_TRUE);
    alSource3f(voice->source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(voice->source, AL_GAIN, 1.0f);
    if (sound->mode & SOUND_MODE_STREAM)
        return StartStream(voice, sound);
    alSourcei(voice->source, AL_BUFFER, (ALint)sound->buffer);
    return SOUND_OK;
}

SoundResult SoundSystemPlaySound(SoundSystem* system, Sound* sound, bool paused, SoundChannel* channel)
{
    if (system == nullptr || sound == nullptr || channel == nullptr)
        return SOUND_ERR_INVALID_PARAM;
    *channel = SoundChannel{};
    std::lock_guard<std::mutex> hold(system->lock);
    if (!system->initialized)
        return SOUND_ERR_UNINITIALIZED;
    Voice* voice = FreeOrOldestVoice(system);
    if (voice == nullptr)
        return SOUND_ERR_CHANNEL_ALLOC;
    SoundResult result = BindSound(voice, sound);
    if (result != SOUND_OK)
        return result;
    voice->sound = sound;
    voice->generation++;
    voice->started = ++system->plays;
    voice->paused = paused;
    if (!paused)
        alSourcePlay(voice->source);
    *channel = SoundChannel{system, (int32_t)(voice - system->voices.data()), voice->generation};
    return SOUND_OK;
}

// Runs the action on the channel's voice under the system's lock.
template <typename Action>
static SoundResult WithVoice(SoundChannel channel, Action action)
{
    if (channel.system == nullptr)
        return SOUND_ERR_INVALID_HANDLE;
    std::lock_guard<std::mutex> hold(channel.system->lock);
    Voice* voice = ChannelVoice(channel);
    if (voice == nullptr)
        return SOUND_ERR_INVALID_HANDLE;
    action(voice);
    return SOUND_OK;
}

SoundResult SoundChannelSet3DAttributes(SoundChannel channel, SoundVector position)
{
    return WithVoice(channel, [&](Voice* voice) {
        // OpenAL's frame is right-handed: its forward axis is our -z.
        if (voice->sound->mode & SOUND_MODE_3D)
            alSource3f(voice->source, AL_POSITION, position.x, position.y, -position.z);
    });
}

SoundResult SoundChannelSetPaused(SoundChannel channel, bool paused)
{
    return WithVoice(channel, [&](Voice* voice) {
        voice->paused = paused;
        ALint state = AL_STOPPED;
        alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
        if (paused && state == AL_PLAYING)
            alSourcePause(voice->source);
        if (!paused && (state == AL_PAUSED || state == AL_INITIAL))
            alSourcePlay(voice->source);
    });
}

SoundResult SoundChannelSetVolume(SoundChannel channel, float volume)
{
    return WithVoice(channel,
                     [&](Voice* voice) { alSourcef(voice->source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f)); });
}

SoundResult SoundChannelIsPlaying(SoundChannel channel, bool* playing)
{
    if (playing == nullptr)
        return SOUND_ERR_INVALID_PARAM;
    return WithVoice(channel, [&](Voice* voice) { *playing = !VoiceFinished(*voice); });
}
