#pragma once
// The highlight of the menu button chosen with a gamepad: a gentle endless
// punch of its scale while selected, its own scale when not.
#include "engine/core/GameObject.h"

class GamepadUiButton : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(GamepadUiButton)
    qm::Vec3 _startingScale{0, 0, 0};

    void Select();
    void Deselect();
    bool selected() const { return _selected; }

    void Awake() override { _startingScale = transform().localScale(); }

  private:
    bool _selected = false;
};
