// qm_sfx: renders sound-effect parameter files (content/audio/sfx/*.sfx) into WAV files.

#include "tools/sfx/Sfx.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: qm_sfx [--out FILE.wav] [--check] [--quiet] SOUND.sfx\n"
    "       qm_sfx --table FILE --rendered DIR SOUND.sfx...\n"
    "  --out FILE   write the sound (44.1 kHz, 16-bit mono WAV, peak at -1 dBFS less its level)\n"
    "  --check      read and render the sound, write nothing\n"
    "  --quiet      print nothing but errors\n"
    "  --table FILE measure every sound's render in DIR (DIR/<Name>.wav), write the loudness table\n"
    "               to FILE and check the set: no clicks, no silence at a loop's ends, loudness\n"
    "               within 6 dB, steps and hums under hits and pickups (one line per broken rule)\n"
    "Prints the sound's length, peak, RMS and K-weighted loudness. Exit status: 0 done,\n"
    "1 a content error (reported as FILE:LINE: message), 2 bad usage.\n";

// Returns the exit status 2, so main can report and leave in one statement. The text goes to
// standard error, which leaves standard output to the results and --help.
int UsageError(const std::string& message) {
    std::cerr << "qm_sfx: " << message << "\n" << Usage;
    return 2;
}

// Measures the rendered set and checks it; writes the table even when a rule is broken, so that
// the figures can be read.
int Table(const std::string& table, const std::string& rendered, const std::vector<std::string>& files) {
    using namespace qm::sfx;
    std::vector<Figure> figures;
    for (const std::string& file : files) {
        try {
            // The first file that fails ends the run before the table is opened, so an earlier
            // table stays as it was.
            const Sound sound = LoadSfx(file);
            // The stem ties the pair together: sounds/Coin.sfx with --rendered out is measured
            // against out/Coin.wav.
            const std::string name = std::filesystem::path(file).stem().string();
            const std::filesystem::path wav = std::filesystem::path(rendered) / (name + ".wav");
            figures.push_back(MeasureRendered(name, sound, ReadWav(wav)));
        } catch (const SfxError& e) {
            // An SfxError already names the file and line in its text; the branch below has to put
            // the file in front itself.
            std::cerr << e.what() << "\n";
            return 1;
        } catch (const std::exception& e) {
            std::cerr << file << ": " << e.what() << "\n";
            return 1;
        }
    }
    std::ofstream out(table, std::ios::binary);
    out << LoudnessTable(figures);
    // A stream that failed to open ignores the output above and stays failed, so this test covers
    // that case too.
    if (!out) {
        std::cerr << table << ": cannot write the file\n";
        return 1;
    }
    const std::vector<std::string> errors = CheckSet(figures);
    // The messages start with a bare name such as "Coin.sfx:", so the first file's folder is put
    // before each; the sounds should therefore share one folder. The list has a first file because
    // main refuses an empty one.
    for (const std::string& e : errors)
        std::cerr << std::filesystem::path(files.front()).parent_path().string() << "/" << e << "\n";
    return errors.empty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    using namespace qm::sfx;
    std::string out, file, table, rendered;
    std::vector<std::string> files;
    bool check = false, quiet = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--table" || arg == "--rendered") {
            if (i + 1 >= argc) return UsageError(arg + " needs a " + (arg == "--table" ? "file" : "folder"));
            (arg == "--table" ? table : rendered) = argv[++i];
        } else if (!table.empty() && !arg.empty() && arg[0] != '-') {
            // Sounds after --table gather here, while one given before it lands in file and is put
            // in front later: "A.sfx --table T --rendered D B.sfx" measures A, then B. Two sounds
            // before --table are refused.
            files.push_back(arg);
        } else if (arg == "--out") {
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
    if (!table.empty() || !rendered.empty()) {
        if (table.empty() || rendered.empty()) return UsageError("--table and --rendered go together");
        if (!file.empty()) files.insert(files.begin(), file);
        if (files.empty()) return UsageError("no sound file given");
        return Table(table, rendered, files);
    }
    if (file.empty()) return UsageError("no sound file given");
    // Both may be given: --check then wins and nothing is written, though the name must still end
    // in .wav.
    if (out.empty() && !check) return UsageError("give --out FILE.wav or --check");
    const std::filesystem::path outPath(out);
    // The comparison minds case, so "a.WAV" is refused.
    if (!out.empty() && outPath.extension() != ".wav") return UsageError("--out must end in .wav");
    try {
        const Sound sound = LoadSfx(file);
        // Rendering comes before any folder or file is made, so a sound with an error leaves
        // nothing behind. It runs under --check too, to bring such errors out.
        const auto samples = Render(sound);
        if (!check) {
            if (outPath.has_parent_path()) std::filesystem::create_directories(outPath.parent_path());
            WriteWav(samples, outPath);
        }
        if (!quiet) {
            // Measured from the samples in memory, so the figures also appear with --check.
            const Stats s = Measure(samples);
            std::printf("%s: %.3f s, peak %.2f dBFS, RMS %.1f dB, loudness %.1f LUFS%s\n",
                        std::filesystem::path(file).stem().c_str(), s.seconds, s.peakDb, s.rmsDb, s.lufs,
                        sound.loop ? ", loop" : "");
        }
    } catch (const SfxError& e) {
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        std::cerr << file << ": " << e.what() << "\n";
        return 1;
    }
    return 0;
}
