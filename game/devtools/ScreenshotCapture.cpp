/*
 * Turns a captured frame into a kept picture and, on request, a numbered PNG file. Both routines
 * wait for PictureShare::CaptureFrame, then store the picture and its taker in file-level
 * variables before invoking ScreenshotTaken, because listeners read them from there. FullPath
 * reads the stored counter without advancing it, so whoever saves calls IncrementCounter after
 * Save succeeds.
 */
#include "game/devtools/ScreenshotCapture.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/render/Png.h"
#include "engine/store/KeyValueStore.h"
#include "engine/store/Store.h"

qm::Event ScreenshotCapture::ScreenshotTaken;

namespace {
qm::Ref<ScreenshotCapture> g_lastBy;
ScreenPicture g_last;

[[maybe_unused]] const bool kResetsWithRun = qm::RegisterRunStateReset("the last screenshot", [] {
    g_lastBy = nullptr;
    g_last = {};
    ScreenshotCapture::DefaultFolder.clear();
});
} // namespace

ScreenshotCapture* ScreenshotCapture::LastTakenBy() {
    return g_lastBy.get();
}

const ScreenPicture& ScreenshotCapture::LastTaken() {
    return g_last;
}

std::string ScreenshotCapture::folder() const {
    if (!Folder.empty()) return Folder;
    if (!DefaultFolder.empty()) return DefaultFolder;
    return (std::filesystem::path(qm::DefaultDataFolder()) / "screenshots").string();
}

int ScreenshotCapture::Counter() {
    // A missing value, zero or a negative one counts as 1.
    return std::max(1, qm::Store().GetInt(CounterKey, 1));
}

void ScreenshotCapture::IncrementCounter() {
    const int n = Counter();
    // The number after 999999 is 1 again.
    qm::Store().SetInt(CounterKey, n < kMaxCounter ? n + 1 : 1);
}

std::string ScreenshotCapture::FullPath(const std::string& cameraName, const std::string& resolutionName,
                                        const std::string& resolutionText) const {
    std::string name = FilePrefix;
    // Empty parts add no stray underscore: "Boss", "" and "1920x1080" at counter 7 give
    // Screenshot_Boss_1920x1080_0007.png with the default prefix.
    for (const std::string* part : {&cameraName, &resolutionName, &resolutionText})
        if (!part->empty()) name += "_" + *part;
    // Four digits are a minimum, not a limit. Sixteen bytes hold even the largest 32-bit int:
    // underscore, ten digits, ".png" and the closing zero.
    char number[16];
    std::snprintf(number, sizeof number, "_%04d.png", Counter());
    return (std::filesystem::path(folder()) / (name + number)).string();
}

bool ScreenshotCapture::Save(const ScreenPicture& picture, const std::string& path) const {
    if (picture.empty()) {
        qm::Log::Error("Could not save the screenshot " + path + ": no screenshot has been taken");
        return false;
    }
    const std::vector<uint8_t> png = qm::EncodePng(picture.width, picture.height, picture.rgb);
    // This text is logged only when encoding gave nothing, as ReplaceFile is then not called and
    // cannot give its own reason.
    std::string why = "it could not be encoded";
    std::error_code ec;
    const std::filesystem::path dir = std::filesystem::path(path).parent_path();
    // A failure here is not reported on its own; it shows up as the failed write below.
    if (!dir.empty()) std::filesystem::create_directories(dir, ec);
    if (png.empty() || !qm::ReplaceFile(path, png, &why)) {
        qm::Log::Error("Could not save the screenshot " + path + ": " + why);
        return false;
    }
    qm::Log::Info("Screenshot saved: " + path);
    return true;
}

qm::Routine ScreenshotCapture::CaptureScreenshot(std::function<void()> hide, std::function<void()> show) {
    ScreenPicture picture;
    co_await PictureShare::CaptureFrame(world(), std::move(hide), picture);
    // Runs before the empty check, so the UI comes back whether or not the screen could be read.
    if (show) show();
    if (picture.empty()) {
        qm::Log::Error("Could not take the screenshot: the screen could not be read");
        co_return;
    }
    g_last = std::move(picture);
    g_lastBy = this;
    ScreenshotTaken.Invoke();
}

// `saved` may be null; otherwise it must stay alive until the routine ends, since it is written
// after the wait.
qm::Routine ScreenshotCapture::CaptureAndSaveAll(std::string cameraName, std::vector<std::string>* saved,
                                                 std::function<void()> hide) {
    ScreenPicture picture;
    co_await PictureShare::CaptureFrame(world(), std::move(hide), picture);
    if (picture.empty()) {
        qm::Log::Error("Could not take the screenshots: the screen could not be read");
        co_return;
    }
    // The one configured screenshot: the screen at its own size.
    const std::string path =
        FullPath(cameraName, "", std::to_string(picture.width) + "x" + std::to_string(picture.height));
    // A failed save leaves the counter and the list alone, but the picture is still kept and
    // announced below.
    if (Save(picture, path)) {
        IncrementCounter();
        if (saved) saved->push_back(path);
    }
    g_last = std::move(picture);
    g_lastBy = this;
    ScreenshotTaken.Invoke();
}
