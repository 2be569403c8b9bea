/*
 * Keeps the registry of enabled renderers and does the pixel arithmetic that places the world in
 * the view. OnEnable and OnDisable maintain the registry, which RenderSystem filters by world and
 * sorts. ToPixel and worldBounds round the camera alike, so culling agrees with drawing.
 */
#include "engine/render/Renderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/SortingLayers.h"
#include "engine/render/Sprite.h"

namespace qm {
namespace {
uint64_t g_nextRenderer = 1;
std::vector<Renderer*>& Registry() {
    static std::vector<Renderer*> r;
    return r;
}
} // namespace

// 2.5 pixels become 3 and -2.5 become -2. A bare cast would round toward zero and shift the
// rounding at the origin.
int ToWholePixels(float units) {
    return static_cast<int>(std::floor(units * kPixelsPerUnit + 0.5f));
}

RenderView RenderView::For(Vec2 cameraPosition, int viewW, int viewH) {
    RenderView v;
    v.cameraPosition = cameraPosition;
    v.cameraPxX = ToWholePixels(cameraPosition.x);
    v.cameraPxY = ToWholePixels(cameraPosition.y);
    v.viewW = viewW;
    v.viewH = viewH;
    return v;
}

SDL_Point RenderView::ToPixel(Vec2 world, Vec2 parallax) const {
    int camX = parallax.x == 1.f ? cameraPxX : ToWholePixels(cameraPosition.x * parallax.x);
    int camY = parallax.y == 1.f ? cameraPxY : ToWholePixels(cameraPosition.y * parallax.y);
    // In a 480-wide view with the camera at pixel 100, a point at 130 lands on 130 - 100 + 240 =
    // 270. y is subtracted because the world's y points up.
    return {ToWholePixels(world.x) - camX + viewW / 2, viewH / 2 - (ToWholePixels(world.y) - camY)};
}

WorldBounds RenderView::worldBounds(Vec2 parallax) const {
    float camX =
        (parallax.x == 1.f ? cameraPxX : ToWholePixels(cameraPosition.x * parallax.x)) / kPixelsPerUnit;
    float camY =
        (parallax.y == 1.f ? cameraPxY : ToWholePixels(cameraPosition.y * parallax.y)) / kPixelsPerUnit;
    float left = camX - (viewW / 2) / kPixelsPerUnit;
    float top = camY + (viewH / 2) / kPixelsPerUnit;
    return {{left, top - viewH / kPixelsPerUnit}, {left + viewW / kPixelsPerUnit, top}};
}

Renderer::Renderer() : creation_(g_nextRenderer++) {}

Renderer::~Renderer() {
    Unregister();
}

int Renderer::sortingLayerIndex() const {
    // The index is looked up again when the layer's name or the generation of SortingLayers has
    // changed.
    if (cachedGeneration_ != SortingLayers::generation() || cachedLayer_ != sortingLayer) {
        cachedIndex_ = SortingLayers::IndexOf(sortingLayer);
        cachedLayer_ = sortingLayer;
        cachedGeneration_ = SortingLayers::generation();
    }
    return cachedIndex_;
}

void Renderer::OnEnable() {
    if (registered_) return;
    Registry().push_back(this);
    registered_ = true;
}

void Renderer::OnDisable() {
    visible_ = false;
    Unregister();
}

// Also called by the destructor, so no dead pointer stays in the registry when OnDisable did not
// run.
void Renderer::Unregister() {
    if (!registered_) return;
    std::erase(Registry(), this);
    registered_ = false;
}

const std::vector<Renderer*>& Renderer::Enabled() {
    return Registry();
}

void Renderer::VisitFields(FieldVisitor& v) {
    v.Field("sortingLayer", sortingLayer);
    v.Field("sortingOrder", sortingOrder);
    v.Field("color", color);
}

} // namespace qm
