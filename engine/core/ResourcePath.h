#pragma once
// The one rule for paths that come from content files, and the one way to read a
// content file.
//
// Resource paths (sheets, clips, graphs) are names looked up under content folders:
// relative, with no "..", backslash or NUL, and resolving inside their folder (links
// followed). Paths a content file writes relative to itself (a map's tilesets) may step
// up with "..", as the map editor writes them, but must resolve (links followed) inside
// one of the content folders the caller allows. Every loader of the engine uses these.
//
// Files named by content are read with ReadFile: only a regular file (never a folder,
// device, pipe or socket, so a FIFO cannot block the game and /dev/zero cannot fill its
// memory), opened without blocking, and no bigger than the cap the caller gives.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qm::resource_path {

// The most a map or a tileset may hold: far more than any level needs.
constexpr size_t kMaxMapFileBytes = size_t{64} << 20; // 64 MiB

// False, with the reason, for a path a loader must refuse.
bool IsSafe(std::string_view path, std::string* why = nullptr);
// Whether `file` (links followed) lies inside the folder `root`.
bool IsInside(const std::string& root, const std::string& file);
// The path in quotes for error lines, a NUL shown as \0 and other control characters
// as \xNN, cut to a readable length.
std::string Quote(std::string_view path);

// Resolves `relative`, written in the file `fromFile`, against that file's folder. False,
// with the reason, when it is empty, absolute, holds a backslash or NUL, or resolves
// (".." and links followed) outside every folder of `roots`.
bool ResolveBeside(const std::string& fromFile, std::string_view relative,
                   const std::vector<std::string>& roots, std::string& resolved, std::string* why = nullptr);

// Reads a whole regular file of at most `maxBytes` bytes. False, with the reason ("does
// not exist", "is not a regular file (a fifo)", "is 70000000 bytes; the limit is ..."),
// otherwise.
bool ReadFile(const std::string& file, size_t maxBytes, std::string& text, std::string* why = nullptr);

} // namespace qm::resource_path
