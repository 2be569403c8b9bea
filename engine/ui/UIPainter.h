#pragma once
// What UI graphics draw with: screen-pixel calls that the canvas forwards to the renderer's 2D overlay
// (see Draw2DPainter), or that a test records.
#include <SDL_rect.h>

#include <string_view>

#include "engine/core/Math.h"

namespace qm {

struct Sprite;

class UIPainter {
  public:
    virtual ~UIPainter() = default;
    virtual void FillRect(const SDL_FRect& rect, Color color) = 0;
    virtual void DrawSprite(const Sprite& sprite, const SDL_FRect& dst, Color tint, bool flipX) = 0;
    // One line of pixel-font text with its top-left corner at (x, y).
    virtual void DrawText(std::string_view text, float x, float y, int pixelSize, Color color) = 0;
    // The size in screen pixels of one line of text.
    virtual Vec2 MeasureText(std::string_view text, int pixelSize) = 0;
};

} // namespace qm
