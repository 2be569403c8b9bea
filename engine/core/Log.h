#pragma once
// Two-level log: information and error lines, kept in a capture that tests can read, written to
// a log file when one is open, and echoed to the terminal (stderr) as far as it is asked to.
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

// What reaches the terminal: nothing, the errors, or every line.
enum class LogTerminal { Nothing, Errors, Everything };

// How a log file is kept: when it would grow past maxBytes it is set aside for a new one, and
// `keep` files are kept in all (the one being written and keep - 1 set aside: NAME.1, NAME.2 ...).
struct LogFileLimits {
    std::uintmax_t maxBytes = 1024 * 1024;
    int keep = 3;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);

    // The terminal gets every line by default (tools, tests and benchmarks); the game asks for
    // its errors only unless it runs with --verbose.
    static void SetTerminal(LogTerminal terminal);
    static LogTerminal Terminal();
    // Every line to the terminal (true) or none (false).
    static void SetEcho(bool echo);
    static bool Echo();

    // Writes every line from now on to `folder`/`name` as well, after setting the files of
    // earlier runs aside (NAME becomes NAME.1, NAME.1 becomes NAME.2 ..., the oldest is dropped).
    // `name` is a plain file name in the folder; a link there is never followed and anything
    // but a plain file is left alone: false, with the reason in *error, and no file is open.
    static bool OpenFile(const std::filesystem::path& folder, std::string_view name, std::string* error,
                         LogFileLimits limits = {});
    static void CloseFile();
    // The open log file, or empty.
    static std::filesystem::path FilePath();

    // Every line since the last ClearCapture().
    static const std::vector<LogLine>& Captured();
    static void ClearCapture();
    // True when a captured line of the level starts with the prefix.
    static bool Contains(LogLevel level, std::string_view prefix);
    static int Count(LogLevel level, std::string_view prefix);
};

} // namespace qm
