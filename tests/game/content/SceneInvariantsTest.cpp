// What every scene of the game must hold, checked on each scene of the build's list:
// one wizard spawner, one camera, the level UI spawner and the scene's registry, doors
// that lead somewhere, chests and potions with a store key of their own, templates
// and properties that all resolve, the world's colour and a song, and background
// layers that drift one way only, and signs whose words stand clear of the ground and
// the house fronts' edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "engine/content/TiledMap.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/TileLayerRenderer.h"
#include "game/app/GameSetup.h"
#include "game/audio/MusicManager.h"
#include "game/camera/CameraController.h"
#include "game/level/Door.h"
#include "game/level/Hat.h"
#include "game/level/PerObjectKey.h"
#include "game/player/Checkpoint.h"
#include "game/player/WizardSpawner.h"
#include "game/scenery/MaterialsRepo.h"
#include "game/scenery/OcclussionSprite.h"
#include "game/scenery/TileMapParalax.h"
#include "game/state/Levels.h"
#include "game/ui/LevelUISpawner.h"
#include "game/ui/SignWords.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"

namespace {

// Levels that doors already open while their maps are still being made: the third world's
// first level, opened by the tree's door. A door may name one of these before its map
// exists; once the map is there it is checked like any other.
const std::set<std::string> kLevelsStillToCome = {"W03L01"};

class SceneInvariants : public ::testing::TestWithParam<std::string> {
  protected:
    SceneInvariants() : h(GameContent()) {}
    void SetUp() override {
        qm::Log::ClearCapture();
        ASSERT_TRUE(h.Load(scene())) << scene();
        h.Step(5);
    }
    const std::string& scene() const { return GetParam(); }
    template <class T> size_t Count() { return h.world().template FindObjectsOfType<T>(true).size(); }
    bool SceneExists(Levels level) {
        const auto& list = h.world().sceneList();
        return std::find(list.begin(), list.end(), NameOfLevel(level)) != list.end();
    }
    Harness h;
};

TEST_P(SceneInvariants, LoadsAndRunsItsFirstFramesWithoutAnError) {
    for (const qm::LogLine& l : qm::Log::Captured())
        EXPECT_NE(l.level, qm::LogLevel::Error) << l.text;
}

TEST_P(SceneInvariants, HasOneWizardSpawnerOneCameraTheLevelUIAndTheRegistry) {
    EXPECT_EQ(Count<CameraController>(), 1u);
    ASSERT_NE(CameraController::Instance.get(), nullptr);
    EXPECT_NE(CameraController::Instance->TheCamera.get(), nullptr) << "the camera object draws";
    EXPECT_EQ(Count<MaterialsRepo>(), 1u);
    if (IsMenuScene(scene())) return;
    EXPECT_EQ(Count<WizardSpawner>(), 1u);
    EXPECT_EQ(Count<LevelUISpawner>(), 1u);
}

TEST_P(SceneInvariants, EveryDoorLeadsToAndUnlocksASceneThatExistsOrNone) {
    for (Door* d : h.world().FindObjectsOfType<Door>(true)) {
        SCOPED_TRACE("door \"" + d->gameObject()->name() + "\" at x " +
                     std::to_string(d->transform().position().x));
        for (auto [field, level] : {std::pair{"LeadsTo", d->LeadsTo}, std::pair{"Unlocks", d->Unlocks}}) {
            if (level == Levels::None || kLevelsStillToCome.count(NameOfLevel(level))) continue;
            EXPECT_TRUE(SceneExists(level))
                << field << " names " << NameOfLevel(level) << ", which has no map";
        }
    }
}

TEST_P(SceneInvariants, AWorldLevelHasAChestACheckpointAHiddenAreaAndItsExit) {
    const std::string& name = scene();
    if (!IsWorldActionLevel(name)) return;
    std::optional<Levels> level = LevelFromName(name);
    ASSERT_TRUE(level.has_value());
    EXPECT_GE(Count<Hat>(), 1u) << "a chest";
    EXPECT_GE(Count<Checkpoint>(), 1u) << "a checkpoint";
    EXPECT_GE(Count<OcclussionSprite>(), 1u) << "a hidden area behind a cover";

    // The normal exit leads back to the world's room and opens the next level.
    std::optional<Levels> room = LevelFromName("LevelSelect" + name.substr(0, 3));
    Levels next = static_cast<Levels>(static_cast<int>(*level) + 1);
    ASSERT_TRUE(room.has_value());
    int exits = 0;
    for (Door* d : h.world().FindObjectsOfType<Door>(true))
        if (d->LeadsTo == *room && d->Unlocks == next) ++exits;
    EXPECT_EQ(exits, 1) << "one door leads to " << NameOfLevel(*room) << " and unlocks " << NameOfLevel(next);
}

TEST_P(SceneInvariants, NoTwoChestsOrPotionsOfOneKindShareAPlace) {
    // They remember being taken under a key made of their kind, place and scene.
    qm::TiledMap map;
    std::vector<std::string> errors;
    ASSERT_TRUE(qm::ReadTiledMap(ContentPaths::Default().ScenesDir() + "/" + scene() + ".tmj", map, errors));
    std::map<std::string, int> seen;
    for (const qm::TiledObject* o : map.Objects()) {
        if (o->cls != "Chest" && o->cls != "HealthPotion" && o->cls != "PowerPotion") continue;
        std::string key = PerObjectKey(o->cls, qm::Vec3(o->position), scene());
        EXPECT_EQ(seen.count(key), 0u)
            << "objects " << seen[key] << " and " << o->id << " share the key " << key;
        seen[key] = o->id;
    }
}

TEST_P(SceneInvariants, ShowsItsWorldsColourAndPlaysItsSong) {
    CameraController* cam = CameraController::Instance.get();
    ASSERT_NE(cam, nullptr);
    ASSERT_NE(cam->TheCamera.get(), nullptr);
    qm::Color c = cam->GetSetupLevelColor();
    EXPECT_EQ(cam->TheCamera->backgroundColor, c) << "nothing paints over the world's colour";
    EXPECT_EQ(c.a, 1) << "the backdrop is opaque";

    MusicManager* music = MusicManager::Instance.get();
    ASSERT_NE(music, nullptr);
    ASSERT_FALSE(music->Songs.empty());
    std::optional<Levels> level = LevelFromName(scene());
    if (!level) {
        // Test scenes are no level: nothing leads there, so the fallback would play.
        EXPECT_NE(music->Songs.front().AudioClip, nullptr);
        return;
    }
    const Song* song = music->GetSong(*level);
    ASSERT_NE(song, nullptr);
    EXPECT_NE(std::find(song->Levels.begin(), song->Levels.end(), *level), song->Levels.end())
        << scene() << " has no song of its own in the music table (it would play the fallback)";
    EXPECT_NE(song->AudioClip, nullptr) << song->Name;
}

TEST_P(SceneInvariants, BackgroundLayersDriftOnlyThroughTheirParallaxLayer) {
    // Tiled's own parallax factors stay at 1: a layer that drifts does so with the wizard,
    // through a ParallaxLayer, and only once.
    for (qm::TileLayerRenderer* r : h.world().FindObjectsOfType<qm::TileLayerRenderer>(true)) {
        EXPECT_EQ(r->parallax, (qm::Vec2{1, 1})) << "layer " << r->gameObject()->name();
    }
    for (TileLayerMount* m : h.world().FindObjectsOfType<TileLayerMount>(true)) {
        EXPECT_NE(m->mounted(), nullptr) << m->gameObject()->name() << " moves no layer";
        EXPECT_NE(m->gameObject()->GetComponent<TileMapParalax>(), nullptr);
    }
}

TEST_P(SceneInvariants, EverySignsWordsStandClearOfTheGroundAndOnOneWallOrNone) {
    // On the 1920 x 1080 screen, with the camera on the wizard: the words and their plate
    // cover no tile of the solid ground, and over the house fronts they hang on one wall
    // as a name board does, or miss them: they never run over a front's edge.
    constexpr float kTouch = 0.01f; // a box that only meets a tile's edge does not cover it
    struct Cover {
        int filled = 0, empty = 0;
    };
    auto cover = [&](const SignWords::Box& box, const char* layer) {
        Cover out;
        qm::GameObject* go = h.world().Find(layer);
        if (!go) return out;
        std::vector<qm::TileLayerRenderer*> renderers;
        go->GetComponentsInChildren(renderers);
        std::set<std::pair<int, int>> filled, all;
        for (qm::TileLayerRenderer* r : renderers) {
            const float unit = static_cast<float>(r->tileSize()) / qm::kPixelsPerUnit;
            const qm::Vec2 origin = r->transform().position().xy() + r->originTopLeft();
            const int c0 = static_cast<int>(std::floor((box.min.x - origin.x) / unit + kTouch));
            const int c1 = static_cast<int>(std::ceil((box.max.x - origin.x) / unit - kTouch));
            const int r0 = static_cast<int>(std::floor((origin.y - box.max.y) / unit + kTouch));
            const int r1 = static_cast<int>(std::ceil((origin.y - box.min.y) / unit - kTouch));
            for (int row = r0; row < r1; ++row)
                for (int col = c0; col < c1; ++col) {
                    all.insert({col, row});
                    if (col >= 0 && row >= 0 && col < r->width() && row < r->height() &&
                        r->TileAt(col, row) >= 0)
                        filled.insert({col, row});
                }
        }
        out.filled = static_cast<int>(filled.size());
        out.empty = static_cast<int>(all.size() - filled.size());
        return out;
    };
    for (SignWords* sign : h.world().FindObjectsOfType<SignWords>()) {
        const SignWords::Box box = sign->TextBox();
        const qm::Vec2 at = sign->transform().position().xy();
        const std::string which =
            "the sign at " + std::to_string(at.x) + ", " + std::to_string(at.y) + " (\"" + sign->Text + "\")";
        EXPECT_EQ(cover(box, "Ground").filled, 0) << which << " has words over the ground";
        const Cover fronts = cover(box, "Buildings");
        EXPECT_TRUE(fronts.filled == 0 || fronts.empty == 0)
            << which << " has words over the edge of a house front (" << fronts.filled << " tiles of it, "
            << fronts.empty << " beside it)";
    }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SceneInvariants, ::testing::ValuesIn(GameSceneList()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The scenes a wizard walks in (a menu's camera does not follow him).
class WalkedSceneInvariants : public SceneInvariants {};

TEST_P(WalkedSceneInvariants, TheViewAtTheStartNeverLooksUnderTheMap) {
    // With the camera settled on the wizard, the ground drawn under the map (its lowest row,
    // or the deep earth below it) reaches past the view's bottom: no band of bare backdrop
    // or of a background picture's last row shows under the floor.
    h.StepSeconds(1);
    qm::Camera* cam = qm::Camera::Main();
    ASSERT_NE(cam, nullptr);
    float lowest = INFINITY;
    for (const char* layer : {"Ground", "DeepEarth"}) {
        qm::GameObject* go = h.world().Find(layer);
        if (!go) continue;
        std::vector<qm::TileLayerRenderer*> renderers;
        go->GetComponentsInChildren(renderers);
        for (qm::TileLayerRenderer* r : renderers)
            lowest =
                std::min(lowest, r->transform().position().y + r->originTopLeft().y -
                                     static_cast<float>(r->height()) * r->tileSize() / qm::kPixelsPerUnit);
    }
    ASSERT_TRUE(std::isfinite(lowest)) << scene() << " has no ground layer";
    EXPECT_GE(cam->WorldToScreen({0, lowest}).y, 1080.f - 0.5f)
        << scene() << " shows what lies under its map at the bottom of the view";
}

INSTANTIATE_TEST_SUITE_P(Scenes, WalkedSceneInvariants, ::testing::ValuesIn(WalkedSceneList()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// Signs that stand close (a door's name beside the world's) keep their words apart, with at
// least half a tile between their plates so that two never read as one line, on the smallest
// screen the game is played on (the words keep their size in pixels, so a smaller screen makes
// them longer in the world).
class SignSpacing : public ::testing::TestWithParam<std::string> {};

TEST_P(SignSpacing, NoTwoSignsStandTooCloseToReadApartOnA720LineScreen) {
    HarnessOptions options = GameContent();
    options.width = 1280;
    options.height = 720;
    Harness h(std::move(options));
    ASSERT_TRUE(h.Load(GetParam()));
    h.Step(5);
    constexpr float kGap = 0.5f;
    const std::vector<SignWords*> signs = h.world().FindObjectsOfType<SignWords>();
    for (size_t i = 0; i < signs.size(); ++i)
        for (size_t j = i + 1; j < signs.size(); ++j) {
            const SignWords::Box a = signs[i]->TextBox(), b = signs[j]->TextBox();
            const bool close = a.min.x < b.max.x + kGap && b.min.x < a.max.x + kGap &&
                               a.min.y < b.max.y + kGap && b.min.y < a.max.y + kGap;
            EXPECT_FALSE(close) << "\"" << signs[i]->Text << "\" and \"" << signs[j]->Text
                                << "\" stand too close to read apart";
        }
}

INSTANTIATE_TEST_SUITE_P(Scenes, SignSpacing, ::testing::ValuesIn(GameSceneList()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// The tilesets a map's layers draw from: its background layers' by layer, and its ground's.
struct MapLook {
    std::string sky;                 // the first background layer's tileset (the far sky)
    std::vector<std::string> layers; // every background layer's tileset, far to near
    std::string ground;              // the tileset of the ground's first tile
};

MapLook LookOf(const std::string& scene) {
    qm::TiledMap map;
    std::vector<std::string> errors;
    MapLook look;
    EXPECT_TRUE(qm::ReadTiledMap(ContentPaths::Default().ScenesDir() + "/" + scene + ".tmj", map, errors))
        << scene << (errors.empty() ? "" : ": " + errors.front());
    auto first = [&](const qm::TiledLayer& l) -> std::string {
        for (uint32_t gid : l.gids)
            if (gid != 0)
                if (const qm::TiledTileset* ts = map.TilesetFor(gid)) return ts->name;
        return "";
    };
    for (const qm::TiledLayer& l : map.layers) {
        if (l.type != qm::TiledLayer::Type::Tiles) continue;
        if (l.name.rfind("Background ", 0) == 0) look.layers.push_back(first(l));
        if (l.name == "Ground") look.ground = first(l);
    }
    if (!look.layers.empty()) look.sky = look.layers.front();
    return look;
}

TEST(LevelLooks, EveryLevelOfTheFirstWorldHasASkyAndNearLayerOfItsOwnAndNoTwoLookAlike) {
    // So that a screenshot tells which level it is: each of the nine has its own far sky
    // (and with it its hills) and its own near layer (woods, churchyard, crypt, bridge, moor),
    // and no two share all of their layers and their ground.
    const std::vector<std::string> levels = {"W01L01", "W01L02", "W01L03", "W01L04", "W01L05",
                                             "W01L06", "W01L07", "W01L08", "W01L09"};
    std::map<std::string, std::string> skies, nears;
    std::map<std::vector<std::string>, std::string> looks;
    for (const std::string& level : levels) {
        MapLook look = LookOf(level);
        ASSERT_FALSE(look.sky.empty()) << level << " has no background";
        ASSERT_FALSE(look.ground.empty()) << level << " has no ground";
        EXPECT_EQ(skies.count(look.sky), 0u) << level << " shows the sky of " << skies[look.sky];
        skies[look.sky] = level;
        ASSERT_GE(look.layers.size(), 2u) << level << " has no near layer in front of its sky";
        const std::string& near = look.layers.back();
        EXPECT_EQ(nears.count(near), 0u) << level << " shows the near layer of " << nears[near];
        nears[near] = level;
        std::vector<std::string> all = look.layers;
        all.push_back(look.ground);
        EXPECT_EQ(looks.count(all), 0u) << level << " looks like " << looks[all];
        looks[all] = level;
    }
}

TEST(SceneList, HoldsTheGamesScenes) {
    std::vector<std::string> list = GameSceneList();
    for (const char* s :
         {"Intro",  "Town",   "LevelSelectW01", "W01L01", "W01L02", "W01L03",         "W01L04", "W01L05",
          "W01L06", "W01L07", "W01L08",         "W01L09", "W01L10", "LevelSelectW02", "W02L01", "W02L02",
          "W02L03", "W02L04", "W02L05",         "W02L06", "W02L07", "W02L08",         "W02L09", "W02L10"})
        EXPECT_NE(std::find(list.begin(), list.end(), s), list.end()) << s;
}

} // namespace
