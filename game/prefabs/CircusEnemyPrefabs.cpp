// The second world's enemies, a travelling circus at night: the bearded lady and
// her hair balls, the strong man, the tiger, and the monkey with his bananas.
//
// The numbers are chosen against the wizard's (5.5 units/s on foot, jumps 3.3 units
// high, falls at 3 × 9.81). Like every enemy, each kind stands with its place half a
// unit above its feet (where a level puts it), so its kind's wall probe feels half a
// unit up and its ledge probe below its feet; every box reaches up into the path of
// the wizard's shots.
// - Bearded lady: 0.7 × 1.75 units, heavy and sure-footed (the wizard cannot shove
//   her); notices the wizard within 8 units.
// - Hair ball: leaves her mouth at half size, rolling at 6 units/s, and grows to full
//   size in 50 frames; falling under gravity (scale 1) it bounces twice on the ground
//   and bursts on the third touch, some 8 units on, or at once on the wizard.
// - Strong man: 0.75 × 1.75, mass 3, strides at 2.5 units/s from 7 units off; from
//   4 units he leaps. His stance sets his gravity to 9.81, so the leap (jumpHight 24:
//   8 units/s up) tops out at 3.3 units after 0.8 s and comes down 1.6 s after it
//   began; jumpWidth 3 gives 1 unit/s forward and the guidance (4.5: 1.5 units/s²
//   toward the wizard) carries him 3.5 units, down on a wizard who stands his ground.
// - Tiger: 1 × 1.25, mass 2, gravity scale 1, pads at 2.5 units/s; within 6 units it
//   pounces: the impulse (15, 4) gives 7.5 units/s forward and 2 up, a low leap of
//   3 units, and its rough paws (friction 1) slow the slide after it: 5.5 units in all.
// - Monkey: 0.6 × 1.3, scampers at 2 units/s, throws a banana every 1.5 s at a wizard
//   within 7 units; the banana is lobbed (6 units/s up, gravity scale 1.5, at most
//   10 units/s sideways, so it reaches 7.8 units) to come down on him.
#include "engine/core/GameObject.h"
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "game/enemies/BeardWomanController.h"
#include "game/enemies/MonkeyController.h"
#include "game/enemies/SpitBallController.h"
#include "game/enemies/StrongManController.h"
#include "game/enemies/TigerController.h"
#include "game/prefabs/Prefabs.h"

namespace {

// The friction of the enemy's solid box (not its touch trigger).
void SetFooting(qm::GameObject& go, float friction) {
    for (auto* box : go.GetComponents<qm::BoxCollider2D>())
        if (!box->isTrigger()) box->SetFriction(friction);
}

// A thrown or spat shot that falls and spins: BuildShot's body with gravity and turning.
qm::Rigidbody2D* Tumbling(qm::GameObject& go, float gravityScale, float mass) {
    auto* body = go.GetComponent<qm::Rigidbody2D>();
    body->SetGravityScale(gravityScale);
    body->SetFreezeRotation(false);
    body->SetMass(mass);
    return body;
}

} // namespace

void RegisterCircusEnemyPrefabs() {
    qm::Prefab::Register("BeardWoman", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{0.7f, 1.75f}, {0, 0.375f}, 3, 5, "BeardWoman"});
        SetFooting(go, 1);
        auto* e = go.AddComponent<BeardWomanController>();
        SetEnemyLeavings(*e, 5, 0, 3);
        e->groundLayers = qm::Layers::Mask({"Ground"});
        e->attackRange = 8;
        e->hairBallPrefab = qm::Prefab("SpitBall");
        // Her mouth, in front of her face (she is drawn facing left).
        qm::GameObject* mouth = go.world().CreateObject("SpitPoint", &go.transform());
        mouth->transform().SetLocalPosition({-0.45f, 0.85f, 0});
        e->spitPoint = mouth;
    });

    qm::Prefab::Register("SpitBall", [](qm::GameObject& go) {
        BuildShot(go, "EnemyShot", 0.3f, false, "SpitBall");
        Tumbling(go, 1, 0.6f);
        auto* ball = go.GetComponent<qm::CircleCollider2D>();
        ball->SetFriction(0);
        ball->SetBounciness(0.6f);
        go.transform().SetLocalScale({0.5f, 0.5f, 1});
        auto* spit = go.AddComponent<SpitBallController>();
        spit->speed = 6;
        spit->bouncer = true;
        spit->bounceLimit = 2;
    });

    qm::Prefab::Register("StrongMan", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{0.75f, 1.75f}, {0, 0.375f}, 3, 3, "StrongMan"});
        SetFooting(go, 0.4f);
        auto* e = go.AddComponent<StrongManController>();
        SetEnemyLeavings(*e, 6, 2.5f, 4);
        e->groundLayers = qm::Layers::Mask({"Ground"});
        e->attackRange = 7;
        e->jumpRange = 4;
        e->jumpHight = 24;
        e->jumpWidth = 3;
        e->guideAmmount = 4.5f;
    });

    qm::Prefab::Register("Tiger", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{1.f, 1.25f}, {0, 0.125f}, 1, 2, "Tiger"});
        SetFooting(go, 1);
        auto* e = go.AddComponent<TigerController>();
        SetEnemyLeavings(*e, 4, 2.5f, 3);
        e->groundLayers = qm::Layers::Mask({"Ground"});
        e->attackRange = 6;
    });

    qm::Prefab::Register("Monkey", [](qm::GameObject& go) {
        BuildEnemyBody(go, {{0.6f, 1.3f}, {0, 0.15f}, 3, 1, "Monkey"});
        SetFooting(go, 0.4f); // he stops where he stands to throw
        auto* e = go.AddComponent<MonkeyController>();
        SetEnemyLeavings(*e, 3, 2, 2);
        e->groundLayers = qm::Layers::Mask({"Ground"});
        e->attackRange = 7;
        e->fireRate = 1.5f;
        e->projectile = qm::Prefab("MonkeyThrow");
    });

    // The monkey's banana: an enemy shot lobbed at the wizard, spinning as it flies.
    qm::Prefab::Register("MonkeyThrow", [](qm::GameObject& go) {
        BuildShot(go, "EnemyShot", 0.25f, true, "MonkeyThrow");
        Tumbling(go, 1.5f, 0.05f);
        auto* banana = go.AddComponent<BananaController>();
        banana->Speed = 10;
        banana->Lift = 6;
        banana->DeathFX = qm::Prefab("MonkeyThrowSplat");
    });
    // Where a banana ends: a spatter of yellow.
    qm::Prefab::Register("MonkeyThrowSplat", [](qm::GameObject& go) {
        BuildEffect(go, "", {0.35f, 8, 1.5f, 3.5f, 0.15f, 0.35f, 6, "#fbf236", "#d9a066"});
    });
}
