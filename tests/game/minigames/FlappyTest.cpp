// The flight over the roofs: the first tap only starts it, the band's edges end it, the
// roofs wrap without a hitch, a gap scores once and a stack ends the flight with the score
// kept, nothing answers after the end and the town loads once; a bot flies it through
// the keyboard to ten points and more while the passed stacks are cleared away; and the
// feather in the moorland woods leads into the flight after a death, the flight back to
// the town.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/follow/TransitionManager.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/UIGraphic.h"
#include "game/audio/SFXController.h"
#include "game/camera/CameraController.h"
#include "game/minigames/FlappyDetectors.h"
#include "game/minigames/FlappyGameController.h"
#include "game/player/WizardController.h"
#include "game/player/WizardLife.h"
#include "game/state/GameSpeed.h"
#include "tests/game/support/GameContent.h"
#include "tests/game/support/Harness.h"
#include "tests/game/support/RouteBot.h"

namespace {

constexpr double kFrame = 1.0 / 60;

class Flight : public ::testing::Test {
  protected:
    void SetUp() override {
        h.input().SetDevicePresent(qm::DeviceKind::Gamepad, true);
        ASSERT_TRUE(h.Load("Flappy"));
        game = FlappyGameController::Instance.get();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(game->Wizard.get(), nullptr);
        body = game->Wizard.get();
        middle = game->transform().position().y;
    }
    float Height() const { return body->transform().position().y - middle; }
    void PlaceWizardAt(float height) {
        qm::Vec3 p = body->transform().position();
        body->transform().SetPosition({p.x, middle + height, p.z});
    }
    // Holds the wizard still where he is (the test stands in for his taps).
    void Hover() {
        body->SetGravityScale(0);
        body->SetVelocity({0, 0});
    }
    // The stack nearest ahead of the wizard that he has not passed yet.
    qm::GameObject* NextSection() const {
        qm::GameObject* best = nullptr;
        const float x = body->transform().position().x;
        for (const qm::Ref<qm::GameObject>& s : game->createdSections())
            if (qm::GameObject* go = s.get();
                go && go->transform().position().x + game->SectionWidth / 2 > x - 0.5f)
                if (!best || go->transform().position().x < best->transform().position().x) best = go;
        return best;
    }
    // Steps until the section has gone past the wizard (at most `seconds`).
    void StepPast(qm::GameObject* section, double seconds = 15) {
        qm::Ref<qm::GameObject> s = section;
        const float x = body->transform().position().x;
        for (int i = 0;
             i < seconds * 60 && !game->dead() && s && s->transform().position().x > x - game->SectionWidth;
             ++i)
            h.Step();
    }
    Harness h{GameContent()};
    FlappyGameController* game = nullptr;
    qm::Rigidbody2D* body = nullptr;
    float middle = 0;
};

// Each of the game's inputs: the first press starts the flight without a jump; the next
// is the first jump.
struct Press {
    const char* how;
    std::function<void(Harness&)> press;
};

class FlightInput : public Flight, public ::testing::WithParamInterface<Press> {};

TEST_P(FlightInput, TheFirstPressOnlyStartsTheSecondJumps) {
    h.StepSeconds(0.5);
    ASSERT_FALSE(game->gameRunning());
    EXPECT_TRUE(game->createdSections().empty()) << "no stacks before the first tap";
    const float before = Height();
    SFXController::ClearPlayed();
    GetParam().press(h);
    EXPECT_TRUE(game->gameRunning());
    EXPECT_EQ(SFXController::CountPlayed(SFXType::FlappyFlap), 0);
    EXPECT_FLOAT_EQ(body->gravityScale(), game->Gravity);
    EXPECT_LE(body->velocity().y, 0) << "the first press does not jump";
    EXPECT_NEAR(Height(), before, 0.05f);
    ASSERT_EQ(game->createdSections().size(), 1u) << "the first stack comes with the first tap";
    h.StepSeconds(0.2);
    ASSERT_LT(body->velocity().y, 0);
    GetParam().press(h);
    EXPECT_NEAR(body->velocity().y, game->JumpForce, game->Gravity * 9.81f * 2 * kFrame)
        << "the second press jumps";
    EXPECT_EQ(SFXController::CountPlayed(SFXType::FlappyFlap), 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, FlightInput,
                         ::testing::Values(Press{"W", [](Harness& h) { h.Tap("<Keyboard>/w"); }},
                                           Press{"UpArrow", [](Harness& h) { h.Tap("<Keyboard>/upArrow"); }},
                                           Press{"PadSouth",
                                                 [](Harness& h) { h.Tap("<Gamepad>/buttonSouth"); }},
                                           Press{"Click", [](Harness& h) { h.Tap("<Mouse>/leftButton"); }},
                                           Press{"TapAnywhere",
                                                 [](Harness& h) {
                                                     h.input().TouchBegan(3, 1500, 200);
                                                     h.Step();
                                                     h.input().TouchEnded(3, 1500, 200);
                                                 }}),
                         [](const auto& info) { return std::string(info.param.how); });

// The band reaches five units above and below its middle; a hair past either edge ends
// the flight, the edge itself does not.
struct Edge {
    const char* name;
    float height;
    bool ends;
};

class FlightEdge : public Flight, public ::testing::WithParamInterface<Edge> {};

TEST_P(FlightEdge, EndsTheFlightOnlyPastFiveUnits) {
    h.Tap("<Keyboard>/w");
    Hover();
    PlaceWizardAt(GetParam().height);
    h.Step();
    EXPECT_EQ(game->dead(), GetParam().ends) << "at " << GetParam().height;
}

INSTANTIATE_TEST_SUITE_P(Heights, FlightEdge,
                         ::testing::Values(Edge{"Above", 5.01f, true}, Edge{"Below", -5.01f, true},
                                           Edge{"AtTheTop", 5, false}, Edge{"AtTheBottom", -5, false},
                                           Edge{"Middle", 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The roofs move left with the stacks and wrap by one repeat of their picture, so the
// scroll goes on without a jump; they scroll before the first tap too.
TEST_F(Flight, TheRoofsScrollFromTheStartAndWrapByOneRepeat) {
    qm::GameObject* roofs = game->BGTileMap.get();
    ASSERT_NE(roofs, nullptr);
    const float step = game->Speed * static_cast<float>(kFrame);
    auto x = [&] { return roofs->transform().localPosition().x; };
    auto setX = [&](float v) {
        qm::Vec3 p = roofs->transform().localPosition();
        roofs->transform().SetLocalPosition({v, p.y, p.z});
    };
    setX(-3.9f + step);
    h.Step();
    EXPECT_NEAR(x(), -3.9f, 1e-4f) << "still inside one repeat";
    setX(-4.1f + step);
    h.Step();
    EXPECT_NEAR(x(), -0.1f, 1e-4f) << "wrapped by four units, the overshoot kept";
    EXPECT_FALSE(game->gameRunning());
}

// A gap passed is one point; a stack touched afterwards ends the flight and the score
// stays on the screen.
TEST_F(Flight, AGapScoresOnceAndAStackAfterwardsEndsTheFlightWithTheScoreKept) {
    h.Tap("<Keyboard>/w");
    Hover();
    qm::GameObject* first = NextSection();
    ASSERT_NE(first, nullptr);
    PlaceWizardAt(first->transform().position().y - middle);
    SFXController::ClearPlayed();
    StepPast(first);
    EXPECT_FALSE(game->dead());
    EXPECT_EQ(game->score(), 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::FlappyScore), 1);

    qm::GameObject* second = NextSection();
    ASSERT_NE(second, nullptr);
    // Into the hanging stack's body, well above its gap.
    PlaceWizardAt(second->transform().position().y - middle + 2.5f);
    Hover();
    StepPast(second);
    EXPECT_TRUE(game->dead());
    EXPECT_EQ(game->score(), 1);
    h.Step();
    ASSERT_NE(game->ScoreText.get(), nullptr);
    EXPECT_EQ(game->ScoreText->text, "1");
}

// After the end nothing answers: not a tap, not a key; the wizard is gone in a burst of
// feathers, Tobbin grows to half his size and shakes, the screen closes two seconds after
// the end and the town is loaded once.
TEST_F(Flight, AfterTheEndInputIsIgnoredAndTheTownLoadsOnce) {
    h.Tap("<Keyboard>/w");
    h.StepSeconds(0.3);
    ASSERT_NE(game->Tobbin.get(), nullptr);
    EXPECT_EQ(game->Tobbin->transform().localScale().x, 0) << "Tobbin is hidden until the end";
    game->Dead();
    const double end = h.world().time();
    EXPECT_FALSE(body->gameObject()->activeSelf()) << "the wizard is hidden";
    ASSERT_NE(game->DeathParticles.get(), nullptr);
    EXPECT_TRUE(game->DeathParticles->isPlaying());
    const size_t sections = game->createdSections().size();
    const qm::Vec2 velocity = body->velocity();
    const qm::Vec3 place = body->transform().position();
    h.Tap("<Keyboard>/w");
    h.Tap("<Gamepad>/buttonSouth");
    h.Tap("<Mouse>/leftButton");
    game->Clicked();
    EXPECT_EQ(body->velocity().y, velocity.y) << "no jump after the end";
    EXPECT_EQ(body->transform().position().y, place.y) << "nothing moves him";
    game->Dead(); // a second touch of a wall changes nothing

    qm::GameObject* tobbin = game->Tobbin.get();
    ASSERT_NE(tobbin, nullptr);
    h.StepSeconds(0.2);
    // Growing evenly from nothing to 0.5 in half a second.
    EXPECT_NEAR(tobbin->transform().localScale().x, static_cast<float>(h.world().time() - end), 0.01f);
    h.StepSeconds(0.35);
    EXPECT_GT(std::fabs(tobbin->transform().localScale().x - 0.5f), 0.01f) << "his punch shakes him";
    EXPECT_EQ(game->createdSections().size(), sections) << "no stack after the end";

    qm::TransitionManager* t = game->Transitions.get();
    ASSERT_NE(t, nullptr);
    while (h.world().time() - end < 2 - 2 * kFrame) {
        EXPECT_NE(t->current(), qm::TransitionManager::Kind::Exit) << "at " << h.world().time() - end;
        h.Step();
    }
    h.StepSeconds(4 * kFrame);
    EXPECT_EQ(t->current(), qm::TransitionManager::Kind::Exit);
    EXPECT_NEAR(tobbin->transform().localScale().x, 0.5f, 1e-4f) << "the punch has settled";
    game->LoadTown(); // the call again changes nothing
    for (int i = 0; i < 120 && h.world().activeSceneName() == "Flappy"; ++i)
        h.Step();
    ASSERT_EQ(h.world().activeSceneName(), "Town");
    qm::Ref<CameraController> townCamera = CameraController::Instance;
    h.StepSeconds(3);
    EXPECT_EQ(h.world().activeSceneName(), "Town");
    EXPECT_TRUE(townCamera) << "the town was loaded once, not again";
    EXPECT_EQ(CameraController::Instance.get(), townCamera.get());
}

// Tobbin laughs at a short flight and cheers one of his cheering score or more.
struct Mood {
    const char* name;
    int belowCheer; // points short of his cheering score (0: just reached)
    bool cheers;
};

class TobbinMood : public Flight, public ::testing::WithParamInterface<Mood> {};

TEST_P(TobbinMood, ShowsTheFaceForTheScore) {
    h.Tap("<Keyboard>/w");
    const int points = std::max(0, game->CheerScore - GetParam().belowCheer);
    for (int i = 0; i < points; ++i)
        game->Scoreed();
    SFXController::ClearPlayed();
    game->Dead();
    EXPECT_EQ(game->tobbinCheers(), GetParam().cheers);
    int laughs = 0;
    for (SFXType laugh : {SFXType::Laugh1, SFXType::Laugh2, SFXType::Laugh3})
        laughs += SFXController::CountPlayed(laugh);
    EXPECT_EQ(laughs, GetParam().cheers ? 0 : 1);
    EXPECT_EQ(SFXController::CountPlayed(SFXType::TobbinCheer), GetParam().cheers ? 1 : 0);
    qm::GameObject* tobbin = game->Tobbin.get();
    ASSERT_NE(tobbin, nullptr);
    for (const char* face : {"Laugh", "Cheer"}) {
        qm::Transform* t = tobbin->transform().Find(face);
        ASSERT_NE(t, nullptr) << face;
        EXPECT_EQ(t->gameObject()->activeSelf(), (std::string(face) == "Cheer") == GetParam().cheers) << face;
    }
}

INSTANTIATE_TEST_SUITE_P(Scores, TobbinMood,
                         ::testing::Values(Mood{"NoPoints", 1000, false}, Mood{"OneShort", 1, false},
                                           Mood{"JustEnough", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A player's flight, through the keyboard alone: the bot taps W whenever the wizard sinks
// below the middle of the next gap. It scores ten points and more, and the stacks that
// have scrolled past the left edge of the screen are gone along the way.
TEST_F(Flight, ABotFlyingByTheKeysScoresTenAndThePassedStacksAreCleared) {
    h.Tap("<Keyboard>/w");
    bool held = false;
    size_t most = 0;
    int stepsLeftOfTheEdge = 0;
    const qm::Camera* cam = qm::Camera::Main();
    ASSERT_NE(cam, nullptr);
    const float leftEdge = cam->transform().position().x - cam->viewWorldSize().x / 2;
    for (int i = 0; i < 60 * 60 && !game->dead() && game->score() < 12; ++i) {
        if (held) {
            h.Release("<Keyboard>/w");
            held = false;
        } else {
            qm::GameObject* next = NextSection();
            const float target = next ? next->transform().position().y - middle - 0.6f : 0;
            if (Height() < target && body->velocity().y < 1) {
                h.Press("<Keyboard>/w");
                held = true;
            }
        }
        h.Step();
        most = std::max(most, game->createdSections().size());
        for (const qm::Ref<qm::GameObject>& s : game->createdSections())
            if (s && s->transform().position().x + game->SectionWidth / 2 < leftEdge - 0.5f)
                ++stepsLeftOfTheEdge;
    }
    EXPECT_FALSE(game->dead()) << "at " << game->score() << " points";
    EXPECT_GE(game->score(), 10);
    EXPECT_EQ(stepsLeftOfTheEdge, 0) << "a stack lingered past the left edge";
    // The screen and the way in from the spawn point hold a handful at a time.
    const float span = game->SectionSpawnPoint->transform().position().x - leftEdge;
    EXPECT_LE(most, static_cast<size_t>(std::ceil(span / (game->Speed * game->CreateRate))) + 1);
    size_t alive = 0;
    for (const qm::Ref<qm::GameObject>& s : game->createdSections())
        if (s) ++alive;
    EXPECT_EQ(alive, game->createdSections().size()) << "the list holds only stacks that are still there";
}

// The way in and out: in the moorland woods the feather in the crag's nook, reached from
// the hill top by a jump, marks the wizard; his next death lifts him into the flight
// (at the game's own speed, after the enter transition), and the flight's end sets him
// down in the town.
TEST(FlightEntrance, TheFeatherLeadsIntoTheFlightAfterADeathAndTheFlightBackToTown) {
    Harness h{GameContent()};
    ASSERT_TRUE(h.Load("W01L01"));
    h.StepSeconds(1.2);
    WizardController* wizard = h.wizard();
    ASSERT_NE(wizard, nullptr);
    qm::GameObject* feather = nullptr;
    for (FlappyLoadDetector* d : h.world().FindObjectsOfType<FlappyLoadDetector>())
        feather = d->gameObject();
    ASSERT_NE(feather, nullptr) << "the level has its feather";
    // On the hill top, where the route passes, then the jump across into the nook.
    wizard->transform().SetPosition({135, -11, 0});
    h.StepSeconds(0.5);
    const qm::Vec3 at = feather->transform().position();
    RouteBot bot(h, {RouteStep{RouteStep::Go, {at.x, at.y}}});
    bot.Run(6);
    ASSERT_NE(WizardLife::Instance.get(), nullptr);
    ASSERT_TRUE(WizardLife::Instance->Flappy) << "the feather was not reached: " << bot.Where();

    WizardLife::Instance->ApplyDamage(true);
    for (int i = 0; i < 60 * 6 && h.world().activeSceneName() == "W01L01"; ++i)
        h.Step();
    ASSERT_EQ(h.world().activeSceneName(), "Flappy");
    h.Step();
    EXPECT_FLOAT_EQ(h.world().clock().timeScale, GameSpeed::Base()) << "the flight runs at the game's speed";
    FlappyGameController* game = FlappyGameController::Instance.get();
    ASSERT_NE(game, nullptr);
    ASSERT_NE(game->Transitions.get(), nullptr);
    EXPECT_EQ(game->Transitions->current(), qm::TransitionManager::Kind::Enter);

    // Into the flight, and down out of the band without another tap.
    h.Tap("<Keyboard>/w");
    for (int i = 0; i < 60 * 10 && h.world().activeSceneName() == "Flappy"; ++i)
        h.Step();
    ASSERT_EQ(h.world().activeSceneName(), "Town");
    h.StepSeconds(1);
    EXPECT_NE(h.wizard(), nullptr) << "the wizard stands in the town";
    ASSERT_NE(WizardLife::Instance.get(), nullptr);
    EXPECT_FALSE(WizardLife::Instance->Flappy);
}

} // namespace
