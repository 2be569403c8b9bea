// qm_sfx: renders sound-effect parameter files (content/audio/sfx/*.sfx) into WAV files.

#include "tools/sfx/Sfx.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

namespace {

constexpr const char* Usage =
    "usage: qm_sfx [--out FILE.wav] [--check] [--quiet] SOUND.sfx\n"
    "  --out FILE   write the sound (44.1 kHz, 16-bit mono WAV, peak at -1 dBFS less its level)\n"
    "  --check      read and render the sound, write nothing\n"
    "  --quiet      print nothing but errors\n"
    "Prints the sound's length, peak, RMS and loudness (the loudest 100 ms). Exit status: 0 done,\n"
    "1 a content error (reported as FILE:LINE: message), 2 bad usage.\n";

// Returns the exit status instead of exiting, so main can report and leave in one statement.
int UsageError(const std::string& message) {
    std::cerr << "qm_sfx: " << message << "\n" << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace qm::sfx;
    std::string out, file;
    bool check = false, quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--out") {
            // Checked before the index moves on, so argv is not read past its last argument. The
            // word after --out is taken as it is, even if it starts with a dash.
            if (i + 1 >= argc) return UsageError("--out needs a file");
            out = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--quiet") {
            quiet = true;
        } else if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option " + arg);
        } else if (!file.empty()) {
            return UsageError("one sound at a time");
        } else {
            file = arg;
        }
    }
    if (file.empty()) return UsageError("no sound file given");
    // Giving both is allowed; --check then wins and no file is written.
    if (out.empty() && !check) return UsageError("give --out FILE.wav or --check");
    const std::filesystem::path outPath(out);
    // The comparison is case-sensitive, so "x.WAV" is refused. It comes before any reading of the
    // sound.
    if (!out.empty() && outPath.extension() != ".wav") return UsageError("--out must end in .wav");
    try {
        const Sound sound = LoadSfx(file);
        // Rendering comes before any output is touched, so a content error leaves an existing WAV
        // as it was.
        const auto samples = Render(sound);
        if (!check) {
            // A bare file name has no parent path, and there is then no directory to create.
            if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path());
            WriteWav(samples, outPath);
        }
        if (!quiet) {
            const Stats s = Measure(samples);
            std::printf("%s: %.3f s, peak %.2f dBFS, RMS %.1f dB, loudness %.1f dB%s\n",
                        std::filesystem::path(file).stem().c_str(), s.seconds, s.peakDb, s.rmsDb, s.loudDb,
                        sound.loop ? ", loop" : "");
        }
    } catch (const SfxError& e) {
        // This handler must stand before the general one, since SfxError is itself a
        // std::exception. Its text already begins with file and line, so no name is added.
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << file << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
