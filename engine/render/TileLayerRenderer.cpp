/*
 * Draws a grid of tiles cut from one tileset picture. SetTiles checks the grid and the ids before
 * storing them, and Render relies on that when it computes source rectangles without further
 * checks. Render finds the range of columns and rows that reach into the view and visits only
 * those cells, so its cost follows the view and not the size of the map.
 */
#include "engine/render/TileLayerRenderer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace qm {

namespace {
// Rounds down for negative a too, given a positive b: -1 / 16 gives -1, where plain division gives
// 0.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}
} // namespace

// A refused call leaves the layer empty; the grid from an earlier call is not kept.
bool TileLayerRenderer::SetTiles(int width, int height, std::vector<int> tileIds, const Sprite& tileset,
                                 int columns, int tileSize, Vec2 originTopLeft) {
    std::string where = "Tile layer \"" + (gameObject() ? gameObject()->name() : std::string()) + "\": ";
    std::string error;
    // Negative sizes are tested first, because the cast to size_t would turn them into huge
    // numbers.
    if (width < 0 || height < 0 || static_cast<size_t>(width) * static_cast<size_t>(height) != tileIds.size())
        error = std::to_string(tileIds.size()) + " tiles do not make a " + std::to_string(width) + "x" +
                std::to_string(height) + " grid";
    else if (tileSize <= 0 || columns <= 0)
        error = "the tile size and the number of columns must be positive";
    else if (!tileset.valid())
        error = "the tileset has no picture";
    else if (tileset.rect.w < columns * tileSize)
        error = "the tileset picture is narrower than " + std::to_string(columns) + " tiles";
    if (!error.empty()) {
        Log::Error(where + error);
        Clear();
        return false;
    }
    // A partial row at the bottom does not count: a picture 40 pixels high has 2 rows of 16-pixel
    // tiles.
    int rows = tileset.rect.h / tileSize;
    tileCount_ = rows * columns;
    for (int& id : tileIds) {
        if (id >= tileCount_) {
            Log::Error(where + "tile " + std::to_string(id) + " is not in the tileset (it has " +
                       std::to_string(tileCount_) + ")");
            Clear();
            return false;
        }
        // Negative ids all become -1, the same value TileAt gives outside the grid.
        if (id < 0) id = -1;
    }
    width_ = width;
    height_ = height;
    tiles_ = std::move(tileIds);
    tileset_ = tileset;
    columns_ = columns;
    tileSize_ = tileSize;
    origin_ = originTopLeft;
    return true;
}

void TileLayerRenderer::Clear() {
    width_ = height_ = columns_ = tileCount_ = 0;
    tiles_.clear();
    tileset_ = {};
}

int TileLayerRenderer::TileAt(int column, int row) const {
    if (column < 0 || row < 0 || column >= width_ || row >= height_) return -1;
    return tiles_[static_cast<size_t>(row) * width_ + column];
}

bool TileLayerRenderer::GetBounds(WorldBounds& out) const {
    if (tiles_.empty()) return false;
    // The origin is the grid's top-left corner and world y points up, so rows extend towards
    // smaller y.
    Vec2 tl = transform().position().xy() + origin_;
    float unit = tileSize_ / kPixelsPerUnit;
    out = {{tl.x, tl.y - height_ * unit}, {tl.x + width_ * unit, tl.y}};
    return true;
}

void TileLayerRenderer::Render(RenderContext& ctx) {
    if (tiles_.empty() || color.a <= 0) return;
    const RenderView& v = ctx.view();
    SDL_Point o = v.ToPixel(transform().position().xy() + origin_, parallax);
    const int ts = tileSize_;
    // The columns and rows that reach into the view.
    int c0 = std::max(0, FloorDiv(-o.x, ts)), c1 = std::min(width_ - 1, FloorDiv(v.viewW - 1 - o.x, ts));
    // With o.y = -40, 16-pixel tiles and a view 180 high, rows 2 to 13 are visited. A layer wholly
    // below the view gets a negative r1, so the loop does not run.
    int r0 = std::max(0, FloorDiv(-o.y, ts)), r1 = std::min(height_ - 1, FloorDiv(v.viewH - 1 - o.y, ts));
    for (int r = r0; r <= r1; ++r) {
        const int* row = &tiles_[static_cast<size_t>(r) * width_];
        for (int c = c0; c <= c1; ++c) {
            int id = row[c];
            if (id < 0) continue;
            // Ids run left to right, then down: with 4 columns, id 10 is column 2 of row 2,
            // counted from 0.
            SDL_Rect src{tileset_.rect.x + (id % columns_) * ts, tileset_.rect.y + (id / columns_) * ts, ts,
                         ts};
            SDL_Rect dst{o.x + c * ts, o.y + r * ts, ts, ts};
            ctx.Blit(*tileset_.texture, src, dst, color);
            ++ctx.tiles;
        }
    }
}

void TileLayerRenderer::VisitFields(FieldVisitor& v) {
    Renderer::VisitFields(v);
    v.Field("parallax", parallax);
}

} // namespace qm
