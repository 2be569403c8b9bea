#pragma once
// The wizard's life. For now it holds the live flag and health that the
// controller and the state dump read; hits, death and respawn build on it.
#include "engine/core/GameObject.h"

class WizardLife : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardLife)
    static qm::Ref<WizardLife> Instance;
    bool Dead = false;
    int Health = 3;

    void Awake() override { Instance = this; }
};
