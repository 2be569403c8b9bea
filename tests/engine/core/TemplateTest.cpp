// Templates: registered builders, copies made at a position with overrides.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// Notes what it sees when it wakes.
class Crate : public Behaviour {
  public:
    QM_BEHAVIOUR(Crate)
    int health = 1;
    std::string label = "plain";
    // The names given here are the keys that a template's overrides are matched against.
    void VisitFields(FieldVisitor& v) override {
        v.Field("health", health);
        v.Field("label", label);
    }
    // Writes down fields and position as they are at this moment, which shows whether they were
    // set before waking or after. Positions are cut to whole numbers to keep the lines short.
    void Awake() override {
        Vec3 p = transform().position();
        Hooks().push_back(gameObject()->name() + ".Awake health=" + std::to_string(health) + " label=" +
                          label + " at " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

// A child of a crate that reads its parent's fields when it wakes.
class Lid : public Behaviour {
  public:
    QM_BEHAVIOUR(Lid)
    void Awake() override {
        // Takes for granted a parent that carries a Crate; there is no null check, so a Lid can
        // only be built below one.
        auto* crate = transform().parent()->gameObject()->GetComponent<Crate>();
        Vec3 p = transform().position();
        Hooks().push_back("Lid.Awake sees health=" + std::to_string(crate->health) + " at " +
                          std::to_string(int(p.x)) + "," + std::to_string(int(p.y)));
    }
};

class Templates : public CoreTest {
  protected:
    // GoogleTest makes a new fixture for each test, so this registration runs before every one of
    // them.
    Templates() {
        Prefab::Register("CoreTest.Crate", [](GameObject& go) {
            go.AddComponent<Crate>();
            // The child is made in the world of the object handed in, not in the fixture's, so the
            // builder works for whichever world calls it.
            GameObject* lid = go.world().CreateObject("Lid", &go.transform());
            lid->transform().SetLocalPosition({0, 1, 0});
            lid->AddComponent<Lid>();
        });
    }
};

// The lid sits one unit above the crate, so a crate at 3,4 puts it at 3,5. That it reads health 5
// shows that overrides are applied before any part of the copy wakes.
TEST_F(Templates, OverridesAndPositionAreInPlaceBeforeAwake) {
    Prefab prefab("CoreTest.Crate",
                  {{"health", PropertyValue::Int(5)}, {"label", PropertyValue::String("gold")}});
    GameObject* go = world.Instantiate(prefab, {3, 4, 0});
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "CoreTest.Crate");
    EXPECT_EQ(Take(),
              (Lines{"CoreTest.Crate.Awake health=5 label=gold at 3,4", "Lid.Awake sees health=5 at 3,5"}))
        << "the root wakes first, then the children built with it";
    EXPECT_EQ(ErrorCount(), 0);
    EXPECT_TRUE(go->born());
    EXPECT_EQ(world.Find("Lid")->transform().parent(), &go->transform());
}

TEST_F(Templates, DefaultsWithoutOverrides) {
    world.Instantiate(Prefab("CoreTest.Crate"), {0, 0, 0});
    EXPECT_EQ(Take().front(), "CoreTest.Crate.Awake health=1 label=plain at 0,0");
}

// The shelf stands at x 10 and the copy is asked for at world x 12, so its local x must come out
// as 2. Awake already sees the world position.
TEST_F(Templates, UnderAParentThePositionIsInWorldSpace) {
    GameObject* shelf = world.CreateObject("Shelf");
    shelf->transform().SetPosition({10, 0, 0});
    GameObject* go = world.Instantiate(Prefab("CoreTest.Crate"), {12, 2, 0}, 0, &shelf->transform());
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(Take().front(), "CoreTest.Crate.Awake health=1 label=plain at 12,2");
    EXPECT_EQ(go->transform().localPosition(), (Vec3{2, 2, 0}));
}

TEST_F(Templates, UnknownTemplateGivesOneErrorAndNothing) {
    // Compared after the failure, to show that no half-built object is left in the world.
    size_t before = world.ObjectCount();
    EXPECT_EQ(world.Instantiate(Prefab("CoreTest.Nope"), {0, 0, 0}), nullptr);
    EXPECT_EQ(ErrorCount(), 1);
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "No template named \"CoreTest.Nope\""));
    EXPECT_EQ(world.ObjectCount(), before);
    EXPECT_FALSE(Prefab("CoreTest.Nope").valid());
    EXPECT_TRUE(Prefab("CoreTest.Crate").valid());
}

// Crate has no field called "colour", so that override fails by itself. The valid one must still
// take effect and the object is still returned.
TEST_F(Templates, BadOverrideIsReportedAndTheRestApplied) {
    Prefab prefab("CoreTest.Crate",
                  {{"health", PropertyValue::Int(9)}, {"colour", PropertyValue::String("red")}});
    GameObject* go = world.Instantiate(prefab, {0, 0, 0});
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->GetComponent<Crate>()->health, 9);
    EXPECT_EQ(ErrorCount(), 1);
    // The text stops where the reason would begin, so the test does not depend on its wording.
    EXPECT_TRUE(Log::Contains(LogLevel::Error, "Template \"CoreTest.Crate\": property \"colour\": "));
}

// The last argument, false, holds back the waking. This leaves a gap in which the caller can set
// fields that Awake will then see.
TEST_F(Templates, BuildWithoutWakingWaitsForWake) {
    const PrefabBuilder* build = Prefab::Find("CoreTest.Crate");
    // Has to stop the test on null, as build is dereferenced in the next line.
    ASSERT_NE(build, nullptr);
    GameObject* go = world.Build("Crate1", *build, {1, 1, 0}, 0, nullptr, nullptr, nullptr, false);
    EXPECT_TRUE(Take().empty());
    EXPECT_FALSE(go->born());
    // Changed between building and waking: both Awake lines below must report 7 instead of the
    // default 1.
    go->GetComponent<Crate>()->health = 7;
    world.Wake(go);
    EXPECT_EQ(Take(), (Lines{"Crate1.Awake health=7 label=plain at 1,1", "Lid.Awake sees health=7 at 1,2"}));
    world.Wake(go);
    EXPECT_TRUE(Take().empty()) << "waking twice does nothing";
}

TEST_F(Templates, RegistryListsNames) {
    std::vector<std::string> names = Prefab::Names();
    // Looks for the name anywhere in the list, so neither the order nor other registered templates
    // matter.
    EXPECT_NE(std::find(names.begin(), names.end(), "CoreTest.Crate"), names.end());
}

} // namespace
} // namespace qm::test
