#pragma once

#include <string>

#include "synth.h"

// 16-bit PCM WAV, or MP3 through libsndfile's LAME encoder.
bool WriteWav(const std::string& path, const Audio& audio);
bool WriteMp3(const std::string& path, const Audio& audio);
