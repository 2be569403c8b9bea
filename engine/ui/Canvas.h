#pragma once
// The root of a UI tree. A canvas covers the whole screen (in screen pixels); the objects under it are its
// elements, laid out by their UIRects and drawn after the world view in tree order: parents before their
// children, siblings in order, so later elements cover earlier ones. Only objects that are active in the
// hierarchy take part. Each canvas is one render overlay (RenderSystem::AddOverlay) whose order is its
// sortingOrder, so higher orders draw on top, and other overlays (screen transitions, developer panels)
// can sit between canvases by their order. Canvases of equal order stack in the order they were enabled
// (or last changed their order). A canvas made before the world has a renderer starts drawing once one
// is there; without a renderer (tests, servers) canvases still lay out and take pointers.
//
// A Canvas on an object under another canvas starts a tree of its own: the outer canvas skips that
// subtree, and the inner one covers the screen and sorts by its own sortingOrder.
#include <vector>

#include "engine/ui/UIRect.h"

namespace qm {

class RenderSystem;
class UIPainter;
class UISystem;

// One element of a canvas as it stands this frame.
struct UIElement {
    GameObject* gameObject = nullptr;
    UIPlacement placement;
    SDL_FRect rect{};           // screen pixels
    float alpha = 1;            // product of the canvas groups above (and on) the element
    bool interactable = true;   // every canvas group above allows interaction
    bool blocksRaycasts = true; // every canvas group above lets raycasts hit
    int depth = 0;              // 0 for the canvas's own object
};

class Canvas : public Behaviour {
  public:
    QM_BEHAVIOUR(Canvas)

    static constexpr float kReferenceWidth = 1920;
    static constexpr float kReferenceHeight = 1080;

    // The resolution the layouts are written for.
    Vec2 referenceResolution{kReferenceWidth, kReferenceHeight};
    // Screen pixels per reference pixel of anchored positions and size deltas (see NarrowScreenScale).
    float scaleFactor = 1;
    // Canvases with a higher order draw on top and are hit first.
    int sortingOrder = 0;

    // The scale the game uses: screenWidth / referenceWidth on screens narrower than the reference,
    // 1 otherwise (wider screens show the layouts at their own size). A non-positive width gives 1.
    static float NarrowScreenScale(float screenWidth, float referenceWidth = kReferenceWidth);
    // Sets scaleFactor to NarrowScreenScale of the current screen width.
    void FitToScreen();

    // The screen size in pixels (the UI system's), and the canvas's rectangle: the whole screen.
    Vec2 screenSize() const;
    SDL_FRect ScreenRect() const;
    UIPlacement RootPlacement() const;

    // Every element that takes part this frame (active objects), in drawing order.
    void CollectElements(std::vector<UIElement>& out) const;
    // Draws the elements' graphics in drawing order.
    void DrawTo(UIPainter& painter) const;

    // Order of enabling, for stacking canvases of equal sortingOrder.
    uint64_t enableSequence() const { return enableSequence_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void LateUpdate() override;
    void VisitFields(FieldVisitor& v) override;

  private:
    friend class UISystem;
    void Collect(GameObject* go, const UIElement& parent, std::vector<UIElement>& out) const;
    uint64_t enableSequence_ = 0;
    // Drawing: one render overlay per canvas, of order sortingOrder (made again when it changes).
    void SyncOverlay();
    void DropOverlay();
    RenderSystem* overlayRender_ = nullptr;
    uint64_t overlayId_ = 0;
    int overlaySortingOrder_ = 0;
};

} // namespace qm
