// The first world's background layers never show an edge: on a 1920 x 1080 screen and a
// wide phone's 2340 x 1080, zoomed out as far as the camera goes, with the wizard anywhere
// across the level, low or high, every drifting layer spans the view from side to side and
// reaches under its bottom.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/follow/CameraFollow.h"
#include "engine/physics/TilemapCollider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/TileLayerRenderer.h"
#include "game/camera/CameraController.h"
#include "game/camera/CameraSettings.h"
#include "game/player/WizardController.h"
#include "game/player/WizardSpawner.h"
#include "game/scenery/TileMapParalax.h"
#include "tests/game/support/GameContent.h"

namespace {

// Cases() pairs action levels with screen sizes, and the parameterised test loads one such pair
// per run in its own Harness. The test then sweeps the wizard over a grid of positions, moves the
// layers and the camera by hand at each, and compares every tile layer's rectangle with the
// camera's view in world units.
struct CoverCase {
    std::string level;
    int width, height;
};

class BackgroundCover : public ::testing::TestWithParam<CoverCase> {};

TEST_P(BackgroundCover, EveryLayerSpansTheWidestViewWhereverTheWizardIs) {
    const CoverCase& c = GetParam();
    HarnessOptions o = GameContent();
    o.width = c.width;
    o.height = c.height;
    Harness h(std::move(o));
    CameraSettings::SetCameraZoom(CameraSettings::MinZoom);
    ASSERT_TRUE(h.Load(c.level));
    h.Step(2);
    CameraController* cc = CameraController::Instance.get();
    ASSERT_NE(cc, nullptr);
    qm::CameraFollow* follow = cc->FollowCamera.get();
    qm::Camera* cam = cc->TheCamera.get();
    ASSERT_NE(follow, nullptr);
    ASSERT_NE(cam, nullptr);
    // Guards the sweep: in a narrower view the layers could pass without the widest one ever being
    // tried. Both screen sizes must reach this same width.
    ASSERT_NEAR(cam->viewWorldSize().x, qm::kMaxViewWidth / qm::kPixelsPerUnit, 1e-3) << "the widest view";

    qm::GameObject* ground = h.world().Find("Ground");
    ASSERT_NE(ground, nullptr);
    auto* tiles = ground->GetComponent<qm::TilemapCollider2D>();
    ASSERT_NE(tiles, nullptr);
    const qm::Bounds2D level = tiles->bounds();

    std::vector<TileMapParalax*> drifting = h.world().FindObjectsOfType<TileMapParalax>(true);
    ASSERT_FALSE(drifting.empty()) << c.level << " has no drifting layers";
    const float spawnY = WizardSpawner::Position().y;
    for (float y : {level.min.y, spawnY, level.max.y}) {
        // Steps of two units from the left edge: a level from 0 to 41 is tried at 0, 2 and so on
        // up to 40.
        for (float x = level.min.x; x <= level.max.x; x += 2) {
            // The world is not stepped inside the sweep, so the layers and the camera move only
            // through the calls below. The view is read after the camera is centred, or it would
            // belong to the previous position.
            h.wizard()->transform().SetPosition({x, y, 0});
            for (TileMapParalax* p : drifting)
                p->Update();
            follow->CenterOnTargets();
            const qm::WorldBounds view = cam->viewBounds();
            for (TileMapParalax* p : drifting) {
                std::vector<qm::TileLayerRenderer*> layers;
                p->gameObject()->GetComponentsInChildren(layers);
                for (qm::TileLayerRenderer* r : layers) {
                    const float unit = static_cast<float>(r->tileSize()) / qm::kPixelsPerUnit;
                    // Rows run downwards from this corner, so the height is subtracted: with
                    // one-unit tiles, a 40 by 20 layer cornered at (-10, 8) spans x -10 to 30 and
                    // ends at y -12.
                    const qm::Vec2 topLeft = r->transform().position().xy() + r->originTopLeft();
                    const float left = topLeft.x, right = topLeft.x + r->width() * unit;
                    const float bottom = topLeft.y - r->height() * unit;
                    const std::string where = std::string(c.level) + ": " + r->gameObject()->name() +
                                              " with the wizard at " + std::to_string(x) + ", " +
                                              std::to_string(y);
                    EXPECT_LE(left, view.min.x) << where << " shows its left end";
                    EXPECT_GE(right, view.max.x) << where << " shows its right end";
                    EXPECT_LE(bottom, view.min.y) << where << " shows its bottom";
                    // EXPECT failures don't stop a test, so it ends at the first gap rather than
                    // repeating the message for each later position.
                    if (left > view.min.x || right < view.max.x || bottom > view.min.y) return;
                }
            }
        }
    }
}

std::vector<CoverCase> Cases() {
    std::vector<CoverCase> out;
    for (const std::string& level : GameSceneList()) {
        if (!IsWorldActionLevel(level)) continue;
        for (auto [w, hgt] : {std::pair{1920, 1080}, std::pair{2340, 1080}})
            out.push_back({level, w, hgt});
    }
    return out;
}

INSTANTIATE_TEST_SUITE_P(WorldLevels, BackgroundCover, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CoverCase>& info) {
                             // gtest needs unique names; the width tells a level's two cases
                             // apart, as in W01L01_1920 and W01L01_2340.
                             return std::string(info.param.level) + "_" + std::to_string(info.param.width);
                         });

} // namespace
