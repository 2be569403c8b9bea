#pragma once
// A sprite stretched over the element's rectangle, tinted by its colour; without a sprite, a filled
// rectangle of its colour (panels, dimmers, invisible touch areas with alpha 0).
#include <optional>

#include "engine/render/Sprite.h"
#include "engine/ui/UIGraphic.h"

namespace qm {

class UIImage : public UIGraphic {
  public:
    QM_BEHAVIOUR(UIImage)

    std::optional<Sprite> sprite;
    // Keeps the sprite's width to height ratio: the picture is as large as fits in the rectangle and
    // sits where the pivot says (centred for the usual centre pivot).
    bool preserveAspect = false;
    // Shown instead of sprite while set (selectables use it for their pressed frame).
    std::optional<Sprite> overrideSprite;

    const Sprite* activeSprite() const;
    // Where the picture goes inside the element's screen rectangle.
    SDL_FRect PictureRect(const UIElement& e) const;

    void Draw(UIPainter& painter, const UIElement& e) const override;
    void VisitFields(FieldVisitor& v) override;
};

} // namespace qm
