/*
 * Turns the program's arguments into a CommandLine and holds the help text. Parse walks argv once;
 * an option with a value takes the next argument, and numbers go through ParseNumber, which
 * ParseSize uses for both halves of a size. The first bad option or value ends the walk with one
 * message. Rules between options are checked after the walk, so the order on the line does not
 * matter to them. ChooseAnalyticsAddress works on the filled object, as it also weighs the
 * environment's value.
 */
#include "game/app/CommandLine.h"

#include <charconv>
#include <string_view>

namespace {

// Accepts the text only if the number takes up all of it: "12" gives 12, while "12x" stops at the
// x and fails. A number too large for T fails through ec. After "12x" `out` already holds 12, so
// it counts only when the result is true.
template <class T> bool ParseNumber(std::string_view text, T& out) {
    if (text.empty() || text.front() == '+' || (text.front() == '-' && std::is_unsigned_v<T>)) return false;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && ptr == text.data() + text.size();
}

// Splits at the first small x: "1280x720" gives 1280 and 720, "x720" fails on its empty width and
// "1280x720x2" on the rest "720x2". Negative numbers get through here and are stopped by the range
// check in Parse.
bool ParseSize(std::string_view text, int& w, int& h) {
    size_t x = text.find('x');
    if (x == std::string_view::npos) return false;
    return ParseNumber(text.substr(0, x), w) && ParseNumber(text.substr(x + 1), h);
}

} // namespace

// `out` is filled as the walk goes and is not reset first, so after a false result it holds the
// options before the bad one and should not be used. An option given twice keeps its later value.
bool CommandLine::Parse(int argc, const char* const* argv, CommandLine& out, std::string* error) {
    // Returns false so that a caller can write `return fail(...)`; `error` may be null.
    auto fail = [&](const std::string& what) {
        if (error) *error = "quillmoor: " + what + " (see --help)";
        return false;
    };
    // argv[0] is the program's name, so the options start at 1.
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        // Takes the next argument and moves i past it, so the loop does not read it as an option.
        // One that starts with "--" counts as a missing value: "--scene --headless" is an error,
        // not a scene. A single dash passes, which lets "--seed -3" reach the number's own
        // message. An empty argument passes too, hence the v.empty() tests below.
        auto value = [&](std::string_view& v) {
            if (i + 1 >= argc || std::string_view(argv[i + 1]).starts_with("--")) return false;
            v = argv[++i];
            return true;
        };
        std::string_view v;
        if (arg == "--help" || arg == "-h") {
            // The walk goes on, so a bad option after --help still fails.
            out.help = true;
        } else if (arg == "--fullscreen") {
            out.fullscreen = true;
        } else if (arg == "--touch") {
            out.touch = true;
        } else if (arg == "--verbose") {
            out.verbose = true;
        } else if (arg == "--print-default-level-record") {
            out.printDefaultLevelRecord = true;
        } else if (arg == "--developer") {
            out.developer = true;
        } else if (arg == "--headless") {
            out.headless = true;
        } else if (arg == "--scene") {
            if (!value(v) || v.empty()) return fail("--scene needs a scene name");
            out.scene = v;
        } else if (arg == "--data-dir") {
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            out.dataDir = v;
        } else if (arg == "--size") {
            if (!value(v)) return fail("--size needs WIDTHxHEIGHT, e.g. 1280x720");
            int w = 0, h = 0;
            if (!ParseSize(v, w, h))
                return fail("--size \"" + std::string(v) + "\" is not WIDTHxHEIGHT, e.g. 1280x720");
            // Both limits are included: 320x180 and 7680x4320 pass, 319x180 does not.
            if (w < 320 || h < 180 || w > 7680 || h > 4320)
                return fail("--size " + std::string(v) + " is out of range (320x180 to 7680x4320)");
            out.width = w;
            out.height = h;
            // Width and height have defaults, so only this flag tells that a size was asked for.
            out.sizeGiven = true;
        } else if (arg == "--frames") {
            int64_t n = 0;
            if (!value(v)) return fail("--frames needs a number of frames");
            // The type is signed, so "0" and "-3" parse and are refused by the test against 1.
            if (!ParseNumber(v, n) || n < 1)
                return fail("--frames \"" + std::string(v) + "\" is not a whole number of at least 1");
            out.frames = n;
        } else if (arg == "--seed") {
            uint64_t n = 0;
            if (!value(v)) return fail("--seed needs a number");
            // An unsigned 64-bit number: up to 18446744073709551615, with no sign.
            if (!ParseNumber(v, n))
                return fail("--seed \"" + std::string(v) + "\" is not a whole number of 0 or more");
            out.seed = n;
        } else if (arg == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file");
            out.recordFile = v;
        } else if (arg == "--replay") {
            if (!value(v) || v.empty()) return fail("--replay needs a file");
            out.replayFile = v;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs FILE or FILE@FRAME");
            std::string_view file = v;
            size_t at = v.rfind('@');
            if (at != std::string_view::npos) {
                int64_t f = 0;
                if (!ParseNumber(v.substr(at + 1), f) || f < 0)
                    return fail("--screenshot frame \"" + std::string(v.substr(at + 1)) +
                                "\" is not a whole number of 0 or more");
                out.screenshotFrame = f;
                file = v.substr(0, at);
            }
            // Catches "@5", which is not empty as a value but leaves no file name.
            if (file.empty()) return fail("--screenshot needs a file name before @");
            out.screenshotFile = file;
        } else if (arg == "--check-run") {
            if (!value(v) || v.empty()) return fail("--check-run needs a speed run's replay file");
            out.checkRunFile = v;
        } else if (arg == "--analytics-url") {
            // Checked when the game starts: a bad address only costs the statistics, not the game.
            if (!value(v) || v.empty()) return fail("--analytics-url needs an http:// or https:// address");
            out.analyticsUrl = v;
        } else if (arg == "--dump-state") {
            if (!value(v) || v.empty()) return fail("--dump-state needs a file");
            out.dumpStateFile = v;
        } else {
            // Names must match exactly, so "--size=1280x720" and a stray word end here too.
            return fail("unknown option \"" + std::string(arg) + "\"");
        }
    }
    // frames and seed are optionals, tested for being given and not for their value, so even
    // "--seed 0" is refused beside --check-run.
    if (!out.checkRunFile.empty() &&
        (!out.scene.empty() || !out.recordFile.empty() || !out.replayFile.empty() || out.frames || out.seed ||
         !out.screenshotFile.empty() || !out.dumpStateFile.empty() || out.sizeGiven))
        return fail("--check-run plays the run as its file says; it goes with --data-dir and --verbose only");
    // The first test is needed because two unset names are equal as well. The names are compared
    // as typed.
    if (!out.recordFile.empty() && out.recordFile == out.replayFile)
        return fail("--record and --replay name the same file");
    return true;
}

// The option wins over the environment, and a variable that is set but empty counts as unset.
// `from` names the winner, so that a later message can tell the player where an address came from.
CommandLine::AnalyticsAddress CommandLine::ChooseAnalyticsAddress(const char* env) const {
    if (!analyticsUrl.empty()) return {analyticsUrl, "--analytics-url"};
    if (env && *env) return {env, "QUILLMOOR_ANALYTICS_URL"};
    return {};
}

// Returns a string literal, which lives as long as the program and must not be freed. Its defaults
// and limits are written out by hand: a change to Parse or to the fields' defaults has to be made
// here too.
const char* CommandLine::HelpText() {
    return R"(Quillmoor: a wizard's platform adventure on a rainy moor.

Usage: quillmoor [options]

  --scene NAME          start in the scene NAME (default: the game's first scene)
  --data-dir DIR        keep saves and settings in DIR (default: $XDG_DATA_HOME/quillmoor/)
  --fullscreen          start in full screen (F11 or Alt+Enter toggles it)
  --size WxH            window size, or the screen size of a headless run (default 1920x1080)
  --touch               show the on-screen touch buttons; the mouse acts as one finger
  --developer           developer mode: the admin panel (F1 or the pad's right stick press), the
                        frame-rate counter, and the running scene's map reloaded when its file changes
  --print-default-level-record
                        print a new game's level record (JSON, as the save keeps it) and end
  --headless            run without window or sound at a fixed 1/60 s per frame, as fast as it can
  --frames N            stop after N frames; frames count from 0, so the last is frame N-1
  --seed N              seed of the random source (a seed and a replay reproduce a run exactly)
  --record FILE         write the run's device input to FILE (JSON Lines, see below)
  --replay FILE         play the device input of FILE; its screen size applies, and its seed and
                        scene unless --seed or --scene are given. A headless replay without --frames
                        stops one frame after its last line.
  --screenshot FILE[@FRAME]
                        write the drawn frame FRAME (default: the last one) to FILE as PNG;
                        the first frame is 0, as in replays, so --frames 600 ends with frame 599
  --dump-state FILE     write the game's state as JSON to FILE when the run ends
  --check-run FILE      play a speed run's replay (the game keeps one of each difficulty's last and
                        best runs in speedruns/ of the data folder) again headless and check that it
                        ends at the time it claims, and for a best run's, at the stored best time;
                        exits 0 when it does, 1 when it does not, 2 for a file that is no such replay
  --analytics-url URL   post play statistics (deaths, enemies beaten, costumes, potions, speed runs;
                        nothing about the player) to URL, http:// or https://, but only while the
                        player allows it: "Send anonymous play statistics" on the privacy notice or
                        the pause menu's privacy page, off until turned on. Without it the address
                        is taken from QUILLMOOR_ANALYTICS_URL. They are kept in analytics.jsonl in
                        the data folder either way.
  --verbose             print every log line to the terminal, not only the errors
  --help                this text

The log: every line goes to quillmoor.log in the data folder (the one --data-dir sets); the two
runs before it are kept as quillmoor.log.1 and quillmoor.log.2, and a file that grows past 1 MiB
is set aside in the same way. The terminal shows the errors, and with --verbose every line.

Replay files: a header line, then one line per frame on which a control changes:
  {"replay": 1, "seed": 7, "scene": "W01L01", "width": 1920, "height": 1080}
  {"f": 0, "set": {"<Keyboard>/d": 1}}
  {"f": 30, "set": {"<Keyboard>/d": 0, "<Keyboard>/w": 1}}
  {"f": 50, "touch": [{"id": 0, "x": 180, "y": 900, "phase": "began"}]}
Controls use binding paths such as <Keyboard>/a, <Gamepad>/buttonSouth, <Gamepad>/leftStick/x;
touch positions are pixels of the header's screen, origin top left. The header may list
"devices" (keyboard, mouse, gamepad, touchscreen).

Keys: A/D or arrows walk, W or Up jumps, Space shoots, E uses a door.
Gamepad: d-pad or left stick walks, South jumps, West shoots, North uses a door.
(These are the defaults; the pause menu's controls page changes them.)
)";
}
