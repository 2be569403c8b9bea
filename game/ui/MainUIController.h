#pragma once
// The in-game UI of a scene. Every scene begins unpaused when its UI starts; the
// UI hides during a level change and shows again at the end of the enter
// transition. The pause menu, dialogs and banners build on this.
#include "engine/core/GameObject.h"

namespace qm {
class CanvasGroup;
}

class MainUIController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MainUIController)
    static qm::Ref<MainUIController> Instance;
    qm::Ref<qm::CanvasGroup> CanvasGroup;

    void TogglePause();
    void ShowUI();
    void HideUI();
    void FlashDamage() {}

    void Awake() override;
    void Start() override;
};
