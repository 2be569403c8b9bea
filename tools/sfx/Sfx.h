// Sound-effect parameter files (content/audio/sfx/*.sfx) and the chip synthesizer that renders
// them into 44.1 kHz 16-bit mono WAV files. See tools/sfx/README.md for the file format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundcheck/SoundCheck.h"

namespace qm::sfx {

constexpr int kSampleRate = 44100;
constexpr double kMinSeconds = 0.05;
constexpr double kMaxSeconds = 1.5;
// Every sound is normalised so that its peak sits here, then lowered by its own `level`.
constexpr double kPeakDb = -1.0;

// A content error: one line, "FILE:LINE: message".
class SfxError : public std::runtime_error {
  public:
    SfxError(const std::string& file, int line, const std::string& message);
    const std::string& File() const { return file_; }
    int Line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

enum class Wave { Square, Triangle, Saw, Noise, Sine };

// The shortest fade in or out of a voice: an attack or release written shorter (or 0) takes this
// long, so that no voice starts or ends with a step. A loop's voice that is held round the whole
// loop fades out over the loop point while it fades in again, so it joins without a dip.
constexpr double kMinFadeSeconds = 0.0015;

struct Envelope {
    double attack = 0.002; // seconds from silence to full
    double decay = 0.05;   // seconds from full to the sustain level
    double sustain = 1.0;  // level held until the voice's duration ends, 0..1
    double release = 0.02; // seconds from the held level to silence after the duration

    double Attack() const { return attack > kMinFadeSeconds ? attack : kMinFadeSeconds; }
    double Release() const { return release > kMinFadeSeconds ? release : kMinFadeSeconds; }
};

struct Voice {
    int line = 0;
    Wave wave = Wave::Square;
    double start = 0;      // seconds into the sound
    double duration = 0.1; // seconds held, before the release
    double volume = 1.0;   // 0..1
    double pitch = 440;    // Hz; for noise, the rate at which a new random value is drawn
    double slideTo = 0;    // Hz reached at slideTime (0: no slide); the slide is exponential
    double slideTime = 0;  // seconds; 0 means over the whole duration
    double duty = 0.5;     // square only: share of the cycle that is high
    double dutyTo = -1;    // square only: duty reached at the end of the duration (-1: fixed)
    Envelope env;
    double vibratoRate = 0, vibratoDepth = 0; // Hz, semitones either side
    double tremoloRate = 0, tremoloDepth = 0; // Hz, share of the volume (0..1)
    std::vector<double> arp;                  // semitone offsets stepped through
    double arpStep = 0.05;                    // seconds per arpeggio step
    double lowpass = 0, lowpassTo = 0;        // Hz of the voice's low-pass (0: none), sweeping
    int repeat = 1;                           // how many times the voice sounds
    double every = 0.1;                       // seconds between repeats
    double repeatPitch = 1;                   // pitch factor applied at each repeat
    double repeatVolume = 1;                  // volume factor applied at each repeat
};

// What a sound is for, as far as its loudness goes: footsteps (and the flutter of flyers) and
// hums sit under the hits and pickups; every other sound only has to stay inside the set's band.
enum class Kind { Other, Step, Hum, Hit, Pickup };
const char* KindName(Kind kind);

struct Sound {
    std::string file;
    Kind kind = Kind::Other;
    double length = 0; // seconds; 0 = up to the end of the last voice's release
    int lengthLine = 0;
    double level = 0;   // dB (at most 0) below the normalised peak
    double lowpass = 0; // Hz of a low-pass over the mix (0: none)
    bool loop = false;  // tails past the end wrap round to the start (seamless loops)
    uint32_t seed = 1;  // noise seed
    std::vector<Voice> voices;

    // The sound's length in seconds (given, or the end of its last voice).
    double Seconds() const;
};

Sound ParseSfx(std::string_view text, const std::string& fileName);
Sound LoadSfx(const std::filesystem::path& path);

// Renders and normalises: mono 16-bit samples at 44.1 kHz.
std::vector<std::int16_t> Render(const Sound& sound);

struct Stats {
    double seconds = 0;
    double peakDb = -120;
    double rmsDb = -120;  // over the whole sound (as sox's "RMS lev dB")
    double loudDb = -120; // the loudest 100 ms window's RMS
    double lufs = -120;   // K-weighted loudness (see tools/soundcheck): how loud it is heard
};
Stats Measure(const std::vector<std::int16_t>& samples);

// The set's rules, checked by the build over every rendered sound (qm_sfx --table).
constexpr double kMaxSpreadDb = 6.0;         // from the softest sound to the loudest
constexpr double kStepsUnderHitsDb = 1.0;    // the loudest step or hum under the softest hit or pickup
constexpr double kMaxLoopEdgeSeconds = 0.01; // silence at a loop's start or end (a gap each time round)

// One rendered sound measured: a row of the loudness table.
struct Figure {
    std::string name;
    Kind kind = Kind::Other;
    bool loop = false;
    Stats stats;
    std::vector<soundcheck::Click> clicks;
    double leadingSilence = 0, trailingSilence = 0;
};
Figure MeasureRendered(const std::string& name, const Sound& sound, const std::vector<std::int16_t>& samples);
// One line for each broken rule, naming the sound and the figures: clicks, silent loop ends, a
// set louder at one end than kMaxSpreadDb above the other, a step or hum not under every hit and
// pickup. Empty when the set is sound.
std::vector<std::string> CheckSet(const std::vector<Figure>& figures);
// The table: a header, then one line per sound (name, kind, seconds, peak, RMS, loudness, clicks).
std::string LoudnessTable(const std::vector<Figure>& figures);

void WriteWav(const std::vector<std::int16_t>& samples, const std::filesystem::path& path);
// Reads a 16-bit mono PCM WAV as written by WriteWav (throws std::runtime_error otherwise).
std::vector<std::int16_t> ReadWav(const std::filesystem::path& path);

} // namespace qm::sfx
