#pragma once
// The base of every element that takes pointer input (buttons now; sliders, toggles and text fields build
// on it). The UI system routes each pointer (the mouse, and each touch by its id) to the selectable it went
// down on; the selectable keeps the pointers it holds and turns them into hooks:
//
//   down on it                          OnPointerDown
//   moved while held                    OnPointerDrag (with whether the pointer is over it)
//   up while over it                    OnPointerUp, then OnPointerClick
//   up elsewhere, or the touch canceled OnPointerUp only
//
// Every OnPointerDown is matched by exactly one OnPointerUp: when the selectable stops being interactable,
// is disabled, deactivated or destroyed while pointers hold it, each of them gets its OnPointerUp at once
// (a held touch button never stays held). Two pointers on one selectable are two independent presses.
//
// Subclasses that override OnDisable or Update must call the base versions.
#include <vector>

#include "engine/core/GameObject.h"

namespace qm {

// The mouse's pointer id; touches use their own ids (0 and up).
inline constexpr int kMousePointerId = -1;

struct PointerData {
    int pointerId = 0;
    Vec2 position;      // screen pixels, origin top left
    Vec2 pressPosition; // where it went down
};

enum class SelectionState { Normal, Pressed, Disabled };

class UISelectable : public Behaviour {
  public:
    bool interactable = true;

    // Own flag, enabled, active, and allowed by every canvas group above.
    bool IsInteractable() const;
    // Held by at least one pointer that is over it.
    bool isPressed() const;
    // Held by at least one pointer (over it or not).
    bool isHeld() const { return !held_.empty(); }
    int heldPointerCount() const { return static_cast<int>(held_.size()); }
    bool IsHeldBy(int pointerId) const;
    SelectionState selectionState() const;
    // The pointer being reported while a hook or event of this selectable runs.
    const PointerData& currentPointer() const { return current_; }

    // Pointer routing, called by the UI system.
    void PointerDown(const PointerData& p);
    void PointerMoved(const PointerData& p, bool over);
    void PointerUp(const PointerData& p, bool over);
    void PointerCanceled(int pointerId);
    // Lets go of every held pointer (OnPointerUp for each, no clicks).
    void ReleaseAll();

    void Update() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

  protected:
    virtual void OnPointerDown(const PointerData&) {}
    virtual void OnPointerDrag(const PointerData&, bool /*over*/) {}
    virtual void OnPointerUp(const PointerData&) {}
    virtual void OnPointerClick(const PointerData&) {}
    // The selection state may have changed (pressed, released, interactable changed).
    virtual void OnStateChanged() {}

  private:
    struct Held {
        PointerData pointer;
        bool over = true;
    };
    Held* FindHeld(int pointerId);
    void Release(size_t index, const PointerData& p, bool click);
    void NoteState();

    std::vector<Held> held_;
    PointerData current_;
    SelectionState lastState_ = SelectionState::Normal;
};

} // namespace qm
