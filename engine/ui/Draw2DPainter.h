/*
 * Passes each painter call straight on to a Draw2D, arguments and results unchanged, so that UI
 * code can draw knowing only the UIPainter interface.
 */
#pragma once
// The painter canvases draw with in the game: the renderer's screen-pixel overlay calls.
#include "engine/render/Draw2D.h"
#include "engine/ui/UIPainter.h"

namespace qm {

class Draw2DPainter : public UIPainter {
  public:
    explicit Draw2DPainter(Draw2D& d) : d_(d) {}
    void FillRect(const SDL_FRect& rect, Color color) override { d_.FillRect(rect, color); }
    void DrawSprite(const Sprite& sprite, const SDL_FRect& dst, Color tint, bool flipX) override {
        d_.DrawSprite(sprite, dst, tint, flipX);
    }
    void DrawText(std::string_view text, float x, float y, int pixelSize, Color color) override {
        d_.DrawText(text, x, y, pixelSize, color);
    }
    Vec2 MeasureText(std::string_view text, int pixelSize) override {
        return d_.MeasureText(text, pixelSize);
    }

  private:
    // Not owned: it must outlive the painter, which Canvas makes on the stack inside each overlay
    // call.
    Draw2D& d_;
};

} // namespace qm
