// Chests and potions. A chest is a solid box of the ground (the wizard stands
// on it, shots strike it) that bursts into coins; potions and the old power
// pickup are touch areas that bob in the air. Each stands with its position at
// its middle, which is also where its key is taken from. In the circus the chest
// is a showman's red trunk, and it bursts into red splinters.
#include <array>
#include <string>

#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Animator.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/enemies/DamageShower.h"
#include "game/level/Hat.h"
#include "game/level/HealthPickup.h"
#include "game/level/MovingPlatform.h"
#include "game/level/PowerPickup.h"
#include "game/prefabs/Prefabs.h"
#include "game/scenery/WorldDress.h"

namespace {
// The chest's pictures in each world's scenes: the moor's oak one but in the circus.
const std::array<std::string, 4> kChestDress{"", "Items/chest_circus", "", ""};

// From the chest's floor up past the staff (the wizard shoots from about 1.4 units up).
constexpr float kCatchHeight = 1.7f;

// A touch area of the wizard's, with its picture played by the graph.
void BuildTouchItem(qm::GameObject& go, const char* graph, float radius) {
    go.SetLayer(qm::Layers::NameToLayer("Trigger"));
    auto* area = go.AddComponent<qm::CircleCollider2D>();
    area->SetRadius(radius);
    area->SetTrigger(true);
    go.AddComponent<qm::SpriteRenderer>()->sortingLayer = "Items";
    go.AddComponent<qm::Animator>()->graph = graph;
}

void BuildPotion(qm::GameObject& go, bool health) {
    BuildTouchItem(go, health ? "HealthPotion" : "PowerPotion", 0.4f);
    go.AddComponent<HealthPickup>()->Health = health;
}
} // namespace

void RegisterChestPrefabs() {
    // The chest is drawn 14 x 13 pixels standing on the bottom of its 16 x 16 cell,
    // which is centred on its position: its solid box (ground the wizard can stand on)
    // matches the drawing. Above it, up past the height of the wizard's staff, the catch
    // area takes the shots that would fly over the lid; it is on the enemies' layer, so
    // the wizard walks through it and enemy shots pass it.
    qm::Prefab::Register("Chest", [](qm::GameObject& go) {
        go.SetTag("Chest");
        go.SetLayer(qm::Layers::NameToLayer("Ground"));
        go.AddComponent<qm::Rigidbody2D>()->SetBodyType(qm::BodyType::Static);
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetSize({14.f / 16, 13.f / 16});
        box->SetOffset({0, -0.5f + 6.5f / 16});
        qm::GameObject* catcher = go.world().CreateObject("ShotCatcher", &go.transform());
        catcher->SetLayer(qm::Layers::NameToLayer("Enemy"));
        auto* area = catcher->AddComponent<qm::BoxCollider2D>();
        area->SetTrigger(true);
        area->SetSize({14.f / 16, kCatchHeight});
        area->SetOffset({0, -0.5f + kCatchHeight / 2});
        go.AddComponent<qm::SpriteRenderer>()->sortingLayer = "Items";
        go.AddComponent<qm::Animator>()->graph = "Chest";
        go.AddComponent<WorldDress>()->Sheets = kChestDress;
        auto* shower = go.AddComponent<DamageShower>();
        auto* chest = go.AddComponent<Hat>();
        chest->DamageShower = shower;
        chest->ExplosionPrefab = qm::Prefab("ChestBurst");
        chest->coinPrefab = qm::Prefab("DroppedCoin");
    });
    // Planks and the lid flying apart, with splinters and a glint of gold.
    qm::Prefab::Register("ChestBurst", [](qm::GameObject& go) {
        const bool circus = MovingPlatform::WorldOfScene(go.world().activeSceneName()) == 2;
        BuildEffect(go, "ChestBurst",
                    {0.7f, 18, 2, 5.5f, 0.3f, 0.7f, 9, circus ? "#d95763" : "#d9a066",
                     circus ? "#45283c" : "#663931"});
        go.AddComponent<WorldDress>()->Sheets = kChestDress;
    });
    qm::Prefab::Register("HealthPotion", [](qm::GameObject& go) { BuildPotion(go, true); });
    qm::Prefab::Register("PowerPotion", [](qm::GameObject& go) { BuildPotion(go, false); });

    qm::Prefab::Register("PowerPickup", [](qm::GameObject& go) {
        BuildTouchItem(go, "PowerPickup", 0.45f);
        qm::GameObject* fxObject = go.world().CreateObject("ExplodeFX", &go.transform());
        auto* fx = AddSparks(*fxObject, {0.6f, 30, 2, 6, 0.3f, 0.6f, 0, "#fbf236", "#76428a"});
        fx->playOnAwake = false; // the pickup plays it when it finishes
        go.AddComponent<PowerPickup>()->ExplodeFX = fx;
    });
}
