#pragma once
// The splash screen, the first scene of the game. On the very first launch it shows
// the privacy notice (and stores at once that it was shown, so a launch closed on the
// notice does not show it again); the notice's button, or Enter, Space or the pad's
// south button, dismisses it. Then the studio's logo plays with its jingle a second in,
// and three seconds in the screen closes and the title loads.
#include "engine/core/GameObject.h"

namespace qm {
class Animator;
class TransitionManager;
} // namespace qm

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

    void CheckForPrivacy();
    void StartFromPrivacy();
    void StartTheGame();
    void PlayVantrellSound();
    void Load();

    bool started() const { return _started; }

    void Start() override;
    void Update() override;

  private:
    bool _started = false;
    bool _loading = false;
};
