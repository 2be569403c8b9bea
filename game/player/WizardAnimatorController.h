#pragma once
// The wizard's sprite-sheet animator: shows the frame of the current motion
// (idle, walk, jump, fall) from the costume sheet, the attack sheet for a short
// time after a shot, and knows where the staff tip is in the frame shown.
#include <string>

#include "engine/core/GameObject.h"

namespace qm {
class SpriteRenderer;
struct Sprite;
class SpriteSheet;
} // namespace qm

class WizardAnimatorController : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WizardAnimatorController)

    std::string LoadedSpriteSheetName;
    const qm::SpriteSheet* spriteSheet = nullptr;
    const qm::SpriteSheet* attackSpriteSheet = nullptr;
    qm::SpriteRenderer* spriteRenderer = nullptr;

    // The costume sheet name ("wizard1" for the first costume).
    std::string SpriteSheetName() const { return "wizard1"; }
    void LoadSpriteSheet();
    qm::Vec3 GetStaffEndPosition() const;
    int GetIndexOfWizard() const;
    const qm::Sprite* GetTheSprite() const;

    // Motion parameters, set by the wizard controller every frame.
    void SetFloat(const std::string& name, float v);
    void SetBool(const std::string& name, bool v);
    // The number of the base frame now shown ("1", "2", … in the sheets).
    int frameNumber() const { return _frame; }
    bool attacking() const;

    void Start() override;
    void LateUpdate() override;
    void OnDestroy() override;

  private:
    void ChooseFrame();
    double _lastAttackTime = -1000;
    float _speed = 0;
    bool _jump = false;
    int _frame = 1;
    int _clip = -1;
    double _clipStart = 0;
    uint64_t _shootListener = 0;
};
