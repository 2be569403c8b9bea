#pragma once
// The UI of a world: its canvases, raycasts through all of them, and pointer input.
//
// Raycasts. RaycastAll(point) returns every element under a screen point that a raycast can hit (an
// enabled graphic with raycastTarget on an active object, not under a canvas group that lets raycasts
// through), topmost first: canvases from the highest sortingOrder down, and inside a canvas from the
// last-drawn element back.
//
// Pointers. Each frame the system reads the input system's touches (each touch id its own pointer) and
// the mouse's left button (pointer kMousePointerId), and routes them: a pointer that goes down is given
// to the selectable its topmost hit belongs to (the hit element or its nearest ancestor with an enabled
// selectable), which then gets its moves and its up, whatever lies under the pointer by then (see
// UISelectable). A pointer whose topmost hit has no selectable, or a selectable that is not interactable,
// is taken by the UI all the same: IsPointerOnUI() tells the game not to use it for play.
//
// Feeding it. The game loop should call ProcessInput(input) right after input.Update() and before the
// world's frame, so that play code can ask IsPointerOnUI() in its own Update. As a fallback the first
// canvas to update in a frame reads InputSystem::Current() (readInputEachFrame); an input frame is only
// ever read once, so doing both is harmless. Tests may also feed pointers directly with ProcessPointer.
//
// Typing. One text field at a time has the focus (a click on it, or UITextField::Focus); a pointer going
// down anywhere but on it takes the focus away. The platform layer feeds typing to the focused field:
// TypeText with the text of each SDL_TEXTINPUT event, KeyBackspace and Submit for the Backspace and Enter
// keys; each returns whether a field took it (when not, the key is the game's). WantsTextInput() says when
// to have SDL_StartTextInput on (and the on-screen keyboard up).
//
// The screen the canvases cover is the renderer's (RenderSystem::screenSize()) unless set here; pointer
// positions must be in the same screen pixels (the input system reports them so).
#include <optional>
#include <vector>

#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UISelectable.h"

namespace qm {

class InputSystem;
class UITextField;

enum class PointerPhase { Down, Move, Up, Cancel };

struct PointerEvent {
    int pointerId = kMousePointerId;
    Vec2 position; // screen pixels, origin top left
    PointerPhase phase = PointerPhase::Down;
};

class UISystem : public WorldSystem {
  public:
    // The world's UI system, made on first use.
    static UISystem& Of(World& world);
    // The world's UI system if it has one.
    static UISystem* Find(const World& world);

    explicit UISystem(World& world) : world_(world) {}

    // The screen the canvases cover, in pixels: set explicitly, else the renderer's screen when there is
    // one, else 1920x1080.
    Vec2 screenSize() const;
    void SetScreenSize(Vec2 size) { screenSize_ = size; }

    // Enabled canvases, bottom (drawn first) to top.
    std::vector<Canvas*> SortedCanvases() const;

    // --- raycasts ---
    std::vector<GameObject*> RaycastAll(Vec2 screenPoint) const;
    GameObject* RaycastTopmost(Vec2 screenPoint) const;
    // The selectable a pointer on this object goes to: the object's own or its nearest ancestor's
    // (enabled, active) selectable, up to its canvas; null when there is none.
    static UISelectable* SelectableFor(GameObject* hit);

    // --- pointers ---
    // Feeds one pointer event.
    void ProcessPointer(const PointerEvent& e);
    // Feeds the touches and the mouse of an input system's latest frame (once per input frame; calling
    // again for the same frame does nothing).
    void ProcessInput(const InputSystem& input);
    // Whether the canvases read InputSystem::Current() on their own each frame (default on).
    bool readInputEachFrame = true;
    // Called by canvases from Update: the pointer step of this frame, once.
    void FrameStep();

    // Whether a pointer is held and went down on the UI (the game should not also use it for play).
    bool IsPointerOnUI(int pointerId) const;
    // Whether any element a raycast can hit lies under the point.
    bool IsOverUI(Vec2 screenPoint) const { return RaycastTopmost(screenPoint) != nullptr; }
    // Pointers that are down, with where they are.
    struct PointerState {
        int pointerId = 0;
        Vec2 position;
        Vec2 pressPosition;
        bool onUI = false;            // went down on a raycast target
        Ref<UISelectable> selectable; // what it went down on, if anything
    };
    const std::vector<PointerState>& pointers() const { return pointers_; }

    // --- typing ---
    // The text field that has the focus (enabled, active and interactable), or null.
    UITextField* focusedTextField() const;
    // Moves the focus (null: to nothing); the field that had it hears it first.
    void SetFocus(UITextField* field);
    void ClearFocus() { SetFocus(nullptr); }
    bool WantsTextInput() const { return focusedTextField() != nullptr; }
    bool TypeText(std::string utf8);
    bool KeyBackspace();
    bool Submit();

  private:
    friend class Canvas;
    friend class UITextField;
    void Register(Canvas* c);
    void Unregister(Canvas* c);
    PointerState* FindPointer(int id);
    void Down(const PointerEvent& e);
    void Move(const PointerEvent& e);
    void Up(const PointerEvent& e, bool cancel);
    bool OverSelectable(Vec2 p, const UISelectable* s) const;

    World& world_;
    std::vector<Ref<Canvas>> canvases_;
    uint64_t nextSequence_ = 1;
    std::optional<Vec2> screenSize_;
    std::vector<PointerState> pointers_;
    int64_t lastInputFrame_ = -1;
    const InputSystem* lastInput_ = nullptr;
    uint64_t lastFrameStep_ = 0;
    Ref<UISelectable> focus_; // a UITextField
};

} // namespace qm
