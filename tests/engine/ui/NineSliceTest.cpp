// Nine-slice images: corners keep their pixel size at any panel size, edges and middle stretch, pieces
// meet on whole pixels with no gaps or overlaps.
#include <array>
#include <cmath>

#include "engine/render/Texture.h"
#include "engine/ui/UIPanelArt.h"
#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::SlicePiece;

// Remembers the source rectangle of each sprite drawn (the pieces are temporaries).
struct SlicePainter : qmtest::RecordingPainter {
    // The rectangle is copied before the call is passed on, because the piece's sprite does not
    // outlive the draw. One entry goes in per sprite, so sources[i] belongs to the i-th recorded
    // call as long as nothing but sprites is drawn.
    void DrawSprite(const qm::Sprite& s, const SDL_FRect& dst, qm::Color tint, bool flipX) override {
        sources.push_back(s.rect);
        RecordingPainter::DrawSprite(s, dst, tint, flipX);
    }
    std::vector<SDL_Rect> sources;
};

// Builds a w by h sprite at (atX, atY) inside a 64 by 64 sheet of opaque white. The slicing tests
// look at the rectangle alone, so the pixels carry no pattern.
qm::Sprite Frame(int w, int h, int atX = 0, int atY = 0) {
    std::vector<uint8_t> px(static_cast<size_t>(64 * 64 * 4), 255);
    qm::Sprite s = qm::Sprite::FromTexture(qm::Texture::FromRGBA(64, 64, px.data(), "frame"));
    s.rect = {atX, atY, w, h};
    return s;
}

struct SlicedScene : qmtest::UIScene {
    // Size and position are in reference pixels with y up; scaleFactor turns them into screen
    // pixels. Sprite and border are left to each test. Tests that leave borderScale alone count on
    // its default of 4, which is why a border of 4 gives them a 16-pixel corner.
    SlicedScene(qm::Vec2 size, float scaleFactor = 1, qm::Vec2 at = {100, 100}) {
        canvas = MakeCanvas();
        canvas->scaleFactor = scaleFactor;
        go = MakeBox("panel", canvas->gameObject(), at, size);
        image = go->GetComponent<qm::UIImage>();
        image->type = qm::ImageType::Sliced;
    }
    // Picks the panel out of the canvas's collected elements and slices it there. The sprite must
    // be set first, since activeSprite() is dereferenced. If the panel is not collected the result
    // is empty, and the tests' ASSERT on the piece count stops them before they index it.
    std::vector<SlicePiece> Pieces() {
        std::vector<qm::UIElement> els;
        canvas->CollectElements(els);
        for (const auto& e : els)
            if (e.gameObject == go) return image->SlicePieces(*image->activeSprite(), e);
        return {};
    }
    qm::Canvas* canvas = nullptr;
    qm::GameObject* go = nullptr;
    qm::UIImage* image = nullptr;
};

// The pieces cover the rectangle exactly once: their areas add up to it, and none overlaps another.
void ExpectTiles(const std::vector<SlicePiece>& pieces, SDL_FRect r, const std::string& what) {
    // Equal area alone would let an overlap make up for a gap, so both are checked. The target
    // uses rounded sides: a panel of 200.5 by 100.3 must add up to 201 * 100 = 20100.
    float area = 0;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const SDL_FRect& a = pieces[i].dest;
        area += a.w * a.h;
        EXPECT_EQ(a.x, std::floor(a.x)) << what << ": whole pixels";
        EXPECT_EQ(a.w, std::floor(a.w)) << what << ": whole pixels";
        for (size_t j = i + 1; j < pieces.size(); ++j) {
            const SDL_FRect& b = pieces[j].dest;
            // The comparisons are strict, so neighbours that share an edge, one ending at x 16 and
            // the next starting there, do not count as overlapping.
            bool overlap = a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
            EXPECT_FALSE(overlap) << what << ": pieces " << i << " and " << j;
        }
    }
    EXPECT_NEAR(area, std::round(r.w) * std::round(r.h), 1e-3f) << what;
}

TEST(NineSlice, CornersKeepTheirSizeAtAnyPanelSize) {
    struct Case {
        const char* name;
        qm::Vec2 size;
        float scaleFactor;
        qm::SliceBorder border;
        float borderScale;
        qm::Vec2 corner; // expected screen size of the top-left corner
    };
    // A corner measures border * borderScale * scaleFactor. On the half-size screen that is 4 * 4
    // * 0.5 = 8. The uneven row gives left 2 * 4 = 8 and top 3 * 4 = 12, so mixing up two sides
    // would show.
    const Case cases[] = {
        {"small square", {100, 100}, 1, {4, 4, 4, 4}, 4, {16, 16}},
        {"wide bar", {1200, 60}, 1, {4, 4, 4, 4}, 4, {16, 16}},
        {"tall column", {50, 800}, 1, {4, 4, 4, 4}, 4, {16, 16}},
        {"half-size screen", {400, 300}, 0.5f, {4, 4, 4, 4}, 4, {8, 8}},
        {"one screen pixel per art pixel", {400, 300}, 1, {4, 4, 4, 4}, 1, {4, 4}},
        {"uneven borders", {500, 300}, 1, {2, 3, 5, 1}, 4, {8, 12}},
    };
    for (const Case& c : cases) {
        SlicedScene s(c.size, c.scaleFactor);
        // The sprite sits away from the sheet's origin, so a source rectangle that forgot the
        // sprite's own offset would fail. Its far corner is at 20 + 12 = 32 and 30 + 12 = 42.
        s.image->sprite = Frame(12, 12, 20, 30);
        s.image->border = c.border;
        s.image->borderScale = c.borderScale;
        std::vector<SlicePiece> pieces = s.Pieces();
        // Pieces come row by row from the top left, so 0 is the top-left corner, 4 the middle and
        // 8 the bottom-right corner. A shorter list must stop the test here, before those indexes
        // are used.
        ASSERT_EQ(pieces.size(), 9u) << c.name;
        SDL_FRect r = s.go->GetComponent<qm::UIRect>()->ScreenRect();
        // Top-left corner: the sprite's own corner, at the panel's corner, never stretched.
        EXPECT_EQ(pieces[0].source.x, 20) << c.name;
        EXPECT_EQ(pieces[0].source.y, 30) << c.name;
        EXPECT_EQ(pieces[0].source.w, c.border.left) << c.name;
        EXPECT_EQ(pieces[0].source.h, c.border.top) << c.name;
        qmtest::ExpectRect(pieces[0].dest, r.x, r.y, c.corner.x, c.corner.y, c.name);
        // Bottom-right corner likewise, sitting in the panel's far corner.
        const SlicePiece& br = pieces[8];
        EXPECT_EQ(br.source.x + br.source.w, 32) << c.name;
        EXPECT_EQ(br.source.y + br.source.h, 42) << c.name;
        EXPECT_FLOAT_EQ(br.dest.w, static_cast<float>(c.border.right) * c.borderScale * c.scaleFactor)
            << c.name;
        EXPECT_FLOAT_EQ(br.dest.h, static_cast<float>(c.border.bottom) * c.borderScale * c.scaleFactor)
            << c.name;
        EXPECT_FLOAT_EQ(br.dest.x + br.dest.w, r.x + r.w) << c.name;
        EXPECT_FLOAT_EQ(br.dest.y + br.dest.h, r.y + r.h) << c.name;
        // The middle stretches over what is left.
        const SlicePiece& mid = pieces[4];
        // With the uneven borders the middle takes 12 - 2 - 5 = 5 sprite columns and spreads them
        // over 500 - 8 - 20 = 472 screen pixels.
        EXPECT_EQ(mid.source.w, 12 - c.border.left - c.border.right) << c.name;
        EXPECT_FLOAT_EQ(mid.dest.w, r.w - pieces[0].dest.w - br.dest.w) << c.name;
        ExpectTiles(pieces, r, c.name);
    }
}

TEST(NineSlice, OddCases) {
    struct Case {
        const char* name;
        qm::Vec2 size, at;
        qm::SliceBorder border;
        bool fillCenter;
        size_t pieces;
        float cornerW; // screen width of the first piece
        bool tiles;    // the pieces cover the whole rectangle
    };
    // In the 20-pixel panel the two borders want 16 + 16, so each gets 10 and the middle row and
    // column vanish, leaving four pieces. Borders of 10 and 2 use up the 12-pixel sprite, which
    // leaves two columns by three rows, six pieces, the first 10 * 4 = 40 wide.
    const Case cases[] = {
        {"smaller than its borders: they share the room",
         {20, 20},
         {100, 100},
         {4, 4, 4, 4},
         true,
         4,
         10,
         true},
        {"no middle drawn", {200, 200}, {100, 100}, {4, 4, 4, 4}, false, 8, 16, false},
        {"no borders: one stretched piece", {200, 200}, {100, 100}, {0, 0, 0, 0}, true, 1, 200, true},
        // Left 10 of 12 leaves 2 for the right, and no middle column to stretch.
        {"borders wider than the sprite are cut to it",
         {200, 200},
         {100, 100},
         {10, 4, 10, 4},
         true,
         6,
         40,
         false},
        {"off-pixel position lands on whole pixels",
         {200.5f, 100.3f},
         {10.25f, 10.7f},
         {4, 4, 4, 4},
         true,
         9,
         16,
         true},
    };
    for (const Case& c : cases) {
        SlicedScene s(c.size, 1, c.at);
        s.image->sprite = Frame(12, 12);
        s.image->border = c.border;
        s.image->fillCenter = c.fillCenter;
        std::vector<SlicePiece> pieces = s.Pieces();
        ASSERT_EQ(pieces.size(), c.pieces) << c.name;
        EXPECT_FLOAT_EQ(pieces[0].dest.w, c.cornerW) << c.name;
        // Skipped where a hole is expected: the undrawn middle, or the missing middle column.
        if (c.tiles) ExpectTiles(pieces, s.go->GetComponent<qm::UIRect>()->ScreenRect(), c.name);
    }
}

// Pieces keep their left-to-right screen order when the x scale is negative, so piece 0 must now
// come from the sprite's right border. That starts at 12 - 5 = 7 and is drawn 5 * 4 = 20 wide,
// while the left border ends up in piece 2 at 2 * 4 = 8.
TEST(NineSlice, MirroredPanelShowsTheRightBorderOnTheLeft) {
    SlicedScene s({300, 100});
    s.go->transform().SetLocalScale({-1, 1, 1});
    s.image->sprite = Frame(12, 12);
    s.image->border = {2, 4, 5, 4};
    std::vector<SlicePiece> pieces = s.Pieces();
    ASSERT_EQ(pieces.size(), 9u);
    EXPECT_EQ(pieces[0].source.x, 7) << "the sprite's right border...";
    EXPECT_EQ(pieces[0].source.w, 5);
    EXPECT_FLOAT_EQ(pieces[0].dest.w, 20) << "...drawn on the left, at its own size";
    EXPECT_FLOAT_EQ(pieces[2].dest.w, 8);
}

TEST(NineSlice, DrawsEachPieceThroughThePainter) {
    SlicedScene s({300, 100});
    s.image->sprite = Frame(12, 12);
    s.image->border = qm::kPanelBorder;
    s.image->color = {1, 0, 0, 1};
    SlicePainter p;
    s.canvas->DrawTo(p);
    ASSERT_EQ(p.calls.size(), 9u);
    // Nothing has changed since the draw, so slicing again gives the very pieces the painter
    // should have received, in the same order.
    std::vector<SlicePiece> pieces = s.Pieces();
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(p.calls[i].kind, qmtest::DrawCall::Sprite);
        EXPECT_EQ(p.calls[i].color, (qm::Color{1, 0, 0, 1})) << "each piece tinted";
        qmtest::ExpectRect(p.calls[i].rect, pieces[i].dest.x, pieces[i].dest.y, pieces[i].dest.w,
                           pieces[i].dest.h);
        EXPECT_EQ(p.sources[i].x, pieces[i].source.x);
        EXPECT_EQ(p.sources[i].w, pieces[i].source.w);
    }
    // A simple image stays one stretched sprite.
    s.image->type = qm::ImageType::Simple;
    // A fresh painter, so the nine earlier calls do not count. The whole 12-pixel source now fills
    // the panel, whose top is at 1080 - 100 - 100 = 880 because screen y runs down.
    SlicePainter simple;
    s.canvas->DrawTo(simple);
    ASSERT_EQ(simple.calls.size(), 1u);
    EXPECT_EQ(simple.sources[0].w, 12);
    qmtest::ExpectRect(simple.calls[0].rect, 100, 880, 300, 100);
}

TEST(NineSlice, StockFramesAreTwelvePixelsInThePalette) {
    for (const qm::Sprite& s :
         {qm::MenuPanelSprite(), qm::ButtonSprite(false), qm::ButtonSprite(true), qm::WellSprite()}) {
        ASSERT_TRUE(s.valid());
        EXPECT_EQ(s.rect.w, 12);
        EXPECT_EQ(s.rect.h, 12);
        // Corners clipped (transparent), the outline in ink.
        const SDL_Surface* surf = s.texture->surface();
        // Reads one pixel as a 32-bit value, so the surface must have four bytes per pixel. The
        // pitch is in bytes, hence the division by 4 to step over rows. Coordinates count from the
        // surface's corner, not from s.rect.
        auto pixel = [&](int x, int y) {
            uint8_t r, g, b, a;
            uint32_t v = static_cast<const uint32_t*>(surf->pixels)[y * (surf->pitch / 4) + x];
            SDL_GetRGBA(v, surf->format, &r, &g, &b, &a);
            return std::array<int, 4>{r, g, b, a};
        };
        EXPECT_EQ(pixel(0, 0)[3], 0);
        // One point on the top edge and one on the right edge, where 11 is the last of the twelve
        // columns.
        EXPECT_EQ(pixel(5, 0), (std::array<int, 4>{0x22, 0x20, 0x34, 255}));
        EXPECT_EQ(pixel(11, 6), (std::array<int, 4>{0x22, 0x20, 0x34, 255}));
    }
}

} // namespace
