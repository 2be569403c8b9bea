#pragma once
// The people of the town and the levels. A dialogue character turns to the
// wizard and shows its speech bubble while he stands near it; a villager picks
// a look of its own, so that no two in sight look alike; a character with a
// stretch of the player's progress is there only during it.
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"
#include "game/state/Levels.h"

namespace qm {
class SpriteRenderer;
class Collider2D;
} // namespace qm
class SpeechBubble;

// Turns a picture to the wizard ten times a second: flipped exactly when the
// wizard is not to its right (the pictures face right).
void FaceWizard(qm::SpriteRenderer* picture, const qm::Transform& of);

class DialougeNPC : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(DialougeNPC)
    static constexpr double FaceEvery = 0.1;
    static constexpr float BubbleFade = 0.25f; // seconds of each fade of the bubble
    qm::Ref<SpeechBubble> CanvasGroup;
    qm::Ref<qm::SpriteRenderer> SpriteRenderer;
    // What the bubble says (an underscore for a space, as in the maps' properties).
    std::string Text;

    void Awake() override;
    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;
    void FacePlayer();
    void ShowSpeach();
    void HideSpeach();
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerExit(qm::Collider2D* other) override;
};

class RandomNPC : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(RandomNPC)
    static constexpr double FaceEvery = 0.1;
    qm::Ref<qm::SpriteRenderer> SpriteRenderer;
    // The looks to choose from, as sprite sheet names (frame "1" of each).
    std::vector<std::string> NPCSprites;
    bool Constant = false;
    int maxNumTries = 10;
    // The look a constant character keeps (a sheet name).
    std::string Look;

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;
    void RandomSprite();
    void FacePlayer();
    const std::string& look() const { return _look; }
    int redraws() const { return _redraws; }

    // Shows a look (a sheet name) at once.
    void Show(const std::string& look);

  private:
    bool LooksLikeAnother() const;
    std::string _look;
    int _redraws = 0;
};

class ConditionalNpc : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(ConditionalNpc)
    Levels When = Levels::None;
    Levels Until = Levels::None;

    void Start() override;
    void VisitFields(qm::FieldVisitor& v) override;
};
