/*
 * Shows a hit by laying a second sprite over the object's own for kFlashTime. SetUp builds that
 * overlay once and leaves it inactive; DoFlash copies the current frame onto it, switches it on,
 * waits and switches it off.
 */
#include "game/enemies/DamageShower.h"

#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/scenery/MaterialsRepo.h"

void DamageShower::Start() {
    SetUp();
}

void DamageShower::SetUp() {
    // Start and DoFlash both come here, so whichever runs first builds the child and later calls
    // change nothing.
    if (_flashObject) return;
    _parentSpriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    qm::GameObject* flash = world().CreateObject("DamageFlasher", &transform());
    flash->transform().SetLocalPosition({0, 0, 0});
    flash->transform().SetLocalRotation(0);
    _spriteRenderer = flash->AddComponent<qm::SpriteRenderer>();
    if (_parentSpriteRenderer) {
        _spriteRenderer->sortingLayer = _parentSpriteRenderer->sortingLayer;
        // One above the parent: a sprite at order 5 gets its flash at 6.
        _spriteRenderer->sortingOrder = _parentSpriteRenderer->sortingOrder + 1;
    }
    const MaterialsRepo* repo = MaterialsRepo::Instance.get();
    _spriteRenderer->material = repo ? repo->DamageFlashMaterial : qm::SpriteMaterial::Flash;
    flash->SetActive(false);
    _flashObject = flash;
}

bool DamageShower::flashing() const {
    return _flashObject && _flashObject->activeSelf();
}

qm::Routine DamageShower::DoFlash() {
    SetUp();
    if (_spriteRenderer && _parentSpriteRenderer) {
        _spriteRenderer->SetSprite(_parentSpriteRenderer->sprite());
        _spriteRenderer->flipX = _parentSpriteRenderer->flipX;
    }
    if (_flashObject) _flashObject->SetActive(true);
    co_await qm::Wait(kFlashTime);
    // Tested again because the child may have gone during the wait.
    if (_flashObject) _flashObject->SetActive(false);
}
