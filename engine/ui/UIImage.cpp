#include "engine/ui/UIImage.h"

#include <algorithm>

namespace qm {

const Sprite* UIImage::activeSprite() const {
    if (overrideSprite) return &*overrideSprite;
    if (sprite) return &*sprite;
    return nullptr;
}

SDL_FRect UIImage::PictureRect(const UIElement& e) const {
    SDL_FRect r = e.rect;
    const Sprite* s = activeSprite();
    if (!preserveAspect || !s || s->rect.w <= 0 || s->rect.h <= 0 || r.w <= 0 || r.h <= 0) return r;
    float aspect = static_cast<float>(s->rect.w) / static_cast<float>(s->rect.h);
    float w = std::min(r.w, r.h * aspect);
    float h = w / aspect;
    // The spare room is shared out as the pivot says (pivot y counts up, screen y down).
    Vec2 pivot{0.5f, 0.5f};
    if (const UIRect* rt = gameObject()->GetComponent<UIRect>()) pivot = rt->pivot;
    return {r.x + (r.w - w) * pivot.x, r.y + (r.h - h) * (1 - pivot.y), w, h};
}

void UIImage::Draw(UIPainter& painter, const UIElement& e) const {
    Color c = DrawColor(e);
    if (c.a <= 0) return;
    if (const Sprite* s = activeSprite())
        painter.DrawSprite(*s, PictureRect(e), c, e.placement.flippedX());
    else
        painter.FillRect(e.rect, c);
}

void UIImage::VisitFields(FieldVisitor& v) {
    UIGraphic::VisitFields(v);
    v.Field("preserveAspect", preserveAspect);
}

} // namespace qm
