#include "game/camera/CameraController.h"

#include <cmath>

#include "engine/core/World.h"
#include "game/player/WizardController.h"

qm::Ref<CameraController> CameraController::Instance;

void CameraController::VisitFields(qm::FieldVisitor& v) {
    v.Field("FollowOffset", FollowOffset);
    v.Field("FollowSharpness", FollowSharpness);
}

void CameraController::LateUpdate() {
    if (!WizardController::Instance) return;
    qm::Vec2 target = WizardController::Position() + FollowOffset;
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
