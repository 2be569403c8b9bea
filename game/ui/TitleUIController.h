#pragma once
// The title: the intro's song with thunder and rain, the game's title sound a second
// in, and after four seconds, or at once on the player's press (any key, button, click
// or touch), the screen closes on the way to where the player left off: the intro for
// a new game, else the room of the world last left, or the town. A press and the
// four-second call lead to one load only.
#include "engine/core/GameObject.h"

namespace qm {
class TransitionManager;
class UIText;
} // namespace qm

class TitleUIController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(TitleUIController)
    static constexpr double AutoStartTime = 4;
    static constexpr double TitleSoundTime = 1;

    // The scene's camera transitions (the main camera's when not set).
    qm::Ref<qm::TransitionManager> Transitions;
    // "Press any key", in the words of the device the player used last, blinking.
    qm::Ref<qm::UIText> PromptText;

    void GameButton();
    void PlayQMSound();
    // The prompt's words for the device in use.
    static const char* PromptFor(bool touch, bool gamepad);
    bool startedLoad() const { return _startedLoad; }

    void Start() override;
    void Update() override;

  private:
    bool _startedLoad = false;
};
