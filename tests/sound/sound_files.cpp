/*
 * Writes the sound files that the tests load. WriteTone synthesises a sine and has libsndfile
 * encode it in the format chosen by WriteWav or WriteMp3, while WriteWavSamples stores samples as
 * they are given. WriteGameSounds walks the DATA_FILES table and puts a tone at the path of each
 * music and sound entry. A file that cannot be opened throws, so the test stops there and not at a
 * later load.
 */
#include "sound/sound_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include <sndfile.h>

#include "core/data_files.h"
#include "support/posix_shims.h"

static void WriteTone(const std::string& path, const Tone& tone, int format)
{
    SF_INFO info = {};
    info.samplerate = TEST_RATE;
    info.channels = tone.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    // Without a handle to ask, sf_strerror(nullptr) reports why the last open failed.
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path + ": " + sf_strerror(nullptr));
    long frames = std::lround(tone.seconds * TEST_RATE);
    // Zeroed because the loop fills the first channel only: with two channels it writes indexes 0,
    // 2, 4 and so on, leaving the right side silent.
    std::vector<float> samples((size_t)(frames * tone.channels), 0.0f);
    for (long i = 0; i < frames; i++)
        samples[(size_t)(i * tone.channels)] =
            tone.amplitude * (float)std::sin(2.0 * M_PI * tone.frequency * (double)i / TEST_RATE);
    // The count is in frames, not floats: libsndfile reads frames * channels values from the
    // buffer.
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
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The file's place under root for its name in the game.
static std::string UnderRoot(const std::string& root, const DataFile& file, int32_t number)
{
    char name[100];
    // The table's name serves as the printf pattern for the number; a name without a conversion
    // ignores it.
    std::snprintf(name, sizeof name, file.name, number);
    std::string path = root + "/" + name;
    // Done before parent_path, which on POSIX splits at '/' only and would take a backslash for
    // part of the file name.
    for (char& c : path)
        if (c == '\\')
            c = '/';
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    return path;
}

void WriteGameSounds(const std::string& root, const GameSounds& sounds)
{
    // An entry stands for `count` files numbered from `first`: first 3 and count 2 give 3 and 4.
    // Entries that are neither music nor sound write nothing.
    for (const DataFile& file : DATA_FILES)
        for (int32_t number = file.first; number < file.first + file.count; number++) {
            if (file.kind == DataMusic)
                WriteMp3(UnderRoot(root, file, number), sounds.music);
            if (file.kind == DataSound)
                WriteWav(UnderRoot(root, file, number), file.name == INTRO_SOUND  ? sounds.intro
                                                        : file.name == BOOM_SOUND ? sounds.boom
                                                                                  : sounds.others);
        }
}
