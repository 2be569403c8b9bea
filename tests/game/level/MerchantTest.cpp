// The travelling merchant, his wagon's potions and counters, and the town's people:
// who comes when, what a potion costs, what it does at the largest value, and how
// the villagers choose their looks and come and go with progress.
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/analytics/Analytics.h"
#include "engine/render/Camera.h"
#include "engine/render/Draw2D.h"
#include "engine/render/SpriteRenderer.h"
#include "game/audio/SFXController.h"
#include "game/level/Door.h"
#include "game/level/HealthPickup.h"
#include "game/level/Pickup.h"
#include "game/npc/MerchantController.h"
#include "game/npc/SpeechBubble.h"
#include "game/npc/UpgradeShopController.h"
#include "game/npc/Villagers.h"
#include "game/player/WizardController.h"
#include "game/state/GameDatamanager.h"
#include "game/state/LevelManager.h"
#include "game/state/SpeedrunManager.h"
#include "game/state/WizardManager.h"
#include "game/ui/WorldLabel.h"
#include "tests/game/support/Harness.h"

namespace {

// Empties the purse before filling it, so the balance ends at exactly n whatever was there: with
// 150 held, SetCoins(149) goes 150, 0, 149.
void SetCoins(int n) {
    GameDatamanager::SpendCoins(GameDatamanager::GetCoins());
    GameDatamanager::AddCoins(n);
}

// Raises the chosen values twenty times instead of reading where they end, which relies on twenty
// reaching the largest and on further raises changing nothing. It goes through
// WizardManager::Instance, so a scene must be loaded first.
void MaxOut(bool health, bool damage) {
    WizardManager* roster = WizardManager::Instance.get();
    for (int i = 0; i < 20; ++i) {
        if (health) roster->IncreaseHealth();
        if (damage) roster->IncreaseDamage();
    }
}

// The potions reported as bought: "potion_used" with the type as its one, text, parameter.
int PotionEvents(const qm::analytics::CapturingSink& sent, const std::string& type) {
    int n = 0;
    for (const qm::analytics::Event& e : sent.Events())
        if (e.name == "potion_used" && e.params.size() == 1 && e.params[0].key == "type" &&
            e.params[0].value == qm::analytics::Value(type))
            ++n;
    return n;
}

// Holds a harness that gtest makes afresh for each test. Nothing is loaded until Start runs, so
// Place and w are of use only after it.
class Merchant : public ::testing::Test {
  protected:
    // The half second lets the scene settle before the wizard is looked up. A failed ASSERT leaves
    // only this helper, not the test that called it; w then stays null.
    void Start(const char* scene) {
        ASSERT_TRUE(h.Load(scene));
        h.StepSeconds(0.5);
        w = h.wizard();
        ASSERT_NE(w, nullptr);
    }
    // The merchant is returned before any frame has run for him, so a test can still set his Text
    // or the coins before he acts.
    MerchantController* Place(qm::Vec3 at) {
        return h.world().Instantiate(qm::Prefab("Merchant"), at)->GetComponent<MerchantController>();
    }
    // The flag is static and would outlive the harness, so it is cleared even when a test ends
    // early on a failed ASSERT; otherwise the next test would start inside a speed run.
    void TearDown() override { SpeedrunManager::SpeedRunActive = false; }
    Harness h;
    // Taken once in Start and not refreshed, so it belongs to the scene loaded there. A test that
    // changes scene must not go on using it.
    WizardController* w = nullptr;
};

// Checks both sides of the price and of the delay: 149 coins against 150, then 0.9 seconds against
// 1.1. The merchant is put down far to the left, so being found three units right of the wizard
// proves that he moved.
TEST_F(Merchant, StepsUpASecondInOnlyForOneHundredAndFiftyCoins) {
    Start("TestingLedge");
    SetCoins(149);
    MerchantController* poor = Place({-20, 0, 0});
    h.StepSeconds(1.5);
    EXPECT_FALSE(poor->shown()) << "149 coins buy no potion";

    // The poor merchant is still in the scene and the purse is shared, so from here on the checks
    // look only at the second one.
    SetCoins(150);
    MerchantController* m = Place({-20, 0, 0});
    // A line of his own is given to show that it goes unused here: outside the town he makes his
    // fixed offer.
    m->Text = "Step_into_my_wagon";
    h.StepSeconds(0.9);
    EXPECT_FALSE(m->shown()) << "not before a second";
    h.StepSeconds(0.2);
    ASSERT_TRUE(m->shown());
    qm::Vec2 wiz = WizardController::Position();
    EXPECT_NEAR(m->transform().position().x, wiz.x + 3, 0.05);
    EXPECT_NEAR(m->transform().position().y, wiz.y, 0.05);
    EXPECT_EQ(m->MerchantText->text, "Want to buy some potions?");
}

// One row of the table: what is switched on before the merchant is placed, and in comes whether he
// should then be shown.
struct StayAway {
    const char* name;
    bool speedRun, maxHealth, maxDamage, comes;
};
// Builds on Merchant to reuse Start, Place and the reset in TearDown; the parameter comes in
// through WithParamInterface because that fixture is a plain Test.
class MerchantStaysAway : public Merchant, public ::testing::WithParamInterface<StayAway> {};

TEST_P(MerchantStaysAway, InASpeedRunOrWithNothingLeftToRaise) {
    const StayAway& c = GetParam();
    Start("TestingLedge");
    // Far more than a potion costs, so a merchant who stays away does so for the case's reason and
    // not for want of coins.
    SetCoins(500);
    MaxOut(c.maxHealth, c.maxDamage);
    SpeedrunManager::SpeedRunActive = c.speedRun;
    MerchantController* m = Place({-20, 0, 0});
    h.StepSeconds(1.5);
    EXPECT_EQ(m->shown(), c.comes) << c.name;
}

// The last two rows show that one value left to raise is enough to bring him. Tests are named by
// index because gtest names may not hold the spaces in these descriptions, which are printed on
// failure instead.
INSTANTIATE_TEST_SUITE_P(Cases, MerchantStaysAway,
                         ::testing::Values(StayAway{"speed run", true, false, false, false},
                                           StayAway{"both at their largest", false, true, true, false},
                                           StayAway{"health alone at its largest", false, true, false, true},
                                           StayAway{"power alone at its largest", false, false, true, true}),
                         [](const auto& info) { return std::to_string(info.index); });

// The reverse of the ledge: with no coins he is still shown, stays where he was put and speaks his
// own Text, with its underscores turned into spaces.
TEST_F(Merchant, InTheTownHeKeepsHisPlaceWhateverTheCoins) {
    Start("Town");
    SetCoins(0);
    qm::Vec3 at = w->transform().position() + qm::Vec3{6, 0, 0};
    MerchantController* m = Place(at);
    m->Text = "Step_into_my_wagon";
    h.StepSeconds(1.5);
    EXPECT_TRUE(m->shown());
    EXPECT_NEAR(m->transform().position().x, at.x, 1e-4);
    EXPECT_EQ(m->MerchantText->text, "Step into my wagon") << "there he says the town's line";
}

class Wagon : public Merchant {
  protected:
    // Puts the shop into whatever scene is loaded, so that buying can be called directly, without
    // a counter or the wagon's own scene.
    UpgradeShopController* Shop() {
        return h.world().Instantiate(qm::Prefab("UpgradeShop"), {})->GetComponent<UpgradeShopController>();
    }
};

TEST_F(Wagon, APotionCostsOneHundredAndFiftyAndIsDrunkAtOnce) {
    Start("TestingLedge");
    UpgradeShopController* shop = Shop();
    h.Step();
    ASSERT_EQ(UpgradeShopController::Instance.get(), shop);
    const int health = WizardManager::Instance->SaveData().Health;
    SetCoins(149);
    // Played sounds are recorded statically, so the record is emptied here for the counts below to
    // start from zero.
    SFXController::ClearPlayed();
    // A new sink starts empty and sees only what is sent from now on. The test keeps its own share
    // of it to read the events back.
    auto sent = std::make_shared<qm::analytics::CapturingSink>();
    qm::analytics::AddSink(sent);
    // A refused purchase must leave no trace at all: coins, sound, event and potion are each
    // checked. The two event counts can be summed because neither can be negative.
    shop->BuyHealth();
    shop->BuyDamage();
    h.Step(2);
    EXPECT_EQ(GameDatamanager::GetCoins(), 149);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ShopBuy), 0) << "not even the sound";
    EXPECT_EQ(PotionEvents(*sent, "Health") + PotionEvents(*sent, "Power"), 0);
    EXPECT_TRUE(h.world().FindObjectsOfType<HealthPickup>().empty());

    SetCoins(150);
    // The charge, the sound, the event and the potion all happen inside this call, as no frame
    // runs before they are checked. Only the rise in health waits for the potion to be drunk.
    shop->BuyHealth();
    EXPECT_EQ(GameDatamanager::GetCoins(), 0);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::ShopBuy), 1);
    EXPECT_EQ(PotionEvents(*sent, "Health"), 1);
    std::vector<HealthPickup*> potions = h.world().FindObjectsOfType<HealthPickup>();
    ASSERT_EQ(potions.size(), 1u);
    qm::Vec2 wiz = WizardController::Position();
    EXPECT_NEAR(potions[0]->transform().position().x, wiz.x, 1e-4);
    EXPECT_NEAR(potions[0]->transform().position().y, wiz.y, 0.0101);
    h.StepSeconds(3); // the icon's flight to the HUD
    EXPECT_TRUE(h.world().FindObjectsOfType<HealthPickup>().empty()) << "drunk where it was put down";
    EXPECT_EQ(WizardManager::Instance->SaveData().Health, health + 1);

    SetCoins(150);
    shop->BuyDamage();
    EXPECT_EQ(PotionEvents(*sent, "Power"), 1);
    // Read after buying but before any frame runs. The purchase only puts the potion down, so this
    // is still the old value and the rise must show up during the three seconds that follow.
    const int damage = WizardManager::Instance->SaveData().Damage;
    h.StepSeconds(3);
    EXPECT_EQ(WizardManager::Instance->SaveData().Damage, damage + 1);
}

// Keeping the merchant away is what spares a player this purchase; the shop takes the money even
// when health cannot rise.
TEST_F(Wagon, AHealthPotionBoughtAtTheLargestStillChargesAndTurnsIntoCoins) {
    Start("TestingLedge");
    UpgradeShopController* shop = Shop();
    MaxOut(true, false);
    h.Step();
    SetCoins(150);
    shop->BuyHealth();
    // Read before any frame runs, so coins thrown out by the potion cannot have been collected
    // into the balance yet.
    EXPECT_EQ(GameDatamanager::GetCoins(), 0) << "the shop itself does not look at the largest";
    h.Step(3);
    EXPECT_TRUE(h.world().FindObjectsOfType<HealthPickup>().empty());
    EXPECT_FALSE(h.world().FindObjectsOfType<Coin>().empty()) << "the potion burst into coins";
}

TEST_F(Wagon, ACounterAtTheLargestShowsItsSoldOutSignAndSellsNothing) {
    Start("UpgradeShop");
    MaxOut(true, false);
    // Enough for two potions, so only the value being at its largest can stop the sale.
    SetCoins(300);
    Door* counter = nullptr;
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->HealthPotion) counter = d;
    ASSERT_NE(counter, nullptr);
    ASSERT_NE(counter->SoldOutCanvas.get(), nullptr);
    EXPECT_EQ(counter->SoldOutCanvas->alpha, 0) << "unseen at rest";
    // Opened directly, without walking the wizard over. The looks fall at 0.55, 2.45 and 3.15
    // seconds: just after the half-second rise, just before the two-second hold ends at 2.5, and
    // just after the fade ends at 3.0.
    counter->Open();
    h.StepSeconds(0.55);
    EXPECT_NEAR(counter->SoldOutCanvas->alpha, 1, 1e-4) << "fully up after half a second";
    h.StepSeconds(1.9);
    EXPECT_NEAR(counter->SoldOutCanvas->alpha, 1, 1e-4) << "held two seconds";
    h.StepSeconds(0.7);
    EXPECT_NEAR(counter->SoldOutCanvas->alpha, 0, 1e-4) << "gone half a second later";
    EXPECT_EQ(GameDatamanager::GetCoins(), 300);
}

// Goes the whole way a player does, from standing at the counter to pressing the key. Of 300 coins
// 150 must remain, so one press sells exactly one potion.
TEST_F(Wagon, TheCountersSellThroughTheUseAction) {
    Start("UpgradeShop");
    SetCoins(300);
    const int damage = WizardManager::Instance->SaveData().Damage;
    Door* counter = nullptr;
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->DamagePotion) counter = d;
    ASSERT_NE(counter, nullptr);
    // Set a little above the counter's position, then given three frames to find the nearest door.
    // The check on m_closestDoor comes before the key, since a press with no door chosen would
    // sell nothing.
    w->transform().SetPosition(counter->transform().position() + qm::Vec3{0, 0.1f, 0});
    h.Step(3);
    ASSERT_EQ(w->m_closestDoor.get(), counter);
    h.Tap("<Keyboard>/e");
    EXPECT_EQ(GameDatamanager::GetCoins(), 150);
    h.StepSeconds(3);
    EXPECT_EQ(WizardManager::Instance->SaveData().Damage, damage + 1);
    // The wizard must be free to move again once the purchase is over.
    EXPECT_FALSE(w->BlockWizard);
}

TEST_F(Merchant, HisDoorLeadsToTheWagonAndItsExitBack) {
    Start("W01L02");
    // An empty purse shows that the door itself asks for no coins.
    SetCoins(0);
    // Placed on the wizard himself so that it is the door within reach, and marked as the
    // merchant's before the first frame runs.
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Door"), w->transform().position());
    go->GetComponent<Door>()->Merchant = true;
    h.Step(2);
    h.Tap("<Keyboard>/e");
    h.StepSeconds(1);
    ASSERT_EQ(h.world().activeSceneName(), "UpgradeShop");
    // The level he came from is remembered here; it is what the exit needs to lead back.
    EXPECT_EQ(LevelManager::Instance->MerchentLevel, Levels::W01L02);
    Door* exit = nullptr;
    for (Door* d : h.world().FindObjectsOfType<Door>())
        if (d->UpgradeShopExit) exit = d;
    ASSERT_NE(exit, nullptr);
    exit->Open();
    // The remembered level returns to Town as soon as the exit opens, yet the scene loaded a
    // second later is still W01L02. The destination must therefore be taken before the reset.
    EXPECT_EQ(LevelManager::Instance->MerchentLevel, Levels::Town);
    h.StepSeconds(1);
    EXPECT_EQ(h.world().activeSceneName(), "W01L02");
}

} // namespace

namespace {

class Villagers : public ::testing::Test {
  protected:
    // Always makes three villagers, two units apart, however many looks are passed. The looks are
    // handed over before any frame runs, because the villagers choose during the steps below.
    std::vector<RandomNPC*> Three(std::vector<std::string> looks) {
        std::vector<RandomNPC*> v;
        for (int i = 0; i < 3; ++i) {
            qm::GameObject* go =
                h.world().Instantiate(qm::Prefab("Villager"), {static_cast<float>(2 * i), 0, 0});
            RandomNPC* n = go->GetComponent<RandomNPC>();
            n->NPCSprites = looks;
            v.push_back(n);
        }
        h.StepSeconds(0.6); // every one has chosen
        return v;
    }
    Harness h;
};

TEST_F(Villagers, ThreeLooksGoRoundThreeVillagersAndTwoLeaveALookAlike) {
    ASSERT_TRUE(h.Load("TestingLedge"));
    std::vector<RandomNPC*> three = Three({"Npc/villager_b", "Npc/villager_c", "Npc/villager_d"});
    std::set<std::string> looks;
    for (RandomNPC* n : three)
        looks.insert(n->look());
    EXPECT_EQ(looks.size(), 3u);
    for (RandomNPC* n : three)
        h.world().Destroy(n->gameObject());
    // Lets the removal take effect before the next three choose, so that the earlier villagers
    // play no part in their choice.
    h.Step();

    // Named for its two looks; there are still three villagers, so at least two must match.
    std::vector<RandomNPC*> two = Three({"Npc/villager_e", "Npc/villager_f"});
    looks.clear();
    int gaveUp = 0;
    for (RandomNPC* n : two) {
        looks.insert(n->look());
        // A villager whose redraws stand two above maxNumTries has run out of tries and kept what
        // he had. At least one is asked for, so it does not matter which of them chose last.
        if (n->redraws() == n->maxNumTries + 2) ++gaveUp;
    }
    EXPECT_EQ(looks.size(), 2u);
    EXPECT_GE(gaveUp, 1) << "the last to choose keeps a look-alike after its twelve redraws";
}

TEST_F(Villagers, TheyTurnToTheWizardAndTalkWhileHeIsNear) {
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.StepSeconds(0.5);
    WizardController* w = h.wizard();
    qm::GameObject* go =
        h.world().Instantiate(qm::Prefab("Villager"), w->transform().position() + qm::Vec3{8, 0, 0});
    auto* talk = go->GetComponent<DialougeNPC>();
    talk->Text = "The_merchant_sells_potions";
    h.Step(2);
    EXPECT_EQ(talk->CanvasGroup->text, "The merchant sells potions");
    EXPECT_EQ(talk->CanvasGroup->alpha, 0);
    EXPECT_TRUE(talk->SpriteRenderer->flipX) << "the wizard is to the left";
    // Now one unit to the villager's right, which should both turn him round and start him
    // talking. The 0.4 seconds leave room for the quarter-second fade.
    w->transform().SetPosition(go->transform().position() + qm::Vec3{1, 0.1f, 0});
    h.StepSeconds(0.4);
    EXPECT_FALSE(talk->SpriteRenderer->flipX);
    EXPECT_NEAR(talk->CanvasGroup->alpha, 1, 1e-4);
}

// The levels unlocked before the villager appears, and whether he should be there.
struct Stretch {
    std::vector<Levels> unlocked;
    bool present;
};
class ConditionalPeople : public ::testing::TestWithParam<Stretch> {};

TEST_P(ConditionalPeople, AreThereFromWhenUntilUntil) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    for (Levels l : GetParam().unlocked)
        LevelManager::Instance->UnlockLevel(l);
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Villager"), {});
    auto* c = go->GetComponent<ConditionalNpc>();
    // Both bounds are set before his first frame, so his presence is decided by these and not by
    // the prefab's values.
    c->When = Levels::W01L03;
    c->Until = Levels::W02L01;
    h.Step(2);
    EXPECT_EQ(go->activeSelf(), GetParam().present);
}

// Covers the stretch in order: before When is unlocked he is absent, between the two he is
// present, and once Until is unlocked he is gone again.
INSTANTIATE_TEST_SUITE_P(Progress, ConditionalPeople,
                         ::testing::Values(Stretch{{}, false}, Stretch{{Levels::W01L03}, true},
                                           Stretch{{Levels::W01L03, Levels::W02L01}, false}));

} // namespace

namespace {

// Every speaker talks through the same bubble: it fades in while the wizard is near
// and out when he leaves, over the speaker's own time (a quarter of a second for the
// town's people, three tenths for the merchant).
struct Speaker {
    // Also picks the branch in the test and becomes part of the test's name, so it may hold only
    // letters, digits and underscores.
    const char* name;
    float fade;
};
class SpeakersBubble : public ::testing::TestWithParam<Speaker> {};

// Steps first and looks afterwards, so the least it returns is 1. After 120 frames, two seconds,
// it gives up with -1, which lies outside the tolerance of either speaker and so fails the check.
int FramesUntil(Harness& h, SpeechBubble* b, float alpha) {
    for (int f = 1; f <= 120; ++f) {
        h.Step();
        if (std::abs(b->alpha - alpha) < 1e-4f) return f;
    }
    return -1;
}

TEST_P(SpeakersBubble, FadesInWhileTheWizardIsNearAndOutWhenHeLeaves) {
    const Speaker& c = GetParam();
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    h.StepSeconds(0.5);
    WizardController* w = h.wizard();
    ASSERT_NE(w, nullptr);
    // Enough for a potion; with fewer than 150 the merchant would not step up and there would be
    // no bubble to watch.
    SetCoins(200);
    const qm::Vec3 away = w->transform().position();
    SpeechBubble* bubble = nullptr;
    qm::Vec3 at;
    if (std::string(c.name) == "merchant") {
        auto* m = h.world().Instantiate(qm::Prefab("Merchant"), {})->GetComponent<MerchantController>();
        h.StepSeconds(1.2);
        ASSERT_TRUE(m->shown());
        bubble = m->MerchantText.get();
        // Read only after he has stepped up, since he leaves the place he was created at. Three
        // units from the wizard, his bubble must still be hidden.
        at = m->transform().position();
        ASSERT_EQ(bubble->text, "Want to buy some potions?");
    } else {
        at = away + qm::Vec3{8, 0, 0};
        qm::GameObject* go = h.world().Instantiate(qm::Prefab("Villager"), at);
        go->GetComponent<DialougeNPC>()->Text = "Mind_the_bats";
        h.Step(2);
        bubble = go->GetComponent<DialougeNPC>()->CanvasGroup.get();
    }
    ASSERT_NE(bubble, nullptr);
    EXPECT_EQ(bubble->alpha, 0) << "hidden until the wizard comes";
    w->transform().SetPosition(at + qm::Vec3{0, 0.1f, 0});
    // A quarter of a second gives 15 frames and three tenths give 18. Rounding, not truncating,
    // keeps a float product just under a whole number from losing a frame.
    const int frames = static_cast<int>(std::lround(c.fade * 60));
    int in = FramesUntil(h, bubble, 1);
    EXPECT_NEAR(in, frames, 2) << "frames to fade in";
    w->transform().SetPosition(away);
    int out = FramesUntil(h, bubble, 0);
    EXPECT_NEAR(out, frames, 2) << "frames to fade out";
}

INSTANTIATE_TEST_SUITE_P(People, SpeakersBubble,
                         ::testing::Values(Speaker{"villager", DialougeNPC::BubbleFade},
                                           Speaker{"merchant", MerchantController::BubbleFade}),
                         [](const auto& info) { return std::string(info.param.name); });

// A bubble is sized to its words: they wrap to lines no wider than its largest width,
// stand inside its plate, and its tail points down at the speaker's head.
TEST(SpeechBubbleLayout, WrapsItsWordsInsideThePlateOverTheSpeaker) {
    Harness h;
    ASSERT_TRUE(h.Load("TestingLedge"));
    qm::GameObject* go = h.world().Instantiate(qm::Prefab("Villager"), {2, 0, 0});
    auto* talk = go->GetComponent<DialougeNPC>();
    h.Step(2);
    SpeechBubble* bubble = talk->CanvasGroup.get();
    ASSERT_NE(bubble, nullptr);
    qm::Camera* cam = qm::Camera::Main();
    ASSERT_NE(cam, nullptr);
    // The bubble's constants are multiplied by this scale before being compared with measured
    // screen pixels.
    const int unit = cam->geometry().scale;
    // Ordered from shortest to longest, because each plate is compared with the one before it;
    // another order would break the width check.
    const char* texts[] = {"Hi", "Potions are sold by a travelling merchant",
                           "Some letters in the levels glow. Read them in order, and a door may open"};
    int lastWidth = 0;
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        bubble->text = text;
        SpeechBubble::Layout l = bubble->LayOut(*cam);
        ASSERT_FALSE(l.lines.empty());
        std::string joined;
        for (const std::string& line : l.lines) {
            joined += (joined.empty() ? "" : " ") + line;
            EXPECT_LE(qm::Draw2D::Measure(line, l.pixelSize).x, SpeechBubble::MaxTextWidth * unit) << line;
            EXPECT_LE(qm::Draw2D::Measure(line, l.pixelSize).x + 2 * SpeechBubble::PadX * unit, l.plate.w)
                << "the words inside the plate";
        }
        EXPECT_EQ(joined, text) << "no word lost or split";
        // Equal widths are allowed, since two long texts may both reach the largest width and
        // differ only in their number of lines.
        EXPECT_GE(l.plate.w, lastWidth) << "longer words, a wider bubble up to its largest";
        lastWidth = l.plate.w;
        EXPECT_EQ(l.plate.w % unit, 0);
        EXPECT_EQ(l.plate.h % unit, 0);
        // The tip under the plate, over the villager's head, his middle under it.
        qm::Vec2 head = cam->WorldToScreen({2, 24.f / 16});
        // The head is 24/16, or 1.5 world units, above the villager's feet. Half a unit is added
        // because tip.x is the left edge of a tip one unit wide, and its middle is what should
        // stand over him.
        EXPECT_NEAR(l.tip.x + unit / 2.f, head.x, unit);
        // Screen y grows downwards, so a smaller value is higher up. Together with the next check
        // the tip is held within four units above the head.
        EXPECT_LT(l.tip.y, head.y) << "above his head";
        EXPECT_GT(l.tip.y, head.y - 4 * unit) << "close over it";
        // The box takes in the tail as well as the plate, so its lower edge is the bottom of the
        // one-unit tip.
        EXPECT_EQ(l.box().y + l.box().h, l.tip.y + unit);
    }
    EXPECT_EQ(SpeechBubble::Wrap("one two three", 32, 1).size(), 3u)
        << "a word wider than the line stands alone";
    // A map's line that would never end is cut off after the last line a bubble holds.
    std::string endless;
    // Some 2,800 characters, far beyond what the allowed lines can hold.
    for (int i = 0; i < 400; ++i)
        endless += "and on ";
    bubble->text = endless;
    SpeechBubble::Layout l = bubble->LayOut(*cam);
    // Must stop the test on failure, because the next line reads the last line of the layout and
    // would have none to read if it were empty.
    ASSERT_EQ(l.lines.size(), static_cast<size_t>(SpeechBubble::MaxLines));
    EXPECT_EQ(l.lines.back().substr(l.lines.back().size() - 3), "...");
}

} // namespace
