#pragma once

#include <cstdint>
#include <vector>

#include "noise.h"

constexpr int SAMPLE_RATE = 44100;

// Interleaved samples, -1 .. 1.
struct Audio {
    int channels = 1;
    std::vector<float> samples;
};

Audio MakeAudio(int channels, float seconds);
int FrameCount(const Audio& audio);
void AddSample(Audio& audio, int frame, int channel, float value);
// Scales the loudest sample to `peak`.
void Normalize(Audio& audio, float peak);
// Brings the last `seconds` down to silence along half a cosine, so that the
// sound ends without a click; its last frame is 0.
void FadeOut(Audio& audio, float seconds);

// Filters after Robert Bristow-Johnson's cookbook.
struct Biquad {
    float b0, b1, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};
Biquad LowPass(float frequency, float q);
Biquad HighPass(float frequency, float q);
Biquad BandPass(float frequency, float q);
float Filter(Biquad& f, float x);
// Moves the corner of a running filter without losing its state.
void Retune(Biquad& f, const Biquad& shape);

// A sawtooth whose steps are smoothed against aliasing; phase in cycles.
float Saw(float& phase, float frequency);
float Square(float& phase, float frequency, float width = 0.5f);
float Sine(float& phase, float frequency);
float WhiteNoise(Rng& rng);

// Rises over `attack` seconds, then dies away with time constant `decay`.
float Envelope(float t, float attack, float decay);

// A throat: a buzzing source shaped by three formants, as in speech. The
// vowel's formants move with `vowel` from 0 to 1 between two vowels.
struct Formants {
    float f1, f2, f3;
};
struct Voice {
    Biquad bands[3];
    Biquad lips;  // takes the fizz off the buzz and the breath
    float phase = 0.0f;
};
Voice MakeVoice(Formants f);
void SetVowel(Voice& voice, Formants f);
float SpeakSample(Voice& voice, float pitch, float breath, Rng& rng);

Formants VowelA();
Formants VowelO();
Formants VowelU();
Formants VowelE();
Formants MixVowels(Formants a, Formants b, float t);
