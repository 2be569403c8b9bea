#pragma once
// The solid cells of a tile layer as one static collider without seams.
//
// Solid cells are 1×1 units; row 0 is the top row. Each region of touching solid cells is
// outlined by one closed chain (and one per hole), with straight runs merged into single
// edges, so a body sliding along a floor or a wall never catches on the join of two tiles.
// Queries (overlap, ray and circle casts) see the cells as solid rectangles (each row cut
// into runs, equal runs of neighbouring rows merged), so a point inside the ground is inside
// the collider. A trigger tile map uses the rectangles for its overlaps too.
// Cells touching only at a corner are separate regions.
#include <cstdint>
#include <vector>

#include "engine/physics/Collider2D.h"

namespace qm {

class TilemapCollider2D : public Collider2D {
  public:
    QM_BEHAVIOUR(TilemapCollider2D)

    // A rectangle of cells: columns x .. x+w-1, rows y .. y+h-1.
    struct CellRect {
        int x = 0, y = 0, w = 0, h = 0;
        bool operator==(const CellRect&) const = default;
    };

    // solid[x + y * width] != 0 marks a solid cell. originTopLeft is the top-left corner of
    // cell (0, 0) in this object's local space (the offset adds to it). A size that does not
    // match width × height is an error and leaves no cells.
    void SetCells(int width, int height, const std::vector<uint8_t>& solid, Vec2 originTopLeft = {});
    int width() const { return width_; }
    int height() const { return height_; }
    bool IsSolid(int x, int y) const;
    Vec2 originTopLeft() const { return origin_; }

    // From the last build: the closed chains and the query rectangles.
    int loopCount() const { return loops_; }
    int rectCount() const { return rects_; }

    // The outlines of the solid regions, in cell corners (x right, y DOWN from the top-left
    // corner), each with the solid on its left as seen with y up: outer outlines run
    // counter-clockwise, holes clockwise. Collinear corners are dropped.
    struct Corner {
        int x = 0, y = 0;
        bool operator==(const Corner&) const = default;
    };
    static std::vector<std::vector<Corner>> TraceOutlines(int width, int height,
                                                          const std::vector<uint8_t>& solid);
    // The solid cells as rectangles: runs of each row, merged down while the rows repeat them.
    static std::vector<CellRect> MergeRects(int width, int height, const std::vector<uint8_t>& solid);

  protected:
    bool MakeShapes(std::vector<ColliderShape>& out) const override;

  private:
    int width_ = 0, height_ = 0;
    std::vector<uint8_t> solid_;
    Vec2 origin_{};
    mutable int loops_ = 0;
    mutable int rects_ = 0;
};

} // namespace qm
