// Collider shapes: polygons split into convex pieces, bad shapes, materials and fields.
#include <box2d/box2d.h>

#include <cmath>
#include <map>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace qmtest {
namespace {

using qm::BodyType;
using qm::Vec2;

// Checks how colliders turn their settings into Box2D fixtures, and what is left when the settings
// are unusable. Polygon tests feed point lists through MakePolygon, then inspect the resulting
// convex pieces and probe sample points, or expect no shape and a logged error. The other tests
// change size, scale, friction, bounciness or visited fields on colliders that already exist, so
// they also cover rebuilding a live shape. A failed collider stays on its object with a shape
// count of 0 and recovers once it gets usable values.
class ColliderTest : public PhysicsTest {
  protected:
    // Points are set after the component is added, so the shape is built on a live collider. The
    // object sits at the origin, which lets the test points be given in the same coordinates as
    // the polygon. The error texts expected below contain its name, "shape".
    qm::PolygonCollider2D* MakePolygon(const std::vector<Vec2>& points) {
        qm::GameObject* go = Make("shape", {0, 0});
        auto* p = go->AddComponent<qm::PolygonCollider2D>();
        p->SetPoints(points);
        return p;
    }
};

struct PolygonCase {
    // Becomes part of the test's name, so it must be unique within the suite and hold only
    // letters, digits or underscores.
    const char* name;
    std::vector<Vec2> points;
    // A range, since a polygon can be cut into convex pieces in more than one way and the tests
    // should not tie the splitter to one of them.
    int minPieces, maxPieces;
    std::vector<Vec2> inside, outside;
};

class PolygonTest : public ColliderTest, public testing::WithParamInterface<PolygonCase> {};

// Lists the corners counter-clockwise from (r, 0) without repeating the first at the end. For n =
// 12 and r = 1, corner 3 is a quarter turn on, at about (0, 1).
std::vector<Vec2> RegularPolygon(int n, float r) {
    std::vector<Vec2> p;
    for (int i = 0; i < n; ++i) {
        float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(n);
        p.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return p;
}

TEST_P(PolygonTest, AnySimplePolygonBecomesConvexPiecesCoveringItExactly) {
    const PolygonCase& c = GetParam();
    qm::PolygonCollider2D* poly = MakePolygon(c.points);
    EXPECT_GE(poly->pieceCount(), c.minPieces);
    EXPECT_LE(poly->pieceCount(), c.maxPieces);
    EXPECT_EQ(poly->shapeCount(), poly->pieceCount());
    // The cast below is unchecked and relies on a polygon collider making nothing but polygon
    // fixtures.
    for (b2Fixture* f : poly->fixtures()) {
        auto* shape = static_cast<const b2PolygonShape*>(f->GetShape());
        // Box2D stores a polygon's corners in a fixed array of this size, so even a convex outline
        // has to be cut when it has more.
        EXPECT_LE(shape->m_count, b2_maxPolygonVertices);
        EXPECT_TRUE(shape->Validate()) << "each piece is convex";
    }
    for (Vec2 p : c.inside)
        EXPECT_TRUE(poly->OverlapPoint(p)) << p.x << ", " << p.y;
    // Points in the notches matter most here: a splitter that simply took the convex hull would
    // cover them, as it would (1.5, 1.5) in the L.
    for (Vec2 p : c.outside)
        EXPECT_FALSE(poly->OverlapPoint(p)) << p.x << ", " << p.y;
}

// The piece limits follow from the outlines. The L has one inward corner, so one cut and 2 pieces;
// the U has two and needs at least 3. The star has five, and one cut for each gives at most 6. The
// disc is convex, but its 12 corners exceed Box2D's usual limit of 8 for one piece. The repeated
// and collinear points reduce to 4 corners and a single piece.
INSTANTIATE_TEST_SUITE_P(
    Shapes, PolygonTest,
    testing::Values(
        PolygonCase{"Triangle", {{0, 0}, {2, 0}, {0, 2}}, 1, 1, {{0.5f, 0.5f}}, {{1.1f, 1.1f}}},
        PolygonCase{
            "SquareClockwise", {{0, 0}, {0, 1}, {1, 1}, {1, 0}}, 1, 1, {{0.5f, 0.5f}}, {{1.5f, 0.5f}}},
        // An L: the notch at the top right is empty.
        PolygonCase{"LShape",
                    {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}},
                    2,
                    2,
                    {{0.5f, 1.5f}, {1.5f, 0.5f}, {0.5f, 0.5f}},
                    {{1.5f, 1.5f}}},
        // A U: a deep notch from the top.
        PolygonCase{"UShape",
                    {{0, 0}, {3, 0}, {3, 3}, {2, 3}, {2, 1}, {1, 1}, {1, 3}, {0, 3}},
                    3,
                    4,
                    {{0.5f, 2.5f}, {2.5f, 2.5f}, {1.5f, 0.5f}},
                    {{1.5f, 2}, {1.5f, 1.2f}}},
        PolygonCase{
            "TwelveSidedDisc", RegularPolygon(12, 1), 2, 3, {{0, 0}, {0.9f, 0}, {0, -0.9f}}, {{0.8f, 0.8f}}},
        PolygonCase{"RepeatedAndCollinearPoints",
                    {{0, 0}, {1, 0}, {1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 1}},
                    1,
                    1,
                    {{1, 1}},
                    {{2.5f, 1}}},
        PolygonCase{"Star",
                    {{0, 3},
                     {0.7f, 1},
                     {3, 1},
                     {1.2f, -0.4f},
                     {2, -3},
                     {0, -1.2f},
                     {-2, -3},
                     {-1.2f, -0.4f},
                     {-3, 1},
                     {-0.7f, 1}},
                    3,
                    6,
                    {{0, 0}, {0, 2.5f}, {2.5f, 0.9f}, {-1.8f, -2.5f}},
                    {{1.5f, 2}, {0, -2}, {-2.5f, -1}}}),
    [](const testing::TestParamInfo<PolygonCase>& i) { return std::string(i.param.name); });

struct BadShapeCase {
    const char* name;
    std::vector<Vec2> points;
    // The exact text expected between the brackets of the logged error.
    const char* why;
};

class BadPolygonTest : public ColliderTest, public testing::WithParamInterface<BadShapeCase> {};

TEST_P(BadPolygonTest, IsRefusedWithAClearError) {
    expectErrors = true;
    qm::PolygonCollider2D* poly = MakePolygon(GetParam().points);
    EXPECT_EQ(poly->shapeCount(), 0);
    // The count in the message is that of the points as given, before duplicates or collinear
    // points are dropped: the case on a line reports 4 points although it fails for having fewer
    // than 3 useful ones.
    std::string expect = std::string("PolygonCollider2D on \"shape\": the polygon of ") +
                         std::to_string(GetParam().points.size()) + " points is not usable (" +
                         GetParam().why + ")";
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, expect)) << expect;
}

// In the bow tie the edges (0, 0) to (2, 2) and (2, 0) to (0, 2) cross at (1, 1). The points on a
// line shrink to their two ends, which is why they share the message of the two-point case.
INSTANTIATE_TEST_SUITE_P(
    Shapes, BadPolygonTest,
    testing::Values(
        BadShapeCase{"TwoPoints", {{0, 0}, {1, 0}}, "it needs at least 3 distinct points"},
        BadShapeCase{"AllOnALine", {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, "it needs at least 3 distinct points"},
        BadShapeCase{"BowTie", {{0, 0}, {2, 2}, {2, 0}, {0, 2}}, "its edges cross"},
        BadShapeCase{"NotANumber", {{0, 0}, {1, 0}, {NAN, 1}}, "a point is not a number"}),
    [](const testing::TestParamInfo<BadShapeCase>& i) { return std::string(i.param.name); });

// No points at all means not set yet, which is not a mistake, so expectErrors stays unset here,
// unlike in the tests for bad polygons.
TEST_F(ColliderTest, AnEmptyPolygonIsQuietlyShapeless) {
    qm::PolygonCollider2D* poly = MakePolygon({});
    EXPECT_EQ(poly->shapeCount(), 0);
    poly->SetPoints({{0, 0}, {1, 0}, {0, 1}});
    EXPECT_EQ(poly->shapeCount(), 1);
}

TEST_F(ColliderTest, BadSizesAreErrorsAndLeaveNoShape) {
    expectErrors = true;
    qm::GameObject* go = MakeBox("crate", {0, 0}, {0, 1});
    EXPECT_TRUE(
        qm::Log::Contains(qm::LogLevel::Error,
                          "BoxCollider2D on \"crate\": size must be positive, not (0, 1); it has no shape"));
    EXPECT_EQ(go->GetComponent<qm::Collider2D>()->shapeCount(), 0);
    // A good size after a bad one must rebuild the shape on the same component; the earlier
    // failure may not stick.
    go->GetComponent<qm::BoxCollider2D>()->SetSize({1, 1});
    EXPECT_EQ(go->GetComponent<qm::Collider2D>()->shapeCount(), 1);
    qm::GameObject* ball = MakeCircle("ball", {0, 0}, -1);
    EXPECT_TRUE(
        qm::Log::Contains(qm::LogLevel::Error, "CircleCollider2D on \"ball\": radius must be positive"));
    EXPECT_EQ(ball->GetComponent<qm::Collider2D>()->shapeCount(), 0);
    // Squashed flat by its scale: left out, said so, and nothing breaks.
    qm::GameObject* flat = MakeBox("flat", {5, 0}, {1, 1}, BodyType::Dynamic);
    // The size of the box is still valid; only the scaled result has no height. The error
    // therefore comes from building the shape, and its wording differs from that for a bad size.
    flat->transform().SetLocalScale({1, 0, 1});
    Frames(2);
    EXPECT_TRUE(
        qm::Log::Contains(qm::LogLevel::Error, "BoxCollider2D on \"flat\": 1 of its 1 shapes are too small"));
    EXPECT_EQ(flat->GetComponent<qm::Collider2D>()->shapeCount(), 0);
    // Restoring the scale must bring the shape back without touching the collider.
    flat->transform().SetLocalScale({1, 1, 1});
    Frames(1);
    EXPECT_EQ(flat->GetComponent<qm::Collider2D>()->shapeCount(), 1);
}

TEST_F(ColliderTest, FrictionAndBouncinessChangeHowBodiesMeet) {
    MakeBox("floor", {0, -0.5f}, {40, 1});
    // Three boxes slide from the same speed: the slippery one goes furthest.
    std::map<float, qm::GameObject*> sliders;
    // The starts are -10, -6 and 10, all on the floor, which spans -20 to 20. The same float
    // literals serve as map keys later, so the lookups match exactly.
    for (float f : {0.f, 0.2f, 1.f}) {
        qm::GameObject* b = MakeBox("slider", {f * 20 - 10, 0.5f}, {1, 1}, BodyType::Dynamic);
        b->GetComponent<qm::Collider2D>()->SetFriction(f);
        // Friction acts at the bottom edge and could tip a box over; without rotation it can only
        // slow it.
        Body(b)->SetFreezeRotation(true);
        sliders[f] = b;
    }
    // Lets the boxes settle on the floor first, so that all three start sliding while in contact
    // with it.
    Frames(2);
    for (auto& [f, b] : sliders)
        Body(b)->SetVelocity({3, 0});
    Frames(60);
    // Box2D by default mixes two frictions as the root of their product, so a zero on the box
    // cancels whatever the floor has and the speed stays at 3.
    EXPECT_NEAR(Body(sliders[0.f])->velocity().x, 3, 1e-3f);
    EXPECT_GT(Body(sliders[0.2f])->velocity().x, Body(sliders[1.f])->velocity().x);
    EXPECT_LT(Body(sliders[0.2f])->velocity().x, 3);
    // A bouncy ball comes back up; a dull one stays down.
    qm::GameObject* bouncy = MakeCircle("bouncy", {-15, 4}, 0.5f, BodyType::Dynamic);
    bouncy->GetComponent<qm::Collider2D>()->SetBounciness(0.8f);
    qm::GameObject* dull = MakeCircle("dull", {15, 4}, 0.5f, BodyType::Dynamic);
    float highest = 0;
    // Heights count only after the first landing; otherwise the starting height of 4 would pass as
    // a bounce.
    bool landed = false;
    for (int i = 0; i < 120; ++i) {
        Frames(1);
        if (Pos(bouncy).y < 0.6f) landed = true;
        if (landed) highest = std::max(highest, Pos(bouncy).y);
    }
    // The ball falls 3.5 units and leaves the floor with 0.8 of its speed, so it rises 0.64 × 3.5
    // = 2.24 and its centre reaches about 2.7.
    EXPECT_GT(highest, 2) << "it bounced";
    EXPECT_NEAR(Pos(dull).y, 0.5f, 0.02f);
}

TEST_F(ColliderTest, FieldsSetByNameApplyToTheLiveShape) {
    // A scene file's properties land on the fields; on a live collider they take effect at once.
    struct Setter : qm::FieldVisitor {
        void Field(const char* name, bool& v) override {
            if (std::string(name) == "isTrigger") v = true;
        }
        void Field(const char*, int&) override {}
        void Field(const char* name, float& v) override {
            if (std::string(name) == "mass") v = 4;
        }
        void Field(const char*, std::string&) override {}
        void Field(const char* name, Vec2& v) override {
            if (std::string(name) == "size") v = {3, 2};
        }
        void Field(const char*, qm::Vec3&) override {}
        void Field(const char*, qm::Color&) override {}
        void Field(const char*, qm::Ref<qm::GameObject>&) override {}
        void Field(const char*, qm::Prefab&) override {}
        // An enum travels as an index into its list of names, so the value is found by the
        // position of "Kinematic" and does not depend on the order of the enum.
        void EnumField(const char* name, int& v, std::span<const std::string_view> names) override {
            if (std::string(name) == "bodyType")
                v = static_cast<int>(std::find(names.begin(), names.end(), "Kinematic") - names.begin());
        }
    } setter;
    qm::GameObject* go = MakeBox("door", {0, 0}, {1, 1}, BodyType::Dynamic);
    // One visitor goes over all the components and matches by field name alone, so a single pass
    // changes both the collider and the body.
    for (const auto& b : go->components())
        b->VisitFields(setter);
    auto* box = go->GetComponent<qm::BoxCollider2D>();
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), (Vec2{3, 2}));
    // No frame has run since the visit, so bounds and fixtures must already reflect the new
    // fields.
    EXPECT_NEAR(box->bounds().size().x, 3, 1e-5f);
    EXPECT_TRUE(box->fixtures().front()->IsSensor());
    EXPECT_EQ(Body(go)->bodyType(), BodyType::Kinematic);
    EXPECT_EQ(Body(go)->body()->GetType(), b2_kinematicBody);
    // Read from the component, because Box2D reports a mass of 0 for a kinematic body.
    EXPECT_FLOAT_EQ(Body(go)->mass(), 4);
}

} // namespace
} // namespace qmtest
