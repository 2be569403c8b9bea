/*
 * Sends each line to an in-memory capture, to a log file when one is open, and to stderr as far as
 * the terminal setting allows. Info and Error both go through Write, which holds one mutex across
 * all three steps, so lines from different threads keep the same order in each place. The file is
 * checked for size before a line is added, and a full one is renamed out of the way for a new one.
 * The mutex is not recursive, so a function that holds it must not call another that takes it.
 */
#include "engine/core/Log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/core/RunState.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

struct LogFile {
    int fd = -1;
    fs::path path;
    LogFileLimits limits;
    // Counts what this run has put in the current file, stamps and newlines included.
    std::uintmax_t bytes = 0;
};

struct LogState {
    std::mutex mutex; // the store's writer thread logs too
    LogTerminal terminal = LogTerminal::Everything;
    std::vector<LogLine> lines;
    LogFile file;
};
LogState& State() {
    static LogState s;
    return s;
}
// A new run starts with an empty capture; whether lines are echoed is the process's choice and stays.
[[maybe_unused]] const bool kResetsWithRun =
    RegisterRunStateReset("the log's capture", [] { State().lines.clear(); });

fs::path Aside(const fs::path& path, int n) {
    return path.string() + "." + std::to_string(n);
}

// NAME.(keep-2) becomes NAME.(keep-1) (replacing the oldest) ... NAME becomes NAME.1. rename()
// moves a link itself, never what it points at.
void SetAside(const fs::path& path, int keep) {
    std::error_code ec;
    if (keep <= 1) {
        if (fs::is_regular_file(fs::symlink_status(path, ec))) fs::remove(path, ec);
        return;
    }
    // Goes from the oldest name down, so that each name is vacated before the next file moves into
    // it. With keep 3, NAME.1 moves to NAME.2 and then NAME to NAME.1; in the other order NAME
    // would replace NAME.1 before that had moved.
    for (int n = keep - 1; n >= 1; --n) {
        const fs::path from = n == 1 ? path : Aside(path, n - 1);
        if (fs::is_regular_file(fs::symlink_status(from, ec))) fs::rename(from, Aside(path, n), ec);
    }
}

// Opens the file for appending, refusing anything but a plain file (a link is not followed).
int OpenPlain(const fs::path& path, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error)
            *error = path.string() + ": " +
                     (errno == ELOOP ? "is a link, which the log does not follow" : std::strerror(errno));
        return -1;
    }
    struct stat st {};
    // O_NOFOLLOW turns away only links, so other kinds are caught here, on the descriptor itself
    // rather than on a name that could meanwhile point elsewhere.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = path.string() + ": is not a plain file";
        return -1;
    }
    return fd;
}

// The caller holds the state's mutex. Path, limits and byte count are reset along with the
// descriptor.
void CloseLocked(LogFile& f) {
    if (f.fd >= 0) ::close(f.fd);
    f = LogFile{};
}

void WriteAll(int fd, std::string_view text) {
    // write() may take only part of the text, so the remainder is offered again; after an error
    // other than EINTR the remainder is dropped.
    while (!text.empty()) {
        const ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<size_t>(n));
    }
}

void WriteToFile(LogFile& f, LogLevel level, std::string_view text) {
    if (f.fd < 0) return;
    char stamp[32] = "";
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local)) std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S ", &local);
    std::string line = stamp;
    if (level == LogLevel::Error) line += "[error] ";
    line.append(text);
    line += '\n';
    // With maxBytes 100 and 90 bytes written, a 10-byte line still fits and an 11-byte line starts
    // a new file. An empty file takes a line of whatever length, so an oversized line is written
    // whole instead of setting aside empty files.
    if (f.bytes > 0 && f.bytes + line.size() > f.limits.maxBytes) {
        // Full: this file is set aside and a new one begun.
        ::close(f.fd);
        f.fd = -1;
        SetAside(f.path, f.limits.keep);
        f.fd = OpenPlain(f.path, nullptr);
        f.bytes = 0;
        if (f.fd < 0) return;
    }
    WriteAll(f.fd, line);
    f.bytes += line.size();
}

void Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // The trim below runs at 20001 lines and leaves the newest 10001, so the cost of shifting the
    // vector comes once in 10000 lines, not on each one.
    s.lines.push_back({level, std::string(text)});
    // Keep the capture bounded for long runs; tests read recent lines.
    if (s.lines.size() > 20000) s.lines.erase(s.lines.begin(), s.lines.begin() + 10000);
    WriteToFile(s.file, level, text);
    if (s.terminal == LogTerminal::Everything ||
        (s.terminal == LogTerminal::Errors && level == LogLevel::Error)) {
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
void Log::SetTerminal(LogTerminal terminal) {
    std::lock_guard lock(State().mutex);
    State().terminal = terminal;
}
LogTerminal Log::Terminal() {
    std::lock_guard lock(State().mutex);
    return State().terminal;
}
void Log::SetEcho(bool echo) {
    SetTerminal(echo ? LogTerminal::Everything : LogTerminal::Nothing);
}
// Also true when only errors are shown, so SetEcho(Echo()) would widen Errors to Everything.
bool Log::Echo() {
    return Terminal() != LogTerminal::Nothing;
}

bool Log::OpenFile(const fs::path& folder, std::string_view name, std::string* error, LogFileLimits limits) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Closed before the checks, so a refused call leaves no file open, not the previous one.
    CloseLocked(s.file);
    const fs::path leaf(name);
    // "a/b" differs from its last part "b" and is refused. "." and ".." equal their own last part,
    // so they need tests of their own.
    if (name.empty() || leaf != leaf.filename() || leaf == "." || leaf == "..") {
        if (error) *error = "the log file \"" + std::string(name) + "\" is not a plain file name";
        return false;
    }
    if (limits.keep < 1) limits.keep = 1;
    // At the minimum of 1 each line after the first begins a new file.
    if (limits.maxBytes < 1) limits.maxBytes = 1;
    const fs::path path = folder / leaf;
    // A folder, device or link under the log's name stays as it is: no file is set aside or opened.
    std::error_code ec;
    const fs::file_status st = fs::symlink_status(path, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        if (error)
            *error = path.string() + (fs::is_symlink(st) ? ": is a link, which the log does not follow"
                                                         : ": is not a plain file");
        return false;
    }
    SetAside(path, limits.keep);
    const int fd = OpenPlain(path, error);
    if (fd < 0) return false;
    s.file.fd = fd;
    s.file.path = path;
    s.file.limits = limits;
    return true;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    CloseLocked(State().file);
}

fs::path Log::FilePath() {
    std::lock_guard lock(State().mutex);
    return State().file.path;
}

const std::vector<LogLine>& Log::Captured() {
    return State().lines;
}
void Log::ClearCapture() {
    std::lock_guard lock(State().mutex);
    State().lines.clear();
}
bool Log::Contains(LogLevel level, std::string_view prefix) {
    return Count(level, prefix) > 0;
}
int Log::Count(LogLevel level, std::string_view prefix) {
    std::lock_guard lock(State().mutex);
    int n = 0;
    // substr stops at the end of a short line, so a line shorter than the prefix simply does not
    // match; an empty prefix counts every captured line of the level.
    for (const LogLine& l : State().lines)
        if (l.level == level && std::string_view(l.text).substr(0, prefix.size()) == prefix) ++n;
    return n;
}

} // namespace qm
