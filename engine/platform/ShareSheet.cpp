/*
 * Holds the one share sheet and the one message function in use, each in a function-local static
 * that starts empty, and registers a run-state reset that empties both.
 */
#include "engine/platform/ShareSheet.h"

#include "engine/core/RunState.h"
#include "engine/platform/DesktopShareSheet.h"

namespace qm::platform {

namespace {

std::unique_ptr<ShareSheet>& Installed() {
    static std::unique_ptr<ShareSheet> sheet;
    return sheet;
}

std::function<void(const std::string&)>& Shower() {
    static std::function<void(const std::string&)> shower;
    return shower;
}

[[maybe_unused]] const bool kResetsWithRun =
    RegisterRunStateReset("the share sheet and the message shower", [] {
        Installed().reset();
        Shower() = nullptr;
    });

} // namespace

// Makes the desktop sheet when a call finds none. The reference lasts only until UseShareSheet or
// a reset replaces the sheet.
ShareSheet& Sharing() {
    std::unique_ptr<ShareSheet>& sheet = Installed();
    if (!sheet) sheet = std::make_unique<DesktopShareSheet>();
    return *sheet;
}

void UseShareSheet(std::unique_ptr<ShareSheet> sheet) {
    Installed() = std::move(sheet);
}

void SetMessageShower(std::function<void(const std::string& text)> shower) {
    Shower() = std::move(shower);
}

void ShowMessage(const std::string& text) {
    if (Shower()) Shower()(text);
}

} // namespace qm::platform
