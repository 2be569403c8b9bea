#pragma once
// The splash screen, the first scene of the game. On the very first launch it shows
// the privacy notice (and stores at once that it was shown, so a launch closed on the
// notice does not show it again). The notice offers "Send anonymous play statistics",
// off until the player turns it on, and its OK button; the arrow keys and the pad walk
// the two with the gold frame, Enter, Space or the pad's south button press the framed
// one (the pad's start button is OK wherever the frame is), and a pointer presses either.
// OK dismisses the notice. Then the studio's logo plays with its jingle a second in,
// and three seconds in the screen closes and the title loads.
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {
class Animator;
class TransitionManager;
class UIToggle;
} // namespace qm
class GamepadUiButton;

class SplashScreenHandler : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(SplashScreenHandler)
    static constexpr const char* PRIVACY_KEY = "PRIVACY_KEY";
    static constexpr double NoticeDelay = 0.5; // from the notice's button to the logo
    static constexpr double JingleTime = 1;    // from the logo's start
    static constexpr double LoadTime = 3;      // from the logo's start to the closing transition

    // The scene's camera transitions (the main camera's when not set).
    qm::Ref<qm::TransitionManager> Transitions;
    // The logo; its trigger "Play" starts the animation.
    qm::Ref<qm::Animator> SplashAnimator;
    qm::Ref<qm::GameObject> PrivacyPopup;
    // The notice's items: the play statistics' row (its toggle beside it) and OK, chosen at first.
    std::vector<qm::Ref<GamepadUiButton>> NoticeItems;
    qm::Ref<GamepadUiButton> OkItem;
    qm::Ref<qm::UIToggle> SendStatisticsToggle;

    void CheckForPrivacy();
    void StartFromPrivacy();
    void StartTheGame();
    void PlayVantrellSound();
    void Load();

    bool started() const { return _started; }
    GamepadUiButton* noticeSelection() const;
    void SelectNoticeItem(GamepadUiButton* item);

    void Start() override;
    void Update() override;

  private:
    qm::Ref<GamepadUiButton> _selection;
    bool _started = false;
    bool _loading = false;
};
