#pragma once

// The records behind the sound layer's handles, shared by its files.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <AL/al.h>

#include "sound/sound_decoder.h"
#include "sound/sound_output.h"
#include "sound/sound_system.h"

// What is left of a sound is measured in blocks of this many frames.
constexpr int64_t LEVEL_BLOCK_FRAMES = 256;

struct SoundGroup {
    int32_t max_voices = 0;
    bool is_crowd = false;
    SoundCrowd crowd = {};
    float gain = 1.0f;  // of each of its sounds, for how many play
};

struct Sound {
    uint32_t mode = 0;
    ALuint buffer = 0;  // the whole decoded sound; 0 when streamed
    // A streamed sound's file, read once: its restarts read nothing from disk.
    std::string bytes;
    int32_t priority = 0;
    SoundGroup* group = nullptr;
    float default_volume = 1.0f;
    float min_distance = SOUND_MIN_DISTANCE;
    float max_distance = SOUND_MAX_DISTANCE;
    float repeat_gap = 0.0f;  // seconds
    bool ducks_others = false;
    float ducked_gain = 1.0f;
    int32_t rate = 0;     // of the decoded buffer
    int64_t frames = 0;   // its length
    // For each block of LEVEL_BLOCK_FRAMES, the loudest sample from there to
    // the end (1 is full scale); empty when streamed.
    std::vector<float> levels_left;
};

// A streamed voice keeps this many buffers of STREAM_FRAMES queued.
constexpr int32_t STREAM_BUFFERS = 4;
constexpr int64_t STREAM_FRAMES = 8192;

struct Voice {
    ALuint source = 0;  // replaced by a spare one when the voice is taken
    Sound* sound = nullptr;  // null while the voice is free
    uint32_t generation = 0;
    uint64_t started = 0;  // play order, to find the oldest
    bool paused = false;
    float volume = 1.0f;  // the channel's
    // Set on the source: the volume with crowd and ducking; below 0 until set.
    float gain = -1.0f;
    SoundVector position = {};  // a 3D sound's, in the layer's frame
    SoundDecoder stream;  // open while a streamed sound plays
    bool stream_ended = false;
    ALuint stream_buffers[STREAM_BUFFERS] = {};
};

// A source fading out the sound of a voice that was taken.
struct Fade {
    ALuint source = 0;
    int64_t frames_left = 0;  // on the loopback output
    int64_t ends_at = 0;      // elsewhere: on the device's clock, in nanoseconds
};

// Sources beside the voices' own, for the fades: as many as can fade at once.
constexpr int32_t FADE_SOURCES = 32;

struct SoundSystem {
    // Held by every call and by the worker, which feeds the streams.
    std::mutex lock;
    bool initialized = false;
    SoundOutput output;
    std::vector<Voice> voices;
    std::vector<std::unique_ptr<Sound>> sounds;
    std::vector<std::unique_ptr<SoundGroup>> groups;
    SoundVector listener = {};
    std::vector<ALuint> spare_sources;
    std::vector<Fade> fades;  // oldest first
    uint64_t plays = 0;
    std::string file_problem;  // of the last sound file refused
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

// Chooses the voice for a sound of this audibility (see sound_system.h),
// taking it from the sound it plays if need be; null when the sound is not
// to start.
Voice* ChooseVoice(SoundSystem* system, const Sound& sound, float audibility);
float NewSoundAudibility(const SoundSystem& system, const Sound& sound, SoundVector position);
// Puts back the sources of the fades that are over: on the loopback output
// by the frames mixed, elsewhere by the device's clock.
void FinishFades(SoundSystem* system, bool all = false);
// How long the voice has played its sound, in seconds; 0 for a stream.
float PlayedSeconds(const Voice& voice);
// A voice still playing a sound that makes this one not to be started: one
// of its crowd from the same emitter, or itself started within its gap.
bool HeardAlready(SoundSystem* system, const Sound& sound, SoundVector position);
// Sets every voice's gain from its volume, its crowd and the ducking.
void UpdateGains(SoundSystem* system);

SoundResult StartStream(Voice* voice, Sound* sound);
// Refills the played buffers of every streamed voice and restarts a voice
// that ran dry before its file's end.
void FeedStreams(SoundSystem* system);
