#include "game/camera/CameraController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/RenderSystem.h"
#include "game/player/WizardController.h"

qm::Ref<CameraController> CameraController::Instance;

void CameraController::VisitFields(qm::FieldVisitor& v) {
    v.Field("FollowOffset", FollowOffset);
    v.Field("FollowSharpness", FollowSharpness);
}

void CameraController::Start() {
    if (qm::GameObject* ground = world().Find("Ground"))
        if (auto* tiles = ground->GetComponent<qm::TilemapCollider2D>()) {
            qm::Bounds2D b = tiles->bounds();
            _boundsMin = b.min;
            _boundsMax = b.max;
            _hasBounds = b.max.x > b.min.x;
        }
}

qm::Vec2 CameraController::Clamp(qm::Vec2 c) const {
    if (!_hasBounds) return c;
    qm::RenderSystem* r = qm::RenderSystem::Of(world());
    qm::Vec2 half = (r ? r->viewWorldSize() : qm::Vec2{30, 16.875f}) * 0.5f;
    if (_boundsMax.x - _boundsMin.x > 2 * half.x)
        c.x = std::clamp(c.x, _boundsMin.x + half.x, _boundsMax.x - half.x);
    c.y = std::max(c.y, _boundsMin.y + half.y);
    return c;
}

void CameraController::LateUpdate() {
    if (!WizardController::Instance) return;
    qm::Vec2 target = Clamp(WizardController::Position() + FollowOffset);
    qm::Vec3 p = transform().position();
    if (!_snapped) {
        _snapped = true;
        transform().SetPosition({target.x, target.y, p.z});
        return;
    }
    float dt = world().clock().unscaledDeltaTime;
    float k = 1.f - std::exp(-FollowSharpness * dt);
    transform().SetPosition({p.x + (target.x - p.x) * k, p.y + (target.y - p.y) * k, p.z});
}

void CameraController::Shake(int preset) {
    (void)preset;
    ++_shakes;
}

void CameraController::ExitTransitionAndLoadLevel(Levels level) {
    if (WizardController* w = WizardController::Instance.get()) w->BlockWizard = true;
    world().LoadScene(NameOfLevel(level));
}
