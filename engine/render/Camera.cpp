/*
 * Keeps a process-wide list of enabled cameras, picks a world's main one from it, and maps points
 * between screen pixels and world units. OnEnable adds a camera to the list; OnDisable and the
 * destructor take it out, so the list holds no destroyed camera. Both mappings build the same
 * geometry and pixel-snapped view, so one undoes the other.
 */
#include "engine/render/Camera.h"

#include <algorithm>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"

namespace qm {
namespace {
uint64_t g_nextCamera = 1;
std::vector<Camera*>& Enabled() {
    static std::vector<Camera*> c;
    return c;
}
} // namespace

Camera::Camera() : creation_(g_nextCamera++) {}

Camera::~Camera() {
    Unregister();
}

Camera* Camera::Main() {
    World* w = World::CurrentOrNull();
    return w ? MainOf(*w) : nullptr;
}

Camera* Camera::MainOf(const World& world) {
    Camera* best = nullptr;
    // The list mixes worlds and follows the order of enabling, so the creation number decides: a
    // camera switched off and on again keeps its rank.
    for (Camera* c : Enabled())
        if (&c->world() == &world && !c->IsDestroyPending() && (!best || c->creation_ < best->creation_))
            best = c;
    return best;
}

ViewGeometry Camera::geometry() const {
    if (const RenderSystem* r = RenderSystem::Of(world())) return r->geometry();
    return ViewGeometry::Compute(1920, 1080, 0);
}

RenderView Camera::view() const {
    ViewGeometry g = geometry();
    return RenderView::For(transform().position().xy(), g.viewW, g.viewH);
}

Vec2 Camera::ScreenToWorld(Vec2 screen) const {
    ViewGeometry g = geometry();
    RenderView v = RenderView::For(transform().position().xy(), g.viewW, g.viewH);
    Vec2 ref = g.ScreenToReference(screen);
    // With 16 pixels a unit, reference x 256 in a 480-wide view and the camera at pixel 32 gives
    // (256 - 240 + 32) / 16 = 3 units; y is subtracted because it flips.
    return {(ref.x - v.viewW / 2 + v.cameraPxX) / kPixelsPerUnit,
            (v.viewH / 2 - ref.y + v.cameraPxY) / kPixelsPerUnit};
}

Vec2 Camera::WorldToScreen(Vec2 world) const {
    ViewGeometry g = geometry();
    RenderView v = RenderView::For(transform().position().xy(), g.viewW, g.viewH);
    Vec2 ref{world.x * kPixelsPerUnit - v.cameraPxX + v.viewW / 2,
             v.viewH / 2 - (world.y * kPixelsPerUnit - v.cameraPxY)};
    return g.ReferenceToScreen(ref);
}

void Camera::OnEnable() {
    if (registered_) return;
    Enabled().push_back(this);
    registered_ = true;
}

void Camera::OnDisable() {
    Unregister();
}

void Camera::Unregister() {
    if (!registered_) return;
    std::erase(Enabled(), this);
    registered_ = false;
}

void Camera::VisitFields(FieldVisitor& v) {
    v.Field("backgroundColor", backgroundColor);
}

} // namespace qm
