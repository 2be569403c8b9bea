#pragma once
// The default sink: each event appended as one JSON line to a file on this device (nothing leaves it).
// When the next line would take the file past its size limit, the file becomes "<name>.1" (replacing the
// older one) and a new file is begun, so at most two files are ever kept. Lines are buffered and written out
// when the buffer fills, at rotation, on Flush and when the sink is closed.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/analytics/Analytics.h"

namespace qm::analytics {

class FileSink : public Sink {
  public:
    static constexpr std::uintmax_t kDefaultMaxBytes = 1024 * 1024;

    FileSink(std::string path, std::string version, std::uintmax_t maxBytes = kDefaultMaxBytes);
    ~FileSink() override;
    FileSink(const FileSink&) = delete;
    FileSink& operator=(const FileSink&) = delete;

    void Record(const Event& event) override;
    // Writes out the lines still buffered (closing the sink does too).
    void Flush();
    const std::string& path() const { return path_; }

  private:
    bool Open();
    void Fail(const std::string& what);

    std::string path_;
    std::string version_;
    std::uintmax_t maxBytes_;
    std::FILE* file_ = nullptr;
    std::uintmax_t size_ = 0;
    bool failed_ = false;
    std::string line_;
};

} // namespace qm::analytics
