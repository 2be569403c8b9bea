#pragma once
// The screen transitions: the enter transition uncovers the view when a scene begins, the
// exit transition covers it before the next scene loads. They are pixel art: the view is cut
// into whole reference pixels (scaled up by the view's whole-number scale), never blurred
// or faded.
//   Iris:         a circle of the view, drawn row by row in blocks of irisStep reference
//                 pixels, grows from the centre on enter and shrinks to it on exit.
//   DiagonalWipe: the view is a grid of square cells (wipeBlock reference pixels); each
//                 cell's square grows (exit) or shrinks (enter) in whole pixels as a front
//                 runs across the diagonal from the top-left corner.
// The cover is drawn as a render overlay at overlayOrder (default 1000, above the UI
// canvases; developer panels that must stay readable go higher). Transitions run on real
// time (the frame's unscaled step), so a slowed game clock (a death) does not stretch
// them. A transition advances from the frame after the one it was started in and ends
// after `duration` seconds; its end is told exactly once: the callback given to Play...,
// then the enterEnded / exitEnded event (whose listeners stay for every later end).
//
// Starting a transition while one runs replaces it: the running one is dropped without
// its end being told, and the new one starts from how much of the screen is covered now
// (an exit started half-way through an enter closes from the half-open circle, taking
// the remaining part of its duration).
//
// After an exit has ended, the view stays covered until the next enter (the scene load
// then never shows a frame of the old scene). With startCovered the component covers the
// view from its start until the first enter (a scene that waits for its wizard).
#include <cstdint>
#include <functional>

#include "engine/core/GameObject.h"

namespace qm {

class Draw2D;
class RenderSystem;

class TransitionManager : public Behaviour {
  public:
    QM_BEHAVIOUR(TransitionManager)

    enum class Style { Iris, DiagonalWipe };
    enum class Kind { None, Enter, Exit };

    Style style = Style::Iris;
    float duration = 0.6f;                              // seconds of real time
    Color color{34 / 255.f, 32 / 255.f, 52 / 255.f, 1}; // the cover (the game sets its world's colour)
    int overlayOrder = 1000;
    int irisStep = 2;   // reference pixels per iris block
    int wipeBlock = 16; // reference pixels per wipe cell (one tile)
    bool startCovered = false;

    Event enterEnded;
    Event exitEnded;

    void PlayEnter(std::function<void()> onEnd = {});
    void PlayExit(std::function<void()> onEnd = {});
    bool IsTransitioning() const { return kind_ != Kind::None; }
    Kind current() const { return kind_; }
    // 0..1 through the running transition (1 when none runs).
    float progress() const;
    // How much of the screen is covered: 1 fully, 0 open.
    float coverage() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void LateUpdate() override;
    void VisitFields(FieldVisitor& v) override;

    // Draws the present cover (what the overlay calls).
    void DrawCover(Draw2D& d) const;

  private:
    void Play(Kind kind, std::function<void()> onEnd);
    void Finish();
    void Attach();
    void Detach();

    Kind kind_ = Kind::None;
    float elapsed_ = 0; // seconds into the running transition, counting the head start
    float total_ = 0.6f;
    uint64_t startFrame_ = 0;
    bool played_ = false;  // before the first play, startCovered says
    bool covered_ = false; // resting state: covered (after an exit) or open
    std::function<void()> onEnd_;
    RenderSystem* render_ = nullptr;
    uint64_t overlay_ = 0;
};

} // namespace qm
