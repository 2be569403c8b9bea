// The wizard's looks: attack frames for a moment after a shot, the staff tip of
// the frame shown and where every attack pose holds it, costumes swapping sheets
// in the frame they change.
#include <gtest/gtest.h>

#include <set>

#include "engine/physics/Collider2D.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/player/WizardAnimatorController.h"
#include "game/player/WizardController.h"
#include "game/state/WizardManager.h"
#include "tests/game/support/Harness.h"

namespace {

class Looks : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(h.Load("TestingLedge"));
        h.Step(30);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
        looks = w->gameObject()->GetComponent<WizardAnimatorController>();
        renderer = w->gameObject()->GetComponent<qm::SpriteRenderer>();
        ASSERT_NE(looks, nullptr);
        ASSERT_NE(renderer->sprite(), nullptr);
    }
    // Which sheet the shown picture comes from.
    bool Shows(const std::string& sheet) const {
        const qm::Sprite* s = qm::Resources::LoadSpriteSheet(sheet).Find(renderer->sprite()->name);
        return s && s->texture == renderer->sprite()->texture;
    }
    Harness h;
    WizardController* w = nullptr;
    WizardAnimatorController* looks = nullptr;
    qm::SpriteRenderer* renderer = nullptr;
};

TEST_F(Looks, AttackFramesShowForAThirdOfASecondAfterAShot) {
    EXPECT_TRUE(Shows("WizardSprites/wizard1"));
    h.Tap("<Keyboard>/space");
    EXPECT_TRUE(Shows("WizardSprites/wizard1_attack")) << "the same pose, thrusting";
    h.StepSeconds(0.25);
    EXPECT_TRUE(Shows("WizardSprites/wizard1_attack"));
    h.StepSeconds(0.1);
    EXPECT_TRUE(Shows("WizardSprites/wizard1"));
}

TEST_F(Looks, AShotStartsAtTheTipOfTheFrameShown) {
    h.Tap("<Keyboard>/space");
    h.Step();
    // Within the attack time: the attack sheet's tip of the frame shown.
    int n = std::stoi(renderer->sprite()->name);
    qm::Vec2 tip =
        w->transform().TransformPoint(looks->AttackStaffEndPositions.at(static_cast<size_t>(n - 1)));
    qm::Vec3 at = looks->GetStaffEndPosition();
    EXPECT_NEAR(at.x, tip.x, 1e-4);
    EXPECT_NEAR(at.y, tip.y, 1e-4);
    // A second shot within the attack time starts right there.
    h.Release("<Keyboard>/space");
    h.Step();
    qm::Vec3 expected = looks->GetStaffEndPosition();
    h.input().SetControl("<Keyboard>/space", 1);
    h.input().Update(); // the press fires the shot before the frame runs
    qm::GameObject* newest = nullptr;
    for (auto& go : h.world().objects())
        if (go->name() == "WizardShot") newest = go.get();
    ASSERT_NE(newest, nullptr);
    EXPECT_NEAR(newest->transform().position().x, expected.x, 1e-4);
    EXPECT_NEAR(newest->transform().position().y, expected.y, 1e-4);
    EXPECT_GT(looks->StaffEndPositions.size(), 10u);
    EXPECT_EQ(looks->StaffEndPositions.size(), looks->AttackStaffEndPositions.size());
}

TEST_F(Looks, EveryAttackPoseOfEveryCostumeHoldsTheTipLowInFrontOfTheWizard) {
    // A shot starts at the attack tip and flies level: it must leave clear of the
    // wizard's own box, clear the floor he stands on, and pass wholly under the top
    // of anything one tile tall on that floor.
    h.Tap("<Keyboard>/space");
    qm::GameObject* shot = h.world().Find("WizardShot");
    ASSERT_NE(shot, nullptr);
    float r = shot->GetComponent<qm::CircleCollider2D>()->radius();
    float halfWidth = w->gameObject()->GetComponent<qm::BoxCollider2D>()->size().x / 2;
    for (int costume = 1; costume <= 9; ++costume) {
        std::string sheet = "WizardSprites/wizard" + std::to_string(costume) + "_attack";
        const qm::SpriteSheet& attack = qm::Resources::LoadSpriteSheet(sheet);
        for (size_t n = 1; n <= looks->StaffEndPositions.size(); ++n) {
            SCOPED_TRACE(sheet + " frame " + std::to_string(n));
            const qm::Sprite* s = attack.Find(std::to_string(n));
            ASSERT_NE(s, nullptr);
            qm::Vec2 tip;
            ASSERT_TRUE(s->PointOffset("staffTip", tip));
            EXPECT_GT(tip.x - r, halfWidth) << "in front of the wizard";
            EXPECT_GT(tip.y - r, 0.f) << "over the floor";
            EXPECT_LT(tip.y + r, 1.f) << "under the top of a one-tile target";
        }
    }
}

TEST_F(Looks, ACostumeChangeSwapsSheetsAndGlowInTheSameFrame) {
    ASSERT_NE(WizardManager::Instance.get(), nullptr);
    std::string frame = renderer->sprite()->name;
    WizardManager::Instance->SetCostume(5);
    h.Step();
    EXPECT_EQ(looks->LoadedSpriteSheetName, "wizard6");
    EXPECT_TRUE(Shows("WizardSprites/wizard6"));
    ASSERT_TRUE(looks->StaffParticles);
    EXPECT_EQ(looks->StaffParticles->startColor, looks->StaffColors.at(5));
    h.Tap("<Keyboard>/space");
    EXPECT_TRUE(Shows("WizardSprites/wizard6_attack"));
}

TEST_F(Looks, AShotWearsTheCostumesBolt) {
    WizardManager::Instance->SetCostume(2);
    h.Step();
    h.Tap("<Keyboard>/space");
    h.Step();
    qm::GameObject* shot = h.world().Find("WizardShot");
    ASSERT_NE(shot, nullptr);
    auto* r = shot->GetComponent<qm::SpriteRenderer>();
    ASSERT_NE(r->sprite(), nullptr);
    const qm::Sprite* s = qm::Resources::LoadSpriteSheet("BulletSprites/wizard3").Find(r->sprite()->name);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->texture, r->sprite()->texture);
}

TEST(RandomLooks, ADecorationKeepsOneOfItsSheetsForLife) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    std::set<int> seen;
    for (int i = 0; i < 12; ++i) {
        qm::GameObject* go = h.world().CreateObject("Deco");
        go->AddComponent<qm::SpriteRenderer>()->SetSprite(qm::Resources::LoadSpriteSheet("Items/coin").At(0));
        auto* r = go->AddComponent<RandomAnimatorController>();
        r->SpritePaths = {"Items/coin", "BulletSprites/wizard1", "BulletSprites/wizard2"};
        h.Step();
        seen.insert(r->chosen());
        int chosen = r->chosen();
        h.Step(5);
        EXPECT_EQ(r->chosen(), chosen);
    }
    EXPECT_GT(seen.size(), 1u) << "the choice is random";
}

} // namespace
