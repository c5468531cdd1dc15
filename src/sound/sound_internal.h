#pragma once

// The records behind the sound layer's handles, shared by its files.

#include <AL/al.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "sound/sound_decoder.h"
#include "sound/sound_output.h"
#include "sound/sound_system.h"

struct Sound {
    uint32_t mode = 0;
    ALuint buffer = 0;  // the whole decoded sound; 0 when streamed
    // A streamed sound's file, read once: its restarts read nothing from disk.
    std::string bytes;
};

// A streamed voice keeps this many buffers of STREAM_FRAMES queued.
constexpr int32_t STREAM_BUFFERS = 4;
constexpr int64_t STREAM_FRAMES = 8192;

struct Voice {
    ALuint source = 0;
    Sound* sound = nullptr;  // null while the voice is free
    uint32_t generation = 0;
    uint64_t started = 0;  // play order, to find the oldest
    bool paused = false;
    SoundDecoder stream;  // open while a streamed sound plays
    bool streamEnded = false;
    ALuint streamBuffers[STREAM_BUFFERS] = {};
};

struct SoundSystem {
    // Held by every call and by the worker, which feeds the streams.
    std::mutex lock;
    bool initialized = false;
    SoundOutput output;
    std::vector<Voice> voices;
    std::vector<std::unique_ptr<Sound>> sounds;
    uint64_t plays = 0;
    std::thread worker;
    std::condition_variable wake;
    bool stopping = false;
};

// The voice behind a channel, or null when the handle is no longer valid.
Voice* ChannelVoice(SoundChannel channel);
bool VoiceFinished(const Voice& voice);
void FreeVoice(Voice* voice);
// Frees the voice if its sound has ended; true when the voice is free.
bool FreeIfFinished(Voice* voice);

SoundResult StartStream(Voice* voice, Sound* sound);
// Refills the played buffers of every streamed voice and restarts a voice
// that ran dry before its file's end.
void FeedStreams(SoundSystem* system);
