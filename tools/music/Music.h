// Score files (content/audio/music/*.score) and the four-voice chip synthesizer that renders
// them into seamless loops. See tools/music/README.md for the score format.
#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/soundcheck/SoundCheck.h"

namespace qm::music {

constexpr int kSampleRate = 44100;
// Score time is counted in ticks: a whole note is 384 ticks, so a quarter is 96, a sixteenth 24
// and an eighth-note triplet 32.
constexpr int kTicksPerWhole = 384;

// A content error: one line, "FILE:LINE: message" (no line number for whole-song errors).
class ScoreError : public std::runtime_error {
  public:
    ScoreError(const std::string& file, int line, const std::string& message);
    const std::string& File() const { return file_; }
    int Line() const { return line_; }

  private:
    std::string file_;
    int line_;
};

enum class Wave { Pulse, Triangle, Noise };

struct Envelope {
    double attack = 0.005; // seconds from silence to full
    double decay = 0.1;    // seconds from full to the sustain level
    double sustain = 0.7;  // level held while the note is held, 0..1
    double release = 0.06; // seconds from the held level to silence after the note ends
};

struct Voice {
    std::string name;
    Wave wave = Wave::Pulse;
    int line = 0;
    double volume = 0.5;
    double duty = 0.5; // pulse only
    Envelope env;
    double gate = 0.92;        // share of each note's length that is held
    double vibratoRate = 0.0;  // Hz
    double vibratoDepth = 0.0; // semitones either side
    double vibratoDelay = 0.2; // seconds after the note starts
    double arpRate = 50.0;     // chord notes per second
    double pan = 0.0;          // -1 left .. 1 right
    int transpose = 0;         // semitones added to every note
};

// A noise hit: a shift-register noise clocked at `rate` Hz (sweeping to rate * sweep over the
// hit), optionally the short metallic sequence, smoothed by a one-pole low-pass.
struct Drum {
    std::string name;
    int line = 0;
    double rate = 8000.0;
    double sweep = 1.0;
    bool metallic = false;
    double lowpass = 0.0; // Hz, 0 = none
    double volume = 1.0;
    Envelope env{0.001, 0.08, 0.0, 0.02};
};

// One sounding note (or hit) of a voice, in ticks from the start of the song.
struct Event {
    int start = 0;
    int length = 0;
    std::vector<int> notes; // MIDI note numbers; more than one is an arpeggio
    int drum = -1;          // index into Song::drums for noise voices
};

struct Song {
    std::string file;
    std::string title;
    double tempo = 120.0; // quarter notes per minute
    int beats = 4, beatUnit = 4;
    std::string key;
    double peakDb = -3.0;
    int totalTicks = 0;
    std::vector<Voice> voices;
    std::vector<Drum> drums;
    std::vector<std::vector<Event>> events; // per voice

    int TicksPerBar() const { return beats * kTicksPerWhole / beatUnit; }
    double Seconds() const { return totalTicks * 60.0 / (tempo * (kTicksPerWhole / 4)); }
    std::int64_t Frames() const;
};

Song ParseScore(std::string_view text, const std::string& fileName);
Song LoadScore(const std::filesystem::path& path);

struct Audio {
    int channels = 2;
    std::vector<std::int16_t> samples; // interleaved
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// Renders one cycle of the song. Every note's tail that runs past the end is wrapped round to the
// beginning, so that the last sample joins the first as any two neighbours do.
Audio Render(const Song& song);

struct Stats {
    double seconds = 0.0;
    double peakDb = -120.0;
    int loopStep = 0;                      // largest sample difference across the loop point (last -> first)
    int maxStep = 0;                       // largest difference between neighbouring samples inside the song
    double p99Step = 0.0;                  // 99th percentile of neighbouring differences
    std::vector<soundcheck::Click> clicks; // taken round the loop point too
    double leadingSilence = 0.0, trailingSilence = 0.0; // seconds: a gap each time the loop comes round
    double lufs = -120.0;
};
// The most silence a song may carry at its end and its start together: a shorter gap is heard as
// a note's articulation, a longer one as the song stopping before it starts again.
constexpr double kMaxLoopGapSeconds = 0.05;
// Empty when the render may be written, else what is wrong with it in one line (a click, with
// where it is, or a gap at the loop point).
std::string LoopFault(const Stats& stats);
Stats Measure(const Audio& audio);

void WriteWav(const Audio& audio, const std::filesystem::path& path);
// Encodes through oggenc (vorbis-tools) with LOOPSTART/LOOPLENGTH tags. Throws on failure.
void WriteOgg(const Audio& audio, const std::filesystem::path& path);
// Reads a 16-bit PCM WAV as written by WriteWav.
Audio ReadWav(const std::filesystem::path& path);

} // namespace qm::music
