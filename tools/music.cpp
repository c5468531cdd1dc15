#include <algorithm>
#include <cmath>
#include <vector>

#include "data_kinds.h"
#include "parallel.h"
#include "sound_file.h"

// A loop in D minor at 96 beats a minute: i - VI - III - VII, one chord a
// bar. Pad and bass open and close it, so that its end leads into its start:
// every tail and echo that rings past the end rings on at the start, and the
// loop plays on over its seam at the same level.
constexpr float BEAT = 60.0f / 96.0f, BAR = 4.0f * BEAT;
constexpr int FULL_BARS = 28, QUICK_BARS = 4;

struct Chord {
    int root;            // MIDI note of the bass
    int third;           // 3 minor, 4 major
};
static const Chord CHORDS[4] = {{38, 3}, {34, 4}, {41, 4}, {36, 4}};

// Eighth notes of the lead over the four chords, in two variations; 0 holds.
static const int MELODY[2][4][8] = {
    {{69, 0, 74, 0, 77, 76, 74, 0}, {70, 0, 74, 0, 77, 0, 74, 72}, {72, 0, 69, 0, 72, 74, 72, 69}, {67, 0, 72, 0, 76, 0, 74, 0}},
    {{81, 0, 79, 77, 76, 0, 74, 0}, {77, 0, 74, 0, 70, 0, 74, 0}, {72, 74, 77, 0, 76, 0, 72, 0}, {76, 0, 79, 0, 76, 74, 72, 0}},
};

static float Hz(int midi) { return 440.0f * std::pow(2.0f, (midi - 69) / 12.0f); }

static int StartFrame(float seconds) { return (int)(seconds * SAMPLE_RATE); }

static void Put(Audio& a, int frame, float v, float pan)
{
    AddSample(a, frame, 0, v * (1.0f - pan));
    AddSample(a, frame, 1, v * (1.0f + pan));
}

static void Pad(Audio& a, float start, float length, int midi, float loud)
{
    float phases[3] = {0.0f, 0.33f, 0.71f};
    Biquad tone = LowPass(1300, 0.7f);
    const float f = Hz(midi);
    for (int i = 0; i < StartFrame(length + 0.8f); i++) {
        const float t = (float)i / SAMPLE_RATE;
        const float env = SmoothStep(0.0f, 0.5f, t) * (t < length ? 1.0f : std::exp(-(t - length) / 0.25f));
        const float v = Saw(phases[0], f * 0.997f) + Saw(phases[1], f) + Saw(phases[2], f * 1.004f);
        Put(a, StartFrame(start) + i, Filter(tone, v) * env * loud, (midi % 3 - 1) * 0.3f);
    }
}

static void Bass(Audio& a, float start, int midi, float loud)
{
    float saw = 0.0f, sub = 0.0f;
    Biquad tone = LowPass(800, 1.2f);
    for (int i = 0; i < StartFrame(0.3f); i++) {
        const float t = (float)i / SAMPLE_RATE;
        Retune(tone, LowPass(180.0f + 1400.0f * std::exp(-t / 0.06f), 1.4f));
        const float v = Saw(saw, Hz(midi)) + 0.7f * Square(sub, Hz(midi - 12));
        Put(a, StartFrame(start) + i, Filter(tone, v) * Envelope(t, 0.004f, 0.16f) * loud, 0.0f);
    }
}

static void Pluck(Audio& a, float start, int midi, float loud, float pan)
{
    float phase = 0.0f;
    Biquad tone = LowPass(2600, 0.9f);
    for (int i = 0; i < StartFrame(0.25f); i++) {
        const float t = (float)i / SAMPLE_RATE;
        Put(a, StartFrame(start) + i, Filter(tone, Square(phase, Hz(midi), 0.3f)) * Envelope(t, 0.002f, 0.07f) * loud, pan);
    }
}

static void Lead(Audio& a, float start, float length, int midi, float loud)
{
    float saw = 0.0f, square = 0.0f;
    Biquad tone = LowPass(2400, 1.0f);
    for (int i = 0; i < StartFrame(length + 0.2f); i++) {
        const float t = (float)i / SAMPLE_RATE;
        const float vibrato = 1.0f + 0.006f * SmoothStep(0.12f, 0.3f, t) * std::sin(6.2831853f * 5.5f * t);
        const float env = SmoothStep(0.0f, 0.02f, t) * (t < length ? 1.0f - 0.3f * t / length : 0.7f * std::exp(-(t - length) / 0.06f));
        const float v = 0.6f * Saw(saw, Hz(midi) * vibrato) + 0.4f * Square(square, Hz(midi) * vibrato * 0.5f);
        Put(a, StartFrame(start) + i, Filter(tone, v) * env * loud, 0.15f);
    }
}

static void Kick(Audio& a, float start, float loud)
{
    float phase = 0.0f;
    for (int i = 0; i < StartFrame(0.35f); i++) {
        const float t = (float)i / SAMPLE_RATE;
        Put(a, StartFrame(start) + i, Sine(phase, 45.0f + 90.0f * std::exp(-t / 0.04f)) * Envelope(t, 0.001f, 0.12f) * loud, 0.0f);
    }
}

static void Snare(Audio& a, Rng& rng, float start, float loud)
{
    float phase = 0.0f;
    Biquad crack = BandPass(1900, 0.8f);
    for (int i = 0; i < StartFrame(0.25f); i++) {
        const float t = (float)i / SAMPLE_RATE;
        const float v = 1.4f * Filter(crack, WhiteNoise(rng)) * Envelope(t, 0.001f, 0.07f) +
                        0.5f * Sine(phase, 190.0f) * Envelope(t, 0.001f, 0.04f);
        Put(a, StartFrame(start) + i, v * loud, -0.1f);
    }
}

static void HiHat(Audio& a, Rng& rng, float start, float loud)
{
    Biquad air = HighPass(7000, 0.8f);
    for (int i = 0; i < StartFrame(0.06f); i++) {
        const float t = (float)i / SAMPLE_RATE;
        Put(a, StartFrame(start) + i, Filter(air, WhiteNoise(rng)) * Envelope(t, 0.001f, 0.015f) * loud, 0.3f);
    }
}

static bool Between(int bar, int first, int last) { return bar >= first && bar <= last; }

// Every part that plays in the bar, from the start of the buffer; `bars` is
// the length of the loop.
static void PlayBar(Audio& a, Rng& rng, int bar, int bars)
{
    const Chord chord = CHORDS[bar % 4];
    const int triad[3] = {chord.root + 12, chord.root + 12 + chord.third, chord.root + 19};
    for (int note : triad)
        Pad(a, 0.0f, BAR, note + 12, 0.05f);
    const bool full = bars == FULL_BARS;
    const bool drums = !full || Between(bar, 4, bars - 3);
    for (int e = 0; e < 8; e++)
        Bass(a, e * BEAT * 0.5f, chord.root + (e == 3 || e == 6 ? 12 : 0), 0.3f);
    if (!full || Between(bar, 4, 11) || Between(bar, 16, bars - 3))
        for (int s = 0; s < 16; s++)
            Pluck(a, s * BEAT * 0.25f, triad[s % 3] + 24 + (s % 8 >= 6 ? 12 : 0), 0.07f, s % 2 ? 0.5f : -0.5f);
    if (drums)
        for (int e = 0; e < 8; e++) {
            if (e == 0 || e == 4 || e == 7)
                Kick(a, e * BEAT * 0.5f, 0.7f);
            if (e == 2 || e == 6 || (bar % 8 == 7 && e == 7))
                Snare(a, rng, e * BEAT * 0.5f, 0.35f);
            HiHat(a, rng, e * BEAT * 0.5f, e % 2 ? 0.12f : 0.2f);
        }
    if (full && Between(bar, 12, 23)) {
        const int* line = MELODY[(bar / 4) % 2][bar % 4];
        for (int e = 0; e < 8; e++) {
            if (!line[e])
                continue;
            int held = 1;
            while (e + held < 8 && !line[e + held])
                held++;
            Lead(a, e * BEAT * 0.5f, held * BEAT * 0.5f, line[e], 0.12f);
        }
    }
}

// An echo three eighths behind, bouncing between the sides and fed back.
// Around the loop: the echoes of its end sound at its start, so the second
// pass finds the echoes of the first where the loop wraps (what a third
// would add is fainter than the samples' own precision).
static void Echo(Audio& a)
{
    const int frames = FrameCount(a);
    const int delay = StartFrame(BEAT * 0.75f);
    const std::vector<float> dry = a.samples;
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < frames; i++) {
            const size_t at = (size_t)i * 2, from = (size_t)((i - delay + frames) % frames) * 2;
            a.samples[at] = dry[at] + 0.28f * a.samples[from + 1];
            a.samples[at + 1] = dry[at + 1] + 0.28f * a.samples[from];
        }
}

int MakeMusic(const KindContext& context)
{
    const int bars = context.options->quick ? QUICK_BARS : FULL_BARS;
    // Bars are played in parallel into their own buffers, then laid end to
    // end; a bar's tail rings on into the next, the last one's into the first.
    std::vector<Audio> parts(bars);
    ParallelFor(bars, [&](int bar) {
        Rng rng = MakeRng(context.options->seed + 800, (uint32_t)bar);
        parts[bar] = MakeAudio(2, BAR + 1.0f);
        PlayBar(parts[bar], rng, bar, bars);
    });
    Audio song = MakeAudio(2, bars * BAR);
    for (int bar = 0; bar < bars; bar++)
        for (int i = 0; i < FrameCount(parts[bar]); i++)
            for (int ch = 0; ch < 2; ch++)
                AddSample(song, (StartFrame(bar * BAR) + i) % FrameCount(song), ch, parts[bar].samples[(size_t)i * 2 + ch]);
    Echo(song);
    for (float& s : song.samples)
        s = std::tanh(1.2f * s);
    Normalize(song, 0.9f);
    MakeFolderOf(context, MUSIC_FILE);
    const std::string path = DataPath(context, MUSIC_FILE);
    if (!WriteMp3(path, song))
        SaveFailed(path);
    CountFile(context);
    return 1;
}
