#pragma once
// What the fuzz targets share: a quiet log whose capture is emptied after every input, a private
// scratch folder for readers that take a file, and a check that stops the run like a crash does.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "engine/core/Log.h"

namespace qm::fuzz {

// Turns the log's echo off: the readers report every fault of a hostile input, which is expected here.
// QM_FUZZ_ECHO=1 keeps it on, to see what a reader says about one input.
inline void QuietLog() {
    const char* echo = std::getenv("QM_FUZZ_ECHO");
    Log::SetEcho(echo && std::string_view(echo) == "1");
}

// Call at the end of each input, so the capture does not grow for the whole run.
inline void EndInput() {
    Log::ClearCapture();
}

inline std::string_view Text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A folder of this process's own, made on first use: in /dev/shm when there is one (a file rewritten for
// every input would otherwise go to the disk each time), else in the system's temporary folder.
inline const std::filesystem::path& ScratchDir() {
    static const std::filesystem::path dir = [] {
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? std::filesystem::path("/dev/shm")
                                               : std::filesystem::temp_directory_path();
        std::filesystem::path d = base / ("qm-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(ScratchDir(), ec);
        });
        return d;
    }();
    return dir;
}

inline void WriteFile(const std::filesystem::path& file, std::string_view text) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

// A broken promise of a reader: reported, then abort() so libFuzzer keeps the input as a crash.
#define QM_FUZZ_CHECK(cond, what)                                                                            \
    do {                                                                                                     \
        if (!(cond)) {                                                                                       \
            std::fprintf(stderr, "fuzz check failed: %s (%s) at %s:%d\n", what, #cond, __FILE__, __LINE__);  \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (0)

} // namespace qm::fuzz
