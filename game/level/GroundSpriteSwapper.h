#pragma once
// An aid for building levels by hand: a ground piece that steps through its
// pictures and joins the "Ground" object when told to. It does nothing in play:
// before its first frame it switches itself off.
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace qm {
class SpriteRenderer;
}

class GroundSpriteSwapper : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(GroundSpriteSwapper)
    bool switchSprite = false;
    bool group = false;
    qm::Ref<qm::GameObject> parent;
    std::vector<qm::Sprite> groundSprites;
    int spriteSelected = 0;
    qm::SpriteRenderer* spriteRenderer = nullptr;

    void Start() override;
    // The editing step: join the ground when `group` is set; show the next picture
    // (from the last back to the first) when `switchSprite` is set.
    void Update() override;
    void VisitFields(qm::FieldVisitor& v) override;
};
