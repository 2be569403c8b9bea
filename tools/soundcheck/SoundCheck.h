// What the build checks in every rendered sound and song: how loud it is heard, where it clicks,
// and how much silence a loop carries at its ends. Samples are 16-bit at 44.1 kHz, interleaved
// when there is more than one channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace qm::soundcheck {

constexpr int kSampleRate = 44100;

// Loudness in LUFS: the signal K-weighted (a high shelf above 1.5 kHz and a high-pass under
// 40 Hz, as loudness meters weigh it), its power in 100 ms blocks every 10 ms, averaged over the
// blocks no more than 10 dB under the mean (and above -70). A sound shorter than a block counts
// as one block with silence after it, so a very short blip reads softer, as it is heard.
double Loudness(std::span<const std::int16_t> samples, int channels = 1);

// A click: a step between neighbouring samples at least kClickRatio times the largest step in
// the 30 ms either side of it (the samples right beside it left out, so that a band-limited edge
// spread over two samples is one step), and at least kClickFloor. A square's edges, noise and
// the start of a sound with its own steps are no clicks; a voice cut off mid-swing, a smooth wave
// starting at full height or a loop whose end does not meet its start is. In a loop the samples
// wrap round, so the step from the last sample to the first is checked as any other.
constexpr double kClickRatio = 3.0;
constexpr int kClickFloor = 600;
constexpr double kClickWindowSeconds = 0.03;

struct Click {
    std::size_t frame = 0; // the sample after the step (the length: the step after the last)
    int channel = 0;
    int step = 0;      // its size
    int reference = 0; // the largest step around it
};
std::vector<Click> FindClicks(std::span<const std::int16_t> samples, int channels, bool loop);

// Seconds from the start (or before the end) to the first (last) sample louder than
// kSilenceDb under the sound's own peak, over all channels.
constexpr double kSilenceDb = -40.0;
double LeadingSilence(std::span<const std::int16_t> samples, int channels);
double TrailingSilence(std::span<const std::int16_t> samples, int channels);

} // namespace qm::soundcheck
