/*
 * Routes touches, the mouse's left button and typed text to the UI elements of a world. FrameStep
 * hands the current input to ProcessInput, which turns it into down, move, up and cancel events
 * for ProcessPointer. A down raycasts through the sorted canvases, and the selectable it finds is
 * kept in pointers_ and gets that pointer's later events wherever it moves. Text and keys go to
 * the field in focus_, which a press anywhere else clears.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UIGraphic.h"
#include "engine/ui/UITextField.h"

namespace qm {

UISystem& UISystem::Of(World& world) {
    if (UISystem* s = world.GetSystem<UISystem>()) return *s;
    return *world.AddSystem<UISystem>(world);
}

UISystem* UISystem::Find(const World& world) {
    return world.GetSystem<UISystem>();
}

// An explicitly set size comes first, then the render system's, then the reference size, so layout
// also works in a world without rendering.
Vec2 UISystem::screenSize() const {
    if (screenSize_) return *screenSize_;
    if (const RenderSystem* r = RenderSystem::Of(world_)) return r->screenSize();
    return {Canvas::kReferenceWidth, Canvas::kReferenceHeight};
}

void UISystem::Register(Canvas* c) {
    // Removing it first keeps a canvas in the list once. The new sequence number puts a canvas
    // that registers again above others of the same sortingOrder.
    Unregister(c);
    c->enableSequence_ = nextSequence_++;
    canvases_.push_back(c);
}

void UISystem::Unregister(Canvas* c) {
    // Also drops references to canvases that no longer exist.
    std::erase_if(canvases_, [c](const Ref<Canvas>& r) { return !r || r.get() == c; });
}

std::vector<Canvas*> UISystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    for (const Ref<Canvas>& r : canvases_)
        if (Canvas* c = r.get(); c && c->isActiveAndEnabled()) out.push_back(c);
    // Lowest first; raycasts walk the result backwards. Orders 0, 0 and 1 with sequences 5, 2 and
    // 1 sort to sequences 2, 5, 1, so the canvas with order 1 is hit first. The sequence settles
    // ties, which std::sort alone would leave in no fixed order.
    std::sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->enableSequence() < b->enableSequence();
    });
    return out;
}

// ---------------------------------------------------------------- raycasts

namespace {

// One enabled graphic that is a raycast target and contains the point is enough. An element with
// blocksRaycasts off is passed through, whatever graphics it has.
bool Hits(const UIElement& e, Vec2 p) {
    if (!e.blocksRaycasts) return false;
    for (auto& c : e.gameObject->components()) {
        if (c->IsDestroyPending() || !c->enabled()) continue;
        auto* g = dynamic_cast<const UIGraphic*>(c.get());
        if (g && g->raycastTarget && g->HitTest(e, p)) return true;
    }
    return false;
}

} // namespace

std::vector<GameObject*> UISystem::RaycastAll(Vec2 p) const {
    std::vector<GameObject*> hits;
    std::vector<Canvas*> canvases = SortedCanvases();
    std::vector<UIElement> elements;
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        elements.clear();
        (*c)->CollectElements(elements);
        for (auto e = elements.rbegin(); e != elements.rend(); ++e)
            if (Hits(*e, p)) hits.push_back(e->gameObject);
    }
    return hits;
}

// Walks in the same order as RaycastAll but stops at the first hit. That hit need not be
// selectable: a plain image on top still covers a button below it.
GameObject* UISystem::RaycastTopmost(Vec2 p) const {
    std::vector<Canvas*> canvases = SortedCanvases();
    std::vector<UIElement> elements;
    for (auto c = canvases.rbegin(); c != canvases.rend(); ++c) {
        elements.clear();
        (*c)->CollectElements(elements);
        for (auto e = elements.rbegin(); e != elements.rend(); ++e)
            if (Hits(*e, p)) return e->gameObject;
    }
    return nullptr;
}

UISelectable* UISystem::SelectableFor(GameObject* hit) {
    // Climbs from the hit object, so a press on a button's label finds the button. The canvas
    // object itself is still searched before the climb stops there.
    for (GameObject* go = hit; go;) {
        // Asks for active and enabled, not for interactable: a greyed-out button still takes the
        // press and ignores it, instead of passing it to a selectable further up.
        for (UISelectable* s : go->GetComponents<UISelectable>())
            if (s->isActiveAndEnabled()) return s;
        if (go->GetComponent<Canvas>()) break;
        Transform* up = go->transform().parent();
        go = up ? up->gameObject() : nullptr;
    }
    return nullptr;
}

// ---------------------------------------------------------------- pointers

UISystem::PointerState* UISystem::FindPointer(int id) {
    for (PointerState& p : pointers_)
        if (p.pointerId == id) return &p;
    return nullptr;
}

// Tells where the pointer went down, not where it is now: Move leaves onUI alone. A pointer that
// is not down gives false.
bool UISystem::IsPointerOnUI(int pointerId) const {
    for (const PointerState& p : pointers_)
        if (p.pointerId == pointerId) return p.onUI;
    return false;
}

// Raycasts afresh, so an element that now covers the held selectable makes this false, and an up
// there gives no click.
bool UISystem::OverSelectable(Vec2 p, const UISelectable* s) const {
    return SelectableFor(RaycastTopmost(p)) == s;
}

void UISystem::ProcessPointer(const PointerEvent& e) {
    switch (e.phase) {
    case PointerPhase::Down:
        Down(e);
        break;
    case PointerPhase::Move:
        Move(e);
        break;
    case PointerPhase::Up:
        Up(e, false);
        break;
    case PointerPhase::Cancel:
        Up(e, true);
        break;
    }
}

void UISystem::Down(const PointerEvent& e) {
    // Down again without an up in between: the old press ends without a click.
    if (FindPointer(e.pointerId)) Up(e, true);
    GameObject* hit = RaycastTopmost(e.position);
    PointerState st;
    st.pointerId = e.pointerId;
    st.position = st.pressPosition = e.position;
    st.onUI = hit != nullptr;
    UISelectable* s = SelectableFor(hit);
    // Anywhere but the focused field: the typing ends.
    if (UITextField* f = focusedTextField(); f && f != s) SetFocus(nullptr);
    st.selectable = s;
    // Stored even when nothing was hit, so the pointer is still known until its up, and before
    // PointerDown, so hooks that ask about this pointer find it.
    pointers_.push_back(st);
    if (s) s->PointerDown({e.pointerId, e.position, e.position});
}

void UISystem::Move(const PointerEvent& e) {
    PointerState* st = FindPointer(e.pointerId);
    // Pointers that are not down are ignored: there is no hover.
    if (!st) return;
    st->position = e.position;
    UISelectable* s = st->selectable.get();
    PointerData data{e.pointerId, e.position, st->pressPosition};
    if (s) s->PointerMoved(data, OverSelectable(e.position, s));
}

void UISystem::Up(const PointerEvent& e, bool cancel) {
    auto it = std::find_if(pointers_.begin(), pointers_.end(),
                           [&](const PointerState& p) { return p.pointerId == e.pointerId; });
    if (it == pointers_.end()) return;
    // Copied and erased before the selectable is told, because its hooks may run game code that
    // changes pointers_ and would invalidate the iterator.
    PointerState st = *it;
    pointers_.erase(it);
    UISelectable* s = st.selectable.get();
    if (!s) return;
    if (cancel)
        s->PointerCanceled(e.pointerId);
    else
        s->PointerUp({e.pointerId, e.position, st.pressPosition}, OverSelectable(e.position, s));
}

// ---------------------------------------------------------------- typing

UITextField* UISystem::focusedTextField() const {
    auto* f = dynamic_cast<UITextField*>(focus_.get());
    // A field that stops being interactable receives no typing, though focus_ itself is left as it
    // is here.
    return f && f->IsInteractable() ? f : nullptr;
}

void UISystem::SetFocus(UITextField* field) {
    UITextField* old = dynamic_cast<UITextField*>(focus_.get());
    if (old == field) return;
    // Changed before FocusLost runs, so listeners already see the new focus and a SetFocus made by
    // them is not overwritten afterwards.
    focus_ = field;
    if (old) old->FocusLost();
    // The old field's listeners may have moved the focus again.
    if (field && focus_.get() == field) field->FocusGained();
}

// The result tells the caller whether a field took the text; the key functions below answer the
// same way.
bool UISystem::TypeText(std::string utf8) {
    UITextField* f = focusedTextField();
    if (!f) return false;
    f->InsertText(utf8);
    return true;
}

bool UISystem::KeyBackspace() {
    UITextField* f = focusedTextField();
    if (!f) return false;
    f->Backspace();
    return true;
}

bool UISystem::Submit() {
    UITextField* f = focusedTextField();
    if (!f) return false;
    f->SubmitText();
    return true;
}

void UISystem::ProcessInput(const InputSystem& input) {
    // Handling one input frame twice would see each Began touch again, which would cancel the
    // press and start it over.
    if (&input == lastInput_ && input.Frame() == lastInputFrame_) return;
    lastInput_ = &input;
    lastInputFrame_ = input.Frame();

    // Touches: each id its own pointer.
    for (const Touch& t : input.Touches()) {
        Vec2 at{t.x, t.y};
        switch (t.phase) {
        case TouchPhase::Began:
            ProcessPointer({t.id, at, PointerPhase::Down});
            break;
        case TouchPhase::Moved:
            ProcessPointer({t.id, at, PointerPhase::Move});
            break;
        case TouchPhase::Stationary:
            break;
        case TouchPhase::Ended:
            ProcessPointer({t.id, at, PointerPhase::Up});
            break;
        case TouchPhase::Canceled:
            ProcessPointer({t.id, at, PointerPhase::Cancel});
            break;
        }
    }
    // Touches we hold that the screen no longer knows are lost: canceled.
    std::vector<int> lost;
    // The ids are collected first because each cancel erases from pointers_. The mouse is left
    // out, as it is never among the touches.
    for (const PointerState& p : pointers_)
        if (p.pointerId != kMousePointerId && !input.FindTouch(p.pointerId)) lost.push_back(p.pointerId);
    for (int id : lost)
        ProcessPointer({id, {}, PointerPhase::Cancel});

    // The mouse's left button.
    static const ControlId left = *FindControl("<Mouse>/leftButton");
    static const ControlId px = *FindControl("<Mouse>/position/x");
    static const ControlId py = *FindControl("<Mouse>/position/y");
    Vec2 at{input.ReadControl(px), input.ReadControl(py)};
    bool down = input.IsPressed(left);
    bool pressed = input.WasPressedThisFrame(left);
    bool released = input.WasReleasedThisFrame(left);
    if (PointerState* m = FindPointer(kMousePointerId)) {
        // Checking !down as well ends the press when the button is up but no release was reported.
        // No separate move is sent in that frame, since the up carries the position.
        if (released || !down)
            ProcessPointer({kMousePointerId, at, PointerPhase::Up});
        else if (m->position != at)
            ProcessPointer({kMousePointerId, at, PointerPhase::Move});
    }
    // Looked up again because the up above may have removed the pointer: a button released and
    // pressed again within one frame ends the old press and starts a new one here.
    if (!FindPointer(kMousePointerId) && pressed) {
        ProcessPointer({kMousePointerId, at, PointerPhase::Down});
        // Pressed and released within the frame: a whole click.
        if (!down) ProcessPointer({kMousePointerId, at, PointerPhase::Up});
    }
}

void UISystem::FrameStep() {
    // Further calls in the same world frame do nothing. With readInputEachFrame off, pointers
    // arrive only through direct calls to ProcessPointer or ProcessInput.
    if (world_.clock().frameCount == lastFrameStep_) return;
    lastFrameStep_ = world_.clock().frameCount;
    if (!readInputEachFrame) return;
    if (const InputSystem* input = InputSystem::Current()) ProcessInput(*input);
}

} // namespace qm
