#pragma once
// The travelling merchant. In the town he keeps his place; in a level he comes
// only to a player with the coins for a potion (150) who still has something to
// raise: a second after the level starts he steps up three units to the right
// of the wizard and asks whether he wants potions. Using him (a merchant door
// on his stand) leads to his wagon. He never comes in a speed run. His words
// stand in a speech bubble that fades in while the wizard is at his stand.
#include <string>

#include "engine/core/GameObject.h"

namespace qm {
class Collider2D;
}
class SpeechBubble;

class MerchantController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MerchantController)
    static constexpr int CoinsToCome = 150;
    static constexpr double StepUpDelay = 1;
    static constexpr float StepUpDistance = 3;
    static constexpr const char* Greeting = "Want to buy some potions?";
    static constexpr float BubbleFade = 0.3f; // seconds of each fade of his bubble

    // His bubble, with what he says; the stand he shows (his picture, his door, his words).
    qm::Ref<SpeechBubble> MerchantText;
    qm::Ref<qm::GameObject> Stand;
    // What he says where he keeps his place (an underscore for a space, as in the maps'
    // properties); in a level he always greets with Greeting.
    std::string Text;

    void Awake() override;
    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;
    void ShowMerchant();
    void ShowBubble();
    void HideBubble();
    bool shown() const;

  private:
    void StepUp();
    void Hide();
};

// Round the merchant's stand: the wizard coming near and leaving fades the
// merchant's bubble in and out.
class MerchantStand : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MerchantStand)
    qm::Ref<MerchantController> Merchant;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerExit(qm::Collider2D* other) override;
};
