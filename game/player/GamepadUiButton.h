#pragma once
// The highlight of the menu button chosen with a gamepad: a gentle endless
// punch of its scale while selected, its own scale when not.
#include "engine/core/GameObject.h"

class GamepadUiButton : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(GamepadUiButton)
    qm::Vec3 _startingScale{0, 0, 0};
    // A frame around the item, shown while it is selected, so the choice reads at a
    // glance and not only by the pulse.
    qm::Ref<qm::GameObject> Highlight;

    void Select();
    void Deselect();
    bool selected() const { return _selected; }

    // An item chosen before its page first shows keeps the scale it had when chosen, not
    // one in the middle of its pulse.
    void Awake() override {
        if (_startingScale == qm::Vec3{0, 0, 0}) _startingScale = transform().localScale();
    }

  private:
    bool _selected = false;
};
