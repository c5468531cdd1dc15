#include "sound/sound_decoder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

SoundResult OpenDecoder(SoundDecoder* decoder, const char* path, uint32_t mode)
{
    // Opened here rather than by libsndfile, whose errors do not tell a
    // missing file from an undecodable one.
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? SOUND_ERR_FILE_NOT_FOUND : SOUND_ERR_FILE_BAD;
    SF_INFO info = {};
    SNDFILE* file = sf_open_fd(fd, SFM_READ, &info, SF_TRUE);
    if (file == nullptr)
        return SOUND_ERR_FORMAT;
    if (info.channels < 1 || info.samplerate < 1 || info.frames == 0) {
        sf_close(file);
        return info.frames == 0 ? SOUND_ERR_FILE_BAD : SOUND_ERR_FORMAT;
    }
    decoder->file = file;
    decoder->fileChannels = info.channels;
    decoder->channels = (mode & SOUND_MODE_3D) == 0 && info.channels == 2 ? 2 : 1;
    decoder->rate = info.samplerate;
    return SOUND_OK;
}

static void MixDown(const int16_t* in, int32_t inChannels, int64_t frames, int16_t* out)
{
    for (int64_t frame = 0; frame < frames; frame++) {
        int32_t sum = 0;
        for (int32_t c = 0; c < inChannels; c++)
            sum += in[frame * inChannels + c];
        out[frame] = (int16_t)(sum / inChannels);
    }
}

int64_t DecodeFrames(SoundDecoder* decoder, int64_t frames, std::vector<int16_t>* samples)
{
    size_t at = samples->size();
    samples->resize(at + (size_t)(frames * decoder->channels));
    int16_t* out = samples->data() + at;
    sf_count_t got;
    if (decoder->channels == decoder->fileChannels) {
        got = sf_readf_short(decoder->file, out, frames);
    } else {
        decoder->fileSamples.resize((size_t)(frames * decoder->fileChannels));
        got = sf_readf_short(decoder->file, decoder->fileSamples.data(), frames);
        MixDown(decoder->fileSamples.data(), decoder->fileChannels, got, out);
    }
    samples->resize(at + (size_t)(got * decoder->channels));
    return got;
}

bool DecoderFailed(const SoundDecoder& decoder)
{
    return sf_error(decoder.file) != SF_ERR_NO_ERROR;
}

void CloseDecoder(SoundDecoder* decoder)
{
    if (decoder->file != nullptr)
        sf_close(decoder->file);
    decoder->file = nullptr;
}

ALenum DecoderFormat(const SoundDecoder& decoder)
{
    return decoder.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}
