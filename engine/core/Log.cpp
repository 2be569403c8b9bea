#include "engine/core/Log.h"

#include <cstdio>

#include "engine/core/RunState.h"

namespace qm {
namespace {
struct LogState {
    bool echo = true;
    std::vector<LogLine> lines;
};
LogState& State() {
    static LogState s;
    return s;
}
// A new run starts with an empty capture; whether lines are echoed is the process's choice and stays.
[[maybe_unused]] const bool kResetsWithRun =
    RegisterRunStateReset("the log's capture", [] { State().lines.clear(); });
void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    s.lines.push_back({level, std::string(text)});
    // Keep the capture bounded for long runs; tests read recent lines.
    if (s.lines.size() > 20000) s.lines.erase(s.lines.begin(), s.lines.begin() + 10000);
    if (s.echo) {
        std::fprintf(stderr, "%s%.*s\n", level == LogLevel::Error ? "[error] " : "",
                     static_cast<int>(text.size()), text.data());
    }
}
} // namespace

void Log::Info(std::string_view text) {
    Write(LogLevel::Info, text);
}
void Log::Error(std::string_view text) {
    Write(LogLevel::Error, text);
}
void Log::SetEcho(bool echo) {
    State().echo = echo;
}
bool Log::Echo() {
    return State().echo;
}
const std::vector<LogLine>& Log::Captured() {
    return State().lines;
}
void Log::ClearCapture() {
    State().lines.clear();
}
bool Log::Contains(LogLevel level, std::string_view prefix) {
    return Count(level, prefix) > 0;
}
int Log::Count(LogLevel level, std::string_view prefix) {
    int n = 0;
    for (const LogLine& l : State().lines)
        if (l.level == level && std::string_view(l.text).substr(0, prefix.size()) == prefix) ++n;
    return n;
}

} // namespace qm
