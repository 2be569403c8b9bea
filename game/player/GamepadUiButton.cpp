/*
 * Pulses the chosen menu button and returns it to its resting scale afterwards; whichever of
 * Awake, Select or Deselect runs first records that scale.
 */
#include "game/player/GamepadUiButton.h"

#include "engine/tween/Tween.h"

void GamepadUiButton::Select() {
    if (_startingScale == qm::Vec3{0, 0, 0}) _startingScale = transform().localScale();
    _selected = true;
    if (qm::GameObject* h = Highlight.get()) h->SetActive(true);
    // A gentle endless punch of the scale, without vibrato or elasticity.
    qm::Tween::PunchScale(transform(), {0.07f, 0.07f, 0}, 0.75f, 0, 0).SetLoops(-1);
}

void GamepadUiButton::Deselect() {
    if (_startingScale == qm::Vec3{0, 0, 0}) _startingScale = transform().localScale();
    _selected = false;
    if (qm::GameObject* h = Highlight.get()) h->SetActive(false);
    // Stopped first, or the endless pulse would go on changing the scale restored below.
    qm::Tween::Kill(transform());
    transform().SetLocalScale(_startingScale);
}
