#pragma once
// Sprites (a rectangle of a texture with a pivot and named points) and sprite
// sheets (the frames of one PNG, in file order, found by name).
#include <SDL_rect.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace qm {

constexpr float kPixelsPerUnit = 16.f;

struct Sprite {
    std::shared_ptr<const Texture> texture; // null: an empty sprite that draws nothing
    SDL_Rect rect{0, 0, 0, 0};              // pixels of the texture
    // The point that sits on the object's position: pixels from the frame's top-left
    // corner, y down (may lie on the far edges: (w/2, h) is the bottom centre).
    Vec2 pivot;
    float pixelsPerUnit = kPixelsPerUnit;
    // Named points (the staff's tip...), pixels inside the frame, y down like the pivot.
    std::map<std::string, Vec2> points;
    std::string name; // the frame's name in its sheet
    int durationMs = 100;

    bool valid() const { return texture && rect.w > 0 && rect.h > 0; }
    // Size in world units.
    Vec2 size() const { return {rect.w / pixelsPerUnit, rect.h / pixelsPerUnit}; }
    // Where a named point lies relative to the pivot, in world units, y up (unmirrored,
    // unscaled); false when the frame has no such point.
    bool PointOffset(const std::string& point, Vec2& out) const;
    // The whole texture as one sprite, pivot at its centre.
    static Sprite FromTexture(std::shared_ptr<const Texture> texture);
};

// An Aseprite frame tag: an animation over frames from..to (indexes in file order).
struct FrameTag {
    std::string name;
    int from = 0;
    int to = 0;
    std::string direction = "forward";
};

class SpriteSheet {
  public:
    // Where the sheet was asked for, for errors ("WizardSprites/wizard1").
    const std::string& path() const { return path_; }
    bool empty() const { return frames_.empty(); }
    size_t size() const { return frames_.size(); }
    // The i-th frame in file order, null when out of range.
    const Sprite* At(size_t i) const { return i < frames_.size() ? &frames_[i] : nullptr; }
    // The frame of that name, null when there is none.
    const Sprite* Find(const std::string& frameName) const;
    const std::vector<Sprite>& frames() const { return frames_; }
    std::vector<Sprite>::const_iterator begin() const { return frames_.begin(); }
    std::vector<Sprite>::const_iterator end() const { return frames_.end(); }
    const std::vector<FrameTag>& tags() const { return tags_; }
    const FrameTag* Tag(const std::string& tagName) const;
    // The whole picture as one sprite (tilesets are drawn from it); empty when the sheet is.
    const Sprite& image() const { return image_; }

    // Built by the loader (and by tests).
    SpriteSheet() = default;
    explicit SpriteSheet(std::string path) : path_(std::move(path)) {}
    void Add(Sprite s);
    void AddTag(FrameTag t) { tags_.push_back(std::move(t)); }
    void SetImage(Sprite s) { image_ = std::move(s); }

  private:
    std::string path_;
    std::vector<Sprite> frames_;
    std::map<std::string, size_t> byName_;
    std::vector<FrameTag> tags_;
    Sprite image_;
};

} // namespace qm
