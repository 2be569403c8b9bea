#pragma once
// Writing the few files the game makes of its own (pictures, screenshots): whole files that appear in one
// step, never half written, and never through a link someone left in their place.
#include <cstdint>
#include <string>
#include <vector>

namespace qm {

// Writes `bytes` to `path`, replacing what is there in one step: a new file beside it (the same name with
// ".part" added) is written in full and renamed over it, so a reader sees the old file or the new one,
// and a link at `path` is replaced itself, not followed. False, with the reason in *error, when it
// cannot; nothing is left behind then.
bool ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string* error);

// Reads a plain file of at most maxBytes (a link is not followed). False, with the reason in *error.
bool ReadSmallFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& bytes, std::string* error);

// Writes `bytes` as a new file in `folder` named `stem` + `extension`, or, when that name is taken,
// stem + "_2" + extension, "_3" and so on (up to maxTries names): an earlier file is never replaced.
// The path written, or empty with the reason in *error.
std::string WriteNewFile(const std::string& folder, const std::string& stem, const std::string& extension,
                         const std::vector<uint8_t>& bytes, std::string* error, int maxTries = 1000);

} // namespace qm
