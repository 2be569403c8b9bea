#pragma once
// The game's command line, used by players, tests and tools alike.
#include <cstdint>
#include <optional>
#include <string>

struct CommandLine {
    std::string scene;   // empty: the first scene of the game
    std::string dataDir; // empty: the default save folder
    bool fullscreen = false;
    int width = 1920, height = 1080;
    bool sizeGiven = false;
    bool touch = false;
    bool developer = false;
    bool headless = false;
    std::optional<int64_t> frames; // stop after this many frames (0 to frames - 1)
    std::optional<uint64_t> seed;
    std::string recordFile;
    std::string replayFile;
    std::string screenshotFile;
    std::optional<int64_t> screenshotFrame; // counting from 0; without: the last frame
    std::string dumpStateFile;
    bool verbose = false; // every log line to the terminal too, not only the errors
    bool help = false;
    bool printDefaultLevelRecord = false; // print the new game's level record and end
    std::string checkRunFile;             // a speed run's replay to play again and check, then end
    std::string analyticsUrl;             // where play statistics are posted while the player allows it

    // The address play statistics go to and what gave it: --analytics-url, else the environment's
    // QUILLMOOR_ANALYTICS_URL (`env`, null when unset); both empty when neither gives one.
    struct AnalyticsAddress {
        std::string url, from;
    };
    AnalyticsAddress ChooseAnalyticsAddress(const char* env) const;

    // Fills `out` from argv; false with one clear line in *error for a bad
    // option or value. Files and scene names are checked by the game itself.
    static bool Parse(int argc, const char* const* argv, CommandLine& out, std::string* error);
    static const char* HelpText();
};
