/*
 * Copies a picture into a subfolder of the pictures folder that ChoosePicturesFolder picks, and
 * reports the outcome in the log, on screen and through the callback. Share does it all in one
 * call: choose the folder, create it, read the file, write the copy, answer. An empty `kept` marks
 * failure at whichever stage it came, and `why` carries the reason, which goes to the log but not
 * to the player.
 */
#include "engine/platform/DesktopShareSheet.h"

#include <filesystem>
#include <vector>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace qm::platform {

DesktopShareSheet::DesktopShareSheet(Environment env, std::function<std::time_t()> now)
    : env_(std::move(env)), now_(std::move(now)) {}

std::string DesktopShareSheet::NameAt(std::time_t when) {
    std::tm local{};
    if (!localtime_r(&when, &local)) return "picture";
    char name[32];
    // strftime returns 0 when the text does not fit; a four-digit year needs 19 characters and the
    // terminator.
    if (std::strftime(name, sizeof name, "%Y-%m-%d_%H-%M-%S", &local) == 0) return "picture";
    return name;
}

void DesktopShareSheet::Share(const std::string& file, const std::string& /*subject*/, ShareAnswer answer) {
    const PicturesFolderChoice choice = ChoosePicturesFolder(env_);
    // Not fatal: a later source may still have given a folder.
    if (!choice.problem.empty()) Log::Error(choice.problem);
    const std::string folder = choice.folder.empty() ? std::string() : choice.folder + "/" + FolderName;
    std::string why;
    std::string kept;
    if (folder.empty()) {
        why = "HOME is not set";
    } else {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        std::vector<uint8_t> bytes;
        // This test decides, not the error from create_directories, so a folder that already
        // exists is fine.
        if (!std::filesystem::is_directory(folder, ec))
            why = "it cannot be made a folder";
        else if (ReadSmallFile(file, MaxPictureBytes, bytes, &why))
            kept = WriteNewFile(folder, NameAt(now_ ? now_() : std::time(nullptr)), ".png", bytes, &why);
    }
    if (kept.empty()) {
        Log::Error("Could not keep the picture in " + (folder.empty() ? "a pictures folder" : folder) + ": " +
                   why);
        ShowMessage("The picture could not be saved in " +
                    (folder.empty() ? "a pictures folder" : ShortForm(folder, env_)));
        if (answer) answer({Failed, ""});
        return;
    }
    Log::Info("Picture kept as " + kept);
    ShowMessage("Picture saved to " + ShortForm(kept, env_));
    if (answer) answer({Saved, ""});
}

} // namespace qm::platform
