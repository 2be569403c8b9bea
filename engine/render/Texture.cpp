/*
 * Owns the SDL surfaces of a picture and brings them to one pixel format, so pixels can be handled
 * as 32-bit ARGB values. FromRGBA fills a surface and ends in FromSurface, which wraps it in a
 * Texture. The white copy is made on first request and freed with the texture.
 */
#include "engine/render/Texture.h"

#include <SDL.h>

#include "engine/core/Log.h"

namespace qm {
namespace {
// Counts up and never goes back, so the id of a freed texture is not given to a later one.
uint64_t g_nextTextureId = 1;
}

Texture::Texture(SDL_Surface* s, std::string name)
    : surface_(s), name_(std::move(name)), id_(g_nextTextureId++) {}

Texture::~Texture() {
    SDL_FreeSurface(white_);
    SDL_FreeSurface(surface_);
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface) return nullptr;
    SDL_Surface* s = surface;
    if (surface->format->format != kFormat) {
        s = SDL_ConvertSurfaceFormat(surface, kFormat, 0);
        // The surface passed in is freed even when the conversion failed, so the caller must not
        // use it after the call.
        SDL_FreeSurface(surface);
        if (!s) {
            Log::Error("Could not convert the picture " + name + ": " + SDL_GetError());
            return nullptr;
        }
    }
    SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_BLEND);
    return std::shared_ptr<Texture>(new Texture(s, std::move(name)));
}

std::shared_ptr<Texture> Texture::FromRGBA(int w, int h, const uint8_t* rgba, std::string name) {
    if (w <= 0 || h <= 0 || !rgba) return nullptr;
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, kFormat);
    if (!s) return nullptr;
    SDL_LockSurface(s);
    for (int y = 0; y < h; ++y) {
        // Rows are stepped in bytes by the pitch, which may be larger than w * 4.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = rgba + (static_cast<size_t>(y) * w + x) * 4;
            row[x] = SDL_MapRGBA(s->format, p[0], p[1], p[2], p[3]);
        }
    }
    SDL_UnlockSurface(s);
    return FromSurface(s, std::move(name));
}

SDL_Surface* Texture::whiteSurface() const {
    // A failed creation leaves white_ null, so the next call tries again.
    if (white_) return white_;
    white_ = SDL_CreateRGBSurfaceWithFormat(0, surface_->w, surface_->h, 32, kFormat);
    if (!white_) return nullptr;
    SDL_LockSurface(surface_);
    SDL_LockSurface(white_);
    for (int y = 0; y < surface_->h; ++y) {
        auto* src = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(surface_->pixels) +
                                                      y * surface_->pitch);
        auto* dst = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(white_->pixels) + y * white_->pitch);
        for (int x = 0; x < surface_->w; ++x)
            dst[x] = (src[x] & 0xff000000u) | 0x00ffffffu; // ARGB8888: keep alpha, white colour
    }
    SDL_UnlockSurface(white_);
    SDL_UnlockSurface(surface_);
    SDL_SetSurfaceBlendMode(white_, SDL_BLENDMODE_BLEND);
    return white_;
}

} // namespace qm
