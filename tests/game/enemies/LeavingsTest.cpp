// What dying enemies leave behind: the scene's registry of shared templates,
// plants on the ground, butterflies in the air, and the hit and death effects.
#include <gtest/gtest.h>

#include "engine/core/Prefab.h"
#include "engine/physics/Physics2D.h"
#include "game/player/WizardController.h"
#include "game/scenery/MaterialsRepo.h"
#include "tests/game/support/Harness.h"

namespace {

TEST(Leavings, TheRegistryTemplatePublishesItselfWithTheSharedTemplates) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("MaterialsRepo"), {0, 0, 0});
    ASSERT_NE(go, nullptr);
    auto* repo = go->GetComponent<MaterialsRepo>();
    ASSERT_NE(repo, nullptr);
    EXPECT_EQ(MaterialsRepo::Instance.get(), repo);
    EXPECT_EQ(repo->DeathPlantPrefab.name(), "DeathPlant");
    EXPECT_EQ(repo->DeathButterflyPrefab.name(), "DeathButterfly");
    EXPECT_EQ(repo->CoinPrefab.name(), "DroppedCoin");
    EXPECT_EQ(repo->GroundLayers, qm::Layers::Mask({"Ground"}));
    EXPECT_TRUE(repo->CoinPrefab.valid());
}

} // namespace
