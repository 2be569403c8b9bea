#pragma once
// Rain over the whole view: slanting streaks of a few reference pixels that fall across
// the screen and wrap round at its edges, drawn in front of the background layers. The
// drops live in the view's own frame, so the rain looks the same wherever the camera is;
// every drop's start comes from the game's random source, so a seeded run repeats.
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"

namespace qm {
class Texture;
}

class RainFall : public qm::Renderer {
  public:
    QM_BEHAVIOUR(RainFall)
    int Drops = 90;                          // streaks on screen at once
    float FallSpeed = 300;                   // reference pixels a second, downwards
    float Drift = -70;                       // and sideways (negative: to the left)
    int Length = 5;                          // pixels a streak is long
    qm::Color Tint{0.39f, 0.61f, 1.f, 0.5f}; // #639bff, half seen

    int dropCount() const { return static_cast<int>(_drops.size()); }

    void Awake() override;
    void Update() override;
    bool GetBounds(qm::WorldBounds& out) const override;
    void Render(qm::RenderContext& ctx) override;
    void VisitFields(qm::FieldVisitor& v) override;

  private:
    struct Drop {
        float x = 0, y = 0; // 0..1 of the view, from its top left
        float speed = 1;    // a share of FallSpeed
    };
    std::vector<Drop> _drops;
    std::shared_ptr<qm::Texture> _pixel;
    int _viewW = 480, _viewH = 270;
};
