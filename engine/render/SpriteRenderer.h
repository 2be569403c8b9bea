#pragma once
// Draws one sprite at its object's position (the sprite's pivot on the position),
// scaled, mirrored and turned with the transform, tinted by its colour. When the
// main camera stops seeing it, its object's behaviours get OnBecameInvisible.
#include <array>
#include <optional>
#include <string_view>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace qm {

enum class SpriteMaterial { Default, Flash }; // Flash: a white silhouette of the sprite
inline constexpr std::array<std::string_view, 2> kSpriteMaterialNames{"Default", "Flash"};

class SpriteRenderer : public Renderer {
  public:
    QM_BEHAVIOUR(SpriteRenderer)

    bool flipX = false;
    bool flipY = false;
    SpriteMaterial material = SpriteMaterial::Default;

    // The sprite drawn (a copy it keeps), null when none.
    const Sprite* sprite() const { return sprite_ ? &*sprite_ : nullptr; }
    // Null clears it. Setting the frame it already shows costs no copy.
    void SetSprite(const Sprite* s);
    void SetSprite(const Sprite& s) { SetSprite(&s); }

    // What the sprite covers in world units (an empty box at the position without a sprite).
    WorldBounds bounds() const;

    bool GetBounds(WorldBounds& out) const override;
    void Render(RenderContext& ctx) override;
    void VisitFields(FieldVisitor& v) override;

  private:
    struct Placement {
        SDL_Rect dst;    // reference pixels
        SDL_Point pivot; // inside dst
        bool mirrorX, mirrorY;
        float angle; // degrees, clockwise on screen
    };
    bool Place(const RenderView& view, Placement& out) const;
    std::optional<Sprite> sprite_;
};

} // namespace qm
