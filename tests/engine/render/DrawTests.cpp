// The world view read back from captures: sorting, flips, the flash material, tint and
// alpha, whole-number scaling with letterbox bars, tile layers and parallax, and when a
// headless renderer draws at all.
#include "engine/render/TileLayerRenderer.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace qmtest;

namespace {
// Adds nothing to RenderWorld; the separate type gives these tests a suite name of their own.
// GoogleTest builds a fresh fixture object for each test, so the world and renderer members a test
// works with do not carry over to the next.
class DrawTest : public RenderWorld {};

// Reference pixel (x, y) of a 480x270 capture at the origin camera is world pixel (x - 240, 135 - y).
constexpr int kCx = 240, kCy = 135;
} // namespace

// Each row puts a red and a blue 4x4 sprite on the same spot and reads one pixel both cover, so
// the colour found there names the sprite drawn last. The sample at (241, 136) lies inside the
// picture, which spans 240..243 by 135..138.
TEST_F(DrawTest, OverlappingSpritesSortByLayerThenOrderThenCreation) {
    struct Case {
        const char* what;
        const char* redLayer;
        int redOrder;
        const char* blueLayer;
        int blueOrder;
        bool redFirst; // red created before blue
        RGB top;
    };
    // The layer is compared first, then the order, then the age. Front at order -5 still covers
    // Back at order 10, and Back at order 10 still lies under Default at order -10. The two tie
    // rows differ in nothing but creation order, so the winner flips with it.
    const Case cases[] = {
        {"higher order on top", "Default", 1, "Default", 0, true, kRed},
        {"lower order below", "Default", 0, "Default", 1, false, kBlue},
        {"a later layer beats any order", "Front", -5, "Back", 10, true, kRed},
        {"an earlier layer loses to any order", "Back", 10, "Default", -10, false, kBlue},
        {"empty layer name is Default", "", 1, "Default", 0, true, kRed},
        {"ties: the later created on top", "Default", 0, "Default", 0, false, kRed},
        {"ties: the later created on top (2)", "Default", 0, "Default", 0, true, kBlue},
    };
    MakeRender(480, 270);
    MakeCamera();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        qm::SpriteRenderer *red = nullptr, *blue = nullptr;
        // Blue is always made between the two conditional lines, and exactly one of them runs.
        // That sets red's age relative to blue and leaves both pointers filled for the Destroy
        // calls below.
        if (c.redFirst) red = MakeSprite(SolidSprite(4, 4, kRed), {0, 0}, c.redLayer, c.redOrder);
        blue = MakeSprite(SolidSprite(4, 4, kBlue), {0, 0}, c.blueLayer, c.blueOrder);
        if (!c.redFirst) red = MakeSprite(SolidSprite(4, 4, kRed), {0, 0}, c.redLayer, c.redOrder);
        Frame f = Capture();
        EXPECT_EQ(f.At(kCx + 1, kCy + 1), c.top);
        // Both sprites go and a frame runs before the next row, because its pair lands on the same
        // spot and a leftover from this row could decide the sampled colour.
        world.Destroy(red->gameObject());
        world.Destroy(blue->gameObject());
        world.Frame(1.f / 60.f);
    }
    // Every layer name used above, the empty one included, must resolve without a line in the log.
    EXPECT_TRUE(qm::Log::Captured().empty());
}

// Red has order 1 and blue order 0, so red on top fits a layer that fell back to Default. Two
// captures against an error count of 1 show that the message is given once, not once for each
// frame drawn.
TEST_F(DrawTest, UnknownSortingLayerIsOneErrorAndSortsAsDefault) {
    MakeRender(480, 270);
    MakeCamera();
    MakeSprite(SolidSprite(2, 2, kRed), {0, 0}, "Nowhere", 1);
    MakeSprite(SolidSprite(2, 2, kBlue), {0, 0}, "Default", 0);
    EXPECT_EQ(Capture().At(kCx, kCy), kRed);
    EXPECT_EQ(Capture().At(kCx, kCy), kRed);
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Unknown sorting layer \"Nowhere\""), 1);
}

// One sprite is reused for all rows, so each row sets both flips and the scale again. With the
// pivot in the middle a mirrored picture keeps its 2x2 footprint and just the colours trade
// places; the sky checks on either side would catch a picture that slid or grew.
TEST_F(DrawTest, FlipsAndNegativeScaleMirrorAroundThePivot) {
    // Red green / blue yellow, pivot in the middle: the picture covers (239..240, 134..135).
    const qm::Sprite quad = PixelSprite(2, 2, {kRed, kGreen, kBlue, kYellow}, {1, 1});
    struct Case {
        const char* what;
        bool flipX, flipY;
        float scaleX;
        RGB tl, tr, bl, br;
    };
    // A flip and a negative scale are two mirrors on the same axis: one of them swaps left and
    // right, both together restore the picture.
    const Case cases[] = {
        {"as drawn", false, false, 1, kRed, kGreen, kBlue, kYellow},
        {"flipX", true, false, 1, kGreen, kRed, kYellow, kBlue},
        {"flipY", false, true, 1, kBlue, kYellow, kRed, kGreen},
        {"both", true, true, 1, kYellow, kBlue, kGreen, kRed},
        {"negative x scale mirrors", false, false, -1, kGreen, kRed, kYellow, kBlue},
        {"negative scale and flipX cancel", true, false, -1, kRed, kGreen, kBlue, kYellow},
    };
    MakeRender(480, 270);
    MakeCamera();
    qm::SpriteRenderer* r = MakeSprite(quad, {0, 0});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->flipX = c.flipX;
        r->flipY = c.flipY;
        r->transform().SetLocalScale({c.scaleX, 1, 1});
        Frame f = Capture();
        EXPECT_EQ(f.At(kCx - 1, kCy - 1), c.tl);
        EXPECT_EQ(f.At(kCx, kCy - 1), c.tr);
        EXPECT_EQ(f.At(kCx - 1, kCy), c.bl);
        EXPECT_EQ(f.At(kCx, kCy), c.br);
        EXPECT_EQ(f.At(kCx - 2, kCy), kSky);
        EXPECT_EQ(f.At(kCx + 1, kCy), kSky);
    }
}

// Pivot {0, 1} on a picture one pixel high is its bottom-left corner, so the picture stands on the
// position and fills row kCy - 1, columns 240 and 241.
TEST_F(DrawTest, MirroringAnOffCentrePivotMovesThePictureToTheOtherSide) {
    MakeRender(480, 270);
    MakeCamera();
    // Pivot at the left edge: drawn to the right of the position, mirrored to its left.
    qm::SpriteRenderer* r = MakeSprite(PixelSprite(2, 1, {kRed, kBlue}, {0, 1}), {0, 0});
    Frame f = Capture();
    EXPECT_EQ(f.At(kCx, kCy - 1), kRed);
    EXPECT_EQ(f.At(kCx + 1, kCy - 1), kBlue);
    r->flipX = true;
    f = Capture();
    // Mirrored about its left edge, the picture now covers columns 238 and 239. Red stays next to
    // the pivot and blue moves to the far side, which leaves column 240 empty.
    EXPECT_EQ(f.At(kCx - 2, kCy - 1), kBlue);
    EXPECT_EQ(f.At(kCx - 1, kCy - 1), kRed);
    EXPECT_EQ(f.At(kCx, kCy - 1), kSky);
}

TEST_F(DrawTest, TintAlphaAndFlash) {
    MakeRender(480, 270);
    // A black background makes the blended values easy to predict: half of 255 over 0 is 127.5, so
    // 128 with a tolerance of 1 accepts rounding either way.
    MakeCamera({0, 0}, {0, 0, 0, 1});
    // Opaque red with one clear pixel at the right.
    qm::SpriteRenderer* r =
        MakeSprite(PixelSprite(2, 1, {kRed, kRed}, {0, 0}, {255, 0}), {0, 0}, "Default", 0, "Blinker");
    struct Case {
        const char* what;
        qm::Color color;
        qm::SpriteMaterial material;
        RGB opaque, clear;
        int tolerance;
    };
    // The second pixel is red in colour but has alpha 0, and it must stay black in every row. For
    // the flash rows this shows that the white takes its shape from the picture's alpha; without
    // that the whole 2x1 rectangle would turn white.
    const Case cases[] = {
        {"plain", {1, 1, 1, 1}, qm::SpriteMaterial::Default, kRed, kBlack, 0},
        {"alpha 0 draws nothing", {1, 1, 1, 0}, qm::SpriteMaterial::Default, kBlack, kBlack, 0},
        {"half alpha blends", {1, 1, 1, 0.5f}, qm::SpriteMaterial::Default, {128, 0, 0}, kBlack, 1},
        {"colour multiplies", {0.5f, 1, 1, 1}, qm::SpriteMaterial::Default, {128, 0, 0}, kBlack, 1},
        {"flash is a white silhouette", {1, 1, 1, 1}, qm::SpriteMaterial::Flash, kWhite, kBlack, 0},
        {"flash ignores the colour", {0, 0, 1, 1}, qm::SpriteMaterial::Flash, kWhite, kBlack, 0},
        {"flash keeps the alpha", {1, 1, 1, 0.5f}, qm::SpriteMaterial::Flash, {128, 128, 128}, kBlack, 1},
        {"flash at alpha 0 draws nothing", {1, 1, 1, 0}, qm::SpriteMaterial::Flash, kBlack, kBlack, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        r->color = c.color;
        r->material = c.material;
        Frame f = Capture();
        RGB got = f.At(kCx, kCy);
        EXPECT_NEAR(got.r, c.opaque.r, c.tolerance);
        EXPECT_NEAR(got.g, c.opaque.g, c.tolerance);
        EXPECT_NEAR(got.b, c.opaque.b, c.tolerance);
        EXPECT_EQ(f.At(kCx + 1, kCy), c.clear);
    }
}

// The sprite is a single pixel, so a position that was not snapped would show up as a wrong column
// or as colour in a neighbour. The sky checks to the left and right demand exactly one red column.
TEST_F(DrawTest, PositionsSnapToWholeReferencePixels) {
    MakeRender(480, 270);
    qm::Camera* cam = MakeCamera();
    qm::SpriteRenderer* r = MakeSprite(SolidSprite(1, 1, kRed), {0, 0});
    struct Case {
        qm::Vec2 sprite, camera;
        int x, y; // reference pixel expected red
    };
    // Sixteen reference pixels make one unit. In the row with the camera at 2.01, 2.01 * 16 =
    // 32.16 snaps to 32, the sprite at 2 is also at 32, and the difference of 0 keeps it in the
    // centre. Screen y grows downwards, so a sprite at y = -1 lands 16 rows lower.
    const Case cases[] = {
        {{0, 0}, {0, 0}, kCx, kCy},
        {{0.49f / 16, 0}, {0, 0}, kCx, kCy},     // under half a pixel: stays
        {{0.51f / 16, 0}, {0, 0}, kCx + 1, kCy}, // over half: the next pixel
        {{0, 1}, {0, 0}, kCx, kCy - 16},         // one unit up is 16 pixels up
        {{2, 0}, {2.01f, 0}, kCx, kCy},          // the camera snaps too
        {{-3, -1}, {0, 0}, kCx - 48, kCy + 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sprite.x << "," << c.sprite.y << " cam " << c.camera.x);
        r->transform().SetPosition(c.sprite);
        cam->transform().SetPosition(c.camera);
        Frame f = Capture();
        EXPECT_EQ(f.At(c.x, c.y), kRed);
        EXPECT_EQ(f.At(c.x - 1, c.y), kSky);
        EXPECT_EQ(f.At(c.x + 1, c.y), kSky);
    }
}

TEST_F(DrawTest, WholeNumberScalingTheWorldCoversTheScreenUpToTheLargestView) {
    struct Case {
        int w, h, scale, viewW, viewH, offsetX, offsetY;
    };
    // The last row is 1000 pixels wide but the view stops at 960; the 40 left over are split into
    // bars of 20 on each side.
    const Case cases[] = {
        {1920, 1080, 4, 480, 270, 0, 0},
        {1280, 720, 2, 640, 360, 0, 0},  // more of the world, no bars
        {1000, 300, 1, 960, 300, 20, 0}, // wider than the largest view: bars at the sides
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        // The screen size is given when the renderer is created, so each row builds its own world
        // and renderer rather than using the fixture's.
        qm::World w;
        std::string error;
        qm::RenderSystem* r = w.AdoptSystem(qm::RenderSystem::CreateHeadless(c.w, c.h, &error));
        ASSERT_TRUE(r) << error;
        EXPECT_EQ(r->pixelScale(), c.scale);
        qm::GameObject* camGo = w.CreateObject("Camera");
        camGo->AddComponent<qm::Camera>()->backgroundColor = SkyColor();
        // One red reference pixel at the view's top-left corner and one at the centre.
        qm::Sprite dot = SolidSprite(1, 1, kRed);
        // Half the view in reference pixels, divided by 16, is the distance in units from the
        // centre to an edge. For 480x270 the corner dot goes to (-15, 8.4375), which is view pixel
        // (0, 0) with the camera at the origin.
        const int cx = c.viewW / 2, cy = c.viewH / 2;
        for (qm::Vec2 at : {qm::Vec2{-cx / 16.f, cy / 16.f}, qm::Vec2{0, 0}}) {
            qm::GameObject* go = w.CreateObject("Dot");
            go->transform().SetPosition(at);
            go->AddComponent<qm::SpriteRenderer>()->SetSprite(dot);
        }
        // The request has to come before the frame: a headless renderer skips drawing otherwise,
        // and CaptureRGB would have no picture to return.
        r->RequestCapture();
        w.Frame(1.f / 60.f);
        Frame f;
        ASSERT_TRUE(r->CaptureRGB(f.w, f.h, f.rgb));
        ASSERT_EQ(f.w, c.w);
        ASSERT_EQ(f.h, c.h);
        const int s = c.scale, ox = c.offsetX, oy = c.offsetY;
        // The corner dot fills s x s screen pixels, nearest: no blend at its edges.
        EXPECT_EQ(f.At(ox, oy), kRed);
        EXPECT_EQ(f.At(ox + s - 1, oy + s - 1), kRed);
        EXPECT_EQ(f.At(ox + s, oy), kSky);
        EXPECT_EQ(f.At(ox, oy + s), kSky);
        // The centre dot.
        EXPECT_EQ(f.At(ox + cx * s, oy + cy * s), kRed);
        EXPECT_EQ(f.At(ox + cx * s + s - 1, oy + cy * s + s - 1), kRed);
        EXPECT_EQ(f.At(ox + cx * s - 1, oy + cy * s), kSky);
        EXPECT_EQ(f.At(ox + cx * s + s, oy + cy * s), kSky);
        // The view's far corner, and black bars around it.
        EXPECT_EQ(f.At(ox + c.viewW * s - 1, oy + c.viewH * s - 1), kSky);
        // The bar is sampled just outside the view on both sides, at columns 19 and 980 for the
        // 1000 pixel screen. Without an offset there is no bar, and ox - 1 would lie off the
        // picture.
        if (ox > 0) {
            EXPECT_EQ(f.At(ox - 1, oy), kBlack);
            EXPECT_EQ(f.At(ox + c.viewW * s, oy + c.viewH * s - 1), kBlack);
        }
        if (oy > 0) {
            EXPECT_EQ(f.At(ox, oy - 1), kBlack);
            EXPECT_EQ(f.At(ox, oy + c.viewH * s), kBlack);
        }
    }
}

// At 1920x1080 the scale starts at 4, giving 480 / 16 = 30 units across. One step in makes it 5,
// so 1920 / 5 = 384 pixels, or 24 units.
TEST_F(DrawTest, ZoomingInShowsFewerWorldUnits) {
    MakeRender(1920, 1080);
    MakeCamera();
    MakeSprite(SolidSprite(1, 1, kRed), {0, 0});
    EXPECT_EQ(render->viewWorldSize(), (qm::Vec2{30, 16.875f}));
    render->ZoomIn();
    EXPECT_EQ(render->pixelScale(), 5);
    EXPECT_EQ(render->viewWorldSize(), (qm::Vec2{24, 13.5f}));
    Frame f = Capture();
    // The view is 384x216 reference pixels at x5: the centre pixel starts at (960, 540).
    EXPECT_EQ(f.At(960, 540), kRed);
    EXPECT_EQ(f.At(964, 544), kRed);
    EXPECT_EQ(f.At(965, 540), kSky);
    EXPECT_EQ(f.At(0, 0), kSky); // no bars: the view covers the screen
    // From step +1, four of these calls bring the scale from 5 down to 1, at step -3. The other
    // sixteen change nothing: the step itself stops there, so surplus calls are not stored up.
    for (int i = 0; i < 20; ++i)
        render->ZoomOut();
    EXPECT_EQ(render->pixelScale(), 1); // never below 1
    EXPECT_EQ(render->zoomStep(), -3);
}

// framesDrawn is followed through both modes: 0 after five plain frames, 1 after a capture, still
// 1 after another plain frame, and 3 after two frames with drawing forced on.
TEST_F(DrawTest, HeadlessDrawsOnlyWhenAskedButAlwaysWhenToldTo) {
    MakeRender(480, 270);
    MakeCamera();
    MakeSprite(SolidSprite(1, 1, kRed), {0, 0});
    for (int i = 0; i < 5; ++i)
        world.Frame(1.f / 60.f);
    EXPECT_EQ(render->stats().framesDrawn, 0u);
    int w, h;
    std::vector<uint8_t> rgb;
    EXPECT_FALSE(render->CaptureRGB(w, h, rgb));
    Capture();
    EXPECT_EQ(render->stats().framesDrawn, 1u);
    // Drawing uses up the request. If it stayed pending, the next plain frame would be drawn as
    // well and the count below would be 2.
    EXPECT_FALSE(render->capturePending());
    world.Frame(1.f / 60.f);
    EXPECT_EQ(render->stats().framesDrawn, 1u);
    render->SetDrawEveryFrame(true);
    world.Frame(1.f / 60.f);
    world.Frame(1.f / 60.f);
    EXPECT_EQ(render->stats().framesDrawn, 3u);
    // The sprite count is for one frame, not a running total: it is 1 although three frames have
    // been drawn.
    EXPECT_EQ(render->stats().sprites, 1);
}

// The sprite sits at the world's origin, where a default camera would show it in the centre. With
// no camera neither the sprite nor a background colour appears.
TEST_F(DrawTest, NoCameraClearsToBlack) {
    MakeRender(480, 270);
    MakeSprite(SolidSprite(4, 4, kRed), {0, 0});
    Frame f = Capture();
    EXPECT_EQ(f.At(kCx, kCy), kBlack);
    EXPECT_EQ(f.At(0, 0), kBlack);
}

TEST_F(DrawTest, TileLayerDrawsOnlyTheTilesInView) {
    MakeRender(480, 270);
    MakeCamera();
    // A tileset of two 16x16 tiles: 0 red, 1 blue.
    std::vector<RGB> px(32 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x)
            px[y * 32 + x] = x < 16 ? kRed : kBlue;
    qm::Sprite tileset = PixelSprite(32, 16, px);
    // The grid has 10000 cells, far more than the view can show, so the tile count tells whether
    // those outside are skipped.
    const int n = 100;
    std::vector<int> ids(n * n, 0);
    // Ids are stored row by row from the top: index row * n + column. With the grid's top-left
    // corner at (-50, 50) and tiles one unit wide, column 50 of row 50 starts at (0, 0). An id of
    // -1 leaves the cell to its right empty.
    ids[50 * n + 50] = 1; // the tile whose top-left corner is the world's origin
    ids[50 * n + 51] = -1;
    qm::GameObject* go = world.CreateObject("Ground");
    auto* layer = go->AddComponent<qm::TileLayerRenderer>();
    ASSERT_TRUE(layer->SetTiles(n, n, ids, tileset, 2, 16, {-50, 50}));
    Frame f = Capture();
    // 30 columns by 18 rows (the view is 16.875 tiles high, cut at both ends), less the empty one.
    EXPECT_EQ(render->stats().tiles, 30 * 18 - 1);
    EXPECT_EQ(f.At(kCx, kCy), kBlue);
    EXPECT_EQ(f.At(kCx + 15, kCy + 15), kBlue);
    EXPECT_EQ(f.At(kCx - 1, kCy), kRed);
    EXPECT_EQ(f.At(kCx + 16, kCy), kSky); // the empty cell
    EXPECT_EQ(f.At(kCx + 32, kCy), kRed);
    EXPECT_EQ(f.At(0, 0), kRed);
    EXPECT_EQ(f.At(479, 269), kRed);
    EXPECT_EQ(layer->TileAt(50, 50), 1);
    // A cell outside the grid reads as -1, the same value as an empty one, so a caller cannot tell
    // the two apart by it.
    EXPECT_EQ(layer->TileAt(-1, 0), -1);
    EXPECT_TRUE(qm::Log::Captured().empty());
}

// No renderer is made here: SetTiles checks its input when it is called, before anything is drawn.
// A refused call returns false, leaves the layer at width 0 and logs one error that names the
// object.
TEST_F(DrawTest, TileLayerRejectsTilesThatDoNotFit) {
    qm::Sprite tileset = SolidSprite(32, 16, kRed);
    qm::GameObject* go = world.CreateObject("Ground");
    auto* layer = go->AddComponent<qm::TileLayerRenderer>();
    struct Case {
        const char* what;
        int w, h;
        std::vector<int> ids;
        int columns;
        const char* says;
    };
    // The tileset is 32x16 with 16 pixel tiles, so it holds ids 0 and 1 in two columns. Id 2 is
    // the first one past the end, and three columns would need 48 pixels.
    const std::vector<Case> cases = {
        {"too few ids", 2, 2, {0, 0, 0}, 2, "3 tiles do not make a 2x2 grid"},
        {"an id past the tileset", 1, 1, {2}, 2, "tile 2 is not in the tileset"},
        {"zero columns", 1, 1, {0}, 0, "must be positive"},
        {"more columns than the picture", 1, 1, {0}, 3, "narrower than 3 tiles"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, so that the single line expected below can only come from this
        // row's call.
        qm::Log::ClearCapture();
        EXPECT_FALSE(layer->SetTiles(c.w, c.h, c.ids, tileset, c.columns));
        EXPECT_EQ(layer->width(), 0);
        ASSERT_EQ(qm::Log::Captured().size(), 1u);
        EXPECT_NE(qm::Log::Captured()[0].text.find(c.says), std::string::npos) << qm::Log::Captured()[0].text;
        EXPECT_NE(qm::Log::Captured()[0].text.find("\"Ground\""), std::string::npos);
    }
    qm::Log::ClearCapture();
    EXPECT_FALSE(layer->SetTiles(1, 1, {0}, qm::Sprite{}, 1));
    EXPECT_EQ(qm::Log::Count(qm::LogLevel::Error, "Tile layer \"Ground\": the tileset has no picture"), 1);
}

// A layer shifts on screen by the camera's movement times its parallax factor: 1 gives the full
// shift of an ordinary object, 0 none. Each layer has its own colour and row, so one capture can
// tell the three apart.
TEST_F(DrawTest, ParallaxLayersFollowTheCameraMoreSlowly) {
    MakeRender(480, 270);
    qm::Camera* cam = MakeCamera();
    struct Case {
        qm::Vec2 parallax;
        RGB colour;
    };
    const Case layers[] = {{{1, 1}, kRed}, {{0.5f, 0.5f}, kGreen}, {{0, 0}, kBlue}};
    int row = 0;
    for (const Case& c : layers) {
        qm::GameObject* go = world.CreateObject("Layer");
        auto* l = go->AddComponent<qm::TileLayerRenderer>();
        // One tile each, in rows of their own: its top-left corner at (0, -2 * row).
        ASSERT_TRUE(l->SetTiles(1, 1, {0}, SolidSprite(16, 16, c.colour), 1, 16, {0, -2.f * row}));
        l->parallax = c.parallax;
        ++row;
    }
    // The camera moves 4 units right and 2 up: 64 and 32 pixels.
    cam->transform().SetPosition({4, 2});
    Frame f = Capture();
    struct Expect {
        int x, y;
        RGB colour;
    };
    // Green as an example: half of 64 is 32 pixels to the left, half of 32 is 16 down, and its row
    // at y = -2 adds another 32 down, which gives (208, 183).
    const Expect expect[] = {
        {kCx - 64, kCy + 32, kRed},        // moves with the camera
        {kCx - 32, kCy + 32 + 16, kGreen}, // half as far (16 of its 32 pixels up, then its row)
        {kCx, kCy + 64, kBlue},            // fixed on screen
    };
    for (const Expect& e : expect) {
        SCOPED_TRACE(testing::Message() << e.colour);
        // Two opposite corners inside the tile and the columns just outside it pin down both its
        // place and its width of 16 pixels.
        EXPECT_EQ(f.At(e.x, e.y), e.colour);
        EXPECT_EQ(f.At(e.x + 15, e.y + 15), e.colour);
        EXPECT_NE(f.At(e.x - 1, e.y), e.colour);
        EXPECT_NE(f.At(e.x + 16, e.y), e.colour);
    }
}

TEST_F(DrawTest, RotationTurnsTheSpriteAboutItsPivot) {
    MakeRender(480, 270);
    MakeCamera();
    // Red then blue, pivot at the bottom-left corner, turned a quarter to the left: it points up.
    qm::SpriteRenderer* r = MakeSprite(PixelSprite(2, 1, {kRed, kBlue}, {0, 1}), {0, 0});
    r->transform().SetRotation(90);
    Frame f = Capture();
    // Unturned, the picture would fill columns 240 and 241 of row 134. A quarter turn
    // anticlockwise about its bottom-left corner moves it into column 239, with red next to the
    // pivot and blue above it, and leaves its former place empty.
    EXPECT_EQ(f.At(kCx - 1, kCy - 1), kRed);
    EXPECT_EQ(f.At(kCx - 1, kCy - 2), kBlue);
    EXPECT_EQ(f.At(kCx, kCy - 1), kSky);
    EXPECT_EQ(f.At(kCx + 1, kCy - 1), kSky);
    // The bounds turn with the picture: one pixel to the left of the pivot and two above it, in
    // world units.
    qm::WorldBounds b = r->bounds();
    EXPECT_NEAR(b.min.x, -1 / 16.f, 1e-5f);
    EXPECT_NEAR(b.max.y, 2 / 16.f, 1e-5f);
}
