/*
 * Start chooses the sheet once, from the active scene's name, and LateUpdate swaps the shown frame
 * against it on every call.
 */
#include "game/scenery/WorldDress.h"

#include "engine/core/World.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/MovingPlatform.h"
#include "game/player/WizardAnimatorController.h"

void WorldDress::Start() {
    _renderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    const int w = MovingPlatform::WorldOfScene(world().activeSceneName());
    // World numbers count from one, so world 2 reads Sheets[1].
    if (w > 0 && !Sheets[static_cast<size_t>(w - 1)].empty())
        _sheet = &qm::Resources::LoadSpriteSheet(Sheets[static_cast<size_t>(w - 1)]);
}

void WorldDress::LateUpdate() {
    SwapToSameNamedFrame(_renderer, _sheet);
}
