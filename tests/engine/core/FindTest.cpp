// Finding objects by name, by tag and by behaviour type.
#include "tests/engine/core/CoreTestSupport.h"

namespace qm::test {
namespace {

// An empty behaviour that serves purely as a type to search for.
class Coin : public Behaviour {
  public:
    QM_BEHAVIOUR(Coin)
};

class Finding : public CoreTest {
  protected:
    // Four objects share the tag and the behaviour but differ in state: active, under an inactive
    // parent, inactive itself, and marked for destruction. They are made in the order in which the
    // searches below expect to get them back.
    Finding() {
        shown = world.CreateObject("Coin");
        shown->SetTag("Pickup");
        shown->AddComponent<Coin>();

        hiddenRoot = world.CreateObject("Hidden");
        hiddenRoot->SetActive(false);
        // This object's own switch stays on. It is inactive only through its parent, so activating
        // the parent is enough to make it findable.
        hidden = world.CreateObject("Secret", &hiddenRoot->transform());
        hidden->SetTag("Pickup");
        hidden->AddComponent<Coin>();

        off = world.CreateObject("Off");
        off->SetTag("Pickup");
        off->AddComponent<Coin>();
        off->SetActive(false);

        dying = world.CreateObject("Dying");
        dying->SetTag("Pickup");
        dying->AddComponent<Coin>();
        // No frame runs after this, so the object is still waiting to be destroyed when the tests
        // begin. Searches must already pass it over, even those that include inactive objects.
        world.Destroy(dying);
    }
    GameObject *shown, *hiddenRoot, *hidden, *off, *dying;
};

TEST_F(Finding, ByName) {
    // Each row gives the result of the plain search and of the one that includes inactive objects.
    // "Secret", for example, yields nullptr from the first and the hidden object from the second.
    struct Case {
        const char* name;
        GameObject* active;
        GameObject* any;
    } cases[] = {
        {"Coin", shown, shown},      {"Secret", nullptr, hidden},  {"Off", nullptr, off},
        {"Dying", nullptr, nullptr}, {"Nobody", nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(world.Find(c.name), c.active);
        EXPECT_EQ(world.FindIncludingInactive(c.name), c.any);
    }
    hiddenRoot->SetActive(true);
    EXPECT_EQ(world.Find("Secret"), hidden) << "a child shows when its parent does";
}

TEST_F(Finding, FirstOfSeveralWithTheSameName) {
    GameObject* second = world.CreateObject("Coin");
    EXPECT_EQ(world.Find("Coin"), shown);
    // The next search follows with no frame between, so the first match drops out as soon as it is
    // marked and the later namesake takes its place.
    world.Destroy(shown);
    EXPECT_EQ(world.Find("Coin"), second);
}

TEST_F(Finding, ByTag) {
    EXPECT_EQ(world.FindWithTag("Pickup"), shown);
    EXPECT_EQ(world.FindAllWithTag("Pickup"), (std::vector<GameObject*>{shown}));
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
    EXPECT_TRUE(world.FindAllWithTag("Enemy").empty());
    // An object that was given no tag answers to "Untagged".
    EXPECT_TRUE(hiddenRoot->CompareTag("Untagged"));
    // Once active it joins the result after the first object, which keeps the order of creation.
    off->SetActive(true);
    EXPECT_EQ(world.FindAllWithTag("Pickup"), (std::vector<GameObject*>{shown, off}));
}

TEST_F(Finding, ByBehaviourType) {
    // Turns behaviours into their objects so that a result can be compared with the fixture's
    // pointers.
    auto owners = [](const std::vector<Coin*>& coins) {
        std::vector<GameObject*> out;
        for (Coin* c : coins)
            out.push_back(c->gameObject());
        return out;
    };
    EXPECT_EQ(owners(world.FindObjectsOfType<Coin>()), (std::vector<GameObject*>{shown}));
    // Passing true adds the inactive ones but not the dying one, so three of the four come back.
    EXPECT_EQ(owners(world.FindObjectsOfType<Coin>(true)), (std::vector<GameObject*>{shown, hidden, off}));
    EXPECT_EQ(world.FindObjectOfType<Coin>()->gameObject(), shown);
    EXPECT_TRUE(world.FindObjectsOfType<Recorder>(true).empty());

    // Only the behaviour is destroyed here. Its object stays active, but no other active object
    // carries one, so the plain search finds nothing and the wider one moves on to the hidden
    // object.
    world.Destroy(shown->GetComponent<Coin>());
    EXPECT_EQ(world.FindObjectOfType<Coin>(), nullptr) << "a dying behaviour is not found";
    EXPECT_EQ(world.FindObjectOfType<Coin>(true)->gameObject(), hidden);
}

TEST_F(Finding, ComponentsInChildren) {
    GameObject* root = world.CreateObject("Root");
    GameObject* a = world.CreateObject("A", &root->transform());
    GameObject* b = world.CreateObject("B", &a->transform());
    Coin* ca = a->AddComponent<Coin>();
    Coin* cb = b->AddComponent<Coin>();
    // The root has no such behaviour, so the search goes down and meets the nearer child first.
    EXPECT_EQ(root->GetComponentInChildren<Coin>(), ca);
    // The upward search begins at the object itself: it returns the object's own behaviour, not
    // its parent's.
    EXPECT_EQ(b->GetComponentInParent<Coin>(), cb);
    std::vector<Coin*> all;
    root->GetComponentsInChildren(all);
    EXPECT_EQ(all, (std::vector<Coin*>{ca, cb}));
    // Switching off the middle object hides the one below it too, which leaves the plain search
    // without a match.
    a->SetActive(false);
    EXPECT_EQ(root->GetComponentInChildren<Coin>(), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Coin>(true), ca);
}

} // namespace
} // namespace qm::test
