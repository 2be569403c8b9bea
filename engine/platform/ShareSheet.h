#pragma once
// Handing a file to the player's share sheet. A phone has one of its own (the player picks an app, and
// the system says how it went); a desktop has none, so there the sheet keeps the picture in the
// player's pictures folder (DesktopShareSheet). Either way the game asks through Sharing().Share and
// hears back exactly once.
#include <functional>
#include <memory>
#include <string>

namespace qm::platform {

// How a share went: the result's name ("Saved", "Failed", or what a phone's sheet reports) and the app
// the player picked (empty when none, or when the platform does not say).
struct ShareReport {
    std::string result;
    std::string target;
};
using ShareAnswer = std::function<void(const ShareReport&)>;

class ShareSheet {
  public:
    virtual ~ShareSheet() = default;
    // Offers one file under a subject line. `answer` runs exactly once, on the main thread: during
    // the call, or on a later frame for a sheet that waits on the player.
    virtual void Share(const std::string& file, const std::string& subject, ShareAnswer answer) = 0;
};

// The platform's sheet: the one put in with UseShareSheet, else the desktop's.
ShareSheet& Sharing();
// Puts another sheet in its place (a phone's, a test's); null brings back the desktop's.
void UseShareSheet(std::unique_ptr<ShareSheet> sheet);

// A line the platform has for the player, shown for a few seconds in the game's own look (where a
// picture went, say). The game says how it is shown; until it does, the line only goes to the log.
void SetMessageShower(std::function<void(const std::string& text)> shower);
void ShowMessage(const std::string& text);

} // namespace qm::platform
