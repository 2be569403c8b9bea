/*
 * Checks resource paths in two ways: IsSafe judges the text alone without touching the disk, while
 * IsInside resolves both paths on disk and compares them.
 */
#include "engine/core/ResourcePath.h"

#include <filesystem>

namespace qm::resource_path {
namespace fs = std::filesystem;

bool IsSafe(std::string_view path, std::string* why) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return fail("no path given");
    if (path.find('\0') != std::string_view::npos) return fail("the path holds a NUL character");
    if (path.find('\\') != std::string_view::npos) return fail("the path holds a backslash");
    if (path.front() == '/' || fs::path(std::string(path)).is_absolute())
        return fail("the path is absolute; resource paths are relative to the content folders");
    // This matches inside a name as well, so "a..b.png" is refused.
    if (path.find("..") != std::string_view::npos) return fail("the path holds \"..\"");
    return true;
}

bool IsInside(const std::string& root, const std::string& file) {
    std::error_code ec;
    // weakly_canonical follows links in the part that exists and accepts a missing tail, so the
    // path need not exist yet.
    fs::path r = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) return false;
    fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return false;
    // Part by part, so that "/content2" is not taken as inside "/content".
    auto fi = f.begin();
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi) {
        // A root of "/content/" ends in an empty part that "/content/a.png" lacks; comparing it
        // would refuse the file.
        if (ri->empty() && std::next(ri) == r.end()) break; // a trailing separator
        if (fi == f.end() || *fi != *ri) return false;
    }
    return true;
}

std::string Quote(std::string_view s) {
    std::string out = "\"";
    for (char c : s)
        out += c == '\0' ? std::string("\\0") : std::string(1, c);
    return out + "\"";
}

} // namespace qm::resource_path
