// Scenery: background layers that drift with the wizard, and the covers over secret
// rooms (their colour by world, the fade while the wizard is inside, the secret found).
#include <gtest/gtest.h>

#include "engine/content/SceneLoader.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TileLayerRenderer.h"
#include "game/app/GameSetup.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardSpawner.h"
#include "game/scenery/OcclussionSprite.h"
#include "game/scenery/TileMapParalax.h"
#include "game/state/LevelManager.h"
#include "tests/game/support/Harness.h"

namespace {

qm::Property Prop(const char* name, qm::PropertyValue v) {
    return {name, std::move(v)};
}

// The small ledge level (ground from x 0 to 21 with its top at y -11, the spawner at
// 8.5), loaded under another scene's name: the colour rules and the level record read
// only the name. The first load makes the game's managers.
bool LoadLedgeAs(Harness& h, const std::string& name) {
    if (!h.Load("TestingLedge")) return false;
    // The ledge's own name needs no second load, so the world keeps the scene list and the loader
    // it came with.
    if (name == "TestingLedge") return true;
    std::vector<std::string> list = h.world().sceneList();
    // The name is added just once, and the scenes already listed stay loadable.
    if (!h.world().HasScene(name)) list.push_back(name);
    h.world().SetSceneList(list);
    // The new loader ignores the name it is handed and reads the ledge file each time, while the
    // world still records the name that was asked for. That split is what lets one small map stand
    // in for any level.
    h.world().SetSceneLoader([](qm::World& w, const std::string&) {
        return qm::LoadTiledScene(
            w, std::string(QM_TEST_FIXTURES) + "/scenes/TestingLedge.tmj", nullptr,
            {std::string(QM_TEST_FIXTURES) + "/scenes", ContentPaths::Default().ScenesDir()});
    });
    return h.Load(name);
}

struct ScrollCase {
    float x, y;
};
class ParallaxScroll : public ::testing::TestWithParam<ScrollCase> {};

TEST_P(ParallaxScroll, TheLayerMovesByTheFactorOfTheWizardsWayFromTheSpawner) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* layer = h.world().CreateObject("Hills");
    layer->transform().SetPosition({3, 2, 0});
    auto* p = layer->AddComponent<TileMapParalax>();
    p->XScroll = GetParam().x;
    p->YScroll = GetParam().y;
    // The wizard needs some frames to appear and come to rest before his position means anything.
    h.StepSeconds(0.5);
    const qm::Vec2 spawner = WizardSpawner::Position();
    // The expected place is the layer's first place plus the factor times the wizard's way from
    // the spawner. With a factor of 0.5 and the wizard 4 units to the right, x is 3 + 2 = 5. It is
    // worked out from the spawner each time, so drift that adds up over frames would show.
    auto expectFollows = [&](const char* when) {
        qm::Vec2 w = WizardController::Position();
        qm::Vec3 at = layer->transform().position();
        EXPECT_NEAR(at.x, 3 + (w.x - spawner.x) * GetParam().x, 1e-4) << when;
        EXPECT_NEAR(at.y, 2 + (w.y - spawner.y) * GetParam().y, 1e-4) << when;
        EXPECT_EQ(at.z, 0) << when;
    };
    expectFollows("standing at the spawner");
    h.Press("<Keyboard>/d");
    h.StepSeconds(0.8);
    h.Release("<Keyboard>/d");
    h.Step();
    // Without a real walk, a layer that stands still would pass for any factor.
    ASSERT_GT(WizardController::Position().x, spawner.x + 2) << "the wizard walked";
    expectFollows("after a walk");
    // One step after the move he has hardly begun to fall, so the height differs enough to test
    // the y factor, which a walk on level ground can't do.
    h.wizard()->transform().SetPosition({spawner.x - 3, spawner.y + 4, 0});
    h.Step();
    ASSERT_GT(WizardController::Position().y, spawner.y + 3) << "the wizard is up in the air";
    expectFollows("up in the air");
}

// The factors run from a layer that stands still (0) to one that keeps up with the wizard (1),
// with unequal pairs that would show x and y swapped.
INSTANTIATE_TEST_SUITE_P(Factors, ParallaxScroll,
                         ::testing::Values(ScrollCase{0, 0}, ScrollCase{0.5f, 0.25f}, ScrollCase{1, 1},
                                           ScrollCase{0.8f, 0}));

TEST(ParallaxLayer, HangsTheNamedTileLayerUnderItselfWhereItWasDrawn) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // The tile layer has to exist before the prefab is made, because the mount looks it up by name
    // and is checked before any step has run.
    qm::GameObject* hills = h.world().CreateObject("Hills");
    hills->AddComponent<qm::TileLayerRenderer>();
    qm::GameObject* p =
        h.world().Instantiate(qm::Prefab("ParallaxLayer", {Prop("Layer", qm::PropertyValue::String("Hills")),
                                                           Prop("XScroll", qm::PropertyValue::Float(0.5))}),
                              {5, -3, 0});
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetComponent<TileLayerMount>()->mounted(), hills);
    EXPECT_EQ(hills->transform().parent(), &p->transform());
    // The new parent stands at (5, -3), yet the layer's world position stays 0, so its local
    // position has to make up the difference.
    EXPECT_NEAR(hills->transform().position().x, 0, 1e-5) << "the layer keeps its place";
    EXPECT_NEAR(hills->transform().position().y, 0, 1e-5);
    h.Step();
    const float startX = WizardController::Position().x;
    h.Press("<Keyboard>/d");
    h.StepSeconds(0.8);
    // The walk is measured from where he stood, just to prove that he moved. The check below
    // measures from the spawner, as the scrolling does.
    float walked = WizardController::Position().x - startX;
    ASSERT_GT(walked, 2);
    EXPECT_NEAR(hills->transform().position().x,
                0.5f * (WizardController::Position().x - WizardSpawner::Position().x), 1e-4);
}

struct MountCase {
    const char* layer;
    const char* error;
};
class ParallaxLayerRefuses : public ::testing::TestWithParam<MountCase> {};

TEST_P(ParallaxLayerRefuses, ALayerItCannotMoveWithAnError) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    // Messages from loading the level are dropped first, so the error found below must come from
    // the prefab.
    qm::Log::ClearCapture();
    qm::GameObject* p = h.world().Instantiate(
        qm::Prefab("ParallaxLayer", {Prop("Layer", qm::PropertyValue::String(GetParam().layer))}), {0, 0, 0});
    // A refused layer still leaves the object itself in the world, just with nothing mounted.
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->GetComponent<TileLayerMount>()->mounted(), nullptr);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, GetParam().error)) << GetParam().layer;
    // This is checked in each case, so a wrong or empty name can't carry the ground off by falling
    // back to it.
    qm::GameObject* ground = h.world().Find("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->transform().parent(), nullptr) << "the ground stays where it is";
}

INSTANTIATE_TEST_SUITE_P(
    Layers, ParallaxLayerRefuses,
    ::testing::Values(
        MountCase{"Ground", "ParallaxLayer \"ParallaxLayer\": the tile layer \"Ground\" collides"},
        MountCase{"Nowhere", "ParallaxLayer \"ParallaxLayer\": the scene has no tile layer named"},
        MountCase{"", "ParallaxLayer \"ParallaxLayer\" names no tile layer"}));

// Colours that tell apart where a cover's colour came from.
const qm::Color kCamW01{0.9f, 0.1f, 0.1f, 1}, kCamW02{0.1f, 0.9f, 0.1f, 1}, kCamW03{0.3f, 0.3f, 0.3f, 1},
    kCamW04{0.1f, 0.1f, 0.9f, 1}, kOwnW02{0.9f, 0.9f, 0.1f, 1}, kOwnW03{0.6f, 0.1f, 0.6f, 1};

// The size is a string of width and height in world units, and the position is the room's centre.
// The two own colours differ from the camera's four, so a match points to one source.
qm::GameObject* MakeCover(Harness& h, qm::Vec3 at, const char* size) {
    return h.world().Instantiate(
        qm::Prefab("SecretCover", {Prop("size", qm::PropertyValue::String(size)),
                                   Prop("W02Color", qm::PropertyValue::MakeColor(kOwnW02)),
                                   Prop("W03Color", qm::PropertyValue::MakeColor(kOwnW03))}),
        at);
}

struct ColourCase {
    const char* scene;
    const char* from;
};
class CoverColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(CoverColour, ComesFromTheSceneName) {
    Harness h;
    ASSERT_TRUE(LoadLedgeAs(h, GetParam().scene));
    // The colour depends on the name, so the test first makes sure that the ledge really runs
    // under it.
    ASSERT_EQ(h.world().activeSceneName(), GetParam().scene);
    CameraController* cam = CameraController::Instance.get();
    ASSERT_NE(cam, nullptr);
    // The camera's colours are set before the cover exists, so it finds them whether it reads them
    // when made or in its first frame.
    cam->W01Color = kCamW01;
    cam->W02Color = kCamW02;
    cam->W03Color = kCamW03;
    cam->W04Color = kCamW04;
    qm::GameObject* cover = MakeCover(h, {30, 5, 0}, "2,2");
    h.Step();
    const std::string from = GetParam().from;
    // The label picks the colour, and one that matches none of the four tests means the cover's
    // own W03 colour.
    const qm::Color expected = from == "camera W01"   ? kCamW01
                               : from == "camera W02" ? kCamW02
                               : from == "camera W04" ? kCamW04
                               : from == "own W02"    ? kOwnW02
                                                      : kOwnW03;
    EXPECT_EQ(cover->GetComponent<OcclussionSprite>()->spriteRenderer()->color, expected) << from;
}

// A level select takes the same source as its world in the W01 and W04 cases. Town and EndGame
// carry no world number but go with the cover's own W02 colour, while Shop and the ledge's own
// name end at the camera's W02 colour.
INSTANTIATE_TEST_SUITE_P(Scenes, CoverColour,
                         ::testing::Values(ColourCase{"W01L04", "camera W01"},
                                           ColourCase{"LevelSelectW01", "camera W01"},
                                           ColourCase{"W02L03", "own W02"}, ColourCase{"Town", "own W02"},
                                           ColourCase{"EndGame", "own W02"}, ColourCase{"W03L07", "own W03"},
                                           ColourCase{"LevelSelectW04", "camera W04"},
                                           ColourCase{"Shop", "camera W02"},
                                           ColourCase{"TestingLedge", "camera W02"}));

class Cover : public ::testing::Test {
  protected:
    void SetUp() override {
        // The name of a real level is needed here, because the secret is recorded against the
        // level whose name the scene bears.
        ASSERT_TRUE(LoadLedgeAs(h, "W01L03"));
        h.StepSeconds(0.3);
        // A room of 2 x 3 tiles on the ledge, to the right of the spawner.
        cover = MakeCover(h, {14.5f, -9.5f, 0}, "2,3");
        sprite = cover->GetComponent<OcclussionSprite>()->spriteRenderer();
        ASSERT_NE(sprite, nullptr);
        // Sounds are cleared before the cover's first frame, so one played too early, with the
        // wizard still outside, would be counted.
        SFXController::ClearPlayed();
        h.Step();
    }
    // The wizard is set down on the ground in the middle of the room. The step lets physics notice
    // the overlap, so the cover has been told by the time this returns, or very soon after.
    void Enter() {
        h.wizard()->transform().SetPosition({14.5f, -11, 0});
        h.Step();
    }
    // Back at the spawner's x he is 5 units from the left edge of the cover, well out of its
    // trigger.
    void Leave() {
        h.wizard()->transform().SetPosition({8.5f, -11, 0});
        h.Step();
    }
    float alpha() const { return sprite->color.a; }
    Harness h;
    qm::GameObject* cover = nullptr;
    qm::SpriteRenderer* sprite = nullptr;
};

TEST_F(Cover, ItsPictureAndTriggerCoverTheRoomItWasDrawnOver) {
    auto* box = cover->GetComponent<qm::BoxCollider2D>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_EQ(box->size(), (qm::Vec2{2, 3}));
    // The centre (14.5, -9.5) with half sizes 1 and 1.5 gives x from 13.5 to 15.5 and y from -11,
    // the ground's top, to -8.
    qm::WorldBounds b = sprite->bounds();
    EXPECT_NEAR(b.min.x, 13.5f, 1e-4);
    EXPECT_NEAR(b.max.x, 15.5f, 1e-4);
    EXPECT_NEAR(b.min.y, -11, 1e-4);
    EXPECT_NEAR(b.max.y, -8, 1e-4);
    EXPECT_EQ(sprite->sortingLayer, "Foreground") << "over everything of the room";
    EXPECT_EQ(alpha(), 1);
}

TEST_F(Cover, TurnsClearWhileTheWizardIsInsideAndReportsTheSecretOnce) {
    // The secret must be unfound at first, or finding it below would prove nothing.
    ASSERT_FALSE(LevelManager::Instance->IsSecretFoundForLevel(Levels::W01L03));
    Enter();
    // Enter has stepped once already. The second step gives the fade a frame to move in, and the
    // two bounds below rule out both a late start and a sudden cut.
    h.Step();
    EXPECT_LT(alpha(), 1) << "the fade starts at once";
    EXPECT_GT(alpha(), 0);
    h.StepSeconds(0.5);
    // The comparison is exact, so the fade has to land on 0 and not just come near it.
    EXPECT_EQ(alpha(), 0);
    EXPECT_TRUE(LevelManager::Instance->IsSecretFoundForLevel(Levels::W01L03));
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretFound), 1);

    Leave();
    h.StepSeconds(0.5);
    EXPECT_EQ(alpha(), 1) << "opaque again once the wizard has left";

    Enter();
    h.StepSeconds(0.6);
    EXPECT_EQ(alpha(), 0);
    // The sounds were not cleared between the visits, so a count of 1 covers both of them.
    EXPECT_EQ(SFXController::CountPlayed(SFXType::SecretFound), 1) << "a secret is found once";
}

TEST_F(Cover, LeavingHalfWayThroughTheFadeTurnsBackFromWhereItWas) {
    Enter();
    h.StepSeconds(0.2);
    const float halfway = alpha();
    // These two bounds make sure that the sample lies inside the fade. At either end, turning back
    // would look the same as starting afresh.
    ASSERT_GT(halfway, 0.05f);
    ASSERT_LT(halfway, 0.95f);
    Leave();
    // Leave has stepped once, so this is the alpha one frame or so after turning back. A fade
    // begun again from clear would fall below the first bound, and one begun from opaque would
    // break the second.
    const float next = alpha();
    EXPECT_GE(next, halfway) << "no jump to clear";
    EXPECT_LT(next, halfway + 0.2f) << "no jump to opaque";
    h.StepSeconds(0.5);
    EXPECT_EQ(alpha(), 1);
}

} // namespace
