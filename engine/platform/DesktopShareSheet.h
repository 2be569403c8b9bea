#pragma once
// The share sheet of a desktop, which has none of its own: the picture is copied into the player's
// pictures folder, in a folder "Quillmoor", under the date and time it was taken
// ("2027-01-02_21-15-03.png", then "..._2.png" for a second in the same second, never replacing an
// earlier picture). A line on screen says where it went, or that it could not be kept, and the answer
// comes at once: "Saved" or "Failed", with no app named. Nothing the player typed goes into the path.
#include <ctime>
#include <functional>
#include <string>

#include "engine/platform/Folders.h"
#include "engine/platform/ShareSheet.h"

namespace qm::platform {

class DesktopShareSheet : public ShareSheet {
  public:
    static constexpr const char* Saved = "Saved";
    static constexpr const char* Failed = "Failed";
    static constexpr const char* FolderName = "Quillmoor";
    // Larger pictures than this are not copied.
    static constexpr size_t MaxPictureBytes = 512u * 1024 * 1024;

    explicit DesktopShareSheet(
        Environment env = ProcessEnvironment(),
        std::function<std::time_t()> now = [] { return std::time(nullptr); });

    void Share(const std::string& file, const std::string& subject, ShareAnswer answer) override;

    // The name, without its extension, of a picture kept at `when`, in local time.
    static std::string NameAt(std::time_t when);

  private:
    Environment env_;
    std::function<std::time_t()> now_;
};

} // namespace qm::platform
