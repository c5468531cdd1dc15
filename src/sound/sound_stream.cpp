#include "sound/sound_internal.h"

// Decodes the next block into the buffer and queues it; false at the end.
// A looping sound's decoder starts its file again at the end, so that the
// next pass is queued behind the last block of this one.
static bool QueueNextBlock(Voice* voice, const Sound& sound, ALuint buffer)
{
    std::vector<int16_t> samples;
    int64_t frames = DecodeFrames(&voice->stream, STREAM_FRAMES, &samples);
    if (frames == 0 && (sound.mode & SOUND_MODE_LOOP) != 0) {
        CloseDecoder(&voice->stream);
        if (OpenDecoder(&voice->stream, &sound.bytes, sound.mode) == SoundOk)
            frames = DecodeFrames(&voice->stream, STREAM_FRAMES, &samples);
    }
    if (frames == 0) {
        voice->stream_ended = true;
        return false;
    }
    alBufferData(buffer, DecoderFormat(voice->stream), samples.data(), (ALsizei)(samples.size() * sizeof(int16_t)),
                 voice->stream.rate);
    alSourceQueueBuffers(voice->source, 1, &buffer);
    return true;
}

SoundResult StartStream(Voice* voice, Sound* sound)
{
    SoundResult result = OpenDecoder(&voice->stream, &sound->bytes, sound->mode);
    if (result != SoundOk)
        return result;
    voice->stream_ended = false;
    for (ALuint buffer : voice->stream_buffers)
        if (!QueueNextBlock(voice, *sound, buffer))
            break;
    return SoundOk;
}

static void FeedStream(Voice* voice)
{
    ALint processed = 0;
    alGetSourcei(voice->source, AL_BUFFERS_PROCESSED, &processed);
    for (; processed > 0; processed--) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice->source, 1, &buffer);
        if (!voice->stream_ended)
            QueueNextBlock(voice, *voice->sound, buffer);
    }
    ALint state = AL_STOPPED;
    ALint queued = 0;
    alGetSourcei(voice->source, AL_SOURCE_STATE, &state);
    alGetSourcei(voice->source, AL_BUFFERS_QUEUED, &queued);
    // A source that ran dry stops; it goes on once it has data again.
    if (!voice->paused && state != AL_PLAYING && queued > 0)
        alSourcePlay(voice->source);
}

void FeedStreams(SoundSystem* system)
{
    for (Voice& voice : system->voices)
        if (voice.sound != nullptr && voice.stream.file != nullptr)
            FeedStream(&voice);
}
