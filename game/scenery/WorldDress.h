#pragma once
// Dresses an animated picture in the look of its scene's world: once the animator has
// shown a frame, the frame of the same name from the world's own sheet takes its place
// (the circus's door for the moor's). Sheets holds one sheet per world, the first for
// world one; an empty one, or a scene of no world (the hubs), keeps the animator's own
// pictures. Which world a scene is in is the moving platforms' rule.
#include <array>
#include <string>

#include "engine/core/GameObject.h"

namespace qm {
class SpriteRenderer;
class SpriteSheet;
} // namespace qm

class WorldDress : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(WorldDress)
    std::array<std::string, 4> Sheets;

    // The sheet the scene's world dresses the picture in, or null where it keeps its own.
    const qm::SpriteSheet* sheet() const { return _sheet; }

    void Start() override;
    void LateUpdate() override;

  private:
    qm::SpriteRenderer* _renderer = nullptr;
    const qm::SpriteSheet* _sheet = nullptr;
};
