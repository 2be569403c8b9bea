#pragma once
// Inside the render layer: one SDL renderer and the GPU copies of the textures drawn
// with it, made on first use and kept until their texture is gone.
#ifndef QM_INSIDE_qm_render
#error "RenderDevice.h is internal to engine/render: use RenderSystem.h"
#endif
#include <SDL_render.h>

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/core/Math.h"

namespace qm {

class Texture;

class RenderDevice {
  public:
    explicit RenderDevice(SDL_Renderer* r) : renderer_(r) {}
    ~RenderDevice();
    RenderDevice(const RenderDevice&) = delete;
    RenderDevice& operator=(const RenderDevice&) = delete;

    SDL_Renderer* renderer() const { return renderer_; }
    // The GPU copy of the texture (or of its white silhouette); null when it cannot be made
    // (one error per texture).
    SDL_Texture* Get(const Texture& t, bool white);
    // Drops the copies of textures that no longer exist.
    void Purge();
    size_t textureCount() const { return entries_.size(); }

  private:
    struct Entry {
        std::weak_ptr<const Texture> owner;
        SDL_Texture* normal = nullptr;
        SDL_Texture* white = nullptr;
        bool failed = false;
    };
    SDL_Renderer* renderer_;
    std::unordered_map<uint64_t, Entry> entries_;
};

// Colour components as bytes.
inline uint8_t ColorByte(float c) {
    c = c < 0 ? 0 : (c > 1 ? 1 : c);
    return static_cast<uint8_t>(c * 255.f + 0.5f);
}

} // namespace qm
