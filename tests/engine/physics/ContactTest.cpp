// Contact events: triggers and collisions, told to both objects after the step; colliders
// leaving mid-contact; the layer collision matrix.
#include "tests/engine/physics/PhysicsTestSupport.h"

namespace qmtest {
namespace {

using qm::BodyType;
using qm::Vec2;
using Strings = std::vector<std::string>;

// Recorders made through Record share the one list all, so it keeps events of both sides in the
// order they were told. The base class destroys the world in TearDown, before this fixture's
// members go, so a hook that runs while the world is dying still finds that list.
class ContactTest : public PhysicsTest {
  protected:
    Recorder* Record(qm::GameObject* go) {
        auto* r = go->AddComponent<Recorder>();
        r->sink = &all;
        return r;
    }
    // A trigger zone at the origin, and a box gliding through it from the left.
    void ZoneAndGlider(Vec2 velocity = {3, 0}) {
        // The zone spans -1 to 1 and the glider is 0.5 wide, so they overlap while its centre is
        // between -1.25 and 1.25. From -3 at 0.05 a step, contact begins after about 35 steps and
        // ends after about 85. The tests below choose their frame counts from these numbers.
        zone = MakeBox("zone", {0, 0}, {2, 2}, {}, true);
        glider = MakeBox("glider", {-3, 0}, {0.5f, 0.5f}, BodyType::Dynamic);
        // With gravity on, the glider would have dropped about 1.67 units by the time it reached
        // the zone, and would pass underneath it.
        Body(glider)->SetGravityScale(0);
        Body(glider)->SetVelocity(velocity);
        zoneLog = Record(zone);
        gliderLog = Record(glider);
    }
    // Steps (one frame at a time) until the recorder has an event of that kind.
    bool RunUntil(const Recorder* r, const std::string& kind, int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (r->Count(kind) > 0) return true;
            Frames(1);
        }
        return r->Count(kind) > 0;
    }

    std::vector<ContactEvent> all;
    qm::GameObject* zone = nullptr;
    qm::GameObject* glider = nullptr;
    Recorder* zoneLog = nullptr;
    Recorder* gliderLog = nullptr;
};

TEST_F(ContactTest, TriggerEntersOnceStaysEveryStepThenExitsOnce) {
    ZoneAndGlider();
    Frames(120); // 6 units: through the zone and out
    for (Recorder* r : {zoneLog, gliderLog}) {
        SCOPED_TRACE(r->gameObject()->name());
        // Kinds merges neighbouring repeats, so the many stays appear as one entry. This is an
        // ASSERT because front() and back() below need a list that is not empty.
        ASSERT_EQ(r->Kinds(), (Strings{"TriggerEnter", "TriggerStay", "TriggerExit"}));
        EXPECT_EQ(r->Count("TriggerEnter"), 1);
        EXPECT_EQ(r->Count("TriggerExit"), 1);
        uint64_t enter = r->events.front().step, exit = r->events.back().step;
        // A stay on every step between, none on the enter or exit step.
        ASSERT_EQ(r->Count("TriggerStay"), static_cast<int>(exit - enter - 1));
        // Checks the steps themselves, not just how many stays there are: an enter on step 36 and
        // an exit on step 86 need 49 stays, on 37 to 85 in order. A stay missed on one step and
        // doubled on another would pass the count but fail here.
        for (size_t i = 1; i + 1 < r->events.size(); ++i)
            EXPECT_EQ(r->events[i].step, enter + i);
        EXPECT_EQ(r->events.front().other, r == zoneLog ? "glider" : "zone");
    }
    EXPECT_EQ(zoneLog->events.front().step, gliderLog->events.front().step)
        << "both sides hear of it together";
    // It crossed 2.5 units of overlap at 0.05 a step.
    EXPECT_NEAR(static_cast<double>(zoneLog->events.back().step - zoneLog->events.front().step), 50, 2);
    EXPECT_EQ(gliderLog->Count("CollisionEnter"), 0) << "a trigger never pushes";
    // With gravity off and nothing pushing back, the speed given at the start must come out
    // unchanged on the far side.
    EXPECT_NEAR(Body(glider)->velocity().x, 3, 1e-5f);
}

TEST_F(ContactTest, ALandingBoxAndTheFloorBothHearOfItWithOpposedNormals) {
    // The floor's centre is half its height below zero, which puts its top at y = 0. The box's
    // underside starts at 1.5, and that is the height it falls.
    qm::GameObject* floor = MakeBox("floor", {0, -0.5f}, {20, 1});
    qm::GameObject* box = MakeBox("box", {0.25f, 2}, {1, 1}, BodyType::Dynamic);
    Recorder* floorLog = Record(floor);
    Recorder* boxLog = Record(box);
    ASSERT_TRUE(RunUntil(boxLog, "CollisionEnter"));
    ASSERT_EQ(floorLog->Count("CollisionEnter"), 1);
    // These references point into the recorders' vectors and hold only until another event is
    // pushed. The exit after the jump may move the storage, so the later checks go back to the
    // recorders instead of using b and f.
    const qm::Collision2D& b = boxLog->events.front().collision;
    const qm::Collision2D& f = floorLog->events.front().collision;
    // Normals point from the other object towards this one.
    EXPECT_NEAR(b.normal.x, 0, 1e-5f);
    EXPECT_NEAR(b.normal.y, 1, 1e-5f);
    EXPECT_NEAR(f.normal.y, -1, 1e-5f);
    // The point is on the floor's top, under the box.
    EXPECT_NEAR(b.point.y, 0, 0.02f);
    // The contact point may lie anywhere under the unit-wide box, so the tolerance is half its
    // width and a little more.
    EXPECT_NEAR(b.point.x, 0.25f, 0.51f);
    EXPECT_EQ(b.point, f.point);
    // The floor rises towards the falling box at about sqrt(2 g h), h = 1.5.
    EXPECT_NEAR(b.relativeVelocity.y, std::sqrt(2 * 9.81f * 1.5f), 0.3f);
    // The value is the other object's velocity minus one's own. The box falls at about -5.4 and
    // the floor stands still, so the box is told +5.4 and the floor -5.4.
    EXPECT_EQ(f.relativeVelocity, -b.relativeVelocity);
    // Who is who.
    EXPECT_EQ(b.collider, floor->GetComponent<qm::Collider2D>());
    // The fields are named from the receiver's side: collider, gameObject and rigidbody belong to
    // the object it touched, while otherCollider and otherRigidbody are its own. Here b was told
    // to the box, so its "other" collider is the box's.
    EXPECT_EQ(b.otherCollider, box->GetComponent<qm::Collider2D>());
    EXPECT_EQ(b.gameObject, floor);
    EXPECT_EQ(b.rigidbody, nullptr) << "the floor is static";
    EXPECT_EQ(b.otherRigidbody, Body(box));
    EXPECT_EQ(f.gameObject, box);
    EXPECT_EQ(f.rigidbody, Body(box));
    // Resting says nothing more; jumping off ends it, on both sides.
    Frames(60);
    // The size is compared and not the kinds, because a second enter right after the first would
    // vanish in Kinds.
    EXPECT_EQ(boxLog->events.size(), 1u);
    // Three frames are enough for the exit to be told but far too few for the box to come down
    // again: leaving at more than 5 units a second, it stays in the air for about a second.
    Body(box)->AddForce({0, 10}, qm::ForceMode::Impulse);
    Frames(3);
    EXPECT_EQ(boxLog->Kinds(), (Strings{"CollisionEnter", "CollisionExit"}));
    EXPECT_EQ(floorLog->Kinds(), (Strings{"CollisionEnter", "CollisionExit"}));
    // An exit has no contact left to take a normal from, so the normal is zero. The relative
    // velocity is still filled in, as the next check shows.
    EXPECT_EQ(boxLog->events.back().collision.normal, (Vec2{0, 0}));
    EXPECT_GT(floorLog->events.back().collision.relativeVelocity.y, 5) << "the box leaves upwards";
}

// One direction of approach. The box starts at the origin and the wall's near face is 2.5 away,
// which leaves a gap of 2 units, covered in about 30 frames at speed 4.
struct SideCase {
    const char* name;
    Vec2 velocity;
    Vec2 wall;
    Vec2 wallSize;
    Vec2 normal; // told to the moving box
};

class SideTest : public ContactTest, public testing::WithParamInterface<SideCase> {};

TEST_P(SideTest, TheNormalPointsFromTheWallToTheBox) {
    const SideCase& c = GetParam();
    // Gravity would pull the box off its line and add a downward part to its speed, so the
    // sideways cases would no longer test one direction alone.
    physics->SetGravity({0, 0});
    qm::GameObject* wall = MakeBox("wall", c.wall, c.wallSize);
    qm::GameObject* box = MakeBox("box", {0, 0}, {1, 1}, BodyType::Dynamic);
    Body(box)->SetVelocity(c.velocity);
    Recorder* boxLog = Record(box);
    Recorder* wallLog = Record(wall);
    ASSERT_TRUE(RunUntil(boxLog, "CollisionEnter"));
    Vec2 n = boxLog->events.front().collision.normal;
    EXPECT_NEAR(n.x, c.normal.x, 1e-4f);
    EXPECT_NEAR(n.y, c.normal.y, 1e-4f);
    // The wall must be told the mirror image: in the case "right" the box hears (-1, 0) and the
    // wall (1, 0).
    Vec2 w = wallLog->events.front().collision.normal;
    EXPECT_NEAR(w.x, -c.normal.x, 1e-4f);
    EXPECT_NEAR(w.y, -c.normal.y, 1e-4f);
    // The box moves into the wall: the wall comes at it against the normal's side.
    EXPECT_LT(Vec2::Dot(boxLog->events.front().collision.relativeVelocity, c.velocity), 0);
}

// Each case's name becomes the ending of its test's name, so the names must be unique and contain
// nothing that an identifier could not.
INSTANTIATE_TEST_SUITE_P(Directions, SideTest,
                         testing::Values(SideCase{"right", {4, 0}, {3, 0}, {1, 5}, {-1, 0}},
                                         SideCase{"left", {-4, 0}, {-3, 0}, {1, 5}, {1, 0}},
                                         SideCase{"up", {0, 4}, {0, 3}, {5, 1}, {0, -1}},
                                         SideCase{"down", {0, -4}, {0, -3}, {5, 1}, {0, 1}}),
                         [](const testing::TestParamInfo<SideCase>& i) { return std::string(i.param.name); });

TEST_F(ContactTest, ABodysParentObjectHearsOfItsChildCollidersContacts) {
    qm::GameObject* floor = MakeBox("floor", {0, -0.5f}, {20, 1});
    // The wizard has a body but no collider, and the feet a collider but no body. Joined as parent
    // and child they act as one solid object, which is what lets the test tell the two roles
    // apart.
    qm::GameObject* wizard = Make("wizard", {0, 2}, BodyType::Dynamic);
    qm::GameObject* feet = MakeBox("feet", {0, 2}, {1, 1});
    feet->transform().SetParent(&wizard->transform());
    Recorder* wizardLog = Record(wizard);
    Recorder* feetLog = Record(feet);
    Recorder* floorLog = Record(floor);
    auto* feetBox = feet->GetComponent<qm::Collider2D>();
    Frames(1); // the collider notices its new parent's body
    // Before this holds, the feet count as a plain static collider, and two static colliders do
    // not collide with each other. Waiting for the landing would then run to the frame limit.
    ASSERT_EQ(feetBox->attachedRigidbody(), Body(wizard));
    ASSERT_TRUE(RunUntil(wizardLog, "CollisionEnter"));
    EXPECT_EQ(feetLog->Count("CollisionEnter"), 1);
    // Two objects on the wizard's side hear of the landing, yet it is a single contact, so the
    // floor is told once.
    EXPECT_EQ(floorLog->Count("CollisionEnter"), 1);
    EXPECT_EQ(wizardLog->events.front().collision.otherCollider, feetBox);
    // The wizard is told of the contact through its child: its own collider in the event is the
    // feet's, its own body is the wizard's.
    EXPECT_EQ(wizardLog->events.front().collision.otherRigidbody, Body(wizard));
    EXPECT_EQ(floorLog->events.front().collision.gameObject, feet) << "the object of the collider touched";
    EXPECT_EQ(floorLog->events.front().collision.rigidbody, Body(wizard));
}

TEST_F(ContactTest, DisabledBehavioursAndInactiveObjectsHearNothing) {
    ZoneAndGlider();
    // This recorder sits on the right object but is switched off. The one on the child is switched
    // on but sits on an object that neither has the collider nor carries its body. Each fails one
    // condition for being told.
    Recorder* off = zone->AddComponent<Recorder>();
    off->SetEnabled(false);
    qm::GameObject* child = world->CreateObject("child", &zone->transform());
    Recorder* childLog = child->AddComponent<Recorder>();
    Frames(120);
    // Shows that the contact did happen, so the two empty lists below are not just the result of a
    // glider that missed.
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 1);
    EXPECT_TRUE(off->events.empty());
    EXPECT_TRUE(childLog->events.empty()) << "only the collider's object (and its body's) hears";
}

// ---------------------------------------------------------------- leaving mid-contact

TEST_F(ContactTest, ADisabledColliderSendsItsExitsAtOnce) {
    ZoneAndGlider();
    // After 40 steps the glider's centre is at -3 + 40 * 0.05 = -1: inside the zone for a few
    // steps and far from leaving it. An exit seen now must come from what the test does next, not
    // from the movement.
    Frames(40);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
    auto* box = glider->GetComponent<qm::BoxCollider2D>();
    box->SetEnabled(false);
    // No step has run: the exits are already told, to both (the glider is still active).
    EXPECT_EQ(zoneLog->events.back().kind, "TriggerExit");
    EXPECT_EQ(gliderLog->events.back().kind, "TriggerExit");
    EXPECT_TRUE(zoneLog->events.back().otherAlive);
    // The shared list covers both recorders, so one number is enough to show that neither side is
    // told more.
    size_t told = all.size();
    Frames(2);
    EXPECT_EQ(all.size(), told) << "a disabled collider touches nothing";
    // The glider is still well within the zone, so switching the collider back on starts a new
    // contact. It is told as an enter on the next step, not as a stay that carries on the old one.
    box->SetEnabled(true);
    Frames(1);
    EXPECT_EQ(zoneLog->events.back().kind, "TriggerEnter");
    EXPECT_EQ(zoneLog->Count("TriggerEnter"), 2);
}

TEST_F(ContactTest, AnObjectDeactivatedMidOverlapTellsOnlyTheOtherSide) {
    ZoneAndGlider();
    Frames(40);
    // Taken before the deactivation, so that an event sent to the glider during that call would
    // also show up as a difference.
    size_t heard = gliderLog->events.size();
    glider->SetActive(false);
    EXPECT_EQ(zoneLog->events.back().kind, "TriggerExit");
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
    EXPECT_EQ(gliderLog->events.size(), heard) << "an inactive object hears nothing";
    Frames(5);
    // The exit was told inside SetActive. The five steps since then must not find the ended
    // contact again and tell it a second time.
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 1);
}

TEST_F(ContactTest, AnObjectDestroyedMidOverlapSendsTheExitWhenItGoes) {
    ZoneAndGlider();
    Frames(40);
    world->Destroy(glider);
    EXPECT_EQ(zoneLog->Count("TriggerExit"), 0) << "destruction waits for the end of the frame";
    // The destruction at the end of this frame sends the exit. The hook has to run before the
    // glider is freed, since the recorder reads the collider and its object's name.
    Frames(1);
    ASSERT_EQ(zoneLog->Count("TriggerExit"), 1);
    EXPECT_TRUE(zoneLog->events.back().otherAlive) << "the leaving collider can still be read";
    EXPECT_EQ(zoneLog->events.back().other, "glider");
    EXPECT_EQ(world->Find("glider"), nullptr);
    Frames(5);
    EXPECT_EQ(zoneLog->events.back().kind, "TriggerExit") << "no stay after it left";
}

TEST_F(ContactTest, ASceneChangeTellsThePersistentWizardHeLeftItsDoor) {
    world->SetSceneList({"A", "B"});
    // The loader builds scene A with a door at the origin and leaves B empty, so changing to B
    // removes the door and adds nothing in its place.
    world->SetSceneLoader([this](qm::World&, const std::string& scene) {
        // This object belongs to scene A, so the pointer must not be used once B has been loaded.
        if (scene == "A") zone = MakeBox("door", {0, 0}, {2, 2}, {}, true);
        return true;
    });
    ASSERT_TRUE(world->LoadSceneNow("A"));
    // Placed at the door's centre with no speed and no gravity, the wizard would stay inside for
    // good. Only the door's removal can end the contact.
    glider = MakeBox("wizard", {0, 0}, {0.5f, 0.5f}, BodyType::Dynamic);
    Body(glider)->SetGravityScale(0);
    // Without this the wizard would go together with scene A, and nobody would be left to hear the
    // exit.
    world->DontDestroyOnLoad(glider);
    gliderLog = Record(glider);
    Frames(3);
    ASSERT_EQ(gliderLog->Kinds(), (Strings{"TriggerEnter", "TriggerStay"}));
    // The exit is checked right after this call, without a frame in between, so the scene change
    // itself has to tell it.
    ASSERT_TRUE(world->LoadSceneNow("B"));
    EXPECT_EQ(gliderLog->events.back().kind, "TriggerExit");
    EXPECT_TRUE(gliderLog->events.back().otherAlive) << "told while the door could still be read";
    size_t told = gliderLog->events.size();
    Frames(3);
    EXPECT_EQ(gliderLog->events.size(), told);
    // While the door stood here it covered this point too. Finding the wizard shows that he kept
    // his own collider through the change.
    EXPECT_EQ(physics->OverlapPoint({0, 0}), glider->GetComponent<qm::Collider2D>());
}

// Destroying either object from inside the enter hook of either side.
struct DestroyCase {
    const char* name;
    bool zoneActs; // the zone's hook destroys, else the glider's
    // When false, the zone is the victim. Together with zoneActs this gives four cases; true and
    // false, for example, is the zone destroying itself.
    bool destroysGlider;
};

class DestroyInHookTest : public ContactTest, public testing::WithParamInterface<DestroyCase> {};

// The survivor is told the exit within the same frame as the enter, so its list has no stay
// between the two. The later recorder on the doomed object checks that the remaining hooks are
// skipped.
TEST_P(DestroyInHookTest, NothingBreaksAndTheSurvivorHearsTheExit) {
    const DestroyCase& c = GetParam();
    ZoneAndGlider();
    // A second recorder after the first on each object: it must hear nothing once its object is doomed.
    Recorder* zoneLate = zone->AddComponent<Recorder>();
    Recorder* gliderLate = glider->AddComponent<Recorder>();
    Recorder* actor = c.zoneActs ? zoneLog : gliderLog;
    qm::GameObject* victim = c.destroysGlider ? glider : zone;
    qm::GameObject* survivor = c.destroysGlider ? zone : glider;
    Recorder* survivorLog = c.destroysGlider ? zoneLog : gliderLog;
    Recorder* victimLate = c.destroysGlider ? gliderLate : zoneLate;
    // Destroy only dooms the object until the end of the frame. That is why a recorder may destroy
    // its own object here while its hook, and this very function, are still running.
    actor->react = [&](Recorder& r, const ContactEvent& e) {
        if (e.kind == "TriggerEnter") r.world().Destroy(victim);
    };
    // Copied now because the victim is gone after the frames below, and its pointer can no longer
    // be asked for a name.
    const std::string victimName = victim->name(), survivorName = survivor->name();
    // Worked out in advance for the same reason: the actor may be the recorder that dies.
    const bool actorIsVictim = actor->gameObject() == victim;
    std::vector<ContactEvent> victimLateHeard; // outlives the victim
    // The recorder's own list dies with it, so what it heard is kept outside the object.
    victimLate->sink = &victimLateHeard;
    // Long enough to cross the whole zone, so a contact that survived the destruction would add
    // stays to the survivor's list.
    Frames(120);
    EXPECT_EQ(world->Find(victimName), nullptr);
    ASSERT_NE(world->Find(survivorName), nullptr);
    EXPECT_EQ(survivorLog->Kinds(), (Strings{"TriggerEnter", "TriggerExit"}));
    EXPECT_TRUE(survivorLog->events.back().otherAlive);
    EXPECT_EQ(survivorLog->events.front().step, survivorLog->events.back().step)
        << "the exit comes at the end of the frame of the enter";
    // The victim's later behaviour heard nothing if the victim acted first or was told after.
    if (actorIsVictim) {
        // Here the first recorder dooms the object before the second has its turn. When the other
        // side acts, the second may already have heard the enter, so those cases assert nothing.
        EXPECT_TRUE(victimLateHeard.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DestroyInHookTest,
                         testing::Values(DestroyCase{"ZoneDestroysGlider", true, true},
                                         DestroyCase{"ZoneDestroysItself", true, false},
                                         DestroyCase{"GliderDestroysItself", false, true},
                                         DestroyCase{"GliderDestroysZone", false, false}),
                         [](const testing::TestParamInfo<DestroyCase>& i) {
                             return std::string(i.param.name);
                         });

TEST_F(ContactTest, DestroyingAColliderInAHookSendsExitsToBothActiveObjects) {
    ZoneAndGlider();
    zoneLog->react = [&](Recorder& r, const ContactEvent& e) {
        // Destroys just the collider, not its object. The glider stays active and still has a
        // recorder, so unlike a destroyed object it must hear the exit too.
        if (e.kind == "TriggerEnter") r.world().Destroy(glider->GetComponent<qm::Collider2D>());
    };
    // After 60 frames the unhindered glider would be at x = 0, in the middle of the zone. An exit
    // by then can only come from losing its collider.
    Frames(60);
    EXPECT_EQ(zoneLog->Kinds(), (Strings{"TriggerEnter", "TriggerExit"}));
    EXPECT_EQ(gliderLog->Kinds(), (Strings{"TriggerEnter", "TriggerExit"})) << "the glider itself lives on";
    EXPECT_EQ(glider->GetComponent<qm::Collider2D>(), nullptr);
}

TEST_F(ContactTest, DisablingTheOtherColliderInsideTheEnterKeepsEnterBeforeExit) {
    ZoneAndGlider();
    zoneLog->react = [&](Recorder&, const ContactEvent& e) {
        // Disabling sends exits at once, and this runs while the enter is still being told. The
        // glider may not have had its enter yet, so the exit must not overtake it; the check of
        // gliderLog below demands that order.
        if (e.kind == "TriggerEnter") glider->GetComponent<qm::Collider2D>()->SetEnabled(false);
    };
    Frames(60);
    EXPECT_EQ(zoneLog->Kinds(), (Strings{"TriggerEnter", "TriggerExit"}));
    EXPECT_EQ(gliderLog->Kinds(), (Strings{"TriggerEnter", "TriggerExit"}));
}

TEST_F(ContactTest, TurningATriggerSolidMidOverlapLeavesAsTriggerAndTouchesAsSolid) {
    // Switched off for the whole world, so the glider stays at the zone's centre with nothing to
    // carry it out.
    physics->SetGravity({0, 0});
    zone = MakeBox("zone", {0, 0}, {2, 2}, {}, true);
    glider = MakeBox("glider", {0, 0}, {0.5f, 0.5f}, BodyType::Dynamic);
    zoneLog = Record(zone);
    Frames(2);
    ASSERT_EQ(zoneLog->Kinds(), (Strings{"TriggerEnter", "TriggerStay"}));
    // Trigger contacts and collisions are separate relations. The old one ends inside this call,
    // without a step, and the solid one begins at the next step, so the zone hears an exit before
    // the new enter.
    zone->GetComponent<qm::Collider2D>()->SetTrigger(false);
    EXPECT_EQ(zoneLog->events.back().kind, "TriggerExit");
    Frames(1);
    EXPECT_EQ(zoneLog->events.back().kind, "CollisionEnter");
}

// ---------------------------------------------------------------- body types

TEST_F(ContactTest, FreezingTheBodyInsideATriggerKeepsItInside) {
    MakeBox("floor", {0, -0.5f}, {20, 1});
    zone = MakeBox("door", {0, 1}, {2, 2}, {}, true);
    // The wizard starts 0.05 above the floor and already inside the door, which covers y from 0 to
    // 2. The small drop that follows happens within the trigger.
    qm::GameObject* wizard = MakeBox("wizard", {0, 0.5f}, {0.8f, 0.9f}, BodyType::Dynamic);
    zoneLog = Record(zone);
    Frames(10);
    ASSERT_EQ(zoneLog->Count("TriggerEnter"), 1);
    qm::Rigidbody2D* rb = Body(wizard);
    // A kinematic body keeps the velocity it has and nothing slows it down, so a leftover fall
    // would carry the wizard on through the floor.
    rb->SetVelocity({0, 0});
    rb->SetBodyType(BodyType::Kinematic);
    Frames(30);
    rb->SetBodyType(BodyType::Dynamic);
    Frames(30);
    EXPECT_EQ(zoneLog->Kinds(), (Strings{"TriggerEnter", "TriggerStay"}))
        << "no exit and enter around the freeze";
    // 10 + 30 + 30 frames make 70 steps: the first tells the enter and the other 69 a stay each.
    // The steps spent as a kinematic body count as well.
    EXPECT_EQ(zoneLog->Count("TriggerStay"), 69);
}

TEST_F(ContactTest, SwitchingTypeAndBackBetweenStepsSaysNothing) {
    MakeBox("floor", {0, -0.5f}, {20, 1});
    qm::GameObject* box = MakeBox("box", {0, 0.5f}, {1, 1}, BodyType::Dynamic);
    Recorder* boxLog = Record(box);
    Frames(5);
    ASSERT_EQ(boxLog->Kinds(), (Strings{"CollisionEnter"}));
    // Both switches fall between two steps, so no step sees the box as kinematic. The step after
    // each round would tell an exit or a new enter if the contact had been lost.
    for (int i = 0; i < 5; ++i) {
        Body(box)->SetBodyType(BodyType::Kinematic);
        Body(box)->SetBodyType(BodyType::Dynamic);
        Frames(1);
    }
    EXPECT_EQ(boxLog->Kinds(), (Strings{"CollisionEnter"}));
}

// One pairing of a moving kinematic body with something that stands still. The solid pair is the
// one that expects silence, since a kinematic body does not collide with static colliders.
struct KinematicCase {
    const char* name;
    bool moverTrigger;
    std::optional<BodyType> standingType; // none: a plain static collider
    bool standingTrigger;
    bool expectEvents;
};

class KinematicTriggerTest : public ContactTest, public testing::WithParamInterface<KinematicCase> {};

TEST_P(KinematicTriggerTest, KinematicBodiesTriggerAgainstStaticAndKinematicColliders) {
    const KinematicCase& c = GetParam();
    qm::GameObject* standing = MakeBox("standing", {0, 0}, {2, 2}, c.standingType, c.standingTrigger);
    // Same path and sizes as ZoneAndGlider, so again about 50 steps of overlap. Gravity needs no
    // switching off, as it does not act on kinematic bodies.
    qm::GameObject* mover = MakeBox("mover", {-3, 0}, {0.5f, 0.5f}, BodyType::Kinematic, c.moverTrigger);
    Body(mover)->SetVelocity({3, 0});
    Recorder* standingLog = Record(standing);
    Recorder* moverLog = Record(mover);
    Frames(120);
    if (c.expectEvents) {
        EXPECT_EQ(standingLog->Kinds(), (Strings{"TriggerEnter", "TriggerStay", "TriggerExit"}));
        EXPECT_EQ(moverLog->Kinds(), standingLog->Kinds());
        EXPECT_NEAR(static_cast<double>(standingLog->events.back().step - standingLog->events.front().step),
                    50, 2);
    } else {
        EXPECT_TRUE(standingLog->events.empty());
    }
    // -3 + 120 * 0.05 = 3: the mover goes the whole way even through the solid static box, because
    // contacts do not stop a kinematic body.
    EXPECT_NEAR(Pos(mover).x, 3, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, KinematicTriggerTest,
    testing::Values(KinematicCase{"SolidThroughStaticTrigger", false, {}, true, true},
                    KinematicCase{"TriggerThroughStaticSolid", true, {}, false, true},
                    KinematicCase{"TriggerThroughKinematicSolid", true, BodyType::Kinematic, false, true},
                    KinematicCase{"TriggerThroughStaticBodyTrigger", true, BodyType::Static, true, true},
                    KinematicCase{"SolidThroughStaticSolid", false, {}, false, false}),
    [](const testing::TestParamInfo<KinematicCase>& i) { return std::string(i.param.name); });

// ---------------------------------------------------------------- layers

struct MatrixCase {
    const char* name;
    const char* boxLayer;
    const char* floorLayer;
    // Pairs of layer names whose collisions are switched off before the objects are made. An empty
    // list leaves the matrix as it starts, with these layers colliding.
    std::vector<std::pair<const char*, const char*>> ignored;
    bool lands;
};

class LayerMatrixTest : public ContactTest, public testing::WithParamInterface<MatrixCase> {
  protected:
    void SetUp() override {
        // Must come first: the base class resets the layer names, so names defined before this
        // call would be lost.
        ContactTest::SetUp();
        ASSERT_TRUE(qm::Layers::Define(8, "Player"));
        ASSERT_TRUE(qm::Layers::Define(9, "Enemy"));
        ASSERT_TRUE(qm::Layers::Define(10, "Ground"));
    }
};

TEST_P(LayerMatrixTest, TheMatrixDecidesWhatTouches) {
    const MatrixCase& c = GetParam();
    for (auto [a, b] : c.ignored)
        qm::Physics2D::SetLayerCollision(qm::Layers::NameToLayer(a), qm::Layers::NameToLayer(b), false);
    qm::GameObject* floor = MakeBox("floor", {0, -0.5f}, {20, 1});
    floor->SetLayer(qm::Layers::NameToLayer(c.floorLayer));
    // A trigger on the floor's layer, in the way of a box that falls through. It shows that an
    // ignored pair sends no trigger events either.
    qm::GameObject* sensor = MakeBox("sensor", {0, -3}, {20, 1}, {}, true);
    sensor->SetLayer(qm::Layers::NameToLayer(c.floorLayer));
    qm::GameObject* box = MakeBox("box", {0, 1}, {1, 1}, BodyType::Dynamic);
    box->SetLayer(qm::Layers::NameToLayer(c.boxLayer));
    Recorder* boxLog = Record(box);
    // In 1.5 seconds of free fall the box drops about 11 units, past the sensor and well below -5.
    // If it lands instead, it has only half a unit to fall and comes to rest long before the end.
    Frames(90);
    if (c.lands) {
        EXPECT_NEAR(Pos(box).y, 0.5f, 0.02f);
        EXPECT_EQ(boxLog->Kinds(), (Strings{"CollisionEnter"}));
    } else {
        EXPECT_LT(Pos(box).y, -5) << "it fell through the floor";
        EXPECT_TRUE(boxLog->events.empty()) << "nor did it trigger the sensor below";
    }
}

// The order within a pair does not matter, as the two Player and Ground cases show.
// OtherPairIgnored switches off pairs that contain one of the two layers but not both, which must
// leave the landing alone. The last case ignores a layer against itself.
INSTANTIATE_TEST_SUITE_P(
    Cases, LayerMatrixTest,
    testing::Values(
        MatrixCase{"AllCollide", "Player", "Ground", {}, true},
        MatrixCase{"PlayerIgnoresGround", "Player", "Ground", {{"Player", "Ground"}}, false},
        MatrixCase{"GroundIgnoresPlayerSameThing", "Player", "Ground", {{"Ground", "Player"}}, false},
        MatrixCase{"OtherPairIgnored", "Player", "Ground", {{"Enemy", "Ground"}, {"Player", "Enemy"}}, true},
        MatrixCase{"SameLayerIgnored", "Enemy", "Enemy", {{"Enemy", "Enemy"}}, false}),
    [](const testing::TestParamInfo<MatrixCase>& i) { return std::string(i.param.name); });

TEST_F(ContactTest, ChangingTheMatrixOrALayerLetsARestingBoxFallThrough) {
    ASSERT_TRUE(qm::Layers::Define(8, "Player"));
    ASSERT_TRUE(qm::Layers::Define(10, "Ground"));
    qm::GameObject* floor = MakeBox("floor", {0, -0.5f}, {20, 1});
    floor->SetLayer(10);
    qm::GameObject* box = MakeBox("box", {0, 0.5f}, {1, 1}, BodyType::Dynamic);
    // Stays on the default layer at first, so the change between layers 8 and 10 must not reach
    // it. It falls later, when it is moved to layer 8 itself.
    qm::GameObject* other = MakeBox("other", {5, 0.5f}, {1, 1}, BodyType::Dynamic);
    box->SetLayer(8);
    Recorder* boxLog = Record(box);
    Frames(60);
    ASSERT_NEAR(Pos(box).y, 0.5f, 0.02f);
    EXPECT_FALSE(qm::Physics2D::GetLayerCollision(8, 10) == false);
    qm::Physics2D::SetLayerCollision(8, 10, false);
    // Asked with the layers swapped: setting one order also sets the other.
    EXPECT_FALSE(qm::Physics2D::GetLayerCollision(10, 8));
    EXPECT_EQ(qm::Physics2D::LayerCollisionMask(8) & qm::Layers::Bit(10), 0u);
    // Half a second of free fall is about 1.2 units, enough to bring the centre from 0.5 to below
    // zero.
    Frames(30);
    EXPECT_LT(Pos(box).y, 0) << "the matrix change reached the existing contact";
    EXPECT_EQ(boxLog->Kinds(), (Strings{"CollisionEnter", "CollisionExit"}));
    EXPECT_NEAR(Pos(other).y, 0.5f, 0.02f);
    other->SetLayer(8);
    Frames(30);
    EXPECT_LT(Pos(other).y, 0) << "so did moving an object to another layer";
}

TEST_F(ContactTest, LayerNamesAndMasks) {
    EXPECT_EQ(qm::Layers::Name(0), "Default");
    EXPECT_EQ(qm::Layers::NameToLayer("Default"), 0);
    EXPECT_TRUE(qm::Layers::Define(8, "Ground"));
    EXPECT_TRUE(qm::Layers::Define(31, "Last"));
    EXPECT_EQ(qm::Layers::NameToLayer("Ground"), 8);
    // Names are matched with their case, and an unknown one gives -1, which is not a layer.
    EXPECT_EQ(qm::Layers::NameToLayer("ground"), -1);
    EXPECT_EQ(qm::Layers::Name(31), "Last");
    // A number outside 0 to 31 gives an empty name, the same answer as an unnamed layer, and logs
    // no error.
    EXPECT_EQ(qm::Layers::Name(40), "");
    // The literals are unsigned because layer 31 uses the top bit of the 32-bit mask.
    EXPECT_EQ(qm::Layers::Mask({"Ground", "Last"}), (1u << 8) | (1u << 31));
    EXPECT_TRUE(qm::Layers::Define(8, "Ground")) << "naming a layer again as itself is fine";
    // The calls below log errors on purpose, and without this TearDown would fail the test for
    // them.
    expectErrors = true;
    EXPECT_FALSE(qm::Layers::Define(32, "Nope"));
    EXPECT_FALSE(qm::Layers::Define(3, ""));
    EXPECT_FALSE(qm::Layers::Define(3, "Ground"));
    // The two refused names must leave layer 3 unnamed.
    EXPECT_EQ(qm::Layers::Name(3), "");
    // An unknown name is logged and adds no bit, while the known ones still count.
    EXPECT_EQ(qm::Layers::Mask({"Ground", "Lava"}), 1u << 8);
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "No physics layer is named \"Lava\""));
    EXPECT_TRUE(qm::Log::Contains(qm::LogLevel::Error, "Physics layer name \"Ground\" is already layer 8"));
}

} // namespace
} // namespace qmtest
