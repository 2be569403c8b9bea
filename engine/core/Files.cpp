/*
 * Writes and reads whole files with POSIX calls, reporting failure through the return value and an
 * optional error text. Both writers create their file with O_EXCL and hand the descriptor to
 * FillAndClose, which closes it and deletes the file if writing or closing fails. ReplaceFile
 * fills a side file and renames it over the target, while WriteNewFile tries numbered names until
 * one is free. No state is kept between calls.
 */
#include "engine/core/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace qm {

namespace {

std::string Reason(const std::string& path, int err) {
    return path + ": " + std::strerror(err);
}

// Writes everything or returns the errno of the failure (0 when all went).
int WriteAll(int fd, const std::vector<uint8_t>& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno and could repeat forever, so it is reported as EIO.
        if (n <= 0) return n < 0 ? errno : EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Writes and closes; on a failure the file is removed again.
bool FillAndClose(int fd, const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    int err = WriteAll(fd, bytes);
    // Some file systems report a failed write only at close, so its result counts too; an earlier
    // write error is kept as the cause.
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err == 0) return true;
    ::unlink(path.c_str());
    if (error) *error = Reason(path, err);
    return false;
}

} // namespace

bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error) {
    const std::string part = path + ".part";
    // A link or anything else left under the part name goes first; O_EXCL then refuses to follow one.
    ::unlink(part.c_str());
    const int fd = ::open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        if (error) *error = Reason(part, errno);
        return false;
    }
    if (!FillAndClose(fd, part, bytes, error)) return false;
    if (std::rename(part.c_str(), path.c_str()) != 0) {
        // Saved first, since unlink may overwrite errno.
        const int err = errno;
        ::unlink(part.c_str());
        if (error) *error = Reason(path, err);
        return false;
    }
    return true;
}

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes,
                   std::string* error) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (error) *error = Reason(path, errno);
        return false;
    }
    struct stat st {};
    // Checked on the open descriptor, so the file measured is the one read even if the path is
    // renamed meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        if (error) *error = path + ": is not a plain file";
        return false;
    }
    if (static_cast<uintmax_t>(st.st_size) > maxBytes) {
        ::close(fd);
        if (error) *error = path + ": is larger than " + std::to_string(maxBytes) + " bytes";
        return false;
    }
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int err = errno;
            ::close(fd);
            if (error) *error = Reason(path, err);
            return false;
        }
        if (n == 0) break; // shrank while read
        got += static_cast<size_t>(n);
    }
    // If the file shrank from 100 bytes to 60 after fstat, got is 60 and the unread tail is cut
    // off. Bytes appended after fstat are not read.
    bytes.resize(got);
    ::close(fd);
    return true;
}

std::string WriteNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                         const std::vector<uint8_t>& bytes, std::string* error, int maxTries) {
    for (int n = 1; n <= maxTries; ++n) {
        const std::string path =
            folder + "/" + stem + (n == 1 ? std::string() : "_" + std::to_string(n)) + extension;
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0) {
            // O_EXCL makes test and creation one step. A taken name only moves on, from shot.png
            // to shot_2.png and shot_3.png; other errors end the search.
            if (errno == EEXIST) continue;
            if (error) *error = Reason(path, errno);
            return {};
        }
        if (!FillAndClose(fd, path, bytes, error)) return {};
        return path;
    }
    if (error) *error = folder + ": every name for " + stem + extension + " is taken";
    return {};
}

} // namespace qm
