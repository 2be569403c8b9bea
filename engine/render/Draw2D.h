#pragma once
// Drawing in screen pixels, over the scaled world view (the UI, developer panels,
// touch buttons). Sprites are scaled with nearest filtering; text is the DotGothic16
// pixel font, hinted for monochrome and rendered in two colours, so it stays crisp.
// Rendered strings are cached by text, size and colour (the least recently used go
// first past kTextCacheLimit).
#include <SDL_rect.h>

#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/core/Math.h"

struct SDL_Texture;

namespace qm {

struct Sprite;
class RenderDevice;

class Draw2D {
  public:
    static constexpr const char* kDefaultFont =
        "/usr/share/fonts/truetype/dotgothic16/DotGothic16-Regular.ttf";
    static constexpr size_t kTextCacheLimit = 256;

    explicit Draw2D(RenderDevice& device);
    ~Draw2D();
    Draw2D(const Draw2D&) = delete;
    Draw2D& operator=(const Draw2D&) = delete;

    // The screen being drawn, in pixels.
    Vec2 screenSize() const { return screen_; }

    void DrawSprite(const Sprite& sprite, const SDL_FRect& dst, Color tint = {}, bool flipX = false);
    void FillRect(const SDL_FRect& rect, Color color);
    // Text with its top-left corner at (x, y); '\n' starts a new line.
    void DrawText(std::string_view text, float x, float y, int pixelSize, Color color);
    Vec2 MeasureText(std::string_view text, int pixelSize) { return Measure(text, pixelSize); }

    // The size of the text in screen pixels, without a renderer (layouts).
    static Vec2 Measure(std::string_view text, int pixelSize);
    // Another font file for every Draw2D (tests); empty: the default.
    static void SetFontPath(std::string path);

    size_t cachedTextCount() const { return textCache_.size(); }
    void ClearTextCache();

  private:
    friend class RenderSystem;
    struct CachedText {
        std::string key;
        SDL_Texture* texture;
        int w, h;
    };
    const CachedText* Text(std::string_view line, int pixelSize, Color color);

    RenderDevice& device_;
    Vec2 screen_{1920, 1080};
    std::list<CachedText> textCache_; // most recent first
    std::unordered_map<std::string, std::list<CachedText>::iterator> textIndex_;
};

} // namespace qm
