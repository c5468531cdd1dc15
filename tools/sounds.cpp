#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>

#include "data_kinds.h"
#include "parallel.h"
#include "sound_file.h"

constexpr float TWO_PI = 6.28318531f;

static float Seconds(int frame) { return (float)frame / SAMPLE_RATE; }

// The peaks of the sounds that make the loudest mixes.
constexpr float PEAK_BOOM = 0.7f, PEAK_HIT = 0.4f, PEAK_TAUNT = 0.5f, PEAK_GROWL = 0.3f;
// Every sound ends with a fade this long, whatever its own end is.
constexpr float FADE_SECONDS = 0.03f;

// Noise that darkens as it dies away, over a thump that drops in pitch and
// a long rumble; the sound of a bomb.
static Audio Boom(Rng& rng)
{
    Audio a = MakeAudio(1, 2.6f);
    Biquad blast = LowPass(4000, 0.7f), rumble = LowPass(90, 0.9f);
    float thump = 0.0f;
    for (int i = 0; i < FrameCount(a); i++) {
        const float t = Seconds(i);
        Retune(blast, LowPass(150.0f + 3800.0f * std::exp(-t * 5.0f), 0.7f));
        const float noise = WhiteNoise(rng);
        float v = Filter(blast, noise) * Envelope(t, 0.004f, 0.45f);
        v += 1.6f * Filter(rumble, noise) * Envelope(t, 0.02f, 0.9f);
        v += 0.9f * Sine(thump, 35.0f + 60.0f * std::exp(-t * 8.0f)) * Envelope(t, 0.002f, 0.35f);
        if (Uniform(rng) < 0.002f * std::exp(-t * 2.0f))
            v += WhiteNoise(rng) * 0.8f;
        a.samples[i] = std::tanh(1.5f * v);
    }
    return a;
}

// A wet slap: a burst of mid noise that wobbles and sinks, and a dull thud.
static Audio Splat(Rng& rng)
{
    Audio a = MakeAudio(1, 0.6f);
    Biquad wet = BandPass(900, 2.0f);
    float thud = 0.0f;
    for (int i = 0; i < FrameCount(a); i++) {
        const float t = Seconds(i);
        Retune(wet, BandPass(250.0f + 900.0f * std::exp(-t * 14.0f), 2.5f));
        const float wobble = 0.6f + 0.4f * std::sin(TWO_PI * 32.0f * t);
        float v = 3.0f * Filter(wet, WhiteNoise(rng)) * wobble * Envelope(t, 0.003f, 0.09f);
        v += 0.8f * Sine(thud, 60.0f + 90.0f * std::exp(-t * 30.0f)) * Envelope(t, 0.002f, 0.08f);
        a.samples[i] = v;
    }
    return a;
}

// A crunch of teeth and the player's grunt.
static Audio Hit(Rng& rng)
{
    Audio a = MakeAudio(2, 0.5f);
    Biquad crunch = BandPass(1800, 1.5f);
    Voice grunt = MakeVoice(VowelU());
    for (int i = 0; i < FrameCount(a); i++) {
        const float t = Seconds(i);
        float v = 2.5f * Filter(crunch, WhiteNoise(rng)) * Envelope(t, 0.002f, 0.05f);
        v += 0.5f * SpeakSample(grunt, 150.0f - 50.0f * t, 0.25f, rng) * Envelope(t - 0.03f, 0.03f, 0.12f);
        AddSample(a, i, 0, v);
        AddSample(a, i, 1, v);
    }
    return a;
}

// A monster's growl: a rough, low voice whose pitch and vowel follow a
// curve of its own.
static Audio Growl(Rng& rng, int variant)
{
    const float length = 0.9f + 0.12f * variant;
    Audio a = MakeAudio(1, length);
    const float base = 70.0f + 14.0f * ((variant * 3) % 7);
    const float rise = Uniform(rng, -0.5f, 0.5f), rasp = 22.0f + 5.0f * variant;
    const Formants from = variant % 2 ? VowelO() : VowelA(), to = variant % 3 ? VowelU() : VowelO();
    Voice voice = MakeVoice(from);
    for (int i = 0; i < FrameCount(a); i++) {
        const float t = Seconds(i), u = t / length;
        if (i % 256 == 0)
            SetVowel(voice, MixVowels(from, to, u));
        const float pitch = base * (1.0f + rise * u + 0.08f * std::sin(TWO_PI * (2.0f + variant) * t)) *
                            (1.0f + 0.03f * WhiteNoise(rng));
        const float rough = 0.55f + 0.45f * std::sin(TWO_PI * rasp * t);
        const float swell = std::sin(3.14159265f * std::pow(u, 0.6f));
        a.samples[i] = std::tanh(2.0f * SpeakSample(voice, pitch, 0.3f, rng) * rough * swell);
    }
    return a;
}

// Kill taunts: a laugh or a shout, each in its own voice and rhythm.
struct Taunt {
    int syllables;
    float gap, pitch, fall;  // seconds between syllables, Hz, pitch drop per syllable
    Formants (*vowel)();
    float glide;             // pitch sweep within a syllable, as a share of the pitch
};

static const Taunt TAUNTS[TAUNT_SOUNDS] = {
    {3, 0.22f, 110.0f, 0.08f, VowelA, -0.1f},  // a deep laugh
    {6, 0.11f, 270.0f, 0.04f, VowelE, -0.2f},  // a high cackle
    {1, 0.6f, 160.0f, 0.0f, VowelE, 0.6f},     // "yeah!"
    {3, 0.28f, 90.0f, 0.05f, VowelO, -0.15f},  // ho, ho, ho
    {2, 0.35f, 130.0f, -0.2f, VowelA, 0.3f},   // "hah-HAH"
    {2, 0.4f, 200.0f, -0.3f, VowelU, 0.5f},    // whoo-hoo
};

static Audio Laugh(Rng& rng, const Taunt& taunt)
{
    const float syllable = taunt.gap * 0.8f;
    Audio a = MakeAudio(2, taunt.syllables * taunt.gap + 0.4f);
    Voice voice = MakeVoice(taunt.vowel());
    for (int i = 0; i < FrameCount(a); i++) {
        const float t = Seconds(i);
        const int n = std::min(taunt.syllables - 1, (int)(t / taunt.gap));
        const float s = t - n * taunt.gap;
        const float pitch = taunt.pitch * (1.0f - taunt.fall * n) * (1.0f + taunt.glide * s / syllable);
        const float shape = s < syllable ? std::sin(3.14159265f * s / syllable) : 0.0f;
        const float breath = s < 0.03f ? 0.8f : 0.2f;  // the "h" before each vowel
        const float v = std::tanh(1.5f * SpeakSample(voice, pitch, breath, rng)) * shape;
        AddSample(a, i, 0, v);
        AddSample(a, i, 1, v);
    }
    return a;
}

// Bell-like tones: partials that do not sit on a harmonic series, dying
// away at their own rates.
static void Bell(Audio& a, float start, float frequency, float loudness)
{
    const float ratios[4] = {1.0f, 2.76f, 5.4f, 8.93f};
    float phases[4] = {};
    for (int i = (int)(start * SAMPLE_RATE); i < FrameCount(a); i++) {
        const float t = Seconds(i) - start;
        float v = 0.0f;
        for (int p = 0; p < 4; p++)
            v += Sine(phases[p], frequency * ratios[p]) * Envelope(t, 0.002f, 1.2f / (1 + p)) / (1 + p);
        AddSample(a, i, 0, loudness * v);
        AddSample(a, i, 1, loudness * v * 0.85f);
    }
}

// All clear: three rising bells.
static Audio NoMonsters(Rng&)
{
    Audio a = MakeAudio(2, 2.6f);
    Bell(a, 0.0f, 523.25f, 0.5f);
    Bell(a, 0.3f, 659.26f, 0.45f);
    Bell(a, 0.6f, 783.99f, 0.5f);
    return a;
}

// The game opens: a dark swell that rises into a blow and a gong.
static Audio Intro(Rng& rng)
{
    Audio a = MakeAudio(2, 4.5f);
    float drone[4] = {};
    Biquad whoosh = BandPass(200, 1.2f), dark = LowPass(600, 0.8f);
    for (int i = 0; i < FrameCount(a); i++) {
        const float t = Seconds(i);
        const float swell = SmoothStep(0.0f, 2.4f, t) * Envelope(t - 2.6f, 0.001f, 0.8f);
        float pad = 0.0f;
        const float notes[4] = {55.0f, 55.4f, 82.4f, 65.4f};
        for (int n = 0; n < 4; n++)
            pad += Saw(drone[n], notes[n]);
        pad = Filter(dark, pad) * 0.4f * (t < 2.6f ? SmoothStep(0.0f, 2.4f, t) : swell);
        Retune(whoosh, BandPass(200.0f + 2600.0f * SmoothStep(0.0f, 2.6f, t), 1.5f));
        const float air = Filter(whoosh, WhiteNoise(rng)) * 0.6f * SmoothStep(0.5f, 2.6f, t) * (t < 2.6f ? 1.0f : 0.0f);
        AddSample(a, i, 0, pad + air);
        AddSample(a, i, 1, pad * 0.9f + air * 1.1f);
    }
    Bell(a, 2.6f, 98.0f, 0.9f);
    Bell(a, 2.6f, 146.8f, 0.5f);
    return a;
}

// The sound files in the order the game reads them; boom, splat and the
// growls are played in 3D and so are mono. Each is scaled to its own peak,
// so that the loudest mix the game is likely to make (a bite, two
// explosions near, a crowd of growls and the music) stays below full scale.
struct SoundFile {
    std::string name;
    std::function<Audio(Rng&)> make;
    float peak;
};

static std::vector<SoundFile> SoundFiles()
{
    std::vector<SoundFile> files = {{INTRO_SOUND, Intro, 0.6f}, {BOOM_SOUND, Boom, PEAK_BOOM}, {HIT_SOUND, Hit, PEAK_HIT}};
    for (int i = 0; i < TAUNT_SOUNDS; i++)
        files.push_back({NumberedName(TAUNT_SOUND, i), [i](Rng& rng) { return Laugh(rng, TAUNTS[i]); }, PEAK_TAUNT});
    files.push_back({NO_MONSTERS_SOUND, NoMonsters, 0.5f});
    files.push_back({SPLAT_SOUND, Splat, 0.4f});
    for (int i = 0; i < GROWL_SOUNDS; i++)
        files.push_back({NumberedName(GROWL_SOUND, i), [i](Rng& rng) { return Growl(rng, i); }, PEAK_GROWL});
    return files;
}

int CountSounds(const DataOptions&) { return (int)SoundFiles().size(); }

int MakeSounds(const KindContext& context)
{
    MakeFolderOf(context, INTRO_SOUND);
    const std::vector<SoundFile> files = SoundFiles();
    ParallelFor((int)files.size(), [&](int i) {
        Rng rng = MakeRng(context.options->seed + 700, (uint32_t)i);
        Audio audio = files[i].make(rng);
        Normalize(audio, files[i].peak);
        FadeOut(audio, FADE_SECONDS);
        const std::string path = DataPath(context, files[i].name.c_str());
        if (!WriteWav(path, audio))
            SaveFailed(path);
        CountFile(context);
    });
    return (int)files.size();
}
