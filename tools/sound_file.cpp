/*
 * Saves audio through libsndfile; the two public functions differ only in the format they hand to
 * WriteSound.
 */
#include "sound_file.h"

#include <sndfile.h>

static bool WriteSound(const std::string& path, const Audio& audio, int format)
{
    SF_INFO info = {};
    info.samplerate = SAMPLE_RATE;
    info.channels = audio.channels;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const sf_count_t frames = FrameCount(audio);
    // Counted in frames, one value per channel each, so a short write shows as a smaller number.
    const bool written = sf_writef_float(file, audio.samples.data(), frames) == frames;
    // The close stands first so that it runs even after a failed write.
    return sf_close(file) == 0 && written;
}

bool WriteWav(const std::string& path, const Audio& audio)
{
    return WriteSound(path, audio, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
}

bool WriteMp3(const std::string& path, const Audio& audio)
{
    return WriteSound(path, audio, SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III);
}
