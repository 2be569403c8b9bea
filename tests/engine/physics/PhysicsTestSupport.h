#pragma once
// A world with physics for each test, objects made in one call, and a behaviour that writes
// down every contact event it is told about.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/RunState.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/HeadlessTest.h"

namespace qmtest {

constexpr float kDt = kFrameTime;

// The names are copied as text, so an event can still be read after the objects in it have been
// destroyed.
struct ContactEvent {
    std::string kind; // TriggerEnter, TriggerStay, TriggerExit, CollisionEnter, CollisionExit
    std::string self, other;
    uint64_t step = 0;
    qm::Collision2D collision;
    bool otherAlive = false; // the other collider and its object readable at that moment
};

// Writes down the contact events of its object (to its own list and to a shared one).
class Recorder : public qm::Behaviour {
  public:
    QM_BEHAVIOUR(Recorder)
    std::vector<ContactEvent> events;
    // Not owned, and null when no shared list is wanted. The list must outlive the recorder.
    std::vector<ContactEvent>* sink = nullptr;
    // Called after each event is written down.
    std::function<void(Recorder&, const ContactEvent&)> react;

    void OnTriggerEnter(qm::Collider2D* o) override { Note("TriggerEnter", o, {}); }
    void OnTriggerStay(qm::Collider2D* o) override { Note("TriggerStay", o, {}); }
    void OnTriggerExit(qm::Collider2D* o) override { Note("TriggerExit", o, {}); }
    // The collider in the collision is the other object's, which is what Note expects. There is no
    // stay hook for collisions here, so a resting contact adds nothing.
    void OnCollisionEnter(const qm::Collision2D& c) override { Note("CollisionEnter", c.collider, c); }
    void OnCollisionExit(const qm::Collision2D& c) override { Note("CollisionExit", c.collider, c); }

    int Count(std::string_view kind) const {
        return static_cast<int>(std::count_if(events.begin(), events.end(),
                                              [&](const ContactEvent& e) { return e.kind == kind; }));
    }
    // Compares neighbours only: Enter, Stay, Stay, Exit becomes three entries, but Enter, Exit,
    // Enter keeps its second Enter.
    std::vector<std::string> Kinds() const {
        std::vector<std::string> k;
        for (const auto& e : events)
            if (k.empty() || k.back() != e.kind) k.push_back(e.kind);
        return k;
    }

  private:
    void Note(const char* kind, qm::Collider2D* other, const qm::Collision2D& c) {
        ContactEvent e;
        e.kind = kind;
        e.self = gameObject()->name();
        // The collider is checked first, so its object is not asked for when the collider is
        // already dead.
        e.otherAlive = qm::Alive(other) && qm::Alive(other->gameObject());
        e.other = e.otherAlive ? other->gameObject()->name() : "?";
        auto* p = qm::PhysicsWorld::Of(world());
        e.step = p ? p->stepCount() : 0;
        e.collision = c;
        events.push_back(e);
        if (sink) sink->push_back(e);
        // Comes last and passes the local copy. The function may cause further events for this
        // recorder, and their push_back could move the stored ones.
        if (react) react(*this, e);
    }
};

// A physics world for each test; a test fails when anything logged an error, unless it sets
// expectErrors. (Layers, the collision matrix and the query flags start fresh with every test.)
class PhysicsTest : public HeadlessTest {
  protected:
    PhysicsTest() : HeadlessTest(LoggedErrors::FailTheTest) {}
    void SetUp() override {
        world = std::make_unique<qm::World>();
        physics = world->AddSystem<qm::PhysicsWorld>();
    }
    void TearDown() override {
        world.reset();
        HeadlessTest::TearDown();
    }
    // Layers, the collision matrix and the query flags, as every piece of run state, as a fresh
    // process has them (for a test that changes them half-way).
    static void ResetStatics() { qm::ResetRunState(); }

    // An object at pos; with a body of that type when `type` is given.
    qm::GameObject* Make(const std::string& name, qm::Vec2 pos, std::optional<qm::BodyType> type = {},
                         qm::Transform* parent = nullptr) {
        qm::GameObject* go = world->CreateObject(name, parent);
        go->transform().SetPosition(pos);
        if (type) go->AddComponent<qm::Rigidbody2D>()->SetBodyType(*type);
        return go;
    }
    // Without a type the object gets no body, and its collider is static.
    qm::GameObject* MakeBox(const std::string& name, qm::Vec2 pos, qm::Vec2 size,
                            std::optional<qm::BodyType> type = {}, bool trigger = false) {
        qm::GameObject* go = Make(name, pos, type);
        auto* box = go->AddComponent<qm::BoxCollider2D>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return go;
    }
    qm::GameObject* MakeCircle(const std::string& name, qm::Vec2 pos, float radius,
                               std::optional<qm::BodyType> type = {}, bool trigger = false) {
        qm::GameObject* go = Make(name, pos, type);
        auto* c = go->AddComponent<qm::CircleCollider2D>();
        c->SetRadius(radius);
        c->SetTrigger(trigger);
        return go;
    }
    static qm::Rigidbody2D* Body(qm::GameObject* go) { return go->GetComponent<qm::Rigidbody2D>(); }
    static qm::Vec2 Pos(qm::GameObject* go) { return go->transform().position().xy(); }

    void Frames(int n) { StepFrames(*world, n, kDt); }
    uint64_t steps() const { return physics->stepCount(); }

    std::unique_ptr<qm::World> world;
    qm::PhysicsWorld* physics = nullptr;
};

} // namespace qmtest
