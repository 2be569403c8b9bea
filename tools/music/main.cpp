// qm_music: renders score files (content/audio/music/*.score) into seamless music loops.

#include "tools/music/Music.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

// Shown on stdout for --help and on stderr after a usage error. The exit codes promised here are
// the ones main returns, so change both together.
constexpr const char* Usage =
    "usage: qm_music [--out FILE.ogg|FILE.wav] [--check] [--quiet] [--events] SCORE\n"
    "  --out FILE   write the rendered loop (44.1 kHz, 16-bit stereo); .ogg goes through oggenc\n"
    "  --check      read the score and render it, write nothing\n"
    "  --quiet      print nothing but errors\n"
    "  --events     list every note as VOICE BAR TICK LENGTH NOTES (MIDI numbers; drums by name)\n"
    "Prints the song's length, peak and the loop-point check. Exit status: 0 done, 1 a content\n"
    "error (reported as FILE:LINE: message), 2 bad usage.\n";

// Returns the exit code, so that main can report and leave in one return statement.
int UsageError(const std::string& message) {
    std::cerr << "qm_music: " << message << "\n" << Usage;
    return 2;
}

} // namespace

// Arguments are settled before a file is opened: bad usage ends with 2. After that the score is
// parsed, rendered and measured, and whatever goes wrong ends with 1.
int main(int argc, char** argv) {
    using namespace qm::music;
    std::string out, score;
    bool check = false, quiet = false, events = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out") {
            if (i + 1 >= argc) return UsageError("--out needs a file");
            out = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--events") {
            events = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else if (!score.empty()) {
            return UsageError("one score at a time");
        } else {
            score = arg;
        }
    }
    if (score.empty()) return UsageError("no score given");
    // --quiet and --events do not count as something to do. When --out and --check are both given,
    // --check wins and nothing is written.
    if (out.empty() && !check) return UsageError("give --out FILE or --check");
    const std::filesystem::path outPath(out);
    // The comparison is case-sensitive, so "loop.OGG" is refused, and it runs before the render so
    // that a mistyped name costs no time.
    if (!out.empty() && outPath.extension() != ".ogg" && outPath.extension() != ".wav")
        return UsageError("--out must end in .ogg or .wav");
    try {
        const Song song = LoadScore(score);
        if (events) {
            for (std::size_t v = 0; v < song.voices.size(); ++v) {
                for (const Event& e : song.events[v]) {
                    // Bars count from 1 and ticks within the bar from 0: in 4/4 a bar is 384
                    // ticks, so an event at tick 480 prints as bar 2, tick 96.
                    std::printf("%s %d %d %d", song.voices[v].name.c_str(), e.start / song.TicksPerBar() + 1,
                                e.start % song.TicksPerBar(), e.length);
                    if (e.drum >= 0)
                        std::printf(" %s", song.drums[static_cast<std::size_t>(e.drum)].name.c_str());
                    for (int n : e.notes)
                        std::printf(" %d", n);
                    std::printf("\n");
                }
            }
        }
        const Audio audio = Render(song);
        const Stats stats = Measure(audio);
        // Tested ahead of the write and under --check too, so a refused loop never reaches the
        // output file.
        if (const std::string fault = LoopFault(stats); !fault.empty()) {
            std::cerr << score << ": " << fault << "\n";
            return 1;
        }
        if (!check) {
            // A bare name such as tiny.wav has no parent path, and then there is no directory to
            // create.
            if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path());
            if (outPath.extension() == ".ogg")
                WriteOgg(audio, outPath);
            else
                WriteWav(audio, outPath);
        }
        if (!quiet) {
            std::printf(
                "%s: %.2f s, %d/%d at %g bpm%s%s, peak %.2f dBFS, %.1f LUFS, loop step %d (neighbours: "
                "p99 %.0f, max %d)\n",
                song.title.empty() ? score.c_str() : song.title.c_str(), stats.seconds, song.beats,
                song.beatUnit, song.tempo, song.key.empty() ? "" : " in ", song.key.c_str(), stats.peakDb,
                stats.lufs, stats.loopStep, stats.p99Step, stats.maxStep);
        }
    } catch (const ScoreError& e) {
        // ScoreError derives from std::runtime_error, so this handler has to stand before the
        // general one. Its text already begins with the file, hence no program name in front.
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << "qm_music: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
