/*
 * Places a sprite on whole pixels and draws it. Place combines the transform, the flips and the
 * pivot into a pixel rectangle; Render calls it with the real view and GetBounds with a view at
 * the origin, so the box and the picture get their size from the same rounding. The renderer works
 * on its own copy of the sprite, set through SetSprite.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

bool SameFrame(const Sprite& a, const Sprite& b) {
    return a.texture == b.texture && a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h && a.pivot == b.pivot && a.pixelsPerUnit == b.pixelsPerUnit &&
           a.name == b.name && a.points == b.points;
}

// Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
int Round(float v) {
    return static_cast<int>(std::floor(v + 0.5f));
}

} // namespace

void SpriteRenderer::SetSprite(const Sprite* s) {
    if (!s) {
        sprite_.reset();
        return;
    }
    // The address test covers a caller handing back the pointer it got from sprite(), without
    // comparing fields.
    if (sprite_ && (&*sprite_ == s || SameFrame(*sprite_, *s))) return;
    sprite_ = *s;
}

bool SpriteRenderer::Place(const RenderView& view, Placement& out) const {
    if (!sprite_ || !sprite_->valid()) return false;
    const Sprite& s = *sprite_;
    const Transform& t = transform();
    Vec3 scale = t.lossyScale();
    // Sprites of another density are drawn at 16 px per unit.
    float density = kPixelsPerUnit / (s.pixelsPerUnit > 0 ? s.pixelsPerUnit : kPixelsPerUnit);
    // The sign of the scale is left to the mirror flags. A sprite of 32 pixels per unit has
    // density 0.5, so 64 pixels are drawn as 32 at scale 1.
    float sx = std::fabs(scale.x) * density, sy = std::fabs(scale.y) * density;
    // A negative scale and a flip cancel each other out.
    out.mirrorX = (scale.x < 0) != flipX;
    out.mirrorY = (scale.y < 0) != flipY;
    int w = Round(s.rect.w * sx), h = Round(s.rect.h * sy);
    if (w <= 0 || h <= 0) return false;
    // Mirroring moves the pivot to the other side: 4 in a frame 16 wide becomes 12, so the same
    // spot of the picture stays on the position.
    float px = out.mirrorX ? s.rect.w - s.pivot.x : s.pivot.x;
    float py = out.mirrorY ? s.rect.h - s.pivot.y : s.pivot.y;
    out.pivot = {Round(px * sx), Round(py * sy)};
    SDL_Point anchor = view.ToPixel(t.position().xy());
    out.dst = {anchor.x - out.pivot.x, anchor.y - out.pivot.y, w, h};
    out.angle = -t.rotation();
    return true;
}

bool SpriteRenderer::GetBounds(WorldBounds& out) const {
    RenderView origin = RenderView::For({0, 0}, 0, 0);
    Placement p;
    if (!Place(origin, p)) return false;
    // In pixels relative to the whole-pixel position: the box, then turned about the pivot.
    Vec2 pos = transform().position().xy();
    Vec2 base{ToWholePixels(pos.x) / kPixelsPerUnit, ToWholePixels(pos.y) / kPixelsPerUnit};
    // Here y points up, unlike in the placement. A 16x16 frame with pivot (8, 16) gives left -8,
    // top 16, right 8 and bottom 0.
    float left = static_cast<float>(-p.pivot.x), top = static_cast<float>(p.pivot.y);
    float right = left + p.dst.w, bottom = top - p.dst.h;
    if (std::fabs(std::fmod(p.angle, 360.f)) < 1e-4f) {
        out = {base + Vec2{left, bottom} / kPixelsPerUnit, base + Vec2{right, top} / kPixelsPerUnit};
        return true;
    }
    // The angle is negated back to counter-clockwise for y up. The result is the upright box
    // around the four turned corners.
    float rad = -p.angle * kDegToRad, c = std::cos(rad), sn = std::sin(rad);
    Vec2 lo{1e30f, 1e30f}, hi{-1e30f, -1e30f};
    for (Vec2 q : {Vec2{left, bottom}, Vec2{right, bottom}, Vec2{left, top}, Vec2{right, top}}) {
        Vec2 r{q.x * c - q.y * sn, q.x * sn + q.y * c};
        lo = {std::min(lo.x, r.x), std::min(lo.y, r.y)};
        hi = {std::max(hi.x, r.x), std::max(hi.y, r.y)};
    }
    out = {base + lo / kPixelsPerUnit, base + hi / kPixelsPerUnit};
    return true;
}

WorldBounds SpriteRenderer::bounds() const {
    WorldBounds b;
    if (GetBounds(b)) return b;
    Vec2 p = transform().position().xy();
    return {p, p};
}

void SpriteRenderer::Render(RenderContext& ctx) {
    if (color.a <= 0) return;
    Placement p;
    if (!Place(ctx.view(), p)) return;
    // Whole turns count as unturned, so 360 degrees still gets the view check below.
    bool turned = std::fabs(std::fmod(p.angle, 360.f)) >= 1e-4f;
    // Sprites wholly outside the view cost nothing (turned ones are not worth the check).
    const RenderView& v = ctx.view();
    if (!turned &&
        (p.dst.x >= v.viewW || p.dst.y >= v.viewH || p.dst.x + p.dst.w <= 0 || p.dst.y + p.dst.h <= 0))
        return;
    ctx.Blit(*sprite_->texture, sprite_->rect, p.dst, color, material == SpriteMaterial::Flash, p.mirrorX,
             p.mirrorY, turned ? p.angle : 0.0, &p.pivot);
}

void SpriteRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("flipX", flipX);
    v.Field("flipY", flipY);
    v.Field("material", material, kSpriteMaterialNames);
}

} // namespace qm
