#pragma once

// Our small sound layer over OpenAL Soft (mixing, 3D panning, the output
// device) and libsndfile (decoding). A system owns a fixed pool of voices;
// playing a sound hands back a channel, a handle to one use of a voice.
//
// Choosing voices: when every voice is busy, a new sound takes the voice of
// the least audible sound of the same or lower priority, and is not started
// when it would itself be the least audible of them. Audibility is the gain
// after the distance fall-off (the channel's volume, the inverse distance
// from the listener) times what is left of the sound (the loudest sample
// still to come in its file). A sound of a group with all its voices busy
// takes the least audible voice of its group the same way. A voice taken
// from a playing sound fades out within SOUND_FADE_FRAMES instead of
// stopping dead, on a source of its own: while none is spare, no voice is
// taken, so that no fade is ever cut short. A streamed sound's voice is
// never taken.
//
// Crowds (SoundGroupSetCrowd): a group whose sounds many emitters ask for
// again and again keeps each started sound playing for a while, starts none
// for an emitter still heard, and plays each of its n sounds playing at
// 1 / sqrt(n): uncorrelated sounds add up as the square root of their
// number, so that a crowd is as loud as one of them.
// Ducking: while a sound that ducks plays, the sounds with a ducked gain are
// turned down to it at once and come back over the ducking sound's last
// SOUND_DUCK_RELEASE_SECONDS. All of it runs on the mixer's own clock, the
// playing positions of the voices.
//
// Vectors are in the layer's frame: x to the right, y up, z forward. Main
// thread only; the system's own worker thread feeds streamed sounds and,
// without a sound device, runs the silent output. A loopback system has no
// worker: the caller mixes it.

#include <cstdint>

enum SoundResult : int32_t {
    SoundOk = 0,
    SoundErrInvalidParam,
    SoundErrInitialized,
    SoundErrUninitialized,
    SoundErrFileNotFound,
    SoundErrFormat,
    SoundErrFileBad,
    SoundErrOutput,
    SoundErrMemory,
    SoundErrInvalidHandle,
    SoundErrChannelAlloc,
    SoundResultCount
};

// Modes of a sound, given when it is created.
constexpr uint32_t SOUND_MODE_2D = 0x00;      // plays at the listener, whatever its position
constexpr uint32_t SOUND_MODE_3D = 0x10;      // positioned, fading with distance
// Decoded while it plays from the file's bytes, read once when it is
// created, so that creating it costs little and playing it again reads
// nothing from disk; its voice is never taken for another sound.
constexpr uint32_t SOUND_MODE_STREAM = 0x20;
// A streamed sound that plays again from its start as it ends, without a
// gap: its next pass is queued before the end, and its channel stays valid.
constexpr uint32_t SOUND_MODE_LOOP = 0x02;

// Distance fall-off of 3D sounds: inverse distance between these bounds,
// unless the sound has bounds of its own (SoundSet3DMinMaxDistance).
constexpr float SOUND_MIN_DISTANCE = 1.0f;
constexpr float SOUND_MAX_DISTANCE = 10000.0f;

constexpr float SOUND_DUCK_RELEASE_SECONDS = 1.5f;

// A taken voice's sound fades out over the next mixing update: on the
// loopback output over this many frames (5 ms) at most, on a device over its
// update period.
constexpr int64_t SOUND_FADE_FRAMES = 220;

// Where a system's mix goes.
enum SoundOutputKind : int32_t {
    // The default sound device, with OpenAL Soft's output limiter on; without
    // a usable one, a silent output that keeps real time, which is not a
    // failure.
    SoundOutputDevice = 0,
    // Nothing plays but what SoundSystemRenderSamples mixes, so the same calls
    // give the same samples, however busy the machine.
    SoundOutputLoopback,
};

// The loopback output's format: float stereo, interleaved left and right,
// without limiter, so that silence is exactly 0.
constexpr int32_t SOUND_LOOPBACK_RATE = 44100;

struct SoundVector {
    float x, y, z;
};

struct SoundSystem;
struct Sound;
// Sounds that share a limited number of voices among themselves.
struct SoundGroup;

// Valid while its sound plays (or waits, paused); once the sound has ended
// and the system has been updated, or its voice was taken for another
// sound, every call on it fails with SoundErrInvalidHandle.
struct SoundChannel {
    SoundSystem* system;
    int32_t voice;
    uint32_t generation;
};

SoundResult SoundSystemCreate(SoundSystem** system);
// Opens the output with a pool of maxChannels voices.
SoundResult SoundSystemInit(SoundSystem* system, int32_t maxChannels, SoundOutputKind output);
// Stops every sound and frees the system with all its sounds.
SoundResult SoundSystemRelease(SoundSystem* system);

SoundResult SoundSystemCreateSound(SoundSystem* system, const char* path, uint32_t mode, Sound** sound);
// A group whose sounds together play on at most maxVoices voices of the pool.
SoundResult SoundSystemCreateSoundGroup(SoundSystem* system, int32_t maxVoices, SoundGroup** group);
// Set before the sound plays; a sound has priority 0 and no group until then.
// A higher priority keeps its voice against sounds of a lower one.
SoundResult SoundSetPriority(Sound* sound, int32_t priority);
// Null takes the sound out of its group.
SoundResult SoundSetGroup(Sound* sound, SoundGroup* group);
// The volume its channels start at, 0 to 1.
SoundResult SoundSetDefaultVolume(Sound* sound, float volume);
// Full gain up to `min`, then falling as min / distance up to `max`.
SoundResult SoundSet3DMinMaxDistance(Sound* sound, float min, float max);
// Asked for again less than `seconds` after it started on a voice that still
// plays it, the sound is heard in that one and not started: copies started
// together would add in phase.
SoundResult SoundSetRepeatGap(Sound* sound, float seconds);
// While a sound that ducks plays, every sound with a ducked gain below 1
// plays at that gain (see the top of this file).
SoundResult SoundSetDucksOthers(Sound* sound, bool ducks);
SoundResult SoundSetDuckedGain(Sound* sound, float gain);

// How a group voices a crowd of emitters.
struct SoundCrowd {
    // A voice keeps its sound this long against the group's other sounds,
    // and after that against any less than `takeRatio` times as audible.
    float hold_seconds;
    float take_ratio;
    // A sound asked for no farther from where one of the group's playing
    // sounds started than `emitterReach` plus `emitterSpeed` times how long
    // that one has played comes from its emitter, and is not started.
    float emitter_reach;
    float emitter_speed;  // units of the layer's frame per second
};
SoundResult SoundGroupSetCrowd(SoundGroup* group, const SoundCrowd& crowd);
// Plays on a free voice, or on one taken as the top of this file says. A
// sound that is not started is no failure: the result is SoundOk and the
// channel is one that every call fails on. A 3D sound played here starts at
// the listener.
SoundResult SoundSystemPlaySound(SoundSystem* system, Sound* sound, bool paused, SoundChannel* channel);
// The same with a 3D sound placed at `position` before its voice is chosen,
// so that its distance counts; 2D sounds ignore the position.
SoundResult SoundSystemPlaySoundAt(SoundSystem* system, Sound* sound, SoundVector position, bool paused,
                                   SoundChannel* channel);
// The one listener. forward and up need not be of unit length.
SoundResult SoundSystemSet3DListenerAttributes(SoundSystem* system, SoundVector position, SoundVector forward,
                                          SoundVector up);
// The per-frame work: channels whose sounds have ended become invalid, the
// faded-out voices of a device are put back, and the crowds' and ducked
// sounds' gains follow what plays (on the loopback output also between the
// blocks it mixes). The settings of sounds and groups are read here, on the
// main thread only.
SoundResult SoundSystemUpdate(SoundSystem* system);
// Loopback output only: mixes the next `frames` frames into `stereo`, on the
// caller's thread, feeding the streamed sounds as it goes.
SoundResult SoundSystemRenderSamples(SoundSystem* system, float* stereo, int64_t frames);

// Ignored, with success, by 2D sounds.
SoundResult SoundChannelSet3DAttributes(SoundChannel channel, SoundVector position);
SoundResult SoundChannelSetPaused(SoundChannel channel, bool paused);
// 0 (silent) to 1 (as recorded); values outside are clamped.
SoundResult SoundChannelSetVolume(SoundChannel channel, float volume);
// A paused sound counts as playing.
SoundResult SoundChannelIsPlaying(SoundChannel channel, bool* playing);

// One sentence for each result, ending in a full stop.
const char* SoundErrorString(SoundResult result);
// Why the last sound file that could not be read was refused, in the
// system's words where it gave them; empty when it was missing or read.
const char* SoundFileProblem(SoundSystem* system);
