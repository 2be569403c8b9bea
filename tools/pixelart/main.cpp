// qm_pixelart: compiles text pixel art (content/art/**/*.art) into sprite sheets.

#include "tools/pixelart/PixelArt.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

// The default scale is stated here and set again in main; change both together.
constexpr const char* Usage =
    "usage: qm_pixelart --palette FILE [--out DIR] [--preview FILE [--scale N] [--marks]] [--check] ART...\n"
    "  --palette FILE   the palette (content/art/palette.pal)\n"
    "  --out DIR        write <DIR>/<sheet>.png and <DIR>/<sheet>.json for every sheet and variant\n"
    "  --preview FILE   also write a picture of every sheet of the (single) art file, scaled up on a\n"
    "                   dark ground; --scale sets the factor (default 8), --marks outlines the pivot\n"
    "                   (cyan) and the named points (magenta)\n"
    "  --check          read and check only, write nothing\n"
    "Exit status: 0 done, 1 a content error (reported as FILE:LINE: message), 2 bad usage.\n";

// Returns the exit status so that main can report and leave in one statement.
int UsageError(const std::string& message) {
    std::cerr << "qm_pixelart: " << message << "\n" << Usage;
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    using namespace qm::pixelart;
    std::string palettePath, outDir, previewPath;
    int scale = 8;
    bool marks = false, check = false;
    std::vector<std::string> arts;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // The option's argument, or "" when the command line ends here.
        const auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            return 0;
        } else if (arg == "--palette") {
            palettePath = value();
            // A missing argument and an empty one both arrive as "" and are refused alike.
            if (palettePath.empty()) return UsageError("--palette needs a file");
        } else if (arg == "--out") {
            outDir = value();
            if (outDir.empty()) return UsageError("--out needs a directory");
        } else if (arg == "--preview") {
            previewPath = value();
            if (previewPath.empty()) return UsageError("--preview needs a file");
        } else if (arg == "--scale") {
            const std::string s = value();
            char* end = nullptr;
            const long n = std::strtol(s.c_str(), &end, 10);
            // strtol stops at the first character it cannot use, so "8x" leaves end on the 'x' and
            // is refused. A number too large for long comes back as its limit and fails the upper
            // bound, so the cast below cannot lose digits.
            if (s.empty() || *end != '\0' || n < 1 || n > 64)
                return UsageError("--scale needs a whole number from 1 to 64");
            scale = static_cast<int>(n);
        } else if (arg == "--marks") {
            marks = true;
        } else if (arg == "--check") {
            check = true;
        } else if (!arg.empty() && arg[0] == '-') {
            return UsageError("unknown option '" + arg + "'");
        } else {
            arts.push_back(arg);
        }
    }
    // These checks wait until the whole command line is read, so options may come in any order.
    // They also run before any file is opened.
    if (palettePath.empty()) return UsageError("no palette given (--palette FILE)");
    if (arts.empty()) return UsageError("no art file given");
    if (!check && outDir.empty() && previewPath.empty())
        return UsageError("nothing to do: give --out, --preview or --check");
    // The preview draws only the first loaded file, so a second one would be silently left out.
    if (!previewPath.empty() && arts.size() != 1) return UsageError("--preview takes exactly one art file");

    try {
        const Palette palette = Palette::Load(palettePath);
        // Read everything first so that a bad file leaves no half-written output behind.
        std::vector<Art> loaded;
        std::vector<std::vector<Sheet>> sheets;
        for (const auto& path : arts) {
            loaded.push_back(LoadArt(path, palette));
            sheets.push_back(BuildSheets(loaded.back(), palette));
        }
        // --check stops here even when --out or --preview is given. The sheets have been built in
        // memory by now, so errors raised while drawing are caught as well.
        if (check) return 0;
        if (!outDir.empty())
            for (const auto& s : sheets)
                WriteSheets(s, outDir);
        if (!previewPath.empty()) WritePng(BuildPreview(loaded.front(), palette, scale, marks), previewPath);
    } catch (const ArtError& e) {
        // ArtError must be caught before std::exception, its base, or it would get the program
        // prefix and its message would no longer start with the file name.
        std::cerr << e.what() << "\n";
        return 1;
    } catch (const std::exception& e) {
        // Other failures, such as a directory that cannot be created, also end with status 1.
        std::cerr << "qm_pixelart: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
