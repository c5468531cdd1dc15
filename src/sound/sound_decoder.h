#pragma once

// Reading sound files, held in memory, through libsndfile into 16-bit
// samples of the one or two channels the mixer is given.

#include <cstdint>
#include <string>
#include <vector>

#include <AL/al.h>
#include <sndfile.h>

#include "sound/sound_system.h"

// libsndfile reads through a pointer to the decoder: an open decoder must not
// move.
struct SoundDecoder {
    SNDFILE* file = nullptr;
    const std::string* bytes = nullptr;  // the whole file
    sf_count_t at = 0;                   // libsndfile's read position in it
    int32_t file_channels = 0;
    int32_t channels = 0;  // 1 or 2
    int32_t rate = 0;
    std::vector<int16_t> file_samples;  // scratch for a downmix
    SF_VIRTUAL_IO io = {};             // libsndfile reads the bytes through it
};

// Why a file was refused, in the system's words where it gave them, goes
// to problem; empty when it was missing or read.
SoundResult ReadSoundFile(const char* path, std::string* bytes, std::string* problem);
// 3D sounds and files with other than two channels are mixed down to mono.
// The bytes must outlive the open decoder.
SoundResult OpenDecoder(SoundDecoder* decoder, const std::string* bytes, uint32_t mode);
// Appends up to `frames` frames to samples; returns how many, 0 at the end.
int64_t DecodeFrames(SoundDecoder* decoder, int64_t frames, std::vector<int16_t>* samples);
bool DecoderFailed(const SoundDecoder& decoder);
void CloseDecoder(SoundDecoder* decoder);

ALenum DecoderFormat(const SoundDecoder& decoder);
