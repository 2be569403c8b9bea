// The measures the build applies to every rendered sound and song, on signals made here whose
// answer is known.

#include "tools/soundcheck/SoundCheck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

using namespace qm::soundcheck;

namespace {

// `seconds` of f(t) (full scale at 1) as 16-bit samples.
std::vector<std::int16_t> Make(double seconds, const std::function<double(double)>& f) {
    std::vector<std::int16_t> out(static_cast<std::size_t>(seconds * kSampleRate));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::int16_t>(std::lround(32767 * f(static_cast<double>(i) / kSampleRate)));
    return out;
}

double Sine(double hz, double t) {
    return std::sin(2 * std::numbers::pi * hz * t);
}

// White noise, the same every run.
double Noise(double t) {
    auto x = static_cast<std::uint32_t>(std::lround(t * kSampleRate)) * 2654435761u;
    x ^= x >> 15;
    x *= 0x2c1b3c6du;
    x ^= x >> 12;
    return x / 2147483647.5 - 1.0;
}

// A band-limited square: its odd harmonics up to 16 kHz.
double Square(double hz, double t) {
    double x = 0;
    for (int k = 1; k * hz < 16000; k += 2)
        x += std::sin(2 * std::numbers::pi * k * hz * t) / k;
    return 0.8 * x;
}

TEST(SoundCheckLoudness, ReadsAFullScaleToneAsLoudnessMetersDoAndFollowsLevelAndLength) {
    // A full-scale 1 kHz sine is -3.0 LUFS on a loudness meter.
    EXPECT_NEAR(Loudness(Make(1.0, [](double t) { return Sine(1000, t); })), -3.0, 0.1);
    // 6 dB down reads 6 dB softer.
    EXPECT_NEAR(Loudness(Make(1.0, [](double t) { return 0.5 * Sine(1000, t); })), -9.0, 0.1);
    // The weighting: a 30 Hz rumble counts less than a 3 kHz tone of the same level.
    EXPECT_LT(Loudness(Make(1.0, [](double t) { return Sine(30, t); })) + 3,
              Loudness(Make(1.0, [](double t) { return Sine(3000, t); })));
    // A short blip reads softer than the same tone held, and silence after a tone does not count.
    const double held = Loudness(Make(0.5, [](double t) { return Sine(1000, t); }));
    EXPECT_LT(Loudness(Make(0.03, [](double t) { return Sine(1000, t); })), held - 3);
    EXPECT_NEAR(Loudness(Make(1.5, [](double t) { return t < 0.5 ? Sine(1000, t) : 0.0; })), held, 0.5);
    // Stereo: both channels count.
    std::vector<std::int16_t> stereo;
    for (std::int16_t x : Make(1.0, [](double t) { return 0.5 * Sine(1000, t); }))
        stereo.insert(stereo.end(), {x, x});
    EXPECT_NEAR(Loudness(stereo, 2), -9.0 + 10 * std::log10(2.0), 0.1);
    EXPECT_EQ(Loudness(std::vector<std::int16_t>(4410, 0)), -120.0);
}

TEST(SoundCheckClicks, FindsStepsOutOfTheirSurroundingsAndNothingElse) {
    struct Case {
        const char* what;
        std::function<double(double)> f;
        bool loop;
        std::vector<double> at; // seconds of the clicks expected
    };
    const auto fade = [](double t, double length) {
        return std::min({1.0, t / 0.005, (length - t) / 0.005});
    };
    const Case cases[] = {
        {"a faded sine", [&](double t) { return 0.8 * Sine(440, t) * fade(t, 0.3); }, false, {}},
        {"a band-limited square", [&](double t) { return Square(110, t) * fade(t, 0.3); }, false, {}},
        {"noise", [&](double t) { return 0.8 * Noise(t) * fade(t, 0.3); }, false, {}},
        {"a sine cut off at its crest",
         [&](double t) { return t < 0.1 + 0.25 / 440 ? 0.8 * Sine(440, t) : 0; },
         false,
         {0.1 + 0.25 / 440}},
        {"a sine starting and ending at its crest",
         [&](double t) { return 0.8 * std::cos(2 * std::numbers::pi * 440 * t); },
         false,
         {0.0, 0.3}},
        {"a loop of whole cycles",
         [&](double t) { return 0.8 * std::cos(2 * std::numbers::pi * 440 * t); },
         true,
         {}},
        {"a loop half a cycle short",
         [&](double t) { return 0.8 * std::cos(2 * std::numbers::pi * 132.5 / 0.3 * t); },
         true,
         {0.0}},
        {"a tiny step is no click", [&](double t) { return t < 0.1 ? 0.01 : 0.0; }, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int16_t> pcm = Make(0.3, c.f);
        const std::vector<Click> clicks = FindClicks(pcm, 1, c.loop);
        std::vector<double> at;
        for (const Click& k : clicks)
            at.push_back(std::round(1000.0 * k.frame / kSampleRate) / 1000.0);
        std::vector<double> want;
        for (double s : c.at)
            want.push_back(std::round(1000.0 * s) / 1000.0);
        EXPECT_EQ(at, want);
        for (const Click& k : clicks)
            EXPECT_GE(k.step, kClickRatio * k.reference);
    }
}

TEST(SoundCheckClicks, LooksAtEachChannelOfAStereoSong) {
    std::vector<std::int16_t> stereo;
    for (int i = 0; i < kSampleRate / 4; ++i) {
        const auto x = static_cast<std::int16_t>(std::lround(20000 * Sine(440, i / double(kSampleRate))));
        stereo.insert(stereo.end(), {x, static_cast<std::int16_t>(i >= 5000 ? x : 0)});
    }
    const std::vector<Click> clicks = FindClicks(stereo, 2, true);
    ASSERT_EQ(clicks.size(), 1u); // the right channel jumps in at frame 5000 (mid-swing)
    EXPECT_EQ(clicks[0].channel, 1);
    EXPECT_EQ(clicks[0].frame, 5000u);
}

TEST(SoundCheckSilence, MeasuresTheQuietAtBothEndsAgainstTheSoundsOwnPeak) {
    // 50 ms of nothing, a tone, then 100 ms of a hum 50 dB under the tone's peak.
    const auto pcm = Make(0.5, [](double t) {
        return t < 0.05 ? 0.0 : t < 0.4 ? 0.5 * Sine(441, t) : 0.5 * 0.00316 * Sine(441, t);
    });
    EXPECT_NEAR(LeadingSilence(pcm, 1), 0.05, 0.001);
    EXPECT_NEAR(TrailingSilence(pcm, 1), 0.1, 0.001);
    const std::vector<std::int16_t> quiet(100, 0);
    EXPECT_NEAR(LeadingSilence(quiet, 1), 100.0 / kSampleRate, 1e-9);
}

} // namespace
