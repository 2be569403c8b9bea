#pragma once
// The developer's screenshot panel: its Screenshot button takes a picture of the game without any UI
// (this panel and the level's UI are hidden for the frame it is drawn in) and keeps it; Save writes the
// kept picture under the next number of the screenshot tool's counter, which the store keeps; Cancel
// closes the panel and lets the picture go. A picture that cannot be taken or saved logs one error
// line, and the UI is back at once.
#include "engine/core/GameObject.h"
#include "game/ui/PictureShare.h"

namespace qm {
class UIButton;
class CanvasGroup;
} // namespace qm
class ScreenshotCapture;

class SaveScreenshotPanelScript : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SaveScreenshotPanelScript)

    qm::Ref<ScreenshotCapture> screenshotScript;
    qm::Ref<qm::UIButton> screenshotButton, saveButton, cancelButton;
    // What holds the panel (faded out with the level's UI while a picture is taken).
    qm::Ref<qm::CanvasGroup> PanelGroup;
    // The last picture taken; empty before one (and after Cancel).
    ScreenPicture screenshot;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    void TakeScreenshot();
    void SaveScreenshot();
    void Cancel();
    // The screenshot tool announced a picture: this panel's own is kept.
    void ScreenshotTaken();

    // The file the last save wrote, empty before one.
    const std::string& lastSaved() const { return _lastSaved; }

  private:
    qm::Event::Id _listening = 0;
    std::string _lastSaved;
    bool _taking = false;
};
