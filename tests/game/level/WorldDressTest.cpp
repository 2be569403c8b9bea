// The things of a level wear the dress of its world: in the circus the door is a red arch
// with striped curtains, the checkpoint a star on a striped pole, the chest a red trunk, the
// spikes stand in lacquered boards, slide set in a red weight and shoot out of a starred
// box, and the shooting block is cast in brass; the midway's level doors are the red arch
// under a gilt plaque and their room-number signs' dim plates plum; frame for frame as the
// animators play them. Elsewhere they keep the moor's pictures.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Door.h"
#include "game/level/MovingPlatform.h"
#include "game/level/RoomNumberController.h"
#include "game/player/WizardController.h"
#include "game/scenery/WorldDress.h"
#include "tests/game/support/Harness.h"

namespace {

struct Dress {
    const char* scene;
    const char* door;       // the sheet the door's pictures come from
    const char* checkpoint; // and the checkpoint's
};

class WorldDressed : public ::testing::TestWithParam<Dress> {};

// Whether the renderer shows the frame `name` of the sheet `path` (its picture, not the frame
// of that name in another sheet).
::testing::AssertionResult Shows(qm::GameObject* go, const std::string& path, const std::string& name) {
    const qm::Sprite* shown = go->GetComponent<qm::SpriteRenderer>()->sprite();
    const qm::Sprite* want = qm::Resources::LoadSpriteSheet(path).Find(name);
    if (!want) return ::testing::AssertionFailure() << path << " has no frame " << name;
    if (shown && shown->texture == want->texture && shown->name == want->name)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "shows " << (shown ? shown->name : "nothing") << ", not " << path << "'s " << name;
}

TEST_P(WorldDressed, TheDoorAndTheCheckpointShowTheirWorldsFramesAsTheyPlay) {
    const Dress& d = GetParam();
    Harness h;
    ASSERT_TRUE(h.Load(d.scene));
    h.Step();
    const qm::Vec3 at = h.wizard()->transform().position();
    qm::GameObject* door = h.world().Instantiate(qm::Prefab("Door"), at + qm::Vec3{-6, 0, 0});
    door->GetComponent<Door>()->LeadsTo = Levels::Shop; // a door that is always open
    qm::GameObject* stone = h.world().Instantiate(qm::Prefab("CheckpointStone"), at + qm::Vec3{6, 0, 0});
    h.Step(2);
    EXPECT_TRUE(Shows(door, d.door, "1")) << "closed";
    EXPECT_TRUE(stone->GetComponent<qm::Animator>()->IsInState("inactive"));
    EXPECT_TRUE(Shows(stone, d.checkpoint, "1") || Shows(stone, d.checkpoint, "2")) << "asleep";

    // The wizard at the door lights it; on the stone he lights the checkpoint.
    h.wizard()->transform().SetPosition(door->transform().position());
    h.Step(3);
    EXPECT_TRUE(Shows(door, d.door, "2")) << "lit while he stands at it";
    h.wizard()->transform().SetPosition(stone->transform().position());
    h.Step(3);
    ASSERT_TRUE(stone->GetComponent<qm::Animator>()->IsInState("active"));
    const std::string frame = stone->GetComponent<qm::SpriteRenderer>()->sprite()->name;
    EXPECT_TRUE(Shows(stone, d.checkpoint, frame)) << "alight, frame " << frame;
    EXPECT_GE(std::stoi(frame), 3);
}

INSTANTIATE_TEST_SUITE_P(Scenes, WorldDressed,
                         ::testing::Values(Dress{"W02L01", "Items/door_circus", "Items/checkpoint_circus"},
                                           Dress{"W01L01", "Items/door", "Items/checkpoint"},
                                           Dress{"TestingLedge", "Items/door", "Items/checkpoint"}),
                         [](const ::testing::TestParamInfo<Dress>& info) {
                             return std::string(info.param.scene);
                         });

// One dressed thing: the template, the frames it shows at rest, and its sheets on the moor
// and in the circus.
struct Prop {
    const char* prefab;
    std::vector<std::string> frames;
    const char* moor;
    const char* circus;
};

const std::vector<Prop>& Props() {
    static const std::vector<Prop> props{
        {"Chest", {"1", "2", "3"}, "Items/chest", "Items/chest_circus"},
        {"ChestBurst", {"4", "5", "6"}, "Items/chest", "Items/chest_circus"},
        {"Spikes", {"idle"}, "Hazards/spikes", "Hazards/spikes_circus"},
        {"TimedSpikes", {"block"}, "Hazards/timed_spikes", "Hazards/timed_spikes_circus"},
        {"SpikeBlock", {"idle"}, "Hazards/spike_block", "Hazards/spike_block_circus"},
        {"ShootingBlock", {"1", "2"}, "Hazards/shooting_block", "Hazards/shooting_block_circus"},
        {"CheckpointStone", {"1", "2", "3", "4", "5", "6"}, "Items/checkpoint", "Items/checkpoint_circus"},
        {"Door", {"1", "2"}, "Items/door", "Items/door_circus"},
        {"LevelDoor", {"1", "2"}, "Items/level_door", "Items/level_door_circus"},
        {"RoomNumber", {"hidden1"}, "Items/room_numbers", "Items/room_numbers_circus"},
    };
    return props;
}

// A dress takes the place of the moor's picture pixel for pixel: each frame it has is as big
// as the moor's of that name, stands on the same pivot and marks the same points, and it has
// every frame shown.
TEST(WorldDress, EachDressFitsTheMoorsFramesOneForOne) {
    Harness h; // the game's resources
    for (const Prop& p : Props()) {
        const qm::SpriteSheet& moor = qm::Resources::LoadSpriteSheet(p.moor);
        const qm::SpriteSheet& circus = qm::Resources::LoadSpriteSheet(p.circus);
        ASSERT_FALSE(circus.empty()) << p.circus;
        for (const std::string& name : p.frames)
            EXPECT_NE(circus.Find(name), nullptr) << p.circus << " lacks frame " << name;
        for (const qm::Sprite& f : circus) {
            const qm::Sprite* m = moor.Find(f.name);
            ASSERT_NE(m, nullptr) << p.circus << "'s frame " << f.name << " is not one of " << p.moor << "'s";
            EXPECT_EQ(f.rect.w, m->rect.w) << p.circus << " " << f.name;
            EXPECT_EQ(f.rect.h, m->rect.h) << p.circus << " " << f.name;
            EXPECT_EQ(f.pivot.x, m->pivot.x) << p.circus << " " << f.name;
            EXPECT_EQ(f.pivot.y, m->pivot.y) << p.circus << " " << f.name;
            ASSERT_EQ(f.points.size(), m->points.size()) << p.circus << " " << f.name << "'s points";
            for (const auto& [point, at] : m->points) {
                auto it = f.points.find(point);
                ASSERT_NE(it, f.points.end()) << p.circus << " " << f.name << " lacks the point " << point;
                EXPECT_EQ(it->second.x, at.x) << p.circus << " " << f.name << " " << point;
                EXPECT_EQ(it->second.y, at.y) << p.circus << " " << f.name << " " << point;
            }
        }
    }
}

class PropDressed : public ::testing::TestWithParam<std::tuple<const char*, size_t>> {};

// Whether the renderer shows one of `frames` from the sheet `path`.
::testing::AssertionResult ShowsOneOf(qm::GameObject* go, const std::string& path,
                                      const std::vector<std::string>& frames) {
    ::testing::AssertionResult last = ::testing::AssertionFailure();
    for (const std::string& f : frames)
        if ((last = Shows(go, path, f))) return last;
    return last;
}

TEST_P(PropDressed, ShowsItsWorldsPictures) {
    const auto& [scene, index] = GetParam();
    const Prop& p = Props()[index];
    Harness h;
    ASSERT_TRUE(h.Load(scene));
    h.Step();
    qm::GameObject* go =
        h.world().Instantiate(qm::Prefab(p.prefab), h.wizard()->transform().position() + qm::Vec3{5, 3, 0});
    if (Door* door = go->GetComponent<Door>()) door->LeadsTo = Levels::Shop;
    if (auto* number = go->GetComponent<RoomNumberController>()) number->Level = Levels::W01L01;
    h.Step(2);
    const bool circus = MovingPlatform::WorldOfScene(scene) == 2;
    EXPECT_TRUE(ShowsOneOf(go, circus ? p.circus : p.moor, p.frames));
}

INSTANTIATE_TEST_SUITE_P(Scenes, PropDressed,
                         ::testing::Combine(::testing::Values("W02L05", "W01L05", "TestingLedge"),
                                            ::testing::Range<size_t>(0, Props().size())),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, size_t>>& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    Props()[std::get<1>(info.param)].prefab;
                         });

// The things the maps place: after the first frames every dressed thing of a circus level
// shows a picture of its circus sheet, the moor's levels none.
class MapDressed : public ::testing::TestWithParam<const char*> {};

TEST_P(MapDressed, EveryPlacedThingShowsItsWorldsPicture) {
    const std::string scene = GetParam();
    const bool circus = MovingPlatform::WorldOfScene(scene) == 2;
    HarnessOptions game; // the game's own maps
    game.fixtures = false;
    Harness h(std::move(game));
    ASSERT_TRUE(h.Load(scene));
    h.Step(2);
    std::vector<WorldDress*> dressed = h.world().FindObjectsOfType<WorldDress>();
    ASSERT_FALSE(dressed.empty()) << scene << " places no door, checkpoint, chest or spikes";
    for (WorldDress* d : dressed) {
        qm::GameObject* go = d->gameObject();
        if (!circus) {
            EXPECT_EQ(d->sheet(), nullptr) << go->name() << " is dressed in " << d->sheet()->path();
            continue;
        }
        ASSERT_NE(d->sheet(), nullptr) << go->name() << " keeps the moor's pictures";
        const qm::Sprite* shown = go->GetComponent<qm::SpriteRenderer>()->sprite();
        ASSERT_NE(shown, nullptr) << go->name();
        EXPECT_TRUE(Shows(go, d->sheet()->path(), shown->name)) << go->name();
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MapDressed,
                         ::testing::Values("W02L01", "W02L02", "W02L03", "W02L04", "W02L05", "W02L06",
                                           "W02L07", "W02L08", "W02L09", "LevelSelectW02", "W01L02", "W01L08",
                                           "LevelSelectW01", "Town"));

} // namespace
