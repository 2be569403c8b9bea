#pragma once
// The folders of the player's desktop the game writes to besides its saves: its cache folder, where
// pictures are made, and the player's pictures folder, where a shared picture is kept. Both follow the
// desktop's XDG rules; the environment they read is passed in, so every choice can be tried.
#include <functional>
#include <string>

namespace qm::platform {

// Reads one environment variable: null when it is not set.
using Environment = std::function<const char*(const char* name)>;
// The process's own environment.
Environment ProcessEnvironment();

// $XDG_CACHE_HOME/quillmoor, else $HOME/.cache/quillmoor; a relative value counts as unset, as the XDG
// rules say. Empty when neither gives an absolute folder.
std::string CacheFolderPath(const Environment& env);
// The cache folder, made with the folders above it when missing. Empty, with the reason in *error,
// when it cannot be made or something else stands in its place.
std::string CacheFolder(std::string* error, const Environment& env = ProcessEnvironment());

struct PicturesFolderChoice {
    std::string folder;  // absolute; empty when not even a home folder is known
    std::string source;  // "XDG_PICTURES_DIR", the user-dirs file read, or "HOME"
    std::string problem; // one line about a setting that was passed over (naming it), or empty
};
// The player's pictures folder: XDG_PICTURES_DIR from the environment, else the one the desktop's
// user-dirs file names ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs), else
// ~/Pictures. A value that is not an absolute folder is passed over, with a line saying so.
PicturesFolderChoice ChoosePicturesFolder(const Environment& env = ProcessEnvironment());

// The path as the player knows it: the home folder written as "~".
std::string ShortForm(const std::string& path, const Environment& env = ProcessEnvironment());

} // namespace qm::platform
