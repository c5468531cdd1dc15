#pragma once

// Sound files written for the tests with libsndfile.

#include <string>
#include <vector>

// A sine tone; a stereo tone carries it on the left channel only.
struct Tone {
    float seconds = 0.2f;
    float frequency = 441.0f;  // a period of exactly 100 frames at 44.1 kHz
    float amplitude = 0.5f;
    int channels = 1;
};

constexpr int TEST_RATE = 44100;

// A tone of no amplitude: a valid file that adds nothing to the mix.
inline Tone Silent(float seconds = 0.2f)
{
    return Tone{seconds, 441.0f, 0.0f, 1};
}

void WriteWav(const std::string& path, const Tone& tone);
// A mono WAV of these samples at TEST_RATE.
void WriteWavSamples(const std::string& path, const std::vector<float>& samples);
void WriteMp3(const std::string& path, const Tone& tone);
void WriteBytes(const std::string& path, const std::string& bytes);

// Every file InitSound reads, under root/data: the intro, the music and the
// 3D boom as given, every other sound as `others`.
struct GameSounds {
    Tone intro;
    Tone music;
    Tone boom;
    Tone others;
};
void WriteGameSounds(const std::string& root, const GameSounds& sounds);
