// Tile map colliders: outlines of solid regions, query rectangles, and floors without seams.
#include <cmath>

#include "engine/physics/TilemapCollider2D.h"
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace qmtest {
namespace {

using qm::BodyType;
using qm::TilemapCollider2D;
using qm::Vec2;
using Corner = TilemapCollider2D::Corner;

// A grid drawn as text: '#' solid, anything else empty; rows top to bottom.
struct Grid {
    int w = 0, h = 0;
    std::vector<uint8_t> cells;
};
Grid Parse(const std::vector<std::string>& rows) {
    Grid g;
    g.h = static_cast<int>(rows.size());
    g.w = rows.empty() ? 0 : static_cast<int>(rows[0].size());
    for (const std::string& r : rows)
        for (char ch : r)
            g.cells.push_back(ch == '#' ? 1 : 0);
    return g;
}

// Signed area with y up (corners count y down, so flip it).
double Area(const std::vector<Corner>& loop) {
    double a = 0;
    for (size_t i = 0; i < loop.size(); ++i) {
        const Corner& p = loop[i];
        const Corner& q = loop[(i + 1) % loop.size()];
        a += static_cast<double>(p.x) * (-q.y) - static_cast<double>(q.x) * (-p.y);
    }
    return a / 2;
}

struct OutlineCase {
    const char* name;
    std::vector<std::string> rows;
    int outer;             // counter-clockwise loops
    int holes;             // clockwise loops
    int corners;           // over all loops
    std::vector<int> rect; // expected rectangle count (one value)
};

class OutlineTest : public testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineTest, OutlinesAndRectanglesCoverTheSolidCellsExactly) {
    const OutlineCase& c = GetParam();
    Grid g = Parse(c.rows);
    auto loops = TilemapCollider2D::TraceOutlines(g.w, g.h, g.cells);
    int outer = 0, holes = 0, corners = 0;
    double area = 0;
    for (const auto& l : loops) {
        double a = Area(l);
        (a > 0 ? outer : holes)++;
        corners += static_cast<int>(l.size());
        area += a;
        // Only turning corners are kept: no three in a row on one line.
        for (size_t i = 0; i < l.size(); ++i) {
            const Corner& p = l[(i + l.size() - 1) % l.size()];
            const Corner& q = l[i];
            const Corner& r = l[(i + 1) % l.size()];
            EXPECT_NE((q.x - p.x) * (r.y - q.y) - (q.y - p.y) * (r.x - q.x), 0) << "collinear corner";
        }
    }
    int solid = static_cast<int>(std::count(g.cells.begin(), g.cells.end(), 1));
    EXPECT_EQ(outer, c.outer);
    EXPECT_EQ(holes, c.holes);
    EXPECT_EQ(corners, c.corners);
    EXPECT_DOUBLE_EQ(area, solid) << "outer areas minus holes is the solid area";
    // Rectangles: disjoint, inside solid cells, covering all of them.
    auto rects = TilemapCollider2D::MergeRects(g.w, g.h, g.cells);
    EXPECT_EQ(static_cast<int>(rects.size()), c.rect[0]);
    std::vector<int> cover(g.cells.size(), 0);
    for (const auto& r : rects)
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                ++cover[static_cast<size_t>(x + y * g.w)];
    for (size_t i = 0; i < cover.size(); ++i)
        EXPECT_EQ(cover[i], g.cells[i]) << "cell " << i;
}

INSTANTIATE_TEST_SUITE_P(
    Grids, OutlineTest,
    testing::Values(OutlineCase{"Empty", {"...", "..."}, 0, 0, 0, {0}},
                    OutlineCase{"OneCell", {"#"}, 1, 0, 4, {1}},
                    OutlineCase{"Floor", {"....", "####"}, 1, 0, 4, {1}},
                    OutlineCase{"LShape", {"#.", "##"}, 1, 0, 6, {2}},
                    OutlineCase{"Ring", {"###", "#.#", "###"}, 1, 1, 8, {4}},
                    OutlineCase{"DiagonalCellsApart", {"#.", ".#"}, 2, 0, 8, {2}},
                    OutlineCase{"Checker", {"#.#", ".#.", "#.#"}, 5, 0, 20, {5}},
                    OutlineCase{"TwoBlocks", {"##..##", "##..##"}, 2, 0, 8, {2}},
                    OutlineCase{"Steps", {"#...", "##..", "###.", "####"}, 1, 0, 10, {4}},
                    // Empty cells meeting at a corner make one hole (solid ones do not join there).
                    OutlineCase{
                        "HolesMeetingAtCorners", {"#####", "#.#.#", "##.##", "#####"}, 1, 1, 16, {7}}),
    [](const testing::TestParamInfo<OutlineCase>& i) { return std::string(i.param.name); });

class TilemapTest : public PhysicsTest {
  protected:
    TilemapCollider2D* MakeMap(const std::vector<std::string>& rows, Vec2 origin = {0, 0}, Vec2 at = {0, 0}) {
        Grid g = Parse(rows);
        qm::GameObject* go = Make("Ground", at);
        auto* map = go->AddComponent<TilemapCollider2D>();
        map->SetCells(g.w, g.h, g.cells, origin);
        return map;
    }
};

TEST_F(TilemapTest, QueriesSeeSolidCellsAndNotEmptyOnes) {
    std::vector<std::string> rows = {"#...####", "#..#...#", "####.#.#", "...#####"};
    TilemapCollider2D* map = MakeMap(rows, {-4, 2});
    Grid g = Parse(rows);
    EXPECT_GE(map->loopCount(), 1);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x) {
            Vec2 centre{-4 + static_cast<float>(x) + 0.5f, 2 - static_cast<float>(y) - 0.5f};
            bool solid = g.cells[static_cast<size_t>(x + y * g.w)] != 0;
            EXPECT_EQ(qm::Physics2D::OverlapPoint(centre) == map, solid) << "cell " << x << ", " << y;
            EXPECT_EQ(qm::Physics2D::OverlapCircle(centre, 0.2f) == map, solid) << "cell " << x << ", " << y;
        }
    // A ray down through the empty second column lands on the top of cell (1, 2).
    qm::RaycastHit2D h = qm::Physics2D::Raycast({-2.5f, 5}, {0, -1});
    ASSERT_EQ(h.collider, map);
    EXPECT_NEAR(h.point.y, 0, 1e-5f);
    EXPECT_NEAR(h.normal.y, 1, 1e-5f);
}

class SlideTest : public TilemapTest, public testing::WithParamInterface<float> {};

// A box pushed along twenty tiles of floor keeps its speed. (Twenty separate 1×1 boxes stop
// it dead at the first join at 1 unit/s: Box2D catches the box's corner on the next tile.)
TEST_P(SlideTest, ABoxSlidesAlongALongFloorWithoutCatchingOnTileJoins) {
    const float speed = GetParam();
    // Twenty tiles of floor on ground of uneven depth, between two end walls.
    std::vector<std::string> rows = {
        "......................", "#....................#", "######################",
        "#.#.##.#.###..#.#.##.#", "##.#..#.#...##.#.#..##",
    };
    TilemapCollider2D* map = MakeMap(rows, {-1, 3});
    ASSERT_GT(map->rectCount(), 10);
    // The floor's top is y = 1, from x = 0 to 20.
    qm::GameObject* box = MakeBox("crate", {1, 1.45f}, {0.9f, 0.9f}, BodyType::Dynamic);
    box->GetComponent<qm::BoxCollider2D>()->SetFriction(0);
    Frames(20); // settle onto the floor
    float restY = Pos(box).y;
    ASSERT_NEAR(restY, 1.45f, 0.02f);
    Body(box)->SetVelocity({speed, 0});
    float minVx = speed, maxVx = speed, maxLift = 0, maxTurn = 0;
    while (Pos(box).x < 18.5f && steps() < 2000) {
        Frames(1);
        minVx = std::min(minVx, Body(box)->velocity().x);
        maxVx = std::max(maxVx, Body(box)->velocity().x);
        maxLift = std::max(maxLift, std::fabs(Pos(box).y - restY));
        maxTurn = std::max(maxTurn, std::fabs(box->transform().rotation()));
    }
    EXPECT_GE(Pos(box).x, 18.5f);
    EXPECT_NEAR(minVx, speed, speed * 1e-3f) << "it never snagged";
    EXPECT_NEAR(maxVx, speed, speed * 1e-3f);
    EXPECT_LT(maxLift, 0.005f) << "nor hopped";
    EXPECT_LT(maxTurn, 0.1f) << "nor tipped over";
}

INSTANTIATE_TEST_SUITE_P(Speeds, SlideTest, testing::Values(1.f, 3.f, 6.f, 12.f));

TEST_F(TilemapTest, ABallDroppedIntoAHoleStaysInsideIt) {
    TilemapCollider2D* map = MakeMap({"#####", "#...#", "#...#", "#####"}, {-2.5f, 2});
    EXPECT_EQ(map->loopCount(), 2);
    qm::GameObject* ball = MakeCircle("ball", {0, 0}, 0.3f, BodyType::Dynamic);
    Body(ball)->SetVelocity({7, 9});
    ball->GetComponent<qm::Collider2D>()->SetBounciness(0.9f);
    Frames(240);
    Vec2 p = Pos(ball);
    EXPECT_GT(p.x, -1.5f);
    EXPECT_LT(p.x, 1.5f);
    EXPECT_GT(p.y, -1.0f);
    EXPECT_LT(p.y, 1.0f);
}

TEST_F(TilemapTest, TheMapFollowsItsObjectAndScale) {
    TilemapCollider2D* map = MakeMap({"##", "##"}, {0, 0}, {10, 0});
    qm::GameObject* go = map->gameObject();
    EXPECT_EQ(qm::Physics2D::OverlapPoint({11.5f, -1.5f}), map);
    go->transform().SetLocalScale({2, 2, 1});
    Frames(1);
    EXPECT_EQ(qm::Physics2D::OverlapPoint({13.5f, -3.5f}), map);
    // Mirrored, the chain keeps its solid side: a box dropped on it lands on top.
    go->transform().SetLocalScale({-2, 2, 1});
    Frames(1);
    EXPECT_EQ(qm::Physics2D::OverlapPoint({7, -1}), map);
    qm::GameObject* box = MakeBox("box", {8, 2}, {1, 1}, BodyType::Dynamic);
    Frames(120);
    EXPECT_NEAR(Pos(box).y, 0.5f, 0.02f);
}

TEST_F(TilemapTest, ATriggerMapUsesItsCellsForOverlaps) {
    TilemapCollider2D* water = MakeMap({"####", "####"}, {0, 0});
    water->SetTrigger(true);
    EXPECT_EQ(water->loopCount(), 0);
    qm::GameObject* diver = MakeBox("diver", {2, -1}, {0.5f, 0.5f}, BodyType::Dynamic);
    Body(diver)->SetGravityScale(0);
    Recorder* log = diver->AddComponent<Recorder>();
    Frames(3);
    EXPECT_EQ(log->Kinds(), (std::vector<std::string>{"TriggerEnter", "TriggerStay"}))
        << "deep inside the water, away from any edge";
}

// A layer 4,000 tiles wide and 30 high: bedrock (rows 28-29) under ground (rows 25-27) with
// a three-tile pit every 50 columns down to the bedrock, and a three-tile ledge in row 15
// every 10 columns. The map's top-left corner is at (0, 30): the ground's top is y = 5, a
// pit's floor y = 2, a ledge's top y = 15.
struct LargeLayer {
    static constexpr int kW = 4000, kH = 30;
    std::vector<uint8_t> cells = std::vector<uint8_t>(static_cast<size_t>(kW) * kH, 0);
    LargeLayer() {
        for (int x = 0; x < kW; ++x) {
            bool pit = x % 50 >= 20 && x % 50 < 23;
            for (int y = pit ? 28 : 25; y < kH; ++y)
                Set(x, y);
            if (x % 10 < 3) Set(x, 15);
        }
    }
    void Set(int x, int y) { cells[static_cast<size_t>(x + y * kW)] = 1; }
};

TEST_F(TilemapTest, ALargeLayerCoversItsCellsAndCollidesAlongItsWholeLength) {
    LargeLayer layer;
    // Its rectangles cover the solid cells once each, and nothing else.
    std::vector<int> cover(layer.cells.size(), 0);
    for (const auto& r : TilemapCollider2D::MergeRects(LargeLayer::kW, LargeLayer::kH, layer.cells))
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x)
                ++cover[static_cast<size_t>(x + y * LargeLayer::kW)];
    for (size_t i = 0; i < cover.size(); ++i)
        ASSERT_EQ(cover[i], layer.cells[i]) << "cell " << i % LargeLayer::kW << ", " << i / LargeLayer::kW;

    qm::GameObject* ground = Make("Ground", {0, 0});
    auto* map = ground->AddComponent<TilemapCollider2D>();
    map->SetCells(LargeLayer::kW, LargeLayer::kH, layer.cells, {0, 30});
    // One outline round the ground and pits, one per ledge.
    EXPECT_EQ(map->loopCount(), 1 + LargeLayer::kW / 10);

    // Boxes (0.9 high) dropped near the start, in the middle, near the end, into a pit and
    // onto a ledge land where they should.
    struct Drop {
        const char* name;
        Vec2 from;
        float restY;
    };
    const std::vector<Drop> drops = {
        {"start", {5.5f, 8}, 5.45f},      {"middle", {2004.5f, 8}, 5.45f},
        {"end", {3995.5f, 8}, 5.45f},     {"pit", {3021.5f, 8}, 2.45f},
        {"ledge", {3501.5f, 17}, 15.45f}, {"between ledges", {3505.5f, 8}, 5.45f},
    };
    std::vector<qm::GameObject*> boxes;
    std::vector<Recorder*> logs;
    for (const Drop& d : drops) {
        boxes.push_back(MakeBox(d.name, d.from, {0.9f, 0.9f}, BodyType::Dynamic));
        logs.push_back(boxes.back()->AddComponent<Recorder>());
    }
    // A moving trigger skims the ground's top across a pit: it touches the ground, leaves it
    // over the pit (clear of both walls) and touches it again beyond.
    qm::GameObject* skimmer = MakeCircle("skimmer", {3015, 5.1f}, 0.3f, BodyType::Kinematic, true);
    Body(skimmer)->SetVelocity({6, 0});
    Recorder* skimLog = skimmer->AddComponent<Recorder>();
    Frames(120);
    for (size_t i = 0; i < drops.size(); ++i) {
        EXPECT_NEAR(Pos(boxes[i]).x, drops[i].from.x, 0.01f) << drops[i].name;
        EXPECT_NEAR(Pos(boxes[i]).y, drops[i].restY, 0.02f) << drops[i].name;
        EXPECT_EQ(logs[i]->Kinds(), (std::vector<std::string>{"CollisionEnter"})) << drops[i].name;
    }
    EXPECT_NEAR(Pos(skimmer).x, 3027, 0.05f);
    EXPECT_EQ(skimLog->Kinds(), (std::vector<std::string>{"TriggerEnter", "TriggerStay", "TriggerExit",
                                                          "TriggerEnter", "TriggerStay"}));
    // Queries see the far cells too.
    EXPECT_EQ(qm::Physics2D::OverlapPoint({3999.5f, 0.5f}), map);
    EXPECT_EQ(qm::Physics2D::OverlapPoint({3021.5f, 3.5f}), nullptr) << "inside a pit";
    qm::RaycastHit2D h = qm::Physics2D::Raycast({3500.2f, 20}, {0, -1}); // beside the box on the ledge
    EXPECT_EQ(h.collider, map);
    EXPECT_NEAR(h.point.y, 15, 1e-4f);

    // Taken down, the layer tells every box resting on it that they parted.
    world->Destroy(ground);
    Frames(1);
    for (size_t i = 0; i < drops.size(); ++i)
        EXPECT_EQ(logs[i]->Kinds(), (std::vector<std::string>{"CollisionEnter", "CollisionExit"}))
            << drops[i].name;
    EXPECT_EQ(skimLog->Kinds().back(), "TriggerExit");
}

TEST_F(TilemapTest, ABadGridIsAnErrorAndLeavesNoCells) {
    expectErrors = true;
    qm::GameObject* go = Make("Ground", {0, 0});
    auto* map = go->AddComponent<TilemapCollider2D>();
    map->SetCells(3, 2, {1, 1, 1, 1});
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error,
                                  "TilemapCollider2D on \"Ground\": 4 cells do not fill a 3 x 2 grid"));
    EXPECT_EQ(map->shapeCount(), 0);
    EXPECT_EQ(map->width(), 0);
    map->SetCells(2, 2, {1, 0, 0, 1});
    EXPECT_TRUE(map->IsSolid(1, 1));
    EXPECT_FALSE(map->IsSolid(1, 0));
    EXPECT_EQ(map->loopCount(), 2);
}

} // namespace
} // namespace qmtest
