#pragma once
// Rolls the credits: its object rises one world unit a second of game time.
#include "engine/core/GameObject.h"

class CreditsScroll : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(CreditsScroll)
    static constexpr float Speed = 1; // world units a second

    void Update() override;
};
