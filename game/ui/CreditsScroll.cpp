/*
 * Scales each step by the frame's delta, so speed doesn't depend on frame rate.
 */
#include "game/ui/CreditsScroll.h"

#include "engine/core/World.h"

void CreditsScroll::Update() {
    qm::Vec3 p = transform().position();
    p.y += Speed * world().clock().deltaTime;
    transform().SetPosition(p);
}
