// The things of a level wear the dress of its world: in the circus the door is a red arch
// with striped curtains and the checkpoint a star on a striped pole, frame for frame as the
// animators play them; elsewhere they keep the moor's pictures.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/render/Animator.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/level/Door.h"
#include "game/player/WizardController.h"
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

} // namespace
