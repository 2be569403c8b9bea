#pragma once
// The developer's screenshot tool, a component any developer panel uses: it takes a picture of the
// screen as the next frame is drawn (hiding what it is told to first), keeps it or saves it, and names
// saved pictures by its file settings and a counter kept in the store, so that the numbers go on after
// a restart and no earlier picture is written over.
//
// Every picture taken is announced on ScreenshotTaken (argument-less, as the game's events are): its
// listeners read the component that took it and the picture from LastTakenBy() and LastTaken().
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "game/ui/PictureShare.h"

class ScreenshotCapture : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ScreenshotCapture)
    // The number the next saved picture gets, in the store.
    static constexpr const char* CounterKey = "ScreenshotCounter2.0.3";
    static constexpr int kMaxCounter = 999999;
    // The folder the game was told to keep screenshots in (the data folder's "screenshots"); empty: that
    // folder under the default data folder.
    static inline std::string DefaultFolder;

    // File settings: the folder (empty: DefaultFolder) and how a file's name begins.
    std::string Folder;
    std::string FilePrefix = "Screenshot";

    static qm::Event ScreenshotTaken;
    static ScreenshotCapture* LastTakenBy();
    static const ScreenPicture& LastTaken();

    // One picture of the next frame drawn, kept, not saved; `hide` runs before that frame and `show`
    // once it is read. A screen that cannot be read logs one error line; `show` runs all the same.
    qm::Routine CaptureScreenshot(std::function<void()> hide = {}, std::function<void()> show = {});
    // Every configured screenshot (this game has one: the screen at its own size), taken after `hide`
    // and saved under the next numbers with `cameraName` in the name; the files written go to `saved`.
    // Showing again is the caller's: nothing saved (an error line said why) means at once.
    qm::Routine CaptureAndSaveAll(std::string cameraName, std::vector<std::string>* saved,
                                  std::function<void()> hide = {});

    // The full path of the next file: the folder, then the prefix, the camera name, the resolution's
    // name and its text where given, and the counter, joined by "_", with ".png".
    std::string FullPath(const std::string& cameraName, const std::string& resolutionName,
                         const std::string& resolutionText) const;
    // Writes the picture as PNG to `path` (whole, replacing a file there); the picture is kept. False,
    // after one error line naming the file, when it cannot be written.
    bool Save(const ScreenPicture& picture, const std::string& path) const;
    static int Counter();
    static void IncrementCounter();

    std::string folder() const;
};
