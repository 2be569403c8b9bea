/*
 * Follows tile layers from a fixture map to the three places they end up: a TileLayerRenderer for
 * drawing, a TilemapCollider2D for solid ground and, in one test, the pixels of a rendered frame.
 * The two components are independent: a hidden layer can still collide, and a layer whose tileset
 * cannot be drawn keeps its collider. SetUp prepares static state that the loader depends on,
 * namely resource roots, sorting layers, physics layers and a camera template, and so has to run
 * before a load. The tests then read the components back through the world or the report.
 */
#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SortingLayers.h"
#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/content/ContentTestSupport.h"
#include "tests/support/HeadlessRender.h"

#include <array>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using qm::GameObject;
using qm::Log;
using qm::TileLayerRenderer;
using qm::TilemapCollider2D;
using qm::Vec2;
using qmtest::MapPath;

class TileLayerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Resources are static and outlive a test, so they are emptied here and again in TearDown;
        // otherwise a sheet loaded by one test could hide a failed load in the next.
        qm::Resources::Clear();
        qm::Resources::SetRoots({QM_MAP_FIXTURES}); // the tileset's picture is sprites/Tiles/test_moor.png
        // "Background" has to exist because the "Far" layer is expected to sort into it.
        qm::SortingLayers::Set({"Background", "Default"});
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its ground layer.
        ASSERT_TRUE(qm::Layers::Define(8, "Ground"));
        // Lets a map place a camera, which the background and drawing tests need.
        qm::Prefab::Register("TestCamera", [](GameObject& go) { go.AddComponent<qm::Camera>(); });
    }
    void TearDown() override { qm::Resources::Clear(); }

    std::string Errors() const {
        std::string all;
        for (const std::string& e : report.errors)
            all += e + "\n";
        return all;
    }

    qm::World world;
    qm::SceneLoadReport report;
};

TEST_F(TileLayerTest, VisibleTileLayersDrawTheirTilesInLayerOrder) {
    ASSERT_TRUE(qm::LoadTiledScene(world, MapPath("tiles.tmj"), &report));
    EXPECT_TRUE(report.errors.empty()) << Errors();

    // The report lists the objects built for tile layers, including one that only collides and has
    // no renderer.
    std::vector<std::string> names;
    for (auto& ref : report.tileLayers)
        names.push_back(ref->name());
    // "Secret" is hidden and does not collide; "Walls" is hidden but collides.
    EXPECT_EQ(names, (std::vector<std::string>{"Far", "Ground", "Deco", "Walls"}));
    EXPECT_EQ(world.FindIncludingInactive("Secret"), nullptr);

    struct Case {
        const char* layer;
        std::string sortingLayer;
        int sortingOrder;
        float alpha;
        Vec2 parallax;
        Vec2 origin;
    };
    // Pixel offsets become units with y turned up: (8, -16) + (8, 0) = (16, -16) px puts the
    // origin at (1, 1). Orders 0 and 1 follow the layers' order in the map, while the 20 set on
    // "Deco" replaces its place in that order.
    const Case cases[] = {
        {"Far", "Background", 0, 0.25f, {0.25f, 0.25f}, {1, 1}}, // from its group, offsets (8, -16) + (8, 0)
                                                                 // px
        {"Ground", "", 1, 1, {1, 1}, {0, 0}},
        {"Deco", "", 20, 1, {1, 1}, {0, 0}}, // its own sortingOrder
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        GameObject* go = world.Find(c.layer);
        ASSERT_NE(go, nullptr);
        auto* r = go->GetComponent<TileLayerRenderer>();
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->sortingLayer, c.sortingLayer);
        EXPECT_EQ(r->sortingOrder, c.sortingOrder);
        EXPECT_FLOAT_EQ(r->color.a, c.alpha);
        EXPECT_EQ(r->parallax, c.parallax);
        EXPECT_EQ(r->originTopLeft(), c.origin);
        EXPECT_EQ(r->tileSize(), 16);
    }
}

// Tiled keeps the flips in the top bits of the gid: 0x80000002 is gid 2 flipped horizontally. Left
// unmasked, it would be a huge number that matches no tile.
TEST_F(TileLayerTest, FlippedTilesDrawTheirTileWithTheFlipBitsMaskedOff) {
    ASSERT_TRUE(qm::LoadTiledScene(world, MapPath("tiles.tmj"), &report));
    auto* r = world.Find("Ground")->GetComponent<TileLayerRenderer>();
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->width(), 4);
    ASSERT_EQ(r->height(), 3);
    // Empty cells have gid 0 and so read as -1, which keeps them apart from tile id 0.
    const int expected[3][4] = {{-1, 1, -1, -1}, {2, 0, 0, -1}, {3, 0, 0, 0}}; // tile ids = gid - 1
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 4; ++col)
            EXPECT_EQ(r->TileAt(col, row), expected[row][col]) << col << "," << row;
}

TEST_F(TileLayerTest, TheGroundLayerCollidesOnTheGroundPhysicsLayer) {
    ASSERT_TRUE(qm::LoadTiledScene(world, MapPath("tiles.tmj"), &report));
    GameObject* ground = world.Find("Ground");
    ASSERT_NE(ground, nullptr);
    // The physics layer defined as "Ground" in SetUp, which decides what the mask further down
    // finds.
    EXPECT_EQ(ground->layer(), 8);
    auto* collider = ground->GetComponent<TilemapCollider2D>();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->width(), 4);
    EXPECT_EQ(collider->height(), 3);
    EXPECT_TRUE(collider->IsSolid(1, 0)); // a flipped tile is solid too
    EXPECT_FALSE(collider->IsSolid(2, 0));
    // This cell holds tile id 0, which is a tile like the others; only an empty cell is open.
    EXPECT_TRUE(collider->IsSolid(3, 2));

    // Other tile layers do not collide unless they say so.
    EXPECT_EQ(world.Find("Deco")->GetComponent<TilemapCollider2D>(), nullptr);
    EXPECT_EQ(world.Find("Far")->GetComponent<TilemapCollider2D>(), nullptr);
    GameObject* walls = world.FindIncludingInactive("Walls");
    ASSERT_NE(walls, nullptr);
    EXPECT_NE(walls->GetComponent<TilemapCollider2D>(), nullptr);
    EXPECT_EQ(walls->GetComponent<TileLayerRenderer>(), nullptr);

    // World cells: column c, row r covers x in [c, c+1], y in [-r-1, -r].
    qm::PhysicsWorld* physics = qm::PhysicsWorld::Of(world);
    ASSERT_NE(physics, nullptr);
    // No frame has run since the load, so the colliders' positions are handed to the physics world
    // by hand before it is queried.
    physics->SyncTransforms();
    const uint32_t groundMask = qm::Layers::Mask({"Ground"});
    // The points are cell centres: (1.5, -0.5) is column 1, row 0, which holds a tile; (2.5, -0.5)
    // is the empty cell beside it; (3.5, -2.5) is the last column of the last row.
    EXPECT_EQ(physics->OverlapPoint({1.5f, -0.5f}, groundMask), collider);
    EXPECT_EQ(physics->OverlapPoint({2.5f, -0.5f}, groundMask), nullptr);
    EXPECT_EQ(physics->OverlapPoint({3.5f, -2.5f}, groundMask), collider);
}

TEST_F(TileLayerTest, TheBackgroundColourReachesTheCameras) {
    ASSERT_TRUE(qm::LoadTiledScene(world, MapPath("tiles.tmj"), &report));
    // The camera comes from the same map as the colour, so the colour can only be handed over once
    // the objects are built.
    GameObject* cam = world.Find("Cam");
    ASSERT_NE(cam, nullptr);
    qm::Color c = cam->GetComponent<qm::Camera>()->backgroundColor;
    EXPECT_NEAR(c.r, 0x20 / 255.f, 1e-6);
    EXPECT_NEAR(c.g, 0x30 / 255.f, 1e-6);
    EXPECT_NEAR(c.b, 0x40 / 255.f, 1e-6);
}

TEST_F(TileLayerTest, TheGroundDrawsFromTheTilesetPicture) {
    qm::RenderSystem* render = qmtest::AddHeadlessRender(world, 480, 270);
    ASSERT_NE(render, nullptr);
    ASSERT_TRUE(qm::LoadTiledScene(world, MapPath("tiles.tmj"), &report));
    ASSERT_TRUE(report.errors.empty()) << Errors();
    // The capture is asked for before the frame that it should record and read after it.
    render->RequestCapture();
    world.Frame(1.f / 60.f);
    int w = 0, h = 0;
    std::vector<uint8_t> rgb;
    ASSERT_TRUE(render->CaptureRGB(w, h, rgb));
    // The pixel formula below needs one output pixel per reference pixel, which holds at this
    // width.
    ASSERT_EQ(w, 480);
    // The camera stands at (2, -1.5): world (x, y) is reference pixel (240 + 16 (x - 2), 135 - 16 (y + 1.5)).
    auto at = [&](Vec2 world) {
        int x = 240 + static_cast<int>((world.x - 2) * 16), y = 135 - static_cast<int>((world.y + 1.5f) * 16);
        size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
        return std::array<int, 3>{rgb[i], rgb[i + 1], rgb[i + 2]};
    };
    // The fixture picture's 16 px cells are plain colours: tile 0 green, tile 2 red-brown.
    EXPECT_EQ(at({1.5f, -1.5f}), (std::array<int, 3>{0x6a, 0xbe, 0x30})); // column 1, row 1: tile 0
    EXPECT_EQ(at({0.5f, -1.5f}), (std::array<int, 3>{0x66, 0x39, 0x31})); // column 0, row 1: tile 2, flipped
    EXPECT_EQ(at({14, -9}), (std::array<int, 3>{0x20, 0x30, 0x40}));      // no tiles: the map's background
}

TEST_F(TileLayerTest, TilesetsThatCannotBeDrawnAreErrorsNamingTheLayerAndTileset) {
    EXPECT_FALSE(qm::LoadTiledScene(world, MapPath("bad_sheet.tmj"), &report));
    const std::string where = MapPath("bad_sheet.tmj") + ": layer \"Ground\": tileset ";
    // The text must follow the prefix directly at the start of the line, so a message that names
    // another layer does not count.
    auto has = [&](const std::string& text) {
        for (const std::string& e : report.errors)
            if (e.rfind(where + text, 0) == 0) return true;
        return false;
    };
    EXPECT_TRUE(has("\"ghost\" uses the sprite sheet \"Tiles/nothing\", which did not load")) << Errors();
    EXPECT_TRUE(has("\"chunky\" has 32 x 32 px tiles")) << Errors();
    // The layer still collides where its tiles are.
    GameObject* ground = world.Find("Ground");
    ASSERT_NE(ground, nullptr);
    // Without a usable sheet there is no renderer at all, rather than one that draws nothing.
    EXPECT_EQ(ground->GetComponent<TileLayerRenderer>(), nullptr);
    ASSERT_NE(ground->GetComponent<TilemapCollider2D>(), nullptr);
    EXPECT_TRUE(ground->GetComponent<TilemapCollider2D>()->IsSolid(1, 0));
}

} // namespace
