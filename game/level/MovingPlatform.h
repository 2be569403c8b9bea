#pragma once
// One moving platform: it shows the picture of the world it is in (W01..W04 by
// the scene's name; other scenes keep the template's), and carries the wizard
// standing on its top: while he is in the trigger over the board and the board
// holds him up he is its child, so he moves with the platform. The board is
// one-way (see Collider2D::SetOneWay): a wizard beside it, under it, or resting on
// a ledge's lip with a corner over it is neither lifted nor dragged, it passes by;
// one who lands on it, even on its edge, or walks onto it stands and rides.
#include <optional>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/render/Sprite.h"

namespace qm {
class SpriteRenderer;
}

class MovingPlatform : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(MovingPlatform)
    std::optional<qm::Sprite> W01, W02, W03, W04;
    qm::SpriteRenderer* SpriteRenderer = nullptr;

    // Which world's picture a scene shows: 1 to 4, or 0 for the template's own. The
    // lower-cased name is tested for "w01" to "w04" in turn, so a later match wins.
    static int WorldOfScene(std::string_view sceneName);

    void Start() override;
    void OnTriggerEnter(qm::Collider2D* other) override;
    void OnTriggerStay(qm::Collider2D* other) override { OnTriggerEnter(other); }
    void OnTriggerExit(qm::Collider2D* other) override;
    // The board the wizard stands on (the platform's own solid collider).
    qm::Collider2D* board() const;
    // A platform switched off lets go of its rider first, so the wizard stays on.
    void OnDisable() override { LetGo(); }

  private:
    void LetGo();
};
