// The loudest mixes the game makes, bites in one frame, and explosions
// among a crowd of growling monsters, in the game's own sounds (see
// generated_mix.h).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sndfile.h>

#include "sound/channel_checks.h"
#include "sound/generated_mix.h"
#include "sound/recording.h"
#include "sound/sound.h"
#include "sound/sound_internal.h"

namespace {

// The loudest mix the game is likely to make: a bite, two explosions 4 units
// from the eye (the nearest a thrown bomb lands), a crowd of growls all
// around, the music; all started in one frame, and the crowd growling on at
// the frame rate that floods (dt 0.05, 200 frames a second).
TEST_F(GeneratedMixTest, TheLoudestLikelyMixStaysBelowFullScale)
{
    StartSound();
    constexpr double FRAME = 0.005;
    SkipIntro(FRAME);
    const size_t from = frame_end;
    Crowd crowd = MakeCrowd();
    for (int i = 0; i < 12; i++)
        crowd.monsters.push_back(Around(2.0f * std::cos(0.5f * (float)i), 2.0f * std::sin(0.5f * (float)i)));
    PlaySoundAt(audio, audio.hit, EYE);
    PlaySoundAt(audio, audio.boom, Around(2.0f, 3.5f));
    PlaySoundAt(audio, audio.boom, Around(-2.0f, 3.5f));
    for (size_t i = 0; i < crowd.monsters.size(); i++)
        PlaySoundAt(audio, audio.growls[i % GROWL_SOUNDS], crowd.monsters[i]);
    while (clock < INTRO_SECONDS + 3.0) {
        crowd.Growl(audio, 0.05f);
        RunFrame(FRAME);
    }
    const float peak = Peak(from);
    std::printf("the loudest likely mix peaks at %.3f (%.1f dBFS)\n", peak, 20.0 * std::log10(peak));
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(peak, 0.1f) << "nothing was heard";
}

// Five monsters bite in one frame, among a crowd growling at dt 0.05 and
// the music: the five bites start together and would add in phase.
TEST_F(GeneratedMixTest, FiveBitesInOneFrameAreHeardAsOneBelowFullScale)
{
    StartSound();
    constexpr double FRAME = 0.005;
    SkipIntro(FRAME);
    Crowd crowd = MakeCrowd();
    while (clock < INTRO_SECONDS + 0.5) {
        crowd.Growl(audio, 0.05f);
        RunFrame(FRAME);
    }
    const size_t from = frame_end;
    for (int bite = 0; bite < 5; bite++)
        PlaySoundAt(audio, audio.hit, EYE);
    const int biteVoices = CountVoicesOf(audio, &audio.hit, 1);
    while (clock < INTRO_SECONDS + 1.2) {
        crowd.Growl(audio, 0.05f);
        RunFrame(FRAME);
    }
    const float peak = Peak(from);
    std::printf("five bites in one frame: %d voice(s), the mix peaks at %.3f\n", biteVoices, peak);
    EXPECT_EQ(biteVoices, 1);
    EXPECT_LT(peak, 0.9f);
    EXPECT_GT(peak, 0.3f) << "the bite was not heard";
}

// The scene: the eye among 30 monsters that growl at dt 0.05 (200 frames a
// second, 545 growls a second) for half a second; then a bomb bursts among
// them, eight units ahead, and kills the three within its reach (one kill
// is taunted; their corpses splat a little later); the rest growl on.
const Vec4 BOMB = Around(0.0f, 8.0f);

// A scene without the boom heard plays it muted: it ducks the others all
// the same, so that the difference of the two mixes is the boom as heard.
struct SceneParts {
    bool boom;
    bool crowd;
    Vec4 bomb = BOMB;
};

struct Scene {
    Recording mix;
    size_t boom_from = 0;         // the frame of the recording where the bomb bursts
    size_t boom_ended_by = 0;      // the end of the game frame in which its voice was found ended
    bool boom_cut = false;        // its voice was taken before it had ended
    std::vector<int> growl_voices;  // at every game frame from the burst on
    int growls_asked = 0;
    int growls_started = 0;
    bool music_throughout = true;
};

constexpr double SCENE_FRAME = 0.005;
constexpr double CROWD_BEFORE = 0.5;
constexpr double SCENE_AFTER = 3.2;  // the boom lasts 2.6 s

class SceneTest : public GeneratedMixTest {
protected:
    Scene Play(SceneParts parts)
    {
        Scene scene;
        StartSound();
        SkipIntro(SCENE_FRAME);
        Crowd crowd = MakeCrowd();
        SoundChannel boom = {};
        // Between the mix and the step, which lets go of ended sounds.
        auto frame = [&](float dtOfFrame) {
            if (parts.crowd) {
                crowd.Growl(audio, dtOfFrame);
                scene.growls_asked = crowd.asked;
                scene.growls_started = crowd.started;
            }
            RunFrame(SCENE_FRAME, [&] {
                bool playing = false;
                scene.music_throughout &= SoundChannelIsPlaying(audio.music_channel, &playing) == SoundOk && playing;
                if (boom.system == nullptr || scene.boom_ended_by != 0)
                    return;
                playing = true;
                scene.boom_cut = SoundChannelIsPlaying(boom, &playing) != SoundOk;
                if (scene.boom_cut || !playing)
                    scene.boom_ended_by = frame_end;
            });
        };
        while (clock < INTRO_SECONDS + CROWD_BEFORE)
            frame(0.05f);
        scene.boom_from = frame_end;
        PlaySoundAt(audio, audio.boom, parts.bomb);
        boom = ChannelOf(audio, audio.boom);
        if (!parts.boom) {
            EXPECT_EQ(SoundChannelSetVolume(boom, 0.0f), SoundOk);
        }
        std::vector<Vec4> corpses;
        if (parts.crowd) {
            for (size_t i = crowd.monsters.size(); i-- > 0;)
                if (Distance(crowd.monsters[i], parts.bomb) < 4.0f) {
                    corpses.push_back(crowd.monsters[i]);
                    crowd.monsters.erase(crowd.monsters.begin() + (ptrdiff_t)i);
                }
            if (!corpses.empty())
                PlaySoundAt(audio, audio.taunts[2], EYE);
        }
        for (int n = 0; clock < INTRO_SECONDS + CROWD_BEFORE + SCENE_AFTER; n++) {
            if (n == 160)
                for (const Vec4& corpse : corpses)
                    PlaySoundAt(audio, audio.splat, corpse);
            frame(0.05f);
            scene.growl_voices.push_back(CountVoicesOf(audio, audio.growls, GROWL_SOUNDS));
        }
        scene.mix = recording;
        StopSound();
        return scene;
    }
};

// What one sound added to a mix: the mix less the same mix without it.
std::vector<float> Difference(const std::vector<float>& with, const std::vector<float>& without)
{
    std::vector<float> difference(with.size());
    for (size_t i = 0; i < with.size(); i++)
        difference[i] = with[i] - without[i];
    return difference;
}

size_t LastAudible(const std::vector<float>& samples)
{
    size_t last = 0;
    for (size_t i = 0; i < samples.size(); i++)
        if (std::fabs(samples[i]) > 1e-5f)
            last = i;
    return last;
}

// The explosion, heard as the difference between the scene and the same
// scene without it, is the explosion heard alone, sample for sample, to its
// end; the mix stays below full scale; the growls keep to their voices; the
// music plays throughout.
TEST_F(SceneTest, AnExplosionAmongThirtyGrowlingMonstersPlaysToItsEndAtItsFullLevel)
{
    const Scene full = Play({true, true});
    const Scene withoutBoom = Play({false, true});
    const Scene boomAlone = Play({true, false});
    const Scene nothing = Play({false, false});
    ASSERT_EQ(full.mix.left.size(), withoutBoom.mix.left.size());
    ASSERT_EQ(full.mix.left.size(), boomAlone.mix.left.size());
    ASSERT_EQ(full.boom_from, boomAlone.boom_from);

    const size_t from = full.boom_from;
    SF_INFO boomFile = {};
    SNDFILE* file = sf_open((folder + "/data/sounds/boom.wav").c_str(), SFM_READ, &boomFile);
    ASSERT_NE(file, nullptr);
    sf_close(file);
    const double fileSeconds = (double)boomFile.frames / boomFile.samplerate;
    float worstError = 0.0f;
    float boomPeak = 0.0f;
    double heardEnergy = 0.0, aloneEnergy = 0.0;
    size_t playedTo = 0;
    for (const auto side : {&Recording::left, &Recording::right}) {
        const std::vector<float> inScene = Difference(full.mix.*side, withoutBoom.mix.*side);
        const std::vector<float> alone = Difference(boomAlone.mix.*side, nothing.mix.*side);
        for (size_t i = 0; i < inScene.size(); i++) {
            worstError = std::max(worstError, std::fabs(inScene[i] - alone[i]));
            boomPeak = std::max(boomPeak, std::fabs(alone[i]));
            heardEnergy += (double)inScene[i] * inScene[i];
            aloneEnergy += (double)alone[i] * alone[i];
        }
        playedTo = std::max(playedTo, LastAudible(inScene));
        EXPECT_EQ(LastAudible(inScene), LastAudible(alone));
    }
    const double playedSeconds = (double)(playedTo + 1 - from) / SOUND_LOOPBACK_RATE;
    const float peak = std::max(PeakLevel(full.mix.left, from, full.mix.left.size()),
                                PeakLevel(full.mix.right, from, full.mix.right.size()));
    const auto [fewest, most] = std::minmax_element(full.growl_voices.begin() + 40, full.growl_voices.end());
    double meanVoices = 0.0;
    for (size_t i = 40; i < full.growl_voices.size(); i++)
        meanVoices += full.growl_voices[i];
    meanVoices /= (double)(full.growl_voices.size() - 40);

    std::printf("explosion: heard for %.4f s of its %.4f s file, to its last sample above 1e-5 (its voice found "
                "%s within the game frame that ends %.3f s after the burst); level %.4f of its level alone, largest "
                "difference %.2g against its peak %.3f\n",
                playedSeconds, fileSeconds, full.boom_cut ? "taken" : "ended",
                (double)(full.boom_ended_by - from) / SOUND_LOOPBACK_RATE, std::sqrt(heardEnergy / aloneEnergy),
                worstError, boomPeak);
    std::printf("mix peak %.3f (%.1f dBFS); %d growls asked for in %.1f s, %d started\n", peak,
                20.0 * std::log10(peak), full.growls_asked, CROWD_BEFORE + SCENE_AFTER, full.growls_started);
    std::printf("growl voices from 0.2 s after the burst: %d to %d, %.1f on average; every 0.25 s:", *fewest, *most,
                meanVoices);
    for (size_t i = 0; i < full.growl_voices.size(); i += 50)
        std::printf(" %d", full.growl_voices[i]);
    std::printf("\n");

    EXPECT_FALSE(full.boom_cut);
    EXPECT_GE((double)(full.boom_ended_by - from) / SOUND_LOOPBACK_RATE, fileSeconds);
    EXPECT_NEAR(playedSeconds, fileSeconds, 0.01);
    EXPECT_LT(worstError, 1e-4f * boomPeak + 1e-6f);
    EXPECT_NEAR(std::sqrt(heardEnergy / aloneEnergy), 1.0, 1e-3);
    EXPECT_LT(peak, 1.0f);
    EXPECT_GT(full.growls_asked, 1500);
    EXPECT_LE(*most, 12);
    EXPECT_GE(*fewest, 8) << "the crowd is heard as a crowd";
    EXPECT_TRUE(full.music_throughout);
    EXPECT_TRUE(withoutBoom.music_throughout);
}

// Your own bomb bursts 25 units ahead while the crowd growls around you:
// the boom as heard (the scene less the same scene with the boom muted)
// stands at least 6 dB above the crowd's growls as heard (the muted scene
// less the music alone), in every 50 ms of its first second.
TEST_F(SceneTest, AnExplosion25UnitsAwayStandsAboveTheCrowdForASecond)
{
    const Vec4 bomb = Around(0.0f, 25.0f);
    const Scene heard = Play({true, true, bomb});
    const Scene muted = Play({false, true, bomb});
    const Scene music = Play({false, false, bomb});
    ASSERT_EQ(heard.mix.left.size(), music.mix.left.size());
    const size_t block = FramesIn(0.05);
    float lowest = 1e9f;
    for (size_t from = heard.boom_from; from < heard.boom_from + FramesIn(1.0); from += block) {
        double boom = 0.0, crowd = 0.0;
        for (const auto side : {&Recording::left, &Recording::right})
            for (size_t i = from; i < from + block; i++) {
                const float boomPart = (heard.mix.*side)[i] - (muted.mix.*side)[i];
                const float crowdPart = (muted.mix.*side)[i] - (music.mix.*side)[i];
                boom += (double)boomPart * boomPart;
                crowd += (double)crowdPart * crowdPart;
            }
        const float above = (float)(10.0 * std::log10(boom / crowd));
        lowest = std::min(lowest, above);
        EXPECT_GE(above, 6.0f) << "at " << (double)(from - heard.boom_from) / SOUND_LOOPBACK_RATE << " s";
    }
    std::printf("the boom 25 units away stands at least %.1f dB above the crowd in its first second\n", lowest);
}

}  // namespace
