#pragma once
// Flashes its object's sprite white for a moment: a child "DamageFlasher" that
// draws the current frame as a white silhouette just above the sprite. Used by
// the wizard, enemies, bosses, chests and blocks.
#include "engine/core/GameObject.h"

namespace qm {
class SpriteRenderer;
}

class DamageShower : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(DamageShower)
    static constexpr double kFlashTime = 0.05;

    void Flash() { StartRoutine(DoFlash()); }
    qm::Routine DoFlash();
    bool flashing() const;

    void Start() override;

  private:
    void SetUp();
    qm::SpriteRenderer* _spriteRenderer = nullptr;
    qm::SpriteRenderer* _parentSpriteRenderer = nullptr;
    qm::Ref<qm::GameObject> _flashObject;
};
