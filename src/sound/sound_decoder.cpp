/*
 * Turns a sound file into 16-bit samples in two steps. The file is first read whole into memory,
 * with the reason kept if it is refused; a decoder is then opened on those bytes, which libsndfile
 * reads through callbacks sharing one read position. Decoding appends frames to the caller's
 * samples, mixed down where needed, until none are left.
 */
#include "sound/sound_decoder.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/platform.h"

// Read here rather than by libsndfile, whose errors do not tell a missing
// file from an undecodable one. Only a regular file is opened, and one that
// grows while it is read is read no further than the size cap.
SoundResult ReadSoundFile(const char* path, std::string* bytes, std::string* problem)
{
    OpenFailure failure;
    FILE* file = PlatformOpenRegularFile(path, &failure);
    *problem = failure.missing ? "" : failure.reason;
    if (file == nullptr)
        return failure.missing ? SoundErrFileNotFound : SoundErrFileBad;
    bytes->clear();
    char block[65536];
    size_t got;
    // The size is checked before each read, so a file of exactly the cap passes, and a longer one
    // overshoots by at most a block and is refused below.
    while (bytes->size() <= (size_t)MAX_DATA_FILE_SIZE && (got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes->append(block, got);
    // Taken before fclose, which can change errno.
    const int failed = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (failed)
        *problem = std::strerror(failed);
    else if (bytes->size() > (size_t)MAX_DATA_FILE_SIZE)
        *problem = "it is larger than 1 GiB";
    return problem->empty() ? SoundOk : SoundErrFileBad;
}

static SoundDecoder* Reader(void* decoder)
{
    return static_cast<SoundDecoder*>(decoder);
}

static sf_count_t FileLength(void* decoder)
{
    return (sf_count_t)Reader(decoder)->bytes->size();
}

static sf_count_t Seek(sf_count_t offset, int whence, void* decoder)
{
    SoundDecoder* reader = Reader(decoder);
    sf_count_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? reader->at : FileLength(decoder);
    // Kept within the bytes, so that Read never finds a negative rest: in 100 bytes, 20 past
    // position 90 gives 100.
    reader->at = std::clamp<sf_count_t>(base + offset, 0, FileLength(decoder));
    return reader->at;
}

static sf_count_t Read(void* out, sf_count_t count, void* decoder)
{
    SoundDecoder* reader = Reader(decoder);
    sf_count_t got = std::min(count, FileLength(decoder) - reader->at);
    std::copy_n(reader->bytes->data() + reader->at, got, static_cast<char*>(out));
    reader->at += got;
    return got;
}

static sf_count_t Tell(void* decoder)
{
    return Reader(decoder)->at;
}

SoundResult OpenDecoder(SoundDecoder* decoder, const std::string* bytes, uint32_t mode)
{
    decoder->io = {FileLength, Seek, Read, nullptr, Tell};
    decoder->bytes = bytes;
    decoder->at = 0;
    SF_INFO info = {};
    SNDFILE* file = sf_open_virtual(&decoder->io, SFM_READ, &info, decoder);
    if (file == nullptr)
        return SoundErrFormat;
    if (info.channels < 1 || info.samplerate < 1 || info.frames == 0) {
        sf_close(file);
        return info.frames == 0 ? SoundErrFileBad : SoundErrFormat;
    }
    decoder->file = file;
    decoder->file_channels = info.channels;
    // OpenAL by default places only mono buffers in space, so a 3D stereo file becomes 1 channel;
    // a 2D one stays 2, and six channels become 1.
    decoder->channels = (mode & SOUND_MODE_3D) == 0 && info.channels == 2 ? 2 : 1;
    decoder->rate = info.samplerate;
    return SoundOk;
}

static void MixDown(const int16_t* in, int32_t inChannels, int64_t frames, int16_t* out)
{
    for (int64_t frame = 0; frame < frames; frame++) {
        int32_t sum = 0;
        for (int32_t c = 0; c < inChannels; c++)
            sum += in[frame * inChannels + c];
        // The average stays in 16-bit range, rounded toward zero: 1000 and -501 give 249.
        out[frame] = (int16_t)(sum / inChannels);
    }
}

// Makes room for the full request, then cuts back to what came: 8192 stereo frames asked for and
// 100 got leave 200 new samples.
int64_t DecodeFrames(SoundDecoder* decoder, int64_t frames, std::vector<int16_t>* samples)
{
    size_t at = samples->size();
    samples->resize(at + (size_t)(frames * decoder->channels));
    int16_t* out = samples->data() + at;
    sf_count_t got;
    if (decoder->channels == decoder->file_channels) {
        got = sf_readf_short(decoder->file, out, frames);
    } else {
        decoder->file_samples.resize((size_t)(frames * decoder->file_channels));
        got = sf_readf_short(decoder->file, decoder->file_samples.data(), frames);
        MixDown(decoder->file_samples.data(), decoder->file_channels, got, out);
    }
    samples->resize(at + (size_t)(got * decoder->channels));
    return got;
}

// Tells a decoding error from the plain end of the file, as DecodeFrames can return 0 for both.
bool DecoderFailed(const SoundDecoder& decoder)
{
    return sf_error(decoder.file) != SF_ERR_NO_ERROR;
}

void CloseDecoder(SoundDecoder* decoder)
{
    if (decoder->file != nullptr)
        sf_close(decoder->file);
    // Null marks the decoder closed: a second close does nothing, and VoiceFinished no longer
    // waits for the stream's end.
    decoder->file = nullptr;
}

ALenum DecoderFormat(const SoundDecoder& decoder)
{
    return decoder.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
}
