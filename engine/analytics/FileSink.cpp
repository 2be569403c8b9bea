#include "engine/analytics/FileSink.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "engine/analytics/EventJson.h"
#include "engine/core/Log.h"

namespace qm::analytics {

FileSink::FileSink(std::string path, std::string version, std::uintmax_t maxBytes)
    : path_(std::move(path)), version_(std::move(version)), maxBytes_(maxBytes) {}

FileSink::~FileSink() {
    if (file_) std::fclose(file_);
}

void FileSink::Flush() {
    if (file_ && std::fflush(file_) != 0) Fail(std::strerror(errno));
}

void FileSink::Fail(const std::string& what) {
    // One line, then the sink stays quiet: the game goes on without its statistics.
    qm::Log::Error("Analytics file " + path_ + ": " + what + "; no more events are written to it");
    failed_ = true;
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool FileSink::Open() {
    file_ = std::fopen(path_.c_str(), "ab");
    if (!file_) {
        Fail(std::strerror(errno));
        return false;
    }
    // Room for a few hundred lines between writes.
    std::setvbuf(file_, nullptr, _IOFBF, 64 * 1024);
    std::error_code ec;
    std::uintmax_t size = std::filesystem::file_size(path_, ec);
    size_ = ec ? 0 : size;
    return true;
}

void FileSink::Record(const Event& event) {
    if (failed_) return;
    if (!file_ && !Open()) return;
    line_.clear();
    AppendJsonLine(event, version_, line_);
    line_ += '\n';
    if (size_ > 0 && size_ + line_.size() > maxBytes_) {
        std::fclose(file_);
        file_ = nullptr;
        std::error_code ec;
        std::filesystem::rename(path_, path_ + ".1", ec);
        if (ec) {
            Fail("cannot keep the old file as " + path_ + ".1: " + ec.message());
            return;
        }
        if (!Open()) return;
    }
    // The line waits in the file's buffer, written out when that fills, at rotation and at the end: an event
    // costs the frame no system call.
    if (std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size()) {
        Fail(std::strerror(errno));
        return;
    }
    size_ += line_.size();
}

} // namespace qm::analytics
