#pragma once
// The one rule for resource paths that may come from scene data (sheets, clips,
// graphs): relative, with no "..", backslash or NUL, and resolving inside its
// content folder (links followed). Every loader of the engine uses it.
#include <string>
#include <string_view>

namespace qm::resource_path {

// False, with the reason, for a path a loader must refuse.
bool IsSafe(std::string_view path, std::string* why = nullptr);
// Whether `file` (links followed) lies inside the folder `root`.
bool IsInside(const std::string& root, const std::string& file);
// The path in quotes for error lines, a NUL shown as \0.
std::string Quote(std::string_view path);

} // namespace qm::resource_path
