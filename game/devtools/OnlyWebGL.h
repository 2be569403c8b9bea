#pragma once
// Marks an object that only the web build shows: everywhere else it switches itself off
// as it is made.
#include "engine/core/GameObject.h"

class OnlyWebGL : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(OnlyWebGL)
    void Awake() override { gameObject()->SetActive(false); }
};
