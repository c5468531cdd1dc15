#include "sound/sound_files.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

static void WriteTone(const std::string& path, const Tone& tone, int format)
{
    SF_INFO info = {};
    info.samplerate = TEST_RATE;
    info.channels = tone.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    long frames = std::lround(tone.seconds * TEST_RATE);
    std::vector<float> samples((size_t)(frames * tone.channels), 0.0f);
    for (long i = 0; i < frames; i++)
        samples[(size_t)(i * tone.channels)] =
            tone.amplitude * (float)std::sin(2.0 * M_PI * tone.frequency * (double)i / TEST_RATE);
    sf_writef_float(file, samples.data(), frames);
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
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

void WriteGameSounds(const std::string& root, const GameSounds& sounds)
{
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

Recording ReadRecording(const std::string& path)
{
    SF_INFO info = {};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr || info.channels != 2)
        throw std::runtime_error("no stereo recording in " + path);
    std::vector<float> frames((size_t)(info.frames * 2));
    sf_count_t got = sf_readf_float(file, frames.data(), info.frames);
    sf_close(file);
    Recording recording;
    recording.rate = info.samplerate;
    for (sf_count_t i = 0; i < got; i++) {
        recording.left.push_back(frames[(size_t)(2 * i)]);
        recording.right.push_back(frames[(size_t)(2 * i + 1)]);
    }
    return recording;
}

size_t FrameAt(const Recording& recording, double seconds)
{
    double frame = std::max(0.0, seconds * recording.rate);
    return std::min(recording.left.size(), (size_t)frame);
}

float Rms(const std::vector<float>& samples, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; i++)
        sum += (double)samples[i] * samples[i];
    return to > from ? (float)std::sqrt(sum / (double)(to - from)) : 0.0f;
}

float PeakLevel(const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to; i++)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

float ToneAmplitude(const std::vector<float>& samples, int rate, float frequency, size_t from, size_t to)
{
    double re = 0.0;
    double im = 0.0;
    for (size_t i = from; i < to; i++) {
        double phase = 2.0 * M_PI * frequency * (double)i / rate;
        re += samples[i] * std::cos(phase);
        im += samples[i] * std::sin(phase);
    }
    return to > from ? (float)(2.0 * std::hypot(re, im) / (double)(to - from)) : 0.0f;
}

std::vector<float> ToneLevels(const std::vector<float>& samples, int rate, float frequency, size_t block)
{
    std::vector<float> levels;
    for (size_t from = 0; from + block <= samples.size(); from += block)
        levels.push_back(ToneAmplitude(samples, rate, frequency, from, from + block));
    return levels;
}
