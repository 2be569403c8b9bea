#pragma once
// The base of what draws into the world view (sprites, tile layers): its sorting
// layer and order, its tint, and whether the main camera sees it.
#include <SDL_rect.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"

namespace qm {

class Texture;
class RenderDevice;

// An axis-aligned box in world units (what a renderer covers, what a camera shows).
struct WorldBounds {
    Vec2 min, max;
    Vec2 center() const { return (min + max) * 0.5f; }
    Vec2 size() const { return max - min; }
    bool Overlaps(const WorldBounds& o) const {
        return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
    }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
};

// Where the world lands in the reference picture this frame. Pixel-perfect: the
// camera sits on a whole reference pixel and so does every sprite's position.
struct RenderView {
    Vec2 cameraPosition;              // world units, as the camera's transform says
    int cameraPxX = 0, cameraPxY = 0; // the camera's position in whole reference pixels (y up)
    int viewW = 480, viewH = 270;     // reference pixels shown

    static RenderView For(Vec2 cameraPosition, int viewW, int viewH);
    // The reference pixel (x right, y down, origin the view's top left) of a world
    // point, on a layer that moves with `parallax` times the camera.
    SDL_Point ToPixel(Vec2 world, Vec2 parallax = {1, 1}) const;
    // The world units shown (for a layer of that parallax).
    WorldBounds worldBounds(Vec2 parallax = {1, 1}) const;
};

// Whole reference pixels of a position in world units (halves round up).
int ToWholePixels(float units);

class RenderContext {
  public:
    RenderContext(RenderDevice& device, const RenderView& view) : device_(device), view_(view) {}
    const RenderView& view() const { return view_; }
    // Copies src of the texture to dst (reference pixels), tinted (colour and alpha);
    // `white` draws the flash silhouette. angle: degrees clockwise on screen around
    // `center` (relative to dst's corner; null: dst's centre).
    void Blit(const Texture& t, const SDL_Rect& src, const SDL_Rect& dst, Color tint, bool white = false,
              bool flipX = false, bool flipY = false, double angle = 0, const SDL_Point* center = nullptr);
    int sprites = 0; // blits this frame
    int tiles = 0;   // of which tiles

  private:
    RenderDevice& device_;
    const RenderView& view_;
};

class Renderer : public Behaviour {
  public:
    std::string sortingLayer; // a name of SortingLayers; empty: "Default"
    int sortingOrder = 0;     // higher draws on top within the layer
    Color color{1, 1, 1, 1};  // tint and alpha

    Renderer();
    ~Renderer() override;

    // The sort key's parts.
    int sortingLayerIndex() const;
    uint64_t creationOrder() const { return creation_; }
    // Whether the main camera saw it on the last frame.
    bool isVisible() const { return visible_; }

    // What it covers in world units; false when it has nothing to draw.
    virtual bool GetBounds(WorldBounds& out) const = 0;
    virtual void Render(RenderContext& ctx) = 0;
    // How fast it follows the camera (background layers: below 1).
    virtual Vec2 parallaxFactor() const { return {1, 1}; }

    void OnEnable() override;
    void OnDisable() override;
    void VisitFields(FieldVisitor& v) override;

    // Every enabled renderer of every world, in the order they were enabled.
    static const std::vector<Renderer*>& Enabled();

  private:
    friend class RenderSystem;
    void Unregister();
    uint64_t creation_;
    bool visible_ = false;
    bool registered_ = false;
    mutable std::string cachedLayer_;
    mutable uint64_t cachedGeneration_ = 0;
    mutable int cachedIndex_ = 0;
};

} // namespace qm
