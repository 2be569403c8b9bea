#pragma once
// The bearded lady of the circus: she stands her ground and, once the wizard has
// come near (or hurt her), spits hair balls at him, three in a volley, a volley
// every three seconds for as long as she lives. She never moves, so she needs no
// pause freeze and no distance rating.
#include <cstdint>

#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "game/enemies/EnemyController.h"

namespace qm {
class Animator;
}

class BeardWomanController : public EnemyController {
  public:
    QM_BEHAVIOUR(BeardWomanController)
    uint32_t groundLayers = 0;
    float attackRange = 8;
    bool attacking = false;
    qm::Prefab hairBallPrefab;
    qm::Ref<qm::GameObject> spitPoint; // where the balls leave her mouth
    bool m_facingRight = false;        // drawn facing left
    float m_horizontal = -1;
    qm::Ref<qm::GameObject> m_player;
    qm::Animator* anim = nullptr;

    // One volley: three balls the way she faces as it begins.
    qm::Routine Attack();

    void Start() override;
    void FixedUpdate() override;
    void VisitFields(qm::FieldVisitor& v) override;

    // The waits after the first, second and third ball of a volley.
    static constexpr double kVolleyWaits[3] = {0.5, 0.5, 2};
};
