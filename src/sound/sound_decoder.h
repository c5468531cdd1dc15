#pragma once

// Reading sound files through libsndfile into 16-bit samples of the one or
// two channels the mixer is given.

#include <AL/al.h>
#include <sndfile.h>

#include <cstdint>
#include <vector>

#include "sound/sound_system.h"

struct SoundDecoder {
    SNDFILE* file = nullptr;
    int32_t fileChannels = 0;
    int32_t channels = 0;  // 1 or 2
    int32_t rate = 0;
    std::vector<int16_t> fileSamples;  // scratch for a downmix
};

// 3D sounds and files with other than two channels are mixed down to mono.
SoundResult OpenDecoder(SoundDecoder* decoder, const char* path, uint32_t mode);
// Appends up to `frames` frames to samples; returns how many, 0 at the end.
int64_t DecodeFrames(SoundDecoder* decoder, int64_t frames, std::vector<int16_t>* samples);
bool DecoderFailed(const SoundDecoder& decoder);
void CloseDecoder(SoundDecoder* decoder);

ALenum DecoderFormat(const SoundDecoder& decoder);
