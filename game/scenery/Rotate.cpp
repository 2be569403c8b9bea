/*
 * Start records the scale and z rotation, Update advances three angles by the frame time, and
 * Apply writes them to the transform.
 */
#include "game/scenery/Rotate.h"

#include <cmath>

#include "engine/core/World.h"

void Rotate::VisitFields(qm::FieldVisitor& v) {
    v.Field("angle", angle);
    v.Field("speed", speed);
}

void Rotate::Start() {
    _baseScale = transform().localScale();
    _angles = {0, 0, transform().localRotation()};
}

void Rotate::Update() {
    const float dt = world().clock().deltaTime;
    if (!std::isfinite(dt) || !std::isfinite(speed)) return;
    // fmod keeps the sum within one turn, so it stays precise however long the object spins.
    _angles.x = std::fmod(_angles.x + angle.x * speed * dt, 360.f);
    _angles.y = std::fmod(_angles.y + angle.y * speed * dt, 360.f);
    _angles.z = std::fmod(_angles.z + angle.z * speed * dt, 360.f);
    Apply();
}

void Rotate::Apply() {
    constexpr float kRad = 3.14159265358979f / 180.f;
    transform().SetLocalRotation(_angles.z);
    // Scaled from the recorded base so that frames don't compound; past 90 degrees the cosine
    // turns negative and mirrors the picture.
    if (angle.x != 0 || angle.y != 0)
        transform().SetLocalScale({_baseScale.x * std::cos(_angles.y * kRad),
                                   _baseScale.y * std::cos(_angles.x * kRad), _baseScale.z});
}
