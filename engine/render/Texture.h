#pragma once
// A picture in memory (an SDL surface in one fixed pixel format). Sprites are cut
// from it. The renderer makes its GPU copy lazily on first draw, so pictures can be
// loaded before any renderer exists (sheets loaded by other layers' tests, say).
#include <SDL_surface.h>

#include <cstdint>
#include <memory>
#include <string>

namespace qm {

class Texture : public std::enable_shared_from_this<Texture> {
  public:
    // The pixel format every texture is kept in.
    static constexpr uint32_t kFormat = SDL_PIXELFORMAT_ARGB8888;

    // Takes ownership of the surface (converted to kFormat). Null for a null surface.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name);
    // Copies w*h pixels of 4 bytes in R, G, B, A order.
    static std::shared_ptr<Texture> FromRGBA(int w, int h, const uint8_t* rgba, std::string name);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // Where it came from (a file path or a made-up name), for errors.
    const std::string& name() const { return name_; }
    // Unique for the life of the process; renderers key their GPU copies by it.
    uint64_t id() const { return id_; }

    SDL_Surface* surface() const { return surface_; }
    // The same picture with every pixel white and its alpha kept (the flash material).
    SDL_Surface* whiteSurface() const;

  private:
    Texture(SDL_Surface* s, std::string name);
    SDL_Surface* surface_;
    mutable SDL_Surface* white_ = nullptr;
    std::string name_;
    uint64_t id_;
};

} // namespace qm
