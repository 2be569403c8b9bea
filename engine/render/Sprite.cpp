#include "engine/render/Sprite.h"

namespace qm {

bool Sprite::PointOffset(const std::string& point, Vec2& out) const {
    auto it = points.find(point);
    if (it == points.end()) return false;
    out = {(it->second.x - pivot.x) / pixelsPerUnit, (pivot.y - it->second.y) / pixelsPerUnit};
    return true;
}

Sprite Sprite::FromTexture(std::shared_ptr<const Texture> texture) {
    Sprite s;
    if (!texture) return s;
    s.rect = {0, 0, texture->width(), texture->height()};
    s.pivot = {texture->width() / 2.f, texture->height() / 2.f};
    s.name.assign(1, '0'); // (assigning a literal trips a false -Wrestrict in GCC 12)
    s.texture = std::move(texture);
    return s;
}

const Sprite* SpriteSheet::Find(const std::string& frameName) const {
    auto it = byName_.find(frameName);
    return it == byName_.end() ? nullptr : &frames_[it->second];
}

const FrameTag* SpriteSheet::Tag(const std::string& tagName) const {
    for (const FrameTag& t : tags_)
        if (t.name == tagName) return &t;
    return nullptr;
}

void SpriteSheet::Add(Sprite s) {
    // The first frame of a name wins a lookup, as in file order.
    byName_.emplace(s.name, frames_.size());
    frames_.push_back(std::move(s));
}

} // namespace qm
