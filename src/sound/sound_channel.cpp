/*
 * Starts sounds on voices and steers them afterwards through channel handles. A play picks a
 * voice, binds the sound to its source, marks the voice taken, sets the gains and then starts the
 * source, in that order and under the system's lock. The handle names a voice by index and
 * generation; later calls look it up again under the same lock, so a handle whose voice was freed
 * or taken over gets an error.
 */
#include <algorithm>

#include "sound/sound_internal.h"

// The generation goes up at each play, so a handle from generation 3 stops matching once the voice
// starts generation 4. The caller holds the lock.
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

// A stream whose queue ran dry is also stopped, so it counts as finished only once its end was
// reached; a paused or not yet started source is not finished.
bool VoiceFinished(const Voice& voice)
{
    ALint state = AL_STOPPED;
    alGetSourcei(voice.source, AL_SOURCE_STATE, &state);
    return state == AL_STOPPED && (voice.stream.file == nullptr || voice.stream_ended);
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

// OpenAL's frame is right-handed: its forward axis is our -z.
static void PlaceSource(ALuint source, SoundVector position)
{
    alSource3f(source, AL_POSITION, position.x, position.y, -position.z);
}

static SoundResult BindSound(Voice* voice, Sound* sound, SoundVector position)
{
    // 2D sounds sit on the listener.
    const bool positioned = (sound->mode & SOUND_MODE_3D) != 0;
    alSourcei(voice->source, AL_SOURCE_RELATIVE, positioned ? AL_FALSE : AL_TRUE);
    PlaceSource(voice->source, positioned ? position : SoundVector{});
    alSourcef(voice->source, AL_REFERENCE_DISTANCE, sound->min_distance);
    alSourcef(voice->source, AL_MAX_DISTANCE, sound->max_distance);
    voice->volume = sound->default_volume;
    // A negative gain differs from the one UpdateGains works out, so that one is written to the
    // source rather than skipped as unchanged.
    voice->gain = -1.0f;
    voice->position = position;
    if (sound->mode & SOUND_MODE_STREAM)
        return StartStream(voice, sound);
    alSourcei(voice->source, AL_BUFFER, (ALint)sound->buffer);
    return SoundOk;
}

static SoundResult PlayOnAVoice(SoundSystem* system, Sound* sound, const SoundVector* position, bool paused,
                                SoundChannel* channel)
{
    if (system == nullptr || sound == nullptr || channel == nullptr)
        return SoundErrInvalidParam;
    *channel = SoundChannel{};
    std::lock_guard<std::mutex> hold(system->lock);
    if (!system->initialized)
        return SoundErrUninitialized;
    // A 3D sound without a place starts at the listener.
    const SoundVector at = position != nullptr ? *position : system->listener;
    if (HeardAlready(system, *sound, at))
        return SoundOk;
    Voice* voice = ChooseVoice(system, *sound, NewSoundAudibility(*system, *sound, at));
    if (voice == nullptr)
        return SoundOk;
    SoundResult result = BindSound(voice, sound, at);
    if (result != SoundOk) {
        FreeVoice(voice);
        return result;
    }
    // Set only after binding succeeded, and before UpdateGains, which passes over voices without a
    // sound. The gain is thus in place before the source is heard.
    voice->sound = sound;
    voice->generation++;
    voice->started = ++system->plays;
    voice->paused = paused;
    // Its gain, and that of the crowd it joins or of the sounds it ducks.
    UpdateGains(system);
    if (!paused)
        alSourcePlay(voice->source);
    *channel = SoundChannel{system, (int32_t)(voice - system->voices.data()), voice->generation};
    return SoundOk;
}

SoundResult SoundSystemPlaySound(SoundSystem* system, Sound* sound, bool paused, SoundChannel* channel)
{
    return PlayOnAVoice(system, sound, nullptr, paused, channel);
}

SoundResult SoundSystemPlaySoundAt(SoundSystem* system, Sound* sound, SoundVector position, bool paused,
                                   SoundChannel* channel)
{
    return PlayOnAVoice(system, sound, &position, paused, channel);
}

// Runs the action on the channel's voice under the system's lock.
template <typename Action>
static SoundResult WithVoice(SoundChannel channel, Action action)
{
    // Checked first, as the lock lies in the system. The lock is not recursive, so an action must
    // not call the public channel functions.
    if (channel.system == nullptr)
        return SoundErrInvalidHandle;
    std::lock_guard<std::mutex> hold(channel.system->lock);
    Voice* voice = ChannelVoice(channel);
    if (voice == nullptr)
        return SoundErrInvalidHandle;
    action(voice);
    return SoundOk;
}

SoundResult SoundChannelSet3DAttributes(SoundChannel channel, SoundVector position)
{
    return WithVoice(channel, [&](Voice* voice) {
        if ((voice->sound->mode & SOUND_MODE_3D) == 0)
            return;
        PlaceSource(voice->source, position);
        voice->position = position;
    });
}

SoundResult SoundChannelSetPaused(SoundChannel channel, bool paused)
{
    // A stopped source is left alone, since playing it would start its sound over; the initial
    // state is that of a voice played paused.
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
    return WithVoice(channel, [&](Voice* voice) {
        // Not a number counts as silence.
        voice->volume = volume > 0.0f ? std::min(volume, 1.0f) : 0.0f;
        // The source's gain also carries crowd and ducking, so it is worked out anew: volume 0.1
        // with a ducked gain of 0.6 at full depth and no group gives 0.06.
        UpdateGains(channel.system);
    });
}

SoundResult SoundChannelIsPlaying(SoundChannel channel, bool* playing)
{
    if (playing == nullptr)
        return SoundErrInvalidParam;
    // A sound that has ended on a voice not yet freed gives SoundOk and false; once it is freed,
    // the handle is invalid and playing is left unwritten.
    return WithVoice(channel, [&](Voice* voice) { *playing = !VoiceFinished(*voice); });
}
