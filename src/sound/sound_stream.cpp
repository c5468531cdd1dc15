/*
 * Plays long sounds from a short queue of buffers, decoding as they go. StartStream fills the
 * queue before the source plays; FeedStreams must then run often, under the system's lock, to
 * refill what has been played. Four buffers of 8192 frames last about 0.74 seconds at 44100 Hz.
 */
#include "sound/sound_internal.h"

// Decodes the next block into the buffer and queues it; false at the end.
static bool QueueNextBlock(Voice* voice, ALuint buffer)
{
    std::vector<int16_t> samples;
    // A decoding error also gives 0 frames, so a damaged stream simply ends early.
    if (DecodeFrames(&voice->stream, STREAM_FRAMES, &samples) == 0) {
        voice->streamEnded = true;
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
    if (result != SOUND_OK)
        return result;
    voice->streamEnded = false;
    // A short file can end before all buffers are filled; the rest stay unqueued.
    for (ALuint buffer : voice->streamBuffers)
        if (!QueueNextBlock(voice, buffer))
            break;
    return SOUND_OK;
}

static void FeedStream(Voice* voice)
{
    ALint processed = 0;
    alGetSourcei(voice->source, AL_BUFFERS_PROCESSED, &processed);
    // Only buffers already played may be taken off the queue and refilled.
    for (; processed > 0; processed--) {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(voice->source, 1, &buffer);
        if (!voice->streamEnded)
            QueueNextBlock(voice, buffer);
    }
    // Asked after the refill, so that the new buffers count as queued.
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
