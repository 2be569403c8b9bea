#pragma once
// A grid of tiles cut from one tileset picture. Only the tiles inside the view are
// drawn. A parallax factor below 1 makes a background layer follow the camera more
// slowly: (0.5, 0.5) moves at half the camera's speed, (0, 0) stays fixed on screen.
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace qm {

class TileLayerRenderer : public Renderer {
  public:
    QM_BEHAVIOUR(TileLayerRenderer)

    Vec2 parallax{1, 1};

    // tileIds: width*height ids, row 0 at the top, -1 for an empty cell; id i is the
    // tile at column i % columns, row i / columns of the tileset picture (tileSize
    // pixels square). originTopLeft is the grid's top-left corner in world units,
    // relative to the object's position. False (one error, nothing drawn) when the
    // numbers do not fit together.
    bool SetTiles(int width, int height, std::vector<int> tileIds, const Sprite& tileset, int columns,
                  int tileSize = 16, Vec2 originTopLeft = {});
    void Clear();

    int width() const { return width_; }
    int height() const { return height_; }
    int tileSize() const { return tileSize_; }
    int TileAt(int column, int row) const;
    Vec2 originTopLeft() const { return origin_; }

    bool GetBounds(WorldBounds& out) const override;
    void Render(RenderContext& ctx) override;
    Vec2 parallaxFactor() const override { return parallax; }
    void VisitFields(FieldVisitor& v) override;

  private:
    int width_ = 0, height_ = 0, columns_ = 0, tileSize_ = 16, tileCount_ = 0;
    std::vector<int> tiles_;
    Sprite tileset_;
    Vec2 origin_;
};

} // namespace qm
