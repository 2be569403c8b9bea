/*
 * Checks paths named by content and reads files under a size cap. IsSafe looks only at the text of
 * a path, while IsInside asks the file system where it really leads; ResolveBeside joins the two
 * for paths written relative to another file. ReadFile does neither check, so callers must settle
 * the path first. Failures return false and put a reason in `why` when it is given.
 */
#include "engine/core/ResourcePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qm::resource_path {
namespace fs = std::filesystem;

namespace {

// The checks every path from content passes, whatever its kind.
bool PlainPath(std::string_view path, std::string* why, const char* absolute) {
    auto fail = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (path.empty()) return fail("no path given");
    // The system calls stop at the first NUL, so the name opened would be shorter than the name
    // checked.
    if (path.find('\0') != std::string_view::npos) return fail("the path holds a NUL character");
    if (path.find('\\') != std::string_view::npos) return fail("the path holds a backslash");
    if (path.front() == '/' || fs::path(std::string(path)).is_absolute()) return fail(absolute);
    return true;
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "not a plain file";
}

std::string TooBig(unsigned long long size, size_t maxBytes) {
    return "is " + std::to_string(size) + " bytes; the limit is " + std::to_string(maxBytes);
}

} // namespace

bool IsSafe(std::string_view path, std::string* why) {
    if (!PlainPath(path, why, "the path is absolute; resource paths are relative to the content folders"))
        return false;
    // Matches the two dots anywhere, so a name such as "a..b.png" is refused as well.
    if (path.find("..") != std::string_view::npos) {
        if (why) *why = "the path holds \"..\"";
        return false;
    }
    return true;
}

bool IsInside(const std::string& root, const std::string& file) {
    std::error_code ec;
    // weakly_canonical follows links in the part of the path that exists and tidies the rest, so
    // the file need not exist yet.
    fs::path r = fs::weakly_canonical(fs::absolute(root, ec), ec);
    if (ec) return false;
    fs::path f = fs::weakly_canonical(fs::absolute(file, ec), ec);
    if (ec) return false;
    // Part by part, so that "/content2" is not taken as inside "/content".
    auto fi = f.begin();
    // The file must match each part of the root; what follows is free, so the root itself counts
    // as inside.
    for (auto ri = r.begin(); ri != r.end(); ++ri, ++fi) {
        if (ri->empty() && std::next(ri) == r.end()) break; // a trailing separator
        if (fi == f.end() || *fi != *ri) return false;
    }
    return true;
}

std::string Quote(std::string_view s) {
    constexpr size_t kShown = 200;
    std::string out = "\"";
    for (size_t i = 0; i < s.size() && i < kShown; ++i) {
        // Unsigned, so that bytes from 0x80 up are not taken for negative values below 0x20; they
        // are copied unchanged.
        auto c = static_cast<unsigned char>(s[i]);
        if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || c == 0x7f) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    if (s.size() > kShown) out += "...";
    return out + "\"";
}

bool ResolveBeside(const std::string& fromFile, std::string_view relative,
                   const std::vector<std::string>& roots, std::string& resolved, std::string* why) {
    if (!PlainPath(relative, why, "the path is absolute; it must be relative to the file that names it"))
        return false;
    // From "maps/a.map", "../tiles/b.set" becomes "tiles/b.set". The result is stored before the
    // folder check, so `resolved` is filled even when that check fails; only the return value says
    // whether it may be used.
    resolved =
        (fs::path(fromFile).parent_path() / fs::path(std::string(relative))).lexically_normal().string();
    // One matching folder is enough, and an empty list refuses every path.
    for (const std::string& root : roots)
        if (IsInside(root, resolved)) return true;
    if (why) {
        std::string list;
        for (const std::string& root : roots)
            list += (list.empty() ? "" : ", ") + root;
        *why = "it lies outside the content folder" + std::string(roots.size() > 1 ? "s " : " ") +
               (list.empty() ? "(none given)" : list);
    }
    return false;
}

bool ReadFile(const std::string& file, size_t maxBytes, std::string& text, std::string* why) {
    auto fail = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return false;
    };
    text.clear();
    if (file.empty() || file.find('\0') != std::string::npos) return fail("no usable path");
    // Looked at before it is opened (opening some devices already does something), and
    // opened without blocking, so that a pipe put in its place meanwhile cannot hang us.
    struct stat st {};
    // stat() follows links, so a link to a regular file is accepted.
    if (::stat(file.c_str(), &st) != 0)
        return fail(errno == ENOENT ? "does not exist"
                                    : std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("is not a regular file (") + KindOf(st.st_mode) + ")");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(TooBig(static_cast<unsigned long long>(st.st_size), maxBytes));
    int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail(std::string("cannot be opened: ") + std::strerror(errno));
    // Closes the descriptor on every way out below, errors included.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The name may lead to a different file than it did at stat(), so type and size are checked
    // again on what was actually opened.
    if (::fstat(fd, &st) != 0) return fail(std::string("cannot be read: ") + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(std::string("is not a regular file (") + KindOf(st.st_mode) + ")");
    if (static_cast<unsigned long long>(st.st_size) > maxBytes)
        return fail(TooBig(static_cast<unsigned long long>(st.st_size), maxBytes));
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[1 << 16];
    // Reads until end of file instead of trusting st_size, which only sizes the reservation.
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            text.clear();
            return fail(std::string("cannot be read: ") + std::strerror(errno));
        }
        if (n == 0) break;
        // Checked before appending, so the text never exceeds the cap; a file of exactly maxBytes
        // is accepted.
        if (text.size() + static_cast<size_t>(n) > maxBytes) {
            // It grew while we read it.
            text.clear();
            return fail("is more than " + std::to_string(maxBytes) + " bytes, the limit");
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    return true;
}

} // namespace qm::resource_path
