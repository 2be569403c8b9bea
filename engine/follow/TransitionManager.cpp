#include "engine/follow/TransitionManager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "engine/core/World.h"
#include "engine/render/Draw2D.h"
#include "engine/render/RenderSystem.h"

namespace qm {
namespace {

constexpr float kEndEpsilon = 1e-4f; // a frame count of real time adds up in floats

// One rectangle of reference pixels [x0, x1) x [y0, y1), on the screen, clipped to the view.
void FillReference(Draw2D& d, const ViewGeometry& g, int x0, int y0, int x1, int y1, Color c) {
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, g.viewW);
    y1 = std::min(y1, g.viewH);
    if (x1 <= x0 || y1 <= y0) return;
    d.FillRect({static_cast<float>(g.offsetX + x0 * g.scale), static_cast<float>(g.offsetY + y0 * g.scale),
                static_cast<float>((x1 - x0) * g.scale), static_cast<float>((y1 - y0) * g.scale)},
               c);
}

// Everything outside a circle of `radius` reference pixels around the view's centre, in
// bands of `step` pixels mirrored about the centre, so the circle is symmetric pixel for pixel.
void DrawIris(Draw2D& d, const ViewGeometry& g, float open, int step, Color c) {
    int cx = g.viewW / 2, cy = g.viewH / 2;
    float maxR = std::sqrt(static_cast<float>(cx * cx + cy * cy)) + step;
    // The radius moves in whole steps too.
    float radius = std::floor(open * maxR / step) * step;
    int bands = (std::max(cy, g.viewH - cy) + step - 1) / step;
    for (int k = 0; k < bands; ++k) {
        float mid = (k + 0.5f) * step;
        int half = 0;
        if (radius > mid)
            half = static_cast<int>(std::floor(std::sqrt(radius * radius - mid * mid) / step)) * step;
        int above0 = cy - (k + 1) * step, above1 = cy - k * step;
        int below0 = cy + k * step, below1 = cy + (k + 1) * step;
        for (auto [y0, y1] : std::array<std::pair<int, int>, 2>{{{above0, above1}, {below0, below1}}}) {
            if (half <= 0) {
                FillReference(d, g, 0, y0, g.viewW, y1, c);
            } else {
                FillReference(d, g, 0, y0, cx - half, y1, c);
                FillReference(d, g, cx + half, y0, g.viewW, y1, c);
            }
        }
    }
}

// A grid of cells whose squares grow (covering) as a front runs along the diagonal from the
// top-left corner. `cover` 0..1 is how far the front has gone; `closing` false draws the
// uncovering: the squares shrink in the same order, the top-left ones first.
void DrawWipe(Draw2D& d, const ViewGeometry& g, float p, bool closing, int block, Color c) {
    constexpr float kSpread = 1.5f; // how many diagonals' worth of time a cell takes to fill
    int cols = (g.viewW + block - 1) / block, rows = (g.viewH + block - 1) / block;
    int maxD = std::max(1, cols + rows - 2);
    for (int r = 0; r < rows; ++r)
        for (int col = 0; col < cols; ++col) {
            float t = static_cast<float>(col + r) / maxD;
            float local = std::clamp(p * (1 + kSpread) - t * kSpread, 0.f, 1.f);
            float amount = closing ? local : 1.f - local;
            int side = static_cast<int>(std::lround(amount * block));
            if (side <= 0) continue;
            int x0 = col * block + (block - side) / 2, y0 = r * block + (block - side) / 2;
            FillReference(d, g, x0, y0, x0 + side, y0 + side, c);
        }
}

} // namespace

void TransitionManager::PlayEnter(std::function<void()> onEnd) {
    Play(Kind::Enter, std::move(onEnd));
}

void TransitionManager::PlayExit(std::function<void()> onEnd) {
    Play(Kind::Exit, std::move(onEnd));
}

void TransitionManager::Play(Kind kind, std::function<void()> onEnd) {
    total_ = std::max(0.f, duration);
    float start = 0;
    // Replacing a running transition: go on from the screen's present cover.
    if (kind_ != Kind::None) start = kind == Kind::Exit ? coverage() : 1.f - coverage();
    kind_ = kind;
    played_ = true;
    elapsed_ = start * total_;
    onEnd_ = std::move(onEnd);
    startFrame_ = gameObject() ? world().clock().frameCount : 0;
    Attach();
}

float TransitionManager::progress() const {
    if (kind_ == Kind::None) return 1.f;
    return total_ <= 0 ? 1.f : std::clamp(elapsed_ / total_, 0.f, 1.f);
}

float TransitionManager::coverage() const {
    switch (kind_) {
    case Kind::Enter:
        return 1.f - progress();
    case Kind::Exit:
        return progress();
    case Kind::None:
        break;
    }
    return (played_ ? covered_ : startCovered) ? 1.f : 0.f;
}

void TransitionManager::Finish() {
    Kind done = kind_;
    kind_ = Kind::None;
    covered_ = done == Kind::Exit;
    // Taken before the calls: a callback may start the next transition.
    std::function<void()> fn = std::move(onEnd_);
    onEnd_ = nullptr;
    if (fn) fn();
    (done == Kind::Enter ? enterEnded : exitEnded).Invoke();
}

void TransitionManager::OnEnable() {
    Attach();
}

void TransitionManager::OnDisable() {
    Detach();
}

void TransitionManager::OnDestroy() {
    Detach();
}

void TransitionManager::Attach() {
    if (overlay_ || !gameObject() || !isActiveAndEnabled()) return;
    RenderSystem* r = RenderSystem::Of(world());
    if (!r) return;
    render_ = r;
    Ref<TransitionManager> self(this);
    overlay_ = r->AddOverlay(overlayOrder, [self](Draw2D& d) {
        if (const TransitionManager* t = self.get()) t->DrawCover(d);
    });
}

void TransitionManager::Detach() {
    if (!overlay_) return;
    // The render system may be gone before us (a world's systems outlive its objects, but be safe).
    if (gameObject() && RenderSystem::Of(world()) == render_) render_->RemoveOverlay(overlay_);
    overlay_ = 0;
    render_ = nullptr;
}

void TransitionManager::LateUpdate() {
    Attach(); // a render system added after us
    if (kind_ == Kind::None) return;
    const GameClock& clock = world().clock();
    if (clock.frameCount == startFrame_) return; // started this frame: its first frame shows the start
    elapsed_ += clock.unscaledDeltaTime;
    if (elapsed_ + kEndEpsilon >= total_) Finish();
}

void TransitionManager::DrawCover(Draw2D& d) const {
    float cover = coverage();
    if (cover <= 0) return;
    const RenderSystem* r = render_ ? render_ : RenderSystem::Of(world());
    if (!r) return;
    if (cover >= 1) {
        Vec2 s = d.screenSize();
        d.FillRect({0, 0, s.x, s.y}, color);
        return;
    }
    ViewGeometry g = r->geometry();
    if (style == Style::Iris) {
        DrawIris(d, g, 1.f - cover, std::max(1, irisStep), color);
    } else {
        // The front runs the same way on both: exit covers from the top left, enter opens from it.
        bool closing = kind_ == Kind::Exit;
        DrawWipe(d, g, progress(), closing, std::max(1, wipeBlock), color);
    }
}

void TransitionManager::VisitFields(FieldVisitor& v) {
    static constexpr std::array<std::string_view, 2> kStyles{"Iris", "DiagonalWipe"};
    // Named for the camera object, which carries other behaviours' fields too.
    v.Field("transitionStyle", style, kStyles);
    v.Field("transitionDuration", duration);
    v.Field("transitionColor", color);
    v.Field("transitionOrder", overlayOrder);
    v.Field("irisStep", irisStep);
    v.Field("wipeBlock", wipeBlock);
    v.Field("startCovered", startCovered);
}

} // namespace qm
