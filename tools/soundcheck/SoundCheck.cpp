/*
 * Measures 16-bit samples, interleaved by channel, for loudness, clicks and silence at the ends.
 * Loudness filters each channel, then averages the power of the blocks that pass two gates. Click
 * finding compares a step between neighbouring samples with the largest steps shortly before and
 * after it, and silence is judged against the sound's own peak. No call keeps state for the next,
 * so they can run in any order.
 */
#include "tools/soundcheck/SoundCheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <numbers>

namespace qm::soundcheck {

namespace {

// A biquad in direct form I.
struct Biquad {
    // The coefficients come first so that a braced list sets them and leaves the history below at
    // zero, as if silence came before.
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Step(double x) {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// The two stages of the K weighting, designed for the sample rate from their analog shapes: a
// shelf of about +4 dB above 1.7 kHz (the head's effect) and a second-order high-pass at 38 Hz.
Biquad Shelf() {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(std::numbers::pi * f0 / kSampleRate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}
Biquad HighPass() {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(std::numbers::pi * f0 / kSampleRate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, so a constant offset in the samples fades out of the result.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double Lufs(double meanSquare) {
    // The logarithm needs a power above zero, so silence gets -120. A mean square of 0.01 gives
    // -20.691.
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : -120.0;
}

// Largest value of d[k .. k + width - 1] for every k with the window inside d.
std::vector<int> SlidingMax(const std::vector<int>& d, std::size_t width) {
    std::vector<int> out;
    if (width == 0 || d.size() < width) return out;
    out.resize(d.size() - width + 1);
    std::deque<std::size_t> best; // indices of falling values
    for (std::size_t i = 0; i < d.size(); ++i) {
        // A value no larger than the new one cannot be the maximum again, so the front stays the
        // largest: {3, 1, 2} with width 2 gives {3, 2}.
        while (!best.empty() && d[best.back()] <= d[i])
            best.pop_back();
        best.push_back(i);
        if (best.front() + width <= i) best.pop_front();
        if (i + 1 >= width) out[i + 1 - width] = d[best.front()];
    }
    return out;
}

int Peak(std::span<const std::int16_t> samples) {
    int peak = 0;
    for (std::int16_t x : samples)
        peak = std::max(peak, std::abs(static_cast<int>(x)));
    return peak;
}

} // namespace

double Loudness(std::span<const std::int16_t> samples, int channels) {
    const auto ch = static_cast<std::size_t>(std::max(channels, 1));
    const std::size_t frames = samples.size() / ch;
    // At 44.1 kHz a block is 4410 frames and one starts every 441. A shorter sound is padded with
    // zeros to one full block.
    const std::size_t block = kSampleRate / 10, hop = kSampleRate / 100;
    // The weighted power of each frame, summed over the channels.
    std::vector<double> power(std::max(frames, block), 0.0);
    for (std::size_t c = 0; c < ch; ++c) {
        Biquad shelf = Shelf(), highPass = HighPass();
        for (std::size_t i = 0; i < frames; ++i) {
            const double y = highPass.Step(shelf.Step(samples[i * ch + c] / 32768.0));
            power[i] += y * y;
        }
    }
    std::vector<double> prefix(power.size() + 1, 0.0);
    for (std::size_t i = 0; i < power.size(); ++i)
        prefix[i + 1] = prefix[i] + power[i];
    std::vector<double> blocks;
    for (std::size_t at = 0; at + block <= power.size(); at += hop)
        blocks.push_back((prefix[at + block] - prefix[at]) / block);
    // This is -70 LUFS turned back into a mean square, the reverse of Lufs.
    const double absoluteGate = std::pow(10.0, (-70.0 + 0.691) / 10.0);
    double sum = 0;
    std::size_t count = 0;
    for (double b : blocks)
        if (b > absoluteGate) sum += b, ++count;
    if (count == 0) return -120.0;
    // A tenth of the mean: blocks of 0.01 and 0.0005 average 0.00525, so the gate is 0.000525 and
    // the second drops out. The loudest block passes, which keeps count above zero below.
    const double relativeGate = sum / count * std::pow(10.0, -10.0 / 10.0);
    sum = 0;
    count = 0;
    for (double b : blocks)
        if (b > absoluteGate && b > relativeGate) sum += b, ++count;
    return Lufs(sum / count);
}

std::vector<Click> FindClicks(std::span<const std::int16_t> samples, int channels, bool loop) {
    std::vector<Click> clicks;
    const auto ch = static_cast<std::size_t>(std::max(channels, 1));
    const std::size_t frames = samples.size() / ch;
    if (frames < 2) return clicks;
    const auto window = static_cast<std::size_t>(kClickWindowSeconds * kSampleRate);
    constexpr std::size_t kBeside = 2; // steps this close are the same edge
    for (std::size_t c = 0; c < ch; ++c) {
        auto at = [&](std::size_t i) { return static_cast<int>(samples[i * ch + c]); };
        // step[k] is the step into frame (k - pad), padded by a window at both ends. A loop's
        // steps run round it; a sound that does not loop has silence before and after it, so
        // that its first and last samples step in from and out to nothing.
        const std::size_t pad = window;
        const auto n = static_cast<std::int64_t>(frames);
        std::vector<int> step(frames + 1 + 2 * pad, 0);
        for (std::size_t k = 0; k < step.size(); ++k) {
            const auto i = static_cast<std::int64_t>(k) - static_cast<std::int64_t>(pad);
            if (loop) {
                // The remainder keeps the sign, so n is added: frame -1 of 100 becomes 99.
                const auto here = static_cast<std::size_t>(((i % n) + n) % n);
                step[k] = std::abs(at(here) - at((here + frames - 1) % frames));
            } else if (i >= 0 && i <= n) {
                const int here = i < n ? at(static_cast<std::size_t>(i)) : 0;
                const int before = i > 0 ? at(static_cast<std::size_t>(i - 1)) : 0;
                step[k] = std::abs(here - before);
            }
        }
        // The left window covers steps k - window to k - 3 and the right one k + 3 to k + window,
        // so an edge spread over a few samples is not measured against itself. The padding just
        // holds both; window must be larger than kBeside.
        const std::size_t width = window - kBeside;
        const std::vector<int> widest = SlidingMax(step, width);
        // Without a loop there is one step more, from the last sample to silence, reported at the
        // frame past the end.
        for (std::size_t i = 0; i < (loop ? frames : frames + 1); ++i) {
            const std::size_t k = i + pad;
            const int s = step[k];
            // Next to silence the reference is 0 and the ratio alone would pass even a tiny step.
            if (s < kClickFloor) continue;
            const int left = widest[k - window];
            const int right = widest[k + kBeside + 1];
            // Taking the larger side spares the start of a loud passage, where big steps follow.
            const int reference = std::max(left, right);
            if (s >= kClickRatio * reference) clicks.push_back({i, static_cast<int>(c), s, reference});
        }
    }
    std::sort(clicks.begin(), clicks.end(), [](const Click& a, const Click& b) { return a.frame < b.frame; });
    return clicks;
}

double LeadingSilence(std::span<const std::int16_t> samples, int channels) {
    const auto ch = static_cast<std::size_t>(std::max(channels, 1));
    // The threshold follows the peak of all channels, so the sound's level does not matter. With
    // nothing but zeros it is 0 and the whole length counts as silence.
    const double threshold = Peak(samples) * std::pow(10.0, kSilenceDb / 20.0);
    std::size_t i = 0;
    while (i < samples.size() && std::abs(samples[i]) <= threshold)
        ++i;
    return static_cast<double>(i / ch) / kSampleRate;
}

double TrailingSilence(std::span<const std::int16_t> samples, int channels) {
    const auto ch = static_cast<std::size_t>(std::max(channels, 1));
    const double threshold = Peak(samples) * std::pow(10.0, kSilenceDb / 20.0);
    std::size_t i = samples.size();
    while (i > 0 && std::abs(samples[i - 1]) <= threshold)
        --i;
    // The division rounds down to whole frames: five quiet samples at the end of a stereo sound
    // count as two.
    return static_cast<double>((samples.size() - i) / ch) / kSampleRate;
}

} // namespace qm::soundcheck
