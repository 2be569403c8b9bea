#pragma once
// Two-level log: information and error lines, echoed to stderr and kept in a
// capture that tests can read.
#include <string>
#include <string_view>
#include <vector>

namespace qm {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
  public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);

    // Echo to stderr (on by default; tests and headless tools may turn it off).
    static void SetEcho(bool echo);
    static bool Echo();

    // Every line since the last ClearCapture().
    static const std::vector<LogLine>& Captured();
    static void ClearCapture();
    // True when a captured line of the level starts with the prefix.
    static bool Contains(LogLevel level, std::string_view prefix);
    static int Count(LogLevel level, std::string_view prefix);
};

} // namespace qm
