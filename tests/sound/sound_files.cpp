/*
 * Writes the sound files that the tests load: generated tones, given samples, raw bytes, or the
 * whole set of sounds for a game. The tone writers differ only in the format they hand to
 * WriteTone. A file that cannot be opened throws, which stops a test before it plays something
 * that is not there.
 */
#include "sound/sound_files.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "support/posix_shims.h"

static void WriteTone(const std::string& path, const Tone& tone, int format)
{
    SF_INFO info = {};
    info.samplerate = TEST_RATE;
    info.channels = tone.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // There is no handle to ask after a failed open; a null one makes libsndfile report its last
    // general error.
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    long frames = std::lround(tone.seconds * TEST_RATE);
    // Samples start at zero and the loop fills only the first of each frame, which leaves the
    // right side of a stereo tone silent. A tone of 0.3 s has 13230 frames, so 26460 samples in
    // stereo.
    std::vector<float> samples((size_t)(frames * tone.channels), 0.0f);
    for (long i = 0; i < frames; i++)
        samples[(size_t)(i * tone.channels)] =
            tone.amplitude * (float)std::sin(2.0 * M_PI * tone.frequency * (double)i / TEST_RATE);
    sf_writef_float(file, samples.data(), frames);
    sf_close(file);
}

void WriteWavSamples(const std::string& path, const std::vector<float>& samples)
{
    SF_INFO info = {};
    info.samplerate = TEST_RATE;
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    // With one channel a frame is one sample, so the vector's size is the frame count.
    sf_writef_float(file, samples.data(), (sf_count_t)samples.size());
    sf_close(file);
}

void WriteWav(const std::string& path, const Tone& tone)
{
    WriteTone(path, tone, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

void WriteMp3(const std::string& path, const Tone& tone)
{
    WriteTone(path, tone, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // Binary mode keeps line ends as they are given on Windows too.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void WriteGameSounds(const std::string& root, const GameSounds& sounds)
{
    // The folders are made first because opening a file for writing does not create them; folders
    // that exist already are left as they are.
    std::string dir = root + "/data/sounds/";
    std::filesystem::create_directories(dir);
    std::filesystem::create_directories(root + "/data/music");
    WriteWav(dir + "intro.wav", sounds.intro);
    WriteWav(dir + "boom.wav", sounds.boom);
    for (const char* name : {"hit", "no_monsters", "splat"})
        WriteWav(dir + name + ".wav", sounds.others);
    for (int i = 0; i < 6; i++)
        WriteWav(dir + "kto_iz_nas_" + std::to_string(i) + ".wav", sounds.others);
    for (int i = 0; i < 7; i++)
        WriteWav(dir + "z00" + std::to_string(i) + ".wav", sounds.others);
    WriteMp3(root + "/data/music/music.mp3", sounds.music);
}
