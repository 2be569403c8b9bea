// The objects every level is built from: the wizard's spawner, the camera, doors.
#include "engine/core/Prefab.h"
#include "engine/core/World.h"
#include "engine/follow/CameraFollow.h"
#include "engine/follow/TransitionManager.h"
#include "engine/physics/Collider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "game/camera/CameraController.h"
#include "game/level/Door.h"
#include "game/level/Lava.h"
#include "game/player/WizardSpawner.h"
#include "game/prefabs/Prefabs.h"

void RegisterLevelPrefabs() {
    qm::Prefab::Register("WizardSpawner", [](qm::GameObject& go) { go.AddComponent<WizardSpawner>(); });

    qm::Prefab::Register("MainCamera", [](qm::GameObject& go) {
        go.AddComponent<qm::Camera>();
        go.AddComponent<qm::CameraFollow>();
        go.AddComponent<qm::TransitionManager>()->startCovered = true;
        go.AddComponent<CameraController>();
    });

    // A pool of lava: its rectangle in the scene is the deadly area; its look is
    // painted with the lava tiles.
    qm::Prefab::Register("Lava", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Hazard"));
        go.AddComponent<qm::BoxCollider2D>()->SetTrigger(true);
        go.AddComponent<Lava>();
    });

    qm::Prefab::Register("Door", [](qm::GameObject& go) {
        go.SetLayer(qm::Layers::NameToLayer("Trigger"));
        auto* box = go.AddComponent<qm::BoxCollider2D>();
        box->SetTrigger(true);
        box->SetSize({1.f, 2.f});
        box->SetOffset({0.f, 1.f});
        // The lock sign under the door, shown while the way on is closed.
        qm::GameObject* lock = go.world().CreateObject("DoorLock", &go.transform());
        lock->transform().SetLocalPosition({0, 0.5f, 0});
        go.AddComponent<Door>();
    });
}
