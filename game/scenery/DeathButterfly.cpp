/*
 * Chains flights without end: Start records the origin, and each flight's completion callback
 * calls MoveToRandomPoint to begin the next. Targets are drawn around that fixed origin rather
 * than the current position, so the flights cannot add up to a drift away from it.
 */
#include "game/scenery/DeathButterfly.h"

#include <array>
#include <string_view>

#include "engine/core/Random.h"
#include "engine/render/SpriteRenderer.h"

namespace {
constexpr std::array<std::string_view, 4> kEaseNames{"Linear", "InQuad", "OutQuad", "InOutQuad"};
}

void DeathButterfly::VisitFields(qm::FieldVisitor& v) {
    v.Field("Ease", Ease, kEaseNames);
    v.Field("TimeBetweenPoints", TimeBetweenPoints);
}

void DeathButterfly::Start() {
    if (!SpriteRenderer) SpriteRenderer = gameObject()->GetComponent<qm::SpriteRenderer>();
    _startPos = transform().position();
    MoveToRandomPoint();
}

void DeathButterfly::MoveToRandomPoint() {
    float rx = qm::Random::Range(-kRange, kRange);
    float ry = qm::Random::Range(-kRange, kRange);
    _target = _startPos + qm::Vec3{rx, ry, 0};
    qm::Vec3 here = transform().position();
    float distance = (_target.xy() - here.xy()).Length();
    // Duration grows with distance, which keeps the average speed constant: 1.5 units at
    // TimeBetweenPoints 2 take 3 seconds.
    qm::Tween::Move(transform(), _target, distance * TimeBetweenPoints).SetEase(Ease).OnComplete([this] {
        MoveToRandomPoint();
    });
    // The drawing faces left; it turns round for a flight to the right.
    if (qm::SpriteRenderer* s = SpriteRenderer.get()) s->flipX = _target.x > here.x;
}
