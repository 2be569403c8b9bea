#include "game/player/GamepadUiButton.h"

#include <cmath>

#include "engine/core/World.h"

namespace {
constexpr float kPunch = 0.07f;
constexpr double kPeriod = 0.75;
} // namespace

void GamepadUiButton::Select() {
    if (_startingScale == qm::Vec3{0, 0, 0}) _startingScale = transform().localScale();
    _selected = true;
    _selectedAt = world().clock().unscaledTime;
}

void GamepadUiButton::Deselect() {
    if (_startingScale == qm::Vec3{0, 0, 0}) _startingScale = transform().localScale();
    _selected = false;
    transform().SetLocalScale(_startingScale);
}

void GamepadUiButton::Update() {
    if (!_selected) return;
    // A punch without vibrato or elasticity: out and back once per period, for ever.
    double t = std::fmod(world().clock().unscaledTime - _selectedAt, kPeriod) / kPeriod;
    float k = kPunch * static_cast<float>(std::sin(t * 3.14159265358979));
    transform().SetLocalScale({_startingScale.x + k, _startingScale.y + k, _startingScale.z});
}
