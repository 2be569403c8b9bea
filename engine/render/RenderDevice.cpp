/*
 * Turns Texture surfaces into SDL textures on first use and keeps them by texture id, in a normal
 * and a white variant. Blit draws through that cache, and Purge drops the entries whose Texture no
 * longer exists; the entries hold only weak references, so they keep no Texture alive.
 */
#include "RenderDevice.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace qm {

RenderDevice::~RenderDevice() {
    for (auto& [id, e] : entries_) {
        if (e.normal) SDL_DestroyTexture(e.normal);
        if (e.white) SDL_DestroyTexture(e.white);
    }
}

SDL_Texture* RenderDevice::Get(const Texture& t, bool white) {
    Entry& e = entries_[t.id()];
    if (e.owner.expired()) e.owner = t.weak_from_this();
    SDL_Texture*& slot = white ? e.white : e.normal;
    // A failure is remembered for the whole entry, so the error is logged once; a variant made
    // earlier is still returned, but a missing one is not tried again.
    if (slot || e.failed) return slot;
    SDL_Surface* s = white ? t.whiteSurface() : t.surface();
    slot = s ? SDL_CreateTextureFromSurface(renderer_, s) : nullptr;
    if (!slot) {
        e.failed = true;
        Log::Error("Could not make a texture of " + t.name() + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(slot, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(slot, SDL_ScaleModeNearest);
    return slot;
}

void RenderDevice::Purge() {
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.owner.expired()) {
            if (it->second.normal) SDL_DestroyTexture(it->second.normal);
            if (it->second.white) SDL_DestroyTexture(it->second.white);
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

void RenderContext::Blit(const Texture& t, const SDL_Rect& src, const SDL_Rect& dst, Color tint, bool white,
                         bool flipX, bool flipY, double angle, const SDL_Point* center) {
    uint8_t a = ColorByte(tint.a);
    if (a == 0 || dst.w <= 0 || dst.h <= 0) return;
    SDL_Texture* tex = device_.Get(t, white);
    if (!tex) return;
    // The white variant ignores the tint's colour and takes only its alpha. Modulation stays on
    // the shared texture, so each draw must set it again.
    if (white)
        SDL_SetTextureColorMod(tex, 255, 255, 255);
    else
        SDL_SetTextureColorMod(tex, ColorByte(tint.r), ColorByte(tint.g), ColorByte(tint.b));
    SDL_SetTextureAlphaMod(tex, a);
    int flip = (flipX ? SDL_FLIP_HORIZONTAL : 0) | (flipY ? SDL_FLIP_VERTICAL : 0);
    if (angle == 0 && flip == 0)
        SDL_RenderCopy(device_.renderer(), tex, &src, &dst);
    else
        SDL_RenderCopyEx(device_.renderer(), tex, &src, &dst, angle, center,
                         static_cast<SDL_RendererFlip>(flip));
    ++sprites;
}

} // namespace qm
