// Where elements land on the screen: anchors, pivots, sizes, margins, scale factor and local scales.
#include <optional>

#include "tests/engine/ui/UITestKit.h"

namespace {

using qm::UIAnchoring;
using qm::Vec2;
using qmtest::ExpectRect;

// Both anchors are the same point, so the parent's size adds nothing and the last argument is the
// element's full size.
UIAnchoring Point(Vec2 anchor, Vec2 pivot, Vec2 pos, Vec2 size) {
    return {anchor, anchor, pivot, pos, size};
}
// Goes through SetStretch so that the table can be written in margins. The rectangle needs no
// object or canvas for this, as only its anchoring is read back.
UIAnchoring Stretch(float left, float bottom, float right, float top) {
    qm::UIRect r; // only for its margin arithmetic
    r.SetStretch({0, 0}, {1, 1}, left, bottom, right, top);
    return r.anchoring();
}
const Vec2 kCentre{0.5f, 0.5f};

// One row of the table. Positions and sizes are in canvas units with y up, before the scale factor
// is applied; only screen and expected are in pixels.
struct LayoutCase {
    const char* name;
    Vec2 screen;
    float scaleFactor;
    std::optional<UIAnchoring> parent; // else the child sits on the canvas
    // Read only when there is a parent. Rows without one carry {1, 1} as a filler.
    Vec2 parentScale;
    UIAnchoring child;
    Vec2 childScale;
    SDL_FRect expected; // screen pixels, y down
};

// Expected y is the screen height minus the top edge. For the centre moved by (100, 50): x = 960 +
// 100 - 50 = 1010, y = 1080 - (540 + 50 + 50) = 440. Margins 10, 20, 30, 40 leave 1920 - 40 = 1880
// by 1080 - 60 = 1020, with the top margin as y. In the last row the parent covers 200x100 pixels
// from (50, 50), so its centre is (150, 100) with y up, and the 50x50 child starts at x 125 and y
// 540 - 100 - 25 = 415.
const LayoutCase kLayoutCases[] = {
    {"centre fixed size",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Point(kCentre, kCentre, {0, 0}, {100, 100}),
     {1, 1},
     {910, 490, 100, 100}},
    {"centre moved right and UP",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Point(kCentre, kCentre, {100, 50}, {100, 100}),
     {1, 1},
     {1010, 440, 100, 100}},
    {"stretch over the whole canvas",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Stretch(0, 0, 0, 0),
     {1, 1},
     {0, 0, 1920, 1080}},
    {"stretch with four different margins",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Stretch(10, 20, 30, 40),
     {1, 1},
     {10, 40, 1880, 1020}},
    {"bottom-left corner",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Point({0, 0}, {0, 0}, {16, 16}, {200, 100}),
     {1, 1},
     {16, 964, 200, 100}},
    {"top-right corner",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Point({1, 1}, {1, 1}, {-16, -16}, {200, 100}),
     {1, 1},
     {1704, 16, 200, 100}},
    {"bar stretched along the bottom",
     {1920, 1080},
     1,
     {},
     {1, 1},
     UIAnchoring{{0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 120}},
     {1, 1},
     {0, 960, 1920, 120}},
    {"scale factor 0.5: bottom-left corner",
     {960, 540},
     0.5f,
     {},
     {1, 1},
     Point({0, 0}, {0, 0}, {16, 16}, {200, 100}),
     {1, 1},
     {8, 482, 100, 50}},
    {"scale factor 0.5: top-right corner",
     {960, 540},
     0.5f,
     {},
     {1, 1},
     Point({1, 1}, {1, 1}, {-16, -16}, {200, 100}),
     {1, 1},
     {852, 8, 100, 50}},
    {"scale factor 0.5: margins shrink, anchors do not",
     {960, 540},
     0.5f,
     {},
     {1, 1},
     Stretch(10, 10, 10, 10),
     {1, 1},
     {5, 5, 950, 530}},
    {"local scale 2 around a centre pivot",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Point(kCentre, kCentre, {0, 0}, {100, 100}),
     {2, 2},
     {860, 440, 200, 200}},
    {"local scale 2 around a bottom-left pivot",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Point({0, 0}, {0, 0}, {0, 0}, {100, 100}),
     {2, 2},
     {0, 880, 200, 200}},
    {"negative x scale mirrors in place",
     {1920, 1080},
     1,
     {},
     {1, 1},
     Point(kCentre, kCentre, {0, 0}, {100, 100}),
     {-1, 1},
     {910, 490, 100, 100}},
    {"nested: child in its parent's top-right corner",
     {1920, 1080},
     1,
     Point({0, 1}, {0, 1}, {20, -20}, {400, 200}),
     {1, 1},
     Point({1, 1}, {1, 1}, {-10, -10}, {50, 50}),
     {1, 1},
     {360, 30, 50, 50}},
    {"nested: parent's scale applies to its children",
     {1920, 1080},
     1,
     Point(kCentre, kCentre, {0, 0}, {200, 100}),
     {0.5f, 0.5f},
     Stretch(0, 0, 0, 0),
     {1, 1},
     {910, 515, 100, 50}},
    {"nested with scale factor 0.5",
     {960, 540},
     0.5f,
     Point({0, 0}, {0, 0}, {100, 100}, {400, 200}),
     {1, 1},
     Point(kCentre, kCentre, {0, 0}, {100, 100}),
     {1, 1},
     {125, 415, 50, 50}},
};

// Takes its world from the kit and its numbers from the table, so adding a row to the table adds a
// test.
class LayoutTest : public qmtest::UIWorld, public testing::WithParamInterface<LayoutCase> {};

// Builds the row's scene, then asks for the rectangle in two ways that must agree with the same
// expected numbers: from the element up to the canvas, and from the canvas down.
TEST_P(LayoutTest, ElementLandsWhereItsNumbersSay) {
    const LayoutCase& c = GetParam();
    ui->SetScreenSize(c.screen);
    qm::Canvas* canvas = MakeCanvas();
    canvas->scaleFactor = c.scaleFactor;
    qm::GameObject* parent = canvas->gameObject();
    // The parent, if the row has one, goes between canvas and child. Otherwise the child's anchors
    // refer to the canvas itself.
    if (c.parent) {
        parent = world.CreateObject("parent", &parent->transform());
        qm::UIRect* r = parent->AddComponent<qm::UIRect>();
        UIAnchoring a = *c.parent;
        r->anchorMin = a.anchorMin, r->anchorMax = a.anchorMax, r->pivot = a.pivot;
        r->anchoredPosition = a.anchoredPosition, r->sizeDelta = a.sizeDelta;
        parent->transform().SetLocalScale({c.parentScale.x, c.parentScale.y, 1});
    }
    qm::GameObject* child = world.CreateObject("child", &parent->transform());
    qm::UIRect* r = child->AddComponent<qm::UIRect>();
    r->anchorMin = c.child.anchorMin, r->anchorMax = c.child.anchorMax, r->pivot = c.child.pivot;
    r->anchoredPosition = c.child.anchoredPosition, r->sizeDelta = c.child.sizeDelta;
    child->transform().SetLocalScale({c.childScale.x, c.childScale.y, 1});

    const SDL_FRect& e = c.expected;
    ExpectRect(r->ScreenRect(), e.x, e.y, e.w, e.h, "ScreenRect");
    // Looks at the child's own scale only, which is enough while no parent in the table has a
    // negative scale.
    EXPECT_EQ(r->Placement().flippedX(), c.childScale.x < 0);

    // The canvas's own walk over its tree agrees with the element's walk up to the canvas.
    std::vector<qm::UIElement> elements;
    // The list can hold more than the child, so the child is searched for by its object and not by
    // position.
    canvas->CollectElements(elements);
    auto it = std::find_if(elements.begin(), elements.end(),
                           [&](const qm::UIElement& el) { return el.gameObject == child; });
    // Stops the test before the iterator is used if the canvas's walk missed the child.
    ASSERT_NE(it, elements.end());
    ExpectRect(it->rect, e.x, e.y, e.w, e.h, "CollectElements");
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest, testing::ValuesIn(kLayoutCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             // GoogleTest allows only letters, digits and underscores here, and
                             // names must be unique. "bottom-left corner" becomes
                             // "bottom_left_corner", so two rows must differ in more than
                             // punctuation.
                             std::string n;
                             // The cast on the next line is needed because isalnum is undefined
                             // for negative values, which a plain char can have.
                             for (char ch : std::string(info.param.name))
                                 n += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
                             return n;
                         });

// A fixture without a parameter, for rules that don't fit the table's shape of one child and one
// rectangle.
class LayoutRules : public qmtest::UIWorld {};

// An object without a UIRect passes its parent's rectangle on unchanged, so plain grouping objects
// can be put into the tree without moving what is below them. Inner's margins of 10 therefore
// count from the panel: 300 - 20 = 280 by 200 - 20 = 180.
TEST_F(LayoutRules, ObjectWithoutRectFillsItsParent) {
    qm::Canvas* canvas = MakeCanvas();
    qm::GameObject* panel = MakeElement("panel", canvas->gameObject(), {0, 0}, {300, 200}, {50, 60}, {0, 0});
    qm::GameObject* group = world.CreateObject("group", &panel->transform()); // no UIRect
    qm::GameObject* inner = world.CreateObject("inner", &group->transform());
    qm::UIRect* r = inner->AddComponent<qm::UIRect>();
    r->SetStretch({0, 0}, {1, 1}, 10, 10, 10, 10);
    ExpectRect(qm::PlacementOf(*group).ScreenRect(), 50, 820, 300, 200, "group");
    ExpectRect(r->ScreenRect(), 60, 830, 280, 180, "inner");
}

TEST_F(LayoutRules, CanvasCoversTheScreenAndFollowsItsSize) {
    qm::Canvas* canvas = MakeCanvas();
    qm::GameObject* corner = MakeElement("corner", canvas->gameObject(), {1, 0}, {100, 100}, {0, 0}, {1, 0});
    ExpectRect(canvas->ScreenRect(), 0, 0, 1920, 1080);
    ExpectRect(corner->GetComponent<qm::UIRect>()->ScreenRect(), 1820, 980, 100, 100);
    // No frame is run after this, so the new rectangles must be right as soon as they are asked
    // for. The corner keeps to the right edge: 1280 - 100 = 1180.
    ui->SetScreenSize({1280, 720}); // the window was resized
    ExpectRect(canvas->ScreenRect(), 0, 0, 1280, 720);
    ExpectRect(corner->GetComponent<qm::UIRect>()->ScreenRect(), 1180, 620, 100, 100);
}

// The scale is width / 1920 with 1 as the upper bound, so wide screens are not enlarged. A width
// of zero or less also gives 1, which keeps the scale from becoming zero or negative.
TEST_F(LayoutRules, NarrowScreenScale) {
    struct Case {
        float width, expected;
    };
    for (Case c : {Case{1280, 1280.f / 1920.f}, Case{960, 0.5f}, Case{1919, 1919.f / 1920.f}, Case{1920, 1},
                   Case{2560, 1}, Case{0, 1}, Case{-5, 1}})
        EXPECT_FLOAT_EQ(qm::Canvas::NarrowScreenScale(c.width), c.expected) << c.width;

    qm::Canvas* canvas = MakeCanvas();
    ui->SetScreenSize({1280, 720});
    // Applies the same rule to the width of the current screen and stores it in scaleFactor.
    canvas->FitToScreen();
    EXPECT_FLOAT_EQ(canvas->scaleFactor, 1280.f / 1920.f);
}

// The right and bottom edges are left out, so two elements that share an edge never both contain a
// point on it.
TEST_F(LayoutRules, ContainsTakesLeftAndTopEdgesOnly) {
    qm::Canvas* canvas = MakeCanvas();
    // Screen rectangle x 100..200, y 980..1080 (y down).
    auto* r = MakeElement("e", canvas->gameObject(), {0, 0}, {100, 100}, {100, 0}, {0, 0})
                  ->GetComponent<qm::UIRect>();
    struct Case {
        Vec2 p;
        bool in;
    };
    // Points on and just beside the edges: x 199.9 is inside and 200 is not, while x 100 is inside
    // and 99.9 is not.
    for (Case c : {Case{{100, 980}, true}, Case{{150, 1030}, true}, Case{{199.9f, 1079.9f}, true},
                   Case{{200, 1030}, false}, Case{{150, 1080}, false}, Case{{99.9f, 1030}, false},
                   Case{{150, 979.9f}, false}})
        EXPECT_EQ(r->Contains(c.p), c.in) << c.p.x << "," << c.p.y;
}

} // namespace
