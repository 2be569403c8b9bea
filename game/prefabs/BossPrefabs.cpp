// The bosses and what they make: the knight and his cut of light, the cinder knight (the
// underworld's first guardian) and his cut of fire, the tree and its roots, the reaper and
// its rising lava, the devil.
//
// A boss stands with its position on its feet (a map's object at the bottom middle of
// its cell lands there). Its body is on the layer "Boss": solid to the wizard (his
// touch of it is deadly), to his shots and to the ground, while its own shots and bats
// fly out of it. What it leaves on its death hangs on children: the burst, the points
// where butterflies and plants appear, where the coins spring from, and the glow.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Resources.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/DamageShower.h"
#include "game/enemies/DevilController.h"
#include "game/enemies/EnemyProjectile.h"
#include "game/enemies/KnightController.h"
#include "game/enemies/ReaperController.h"
#include "game/enemies/TreeController.h"
#include "game/level/Lava.h"
#include "game/prefabs/Prefabs.h"

namespace {
qm::GameObject* Point(qm::GameObject& go, const char* name, qm::Vec2 local) {
    qm::GameObject* p = go.world().CreateObject(name, &go.transform());
    p->transform().SetLocalPosition({local.x, local.y, 0});
    return p;
}

struct BossBody {
    qm::Vec2 size, offset;
    float gravityScale;
    const char* graph;
};

// The tag, the layer, a heavy body that does not turn, its box, the sprite and the
// animator, and the flasher.
qm::Rigidbody2D* BuildBossBody(qm::GameObject& go, const BossBody& b) {
    go.SetTag("Boss");
    go.SetLayer(qm::Layers::NameToLayer("Boss"));
    auto* body = go.AddComponent<qm::Rigidbody2D>();
    body->SetBodyType(qm::BodyType::Dynamic);
    body->SetGravityScale(b.gravityScale);
    body->SetFreezeRotation(true);
    body->SetMass(50);
    auto* box = go.AddComponent<qm::BoxCollider2D>();
    box->SetSize(b.size);
    box->SetOffset(b.offset);
    box->SetFriction(0.f);
    go.AddComponent<qm::SpriteRenderer>()->sortingLayer = "Enemies";
    go.AddComponent<qm::Animator>()->graph = b.graph;
    go.AddComponent<DamageShower>();
    return body;
}

// The leavings of a death: a burst of sparks in the boss's colours, butterflies over
// it and plants at its feet across its width, coins from its middle, and the glow
// (made hidden here, filled in by each boss).
struct DeathKit {
    float halfWidth, height;
    const char* from;
    const char* to;
};
qm::GameObject* BuildDeathKit(qm::GameObject& go, BossBase& boss, const DeathKit& k) {
    qm::GameObject* burst = Point(go, "DeathParticles", {0, k.height / 2});
    auto* p = burst->AddComponent<qm::ParticleSystem>();
    p->sortingLayer = "Effects";
    p->playOnAwake = false;
    p->duration = 1.2f;
    p->burstCount = 90;
    p->rateOverTime = 0;
    p->maxParticles = 120;
    p->startSpeedMin = 2;
    p->startSpeedMax = 9;
    p->startLifetimeMin = 0.5f;
    p->startLifetimeMax = 1.2f;
    p->startSizeMin = 1;
    p->startSizeMax = 3;
    p->gravity = 3;
    p->startColor = Hex(k.from);
    p->endColor = Hex(k.to, 0);
    p->destroyWhenDone = true;
    boss.DeathParticles = p;
    for (float x : {-k.halfWidth, 0.f, k.halfWidth}) {
        boss.ButterflySpawnPoints.push_back(Point(go, "ButterflySpawnPoint", {x, k.height * 0.8f}));
        boss.GrassSpawnPoints.push_back(Point(go, "GrassSpawnPoint", {x, 0}));
    }
    boss.DeathCoinSpawnPoint = Point(go, "DeathCoinSpawnPoint", {0, k.height / 2});
    qm::GameObject* glow = Point(go, "DeathGlow", {0, 0});
    glow->SetActive(false);
    auto* sparks = glow->AddComponent<qm::ParticleSystem>();
    sparks->sortingLayer = "Effects";
    sparks->looping = true;
    sparks->duration = 1;
    sparks->rateOverTime = 8;
    sparks->startLifetimeMin = 0.6f;
    sparks->startLifetimeMax = 1.2f;
    sparks->startSpeedMin = 0.3f;
    sparks->startSpeedMax = 0.9f;
    sparks->direction = 90;
    sparks->spread = 60;
    sparks->startColor = Hex(k.from);
    sparks->endColor = Hex(k.to, 0);
    boss.DeathGlow = glow;
    return glow;
}

void ShowFrame(qm::GameObject& go, const char* sheet, const char* frame, const char* layer) {
    auto* r = go.AddComponent<qm::SpriteRenderer>();
    r->sortingLayer = layer;
    if (const qm::Sprite* s = qm::Resources::LoadSpriteSheet(sheet).Find(frame)) r->SetSprite(*s);
}
// A knight: his look (graph and sheet), his cut, and his values. The fight is the
// knight's; what differs between knights is here.
struct KnightKind {
    const char* graph;
    const char* sheet;
    const char* shot;
    int health;
    float moveSpeed, detectionRange, deathTime;
    const char* sparkFrom;
    const char* sparkTo;
};

// His blade, held in front, reaches half a unit past his body at knee to chest height;
// his cuts start a half unit over the floor, so one jump clears them.
void BuildKnight(qm::GameObject& go, const KnightKind& kind) {
    qm::Rigidbody2D* body = BuildBossBody(go, {{1.2f, 2.6f}, {0, 1.3f}, 3, kind.graph});
    auto* k = go.AddComponent<KnightController>();
    k->Body = body;
    k->Anim = go.GetComponent<qm::Animator>();
    k->Health = kind.health;
    k->MoveSpeed = kind.moveSpeed;
    k->DetectionRange = kind.detectionRange;
    k->DeathTime = kind.deathTime;
    k->Disable = true;
    k->ProjectilePrefab = qm::Prefab(kind.shot);
    k->FirePoint = Point(go, "FirePoint", {-1.3f, 0.5f});
    qm::GameObject* blade = Point(go, "KnightsBlade", {-0.85f, 1.f});
    blade->SetLayer(qm::Layers::NameToLayer("Trigger"));
    auto* edge = blade->AddComponent<qm::BoxCollider2D>();
    edge->SetSize({0.5f, 1.4f});
    edge->SetTrigger(true);
    blade->AddComponent<KnightsBlade>();
    qm::GameObject* glow = BuildDeathKit(go, *k, {0.8f, 2.6f, kind.sparkFrom, kind.sparkTo});
    ShowFrame(*glow, kind.sheet, "14", "Enemies");
}

void BuildKnightCut(qm::GameObject& go, const char* graph) {
    BuildShot(go, "EnemyShot", 0.25f, true, graph);
    go.AddComponent<EnemyProjectile>()->DeathFX = qm::Prefab("ShotHit");
}
} // namespace

void RegisterBossPrefabs() {
    // The knight (64 x 48 pixels with his sword; his body 1.2 wide, 2.6 tall): he walks at
    // 1.5 units/s, so a four-second walk carries him six units; he wakes when the wizard
    // comes within 12 units. Beaten, he leaves his sword standing in the ground, glowing.
    qm::Prefab::Register("Knight", [](qm::GameObject& go) {
        BuildKnight(go, {"Knight", "Bosses/knight", "KnightShot", 90, 1.5f, 12, 1.2f, "#5fcde4", "#cbdbfc"});
    });

    // The knight's cut: a crescent of light at 10 units/s that passes through what it
    // meets (he fires it so), hurting the wizard once as it goes by.
    qm::Prefab::Register("KnightShot", [](qm::GameObject& go) { BuildKnightCut(go, "KnightShot"); });

    // The cinder knight, the guardian of the underworld's first hall: a knight in black
    // iron fired from within, with the knight's fight and his own values. He wakes from
    // further off (14 units), strides faster (2 units/s: eight units a walk, so that the
    // wizard must give ground in earnest), takes more beating and burns longer before he
    // bursts. His cuts are crescents of fire; beaten, his sword stays burning in the ground.
    qm::Prefab::Register("CinderKnight", [](qm::GameObject& go) {
        BuildKnight(go, {"CinderKnight", "Bosses/cinder_knight", "CinderCut", 130, 2, 14, 1.6f, "#fbf236",
                         "#ac3232"});
    });

    // The cinder knight's cut: a crescent of fire, as fast and as low as the knight's.
    qm::Prefab::Register("CinderCut", [](qm::GameObject& go) { BuildKnightCut(go, "CinderCut"); });

    // The tree (64 x 64 pixels; its trunk 1.6 wide and 3.2 tall) never moves: a heavy
    // body on the ground. It wakes when the wizard comes within 14 units; every two
    // seconds it shakes two bats from its crown or sends roots up under him.
    qm::Prefab::Register("Tree", [](qm::GameObject& go) {
        qm::Rigidbody2D* body = BuildBossBody(go, {{1.6f, 3.2f}, {0, 1.6f}, 3, "Tree"});
        body->SetMass(1000);
        auto* t = go.AddComponent<TreeController>();
        t->Anim = go.GetComponent<qm::Animator>();
        t->Health = 60;
        t->DetectionRange = 14;
        t->DeathTime = 1.4f;
        t->Disable = true;
        t->BatPrefab = qm::Prefab("Bat");
        t->RootsPrefab = qm::Prefab("TreeRoots");
        t->BatCreationPoint = {Point(go, "BatCreationPoint", {-1.5f, 3.2f}),
                               Point(go, "BatCreationPoint", {1.5f, 3.4f})};
        qm::GameObject* glow = BuildDeathKit(go, *t, {1.2f, 3.2f, "#99e550", "#fbf236"});
        ShowFrame(*glow, "Bosses/tree", "6", "Enemies");
    });

    // The tree's roots: two tiles wide and two high once they are up; they hurt only
    // while their box is on (from 0.8 s to 1.8 s after they appear).
    qm::Prefab::Register("TreeRoots", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        go.AddComponent<qm::SpriteRenderer>()->sortingLayer = "Enemies";
        go.AddComponent<qm::Animator>()->graph = "TreeRoots";
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({1.6f, 1.7f});
        box->SetOffset({0, 0.85f});
        auto* r = go.AddComponent<TreeRoots>();
        r->KillCollider = box;
        r->Anim = go.GetComponent<qm::Animator>();
    });

    // The reaper (48 x 48 pixels; its body 1.2 wide, 2.4 tall) floats without weight; its
    // flying points lie 3.5 units over its start, straight up and 5 units to each side;
    // its lava is two pools 7.5 units to each side of its start, four tiles wide, waiting a
    // unit under the floor (its hall has a trench two deep there) until they rise to it.
    qm::Prefab::Register("Reaper", [](qm::GameObject& go) {
        qm::Rigidbody2D* body = BuildBossBody(go, {{1.2f, 2.4f}, {0, 1.3f}, 0, "Reaper"});
        body->SetBodyType(qm::BodyType::Kinematic);
        auto* r = go.AddComponent<ReaperController>();
        r->Anim = go.GetComponent<qm::Animator>();
        r->Health = 30;
        r->DetectionRange = 12;
        r->DeathTime = 1.2f;
        r->Disable = true;
        r->BatPrefab = qm::Prefab("Bat");
        r->BatCreationPoint = {Point(go, "BatCreationPoint", {-0.8f, 1.6f}),
                               Point(go, "BatCreationPoint", {0.8f, 1.6f})};
        for (float x : {-5.f, 0.f, 5.f})
            r->FlyPositions.push_back(Point(go, "FlyPosition", {x, 3.5f}));
        for (float x : {-5.f, 5.f})
            r->GroundPositions.push_back(Point(go, "GroundPosition", {x, 0}));
        for (float x : {-7.5f, 7.5f}) {
            qm::GameObject* lava = go.world().Instantiate(qm::Prefab("RisingLava"), {0, 0, 0});
            lava->transform().SetParent(&go.transform(), false);
            lava->transform().SetLocalPosition({x, -1, 0});
            r->Lava.push_back(lava);
        }
        qm::GameObject* glow = BuildDeathKit(go, *r, {0.8f, 2.4f, "#76428a", "#5fcde4"});
        ShowFrame(*glow, "Bosses/reaper", "9", "Enemies");
    });

    // A pool of the reaper's lava, four tiles wide and two deep, its surface at its
    // position: it kills what falls in, like any lava. Drawn behind the ground, so that
    // only what stands in open air shows.
    qm::Prefab::Register("RisingLava", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Hazard"));
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({4, 1.6f});
        box->SetOffset({0, -1.05f});
        go.AddComponent<Lava>();
        const qm::SpriteSheet& tiles = qm::Resources::LoadSpriteSheet("Tiles/lava");
        for (int row = 0; row < 2; ++row)
            for (int i = 0; i < 4; ++i) {
                qm::GameObject* cell =
                    Point(go, "LavaTile", {-2.f + static_cast<float>(i), -static_cast<float>(row)});
                auto* r = cell->AddComponent<qm::SpriteRenderer>();
                r->sortingLayer = "Default";
                const char* name = row == 1 ? "body"
                                   : i == 0 ? "surface_l"
                                   : i == 3 ? "surface_r"
                                            : "surface_m";
                if (const qm::Sprite* sprite = tiles.Find(name)) r->SetSprite(*sprite);
            }
    });

    // The devil (48 x 48 pixels; his body 1.2 wide, 2.6 tall) stalks at 1.5 units/s and
    // throws a fireball from each hand, aimed at the wizard.
    qm::Prefab::Register("Devil", [](qm::GameObject& go) {
        qm::Rigidbody2D* body = BuildBossBody(go, {{1.2f, 2.6f}, {0, 1.3f}, 3, "Devil"});
        auto* d = go.AddComponent<DevilController>();
        d->Body = body;
        d->Anim = go.GetComponent<qm::Animator>();
        d->Health = 80;
        d->MoveSpeed = 1.5f;
        d->DetectionRange = 12;
        d->DeathTime = 1.2f;
        d->Disable = true;
        d->ProjectilePrefab = qm::Prefab("DevilShot");
        d->FirePoints = {Point(go, "FirePoint", {-1.f, 2.5f}), Point(go, "FirePoint", {1.f, 2.5f})};
        qm::GameObject* glow = BuildDeathKit(go, *d, {0.8f, 2.6f, "#df7126", "#fbf236"});
        ShowFrame(*glow, "Bosses/devil", "10", "Enemies");
    });
}
