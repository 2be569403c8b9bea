// Scene queries: overlaps, ray and circle casts, layer masks, exact edges.
#include <cmath>

#include "tests/engine/physics/PhysicsTestSupport.h"

namespace qmtest {
namespace {

using qm::BodyType;
using qm::Physics2D;
using qm::Vec2;

class QueryTest : public PhysicsTest {
  protected:
    // A miss becomes the text "none", so hits and misses can be compared with an expected name in
    // the same way.
    static std::string NameOf(const qm::Collider2D* c) { return c ? c->gameObject()->name() : "none"; }
    static std::string NameOf(const qm::RaycastHit2D& h) { return NameOf(h.collider); }
};

// ---------------------------------------------------------------- exact edges

struct EdgeCase {
    const char* name;
    Vec2 centre;
    float radius; // < 0: a point query
    bool hits;
};

class EdgeTest : public QueryTest, public testing::WithParamInterface<EdgeCase> {};

// A 2×2 box at the origin and a circle of radius 1 at (5, 0). Box2D pads its boxes by 0.1
// and its polygons by a 0.01 skin; the answers here must not see either.
TEST_P(EdgeTest, OverlapsAreExactAtTheEdges) {
    const EdgeCase& c = GetParam();
    MakeBox("box", {0, 0}, {2, 2});
    // The ball covers x from 4 to 6, well away from the box, so a query near one of them cannot be
    // answered by the other.
    MakeCircle("ball", {5, 0}, 1);
    qm::Collider2D* hit =
        c.radius < 0 ? Physics2D::OverlapPoint(c.centre) : Physics2D::OverlapCircle(c.centre, c.radius);
    EXPECT_EQ(hit != nullptr, c.hits);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EdgeTest,
    testing::Values(
        EdgeCase{"CircleTouchingTop", {0, 1.5f}, 0.5f, true},
        EdgeCase{"CircleJustAboveTop", {0, 1.502f}, 0.5f, false},
        EdgeCase{"CircleInsideSkinReach", {0, 1.509f}, 0.5f, false},
        EdgeCase{"CircleAtCornerDiagonal", {1.3f, 1.4f}, 0.5f, true},    // 0.3, 0.4 → 0.5 away
        EdgeCase{"CircleJustPastCorner", {1.301f, 1.401f}, 0.5f, false}, // corner, not the sides
        EdgeCase{"CircleOverlappingSide", {1.4f, 0}, 0.5f, true},
        EdgeCase{"ZeroRadiusOnEdge", {1, 0.3f}, 0, true}, EdgeCase{"PointOnEdge", {1, 0.3f}, -1, true},
        EdgeCase{"PointOnCorner", {-1, -1}, -1, true}, EdgeCase{"PointJustOutside", {1.001f, 0}, -1, false},
        EdgeCase{"PointInside", {0.2f, -0.7f}, -1, true}, EdgeCase{"CirclesTouching", {3.5f, 0}, 0.5f, true},
        EdgeCase{"CirclesJustApart", {3.498f, 0}, 0.5f, false},
        EdgeCase{"PointOnCircleEdge", {5, 1}, -1, true},
        EdgeCase{"PointJustOffCircle", {5, 1.001f}, -1, false}),
    [](const testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- layer masks

struct MaskCase {
    const char* name;
    std::vector<const char*> layers;
    std::vector<std::string> expect; // names found by OverlapCircleAll, in any order
    std::string ray;                 // the first hit of a ray from the left
};

class MaskTest : public QueryTest, public testing::WithParamInterface<MaskCase> {};

TEST_P(MaskTest, MasksChooseTheLayersQueriesSee) {
    const MaskCase& c = GetParam();
    ASSERT_TRUE(qm::Layers::Define(8, "Player"));
    ASSERT_TRUE(qm::Layers::Define(9, "Enemy"));
    ASSERT_TRUE(qm::Layers::Define(10, "Ground"));
    // In a row along x: player, enemy, ground, and one on Default.
    MakeBox("player", {0, 0}, {1, 1})->SetLayer(8);
    MakeBox("enemy", {2, 0}, {1, 1})->SetLayer(9);
    MakeBox("ground", {4, 0}, {1, 1})->SetLayer(10);
    MakeBox("default", {6, 0}, {1, 1});
    // Starts from no layers and adds one bit per name. An empty list leaves 0, a mask that sees
    // nothing, as the case None expects.
    uint32_t mask = 0;
    for (const char* l : c.layers)
        mask |= qm::Layers::Mask({l});
    std::vector<std::string> found;
    for (qm::Collider2D* col : Physics2D::OverlapCircleAll({3, 0}, 10, mask))
        found.push_back(NameOf(col));
    // The query promises no order, so both lists are sorted before they are compared.
    std::sort(found.begin(), found.end());
    std::vector<std::string> expect = c.expect;
    std::sort(expect.begin(), expect.end());
    EXPECT_EQ(found, expect);
    // The ray runs along the row from x = -5 to 15 and would reach all four boxes, so its first
    // hit is the leftmost one the mask lets through.
    EXPECT_EQ(NameOf(Physics2D::Raycast({-5, 0}, {1, 0}, 20, mask)), c.ray);
    EXPECT_EQ(Physics2D::OverlapCircle({3, 0}, 10, mask) != nullptr, !c.expect.empty());
    // Only the enemy covers x = 2, so this point is a hit exactly when the mask includes the
    // enemy's layer.
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({2, 0}, mask)),
              std::find(expect.begin(), expect.end(), "enemy") != expect.end() ? "enemy" : "none");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaskTest,
    testing::Values(MaskCase{"Ground", {"Ground"}, {"ground"}, "ground"},
                    MaskCase{"EnemyAndGround", {"Enemy", "Ground"}, {"enemy", "ground"}, "enemy"},
                    MaskCase{"Default", {"Default"}, {"default"}, "default"},
                    MaskCase{"All",
                             {"Default", "Player", "Enemy", "Ground"},
                             {"player", "enemy", "ground", "default"},
                             "player"},
                    MaskCase{"None", {}, {}, "none"}),
    [](const testing::TestParamInfo<MaskCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- ray casts

TEST_F(QueryTest, RaycastFindsTheClosestHit) {
    MakeBox("floor", {0, -0.5f}, {10, 1}); // top at y = 0
    MakeBox("deep", {0, -3.5f}, {10, 1});
    MakeBox("wall", {3, 3}, {1, 6});
    // The direction has length 2 on purpose: it is normalised, so distances are in world units.
    // The floor is 5 away, which is 0.5 of the reach of 10. The deeper box, 8 away, is also within
    // reach and must lose to the floor.
    qm::RaycastHit2D h = Physics2D::Raycast({0, 5}, {0, -2}, 10);
    ASSERT_TRUE(h);
    EXPECT_EQ(NameOf(h), "floor");
    EXPECT_NEAR(h.point.x, 0, 1e-5f);
    EXPECT_NEAR(h.point.y, 0, 1e-5f);
    EXPECT_NEAR(h.normal.y, 1, 1e-5f);
    EXPECT_NEAR(h.distance, 5, 1e-5f);
    EXPECT_NEAR(h.fraction, 0.5f, 1e-5f);
    // The floor has a collider but no body.
    EXPECT_EQ(h.rigidbody, nullptr);
    // Sideways into the wall's left face.
    h = Physics2D::Raycast({0, 2}, {1, 0}, 10);
    EXPECT_EQ(NameOf(h), "wall");
    EXPECT_NEAR(h.point.x, 2.5f, 1e-5f);
    EXPECT_NEAR(h.normal.x, -1, 1e-5f);
    // A body's collider gives its rigidbody.
    qm::GameObject* crate = MakeBox("crate", {-3, 1}, {1, 1}, BodyType::Kinematic);
    h = Physics2D::Raycast({-3, 5}, {0, -1});
    EXPECT_EQ(NameOf(h), "crate");
    EXPECT_EQ(h.rigidbody, Body(crate));
}

TEST_F(QueryTest, RaycastMissesWhatIsOutOfReach) {
    MakeBox("floor", {0, -0.5f}, {10, 1});
    // The floor's top is exactly 5 below the start, so these two lengths end just short of it and
    // just inside it.
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 4.99f));
    EXPECT_TRUE(Physics2D::Raycast({0, 5}, {0, -1}, 5.01f));
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, 1}, 100)) << "pointing away";
    // The floor ends at x = 5, so this ray passes 0.01 beside it.
    EXPECT_FALSE(Physics2D::Raycast({5.01f, 5}, {0, -1}, 100)) << "passing beside it";
    // The floor was left on the default layer, 0, and this mask holds only layer 3.
    EXPECT_FALSE(Physics2D::Raycast({0, 5}, {0, -1}, 100, qm::Layers::Bit(3))) << "masked out";
}

TEST_F(QueryTest, QueriesStartingInsideAColliderHitItAtOnceUnlessTurnedOff) {
    MakeBox("floor", {0, -0.5f}, {10, 1});
    MakeBox("below", {0, -5}, {10, 1});
    qm::RaycastHit2D h = Physics2D::Raycast({0, -0.5f}, {0, -1}, 10);
    EXPECT_EQ(NameOf(h), "floor");
    // There is no surface to report from inside, so the hit is the start itself: distance 0, the
    // origin as its point, and a normal opposite to the direction.
    EXPECT_EQ(h.distance, 0);
    EXPECT_EQ(h.point, (Vec2{0, -0.5f}));
    EXPECT_EQ(h.normal, (Vec2{0, 1})) << "facing back along the ray";
    h = Physics2D::CircleCast({0, -0.5f}, 0.25f, {0, -1}, 10);
    EXPECT_EQ(NameOf(h), "floor");
    EXPECT_EQ(h.distance, 0);
    // With the switch off, the collider around the start is skipped altogether, its far side
    // included, and the cast goes on to the next one. The fixture turns the switch back on after
    // the test.
    Physics2D::queriesStartInColliders = false;
    EXPECT_EQ(NameOf(Physics2D::Raycast({0, -0.5f}, {0, -1}, 10)), "below");
    EXPECT_EQ(NameOf(Physics2D::CircleCast({0, -0.5f}, 0.25f, {0, -1}, 10)), "below");
}

TEST_F(QueryTest, TriggersAreHitUnlessQueriesIgnoreThem) {
    MakeBox("zone", {0, 0}, {2, 2}, {}, true);
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({0, 0})), "zone");
    EXPECT_EQ(NameOf(Physics2D::Raycast({-5, 0}, {1, 0})), "zone");
    // The switch covers overlaps as well as casts, so one call of each kind is checked.
    Physics2D::queriesHitTriggers = false;
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1), nullptr);
    EXPECT_FALSE(Physics2D::Raycast({-5, 0}, {1, 0}));
    EXPECT_FALSE(Physics2D::CircleCast({-5, 0}, 0.5f, {1, 0}));
}

// ---------------------------------------------------------------- circle casts

struct CastCase {
    const char* name;
    Vec2 origin;
    float radius;
    Vec2 direction;
    float distance;
    // On a miss the test stops after comparing this name, so the values below it are not read.
    const char* hit; // "none" for a miss
    float hitDistance;
    Vec2 point, normal;
};

class CircleCastTest : public QueryTest, public testing::WithParamInterface<CastCase> {};

// A floor of 10×1 with its top at y = 0 (corners at x = ±5), and a ball of radius 1 at (20, 0).
TEST_P(CircleCastTest, StopsWhereTheCircleFirstTouches) {
    const CastCase& c = GetParam();
    MakeBox("floor", {0, -0.5f}, {10, 1});
    MakeCircle("ball", {20, 0}, 1);
    qm::RaycastHit2D h = Physics2D::CircleCast(c.origin, c.radius, c.direction, c.distance);
    ASSERT_EQ(NameOf(h), c.hit);
    if (!h) return;
    EXPECT_NEAR(h.distance, c.hitDistance, 1e-4f);
    EXPECT_NEAR(h.point.x, c.point.x, 1e-4f);
    EXPECT_NEAR(h.point.y, c.point.y, 1e-4f);
    EXPECT_NEAR(h.normal.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(h.normal.y, c.normal.y, 1e-4f);
    // The centroid is where the circle's centre stops, found by going the hit distance along the
    // unit direction. Case AtTheBall gives a direction of length 2 to show that its length does
    // not count.
    Vec2 d = c.direction.Normalized();
    EXPECT_NEAR(h.centroid.x, c.origin.x + d.x * c.hitDistance, 1e-4f);
    EXPECT_NEAR(h.centroid.y, c.origin.y + d.y * c.hitDistance, 1e-4f);
    // The cases of zero length have no fraction to work out, and the division would be by zero.
    if (c.distance > 0) {
        EXPECT_NEAR(h.fraction, c.hitDistance / c.distance, 1e-4f);
    }
}

// A circle stops one radius before the surface: from y = 5 with radius 0.5 it travels 4.5 to the
// floor. At the corner the centre stops 0.3 across and 0.4 up, so it travels 5 - 0.4 = 4.6 and the
// normal is (0.3, 0.4) / 0.5 = (0.6, 0.8). A cast that starts in contact reports its own centre as
// the point and the reversed direction as the normal, which is zero when there is no direction.
INSTANTIATE_TEST_SUITE_P(
    Cases, CircleCastTest,
    testing::Values(
        CastCase{"OntoTheTop", {0, 5}, 0.5f, {0, -1}, 10, "floor", 4.5f, {0, 0}, {0, 1}},
        // Past the side, it catches the corner: 0.3 across means 0.4 up at the touch.
        CastCase{"OntoTheCorner", {5.3f, 5}, 0.5f, {0, -1}, 10, "floor", 4.6f, {5, 0}, {0.6f, 0.8f}},
        CastCase{"BesideTheCorner", {5.51f, 5}, 0.5f, {0, -1}, 10, "none", 0, {}, {}},
        CastCase{"IntoTheSide", {-8, -0.5f}, 0.5f, {1, 0}, 10, "floor", 2.5f, {-5, -0.5f}, {-1, 0}},
        CastCase{"ShortOfTheTop", {0, 5}, 0.5f, {0, -1}, 4.49f, "none", 0, {}, {}},
        CastCase{"JustReachesTheTop", {0, 5}, 0.5f, {0, -1}, 4.5f, "floor", 4.5f, {0, 0}, {0, 1}},
        CastCase{"AtTheBall", {14, 0}, 0.5f, {2, 0}, 10, "ball", 4.5f, {19, 0}, {-1, 0}},
        CastCase{"SlantedAtTheBall", {20, 5}, 0.5f, {0, -1}, 10, "ball", 3.5f, {20, 1}, {0, 1}},
        CastCase{"ZeroRadiusIsARay", {1, 3}, 0, {0, -1}, 10, "floor", 3, {1, 0}, {0, 1}},
        CastCase{"ZeroLengthOverlapping", {0, 0.4f}, 0.5f, {0, -1}, 0, "floor", 0, {0, 0.4f}, {0, 1}},
        CastCase{"ZeroLengthApart", {0, 0.6f}, 0.5f, {0, -1}, 0, "none", 0, {}, {}},
        CastCase{"ZeroDirectionOverlapping", {0, 0.4f}, 0.5f, {0, 0}, 5, "floor", 0, {0, 0.4f}, {0, 0}}),
    [](const testing::TestParamInfo<CastCase>& i) { return std::string(i.param.name); });

TEST_F(QueryTest, CircleCastTakesTheNearestOfSeveral) {
    // The farthest box is made first, so taking the first collider found, in order of creation,
    // would give the wrong answer.
    MakeBox("far", {10, 0}, {1, 4});
    MakeBox("near", {5, 0}, {1, 4});
    MakeBox("rotated", {8, 0}, {1, 4})->transform().SetRotation(45);
    qm::RaycastHit2D h = Physics2D::CircleCast({0, 0}, 1, {1, 0}, 20);
    EXPECT_EQ(NameOf(h), "near");
    // The near box's left face is at 4.5 and the circle's radius is 1, so the centre travels 3.5.
    // The rotated box's closest corner is only at about x = 6.2.
    EXPECT_NEAR(h.distance, 3.5f, 1e-4f);
}

// ---------------------------------------------------------------- what queries see

TEST_F(QueryTest, QueriesSeeNewCollidersAtOnceAndMovedOnesAfterTheStep) {
    qm::GameObject* box = MakeBox("box", {0, 0}, {1, 1});
    box->transform().SetPosition({10, 0}); // moved right after it was made
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({10, 0})), "box")
        << "a collider made this frame is where it is put";
    // From here on the collider has been through a step, and later moves of its transform are no
    // longer seen at once.
    Frames(1);
    box->transform().SetPosition({20, 0});
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({10, 0})), "box")
        << "a later move reaches physics at the next step";
    // Hands the moved transforms to physics without running a step.
    physics->SyncTransforms();
    EXPECT_EQ(NameOf(Physics2D::OverlapPoint({20, 0})), "box") << "or when asked";
    // No frame follows, so the box still exists at the check below, but queries already leave it
    // out.
    world->Destroy(box);
    EXPECT_EQ(Physics2D::OverlapPoint({20, 0}), nullptr) << "an object being destroyed is not found";
}

TEST_F(QueryTest, QueriesWithoutAWorldOrPhysicsFindNothing) {
    // The queries are static and look for a world themselves, so they must cope with there being
    // none. The fixture's physics pointer is not valid after this.
    world.reset();
    EXPECT_EQ(Physics2D::OverlapPoint({0, 0}), nullptr);
    // A world without a physics system, the second way to have nothing to ask.
    qm::World bare;
    EXPECT_EQ(Physics2D::OverlapCircle({0, 0}, 1), nullptr);
    EXPECT_TRUE(Physics2D::OverlapCircleAll({0, 0}, 1).empty());
    EXPECT_FALSE(Physics2D::Raycast({0, 0}, {1, 0}));
    EXPECT_FALSE(Physics2D::CircleCast({0, 0}, 1, {1, 0}));
}

TEST_F(QueryTest, ColliderBoundsAndPointTests) {
    qm::GameObject* box = MakeBox("box", {3, 1}, {2, 1});
    auto* col = box->GetComponent<qm::BoxCollider2D>();
    // Moves the box's centre from x = 3 to 3.5, so it covers 2.5 to 4.5 in place of 2 to 4. No
    // frame is run, so the bounds must follow at once.
    col->SetOffset({0.5f, 0});
    qm::Bounds2D b = col->bounds();
    EXPECT_NEAR(b.min.x, 2.5f, 1e-5f);
    EXPECT_NEAR(b.max.x, 4.5f, 1e-5f);
    EXPECT_NEAR(b.min.y, 0.5f, 1e-5f);
    EXPECT_NEAR(b.max.y, 1.5f, 1e-5f);
    // Without the offset both answers would be the other way round: 4.4 would lie outside the box
    // and 2.4 inside.
    EXPECT_TRUE(col->OverlapPoint({4.4f, 1}));
    EXPECT_FALSE(col->OverlapPoint({2.4f, 1}));
}

} // namespace
} // namespace qmtest
