#pragma once
// Things a canvas draws and pointers can hit: the base of images and texts.
#include <string>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/UIPainter.h"

namespace qm {

inline Color MultiplyColor(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

class UIGraphic : public Behaviour {
  public:
    // The graphic's own colour; its alpha is multiplied by the canvas groups above.
    Color color{1, 1, 1, 1};
    // Whether raycasts (and so pointers) hit this element. An image with alpha 0 that is a raycast target
    // is an invisible touch area.
    bool raycastTarget = true;
    // A second tint, set by selectables for their pressed and disabled looks, so that they never
    // overwrite the colour the game chose.
    Color stateTint{1, 1, 1, 1};

    // The colour to draw with: colour times state tint, alpha times the element's group alpha.
    Color DrawColor(const UIElement& e) const {
        Color c = MultiplyColor(color, stateTint);
        c.a *= e.alpha;
        return c;
    }
    virtual void Draw(UIPainter& painter, const UIElement& e) const = 0;
    // Whether a screen point hits this graphic (its rectangle, by default).
    virtual bool HitTest(const UIElement& e, Vec2 screenPoint) const {
        return RectContains(e.rect, screenPoint);
    }

    void VisitFields(FieldVisitor& v) override;
};

enum class TextAlignment {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight,
};

// Pixel-font text inside the element's rectangle. Lines break at '\n', and with wordWrap also between
// words wherever the next word would run past the rectangle's right edge (a word longer than the whole
// width stands on a line of its own); each line is aligned on its own, lines are pixelSize * lineSpacing
// apart. pixelSize is in reference pixels (scaled like sizes).
class UIText : public UIGraphic {
  public:
    QM_BEHAVIOUR(UIText)

    // Labels let pointers through to what they are written on (a button's image) unless asked otherwise.
    UIText() { raycastTarget = false; }

    std::string text;
    int pixelSize = 32;
    float lineSpacing = 1.25f;
    TextAlignment alignment = TextAlignment::UpperLeft;
    bool wordWrap = false;

    // The lines the text is drawn in at this screen pixel size inside a box this many screen pixels wide.
    std::vector<std::string> Lines(UIPainter& painter, int screenPixelSize, float width) const;
    // The size in screen pixels the text is drawn at, for an element of this placement (at least 1).
    int ScreenPixelSize(const UIPlacement& p) const;

    void Draw(UIPainter& painter, const UIElement& e) const override;
    void VisitFields(FieldVisitor& v) override;
};

} // namespace qm
