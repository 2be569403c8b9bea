#include "engine/ui/UIImage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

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

namespace {

// Splits a length of screen pixels [from, to) into three spans: a border of `lo` sprite pixels, the middle,
// and a border of `hi`, the borders at `scale` screen pixels per sprite pixel and shrunk together when they
// do not fit. Edges land on whole pixels.
std::array<float, 4> SliceEdges(float from, float to, int lo, int hi, float scale) {
    float a = std::round(from), d = std::round(to);
    float room = std::max(0.f, d - a);
    float l = static_cast<float>(lo) * scale, h = static_cast<float>(hi) * scale;
    if (l + h > room && l + h > 0) {
        float shrink = room / (l + h);
        l *= shrink;
        h *= shrink;
    }
    l = std::round(l);
    h = std::min(std::round(h), room - l);
    return {a, a + l, d - h, d};
}

} // namespace

std::vector<SlicePiece> UIImage::SlicePieces(const Sprite& s, const UIElement& e) const {
    std::vector<SlicePiece> pieces;
    const SDL_Rect& r = s.rect;
    if (r.w <= 0 || r.h <= 0) return pieces;
    // Borders that do not fit the sprite are cut to it.
    int left = std::clamp(border.left, 0, r.w), right = std::clamp(border.right, 0, r.w - left);
    int top = std::clamp(border.top, 0, r.h), bottom = std::clamp(border.bottom, 0, r.h - top);
    Vec2 scale = e.placement.pixelScale();
    float sx = std::max(0.f, borderScale) * scale.x, sy = std::max(0.f, borderScale) * scale.y;
    const SDL_FRect& d = e.rect;
    bool flip = e.placement.flippedX();
    // A mirrored image shows the sprite's right border on the left.
    int screenLeft = flip ? right : left, screenRight = flip ? left : right;
    std::array<float, 4> xs = SliceEdges(d.x, d.x + d.w, screenLeft, screenRight, sx);
    std::array<float, 4> ys = SliceEdges(d.y, d.y + d.h, top, bottom, sy);
    // Source columns in screen order, rows top to bottom (sprite pixels are y down, like the screen).
    std::array<std::array<int, 2>, 3> cols = {
        {{r.x, left}, {r.x + left, r.w - left - right}, {r.x + r.w - right, right}}};
    if (flip) std::swap(cols[0], cols[2]);
    std::array<std::array<int, 2>, 3> rows = {
        {{r.y, top}, {r.y + top, r.h - top - bottom}, {r.y + r.h - bottom, bottom}}};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            if (row == 1 && col == 1 && !fillCenter) continue;
            SlicePiece p;
            p.source = {cols[col][0], rows[row][0], cols[col][1], rows[row][1]};
            p.dest = {xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            if (p.source.w <= 0 || p.source.h <= 0 || p.dest.w <= 0 || p.dest.h <= 0) continue;
            pieces.push_back(p);
        }
    return pieces;
}

void UIImage::Draw(UIPainter& painter, const UIElement& e) const {
    Color c = DrawColor(e);
    if (c.a <= 0) return;
    const Sprite* s = activeSprite();
    if (!s) {
        painter.FillRect(e.rect, c);
        return;
    }
    if (type == ImageType::Sliced) {
        Sprite piece;
        piece.texture = s->texture;
        for (const SlicePiece& p : SlicePieces(*s, e)) {
            piece.rect = p.source;
            painter.DrawSprite(piece, p.dest, c, e.placement.flippedX());
        }
        return;
    }
    painter.DrawSprite(*s, PictureRect(e), c, e.placement.flippedX());
}

void UIImage::VisitFields(FieldVisitor& v) {
    UIGraphic::VisitFields(v);
    v.Field("preserveAspect", preserveAspect);
    static constexpr std::array<std::string_view, 2> kTypes = {"Simple", "Sliced"};
    v.Field("type", type, kTypes);
    v.Field("borderLeft", border.left);
    v.Field("borderTop", border.top);
    v.Field("borderRight", border.right);
    v.Field("borderBottom", border.bottom);
    v.Field("borderScale", borderScale);
    v.Field("fillCenter", fillCenter);
}

} // namespace qm
