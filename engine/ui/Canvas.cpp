/*
 * Turns a tree of game objects into a flat list of UI elements and draws them through a render
 * overlay. Enabling registers the canvas with the UI system and sets up the overlay; LateUpdate
 * checks it again, as the renderer or sortingOrder may have changed since. The overlay's callback
 * collects the elements afresh whenever it is called, so layout, alpha and active state are those
 * at drawing time and no element list is kept between frames.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Draw2DPainter.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UISystem.h"

namespace qm {

float Canvas::NarrowScreenScale(float screenWidth, float referenceWidth) {
    // A screen 1280 pixels wide against a reference of 1920 gives about 0.67, while 2560 against
    // 1920 gives 1.
    if (screenWidth <= 0 || referenceWidth <= 0 || screenWidth >= referenceWidth) return 1;
    return screenWidth / referenceWidth;
}

void Canvas::FitToScreen() {
    scaleFactor = NarrowScreenScale(screenSize().x, referenceResolution.x);
}

Vec2 Canvas::screenSize() const {
    return UISystem::Of(world()).screenSize();
}

SDL_FRect Canvas::ScreenRect() const {
    Vec2 s = screenSize();
    return {0, 0, s.x, s.y};
}

UIPlacement Canvas::RootPlacement() const {
    UIPlacement p;
    Vec2 s = screenSize();
    p.box = {{0, 0}, s};
    p.canvasHeight = s.y;
    p.scaleFactor = scaleFactor;
    return p;
}

void Canvas::CollectElements(std::vector<UIElement>& out) const {
    GameObject* go = gameObject();
    if (!go || !go->activeInHierarchy()) return;
    UIElement root;
    root.gameObject = go;
    root.placement = RootPlacement();
    root.rect = root.placement.ScreenRect();
    // Collecting starts here, so the root needs the groups of all its ancestors; below it, Collect
    // adds only each object's own groups to the inherited state.
    CanvasGroupState g = GroupStateOf(*go);
    root.alpha = g.alpha;
    root.interactable = g.interactable;
    root.blocksRaycasts = g.blocksRaycasts;
    out.push_back(root);
    for (Transform* c : go->transform().children())
        Collect(c->gameObject(), root, out);
}

void Canvas::Collect(GameObject* go, const UIElement& parent, std::vector<UIElement>& out) const {
    // activeSelf is enough here: the root was checked through the hierarchy, and an inactive
    // parent ends the descent before its children are reached.
    if (!go->activeSelf() || go->IsDestroyPending()) return;
    if (go->GetComponent<Canvas>()) return; // a tree of its own
    UIElement e;
    e.gameObject = go;
    e.depth = parent.depth + 1;
    if (const UIRect* r = go->GetComponent<UIRect>()) {
        Vec3 s = go->transform().localScale();
        e.placement = parent.placement.Child(r->anchoring(), {s.x, s.y});
    } else {
        // An object without a UIRect passes its parent's placement on unchanged, and its own local
        // scale is ignored.
        e.placement = parent.placement;
    }
    e.rect = e.placement.ScreenRect();
    // Alphas multiply on the way down: a group of 0.5 under a parent state of 0.5 gives 0.25.
    CanvasGroupState g = ApplyGroups(*go, {parent.alpha, parent.interactable, parent.blocksRaycasts});
    e.alpha = g.alpha;
    e.interactable = g.interactable;
    e.blocksRaycasts = g.blocksRaycasts;
    out.push_back(e);
    // The local copy, not out.back(): out grows while the children are collected.
    for (Transform* c : go->transform().children())
        Collect(c->gameObject(), e, out);
}

void Canvas::DrawTo(UIPainter& painter) const {
    std::vector<UIElement> elements;
    CollectElements(elements);
    for (const UIElement& e : elements)
        for (auto& c : e.gameObject->components()) {
            if (c->IsDestroyPending() || !c->enabled()) continue;
            if (auto* g = dynamic_cast<const UIGraphic*>(c.get())) g->Draw(painter, e);
        }
}

void Canvas::Awake() {
    UISystem::Of(world());
}

void Canvas::OnEnable() {
    UISystem::Of(world()).Register(this);
    SyncOverlay();
}

void Canvas::OnDisable() {
    if (UISystem* ui = UISystem::Find(world())) ui->Unregister(this);
    DropOverlay();
}

void Canvas::Update() {
    if (UISystem* ui = UISystem::Find(world())) ui->FrameStep();
}

void Canvas::LateUpdate() {
    SyncOverlay();
}

void Canvas::SyncOverlay() {
    RenderSystem* render = RenderSystem::Of(world());
    if (render != overlayRender_) DropOverlay(); // the renderer came or went
    if (!render) return;
    if (overlayId_) {
        if (overlaySortingOrder_ == sortingOrder) return;
        DropOverlay();
        // Now last among the canvases of its new order, for drawing and raycasts alike.
        UISystem::Of(world()).Register(this);
    }
    overlayRender_ = render;
    overlaySortingOrder_ = sortingOrder;
    // The callback holds a Ref instead of this, so a call made after the canvas is gone draws
    // nothing.
    Ref<Canvas> self(this);
    overlayId_ = render->AddOverlay(sortingOrder, [self](Draw2D& d) {
        if (const Canvas* c = self.get()) {
            Draw2DPainter painter(d);
            c->DrawTo(painter);
        }
    });
}

void Canvas::DropOverlay() {
    // The renderer may be gone already when the world is torn down: only a live one is told.
    if (overlayId_ && overlayRender_ && RenderSystem::Of(world()) == overlayRender_)
        overlayRender_->RemoveOverlay(overlayId_);
    // Cleared even when there was nothing to remove, so that the next SyncOverlay adds a new
    // overlay if there is a renderer.
    overlayId_ = 0;
    overlayRender_ = nullptr;
}

void Canvas::VisitFields(FieldVisitor& v) {
    v.Field("referenceResolution", referenceResolution);
    v.Field("scaleFactor", scaleFactor);
    v.Field("sortingOrder", sortingOrder);
}

} // namespace qm
