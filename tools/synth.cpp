/*
 * Sound is built one sample at a time: a source returns a value and advances a phase the caller
 * keeps, filters hold their recent input and output in a Biquad, and AddSample mixes the results
 * into an interleaved buffer. Filter shapes are computed apart from that history, so a Voice can
 * change its vowel between samples. Normalize and FadeOut then work in place on a buffer that is
 * already filled.
 */
#include "synth.h"

#include <algorithm>
#include <cmath>

constexpr float TWO_PI = 6.28318531f;

Audio MakeAudio(int channels, float seconds)
{
    Audio audio;
    audio.channels = channels;
    // Truncating to whole frames before multiplying by channels keeps the last frame complete: 0.5
    // seconds in stereo gives 22050 * 2 zeros.
    audio.samples.assign((size_t)(seconds * SAMPLE_RATE) * channels, 0.0f);
    return audio;
}

int FrameCount(const Audio& audio) { return (int)(audio.samples.size() / audio.channels); }

void AddSample(Audio& audio, int frame, int channel, float value)
{
    // A negative frame wraps to a huge index, so the one test below drops samples before the start
    // as well as past the end.
    const size_t i = (size_t)frame * audio.channels + channel;
    if (i < audio.samples.size())
        audio.samples[i] += value;
}

void Normalize(Audio& audio, float peak)
{
    // The small floor avoids dividing by zero on silence, which stays silent.
    float loudest = 1e-6f;
    for (float s : audio.samples)
        loudest = std::max(loudest, std::fabs(s));
    for (float& s : audio.samples)
        s *= peak / loudest;
}

void FadeOut(Audio& audio, float seconds)
{
    const int frames = FrameCount(audio);
    // At least one frame, at most the whole sound; an empty buffer gives 0 and skips the loop.
    const int length = std::min(frames, std::max(1, (int)(seconds * SAMPLE_RATE)));
    for (int i = 0; i < length; i++) {
        // From just under 1 at the fade's first frame to 0 at the last.
        const float gain = 0.5f + 0.5f * std::cos(3.14159265f * (float)(i + 1) / (float)length);
        for (int channel = 0; channel < audio.channels; channel++)
            audio.samples[(size_t)(frames - length + i) * audio.channels + channel] *= gain;
    }
}

static Biquad Shape(float b0, float b1, float b2, float a0, float a1, float a2)
{
    Biquad f;
    f.b0 = b0 / a0;
    f.b1 = b1 / a0;
    f.b2 = b2 / a0;
    f.a1 = a1 / a0;
    f.a2 = a2 / a0;
    return f;
}

static void Corner(float frequency, float q, float& cosw, float& alpha)
{
    // The upper clamp, 19845 Hz, stays below half the sample rate, so sin(w) and with it alpha
    // remain positive for a positive q.
    const float w = TWO_PI * std::clamp(frequency, 10.0f, SAMPLE_RATE * 0.45f) / SAMPLE_RATE;
    cosw = std::cos(w);
    alpha = std::sin(w) / (2.0f * q);
}

Biquad LowPass(float frequency, float q)
{
    float c, a;
    Corner(frequency, q, c, a);
    return Shape((1 - c) / 2, 1 - c, (1 - c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad HighPass(float frequency, float q)
{
    float c, a;
    Corner(frequency, q, c, a);
    return Shape((1 + c) / 2, -(1 + c), (1 + c) / 2, 1 + a, -2 * c, 1 - a);
}

Biquad BandPass(float frequency, float q)
{
    float c, a;
    Corner(frequency, q, c, a);
    return Shape(a, 0, -a, 1 + a, -2 * c, 1 - a);
}

float Filter(Biquad& f, float x)
{
    // The feedback terms are subtracted without a division because Shape has already scaled
    // everything by a0.
    const float y = f.b0 * x + f.b1 * f.x1 + f.b2 * f.x2 - f.a1 * f.y1 - f.a2 * f.y2;
    f.x2 = f.x1;
    f.x1 = x;
    f.y2 = f.y1;
    f.y1 = y;
    return y;
}

void Retune(Biquad& f, const Biquad& shape)
{
    f.b0 = shape.b0;
    f.b1 = shape.b1;
    f.b2 = shape.b2;
    f.a1 = shape.a1;
    f.a2 = shape.a2;
}

// Correction near the wrap of a phase t, zero further than one step dt from it. At t = 0 it is -1,
// which lifts Saw from -1 to 0, the middle of its jump.
static float PolyBlep(float t, float dt)
{
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.0f;
    }
    if (t > 1.0f - dt) {
        t = (t - 1.0f) / dt;
        return t * t + t + t + 1.0f;
    }
    return 0.0f;
}

static void Advance(float& phase, float dt)
{
    phase += dt;
    phase -= std::floor(phase);
}

float Saw(float& phase, float frequency)
{
    const float dt = frequency / SAMPLE_RATE;
    const float v = 2.0f * phase - 1.0f - PolyBlep(phase, dt);
    Advance(phase, dt);
    return v;
}

float Square(float& phase, float frequency, float width)
{
    const float dt = frequency / SAMPLE_RATE;
    // Moves the falling edge to the wrap, where PolyBlep expects a step: with width 0.25, phase
    // 0.25 becomes 1 and then 0.
    float shifted = phase + (1.0f - width);
    shifted -= std::floor(shifted);
    const float v = (phase < width ? 1.0f : -1.0f) + PolyBlep(phase, dt) - PolyBlep(shifted, dt);
    Advance(phase, dt);
    return v;
}

float Sine(float& phase, float frequency)
{
    const float v = std::sin(TWO_PI * phase);
    Advance(phase, frequency / SAMPLE_RATE);
    return v;
}

float WhiteNoise(Rng& rng) { return Uniform(rng) * 2.0f - 1.0f; }

float Envelope(float t, float attack, float decay)
{
    if (t < 0.0f)
        return 0.0f;
    if (t < attack)
        return t / attack;
    // Starts at 1 where the ramp ends; an attack of 0 comes straight here, so the ramp never
    // divides by zero.
    return std::exp(-(t - attack) / decay);
}

Voice MakeVoice(Formants f)
{
    Voice voice;
    voice.lips = LowPass(4500, 0.7f);
    // Fills in the band coefficients, which have no defaults; the bands must not be run before
    // this.
    SetVowel(voice, f);
    return voice;
}

void SetVowel(Voice& voice, Formants f)
{
    Retune(voice.bands[0], BandPass(f.f1, 6.0f));
    Retune(voice.bands[1], BandPass(f.f2, 8.0f));
    Retune(voice.bands[2], BandPass(f.f3, 10.0f));
}

float SpeakSample(Voice& voice, float pitch, float breath, Rng& rng)
{
    const float source = Saw(voice.phase, pitch) * (1.0f - breath) + WhiteNoise(rng) * breath;
    // The bands run side by side on the same source sample, and each must be filtered once per
    // sample to keep its history in step.
    return Filter(voice.lips, 1.6f * Filter(voice.bands[0], source) + 1.0f * Filter(voice.bands[1], source) +
                                  0.5f * Filter(voice.bands[2], source));
}

Formants VowelA() { return {750, 1200, 2500}; }
Formants VowelO() { return {450, 800, 2600}; }
Formants VowelU() { return {320, 700, 2400}; }
Formants VowelE() { return {500, 1800, 2600}; }

Formants MixVowels(Formants a, Formants b, float t)
{
    return {a.f1 + (b.f1 - a.f1) * t, a.f2 + (b.f2 - a.f2) * t, a.f3 + (b.f3 - a.f3) * t};
}
