#pragma once
// A sprite stretched over the element's rectangle, tinted by its colour; without a sprite, a filled
// rectangle of its colour (panels, dimmers, invisible touch areas with alpha 0).
//
// Sliced (nine-slice) images keep the sprite's borders at a fixed pixel size and stretch only the edges
// between the corners and the middle, so one small pixel-art frame makes panels of any size: the corners
// are drawn at borderScale reference pixels per sprite pixel (4 by default: one art pixel of the game's
// 480x270 view on the 1920x1080 reference layout), the edges stretch along their length, the centre both
// ways. Pieces meet on whole screen pixels, so there are never seams; when the rectangle is smaller than
// its two borders, the borders shrink to share it.
#include <optional>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/UIGraphic.h"

namespace qm {

enum class ImageType { Simple, Sliced };

// Border widths of a nine-slice sprite, in pixels of the sprite.
struct SliceBorder {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    constexpr bool operator==(const SliceBorder&) const = default;
};

// One piece of a sliced image: the part of the sprite (texture pixels) and where it goes on screen.
struct SlicePiece {
    SDL_Rect source{};
    SDL_FRect dest{};
};

class UIImage : public UIGraphic {
  public:
    QM_BEHAVIOUR(UIImage)

    std::optional<Sprite> sprite;
    // Keeps the sprite's width to height ratio: the picture is as large as fits in the rectangle and
    // sits where the pivot says (centred for the usual centre pivot).
    bool preserveAspect = false;
    // Shown instead of sprite while set (selectables use it for their pressed frame).
    std::optional<Sprite> overrideSprite;
    // Simple: the sprite stretched over the picture rectangle. Sliced: nine-slice (see above).
    ImageType type = ImageType::Simple;
    SliceBorder border;
    float borderScale = 4;
    // Whether a sliced image draws its middle (off: a frame around whatever lies below).
    bool fillCenter = true;

    const Sprite* activeSprite() const;
    // Where the picture goes inside the element's screen rectangle.
    SDL_FRect PictureRect(const UIElement& e) const;
    // The pieces a sliced image of this sprite draws over the element (up to nine; empty pieces left out),
    // left to right and top to bottom on screen.
    std::vector<SlicePiece> SlicePieces(const Sprite& s, const UIElement& e) const;

    void Draw(UIPainter& painter, const UIElement& e) const override;
    void VisitFields(FieldVisitor& v) override;
};

} // namespace qm
