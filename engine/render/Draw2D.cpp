/*
 * Draws sprites, filled rectangles and text onto the current render target, rounding positions to
 * whole pixels first. Text goes through two caches: a process-wide set of open fonts by pixel
 * size, and in each Draw2D a list of rendered lines kept as textures. A string is split at its
 * newlines, each line is looked up or rendered, and alpha is applied only as it is drawn.
 * Measuring uses the fonts alone.
 */
#include "engine/render/Draw2D.h"

#include <SDL_render.h>
#include <SDL_ttf.h>

#include <cmath>
#include <map>

#include "RenderDevice.h"
#include "engine/core/Log.h"
#include "engine/render/Sprite.h"

namespace qm {
namespace {

// Open fonts by pixel size, for the life of the process.
class Fonts {
  public:
    ~Fonts() { Close(); }
    // A size that fails to open is stored as null, so later calls return at once without trying
    // the file again. A failed library start stores nothing and is retried on the next call.
    TTF_Font* Get(int pixelSize) {
        if (pixelSize <= 0) return nullptr;
        auto it = fonts_.find(pixelSize);
        if (it != fonts_.end()) return it->second;
        if (!Init()) return nullptr;
        TTF_Font* f = TTF_OpenFont(path_.c_str(), pixelSize);
        if (!f) {
            if (!reported_) Log::Error("Could not open the font " + path_ + ": " + TTF_GetError());
            reported_ = true;
        } else {
            TTF_SetFontHinting(f, TTF_HINTING_MONO);
        }
        fonts_[pixelSize] = f;
        return f;
    }
    void SetPath(std::string p) {
        // Open fonts are keyed by size alone, so they must go before the path changes; otherwise a
        // size already used would keep the old font.
        Close();
        path_ = p.empty() ? Draw2D::kDefaultFont : std::move(p);
        reported_ = false;
    }

  private:
    bool Init() {
        if (inited_) return true;
        if (TTF_Init() != 0) {
            if (!reported_) Log::Error(std::string("Could not start the font library: ") + TTF_GetError());
            reported_ = true;
            return false;
        }
        inited_ = true;
        return true;
    }
    void Close() {
        // Fonts have to be closed while the library is still running, so TTF_Quit comes after
        // them.
        for (auto& [size, f] : fonts_)
            if (f) TTF_CloseFont(f);
        fonts_.clear();
        if (inited_) TTF_Quit();
        inited_ = false;
    }
    std::string path_ = Draw2D::kDefaultFont;
    std::map<int, TTF_Font*> fonts_;
    bool inited_ = false;
    bool reported_ = false;
};

Fonts& TheFonts() {
    static Fonts f;
    return f;
}

int Round(float v) {
    // Halves go up on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
    return static_cast<int>(std::floor(v + 0.5f));
}

SDL_Rect Whole(const SDL_FRect& r) {
    // Rounds the edges, not the width, so rectangles that touch still touch: x 10.4 with w 5.3
    // covers 10 to 16, and a neighbour starting at 15.7 begins at 16.
    int x0 = Round(r.x), y0 = Round(r.y), x1 = Round(r.x + r.w), y1 = Round(r.y + r.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

template <class F> void ForEachLine(std::string_view text, F f) {
    size_t start = 0;
    for (int line = 0;; ++line) {
        // A trailing newline yields one more, empty line, and empty text yields a single empty
        // line.
        size_t end = text.find('\n', start);
        f(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start), line);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

} // namespace

Draw2D::Draw2D(RenderDevice& device) : device_(device) {}

Draw2D::~Draw2D() {
    ClearTextCache();
}

void Draw2D::ClearTextCache() {
    for (CachedText& t : textCache_)
        if (t.texture) SDL_DestroyTexture(t.texture);
    textCache_.clear();
    textIndex_.clear();
}

void Draw2D::SetFontPath(std::string path) {
    TheFonts().SetPath(std::move(path));
}

void Draw2D::DrawSprite(const Sprite& sprite, const SDL_FRect& dst, Color tint, bool flipX) {
    if (!sprite.valid()) return;
    uint8_t a = ColorByte(tint.a);
    SDL_Rect d = Whole(dst);
    if (a == 0 || d.w <= 0 || d.h <= 0) return;
    SDL_Texture* tex = device_.Get(*sprite.texture, false);
    if (!tex) return;
    SDL_SetTextureColorMod(tex, ColorByte(tint.r), ColorByte(tint.g), ColorByte(tint.b));
    SDL_SetTextureAlphaMod(tex, a);
    if (flipX)
        SDL_RenderCopyEx(device_.renderer(), tex, &sprite.rect, &d, 0, nullptr, SDL_FLIP_HORIZONTAL);
    else
        SDL_RenderCopy(device_.renderer(), tex, &sprite.rect, &d);
}

void Draw2D::FillRect(const SDL_FRect& rect, Color color) {
    uint8_t a = ColorByte(color.a);
    SDL_Rect d = Whole(rect);
    if (a == 0 || d.w <= 0 || d.h <= 0) return;
    SDL_SetRenderDrawBlendMode(device_.renderer(), a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(device_.renderer(), ColorByte(color.r), ColorByte(color.g), ColorByte(color.b), a);
    SDL_RenderFillRect(device_.renderer(), &d);
}

const Draw2D::CachedText* Draw2D::Text(std::string_view line, int pixelSize, Color color) {
    uint8_t r = ColorByte(color.r), g = ColorByte(color.g), b = ColorByte(color.b);
    std::string key(line);
    // Keeps text and size apart: without it "a1" at size 6 and "a" at size 16 would both begin
    // "a16:". Alpha is not in the key, so a fading text reuses one texture.
    key += '\0';
    key += std::to_string(pixelSize);
    key += ':';
    key += std::to_string((r << 16) | (g << 8) | b);
    auto found = textIndex_.find(key);
    if (found != textIndex_.end()) {
        // Splicing moves the node without invalidating its iterator, so the index entry stays
        // right.
        textCache_.splice(textCache_.begin(), textCache_, found->second);
        return &textCache_.front();
    }
    TTF_Font* font = TheFonts().Get(pixelSize);
    if (!font) return nullptr;
    const std::string utf8(line);
    SDL_Surface* s = TTF_RenderUTF8_Solid(font, utf8.c_str(), SDL_Color{r, g, b, 255});
    // An entry is stored even when rendering fails, with a null texture, so the same line is not
    // rendered again on every frame.
    CachedText t{key, nullptr, 0, 0};
    if (s) {
        t.texture = SDL_CreateTextureFromSurface(device_.renderer(), s);
        t.w = s->w;
        t.h = s->h;
        SDL_FreeSurface(s);
        if (t.texture) {
            SDL_SetTextureBlendMode(t.texture, SDL_BLENDMODE_BLEND);
            SDL_SetTextureScaleMode(t.texture, SDL_ScaleModeNearest);
        }
    }
    textCache_.push_front(std::move(t));
    textIndex_[key] = textCache_.begin();
    // Evicts from the old end; the entry just added is at the front and survives. The returned
    // pointer is good only until its entry is evicted or the cache is cleared.
    while (textCache_.size() > kTextCacheLimit) {
        CachedText& old = textCache_.back();
        if (old.texture) SDL_DestroyTexture(old.texture);
        textIndex_.erase(old.key);
        textCache_.pop_back();
    }
    return &textCache_.front();
}

void Draw2D::DrawText(std::string_view text, float x, float y, int pixelSize, Color color) {
    uint8_t a = ColorByte(color.a);
    if (text.empty() || a == 0) return;
    TTF_Font* font = TheFonts().Get(pixelSize);
    if (!font) return;
    int skip = TTF_FontLineSkip(font);
    int x0 = Round(x), y0 = Round(y);
    ForEachLine(text, [&](std::string_view line, int n) {
        // Empty lines draw nothing but still count in n, so the lines below keep their place.
        if (line.empty()) return;
        const CachedText* t = Text(line, pixelSize, color);
        if (!t || !t->texture) return;
        SDL_SetTextureAlphaMod(t->texture, a);
        SDL_Rect dst{x0, y0 + n * skip, t->w, t->h};
        SDL_RenderCopy(device_.renderer(), t->texture, nullptr, &dst);
    });
}

Vec2 Draw2D::Measure(std::string_view text, int pixelSize) {
    if (text.empty() || pixelSize <= 0) return {0, 0};
    TTF_Font* font = TheFonts().Get(pixelSize);
    int lines = 0, widest = 0;
    ForEachLine(text, [&](std::string_view line, int) {
        ++lines;
        int w = 0, h = 0;
        if (font) {
            std::string s(line);
            if (!s.empty() && TTF_SizeUTF8(font, s.c_str(), &w, &h) != 0) w = 0;
        } else {
            // Counts bytes, not characters: without a font, "abc" at size 16 measures 3 * 16 / 2 =
            // 24 wide.
            w = static_cast<int>(line.size()) * pixelSize / 2; // a guess that keeps layouts going
        }
        widest = std::max(widest, w);
    });
    int skip = font ? TTF_FontLineSkip(font) : pixelSize;
    int height = font ? TTF_FontHeight(font) : pixelSize;
    return {static_cast<float>(widest), static_cast<float>((lines - 1) * skip + height)};
}

} // namespace qm
