#pragma once
// The travelling merchant. In the town he keeps his place; in a level he comes
// only to a player with the coins for a potion (150) who still has something to
// raise: a second after the level starts he steps up three units to the right
// of the wizard and asks whether he wants potions. Using him (a merchant door
// on his stand) leads to his wagon. He never comes in a speed run.
#include <string>

#include "engine/core/GameObject.h"

class WorldLabel;

class MerchantController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MerchantController)
    static constexpr int CoinsToCome = 150;
    static constexpr double StepUpDelay = 1;
    static constexpr float StepUpDistance = 3;
    static constexpr const char* Greeting = "Want to buy some potions?";

    // What he says; the stand he shows (his picture, his door, his words).
    qm::Ref<WorldLabel> MerchantText;
    qm::Ref<qm::GameObject> Stand;

    void Start() override;
    void ShowMerchant();
    bool shown() const;

  private:
    void StepUp();
    void Hide();
};
