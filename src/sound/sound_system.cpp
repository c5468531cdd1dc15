/*
 * Runs the life of a sound system: it opens the output, makes the voices, loads sounds and passes
 * the listener on to OpenAL. A system is created, initialised, used and released in that order,
 * and calls that need the output fail until it is initialised. On a device or the silent output a
 * worker thread feeds the streams and ends fades; on the loopback output the render call does so
 * around each block it mixes. While the worker runs, the system's lock guards the voices and fades
 * that both threads change.
 */
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>

#include "sound/sound_internal.h"

// How often the worker feeds the streams and mixes the silent output.
constexpr std::chrono::milliseconds WORKER_PERIOD{10};
constexpr int64_t DECODE_BLOCK_FRAMES = 65536;
// The loopback output is fed between blocks this short against the streams'
// queued buffers, so that a stream never runs dry.
constexpr int64_t RENDER_BLOCK_FRAMES = 1024;

SoundResult SoundSystemCreate(SoundSystem** system)
{
    if (system == nullptr)
        return SoundErrInvalidParam;
    *system = new SoundSystem();
    return SoundOk;
}

static void RunWorker(SoundSystem* system)
{
    // Held for the whole loop except while mixing and waiting, which is when the main thread gets
    // its turn.
    std::unique_lock<std::mutex> hold(system->lock);
    while (!system->stopping) {
        FeedStreams(system);
        FinishFades(system);
        if (system->output.silent) {
            // Mixing needs only the output, so the main thread's calls need not wait for it.
            hold.unlock();
            MixSilentOutput(&system->output);
            hold.lock();
        }
        // The wait gives up the lock and ends early once stopping is set, so a release need not
        // sit out the period.
        system->wake.wait_for(hold, WORKER_PERIOD, [system] { return system->stopping; });
    }
}

static void DeleteVoices(SoundSystem* system)
{
    // Ending every fade first moves its source to the spare ones, which are deleted below;
    // otherwise the fading sources would be left over.
    FinishFades(system, true);
    for (Voice& voice : system->voices) {
        FreeVoice(&voice);
        // A source is 0 when its creation failed; OpenAL has no source 0 to delete, while deleting
        // buffer 0 does nothing.
        if (voice.source != 0)
            alDeleteSources(1, &voice.source);
        alDeleteBuffers(STREAM_BUFFERS, voice.stream_buffers);
    }
    system->voices.clear();
    for (ALuint source : system->spare_sources)
        alDeleteSources(1, &source);
    system->spare_sources.clear();
}

static bool CreateSource(ALuint* source)
{
    alGenSources(1, source);
    if (alGetError() != AL_NO_ERROR) {
        *source = 0;
        return false;
    }
    alSourcef(*source, AL_REFERENCE_DISTANCE, SOUND_MIN_DISTANCE);
    alSourcef(*source, AL_MAX_DISTANCE, SOUND_MAX_DISTANCE);
    return true;
}

// The voices, and the spare sources that take the place of a voice's own
// while it fades out.
static SoundResult CreateVoices(SoundSystem* system, int32_t count)
{
    system->voices.resize((size_t)count);
    // Clears any older error, so that the checks below see only failures of their own calls.
    alGetError();
    for (Voice& voice : system->voices) {
        if (!CreateSource(&voice.source))
            return SoundErrMemory;
        alGenBuffers(STREAM_BUFFERS, voice.stream_buffers);
        if (alGetError() != AL_NO_ERROR)
            return SoundErrMemory;
    }
    // These come on top of the pool: the output must provide maxChannels + FADE_SOURCES sources or
    // the whole initialisation fails.
    for (int32_t i = 0; i < FADE_SOURCES; i++) {
        ALuint source = 0;
        if (!CreateSource(&source))
            return SoundErrMemory;
        system->spare_sources.push_back(source);
    }
    return SoundOk;
}

SoundResult SoundSystemInit(SoundSystem* system, int32_t maxChannels, SoundOutputKind output)
{
    if (system == nullptr || maxChannels < 1 || (output != SoundOutputDevice && output != SoundOutputLoopback))
        return SoundErrInvalidParam;
    // Held to the end, so the worker started below cannot touch the voices before this call
    // returns.
    std::lock_guard<std::mutex> hold(system->lock);
    if (system->initialized)
        return SoundErrInitialized;
    SoundResult result = OpenOutput(&system->output, output);
    if (result != SoundOk)
        return result;
    // DistanceGain works out the same model by hand to compare voices; the two must change
    // together.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    result = CreateVoices(system, maxChannels);
    if (result != SoundOk) {
        // Also copes with a half-made pool. The sources and buffers go before the output that they
        // belong to.
        DeleteVoices(system);
        CloseOutput(&system->output);
        return result;
    }
    system->initialized = true;
    // A loopback system runs on its caller's clock alone.
    if (!system->output.loopback)
        system->worker = std::thread(RunWorker, system);
    return SoundOk;
}

SoundResult SoundSystemRelease(SoundSystem* system)
{
    if (system == nullptr)
        return SoundErrInvalidParam;
    // There is no worker to join on a loopback system or on one that was never initialised.
    if (system->worker.joinable()) {
        {
            // Set under the lock, so the worker cannot miss it between testing the flag and going
            // to sleep. The lock must be free again before the join, since the worker needs it to
            // finish.
            std::lock_guard<std::mutex> hold(system->lock);
            system->stopping = true;
        }
        system->wake.notify_all();
        system->worker.join();
    }
    // Voices go before the sounds, because OpenAL refuses to delete a buffer that a source still
    // uses.
    DeleteVoices(system);
    for (const std::unique_ptr<Sound>& sound : system->sounds)
        alDeleteBuffers(1, &sound->buffer);
    CloseOutput(&system->output);
    delete system;
    return SoundOk;
}

static SoundResult UploadSound(Sound* sound, const SoundDecoder& decoder, const std::vector<int16_t>& samples)
{
    size_t bytes = samples.size() * sizeof(int16_t);
    // OpenAL takes the size as a 32-bit signed int; a larger one would be cut short by the cast.
    if (bytes > INT_MAX)
        return SoundErrMemory;
    alGetError();
    alGenBuffers(1, &sound->buffer);
    alBufferData(sound->buffer, DecoderFormat(decoder), samples.data(), (ALsizei)bytes, decoder.rate);
    if (alGetError() == AL_NO_ERROR)
        return SoundOk;
    alDeleteBuffers(1, &sound->buffer);
    sound->buffer = 0;
    return SoundErrMemory;
}

// For every block, the loudest sample from its start to the end.
static std::vector<float> LevelsLeft(const std::vector<int16_t>& samples, int32_t channels)
{
    // Counted in single samples, so a stereo block holds twice LEVEL_BLOCK_FRAMES of them.
    const size_t block = (size_t)(LEVEL_BLOCK_FRAMES * channels);
    std::vector<float> levels((samples.size() + block - 1) / block, 0.0f);
    for (size_t i = 0; i < samples.size(); i++)
        levels[i / block] = std::max(levels[i / block], std::fabs((float)samples[i] / 32768.0f));
    // Runs backwards, so each block takes over the loudest level behind it: peaks of 0.2, 0.9, 0.1
    // become 0.9, 0.9, 0.1.
    for (size_t i = levels.size(); i-- > 1;)
        levels[i - 1] = std::max(levels[i - 1], levels[i]);
    return levels;
}

// A sound played from a buffer: decoded whole now.
static SoundResult LoadSound(Sound* sound, const std::string& bytes)
{
    SoundDecoder decoder;
    SoundResult result = OpenDecoder(&decoder, &bytes, sound->mode);
    if (result != SoundOk)
        return result;
    std::vector<int16_t> samples;
    while (DecodeFrames(&decoder, DECODE_BLOCK_FRAMES, &samples) > 0) {
    }
    // Decoding stops with 0 frames both at the end and on a read error; only DecoderFailed tells
    // them apart.
    if (DecoderFailed(decoder) || samples.empty())
        result = SoundErrFileBad;
    else
        result = UploadSound(sound, decoder, samples);
    if (result == SoundOk) {
        sound->levels_left = LevelsLeft(samples, decoder.channels);
        sound->rate = decoder.rate;
        sound->frames = (int64_t)samples.size() / decoder.channels;
    }
    CloseDecoder(&decoder);
    return result;
}

// A streamed sound: kept as it is in the file, only checked now, decoded
// while it plays.
static SoundResult KeepStreamedSound(Sound* sound, std::string* bytes)
{
    SoundDecoder decoder;
    SoundResult result = OpenDecoder(&decoder, bytes, sound->mode);
    CloseDecoder(&decoder);
    // Moved only after the decoder is closed, since it was opened on this very string. The levels
    // stay empty, which LevelLeft counts as full scale.
    if (result == SoundOk)
        sound->bytes = std::move(*bytes);
    return result;
}

SoundResult SoundSystemCreateSound(SoundSystem* system, const char* path, uint32_t mode, Sound** sound)
{
    // QueueNextBlock does the looping by opening the decoder again, so a loop needs a stream: mode
    // 0x02 is refused, 0x22 accepted.
    const bool loopsUnstreamed = (mode & SOUND_MODE_LOOP) != 0 && (mode & SOUND_MODE_STREAM) == 0;
    if (system == nullptr || path == nullptr || sound == nullptr ||
        (mode & ~(SOUND_MODE_3D | SOUND_MODE_STREAM | SOUND_MODE_LOOP)) || loopsUnstreamed)
        return SoundErrInvalidParam;
    *sound = nullptr;
    std::lock_guard<std::mutex> hold(system->lock);
    if (!system->initialized)
        return SoundErrUninitialized;
    std::string bytes;
    SoundResult result = ReadSoundFile(path, &bytes, &system->file_problem);
    if (result != SoundOk)
        return result;
    auto created = std::make_unique<Sound>();
    created->mode = mode;
    result = (mode & SOUND_MODE_STREAM) ? KeepStreamedSound(created.get(), &bytes) : LoadSound(created.get(), bytes);
    if (result != SoundOk)
        return result;
    *sound = created.get();
    // The system owns the sound from here on. The caller's pointer stays good as the list grows,
    // because only the owning pointers move.
    system->sounds.push_back(std::move(created));
    return SoundOk;
}

const char* SoundFileProblem(SoundSystem* system)
{
    // Points into the system's own string, so it holds only until the next sound is created or the
    // system is released.
    return system->file_problem.c_str();
}

SoundResult SoundSystemCreateSoundGroup(SoundSystem* system, int32_t maxVoices, SoundGroup** group)
{
    if (system == nullptr || group == nullptr || maxVoices < 1)
        return SoundErrInvalidParam;
    *group = nullptr;
    std::lock_guard<std::mutex> hold(system->lock);
    if (!system->initialized)
        return SoundErrUninitialized;
    system->groups.push_back(std::make_unique<SoundGroup>(SoundGroup{maxVoices}));
    *group = system->groups.back().get();
    return SoundOk;
}

SoundResult SoundSetPriority(Sound* sound, int32_t priority)
{
    if (sound == nullptr)
        return SoundErrInvalidParam;
    // These setters take no lock: the worker's FeedStreams and FinishFades do not read what they
    // write.
    sound->priority = priority;
    return SoundOk;
}

SoundResult SoundSetGroup(Sound* sound, SoundGroup* group)
{
    if (sound == nullptr)
        return SoundErrInvalidParam;
    sound->group = group;
    return SoundOk;
}

static bool IsGain(float gain)
{
    // NaN fails both comparisons and is refused.
    return gain >= 0.0f && gain <= 1.0f;
}

SoundResult SoundSetDefaultVolume(Sound* sound, float volume)
{
    if (sound == nullptr || !IsGain(volume))
        return SoundErrInvalidParam;
    sound->default_volume = volume;
    return SoundOk;
}

SoundResult SoundSet3DMinMaxDistance(Sound* sound, float min, float max)
{
    // Written as negations so that NaN is refused too. A minimum of 0 would make DistanceGain
    // divide 0 by 0 at the listener.
    if (sound == nullptr || !(min > 0.0f) || !(max >= min))
        return SoundErrInvalidParam;
    sound->min_distance = min;
    sound->max_distance = max;
    return SoundOk;
}

SoundResult SoundSetRepeatGap(Sound* sound, float seconds)
{
    if (sound == nullptr || !(seconds >= 0.0f))
        return SoundErrInvalidParam;
    sound->repeat_gap = seconds;
    return SoundOk;
}

SoundResult SoundSetDucksOthers(Sound* sound, bool ducks)
{
    if (sound == nullptr)
        return SoundErrInvalidParam;
    sound->ducks_others = ducks;
    return SoundOk;
}

SoundResult SoundSetDuckedGain(Sound* sound, float gain)
{
    if (sound == nullptr || !IsGain(gain))
        return SoundErrInvalidParam;
    sound->ducked_gain = gain;
    return SoundOk;
}

SoundResult SoundGroupSetCrowd(SoundGroup* group, const SoundCrowd& crowd)
{
    // With a take_ratio of 1.5 and a least audible voice at 0.4, a new sound must exceed 0.6; a
    // ratio below 1 would let quieter sounds push out louder ones.
    if (group == nullptr || !(crowd.hold_seconds >= 0.0f) || !(crowd.take_ratio >= 1.0f) ||
        !(crowd.emitter_reach >= 0.0f) || !(crowd.emitter_speed >= 0.0f))
        return SoundErrInvalidParam;
    group->is_crowd = true;
    group->crowd = crowd;
    return SoundOk;
}

static float CrossLengthSquared(SoundVector a, SoundVector b)
{
    float x = a.y * b.z - a.z * b.y;
    float y = a.z * b.x - a.x * b.z;
    float z = a.x * b.y - a.y * b.x;
    // Is 0 for parallel vectors: forward (0, 0, 1) gives 1 with up (0, 1, 0), but 0 with up (0, 0,
    // 2).
    return x * x + y * y + z * z;
}

SoundResult SoundSystemSet3DListenerAttributes(SoundSystem* system, SoundVector position, SoundVector forward,
                                          SoundVector up)
{
    // The mixer cannot orient a listener whose forward and up are zero or
    // parallel (or not numbers at all).
    if (system == nullptr || !(CrossLengthSquared(forward, up) > 0.0f))
        return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(system->lock);
    if (!system->initialized)
        return SoundErrUninitialized;
    // OpenAL's frame is right-handed: its forward axis is our -z.
    const ALfloat orientation[6] = {forward.x, forward.y, -forward.z, up.x, up.y, -up.z};
    alListener3f(AL_POSITION, position.x, position.y, -position.z);
    alListenerfv(AL_ORIENTATION, orientation);
    // Kept unflipped, because DistanceGain compares it with positions in the layer's own frame.
    system->listener = position;
    return SoundOk;
}

SoundResult SoundSystemUpdate(SoundSystem* system)
{
    if (system == nullptr)
        return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(system->lock);
    if (!system->initialized)
        return SoundErrUninitialized;
    for (Voice& voice : system->voices)
        FreeIfFinished(&voice);
    // The loopback output counts its fades in mixed frames, and the render call ends them itself.
    if (!system->output.loopback)
        FinishFades(system);
    UpdateGains(system);
    return SoundOk;
}

SoundResult SoundSystemRenderSamples(SoundSystem* system, float* stereo, int64_t frames)
{
    if (system == nullptr || stereo == nullptr || frames < 0)
        return SoundErrInvalidParam;
    std::lock_guard<std::mutex> hold(system->lock);
    if (!system->initialized)
        return SoundErrUninitialized;
    if (!system->output.loopback)
        return SoundErrInvalidParam;
    // OpenAL moves a fading voice's gain to 0 over the block it mixes next:
    // a block ends where the first fade is over.
    for (int64_t done = 0; done < frames;) {
        FeedStreams(system);
        UpdateGains(system);
        // With 2000 frames asked for and a fade of 220 left, the blocks are 220, 1024 and 756; the
        // lower bound of 1 keeps the loop moving.
        int64_t block = std::min(frames - done, RENDER_BLOCK_FRAMES);
        for (const Fade& fade : system->fades)
            block = std::min(block, std::max<int64_t>(fade.frames_left, 1));
        MixLoopbackOutput(&system->output, stereo + 2 * done, (int32_t)block);
        for (Fade& fade : system->fades)
            fade.frames_left -= block;
        // Puts the silent sources back at once, so that they are spare for the next voices taken.
        FinishFades(system);
        done += block;
    }
    return SoundOk;
}
