/*
 * Keeps the list of pointers pressed on an element and turns their events into hook calls.
 * PointerDown adds an entry to held_, PointerMoved updates it, and an up, a cancel or ReleaseAll
 * takes it out through Release. NoteState compares the state worked out from held_ and
 * IsInteractable with lastState_ and runs OnStateChanged on a difference, ahead of the pointer's
 * own hook.
 */
#include "engine/ui/UISelectable.h"

#include <algorithm>

#include "engine/ui/CanvasGroup.h"

namespace qm {

bool UISelectable::IsInteractable() const {
    return interactable && isActiveAndEnabled() && GroupStateOf(*gameObject()).interactable;
}

bool UISelectable::isPressed() const {
    return std::any_of(held_.begin(), held_.end(), [](const Held& h) { return h.over; });
}

bool UISelectable::IsHeldBy(int pointerId) const {
    return std::any_of(held_.begin(), held_.end(),
                       [pointerId](const Held& h) { return h.pointer.pointerId == pointerId; });
}

// Disabled wins over Pressed: a held selectable whose canvas group is switched off reads Disabled
// at once, before the next Update lets its pointers go.
SelectionState UISelectable::selectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    return isPressed() ? SelectionState::Pressed : SelectionState::Normal;
}

UISelectable::Held* UISelectable::FindHeld(int pointerId) {
    for (Held& h : held_)
        if (h.pointer.pointerId == pointerId) return &h;
    return nullptr;
}

void UISelectable::PointerDown(const PointerData& p) {
    // A pointer that went down again without coming up first: the old press ends without a click.
    PointerCanceled(p.pointerId);
    // A refused press is not stored, so the later moves and up of that pointer find no entry and
    // do nothing, even if the selectable has become interactable by then.
    if (!IsInteractable()) return;
    Held h;
    h.pointer = p;
    h.pointer.pressPosition = p.position;
    held_.push_back(h);
    current_ = h.pointer;
    NoteState();
    OnPointerDown(current_);
}

void UISelectable::PointerMoved(const PointerData& p, bool over) {
    Held* h = FindHeld(p.pointerId);
    if (!h) return;
    h->pointer.position = p.position;
    h->over = over;
    current_ = h->pointer;
    NoteState();
    OnPointerDrag(current_, over);
}

void UISelectable::PointerUp(const PointerData& p, bool over) {
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i].pointer.pointerId == p.pointerId) {
            PointerData at = held_[i].pointer;
            at.position = p.position;
            Release(i, at, over);
            return;
        }
}

void UISelectable::PointerCanceled(int pointerId) {
    for (size_t i = 0; i < held_.size(); ++i)
        if (held_[i].pointer.pointerId == pointerId) {
            Release(i, held_[i].pointer, false);
            return;
        }
}

void UISelectable::ReleaseAll() {
    // One at a time from the front: hooks may run game code that changes the list.
    while (!held_.empty())
        Release(0, held_[0].pointer, false);
}

void UISelectable::Release(size_t index, const PointerData& p, bool click) {
    // Taken out before any hook runs, so isHeld() and isPressed() no longer count this pointer
    // inside them, and a hook that calls ReleaseAll cannot release it twice.
    held_.erase(held_.begin() + static_cast<std::ptrdiff_t>(index));
    current_ = p;
    NoteState();
    OnPointerUp(p);
    // The up may have disabled or destroyed the selectable: then no click.
    if (click && IsInteractable()) {
        current_ = p;
        OnPointerClick(p);
    }
}

void UISelectable::NoteState() {
    SelectionState s = selectionState();
    if (s == lastState_) return;
    lastState_ = s;
    OnStateChanged();
}

void UISelectable::Update() {
    // Polled because `interactable` is a plain field and groups can change without a call to this
    // object.
    if (!held_.empty() && !IsInteractable()) ReleaseAll();
    NoteState();
}

void UISelectable::OnDisable() {
    ReleaseAll();
    lastState_ = SelectionState::Normal;
}

void UISelectable::VisitFields(FieldVisitor& v) {
    v.Field("interactable", interactable);
}

} // namespace qm
