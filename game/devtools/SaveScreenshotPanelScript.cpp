/*
 * Ties three buttons to taking, saving and dropping one picture held in memory. TakeScreenshot
 * starts the tool's capture routine and passes it callbacks that hide and show the UI; the picture
 * itself arrives through the ScreenshotTaken event, so the panel must be enabled to receive it.
 * SaveScreenshot writes the held picture and keeps it, so saving twice gives two numbered files.
 */
#include "game/devtools/SaveScreenshotPanelScript.h"

#include "engine/core/Log.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UIButton.h"
#include "game/devtools/ScreenshotCapture.h"
#include "game/ui/MainUIController.h"
#include "game/ui/MenuItem.h"

void SaveScreenshotPanelScript::Awake() {
    // Each button works by pointer, and by the keys and the pad where it is a menu item.
    auto bind = [this](qm::UIButton* b, void (SaveScreenshotPanelScript::*run)()) {
        if (!b) return;
        b->onClick.Add(this, [this, run] { (this->*run)(); });
        if (MenuItem* m = b->gameObject()->GetComponent<MenuItem>())
            m->Press = [this, run] { (this->*run)(); };
    };
    bind(screenshotButton.get(), &SaveScreenshotPanelScript::TakeScreenshot);
    bind(saveButton.get(), &SaveScreenshotPanelScript::SaveScreenshot);
    bind(cancelButton.get(), &SaveScreenshotPanelScript::Cancel);
}

void SaveScreenshotPanelScript::OnEnable() {
    _listening = ScreenshotCapture::ScreenshotTaken.Add(this, [this] { ScreenshotTaken(); });
}

void SaveScreenshotPanelScript::OnDisable() {
    ScreenshotCapture::ScreenshotTaken.Remove(_listening);
    _listening = 0;
}

void SaveScreenshotPanelScript::ScreenshotTaken() {
    // The event has no argument and fires for every tool's pictures, so the taker is compared
    // before the picture is copied.
    if (ScreenshotCapture::LastTakenBy() == screenshotScript.get())
        screenshot = ScreenshotCapture::LastTaken();
}

void SaveScreenshotPanelScript::TakeScreenshot() {
    ScreenshotCapture* tool = screenshotScript.get();
    // One capture at a time: the flag falls in the show callback, which the tool also runs when
    // the capture fails.
    if (!tool || _taking) return;
    // The panel and the level's UI keep out of the picture, for the one frame it is drawn in.
    PictureShot panel = PictureShare::FadingGroup("", PanelGroup);
    PictureShot level =
        PictureShare::FadingGroup("", MainUIController::Instance ? MainUIController::Instance->CanvasGroup
                                                                 : qm::Ref<qm::CanvasGroup>());
    _taking = true;
    StartRoutine(tool->CaptureScreenshot(
        [panel, level] {
            panel.hide();
            level.hide();
        },
        [this, panel, level] {
            level.show();
            panel.show();
            _taking = false;
        }));
}

void SaveScreenshotPanelScript::SaveScreenshot() {
    ScreenshotCapture* tool = screenshotScript.get();
    if (!tool) return;
    if (screenshot.empty()) {
        qm::Log::Error("No screenshot to save: take one first");
        return;
    }
    const std::string path = tool->FullPath("", "", "");
    if (!tool->Save(screenshot, path)) return;
    // Advances only after a successful write, so a failed save leaves its number free: at counter
    // 7 the file ends in _0007.png and the next save gets 8.
    ScreenshotCapture::IncrementCounter();
    _lastSaved = path;
}

void SaveScreenshotPanelScript::Cancel() {
    // Without this, a reopened panel could still save the old picture.
    screenshot = {};
    gameObject()->SetActive(false);
}
