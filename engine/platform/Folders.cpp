/*
 * Works out folder paths from environment variables read through a passed-in function, and
 * shortens paths for display. A candidate must pass UsableFolder and then loses its trailing
 * slashes in Trimmed; one that fails gives way to the next source, with HOME as the last. For
 * pictures, PicturesLine also parses the desktop's user-dirs file, and the first problem met is
 * kept as text for the caller to report. Only CacheFolder creates anything on disk.
 */
#include "engine/platform/Folders.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/core/Files.h"

namespace qm::platform {

namespace fs = std::filesystem;

namespace {

constexpr size_t kMaxPath = 4096;
constexpr size_t kMaxUserDirsFile = 64 * 1024;

bool HasControl(std::string_view p) {
    // Unsigned, so that bytes from 0x80 up, as in UTF-8 names, do not turn negative and pass for
    // control characters.
    for (unsigned char c : p)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

// An absolute folder of sane length without control characters.
bool UsableFolder(std::string_view p) {
    return !p.empty() && p.size() <= kMaxPath && p.front() == '/' && !HasControl(p);
}

// Why a folder setting is passed over.
std::string Unusable(std::string_view p) {
    // Tested before the last message, which quotes the value: by then it is known to be short and
    // to stay on one line.
    if (HasControl(p)) return "holds a control character";
    if (p.size() > kMaxPath) return "is longer than " + std::to_string(kMaxPath) + " characters";
    return "\"" + std::string(p) + "\" is not an absolute folder";
}

std::string Trimmed(std::string_view p) {
    // Stops at one character so that "/" stays "/", while "/a//" becomes "/a".
    while (p.size() > 1 && p.back() == '/')
        p.remove_suffix(1);
    return std::string(p);
}

std::string Get(const Environment& env, const char* name) {
    // Calling an empty std::function would throw, so it reads as a variable that is not set. Unset
    // and empty look the same to callers of Get.
    const char* v = env ? env(name) : nullptr;
    return v ? std::string(v) : std::string();
}

std::string Home(const Environment& env) {
    const std::string home = Get(env, "HOME");
    return UsableFolder(home) ? Trimmed(home) : std::string();
}

// The value of XDG_PICTURES_DIR in a user-dirs file: a double-quoted path, "$HOME" or "$HOME/..." or
// absolute, with backslash escapes. Empty (and *why) when the line is not of that form; *found tells
// whether the file has the line at all.
std::string PicturesLine(const std::string& text, const std::string& home, bool* found, std::string* why) {
    *found = false;
    size_t start = 0;
    int number = 0;
    // Without a final newline, end is text.size() and start becomes one more than that, which ends
    // the loop.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        ++number;
        while (!line.empty() && (line.front() == ' ' || line.front() == '\t'))
            line.remove_prefix(1);
        constexpr std::string_view key = "XDG_PICTURES_DIR=";
        // The first line with this key decides, since every path below returns.
        if (line.substr(0, key.size()) != key) continue;
        *found = true;
        line.remove_prefix(key.size());
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
            line.remove_suffix(1);
        const std::string where = "line " + std::to_string(number);
        // The size test comes first because a lone quote would pass as both the opening and the
        // closing one.
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') {
            *why = where + ": the folder is not in double quotes";
            return {};
        }
        line = line.substr(1, line.size() - 2);
        std::string value;
        for (size_t i = 0; i < line.size(); ++i) {
            // The backslash is dropped and the next character taken literally; a backslash at the
            // very end stays as it is.
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // The slash in the second test keeps a name such as $HOMEX from matching.
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0) {
            if (home.empty()) {
                *why = where + ": names a folder in the home folder, and HOME is not set";
                return {};
            }
            // "$HOME" is 5 characters: with home "/home/me", "$HOME/Pics" becomes "/home/me" +
            // "/Pics".
            value = home + value.substr(5);
        }
        if (!UsableFolder(value)) {
            *why = where + ": " + Unusable(value);
            return {};
        }
        return Trimmed(value);
    }
    return {};
}

} // namespace

Environment ProcessEnvironment() {
    return [](const char* name) -> const char* { return std::getenv(name); };
}

std::string CacheFolderPath(const Environment& env) {
    const std::string xdg = Get(env, "XDG_CACHE_HOME");
    if (UsableFolder(xdg)) return Trimmed(xdg) + "/quillmoor";
    const std::string home = Home(env);
    return home.empty() ? std::string() : home + "/.cache/quillmoor";
}

std::string CacheFolder(std::string* error, const Environment& env) {
    const std::string folder = CacheFolderPath(env);
    if (folder.empty()) {
        if (error) *error = "no cache folder: neither XDG_CACHE_HOME nor HOME names an absolute folder";
        return {};
    }
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        if (error) *error = folder + ": cannot be made a folder";
        return {};
    }
    return folder;
}

PicturesFolderChoice ChoosePicturesFolder(const Environment& env) {
    PicturesFolderChoice choice;
    const std::string home = Home(env);
    // Read directly and not through Get, so that a variable set to an empty string is reported as
    // a problem, while an unset one is passed over silently.
    const char* set = env ? env("XDG_PICTURES_DIR") : nullptr;
    if (set) {
        if (UsableFolder(set)) {
            choice.folder = Trimmed(set);
            choice.source = "XDG_PICTURES_DIR";
            return choice;
        }
        choice.problem = "XDG_PICTURES_DIR " + Unusable(set) + "; it is passed over";
    }
    const std::string configHome = Get(env, "XDG_CONFIG_HOME");
    std::string config = UsableFolder(configHome) ? Trimmed(configHome)
                         : home.empty()           ? ""
                                                  : home + "/.config";
    if (!config.empty()) {
        const std::string file = config + "/user-dirs.dirs";
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link still goes on to the read,
        // while a missing file is skipped without a problem.
        if (fs::exists(fs::symlink_status(file, ec))) {
            std::vector<uint8_t> bytes;
            std::string why;
            if (ReadSmallFile(file, kMaxUserDirsFile, bytes, &why)) {
                bool found = false;
                const std::string folder =
                    PicturesLine(std::string(bytes.begin(), bytes.end()), home, &found, &why);
                if (!folder.empty()) {
                    choice.folder = folder;
                    choice.source = file;
                    return choice;
                }
                // A file without the line is no problem and falls through to HOME. A problem
                // already noted for the environment variable is not overwritten.
                if (found && choice.problem.empty()) choice.problem = file + ": XDG_PICTURES_DIR at " + why;
            } else if (choice.problem.empty()) {
                choice.problem = "The desktop's folders are not read from " + why;
            }
        }
    }
    if (!home.empty()) {
        choice.folder = home + "/Pictures";
        choice.source = "HOME";
    }
    return choice;
}

std::string ShortForm(const std::string& path, const Environment& env) {
    const std::string home = Home(env);
    // With "/" as home, the path "/" would be shown as "~", so paths are left whole.
    if (home.empty() || home == "/") return path;
    if (path == home) return "~";
    // The added slash keeps "/home/me2/x" whole when home is "/home/me", while "/home/me/Pictures"
    // becomes "~/Pictures".
    if (path.rfind(home + "/", 0) == 0) return "~" + path.substr(home.size());
    return path;
}

} // namespace qm::platform
